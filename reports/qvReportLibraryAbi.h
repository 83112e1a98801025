#pragma once

/*
 * The C interface of a report library (for example libHMVisitorsPRint.so in
 * the library folder) that `TqvReportOutput` loads. Texts go to the library
 * as UTF-8, zero-ended; Booleans are 32-bit integers (0 or 1).
 *
 * The report arguments, in this order: the record number the report is
 * about, the user's name, whether the print is a copy, and the parameter
 * object (a QvJailReportParams, or null).
 *
 * Required exports: Initialize, Uninitialize, CreatePreviewer,
 * FreePreviewer, ResetPreview, PrintReport, PreviewReport. Optional:
 * PreviewReport2, PreviewReport3, SaveReportToPDF, DesignReport, SetLabels,
 * SetReportID, GetParamCount, GetParamNames, GetParamValue, SetParamValue,
 * GetLastReportError, SetConnectionString.
 *
 * Initialize receives the program's main window (a WId, 0 for none): the
 * library's windows belong to it. CreatePreviewer answers a QWidget of the
 * library's own (both sides use the same Qt), which it keeps until
 * FreePreviewer.
 *
 * SetConnectionString, when exported, receives the connection string of the
 * jail database right after Initialize; the library must not log or show it.
 *
 * A call that fails leaves its message for GetLastReportError, which copies
 * it (at most maxLength bytes and a zero) into the caller's buffer, and an
 * empty text when the last call succeeded.
 */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define QV_REPORT_PARAM_NAME_SIZE 26
#define QV_REPORT_PARAM_VALUE_SIZE 256

/* The parameter object of the booking-side libraries. `size` is the size of
 * the structure the program passes, so that a library can tell a newer one. */
typedef struct QvJailReportParams {
    uint32_t size;
    const char *beginDate; /* yyyy-MM-dd, empty when not set */
    const char *endDate;
    int32_t reportType; /* 0 active inmates, 1 released inmates */
    int32_t useSignature;
    const char *caseNumber;
    int32_t hasViewSealedAccess;
} QvJailReportParams;

typedef void (*TQvRptInitialize)(uintptr_t appWindow);
typedef void (*TQvRptNoArgs)(void);
typedef void *(*TQvRptCreatePreviewer)(void);
typedef void (*TQvRptReport)(const char *reportNumber, const char *userName, int32_t isCopy,
                             const QvJailReportParams *params);
typedef void (*TQvRptReport2)(const char *reportNumber, const char *userName, int32_t isCopy,
                              const QvJailReportParams *params, int32_t usePreviewer);
typedef void (*TQvRptReport3)(const char *reportNumber, const char *userName, int32_t isCopy,
                              const QvJailReportParams *params, int32_t usePreviewer, int32_t *wasPrinted);
typedef void (*TQvRptSaveToPDF)(const char *fileName, const char *reportNumber, const char *userName, int32_t isCopy,
                                const QvJailReportParams *params);
typedef void (*TQvRptSetReportID)(const char *reportId);
typedef int32_t (*TQvRptGetParamCount)(void);
/* Fills `count` buffers of QV_REPORT_PARAM_NAME_SIZE bytes, each with at
 * most maxLength bytes and a zero. */
typedef void (*TQvRptGetParamNames)(char **names, int32_t count, int32_t maxLength);
/* Fills a buffer of QV_REPORT_PARAM_VALUE_SIZE UTF-16 units with at most
 * maxLength units and a zero. */
typedef void (*TQvRptGetParamValue)(const char *name, uint16_t *value, int32_t maxLength);
typedef void (*TQvRptSetParamValue)(const char *name, const char *value);
typedef void (*TQvRptGetLastReportError)(char *message, int32_t maxLength);
typedef void (*TQvRptSetConnectionString)(const char *connectionString);

#ifdef __cplusplus
}
#endif
