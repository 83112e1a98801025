#pragma once

#include "reports/inmatedetails/dmHMInmateDetailsBase.h"

#include <QPointer>

// The movement report: the inmate's movements (transports and court trips)
// in movement-number order with their schedule, destination, court and
// comments; signature report key "4".
class TdtmHMInmateDetailsMoveReports : public TdtmHMInmateDetailsBase {
    Q_OBJECT
public:
    explicit TdtmHMInmateDetailsMoveReports(QObject *Owner = nullptr);

    // Prints the movements of the booking the booking data module shows,
    // wherever it is now (current or released). A booking not found, or
    // without movements, is told and nothing is printed or logged. A failure
    // is shown as a warning.
    void PrintMoveReport();

    plat::report::Report &rptMove;
    // The movements under the booking.
    plat::report::Pipeline ppMove;

    // --- handlers
    void ppdrtxMoveGetRichText(QString &Text);

private:
    void BuildLayout();
};

// The module of the print under way.
inline QPointer<TdtmHMInmateDetailsMoveReports> dtmHMInmateDetailsMoveReports;
