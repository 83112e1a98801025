#pragma once

#include "foundation/utThemeSupport.h"
#include "legal/events/DisciplinaryRules.h"

#include <QHash>
#include <QList>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class TdtmHoldmark;
namespace plat {
class ActionList;
class DateTimeEdit;
class FieldBinding;
} // namespace plat

// "Disciplinary Report": one report, the current row of qryHMDispln, on a
// long page laid out like the paper form: the heading, the institutional
// charge, the facts and their delivery, the investigation, the fifteen-item
// checklist (items 3 and 6 in the site's wording), the committee's action,
// the corrective actions and the reviews. Read-only unless the user may
// change reports (TDisciplinaryRules::CanChange); printing stays. Closing it
// by its close box with pending changes asks to save or discard them.
class TfrmHMDISPLNedit : public TQelThemeForm {
    Q_OBJECT
public:
    TfrmHMDISPLNedit(TdtmHoldmark &Holdmark, const QString &Question3, const QString &Question6, QWidget *parent = nullptr);

    void btnChargesClick();
    void PrintCompletedFormClick();
    void PrintBlankFormClick();
    void SaveSoFarClick();
    void SaveAndExitClick();
    void CancelClick();
    void SpellCheckClick();
    void reject() override;

    TDisciplinaryRules *Rules() const { return FRules; }
    plat::ActionList *Actions() const { return FActions; }
    bool ReadOnly() const { return FReadOnly; }
    // The editor of a column ("STMT_OF_FACTS", "HEARING_WITHIN5_NO", ...).
    QWidget *Editor(const QString &Field) const { return FEditors.value(Field.toUpper()); }

    QScrollArea *sbxForm;
    QLabel *lblQuestion3, *lblQuestion6;
    QPushButton *btnCharges;
    QComboBox *dlsReportingOfficer;
    QPlainTextEdit *mmoStatementOfFacts, *mmoInmateStatement, *mmoOtherFacts, *mmoInmateComments, *mmoCommitteeFindings,
        *mmoShiftCommanderComments;
    QMenuBar *mnuMain;
    QAction *actPrintCompleted, *actPrintBlank, *actSaveSoFar, *actSaveAndExit, *actSpellCheck, *actCancel;

private:
    void InstallLeaveRule();
    QWidget *BuildForm();
    QLineEdit *Line(const char *Field, bool ReadOnly = false);
    QCheckBox *Check(const char *Field, const QString &Caption);
    plat::DateTimeEdit *Date(const char *Field, bool Time = false);
    QPlainTextEdit *Memo(const char *Field);
    QComboBox *Employee(const char *Field);
    void Bound(QWidget *Editor, const QString &Field, plat::FieldBinding *Binding);

    TdtmHoldmark &FHoldmark;
    TDisciplinaryRules *FRules;
    plat::ActionList *FActions;
    QString FQuestion3, FQuestion6;
    bool FReadOnly = false;
    bool FClosing = false;
    QHash<QString, QWidget *> FEditors;
    QList<plat::FieldBinding *> FBindings;
    // The employees' personnel numbers by name.
    QHash<QString, QString> FPerNo;
};

// Shows the report window over the current qryHMDispln row with the site's
// wording of items 3 and 6; answers the modal result (3 after a failure).
int ViewOrEditDisReport(const QString &Question3, const QString &Question6);
