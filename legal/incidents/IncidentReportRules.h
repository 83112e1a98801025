#pragma once

#include "foundation/utWindowLeave.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class TdtmHMIncident;

// One of the seven signature roles of an incident report: its list's
// column, its personnel number column and the prefix of its name columns.
struct TSignatureRole {
    const char *Key;         // JailConfig.Ini REPORTS key of its caption
    const char *ListColumn;  // the name the list writes (…ALLNAME)
    const char *NumberColumn;
    const char *Prefix;      // of the LNAME, FNAME, MNAME columns it copies
};

// The rules of the incident report window on the incident module's
// incident in work (tblIncide, on the incident): the signature captions, the
// rights, the incident type and location, the signature roles, the
// future-date check of closing, and approval. No widgets, so they are tested
// without a screen.
class TIncidentReportRules : public QObject {
    Q_OBJECT
public:
    explicit TIncidentReportRules(TdtmHMIncident &Module, QObject *owner = nullptr);

    // --- signature roles
    static const QList<TSignatureRole> &Roles();
    static const QString kNotApplicable;
    // Reads the eight captions of JailConfig.Ini, section REPORTS, into the
    // module's label fields: a missing key reads "Not Applicable", a key with
    // nothing after the equals sign reads empty (its role is hidden).
    void SetupSignatureLabels();
    // The seven roles' captions as the module holds them.
    QStringList RoleCaptions() const;
    // An employee chosen in a role's list (empty: none). The list writes the
    // name; the row takes the number and the name parts of the employee. No
    // employee clears only the number.
    void EmployeeChosen(int Role, const QString &PerNo, const QString &Name);

    // --- rights
    QString xsApproveReport = QStringLiteral("XX");
    // APPROVEREPORT and DEL_PRIMARY_INM of the module's user.
    void LoadRights();
    // The approval of the row shown (for what the window shows and enables).
    bool Approved() const;
    // The approval as stored now, the row shown brought up to it (unless it
    // is being edited). Inside a transaction the incident's row is held until
    // it ends. What a command decides on.
    bool ApprovedNow();
    // "&Edit": the incident level "FA" and not approved.
    bool EditEnabled() const;
    bool ApproveEnabled() const { return xsApproveReport == u"FA"; }
    // While approving is disabled: why (the approve right missing).
    QString ApproveWhy() const
    {
        return ApproveEnabled() ? QString() : QStringLiteral("Your login may not approve incident reports (the APPROVEREPORT right).");
    }
    // While "&Edit" is disabled: why.
    QString EditWhy() const;
    // The persons' and narratives' buttons until the report is opened for changes.
    static QString LockedWhy() { return QStringLiteral("The report is not open for changes: choose Edit first."); }
    bool Editing() const;

    // --- lists
    // The incident types' descriptions in the list's order; none: "There are
    // no Incident Types  configured." and an empty list.
    QStringList LoadIncidentTypes();
    // The incident type's own wording, empty without one.
    QString CurrentTypeDescription() const;
    // A type chosen by its description: the first type of that description in
    // the list's order becomes the incident's; none matches: nothing written.
    void IncidentTypeChosen(const QString &Description);
    // A location chosen from the list: the old typed location gives way.
    void LocationChosen();

    // --- caption
    QString WindowCaption() const;

    // --- closing
    // The occurrence's start or end (date plus time of day) lies after now;
    // an empty date passes.
    static bool HasFutureOccurrence(const QVariant &FromDate, const QVariant &FromTime, const QVariant &ToDate, const QVariant &ToTime,
                                    const QDateTime &Now);
    static const QString kFutureDate;
    // The incident row, when edited, is checked and posted: a future
    // occurrence is told and leaves it unposted (false). Person and charge
    // rows being edited are posted either way, unless PersonsOnlyWhenPassed.
    bool PostPending(bool PersonsOnlyWhenPassed);
    // The report as the officer leaves the window: the incident, person and
    // charge rows with changes, a future occurrence that keeps them from
    // being stored, whether the officer may save them.
    TLeaveFacts LeaveFacts() const;
    // The pending rows dropped: the incident, its persons and charges.
    void CancelPending();

    // --- approval
    enum class TApproval { Unchanged, NoRights, UnfinishedNarrative, Refused, Declined, Approved, Unapproved };
    // Approves (true) or unapproves (false) the incident: the row and its log
    // row ("Approve Incident Report" / "Unapprove Incident Report") in one
    // transaction, the approval as stored and the narratives checked again
    // inside it (already so: Unchanged). The approver and
    // the completion time come from the user's employee row; without one
    // they stay as they were.
    TApproval MarkIncidentApproved(bool bValue);
    static const QString kNoApproveRights, kUnfinishedNarratives, kApproveQuestion;

private:
    int UnfinishedNarratives() const;
    QString IncidentNo() const;

    TdtmHMIncident &FModule;
};
