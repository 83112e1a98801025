// "Print Inmate Record": the parameters a print hands the full-details
// report library, the library's record of a booking (read back from its PDF)
// and the command's log row, notice and preview.
#include "foundation/utLibPath.h"
#include "platform/db/Dataset.h"
#include "recordview/CompleteRecordPrint.h"
#include "recordview/InmateRecord.h"
#include "tests/recordview/ReportLibrarySite.h"

#include <QRegularExpression>

using recordtest::ReportLibrarySite;

namespace {

// Current booking B24-0001 of ADAMS, JOHN (P1) with case CASE0001 (charges
// BATTERY and THEFT), the sealed case CASE0002 (charge PERJURY) and one
// move to court; released booking B23-0007 of the same person. The full-details
// library we ship is in the library folder.
class CompleteRecordPrint : public ReportLibrarySite {
protected:
    void SetUp() override
    {
        ReportLibrarySite::SetUp();
        installLibrary(PARLANE_FULL_DETAILS_LIB_FILE, QStringLiteral("libHMFullDetailsPrint.so"));
        exec(QStringLiteral("INSERT INTO HMCASE (BOOKNO, VORNID, CASENO, CASEInt, SEAL, AGENCYNAME, BONDAMOUNT, UNIQUEKEY) VALUES "
                            "('B24-0001', 'P1', 'CASE0001', 1, 0, 'Harbor County Sheriff', :B, 'K1'), "
                            "('B24-0001', 'P1', 'CASE0002', 2, 1, 'Harbor County Sheriff', NULL, 'K2')"),
             {{QStringLiteral("B"), QVariant::fromValue(plat::Money::fromCents(123456789))}});
        exec(QStringLiteral("INSERT INTO HMCHARGE (BOOKNO, VORNID, CASENO, CHARGENO, CHARGEInt, FSN, FSDESC, COUNTS, UNIQUEKEY) VALUES "
                            "('B24-0001', 'P1', 'CASE0001', 'CHRG0002', 2, '812.014', 'THEFT', 1, 'H2'), "
                            "('B24-0001', 'P1', 'CASE0001', 'CHRG0001', 1, '784.03', 'BATTERY', 2, 'H1'), "
                            "('B24-0001', 'P1', 'CASE0002', 'CHRG0001', 1, '837.02', 'PERJURY', 1, 'H3')"));
        exec(QStringLiteral("INSERT INTO HMMOVE (BOOKNO, VORNID, MOVENO, MOVEInt, DEST, MOVETYPE, COMPLETE, CANCELED, RELEASED, UNIQUEKEY) "
                            "VALUES ('B24-0001', 'P1', 'MOV0001', 1, 'County Court', 'O', 0, 0, 0, 'M1')"));
        m_out.SetLibraryFileName(GetLibPath() + QStringLiteral("HMFullDetailsPrint.dll"));
    }
    int printRows()
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE NOTE2 = 'Print Inmate Record' AND KEY1 = 'B24-0001'"));
    }
};

} // namespace

// A released booking prints as inactive and never signed; a current one is
// signed exactly where the site captures signatures for report "15". Sealed
// cases go with the user's full VIEW_SEALED right.
TEST_F(CompleteRecordPrint, ParametersFollowTheBookingAndTheSite)
{
    const QList<ParamCase> cases{
        {"current, signatures captured", false, true, true, false, TJailReportsType::jrActiveInmates, true},
        {"current, report 15 not in use", false, true, false, false, TJailReportsType::jrActiveInmates, false},
        {"current, signatures off", false, false, true, true, TJailReportsType::jrActiveInmates, false},
        {"released, signatures captured", true, true, true, true, TJailReportsType::jrInactiveInmates, false},
    };
    for (const ParamCase &c : cases) {
        SCOPED_TRACE(c.what);
        arrange(c, QStringLiteral("15"));
        TInmateRecord record(module());
        const TJailReportParams p = TCompleteRecordPrint(record, m_out).Params();
        EXPECT_EQ(p.ReportType(), c.type);
        EXPECT_EQ(p.UseSignature(), c.signature);
        EXPECT_EQ(p.HasViewSealedAccess(), c.viewSealed);
    }
}

// The record of a current booking: active, the inmate, each case with its
// charges in number order, the movements; the sealed case only with the flag.
TEST_F(CompleteRecordPrint, TheLibraryPrintsTheBookingWithCasesChargesAndMoves)
{
    const QString text = pdfText(QStringLiteral("B24-0001"), paramsOf(TJailReportsType::jrActiveInmates, false));
    EXPECT_TRUE(text.contains(QStringLiteral("Complete Inmate Record")));
    EXPECT_TRUE(text.contains(QStringLiteral("Record: ACTIVE")));
    EXPECT_TRUE(text.contains(QStringLiteral("Inmate: ADAMS, JOHN")));
    EXPECT_TRUE(text.contains(QStringLiteral("Book No: B24-0001")));
    const qsizetype caseAt = text.indexOf(QStringLiteral("Case CASE0001"));
    const qsizetype battery = text.indexOf(QStringLiteral("BATTERY")), theft = text.indexOf(QStringLiteral("THEFT"));
    EXPECT_GE(caseAt, 0);
    EXPECT_GT(battery, caseAt);
    EXPECT_GT(theft, battery) << text.toStdString();
    // Money prints exactly, as every report prints it.
    EXPECT_TRUE(text.contains(QStringLiteral("Bond: 1,234,567.89")));
    EXPECT_FALSE(text.contains(QStringLiteral("CASE0002")));
    EXPECT_FALSE(text.contains(QStringLiteral("PERJURY")));
    EXPECT_GT(text.indexOf(QStringLiteral("County Court")), text.indexOf(QStringLiteral("Movements")));

    const QString sealed = pdfText(QStringLiteral("B24-0001"), paramsOf(TJailReportsType::jrActiveInmates, true));
    EXPECT_TRUE(sealed.contains(QRegularExpression(QStringLiteral("Case CASE0002\\s+Active, SEALED"))));
    EXPECT_GT(sealed.indexOf(QStringLiteral("PERJURY")), sealed.indexOf(QStringLiteral("CASE0002")));
}

// A released booking is read from the released bookings and prints as
// inactive with its release; a booking of the other kind is not found.
TEST_F(CompleteRecordPrint, AReleasedBookingPrintsAsInactive)
{
    const QString text = pdfText(QStringLiteral("B23-0007"), paramsOf(TJailReportsType::jrInactiveInmates, false));
    EXPECT_TRUE(text.contains(QStringLiteral("Record: INACTIVE")));
    EXPECT_TRUE(text.contains(QStringLiteral("Released: 3/9/2023 11:15 AM")));
    EXPECT_TRUE(text.contains(QStringLiteral("No cases.")));
    EXPECT_TRUE(text.contains(QStringLiteral("No movements.")));
    try {
        pdfText(QStringLiteral("B23-0007"), paramsOf(TJailReportsType::jrActiveInmates, false));
        ADD_FAILURE() << "a released booking printed as a current one";
    } catch (const ELinkDllError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("The booking B23-0007 was not found."));
    }
}

// The command: a booking without its person gets the notice only; otherwise
// the log row comes first, the keep-from question may stop it, and the
// library's preview shows the record; the booking row stays where it was.
TEST_F(CompleteRecordPrint, TheCommandLogsAndPreviews)
{
    view(QStringLiteral("B24-0001"), m_current);
    TInmateRecord record(module());
    TCompleteRecordPrint print(record, m_out);

    exec(QStringLiteral("UPDATE HOLDMARK SET VORNID = '' WHERE BOOKNO = 'B24-0001'"));
    record.Booking().refresh();
    m_prompt.clear();
    EXPECT_FALSE(print.Print([] { return true; }));
    EXPECT_EQ(m_prompt.texts(), QStringList{TCompleteRecordPrint::NoInmateMessage});
    EXPECT_EQ(printRows(), 0);

    exec(QStringLiteral("UPDATE HOLDMARK SET VORNID = 'P1' WHERE BOOKNO = 'B24-0001'"));
    record.Booking().refresh();
    EXPECT_FALSE(print.Print([] { return false; }));
    EXPECT_EQ(printRows(), 1);
    EXPECT_FALSE(m_out.Enabled());

    // The library shows its own preview window (its own copy of the class).
    QString shown;
    uitest::onModal([&shown](QWidget *window) { shown = QLatin1String(window->metaObject()->className()); });
    EXPECT_FALSE(print.Print([] { return true; }));
    EXPECT_EQ(printRows(), 2);
    EXPECT_EQ(shown, QStringLiteral("plat::ReportPreview"));
    EXPECT_EQ(record.Value(QStringLiteral("BOOKNO")).toString(), QStringLiteral("B24-0001"));
}
