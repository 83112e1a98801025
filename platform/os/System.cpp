/*
 * Answers questions about the user, the program, processes and mounted volumes. Callers reach it
 * through current(), which gives the object passed to setCurrent(), or the built-in one when that
 * is null.
 */
#include "platform/os/System.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStorageInfo>
#include <QSysInfo>

#include <cerrno>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

namespace plat {

namespace {
const System *g_system = nullptr;

bool isRemovableType(const QByteArray &type, const QString &root)
{
    static const QList<QByteArray> optical = {"iso9660", "udf", "cd9660"};
    if (optical.contains(type)) return true;
    // Desktop automounts of sticks and cards land under /media or /run/media.
    return root.startsWith(QStringLiteral("/media/")) || root.startsWith(QStringLiteral("/run/media/"));
}
} // namespace

QString System::userName() const
{
    const struct passwd *pw = ::getpwuid(::geteuid());
    return pw ? QString::fromLocal8Bit(pw->pw_name) : QString();
}

QString System::computerName() const { return QSysInfo::machineHostName(); }

QString System::programName() const
{
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

QString System::programFolder() const { return QCoreApplication::applicationDirPath(); }

qint64 System::processId() const { return ::getpid(); }

bool System::processAlive(qint64 pid) const
{
    // For kill(), zero and negative numbers mean process groups, not one process.
    if (pid <= 0) return false;
    // Signal 0 sends nothing and only checks that the process exists. EPERM also means alive: the
    // process is there but may not be signalled by this user.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

QList<Volume> System::volumes() const
{
    QList<Volume> out;
    for (const QStorageInfo &s : QStorageInfo::mountedVolumes()) {
        if (!s.isValid() || !s.isReady()) continue;
        out.append({s.rootPath(), QString::fromLatin1(s.fileSystemType()), isRemovableType(s.fileSystemType(), s.rootPath())});
    }
    std::sort(out.begin(), out.end(), [](const Volume &a, const Volume &b) { return a.rootPath < b.rootPath; });
    return out;
}

const System &System::current()
{
    static const System real;
    return g_system ? *g_system : real;
}

// Only the pointer is kept, so the object must outlive its use; null brings back the built-in one.
void System::setCurrent(const System *system) { g_system = system; }

} // namespace plat
