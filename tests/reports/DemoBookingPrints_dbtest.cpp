// The booking side's prints of the demo site's filled bookings: what a
// booking holds is what its prints show, whole, on every page.

#include "booking/BookingNeighbours.h"
#include "booking/dmHoldmark.h"
#include "foundation/QvConfigInfo.h"
#include "foundation/QvGeneralLib.h"
#include "foundation/dmAccess.h"
#include "foundation/dmJAILCFG.h"
#include "foundation/dmMastCfg.h"
#include "foundation/dmSharedINI.h"
#include "platform/db/Value.h"
#include "platform/report/Page.h"
#include "platform/seam/ScriptedPrompt.h"
#include "reports/ReportScreen.h"
#include "reports/booking/fmHoldmarkForms.h"
#include "reports/booking/fmHoldmarkReports.h"
#include "reports/idtags/utIdentificationPrints.h"
#include "reports/inmatedetails/SignedReportRunner.h"
#include "reports/inmatedetails/dmHMInmateDetailsReleaseReport.h"
#include "tests/support/DemoSite.h"
#include "tests/support/PdfText.h"

#include <QFontMetricsF>
#include <QImage>
#include <QLocale>
#include <QRegularExpression>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <memory>

namespace {

// What a reader would find wrong on the pages of a print: a text wider than
// its place (a single line) or taller (a wrapped one), so that its end is cut
// or runs into its neighbour, and two texts, or a text and a check box, drawn
// over each other.
QStringList layoutFaults(const plat::report::Document &doc)
{
    using plat::report::PageItem;
    static const QImage points = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        i.setDotsPerMeterX(qRound(72 / 0.0254));
        i.setDotsPerMeterY(qRound(72 / 0.0254));
        return i;
    }();
    constexpr double kMmPerPoint = 25.4 / 72.0, kSlack = 0.3;
    QStringList faults;
    for (size_t n = 0; n < doc.pages.size(); ++n) {
        // Where each text's ink is, and the check boxes.
        QList<QPair<QRectF, QString>> inked;
        QList<QRectF> boxes;
        for (const PageItem &i : doc.pages[n].items)
            if (i.kind == PageItem::Kind::Rect && i.rect.width() < 6 && i.rect.height() < 6) boxes << i.rect;
        for (const PageItem &i : doc.pages[n].items) {
            if (i.kind != PageItem::Kind::Text || i.text.trimmed().isEmpty()) continue;
            const QFontMetricsF metrics(i.font, &points);
            const QString where = QStringLiteral("page %1: \"%2\"").arg(n + 1).arg(i.text.left(60));
            QRectF ink = i.rect;
            if (i.flags & Qt::TextWordWrap) {
                const double height =
                    metrics.boundingRect(QRectF(0, 0, i.rect.width() / kMmPerPoint, 1e6), i.flags, i.text).height() * kMmPerPoint;
                if (height > i.rect.height() + 1.0) faults << where + QStringLiteral(" needs %1 mm of %2").arg(height, 0, 'f', 1).arg(i.rect.height());
            } else {
                const double width = metrics.horizontalAdvance(i.text) * kMmPerPoint;
                if (width > i.rect.width() + kSlack)
                    faults << where + QStringLiteral(" is %1 mm wide in %2").arg(width, 0, 'f', 1).arg(i.rect.width(), 0, 'f', 1);
                const double used = std::min(width, i.rect.width());
                if (i.flags & Qt::AlignRight) ink.setLeft(i.rect.right() - used);
                else if (i.flags & Qt::AlignHCenter) ink = QRectF(i.rect.center().x() - used / 2, i.rect.top(), used, i.rect.height());
                else ink.setWidth(used);
                // The line's own height, where the text sits in its place.
                const double line = metrics.height() * kMmPerPoint;
                if (line < ink.height()) {
                    if (i.flags & Qt::AlignBottom) ink.setTop(ink.bottom() - line);
                    else if (i.flags & Qt::AlignTop) ink.setHeight(line);
                    else ink = QRectF(ink.left(), ink.center().y() - line / 2, ink.width(), line);
                }
            }
            const QRectF core = ink.adjusted(kSlack, kSlack, -kSlack, -kSlack);
            for (const auto &[other, text] : inked)
                if (core.intersects(other)) faults << where + QStringLiteral(" over \"%1\"").arg(text.left(60));
            for (const QRectF &box : boxes)
                if (core.intersects(box)) faults << where + QStringLiteral(" over a check box");
            inked.append({core, i.text});
        }
    }
    return faults;
}

// The demo site with the booking side's modules open, its supervisor signed
// in, and every print written to a PDF: the report screen's, the printer's
// and the signed road's.
class DemoBookingPrints : public testsupport::DemoSiteTest {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        makeDemoSite();
        if (HasFatalFailure()) return;
        m_prompt.setAcknowledgeNotices(true);
        m_access = std::make_unique<TdtmAccess>();
        dtmAccess = m_access.get();
        m_mastCfg = std::make_unique<TdtmMastCfg>();
        dtmMastCfg = m_mastCfg.get();
        m_shared = std::make_unique<TdtmSharedINI>();
        dtmSharedINI = m_shared.get();
        m_jailCfg = std::make_unique<TdtmJAILCFG>();
        dtmJAILCFG = m_jailCfg.get();
        m_holdmark = std::make_unique<TdtmHoldmark>();
        dtmHoldmark = m_holdmark.get();
        m_holdmark->SignIn(QStringLiteral("JPRICE"));

        m_savedScreen = ReportScreen();
        ReportScreen() = [this](const plat::report::Document &doc) { keep(doc); };
        m_savedPrinter = ReportPrinter();
        ReportPrinter() = [this](const plat::report::Document &doc) { keep(doc); };
        m_savedRunner = SignedReportRunner();
        SignedReportRunner().ReportsUsed = [](const QString &) { return false; };
        m_savedNeighbours = BookingNeighbours();
        InstallBookingReports();
        InstallBookingForms();
        InstallIdentificationPrints();
    }
    void TearDown() override
    {
        if (m_holdmark) {
            BookingNeighbours() = m_savedNeighbours;
            SignedReportRunner() = m_savedRunner;
            ReportPrinter() = m_savedPrinter;
            ReportScreen() = m_savedScreen;
        }
        dtmHoldmark = nullptr;
        dtmJAILCFG = nullptr;
        dtmSharedINI = nullptr;
        dtmMastCfg = nullptr;
        dtmAccess = nullptr;
        m_holdmark.reset();
        m_jailCfg.reset();
        m_shared.reset();
        m_mastCfg.reset();
        m_access.reset();
        QLocale::setDefault(m_locale);
        DemoSiteTest::TearDown();
    }

    void keep(const plat::report::Document &doc)
    {
        m_faults << layoutFaults(doc);
        const QString file = m_site->root() + QStringLiteral("/print-%1.pdf").arg(m_pdfs.size() + 1);
        plat::report::writePdf(doc, file);
        m_pdfs << file;
    }

    // The demo's filled booking, current or released, in hand of the booking
    // module as the inmate record window holds it.
    QString show(bool released)
    {
        TdtmHoldmark &m = *m_holdmark;
        const QString table = released ? QStringLiteral("HMHISTO") : QStringLiteral("HOLDMARK");
        const QString marked = released ? QStringLiteral("RELCOMMENT") : QStringLiteral("RELDEMANDAGNCYDESC");
        QSqlQuery q = m_jail.exec(QStringLiteral("SELECT BOOKNO, UNIQUEKEY FROM %1 WHERE %2 IS NOT NULL").arg(table, marked));
        if (!q.next()) {
            ADD_FAILURE() << "the demo site has no filled " << table.toStdString() << " booking";
            return {};
        }
        TQvMSQuery *row = released ? m.qryHMHisto : m.tblHoldmark;
        row->close();
        row->params().set(QStringLiteral("BOOKNO"), q.value(0));
        row->params().set(QStringLiteral("UNIQUEKEY"), q.value(1));
        row->open();
        m.xsJailTableInUse = row;
        m.xsJailDataSourceInUse = row;
        m.xbIsRelease = released;
        m.xsHMNO = row->value(QStringLiteral("BOOKNO")).toString();
        m.xsHMMNINO = row->value(QStringLiteral("VORNID")).toString();
        m.xsInmateRecordUniqueKey = row->value(QStringLiteral("UNIQUEKEY")).toString();
        m.xsFacilityID = row->value(QStringLiteral("FACICODE")).toString();
        m.xsCELLNO = row->value(QStringLiteral("CELLNO")).toString();
        // The booking's cases, as the record window lists them.
        m.qryCases->close();
        m.qryCases->params().set(QStringLiteral("BookNo"), m.xsHMNO);
        m.qryCases->open();
        m_bookNo = m.xsHMNO;
        return m_bookNo;
    }
    // The trimmed texts of those columns of the booking's row in `table`.
    QStringList values(const QString &table, const QStringList &columns, const QString &where = QStringLiteral("BOOKNO = :B"))
    {
        QStringList out;
        QSqlQuery q = m_jail.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(columns.join(u", "), table, where),
                                  {{QStringLiteral("B"), m_bookNo}});
        while (q.next())
            for (int c = 0; c < columns.size(); ++c) {
                const QString v = q.value(c).toString().trimmed();
                EXPECT_FALSE(v.isEmpty()) << table.toStdString() << "." << columns.at(c).toStdString() << " of the demo booking is empty";
                out << v;
            }
        return out;
    }
    // The pages of the one print made since the last call.
    QStringList printedPages()
    {
        EXPECT_EQ(m_pdfs.size(), 1) << m_prompt.texts().join(u'|').toStdString();
        QStringList pages;
        if (!m_pdfs.isEmpty())
            for (const QString &page : testsupport::pdfPages(m_pdfs.last())) pages << page.normalized(QString::NormalizationForm_KC);
        m_pdfs.clear();
        EXPECT_TRUE(m_faults.isEmpty()) << m_faults.join(u'\n').toStdString();
        m_faults.clear();
        return pages;
    }
    // Every text shows whole in the print (its words in order on one line
    // or wrapped across lines).
    static void expectShown(const QStringList &pages, const QStringList &texts, const char *print)
    {
        const QString all = pages.join(u'\n').simplified();
        for (const QString &t : texts) EXPECT_TRUE(all.contains(t.simplified())) << print << ": \"" << t.toStdString() << "\" not printed";
    }

    plat::ScriptedPrompt m_prompt;
    plat::PromptScope m_promptScope{m_prompt};
    std::unique_ptr<TdtmAccess> m_access;
    std::unique_ptr<TdtmMastCfg> m_mastCfg;
    std::unique_ptr<TdtmSharedINI> m_shared;
    std::unique_ptr<TdtmJAILCFG> m_jailCfg;
    std::unique_ptr<TdtmHoldmark> m_holdmark;
    QStringList m_pdfs, m_faults;
    QString m_bookNo;
    QLocale m_locale;

private:
    TReportScreen m_savedScreen;
    TReportPrinter m_savedPrinter;
    TSignedReportRunner m_savedRunner;
    TBookingNeighbours m_savedNeighbours;
};

// The face sheet shows the booking's people, ids and demanding agency.
TEST_F(DemoBookingPrints, FaceSheetShowsTheBookingsFields)
{
    ASSERT_FALSE(show(false).isEmpty());
    BookingNeighbours().PrintBookingReport.at(TBookingReport::FaceSheet)();
    const QStringList pages = printedPages();
    ASSERT_EQ(pages.size(), 1);
    expectShown(pages,
                values(QStringLiteral("HOLDMARK"),
                       {QStringLiteral("BOOKNO"), QStringLiteral("VORNID"), QStringLiteral("LNAME"), QStringLiteral("FNAME"),
                        QStringLiteral("PHONENO"), QStringLiteral("SSN"), QStringLiteral("EMPLOYER"), QStringLiteral("EMPLOYERPHONE"),
                        QStringLiteral("OCCUPATION"), QStringLiteral("CITIZENSHIP"), QStringLiteral("PLACEOFBIRTH"), QStringLiteral("FBI_ID"),
                        QStringLiteral("DRIVERLICENSENO"), QStringLiteral("SID"), QStringLiteral("OBTS"), QStringLiteral("BOOKBY"),
                        QStringLiteral("SEARCHBY"), QStringLiteral("PHOTOBY"), QStringLiteral("PRINTBY"), QStringLiteral("RELDEMANDAGNCYDESC"),
                        QStringLiteral("CELLNO")}),
                "face sheet");
}

// The release sheet shows the release, the case with its court, charges,
// bonds and disposition.
TEST_F(DemoBookingPrints, ReleaseSheetShowsTheReleaseAndTheBonds)
{
    ASSERT_FALSE(show(true).isEmpty());
    WithReportModule(dtmHMInmateDetailsReleaseReport, [](TdtmHMInmateDetailsReleaseReport &r) { r.PrintReleaseReport(); });
    const QStringList pages = printedPages();
    ASSERT_FALSE(pages.isEmpty());
    expectShown(pages, values(QStringLiteral("HMHISTO"), {QStringLiteral("BOOKNO"), QStringLiteral("VORNID"), QStringLiteral("RELCOMMENT")}),
                "release sheet");
    expectShown(pages, values(QStringLiteral("HMCASE"), {QStringLiteral("CASENO"), QStringLiteral("COURTCASENUM")}), "release sheet");
    expectShown(pages, values(QStringLiteral("HMCHARGE"), {QStringLiteral("FSN"), QStringLiteral("FCICCODEV"), QStringLiteral("FSDESC")}),
                "release sheet");
    expectShown(pages, values(QStringLiteral("HMDISPO"), {QStringLiteral("DISPODESC")}), "release sheet");
    QStringList bonds;
    QSqlQuery q = m_jail.exec(QStringLiteral("SELECT BondChargeAmount FROM HMCHARGE WHERE BOOKNO = :B"), {{QStringLiteral("B"), m_bookNo}});
    while (q.next()) bonds << FormatCurrency(plat::Values::fromDb(q.value(0), plat::DataType::Money).value<plat::Money>());
    ASSERT_FALSE(bonds.isEmpty());
    expectShown(pages, bonds, "release sheet");
}

// The completed disciplinary report shows the site's wording of items 3 and
// 6, the hearing's texts, and the whole booking number at the head of every page.
TEST_F(DemoBookingPrints, DisciplinaryReportShowsTheChecklistAndWholeHeaders)
{
    ASSERT_FALSE(show(false).isEmpty());
    TdtmHoldmark &m = *m_holdmark;
    TQvMSQuery &report = *m.qryHMDispln;
    report.close();
    report.params().set(QStringLiteral("BookNo"), m_bookNo);
    report.params().set(QStringLiteral("EventNo"), text(QStringLiteral("SELECT EVENTNO FROM HMDISPLN WHERE BOOKNO = :B"),
                                                        {{QStringLiteral("B"), m_bookNo}}));
    report.open();
    ASSERT_FALSE(report.isEmpty());
    auto question = [](const char *id) {
        return dtmSharedINI->GetStringValue(QStringLiteral("JailIncident"), QLatin1String(id), QString());
    };
    const QString q3 = question("DisciplinaryCheckListQuestion3"), q6 = question("DisciplinaryCheckListQuestion6");
    EXPECT_FALSE(q3.isEmpty());
    EXPECT_FALSE(q6.isEmpty());
    JailForms().GoPrintDispReptWithData(q3, q6);
    const QStringList pages = printedPages();
    ASSERT_GE(pages.size(), 2);
    expectShown(pages, {QStringLiteral("3. ") + q3, QStringLiteral("6. ") + q6}, "disciplinary report");
    expectShown(pages,
                values(QStringLiteral("HMDISPLN"),
                       {QStringLiteral("INMATE_NAME"), QStringLiteral("CELLNO"), QStringLiteral("EVENTNO"), QStringLiteral("MNINO"),
                        QStringLiteral("RULE_NUM"), QStringLiteral("RULE_CHARGE"), QStringLiteral("STMT_OF_FACTS"), QStringLiteral("REPT_BY"),
                        QStringLiteral("DELIV_BY_OFFNAME"), QStringLiteral("INMATE_STATEMENT"), QStringLiteral("OTHER_FACTS"),
                        QStringLiteral("INVESTIGATED_BY"), QStringLiteral("INMATE_ASSISTANCE_WHO"), QStringLiteral("INFO_RESTRICTED_REASONS"),
                        QStringLiteral("INMATE_CMTS_TOCOMM"), QStringLiteral("COMMITTEE_FINDINGS"), QStringLiteral("ACTIONS_PRIVILEGESUSP"),
                        QStringLiteral("ADDITIONAL_CMTS"), QStringLiteral("DIRECTOR_GAINTIMEFORT_CMTS"), QStringLiteral("CHAIRPERSON_NAME"),
                        QStringLiteral("COMMITTEEMEMBER_NAME"), QStringLiteral("COMMITTEEMEMBER2_NAME"), QStringLiteral("SHIFTCOMMREVIEW_CMTS"),
                        QStringLiteral("SHIFTCOMMREVIEW_NAME")}),
                "disciplinary report");
    const QRegularExpression header(QStringLiteral("Booking No\\.\\s+") + QRegularExpression::escape(m_bookNo) + QStringLiteral("(\\s|$)"));
    for (int p = 0; p < pages.size(); ++p)
        EXPECT_TRUE(pages.at(p).contains(header)) << "page " << p + 1 << ":\n" << pages.at(p).left(600).toStdString();
}

// The other prints of the booking in hand show what they name of the booking
// and its records, each value whole.
TEST_F(DemoBookingPrints, EveryPrintOfTheBookingShowsItsRecords)
{
    ASSERT_FALSE(show(false).isEmpty());
    const QStringList person{QStringLiteral("BOOKNO"), QStringLiteral("LNAME"), QStringLiteral("FNAME")};
    struct Print {
        const char *name;
        std::function<void()> run;
        // Per table, the columns of the booking's rows: the rows where its
        // BOOKNO is the booking's, or where the condition after a blank holds.
        QList<QPair<QString, QStringList>> shows;
    };
    TBookingNeighbours &n = BookingNeighbours();
    auto form = [&n](TBookingForm f) { return [&n, f] { n.PrintBookingForm(f); }; };
    auto report = [&n](TBookingReport r) { return [&n, r] { n.PrintBookingReport.at(r)(); }; };
    const QString labelPrinter = text(QStringLiteral("SELECT UniqueKey FROM CfgLabelPrinters ORDER BY Description LIMIT 1"));
    const QList<Print> prints{
        {"card count", [&n] { n.PrintCardCount(); },
         {{QStringLiteral("HOLDMARK"), person + QStringList{QStringLiteral("VORNID"), QStringLiteral("RACE"), QStringLiteral("SEX")}}}},
        {"property tag", [&n] { n.PrintPropertyTag(); }, {{QStringLiteral("HOLDMARK"), person}}},
        {"arm band",
         [&n, this, labelPrinter] {
             m_prompt.answerText(QStringLiteral("0")).answerText(QStringLiteral("1"));
             n.PrintArmBandLabels(labelPrinter);
         },
         {{QStringLiteral("HOLDMARK"), person + QStringList{QStringLiteral("VORNID")}}}},
        {"inmate visitation form", form(TBookingForm::InmateVisitation),
         {{QStringLiteral("HOLDMARK"), {QStringLiteral("LNAME"), QStringLiteral("FNAME"), QStringLiteral("VORNID"), QStringLiteral("CELLNO")}}}},
        {"physical information", form(TBookingForm::PhysicalInformation),
         {{QStringLiteral("HOLDMARK"),
           {QStringLiteral("LNAME"), QStringLiteral("STREET"), QStringLiteral("CITY"), QStringLiteral("ZIP"), QStringLiteral("PHONENO"),
            QStringLiteral("OCCUPATION"), QStringLiteral("EMPLOYER"), QStringLiteral("PLACEOFBIRTH"), QStringLiteral("SSN"),
            QStringLiteral("CITIZENSHIP")}}}},
        {"classification interview", form(TBookingForm::ClassificationInterview),
         {{QStringLiteral("HOLDMARK"), {QStringLiteral("LNAME"), QStringLiteral("SEX"), QStringLiteral("RACE"), QStringLiteral("AGE")}}}},
        {"medical receiving screening", form(TBookingForm::MedicalReceivingScreening),
         {{QStringLiteral("HOLDMARK"), {QStringLiteral("LNAME"), QStringLiteral("VORNID"), QStringLiteral("SSN"), QStringLiteral("SEX")}}}},
        {"property report", report(TBookingReport::Property),
         {{QStringLiteral("HOLDMARK"), person + QStringList{QStringLiteral("VORNID"), QStringLiteral("CELLNO")}},
          {QStringLiteral("HMIPROP"), {QStringLiteral("PROPERTYNO"), QStringLiteral("RECOFFNAME"), QStringLiteral("LOCATION")}},
          {QStringLiteral("HMPITEMS"), {QStringLiteral("PROPITEMNO"), QStringLiteral("DESCRIPTION")}}}},
        {"issued property", report(TBookingReport::IssuedProperty), {{QStringLiteral("HMIssuedProp BookNo = :B"), {QStringLiteral("Item")}}}},
        {"visitor list", report(TBookingReport::VisitorList),
         {{QStringLiteral("HMVISIT INM_BOOKNO = :B"), {QStringLiteral("VVORNID"), QStringLiteral("LNAME"), QStringLiteral("FNAME")}}}},
        {"incident report", report(TBookingReport::Events),
         {{QStringLiteral("HMEVENT"),
           {QStringLiteral("EVENTNO"), QStringLiteral("REPOFFNAME"), QStringLiteral("REPOFFNO"), QStringLiteral("SUPOFFNAME"),
            QStringLiteral("SUPOFFNO"), QStringLiteral("COMMENTS")}}}},
        {"classification", report(TBookingReport::Classification), {{QStringLiteral("HOLDMARK"), person + QStringList{QStringLiteral("CELLNO")}}}},
        {"movements", report(TBookingReport::Movements),
         {{QStringLiteral("HMMOVE"), {QStringLiteral("MOVENO"), QStringLiteral("DEST")}},
          {QStringLiteral("HMMOVE BOOKNO = :B AND COURT IS NOT NULL"), {QStringLiteral("COURT"), QStringLiteral("COMMENTS")}}}},
    };
    for (const Print &p : prints) {
        SCOPED_TRACE(p.name);
        p.run();
        const QStringList pages = printedPages();
        ASSERT_FALSE(pages.isEmpty()) << p.name;
        for (const auto &[table, columns] : p.shows) {
            const QString where = table.section(u' ', 1);
            expectShown(pages, values(table.section(u' ', 0, 0), columns, where.isEmpty() ? QStringLiteral("BOOKNO = :B") : where), p.name);
        }
    }
    EXPECT_EQ(m_prompt.pendingAnswers(), 0);
}

} // namespace
