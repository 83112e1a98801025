#pragma once

#include "foundation/QvHoldmarkDllAbi.h"

#include <QFunctionPointer>
#include <QString>
#include <cstdint>

class QLibrary;

// The booking side's links to its outside libraries (the C interface is in
// foundation/QvHoldmarkDllAbi.h): the sentencing library and the fingerprint
// interface library stay loaded between calls, one of each at a time, until
// their name changes or the program ends; the capture-and-match library is
// loaded for one call. Every library is a bare file name of the library
// folder (GetLibPath), loaded by its full path: a name with a folder or ".."
// is refused without a load attempt (and noted in the local error log).

// The sentencing library in use: its handle (nullptr while none), its name
// and its entry points.
extern QLibrary *hSentencingDll;
extern QString sSentencingDllName;
extern TShowSentenceFormProc ShowSentenceForm;
extern TReturnANumberProc ReturnANumber;
extern TUpdateAllCaseValuesProc UpdateAllCaseValues;
extern TUpdateAllInmateValuesProc UpdateAllInmateValues;
extern TAddAdjustmentProc AddAdjustment;
// The fingerprint interface library in use.
extern QLibrary *hFingerPrintDll;
extern QString sFingerPrintDllName;

// Makes sure the sentencing library DllName is loaded and its five entry
// points bound (a library of another name is freed first; the same name is
// not loaded again). False when it does not load or lacks an export (then
// shown, and the library freed).
bool LoadSentencingDll(const QString &DllName);
// An export of the library, or nullptr after showing that it is missing and
// that the program and the library may not be compatible versions.
QFunctionPointer GetSentencingDllProc(QLibrary *Module, const QString &ProcName);
QFunctionPointer GetFingerPrintDllProc(QLibrary *Module, const QString &ProcName);
// Loads the fingerprint interface library of the shared settings
// (FingerPrintInterface / FingerPrintDLLName; DestinationAgency must be set
// too) and hands it the trimmed booking and person numbers. False when the
// settings lack either or the library lacks its export (both shown);
// ELinkDllError "Error loading <path>" when it does not load.
bool ProcessFingerPrintInDll(const QString &BookNo, const QString &MNINo);
// The capture-and-match library at DllPath (the library folder followed by
// its name): the export's answer (non-zero: matched, or captured), the
// library freed again on every path. ELinkDllError "Error loading <path>"
// when it lacks the export, and for the match when it does not load; the
// capture answers 0 then (not captured: the booking asks to try again).
int MatchAllPrintsInDll(const QString &DllPath, const QString &MNINo, const QString &BookNo, const QString &PerNo,
                        int MinPercentage);
int CaptureAndMatchAllPrintsInDll(const QString &DllPath, const QString &MNINo, const QString &BookNo, const QString &PerNo,
                                  quint16 MinToCapture, int MinPercentage, bool Capture);
// Frees the sentencing and the fingerprint interface library (also done when the program ends).
void FreeSentencingDll() noexcept;
void FreeFingerPrintDll() noexcept;
