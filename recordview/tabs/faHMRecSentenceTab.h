#pragma once

#include "recordview/tabs/faHMRecTab.h"

// The Sentence tab: a command more than a page. Coming in front it shows the
// sentencing library's form for the booking; the window then goes back to
// the Info tab, whether the library could be used or not.
class TfaHMRecSentenceTab : public TfaHMRecTab {
    Q_OBJECT
public:
    TfaHMRecSentenceTab(TInmateRecord &Record, QWidget *parent = nullptr);
    void Activate() override;
};
