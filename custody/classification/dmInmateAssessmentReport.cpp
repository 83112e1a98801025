/*
 * Builds the filled and the blank layout of an interview from a questionnaire's sections, lines
 * and items, and prints them. The constructor runs Build for both, before a row is known: their
 * data items read through ppAsses, which Point sets to the caller's current record just before a
 * run. Build places the items on the rows of a band with a TLineWriter, and the bands belong to
 * sub-reports owned by FParts. Agency, name and user are fetched by handlers during the run, so
 * xsHMUserName has to be set before printing.
 */
#include "custody/classification/dmInmateAssessmentReport.h"

#include "foundation/QvDateTimeFormats.h"
#include "foundation/QvGeneralLib.h"
#include "foundation/dmMastCfg.h"
#include "platform/db/DbError.h"
#include "platform/os/Clock.h"
#include "reports/ReportScreen.h"
#include "reports/inmatedetails/SignedReportRunner.h"
#include "reports/inmatedetails/dmHMInmateDetailsBase.h"
#include "reports/utReportFrame.h"

using plat::report::Band;
using plat::report::Item;
using K = TQItem::TKind;

// Used both to decide whether a print is signed and to run the signed report, so the two steps
// agree on the key.
const QString TdtmInmateAssessmentReport::kSignatureReportKey = QStringLiteral("13");

namespace {

constexpr double kAssessmentRow = 4.6;     // mm per printed row
constexpr double kPoints = 8;    // the answers' size
constexpr double kMemoRows = 2;  // empty lines a memo gets on the blank form
// Turns a field's Width into mm: a Width of 20 gives 34 mm.
constexpr double kMmPerChar = 1.7;

QFont assessmentFont(double points, bool bold = false)
{
    QFont f = Item::defaultFont();
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

Item assessmentText(double x, double y, double width, const QString &t, bool bold = false, double points = kPoints)
{
    Item i = plat::report::label(QRectF(x, y, width, kAssessmentRow), t);
    i.font = assessmentFont(points, bold);
    return i;
}

Item assessmentRule(double x, double y, double width)
{
    Item line;
    line.kind = Item::Kind::Line;
    line.rect = QRectF(x, y, width, 0);
    return line;
}

// Measures at the answers' size plus 1.5 mm of slack; a text printed at another size needs its own
// measure.
double widthOf(const QString &t, bool bold = false) { return plat::report::textWidth(assessmentFont(kPoints, bold), t) + 1.5; }

// Kinds without a case get an empty display format.
QString formatOf(TQuestionKind Kind)
{
    switch (Kind) {
    case TQuestionKind::Date: return QvDateTimeFormats::ShortDate();
    case TQuestionKind::Time: return QvDateTimeFormats::ShortTime();
    case TQuestionKind::DateTime: return QvDateTimeFormats::ShortDateTime();
    case TQuestionKind::Money: return QStringLiteral("0.00");
    default: return {};
    }
}

// Lays the items of lines out left to right into a band, a new row where the
// page's width ends.
class TLineWriter {
public:
    // The band is held by reference and the position belongs to the writer, so going on in another
    // band takes a new writer.
    TLineWriter(Band &Band, double Width) : FBand(Band), FWidth(Width) {}

    // The next free place in mm: X within the row, Y the top of the row.
    double X = 0, Y = 0;

    // Room for Width mm on this row, else the next row.
    void Need(double Width)
    {
        // An item wider than the page stays on a row that is still empty; without the X > 0 test
        // it would leave a blank row and fit no better.
        if (X > 0 && X + Width > FWidth) NewRow();
    }
    void NewRow()
    {
        X = 0;
        Y += kAssessmentRow;
    }
    // Advance is separate from the item's own width. With 0 the row still counts as empty, so the
    // caller has to move on with NewRow itself.
    void Add(const Item &I, double Advance)
    {
        FBand.items.push_back(I);
        X += Advance;
    }
    void End()
    {
        // Closes a started row so that its height counts: with two full rows and a third begun, Y
        // goes from 9.2 to 13.8. A greater height the band already has is kept.
        if (X > 0) NewRow();
        FBand.height = std::max(FBand.height, Y);
    }

private:
    Band &FBand;
    double FWidth;
};

} // namespace

// The questionnaire is held by reference, not copied, so it has to outlive the module. The
// signature dataset is set up for type 1 and is shown through ppInmateSig in the filled layout.
TdtmInmateAssessmentReport::TdtmInmateAssessmentReport(const TAssessmentQuestionnaire &Questionnaire, const QString &Filled,
                                                       const QString &Blank, QObject *Owner)
    : QObject(Owner), FQuestionnaire(Questionnaire)
{
    setObjectName(QStringLiteral("dtmInmateAssessmentReport"));
    TdtmHMInmateDetailsBase::SetUpSignatureDataSet(dsInmateSig, ppInmateSig, 1);
    dsInmateSig.setObjectName(QStringLiteral("dsInmateSig"));
    rptFilled.title = Filled;
    rptBlank.title = Blank;
    Build(rptFilled, false);
    Build(rptBlank, true);
}

TdtmInmateAssessmentReport::~TdtmInmateAssessmentReport() = default;

QString TdtmInmateAssessmentReport::AgencyName()
{
    // The name is kept after the first read, since both layouts ask for it through their title. An
    // empty name is not remembered and is read again on the next call.
    if (FAgencyName.isEmpty()) FAgencyName = GetAgencyInfo(QStringLiteral("NAME")).trimmed();
    return FAgencyName;
}

// Reads the row ppAsses stands on, so Point must have run before.
QString TdtmInmateAssessmentReport::InmateName() const
{
    return FormatPersonName(ppAsses.value(QStringLiteral("FNAME")).toString(), ppAsses.value(QStringLiteral("MNAME")).toString(),
                            ppAsses.value(QStringLiteral("LNAME")).toString(), QString());
}

// Adds the title, the footer and the questionnaire's sections to R. It is meant to run once per
// report, because it appends items and sub-reports without clearing earlier ones.
void TdtmInmateAssessmentReport::Build(plat::report::Report &R, bool Blank)
{
    R.margins = QMarginsF(8, 8, 8, 10);
    const double w = R.contentWidth();
    plat::report::Pipeline *a = &ppAsses;

    // The title: the division, the agency, the interview.
    Band &t = R.titleBand;
    t.height = 19;
    Item division = assessmentText(0, 0, w, QStringLiteral("CORRECTIONS DIVISION"), true, 12);
    division.alignment = Qt::AlignCenter;
    t.items.push_back(division);
    Item agency = assessmentText(0, 5.5, w, QString(), false, 10);
    agency.alignment = Qt::AlignCenter;
    agency.onGetText = [this](QString &s) { s = AgencyName(); };
    t.items.push_back(agency);
    Item title = assessmentText(0, 11, w, FQuestionnaire.PrintTitle, true, 11);
    title.alignment = Qt::AlignCenter;
    t.items.push_back(title);
    t.items.push_back(assessmentRule(0, 17.5, w));

    // The footer: the page, the time of the print and the user.
    Band &f = R.pageFooter;
    f.height = 6;
    f.items.push_back(plat::report::systemItem(Item::Kind::PageNofM, QRectF(0, 1, 40, kAssessmentRow)));
    Item printed = plat::report::systemItem(Item::Kind::PrintDate, QRectF(w / 2 - 30, 1, 60, kAssessmentRow), Qt::AlignCenter);
    printed.displayFormat = QvDateTimeFormats::ShortDateTime();
    f.items.push_back(printed);
    Item user = assessmentText(w - 70, 1, 70, QString());
    user.alignment = Qt::AlignRight | Qt::AlignVCenter;
    user.onGetText = [this](QString &s) { s = xsHMUserName; };
    f.items.push_back(user);
    // Set after the items are in the footer, so the 7 points replace the size assessmentText gave
    // the user's text.
    for (Item &i : f.items) i.font = assessmentFont(7);

    // Opens a new sub-report under the title and returns its band. Reports are allocated one by
    // one, so the returned reference stays valid while FParts grows; the title band holds plain
    // pointers to them, which FParts must outlive in use.
    auto newPart = [&]() -> Band & {
        FParts.push_back(std::make_unique<plat::report::Report>());
        t.subReports.push_back(FParts.back().get());
        return FParts.back()->titleBand;
    };
    // On the blank form a value prints only for the columns the questionnaire lists in
    // BlankColumns.
    auto filledHere = [&](const QString &Column) {
        return !Blank || FQuestionnaire.BlankColumns.contains(Column, Qt::CaseInsensitive);
    };

    for (const TQSection &s : FQuestionnaire.Sections) {
        Band *band = &newPart();
        // Replaced together with band whenever a memo splits the section; the two must keep
        // pointing at the same band.
        auto writer = std::make_unique<TLineWriter>(*band, w);
        if (!s.Title.isEmpty()) {
            writer->Y = 1;
            writer->Add(assessmentText(0, writer->Y, w, s.Title, true, 9), 0);
            writer->NewRow();
        }
        // A filled memo grows with its text, so it is a band of its own and
        // what follows it goes on in a new one.
        auto memo = [&](const QString &Caption, const QString &Column) {
            // The blank form draws ruled lines instead. With two rows they lie 4.3 and 8.9 mm
            // below the row's top, and Y moves on by 9.2 mm in all: one row added here, one by
            // NewRow.
            if (Blank) {
                writer->Need(w);
                writer->Add(assessmentText(writer->X, writer->Y, widthOf(Caption), Caption), 0);
                for (int r = 1; r <= kMemoRows; ++r) band->items.push_back(assessmentRule(widthOf(Caption), writer->Y + r * kAssessmentRow - 0.3, w - widthOf(Caption)));
                writer->Y += kAssessmentRow * (kMemoRows - 1);
                writer->NewRow();
                return;
            }
            writer->End();
            Band &m = newPart();
            m.height = kAssessmentRow;
            // A colon is added before measuring, so the value starts right after the complete
            // caption.
            const QString caption = Caption.endsWith(u':') || Caption.endsWith(u'?') ? Caption : Caption + u':';
            const double cw = widthOf(caption);
            m.items.push_back(assessmentText(0, 0, cw, caption));
            Item value = plat::report::memo(QRectF(cw, 0.6, w - cw, kAssessmentRow), a, Column);
            value.font = assessmentFont(kPoints);
            value.stretch = true;
            m.items.push_back(value);
            band = &newPart();
            writer = std::make_unique<TLineWriter>(*band, w);
        };
        for (const TQLine &line : s.Lines) {
            // Memos are gathered and printed after the line's other items, because they take the
            // full width wherever they stand in the line.
            QList<const TQItem *> memos;
            for (const TQItem &i : line) {
                switch (i.Kind) {
                case K::Caption: {
                    // The name prints as one: last, comma, first and middle names.
                    if (i.Caption == u"Last" || i.Caption == u"First" || i.Caption == u"Middle") break;
                    const double cw = std::min(widthOf(i.Caption), w);
                    writer->Need(cw);
                    writer->Add(assessmentText(writer->X, writer->Y, cw, i.Caption), cw + 1);
                    break;
                }
                case K::Note: {
                    writer->Need(w);
                    // A note is fixed text without a pipeline. The writer moves on by one row
                    // whatever the text's length.
                    Item n = plat::report::memo(QRectF(0, writer->Y + 0.6, w, kAssessmentRow), nullptr, QString());
                    n.text = i.Caption;
                    n.font = assessmentFont(kPoints);
                    writer->Add(n, 0);
                    writer->NewRow();
                    break;
                }
                case K::Field: {
                    // The first and middle names are skipped because the LNAME item prints the
                    // whole name.
                    if (i.Column.compare(u"FNAME", Qt::CaseInsensitive) == 0 || i.Column.compare(u"MNAME", Qt::CaseInsensitive) == 0) break;
                    const bool name = i.Column.compare(u"LNAME", Qt::CaseInsensitive) == 0;
                    const double cw = i.Caption.isEmpty() ? 0 : widthOf(i.Caption);
                    // At least 12 mm, at most what the caption leaves of the page: a Width of 5
                    // would give 8.5 mm and becomes 12, one of 20 gives 34. The full name gets a
                    // fixed 70 mm.
                    const double vw = name ? 70 : std::min(std::max(i.Width * kMmPerChar, 12.0), w - cw);
                    writer->Need(cw + vw);
                    if (cw > 0) writer->Add(assessmentText(writer->X, writer->Y, cw, i.Caption), cw);
                    if (filledHere(i.Column)) {
                        Item v = plat::report::field(QRectF(writer->X + 0.5, writer->Y, vw - 0.5, kAssessmentRow), a, i.Column);
                        v.font = assessmentFont(kPoints);
                        v.displayFormat = formatOf(i.Editor);
                        // The name comes from InmateName instead of a single column, so the item
                        // becomes a label without a pipeline.
                        if (name) {
                            v.kind = Item::Kind::Label;
                            v.pipeline = nullptr;
                            v.onGetText = [this](QString &s) { s = InmateName(); };
                        }
                        band->items.push_back(v);
                    }
                    // The rule is drawn even when no value prints, which leaves a line to write
                    // on. It also carries the advance, since the value was put into the band
                    // without moving X.
                    writer->Add(assessmentRule(writer->X, writer->Y + kAssessmentRow - 0.3, vw - 1), vw + 1.5);
                    break;
                }
                case K::Box: {
                    const double cw = widthOf(i.Caption) + 4.5;
                    writer->Need(cw);
                    // Without a pipeline the blank form's box takes nothing from the row;
                    // BlankColumns is not asked for boxes.
                    Item box = plat::report::field(QRectF(writer->X, writer->Y + 0.8, 3, 3), Blank ? nullptr : a, i.Column);
                    box.kind = Item::Kind::CheckBox;
                    band->items.push_back(box);
                    writer->Add(assessmentText(writer->X + 4, writer->Y, cw - 4, i.Caption), cw + 1);
                    break;
                }
                case K::MemoButton:
                case K::Memo: memos << &i; break;
                case K::SignLine: {
                    const double cw = widthOf(i.Caption);
                    writer->Need(cw + 70);
                    if (!Blank) {
                        // The signature over its line, two rows high.
                        writer->NewRow();
                        // Starts one row above the caption's row and ends with it. The NewRow
                        // before leaves the upper half free of other items and puts X at 0, so the
                        // picture's left edge at cw meets the start of the rule.
                        band->items.push_back(
                            ReportPictureField(QRectF(cw, writer->Y - kAssessmentRow, 60, 2 * kAssessmentRow), &ppInmateSig, QStringLiteral("SIGNATUREIMAGE")));
                        // Used for its side effect: it moves the signature pipeline to its first
                        // record before the band prints. The band itself is never suppressed.
                        band->printIf = [this] {
                            ppInmateSig.first();
                            return true;
                        };
                    }
                    writer->Add(assessmentText(writer->X, writer->Y, cw, i.Caption), cw);
                    writer->Add(assessmentRule(writer->X, writer->Y + kAssessmentRow - 0.3, 66), 70);
                    break;
                }
                }
            }
            if (writer->X > 0) writer->NewRow();
            for (const TQItem *m : memos) memo(m->Caption, m->Column);
        }
        writer->End();
        // A section that ends with a memo leaves a band without items behind it, which must not
        // take up height.
        if (band->items.empty()) band->height = 0;
    }
}

// Has to come before a run. Record numbers start at 1 and pipeline rows at 0, so record 1 becomes
// row 0. A closed or empty dataset is refused with an error.
void TdtmInmateAssessmentReport::Point(plat::Dataset &Row)
{
    if (!Row.isActive() || Row.isEmpty()) throw plat::DbError(QStringLiteral("There is no assessment to print."));
    ppAsses.setDataset(&Row);
    ppAsses.setRow(Row.recNo() - 1);
}

plat::report::Document TdtmInmateAssessmentReport::LayOut(plat::Dataset &Row, bool Blank)
{
    Point(Row);
    return (Blank ? rptBlank : rptFilled).run(plat::Clock::current().now());
}

bool TdtmInmateAssessmentReport::SignedPrint(bool BookingIsCurrent)
{
    return TdtmHMInmateDetailsBase::SignedPrint(BookingIsCurrent, kSignatureReportKey);
}

// Checks the row first, so an empty dataset fails the same way on both roads. When a signature is
// required but no runner is installed, it throws instead of falling back to an unsigned print.
void TdtmInmateAssessmentReport::PrintFilled(plat::Dataset &Row, bool BookingIsCurrent)
{
    Point(Row);
    if (SignedPrint(BookingIsCurrent)) {
        const TSignedReportRunner &runner = SignedReportRunner();
        if (!runner.RunBuiltInReport) throw plat::DbError(QStringLiteral("Signed reports cannot be taken on this workstation."));
        // This hook is optional, unlike RunBuiltInReport, and is called before the report runs so
        // that the signature dataset is known by then.
        if (runner.AddSignatureDataSets) runner.AddSignatureDataSets({&dsInmateSig});
        runner.RunBuiltInReport(QStringLiteral("Jail Signature Reports"), kSignatureReportKey, &rptFilled, Row.value(QStringLiteral("BOOKNO")).toString(),
                                {});
        return;
    }
    ShowReport(rptFilled.run(plat::Clock::current().now()));
}

void TdtmInmateAssessmentReport::PrintBlank(plat::Dataset &Row)
{
    Point(Row);
    ShowReport(rptBlank.run(plat::Clock::current().now()));
}
