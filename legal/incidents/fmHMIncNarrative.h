#pragma once

#include "foundation/utThemeSupport.h"

class QAction;
class QComboBox;
class QLabel;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class TdtmHMIncident;
class TIncidentNarratives;
namespace plat {
class ActionList;
class FieldBinding;
} // namespace plat

// "Incident Narrative": one narrative of the incident in work (the incident
// module's qryIncNar row in hand): its type, reporting officer and text,
// read-only until "&Edit Narrative", which checks who may write it. Save So
// Far stamps the edit time and stays; Save / Done stores as typed and
// closes; closing in edit mode needs a type and an officer, and stores what
// is pending with a new stamp.
class TfrmHMIncNarrative : public TQelThemeForm {
    Q_OBJECT
public:
    TfrmHMIncNarrative(TdtmHMIncident &Module, TIncidentNarratives &Rules, QWidget *parent = nullptr);

    // A new narrative is being added: editing starts at once.
    bool xbNewNar = false;
    // The user's APPROVEREPORT level, handed over by the window.
    QString xsApproveReport;

    plat::ActionList *Actions() const { return FActions; }
    bool InEditMode() const;

    bool CanEditNarrative();
    void EnterEditMode();
    void UpdateFinishedLabels();
    void StampAndPostNarrative();

    void actEditNarrativeExecute();
    void actSaveSoFarExecute();
    void actSaveDoneExecute();
    void actUndoExecute();
    void miMarkFinished1Click();
    void SpellCheck();
    void HelpClick();

    QMenuBar *mnuMain;
    QAction *actEditNarrative, *actSaveSoFar, *actSaveDone, *actUndo, *actSpellCheck, *actClose, *miMarkFinished1, *actHelp, *actAbout;
    QWidget *pnlHeader;
    QComboBox *cboType, *dlstOfficer;
    QLabel *lblFinished;
    QPlainTextEdit *dmmHM_NAR;
    QStatusBar *stbNarrative;
    QLabel *lblAddDate, *lblAddTime, *lblRepTaker, *lblEditDate, *lblEditTime;
    QPushButton *btnSpell, *btnSaveDone, *btnSaveSoFar, *btnEdit, *btnUndo, *btnClose;

public slots:
    // Every way of closing (Close, Esc, the close box, Save / Done) passes
    // the close query.
    void done(int r) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    void FillOfficers();
    void ShowRow();
    // The close query and the stamp; false keeps the editor open.
    bool CloseQuery();
    // The type or the officer a narrative being edited lacks to be stored (its message), else nothing.
    QString CloseProblem() const;
    void ShowCloseProblem(const QString &Problem);
    // The narrative as the officer leaves the window.
    TLeaveFacts LeaveFacts() const;
    void Paint(QWidget *control, bool filled);

    TdtmHMIncident &FModule;
    TIncidentNarratives &FRules;
    plat::ActionList *FActions;
    plat::FieldBinding *FTextBinding = nullptr;
    bool FShown = false;
};
