/*
 * Drives the report previewer as a user would, by typing in its boxes, triggering its actions and
 * dragging on its redaction picture, and checks what it shows and prints. Every test starts with a
 * shown frame that holds a report; the printer list and the print dialog are replaced by functions
 * that answer from the fixture and turn the print into a PDF in a temporary directory. That file
 * is read back as text, or as an image where blackened areas matter. Redaction is switched on
 * before the redactor is used, and its rectangles are in page pixels.
 */
#include "platform/db/Dataset.h"
#include "platform/report/Report.h"
#include "platform/seam/ScriptedPrompt.h"
#include "reports/faReportPreviewer.h"
#include "tests/support/PdfText.h"
#include "tests/support/QtPrinters.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPrinter>
#include <QScrollArea>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using plat::report::Document;
using plat::report::Page;
using plat::report::PageItem;

// Where the secret word sits on page 2 (mm), and the same in the redactor's
// page pixels (96 dpi).
const QRectF kSecret(20, 30, 80, 12);
QRect pixels(const QRectF &mm)
{
    // Pixels per millimetre, about 3.78. The secret's rectangle from (20, 30) to (100, 42) mm
    // becomes (75, 113) to (377, 158), each value cut down to a whole pixel.
    const double k = 96 / 25.4;
    return QRect(QPoint(int(mm.left() * k), int(mm.top() * k)), QPoint(int(mm.right() * k), int(mm.bottom() * k)));
}

PageItem text(const QRectF &rect, const QString &words)
{
    PageItem t;
    t.kind = PageItem::Kind::Text;
    t.rect = rect;
    t.text = words;
    t.font = QFont(QStringLiteral("DejaVu Sans"), 20);
    t.flags = Qt::AlignLeft | Qt::AlignVCenter;
    return t;
}

// Three letter pages: page 2 holds a secret and a public word.
Document threePages()
{
    Document doc;
    doc.title = QStringLiteral("Three pages");
    for (const char *word : {"FIRSTPAGE", "SECONDPAGE", "THIRDPAGE"}) {
        Page page;
        page.size = QSizeF(215.9, 279.4);
        // Each page has a word of its own, so a test can tell from the printed text which pages
        // went out and in what order.
        page.items.push_back(text({20, 150, 150, 12}, QLatin1String(word)));
        doc.pages.push_back(page);
    }
    doc.pages[1].items.push_back(text(kSecret, QStringLiteral("SECRETWORD")));
    doc.pages[1].items.push_back(text({20, 80, 100, 12}, QStringLiteral("PUBLICWORD")));
    return doc;
}

class Previewer : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_frame.resize(1000, 800);
        m_frame.SetReport(threePages());
        m_frame.show();
        m_frame.Printers.names = [this] { return m_printers; };
        // Stands in for the print dialog. The printer is turned into a PDF file whatever the
        // answer, so nothing goes to paper; false means that the user cancelled. The choice is an
        // output, copied from m_choice.
        m_frame.Printers.ask = [this](QPrinter &printer, int pages, TReportPrinters::Choice &choice) {
            ++m_asked;
            m_askedPages = pages;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(m_pdf);
            choice = m_choice;
            return m_answerOk;
        };
    }
    void enter(QLineEdit *box, const QString &typed)
    {
        // setText() alone doesn't count as finishing the input; the Return key is what makes the
        // frame read the box.
        box->setText(typed);
        QTest::keyClick(box, Qt::Key_Return);
    }
    // A drag on the redactor's page picture from one page pixel to another.
    void drag(QPoint from, QPoint to)
    {
        QWidget *picture = m_frame.pnlRedactionArea->findChild<QLabel *>(QStringLiteral("imgPreview"));
        ASSERT_NE(picture, nullptr);
        // As in Qt's own events, button names the one that changed and is NoButton for a move,
        // while buttons gives those still held down, which is none at the release.
        auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
            QMouseEvent e(type, QPointF(at), picture->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
            QApplication::sendEvent(picture, &e);
        };
        send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }
    // The previewer's pages as printed, at the screen's 96 dpi.
    static QImage pdfPageImage(const QString &pdf, int page) { return testsupport::pdfPageImage(pdf, page, 96); }
    static double meanGrey(const QImage &image, const QRect &area)
    {
        double sum = 0;
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x, ++n) sum += qGray(image.pixel(x, y));
        // 0 is black and 255 white. An empty area counts as white, so a check for darkness fails
        // on it instead of passing without having looked at a pixel.
        return n ? sum / n : 255;
    }

    // The order of the members matters: m_pdf is built from the path of m_tmp and m_scope from
    // m_prompt, and the frame, declared after them, is destroyed while they still exist.
    QTemporaryDir m_tmp;
    const QString m_pdf = m_tmp.path() + QStringLiteral("/printed.pdf");
    plat::ScriptedPrompt m_prompt;
    plat::PromptScope m_scope{m_prompt};
    TfraReportPreviewer m_frame;
    QStringList m_printers{QStringLiteral("Office")};
    TReportPrinters::Choice m_choice;
    bool m_answerOk = true;
    int m_asked = 0, m_askedPages = 0;
};

// The zoom box takes a number (with or without "%"), anything else is 100;
// the page box a page, anything else page 1.
TEST_F(Previewer, TheZoomAndPageBoxesReadWhatIsTyped)
{
    const struct {
        const char *typed;
        int zoom;
    } zooms[] = {{"abc", 100}, {"150%", 150}, {"75", 75}, {"", 100}, {"0", 100}};
    for (const auto &z : zooms) {
        enter(m_frame.edtZoomPercentage, QLatin1String(z.typed));
        EXPECT_EQ(m_frame.ZoomPercentage(), z.zoom) << z.typed;
        EXPECT_EQ(m_frame.edtZoomPercentage->text(), QStringLiteral("%1%").arg(z.zoom));
        EXPECT_FALSE(m_frame.actZoomWidth->isChecked() || m_frame.actZoomWhole->isChecked() || m_frame.actZoom100Percent->isChecked());
    }
    // The last input above, 0, left the zoom at 100, and letter paper is 8.5 inches wide, so the
    // page is about 816 pixels at 96 dpi.
    EXPECT_EQ(m_frame.ppViewer1->width(), int(215.9 / 25.4 * 96));
    // Pages are typed from 1 and held from 0. A number out of range goes to the nearest page: 99
    // gives index 2, the last of three, and -4 gives index 0.
    const struct {
        const char *typed;
        int page;
    } pages[] = {{"2", 1}, {"xyz", 0}, {"99", 2}, {"3", 2}, {"-4", 0}};
    for (const auto &p : pages) {
        enter(m_frame.edtPageNumber, QLatin1String(p.typed));
        EXPECT_EQ(m_frame.CurrentPage(), p.page) << p.typed;
        EXPECT_EQ(m_frame.edtPageNumber->text(), QString::number(p.page + 1));
    }
    m_frame.actZoomWhole->trigger();
    EXPECT_LE(m_frame.ppViewer1->height(), m_frame.pnlPreview->viewport()->height());
}

// Without a printer: the warning, no dialog, nothing printed.
TEST_F(Previewer, NoPrinterWarnsAndPrintsNothing)
{
    m_prompt.setAcknowledgeNotices(true);
    m_printers.clear();
    m_frame.actPrint->trigger();
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("An installed printer was not detected.\n"
                                                           "A printer must be installed to view or print reports.")});
    EXPECT_EQ(m_prompt.last().messageKind, plat::MessageKind::Warning);
    EXPECT_EQ(m_asked, 0);
    EXPECT_FALSE(m_frame.WasPrinted());
    EXPECT_FALSE(QFile::exists(m_pdf));
}

// Outside redaction the chosen pages print as they are; a cancelled dialog
// prints nothing and is no print.
TEST_F(Previewer, PrintsTheChosenPages)
{
    m_answerOk = false;
    m_frame.actPrint->trigger();
    EXPECT_FALSE(m_frame.WasPrinted());
    m_answerOk = true;
    m_choice.range = TReportPrinters::Choice::PageRange;
    m_choice.from = 2;
    m_choice.to = 3;
    m_frame.actPrint->trigger();
    EXPECT_TRUE(m_frame.WasPrinted());
    // The dialog is told the length of the whole report, 3, not of the range, which is 2 pages.
    EXPECT_EQ(m_askedPages, 3);
    const QStringList printed = testsupport::pdfPages(m_pdf);
    ASSERT_EQ(printed.size(), 2);
    EXPECT_TRUE(printed[0].contains(QStringLiteral("SECRETWORD")));
    EXPECT_TRUE(printed[1].contains(QStringLiteral("THIRDPAGE")));
}

// The report's after-print event runs after a copy went to a printer, with
// its device "Printer" for the time of the event, in and out of redaction.
TEST_F(Previewer, AfterPrintSeesThePrinterAsItsDevice)
{
    Document doc = threePages();
    QStringList seen;
    doc.afterPrint = [&seen](const Document &printed) { seen << printed.deviceType; };
    m_frame.SetReport(doc);
    m_answerOk = false;
    m_frame.actPrint->trigger();
    EXPECT_TRUE(seen.isEmpty()) << "nothing went to a printer";
    m_answerOk = true;
    m_frame.actPrint->trigger();
    m_frame.SetRedactionEnabled(true);
    m_frame.actPrint->trigger();
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Printer"), QStringLiteral("Printer")}));
    EXPECT_EQ(m_frame.Report().deviceType, QStringLiteral("Screen")) << "the device is put back";
}

// A long report is laid out page by page with the window's events running:
// Cancel stops it and nothing is shown; left alone, every page is shown.
TEST_F(Previewer, CancelStopsALongReportBeingLaidOut)
{
    plat::Dataset rows;
    rows.addField(QStringLiteral("N"), plat::DataType::Integer);
    rows.createDataSet();
    for (int n = 0; n < 2000; ++n) rows.appendRecord({n});
    plat::report::Pipeline pipe(&rows);
    plat::report::Report report;
    report.pipeline = &pipe;
    report.detail = {5, {plat::report::field({0, 0, 30, 5}, &pipe, QStringLiteral("N"))}};

    EXPECT_FALSE(m_frame.actCancel->isEnabled()) << "nothing to cancel";
    int pagesWhenCancelled = 0;
    // A zero timer fires when events are next processed. Nothing in the test processes any before
    // GenerateReport(), so the cancel arrives in the middle of the layout.
    QTimer::singleShot(0, &m_frame, [&] {
        EXPECT_TRUE(m_frame.Generating());
        EXPECT_FALSE(m_frame.actPrint->isEnabled());
        // A mark that the timer has run, not a count of pages.
        pagesWhenCancelled = 1;
        m_frame.actCancel->trigger();
    });
    EXPECT_FALSE(m_frame.GenerateReport(report));
    EXPECT_EQ(pagesWhenCancelled, 1) << "the events ran while the report was laid out";
    // The report set in SetUp is gone too: a cancelled layout doesn't bring the earlier one back.
    EXPECT_FALSE(m_frame.HasReport());
    EXPECT_EQ(m_frame.pnlStatusBar->text(), QStringLiteral("Report generation cancelled."));
    EXPECT_FALSE(m_frame.actCancel->isEnabled());
    EXPECT_TRUE(m_frame.actPrint->isEnabled());

    EXPECT_TRUE(m_frame.GenerateReport(report));
    EXPECT_TRUE(m_frame.HasReport());
    // 2000 rows of 5 mm need 10,000 mm; on letter pages, 279.4 mm high, that would be 36 pages
    // even without margins.
    EXPECT_GT(m_frame.Report().pages.size(), 30u);
    EXPECT_TRUE(m_frame.actRedact->isEnabled());
}

// A drag on page 2 makes a rectangle shown only there; a click or a drag
// along one axis makes none; a click on a rectangle removes it.
TEST_F(Previewer, RectanglesBelongToTheirPage)
{
    m_frame.SetRedactionEnabled(true);
    TQvRedactor &r = *m_frame.Redactor();
    EXPECT_EQ(r.PageCount(), 3);
    EXPECT_FALSE(m_frame.edtZoomPercentage->isEnabled());
    EXPECT_EQ(m_frame.edtZoomPercentage->text(), QStringLiteral("100%"));
    m_frame.actNextPage->trigger();
    EXPECT_EQ(r.CurrentViewPage(), 1);
    drag({50, 60}, {50, 60});
    drag({50, 60}, {200, 60});
    drag({50, 60}, {50, 200});
    EXPECT_TRUE(r.Rectangles(1).isEmpty());
    // Drawn from the lower right to the upper left; the stored rectangle has its corners put in
    // order, (100, 100) and (300, 200).
    drag({300, 200}, {100, 100}); // any direction
    EXPECT_EQ(r.Rectangles(1), QList<QRect>{QRect(QPoint(100, 100), QPoint(300, 200))});
    EXPECT_TRUE(r.Rectangles(0).isEmpty());
    m_frame.actPriorPage->trigger();
    // Shapes outlive a change of page: they are hidden on pages 1 and 3 and shown again on page 2.
    EXPECT_FALSE(r.Shapes(1).first()->isVisible());
    m_frame.actLastPage->trigger();
    EXPECT_FALSE(r.Shapes(1).first()->isVisible());
    m_frame.actPriorPage->trigger();
    EXPECT_TRUE(r.Shapes(1).first()->isVisible());
    EXPECT_EQ(m_frame.edtPageNumber->text(), QStringLiteral("2"));

    QTest::mouseClick(r.Shapes(1).first(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(r.Rectangles(1).isEmpty());
    m_frame.SetRedactionEnabled(false);
    EXPECT_EQ(r.PageCount(), 0);
    EXPECT_TRUE(m_frame.edtZoomPercentage->isEnabled());
}

// The redacted print is pictures: dark under the rectangle, and no text of
// the page reaches the file. Burned into the report, the page's text is
// gone from an export too, and comes back when the redaction is removed.
TEST_F(Previewer, RedactionIsBurnedIntoWhatIsPrintedAndExported)
{
    m_frame.SetRedactionEnabled(true);
    TQvRedactor &r = *m_frame.Redactor();
    m_frame.GoToPage(1);
    // Four pixels wider on each side, (71, 109) to (381, 162), so that the cut-off fractions don't
    // leave an edge of the secret uncovered.
    const QRect box = pixels(kSecret).adjusted(-4, -4, 4, 4);
    drag(box.topLeft(), box.bottomRight());
    ASSERT_EQ(r.Rectangles(1).size(), 1);
    QList<int> progress;
    r.OnPrintProgress = [&](int position, int maximum) {
        progress << position << maximum;
        return true;
    };
    m_choice.range = TReportPrinters::Choice::PageRange;
    m_choice.from = 2;
    m_choice.to = 3;
    m_frame.actPrint->trigger();
    EXPECT_TRUE(m_frame.WasPrinted());
    // Two pages at 100 steps each: 100 of 200 after the first, 200 of 200 after the second.
    EXPECT_EQ(progress, (QList<int>{100, 200, 200, 200}));
    EXPECT_TRUE(m_frame.isEnabled());
    EXPECT_TRUE(m_frame.pnlProgress->isHidden());
    // Page 3 has no rectangle and yet no text either: in redaction mode both printed pages become
    // pictures.
    EXPECT_TRUE(testsupport::runPdfToText({m_pdf, QStringLiteral("-")}).trimmed().isEmpty());
    const QImage printed = pdfPageImage(m_pdf, 1);
    ASSERT_FALSE(printed.isNull());
    const double sx = printed.width() / (215.9 / 25.4 * 96), sy = printed.height() / (279.4 / 25.4 * 96);
    // Three pixels are taken off on each side, since blurred or rounded edges would lighten the
    // mean.
    const QRect inside(int(box.left() * sx) + 3, int(box.top() * sy) + 3, int(box.width() * sx) - 6, int(box.height() * sy) - 6);
    EXPECT_LT(meanGrey(printed, inside), 40);
    const QRect publicWord = pixels({20, 80, 60, 12});
    EXPECT_LT(meanGrey(printed, QRect(int(publicWord.left() * sx), int(publicWord.top() * sy), int(publicWord.width() * sx),
                                      int(publicWord.height() * sy))),
              250)
        << "the rest of the page is printed";

    // The rectangle drawn earlier is kept when the redactor is pointed at this copy. The redactor
    // is given its address, so doc must live through the calls below.
    Document doc = m_frame.Report();
    r.SetReport(&doc);
    r.AddRedactionToReport();
    const QString exported = m_tmp.path() + QStringLiteral("/exported.pdf");
    plat::report::writePdf(doc, exported);
    const QStringList pages = testsupport::pdfPages(exported);
    ASSERT_EQ(pages.size(), 3);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("FIRSTPAGE")));
    EXPECT_FALSE(pages[1].contains(QStringLiteral("SECRETWORD")));
    // The public word is gone as well: a page with a rectangle loses all its text, while page 1
    // without one keeps its own.
    EXPECT_TRUE(pages[1].trimmed().isEmpty());
    EXPECT_LT(meanGrey(pdfPageImage(exported, 2), inside), 40);
    r.RemoveRedactionFromReport();
    plat::report::writePdf(doc, exported);
    EXPECT_TRUE(testsupport::pdfPages(exported).value(1).contains(QStringLiteral("SECRETWORD")));
}

} // namespace
