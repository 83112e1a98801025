#pragma once

#include "foundation/utQVLinkDll.h"
#include "reports/qvReportLibraryAbi.h"

#include <QString>
#include <QStringList>
#include <QVariant>

class QLibrary;
class TReportParams;

// A report library that cannot be loaded or used, or a call it refused.
class EQvReportOutputError : public ELinkDllError {
public:
    using ELinkDllError::ELinkDllError;
};

// One report library: loaded from the library folder by absolute path when
// enabled, its entry points bound, and called with a record number, the
// user's name and an optional parameter object.
class TqvReportOutput {
public:
    TqvReportOutput();
    // Disables the wrapper; never throws (a failure is logged).
    ~TqvReportOutput();
    TqvReportOutput(const TqvReportOutput &) = delete;
    TqvReportOutput &operator=(const TqvReportOutput &) = delete;

    bool Enabled() const { return m_library != nullptr; }
    // True loads the library, binds it and calls its Initialize; a failure
    // ("<file> could not be loaded.", "Procedure <name> not found in
    // <file>." or the library's own message) leaves it unloaded and
    // disabled, and is raised. False calls Uninitialize and unloads. The
    // same value again does nothing.
    void SetEnabled(bool Value);

    QString LibraryFileName() const { return FLibraryFileName; }
    // An absolute name of an existing file is kept; any other name becomes
    // the library folder and its file part ("HMVisitorsPRint.dll" is
    // libHMVisitorsPRint.so there). The working folder is never looked at.
    void SetLibraryFileName(const QString &Value);
    QString ReportNumber() const { return FReportNumber; }
    void SetReportNumber(const QString &Value) { FReportNumber = Value; }
    QString UserName() const { return FUserName; }
    void SetUserName(const QString &Value) { FUserName = Value; }
    bool IsCopy() const { return FIsCopy; }
    void SetIsCopy(bool Value) { FIsCopy = Value; }
    bool UsePreviewer() const { return FUsePreviewer; }
    void SetUsePreviewer(bool Value) { FUsePreviewer = Value; }
    // Not owned; may be null.
    TReportParams *Params() const { return FParams; }
    void SetParams(TReportParams *Value) { FParams = Value; }

    // Every call below raises "Report library <file> is not loaded." when
    // disabled, and the library's own message when it reports a failure.
    void Preview();
    // WasPrinted is True unless the library says otherwise.
    void PreviewEx(bool &WasPrinted);
    void Print();
    void SaveToPDF(const QString &AFileName);
    void Design();
    void SetLabels();
    void SetReportID(const QString &sReportID);
    // The library's preview widget (a QWidget), kept by the library until
    // FreePreviewer.
    void *CreatePreviewer();
    void FreePreviewer();
    void ResetPreview();

    int ParamCount();
    bool ParamsEditable() const;
    // Adds "name=" for each non-empty name the library gives.
    void GetParamNames(QStringList &AParamNames);
    QVariant GetParamValue(const QString &AParamName);
    void SetParamValue(const QString &AParamName, const QVariant &AParamValue);

private:
    void Load();
    void Unload() noexcept;
    void RequireEnabled() const;
    void CheckLibrary() const;
    [[noreturn]] void Missing(const char *name) const;

    struct Args {
        QByteArray number, user;
        int32_t copy;
        const QvJailReportParams *params;
    };
    Args ReportArgs() const;

    QLibrary *m_library = nullptr;
    QString FLibraryFileName = QStringLiteral("OffenseReportPrint.dll");
    QString FUserName, FReportNumber;
    bool FUsePreviewer = true, FIsCopy = false;
    TReportParams *FParams = nullptr;

    TQvRptInitialize DLLInitialize = nullptr;
    TQvRptCreatePreviewer DLLCreatePreviewer = nullptr;
    TQvRptNoArgs DLLFreePreviewer = nullptr, DLLResetPreview = nullptr, DLLUninitialize = nullptr;
    TQvRptReport DLLPrintReport = nullptr, DLLPreviewReport = nullptr, DLLDesignReport = nullptr, DLLSetLabels = nullptr;
    TQvRptReport2 DLLPreviewReport2 = nullptr;
    TQvRptReport3 DLLPreviewReport3 = nullptr;
    TQvRptSaveToPDF DLLSaveReportToPDF = nullptr;
    TQvRptSetReportID DLLSetReportID = nullptr;
    TQvRptGetParamNames DLLGetParamNames = nullptr;
    TQvRptGetParamValue DLLGetParamValue = nullptr;
    TQvRptSetParamValue DLLSetParamValue = nullptr;
    TQvRptGetParamCount DLLGetParamCount = nullptr;
    TQvRptGetLastReportError DLLGetLastReportError = nullptr;
};
