#pragma once

/*
 * The C interface of the report engine library (libCrystal.so in the library
 * folder) that `TQvCrystalEx` loads. Texts go both ways as UTF-8, zero-ended;
 * Booleans and the export type are 32-bit integers; a parent window is the
 * caller's QWidget (both sides use the same Qt), or null.
 *
 * Required exports: PassParametersAndShow, PassParametersAndExport,
 * GetParametersAndShow, ShowReport, DeleteReport, EditParameters,
 * SetSubRptParams, CancelReport, CancelViewer, ResizeViewer,
 * RegisterReportCallback. Optional: PassParametersAndPrint, SetShowSummary,
 * SetSelectPrinter, SetConnectionString, SetConnectionStringAllowDBOverride,
 * GetReportDescription, GetLastReportError.
 *
 * The parameter text is lines of name=value, each ended by CR LF.
 * PassParametersAndShow with no parent shows the report in a window of the
 * engine's own and returns when it is closed; with a parent, it puts its
 * viewer inside that window, returns, and keeps the viewer until
 * CancelViewer. PassParametersAndExport returns when the file is complete.
 *
 * A call that fails leaves its message for GetLastReportError, which copies
 * it (at most maxLength bytes and a zero) into the caller's buffer, and an
 * empty text when the last call succeeded.
 */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A callback without arguments: code and the data it is called with. */
typedef struct TQvCallback {
    void (*code)(void *data);
    void *data;
} TQvCallback;

/* The engine's status messages: report kind, message, critical (0 or 1). */
typedef struct TQvReportCallback {
    void (*code)(void *data, const char *reportType, const char *message, int32_t critical);
    void *data;
} TQvReportCallback;

/* Export formats, passed as their number. */
typedef enum TQvCrExportType {
    AdobeAcrobatPDF = 0,
    CrystalReportRPT = 1,
    HTML32 = 2,
    HTML40 = 3,
    MSExcel = 4,
    MSWord = 5,
    ODBCTable = 6,
    Records = 7,
    ReportDefinition = 8,
    RichText = 9,
    SeparatedValues = 10,
    TabSeparatedText = 11,
    TextFormat = 12,
    XML1 = 13
} TQvCrExportType;

typedef void (*TPassParametersAndShow)(void *parent, TQvCallback proc, const char *name, const char *paramValues);
typedef void (*TPassParametersAndExport)(void *parent, TQvCallback proc, const char *reportFile, const char *exportFile,
                                         int32_t exportType, const char *paramValues);
typedef void (*TPassParametersAndPrint)(void *parent, TQvCallback proc, const char *reportFile, const char *paramValues);
typedef void (*TGetParametersAndShow)(void *parent, TQvCallback proc, const char *name);
typedef void (*TShowReport)(const char *name, TQvReportCallback proc);
typedef void (*TDeleteReport)(const char *name);
typedef int32_t (*TEditParameters)(const char *name);
typedef void (*TSetShowSummary)(int32_t showSummary);
typedef void (*TSetSelectPrinter)(int32_t selectPrinter);
typedef void (*TSetSubRptParams)(int32_t setSubRptParams);
typedef void (*TSetConnectionString)(const char *connectionString);
typedef void (*TSetConnectionStringAllowDBOverride)(const char *connectionString);
typedef void (*TCancelReport)(void);
typedef void (*TCancelViewer)(void);
typedef void (*TResizeViewer)(void);
typedef void (*TRegisterReportCallback)(TQvReportCallback proc);
typedef void (*TGetReportDescription)(const char *reportFile, char *description, int32_t maxLength);
typedef void (*TGetLastReportError)(char *message, int32_t maxLength);

#ifdef __cplusplus
}
#endif
