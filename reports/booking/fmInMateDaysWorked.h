#pragma once

#include "platform/report/Report.h"
#include "reports/ReportHandlerGuard.h"

#include <QDate>
#include <QObject>

// The days-worked report of one booking: the days of the inmate work log in
// a range of dates, five to a line, and their count. It is never shown: the
// record window's "Reports > Days Worked" makes it for one print, fills its
// heading and prints it to the report screen.
class TfrmInMateDaysWorked : public QObject {
    Q_OBJECT
public:
    explicit TfrmInMateDaysWorked(QObject *Owner = nullptr);
    ~TfrmInMateDaysWorked() override;

    // The work log (the work-log module's qryWorkLog) and the agency's logo.
    plat::report::Pipeline ppHrsWrk, ppAgencyLogo;
    // The heading, filled by the caller.
    QString ppName, ppBookNo, ppInsNo, ppCellNo, pplblCategory, pplblDescription, ppUserName;
    plat::report::Report ppDaysWorked;

    // The agency's name, trimmed.
    void ppDBText1GetText(QString &Text);
    // Lays the report out; Print shows it on the report screen.
    plat::report::Document Run();
    void Print();

private:
    void Build();
    TReportHandlerGuard FGuard{QStringLiteral("TfrmInMateDaysWorked")};
};

// "Reports > Days Worked" of the record window for the booking in hand of
// the booking data module: asks for a range of days ("Select a Date Range"),
// then prints the days worked in it, or says "No work days found for Book
// Number " and the number. A failure is shown as an error.
void PrintInmateDaysWorked();
// The same for a range already chosen.
void PrintInmateDaysWorked(const QDate &StartDate, const QDate &EndDate);
