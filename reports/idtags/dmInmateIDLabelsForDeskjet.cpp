/*
 * Turns booking rows into sheets of ID labels in two passes: the report engine lays out one
 * label-sized page per row, then LayOut copies the items of those pages onto full sheets at the
 * places LabelPlacesOf computes. The sheet's geometry drives everything, since the column width it
 * yields is the width the label is built to. BuildLabel records where the identifier and bar code
 * items sit, and rptIDLabelsBeforePrint uses those positions to apply the settings, so the build
 * must come first. PrintReport checks the skip count, then shows the finished document.
 */
#include "reports/idtags/dmInmateIDLabelsForDeskjet.h"

#include "foundation/QvDateTimeFormats.h"
#include "foundation/QvGeneralLib.h"
#include "foundation/dmSharedINI.h"
#include "platform/db/Dataset.h"
#include "platform/os/Clock.h"
#include "platform/seam/Prompt.h"
#include "reports/ReportScreen.h"
#include "reports/idtags/utInmateTagCommon.h"
#include "reports/utReportFrame.h"

#include <algorithm>
#include <cmath>

using plat::report::Item;

namespace {

// The label as designed; a sheet's column width stretches it across.
constexpr double kDesignWidth = 66.675;

void moveItem(plat::report::PageItem &i, const QPointF &by)
{
    // Bars carry positions of their own beside the item's rectangle, so both move by the same
    // offset; otherwise a bar code's strokes would stay behind at the label's original spot.
    i.rect.translate(by);
    for (QRectF &bar : i.bars) bar.translate(by);
}

} // namespace

TdtmInmateIDLabelsForDeskJet::TdtmInmateIDLabelsForDeskJet(QObject *Owner) : QObject(Owner)
{
    setObjectName(QStringLiteral("dtmInmateIDLabelsForDeskJet"));
    rptIDLabels.title = QStringLiteral("Inmate ID Labels");
    rptIDLabels.margins = QMarginsF(0, 0, 0, 0);
    rptIDLabels.pipeline = &ppHoldmark;
    // Gives the item accessors something to refer to before a sheet is known. LayOut builds the
    // label again, so changes made to the items before that call are lost.
    BuildLabel(kDesignWidth);
}

TdtmInmateIDLabelsForDeskJet::~TdtmInmateIDLabelsForDeskJet() = default;

// Rebuilds the label's items for a given width in millimetres. Only horizontal measures scale;
// heights and font sizes stay as designed. A width of 69.85 gives sx of about 1.048, so the bar
// code's left edge moves from 19.5 to about 20.4.
void TdtmInmateIDLabelsForDeskJet::BuildLabel(double Width)
{
    const double sx = Width / kDesignWidth;
    auto at = [sx](double x, double y, double w, double h) { return QRectF(x * sx, y, w * sx, h); };
    const double W = kDesignWidth;
    // The page is exactly as high as the detail band, so a row fills a page of its own. LayOut
    // relies on this when it takes page n as the label of row n.
    rptIDLabels.pageSize = QSizeF(Width, kLabelHeight);
    plat::report::Band &b = rptIDLabels.detail;
    b.items.clear();
    b.height = kLabelHeight;
    auto add = [&b](Item i) {
        b.items.push_back(std::move(i));
        return b.items.size() - 1;
    };
    auto field = [this](const QRectF &r, const QString &name, double points = 7) {
        Item i = plat::report::field(r, &ppHoldmark, name);
        i.font = TagFont(points);
        return i;
    };
    auto caption = [](const QRectF &r, const QString &text) {
        Item c = plat::report::label(r, text);
        c.font = TagFont(7, true);
        // Shrinks the box to the text's measured width, so that a value can start right after the
        // caption whatever the font.
        c.rect.setWidth(plat::report::textWidth(c.font, text));
        return c;
    };

    Item frame;
    frame.kind = Item::Kind::Shape;
    frame.rect = QRectF(0.3, 0.3, Width - 0.6, kLabelHeight - 0.6);
    add(frame);
    add(ReportPictureField(at(1.2, 1.2, 17, kLabelHeight - 2.4), &ppHoldmark, QStringLiteral("INMPICTURE")));
    Item name = plat::report::label(at(19.5, 0.8, W - 20.5, 4), QString());
    name.font = TagFont(7, true);
    name.onGetText = [this](QString &t) { varIDLabelNameGetText(t); };
    add(name);
    Item booking = caption(at(19.5, 4.8, 20, 4), QStringLiteral("Booking #:"));
    add(booking);
    // Already in final millimetres because the caption's right edge is measured, not scaled. The
    // value starts 1 mm after the caption and ends 1 mm before the label's edge.
    add(field(QRectF(booking.rect.right() + 1, 4.8, at(0, 0, W, 0).width() - booking.rect.right() - 2, 4), QStringLiteral("BOOKNO")));
    // Positions in the item list are kept, here 5 and 6, with 9 for the bar code. They follow the
    // order of the add calls, and the handler and the accessors depend on them.
    FIdCaption = add(caption(at(19.5, 8.8, 20, 4), QStringLiteral("MNI No:")));
    FIdValue = add(field(at(30, 8.8, W - 31, 4), QStringLiteral("VORNID")));
    Item date = field(at(19.5, 12.8, 21, 4), QStringLiteral("BOOKDATE"));
    date.displayFormat = QvDateTimeFormats::ShortDate();
    add(date);
    Item time = field(at(41, 12.8, W - 42, 4), QStringLiteral("BOOKTIME"));
    time.displayFormat = QvDateTimeFormats::ShortTime();
    add(time);
    Item barcode = plat::report::field(at(19.5, 17.2, W - 21, 6.6), &ppHoldmark, QStringLiteral("BOOKNO"));
    barcode.kind = Item::Kind::Barcode;
    FBarcode = add(barcode);
}

// ---------------------------------------------------------------- handlers

void TdtmInmateIDLabelsForDeskJet::rptIDLabelsBeforePrint()
{
    // Without the shared settings both flags are false and the bar code column is BOOKNO.
    FGuard.Run("rptIDLabelsBeforePrint", [this] {
        auto setting = [](const char *id) {
            return dtmSharedINI && dtmSharedINI->GetBooleanValue(QStringLiteral("Holdmark"), QLatin1String(id), false);
        };
        plat::report::Band &b = rptIDLabels.detail;
        PlaceTagIdentifier(ChooseTagIdentifier(setting("ShowICENumberOnWristBand"), setting("ShowPhonePinOnWristBand")),
                           &b.items.at(FIdCaption), &b.items.at(FIdValue), &b.items.at(FBarcode));
        // The bar code column is named by a setting: only a column of the
        // booking row is taken.
        QString column = dtmSharedINI ? dtmSharedINI->GetStringValue(QStringLiteral("Holdmark"),
                                                                       QStringLiteral("ShowXFieldAsBarcodeOnWristBand"),
                                                                       QStringLiteral("BOOKNO"))
                                      : QStringLiteral("BOOKNO");
        column = column.trimmed();
        if (column.isEmpty()) column = QStringLiteral("BOOKNO");
        const plat::Dataset *rows = ppHoldmark.dataset();
        // A blank setting has already become BOOKNO without a message; an unknown column warns
        // first. With no dataset bound there is nothing to check against, and the configured name
        // is kept.
        if (rows && !rows->findField(column)) {
            plat::Prompt::current().warning(
                QStringLiteral("The setting ShowXFieldAsBarcodeOnWristBand names \"%1\", which is not a column of the booking; "
                               "the bar code shows the booking number.")
                    .arg(column));
            column = QStringLiteral("BOOKNO");
        }
        b.items.at(FBarcode).text = column;
    });
}

// Hooked to the name item in BuildLabel, whose own text is empty; the name is put together from
// four columns of the booking row.
void TdtmInmateIDLabelsForDeskJet::varIDLabelNameGetText(QString &Text)
{
    FGuard.Run("varIDLabelNameGetText", Text, [this](QString &t) {
        auto v = [this](const char *f) { return ppHoldmark.value(QLatin1String(f)).toString(); };
        t = FormatPersonName(v("FNAME"), v("MNAME"), v("LNAME"), v("TITLE"), 0);
    });
}

// ---------------------------------------------------------------- the sheet

QSizeF TdtmInmateIDLabelsForDeskJet::PaperAsPrinted(const TLabelSheet &Sheet)
{
    // The paper's width and height as configured; landscape turns it on its side.
    return Sheet.Portrait ? Sheet.Paper : Sheet.Paper.transposed();
}

// One width serves all columns, so it is the smallest gap between neighbouring starts, or the last
// column's distance to the right margin if that is less. The default sheet gives min(71.374,
// 69.85, 69.85) = 69.85. With one column, or fewer positions than columns, the space between the
// margins is divided evenly.
double TdtmInmateIDLabelsForDeskJet::LabelWidth(const TLabelSheet &Sheet)
{
    const QSizeF paper = PaperAsPrinted(Sheet);
    const int columns = std::max(1, Sheet.Columns);
    const double right = paper.width() - Sheet.Margins.right();
    if (columns > 1 && Sheet.ColumnPositions.size() >= columns) {
        double width = right - Sheet.ColumnPositions.at(columns - 1);
        for (int c = 1; c < columns; ++c) width = std::min(width, Sheet.ColumnPositions.at(c) - Sheet.ColumnPositions.at(c - 1));
        return width;
    }
    return (right - Sheet.Margins.left()) / columns;
}

// Default sheet: room is 279.4 - 12.7 - 6.35 = 260.35, so rows are floor(234.95 / 25.4) + 1 = 10,
// making 30 places. The 1e-6 keeps a row that fits exactly from being lost to rounding. A width of
// zero or less, or too little room, gives an empty list.
QList<QRectF> TdtmInmateIDLabelsForDeskJet::LabelPlacesOf(const TLabelSheet &Sheet)
{
    const QSizeF paper = PaperAsPrinted(Sheet);
    const int columns = std::max(1, Sheet.Columns);
    const double width = LabelWidth(Sheet);
    const double room = paper.height() - Sheet.Margins.top() - Sheet.Margins.bottom();
    const double pitch = kLabelHeight + std::max(0.0, Sheet.RowSpacing);
    // The last label needs no space below it.
    const int rows = width > 0 && room >= kLabelHeight - 1e-6 ? int(std::floor((room - kLabelHeight + 1e-6) / pitch)) + 1 : 0;
    QList<QRectF> places;
    // Columns are the outer loop, which sets the filling order: with 10 rows, place 10 is the top
    // of the second column.
    for (int c = 0; c < columns; ++c) {
        const double left = columns > 1 && Sheet.ColumnPositions.size() >= columns ? Sheet.ColumnPositions.at(c)
                                                                                      : Sheet.Margins.left() + c * width;
        for (int r = 0; r < rows; ++r) places << QRectF(left, Sheet.Margins.top() + r * pitch, width, kLabelHeight);
    }
    return places;
}

plat::report::Document TdtmInmateIDLabelsForDeskJet::LayOut()
{
    FGuard.StartPrint();
    const QList<QRectF> places = LabelPlaces();
    const int columns = std::max(1, Sheet.Columns);
    iTotalBandsPerColumn = int(places.size()) / columns;
    // Must come before the code below, which reads the first place and divides by the number of
    // places.
    if (places.isEmpty()) throw plat::report::ReportError(QStringLiteral("The label sheet has no room for a label."));
    // The width comes from the sheet, and rebuilding discards the earlier items, so the settings
    // have to be applied after this and before the report runs.
    BuildLabel(places.first().width());
    rptIDLabelsBeforePrint();

    // Each booking row's label, laid out once, then placed as often as asked.
    const plat::report::Document labels = rptIDLabels.run(plat::Clock::current().now());
    int rows = 0;
    // Counting moves the dataset's cursor and leaves it at the end.
    for (ppHoldmark.first(); !ppHoldmark.eof(); ppHoldmark.next()) ++rows;
    // The questions keep a print within its sheets; this holds for every caller.
    const qint64 wanted = std::max(0, iLabelsToSkip) + qint64(rows) * std::max(1, iNumLabels);
    // With 30 places the limit is 1500 labels, skipped ones included; exactly 1500 still passes.
    // The sum is taken in 64 bits so that large counts cannot overflow it.
    if (wanted > qint64(kMaxSheets) * places.size())
        throw plat::report::ReportError(QStringLiteral("The labels asked for take more than %1 sheets, which one print cannot lay out.").arg(kMaxSheets));

    plat::report::Document sheets{labels.title, {}};
    const QSizeF paper = PaperAsPrinted(Sheet);
    // Runs on across sheets: skipping 28 of 30 places with two rows of two copies uses 28 and 29
    // on the first sheet, then places 0 and 1 of the second.
    qsizetype at = std::max(0, iLabelsToSkip);
    auto sheetFor = [&](qsizetype index) -> plat::report::Page & {
        while (qsizetype(sheets.pages.size()) <= index / places.size()) sheets.pages.push_back(plat::report::Page{paper, {}});
        return sheets.pages.at(size_t(index / places.size()));
    };
    // Creates the sheet of the first label up front, so the document has a page even when there
    // are no rows.
    sheetFor(at);
    for (int row = 0; row < rows && size_t(row) < labels.pages.size(); ++row)
        for (int copy = 0; copy < std::max(1, iNumLabels); ++copy, ++at) {
            plat::report::Page &sheet = sheetFor(at);
            const QPointF origin = places.at(at % places.size()).topLeft();
            // The item is taken by value because the same laid-out label serves every copy, and
            // each copy needs its own offset.
            for (plat::report::PageItem item : labels.pages.at(size_t(row)).items) {
                moveItem(item, origin);
                sheet.items.push_back(std::move(item));
            }
        }
    return sheets;
}

bool TdtmInmateIDLabelsForDeskJet::PrintReport()
{
    // With a skip of zero this holds only when the sheet has no places at all, hence the separate
    // message about the page height. A skip equal to the number of places is refused too, since
    // places count from 0.
    if (iLabelsToSkip >= LabelPlaces().size()) {
        plat::Prompt::current().information(
            iLabelsToSkip <= 0 ? QStringLiteral("The configured height of the page is too short for the size of the document to print.")
                               : QStringLiteral("The number of labels to skip is invalid with this printer setup.  Either increase the "
                                                "height of the page or reduce the number of labels to skip."));
        return false;
    }
    // A ReportError from LayOut, such as too many sheets, is not caught here and reaches the
    // caller.
    ShowReport(LayOut());
    return true;
}
