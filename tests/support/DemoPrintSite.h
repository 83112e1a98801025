#pragma once

// The demo site's filled bookings in hand of the booking side, their prints
// written to PDFs and what a reader would find wrong on their pages.

#include "booking/BookingNeighbours.h"
#include "booking/dmHoldmark.h"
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
#include "tests/support/DemoSite.h"
#include "tests/support/PdfText.h"

#include <QFontMetricsF>
#include <QImage>
#include <QLocale>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <memory>

namespace testsupport {

// What a reader would find wrong on the pages of a print: a text wider than
// its place (a single line) or taller (a wrapped one), so that its end is cut
// or runs into its neighbour, and two texts, or a text and a check box, drawn
// over each other.
inline QStringList layoutFaults(const plat::report::Document &doc)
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
                // Blanks around a caption take no ink.
                const double width = metrics.horizontalAdvance(i.text.trimmed()) * kMmPerPoint;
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
class DemoBookingPrintSite : public DemoSiteTest {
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
        m.xsInmateFullName = row->value(QStringLiteral("FullName")).toString().trimmed();
        // The signed-in officer's right to the screenings, as the record window reads it.
        m.xsViewMedicalScreening =
            dtmAccess->GetAccessLevel(m.xsHMUserName, QStringLiteral("JAIL"), QStringLiteral("HOLDMARK"), QStringLiteral("VIEW_SCREENING"));
        // The booking's cases, as the record window lists them.
        m.qryCases->close();
        m.qryCases->params().set(QStringLiteral("BookNo"), m.xsHMNO);
        m.qryCases->open();
        m_bookNo = m.xsHMNO;
        return m_bookNo;
    }
    // The query opened, as the record window opens it, on the booking's row
    // of `table` and the event that row belongs to.
    void openAtTheEvent(TQvMSQuery &query, const QString &table)
    {
        query.close();
        query.params().set(QStringLiteral("BookNo"), m_bookNo);
        query.params().set(QStringLiteral("EventNo"), text(QStringLiteral("SELECT EVENTNO FROM %1 WHERE BOOKNO = :B").arg(table),
                                                           {{QStringLiteral("B"), m_bookNo}}));
        query.open();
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
    // Those date-time columns of the rows as a print writes them, in that
    // format (a day, a time of day).
    QStringList moments(const QString &table, const QStringList &columns, const QString &format,
                        const QString &where = QStringLiteral("BOOKNO = :B"))
    {
        QStringList out;
        for (const QString &v : values(table, columns, where))
            out << QLocale().toString(plat::Values::fromDb(v, plat::DataType::DateTime).toDateTime(), format);
        return out;
    }
    // The pages of the one print made since the last call.
    QStringList printedPages()
    {
        EXPECT_EQ(m_pdfs.size(), 1) << m_prompt.texts().join(u'|').toStdString();
        QStringList pages;
        if (!m_pdfs.isEmpty())
            for (const QString &page : pdfPages(m_pdfs.last())) pages << page.normalized(QString::NormalizationForm_KC);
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

} // namespace testsupport
