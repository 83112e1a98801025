#pragma once

#include "legal/events/EventLinks.h"
#include "foundation/utWindowLeave.h"
#include "legal/events/EventRecordRules.h"

#include <QFrame>
#include <QList>
#include <QSet>
#include <optional>

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class TdtmHoldmark;
namespace plat {
class ActionList;
class DataGrid;
class DateTimeEdit;
} // namespace plat

// One jail event of the booking in hand (the booking module's qryEvent,
// positioned on it) with its persons (qryEvnPer), hosted by the detail
// window: when and where it happened, who reported and supervised it, the
// seven use-of-force questions, comments, and the persons involved in a
// grid coloured by type. Read-only until "&Edit Record", which only full
// editing enables. Its rules are TEventRecordRules'.
class TfraEvents : public QFrame {
    Q_OBJECT
public:
    explicit TfraEvents(TdtmHoldmark &Holdmark, QWidget *parent = nullptr);

    // The rights and the incident link; the commands' states. Called once by the host.
    void InitializeEventRecordSecurity();
    // Unlocks the editors (with full editing) and puts the event in edit.
    void SetEventEdit();
    // The occurrence date, the reporting officer and a location are shown;
    // else "Not all info has been entered." and false.
    bool EventHasMinimalInfo();
    TEventMinimalInfo ShownMinimalInfo() const;
    // The event as the officer leaves the window: its pending changes, the
    // minimal information they lack, whether the officer may save them.
    TLeaveFacts LeaveFacts() const;
    // Focuses the memo of the current use-of-force question.
    void SetFocusOnUseOfForcetab();

    bool IncidentForThisEvent() const { return FIncidentForThisEvent; }
    void SetIncidentForThisEvent(bool Value);
    TEventRecordRules *Rules() const { return FRules; }
    TEventLinks &Links() { return FLinks; }
    plat::ActionList *Actions() const { return FActions; }

    // The commands' work.
    void bbEdtEventClick();
    void bbSaveEventClick();
    void bbSaveAndExitClick();
    void bbEXITClick();
    // The event's warnings and its disciplinary reports, each with its log row.
    void bbViewOrPrintTicketsClick();
    void bbDisciplinaryFormsClick();
    void pbAddInc_PerClick();
    // The event copied to every person it lists who has no copy yet (and,
    // when the event has an incident report, offered to it); called by "&Add Person".
    void btnExptEventClick();
    // The incident report linked to the event shown; one made of the event.
    void bbViewIncidentClick();
    void bbAddIncidentClick();
    // The booking's events on the event report.
    void actPrintEventExecute();
    // The sentencing library's adjustment of the booking; whether it may be opened.
    void actAdjustGainDaysExecute();
    bool actAdjustGainDaysUpdate() const;
    void pbDelInc_PerClick();
    // "&Statement" and a double click on the persons: what is pending saved,
    // the person's statement shown, the view logged.
    void pbIncStateClick();
    void actSpellCheckExecute();
    // A reporting officer or supervisor chosen from his list; a location from its list.
    void dlsReportOffCloseUp();
    void dlsSupervisorNameCloseUp();
    void dlsIncidentLocationCloseUp();

    QTabWidget *pgctrlEvents;
    QGroupBox *grpInfo, *grpPersons, *grpComments;
    QWidget *pgUseOfForce;
    plat::DateTimeEdit *dtpReportDate, *dtpReportTime, *dtpOccurFromDate, *dtpOccurFromTime, *dtpOccurToDate, *dtpOccurToTime;
    QComboBox *dlsReportOff, *dlsSupervisorName, *dlsIncidentLocation;
    QLineEdit *edtReportOffNo, *edtSupervisorNo, *edtLocation;
    QCheckBox *chkIncident, *chkDiscipline, *chkUseOfForce;
    QCheckBox *chkJailHospital, *chkEMS, *chkHospitalER, *chkMedicalClinic, *chkInjuriesPicture;
    QPushButton *btnAdjustGain;
    plat::DataGrid *dgrdEVNPer;
    QPushButton *pbAddInc_Per, *pbDelInc_Per, *pbIncState;
    // The use-of-force questions: their buttons, pages and memos (question 4 has two).
    QButtonGroup *bgUseOfForce;
    QStackedWidget *pgctrlUseOfForce;
    QPlainTextEdit *mmoStaffInjuries, *mmoInmateInjuries, *mmoPriorInjuries, *mmoTreatmentOffered, *mmoTreatmentType,
        *mmoTreatmentPersonal, *mmoJustification, *mmoInterview, *mmoComments;
    QPushButton *bbEdtEvent, *bbViewIncident, *bbAddIncident, *bbViewOrPrintTickets, *bbDisciplinaryForms, *bbPrintEvent, *bbSaveEvent,
        *bbEXIT, *bbSaveAndExit, *bbSpellCheck;
    QAction *actEdit, *actViewIncident, *actAddIncident, *actTickets, *actDisciplinaryForms, *actPrintEvent, *actSaveSoFar, *actCancel,
        *actSaveAndExit, *actSpellCheck, *actAdjustGainDays, *actAddPerson, *actDeletePerson, *actStatement;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool FullEditing() const;
    void FillLists();
    void ShowOfficers();
    void OfficerChosen(bool Supervisor);
    void CloseHost(int Result);
    QList<QPlainTextEdit *> Memos() const;
    std::optional<QVariant> PersonCell(int Row, const QString &Field, int Role);

    TdtmHoldmark &FHoldmark;
    TEventRecordRules *FRules;
    TEventLinks FLinks;
    plat::ActionList *FActions;
    bool FIncidentForThisEvent = false;
    bool FEditUnlocked = false;
    bool FSpellChecking = false;
    QString sAddSentenceAdjustmentAccess;
    // The persons rows that are the event's own inmate, read once per refresh.
    QSet<QString> FOwnerRows;
};

// The event frame of the current qryEvent row on the detail window, its
// warnings button captioned TicketsCaption and its rights set.
QWidget *CreateEventFrame(QWidget *Owner, const QString &TicketsCaption);
