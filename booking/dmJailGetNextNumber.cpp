/*
 * Draws a booking's next sub-record number by reading the highest stored integer and adding one,
 * and repeats a write whose number was taken meanwhile. The HMGetNext methods describe their kind
 * of number and leave the query, the lock, the formatting and the error handling to NextNumber.
 * The two Store functions know nothing of numbers or tables: they run the caller's function in a
 * transaction per attempt. The draw therefore has to happen inside that function, or a repeated
 * attempt would store the same refused number again.
 */
#include "booking/dmJailGetNextNumber.h"
#include "booking/HoldmarkSupport.h"

#include "foundation/QvConfigInfo.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/utJailDateTimeLib.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"

TdtmJailGetNextNumber *dtmJailGetNextNumber = nullptr;

using namespace hmsupport;

namespace {

// The double quotes belong to the value: the column name contains a space, and NextNumber puts
// scope names into the SQL text just as they are given.
const QString kMedVisit = QStringLiteral("\"MedVisit No\"");

} // namespace

TdtmJailGetNextNumber::TdtmJailGetNextNumber(QObject *owner, TQvCustomConfigInfo *configInfo) : QObject(owner)
{
    // The constructor does not set the global pointer; whoever makes the shared instance assigns
    // it.
    setObjectName(QStringLiteral("dtmJailGetNextNumber"));
    QvConfigInfo = configInfo ? configInfo : new TQvConfigInfo(this);
    dbJAIL = new TQvSQLDatabase(this, QStringLiteral("dbJAIL"), QvConfigInfo, QStringLiteral("JAIL"));
}

TdtmJailGetNextNumber::~TdtmJailGetNextNumber()
{
    // Cleared only when it points at this object, so destroying a second instance leaves the
    // shared one in use.
    if (dtmJailGetNextNumber == this) dtmJailGetNextNumber = nullptr;
}

QString TdtmJailGetNextNumber::FormatNumber(const QString &prefix, int value, int digits)
{
    // The width is a minimum, so a long value is never cut: 42 with 3 digits gives "042", 12345
    // with 4 digits gives "12345". The prefix is added outside arg(), so a percent sign in it
    // would not be taken for a place marker.
    return prefix + QStringLiteral("%1").arg(value, digits, 10, QChar(u'0'));
}

QString TdtmJailGetNextNumber::NextNumber(const Kind &kind, const QString &BookNo, const QStringList &ScopeValues, int &NextInt,
                                         plat::Connection *aConnection)
{
    try {
        // With the writer's connection the read sees the rows that writer has stored but not yet
        // committed, and the lock below belongs to its transaction.
        plat::Session &session = aConnection ? aConnection->session() : dbJAIL->session();
        QString where = QStringLiteral("BOOKNO = ?");
        QVariantList values{BookNo};
        // Column names go into the text and values are bound, so names must come from the fixed
        // kinds and never from input. Scope column i takes value i: a ticket of event EVN0002
        // gives "BOOKNO = ? AND EVENTNO = ?" with the booking number and EVN0002.
        for (qsizetype i = 0; i < kind.scope.size(); ++i) {
            where += QStringLiteral(" AND %1 = ?").arg(kind.scope.at(i));
            // A missing value becomes an empty string instead of an index error, and the condition
            // then compares with that.
            values << ScopeValues.value(i);
        }
        // Inside the writer's transaction the scope stays locked until it ends
        // (SQLite: the transaction holds the write lock already).
        if (session.engine() == plat::Engine::PostgreSQL && session.transactionDepth() > 0)
            session.exec(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(CAST(? AS text)))"),
                         {QStringList({kind.table, BookNo, ScopeValues.join(u'|')}).join(u'/')});
        // This read has to follow the lock. Taken before it, two writers could both see 5 as the
        // highest and both draw 6.
        const plat::Session::Rows rows = session.fetchAll(
            QStringLiteral("SELECT MAX(%1) FROM %2 WHERE %3").arg(kind.intColumn, kind.table, where), values);
        // MAX over no rows gives one row holding NULL, which counts as 0, so the first number is
        // 1. Gaps are not filled: after 1, 2 and 5 comes 6. If the row with 5 is deleted, the next
        // number is 3.
        const QVariant highest = rows.rows.value(0).value(0);
        NextInt = (highest.isNull() ? 0 : highest.toInt()) + 1;
        return FormatNumber(kind.prefix, NextInt, kind.digits);
    } catch (const plat::AbortError &) {
        // An abort passes on as it is, with no log entry or warning from here.
        throw;
    } catch (const std::exception &e) {
        // The method name in the kind ends up in the log and in the warning, so it has to match
        // the public method that passes it.
        const QString method = QLatin1String(kind.method);
        WriteErrorLog(QStringLiteral("N/A"), messageOf(e) + QStringLiteral(" / Procedure : TdtmJailGetNextNumber.") + method, 0,
                      QStringLiteral("TdtmJailGetNextNumber.") + method);
        plat::Prompt::current().warning(plat::Uncaught::toldText(e, QStringLiteral(" / procedure: TdtmJailGetNextNumber.") + method));
        // No number: the row that needed it is not stored.
        throw plat::AbortError();
    }
}

QString TdtmJailGetNextNumber::HMGetNextCaseNo(const QString &BookNo, int &NextCaseInt)
{
    return NextNumber({"HMGetNextCaseNo", QStringLiteral("HMCASE"), QStringLiteral("CASEInt"), {}, QStringLiteral("CASE"), 4}, BookNo, {},
                      NextCaseInt);
}

QString TdtmJailGetNextNumber::HMGetNextChargeNo(const QString &BookNo, const QString &CaseNo, int &NextChargeInt)
{
    // Charges count within their case, so CHRG0001 can occur once in each case of a booking.
    return NextNumber({"HMGetNextChargeNo", QStringLiteral("HMCHARGE"), QStringLiteral("CHARGEInt"), {QStringLiteral("CASENO")},
                       QStringLiteral("CHRG"), 4},
                      BookNo, {CaseNo}, NextChargeInt);
}

QString TdtmJailGetNextNumber::HMGetNextEventNo(const QString &BookNo, int &NextEventInt)
{
    return NextNumber({"HMGetNextEventNo", QStringLiteral("HMEVENT"), QStringLiteral("EVENTInt"), {}, QStringLiteral("EVN"), 4}, BookNo,
                      {}, NextEventInt);
}

QString TdtmJailGetNextNumber::HMGetNextTicketNo(const QString &BookNo, const QString &EventNo, int &NextTicketInt)
{
    return NextNumber({"HMGetNextTicketNo", QStringLiteral("HMTICKET"), QStringLiteral("TICKETInt"), {QStringLiteral("EVENTNO")},
                       QStringLiteral("TCK"), 3},
                      BookNo, {EventNo}, NextTicketInt);
}

QString TdtmJailGetNextNumber::HMGetNextMoveNo(const QString &BookNo, int &NextMoveInt)
{
    return NextNumber({"HMGetNextMoveNo", QStringLiteral("HMMOVE"), QStringLiteral("MOVEInt"), {}, QStringLiteral("MOV"), 4}, BookNo, {},
                      NextMoveInt);
}

QString TdtmJailGetNextNumber::HMGetNextPropertyNo(const QString &BookNo, int &NextPropertyInt)
{
    return NextNumber({"HMGetNextPropertyNo", QStringLiteral("HMIPROP"), QStringLiteral("PROPERTYInt"), {}, QStringLiteral("PROP"), 4},
                      BookNo, {}, NextPropertyInt);
}

QString TdtmJailGetNextNumber::HMGetNextPropItemNo(const QString &BookNo, const QString &PropertyNo, int &NextPropItemInt,
                                                   plat::Connection *aConnection)
{
    // The one HMGetNext method that passes a connection on. The others read on the module's
    // dbJAIL, so their lock covers a writer only when its transaction runs there.
    return NextNumber({"HMGetNextPropItemNo", QStringLiteral("HMPITEMS"), QStringLiteral("PROPITEMInt"), {QStringLiteral("PROPERTYNO")},
                       QStringLiteral("PROPITEM"), 4},
                      BookNo, {PropertyNo}, NextPropItemInt, aConnection);
}

QString TdtmJailGetNextNumber::HMGetNextMedicalNo(const QString &BookNo, int &NextMedicalInt)
{
    return NextNumber({"HMGetNextMedicalNo", QStringLiteral("HMMEDI"), QStringLiteral("MEDICALInt"), {}, QStringLiteral("MED"), 4}, BookNo,
                      {}, NextMedicalInt);
}

QString TdtmJailGetNextNumber::HMGetNextFollowUpNo(const QString &BookNo, const QString &MedVisitNo, int &NextFollowUpInt)
{
    return NextNumber({"HMGetNextFollowUpNo", QStringLiteral("HMMEDAPT"), QStringLiteral("FollowUpInt"), {kMedVisit}, QStringLiteral("FWUP"), 3},
                      BookNo, {MedVisitNo}, NextFollowUpInt);
}

QString TdtmJailGetNextNumber::HMGetNextLabTestNo(const QString &BookNo, const QString &MedVisitNo, int &NextLabTestInt)
{
    return NextNumber({"HMGetNextLabTestNo", QStringLiteral("HMMEDLAB"), QStringLiteral("LabTestInt"), {kMedVisit}, QStringLiteral("LABT"), 3},
                      BookNo, {MedVisitNo}, NextLabTestInt);
}

QString TdtmJailGetNextNumber::HMGetNextMedSvcNo(const QString &BookNo, const QString &MedVisitNo, int &NextMedSvcInt)
{
    return NextNumber({"HMGetNextMedSvcNo", QStringLiteral("HMMEDSVC"), QStringLiteral("MedSvcInt"), {kMedVisit}, QStringLiteral("MSVC"), 3},
                      BookNo, {MedVisitNo}, NextMedSvcInt);
}

QString TdtmJailGetNextNumber::HMGetNextPresItemNo(const QString &BookNo, const QString &MedVisitNo, const QString &PrescrptNo,
                                                   int &NextPresItemInt)
{
    // The scope columns and the values must stand in the same order; NextNumber pairs them by
    // position alone.
    return NextNumber({"HMGetNextPresItemNo", QStringLiteral("HMPMITEM"), QStringLiteral("PresItemInt"),
                       {kMedVisit, QStringLiteral("PRESCRPTNO")}, QStringLiteral("PRSI"), 3},
                      BookNo, {MedVisitNo, PrescrptNo}, NextPresItemInt);
}

QString TdtmJailGetNextNumber::HMGetNextDispenseNo(const QString &BookNo, const QString &MedVisitNo, const QString &PrescrptNo,
                                                   const QString &PresItemNo, int &NextDispenseInt)
{
    // The narrowest scope: with BOOKNO, four conditions select the rows, and each prescription
    // item starts again at DISP001.
    return NextNumber({"HMGetNextDispenseNo", QStringLiteral("HMMDLOG"), QStringLiteral("DispenseInt"),
                       {kMedVisit, QStringLiteral("PRESCRPTNO"), QStringLiteral("PRESITEM_NO")}, QStringLiteral("DISP"), 3},
                      BookNo, {MedVisitNo, PrescrptNo, PresItemNo}, NextDispenseInt);
}

bool IsNumberTaken(const plat::DbError &e) { return e.isUniqueViolation(); }

void StoreUnderNextNumber(plat::Connection &jail, const std::function<void()> &drawAndStore)
{
    // Checked before anything runs, so a caller without a transaction neither draws nor writes.
    if (!jail.inTransaction())
        throw plat::DbError(QStringLiteral("A number is drawn and stored only inside the transaction that stores its row."));
    StoreDrawingAgainWhenTaken(jail, kNumberAttempts, drawAndStore);
}

void StoreDrawingAgainWhenTaken(plat::Connection &jail, int attempts, const std::function<void()> &store,
                                const std::function<void()> &refused)
{
    // The loop ends only by return or throw. With 3 attempts, refusals at 1 and 2 lead to a new
    // draw and a refusal at 3 is thrown. Zero attempts would still run the store once.
    for (int attempt = 1;; ++attempt) {
        try {
            // Declared inside the try, so it is destroyed before the handler runs, and neither
            // `refused` nor the next attempt works inside the failed one.
            plat::Transaction row(jail);
            store();
            row.commit();
            return;
        } catch (const plat::DbError &e) {
            // Runs before the decision to repeat, so the clean-up also happens after the last
            // attempt and after a DbError that is not a taken number.
            if (refused) refused();
            if (attempt >= attempts || !IsNumberTaken(e)) throw;
        }
    }
}
