#pragma once

#include "foundation/utThemeSupport.h"

class QAction;
class QActionGroup;
class QMenu;
class QPushButton;
class TAssessmentSelection;
class TfraJailButton;
namespace plat {
class ActionList;
class DataGrid;
class Dataset;
} // namespace plat

// "Records Selection": the assessment records of the booking in hand, added,
// viewed, deleted and copied, each opened in its questionnaire (the default
// or PREA interview, or the stored form the record window chose); or, in the
// custody mode the booking module's xbCustodyAssessment asks for, its custody
// assessments ("Custody Assessment Records Selection"), added, viewed and
// deleted in the classification window. The work is TAssessmentSelection's.
class TfrmAssesSelection : public TQelThemeForm {
    Q_OBJECT
public:
    explicit TfrmAssesSelection(QWidget *parent = nullptr);
    ~TfrmAssesSelection() override;

    bool FUseDefForm = true;
    bool FDefaultFormPREA = false;

    plat::DataGrid *dbgInterview, *dbgCustody;
    plat::ActionList *alSelection;
    QAction *actAddRecord, *actViewRecord, *actDeleteRecord, *actCopyRecord, *actClose, *actAddCustodyAssessRec, *actViewCustodyAssessRec,
        *actDeleteCustodyAssessRec;
    QPushButton *btnAdd, *btnView, *btnDelete, *btnCopy;
    TfraJailButton *fraJailButton;
    QMenu *pmSort;
    QAction *ByDate1, *ByTime1;

    // The commands, as the buttons run them.
    void actAddRecordExecute();
    void actViewRecordExecute();
    void actDeleteRecordExecute();
    void actCopyRecordExecute();
    void actAddCustodyAssessRecExecute();
    void actViewCustodyAssessRecExecute();
    void actDeleteCustodyAssessRecExecute();
    // The print notice handed to a stored form.
    void WriteAssessmentPrintLog();
    // Opens the current assessment in its questionnaire or stored form.
    void OpenRecord();
    // Esc closes as "&Close" does.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    bool CustodyMode() const;
    // The user-defined form the record window chose (the jail configuration's
    // qryCfg_UserDef_Forms on its row).
    plat::Dataset &ChosenUserForm() const;
    void Fail(const QString &Handler, bool Log = true);

    TAssessmentSelection *FSelection;
    bool FShown = false;
};

// Shows the selection of the booking in hand modally; answers its modal result.
int ViewAssessmentSelection(bool UseDefForm, bool DefaultFormPREA);
// Puts ViewAssessmentSelection behind the record window's commands.
void InstallAssessmentSelection();
