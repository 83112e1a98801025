#include "reports/booking/fmHoldmarkReports.h"
#include "reports/booking/utHoldmarkReportTexts.h"
#include "reports/idtags/utInmateTagCommon.h"

#include "booking/dmHoldmark.h"
#include "platform/db/Dataset.h"
#include "platform/seam/ScriptedPrompt.h"

#include <QLocale>
#include <memory>
#include <gtest/gtest.h>

namespace texts = HoldmarkReportTexts;

namespace {

const QVariant kNull(QMetaType::fromType<QString>());

} // namespace

// The words of the codes the booking listings print.
TEST(HoldmarkReportTexts, CodesInWords)
{
    const QList<std::tuple<const char *, const char *>> warrants{
        {"1", "Active"},         {"W", "Active"},          {"9", "Recalled"},  {"R", "Recalled"},
        {"S", "Served"},         {"6", "Served"},          {"E", "Expired"},   {"7", "Permanent Not Served"},
        {"P", "Permanent Served"}, {"N", "Temp Active Not Served"}, {"D", "Temp Active Served"}, {"A", "Affidavit"},
        {"H", "On Hold"},        {"Z", "Rejected By Supervisor"}, {"X", "Rejected/Unsigned By Judge"},
        {"J", "Sent To Judge"},  {"Q", "N/A"},             {"j", "N/A"},       {"", "N/A"}};
    for (const auto &[code, word] : warrants)
        EXPECT_EQ(texts::WarrantStatus(QLatin1String(code)), QLatin1String(word)) << code;
    for (const auto &[code, word] : QList<std::tuple<const char *, const char *>>{
             {"A", "Arrest Report"}, {"C", "Commitment"}, {"S", "Criminal Summons"}, {"D", "Dvi"}, {"W", "Warrant/Ottic"},
             {"T", "Warrant/Ottic"}, {"Z", "N/A"}})
        EXPECT_EQ(texts::ArrestType(QLatin1String(code)), QLatin1String(word)) << code;
    EXPECT_EQ(texts::AdjustmentKind(4), QStringLiteral("General time LOST because of any incident."));
    EXPECT_EQ(texts::AdjustmentKind(QStringLiteral("1")), QStringLiteral("Extra time EARNED from case time worked."));
    EXPECT_EQ(texts::AdjustmentKind(7), QStringLiteral("7"));
}

// Durations in days print as days, hours and minutes, time worked as hours.
TEST(HoldmarkReportTexts, Durations)
{
    EXPECT_EQ(texts::DaysHoursMinutes(1.5), QStringLiteral("1d 12h 0m"));
    EXPECT_EQ(texts::HoursMinutes(1.5), QStringLiteral("36h 0m"));
    EXPECT_EQ(texts::DaysHoursMinutes(0.25), QStringLiteral("0d 6h 0m"));
    EXPECT_EQ(texts::HoursMinutes(2.5), QStringLiteral("60h 0m"));
    EXPECT_EQ(texts::DaysHoursMinutes(0), QStringLiteral("0d 0h 0m"));
}

// Cells: the bed dropped at the last "*", a number without one printed
// whole, empty cells by their location with the empty parts left out.
TEST(HoldmarkReportTexts, CellsAndLocations)
{
    EXPECT_EQ(texts::CellWithoutBed(QStringLiteral("A-1*2")), QStringLiteral("A-1"));
    EXPECT_EQ(texts::CellWithoutBed(QStringLiteral("P2*A-1*2")), QStringLiteral("P2*A-1"));
    EXPECT_EQ(texts::CellWithoutBed(QStringLiteral("A-1")), QStringLiteral("A-1"));
    EXPECT_EQ(texts::CellWithoutBed(kNull), QStringLiteral("Cell not assigned."));
    EXPECT_EQ(texts::CellWithoutBed(QString()), QStringLiteral("Cell not assigned."));

    // An empty cell: no number, no person.
    EXPECT_EQ(texts::ListedCell(kNull, kNull, QStringLiteral("FAC "), QStringLiteral("T1"), QStringLiteral(" P2"), QString(),
                                QStringLiteral("12"), QStringLiteral("B")),
              QStringLiteral("FAC*T1*P2*12*B"));
    EXPECT_EQ(texts::ListedCell(kNull, QStringLiteral("P1"), QStringLiteral("FAC"), {}, {}, {}, {}, {}), QStringLiteral("Cell not assigned."));
    EXPECT_EQ(texts::ListedCell(QStringLiteral("A-1*2"), QStringLiteral("P1"), QStringLiteral("FAC"), {}, {}, {}, {}, {}),
              QStringLiteral("A-1*2"));
    // The cell group's heading: no bed in the location.
    EXPECT_EQ(texts::CellGroup(QString(), QStringLiteral("17"), QStringLiteral("FAC"), QStringLiteral("T1"), QStringLiteral("P2"),
                               QString(), QStringLiteral("12")),
              QStringLiteral("FAC*T1*P2*12"));
    EXPECT_EQ(texts::CellGroup(QString(), QStringLiteral("0"), QStringLiteral("FAC"), {}, {}, {}, {}), QStringLiteral("Cell not assigned."));
    EXPECT_EQ(texts::CellGroup(QStringLiteral("A-1*2"), QStringLiteral("17"), {}, {}, {}, {}, {}), QStringLiteral("A-1"));
}

// Bonds: the officer's before the judge's, else none.
TEST(HoldmarkReportTexts, Bonds)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QVariant leo = QVariant::fromValue(plat::Money::fromCents(150000));
    const QVariant judge = QVariant::fromValue(plat::Money::fromCents(250050));
    EXPECT_EQ(texts::BondAmount(true, leo, true, judge), QStringLiteral("$1,500.00"));
    EXPECT_EQ(texts::BondAmount(false, leo, true, judge), QStringLiteral("$2,500.50"));
    EXPECT_EQ(texts::BondAmount(false, leo, false, judge), QStringLiteral("$0.00"));
    EXPECT_EQ(texts::BondGiven(true, QStringLiteral("SGT. RIVERA"), true, QStringLiteral("JUDGE MOSS")), QStringLiteral("SGT. RIVERA"));
    EXPECT_EQ(texts::BondGiven(false, QStringLiteral("SGT. RIVERA"), true, QStringLiteral("JUDGE MOSS")), QStringLiteral("JUDGE MOSS"));
    EXPECT_EQ(texts::BondGiven(false, {}, false, {}), QStringLiteral("No Bond"));
    QLocale::setDefault(before);
}

// The identifier of a tag: ICE number before phone PIN before MNI number;
// the value starts 1.1 caption widths right of the caption's left edge.
TEST(InmateTagCommon, IdentifierAndItsPlace)
{
    struct Case {
        bool ice, pin;
        const char *caption, *field;
    };
    for (const Case &c : {Case{true, true, "ICE No:", "INSNUMBER"}, Case{false, true, "Phone PIN:", "InmatePhonePinNumber"},
                          Case{false, false, "MNI No:", "VORNID"}}) {
        SCOPED_TRACE(c.caption);
        plat::report::Item caption = plat::report::label(QRectF(24, 25, 40, 4), QStringLiteral("MNI No:"));
        plat::report::Item value = plat::report::label(QRectF(40, 25, 38, 4), QStringLiteral("VORNID"));
        plat::report::Item bars = plat::report::label(QRectF(24, 29, 50, 5), QStringLiteral("VORNID"));
        PlaceTagIdentifier(ChooseTagIdentifier(c.ice, c.pin), &caption, &value, &bars);
        EXPECT_EQ(caption.text, QLatin1String(c.caption));
        EXPECT_EQ(value.text, QLatin1String(c.field));
        EXPECT_EQ(bars.text, QLatin1String(c.field));
        EXPECT_NEAR(caption.rect.width(), plat::report::textWidth(caption.font, QLatin1String(c.caption)), 1e-9);
        EXPECT_GT(caption.rect.width(), 5);
        EXPECT_NEAR(value.rect.left(), 24 + 1.1 * caption.rect.width(), 1e-9);
        EXPECT_NEAR(value.rect.right(), 78, 1e-9);
    }
    // A missing item: nothing changes.
    plat::report::Item caption = plat::report::label(QRectF(1, 1, 10, 4), QStringLiteral("MNI No:"));
    plat::report::Item value = plat::report::label(QRectF(12, 1, 10, 4), QStringLiteral("VORNID"));
    SetTagIdentifierFields(&caption, &value, nullptr);
    EXPECT_EQ(caption.rect, QRectF(1, 1, 10, 4));
    EXPECT_EQ(value.text, QStringLiteral("VORNID"));
    // Colours are stored 0x00BBGGRR.
    EXPECT_EQ(ColorFromValue(0xFFE5CC), QColor(0xCC, 0xE5, 0xFF));
}

// The holder lives for the run: a listing printed twice counts the same,
// and a handler that fails warns once in each print, not once per row.
TEST(HoldmarkReports, EachPrintStartsAfresh)
{
    plat::ScriptedPrompt prompt;
    prompt.setAcknowledgeNotices(true);
    plat::PromptScope scope(prompt);
    TdtmHoldmark *const savedHoldmark = dtmHoldmark;
    dtmHoldmark = nullptr;
    TfrmHoldmarkReports holder;

    plat::Dataset rows;
    rows.addField(QStringLiteral("BOOKNO"), plat::DataType::String);
    rows.addField(QStringLiteral("POD"), plat::DataType::String);
    rows.createDataSet();
    for (const char *pod : {"A", "A", "A", "B"}) rows.appendRecord({QStringLiteral("B%1").arg(rows.rowCountForView()), QLatin1String(pod)});
    holder.ppHoldmark2.setDataset(&rows);

    plat::report::Report listing;
    listing.pipeline = &holder.ppHoldmark2;
    plat::report::Group pod;
    pod.field = QStringLiteral("POD");
    pod.footer.height = 5;
    pod.footer.items.push_back(plat::report::variableItem(QRectF(0, 0, 40, 5), QStringLiteral("InPod")));
    listing.groups.push_back(pod);
    listing.detail.height = 5;
    // The cell range reads the booking module, which is not open: its handler fails on every row.
    plat::report::Item length = plat::report::label(QRectF(0, 0, 40, 5), QStringLiteral("kept"));
    length.onGetText = [&holder](QString &t) { holder.pplblFromCellGetText(t); };
    listing.detail.items.push_back(length);
    listing.summary.height = 5;
    listing.summary.items.push_back(plat::report::variableItem(QRectF(0, 0, 40, 5), QStringLiteral("Rows")));
    listing.summary.items.push_back(plat::report::variableItem(QRectF(50, 0, 40, 5), QStringLiteral("Total")));
    for (const char *name : {"Rows", "InPod", "Total"}) {
        plat::report::Variable v;
        v.name = QLatin1String(name);
        v.calc = plat::report::Variable::Calc::Custom;
        if (v.name == u"Total")
            v.onCalc = [&holder](QVariant &value) { holder.ppVariable65Calc(value); };
        else
            v.onCalc = &TfrmHoldmarkReports::RowNumberCalc;
        if (v.name == u"InPod") {
            v.reset = plat::report::Variable::Reset::Group;
            v.resetGroup = QStringLiteral("POD");
        }
        listing.variables.push_back(v);
    }

    QStringList printed;
    for (int print = 0; print < 2; ++print) printed << plat::report::documentText(holder.Run(listing));
    EXPECT_EQ(printed.at(0), printed.at(1));
    EXPECT_TRUE(printed.at(0).contains(QStringLiteral("4 4"))) << printed.at(0).toStdString();
    EXPECT_TRUE(printed.at(0).contains(QStringLiteral("\n3\n"))) << printed.at(0).toStdString();
    EXPECT_TRUE(printed.at(0).contains(QStringLiteral("kept"))) << "a failed handler leaves its text";
    const QString warning = QStringLiteral("The booking data module is not open. / procedure: TfrmHoldmarkReports.pplblFromCellGetText");
    EXPECT_EQ(prompt.texts(), QStringList({warning, warning}));
    dtmHoldmark = savedHoldmark;
}

// The listings' frame and counts: an empty listing prints its frame and 0;
// a pod of three rows counts 3 and the next pod starts again; the summary
// counts the listing's own rows, also after another listing printed.
TEST(HoldmarkReports, ListingsCountTheirRows)
{
    plat::ScriptedPrompt prompt;
    prompt.setAcknowledgeNotices(true);
    plat::PromptScope scope(prompt);
    TdtmHoldmark *const savedHoldmark = dtmHoldmark;
    dtmHoldmark = nullptr;
    TfrmHoldmarkReports holder;
    EXPECT_EQ(holder.ListingNames().size(), 30);
    EXPECT_THROW(holder.Listing(QStringLiteral("rptNoSuch")), std::invalid_argument);

    plat::Dataset rows;
    for (const char *f : {"BOOKNO", "VORNID", "LNAME", "FNAME", "MNAME", "TITLE", "POD", "CELLKEY", "CELLNO", "FACILITY"})
        rows.addField(QLatin1String(f), plat::DataType::String);
    rows.createDataSet();
    holder.ppHoldmark2.setDataset(&rows);
    const QString empty = plat::report::documentText(holder.Run(holder.Listing(QStringLiteral("rptInmDorm"))));
    EXPECT_TRUE(empty.contains(QStringLiteral("Inmate Listing by Dorm"))) << empty.toStdString();
    EXPECT_TRUE(empty.contains(QStringLiteral("Total Inmates In Jail: 0"))) << empty.toStdString();
    EXPECT_FALSE(empty.contains(QStringLiteral("Dorm:"))) << "no groups";

    int n = 0;
    for (const char *pod : {"P1", "P1", "P1", "P2", "P2"}) {
        ++n;
        rows.appendRecord({QStringLiteral("B%1").arg(n), QStringLiteral("V%1").arg(n), QStringLiteral("LAST%1").arg(n), QStringLiteral("FIRST"),
                           QString(), QString(), QLatin1String(pod), QStringLiteral("%1").arg(n), QStringLiteral("C%1*1").arg(n),
                           QStringLiteral("MAIN JAIL")});
    }
    holder.Run(holder.Listing(QStringLiteral("rptInmRoster")));
    const QString dorm = plat::report::documentText(holder.Run(holder.Listing(QStringLiteral("rptInmDorm"))));
    EXPECT_TRUE(dorm.contains(QStringLiteral("Inmates In Dorm: 3"))) << dorm.toStdString();
    EXPECT_TRUE(dorm.contains(QStringLiteral("Inmates In Dorm: 2"))) << dorm.toStdString();
    EXPECT_EQ(dorm.count(QStringLiteral("Total Inmates In Jail: 5")), 2) << "the title's record count and the summary's row count";
    EXPECT_TRUE(dorm.contains(QStringLiteral("MAIN JAIL")));
    EXPECT_TRUE(dorm.contains(QStringLiteral("LAST1, FIRST")));
    dtmHoldmark = savedHoldmark;
}

namespace {

// A dataset of the columns and rows given: a column's name may end in ":n"
// (integer), ":f" (float), ":m" (money), ":b" (Boolean) or ":d" (date and time).
std::unique_ptr<plat::Dataset> rowsOf(const QStringList &Columns, const QList<QVariantList> &Rows)
{
    auto rows = std::make_unique<plat::Dataset>();
    for (const QString &c : Columns) {
        const QString name = c.section(QLatin1Char(':'), 0, 0), kind = c.section(QLatin1Char(':'), 1);
        const plat::DataType type = kind == u"n"   ? plat::DataType::Integer
                                    : kind == u"f" ? plat::DataType::Float
                                    : kind == u"m" ? plat::DataType::Money
                                    : kind == u"b" ? plat::DataType::Boolean
                                    : kind == u"d" ? plat::DataType::DateTime
                                                   : plat::DataType::String;
        rows->addField(name, type);
    }
    rows->createDataSet();
    for (const QVariantList &row : Rows) rows->appendRecord(row);
    return rows;
}

QVariant money(qint64 Cents) { return QVariant::fromValue(plat::Money::fromCents(Cents)); }

// The texts appear in the document in this order.
void expectInOrder(const QString &Document, const QStringList &Texts)
{
    qsizetype at = 0;
    for (const QString &t : Texts) {
        const qsizetype found = Document.indexOf(t, at);
        if (found < 0) {
            ADD_FAILURE() << "missing after offset " << at << ": " << t.toStdString() << "\n" << Document.toStdString();
            return;
        }
        at = found + t.size();
    }
}

// The fixture of the listings: two bookings with their cases, charges and
// the rest, bound to the holder's pipelines.
struct ListingFixture {
    std::unique_ptr<plat::Dataset> bookings, oneBooking, chargeRows, counts, cases, charges, keepFrom, headCount, tracking, adjCases,
        adjustments, accounts, transactions, checkInOut, nothing;

    explicit ListingFixture(bool Empty)
    {
        const QVariant null(QMetaType::fromType<QString>());
        const QVariant day = QDateTime(QDate(2026, 12, 1), QTime(8, 0));
        auto rows = [Empty](QList<QVariantList> r) { return Empty ? QList<QVariantList>() : r; };
        const QStringList bookingColumns{"BOOKNO", "VORNID", "LNAME", "FNAME", "MNAME", "TITLE", "POD", "CELLKEY", "CELLNO", "FACILITY",
                                         "RACE", "SEX", "AGE:n", "CLASSCODE", "CLASSCODEDESC", "WORKRELTYPE", "TRUSTYSTATUS",
                                         "JURISDICTION", "RELDEMANDAGNCYDESC", "KPFROMCOMMENTS", "IsActiveInmate", "BOOKDATE:d"};
        const QVariantList b1{"B1", "M1", "LAST1", "FIRST", "", "", "P1", "1", "A-1*1", "MAIN JAIL", "W", "M", 30, "MAX", "MAXIMUM", "DAY",
                              null, "COUNTY", "US MARSHAL", "FIGHTS WITH LAST2", "1", day};
        const QVariantList b2{"B2", "M2", "LAST2", "FIRST", "", "", "P2", "2", "B-2*1", "MAIN JAIL", "B", "F", 25, null, null, null, "T",
                              "CITY", null, null, "0", day};
        bookings = rowsOf(bookingColumns, rows({b1, b2}));
        oneBooking = rowsOf(bookingColumns, rows({b1}));
        chargeRows = rowsOf({"BOOKNO", "VORNID", "LNAME", "FNAME", "CELLNO", "CASENO", "COURTCASENUM", "COURT", "CaseLength:f", "BondLeo:b",
                             "BondLeoAmount:m", "BondJud:b", "BondNone:b", "FSDESC", "FCICCODEV", "BONDCHARGEAMOUNT:m", "WarrantNo",
                             "ARRESTNO", "SERVEBY", "WARSTATUS", "ArrestType", "ARROFFNAME", "AGENCY"},
                            rows({{"B1", "M1", "LAST1", "FIRST", "A-1*1", "C1A", "CC-1", "CIRCUIT", 1.5, true, money(15000), false, false,
                                   "THEFT", "812.014", money(10000), "W1", "A1", "DEP SMITH", "S", "W", "OFC JONES", "SO"},
                                  {"B1", "M1", "LAST1", "FIRST", "A-1*1", "C1A", "CC-1", "CIRCUIT", 1.5, true, money(15000), false, false,
                                   "FRAUD", "817.034", money(5000), "W2", null, "DEP SMITH", "S", "W", "OFC JONES", "SO"},
                                  {"B2", "M2", "LAST2", "FIRST", "B-2*1", "C2A", "CC-2", null, 0.25, false, QVariant(), false, true,
                                   "BURGLARY", "810.02", QVariant(), "W3", "A3", null, "Q", "A", "OFC LEE", "PD"}}));
        counts = rowsOf({"BookDate:d", "Male:n", "Female:n", "Unknown:n"}, rows({{day, 2, 1, 0}, {day, 3, 0, 1}}));
        cases = rowsOf({"BOOKNO", "CASENO", "AGENCYNAME", "AGENCY", "STATUS", "STATUSDESC", "COURT", "COMMENTS", "CaseLength:f"},
                       rows({{"B1", "C1A", "SHERIFF OFFICE", "SO", "S", "SENTENCED", "CIRCUIT", "<b>HOLD FOR</b> COURT", 1.5},
                             {"B2", "C2A", "CITY POLICE", "PD", "P", "PRETRIAL", null, null, 0.25}}));
        charges = rowsOf({"BOOKNO", "CASENO", "CHARGENO", "FSN", "FCICCODEV", "FSDESC", "CHRGDISPO", "COUNTS:n"},
                         rows({{"B1", "C1A", "1", "812.014", "812.014a", "THEFT", "GUILTY", 1},
                               {"B1", "C1A", "2", "817.034", "817.034a", "FRAUD", null, 2},
                               {"B2", "C2A", "1", "810.02", "810.02b", "BURGLARY", null, 1}}));
        keepFrom = rowsOf({"BOOKNO", "KPF_BOOKNO", "KPF_MNINO", "LNAME", "FNAME", "MNAME", "FACILITY", "CELLNO", "KPFROM_COMMENTS"},
                          rows({{"B1", "B2", "M2", "LAST2", "FIRST", "", "MAIN JAIL", null, null}}));
        headCount = rowsOf({"Juvenile:b", "Status", "StatusDesc", "Sex", "LNAME", "FNAME", "MNAME", "BookNo", "VORNID", "CellNo", "TrustyStatus"},
                           rows({{false, "S", "SENTENCED", "M", "LAST1", "FIRST", "", "B1", "M1", "A-1*1", null},
                                 {false, "S", "SENTENCED", "M", "LAST3", "FIRST", "", "B3", "M3", null, "T"},
                                 {true, "P", "PRETRIAL", "F", "LAST2", "FIRST", "", "B2", "M2", "B-2*1", null}}));
        tracking = rowsOf({"BookNo", "MNINO", "LNAME", "FNAME", "MNAME", "TITLE", "LOCATION", "NEXTLOCATION", "STATUS"},
                          rows({{"B1", "M1", "LAST1", "FIRST", "", "", "MEDICAL", "COURT", "OUT"},
                                {"B2", "M2", "LAST2", "FIRST", "", "", "INTAKE", "HOUSING", "IN"}}));
        adjCases = rowsOf({"BOOKNO", "CASENO", "AdjustmentId"}, rows({{"B1", "C1A", "ADJ1"}}));
        adjustments = rowsOf({"BOOKNO", "AdjustmentId", "AdjustmentKind:n", "AdjustmentAmount:f", "AdjusterName", "AdjusterId", "AdjustmentComments"},
                             rows({{"B1", "ADJ1", 4, 2.0, "SGT MOSS", "77", null}}));
        accounts = rowsOf({"ACCTNO", "BALANCE:m"}, rows({{"A100", money(2500)}}));
        transactions = rowsOf({"ACCTNO", "TRNNO", "TRNDESC", "TRNAMT:m", "BONDAMT:m"},
                              rows({{"A100", "1", "DEPOSIT", money(3000), QVariant()},
                                    {"A100", "2", "BOND OUT", money(500), money(50000)},
                                    {"A999", "3", "OTHER ACCOUNT", money(100), QVariant()}}));
        checkInOut = rowsOf({"CheckInOutId", "CheckInReason", "CheckOutReason"}, rows({{"1", "COURT", "RETURNED"}}));
        nothing = rowsOf({"Status"}, {});
    }

    // The listing's own rows: most listings take one row per booking.
    void bind(TfrmHoldmarkReports &Holder, const QString &Listing)
    {
        const bool perCharge = Listing.startsWith(u"rptSentDOC") || Listing == u"rptWarrant";
        Holder.ppHoldmark2.setDataset(perCharge ? chargeRows.get() : Listing == u"rptInmateCount" ? counts.get() : bookings.get());
        Holder.dbpJailHistory.setDataset(bookings.get());
        Holder.ppHoldmarkFA.setDataset(bookings.get());
        Holder.ppHoldmark.setDataset(oneBooking.get());
        for (plat::report::Pipeline *p : {&Holder.ppCases, &Holder.ppCasesFA}) p->setDataset(cases.get());
        for (plat::report::Pipeline *p : {&Holder.ppCharges, &Holder.ppChargesFA}) p->setDataset(charges.get());
        Holder.ppKeepFrom.setDataset(keepFrom.get());
        Holder.ppHeadCount.setDataset(headCount.get());
        Holder.ppInmateTracking.setDataset(tracking.get());
        Holder.ppSentAdjCaseList.setDataset(adjCases.get());
        Holder.ppSentAdj.setDataset(adjustments.get());
        // The caller binds the booking's accounts.
        Holder.dbpCOMATS.setDataset(accounts.get());
        Holder.dbpCOMTRN.setDataset(transactions.get());
        Holder.ppCHECKINOUT.setDataset(checkInOut.get());
        for (plat::report::Pipeline *p : {&Holder.ppqryGeneric, &Holder.ppDOC}) p->setDataset(nothing.get());
    }
};

} // namespace

// Every listing from fixture rows: its groups, counts and sums, and the
// cases, charges, keep-from persons, adjustments and transactions of each
// row under that row alone. Each is run once empty first: it prints its
// frame and its totals as 0.
TEST(HoldmarkReports, ListingsFromFixtureRows)
{
    plat::ScriptedPrompt prompt;
    prompt.setAcknowledgeNotices(true);
    plat::PromptScope scope(prompt);
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    TdtmHoldmark *const savedHoldmark = dtmHoldmark;
    dtmHoldmark = nullptr;
    TfrmHoldmarkReports holder;
    holder.ListingCaption = QStringLiteral("CALLER'S CAPTION");
    ListingFixture empty(true), full(false);

    const QList<std::pair<const char *, QStringList>> cases{
        {"rptInmFacility", {"MAIN JAIL", "Active Inmate Listing by Facility", "Total Inmates: 2", "Pod: P1", "Cell No: A-1", "LAST1, FIRST",
                            "MAXIMUM", "Inmates In Pod: 1", "Pod: P2", "LAST2, FIRST", "N/A", "Inmates In Pod: 1", "Total Inmates: 2"}},
        {"rptInmCell", {"CALLER'S CAPTION", "From Cell:", "POD: P1", "Cell No: A-1", "B1", "LAST1, FIRST", "A-1*1", "Inmates In Cell: 1",
                        "Inmates In Pod: 1", "POD: P2", "Total Inmates: 2"}},
        {"rptInmCellPicture", {"CALLER'S CAPTION", "Cell No: A-1", "LAST1, FIRST", "Booking No: B1", "Inmates: 1", "Cell No: B-2", "LAST2, FIRST",
                               "Total Inmates: 2"}},
        {"rptInmDorm", {"Inmate Listing by Dorm", "Dorm: P1", "Cell No: A-1", "LAST1, FIRST", "Inmates In Dorm: 1", "Dorm: P2",
                        "Total Inmates In Jail: 2"}},
        {"rptInmDormNoCell", {"Inmate Listing by Dorm", "Dorm: P1", "LAST1, FIRST", "Inmates In Dorm: 1", "Dorm: P2", "LAST2, FIRST"}},
        {"rptInmFacilityRel", {"Inactive Inmate Listing by Facility", "Total Inmates: 2", "Pod: P1", "LAST1, FIRST", "Inmates In Pod: 1"}},
        {"rptWorkers", {"Work Release Report", "Work Release: DAY", "LAST1, FIRST", "Inmates: 1", "Work Release: N/A", "LAST2, FIRST"}},
        {"rptInmRoster", {"CALLER'S CAPTION", "LAST1, FIRST", "US MARSHAL", "LAST2, FIRST", "N/A", "Total Inmates: 2"}},
        {"rptHeadCountDiscrep", {"Head Count Discrepancy Report", "LAST1, FIRST", "LAST2, FIRST", "Total Inmates: 2"}},
        {"rptBookDateShort", {"Active Inmates By Booking Date/Time", "From:", "Booking Date:", "LAST1, FIRST", "LAST2, FIRST",
                              "Inmates Booked: 2", "Total Inmates: 2"}},
        {"rptBookDateRelShort", {"Inactive Inmates By Booking Date/Time", "LAST1, FIRST", "LAST2, FIRST", "Inmates Booked: 2"}},
        {"rptBookDateRelLong", {"with Cases/Charges", "LAST1, FIRST", "Case No: C1A", "THEFT", "FRAUD", "LAST2, FIRST", "Case No: C2A",
                                "BURGLARY", "Inmates Booked: 2"}},
        {"rptInmateCount", {"Inmate Count By Booking Date", "2 1 0 3", "3 0 1 4", "Total Males: 5", "Total Females: 1", "Total Unknown: 1",
                            "Total Inmates Booked: 7"}},
        {"rptInmateCountAsofDate", {"CALLER'S CAPTION", "Total: 2", "Gender: M", "LAST1, FIRST", "Total Gender Count: 1", "Gender: F"}},
        {"rptHeadCount", {"Head Count Report", "Adults", "Status: S", "SENTENCED", "Gender: M", "LAST1, FIRST", "A-1*1", "LAST3, FIRST",
                          "Cell not assigned.", "Gender Total: 2", "Status Total: 2", "Age Group Total: 2", "Juveniles", "PRETRIAL",
                          "LAST2, FIRST", "Age Group Total: 1", "Total Inmates: 3"}},
        {"rptInmName", {"Inmate Roster with Cases/Charges", "Total Inmates: 2", "LAST1, FIRST", "Booking No: B1", "C1A", "SHERIFF OFFICE",
                        "812.014", "THEFT", "GUILTY", "FRAUD", "LAST2, FIRST", "Class: N/A", "C2A", "BURGLARY", "Total Inmates: 2"}},
        {"rptOnHoldInmates", {"Inmates On Hold Report", "LAST1, FIRST", "US MARSHAL", "CIRCUIT", "C1A", "HOLD FOR", "THEFT", "LAST2, FIRST",
                              "No court assigned.", "No comments available.", "BURGLARY"}},
        {"rptWarrant", {"Warrant Report", "LAST1, FIRST", "Case No: C1A", "W1", "A1", "DEP SMITH", "Warrant/Ottic", "Served", "W2", "N/A",
                        "LAST2, FIRST", "Case No: C2A", "W3", "Arrest Report", "N/A"}},
        {"rptFirstAppearanceMain", {"MAIN JAIL", "Inmates With First Appearance Pending", "LAST1, FIRST", "Cell Assigned: A-1*1",
                                    "Case No: C1A", "THEFT", "FRAUD", "LAST2, FIRST", "Case No: C2A", "BURGLARY"}},
        {"rptKeepFromRpt", {"Inmates Keep From Report", "LAST1, FIRST", "FIGHTS WITH LAST2", "Keep From:", "LAST2, FIRST", "B2",
                            "Cell not assigned.", "No comments available.", "LAST2, FIRST", "No comments available."}},
        {"rptSentDOC", {"DOC Inmates", "Booking No: B1", "LAST1, FIRST", "Case No: C1A", "Court Case No: CC-1", "Court: CIRCUIT",
                        "Length: 1d 12h 0m", "THEFT", "$100.00", "FRAUD", "$50.00", "Booking No: B2", "No court assigned.",
                        "Length: 0d 6h 0m", "BURGLARY", "$0.00"}},
        {"rptSentDOC1", {"DOC Inmates", "From:", "Booking No: B1", "Case No: C1A", "Bond Amount: $150.00", "THEFT", "$100.00", "FRAUD",
                         "$50.00", "Case Bond Total: $150.00", "Booking No: B2", "Bond Amount: $0.00", "BURGLARY", "Case Bond Total: $0.00"}},
        {"rptSentDOCAll", {"DOC Inmates", "Booking No: B1", "Bond Amount: $150.00", "THEFT", "Case Bond Total: $150.00", "Booking No: B2",
                           "BURGLARY", "Case Bond Total: $0.00"}},
        {"rptInmCaseAdj_old", {"Inmates with Case Adjustments", "LAST1, FIRST", "Case No: C1A", "Court: CIRCUIT", "Length: 1d 12h 0m",
                               "General time LOST because of any incident.", "2d 0h 0m", "SGT MOSS", "No comments available.",
                               "LAST2, FIRST", "Case No: C2A"}},
        {"rptInmCaseAdj", {"Inmates with Case Adjustments", "LAST1, FIRST", "Case No: C1A", "General time LOST because of any incident.",
                           "2d 0h 0m", "SGT MOSS", "LAST2, FIRST", "Case No: C2A"}},
        {"rptInmXXTransHistory", {"Transaction History", "LAST1, FIRST", "Account: A100", "Balance: $25.00", "DEPOSIT", "Amount: $30.00",
                                  "BOND OUT", "Bond Out Amount: $500.00"}},
        {"rptInmCheckInOutLog", {"Check-In/Check-Out Log", "LAST1, FIRST", "COURT", "RETURNED"}},
        {"rptLocationHistory", {"Inmate Location History", "LAST1, FIRST", "Booking No: B1", "MEDICAL", "COURT", "LAST2, FIRST", "INTAKE"}},
        // The column captions head every page, the first above the title.
        {"rptDOC", {"Status", "Total Status", "Adults", "DOC Report", "Inspection Report -- Population Data", "From:"}},
        {"rptDOCSvc", {"Total Status", "DOC Report (Based on DOC JailService)", "Inspection Report -- Population Data"}},
    };
    QStringList named;
    for (const auto &[name, texts] : cases) {
        SCOPED_TRACE(name);
        named << QLatin1String(name);
        plat::report::Report &listing = holder.Listing(QLatin1String(name));
        empty.bind(holder, QLatin1String(name));
        const QString frame = plat::report::documentText(holder.Run(listing));
        expectInOrder(frame, {listing.title.isEmpty() ? holder.ListingCaption : listing.title, QStringLiteral("Page 1 of 1"),
                              QStringLiteral("Printed On:"), QStringLiteral("User Name:")});
        EXPECT_FALSE(frame.contains(QStringLiteral("LAST"))) << frame.toStdString();
        for (const char *total : {"Total Inmates:", "Total Inmates In Jail:", "Total Inmates Booked:"})
            if (frame.contains(QLatin1String(total))) {
                EXPECT_TRUE(frame.contains(QLatin1String(total) + QStringLiteral(" 0"))) << total;
            }
        full.bind(holder, QLatin1String(name));
        const QString text = plat::report::documentText(holder.Run(listing));
        expectInOrder(text, texts);
        if (QLatin1String(name) == u"rptInmXXTransHistory") {
            EXPECT_FALSE(text.contains(QStringLiteral("OTHER ACCOUNT"))) << "the transactions of the account alone";
        }
    }
    named.sort();
    EXPECT_EQ(named, holder.ListingNames()) << "every listing is in the table";

    // The warrant listing shows its range only when the caller asks for it.
    full.bind(holder, QStringLiteral("rptWarrant"));
    EXPECT_FALSE(plat::report::documentText(holder.Run(holder.Listing(QStringLiteral("rptWarrant")))).contains(QStringLiteral("From:")));
    holder.xbUseInputDateRange = true;
    EXPECT_TRUE(plat::report::documentText(holder.Run(holder.Listing(QStringLiteral("rptWarrant")))).contains(QStringLiteral("From:")));

    // A released person booked again prints upright, others in italics.
    full.bind(holder, QStringLiteral("rptInmFacilityRel"));
    const plat::report::Document released = holder.Run(holder.Listing(QStringLiteral("rptInmFacilityRel")));
    QMap<QString, bool> italic;
    for (const plat::report::Page &page : released.pages)
        for (const plat::report::PageItem &item : page.items)
            if (item.text.startsWith(u"LAST")) italic[item.text] = item.font.italic();
    EXPECT_EQ(italic, (QMap<QString, bool>{{QStringLiteral("LAST1, FIRST"), false}, {QStringLiteral("LAST2, FIRST"), true}}));

    QLocale::setDefault(before);
    dtmHoldmark = savedHoldmark;
}
