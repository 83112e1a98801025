// The booking module's look-ups and release checks, the initial bits of new
// event and movement rows, and taking an inmate off the work program.
#include "booking/dmHoldmark.h"
#include "booking/HoldmarkSupport.h"

#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/QvUniqueID.h"
#include "foundation/utDateTimeFormat.h"
#include "platform/db/DbError.h"
#include "platform/os/Clock.h"
#include "platform/seam/Prompt.h"

using namespace hmsupport;


// --------------------------------------------------------------- new rows

void TdtmHoldmark::SetEventLogicals()
{
    // These are the flag columns that SetBooleans prepares on a new event row. The names must
    // match the dataset's fields.
    SetBooleans(*qryEvent, {QStringLiteral("INFO"), QStringLiteral("INCIDENT"), QStringLiteral("DISCIPLINE"), QStringLiteral("GAIN"),
                            QStringLiteral("JAILHOSPITAL"), QStringLiteral("HOSPITAL_ER"), QStringLiteral("EMS"),
                            QStringLiteral("MEDICALCLINIC"), QStringLiteral("INJURIESPICTURE"), QStringLiteral("USEOFFORCE"),
                            QStringLiteral("VIC_UPDATE")});
}

void TdtmHoldmark::SetMoveLogicals()
{
    // A movement added while a new booking is being entered is its first appearance.
    qryHMMove->fieldByName(QStringLiteral("FIRSTAPPEAR")).setValue(tblHoldmark->state() == plat::Dataset::State::Insert);
    // WriteDispositionMove calls this between its append and its post, so the flags are stored
    // together with the rest of the new movement.
    SetBooleans(*qryHMMove, {QStringLiteral("UPDATE"), QStringLiteral("CANCELED")});
}

void TdtmHoldmark::CallProgramUnassignJMS(const QString &RemovalReason)
{
    // Runs before the login name is used, since the removal is recorded under the signed-in user's
    // employee key.
    RequireUser();
    const QString perNo = LoginPerNo(xsHMUserName);
    // Both value(0) calls yield an empty QVariant when there is no such row, so a user without an
    // employee record reaches the check below instead of an index out of range.
    const QVariant employeeKey =
        dbJAIL->session().fetchAll(QStringLiteral("SELECT UNIQUEKEY FROM EmpMast WHERE PERNO = ?"), {perNo}).rows.value(0).value(0);
    if (employeeKey.toString().isEmpty())
        throw EHoldmarkError(QStringLiteral("The user %1 has no employee record; the inmate was not taken off the program.").arg(xsHMUserName));
    // The procedure is prepared before its parameters are filled. It gets a fresh key for the
    // removal, the key of the current booking row as the inmate, and the clock's present time.
    spqvProgramUnassignJMS->prepare();
    spqvProgramUnassignJMS->params().set(QStringLiteral("Uniquekey"), GetUniqueID());
    spqvProgramUnassignJMS->params().set(QStringLiteral("InmateFkey"), tblHoldmark->value(QStringLiteral("UNIQUEKEY")));
    spqvProgramUnassignJMS->params().set(QStringLiteral("RemovedBy"), employeeKey);
    spqvProgramUnassignJMS->params().set(QStringLiteral("RemovedDateTime"), plat::Clock::current().now());
    spqvProgramUnassignJMS->params().set(QStringLiteral("RemovalReason"), RemovalReason);
    spqvProgramUnassignJMS->execProc();
}

// --------------------------------------------------------------- look-ups

qlonglong TdtmHoldmark::CountOf(plat::Dataset &query, const QString &sql, const plat::ParamList &params)
{
    // Runs a counting SELECT on a query object lent by the caller and returns its first column.
    // The SQL and parameters left from an earlier use are replaced, so the object must not hold
    // rows that somebody is still reading.
    query.close();
    query.setSql(sql);
    // The values are set after the SQL, because the parameters belong to the statement just
    // assigned.
    for (const plat::Param &p : params) query.params().set(p.name, p.value);
    query.open();
    // A result without rows counts as 0. On an exception the query may still be open, which is why
    // the callers close it in their handlers.
    const qlonglong count = query.isEmpty() ? 0 : query.field(0).asInteger();
    query.close();
    return count;
}

// Common frame for the yes/no look-ups below: true when the count is above 0. A failed query does
// not come back as false, because the caller could read that as "not found"; it is shown and then
// turned into an AbortError. The suffix names the look-up in the message.
bool TdtmHoldmark::GuardCount(const char *routine, const QString &suffix, const QString &sql, const plat::ParamList &params)
{
    Q_UNUSED(routine)
    try {
        // The look-ups share qryGeneric, so calling one of them discards whatever that query held.
        return CountOf(*qryGeneric, sql, params) > 0;
    } catch (const plat::AbortError &) {
        // An abort is passed on without a message. This handler has to stand before the
        // std::exception one, which would otherwise show a warning for it.
        closeQuietly(qryGeneric);
        throw;
    } catch (const std::exception &e) {
        closeQuietly(qryGeneric);
        plat::Prompt::current().warning(messageOf(e) + suffix);
        // No answer: whatever the caller guards is refused.
        throw plat::AbortError();
    }
}

// Searches HOLDMARK by person number, while ExistInJailBefore asks the same of HMHISTO. A person
// may be found in both, in one or in neither.
bool TdtmHoldmark::ExistOnInmatesList(const QString &sMNINo)
{
    return GuardCount("ExistOnInmatesList", QStringLiteral(" / Procedure : TdtmHoldmark.ExistOnInmatesList"),
                      QStringLiteral("SELECT COUNT(VORNID) AS EXPR FROM HOLDMARK WHERE VORNID = :VORNID"),
                      {{QStringLiteral("VORNID"), sMNINo}});
}

bool TdtmHoldmark::ExistInJailBefore(const QString &sAddMni)
{
    return GuardCount("ExistInJailBefore", QStringLiteral(" On : TdtmHoldmark.ExistInJailBefore"),
                      QStringLiteral("SELECT COUNT(VORNID) AS EXPR FROM HMHISTO WHERE VORNID = :VORNID"),
                      {{QStringLiteral("VORNID"), sAddMni}});
}

// Matches the pair of victim and inmate, so the same victim listed for another inmate does not
// count.
bool TdtmHoldmark::ExistOnInmateVictimsList(const QString &sVictimMniNo, const QString &sInmateMNINo)
{
    return GuardCount("ExistOnInmateVictimsList", QStringLiteral(" / Procedure : TdtmHoldmark.ExistOnVictimsList"),
                      QStringLiteral("SELECT COUNT(*) FROM HMVICTIM WHERE VICVORNID = :VICVORNID AND VORNID = :VORNID"),
                      {{QStringLiteral("VICVORNID"), sVictimMniNo}, {QStringLiteral("VORNID"), sInmateMNINo}});
}

// Looks for the visitor under one booking number; an entry made under another booking of the same
// inmate is not found.
bool TdtmHoldmark::ExistOnInmateVisitList(const QString &sVisitorMniNo, const QString &sInmateBookNo)
{
    return GuardCount("ExistOnInmateVisitList", QStringLiteral(" / Procedure : TdtmHoldmark.ExistOnInmateVisitList"),
                      QStringLiteral("SELECT COUNT(VVORNID) AS EXPR FROM HMVISIT WHERE VVORNID = :VVORNID AND INM_BOOKNO = :INM_BOOKNO"),
                      {{QStringLiteral("VVORNID"), sVisitorMniNo}, {QStringLiteral("INM_BOOKNO"), sInmateBookNo}});
}

bool TdtmHoldmark::InmateVisitorsAreCurrentlyVisiting(const QString &sBookNo)
{
    // The booking number is bound, never written into the text.
    return GuardCount("InmateVisitorsAreCurrentlyVisiting", QStringLiteral(" On : TdtmHoldmark.InmateVisitorsAreCurrentlyVisiting"),
                      QStringLiteral("SELECT COUNT(*) FROM HMVISIT WHERE INM_BOOKNO = :INM_BOOKNO AND ACTIVE = 1"),
                      {{QStringLiteral("INM_BOOKNO"), sBookNo}});
}

// Counts log rows in HMVSTLOG, not list rows in HMVISIT, so a visitor who is on the list but has
// no log gives false.
bool TdtmHoldmark::InmateVisitorsHadVisitationLogs(const QString &sBookNo, const QString &sVisitorMnino)
{
    return GuardCount("InmateVisitorsHadVisitationLogs", QStringLiteral(" On : TdtmHoldmark.InmateVisitorsHadVisitationLogs"),
                      QStringLiteral("SELECT COUNT(*) FROM HMVSTLOG WHERE BOOKNO = :BOOKNO AND VVORNID = :VVORNID"),
                      {{QStringLiteral("BOOKNO"), sBookNo}, {QStringLiteral("VVORNID"), sVisitorMnino}});
}

// True when no issued item of the booking still has Returned = 0, which includes a booking that
// was issued nothing. With three items of which one is still out, the count is 1 and the answer is
// false.
bool TdtmHoldmark::IssuedPropertyReturned(const QString &sBookNo, TCheckFailure OnFailure)
{
    try {
        return CountOf(*qryGeneric, QStringLiteral("SELECT COUNT(*) FROM HMIssuedProp WHERE BookNo = :BOOKNO AND Returned = :RETURNED"),
                       {{QStringLiteral("BOOKNO"), sBookNo}, {QStringLiteral("RETURNED"), 0}}) == 0;
    } catch (const std::exception &e) {
        closeQuietly(qryGeneric);
        // With Raise the caller gets the original exception and decides itself. Otherwise the
        // error is shown and the answer is false, the same as for property still outstanding.
        if (OnFailure == TCheckFailure::Raise) throw;
        plat::Prompt::current().error(messageOf(e) + QStringLiteral(" Error On TdtmHoldmark.IssuedPropertyReturned"));
        return false;
    }
}

// The result is the reverse of what the name suggests: true means that no victim row of the
// booking has NOTIFYOFREL = 1. One such row gives false, and so does a failure that is not raised,
// so false is the answer that holds a release back.
bool TdtmHoldmark::InmateVictimsNeedToBeNotify(const QString &sBookNo, TCheckFailure OnFailure)
{
    try {
        return CountOf(*qryGeneric, QStringLiteral("SELECT COUNT(*) FROM HMVICTIM WHERE BOOKNO = :BOOKNO AND NOTIFYOFREL = :NOTIFYOFREL"),
                       {{QStringLiteral("BOOKNO"), sBookNo}, {QStringLiteral("NOTIFYOFREL"), 1}}) == 0;
    } catch (const std::exception &e) {
        closeQuietly(qryGeneric);
        if (OnFailure == TCheckFailure::Raise) throw;
        plat::Prompt::current().error(messageOf(e) + QStringLiteral(" Error On TdtmHoldmark.InmateVictimsNeedToBeNotify"));
        return false;
    }
}

// Reads the cell through qryGeneric3, so rows held by qryGeneric are not disturbed. Facility and
// booking number must both match.
QString TdtmHoldmark::GetInmateCellNo(const QString &sBookNo, const QString &sFacicode)
{
    try {
        qryGeneric3->close();
        qryGeneric3->setSql(QStringLiteral("SELECT CELLNO FROM HOLDMARK WHERE FACICODE = :FACICODE AND BOOKNO = :BOOKNO"));
        qryGeneric3->params().set(QStringLiteral("FACICODE"), sFacicode);
        qryGeneric3->params().set(QStringLiteral("BOOKNO"), sBookNo);
        qryGeneric3->open();
        // An empty string stands for no matching row, for a blank cell and, after a message, for a
        // failed query; the caller cannot tell them apart by the result.
        const QString cellNo = qryGeneric3->isEmpty() ? QString() : qryGeneric3->field(0).asString();
        qryGeneric3->close();
        return cellNo;
    } catch (const std::exception &e) {
        closeQuietly(qryGeneric3);
        plat::Prompt::current().error(messageOf(e) + QStringLiteral(" On TdtmHoldmark.GetInmateCellNo"));
        return QString();
    }
}

QString TdtmHoldmark::GetInmateFullName(const QString &sBookNo)
{
    try {
        // The query keeps its own SQL and is left open after a successful read. Closing it first
        // is what makes the new booking number take effect.
        qryGetInmateFullName->close();
        qryGetInmateFullName->params().set(QStringLiteral("BookNo"), sBookNo);
        qryGetInmateFullName->open();
        return qryGetInmateFullName->isEmpty() ? QString() : qryGetInmateFullName->fieldByName(QStringLiteral("FullName")).asString();
    } catch (const std::exception &e) {
        closeQuietly(qryGetInmateFullName);
        plat::Prompt::current().error(messageOf(e) + QStringLiteral(" On TdtmHoldmark.GetInmateFullName"));
        return QString();
    }
}

QString TdtmHoldmark::GetPropertyType(const QString &sGroupID)
{
    // Without an ID there is nothing to look up, so the query is not touched.
    if (sGroupID.isEmpty()) return QString();
    try {
        qryGetPropertyType->close();
        qryGetPropertyType->setSql(QStringLiteral("SELECT LongDescr FROM CFGCHOICES WHERE CHOICEID = :CHOICEID"));
        qryGetPropertyType->params().set(QStringLiteral("CHOICEID"), sGroupID);
        qryGetPropertyType->open();
        const QString text = qryGetPropertyType->isEmpty() ? QString() : qryGetPropertyType->field(0).asString();
        qryGetPropertyType->close();
        return text;
    } catch (const std::exception &e) {
        closeQuietly(qryGetPropertyType);
        plat::Prompt::current().error(messageOf(e));
        return QString();
    }
}

QString TdtmHoldmark::GetLastReclassDate(const QString &sBookno)
{
    // The newest dated assessment is found by sorting in descending order and keeping one row:
    // with assessments on 3 and 9 March, the text is for 9 March. Undated rows are left out so
    // that they cannot sort to the top.
    try {
        qryGeneric->close();
        // The latest assessment's own column, so that it reads as a date-time on both engines.
        qryGeneric->setSql(QStringLiteral("SELECT CUSTASSESSDATETIME AS LATESTCLASSDATETIME FROM HMCUSTODYASSESS "
                                          "WHERE BOOKNO = :BOOKNO AND CUSTASSESSDATETIME IS NOT NULL "
                                          "ORDER BY CUSTASSESSDATETIME DESC LIMIT 1"));
        qryGeneric->params().set(QStringLiteral("BOOKNO"), sBookno);
        qryGeneric->open();
        // A booking without a dated assessment gives an empty string instead of a formatted empty
        // date.
        const QString text =
            qryGeneric->isEmpty()
                ? QString()
                : FormatDateTime(QStringLiteral("ddddd tt"), qryGeneric->fieldByName(QStringLiteral("LATESTCLASSDATETIME")).asDateTime());
        qryGeneric->close();
        return text;
    } catch (const std::exception &e) {
        closeQuietly(qryGeneric);
        plat::Prompt::current().warning(messageOf(e) + QStringLiteral(" / Procedure : TdtmHoldmark.GetLastReclassDate"));
        return QString();
    }
}

// Walks the dataset from first to last and leaves it at the end, so a caller that needs the
// current row must restore it. Values 2, 3 and 5 give 10; an empty dataset gives 0.
qlonglong TdtmHoldmark::GetFieldIntSum(plat::Dataset &sTable, const QString &sFieldName)
{
    qlonglong sum = 0;
    for (sTable.first(); !sTable.eof(); sTable.next()) sum += sTable.fieldByName(sFieldName).asInteger();
    return sum;
}
