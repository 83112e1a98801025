#include "reports/booking/fmHoldmarkReports.h"
#include "reports/idtags/dmInmateIDLabelsForDeskjet.h"
#include "reports/idtags/dmInmateTagHorzForDeskjet.h"
#include "reports/idtags/dmInmateTagHorzForIDCardPrinter.h"
#include "reports/idtags/dmInmateTagVertForDeskjet.h"
#include "reports/idtags/dmInmateTagVertForIDCardPrinter.h"
#include "reports/idtags/utIdentificationPrints.h"
#include "reports/idtags/utInmateTagCommon.h"
#include "tests/reports/InmateDetailsSite.h"

#include "booking/BookingNeighbours.h"
#include "platform/seam/LookupDialog.h"

#include <QLocale>
#include <QMap>
#include <cmath>

using inmatedetailstest::InmateDetailsSite;
using testsupport::kPointsPerMm;

namespace {

// Chooses the ID template of that title.
class TemplateLookup : public plat::LookupDialog {
public:
    QString title;
    plat::LookupRequest request;
    Result execute(plat::Dataset &rows, const plat::LookupRequest &r) override
    {
        request = r;
        Result result;
        result.accepted = !title.isEmpty();
        for (rows.first(); !rows.eof(); rows.next())
            if (rows.value(QStringLiteral("TITLE")).toString() == title) result.selected << rows.bookmark();
        return result;
    }
};

template <class T>
void freeTag(QPointer<T> &module)
{
    delete module.data();
    module = nullptr;
}

} // namespace

// Bookings at the main jail: ADAMS, JOHN (B24-0001, in hand) with an ICE
// number and a phone PIN, and the site's ID templates and label printers.
class IdentificationPrints : public InmateDetailsSite {
protected:
    void SetUp() override
    {
        InmateDetailsSite::SetUp();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        m_key = store({QStringLiteral("B24-0001"), QStringLiteral("P1"), QStringLiteral("ADAMS"), QStringLiteral("JOHN"), {}});
        exec(QStringLiteral("UPDATE HOLDMARK SET INSNUMBER = 'A123456789', InmatePhonePinNumber = '4321', RACE = 'W', SEX = 'M' "
                            "WHERE BOOKNO = 'B24-0001'"));
        exec(QStringLiteral("INSERT INTO CFGINMATEIDTEMPLATES (TITLE, IDLAYOUT, ColorValue, MarginTop, MarginBottom, MarginLeft, "
                            "MarginRight, UNIQUEKEY) VALUES ('Wide', 'LANDSCAPE', 16770508, 0.125, 0.125, 0.125, 0.125, 'T1'), "
                            "('Lower', 'landscape', 12908031, 0.125, 0.125, 0.125, 0.125, 'T2')"));
        labelPrinter(QStringLiteral("L3"), 11, 3, QStringLiteral("0.19;2.94;5.69"));
        inHand(QStringLiteral("B24-0001"), m_key);
        m_screen = ReportScreen();
        // The documents themselves, and their PDFs as before.
        ReportScreen() = [this](const plat::report::Document &doc) {
            m_documents.push_back(doc);
            m_screen(doc);
        };
    }
    void TearDown() override
    {
        ReportScreen() = m_screen;
        freeTag(dtmInmateTagHorzForIDCardPrinter);
        freeTag(dtmInmateTagVertForIDCardPrinter);
        freeTag(dtmInmateTagHorzForDeskjet);
        freeTag(dtmInmateTagVertForDeskjet);
        delete frmHoldmarkReports.data();
        QLocale::setDefault(m_locale);
        InmateDetailsSite::TearDown();
    }
    // The booking module holds this booking, as the record window does.
    void inHand(const QString &bookNo, const QString &key, bool released = false)
    {
        TdtmHoldmark &m = module();
        TQvMSQuery *row = released ? m.qryHMHisto : m.tblHoldmark;
        row->close();
        row->params().set(QStringLiteral("BOOKNO"), bookNo);
        row->params().set(QStringLiteral("UNIQUEKEY"), key);
        row->open();
        m.xsJailTableInUse = row;
        m.xsJailDataSourceInUse = row;
        m.xbIsRelease = released;
        m.xsHMNO = bookNo;
    }
    // A label printer: letter paper of that height (inches), columns at those positions.
    void labelPrinter(const QString &key, double height, int columns, const QString &positions, double rowSpacing = 0)
    {
        exec(QStringLiteral("INSERT INTO CfgLabelPrinters (Description, PageWidth, PageHeight, MarginTop, MarginBottom, MarginLeft, "
                            "MarginRight, RowSpacing, ColumnCount, ColumnPositions, Portrait, UniqueKey) "
                            "VALUES (:D, 8.5, :H, 0.5, 0.5, 0.19, 0.19, :S, :C, :P, 1, :K)"),
             {{QStringLiteral("D"), key}, {QStringLiteral("H"), height}, {QStringLiteral("S"), rowSpacing}, {QStringLiteral("C"), columns},
              {QStringLiteral("P"), positions}, {QStringLiteral("K"), key}});
    }
    void setting(const char *id, const QString &value)
    {
        m_shared->WriteStringValue(QStringLiteral("Holdmark"), QLatin1String(id), value);
    }
    // Where the texts equal to `text` lie on the pages, in millimetres.
    QList<QPair<int, QPointF>> placesOf(const QString &text) const
    {
        QList<QPair<int, QPointF>> places;
        const plat::report::Document &doc = m_documents.back();
        for (size_t p = 0; p < doc.pages.size(); ++p)
            for (const plat::report::PageItem &i : doc.pages[p].items)
                if (i.text == text) places << qMakePair(int(p), i.rect.topLeft());
        return places;
    }
    static QSizeF pageMm(const QString &pdf, int page = 0)
    {
        const auto layout = testsupport::pdfLayout(pdf);
        return layout.pageSizes.size() > page ? layout.pageSizes.at(page) / kPointsPerMm : QSizeF();
    }

    QString m_key;
    QLocale m_locale;
    TReportScreen m_screen;
    std::vector<plat::report::Document> m_documents;
};

// ---------------------------------------------------------------- ID cards

// The identifier follows the ID card settings, ICE number first; the value
// starts 1.1 caption widths right of the caption; a card is a CR80 card.
TEST_F(IdentificationPrints, IdCardIdentifierBySettings)
{
    struct Case {
        const char *what;
        bool ice, pin;
        const char *line;
    };
    for (const Case &c : {Case{"both settings on", true, true, "ICE No: A123456789"}, Case{"only the phone PIN", false, true, "Phone PIN: 4321"},
                          Case{"none", false, false, "MNI No: P1"}}) {
        SCOPED_TRACE(c.what);
        m_shared->WriteBooleanValue(QStringLiteral("Holdmark"), QStringLiteral("ShowICENumberOnIDCards"), c.ice);
        m_shared->WriteBooleanValue(QStringLiteral("Holdmark"), QStringLiteral("ShowPhonePinOnIDCards"), c.pin);
        m_printed.clear();
        TdtmInmateTagHorzForIDCardPrinter tag;
        tag.xsFacilityID = QStringLiteral("MAIN");
        tag.InmateTagHorizontal(QStringLiteral("HOLDMARK"), QStringLiteral("B24-0001"), QStringLiteral("County Jail"), ColorFromValue(16770508),
                                0.125f, 0.125f, 0.125f, 0.125f, false);
        ASSERT_EQ(m_printed.size(), 1) << m_prompt.texts().join(u'|').toStdString();
        const QString text = textOf(m_printed.last()).simplified();
        EXPECT_TRUE(text.contains(QLatin1String(c.line))) << text.toStdString();
        for (const char *part : {"Harbor County Sheriff", "County Jail", "ADAMS, JOHN", "Book No: B24-0001", "Book Date: 6/1/2024", "Book Time: 2:30 PM"})
            EXPECT_TRUE(text.contains(QLatin1String(part))) << part << " in " << text.toStdString();
        EXPECT_NEAR(tag.ppVORNID().rect.left(), tag.ppVORNIDLabel().rect.left() + 1.1 * tag.ppVORNIDLabel().rect.width(), 1e-9);
        EXPECT_EQ(tag.ppVORNIDBarCode().text, tag.ppVORNID().text);
        const QSizeF page = pageMm(m_printed.last());
        EXPECT_NEAR(page.width(), 85.725, 0.05);
        EXPECT_NEAR(page.height(), 53.975, 0.05);
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG")).toInt(), 0) << "an ID card logs nothing";
}

// The record window's ID card items: the template's layout word "LANDSCAPE"
// prints the horizontal tag, anything else (lower case too) the vertical
// one; a released booking prints from HMHISTO.
TEST_F(IdentificationPrints, IdCardItemsByLayoutWord)
{
    TemplateLookup lookup;
    plat::LookupDialogScope scope(lookup);
    struct Case {
        const char *title;
        TIDCardPrinter printer;
        double width, height;
    };
    for (const Case &c : {Case{"Wide", TIDCardPrinter::CardPrinter, 85.725, 53.975}, Case{"Lower", TIDCardPrinter::CardPrinter, 53.975, 85.725},
                          Case{"Wide", TIDCardPrinter::DeskjetLaser, 279.4, 215.9}, Case{"Lower", TIDCardPrinter::DeskjetLaser, 215.9, 279.4}}) {
        SCOPED_TRACE(c.title);
        lookup.title = QLatin1String(c.title);
        m_printed.clear();
        PrintInmateIDCard(c.printer);
        ASSERT_EQ(m_printed.size(), 1) << m_prompt.texts().join(u'|').toStdString();
        const QSizeF page = pageMm(m_printed.last());
        EXPECT_NEAR(page.width(), c.width, 0.05);
        EXPECT_NEAR(page.height(), c.height, 0.05);
        EXPECT_TRUE(textOf(m_printed.last()).contains(QStringLiteral("B24-0001")));
    }
    EXPECT_EQ(lookup.request.caption, QStringLiteral("Select an ID template layout"));
    // The card printer's modules stay for later prints; the desk printer's went with their print.
    EXPECT_TRUE(dtmInmateTagHorzForIDCardPrinter && dtmInmateTagVertForIDCardPrinter);
    EXPECT_FALSE(dtmInmateTagHorzForDeskjet || dtmInmateTagVertForDeskjet);

    // A cancelled choice prints nothing.
    lookup.title.clear();
    m_printed.clear();
    PrintInmateIDCard(TIDCardPrinter::CardPrinter);
    EXPECT_TRUE(m_printed.isEmpty());

    // A released booking: its row is in HMHISTO.
    const QString key = store({QStringLiteral("B23-0042"), QStringLiteral("P7"), QStringLiteral("BAKER"), QStringLiteral("ANN"), {},
                               QStringLiteral("MAIN"), QDate(2023, 3, 1), 1, 0, QDate(1985, 5, 5), 0, {}, QDateTime(QDate(2023, 4, 1), QTime(9, 0))});
    inHand(QStringLiteral("B23-0042"), key, true);
    lookup.title = QStringLiteral("Wide");
    PrintInmateIDCard(TIDCardPrinter::CardPrinter);
    ASSERT_EQ(m_printed.size(), 1) << m_prompt.texts().join(u'|').toStdString();
    EXPECT_TRUE(textOf(m_printed.last()).contains(QStringLiteral("BAKER, ANN")));
}

// Every inmate of the facility gets one tag, by last and first name; the
// released ones and other facilities' inmates are left out.
TEST_F(IdentificationPrints, AllInmatesOneTagEach)
{
    store({QStringLiteral("B24-0002"), QStringLiteral("P2"), QStringLiteral("ZIMMER"), QStringLiteral("AL"), {}});
    store({QStringLiteral("B24-0003"), QStringLiteral("P3"), QStringLiteral("ADAMS"), QStringLiteral("AMY"), {}});
    store({QStringLiteral("B24-0004"), QStringLiteral("P4"), QStringLiteral("CRANE"), QStringLiteral("BO"), {}});
    exec(QStringLiteral("UPDATE HOLDMARK SET NAMERELEAS = 1 WHERE BOOKNO = 'B24-0004'"));
    Booking north{QStringLiteral("N24-0001"), QStringLiteral("P5"), QStringLiteral("BROWN"), QStringLiteral("ED"), {}};
    north.facility = QStringLiteral("NORTH");
    store(north);

    TdtmInmateTagVertForDeskjet tag;
    tag.xsFacilityID = QStringLiteral("MAIN ");
    tag.InmateTagVertical(QStringLiteral("HOLDMARK"), QString(), QStringLiteral("Inmate"), QColor(), 0.25f, 0.25f, 0.25f, 0.25f, true);
    ASSERT_EQ(m_documents.size(), 1u);
    QStringList names;
    for (const QString &name : {QStringLiteral("ADAMS, AMY"), QStringLiteral("ADAMS, JOHN"), QStringLiteral("ZIMMER, AL"),
                                QStringLiteral("CRANE, BO"), QStringLiteral("BROWN, ED")})
        if (!placesOf(name).isEmpty()) names << name;
    EXPECT_EQ(names, QStringList({QStringLiteral("ADAMS, AMY"), QStringLiteral("ADAMS, JOHN"), QStringLiteral("ZIMMER, AL")}));
    // In that order down the page.
    EXPECT_LT(placesOf(QStringLiteral("ADAMS, AMY")).first().second.y(), placesOf(QStringLiteral("ADAMS, JOHN")).first().second.y());
}

// A tag module is kept for the run, but each print takes the facility of the
// booking in hand: a print after one for another facility finds its row.
TEST_F(IdentificationPrints, IdCardTakesTheFacilityOfEachPrint)
{
    Booking north{QStringLiteral("N24-0001"), QStringLiteral("P5"), QStringLiteral("BROWN"), QStringLiteral("ED"), {}};
    north.facility = QStringLiteral("NORTH");
    const QString northKey = store(north);
    TemplateLookup lookup;
    plat::LookupDialogScope scope(lookup);
    lookup.title = QStringLiteral("Wide");
    PrintInmateIDCard(TIDCardPrinter::CardPrinter);
    module().xsFacilityID = QStringLiteral("NORTH");
    inHand(QStringLiteral("N24-0001"), northKey);
    PrintInmateIDCard(TIDCardPrinter::CardPrinter);
    ASSERT_EQ(m_printed.size(), 2) << m_prompt.texts().join(u'|').toStdString();
    EXPECT_TRUE(textOf(m_printed.at(1)).contains(QStringLiteral("BROWN, ED")));
    EXPECT_EQ(dtmInmateTagHorzForIDCardPrinter->xsFacilityID, QStringLiteral("NORTH"));
}

// Nothing found: each module's message; a table other than the two booking
// tables is refused before any SQL runs.
TEST_F(IdentificationPrints, IdCardNothingFoundAndTableRefused)
{
    TdtmInmateTagHorzForIDCardPrinter horzCard;
    TdtmInmateTagVertForIDCardPrinter vertCard;
    TdtmInmateTagHorzForDeskjet horzDesk;
    TdtmInmateTagVertForDeskjet vertDesk;
    const QString none = QStringLiteral("B99-9999");
    horzCard.InmateTagHorizontal(QStringLiteral("HOLDMARK"), none, QString(), QColor(), 0, 0, 0, 0, false);
    vertCard.InmateTagVertical(QStringLiteral("HMHISTO"), none, QString(), QColor(), 0, 0, 0, 0, false);
    horzDesk.InmateTagHorizontal(QStringLiteral("HOLDMARK"), none, QString(), QColor(), 0, 0, 0, 0, false);
    vertDesk.InmateTagVertical(QStringLiteral("HOLDMARK"), none, QString(), QColor(), 0, 0, 0, 0, false);
    EXPECT_EQ(m_prompt.texts(), QStringList({QStringLiteral("There are no inmates to print."), QStringLiteral("There are no records."),
                                             QStringLiteral("There are no inmates to print."), QStringLiteral("There are no inmates to print.")}));
    m_prompt.clear();
    horzCard.xsFacilityID = QStringLiteral("MAIN");
    horzCard.InmateTagHorizontal(QStringLiteral("HOLDMARK WHERE 1 = 1 --"), QStringLiteral("B24-0001"), QString(), QColor(), 0, 0, 0, 0, false);
    ASSERT_EQ(m_prompt.texts().size(), 1);
    EXPECT_TRUE(m_prompt.texts().first().endsWith(QStringLiteral(" / procedure: TdtmInmateTagHorzForIDCardPrinter.InmateTagHorizontal")))
        << m_prompt.texts().first().toStdString();
    EXPECT_TRUE(m_printed.isEmpty());
}

// ---------------------------------------------------------------- arm band labels

// The questions ask again until their answers are whole numbers in range;
// the labels then print and the print is logged.
TEST_F(IdentificationPrints, ArmBandQuestionsAskAgain)
{
    m_prompt.answerText(QStringLiteral("12")).answerText(QStringLiteral("3x")).answerText(QStringLiteral("9"));
    m_prompt.answerText(QStringLiteral("0")).answerText(QStringLiteral("2x")).answerText(QStringLiteral(" 1"));
    // As the record window's "Arm Band" item runs it.
    const TBookingNeighbours saved = BookingNeighbours();
    InstallIdentificationPrints();
    BookingNeighbours().PrintArmBandLabels(QStringLiteral("L3"));
    BookingNeighbours() = saved;
    QStringList shown;
    for (const auto &call : m_prompt.calls()) shown << call.text;
    EXPECT_EQ(shown, QStringList({QStringLiteral("Labels to skip:"), QStringLiteral("You can only skip 9 labels."), QStringLiteral("Labels to skip:"),
                                  QStringLiteral("Please Enter A Valid Number"), QStringLiteral("Labels to skip:"),
                                  QStringLiteral("Number Of Labels:"), QStringLiteral("Please Enter A Valid Number"),
                                  QStringLiteral("Number Of Labels:"), QStringLiteral("Please Enter A Valid Number"),
                                  QStringLiteral("Number Of Labels:")}));
    ASSERT_EQ(m_documents.size(), 1u);
    // Nine skipped: the tenth place, the foot of the first column.
    const auto places = placesOf(QStringLiteral("ADAMS, JOHN"));
    ASSERT_EQ(places.size(), 1);
    EXPECT_NEAR(places.first().second.y(), 12.7 + 9 * 25.4 + 0.8, 0.01);
    EXPECT_EQ(logRows(QStringLiteral("Inmate Reports, Identifications, Inmate Tag Arm")), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT KEY1 || '/' || KEY2 FROM JAILTRANSLOG")).toString(), QStringLiteral("B24-0001/P1"));
}

// Labels fill the first column from the top after the skipped places, also
// where the decimal separator is a comma.
TEST_F(IdentificationPrints, ArmBandFillsPlacesAfterTheSkipped)
{
    struct Case {
        const char *what;
        QLocale locale;
        const char *skip, *count;
        QList<int> rows;
    };
    for (const Case &c : {Case{"both answers empty: one label, the first place", QLocale(QLocale::English, QLocale::UnitedStates), "", "", {0}},
                          Case{"skip 0, three labels", QLocale(QLocale::English, QLocale::UnitedStates), "", "3", {0, 1, 2}},
                          Case{"skip 3 under a decimal comma", QLocale(QLocale::German, QLocale::Germany), "3", "", {3}}}) {
        SCOPED_TRACE(c.what);
        QLocale::setDefault(c.locale);
        m_documents.clear();
        m_prompt.answerText(QLatin1String(c.skip)).answerText(QLatin1String(c.count));
        PrintInmateTagArm(QStringLiteral("L3"));
        ASSERT_EQ(m_documents.size(), 1u) << m_prompt.texts().join(u'|').toStdString();
        const auto places = placesOf(QStringLiteral("ADAMS, JOHN"));
        ASSERT_EQ(places.size(), c.rows.size());
        for (qsizetype i = 0; i < places.size(); ++i) {
            EXPECT_EQ(places[i].first, 0);
            // Three columns 2.75 in apart; the last one, up to the right margin, sets the width.
            const double width = 215.9 - 0.19 * 25.4 - 5.69 * 25.4;
            EXPECT_NEAR(places[i].second.x(), 0.19 * 25.4 + 19.5 * (width / 66.675), 0.01);
            EXPECT_NEAR(places[i].second.y(), 12.7 + c.rows[i] * 25.4 + 0.8, 0.01);
        }
        const QSizeF page = m_documents.back().pages.front().size;
        EXPECT_NEAR(page.width(), 215.9, 1e-6);
        EXPECT_NEAR(page.height(), 279.4, 1e-6);
    }
}

// Three columns print at the printer's configured positions: a full first
// column goes on in the second, then the third, each 2.75 in to the right of
// the one before (as the PDF shows).
TEST_F(IdentificationPrints, ArmBandThreeColumnsAtTheConfiguredPositions)
{
    m_prompt.answerText(QStringLiteral("9")).answerText(QStringLiteral("12"));
    PrintInmateTagArm(QStringLiteral("L3"));
    ASSERT_EQ(m_printed.size(), 1) << m_prompt.texts().join(u'|').toStdString();
    const testsupport::PdfLayout pdf = testsupport::pdfLayout(m_printed.last());
    QMap<int, QList<double>> rowsByColumn;
    const double width = 215.9 - 0.19 * 25.4 - 5.69 * 25.4;
    const double inLabel = 19.5 * (width / 66.675);
    for (const testsupport::PdfWord &w : pdf.find(QStringLiteral("ADAMS,"))) {
        EXPECT_EQ(w.page, 1);
        const double xMm = w.x / kPointsPerMm - inLabel;
        int column = -1;
        for (int k = 0; k < 3; ++k)
            if (std::abs(xMm - QList<double>{0.19, 2.94, 5.69}[k] * 25.4) < 0.5) column = k;
        ASSERT_GE(column, 0) << "a label at " << xMm << " mm";
        rowsByColumn[column] << std::round((w.y / kPointsPerMm - 12.7) / 25.4);
    }
    ASSERT_EQ(rowsByColumn.keys(), (QList<int>{0, 1, 2}));
    EXPECT_EQ(rowsByColumn[0], QList<double>{9});
    EXPECT_EQ(rowsByColumn[1], (QList<double>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(rowsByColumn[2], QList<double>{0});
    EXPECT_EQ(logRows(QStringLiteral("Inmate Reports, Identifications, Inmate Tag Arm")), 1);
}

// A sheet that cannot hold the first label: the message, no preview, no log
// row. A cancelled question ends the print; an unknown printer is told.
TEST_F(IdentificationPrints, ArmBandRefusals)
{
    labelPrinter(QStringLiteral("SHORT"), 1.5, 1, QString());
    labelPrinter(QStringLiteral("TWO"), 3, 1, QString());
    m_prompt.answerText(QString()).answerText(QString());
    PrintInmateTagArm(QStringLiteral("SHORT"));
    m_prompt.answerText(QStringLiteral("2")).answerText(QString());
    PrintInmateTagArm(QStringLiteral("TWO"));
    m_prompt.answerCancel();
    PrintInmateTagArm(QStringLiteral("L3"));
    PrintInmateTagArm(QStringLiteral("GONE"));
    QStringList notices;
    for (const auto &call : m_prompt.calls())
        if (call.kind == plat::ScriptedPrompt::CallKind::Message) notices << call.text;
    EXPECT_EQ(notices, QStringList({QStringLiteral("The configured height of the page is too short for the size of the document to print."),
                                    QStringLiteral("The number of labels to skip is invalid with this printer setup.  Either increase the "
                                                   "height of the page or reduce the number of labels to skip."),
                                    QStringLiteral("Printing process aborted by user."),
                                    QStringLiteral("The associated configuration was not found.  Please ensure the jail configuration has "
                                                   "not been changed.")}));
    EXPECT_TRUE(m_documents.empty());
    EXPECT_EQ(logRows(QStringLiteral("Inmate Reports, Identifications, Inmate Tag Arm")), 0);
    EXPECT_FALSE(dtmInmateIDLabelsForDeskJet) << "the label module lives for one print";
}

// A print is at most fifty sheets of the printer (30 labels a sheet here,
// fewer the skipped ones): a larger count is told and asked again, and a
// count past three sheets is asked about first; No asks for the number again.
TEST_F(IdentificationPrints, ArmBandCountBoundBySheets)
{
    m_prompt.answerText(QString()).answerText(QStringLiteral("999999")).answerText(QStringLiteral("1501"));
    m_prompt.answerText(QStringLiteral("91")).answerButton(plat::Button::No).answerText(QStringLiteral("90"));
    PrintInmateTagArm(QStringLiteral("L3"));
    EXPECT_EQ(m_prompt.texts(), QStringList({QStringLiteral("Labels to skip:"), QStringLiteral("Number Of Labels:"),
                                             QStringLiteral("You can only print 1500 labels (50 sheets) at a time."),
                                             QStringLiteral("Number Of Labels:"),
                                             QStringLiteral("You can only print 1500 labels (50 sheets) at a time."),
                                             QStringLiteral("Number Of Labels:"), QStringLiteral("91 labels fill 4 sheets. Print them all?"),
                                             QStringLiteral("Number Of Labels:")}));
    EXPECT_EQ(m_prompt.calls().at(6).defaultButton, plat::Button::No);
    ASSERT_EQ(m_documents.size(), 1u);
    EXPECT_EQ(m_documents.back().pages.size(), 3u) << "three full sheets print without a question";
    EXPECT_EQ(placesOf(QStringLiteral("ADAMS, JOHN")).size(), 90);

    // Nine skipped leave 1,491 for the fifty sheets: asked, and laid out to the last place.
    m_prompt.clear();
    m_documents.clear();
    m_prompt.answerText(QStringLiteral("9")).answerText(QStringLiteral("1492")).answerText(QStringLiteral("1491")).answerButton(plat::Button::Yes);
    PrintInmateTagArm(QStringLiteral("L3"));
    EXPECT_EQ(m_prompt.texts().at(2), QStringLiteral("You can only print 1491 labels (50 sheets) at a time."));
    EXPECT_EQ(m_prompt.texts().last(), QStringLiteral("1491 labels fill 50 sheets. Print them all?"));
    ASSERT_EQ(m_documents.size(), 1u);
    EXPECT_EQ(m_documents.back().pages.size(), 50u);
    EXPECT_EQ(placesOf(QStringLiteral("ADAMS, JOHN")).size(), 1491);
    EXPECT_EQ(logRows(QStringLiteral("Inmate Reports, Identifications, Inmate Tag Arm")), 2);

    // The module holds to the same bound for a caller that sets the count
    // itself (its own sheet holds 30 labels too).
    TdtmInmateIDLabelsForDeskJet labels;
    labels.ppHoldmark.setDataset(module().tblHoldmark);
    ASSERT_EQ(labels.LabelPlaces().size(), 30);
    labels.iNumLabels = 999999;
    EXPECT_THROW(labels.LayOut(), plat::report::ReportError);
    labels.iNumLabels = 1500;
    EXPECT_EQ(labels.LayOut().pages.size(), 50u);
}

// The label's identifier follows the wrist band settings; the bar code the
// column its setting names, when the booking has that column.
TEST_F(IdentificationPrints, ArmBandIdentifierAndBarcodeColumn)
{
    struct Case {
        const char *what;
        bool ice, pin;
        const char *column, *caption, *value, *barcode;
        bool warned;
    };
    for (const Case &c : {Case{"defaults", false, false, "", "MNI No:", "VORNID", "BOOKNO", false},
                          Case{"ICE and PIN, bar code VORNID", true, true, "VORNID", "ICE No:", "INSNUMBER", "VORNID", false},
                          Case{"PIN, a column the booking lacks", false, true, "NOSUCH", "Phone PIN:", "InmatePhonePinNumber", "BOOKNO", true}}) {
        SCOPED_TRACE(c.what);
        m_prompt.clear();
        m_shared->WriteBooleanValue(QStringLiteral("Holdmark"), QStringLiteral("ShowICENumberOnWristBand"), c.ice);
        m_shared->WriteBooleanValue(QStringLiteral("Holdmark"), QStringLiteral("ShowPhonePinOnWristBand"), c.pin);
        exec(QStringLiteral("DELETE FROM SHAREDINI WHERE VARIABLEID = 'ShowXFieldAsBarcodeOnWristBand'"));
        if (*c.column) setting("ShowXFieldAsBarcodeOnWristBand", QLatin1String(c.column));
        TdtmInmateIDLabelsForDeskJet labels;
        labels.ppHoldmark.setDataset(module().tblHoldmark);
        labels.rptIDLabelsBeforePrint();
        EXPECT_EQ(labels.ppVORNIDLabel().text, QLatin1String(c.caption));
        EXPECT_EQ(labels.ppVORNID().text, QLatin1String(c.value));
        EXPECT_NEAR(labels.ppVORNID().rect.left(), labels.ppVORNIDLabel().rect.left() + 1.1 * labels.ppVORNIDLabel().rect.width(), 1e-9);
        EXPECT_EQ(labels.ppBarcode().text, QLatin1String(c.barcode));
        EXPECT_EQ(m_prompt.texts().size(), c.warned ? 1 : 0);
    }
}

// ---------------------------------------------------------------- card count and property tag

// The card count reads the booking afresh from its table: a current one
// from HOLDMARK ("N/A" without a release date), a released one from HMHISTO.
TEST_F(IdentificationPrints, CardCountAndPropertyTag)
{
    // As the record window's "Card Count" item runs it.
    const TBookingNeighbours saved = BookingNeighbours();
    InstallIdentificationPrints();
    InstallBookingReports();
    ASSERT_TRUE(BookingNeighbours().PrintIDCard && BookingNeighbours().PrintPropertyTag);
    BookingNeighbours().PrintCardCount();
    BookingNeighbours() = saved;
    ASSERT_EQ(m_printed.size(), 1) << m_prompt.texts().join(u'|').toStdString();
    QString text = textOf(m_printed.last()).simplified();
    for (const char *part : {"ADAMS, JOHN", "Booking No: B24-0001", "MNI No: P1", "Race: W", "Gender: M", "DOB: 1/1/1990", "DOI: 6/1/2024",
                             "DOR: N/A", "Trusty", "Escape Risk", "Suicidal", "Sex Offender", "Violent", "Charge(s):", "Action Taken:",
                             "Judge:", "Ptr Disposition:", "Counselor:", "Property Bag No:"})
        EXPECT_TRUE(text.contains(QLatin1String(part))) << part << " in " << text.toStdString();
    QSizeF page = pageMm(m_printed.last());
    EXPECT_NEAR(page.width(), 144.78, 0.05);
    EXPECT_NEAR(page.height(), 76.2, 0.05);
    EXPECT_EQ(logRows(QStringLiteral("Inmate Reports, Identifications, Card Count")), 1);
    EXPECT_FALSE(module().qryGeneric->isActive());

    const QString key = store({QStringLiteral("B23-0042"), QStringLiteral("P7"), QStringLiteral("BAKER"), QStringLiteral("ANN"), {},
                               QStringLiteral("MAIN"), QDate(2023, 3, 1), 1, 0, QDate(1985, 5, 5), 0, {}, QDateTime(QDate(2023, 4, 1), QTime(9, 0))});
    inHand(QStringLiteral("B23-0042"), key, true);
    PrintCardCount();
    ASSERT_EQ(m_printed.size(), 2);
    text = textOf(m_printed.last()).simplified();
    EXPECT_TRUE(text.contains(QStringLiteral("BAKER, ANN"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("DOR: 4/1/2023"))) << text.toStdString();

    PrintPropertyTag();
    ASSERT_EQ(m_printed.size(), 3);
    text = textOf(m_printed.last()).simplified();
    EXPECT_TRUE(text.contains(QStringLiteral("B23-0042")) && text.contains(QStringLiteral("BAKER, ANN")) && text.contains(QStringLiteral("3/1/2023")))
        << text.toStdString();
    page = pageMm(m_printed.last());
    EXPECT_NEAR(page.width(), 81.28, 0.05);
    EXPECT_NEAR(page.height(), 48.26, 0.05);
    EXPECT_EQ(logRows(QStringLiteral("Inmate Reports, Identifications, Property Tag")), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT KEY1 || '/' || KEY2 || '/' || EVENT_TABLE FROM JAILTRANSLOG WHERE NOTE2 LIKE '%Property Tag'")).toString(),
              QStringLiteral("B23-0042/P7/HOLDMARK"));
    EXPECT_TRUE(frmHoldmarkReports) << "the window stays for later prints";
}
