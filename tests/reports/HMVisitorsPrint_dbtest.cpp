/*
 * Runs the visitor list library through TqvReportOutput, as a caller would, and reads the result
 * back as text from the PDF it saves. The fixture sets up a demo site, copies the library into its
 * folder and names it to the output object; the tests then only choose a booking number. Expected
 * names, counts and bans come from the HMVISIT rows of the same database, which one test changes
 * before printing. Refusals are caught as ELinkDllError and compared word for word.
 */
#include "platform/seam/ScriptedPrompt.h"
#include "reports/utReportOutput.h"
#include "tests/support/DemoSite.h"
#include "tests/support/PdfText.h"
#include "tests/support/QtPrinters.h"

#include <QDateTime>
#include <QFile>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

// The visitors report library we ship, in the demo site's library folder.
class VisitorsLibrary : public testsupport::DemoSiteTest {
protected:
    // The site must exist before its root path is used. A fatal failure inside makeDemoSite
    // returns only from that call, so it is tested for here before going on. QFile::copy does not
    // overwrite, so a library already in the folder would fail the assertion. The name set
    // afterwards differs from the copied file in prefix, extension and capitals, and the output
    // object has to match the two.
    void SetUp() override
    {
        makeDemoSite();
        if (HasFatalFailure()) return;
        const QString lib = m_site->root() + QStringLiteral("/Quorvane.App/Lib/libHMVisitorsPrint.so");
        ASSERT_TRUE(QFile::copy(QString::fromUtf8(PARLANE_VISITORS_LIB_FILE), lib));
        m_out.SetLibraryFileName(QStringLiteral("HMVisitorsPRint.dll"));
        m_out.SetEnabled(true);
    }
    QString pdfText(const QString &bookNo)
    {
        const QString pdf = m_site->root() + QStringLiteral("/list.pdf");
        // The old file is removed first, so a save that writes nothing cannot pass with the text
        // of an earlier list. The report number must be set before saving.
        QFile::remove(pdf);
        m_out.SetReportNumber(bookNo);
        m_out.SaveToPDF(pdf);
        // The pages are joined with form feeds into one text, so a search can run across page
        // breaks.
        return testsupport::pdfPages(pdf).join(u'\f');
    }
    // Returns the message of a refused print. The marker for a print that went through equals none
    // of the expected messages, so a missing refusal fails the comparison. Other exception types
    // are not caught.
    QString errorFor(const QString &bookNo)
    {
        try {
            pdfText(bookNo);
        } catch (const ELinkDllError &e) {
            return e.message();
        }
        return QStringLiteral("<no error>");
    }

    // The order of these members matters: the scope refers to the prompt, so the prompt is built
    // before it and destroyed after it, and the output object goes first.
    plat::ScriptedPrompt m_prompt;
    plat::PromptScope m_scope{m_prompt};
    TqvReportOutput m_out;
};

// A booking's visitors print in last-name order, with the inmate's name and
// booking number; no one else's visitors.
TEST_F(VisitorsLibrary, PrintsTheBookingsVisitorsByLastName)
{
    // Three different last names are needed for the order to mean anything, and the ORDER BY makes
    // the same booking come up on each run.
    const QString bookNo = text(QStringLiteral("SELECT INM_BOOKNO FROM HMVISIT GROUP BY INM_BOOKNO HAVING COUNT(DISTINCT LNAME) >= 3 "
                                               "ORDER BY INM_BOOKNO LIMIT 1"));
    ASSERT_FALSE(bookNo.isEmpty());
    QStringList expected;
    QSqlQuery q = m_jail.exec(QStringLiteral("SELECT LNAME FROM HMVISIT WHERE INM_BOOKNO = :B ORDER BY LNAME, VISITNO"),
                              {{QStringLiteral("B"), bookNo}});
    while (q.next()) expected << q.value(0).toString().trimmed();
    // Picks a last name that must not appear. The inmate's own name is excluded as well, because
    // the list prints it. If no such name exists, the check at the end is skipped.
    const QString other = text(QStringLiteral("SELECT MIN(LNAME) FROM HMVISIT WHERE LNAME NOT IN "
                                              "(SELECT LNAME FROM HMVISIT WHERE INM_BOOKNO = :B) "
                                              "AND LNAME NOT IN (SELECT LNAME FROM HOLDMARK WHERE BOOKNO = :B)"),
                               {{QStringLiteral("B"), bookNo}});

    const QString pdf = pdfText(bookNo);
    EXPECT_TRUE(pdf.contains(QStringLiteral("Inmate Visitor List")));
    EXPECT_TRUE(pdf.contains(QStringLiteral("Book No: ") + bookNo));
    qsizetype at = 0;
    for (const QString &name : expected) {
        // The name must start at a word boundary and end with a comma, so LEE is not found inside
        // ASHLEE. The search starts where the last name was found, not after it, so two visitors
        // with the same last name may match at one place; the printed total below covers the
        // number.
        const qsizetype found = pdf.indexOf(QRegularExpression(u'\\' + QStringLiteral("b") + QRegularExpression::escape(name) + u','), at);
        EXPECT_GE(found, at) << name.toStdString() << " out of order in\n" << pdf.toStdString();
        // A name that is not found gives -1, and qMax then keeps the old position for the names
        // that follow.
        at = qMax(at, found);
    }
    // The boundary after the number keeps a total of 4 from matching 40.
    EXPECT_TRUE(pdf.contains(QRegularExpression(QStringLiteral("Visitors:\\s+%1\\b").arg(expected.size()))));
    if (!other.isEmpty()) {
        EXPECT_FALSE(pdf.contains(other + u',')) << other.toStdString();
    }
}

// A banned visitor is marked as banned, with the ban's end; the others are not.
TEST_F(VisitorsLibrary, MarksBannedVisitors)
{
    const QString bookNo = text(QStringLiteral("SELECT INM_BOOKNO FROM HMVISIT GROUP BY INM_BOOKNO HAVING COUNT(DISTINCT LNAME) >= 3 "
                                               "ORDER BY INM_BOOKNO LIMIT 1"));
    ASSERT_FALSE(bookNo.isEmpty());
    QStringList keys;
    QSqlQuery q = m_jail.exec(QStringLiteral("SELECT UNIQUEKEY FROM HMVISIT WHERE INM_BOOKNO = :B ORDER BY LNAME, VISITNO"),
                              {{QStringLiteral("B"), bookNo}});
    while (q.next()) keys << q.value(0).toString();
    // Two visitors are banned below, so a third is needed to show that an ordinary visitor stays
    // unmarked.
    ASSERT_GE(keys.size(), 3);
    // All rows are first set to the same unbanned state. The count of exactly two then depends
    // only on the two updates that follow.
    m_jail.exec(QStringLiteral("UPDATE HMVISIT SET STATUS = 1, PERMANENTBAN = 0, EXPIRED = NULL WHERE INM_BOOKNO = :B"),
                {{QStringLiteral("B"), bookNo}});
    m_jail.exec(QStringLiteral("UPDATE HMVISIT SET STATUS = 2, PERMANENTBAN = 0, EXPIRED = :E WHERE UNIQUEKEY = :K"),
                {{QStringLiteral("E"), QDateTime(QDate(2027, 3, 1), QTime(0, 0))}, {QStringLiteral("K"), keys[0]}});
    m_jail.exec(QStringLiteral("UPDATE HMVISIT SET STATUS = 2, PERMANENTBAN = 1, EXPIRED = NULL WHERE UNIQUEKEY = :K"),
                {{QStringLiteral("K"), keys[1]}});

    const QString pdf = pdfText(bookNo);
    EXPECT_EQ(pdf.count(QStringLiteral("BANNED")), 2) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(QStringLiteral("BANNED until 3/1/2027")));
    EXPECT_TRUE(pdf.contains(QStringLiteral("BANNED permanently")));
}

// The library's refusals reach the caller with its words.
TEST_F(VisitorsLibrary, RefusalsReachTheCaller)
{
    const QString lonely = text(QStringLiteral("SELECT MIN(BOOKNO) FROM HOLDMARK WHERE BOOKNO NOT IN (SELECT INM_BOOKNO FROM HMVISIT)"));
    ASSERT_FALSE(lonely.isEmpty());
    // Three different refusals: a booking that exists but has no visitors, a number that is not in
    // the database, and no number at all.
    EXPECT_EQ(errorFor(lonely), QStringLiteral("This inmate does not have a visitors list."));
    EXPECT_EQ(errorFor(QStringLiteral("NOSUCH")), QStringLiteral("The booking NOSUCH was not found."));
    EXPECT_EQ(errorFor(QString()), QStringLiteral("No booking was named for the visitor list."));
}

} // namespace
