#pragma once

/*
 * The C interface of the booking side's outside libraries: the sentencing
 * library, the fingerprint interface library and the fingerprint
 * capture-and-match library, loaded from the library folder
 * (booking/utHMLibraryLinks).
 *
 * Texts are zero-ended UTF-16 (QvWideChar, as QString::utf16() gives them),
 * never null: an empty text for no value. Booleans are one byte, 0 or 1. A
 * date-time is a double: days since 30 December 1899 with the time of day
 * as the fraction. The window handle is the program's main window (a WId),
 * 0 when there is none. The library owns none of the pointers and copies
 * what it keeps.
 *
 * The sentencing library exports
 *   ShowSentenceForm        booking number, person number, inmate's full name,
 *                           booking time stamp, user's login, view only, released
 *   ReturnANumber, UpdateAllCaseValues, UpdateAllInmateValues
 *                           (bound when the library is loaded; not called here)
 *   AddAdjustment           0, booking number, an empty text, user's login
 * the fingerprint interface library
 *   ProcessFingerPrint      booking number, person number
 * and the capture-and-match library
 *   MatchAllPrints          person number, booking number, user's person
 *                           number, minimum percentage, window handle;
 *                           non-zero when the prints matched
 *   CaptureAndMatchAllPrints person number, booking number, user's person
 *                           number, minimum to capture, minimum percentage,
 *                           capture (1 while booking), window handle;
 *                           non-zero when the prints were captured.
 */

#include <stdint.h>

typedef uint16_t QvWideChar;

#ifdef __cplusplus
extern "C" {
#endif

typedef void (*TShowSentenceFormProc)(const QvWideChar *bookNo, const QvWideChar *mniNo, const QvWideChar *fullName,
                                      double bookTimeStamp, const QvWideChar *userName, uint8_t viewMode, uint8_t isRelease);
typedef int32_t (*TReturnANumberProc)(void);
typedef void (*TUpdateAllCaseValuesProc)(void);
typedef void (*TUpdateAllInmateValuesProc)(void);
typedef void (*TAddAdjustmentProc)(int32_t kind, const QvWideChar *bookNo, const QvWideChar *caseNo, const QvWideChar *userName);
typedef void (*TProcessFingerPrintProc)(const QvWideChar *bookNo, const QvWideChar *mniNo);
typedef int32_t (*TMatchAllPrintsProc)(const QvWideChar *mniNo, const QvWideChar *bookNo, const QvWideChar *perNo,
                                       int32_t minPercentage, uintptr_t windowHandle);
typedef int32_t (*TCaptureAndMatchAllPrintsProc)(const QvWideChar *mniNo, const QvWideChar *bookNo, const QvWideChar *perNo,
                                                 uint16_t minToCapture, int32_t minPercentage, uint8_t capture,
                                                 uintptr_t windowHandle);

#ifdef __cplusplus
}
#endif
