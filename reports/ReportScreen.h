#pragma once

#include "platform/report/Page.h"

#include <functional>

// Where a laid-out report of the booking side and of the desk goes to be
// seen: the program's screen is the modal, maximised preview, from which the
// officer prints or exports (InstallReportScreen, reports/faReportPreviewer);
// tests put a PDF writer here. Report modules are data units and hold no
// window, so they reach the preview only through this.
using TReportScreen = std::function<void(const plat::report::Document &)>;
TReportScreen &ReportScreen();

// Shows the report on the installed screen; ReportError when none is installed.
void ShowReport(const plat::report::Document &Document);

// Where a report printed straight to a printer goes (a release sheet): the
// program's asks for the printer and the pages through the previewer's printer
// seam (TReportPrinters, reports/faReportPreviewer) and prints them there; tests
// put a PDF writer here.
using TReportPrinter = std::function<void(const plat::report::Document &)>;
TReportPrinter &ReportPrinter();

// Prints the report on the installed printer; ReportError when none is installed.
void PrintReportOnPrinter(const plat::report::Document &Document);
