/*
 * Decides which watch commands may run and carries them out on HMWatchLog. Rules takes a snapshot
 * of the access levels, the booking's state and the current row; the caller passes the resulting
 * TWatchRules back to a command, which tests its own rule before it writes. The updates also
 * require in SQL that the watch is still not complete, because the snapshot may be out of date by
 * then. After writing, a command calls Reread with the watch's key, so that the list shows the
 * stored state and stands on the same watch.
 */
#include "recordview/watches/WatchCommands.h"

#include "booking/dmHoldmark.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/QvUniqueID.h"
#include "foundation/dmAccess.h"
#include "foundation/dmSharedINI.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/os/Clock.h"
#include "platform/seam/Prompt.h"
#include "recordview/InmateRecord.h"
#include "recordview/OfficerLogWriter.h"

#include <QSqlQuery>

namespace {

// The comparison is exact and case-sensitive: any other level, an empty one included, gives no
// right.
bool fullWatchRight(const QString &level) { return level == QLatin1String("FA"); }

const QString kWatchTable = QStringLiteral("HMWatchLog");

} // namespace

const QString TWatchCommands::NoLogCodeMessage =
    QStringLiteral("The watch suspension status cannot be changed.  The log code to use for suspension/unsuspension has not been "
                   "set in Jail Configuration.  ");

bool TWatchRules::AddWatch() const { return fullWatchRight(In.Module) && !In.Released && !In.ViewMode; }

// SuspendWatch and CompleteWatch build on this rule, so whatever closes adding or editing closes
// them too. A suspended watch can still be edited.
bool TWatchRules::EditWatch() const { return AddWatch() && In.HasWatch && In.Status != TWatchStatus::Complete; }

// Needs two full rights: the module's, tested through EditWatch, and the separate level for
// suspending.
bool TWatchRules::SuspendWatch() const { return EditWatch() && fullWatchRight(In.Suspend); }

bool TWatchRules::CompleteWatch() const { return EditWatch() && fullWatchRight(In.Complete); }

QString TWatchRules::SuspendCaption() const
{
    return SuspendWatch() && In.Status == TWatchStatus::Suspended ? QStringLiteral("UnS&uspend") : QStringLiteral("S&uspend");
}

// The order of the tests picks the reason when several apply: a released booking opened in view
// mode is reported as view mode. The access level is what remains when neither holds.
QString TWatchRules::AddWatchWhy() const
{
    if (AddWatch()) return {};
    if (In.ViewMode) return QStringLiteral("The booking is open for viewing only.");
    if (In.Released) return QStringLiteral("The inmate is released already.");
    return QStringLiteral("Your login may not change bookings.");
}

// Editing needs all that adding needs, so a reason against adding is given first. After that and
// the missing watch, a complete watch is the one cause left.
QString TWatchRules::EditWatchWhy() const
{
    if (EditWatch()) return {};
    if (!AddWatch()) return AddWatchWhy();
    if (!In.HasWatch) return QStringLiteral("The list has no watch.");
    return QStringLiteral("The watch is complete.");
}

// When editing is allowed, only the suspend level can be at fault; otherwise the reason against
// editing is the answer. CompleteWatchWhy works the same way.
QString TWatchRules::SuspendWatchWhy() const
{
    if (SuspendWatch()) return {};
    return EditWatch() ? QStringLiteral("Your access level does not allow suspending watches.") : EditWatchWhy();
}

QString TWatchRules::CompleteWatchWhy() const
{
    if (CompleteWatch()) return {};
    return EditWatch() ? QStringLiteral("Your access level does not allow completing watches.") : EditWatchWhy();
}

QString TWatchRules::PrintWatchWhy() const { return PrintWatch() ? QString() : QStringLiteral("The list has no watch."); }

// Both members are references, so the record and its module must outlive this object.
TWatchCommands::TWatchCommands(const TInmateRecord &Record) : m_record(Record), m_module(Record.Module()) {}

TWatchRules TWatchCommands::Rules(const QString &SuspendLevel, const QString &CompleteLevel) const
{
    TWatchRulesInput in;
    in.Module = m_module.xsHMAccessLevel;
    in.Suspend = SuspendLevel;
    in.Complete = CompleteLevel;
    in.Released = m_module.xbIsRelease || !m_record.IsCurrent();
    in.ViewMode = m_module.xbViewMode;
    const plat::Dataset &watches = *m_module.qryHMWatchLog;
    // A row being edited or inserted does not count as a current watch; until that ends, AddWatch
    // is the only command that can be allowed.
    in.HasWatch = watches.isActive() && !watches.isEmpty() && !watches.isEditing();
    if (in.HasWatch) {
        // Complete is tested first, so a row with both flags set counts as complete and cannot be
        // resumed. With neither flag the status keeps its default, Active.
        if (watches.fieldByName(QStringLiteral("Complete")).asBoolean()) in.Status = TWatchStatus::Complete;
        else if (watches.fieldByName(QStringLiteral("Suspend")).asBoolean()) in.Status = TWatchStatus::Suspended;
    }
    return TWatchRules{in};
}

QString TWatchCommands::CurrentWatchKey() const
{
    const plat::Dataset &watches = *m_module.qryHMWatchLog;
    if (!watches.isActive() || watches.isEmpty()) return {};
    return watches.fieldByName(QStringLiteral("UniqueKey")).asString();
}

QString TWatchCommands::OfficerPerNo() const { return GetLoginPERNO(m_module.xsHMUserName); }

QString TWatchCommands::OfficerName() const
{
    // Without the access module, or when it has no name for this login, the login itself stands in
    // as the officer's name.
    const QString name = dtmAccess ? dtmAccess->GetLoginOFFNAME(m_module.xsHMUserName).trimmed() : QString();
    return name.isEmpty() ? m_module.xsHMUserName : name;
}

// An open list is refreshed; a closed one is opened for the booking number. The locate comes last
// because reading again can move the position, and an empty key leaves the position as it falls.
void TWatchCommands::Reread(const QString &WatchKey)
{
    plat::Dataset &watches = *m_module.qryHMWatchLog;
    if (watches.isActive()) watches.refresh();
    else ReopenAllWithParam({&watches}, QStringLiteral("BookNo"), m_module.xsHMNO);
    if (!WatchKey.isEmpty()) watches.locate(QStringLiteral("UniqueKey"), WatchKey);
}

bool TWatchCommands::AddWatch(const TWatchRules &Rules)
{
    if (!Rules.AddWatch() || !ChooseWatchType) return false;
    // Tested before the question, so that the user does not choose a type for a watch that could
    // not be added.
    if (m_module.xsHMUserName.trimmed().isEmpty()) throw EHoldmarkError(QStringLiteral("No user is signed in."));
    const std::optional<QString> type = ChooseWatchType(QString());
    if (!type || type->isEmpty()) return false;
    const plat::Dataset &booking = m_record.Booking();
    const QString bookNo = booking.fieldByName(QStringLiteral("BOOKNO")).asString();
    const QString vornId = booking.fieldByName(QStringLiteral("VORNID")).asString();
    // The key is made before the insert because the transaction-log row and the later locate need
    // the same one.
    const QString key = GetUniqueID();
    {
        // The watch and its transaction-log row belong together, so the commit comes only after
        // both are written.
        plat::Transaction transaction(*m_module.dbJAIL);
        m_module.dbJAIL->exec(QStringLiteral("INSERT INTO HMWatchLog (BookNo, VornId, WatchTypeFKey, WatchStart, WatchStartPerNo, Suspend, "
                                             "Complete, UniqueKey) VALUES (:BookNo, :VornId, :Type, :Start, :PerNo, 0, 0, :K)"),
                              {{QStringLiteral("BookNo"), bookNo},
                               {QStringLiteral("VornId"), vornId},
                               {QStringLiteral("Type"), *type},
                               {QStringLiteral("Start"), plat::Clock::current().now()},
                               {QStringLiteral("PerNo"), OfficerPerNo()},
                               {QStringLiteral("K"), key}});
        m_module.WriteHoldmarkTransLogInTransaction(bookNo, vornId, key, QStringLiteral("Add Watch"), kWatchTable, etAdd);
        transaction.commit();
    }
    Reread(key);
    return true;
}

bool TWatchCommands::EditWatch(const TWatchRules &Rules)
{
    if (!Rules.EditWatch() || !ChooseWatchType) return false;
    const plat::Dataset &watches = *m_module.qryHMWatchLog;
    // Taken before the question: the update then goes to the watch whose type was offered, even if
    // the list moves while the user chooses.
    const QString key = CurrentWatchKey();
    const std::optional<QString> type = ChooseWatchType(watches.fieldByName(QStringLiteral("WatchTypeFKey")).asString());
    if (!type || type->isEmpty()) return false;
    const plat::Dataset &booking = m_record.Booking();
    {
        plat::Transaction transaction(*m_module.dbJAIL);
        // A watch completed meanwhile stays as it is.
        QSqlQuery q = m_module.dbJAIL->exec(QStringLiteral("UPDATE HMWatchLog SET WatchTypeFKey = :Type WHERE UniqueKey = :K AND Complete = 0"),
                                            {{QStringLiteral("Type"), *type}, {QStringLiteral("K"), key}});
        // No row changed means the key no longer matches an open watch. The reread then brings the
        // list up to date, and no transaction-log row is written for a change that did not happen.
        if (q.numRowsAffected() != 1) {
            transaction.rollback();
            Reread(key);
            return false;
        }
        m_module.WriteHoldmarkTransLogInTransaction(booking.fieldByName(QStringLiteral("BOOKNO")).asString(),
                                                    booking.fieldByName(QStringLiteral("VORNID")).asString(), key,
                                                    QStringLiteral("Edit Watch"), kWatchTable, etView);
        transaction.commit();
    }
    Reread(key);
    return true;
}

// Serves both directions; the status in Rules decides which. The log code is looked up first, then
// the reason is asked, and only then does the transaction begin, so no transaction stays open
// while the user types, and a missing code or a cancel leaves nothing to undo.
bool TWatchCommands::SuspendOrResume(const TWatchRules &Rules)
{
    if (!Rules.SuspendWatch()) return false;
    if (m_module.xsHMUserName.trimmed().isEmpty()) throw EHoldmarkError(QStringLiteral("No user is signed in."));
    const QString key = CurrentWatchKey();
    const bool suspending = Rules.In.Status != TWatchStatus::Suspended;
    const QString setting = suspending ? QStringLiteral("WatchSuspendLogCodeKey") : QStringLiteral("WatchUnsuspendLogCodeKey");
    const QString codeKey = dtmSharedINI ? dtmSharedINI->GetStringValue(QStringLiteral("Holdmark"), setting, QString()) : QString();
    QSqlQuery code = m_module.dbJAIL->exec(QStringLiteral("SELECT LogCode, CodeDesc FROM CfgLog WHERE UniqueKey = :K"),
                                           {{QStringLiteral("K"), codeKey}});
    if (codeKey.isEmpty() || !code.next()) {
        plat::Prompt::current().information(NoLogCodeMessage);
        return false;
    }
    // Copied out before finish, which gives up the result set; the values could not be read from
    // the query afterwards.
    const QVariant logCode = code.value(0), codeDesc = code.value(1);
    code.finish();

    QString reason;
    if (suspending) {
        // Without a handler for the question this counts as a cancel, so no suspension goes ahead.
        // An empty reason, in contrast, is accepted.
        const std::optional<QString> asked = AskSuspendReason ? AskSuspendReason() : std::optional<QString>();
        if (!asked) return false;
        reason = *asked;
    }

    const plat::Dataset &booking = m_record.Booking();
    const QString bookNo = booking.fieldByName(QStringLiteral("BOOKNO")).asString();
    const QVariant cellKey = booking.fieldByName(QStringLiteral("CELLKEY")).value();
    const QString cellNo = booking.fieldByName(QStringLiteral("CELLNO")).asString();
    const QDateTime now = plat::Clock::current().now();
    {
        plat::Transaction transaction(*m_module.dbJAIL);
        // The watch still as it was read: not completed, not turned over meanwhile.
        QSqlQuery flip = m_module.dbJAIL->exec(
            QStringLiteral("UPDATE HMWatchLog SET Suspend = :New WHERE UniqueKey = :K AND Complete = 0 AND Suspend = :Old"),
            {{QStringLiteral("New"), suspending ? 1 : 0}, {QStringLiteral("K"), key}, {QStringLiteral("Old"), suspending ? 0 : 1}});
        // A suspension looks for Suspend = 0 and writes 1. If another user suspended the watch
        // first, no row matches, and the second attempt adds no further officer-log entry.
        if (flip.numRowsAffected() != 1) {
            transaction.rollback();
            Reread(key);
            return false;
        }
        TOfficerLogEntry entry;
        entry.LogEntry = reason;
        entry.LogCode = logCode;
        entry.CodeDesc = codeDesc;
        entry.Officer = OfficerName();
        entry.PerNo = OfficerPerNo();
        entry.UserName = dtmAccess && !dtmAccess->UserName().isEmpty() ? dtmAccess->UserName() : m_module.xsHMUserName;
        entry.Occurred = now;
        // The log report joins entries to their watch through this key; an entry without it would
        // not print under the watch.
        entry.WatchLogFKey = key;
        entry.CellNo = cellNo;
        FillBookingDorm(m_module, bookNo, cellKey, entry);
        // No log number, no entry: the failure was shown and the watch stays as it was.
        AppendOfficerLogEntry(m_module, entry);
        transaction.commit();
    }
    Reread(key);
    return true;
}

bool TWatchCommands::CompleteWatch(const TWatchRules &Rules)
{
    if (!Rules.CompleteWatch()) return false;
    const QString key = CurrentWatchKey();
    // The condition Complete = 0 keeps the first end time and officer when the watch was completed
    // meanwhile.
    m_module.dbJAIL->exec(QStringLiteral("UPDATE HMWatchLog SET WatchEnd = :End, WatchEndPerNo = :PerNo, Complete = 1 "
                                         "WHERE UniqueKey = :K AND Complete = 0"),
                          {{QStringLiteral("End"), plat::Clock::current().now()},
                           {QStringLiteral("PerNo"), OfficerPerNo()},
                           {QStringLiteral("K"), key}});
    Reread(key);
    return true;
}
