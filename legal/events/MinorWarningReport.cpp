/*
 * Lays out and prints the minor infraction warning slip in two forms, one filled from the current
 * ticket and one with lines to write on. The constructor builds both layouts once; each print only
 * supplies data and runs them. Both are drawn with TSlip, which keeps a running vertical position
 * that the caller moves down row by row. For a completed warning TakeRow first copies the ticket
 * into a dataset of the report's own, which the layout reads through ppTicket. A signed print goes
 * through the report runner, with the signature datasets registered just before it.
 */
#include "legal/events/MinorWarningReport.h"

#include "booking/dmHoldmark.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvDateTimeFormats.h"
#include "foundation/dmMastCfg.h"
#include "foundation/dmSharedINI.h"
#include "platform/db/DbError.h"
#include "platform/os/Clock.h"
#include "reports/ReportScreen.h"
#include "reports/inmatedetails/SignedReportRunner.h"
#include "reports/inmatedetails/dmHMInmateDetailsBase.h"
#include "reports/utReportFrame.h"

using plat::report::Band;
using plat::report::Item;
using plat::report::Pipeline;

const QString TMinorWarningReport::kStatement =
    QStringLiteral("I understand that three or more minor infraction warnings will result in a Disciplinary Report for violation of "
                   "Rule 6-3 (Repeatedly and knowingly violating institution rules and regulations). Failure to sign this warning "
                   "will result in a Disciplinary Report.");

namespace {

constexpr double kRow = 5;
constexpr double kMargin = 6.35;

QFont font(double Points, bool Bold = false)
{
    QFont f = Item::defaultFont();
    f.setPointSizeF(Points);
    f.setBold(Bold);
    return f;
}

void slip(plat::report::Report &R, const QString &Title)
{
    R.title = Title;
    // Sizes are in millimetres: 4.5 by 8.5 inches with quarter-inch margins, which leaves 114.3 -
    // 2 * 6.35 = 101.6 for the content.
    R.pageSize = QSizeF(114.3, 215.9);
    R.margins = QMarginsF(kMargin, kMargin, kMargin, kMargin);
}

// A form laid out top to bottom in one band.
class TSlip {
public:
    TSlip(Band &B, double Width) : FBand(B), FWidth(Width) {}
    double Y() const { return FY; }
    void Skip(double Mm) { FY += Mm; }
    // Call this after the last element. The band only grows to the position reached, so a larger
    // height set elsewhere stays.
    void Close() { FBand.height = std::max(FBand.height, FY); }
    // The reference points into the band's item list; finish with it before adding another item,
    // as growth of the list may move its elements.
    Item &Add(Item I)
    {
        FBand.items.push_back(std::move(I));
        return FBand.items.back();
    }
    // The box height follows the type size: 12 points give 6.6 mm, and with the 1.5 mm gap the
    // position moves down 8.1 mm. Text from GetText is fetched when the report runs, not when it
    // is laid out.
    void Centered(const QString &Text, double Points, std::function<void(QString &)> GetText = {})
    {
        Item t = plat::report::label(QRectF(0, FY, FWidth, Points * 0.55), Text, Qt::AlignCenter);
        t.font = font(Points, true);
        t.onGetText = std::move(GetText);
        Add(t);
        FY += Points * 0.55 + 1.5;
    }
    // A bold caption; answers where its value starts.
    double Caption(double X, const QString &Text)
    {
        // Created with no width, because the text can be measured only once the bold font is set.
        // A caption at 0 that measures 20 mm becomes 20.5 wide and its value starts at 22. The
        // position stays on this row so that the value can stand beside it.
        Item c = plat::report::label(QRectF(X, FY, 0, kRow), Text);
        c.font = font(8, true);
        c.rect.setWidth(plat::report::textWidth(c.font, Text) + 0.5);
        Add(c);
        return c.rect.right() + 1.5;
    }
    // Right is the edge where the value ends, not a width, so a longer caption leaves less room
    // for the value.
    Item &Field(double X, double Right, const QString &CaptionText, Pipeline *P, const char *Name, const QString &Format = {})
    {
        const double x = CaptionText.isEmpty() ? X : Caption(X, CaptionText);
        Item f = plat::report::field(QRectF(x, FY, Right - x, kRow), P, QLatin1String(Name));
        f.displayFormat = Format;
        return Add(f);
    }
    void Line(double X1, double X2, double Y)
    {
        Item l;
        l.kind = Item::Kind::Line;
        l.rect = QRectF(X1, Y, X2 - X1, 0);
        Add(l);
    }
    // A caption and a line to write on, from X to Right.
    void Blank(double X, double Right, const QString &CaptionText)
    {
        const double x = Caption(X, CaptionText);
        // The line lies 4.5 mm below the top of the row, near the foot of the caption beside it.
        Line(x, Right, FY + kRow - 0.5);
    }
    void NewLine(double Height = kRow + 2) { FY += Height; }
    void Paragraph(const QString &Text, double Height)
    {
        // The height is the caller's estimate and is not measured, so a longer text or a larger
        // font needs a larger value at the call.
        Item p = plat::report::label(QRectF(0, FY, FWidth, Height), Text, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
        p.kind = Item::Kind::Memo;
        p.font = font(8);
        Add(p);
        FY += Height + 2;
    }
    // A signature's place: the captured picture (when a pipeline gives one)
    // above its line and caption.
    void Signature(Pipeline *Sig, const QString &CaptionText)
    {
        // With or without a picture the block takes the same 19 mm: 12 for the picture or the pen,
        // the line at 12.5, the caption from 13 to 17 and a gap of 2.
        if (Sig) {
            Add(ReportPictureField(QRectF(0, FY, FWidth * 0.6, 12), Sig, QStringLiteral("SIGNATUREIMAGE")));
        }
        Line(0, FWidth, FY + 12.5);
        Item c = plat::report::label(QRectF(0, FY + 13, FWidth, 4), CaptionText);
        c.font = font(7.5, true);
        Add(c);
        FY += 19;
    }
    double Width() const { return FWidth; }

private:
    Band &FBand;
    double FWidth;
    double FY = 0;
};

void agencyName(QString &Text) { Text = GetAgencyInfo(QStringLiteral("NAME")).trimmed(); }

QString institution(int Number)
{
    // Without the shared settings the name is empty, and the form prints the box with a blank
    // label.
    if (!dtmSharedINI) return {};
    return dtmSharedINI->GetStringValue(QStringLiteral("JailIncident"), QStringLiteral("WarningInstitution%1").arg(Number), QString())
        .trimmed();
}

} // namespace

// The signature datasets are set up before the layouts that show them. The layouts keep pointers
// to this object's members, so it must stay at its address while they are in use.
TMinorWarningReport::TMinorWarningReport()
{
    dsInmateSig.setObjectName(QStringLiteral("dsInmateSig"));
    dsOfficerSig.setObjectName(QStringLiteral("dsOfficerSig"));
    TdtmHMInmateDetailsBase::SetUpSignatureDataSet(dsInmateSig, ppInmateSig, 1);
    TdtmHMInmateDetailsBase::SetUpSignatureDataSet(dsOfficerSig, ppOfficerSig, 2);
    BuildCompleted();
    BuildBlank();
}

void TMinorWarningReport::BuildCompleted()
{
    plat::report::Report &R = rptMinorInfraction;
    slip(R, QStringLiteral("Minor Infraction Warning"));
    R.pipeline = &ppTicket;
    const double w = R.contentWidth();
    Pipeline *p = &ppTicket;

    TSlip s(R.detail, w);
    s.Centered(QString(), 10, agencyName);
    s.Centered(QStringLiteral("MINOR INFRACTION WARNING"), 12);
    s.Skip(3);
    s.Field(0, w, QStringLiteral("INSTITUTION:"), p, "FACILITY");
    s.NewLine();
    s.Caption(0, QStringLiteral("INMATE'S NAME   (LAST,   FIRST  MIDDLE)"));
    s.NewLine(kRow);
    Item &name = s.Add(plat::report::label(QRectF(0, s.Y(), w, kRow), QString()));
    // Put together when printed, from the row then in the pipeline. The comma appears only if a
    // first or middle name exists: LNAME and FNAME alone give "LNAME, FNAME", with no trailing
    // blank.
    name.onGetText = [p](QString &t) {
        const auto v = [p](const char *f) { return p->value(QLatin1String(f)).toString().trimmed(); };
        t = v("LNAME");
        const QString rest = (v("FNAME") + u' ' + v("MNAME")).trimmed();
        if (!rest.isEmpty()) t += QStringLiteral(", ") + rest;
    };
    s.NewLine();
    s.Field(0, w, QStringLiteral("HOUSING ASSIGNMENT:"), p, "CELLNO");
    s.NewLine();
    s.Field(0, w, QStringLiteral("VIOLATION NUMBER:"), p, "TICKETNO");
    s.NewLine();
    // Date and time share one row, so the position moves only after both. With a width of 101.6
    // the date ends at 48.8 and the time starts at 50.8.
    s.Field(0, w / 2 - 2, QStringLiteral("DATE:"), p, "DATE", QvDateTimeFormats::ShortDate());
    s.Field(w / 2, w, QStringLiteral("TIME:"), p, "TIME", QvDateTimeFormats::ShortTime());
    s.NewLine();
    s.Field(0, w, QStringLiteral("LOCATION OF VIOLATION:"), p, "LOCATION");
    s.NewLine();
    s.Caption(0, QStringLiteral("REMARKS:"));
    s.NewLine(kRow);
    // Starts at 20 mm and may stretch with the text, which is why what follows it is in the
    // summary band and not at a fixed place below.
    Item remarks = plat::report::memo(QRectF(0, s.Y(), w, 20), p, QStringLiteral("COMMENTS"));
    remarks.stretch = true;
    remarks.font = font(8.5);
    s.Add(remarks);
    s.NewLine(22);
    s.Close();

    // After the remarks, however long they run: the statement and the signatures.
    R.summary.printIf = [this] {
        ppInmateSig.first();
        ppOfficerSig.first();
        return true;
    };
    TSlip f(R.summary, w);
    f.Skip(2);
    f.Paragraph(kStatement, 17);
    f.Skip(4);
    f.Signature(&ppInmateSig, QStringLiteral("INMATE'S SIGNATURE"));
    f.Skip(2);
    f.Signature(&ppOfficerSig, QStringLiteral("ISSUING OFFICER'S SIGNATURE AND I.D. #"));
    f.Close();
}

void TMinorWarningReport::BuildBlank()
{
    plat::report::Report &R = rptMinInfraForm;
    slip(R, QStringLiteral("Minor Infraction Warning Form"));
    const double w = R.contentWidth();

    // This form has no pipeline and so no rows to print, which is why everything sits in the title
    // band.
    TSlip s(R.titleBand, w);
    s.Centered(QString(), 10, agencyName);
    s.Centered(QStringLiteral("MINOR INFRACTION WARNING"), 12);
    s.Centered(QStringLiteral("PRINT ALL INFORMATION"), 8);
    s.Skip(2);
    double x = s.Caption(0, QStringLiteral("INSTITUTION:"));
    // Each choice takes 25.5 mm: a 3.5 mm box, set 0.75 down to centre it in the 5 mm row, then a
    // 20 mm label. The second box starts at x + 25.5 and the third at x + 51.
    for (int i = 1; i <= 3; ++i) {
        Item box;
        box.kind = Item::Kind::CheckBox;
        box.rect = QRectF(x, s.Y() + 0.75, 3.5, 3.5);
        s.Add(box);
        Item c = plat::report::label(QRectF(x + 4.5, s.Y(), 20, kRow), QString());
        c.font = font(8);
        // The number is captured by value, because the loop variable is gone by the time the label
        // is printed.
        c.onGetText = [i](QString &t) { t = institution(i); };
        s.Add(c);
        x += 4.5 + 21;
    }
    s.NewLine();
    s.Blank(0, w, QStringLiteral("INMATE'S NAME(LAST,FIRST,M.I.)"));
    s.NewLine();
    s.Blank(0, w, QStringLiteral("HOUSING ASSIGNMENT:"));
    s.NewLine();
    s.Blank(0, w, QStringLiteral("VIOLATION NUMBER:"));
    s.NewLine();
    s.Blank(0, w / 2 - 2, QStringLiteral("DATE:"));
    s.Blank(w / 2, w, QStringLiteral("TIME:"));
    s.NewLine();
    s.Blank(0, w, QStringLiteral("LOCATION OF VIOLATION:"));
    s.NewLine();
    s.Caption(0, QStringLiteral("REMARKS:"));
    // The lines are 7 mm apart: the first is 11.5 mm below the top of the caption's row, the sixth
    // 46.5 mm below it, and the statement starts at 52.
    for (int i = 0; i < 6; ++i) {
        s.NewLine(7);
        s.Line(0, w, s.Y() + kRow - 0.5);
    }
    s.NewLine(10);
    s.Paragraph(kStatement, 17);
    s.Skip(4);
    s.Signature(nullptr, QStringLiteral("INMATE'S SIGNATURE"));
    s.Skip(2);
    s.Signature(nullptr, QStringLiteral("ISSUING OFFICER'S SIGNATURE AND I.D. #"));
    s.Close();
}

void TMinorWarningReport::TakeRow()
{
    const plat::Dataset &from = *OpenHoldmark().qryHMTickets;
    auto row = std::make_unique<plat::Dataset>();
    row->setObjectName(QStringLiteral("dsTicket"));
    for (int i = 0; i < from.fieldCount(); ++i) row->addField(from.field(i).name(), from.field(i).type());
    row->createDataSet();
    // A new ticket still being entered counts as a row even when the dataset is otherwise empty,
    // and its unposted values are copied. With no row at all the copy keeps its fields but stays
    // empty.
    if (from.isActive() && (!from.isEmpty() || from.isEditing())) {
        QVariantList values;
        for (int i = 0; i < from.fieldCount(); ++i) values << from.field(i).value();
        row->appendRecord(values);
    }
    // The pipeline is pointed at the new copy before FRow is replaced, as that assignment frees
    // the previous copy, which the pipeline was still using.
    ppTicket.setDataset(row.get());
    FRow = std::move(row);
}

plat::report::Document TMinorWarningReport::RunCompleted()
{
    TakeRow();
    return rptMinorInfraction.run(plat::Clock::current().now());
}

void TMinorWarningReport::PrintCompleted(bool Signed, const QString &BookNo)
{
    if (!Signed) {
        ShowReport(RunCompleted());
        return;
    }
    TakeRow();
    const TSignedReportRunner &runner = SignedReportRunner();
    // Without a function to run the report nothing can be printed, so this is an error for the
    // caller; a missing registration function is only passed over.
    if (!runner.RunBuiltInReport) throw plat::DbError(QStringLiteral("Signed reports cannot be taken on this workstation."));
    // Registered again right before the print: another report may have
    // registered its own since the window was made.
    if (runner.AddSignatureDataSets) runner.AddSignatureDataSets(SignatureDataSets());
    runner.RunBuiltInReport(QStringLiteral("Jail Signature Reports"), QStringLiteral("14"), &rptMinorInfraction, BookNo, {});
}

// No ticket is copied here; the agency and institution names are looked up during this run, so
// changed settings show on the next print.
void TMinorWarningReport::PrintBlank() { ShowReport(rptMinInfraForm.run(plat::Clock::current().now())); }
