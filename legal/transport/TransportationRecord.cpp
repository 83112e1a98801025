/*
 * Holds one inmate move record from opening or adding it to saving it, together with the booking
 * and keep-from queries shown beside it. A caller sets up the security levels, then opens a stored
 * move or adds a new one, changes fields through the setters and finishes with SaveMoveRecord or
 * CancelRecord. A new move stays an unposted insert with a proposed number until the save draws
 * the final number inside a transaction. The security object only answers whether editing is
 * allowed and why not; the record's own methods do not consult it.
 */
#include "legal/transport/TransportationRecord.h"

#include "booking/HoldmarkSupport.h"
#include "booking/dmHoldmark.h"
#include "booking/dmJailEmpMast.h"
#include "booking/dmJailGetNextNumber.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/QvUniqueID.h"
#include "foundation/dmAccess.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Value.h"
#include "platform/os/Clock.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"

namespace {

// The one level that counts as full access here; any other value refuses editing.
const QString kTransportFull = QStringLiteral("FA");

TdtmJailGetNextNumber &transportNumbers(TdtmHoldmark &m)
{
    // The number module is a global created on first need, so m matters only when none exists yet;
    // later calls get the same object.
    if (!dtmJailGetNextNumber) dtmJailGetNextNumber = new TdtmJailGetNextNumber(&m);
    return *dtmJailGetNextNumber;
}

// Also false for a null or closed dataset, so callers can test it before touching any field.
bool hasRow(const plat::Dataset *d) { return d && d->isActive() && !d->isEmpty(); }

} // namespace

const QString TTransportationRecord::kPastDate = QStringLiteral("Move date is in the past, are you sure you want to continue?");

bool TTransportationSecurity::EditEnabled() const
{
    // Two rights are needed: EDIT on moves and RUN on the program that opened the record. With
    // EDIT and HOLDMARK RUN at "FA" but JAILTRANS RUN at "XX", editing works when called from
    // Holdmark and is refused otherwise.
    if (FEditMoveAccessLevel != kTransportFull || FInmateIsRelease) return false;
    return FCallerIsHoldmark ? FHoldmarkRunAccessLevel == kTransportFull : FJailMoveRunAccessLevel == kTransportFull;
}

QString TTransportationSecurity::EditWhy() const
{
    if (EditEnabled()) return {};
    // The lock is named first because no access right would lift it. The final return is reached
    // only when the lock and the EDIT right are both fine, so the RUN right must be the one
    // lacking.
    if (FInmateIsRelease) return QStringLiteral("The record is locked: the booking is released or shown for viewing only.");
    if (FEditMoveAccessLevel != kTransportFull) return QStringLiteral("Editing moves takes the JAILTRANS EDIT right at full access (FA).");
    return FCallerIsHoldmark ? QStringLiteral("Editing moves takes the HOLDMARK RUN right at full access (FA).")
                             : QStringLiteral("Editing moves takes the JAILTRANS RUN right at full access (FA).");
}

QString TTransportationSecurity::EditingWhy(bool Editing) const
{
    // Gives the reason a field is off: none while editing, the lacking right if there is one, and
    // otherwise the advice to start editing first.
    if (Editing) return {};
    const QString why = EditWhy();
    return why.isEmpty() ? EditFirstWhy() : why;
}

TTransportationRecord::TTransportationRecord(TdtmHoldmark &Holdmark, QObject *owner) : QObject(owner), FHoldmark(Holdmark)
{
    qrySelectedInmateMoveRecord =
        newQuery(this, "qrySelectedInmateMoveRecord", Holdmark.dbJAIL,
                 QStringLiteral("SELECT M.* FROM HMMOVE M WHERE M.UNIQUEKEY = :UniqueKey"));
    // Of the three queries only this one is written back, so it names its table and key; the other
    // two are read-only.
    qrySelectedInmateMoveRecord->setUpdateTable(QStringLiteral("HMMOVE"));
    qrySelectedInmateMoveRecord->setKeyFields(QStringLiteral("UNIQUEKEY"));
    qrySelectedInmateMoveRecord->params().set(QStringLiteral("UniqueKey"), QString());

    // COALESCE is needed because joining a null in SQL makes the whole name null. With LNAME "DOE
    // ", FNAME "JOHN" and no MNAME the parts give "DOE JOHN ", and the outer TRIM drops the last
    // blank. The alias SUICIDERISK is the name Warnings reads.
    qryHoldmark_HMHisto_View_SelectOne = newQuery(
        this, "qryHoldmark_HMHisto_View_SelectOne", Holdmark.dbJAIL,
        QStringLiteral("SELECT BOOKNO, VORNID, INSNUMBER, TRIM(TRIM(COALESCE(LNAME, '')) || ' ' || TRIM(COALESCE(FNAME, '')) || ' ' || "
                       "TRIM(COALESCE(MNAME, ''))) AS FullName, LNAME, FNAME, MNAME, DOB, SEX, TITLE, RACE, SSN, JUVENILE, "
                       "NAMERELEAS AS RELEASED, MEDICATION, ESCAPERISK, SUICIDEW AS SUICIDERISK "
                       "FROM Holdmark_HMHisto_View WHERE BOOKNO = :BookNo"));
    qryHoldmark_HMHisto_View_SelectOne->setReadOnly(true);
    qryHoldmark_HMHisto_View_SelectOne->params().set(QStringLiteral("BookNo"), QString());

    // Selected by VORNID and not by booking, so the list covers the inmate's rows under every
    // booking number. LIMIT 1 keeps the JUVENILE subselect to a single value even if the view has
    // several rows for a booking.
    qryInmateKeepFromList = newQuery(
        this, "qryInmateKeepFromList", Holdmark.dbJAIL,
        QStringLiteral("SELECT K.BOOKNO, K.VORNID, K.KPF_BOOKNO, K.KPF_MNINO, K.LNAME, K.FNAME, K.MNAME, K.FACILITY, K.CELLNO, "
                       "K.KPFROM_COMMENTS, K.VIC_UPDATE, K.UNIQUEKEY, "
                       "(SELECT J.JUVENILE FROM Holdmark_HMHisto_View J WHERE J.BOOKNO = K.BOOKNO LIMIT 1) AS JUVENILE, "
                       "K.KeepFromType FROM HMKPFROM K WHERE K.VORNID = :VORNID ORDER BY K.LNAME, K.FNAME, K.MNAME"));
    qryInmateKeepFromList->setReadOnly(true);
    qryInmateKeepFromList->params().set(QStringLiteral("VORNID"), QString());
}

// ---------------------------------------------------------------- opening

void TTransportationRecord::OpenKeepFrom(const QString &MNINo)
{
    ReopenWithParam(*qryInmateKeepFromList, QStringLiteral("VORNID"), MNINo);
}

bool TTransportationRecord::AddTransportationRecord(const QString &sBookNo, const QString &sInmateMNINo, const QString &sFacicode,
                                                    const QString &sFacility, QString &sNewHMMOVENO, QString &sNewUniqueKey)
{
    // Declining returns false before anything is touched. On true the new row is still an unposted
    // insert, which SaveMoveRecord must store or CancelRecord drop. The two output values may be
    // filled even when a later step fails, so callers must go by the result.
    if (!plat::Prompt::current().confirm(QStringLiteral("Add new $ record?").replace(u'$', QStringLiteral("MOVE")))) return false;
    plat::Dataset &move = *qrySelectedInmateMoveRecord;
    try {
        sNewUniqueKey = GetUniqueID();
        int moveInt = 0;
        // A proposal: the save draws the number again inside its transaction.
        // A number that cannot be drawn is shown by the number module.
        sNewHMMOVENO = transportNumbers(FHoldmark).HMGetNextMoveNo(sBookNo, moveInt);
        // Ends in the quiet handler below, so the user does not get a second message.
        if (sNewHMMOVENO.trimmed().isEmpty() || moveInt <= 0) throw plat::AbortError();
        const QString employeeKey = dtmJailEmpMast()->GetEmployeeUniqueKey(GetLoginPERNO(FHoldmark.xsHMUserName));

        ReopenWithParam(*qryHoldmark_HMHisto_View_SelectOne, QStringLiteral("BookNo"), sBookNo);
        // The fresh key matches no stored row, so the query opens empty and holds just the move
        // being added.
        ReopenWithParam(move, QStringLiteral("UniqueKey"), sNewUniqueKey);
        move.append();
        // DATE and TIME each store half of the moment in a full date-time: a move added on 3 March
        // at 14:05 gets 3 March 00:00 as DATE, and 14:05 on the fixed timeOnlyDay as TIME.
        auto set = [&move](const char *field, const QVariant &value) { move.fieldByName(QLatin1String(field)).setValue(value); };
        set("UNIQUEKEY", sNewUniqueKey);
        set("MOVENO", sNewHMMOVENO);
        set("MOVEInt", moveInt);
        set("BOOKNO", sBookNo);
        set("VORNID", sInmateMNINo);
        set("DATE", QDateTime(plat::Clock::current().today(), QTime(0, 0)));
        set("TIME", QDateTime(plat::Values::timeOnlyDay(), plat::Clock::current().now().time()));
        set("MOVETYPE", QStringLiteral("O"));
        set("FIRSTAPPEAR", false);
        set("UPDATE", false);
        set("CANCELED", false);
        set("FACICODE", sFacicode);
        set("FACILITY", sFacility);
        // Left unset when the login has no employee record, so no empty key is stored as a
        // reference.
        if (!employeeKey.isEmpty()) set("CreatedByFKey", employeeKey);
        // Inside the try block, so a failure here also cancels the insert begun above.
        OpenKeepFrom(sInmateMNINo);
        return true;
    } catch (const plat::AbortError &) {
        // Without this the dataset would stay in insert state after a failed add.
        hmsupport::cancelQuietly(&move);
        return false;
    } catch (const std::exception &e) {
        hmsupport::cancelQuietly(&move);
        plat::Prompt::current().warning(
            plat::Uncaught::toldText(e, QStringLiteral(" / Procedure : TfraTrasportation.AddTransportationRecord")));
        return false;
    }
}

bool TTransportationRecord::InitializeMoveRecordForViewing(const QString &sSelectedInmateMoveRecordUniqueKey, const QString &sBookNo,
                                                           const QString &sInmateMNINo)
{
    try {
        // Each query is closed over its own parameter, so after a failure some may already show
        // the new record while others do not. A key that matches no row still returns true; MoveNo
        // is then empty and Edit does nothing.
        ReopenWithParam(*qryHoldmark_HMHisto_View_SelectOne, QStringLiteral("BookNo"), sBookNo);
        ReopenWithParam(*qrySelectedInmateMoveRecord, QStringLiteral("UniqueKey"), sSelectedInmateMoveRecordUniqueKey);
        OpenKeepFrom(sInmateMNINo);
        return true;
    } catch (const std::exception &e) {
        plat::Prompt::current().warning(
            plat::Uncaught::toldText(e, QStringLiteral(" / procedure: TfraTrasportation.InitializeMoveRecordForViewing")));
        return false;
    }
}

void TTransportationRecord::InitializeMoveRecordSecurity(const QString &sUserName, bool bInmateIsRelease, bool bViewOnlyMode,
                                                         bool bCallerIsHoldmark)
{
    TTransportationSecurity &s = Security;
    // View-only mode shares the release flag, so one test locks both cases, and the text in
    // EditWhy names both.
    s.FInmateIsRelease = bInmateIsRelease || bViewOnlyMode;
    s.FCallerIsHoldmark = bCallerIsHoldmark;
    s.FCallerUserName = sUserName;
    auto level = [&sUserName](const char *module, const char *section) {
        // Without the access module or a user name the level becomes "XX", which is not "FA", so
        // editing is refused.
        if (!dtmAccess || sUserName.trimmed().isEmpty()) return QStringLiteral("XX");
        return dtmAccess->GetAccessLevel(sUserName, QStringLiteral("JAIL"), QLatin1String(module), QLatin1String(section));
    };
    s.FJailMoveRunAccessLevel = level("JAILTRANS", "RUN");
    s.FEditMoveAccessLevel = level("JAILTRANS", "EDIT");
    s.FCancelMoveAccess = level("JAILTRANS", "MARK_CANCEL");
    s.FCompleteMoveAccess = level("JAILTRANS", "MARK_COMPLETE");
    s.FViewJuvenileInfoAccessLevel = level("ALL_APPS", "VIEWJUV");
    s.FHoldmarkRunAccessLevel = level("HOLDMARK", "RUN");
}

// ---------------------------------------------------------------- the row

TMoveWarnings TTransportationRecord::Warnings() const
{
    TMoveWarnings w;
    const plat::Dataset *booking = qryHoldmark_HMHisto_View_SelectOne;
    // Without a booking row the flags keep their default values.
    if (!hasRow(booking)) return w;
    w.EscapeRisk = booking->fieldByName(QStringLiteral("ESCAPERISK")).asBoolean();
    w.MedicationsNeeded = booking->fieldByName(QStringLiteral("MEDICATION")).asBoolean();
    w.SuicideRisk = booking->fieldByName(QStringLiteral("SUICIDERISK")).asBoolean();
    return w;
}

bool TTransportationRecord::Editing() const { return qrySelectedInmateMoveRecord->isEditing(); }

QString TTransportationRecord::MoveNo() const
{
    const plat::Dataset *move = qrySelectedInmateMoveRecord;
    // A row being added counts through isEditing, so its proposed number can be shown before it is
    // stored.
    return move->isActive() && (move->isEditing() || !move->isEmpty()) ? move->fieldByName(QStringLiteral("MOVENO")).asString().trimmed()
                                                                       : QString();
}

void TTransportationRecord::Edit()
{
    plat::Dataset &move = *qrySelectedInmateMoveRecord;
    // Does nothing if the row is already being edited or there is none, which is why the setters
    // test isEditing after calling it. Rights are not checked here; callers ask Security first.
    if (!move.isEditing() && hasRow(&move)) move.edit();
}

void TTransportationRecord::CourtChosen(const QString &Court, const QString &City, const QString &State)
{
    Edit();
    plat::Dataset &move = *qrySelectedInmateMoveRecord;
    if (!move.isEditing()) return;
    move.fieldByName(QStringLiteral("COURT")).setValue(Court);
    move.fieldByName(QStringLiteral("CITY")).setValue(City);
    move.fieldByName(QStringLiteral("STATE")).setValue(State);
}

void TTransportationRecord::SetCompleted(bool Ticked)
{
    Edit();
    plat::Dataset &move = *qrySelectedInmateMoveRecord;
    if (!move.isEditing()) return;
    move.fieldByName(QStringLiteral("COMPLETE")).setValue(Ticked);
    // A move cannot be both completed and canceled. Ticking Completed on a canceled move sets
    // COMPLETE to true and CANCELED to false; removing the tick leaves CANCELED alone.
    if (Ticked && move.fieldByName(QStringLiteral("CANCELED")).asBoolean()) move.fieldByName(QStringLiteral("CANCELED")).setValue(false);
}

void TTransportationRecord::SetCanceled(bool Ticked)
{
    Edit();
    plat::Dataset &move = *qrySelectedInmateMoveRecord;
    if (!move.isEditing()) return;
    move.fieldByName(QStringLiteral("CANCELED")).setValue(Ticked);
    // The mirror of SetCompleted: ticking Canceled clears COMPLETE.
    if (Ticked && move.fieldByName(QStringLiteral("COMPLETE")).asBoolean()) move.fieldByName(QStringLiteral("COMPLETE")).setValue(false);
}

// ---------------------------------------------------------------- saving

TTransportationRecord::TSaveResult TTransportationRecord::SaveMoveRecord()
{
    plat::Dataset &move = *qrySelectedInmateMoveRecord;
    // The schedule as entered: its date and the time of day of its time.
    const QVariant date = move.isActive() ? move.fieldByName(QStringLiteral("SCHMOVDATE")).value() : QVariant();
    if (!date.isNull() && date.isValid()) {
        const QVariant time = move.fieldByName(QStringLiteral("SCHMOVTIME")).value();
        // A missing time counts as midnight, so a move scheduled for today without a time is
        // already past and brings up the question.
        const QDateTime scheduled(date.toDateTime().date(), time.isNull() || !time.isValid() ? QTime(0, 0) : time.toDateTime().time());
        // Declining writes nothing and leaves the row in its current state, so the user can
        // correct the schedule and save again.
        if (scheduled < plat::Clock::current().now() && !plat::Prompt::current().confirm(kPastDate)) return TSaveResult::Declined;
    }
    if (!move.isEditing()) return TSaveResult::NothingToSave;
    // Only a new row needs a number drawn; an edited one keeps its own. Exceptions from either
    // path are not caught here and reach the caller.
    if (move.state() == plat::Dataset::State::Insert) PostNew();
    else move.post();
    return TSaveResult::Saved;
}

void TTransportationRecord::PostNew()
{
    TdtmHoldmark &m = FHoldmark;
    plat::Dataset &move = *qrySelectedInmateMoveRecord;
    // Read once before the retries, because the move numbers are drawn per booking.
    const QString bookNo = move.fieldByName(QStringLiteral("BOOKNO")).asString();
    plat::Transaction transaction(*m.dbJAIL);
    // The number is drawn inside the transaction; one another workstation
    // stored meanwhile is drawn again.
    StoreUnderNextNumber(*m.dbJAIL, [&] {
        // This body may run more than once, so it sets both number fields anew on every try. If
        // MOVEInt 3 was proposed and another workstation has stored it since, the row goes in with
        // the next one, 4, and callers should read MoveNo again after saving.
        int moveInt = 0;
        const QString number = transportNumbers(m).HMGetNextMoveNo(bookNo, moveInt);
        move.fieldByName(QStringLiteral("MOVENO")).setValue(number);
        move.fieldByName(QStringLiteral("MOVEInt")).setValue(moveInt);
        move.post();
    });
    // Reached only when the row was posted without an exception.
    transaction.commit();
}

void TTransportationRecord::CancelRecord()
{
    plat::Dataset &move = *qrySelectedInmateMoveRecord;
    // Harmless when nothing is being edited, so callers need not test the state first.
    if (move.isActive() && move.isEditing()) move.cancel();
}
