#pragma once

#include "reports/inmatedetails/dmHMInmateDetailsBase.h"

#include <QPointer>

// The visitor list report: the persons on the inmate's visitor list by last
// name, each with the warrant flag of the person index, whether the visitor is
// allowed, address, description, phone and comments; signature report key "7".
class TdtmHMInmateDetailsVisitorsReport : public TdtmHMInmateDetailsBase {
    Q_OBJECT
public:
    explicit TdtmHMInmateDetailsVisitorsReport(QObject *Owner = nullptr);

    // Prints the visitor list of the booking the booking data module shows.
    // A booking not found, or without a visitor list, is told and nothing is
    // printed or logged. A failure is shown as a warning.
    void PrintVisitorsReport();

    plat::report::Report &rptVisitors;
    // The visitor list rows under the booking.
    plat::report::Pipeline ppVisit;

    // --- handlers
    void varUsernameGetText(QString &Text) { varUserNameGetText(Text); }
    void ppvarVisitorNameGetText(QString &Text);
    // "No Cell Number is available." for an inmate without a cell.
    void ppDBText397GetText(QString &Text);
    void ppdrtxVisitGetRichText(QString &Text);

private:
    void BuildLayout();
};

// The module of the print under way.
inline QPointer<TdtmHMInmateDetailsVisitorsReport> dtmHMInmateDetailsVisitorsReport;
