/*
 * Binds three outside libraries at run time and calls their exports: a sentencing library, a
 * fingerprint submission library and a capture-and-match library. The first two are held in
 * globals and reused until another name is asked for, an export fails to bind or the application
 * object goes; the third is loaded and unloaded around a single call. Every file name passes
 * through libraryFile and then load, which log most refusals and hand back nothing. Callers of the
 * sentencing function pointers must first get true from LoadSentencingDll, since the pointers are
 * null before it and after FreeSentencingDll.
 */
#include "booking/utHMLibraryLinks.h"

#include "foundation/QvErrorLog.h"
#include "foundation/dmSharedINI.h"
#include "foundation/utLibPath.h"
#include "foundation/utQVLinkDll.h"
#include "platform/seam/Prompt.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLibrary>

#include "platform/os/LoadableFile.h"
#include <memory>

// Non-null only once all five sentencing exports are bound. The function pointers below point into
// this library's code, so they live no longer than it does.
QLibrary *hSentencingDll = nullptr;
QString sSentencingDllName;
TShowSentenceFormProc ShowSentenceForm = nullptr;
TReturnANumberProc ReturnANumber = nullptr;
TUpdateAllCaseValuesProc UpdateAllCaseValues = nullptr;
TUpdateAllInmateValuesProc UpdateAllInmateValues = nullptr;
TAddAdjustmentProc AddAdjustment = nullptr;
QLibrary *hFingerPrintDll = nullptr;
QString sFingerPrintDllName;

namespace {

const QString kSentencingIncompatible = QStringLiteral(
    "Holdmark.Exe and the Sentencing DLL may not be compatible \r\nversions.  Contact your manager of Information Systems, or "
    "\r\nQuorvane technical support.");
const QString kFingerPrintIncompatible = QStringLiteral(
    "Holdmark.Exe and the FingerPrint DLL may not be compatible versions.\r\nContact your manager of Information Systems, or "
    "\r\nQuorvane technical support.");

// Both kept libraries go when the program ends.
void freeAtExit()
{
    // One registration serves both libraries, because each free routine does nothing harmful when
    // its library was never loaded. Without an application object the flag stays false, so a later
    // load tries again.
    static bool registered = false;
    if (registered || !QCoreApplication::instance()) return;
    registered = true;
    qAddPostRoutine([] {
        FreeSentencingDll();
        FreeFingerPrintDll();
    });
}

// The library file of a bare name in the library folder; empty (and noted)
// for a name that is refused or not there. Nothing is loaded.
QString libraryFile(const QString &DllName, const char *routine)
{
    const QString name = DllName.trimmed();
    if (name.isEmpty()) return QString();
    // Two dots anywhere refuse the name, even inside it, as in "a..b.dll". An empty name was
    // already turned away above without a log entry.
    if (name.contains(QStringLiteral("..")) || !IsBareLinkDllName(name)) {
        QvErrorLog::append(QString(), QLatin1String(routine), QStringLiteral("Library name refused: %1").arg(name));
        return QString();
    }
    return FindLinkDll(name);
}

// The library loaded, or nullptr; the loader's reason goes to the local error log.
std::unique_ptr<QLibrary> load(const QString &file, const char *routine)
{
    if (file.isEmpty()) return nullptr;
    // Asked before QLibrary sees the file, because loading a library already runs its start-up
    // code.
    const QString refusal = plat::loadRefusal(file);
    if (!refusal.isEmpty()) {
        QvErrorLog::append(QString(), QLatin1String(routine), refusal);
        return nullptr;
    }
    auto library = std::make_unique<QLibrary>(file);
    if (!library->load()) {
        QvErrorLog::append(QString(), QLatin1String(routine), library->errorString());
        return nullptr;
    }
    return library;
}

// A null module gives nullptr silently; a missing export shows the officer two prompts, the
// loader's error and then the given compatibility text.
QFunctionPointer bindOrReport(QLibrary *Module, const QString &ProcName, const QString &Incompatible)
{
    if (!Module) return nullptr;
    if (QFunctionPointer proc = Module->resolve(ProcName.toLatin1().constData())) return proc;
    plat::Prompt::current().error(Module->errorString() + QStringLiteral("\r\nGetProcAddress() failed to find Address of procedure ") +
                                  ProcName + QStringLiteral(" in ") + Module->fileName());
    plat::Prompt::current().warning(Incompatible);
    return nullptr;
}

// Takes the pointer by reference so that the caller's global is nulled too. The explicit unload is
// needed because deleting a QLibrary leaves the library in memory.
void unload(QLibrary *&library) noexcept
{
    if (!library) return;
    library->unload();
    delete library;
    library = nullptr;
}

// The result points into the string's own zero-terminated buffer, so the string must outlive the
// call that uses it and stay unchanged.
const QvWideChar *wide(const QString &text) { return reinterpret_cast<const QvWideChar *>(text.utf16()); }

// The capture-and-match library for one call; freed when it goes.
struct OneCallLibrary {
    // Unloaded in the destructor, before the unique_ptr deletes the object, so the library also
    // goes when captureExport throws.
    std::unique_ptr<QLibrary> library;
    ~OneCallLibrary()
    {
        if (library) library->unload();
    }
};

// The capture-and-match library of a path in the library folder.
QString captureLibraryFile(const QString &DllPath, const char *routine)
{
    QString name = DllPath.trimmed();
    QString folder;
    try {
        folder = GetLibPath();
    } catch (...) {
        return QString();
    }
    // Reduces a full path to the bare name libraryFile expects: with the folder "C:\Lib\",
    // "C:\Lib\match.dll" becomes "match.dll". The comparison is case-sensitive; a path that
    // doesn't match goes on whole to the name check.
    if (!folder.isEmpty() && name.startsWith(folder)) name = name.mid(folder.size());
    return libraryFile(name, routine);
}

// Proc appears only in the return type, so each caller must name it. A missing export is logged
// under the export's name and then thrown.
template <class Proc>
Proc captureExport(OneCallLibrary &dll, const QString &DllPath, const char *name)
{
    auto proc = reinterpret_cast<Proc>(dll.library->resolve(name));
    if (!proc) {
        QvErrorLog::append(QString(), QLatin1String(name), dll.library->errorString());
        throw ELinkDllError(QStringLiteral("Error loading ") + DllPath);
    }
    return proc;
}

} // namespace

void FreeSentencingDll() noexcept
{
    unload(hSentencingDll);
    sSentencingDllName.clear();
    // Cleared with the library, as a pointer left behind would lead into unloaded code.
    ShowSentenceForm = nullptr;
    ReturnANumber = nullptr;
    UpdateAllCaseValues = nullptr;
    UpdateAllInmateValues = nullptr;
    AddAdjustment = nullptr;
}

void FreeFingerPrintDll() noexcept
{
    unload(hFingerPrintDll);
    sFingerPrintDllName.clear();
}

QFunctionPointer GetSentencingDllProc(QLibrary *Module, const QString &ProcName)
{
    return bindOrReport(Module, ProcName, kSentencingIncompatible);
}

QFunctionPointer GetFingerPrintDllProc(QLibrary *Module, const QString &ProcName)
{
    return bindOrReport(Module, ProcName, kFingerPrintIncompatible);
}

bool LoadSentencingDll(const QString &DllName)
{
    const QString name = DllName.trimmed();
    // Names are compared trimmed and without case, so " SENT.DLL " keeps a loaded "Sent.dll".
    if (hSentencingDll && sSentencingDllName.compare(name, Qt::CaseInsensitive) != 0) FreeSentencingDll();
    if (hSentencingDll) return true;

    sSentencingDllName = name;
    std::unique_ptr<QLibrary> library = load(libraryFile(name, "LoadSentencingDll"), "LoadSentencingDll");
    if (!library) {
        FreeSentencingDll();
        return false;
    }
    QLibrary *module = library.get();
    // Each export is looked up only if the one before it was found, so a failure prompts for one
    // procedure only. The chain relies on all five pointers being null at this point, and a
    // non-null AddAdjustment then proves that all are bound.
    ShowSentenceForm = reinterpret_cast<TShowSentenceFormProc>(GetSentencingDllProc(module, QStringLiteral("ShowSentenceForm")));
    if (ShowSentenceForm)
        ReturnANumber = reinterpret_cast<TReturnANumberProc>(GetSentencingDllProc(module, QStringLiteral("ReturnANumber")));
    if (ReturnANumber)
        UpdateAllCaseValues = reinterpret_cast<TUpdateAllCaseValuesProc>(GetSentencingDllProc(module, QStringLiteral("UpdateAllCaseValues")));
    if (UpdateAllCaseValues)
        UpdateAllInmateValues =
            reinterpret_cast<TUpdateAllInmateValuesProc>(GetSentencingDllProc(module, QStringLiteral("UpdateAllInmateValues")));
    if (UpdateAllInmateValues)
        AddAdjustment = reinterpret_cast<TAddAdjustmentProc>(GetSentencingDllProc(module, QStringLiteral("AddAdjustment")));
    if (!AddAdjustment) {
        // The global handle is still null here, so FreeSentencingDll clears only the name and the
        // pointers; the library itself must be unloaded through the local owner.
        library->unload();
        FreeSentencingDll();
        return false;
    }
    hSentencingDll = library.release();
    freeAtExit();
    return true;
}

// Returns false after a prompt when a setting or the export is missing, and throws ELinkDllError
// when the library can't be loaded. True says only that the export was called.
bool ProcessFingerPrintInDll(const QString &BookNo, const QString &MNINo)
{
    const QString group = QStringLiteral("FingerPrintInterface");
    // Without the shared settings object both values read as empty and end in the warnings below,
    // before any library is touched.
    const QString name =
        dtmSharedINI ? dtmSharedINI->GetStringValue(group, QStringLiteral("FingerPrintDLLName"), QString()).trimmed() : QString();
    const QString agency =
        dtmSharedINI ? dtmSharedINI->GetStringValue(group, QStringLiteral("DestinationAgency"), QString()).trimmed() : QString();
    if (name.isEmpty()) {
        plat::Prompt::current().warning(QStringLiteral(
            "Invalid configuration, System does not know which Fingerprint Dll to load.\r\nPlease contact your system administrator."));
        return false;
    }
    if (agency.isEmpty()) {
        plat::Prompt::current().warning(
            QStringLiteral("Invalid configuration, System does not know the destination agency. \r\nUsually the destination agency "
                           "is the State agency we are submitting to.\r\nPlease contact your system administrator."));
        return false;
    }

    // The same library stays loaded; another name frees the one in use.
    if (hFingerPrintDll && sFingerPrintDllName.compare(name, Qt::CaseInsensitive) != 0) FreeFingerPrintDll();
    if (!hFingerPrintDll) {
        std::unique_ptr<QLibrary> library = load(libraryFile(name, "ProcessFingerPrintInDll"), "ProcessFingerPrintInDll");
        // The command tells the officer; the reason is in the local error log.
        if (!library) {
            QString folder;
            // The folder only completes the message; if it can't be read, the error still goes out
            // with the name alone.
            try {
                folder = GetLibPath();
            } catch (...) {
            }
            throw ELinkDllError(QStringLiteral("Error loading ") + folder + name);
        }
        hFingerPrintDll = library.release();
        sFingerPrintDllName = name;
        freeAtExit();
    }
    // Looked up on every call, so no pointer has to be cleared when the library is freed.
    auto process = reinterpret_cast<TProcessFingerPrintProc>(GetFingerPrintDllProc(hFingerPrintDll, QStringLiteral("ProcessFingerPrint")));
    if (!process) {
        QString folder;
        try {
            folder = GetLibPath();
        } catch (...) {
        }
        // Dropped so that the next call loads the library afresh instead of reusing one without
        // the export.
        FreeFingerPrintDll();
        plat::Prompt::current().warning(QStringLiteral("Dll ") + folder + name + QStringLiteral("Could not be found"));
        return false;
    }
    // Named copies keep the trimmed text alive while the library reads it through wide().
    const QString bookNo = BookNo.trimmed(), mniNo = MNINo.trimmed();
    process(wide(bookNo), wide(mniNo));
    return true;
}

int MatchAllPrintsInDll(const QString &DllPath, const QString &MNINo, const QString &BookNo, const QString &PerNo, int MinPercentage)
{
    OneCallLibrary dll{load(captureLibraryFile(DllPath, "MatchAllPrintsInDll"), "MatchAllPrintsInDll")};
    // A release check that cannot run must not read as a miss to try again.
    if (!dll.library) throw ELinkDllError(QStringLiteral("Error loading ") + DllPath);
    auto match = captureExport<TMatchAllPrintsProc>(dll, DllPath, "MatchAllPrints");
    return match(wide(MNINo), wide(BookNo), wide(PerNo), MinPercentage, AppWindowHandle());
}

int CaptureAndMatchAllPrintsInDll(const QString &DllPath, const QString &MNINo, const QString &BookNo, const QString &PerNo,
                                  quint16 MinToCapture, int MinPercentage, bool Capture)
{
    OneCallLibrary dll{load(captureLibraryFile(DllPath, "CaptureAndMatchAllPrintsInDll"), "CaptureAndMatchAllPrintsInDll")};
    // A library that can't be loaded gives 0 here, while a missing export still throws from
    // captureExport.
    if (!dll.library) return 0;
    auto capture = captureExport<TCaptureAndMatchAllPrintsProc>(dll, DllPath, "CaptureAndMatchAllPrints");
    return capture(wide(MNINo), wide(BookNo), wide(PerNo), MinToCapture, MinPercentage, Capture ? 1 : 0, AppWindowHandle());
}
