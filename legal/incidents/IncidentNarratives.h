#pragma once

#include <QString>
#include <QVariant>
#include <functional>

class TdtmHMIncident;
class TIncidentReportRules;

// The rules of an incident's narratives (qryIncNar on the incident in work):
// the Narrative page's add, view and delete, and the narrative editor's
// edit checks, finished state, saving and closing. A narrative is written by
// its author (the report taker) or by a user with APPROVEREPORT "FA";
// editing or deleting one of an approved incident unapproves it first. No
// widgets, so they are tested without a screen.
class TIncidentNarratives {
public:
    TIncidentNarratives(TdtmHMIncident &Module, TIncidentReportRules &Report);

    // How the incident is unapproved (the window's MarkIncidentApproved(false)
    // so that its label follows); by default the report rules' own.
    std::function<void()> Unapprove;

    // --- the page
    // "INITIAL", "SUPPLEMENT", "INVESTIGATIVE", "PROBABLE CAUSE" for I, S, N, P.
    static QString TypeName(const QString &Type);
    // A new narrative of the user: "I" for the incident's first, "S" after.
    void AddNarrative();
    // The current narrative opened: false without one (told); else logged.
    bool ViewNarrative();
    // The current narrative deleted after the author check, the unapproval
    // and two questions; a failed deletion is shown. Answers whether it went.
    bool DeleteNarrative();

    // --- the editor
    bool HasNarrative() const;
    bool EditEnabled() const;  // the incident level "FA"
    bool SaveEnabled() const;  // the row is being edited or added
    bool UndoEnabled() const;  // the row is being edited (not added)
    // What would enable each of them (and Spell Check, on in edit mode),
    // empty while it is enabled.
    QString EditWhy() const;
    QString SaveWhy() const;
    QString UndoWhy() const;
    static QString SpellWhy(bool EditMode);
    bool Finished() const;
    // The author may edit, or a user with APPROVEREPORT "FA"; an approved
    // incident is unapproved (asked) and a finished narrative made unfinished
    // (asked) first. Answers whether editing may start.
    bool CanEditNarrative();
    // Finished becomes unfinished (author or APPROVEREPORT) or the reverse,
    // each asked and logged.
    void MarkFinished();
    // A row being edited or added: edit date and time now, posted, the list
    // read again on the same row.
    void StampAndPostNarrative();
    void SaveSoFar();
    // Posted as typed: the edit stamp stays that of the last Save So Far.
    void SaveDone();
    void Undo();
    // An officer chosen from the employee list (by PERNO): his NAME and PERNO.
    void OfficerChosen(const QString &PerNo);
    // The editor in edit mode may close only with a type and, with a type,
    // an officer: the message of the first missing one, empty when it may.
    static QString CloseProblem(const QString &Type, const QString &Officer);

    static const QString kNoneToView, kNoneToDelete, kNotAuthorToEdit, kNotAuthorToDelete, kApprovedQuestion, kDeleteQuestion, kSure,
        kNoType, kNoOfficer, kFinished, kUnfinished;

private:
    QString IncidentNo() const;
    QString Value(const char *Field) const;
    bool IsAuthorOrApprover() const;
    // The approval asked about; false when the officer keeps it.
    bool AskUnapprove() const;
    void DoUnapprove();
    // A write that must not leave an approved incident approved (a narrative
    // unfinished, changed or deleted): the approval is read as stored and asked
    // about (AskUnapprove), then Ask (given the approval) may ask more; the
    // write and the unapproval run in one transaction in which the approval is
    // read again: changed meanwhile, everything is asked afresh. False when
    // the officer said No or the approval could not be taken back.
    bool WriteUnapproving(const std::function<bool(bool Approved)> &Ask, const std::function<void()> &Write);
    void Log(const QString &Note, int Event);

    TdtmHMIncident &FModule;
    TIncidentReportRules &FReport;
};
