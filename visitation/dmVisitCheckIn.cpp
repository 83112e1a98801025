// Checking a visitor in and out: the visiting hours, the booth and pass, the
// waiting list and the visitor log, each decided again inside the write.
#include "visitation/dmVisit.h"
#include "visitation/dmVisitInternal.h"

#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/QvUniqueID.h"
#include "foundation/utDateTimeFormat.h"
#include "platform/db/Metadata.h"
#include "platform/os/Clock.h"
#include "platform/seam/BusyCursor.h"
#include "platform/seam/Prompt.h"

#include <QLocale>
#include <QScopeGuard>
#include <QSqlQuery>
#include <optional>
#include <stdexcept>

using namespace visitdm;

namespace {

const QString kCheckInCrLf = QStringLiteral("\r\n");
const char *const kDayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

QDateTime dayOnly(const QDate &day) { return QDateTime(day, QTime(0, 0)); }
QDateTime timeOnly(const QTime &time) { return QDateTime(plat::Values::timeOnlyDay(), time); }
QVariant noCheckInText() { return QVariant(QMetaType::fromType<QString>()); }

// Stored date-times are clock readings: counted without daylight-saving shifts.
qint64 msecsBetween(const QDateTime &from, const QDateTime &to)
{
    return QDateTime(from.date(), from.time(), Qt::UTC).msecsTo(QDateTime(to.date(), to.time(), Qt::UTC));
}

// A time of day in the locale's long time format, without the zone name the
// locale would add: visiting hours are wall-clock times.
QString longTimeText(const QTime &time)
{
    const QString format = QLocale().timeFormat(QLocale::LongFormat);
    QString kept;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == u'\'') quoted = !quoted;
        if (!quoted && c == u't') continue;
        kept += c;
    }
    return QLocale().toString(time, kept.trimmed());
}

// The moment a visit began: its log day at TIMEIN (else at LOGENTRYTIME).
QDateTime checkInVisitStart(const QVariant &logDay, const QVariant &timeIn, const QVariant &logTime)
{
    const QVariant time = timeIn.isNull() ? logTime : timeIn;
    if (logDay.isNull() || time.isNull()) return {};
    return QDateTime(logDay.toDateTime().date(), time.toDateTime().time());
}


const QString kBoothFull = QStringLiteral("The booth selected has reached the maximum number of visitors.");
const QString kCheckedOutElsewhere =
    QStringLiteral("The visit of this visitor was already checked out at another workstation: nothing was written here.");

} // namespace

// The visitor row being checked in or out, and its inmate as the current
// booking row has him (not whatever inmate list is in use).
struct TdtmVisit::TVisitorOfCheckIn {
    QString uniqueKey, bookNo, inmateVornid, visitorVornid, lname, fname, mname, fullName;
    QVariant cellKey, cellAssign;
    bool booked = false;
    QVariant inmateLName, inmateFName, inmateMName;
};

bool TdtmVisit::InmateVisitsAllowed(const QString &sBookNo)
{
    const QVariant allowed = dbJail->scalar(QStringLiteral("SELECT ALLOWVISIT FROM HOLDMARK WHERE BOOKNO = :BOOKNO"),
                                            {{QStringLiteral("BOOKNO"), sBookNo}});
    return !allowed.isValid() || allowed.isNull() || allowed.toInt() != 0;
}

QString TdtmVisit::RestrictedInmateText(const QString &inmateName)
{
    return QStringLiteral("Inmate [") + inmateName +
           QStringLiteral("] is restricted from visitation.  The visitation is not allowed.");
}

TdtmVisit::TVisitorOfCheckIn TdtmVisit::ReadVisitorOfCheckIn()
{
    TVisitorOfCheckIn v;
    const plat::Dataset &row = *tblVisit;
    v.uniqueKey = row.value(QStringLiteral("UNIQUEKEY")).toString();
    v.bookNo = row.value(QStringLiteral("INM_BOOKNO")).toString();
    v.inmateVornid = row.value(QStringLiteral("INM_VORNID")).toString();
    v.visitorVornid = row.value(QStringLiteral("VVORNID")).toString();
    v.lname = row.value(QStringLiteral("LNAME")).toString();
    v.fname = row.value(QStringLiteral("FNAME")).toString();
    v.mname = row.value(QStringLiteral("MNAME")).toString();
    v.fullName = row.value(QStringLiteral("fullname")).toString();
    v.cellKey = row.value(QStringLiteral("CELLKEY"));
    v.cellAssign = row.value(QStringLiteral("CELLASSIGN"));
    QSqlQuery inmate = dbJail->exec(QStringLiteral("SELECT LNAME, FNAME, MNAME FROM HOLDMARK WHERE BOOKNO = :BOOKNO"),
                                    {{QStringLiteral("BOOKNO"), v.bookNo}});
    if (inmate.next()) {
        v.booked = true;
        v.inmateLName = inmate.value(0);
        v.inmateFName = inmate.value(1);
        v.inmateMName = inmate.value(2);
    }
    return v;
}

QString TdtmVisit::ElapsedTime(const QDateTime &dStartTime, const QDateTime &dEndTime) const
{
    const qint64 ms = msecsBetween(dStartTime, dEndTime);
    const qint64 secs = (ms < 0 ? -ms : ms) / 1000;
    return QStringLiteral("%1%2:%3:%4")
        .arg(ms < 0 && secs > 0 ? QStringLiteral("-") : QString())
        .arg(secs / 3600, 2, 10, QLatin1Char('0'))
        .arg((secs / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(secs % 60, 2, 10, QLatin1Char('0'));
}

bool TdtmVisit::VisitOnTimeFrame(QString &sMessage)
{
    QString failure;
    {
        plat::BusyCursor busy;
        auto closeGeneric = qScopeGuard([this] { closeQuietly(qryGeneric); });
        try {
            if (!tblVisit || !tblVisit->isActive() || tblVisit->isEmpty()) return false;
            // The inmate as his booking row has him now: the visitor list may be of any page.
            QSqlQuery inmate = dbJail->exec(QStringLiteral("SELECT BOOKNO, CELLKEY, LNAME, FNAME, MNAME FROM HOLDMARK "
                                                           "WHERE BOOKNO = :BOOKNO"),
                                            {{QStringLiteral("BOOKNO"), tblVisit->value(QStringLiteral("INM_BOOKNO"))}});
            if (!inmate.next()) return false;
            const QString inmateText = inmate.value(2).toString().trimmed() + QStringLiteral(", ") +
                                       inmate.value(3).toString().trimmed() + u' ' + inmate.value(4).toString().trimmed() +
                                       u' ' + kCheckInCrLf + QStringLiteral("     BOOKING # ") + inmate.value(0).toString().trimmed();

            qryGeneric->close();
            qryGeneric->setSql(QStringLiteral("SELECT C.CELLKEY, %1 FROM CFGCELL C WHERE C.CELLKEY = :CELLKEY").arg(visitingHoursColumns()));
            qryGeneric->params().set(QStringLiteral("CELLKEY"),
                                     inmate.value(1).isNull() ? QVariant(QMetaType::fromType<int>()) : QVariant(inmate.value(1).toInt()));
            qryGeneric->open();
            if (qryGeneric->isEmpty()) return false;

            const QDateTime now = plat::Clock::current().now();
            const int day = now.date().dayOfWeek() % 7; // Sunday first
            // Only the time of day counts; an empty one counts as midnight.
            auto timeOf = [this](const QString &column) {
                const plat::Field &f = qryGeneric->fieldByName(column);
                return f.isNull() ? QTime(0, 0) : f.asDateTime().time();
            };
            const QTime from = timeOf(kVisitingDays.at(day) + QStringLiteral("_FROM"));
            const QTime to = timeOf(kVisitingDays.at(day) + QStringLiteral("_TO"));
            const QTime t = now.time();
            if (from <= t && to >= t) return true;
            sMessage = QStringLiteral("The timeframe for visitation on ") + QLatin1String(kDayNames[day]) + QStringLiteral(" for ") +
                       kCheckInCrLf + QStringLiteral("     ") + inmateText + u' ' + kCheckInCrLf + QStringLiteral("is from ") +
                       longTimeText(from) + QStringLiteral(" to ") + longTimeText(to) + QStringLiteral(". ") +
                       QStringLiteral(" The actual time is ") + longTimeText(t) + QStringLiteral(". ") + kCheckInCrLf + kCheckInCrLf;
            return false;
        } catch (const plat::AbortError &) {
            return false;
        } catch (const std::exception &e) {
            failure = messageOf(e);
        }
    }
    plat::Prompt::current().warning(failure);
    return false;
}

TSetVisitingResult TdtmVisit::UpdateVisitorLog(const QString &sCaller, QString &sBooth)
{
    const bool checkIn = sCaller == QLatin1String("VISITING");
    if (!checkIn && sCaller != QLatin1String("COMPLETE")) return svrFail;
    try {
        // Every write of the desk names its officer.
        if (xsPXLoginName.trimmed().isEmpty()) {
            plat::Prompt::current().warning(QStringLiteral("No officer is signed in to the visitation desk: the visit is not logged."));
            return svrFail;
        }
        if (!tblVisit || !tblVisit->isActive() || tblVisit->isEmpty()) return svrFail;
        const TVisitorOfCheckIn visitor = ReadVisitorOfCheckIn();
        return checkIn ? VisitorLogCheckIn(visitor, sBooth) : VisitorLogCheckOut(visitor);
    } catch (const plat::AbortError &) {
        return svrFail;
    } catch (const std::exception &e) {
        plat::Prompt::current().error(messageOf(e));
        RereadListsAfterFailedWrite();
        return svrFail;
    }
}

QString TdtmVisit::CheckSiteWritable()
{
    const bool sqlite = dbJail->session().engine() == plat::Engine::SQLite;
    if (!sqlite) {
        // On the server every schema at once, in one round trip; only a
        // refusal is looked for one schema at a time, to name it.
        QStringList creates;
        for (const QString &database : plat::siteDatabases())
            creates << QStringLiteral("CREATE TABLE %1.ParlaneWriteCheck (X INTEGER)").arg(database.toLower());
        try {
            plat::Transaction check(*dbJail);
            dbJail->exec(creates.join(QStringLiteral(";\n")));
            check.rollback();
            return {};
        } catch (const std::exception &) {
        }
    }
    for (const QString &database : plat::siteDatabases()) {
        const QString schema = sqlite ? (database == u"JAIL" ? QStringLiteral("main") : database) : database.toLower();
        try {
            plat::Transaction check(*dbJail);
            if (sqlite) {
                // The file's header written as it stands (its user version): the
                // file's write lock and journal, as any change takes them, without a
                // change of its tables, after which the connection would read the
                // tables of every file again.
                const qlonglong version = dbJail->scalar(QStringLiteral("PRAGMA %1.user_version").arg(schema)).toLongLong();
                dbJail->exec(QStringLiteral("PRAGMA %1.user_version = %2").arg(schema).arg(version));
            } else {
                dbJail->exec(QStringLiteral("CREATE TABLE %1.ParlaneWriteCheck (X INTEGER)").arg(schema));
            }
            check.rollback();
        } catch (const std::exception &e) {
            return QStringLiteral("The site cannot be written: database %1 refuses changes (%2). Check-ins, check-outs and "
                                  "every other change are refused until it is mended.")
                .arg(database, messageOf(e));
        }
    }
    return {};
}

void TdtmVisit::RereadListsAfterFailedWrite()
{
    // A write that failed at its commit may leave a row showing what it tried
    // to write: the lists are read again, so none shows what was not stored.
    // A list that cannot be read now stays as it is; the error was shown.
    for (plat::Dataset *list : {static_cast<plat::Dataset *>(tblVisit), static_cast<plat::Dataset *>(qryCurrentlyVisiting),
                                static_cast<plat::Dataset *>(qryWaitingList), static_cast<plat::Dataset *>(qryVSTLog)}) {
        if (!list || !list->isActive()) continue;
        try {
            if (list->isEditing()) list->cancel();
            RefreshDataSet(*list);
        } catch (...) {
        }
    }
}

int TdtmVisit::VisitorsInBooth(const QString &booth)
{
    auto close = qScopeGuard([this] { closeQuietly(qryVisitorsInBooth); });
    qryVisitorsInBooth->close();
    qryVisitorsInBooth->params().set(QStringLiteral("FaciCode"), xsFACICODE);
    qryVisitorsInBooth->params().set(QStringLiteral("Booth"), booth);
    qryVisitorsInBooth->open();
    return qryVisitorsInBooth->isEmpty() ? 0 : qryVisitorsInBooth->fieldByName(QStringLiteral("Counted")).asInt();
}

int TdtmVisit::OpenVisitsOf(const TVisitorOfCheckIn &visitor)
{
    return dbJail
        ->scalar(QStringLiteral("SELECT COUNT(*) FROM HMVSTLOG WHERE BOOKNO = :BOOKNO AND VVORNID = :VVORNID AND COMPLETED = 0"),
                 {{QStringLiteral("BOOKNO"), visitor.bookNo}, {QStringLiteral("VVORNID"), visitor.visitorVornid}})
        .toInt();
}

bool TdtmVisit::AskPassNumber(bool passesUsed, const TVisitorOfCheckIn &visitor, QString &sPass)
{
    sPass.clear();
    if (!passesUsed) return true;
    plat::Prompt &prompt = plat::Prompt::current();
    // The box stops at the column's length; a longer answer is refused on
    // both engines (SQLite would store it whole).
    const int length = plat::columnLength(dbJail->session(), QStringLiteral("HMVSTLOG"), QStringLiteral("PASSID"));
    for (;;) {
        const std::optional<QString> entered = prompt.inputText(
            QStringLiteral("Enter Pass ID:"), QStringLiteral("For Visitor: ") + visitor.fullName, QString(), false, length);
        if (!entered) return false;
        const QString pass = entered->trimmed();
        if (pass.isEmpty()) {
            prompt.information(QStringLiteral("You must enter a Pass ID."));
        } else if (length > 0 && pass.size() > length) {
            prompt.information(QStringLiteral("A Pass ID has at most %1 characters.").arg(length));
        } else {
            sPass = pass;
            return true;
        }
    }
}

TSetVisitingResult TdtmVisit::WaitingListAnswer(const TVisitorOfCheckIn &visitor)
{
    plat::Prompt &prompt = plat::Prompt::current();
    // A visitor who waits already keeps his place: the list is not offered again.
    const int waiting = dbJail->scalar(QStringLiteral("SELECT COUNT(*) FROM HMVisitWaiting WHERE HMVisitFKey = :HMVisitFKey"),
                                       {{QStringLiteral("HMVisitFKey"), visitor.uniqueKey}})
                            .toInt();
    if (waiting > 0) {
        prompt.information(QStringLiteral("All visitor booths are currently in use.  The visitor stays on the waiting list."));
        return svrFail;
    }
    return prompt.confirm(QStringLiteral("All visitor booths are currently in use.  Do you want to add the visitor to the waiting list?"))
               ? svrAddToWaiting
               : svrFail;
}

void TdtmVisit::OpenAvailableBooths(const QString &bookNo)
{
    plat::Dataset &booths = *qryAvailableBooths;
    booths.close();
    booths.params().set(QStringLiteral("BookNo"), bookNo);
    booths.params().set(QStringLiteral("FaciCode"), xsFACICODE);
    booths.params().set(QStringLiteral("FaciUniqueKey"), xsFACIUKey);
    booths.open();
}

bool TdtmVisit::BoothHasRoom(const plat::Dataset &booths)
{
    return booths.fieldByName(QStringLiteral("VisitorsIn")).asInt() < booths.fieldByName(QStringLiteral("MaxVisitors")).asInt();
}

bool TdtmVisit::CanBeSeated(const QString &sBookNo)
{
    OpenAvailableBooths(sBookNo);
    auto close = qScopeGuard([this] { closeQuietly(qryAvailableBooths); });
    plat::Dataset &booths = *qryAvailableBooths;
    for (booths.first(); !booths.eof(); booths.next())
        if (BoothHasRoom(booths)) return true;
    return false;
}

TSetVisitingResult TdtmVisit::ChooseBoothAndPass(const TVisitorOfCheckIn &visitor, QString &sBooth, QString &sPass,
                                                 TBoothSource &source, bool boothTaken)
{
    sPass.clear();
    if (!sBooth.isEmpty()) {
        // A later visitor of a walk goes into the walk's booth while it has room.
        source = TBoothSource::Walk;
        plat::Dataset &room = *qryMultiCheckBoothAvailable;
        bool available = false, passes = false;
        {
            auto close = qScopeGuard([&room] { closeQuietly(&room); });
            room.close();
            room.params().set(QStringLiteral("BookNo"), visitor.bookNo);
            room.params().set(QStringLiteral("FaciCode"), xsFACICODE);
            room.params().set(QStringLiteral("FaciUniqueKey"), xsFACIUKey);
            room.params().set(QStringLiteral("BoothName"), sBooth);
            room.open();
            available = !room.isEmpty() && room.fieldByName(QStringLiteral("Available")).asBoolean();
            passes = !room.isEmpty() && room.fieldByName(QStringLiteral("PassesUsed")).asBoolean();
        }
        if (!available) {
            plat::Prompt::current().information(kBoothFull);
            return svrFail;
        }
        return AskPassNumber(passes, visitor, sPass) ? svrSuccess : svrFail;
    }

    plat::Dataset &booths = *qryAvailableBooths;
    auto maxVisitors = [&booths] { return booths.fieldByName(QStringLiteral("MaxVisitors")).asInt(); };
    auto passesUsed = [&booths] { return booths.fieldByName(QStringLiteral("PassesUsed")).asBoolean(); };
    // A booth whose last seat another officer took after it was chosen is
    // told, and the booths are read again: the waiting list only when none of
    // them has a seat.
    for (bool taken = boothTaken;; taken = true) {
        OpenAvailableBooths(visitor.bookNo);
        // No booth with a seat: nothing to choose from.
        bool seat = false;
        for (booths.first(); !booths.eof() && !seat; booths.next()) seat = BoothHasRoom(booths);
        if (!seat) return WaitingListAnswer(visitor);
        booths.first();
        if (booths.fieldByName(QStringLiteral("AlreadyVisiting")).asBoolean()) {
            // The inmate is in a booth already: his visitors join him there.
            source = TBoothSource::AlreadyIn;
            const QString name = booths.value(QStringLiteral("BoothName")).toString();
            const int counted = VisitorsInBooth(name);
            if (counted >= maxVisitors()) return WaitingListAnswer(visitor);
            if (!plat::Prompt::current().confirm(QStringLiteral("Booth [ %1 ] already has %2 visitor(s).  Do you want to continue "
                                                                "and add the visitor to the booth?")
                                                     .arg(name, QString::number(counted))) ||
                !AskPassNumber(passesUsed(), visitor, sPass))
                return svrFail;
            sBooth = name;
            return svrSuccess;
        }

        source = TBoothSource::Chosen;
        if (taken) plat::Prompt::current().information(kBoothFull);
        QString name;
        if (!CheckInDialogs.SelectBooth || !CheckInDialogs.SelectBooth(booths, name) || name.isEmpty()) return svrFail;
        if (!booths.locate(QStringLiteral("BoothName"), name)) return svrFail;
        // The window lets no full booth be chosen; one chosen all the same is
        // refused, not chosen again and again.
        if (!BoothHasRoom(booths)) {
            plat::Prompt::current().information(kBoothFull);
            return svrFail;
        }
        const int capacity = maxVisitors();
        if (!AskPassNumber(passesUsed(), visitor, sPass)) return svrFail;
        if (VisitorsInBooth(name) < capacity) {
            sBooth = name;
            return svrSuccess;
        }
    }
}

void TdtmVisit::ChooseScheduledVisit(const TVisitorOfCheckIn &visitor, const QDateTime &now, QString &linked,
                                     QStringList &noShows)
{
    linked.clear();
    noShows.clear();
    auto closeGeneric = qScopeGuard([this] { closeQuietly(qryGeneric); });
    plat::Dataset &scheduled = *qryGeneric;
    scheduled.close();
    scheduled.setSql(QStringLiteral("SELECT UniqueKey, HMVisitFKey, ScheduledDateTime, HMVSTLogFKey, ConfirmedNoShow "
                                    "FROM HMVisitScheduled WHERE HMVisitFKey = :HMVisitFKey "
                                    "AND ScheduledDateTime >= :DayStart AND ScheduledDateTime < :NextDayStart "
                                    "AND (HMVSTLogFKey IS NULL OR HMVSTLogFKey = '') AND ConfirmedNoShow = 0 "
                                    "ORDER BY ScheduledDateTime, UniqueKey"));
    scheduled.params().set(QStringLiteral("HMVisitFKey"), visitor.uniqueKey);
    scheduled.params().set(QStringLiteral("DayStart"), dayOnly(now.date()));
    scheduled.params().set(QStringLiteral("NextDayStart"), dayOnly(now.date().addDays(1)));
    scheduled.open();
    if (scheduled.isEmpty()) return;
    for (int i = 0; i < scheduled.fieldCount(); ++i) scheduled.field(i).setVisible(false);
    plat::Field &when = scheduled.fieldByName(QStringLiteral("ScheduledDateTime"));
    when.setVisible(true);
    when.setDisplayLabel(QStringLiteral("Scheduled Date / Time"));
    when.setDisplayFormat(QtDateTimeFormat(QStringLiteral("ddddd t")));
    scheduled.first();
    if (scheduled.recordCount() > 1 && CheckInDialogs.SelectScheduledVisit) CheckInDialogs.SelectScheduledVisit(scheduled);
    if (scheduled.isEmpty() || scheduled.recNo() < 1) return;
    linked = scheduled.value(QStringLiteral("UniqueKey")).toString();
    // The ones before the chosen visit were not kept; the later ones stay open.
    const int chosen = scheduled.recNo();
    for (scheduled.first(); !scheduled.eof() && scheduled.recNo() < chosen; scheduled.next())
        noShows << scheduled.value(QStringLiteral("UniqueKey")).toString();
}

TdtmVisit::TCheckInRefusal TdtmVisit::CheckInRefusalNow(const TVisitorOfCheckIn &visitor, const QString &booth)
{
    const plat::ParamList params = {{QStringLiteral("FaciCode"), xsFACICODE},
                                    {QStringLiteral("FaciUniqueKey"), xsFACIUKey},
                                    {QStringLiteral("BookNo"), visitor.bookNo},
                                    {QStringLiteral("VVornId"), visitor.visitorVornid},
                                    {QStringLiteral("Booth"), booth}};
    QList<plat::Connection::Statement> statements;
    if (dbJail->engine() == plat::Engine::PostgreSQL) {
        // The booking's row is held until commit, then the booth's: a second
        // officer's check-in of the inmate's visitors or into the booth waits
        // here and then counts this one's visit. (SQLite transactions hold the
        // jail file's write lock from their start: one writer at a time.) A
        // restriction added meanwhile is read with the held row.
        statements << plat::Connection::Statement{QStringLiteral("SELECT ALLOWVISIT FROM HOLDMARK WHERE BOOKNO = :BookNo FOR UPDATE"),
                                                  params}
                   << plat::Connection::Statement{QStringLiteral("SELECT UniqueKey FROM CfgBooths WHERE CfgFaciFKey = :FaciUniqueKey "
                                                                 "AND BoothName = :Booth FOR UPDATE"),
                                                  params};
    } else {
        statements << plat::Connection::Statement{QStringLiteral("SELECT ALLOWVISIT FROM HOLDMARK WHERE BOOKNO = :BookNo"), params};
    }
    // Counted in a statement of its own, after the locks: it sees what the
    // officer who held them committed.
    statements << plat::Connection::Statement{
        QStringLiteral("SELECT B.MaxVisitors, B.MultipleInmates, "
                       "(SELECT COUNT(*) FROM HMVSTLOG L WHERE L.FACICODE = :FaciCode AND L.BOOTH = B.BoothName "
                       "AND L.COMPLETED = 0) AS Counted, "
                       "(SELECT COUNT(*) FROM HMVSTLOG L WHERE L.FACICODE = :FaciCode AND L.BOOTH = B.BoothName "
                       "AND L.COMPLETED = 0 AND L.BOOKNO <> :BookNo) AS OtherInmates, "
                       "(SELECT COUNT(*) FROM HMVSTLOG L WHERE L.BOOKNO = :BookNo AND L.FACICODE = :FaciCode "
                       "AND L.COMPLETED = 0 AND L.BOOTH IS NOT NULL AND L.BOOTH <> B.BoothName) AS Elsewhere, "
                       "(SELECT COUNT(*) FROM HMVSTLOG L WHERE L.BOOKNO = :BookNo AND L.VVORNID = :VVornId "
                       "AND L.COMPLETED = 0) AS AlreadyIn "
                       "FROM CfgBooths B WHERE B.CfgFaciFKey = :FaciUniqueKey AND B.BoothName = :Booth "
                       "ORDER BY B.UniqueKey LIMIT 1"),
        params};
    QList<QSqlQuery> answers = dbJail->execAll(statements);
    QSqlQuery &inmate = answers.first();
    QSqlQuery &q = answers.last();
    if (!q.next()) return TCheckInRefusal::BoothFull;
    const int capacity = q.value(0).toInt();
    const bool multipleInmates = q.value(1).toInt() != 0;
    const int counted = q.value(2).toInt(), otherInmates = q.value(3).toInt(), elsewhere = q.value(4).toInt();
    // The rules of the booth queries: room below the capacity, another inmate's
    // visit only where the booth takes several inmates, an inmate in one booth.
    if (counted >= capacity || (!multipleInmates && otherInmates > 0) || elsewhere > 0) return TCheckInRefusal::BoothFull;
    // A booking not found takes visits, as InmateVisitsAllowed answers.
    if (inmate.next() && !inmate.value(0).isNull() && inmate.value(0).toInt() == 0) return TCheckInRefusal::Restricted;
    if (q.value(5).toInt() > 0) return TCheckInRefusal::AlreadyVisiting;
    return TCheckInRefusal::None;
}

bool TdtmVisit::CommitWithVisitorMark(bool visiting, const std::function<bool()> &writes)
{
    plat::Dataset &row = *tblVisit;
    const bool wasEditing = row.isEditing();
    const QVariant oldActive = wasEditing ? row.value(QStringLiteral("ACTIVE")) : QVariant();
    const QVariant oldCompleted = wasEditing ? row.value(QStringLiteral("COMPLETED")) : QVariant();
    bool posted = false;
    try {
        plat::Transaction transaction(*dbJail);
        if (!writes()) {
            transaction.rollback();
            return false;
        }
        if (!wasEditing) row.edit();
        row.fieldByName(QStringLiteral("COMPLETED")).setValue(!visiting);
        row.fieldByName(QStringLiteral("ACTIVE")).setValue(visiting);
        row.post();
        posted = true;
        transaction.commit();
        return true;
    } catch (...) {
        try {
            if (row.isEditing()) {
                if (wasEditing) {
                    row.fieldByName(QStringLiteral("ACTIVE")).setValue(oldActive);
                    row.fieldByName(QStringLiteral("COMPLETED")).setValue(oldCompleted);
                } else {
                    row.cancel();
                }
            } else if (posted) {
                // Rolled back after the row took the values: read it again.
                row.edit();
                row.cancel();
            }
        } catch (...) {
        }
        throw;
    }
}

void TdtmVisit::ShowVisitLogAgain(const QString &logKey)
{
    // The visit is written: a failure to show it is reported, not taken for a failed visit.
    try {
        RefreshDataSet(*qryVSTLog);
        if (!logKey.isEmpty() && qryVSTLog->isActive()) qryVSTLog->locate(QStringLiteral("UNIQUEKEY"), logKey);
    } catch (const plat::AbortError &) {
    } catch (const std::exception &e) {
        plat::Prompt::current().error(messageOf(e));
    }
}

TSetVisitingResult TdtmVisit::VisitorLogCheckIn(const TVisitorOfCheckIn &visitor, QString &sBooth)
{
    plat::Prompt &prompt = plat::Prompt::current();
    if (!visitor.booked) {
        prompt.information(QStringLiteral("The inmate of this visitor is not a current inmate: the visit cannot be logged."));
        return svrFail;
    }

    // --- every question first
    QString booth = sBooth, pass;
    TBoothSource source = TBoothSource::Chosen;
    const TSetVisitingResult chosen = ChooseBoothAndPass(visitor, booth, pass, source);
    if (chosen != svrSuccess) return chosen;
    if (OpenVisitsOf(visitor) > 0) {
        prompt.information(QStringLiteral("The selected visitor is already visiting."));
        return svrFail;
    }
    const QDateTime now = plat::Clock::current().now();
    const QDateTime began =
        CheckInDialogs.GetTimeEntry(QStringLiteral("Check In Visitor"), QStringLiteral("Set time for beginning of visit"), now);
    // The time dialog was cancelled: nothing is written.
    if (!began.isValid()) return svrFail;
    QString linked;
    QStringList noShows;
    ChooseScheduledVisit(visitor, now, linked, noShows);
    const QString logKey = GetUniqueID();

    // --- then every write, in one transaction
    TCheckInRefusal refusal = TCheckInRefusal::None;
    const auto writeVisit = [&] {
        plat::BusyCursor busy;
        CommitWithVisitorMark(true, [&] {
            refusal = CheckInRefusalNow(visitor, booth);
            if (refusal != TCheckInRefusal::None) return false;
            QList<plat::Connection::Statement> writes;
            writes << plat::Connection::Statement{
                QStringLiteral("INSERT INTO HMVSTLOG (UNIQUEKEY, BOOKNO, VORNID, VVORNID, BOOTH, PASSID, LOGENTRYDATE, "
                               "LOGENTRYTIME, VLNAME, VFNAME, VMNAME, ILNAME, IFNAME, IMNAME, CELLKEY, CELLASSIGN, TIMEIN, "
                               "TIMEOUT, COMPLETED, ACTIVE, FACILITY, FACICODE) "
                               "VALUES (:UNIQUEKEY, :BOOKNO, :VORNID, :VVORNID, :BOOTH, :PASSID, :LOGENTRYDATE, "
                               ":LOGENTRYTIME, :VLNAME, :VFNAME, :VMNAME, :ILNAME, :IFNAME, :IMNAME, :CELLKEY, :CELLASSIGN, "
                               ":TIMEIN, NULL, 0, 1, :FACILITY, :FACICODE)"),
                {{QStringLiteral("UNIQUEKEY"), logKey},
                 {QStringLiteral("BOOKNO"), visitor.bookNo},
                 {QStringLiteral("VORNID"), visitor.inmateVornid},
                 {QStringLiteral("VVORNID"), visitor.visitorVornid},
                 {QStringLiteral("BOOTH"), booth},
                 {QStringLiteral("PASSID"), pass},
                 {QStringLiteral("LOGENTRYDATE"), dayOnly(now.date())},
                 {QStringLiteral("LOGENTRYTIME"), timeOnly(now.time())},
                 {QStringLiteral("VLNAME"), visitor.lname},
                 {QStringLiteral("VFNAME"), visitor.fname},
                 {QStringLiteral("VMNAME"), visitor.mname},
                 {QStringLiteral("ILNAME"), visitor.inmateLName},
                 {QStringLiteral("IFNAME"), visitor.inmateFName},
                 {QStringLiteral("IMNAME"), visitor.inmateMName},
                 {QStringLiteral("CELLKEY"), visitor.cellKey.isNull() ? QVariant(QMetaType::fromType<int>())
                                                                      : QVariant(visitor.cellKey.toInt())},
                 {QStringLiteral("CELLASSIGN"), visitor.cellAssign},
                 {QStringLiteral("TIMEIN"), timeOnly(began.time())},
                 {QStringLiteral("FACILITY"), xsFACIDESC},
                 {QStringLiteral("FACICODE"), xsFACICODE}}};
            if (!linked.isEmpty())
                writes << plat::Connection::Statement{
                    QStringLiteral("UPDATE HMVisitScheduled SET HMVSTLogFKey = :LogKey WHERE UniqueKey = :UniqueKey"),
                    {{QStringLiteral("LogKey"), logKey}, {QStringLiteral("UniqueKey"), linked}}};
            for (const QString &key : std::as_const(noShows))
                writes << plat::Connection::Statement{
                    QStringLiteral("UPDATE HMVisitScheduled SET ConfirmedNoShow = 1 WHERE UniqueKey = :UniqueKey"),
                    {{QStringLiteral("UniqueKey"), key}}};
            // A visitor in a booth waits no more.
            writes << plat::Connection::Statement{QStringLiteral("DELETE FROM HMVisitWaiting WHERE HMVisitFKey = :HMVisitFKey"),
                                                  {{QStringLiteral("HMVisitFKey"), visitor.uniqueKey}}};
            dbJail->execAll(writes);
            // The audit row commits with the visit, or neither does.
            WriteTransLogInTransaction(*qryJailTransLog,
                                       ParlaneTransEvent(visitor.visitorVornid, visitor.bookNo, visitor.inmateVornid,
                                                         QStringLiteral("Check In Visitor"), QStringLiteral("HMVISIT"), etCheckIn));
            return true;
        });
    };
    // The booth chosen was filled by another officer meanwhile: the officer
    // chooses again among the booths that still have a seat (a walk's later
    // visitor is only ever put in the walk's booth).
    for (writeVisit(); refusal == TCheckInRefusal::BoothFull && source != TBoothSource::Walk; writeVisit()) {
        booth.clear();
        const TSetVisitingResult again = ChooseBoothAndPass(visitor, booth, pass, source, true);
        if (again != svrSuccess) return again;
    }
    switch (refusal) {
    case TCheckInRefusal::AlreadyVisiting:
        prompt.information(QStringLiteral("The selected visitor is already visiting."));
        return svrFail;
    case TCheckInRefusal::Restricted:
        prompt.warning(RestrictedInmateText(visitor.inmateLName.toString().trimmed() + u' ' + visitor.inmateFName.toString().trimmed() +
                                            u' ' + visitor.inmateMName.toString().trimmed()));
        return svrFail;
    case TCheckInRefusal::BoothFull:
        // The walk's booth, taken by another officer since it was chosen.
        prompt.information(kBoothFull);
        return svrFail;
    case TCheckInRefusal::None: break;
    }
    sBooth = booth;
    ShowVisitLogAgain(logKey);
    return svrSuccess;
}

TSetVisitingResult TdtmVisit::VisitorLogCheckOut(const TVisitorOfCheckIn &visitor)
{
    struct OpenVisit {
        QString key;
        QDateTime start;
    };
    // The visitor's open visits with this booking; normally one.
    auto openVisits = [&] {
        QList<OpenVisit> open;
        QSqlQuery q = dbJail->exec(QStringLiteral("SELECT UNIQUEKEY, LOGENTRYDATE, TIMEIN, LOGENTRYTIME FROM HMVSTLOG "
                                                  "WHERE BOOKNO = :BOOKNO AND VVORNID = :VVORNID AND COMPLETED = 0 "
                                                  "AND TIMEOUT IS NULL ORDER BY LOGENTRYDATE, LOGENTRYTIME, UNIQUEKEY"),
                                   {{QStringLiteral("BOOKNO"), visitor.bookNo}, {QStringLiteral("VVORNID"), visitor.visitorVornid}});
        while (q.next())
            open.append({q.value(0).toString(),
                         checkInVisitStart(plat::Values::fromDb(q.value(1), plat::DataType::DateTime),
                                    plat::Values::fromDb(q.value(2), plat::DataType::DateTime),
                                    plat::Values::fromDb(q.value(3), plat::DataType::DateTime))});
        return open;
    };
    QDateTime latestStart;
    for (const OpenVisit &v : openVisits())
        if (v.start.isValid() && (!latestStart.isValid() || v.start > latestStart)) latestStart = v.start;

    plat::Prompt &prompt = plat::Prompt::current();
    const QDateTime now = plat::Clock::current().now();
    auto askEnd = [&] {
        return CheckInDialogs.GetTimeEntry(QStringLiteral("Check Out Visitor"), QStringLiteral("Set time for end of visit"), now);
    };
    QDateTime ended = askEnd();
    // A visit never ends before it began: such an end is refused and asked
    // again, until the officer gives a later one or cancels.
    while (ended.isValid() && latestStart.isValid() && msecsBetween(latestStart, ended) < 0) {
        prompt.information(QStringLiteral("The end of the visit cannot be earlier than its beginning (%1).")
                               .arg(QLocale().toString(latestStart, QLocale::ShortFormat)));
        ended = askEnd();
    }
    // The time dialog was cancelled: nothing is written.
    if (!ended.isValid()) return svrFail;

    int closed = 0;
    bool endedElsewhere = false;
    {
        plat::BusyCursor busy;
        CommitWithVisitorMark(false, [&] {
            // The visitor's row is held first: a second desk checking the same
            // visitor out waits here and then reads what the first committed.
            // (A SQLite transaction holds the site from its start.)
            const plat::ParamList key{{QStringLiteral("UNIQUEKEY"), visitor.uniqueKey}};
            const bool server = dbJail->engine() == plat::Engine::PostgreSQL;
            const bool marked = dbJail
                                    ->scalar(server ? QStringLiteral("SELECT ACTIVE FROM HMVISIT WHERE UNIQUEKEY = :UNIQUEKEY FOR UPDATE")
                                                    : QStringLiteral("SELECT ACTIVE FROM HMVISIT WHERE UNIQUEKEY = :UNIQUEKEY"),
                                             key)
                                    .toInt() != 0;
            QList<plat::Connection::Statement> closes;
            for (const OpenVisit &v : openVisits()) {
                QVariant total = noCheckInText();
                if (v.start.isValid()) total = ElapsedTime(v.start, ended);
                closes << plat::Connection::Statement{
                    QStringLiteral("UPDATE HMVSTLOG SET DATE = :DATE, TIMEOUT = :TIMEOUT, COMPLETED = 1, ACTIVE = 0, "
                                   "TOTALTIME = :TOTALTIME WHERE UNIQUEKEY = :UNIQUEKEY AND COMPLETED = 0"),
                    {{QStringLiteral("DATE"), dayOnly(ended.date())},
                     {QStringLiteral("TIMEOUT"), timeOnly(ended.time())},
                     {QStringLiteral("TOTALTIME"), total},
                     {QStringLiteral("UNIQUEKEY"), v.key}}};
            }
            // Only a visit this desk closed counts: one closed meanwhile by
            // another workstation changes no row here.
            if (!closes.isEmpty())
                for (const QSqlQuery &q : dbJail->execAll(closes))
                    if (q.numRowsAffected() > 0) ++closed;
            // Nothing left to close and the visitor no longer visiting: another
            // workstation checked the visitor out. Nothing is written.
            if (closed == 0 && !marked) {
                endedElsewhere = true;
                return false;
            }
            WriteTransLogInTransaction(*qryJailTransLog,
                                       ParlaneTransEvent(visitor.visitorVornid, visitor.bookNo, visitor.inmateVornid,
                                                         QStringLiteral("Check Out Visitor"), QStringLiteral("HMVISIT"), etCheckOut));
            return true;
        });
    }
    if (endedElsewhere) {
        prompt.information(kCheckedOutElsewhere);
        RereadListsAfterFailedWrite();
        return svrFail;
    }
    if (closed == 0)
        prompt.information(QStringLiteral("No open visit of this visitor was found in the visit log: nothing was closed there, "
                                          "and the visitor is no longer marked as visiting."));
    ShowVisitLogAgain(QString());
    return svrSuccess;
}
