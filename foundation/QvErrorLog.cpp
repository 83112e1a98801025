/*
 * Builds one line of tab-separated fields per call to append, strips connection strings and
 * passwords from the routine and message, and adds the line to a text file. The path is the
 * override when one is set, else a file in the user's local data folder. One mutex guards both the
 * override and the write. Since QMutex is not recursive, append lets filePath take and release it
 * first and locks again only for the file.
 */
#include "foundation/QvErrorLog.h"

#include "platform/os/Clock.h"
#include "platform/os/System.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QStandardPaths>

namespace QvErrorLog {

namespace {

QMutex &logMutex()
{
    // Made on first use, so a call from another static initialiser finds it ready.
    static QMutex m;
    return m;
}

QString &overridePath()
{
    static QString path;
    return path;
}

// One entry per line: breaks and tabs inside a field are written as text.
QString oneLine(QString s)
{
    // The pair goes first, so a Windows line end becomes one mark and not two.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
    s.replace(u'\n', QStringLiteral("\\n"));
    s.replace(u'\r', QStringLiteral("\\n"));
    s.replace(u'\t', u' ');
    return s;
}

} // namespace

QString filePath()
{
    QMutexLocker lock(&logMutex());
    if (!overridePath().isEmpty()) return overridePath();
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/error.log");
}

void setFilePath(const QString &path)
{
    QMutexLocker lock(&logMutex());
    overridePath() = path;
}

QString redact(const QString &text)
{
    // A connection string ("Provider=...;Data Source=...;Password=...") goes as a
    // whole: a run of two or more name=value items, one of them a connection key.
    static const QString item = QStringLiteral(
        "\\b(?:data source|initial catalog|user id|application name|integrated security|ssl mode|[A-Za-z_][A-Za-z0-9_]*)"
        "\\s*=\\s*(?:\"(?:[^\"]|\"\")*\"|'(?:[^']|'')*'|[^;\\r\\n]*)");
    static const QRegularExpression run(item + QStringLiteral("(?:;\\s*") + item + QStringLiteral(")+;?"),
                                        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression connectionKey(
        QStringLiteral("\\b(?:provider|data source|initial catalog|user id|uid|password|pwd|host|server|database|"
                       "sslmode|ssl mode|application name|integrated security)\\s*="),
        QRegularExpression::CaseInsensitiveOption);
    // What is left: "password=...", "Password: ..." (also the space-separated server form).
    static const QRegularExpression password(
        QStringLiteral("\\b(password|passwd|pwd)\\s*[=:]\\s*(?:\"(?:[^\"]|\"\")*\"|'(?:[^']|'')*'|[^\\s;,]+)"),
        QRegularExpression::CaseInsensitiveOption);

    QString out;
    qsizetype done = 0;
    QRegularExpressionMatchIterator it = run.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // A run without a connection key, such as "a=1;b=2", is skipped without moving done, so a
        // later copy still brings its text over.
        if (!m.captured().contains(connectionKey)) continue;
        out += text.mid(done, m.capturedStart() - done) + QStringLiteral("<connection string removed>");
        done = m.capturedEnd();
    }
    out += text.mid(done);
    out.replace(password, QStringLiteral("\\1=<removed>"));
    return out;
}

void append(const QString &userName, const QString &routine, const QString &message, int level)
{
    try {
        const QString path = filePath();
        const QFileInfo info(path);
        if (!QDir().mkpath(info.absolutePath())) return;
        // redact runs before oneLine because an unquoted value in a connection string ends at a
        // real line break. With the breaks already turned into text, the removal would swallow the
        // lines that follow.
        const QString line = QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\n")
                                 .arg(plat::Clock::current().now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")),
                                      oneLine(userName.isEmpty() ? QStringLiteral("N/A") : userName),
                                      plat::System::current().computerName())
                                 .arg(level)
                                 .arg(oneLine(redact(routine)), oneLine(redact(message)));
        // Held from the existence test to the end of the write, so threads cannot mix their lines
        // or both take the file for new.
        QMutexLocker lock(&logMutex());
        QFile f(path);
        // Asked before open, which creates the file.
        const bool fresh = !f.exists();
        if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) return;
        // The messages can name inmates and visitors: readable by its owner only.
        if (fresh) f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        f.write(line.toUtf8());
    } catch (...) {
    }
}

} // namespace QvErrorLog
