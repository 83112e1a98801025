#pragma once

#include "recordview/tabs/faHMRecTab.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTextEdit;
namespace plat {
class FieldBinding;
class RecordViewPanel;
} // namespace plat

// The Release tab: the release information and comments of the booking and,
// where the state query link can be used, the wanted-person queries sent for
// the inmate with their replies. Coming in front it makes the state query
// service (when the program has one) and tells whether cases are pending.
class TfaHMRecReleaseTab : public TfaHMRecTab {
    Q_OBJECT
public:
    TfaHMRecReleaseTab(TInmateRecord &Record, QWidget *parent = nullptr);
    void Activate() override;
    void UpdateEditing() override;

    // Whether the wanted-person page may be shown at all (the user's state
    // query right, a current booking, a program with the link).
    void SetCicPageAllowed(bool Allowed);
    bool CicPageAllowed() const { return FCicAllowed; }

    QTabWidget *pgctrlBondRelease;
    QWidget *tsReleaseInfo, *tsReleaseComments, *tsCicWantedPersons;
    plat::RecordViewPanel *pnlReleaseInfo;
    QCheckBox *chkDoNotRelease, *chkHold, *chkHoldExtension;
    QLabel *lblReleaseFlags;
    QTextEdit *dbmmReleaseComments;
    QPushButton *BitBtn1, *btnRunCicWantedCheck;
    plat::DataGrid *grdCic;

private:
    void CreateCicService();
    void RunCicWantedCheck();
    void RefreshCicReplies();
    void UpdateCicButton();
    bool FCicAllowed = false;
    plat::FieldBinding *FHold = nullptr, *FHoldExtension = nullptr, *FComments = nullptr;
};
