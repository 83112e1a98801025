#pragma once

class QBoxLayout;
class QWidget;

// "Design Form...": the user-defined forms of type 1 on the site; the one
// chosen (asked when there are several) opens in the form designer, as an
// officer with the right to design forms would open it.
void AddUserFormButtons(QBoxLayout *buttons, QWidget *owner);
