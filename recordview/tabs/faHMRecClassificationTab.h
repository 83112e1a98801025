#pragma once

#include "recordview/tabs/faHMRecTab.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QCheckBox;
class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolButton;
class QTextEdit;
class TBookingFields;
class TClassificationRules;
class TfaHMWatches;
class TInmateSkills;
class TRecordVisitorCommands;
namespace plat {
class ActionList;
class DateTimeEdit;
class FieldBinding;
} // namespace plat

// The Classification tab: housing (watches, custody and custody level,
// classification code, the recommended and reserved locations), specials
// (visitation restrictions, special flags, inmate status, work release,
// inmate worker), the keep-from list and its comments, and the inmate's
// skills. The custody groups exclude within themselves; the inmate worker's
// clearance is revoked only with a reason.
class TfaHMRecClassificationTab : public TfaHMRecTab {
    Q_OBJECT
public:
    TfaHMRecClassificationTab(TInmateRecord &Record, TRecordVisitorCommands &VisitorCommands, QWidget *parent = nullptr);
    ~TfaHMRecClassificationTab() override;
    void Activate() override;
    void UpdateEditing() override;

    // The visitation glyph follows ALLOWVISIT of the booking.
    void UpdateVisitationStatus();
    // The menu of classification interviews, on the Housing page's button.
    void SetInterviewMenu(QMenu *Menu);
    // The user's rights to suspend and to complete a watch (the watches' commands).
    void SetWatchRights(const QString &SuspendWatch, const QString &CompleteWatch);

    // --- the frame's behaviours
    void CheckBoxSetGroupState(QCheckBox *Sender, bool bChecked);
    void chkbxTrustyClick(bool Checked);
    void chkbxTrusteeClearedClick(bool Checked);
    void btnAddSkillToInmateClick();
    void btnRemoveSkillFromInmateClick();
    void pbNarrSpellClick();
    void wwDBGrid1DblClick();
    // The code look-ups closed on a choice.
    void wwDBLookupComboDlg1CloseUp();
    void lkplstInmateStatusCloseUp();
    void dlstWorkReleaseCloseUp();
    void chkbxWorkReleaseClick(bool Checked);
    // The inmate's work log window.
    void bbWorkLogClick();

    QTabWidget *pgctrlClassification = nullptr;
    QWidget *tsHousing = nullptr, *tsSpecials = nullptr, *tsKeepFromList = nullptr, *tsKeepFromComments = nullptr, *tsSkills = nullptr;
    // Housing
    QGroupBox *grpConfinementWatches = nullptr, *grpbxCustody = nullptr, *grpbxSecurity = nullptr, *grpClassificationCode = nullptr,
        *grpLastReclass = nullptr;
    // The "Confinement Watch" group and its list.
    TfaHMWatches *fraWatches = nullptr;
    plat::DataGrid *grdWatches = nullptr;
    // "Work Log", under the pages.
    QPushButton *bbWorkLog = nullptr;
    QCheckBox *chkSpecial = nullptr, *chkGeneral = nullptr, *chkMaximum = nullptr, *chkMedium = nullptr, *chkMinimum = nullptr;
    QComboBox *dlcClassCode = nullptr;
    QLabel *lblRecommendedLocation = nullptr, *lblReservedLocation = nullptr;
    QPushButton *btnClassificationInterviews = nullptr;
    // "Cell/Transfer Options": the window puts its cell commands in the menu.
    QToolButton *mbtnCellOptions1 = nullptr;
    QMenu *ppmCellOptions = nullptr;
    // Specials
    QGroupBox *grpVisitationRestrictions = nullptr, *grpSpecials = nullptr, *grpInmateStatus = nullptr, *grpWorkRelease = nullptr,
        *grpWorkRelType = nullptr, *grpInmateWorker = nullptr;
    plat::DataGrid *wwDBGrid1 = nullptr;
    QLabel *imgVisitationStatus = nullptr, *lblVisitationStatus = nullptr, *dlstWorkRelColors = nullptr;
    // The restriction commands: "Add Res&triction", "E&dit Restriction", "Ca&ncel Restriction".
    QAction *actAddVisitRestriction = nullptr, *actEditVisitRestriction = nullptr, *actCancelVisitRestriction = nullptr;
    QPushButton *bbAddVisitRestriction = nullptr, *bbEditVisitRestriction = nullptr, *bbCancelVisitRestriction = nullptr;
    QComboBox *dlcInmateStatus = nullptr, *dlcWorkRelType = nullptr, *dlcTrustyStatus = nullptr;
    QCheckBox *chkbxWorkRelease = nullptr, *chkbxTrusty = nullptr, *chkbxTrusteeCleared = nullptr, *chkOfficerRequired = nullptr,
        *chkRestricted = nullptr;
    // The five warning boxes, red while ticked.
    QCheckBox *dbchkSuicide = nullptr, *dbChkEscaperisk = nullptr, *dbchkbxSexOffender = nullptr, *dbchkbxSexPredator = nullptr,
        *dbchkbxViolent = nullptr;
    // The keep-from comment editor was entered.
    std::function<void()> FOnKeepFromCommentEntered;
    // A warning box was clicked (mouse or space bar), after it changed.
    std::function<void()> FOnWarningBoxClick;
    plat::DateTimeEdit *dtClearedTimeStamp = nullptr;
    // Keep-from list and comments
    plat::DataGrid *dgrKeepFrom = nullptr, *dgrDeletedKeepFrom = nullptr;
    QCheckBox *chkEnableKeepFrom = nullptr;
    QTextEdit *dbmmKeepFromProperties = nullptr;
    QPushButton *pbNarrSpell = nullptr;
    // Skills
    plat::DataGrid *dbgInmateCurrentSkills = nullptr, *dbgInmateAvailableSkills = nullptr;
    QPushButton *btnAddSkillToInmate = nullptr, *btnRemoveSkillFromInmate = nullptr;

protected:
    void Build() override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void BuildHousing();
    void BuildSpecials();
    void BuildKeepFrom();
    void BuildSkills();
    QCheckBox *Flag(QWidget *Parent, const char *Name, const QString &Caption, const char *Field);
    QStringList SelectedSkills(plat::DataGrid *Grid, const char *KeyField) const;
    // After a restriction command: the indicator and the commands follow.
    void RestrictionChanged(bool Changed);

    TRecordVisitorCommands &FVisitorCommands;
    plat::ActionList *FRestrictionActions = nullptr;
    std::unique_ptr<TClassificationRules> FRules;
    std::unique_ptr<TInmateSkills> FSkills;
    std::unique_ptr<TBookingFields> FFields;
    // The editors of the classification groups, changed only when the record may be.
    QList<plat::FieldBinding *> FClassificationBindings;
    plat::FieldBinding *FKeepFromComment = nullptr, *FKeepFromEnabled = nullptr;
    QPointer<QMenu> FInterviewMenu;
    std::optional<std::pair<QString, QString>> FWatchRights;
    bool FVisitationAllowedStatus = false;
    bool FVisitationStatusShown = false;
};
