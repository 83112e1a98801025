// "Cases and Charges" of the record window: the parameters it hands the cases
// report library, the library's report of a booking (read back from its PDF)
// and the command's preview and failure.
#include "foundation/utLibPath.h"
#include "recordview/InmateRecord.h"
#include "recordview/reports/CasesChargesPrint.h"
#include "tests/recordview/ReportLibrarySite.h"
#include "tests/support/PdfText.h"

#include <QRegularExpression>

using recordtest::ReportLibrarySite;

namespace {

// Current booking B24-0001 of ADAMS, JOHN (P1) with case CASE0001 (charges
// BATTERY and THEFT) and the sealed case CASE0002 (PERJURY); released booking
// B23-0007 of the same person with its closed case CASE0001 (TRESPASS). The
// cases library we ship is in the library folder.
class CasesChargesPrint : public ReportLibrarySite {
protected:
    void SetUp() override
    {
        ReportLibrarySite::SetUp();
        installLibrary(PARLANE_INMATE_CASES_LIB_FILE, QStringLiteral("libHMInmateCasesPrint.so"));
        const auto money = [](qint64 dollars) { return QVariant::fromValue(plat::Money::fromCents(dollars * 100)); };
        exec(QStringLiteral("INSERT INTO HMCASE (BOOKNO, VORNID, CASENO, CASEInt, ACTIVE, SEAL, AGENCYNAME, COURTCASENUM, BONDAMOUNT, UNIQUEKEY) VALUES "
                            "('B24-0001', 'P1', 'CASE0001', 1, 1, 0, 'Harbor County Sheriff', '24-CF-0101', :B, 'K1'), "
                            "('B24-0001', 'P1', 'CASE0002', 2, 1, 1, 'Harbor County Sheriff', NULL, NULL, 'K2'), "
                            "('B23-0007', 'P1', 'CASE0001', 1, 0, 0, 'Harbor County Sheriff', NULL, NULL, 'K3')"),
             {{QStringLiteral("B"), money(1500)}});
        exec(QStringLiteral("INSERT INTO HMCHARGE (BOOKNO, VORNID, CASENO, CHARGENO, CHARGEInt, FSN, FSDESC, COUNTS, BondChargeAmount, DV, "
                            "STATUSDESC, UNIQUEKEY) VALUES "
                            "('B24-0001', 'P1', 'CASE0001', 'CHRG0002', 2, '812.014', 'THEFT', 1, :B1, 0, NULL, 'H2'), "
                            "('B24-0001', 'P1', 'CASE0001', 'CHRG0001', 1, '784.03', 'BATTERY', 2, :B2, 1, 'PENDING', 'H1'), "
                            "('B24-0001', 'P1', 'CASE0002', 'CHRG0001', 1, '837.02', 'PERJURY', 1, NULL, 0, NULL, 'H3'), "
                            "('B23-0007', 'P1', 'CASE0001', 'CHRG0001', 1, '810.09', 'TRESPASS', 1, NULL, 0, NULL, 'H4')"),
             {{QStringLiteral("B1"), money(500)}, {QStringLiteral("B2"), money(1000)}});
        m_out.SetLibraryFileName(QStringLiteral("HMInmateCasesPrint.dll"));
    }
    QString pdfText(const QString &bookNo, TJailReportsType type, bool viewSealed)
    {
        return ReportLibrarySite::pdfText(bookNo, paramsOf(type, viewSealed));
    }
};

} // namespace

// A released record is never signed, whatever the site captures; a current one
// exactly where signatures are captured and report "2" is in use. Sealed cases
// go with the user's full VIEW_SEALED right.
TEST_F(CasesChargesPrint, ParametersFollowTheRecordAndTheSite)
{
    const QList<ParamCase> cases{
        {"current, signatures captured", false, true, true, false, TJailReportsType::jrActiveInmates, true},
        {"current, report 2 not in use", false, true, false, true, TJailReportsType::jrActiveInmates, false},
        {"current, signatures off", false, false, true, false, TJailReportsType::jrActiveInmates, false},
        {"released, signatures captured", true, true, true, true, TJailReportsType::jrInactiveInmates, false},
    };
    for (const ParamCase &c : cases) {
        SCOPED_TRACE(c.what);
        arrange(c, QStringLiteral("2"));
        TInmateRecord record(module());
        const TJailReportParams p = TCasesChargesPrint(record, m_out).Params();
        EXPECT_EQ(p.ReportType(), c.type);
        EXPECT_EQ(p.UseSignature(), c.signature);
        EXPECT_EQ(p.HasViewSealedAccess(), c.viewSealed);
    }
}

// Each case with its bond and its charges in number order; the sealed case and
// its charge only with the view-sealed flag; a released booking from the
// released bookings.
TEST_F(CasesChargesPrint, TheLibraryListsCasesAndChargesLeavingSealedOnesOut)
{
    const QString text = pdfText(QStringLiteral("B24-0001"), TJailReportsType::jrActiveInmates, false);
    EXPECT_TRUE(text.contains(QStringLiteral("Inmate Cases and Charges")));
    EXPECT_TRUE(text.contains(QStringLiteral("Inmate: ADAMS, JOHN")));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Case CASE0001\\s+Active\\s+Court Case: 24-CF-0101"))));
    EXPECT_TRUE(text.contains(QStringLiteral("Bond: 1,500.00"))) << text.toStdString();
    const qsizetype battery = text.indexOf(QStringLiteral("BATTERY")), theft = text.indexOf(QStringLiteral("THEFT"));
    EXPECT_GT(battery, text.indexOf(QStringLiteral("CASE0001")));
    EXPECT_GT(theft, battery);
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("BATTERY\\s+Counts: 2\\s+Bond: 1,000.00\\s+Domestic Violence\\s+PENDING"))));
    EXPECT_FALSE(text.contains(QStringLiteral("CASE0002")));
    EXPECT_FALSE(text.contains(QStringLiteral("PERJURY")));
    EXPECT_FALSE(text.contains(QStringLiteral("TRESPASS")));

    const QString sealed = pdfText(QStringLiteral("B24-0001"), TJailReportsType::jrActiveInmates, true);
    EXPECT_TRUE(sealed.contains(QRegularExpression(QStringLiteral("Case CASE0002\\s+Active, SEALED"))));
    EXPECT_GT(sealed.indexOf(QStringLiteral("PERJURY")), sealed.indexOf(QStringLiteral("CASE0002")));

    const QString released = pdfText(QStringLiteral("B23-0007"), TJailReportsType::jrInactiveInmates, false);
    EXPECT_TRUE(released.contains(QStringLiteral("RELEASED")));
    EXPECT_TRUE(released.contains(QRegularExpression(QStringLiteral("Case CASE0001\\s+Closed"))));
    EXPECT_TRUE(released.contains(QStringLiteral("TRESPASS")));
    EXPECT_FALSE(released.contains(QStringLiteral("BATTERY")));
}

// A case line longer than the page wraps: its bond is printed on the page,
// never past its right edge.
TEST_F(CasesChargesPrint, ALongCaseLineWrapsInsideThePage)
{
    exec(QStringLiteral("UPDATE HMCASE SET AGENCYNAME = 'Harbor County Sheriff Office, Marine and Aviation Division', "
                        "COURTCASENUM = '2024-CF-000101-AXX', ARR_DATE = :D WHERE BOOKNO = 'B24-0001' AND CASENO = 'CASE0001'"),
         {{QStringLiteral("D"), QDateTime(QDate(2024, 6, 1), QTime(0, 0))}});
    const QString text = pdfText(QStringLiteral("B24-0001"), TJailReportsType::jrActiveInmates, false);
    ASSERT_TRUE(text.contains(QStringLiteral("1,500.00"))) << text.toStdString();
    const testsupport::PdfLayout layout = testsupport::pdfLayout(m_access.tmp.path() + QStringLiteral("/library.pdf"));
    const QList<testsupport::PdfWord> bond = layout.find(QStringLiteral("1,500.00"));
    ASSERT_EQ(bond.size(), 1);
    const double pageWidth = layout.pageSizes.value(bond.first().page - 1).width();
    // The amount starts at least an inch inside the right edge: well within the printable width.
    EXPECT_LT(bond.first().x, pageWidth - 72) << bond.first().x << " of " << pageWidth;
}

// The command previews the library's report of the record in view; the
// library's failure reaches the officer as a warning with its message alone.
TEST_F(CasesChargesPrint, TheCommandPreviewsOrWarns)
{
    view(QStringLiteral("B24-0001"), m_current);
    TInmateRecord record(module());
    QString shown;
    uitest::onModal([&shown](QWidget *window) { shown = QLatin1String(window->metaObject()->className()); });
    EXPECT_FALSE(TCasesChargesPrint(record, m_out).Print());
    EXPECT_EQ(shown, QStringLiteral("plat::ReportPreview"));

    exec(QStringLiteral("DELETE FROM HOLDMARK WHERE BOOKNO = 'B24-0001'"));
    m_prompt.clear();
    EXPECT_FALSE(TCasesChargesPrint(record, m_out).Print());
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("The booking B24-0001 was not found.")});
}
