#pragma once

class QBoxLayout;
class QWidget;

// "Run CIC Wanted Check": the state wanted-person check of the booking in
// hand, on a service made as the record window's Release tab makes it (the
// demo site points it at parlane-fake-state). The service's requests and
// replies of the booking are listed afterwards.
void AddWantedCheckButton(QWidget *Owner, QBoxLayout *Buttons);
