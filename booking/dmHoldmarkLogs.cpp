// The booking module's logs: the transaction log, the error log table and
// the performance log file.
#include "booking/dmHoldmark.h"

#include "foundation/QvErrorLog.h"
#include "foundation/QvMSAccess.h"
#include "foundation/utDateTimeFormat.h"
#include "platform/db/Value.h"
#include "platform/os/Clock.h"
#include "platform/os/System.h"
#include "platform/seam/Prompt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

// Builds audit events for the transaction log, adds rows to the error table and appends lines to a
// text file. The two transaction log writers fill the same event and both go through
// qryJailTransLog; they differ in what a missing user means, the first reporting it and returning,
// the second leaving it to RequireUser before anything is filled in. The error table writer
// cancels its half-made row on failure and passes the exception on. The performance writer throws
// EHoldmarkError when opening or writing its file reports a failure.
void TdtmHoldmark::WriteHoldmarkTransLog(const QString &Key1, const QString &Key2, const QString &Key3, const QString &Note2,
                                         const QString &Event_Table, TqvTransEventType Event)
{
    TqvTransEvent e;
    e.sKEY1 = Key1;
    e.sKEY2 = Key2;
    e.sKEY3 = Key3;
    e.sEVENT_TABLE = Event_Table;
    e.sUSER_ID = xsHMUserName;
    e.sNOTE1 = kModuleName;
    e.sNOTE2 = Note2;
    e.qvEVENT = Event;
    if (xsHMUserName.trimmed().isEmpty()) {
        // No row without a user: the action stays done and the failure is
        // reported as any other failure of the log.
        QvErrorLog::append(QString(), QStringLiteral("TdtmHoldmark.WriteHoldmarkTransLog"),
                           QStringLiteral("Transaction log row not written (event %1, table %2, key %3): no user is signed in")
                               .arg(int(Event))
                               .arg(Event_Table, Key1));
        plat::Prompt::current().error(QStringLiteral("Error updating transaction log, please contact your system administrator."));
        return;
    }
    e.sUSER_KEY = LoginPerNo(xsHMUserName);
    // Appended to qryJailTransLog when it is open, otherwise through a private
    // dataset of the same table; WriteTransLog reports its own failures.
    WriteTransLog(*qryJailTransLog, e);
}

void TdtmHoldmark::WriteHoldmarkTransLogInTransaction(const QString &Key1, const QString &Key2, const QString &Key3,
                                                      const QString &Note2, const QString &Event_Table, TqvTransEventType Event)
{
    // Checked before the event is built. Unlike WriteHoldmarkTransLog there is no message and
    // early return here, so an exception on the way goes to the caller.
    RequireUser();
    TqvTransEvent e;
    e.sKEY1 = Key1;
    e.sKEY2 = Key2;
    e.sKEY3 = Key3;
    e.sEVENT_TABLE = Event_Table;
    e.sUSER_ID = xsHMUserName;
    e.sUSER_KEY = LoginPerNo(xsHMUserName);
    e.sNOTE1 = kModuleName;
    e.sNOTE2 = Note2;
    e.qvEVENT = Event;
    WriteTransLogInTransaction(*qryJailTransLog, e);
}

void TdtmHoldmark::ErroLoggingEntry(const QString &sDescription, const QString &sModule, const QString &sPlace)
{
    // Opened on first use and left open, so later entries append to the same dataset.
    if (!qryErrorLog->isActive()) qryErrorLog->open();
    // One clock reading fills both columns, so an entry made around midnight cannot get the date
    // of one day and the time of the next.
    const QDateTime now = plat::Clock::current().now();
    qryErrorLog->append();
    try {
        qryErrorLog->fieldByName(QStringLiteral("DATE")).setValue(QDateTime(now.date(), QTime(0, 0)));
        qryErrorLog->fieldByName(QStringLiteral("TIME")).setValue(now);
        qryErrorLog->fieldByName(QStringLiteral("DESCRIPTION")).setValue(sDescription);
        qryErrorLog->fieldByName(QStringLiteral("MODULE")).setValue(sModule);
        qryErrorLog->fieldByName(QStringLiteral("ERRORPLACE")).setValue(sPlace);
        qryErrorLog->post();
    } catch (...) {
        // A failing cancel is swallowed so that the throw below still passes on the first
        // exception, the one that tells why the row was not stored.
        try {
            qryErrorLog->cancel();
        } catch (...) {
        }
        throw;
    }
}

QString TdtmHoldmark::PerformanceLogFileName()
{
    // The file name follows the executable: a program called booking.exe gives
    // booking_Performance.log, in the folder of the error log.
    QString program = QFileInfo(plat::System::current().programName()).completeBaseName();
    if (program.isEmpty()) program = QCoreApplication::applicationName();
    return QFileInfo(QvErrorLog::filePath()).absolutePath() + u'/' + program + QStringLiteral("_Performance.log");
}

void TdtmHoldmark::WritePerformanceLog(const QDate &dDATE, const QTime &tNOW, const QString &sWhat, const QString &sOn)
{
    const QString fileName = PerformanceLogFileName();
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QFile file(fileName);
    // Asked before opening, because opening for append creates a missing file and the answer would
    // then be lost.
    const bool created = !file.exists();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        throw EHoldmarkError(QStringLiteral("Cannot write %1: %2").arg(fileName, file.errorString()));
    if (created) file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The parts are joined without separators, so any spacing has to come with sOn and sWhat.
    const QString line = sOn + FormatDateTime(QStringLiteral("ddddd"), QDateTime(dDATE, QTime(0, 0))) +
                         FormatDateTime(QStringLiteral("tt"), QDateTime(plat::Values::timeOnlyDay(), tNOW)) + sWhat + u'\n';
    // Counted in UTF-8 bytes, since one character may take several and write() returns bytes.
    const QByteArray bytes = line.toUtf8();
    if (file.write(bytes) != bytes.size()) throw EHoldmarkError(QStringLiteral("Cannot write %1: %2").arg(fileName, file.errorString()));
}
