// The printed custody assessment of the demo site's filled booking.

#include "custody/classification/dmCustodyAssessReport.h"
#include "foundation/QvDataSetLib.h"
#include "tests/support/DemoPrintSite.h"

#include <gtest/gtest.h>

namespace {

using DemoAssessmentPrint = testsupport::DemoBookingPrintSite;

// The booking's initial classification prints its inmate, scores, levels,
// housing and officer, each whole.
TEST_F(DemoAssessmentPrint, ShowsTheAssessmentsValuesWhole)
{
    ASSERT_FALSE(show(false).isEmpty());
    TdtmHoldmark &m = *m_holdmark;
    // The print takes the open dataset, not a booking number, so the assessment query has to be
    // reopened on this booking first.
    ReopenWithParam(*m.qryHMCUSTODYASSESS, QStringLiteral("BookNo"), m.xsHMNO);
    // ASSERT stops the test here when the booking has no assessment, so a later failure points to
    // the printout and not to missing data.
    ASSERT_FALSE(m.qryHMCUSTODYASSESS->isEmpty());
    TdtmCustodyAssessReport::PrintCustodyAssessment(*m.qryHMCUSTODYASSESS);
    const QStringList pages = printedPages();
    ASSERT_FALSE(pages.isEmpty());
    // The name is looked up in HOLDMARK and the scores in HMCUSTODYASSESS, because the printed
    // page draws on both the booking and its assessment.
    expectShown(pages, values(QStringLiteral("HOLDMARK"), {QStringLiteral("LNAME"), QStringLiteral("FNAME")}), "custody assessment");
    expectShown(pages,
                values(QStringLiteral("HMCUSTODYASSESS"),
                       {QStringLiteral("MNINO"), QStringLiteral("SERIOUSCURRENTCHARGES"), QStringLiteral("SUBTOTAL1"), QStringLiteral("SUBTOTAL2"),
                        QStringLiteral("COMPTOTAL"), QStringLiteral("FINALCUSTODYLEVEL"), QStringLiteral("HOUSINGUNIT"),
                        QStringLiteral("ASSESSOFFICERNAME")}),
                "custody assessment");
}

} // namespace
