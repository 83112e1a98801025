#pragma once

#include "foundation/utQVLinkDll.h"
#include "reports/utQvCrystalTypes.h"

#include <QString>
#include <QVariant>

class QLibrary;
class QWidget;

// A report engine library that is not loaded, or a call it refused.
class EQvCrystalError : public ELinkDllError {
public:
    using ELinkDllError::ELinkDllError;
};

// The parameter text for the engine: AParamNames split as a ";" list (blanks
// also part names; a double-quoted name keeps its blanks), one name=value line
// per name, each ended by CR LF. One name takes AParamValues whole (or its
// only element); several take the elements of a list in order. A date, time
// or date-time value is written in ISO 8601 ("2027-03-01", "14:30:00",
// "2027-03-01 14:30:00"), never in a workstation's format. Raises
// EQvCrystalError, passing nothing, when a value is missing, or when a name
// holds "=" or a line break or a value a line break: either would add or
// change another parameter.
QString QvCrystalParamText(const QString &AParamNames, const QVariant &AParamValues);

// The report engine library: loaded from the library folder by absolute
// path, its entry points bound, calls forwarded to it.
class TQvCrystalEx {
public:
    // An empty name means "Crystal.dll", that is libCrystal.so of the library
    // folder; a bare name is found there (without regard to case); a name
    // with a folder part is that file (a relative one below the library
    // folder). A library that cannot be loaded is reported with
    // "<file> Could not be loaded." and leaves the wrapper unloaded; a
    // missing required export raises "Procedure <name> not found in <file>."
    // with nothing left loaded.
    explicit TQvCrystalEx(const QString &ADLLFileName = {});
    // Unloads the library; never throws (a refusal is logged).
    ~TQvCrystalEx();
    TQvCrystalEx(const TQvCrystalEx &) = delete;
    TQvCrystalEx &operator=(const TQvCrystalEx &) = delete;

    // Unloads the library now; raises "<file> could not be unloaded." when
    // the system refuses.
    void Unload();

    QLibrary *DLLHandle() const { return m_library; }
    bool DLLLoaded() const { return m_library != nullptr; }
    QString DLLFileName() const { return m_fileName; }

    // Every call below raises "Report engine <file> is not loaded." on a
    // wrapper whose library did not load, and the engine's own message when
    // the engine reports a failure.
    void PassParamsAndOpen(QWidget *Parent, TQvCallback AProc, const QString &sReportName, const QString &AParamNames,
                           const QVariant &AParamValues);
    void PassParamsAndExport(QWidget *Parent, TQvCallback AProc, const QString &sCrystalFilename,
                             const QString &sExportFileName, TQvCrExportType ExportType, const QString &AParamNames,
                             const QVariant &AParamValues);
    void PassParamsAndPrint(QWidget *Parent, TQvCallback AProc, const QString &sCrystalFilename,
                            const QString &AParamNames, const QVariant &AParamValues);
    void GetParametersAndShow(QWidget *Parent, TQvCallback AProc, const QString &SName);
    void ShowReport(const QString &sName, TQvReportCallback AProc);
    void DeleteReport(const QString &sName);
    bool EditParameters(const QString &sName);
    // Without the export in the library these two do nothing.
    void SetShowSummary(bool bShowSummary);
    void SetSelectPrinter(bool bSelectPrinter);
    void SetSubRptParams(bool bSetSubRptParams);
    // The connection string is never logged or shown.
    void SetConnectionString(const QString &AConnectionString);
    void SetConnectionStringAllowDBOverride(const QString &AConnectionString);
    void CancelReport();
    void CancelViewer();
    void ResizeViewer();
    void RegisterReportCallback(TQvReportCallback AProc);
    QString GetReportDescription(const QString &AReportFileName);

private:
    void Load();
    void Bind();
    void RequireLoaded() const;
    template <class F> F Optional(F entry, const char *name) const;
    // Raises the engine's message when its last call failed.
    void CheckEngine() const;

    QString m_fileName;
    QLibrary *m_library = nullptr;

    TPassParametersAndShow xPassParametersAndShow = nullptr;
    TPassParametersAndExport xPassParametersAndExport = nullptr;
    TPassParametersAndPrint xPassParametersAndPrint = nullptr;
    TGetParametersAndShow xGetParametersAndShow = nullptr;
    TShowReport xShowReport = nullptr;
    TDeleteReport xDeleteReport = nullptr;
    TEditParameters xEditParameters = nullptr;
    TSetShowSummary xSetShowSummary = nullptr;
    TSetSelectPrinter xSetSelectPrinter = nullptr;
    TSetSubRptParams xSetSubRptParams = nullptr;
    TSetConnectionString xSetConnectionString = nullptr;
    TSetConnectionStringAllowDBOverride xSetConnectionStringAllowDBOverride = nullptr;
    TCancelReport xCancelReport = nullptr;
    TCancelViewer xCancelViewer = nullptr;
    TResizeViewer xResizeViewer = nullptr;
    TRegisterReportCallback xRegisterReportCallback = nullptr;
    TGetReportDescription xGetReportDescription = nullptr;
    TGetLastReportError xGetLastReportError = nullptr;
};
