#pragma once

#include "platform/db/Value.h"
#include "recordview/ReleaseRules.h"
#include "recordview/tabs/faHMRecTab.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QPalette>
#include <QPointer>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTextEdit;
namespace plat {
class DateTimeEdit;
class FieldBinding;
} // namespace plat

// The Release tab: why, when and to whom the inmate is released, the release
// comments and, where the state query link can be used, the wanted-person
// queries sent for the inmate with their replies. A reason box opens its
// companion fields; unticked it clears and closes them. The fields a failed
// release check points at are painted yellow until the officer changes them.
// Coming in front the tab makes the state query service (when the program
// has one) and tells whether cases are pending.
class TfaHMRecReleaseTab : public TfaHMRecTab {
    Q_OBJECT
public:
    TfaHMRecReleaseTab(TInmateRecord &Record, QWidget *parent = nullptr);
    void Activate() override;
    void UpdateEditing() override;

    // The "Release Inmate" button, under the release information, runs the window's command.
    void SetReleaseCommand(QAction *Command);

    // Whether the wanted-person page may be shown at all (the user's state
    // query right, a current booking, a program with the link).
    void SetCicPageAllowed(bool Allowed);
    bool CicPageAllowed() const { return FCicAllowed; }

    // Every companion field open exactly when its box is ticked.
    void InitializeReleaseCheckBoxes();
    // The release check over what the tab shows, with the release dialogs
    // and the yellow marks (TReleaseRules::InmateCanBeReleased).
    bool InmateCanBeReleased(bool CaptureFingerPrints);
    // The controls a failed rule points at.
    TReleaseControls Controls() const;
    // A failed rule's control in yellow (TReleaseDialogs::Highlight).
    static void HighlightControl(QObject *Control);
    // The bond-out amount as the field shows it: "$1,234.50", "-$1,234.50".
    static QString BondOutAmountText(plat::Money Amount);

    // The wanted-person page's commands.
    void btnCicWantedClick();
    void btnRefreshRepliesClick();
    void grdCicDblClick();

    // --- components
    QTabWidget *pgctrlBondRelease = nullptr;
    QWidget *tbsReleaseInfo = nullptr, *tbsReleaseComments = nullptr, *tsRelease_Cic = nullptr;
    QGroupBox *grpHMReleaseInfo = nullptr;
    plat::DateTimeEdit *dedDateOfRelease = nullptr, *edTimeOfRelease = nullptr, *dedFurloughtDate = nullptr, *dedFurloughtTime = nullptr;
    QComboBox *dlstSupervisorName = nullptr, *dlstOfficerName = nullptr;
    QLineEdit *dedSupervisorNum = nullptr, *dedOfficernum = nullptr;
    QCheckBox *dbxDoNotRel = nullptr, *dbxHoldImate = nullptr, *dbxHoldExt = nullptr;
    QCheckBox *dbchkbxRelEscape = nullptr, *dbchkbxTimeServed = nullptr, *dbchkbxRelOther = nullptr;
    QCheckBox *DBchbxRORJOR = nullptr, *DBChkbxCourtOrder = nullptr, *DBChkbxTrasferred = nullptr, *dbchkDemandAgncy = nullptr,
              *DBChkbxExtraditionTo = nullptr, *dbchkCareCenter = nullptr, *dbxBondOutPayment = nullptr, *DBChkbxFurlought = nullptr;
    QLineEdit *dedRORJOR = nullptr, *dedCourtOrder = nullptr, *dedTrasferred = nullptr, *dedDemandingAgency = nullptr,
              *dedExtraditionTo = nullptr, *dedCareCenter = nullptr, *dedBondOutAmount = nullptr, *dedPowerNo = nullptr,
              *dedFurlought = nullptr;
    QLineEdit *dedRegistrationBy = nullptr, *dedRegistrationByPerNo = nullptr;
    QLabel *lblReleaseFlags = nullptr;
    QTextEdit *dbmmReleaseComments = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *btnReleaseInmate = nullptr;
    plat::DataGrid *grdCic = nullptr;
    QLabel *lblCicNote = nullptr, *lblLastRefreshed = nullptr;
    QPushButton *btnCicWanted = nullptr, *btnRefreshReplies = nullptr;

    // The colours of a companion field open (white) and closed (silver).
    static const QColor kOpenColour, kClosedColour;

protected:
    void Build() override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    struct TCompanions {
        QCheckBox *Box = nullptr;
        QList<QWidget *> Fields;
    };
    QCheckBox *Box(const char *Name, const QString &Caption, const char *Field);
    QLineEdit *Edit(const char *Name, const char *Field, int Chars, bool ReadOnly = false);
    plat::DateTimeEdit *DateTime(const char *Name, const char *Field, bool Time);
    QComboBox *EmployeeLookUp(const char *Name, const char *NameField, const char *NumberField);
    void LoadEmployees();
    void EmployeeCloseUp(QComboBox *LookUp);
    void EmployeeCleared(QComboBox *LookUp);
    // A reason box's new state, by mouse or by the space key alike.
    void ReasonBoxChanged(const TCompanions &Reason, bool Ticked);
    void SetCompanionsOpen(const TCompanions &Reason, bool Open);
    void ResetColour(QWidget *Editor, QPalette::ColorRole Role);
    void CreateCicService();
    void RefreshCicReplies();
    void UpdateCicButton();
    void AddReleaseButton();

    bool FCicAllowed = false;
    QPointer<QAction> FReleaseCommand;
    QList<TCompanions> FReasons;
    QHash<QWidget *, plat::FieldBinding *> FBindings;
    plat::FieldBinding *FComments = nullptr;
    QHBoxLayout *FReleaseRow = nullptr;
};
