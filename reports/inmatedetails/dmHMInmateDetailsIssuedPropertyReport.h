#pragma once

#include "reports/inmatedetails/dmHMInmateDetailsBase.h"

#include <QPointer>

// The issued property report: the jail property issued to the inmate during
// the booking shown, a group per minute of issue, with who issued each item,
// whether it came back, when and to whom; the site's text and the
// signatures; signature report key "41".
class TdtmHMInmateDetailsIssuedPropertyReport : public TdtmHMInmateDetailsBase {
    Q_OBJECT
public:
    explicit TdtmHMInmateDetailsIssuedPropertyReport(QObject *Owner = nullptr);

    // Prints the issued property of the booking the booking data module
    // shows: from HMHISTO when its data source in use is the released
    // bookings', else from HOLDMARK. A booking not found, or without issued
    // property, is told and nothing is printed or logged. A failure is shown
    // as a warning.
    void GenerateHMInmateDetailsIssuedPropertyReport();

    // The site's text printed at the end.
    static const QString kIssuedPropertyTextKey;

    // The display texts of a date of the report: mm/dd/yyyy, "Unknown" for a
    // missing issue date, and for a missing return date of a returned item.
    static QString IssuedOnDisp(const QDateTime &IssuedOn);
    static QString ReceivedOnDisp(const QDateTime &ReceivedOn, bool Returned);
    // The date-time cut to its whole minute: the group of an issue.
    static QDateTime MinuteOf(const QDateTime &Value);

    plat::report::Report &rptProperty;
    // The issued items of the print: the rows of qryGeneric2 with the issue
    // minute and the display texts, ordered by minute, item and size.
    plat::Dataset FIssuedItems;
    plat::report::Pipeline ppProperty;

    // --- handlers
    void ppCustomReportTextPrint(QString &Text);
    // The group's issue minute, or "Unknown" without one.
    void ppDBIssuedOnGetText(QString &Text);

private:
    void BuildLayout();
    void FillIssuedItems();
};

// The module of the print under way.
inline QPointer<TdtmHMInmateDetailsIssuedPropertyReport> dtmHMInmateDetailsIssuedPropertyReport;
