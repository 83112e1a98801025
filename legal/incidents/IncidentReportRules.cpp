/*
 * Applies the incident report's rules to the module's tblIncide row: signature roles, rights, type
 * and location, the future-date check and approval. The choosing methods put the row into edit and
 * change fields without posting; PostPending or MarkIncidentApproved stores them later, and
 * CancelPending drops them. Approved and EditEnabled judge by the row as shown, whereas
 * ApprovedNow asks the database and is what approval decides on. Role numbers are positions in
 * Roles(), and the caption arrays follow the same order. SetupSignatureLabels has to run before
 * RoleCaptions has configured texts to return.
 */
#include "legal/incidents/IncidentReportRules.h"

#include "booking/HoldmarkSupport.h"
#include "booking/dmHoldmark.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/dmAccess.h"
#include "foundation/dmJAILCFG.h"
#include "legal/incidents/dmHMIncident.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/Value.h"
#include "platform/os/Clock.h"
#include "platform/seam/Prompt.h"

#include <QSqlQuery>

namespace {

// The level is compared for equality, so any other value, "XX" included, counts as not enough.
const QString kReportFull = QStringLiteral("FA");

// The module's caption fields in the order of the REPORTS keys.
QString TdtmHMIncident::*const kLabelFields[] = {
    &TdtmHMIncident::xsReportingOfficerSignatureLabel, &TdtmHMIncident::xsSupervisorSignatureLabel,
    &TdtmHMIncident::xsSecuritySergeantSignatureLabel, &TdtmHMIncident::xsShiftCommanderSignatureLabel,
    &TdtmHMIncident::xsLieutenantSignatureLabel,       &TdtmHMIncident::xsDivisionCommanderSignatureLabel,
    &TdtmHMIncident::xsDepartmentDirectorSignatureLabel, &TdtmHMIncident::xsBureauSupervisorSignatureLabel};
// Each key belongs to the field at the same position in kLabelFields, so an entry added, removed
// or moved in one array needs the same change in the other. The first seven also match the order
// of Roles(); the eighth caption has no role.
const char *const kLabelKeys[] = {"ReportingOfficerSignatureLabel", "SupervisorSignatureLabel",   "SecuritySergeantSignatureLabel",
                                  "ShiftCommanderSignatureLabel",   "LieutenantSignatureLabel",   "DivisionCommanderSignatureLabel",
                                  "DepartmentDirectorSignatureLabel", "BureauSupervisorSignatureLabel"};

bool isNull(const QVariant &v) { return v.isNull() || !v.isValid(); }

// Date and time of day come from separate columns, and the unused half of each value is ignored. A
// date of 3 May with a time of 14:20 gives 3 May 14:20; with a null time it gives 3 May 00:00.
QDateTime joined(const QVariant &date, const QVariant &time)
{
    return QDateTime(date.toDateTime().date(), isNull(time) ? QTime(0, 0) : time.toDateTime().time());
}

} // namespace

const QString TIncidentReportRules::kNotApplicable = QStringLiteral("Not Applicable");
const QString TIncidentReportRules::kFutureDate =
    QStringLiteral("You have entered at least one future date/time for the Range of Occurrence.  Incident dates cannot be in the future!");
const QString TIncidentReportRules::kNoApproveRights = QStringLiteral("You do not have rights to approve reports.");
const QString TIncidentReportRules::kUnfinishedNarratives =
    QStringLiteral("All narratives must be marked finished before the report can be approved.");
const QString TIncidentReportRules::kApproveQuestion =
    QStringLiteral("This option will mark the report Approved and close the report window.  Do you want to continue?");

TIncidentReportRules::TIncidentReportRules(TdtmHMIncident &Module, QObject *owner) : QObject(owner), FModule(Module) {}

// The position in this list is the role number that EmployeeChosen receives, and its branches for
// role 0 and for roles from 2 up depend on it. Reordering the list would send names to the wrong
// columns.
const QList<TSignatureRole> &TIncidentReportRules::Roles()
{
    static const QList<TSignatureRole> roles{
        {"ReportingOfficerSignatureLabel", "REPOFFICERALLNAME", "OFFPERNO", "REPTOFF"},
        {"SupervisorSignatureLabel", "REPTSUPALLNAME", "SUPPERNO", "REPSUP"},
        {"SecuritySergeantSignatureLabel", "SECURITYSGTALLNAME", "SECURITYSGTPERNO", "SECURITYSGT"},
        {"ShiftCommanderSignatureLabel", "SHIFTCOMMANDERALLNAME", "SHIFTCOMMANDERPERNO", "SHIFTCOMMANDER"},
        {"LieutenantSignatureLabel", "LIEUTENANTALLNAME", "LIEUTENANTPERNO", "LIEUTENANT"},
        {"DivisionCommanderSignatureLabel", "DIVISIONCOMMANDERALLNAME", "DIVISIONCOMMANDERPERNO", "DIVISIONCOMMANDER"},
        {"DepartmentDirectorSignatureLabel", "DEPARTMENTDIRECTORALLNAME", "DEPARTMENTDIRECTORPERNO", "DEPARTMENTDIRECTOR"}};
    return roles;
}

QString TIncidentReportRules::IncidentNo() const
{
    const plat::Dataset &row = *FModule.tblIncide;
    // A new record counts as a row while it is being edited, even if the dataset is still empty.
    // Without a usable row the number kept by the module is used.
    if (row.isActive() && (row.isEditing() || !row.isEmpty())) return row.fieldByName(QStringLiteral("INCIDENTNO")).asString().trimmed();
    return FModule.xsIncidentNo;
}

// ---------------------------------------------------------------- signatures

void TIncidentReportRules::SetupSignatureLabels()
{
    // All eight captions are filled even without the configuration module; each then reads "Not
    // Applicable".
    for (int i = 0; i < 8; ++i)
        FModule.*kLabelFields[i] = dtmJAILCFG ? dtmJAILCFG->ReadJailConfigString(QStringLiteral("REPORTS"), QLatin1String(kLabelKeys[i]), kNotApplicable)
                                              : kNotApplicable;
}

QStringList TIncidentReportRules::RoleCaptions() const
{
    QStringList captions;
    // Only the seven captions that have a role are returned, so an index in this list is also a
    // valid role number.
    for (int i = 0; i < 7; ++i) captions << FModule.*kLabelFields[i];
    return captions;
}

void TIncidentReportRules::EmployeeChosen(int Role, const QString &PerNo, const QString &Name)
{
    // A role number outside the list is ignored before the row is put into edit, so it leaves no
    // pending change.
    if (Role < 0 || Role >= Roles().size()) return;
    const TSignatureRole &role = Roles().at(Role);
    plat::Dataset &row = *FModule.tblIncide;
    if (!row.isEditing()) row.edit();
    auto set = [&row](const QString &column, const QVariant &value) { row.fieldByName(column).setValue(value); };
    set(QLatin1String(role.ListColumn), Name.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(Name));
    // A name of blanks only is treated as no employee. The typed null keeps the column's string
    // type while storing no value.
    if (Name.trimmed().isEmpty()) {
        set(QLatin1String(role.NumberColumn), QVariant(QMetaType::fromType<QString>()));
        return;
    }
    // The chosen employee's row.
    QSqlQuery q = FModule.dbEmpMast->exec(QStringLiteral("SELECT PERNO, LNAME, FNAME, MNAME, NAME FROM EMPMAST WHERE PERNO = :PERNO"),
                                          {{QStringLiteral("PERNO"), PerNo}});
    if (!q.next()) return;
    // The column names are built from the prefix: role 3 has SHIFTCOMMANDER, so the last name goes
    // to SHIFTCOMMANDERLNAME.
    const QString prefix = QLatin1String(role.Prefix);
    set(QLatin1String(role.NumberColumn), q.value(0));
    set(prefix + QStringLiteral("LNAME"), q.value(1));
    set(prefix + QStringLiteral("FNAME"), q.value(2));
    set(prefix + QStringLiteral("MNAME"), q.value(3));
    // The full name from EMPMAST goes to a different place by role. Role 0 has its own column
    // REPOFFNAME. For roles 2 to 6, prefix plus ALLNAME is the list column itself, so the
    // employee's stored name replaces the text written from the list above. Role 1 keeps the
    // list's text.
    if (Role == 0) set(QStringLiteral("REPOFFNAME"), q.value(4));
    else if (Role >= 2) set(prefix + QStringLiteral("ALLNAME"), q.value(4));
}

// ---------------------------------------------------------------- rights

void TIncidentReportRules::LoadRights()
{
    auto level = [this](const char *section) {
        // With no access module or a blank user name the level is "XX", so a missing login never
        // yields a right.
        if (!dtmAccess || FModule.xsUserName.trimmed().isEmpty()) return QStringLiteral("XX");
        return dtmAccess->GetAccessLevel(FModule.xsUserName, QStringLiteral("JAIL"), QStringLiteral("JAILINSID"), QLatin1String(section));
    };
    xsApproveReport = level("APPROVEREPORT");
    FModule.xsDelPrimaryInmAccess = level("DEL_PRIMARY_INM");
}

bool TIncidentReportRules::Approved() const
{
    const plat::Dataset &row = *FModule.tblIncide;
    return row.isActive() && (row.isEditing() || !row.isEmpty()) && row.fieldByName(QStringLiteral("COMPLETED")).asBoolean();
}

bool TIncidentReportRules::ApprovedNow()
{
    plat::Dataset &row = *FModule.tblIncide;
    // Without a row there is nothing approved, and the database is not asked.
    if (!row.isActive() || (row.isEmpty() && !row.isEditing())) return false;
    plat::Connection &jail = *FModule.dbJail;
    const QString number = IncidentNo();
    // Held to the end of the write's transaction: an approval and a change of
    // a narrative never pass each other unseen.
    if (jail.inTransaction()) plat::holdRows(jail.session(), QStringLiteral("HMINCIDE"), QStringLiteral("INCIDENTNO"), number);
    // The row shown follows, so that what the window shows and enables agrees.
    if (!row.isEditing() && !row.isEmpty()) row.refreshCurrentRow();
    // MAX turns the result into a single row even when no incident has this number; COALESCE then
    // makes the null a 0, which reads as not approved.
    return jail.scalar(QStringLiteral("SELECT COALESCE(MAX(COMPLETED), 0) FROM HMINCIDE WHERE INCIDENTNO = :N"),
                       {{QStringLiteral("N"), number}})
               .toInt() != 0;
}

bool TIncidentReportRules::EditEnabled() const { return FModule.xsINSIDAccessLevel == kReportFull && !Approved(); }

QString TIncidentReportRules::EditWhy() const
{
    if (EditEnabled()) return {};
    // Approval is tested first, so a user who lacks the right and looks at an approved report is
    // told about the approval, not about the login.
    if (Approved()) return QStringLiteral("The report is approved: unapprove it to change it.");
    return QStringLiteral("Your login may not change incident reports.");
}

bool TIncidentReportRules::Editing() const { return FModule.tblIncide->isEditing(); }

// ---------------------------------------------------------------- lists

QStringList TIncidentReportRules::LoadIncidentTypes()
{
    QStringList types;
    plat::Dataset &list = *FModule.tblCfgIncidentTypesForSearch;
    if (!list.isActive()) list.open();
    // The list is closed again on this path and on the normal one, so the next call reopens it and
    // reads the types afresh.
    if (list.isEmpty()) {
        plat::Prompt::current().information(QStringLiteral("There are no Incident Types  configured."));
        list.close();
        return types;
    }
    for (list.first(); !list.eof(); list.next()) types << list.fieldByName(QStringLiteral("Description")).asString();
    list.close();
    return types;
}

QString TIncidentReportRules::CurrentTypeDescription() const
{
    const plat::Dataset &row = *FModule.tblIncide;
    if (!row.isActive() || (row.isEmpty() && !row.isEditing())) return {};
    const QString key = row.fieldByName(QStringLiteral("FK_IncidentType")).asString();
    if (key.isEmpty()) return {};
    plat::Dataset &type = *FModule.tblCfgIncidentTypes;
    // The module's lookup dataset is reopened for this one key and closed after reading, so
    // nothing should rely on it staying open. A key with no matching type gives an empty
    // description.
    ReopenWithParam(type, QStringLiteral("UNIQUEKEY"), key);
    const QString description = type.isEmpty() ? QString() : type.fieldByName(QStringLiteral("Description")).asString();
    type.close();
    return description;
}

void TIncidentReportRules::IncidentTypeChosen(const QString &Description)
{
    // The first type of that description in the list's order.
    QSqlQuery q = FModule.dbJail->exec(
        QStringLiteral("SELECT UniqueKey FROM CfgIncidentTypes WHERE Description = :Description ORDER BY Description, UniqueKey"),
        {{QStringLiteral("Description"), Description}});
    // UniqueKey settles ties between equal descriptions: if types A1 and B7 are both called
    // "Fight", A1 is taken each time. Leaving here on no match happens before the row is put into
    // edit.
    if (!q.next()) return;
    const QString key = q.value(0).toString();
    q.finish();
    plat::Dataset &row = *FModule.tblIncide;
    if (!row.isEditing()) row.edit();
    row.fieldByName(QStringLiteral("FK_IncidentType")).setValue(key);
}

void TIncidentReportRules::LocationChosen()
{
    plat::Dataset &row = *FModule.tblIncide;
    // A field can be changed only on a row in edit. The cleared location stays pending until the
    // row is posted or cancelled.
    if (!row.isEditing()) row.edit();
    row.fieldByName(QStringLiteral("INCLOCATION")).clear();
}

// ---------------------------------------------------------------- caption

QString TIncidentReportRules::WindowCaption() const
{
    QString caption = QStringLiteral("Incident Report");
    const plat::Dataset &row = *FModule.tblIncide;
    const QString bookNo =
        row.isActive() && (row.isEditing() || !row.isEmpty()) ? row.fieldByName(QStringLiteral("BOOKNO")).asString().trimmed() : QString();
    if (bookNo.isEmpty()) return caption;
    // Without the booking module the name stays empty but the caption keeps its shape: for book
    // number 1042 it reads "Incident Report For Inmate: [] Book No # [1042 ]".
    const QString name = dtmHoldmark ? dtmHoldmark->GetInmateFullName(bookNo) : QString();
    return caption + QStringLiteral(" For Inmate: [") + name + QStringLiteral("] ") + QStringLiteral("Book No # [") + bookNo +
           QStringLiteral(" ]");
}

// ---------------------------------------------------------------- closing

bool TIncidentReportRules::HasFutureOccurrence(const QVariant &FromDate, const QVariant &FromTime, const QVariant &ToDate,
                                               const QVariant &ToTime, const QDateTime &Now)
{
    // The comparison is strict, so an occurrence at exactly Now passes: with Now at 10:00, a start
    // of 10:00 today is accepted and 10:01 is not. A null date skips its half of the test,
    // whatever its time holds.
    if (!isNull(FromDate) && joined(FromDate, FromTime) > Now) return true;
    return !isNull(ToDate) && joined(ToDate, ToTime) > Now;
}

bool TIncidentReportRules::PostPending(bool PersonsOnlyWhenPassed)
{
    plat::Dataset &row = *FModule.tblIncide;
    bool passed = true;
    // A row that is not being edited has nothing to check, so the result stays true and the person
    // and charge rows are still posted.
    if (row.isActive() && row.isEditing()) {
        auto v = [&row](const char *f) { return row.fieldByName(QLatin1String(f)).value(); };
        if (HasFutureOccurrence(v("INCDATE"), v("INCTIME"), v("INCDATE2"), v("INCTIMETO"), plat::Clock::current().now())) {
            plat::Prompt::current().information(kFutureDate);
            passed = false;
        } else {
            row.post();
        }
    }
    // After a failed check, PersonsOnlyWhenPassed decides about the other two datasets: true
    // leaves their edits pending, false posts them although the incident row stays in edit. The
    // return value reports only the incident's check.
    if (passed || !PersonsOnlyWhenPassed)
        for (plat::Dataset *d : {static_cast<plat::Dataset *>(FModule.qryIncPer), static_cast<plat::Dataset *>(FModule.qryIncChrg)})
            if (d->isActive() && d->isEditing()) d->post();
    return passed;
}

TLeaveFacts TIncidentReportRules::LeaveFacts() const
{
    const plat::Dataset &row = *FModule.tblIncide;
    TLeaveFacts facts;
    // The same three datasets are examined here that PostPending stores and CancelPending drops;
    // another dataset with edits would have to be added in all three places.
    facts.Changed = HasPendingChanges({FModule.tblIncide, FModule.qryIncPer, FModule.qryIncChrg});
    facts.CanSave = true;
    if (row.isActive() && row.isEditing()) {
        auto v = [&row](const char *f) { return row.fieldByName(QLatin1String(f)).value(); };
        // This is the check PostPending makes, but here the text is handed to the caller in
        // Missing. No message is shown and nothing is posted.
        if (HasFutureOccurrence(v("INCDATE"), v("INCTIME"), v("INCDATE2"), v("INCTIMETO"), plat::Clock::current().now()))
            facts.Missing << kFutureDate;
    }
    return facts;
}

void TIncidentReportRules::CancelPending()
{
    // Only open datasets in edit are cancelled, so calling this with nothing pending has no
    // effect.
    for (plat::Dataset *d : {static_cast<plat::Dataset *>(FModule.tblIncide), static_cast<plat::Dataset *>(FModule.qryIncPer),
                             static_cast<plat::Dataset *>(FModule.qryIncChrg)})
        if (d->isActive() && d->isEditing()) d->cancel();
}

// ---------------------------------------------------------------- approval

int TIncidentReportRules::UnfinishedNarratives() const
{
    // A null finished flag counts as unfinished: three narratives holding 1, 0 and null give 2.
    return FModule.dbJail
        ->scalar(QStringLiteral("SELECT COUNT(*) FROM HMINC_NAR WHERE incidentno = :INCIDENTNO AND COALESCE(finished, 0) = 0"),
                 {{QStringLiteral("INCIDENTNO"), IncidentNo()}})
        .toInt();
}

// The checks run twice. The first pass answers the user early and asks the question with no
// transaction opened by this method; the second runs inside the transaction and decides. Each
// refusal returns its own TApproval value, and only Approved and Unapproved mean that something
// was stored.
TIncidentReportRules::TApproval TIncidentReportRules::MarkIncidentApproved(bool bValue)
{
    plat::Dataset &row = *FModule.tblIncide;
    if (!row.isActive() || (row.isEmpty() && !row.isEditing())) return TApproval::Unchanged;
    // Another workstation may have approved or unapproved it since it was read.
    if (bValue == ApprovedNow()) return TApproval::Unchanged;
    plat::Prompt &prompt = plat::Prompt::current();
    if (FModule.xsINSIDAccessLevel != kReportFull) {
        prompt.warning(kNoApproveRights);
        return TApproval::NoRights;
    }
    // Unfinished narratives and the confirmation concern approving only; unapproving goes on
    // without a question.
    if (bValue) {
        if (UnfinishedNarratives() > 0) {
            prompt.information(kUnfinishedNarratives);
            return TApproval::UnfinishedNarrative;
        }
        if (prompt.message(plat::MessageKind::Warning, kApproveQuestion, {plat::Button::Yes, plat::Button::No}) != plat::Button::Yes)
            return TApproval::Declined;
    }
    // Pending edits of the report go with the approval only when they pass
    // the occurrence check.
    if (row.isEditing()) {
        // The post further down stores the whole row, including edits made before approval was
        // chosen, so the dates must be checked here.
        auto v = [&row](const char *f) { return row.fieldByName(QLatin1String(f)).value(); };
        if (HasFutureOccurrence(v("INCDATE"), v("INCTIME"), v("INCDATE2"), v("INCTIMETO"), plat::Clock::current().now())) {
            prompt.information(kFutureDate);
            return TApproval::Refused;
        }
    }

    // The approver: the user's employee row, when there is one.
    const QString perNo = GetLoginPERNO(FModule.xsUserName);
    // This list stays empty when the user has no personnel number or no matching employee. That
    // later decides whether the approver and completion columns are touched at all.
    QVariantList employee;
    if (!perNo.trimmed().isEmpty()) {
        QSqlQuery q = FModule.dbEmpMast->exec(QStringLiteral("SELECT PERNO, LNAME, FNAME, MNAME, NAME FROM EMPMAST WHERE PERNO = :PERNO"),
                                              {{QStringLiteral("PERNO"), perNo}});
        if (q.next())
            for (int i = 0; i < 5; ++i) employee << q.value(i);
    }

    const QString number = IncidentNo();
    // From here ApprovedNow finds a transaction running and holds the incident row as well, so its
    // answer and the narrative count after it are taken under that hold.
    plat::Transaction transaction(*FModule.dbJail);
    // Read again inside: another workstation may have changed the approval,
    // or added or reopened a narrative, meanwhile.
    if (ApprovedNow() == bValue) {
        transaction.rollback();
        return TApproval::Unchanged;
    }
    if (bValue && UnfinishedNarratives() > 0) {
        // The rollback comes before the message, so the incident row is not held while the user
        // reads it.
        transaction.rollback();
        prompt.information(kUnfinishedNarratives);
        return TApproval::UnfinishedNarrative;
    }
    try {
        // ApprovedNow has just refreshed a row that was not in edit, so the edit starts from
        // current values. A row already in edit keeps the user's changes.
        if (!row.isEditing()) row.edit();
        auto set = [&row](const char *f, const QVariant &value) { row.fieldByName(QLatin1String(f)).setValue(value); };
        set("COMPLETED", bValue);
        // The order must match the SELECT above, since value i goes to column i: PERNO to
        // APPROVEDBYPERNO, and so on up to NAME, the fifth, to APPROVEDBYALLNAME. Unapproving sets
        // the same five to null.
        const char *approver[] = {"APPROVEDBYPERNO", "APPROVEDBYLNAME", "APPROVEDBYFNAME", "APPROVEDBYMNAME", "APPROVEDBYALLNAME"};
        if (!employee.isEmpty()) {
            for (int i = 0; i < 5; ++i) set(approver[i], bValue ? employee.at(i) : QVariant(QMetaType::fromType<QString>()));
            if (bValue) {
                set("RPTCOMPDATE", QDateTime(plat::Clock::current().today(), QTime(0, 0)));
                set("RPTCOMPTIME", QDateTime(plat::Values::timeOnlyDay(), plat::Clock::current().now().time()));
            }
        }
        // The row is posted first and the log entry follows in the same transaction. If the log
        // cannot be written, the approval is rolled back with it.
        row.post();
        FModule.WriteJailIncidentTransLogInTransaction(number, QString(), QString(),
                                                       bValue ? QStringLiteral("Approve Incident Report")
                                                              : QStringLiteral("Unapprove Incident Report"),
                                                       QStringLiteral("HMINCIDE"), bValue ? etApprove : etUnapprove);
        transaction.commit();
    } catch (...) {
        // Nothing of the approval is stored; a row already taken as posted
        // shows what the database holds again.
        transaction.rollback();
        // If the post itself failed, the row is still in edit and the user's changes are left
        // alone. Otherwise the dataset already shows the approval that was rolled back, and it has
        // to be read again.
        if (!row.isEditing()) {
            // An error during this refresh is swallowed so that it cannot take the place of the
            // one that made the approval fail.
            try {
                RefreshDataSet(row);
            } catch (...) {
            }
        }
        // The original exception goes on to the caller, who gets no TApproval value in this case
        // and must handle the error.
        throw;
    }
    return bValue ? TApproval::Approved : TApproval::Unapproved;
}
