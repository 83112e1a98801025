#pragma once

#include <QString>

class QWidget;
class TdtmHoldmark;

// Puts the inmate record window behind the booking module's seam
// (IInmateRecordView): a new booking is completed in it. The detail window
// shows the module's cases in the case frame.
void InstallRecordViewWindows(TdtmHoldmark &Holdmark);

// Shows the booking of that number and key in the inmate record window: a
// current one, or a released one (Released). Answers the window's result,
// 0 when the booking is no longer there.
int ViewBookingRecord(const QString &BookNo, const QString &UniqueKey, bool Released);
