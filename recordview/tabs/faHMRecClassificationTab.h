#pragma once

#include "recordview/tabs/faHMRecTab.h"

#include <QList>
#include <functional>
#include <memory>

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

    QTabWidget *pgctrlClassification;
    QWidget *tsHousing, *tsSpecials, *tsKeepFromList, *tsKeepFromComments, *tsSkills;
    // Housing
    QGroupBox *grpConfinementWatches, *grpbxCustody, *grpbxSecurity, *grpClassificationCode, *grpLastReclass;
    // The "Confinement Watch" group and its list.
    TfaHMWatches *fraWatches;
    plat::DataGrid *grdWatches;
    // "Work Log", under the pages.
    QPushButton *bbWorkLog;
    QCheckBox *chkSpecial, *chkGeneral, *chkMaximum, *chkMedium, *chkMinimum;
    QComboBox *dlcClassCode;
    QLabel *lblRecommendedLocation, *lblReservedLocation;
    QPushButton *btnClassificationInterviews;
    // "Cell/Transfer Options": the window puts its cell commands in the menu.
    QToolButton *mbtnCellOptions1;
    QMenu *ppmCellOptions;
    // Specials
    QGroupBox *grpVisitationRestrictions, *grpSpecials, *grpInmateStatus, *grpWorkRelease, *grpWorkRelType, *grpInmateWorker;
    plat::DataGrid *wwDBGrid1;
    QLabel *imgVisitationStatus, *lblVisitationStatus, *dlstWorkRelColors;
    // The restriction commands: "Add &Restriction", "&Edit Restriction", "Ca&ncel Restriction".
    QAction *actAddVisitRestriction, *actEditVisitRestriction, *actCancelVisitRestriction;
    QPushButton *bbAddVisitRestriction, *bbEditVisitRestriction, *bbCancelVisitRestriction;
    QComboBox *dlcInmateStatus, *dlcWorkRelType, *dlcTrustyStatus;
    QCheckBox *chkbxWorkRelease, *chkbxTrusty, *chkbxTrusteeCleared, *chkOfficerRequired, *chkRestricted;
    // The five warning boxes, red while ticked.
    QCheckBox *dbchkSuicide, *dbChkEscaperisk, *dbchkbxSexOffender, *dbchkbxSexPredator, *dbchkbxViolent;
    // The keep-from comment editor was entered.
    std::function<void()> FOnKeepFromCommentEntered;
    // A warning box was clicked (mouse or space bar), after it changed.
    std::function<void()> FOnWarningBoxClick;
    plat::DateTimeEdit *dtClearedTimeStamp;
    // Keep-from list and comments
    plat::DataGrid *dgrKeepFrom, *dgrDeletedKeepFrom;
    QCheckBox *chkEnableKeepFrom;
    QTextEdit *dbmmKeepFromProperties;
    QPushButton *pbNarrSpell;
    // Skills
    plat::DataGrid *dbgInmateCurrentSkills, *dbgInmateAvailableSkills;
    QPushButton *btnAddSkillToInmate, *btnRemoveSkillFromInmate;

protected:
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
    bool FVisitationAllowedStatus = false;
    bool FVisitationStatusShown = false;
};
