#include "foundation/utQVLinkDll.h"

#include "foundation/QvConfigInfo.h"
#include "foundation/QvErrorLog.h"
#include "foundation/QvLinkDllAbi.h"
#include "foundation/utLibPath.h"
#include "platform/os/FindPath.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibrary>

#include "platform/os/LoadableFile.h"
#include <QScopeGuard>
#include <QWindow>
#include <vector>

QLibrary *hMNILinkDll = nullptr;
QLibrary *hMBILinkDll = nullptr;

namespace {

const QString kMNILib = QStringLiteral("MNILib.dll");
const QString kMBILib = QStringLiteral("MBILib.dll");
// The index database both pickers read.
const QString kIndexProgram = QStringLiteral("MNI");
// Room well beyond what a library may write, so a library that overruns its
// 25 bytes writes into zeros instead of past the end.
constexpr std::size_t kResultBufferSize = 256;

bool bMNILinkRunning = false;
bool bMBILinkRunning = false;

bool isPlainFileName(const QString &name)
{
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') && !name.contains(u'\\') &&
           !name.contains(QChar(0));
}

// Hands the library the connection string of the index database, looked up
// afresh as the program's own connections do.
void PassConnectionString(QLibrary *Handle, const QString &DllName)
{
    TQvConfigInfo config;
    const QByteArray connectionString = config.GetConnectString(kIndexProgram).toUtf8();
    auto proc = reinterpret_cast<TQvSetConnectionStringProc>(GetLinkDllProc(Handle, QStringLiteral("SetConnectionString"), DllName));
    proc(connectionString.constData());
}

QString ResultText(const std::vector<char> &buffer)
{
    return QString::fromUtf8(buffer.data(), qsizetype(qstrnlen(buffer.data(), uint(buffer.size()))));
}

} // namespace

QString LinkDllFileName(const QString &DllName)
{
    QString name = DllName.trimmed();
    if (name.endsWith(QStringLiteral(".so"), Qt::CaseInsensitive) || name.contains(QStringLiteral(".so."), Qt::CaseInsensitive))
        return name;
    if (name.endsWith(QStringLiteral(".dll"), Qt::CaseInsensitive)) name.chop(4);
    if (!name.startsWith(QStringLiteral("lib"), Qt::CaseInsensitive)) name.prepend(QStringLiteral("lib"));
    return name + QStringLiteral(".so");
}

bool IsBareLinkDllName(const QString &DllName) { return isPlainFileName(LinkDllFileName(DllName)); }

QString FindLinkDll(const QString &DllName, QString *FullName)
{
    const QString fileName = LinkDllFileName(DllName);
    if (FullName) *FullName = DllName;
    // The name comes from the program or its settings: a path in it could
    // lead anywhere, so only a bare file name of the library folder is taken.
    if (!isPlainFileName(fileName)) return QString();
    const QString folder = GetLibPath();
    const QString fullName = folder + fileName;
    if (FullName) *FullName = fullName;
    const QString found = QDir::isAbsolutePath(folder) ? plat::findPathNoCase(fullName) : QString();
    return !found.isEmpty() && QFileInfo(found).isFile() ? found : QString();
}

void LoadLinkDll(QLibrary *&Handle, const QString &DllName)
{
    if (Handle) return;
    QString fullName;
    const QString found = FindLinkDll(DllName, &fullName);
    if (found.isEmpty()) throw ELinkDllError(QStringLiteral("%1 not found").arg(fullName));
    const QString refusal = plat::loadRefusal(found);
    if (!refusal.isEmpty()) {
        QvErrorLog::append(QString(), QStringLiteral("LoadLinkDll"), refusal);
        throw ELinkDllError(refusal);
    }

    auto *library = new QLibrary(found);
    // The library makes Qt objects and registers types with Qt; its code must
    // stay mapped after unloading, as Qt may still refer to it.
    library->setLoadHints(QLibrary::PreventUnloadHint);
    if (!library->load()) {
        QvErrorLog::append(QString(), QStringLiteral("LoadLinkDll"), library->errorString());
        delete library;
        throw ELinkDllError(QStringLiteral("Error loading %1").arg(found));
    }
    Handle = library;
}

void FreeLinkDll(QLibrary *&Handle) noexcept
{
    if (!Handle) return;
    Handle->unload();
    delete Handle;
    Handle = nullptr;
}

QFunctionPointer GetLinkDllProc(QLibrary *Handle, const QString &ProcName, const QString &DllName)
{
    const QString file = Handle ? Handle->fileName() : DllName;
    QFunctionPointer proc = Handle ? Handle->resolve(ProcName.toLatin1().constData()) : nullptr;
    if (!proc) throw ELinkDllError(QStringLiteral("Procedure %1 not found in %2.").arg(ProcName, file));
    return proc;
}

std::uintptr_t AppWindowHandle()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) return 0;
    // The window the officer works in: the modal window in front, else the
    // window with the focus. A picker owned by it stands over it and gives it
    // back when it closes, instead of showing over a window further back.
    auto shown = [](const QWindow *w) { return w && w->isVisible() && w->handle(); };
    for (const QWindow *front : {QGuiApplication::modalWindow(), QGuiApplication::focusWindow()})
        if (shown(front)) return std::uintptr_t(front->winId());
    // Else the main window: a shown top-level window of its own (not a dialog
    // or a tool window standing over another).
    auto isMain = [&shown](const QWindow *w) { return shown(w) && w->type() == Qt::Window && !w->transientParent(); };
    for (const QWindow *w : QGuiApplication::topLevelWindows())
        if (isMain(w)) return std::uintptr_t(w->winId());
    return 0;
}

std::uintptr_t SetLinkDllAppHandle(QLibrary *Handle, const QString &DllName)
{
    auto proc = reinterpret_cast<TQvSetAppHandleProc>(GetLinkDllProc(Handle, QStringLiteral("SetAppHandle"), DllName));
    return proc(AppWindowHandle());
}

QString LinkMasterNameIndex(const QString &Key, const QString &UserName, const QString &Description, bool UnloadAfter)
{
    QString result;
    if (bMNILinkRunning) return result;
    bMNILinkRunning = true;
    std::vector<char> buffer;
    const auto done = qScopeGuard([&] {
        if (UnloadAfter) FreeLinkDll(hMNILinkDll);
        bMNILinkRunning = false;
    });

    LoadLinkDll(hMNILinkDll, kMNILib);
    buffer.assign(kResultBufferSize, 0);
    SetLinkDllAppHandle(hMNILinkDll, kMNILib);
    PassConnectionString(hMNILinkDll, kMNILib);
    auto link = reinterpret_cast<TQvMasterNameIndexLinkedProc>(
        GetLinkDllProc(hMNILinkDll, QStringLiteral("MasterNameIndex_Linked"), kMNILib));
    const QByteArray key = Key.toUtf8(), user = UserName.toUtf8(), description = Description.toUtf8();
    link(key.constData(), user.constData(), description.constData(), buffer.data());
    result = ResultText(buffer);
    return result;
}

QString LinkMasterBusinessIndexByType(const QString &Key, const QString &UserName, const QString &Description,
                                      const QString &TypeKey, bool UnloadAfter)
{
    QString result;
    if (bMBILinkRunning) return result;
    bMBILinkRunning = true;
    std::vector<char> buffer;
    const auto done = qScopeGuard([&] {
        if (UnloadAfter) FreeLinkDll(hMBILinkDll);
        bMBILinkRunning = false;
    });

    LoadLinkDll(hMBILinkDll, kMBILib);
    buffer.assign(kResultBufferSize, 0);
    SetLinkDllAppHandle(hMBILinkDll, kMBILib);
    PassConnectionString(hMBILinkDll, kMBILib);
    auto link = reinterpret_cast<TQvMasterBusinessIndexLinkedByTypeProc>(
        GetLinkDllProc(hMBILinkDll, QStringLiteral("MasterBusinessIndex_LinkedByType"), kMBILib));
    const QByteArray key = Key.toUtf8(), user = UserName.toUtf8(), description = Description.toUtf8(),
                     typeKey = TypeKey.toUtf8();
    link(key.constData(), user.constData(), description.constData(), typeKey.constData(), buffer.data());
    result = ResultText(buffer);
    return result;
}
