/*
 * Wraps one report library behind a set of function pointers that exist only while it is loaded.
 * SetEnabled(true) resolves the file, binds the entries and initializes the library; if a step
 * fails, everything is undone before the error goes on. Each report call then checks that the
 * library is loaded, gathers its arguments with ReportArgs, calls the entry and lets CheckLibrary
 * turn the library's last error text into an exception. Entries a library may lack stay null, and
 * each caller decides between a fallback, a message and an error.
 */
#include "reports/utReportOutput.h"

#include "foundation/QvConfigInfo.h"
#include "foundation/QvErrorLog.h"
#include "foundation/utLibPath.h"
#include "platform/db/LongStatements.h"
#include "platform/os/FindPath.h"
#include "platform/seam/BusyCursor.h"
#include "platform/seam/Prompt.h"
#include "reports/utJailRptParams.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include "platform/os/LoadableFile.h"
#include <vector>

namespace {
constexpr int32_t kOutputErrorMax = 1024;
// The lengths told to the library are one less than the buffers, which keeps the last element for
// the terminator.
constexpr int32_t kNameMax = QV_REPORT_PARAM_NAME_SIZE - 1;
constexpr int32_t kValueMax = QV_REPORT_PARAM_VALUE_SIZE - 1;
} // namespace

TqvReportOutput::TqvReportOutput() = default;

TqvReportOutput::~TqvReportOutput()
{
    // An exception leaving a destructor would end the program, so a failing shutdown ends in the
    // log.
    try {
        SetEnabled(false);
    } catch (const std::exception &e) {
        QvErrorLog::append(QString(), QStringLiteral("TqvReportOutput.Destroy"), QString::fromStdString(e.what()));
    }
}

void TqvReportOutput::SetLibraryFileName(const QString &Value)
{
    // Backslashes become slashes first, so that fileName() can cut off a Windows folder on every
    // platform.
    const QString name = QString(Value).trimmed().replace(u'\\', u'/');
    if (QDir::isAbsolutePath(name) && QFileInfo(name).isFile()) {
        FLibraryFileName = QDir::cleanPath(name);
        return;
    }
    // Only the library folder: a library of that name in the working folder
    // or on the loader's path is never the one loaded.
    FLibraryFileName = GetLibPath() + LinkDllFileName(QFileInfo(name).fileName());
}

void TqvReportOutput::SetEnabled(bool Value)
{
    // Enabled() is derived from m_library, so enabling twice cannot load a second copy or
    // initialize it again.
    if (Value == Enabled()) return;
    plat::BusyCursor busy;
    if (Value) {
        Load();
        return;
    }
    // Uninitialize has to run before Unload, which clears its pointer along with the others.
    if (DLLUninitialize) DLLUninitialize();
    Unload();
}

void TqvReportOutput::Load()
{
    // A name never set through SetLibraryFileName is still a bare one.
    QString file = FLibraryFileName;
    if (!QDir::isAbsolutePath(file)) file = GetLibPath() + LinkDllFileName(QFileInfo(file).fileName());
    const QString found = plat::findPathNoCase(file);
    // An empty result is not a refusal; it falls through to the "could not be loaded" error below.
    const QString refusal = found.isEmpty() ? QString() : plat::loadRefusal(found);
    if (!refusal.isEmpty()) {
        QvErrorLog::append(QString(), QStringLiteral("TqvReportOutput.Load"), refusal);
        throw EQvReportOutputError(refusal);
    }
    auto *library = new QLibrary(found.isEmpty() ? file : found);
    // The library makes Qt objects; its code stays mapped after unloading.
    library->setLoadHints(QLibrary::PreventUnloadHint);
    if (found.isEmpty() || !QFileInfo(found).isFile() || !library->load()) {
        QvErrorLog::append(QString(), QStringLiteral("TqvReportOutput.Load"), library->errorString());
        delete library;
        throw EQvReportOutputError(FLibraryFileName + QStringLiteral(" could not be loaded."));
    }
    // From here on Enabled() is true, so any failure below must pass through Unload to leave the
    // object disabled again.
    m_library = library;
    try {
        auto required = [this](auto &entry, const char *name) {
            // The cast takes its type from the member being filled and checks nothing at run time:
            // the declared signature has to match what the library exports under that name.
            entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(m_library->resolve(name));
            if (!entry) Missing(name);
        };
        auto optional = [this](auto &entry, const char *name) {
            entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(m_library->resolve(name));
        };
        // Uninitialize is looked up twice on purpose. Bound here, it is ready for the catch block
        // if a later required entry is absent; the required lookup further down then makes its own
        // absence an error. A library without it gets past this line and stops there with
        // "Procedure Uninitialize not found in ...".
        optional(DLLUninitialize, "Uninitialize");
        optional(DLLGetLastReportError, "GetLastReportError");
        required(DLLInitialize, "Initialize");
        required(DLLCreatePreviewer, "CreatePreviewer");
        required(DLLFreePreviewer, "FreePreviewer");
        required(DLLResetPreview, "ResetPreview");
        required(DLLPrintReport, "PrintReport");
        required(DLLPreviewReport, "PreviewReport");
        optional(DLLPreviewReport2, "PreviewReport2");
        optional(DLLPreviewReport3, "PreviewReport3");
        optional(DLLSaveReportToPDF, "SaveReportToPDF");
        optional(DLLDesignReport, "DesignReport");
        optional(DLLSetLabels, "SetLabels");
        required(DLLUninitialize, "Uninitialize");
        optional(DLLSetReportID, "SetReportID");
        optional(DLLGetParamNames, "GetParamNames");
        optional(DLLGetParamValue, "GetParamValue");
        optional(DLLSetParamValue, "SetParamValue");
        optional(DLLGetParamCount, "GetParamCount");
        DLLInitialize(AppWindowHandle());
        // Initialize has no result that is looked at here; a failure shows only through the
        // library's error text, which this raises.
        CheckLibrary();
        // The library reads the jail database of this workstation's site.
        if (auto connect = reinterpret_cast<TQvRptSetConnectionString>(m_library->resolve("SetConnectionString"))) {
            TQvConfigInfo config;
            // The UTF-8 temporary lives until the end of this statement, so the pointer is good
            // only during the call.
            connect(config.GetConnectString(QStringLiteral("JAIL")).toUtf8().constData());
        }
    } catch (...) {
        // The library is shut down while its pointers are still valid, then dropped, and the
        // caller gets the original exception.
        if (DLLUninitialize) DLLUninitialize();
        Unload();
        throw;
    }
}

void TqvReportOutput::Unload() noexcept
{
    if (m_library) {
        if (!m_library->unload())
            QvErrorLog::append(QString(), QStringLiteral("TqvReportOutput.Unload"), m_library->errorString());
        delete m_library;
        m_library = nullptr;
    }
    // Null pointers are how the callers recognise an absent optional entry, so none may survive
    // from the previous library: the next one loaded may not have it.
    DLLInitialize = nullptr;
    DLLCreatePreviewer = nullptr;
    DLLFreePreviewer = DLLResetPreview = DLLUninitialize = nullptr;
    DLLPrintReport = DLLPreviewReport = DLLDesignReport = DLLSetLabels = nullptr;
    DLLPreviewReport2 = nullptr;
    DLLPreviewReport3 = nullptr;
    DLLSaveReportToPDF = nullptr;
    DLLSetReportID = nullptr;
    DLLGetParamNames = nullptr;
    DLLGetParamValue = nullptr;
    DLLSetParamValue = nullptr;
    DLLGetParamCount = nullptr;
    DLLGetLastReportError = nullptr;
}

void TqvReportOutput::Missing(const char *name) const
{
    throw EQvReportOutputError(QStringLiteral("Procedure %1 not found in %2.").arg(QLatin1String(name), FLibraryFileName));
}

void TqvReportOutput::RequireEnabled() const
{
    if (!m_library) throw EQvReportOutputError(QStringLiteral("Report library %1 is not loaded.").arg(FLibraryFileName));
}

void TqvReportOutput::CheckLibrary() const
{
    // A library that does not export GetLastReportError cannot report a failure this way, so its
    // calls count as successful.
    if (!DLLGetLastReportError) return;
    // One byte more than the size passed on, and the last byte is forced to zero below, so the
    // text ends even if the library fills all 1024.
    std::vector<char> buffer(size_t(kOutputErrorMax) + 1, 0);
    DLLGetLastReportError(buffer.data(), kOutputErrorMax);
    buffer.back() = 0;
    const QString message = QString::fromUtf8(buffer.data());
    if (!message.isEmpty()) throw EQvReportOutputError(message);
}

TqvReportOutput::Args TqvReportOutput::ReportArgs() const
{
    // The result owns the UTF-8 bytes, so callers must keep it in a named variable until the
    // library returns. The parameter object is passed as a pointer, null when none is set.
    return {FReportNumber.toUtf8(), FUserName.toUtf8(), FIsCopy ? 1 : 0, FParams ? FParams->Abi() : nullptr};
}

void TqvReportOutput::Preview()
{
    RequireEnabled();
    const plat::LongStatements mayRunLong;
    const Args a = ReportArgs();
    // The older entry has no previewer argument, so UsePreviewer has no effect on a library that
    // offers only PreviewReport.
    if (DLLPreviewReport2)
        DLLPreviewReport2(a.number.constData(), a.user.constData(), a.copy, a.params, FUsePreviewer ? 1 : 0);
    else
        DLLPreviewReport(a.number.constData(), a.user.constData(), a.copy, a.params);
    CheckLibrary();
}

void TqvReportOutput::PreviewEx(bool &WasPrinted)
{
    RequireEnabled();
    const plat::LongStatements mayRunLong;
    // Set before the call because only PreviewReport3 can report otherwise; with the two older
    // entries the answer stays true.
    WasPrinted = true;
    const Args a = ReportArgs();
    if (DLLPreviewReport3) {
        // Starts at 1, so a library that never writes to it also counts as printed.
        int32_t printed = 1;
        DLLPreviewReport3(a.number.constData(), a.user.constData(), a.copy, a.params, FUsePreviewer ? 1 : 0, &printed);
        WasPrinted = printed != 0;
    } else if (DLLPreviewReport2) {
        DLLPreviewReport2(a.number.constData(), a.user.constData(), a.copy, a.params, FUsePreviewer ? 1 : 0);
    } else {
        DLLPreviewReport(a.number.constData(), a.user.constData(), a.copy, a.params);
    }
    CheckLibrary();
}

void TqvReportOutput::Print()
{
    RequireEnabled();
    const plat::LongStatements mayRunLong;
    const Args a = ReportArgs();
    DLLPrintReport(a.number.constData(), a.user.constData(), a.copy, a.params);
    CheckLibrary();
}

void TqvReportOutput::SaveToPDF(const QString &AFileName)
{
    RequireEnabled();
    const plat::LongStatements mayRunLong;
    // Optional at load time, so its absence surfaces only when a PDF is asked for; Missing throws
    // and nothing below runs.
    if (!DLLSaveReportToPDF) Missing("SaveReportToPDF");
    const Args a = ReportArgs();
    const QByteArray file = AFileName.toUtf8();
    DLLSaveReportToPDF(file.constData(), a.number.constData(), a.user.constData(), a.copy, a.params);
    CheckLibrary();
}

void TqvReportOutput::Design()
{
    RequireEnabled();
    // Here an absent entry is told to the user and the method returns normally, so a caller cannot
    // tell this from a finished design session.
    if (!DLLDesignReport) {
        plat::Prompt::current().information(QStringLiteral("This report does not support designing."));
        return;
    }
    const Args a = ReportArgs();
    DLLDesignReport(a.number.constData(), a.user.constData(), a.copy, a.params);
    CheckLibrary();
}

void TqvReportOutput::SetLabels()
{
    RequireEnabled();
    if (!DLLSetLabels) {
        plat::Prompt::current().information(QStringLiteral("DLLSetLabels was not assigned."));
        return;
    }
    const Args a = ReportArgs();
    DLLSetLabels(a.number.constData(), a.user.constData(), a.copy, a.params);
    CheckLibrary();
}

void TqvReportOutput::SetReportID(const QString &sReportID)
{
    RequireEnabled();
    if (!DLLSetReportID) Missing("SetReportID");
    DLLSetReportID(sReportID.toUtf8().constData());
    CheckLibrary();
}

void *TqvReportOutput::CreatePreviewer()
{
    RequireEnabled();
    void *previewer = DLLCreatePreviewer();
    CheckLibrary();
    return previewer;
}

void TqvReportOutput::FreePreviewer()
{
    RequireEnabled();
    DLLFreePreviewer();
    CheckLibrary();
}

void TqvReportOutput::ResetPreview()
{
    RequireEnabled();
    DLLResetPreview();
    CheckLibrary();
}

int TqvReportOutput::ParamCount()
{
    RequireEnabled();
    if (!DLLGetParamCount) Missing("GetParamCount");
    return int(DLLGetParamCount());
}

bool TqvReportOutput::ParamsEditable() const
{
    // Editing needs all four entries together. While disabled this answers false instead of
    // raising, so it can be asked at any time.
    return Enabled() && DLLSetParamValue && DLLGetParamValue && DLLGetParamNames && DLLGetParamCount;
}

void TqvReportOutput::GetParamNames(QStringList &AParamNames)
{
    RequireEnabled();
    if (!DLLGetParamNames) Missing("GetParamNames");
    const int count = ParamCount();
    // Also keeps a negative count from becoming a huge size_t in the allocation below. The
    // caller's list is left as it was.
    if (count <= 0) return;
    // Exactly as many buffers as the library counts, whatever their number.
    std::vector<std::vector<char>> buffers(size_t(count), std::vector<char>(QV_REPORT_PARAM_NAME_SIZE, 0));
    std::vector<char *> names;
    // These pointers refer into the buffers, which must not be resized until the library has
    // filled them.
    for (auto &b : buffers) names.push_back(b.data());
    DLLGetParamNames(names.data(), int32_t(count), kNameMax);
    CheckLibrary();
    for (auto &b : buffers) {
        b.back() = 0;
        const QString name = QString::fromUtf8(b.data());
        // Names are appended to what the list already holds: "BookNo" becomes "BookNo=", ready for
        // a value after the sign.
        if (!name.isEmpty()) AParamNames << name + u'=';
    }
}

QVariant TqvReportOutput::GetParamValue(const QString &AParamName)
{
    RequireEnabled();
    if (!DLLGetParamValue) Missing("GetParamValue");
    // The value comes back as UTF-16, so the size counts 16-bit units, not bytes, while the name
    // goes out as UTF-8.
    std::vector<uint16_t> buffer(QV_REPORT_PARAM_VALUE_SIZE, 0);
    DLLGetParamValue(AParamName.toUtf8().constData(), buffer.data(), kValueMax);
    CheckLibrary();
    buffer.back() = 0;
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(buffer.data()));
}

void TqvReportOutput::SetParamValue(const QString &AParamName, const QVariant &AParamValue)
{
    RequireEnabled();
    if (!DLLSetParamValue) Missing("SetParamValue");
    // The value travels as text whatever its type; an invalid or null variant arrives as an empty
    // string.
    DLLSetParamValue(AParamName.toUtf8().constData(), AParamValue.toString().toUtf8().constData());
    CheckLibrary();
}
