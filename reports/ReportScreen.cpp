/*
 * Keeps two replaceable callbacks, one that shows a report and one that prints it, and passes
 * documents on to them; each must be assigned before a report is sent its way.
 */
#include "reports/ReportScreen.h"

TReportScreen &ReportScreen()
{
    // Starts out empty; assigning through the returned reference installs the screen.
    static TReportScreen screen;
    return screen;
}

void ShowReport(const plat::report::Document &Document)
{
    const TReportScreen &screen = ReportScreen();
    if (!screen) throw plat::report::ReportError(QStringLiteral("No report preview is installed."));
    screen(Document);
}

TReportPrinter &ReportPrinter()
{
    static TReportPrinter printer;
    return printer;
}

void PrintReportOnPrinter(const plat::report::Document &Document)
{
    const TReportPrinter &printer = ReportPrinter();
    if (!printer) throw plat::report::ReportError(QStringLiteral("No printer is installed."));
    printer(Document);
}
