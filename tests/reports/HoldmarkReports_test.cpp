/*
 * Checks the texts, tag layout and listing handlers of the booking reports without a database. The
 * first tests call small functions that turn codes, durations, cells and bonds into words and
 * compare the results with literals. The tag test builds label items in memory and looks at what
 * the functions changed in them. The last test builds a small listing over an in-memory dataset
 * and runs it twice through one TfrmHoldmarkReports, to see that counts and warnings start again
 * with each print.
 */
#include "reports/booking/fmHoldmarkReports.h"
#include "reports/booking/utHoldmarkReportTexts.h"
#include "reports/idtags/utInmateTagCommon.h"

#include "booking/dmHoldmark.h"
#include "platform/db/Dataset.h"
#include "platform/seam/ScriptedPrompt.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace texts = HoldmarkReportTexts;

namespace {

// A variant that is null but has the string type. It is tested next to plain empty strings because
// the two reach the functions as different values.
const QVariant kNull(QMetaType::fromType<QString>());

} // namespace

// The words of the codes the booking listings print.
TEST(HoldmarkReportTexts, CodesInWords)
{
    // Letters and digits can stand for the same status, as "1" and "W" do for Active. Case counts:
    // "J" is Sent To Judge, but "j" is not a code. Unknown codes and the empty one give N/A.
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
    // The kind may come as a number or as a string holding one. A number without words of its own,
    // such as 7, is printed as it is.
    EXPECT_EQ(texts::AdjustmentKind(4), QStringLiteral("General time LOST because of any incident."));
    EXPECT_EQ(texts::AdjustmentKind(QStringLiteral("1")), QStringLiteral("Extra time EARNED from case time worked."));
    EXPECT_EQ(texts::AdjustmentKind(7), QStringLiteral("7"));
}

// Durations in days print as days, hours and minutes, time worked as hours.
TEST(HoldmarkReportTexts, Durations)
{
    // The values are fractions of a day. For 1.5 the whole day is split off and 0.5 * 24 leaves 12
    // hours, while HoursMinutes keeps it all in hours: 1.5 * 24 = 36. Parts that are zero are
    // still printed.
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
    // Only the part after the last "*" is the bed, so an earlier "*" stays in the cell's name.
    EXPECT_EQ(texts::CellWithoutBed(QStringLiteral("P2*A-1*2")), QStringLiteral("P2*A-1"));
    EXPECT_EQ(texts::CellWithoutBed(QStringLiteral("A-1")), QStringLiteral("A-1"));
    EXPECT_EQ(texts::CellWithoutBed(kNull), QStringLiteral("Cell not assigned."));
    EXPECT_EQ(texts::CellWithoutBed(QString()), QStringLiteral("Cell not assigned."));

    // An empty cell: no number, no person.
    EXPECT_EQ(texts::ListedCell(kNull, kNull, QStringLiteral("FAC "), QStringLiteral("T1"), QStringLiteral(" P2"), QString(),
                                QStringLiteral("12"), QStringLiteral("B")),
              QStringLiteral("FAC*T1*P2*12*B"));
    // With a person but no cell number the location is not used, although a facility is given.
    // Compare the case above, where neither is present and the location parts are joined.
    EXPECT_EQ(texts::ListedCell(kNull, QStringLiteral("P1"), QStringLiteral("FAC"), {}, {}, {}, {}, {}), QStringLiteral("Cell not assigned."));
    // A cell number goes before everything else and keeps its bed here, unlike in CellWithoutBed.
    EXPECT_EQ(texts::ListedCell(QStringLiteral("A-1*2"), QStringLiteral("P1"), QStringLiteral("FAC"), {}, {}, {}, {}, {}),
              QStringLiteral("A-1*2"));
    // The cell group's heading: no bed in the location.
    EXPECT_EQ(texts::CellGroup(QString(), QStringLiteral("17"), QStringLiteral("FAC"), QStringLiteral("T1"), QStringLiteral("P2"),
                               QString(), QStringLiteral("12")),
              QStringLiteral("FAC*T1*P2*12"));
    // Against the case above, "0" in place of "17" as second argument means that the location is
    // passed over.
    EXPECT_EQ(texts::CellGroup(QString(), QStringLiteral("0"), QStringLiteral("FAC"), {}, {}, {}, {}), QStringLiteral("Cell not assigned."));
    // In a group heading the cell number also comes first, but its bed is dropped.
    EXPECT_EQ(texts::CellGroup(QStringLiteral("A-1*2"), QStringLiteral("17"), {}, {}, {}, {}, {}), QStringLiteral("A-1"));
}

// Bonds: the officer's before the judge's, else none.
TEST(HoldmarkReportTexts, Bonds)
{
    // The amounts are written by the default locale, so it is set to US English for this test and
    // put back at the end. The checks between are EXPECTs, which do not return early, so the
    // restoring line is reached.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QVariant leo = QVariant::fromValue(plat::Money::fromCents(150000));
    const QVariant judge = QVariant::fromValue(plat::Money::fromCents(250050));
    // The flags decide, not the amounts. With both set the first amount wins, 150000 cents or
    // $1,500.00; with only the second set it is 250050 cents or $2,500.50; with neither, both
    // amounts are ignored and zero is printed.
    EXPECT_EQ(texts::BondAmount(true, leo, true, judge), QStringLiteral("$1,500.00"));
    EXPECT_EQ(texts::BondAmount(false, leo, true, judge), QStringLiteral("$2,500.50"));
    EXPECT_EQ(texts::BondAmount(false, leo, false, judge), QStringLiteral("$0.00"));
    // The name follows the same order of flags as the amount, so the two agree on whose bond is
    // shown.
    EXPECT_EQ(texts::BondGiven(true, QStringLiteral("SGT. RIVERA"), true, QStringLiteral("JUDGE MOSS")), QStringLiteral("SGT. RIVERA"));
    EXPECT_EQ(texts::BondGiven(false, QStringLiteral("SGT. RIVERA"), true, QStringLiteral("JUDGE MOSS")), QStringLiteral("JUDGE MOSS"));
    EXPECT_EQ(texts::BondGiven(false, {}, false, {}), QStringLiteral("No Bond"));
    QLocale::setDefault(before);
}

// The identifier of a tag: ICE number before phone PIN before MNI number;
// the value starts 1.1 caption widths right of the caption's left edge.
TEST(InmateTagCommon, IdentifierAndItsPlace)
{
    // The two flags passed to ChooseTagIdentifier and the caption and field expected for them. The
    // first case sets both flags, to show that the ICE number wins over the PIN.
    struct Case {
        bool ice, pin;
        const char *caption, *field;
    };
    for (const Case &c : {Case{true, true, "ICE No:", "INSNUMBER"}, Case{false, true, "Phone PIN:", "InmatePhonePinNumber"},
                          Case{false, false, "MNI No:", "VORNID"}}) {
        SCOPED_TRACE(c.caption);
        // The items are built anew for each case because the call changes them through pointers.
        // They start with the MNI caption and the VORNID field, so the first two cases prove that
        // the texts are replaced.
        plat::report::Item caption = plat::report::label(QRectF(24, 25, 40, 4), QStringLiteral("MNI No:"));
        plat::report::Item value = plat::report::label(QRectF(40, 25, 38, 4), QStringLiteral("VORNID"));
        plat::report::Item bars = plat::report::label(QRectF(24, 29, 50, 5), QStringLiteral("VORNID"));
        PlaceTagIdentifier(ChooseTagIdentifier(c.ice, c.pin), &caption, &value, &bars);
        EXPECT_EQ(caption.text, QLatin1String(c.caption));
        EXPECT_EQ(value.text, QLatin1String(c.field));
        EXPECT_EQ(bars.text, QLatin1String(c.field));
        // The caption is resized to the measured width of its new text. The next check makes sure
        // that this width is a real one and not near zero, which would make the position check
        // below mean little.
        EXPECT_NEAR(caption.rect.width(), plat::report::textWidth(caption.font, QLatin1String(c.caption)), 1e-9);
        EXPECT_GT(caption.rect.width(), 5);
        // The caption's left edge is 24. If its text were 10 wide, the value would start at 24 +
        // 11 = 35. The right edge stays at 40 + 38 = 78, so the value grows or shrinks to fill the
        // room, 43 in this example.
        EXPECT_NEAR(value.rect.left(), 24 + 1.1 * caption.rect.width(), 1e-9);
        EXPECT_NEAR(value.rect.right(), 78, 1e-9);
    }
    // A missing item: nothing changes.
    plat::report::Item caption = plat::report::label(QRectF(1, 1, 10, 4), QStringLiteral("MNI No:"));
    plat::report::Item value = plat::report::label(QRectF(12, 1, 10, 4), QStringLiteral("VORNID"));
    // The third item is null, so the caption and the value must be left alone as well; a tag with
    // only some of its items changed would mix two identifiers.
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
    // The global module is set to null so that the duration handler has nothing to read, and is
    // put back on the last line for the tests that run afterwards.
    TdtmHoldmark *const savedHoldmark = dtmHoldmark;
    dtmHoldmark = nullptr;
    TfrmHoldmarkReports holder;

    plat::Dataset rows;
    rows.addField(QStringLiteral("BOOKNO"), plat::DataType::String);
    rows.addField(QStringLiteral("POD"), plat::DataType::String);
    rows.createDataSet();
    // Three rows in pod A and one in pod B give different numbers for the group and the whole: 3
    // and 1 in the footers, 4 in the summary. Rows of a pod stand together, as the grouping needs.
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
    // The duration reads the booking module, which is not open: its handler fails on every row.
    plat::report::Item length = plat::report::label(QRectF(0, 0, 40, 5), QStringLiteral("kept"));
    // The handler gets the item's text by reference. Since it fails, the text stays "kept", which
    // is looked for in the output.
    length.onGetText = [&holder](QString &t) { holder.ppdbtCaseLengthGetText(t); };
    listing.detail.items.push_back(length);
    listing.summary.height = 5;
    // Rows and Total are placed side by side at the same height, so they come out as one line of
    // text, "4 4".
    listing.summary.items.push_back(plat::report::variableItem(QRectF(0, 0, 40, 5), QStringLiteral("Rows")));
    listing.summary.items.push_back(plat::report::variableItem(QRectF(50, 0, 40, 5), QStringLiteral("Total")));
    // Rows and InPod share RowNumberCalc, which needs no holder, and differ only in that InPod is
    // reset for each pod. Total is computed by a method called on the holder, so a count left
    // there by the first print would show in the second.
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
    // Both prints use the same holder and the same listing; a fresh holder for each would hide
    // anything carried over.
    for (int print = 0; print < 2; ++print) printed << plat::report::documentText(holder.Run(listing));
    EXPECT_EQ(printed.at(0), printed.at(1));
    EXPECT_TRUE(printed.at(0).contains(QStringLiteral("4 4"))) << printed.at(0).toStdString();
    // The footer of pod A stands on a line of its own, so the line breaks around the 3 keep it
    // from matching part of another number.
    EXPECT_TRUE(printed.at(0).contains(QStringLiteral("\n3\n"))) << printed.at(0).toStdString();
    EXPECT_TRUE(printed.at(0).contains(QStringLiteral("kept"))) << "a failed handler leaves its text";
    const QString warning = QStringLiteral("The booking data module is not open. / procedure: TfrmHoldmarkReports.ppdbtCaseLengthGetText");
    // The handler fails on 4 rows in each of 2 prints, 8 times in all, yet only two warnings are
    // expected. One would mean that the second print stayed silent, and more than two that rows
    // warn one by one.
    EXPECT_EQ(prompt.texts(), QStringList({warning, warning}));
    dtmHoldmark = savedHoldmark;
}
