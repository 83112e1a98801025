// The booking's identifications: the card of the card file and the tag of
// its property bag, and their printing from the record window.

#include "foundation/QvApplicationOwner.h"
#include "foundation/QvDateTimeFormats.h"
#include "foundation/QvMSAccess.h"
#include "reports/booking/fmHoldmarkReportsInternal.h"
#include "reports/booking/utBookingInHandPrint.h"
#include "reports/utReportFrame.h"

using namespace holdmarkreports;

// Lays out two small printed forms for a booking and prints either of them from the record window.
// The two build methods fill a report's detail band with items placed in millimetres and bound to
// the form's pipelines, without reading a booking. The data comes in later: printIdentification
// puts the datasets behind ppHoldmark and ppCases and then prints the chosen report. Names and the
// release date pass through handlers of the form, which run when the text is asked for.
void TfrmHoldmarkReports::BuildCardCount()
{
    plat::report::Report &r = rptCardCount;
    r.title = QStringLiteral("Card Count");
    // A card of the card file; it prints on the printer's default bin.
    r.pageSize = QSizeF(144.78, 76.2);
    r.margins = QMarginsF(6.35, 6.35, 6.35, 6.35);
    r.pipeline = &ppHoldmark;
    const double w = r.contentWidth();
    plat::report::Band &d = r.detail;
    // The page height of 76.2 less two margins of 6.35 leaves 63.5, so this one band fills the
    // card exactly. A taller band or wider margins would no longer fit on it.
    d.height = 63.5;
    auto value = [](plat::report::Pipeline *p, const char *f, double x, double y, double width, const QString &format = {}) {
        Item i = plat::report::field(QRectF(x, y, width, 4.5), p, QLatin1String(f));
        i.font = font(8);
        i.displayFormat = format;
        return i;
    };
    const QString date = QvDateTimeFormats::ShortDate();

    Item name = plat::report::label(QRectF(0, 0, 102, 5.5), QString());
    name.font = font(11, true);
    // The label has no field, so its text comes from the handler at print time. The property tag
    // uses the same handler, which keeps the name alike on both forms.
    name.onGetText = [this](QString &t) { ppvarInmNameHoldmarkGetText(t); };
    d.items.push_back(name);
    Item ground;
    ground.kind = Item::Kind::Shape;
    // The shape and the picture share this rectangle, with the shape added first. The texts to the
    // left stop at 104 or before to keep clear of it.
    ground.rect = QRectF(w - 26, 0, 26, 29.5);
    d.items.push_back(ground);
    d.items.push_back(ReportPictureField(ground.rect, &ppHoldmark, QStringLiteral("INMPICTURE")));

    // caption answers where the value may start, and the width is the column's right edge less
    // that x. If the caption ended at 20, the value would get 30 and still stop at 50.
    double x = caption(d, 0, 7, QStringLiteral("Booking No:"));
    d.items.push_back(value(&ppHoldmark, "BOOKNO", x, 7, 50 - x));
    x = caption(d, 52, 7, QStringLiteral("MNI No:"));
    d.items.push_back(value(&ppHoldmark, "VORNID", x, 7, 104 - x));
    x = caption(d, 0, 12, QStringLiteral("Race:"));
    d.items.push_back(value(&ppHoldmark, "RACE", x, 12, 24 - x));
    x = caption(d, 26, 12, QStringLiteral("Gender:"));
    d.items.push_back(value(&ppHoldmark, "SEX", x, 12, 50 - x));
    x = caption(d, 52, 12, QStringLiteral("DOB:"));
    d.items.push_back(value(&ppHoldmark, "DOB", x, 12, 104 - x, date));
    x = caption(d, 0, 17, QStringLiteral("DOA:"));
    // The arrest date is the one value here that is read from ppCases, so it depends on the row
    // printIdentification selects there.
    d.items.push_back(value(&ppCases, "ARR_DATE", x, 17, 34 - x, date));
    x = caption(d, 36, 17, QStringLiteral("DOI:"));
    d.items.push_back(value(&ppHoldmark, "BOOKDATE", x, 17, 68 - x, date));
    x = caption(d, 70, 17, QStringLiteral("DOR:"));
    Item released = value(&ppHoldmark, "RELDATE", x, 17, 104 - x, date);
    released.onGetText = [this](QString &t) { dtxRelDateGetText(t); };
    d.items.push_back(released);

    // The bars run from 0 to 50 and from 54 to 104, and end at 29.5, level with the bottom of the
    // picture.
    for (const auto &[field, left] : {std::pair{"BOOKNO", 0.0}, std::pair{"VORNID", 54.0}}) {
        Item bars = plat::report::field(QRectF(left, 22.5, 50, 7), &ppHoldmark, QLatin1String(field));
        bars.kind = Item::Kind::Barcode;
        d.items.push_back(bars);
    }
    x = 0;
    for (const auto &[field, text] : {std::pair{"TRUSTY", "Trusty"}, std::pair{"ESCAPERISK", "Escape Risk"}, std::pair{"SUICIDEW", "Suicidal"},
                                      std::pair{"SEXOFFENDER", "Sex Offender"}, std::pair{"VIOLENT", "Violent"}}) {
        Item box = plat::report::field(QRectF(x, 31.5, 3.5, 3.5), &ppHoldmark, QLatin1String(field));
        box.kind = Item::Kind::CheckBox;
        d.items.push_back(box);
        // The next box follows the measured caption: with a box at 0 the caption starts at 4.5,
        // and if it ended at 15 the next box would stand at 19.
        x = caption(d, x + 4.5, 31, QLatin1String(text)) + 4;
    }
    // Filled in by hand.
    const QList<QPair<const char *, const char *>> blanks{{"Charge(s):", "Ptr Disposition:"}, {"Action Taken:", "Counselor:"}, {"Judge:", "Property Bag No:"}};
    double y = 38;
    for (const auto &[left, right] : blanks) {
        x = caption(d, 0, y, QLatin1String(left));
        d.items.push_back(lineFrom(x, 64, y + 4.5));
        x = caption(d, 68, y, QLatin1String(right));
        d.items.push_back(lineFrom(x, w, y + 4.5));
        y += 8;
    }
}

void TfrmHoldmarkReports::BuildPropertyTag()
{
    plat::report::Report &r = rptPropertyTag;
    r.title = QStringLiteral("Property Tag");
    r.pageSize = QSizeF(81.28, 48.26);
    r.margins = QMarginsF(6.35, 6.35, 6.35, 6.35);
    r.pipeline = &ppHoldmark;
    const double w = r.contentWidth();
    plat::report::Band &d = r.detail;
    // The page height of 48.26 less both margins leaves 35.56, so the band just fits one tag. The
    // bars below end at 33.5.
    d.height = 35.5;
    Item book = plat::report::field(QRectF(0, 0, w, 6), &ppHoldmark, QStringLiteral("BOOKNO"));
    book.font = font(12, true);
    d.items.push_back(book);
    Item date = plat::report::field(QRectF(0, 6.5, w, 5), &ppHoldmark, QStringLiteral("BOOKDATE"));
    date.font = font(9);
    date.displayFormat = QvDateTimeFormats::ShortDate();
    d.items.push_back(date);
    Item name = plat::report::label(QRectF(0, 12, w, 5.5), QString());
    name.font = font(10, true);
    name.onGetText = [this](QString &t) { ppvarInmNameHoldmarkGetText(t); };
    d.items.push_back(name);
    Item bars = plat::report::field(QRectF(0, 19.5, w, 14), &ppHoldmark, QStringLiteral("BOOKNO"));
    bars.kind = Item::Kind::Barcode;
    d.items.push_back(bars);
}

// ---------------------------------------------------------------- the record window's items

namespace {

void printIdentification(bool CardCount)
{
    PrintBookingInHand({.Note = CardCount ? QStringLiteral("Inmate Reports, Identifications, Card Count")
                                          : QStringLiteral("Inmate Reports, Identifications, Property Tag"),
                        .Handler = CardCount ? QStringLiteral("CardCount1Click") : QStringLiteral("PropertyTag1Click"),
                        .Open = [] { if (!frmHoldmarkReports) frmHoldmarkReports = CreateByApplication<TfrmHoldmarkReports>(nullptr); },
                        .Print = [CardCount](TdtmHoldmark &m, plat::Dataset *booking) {
                            // The form is dereferenced here, so Open, which creates it when the
                            // global is still null, has to run before Print.
                            TfrmHoldmarkReports &r = *frmHoldmarkReports;
                            r.ppHoldmark.setDataset(booking);
                            // The current case of the booking gives the arrest date.
                            const QString bookNo = m.xsJailDataSourceInUse->value(QStringLiteral("BOOKNO")).toString();
                            plat::Dataset *cases = m.qryCases;
                            r.ppCases.setDataset(cases);
                            // The row is set when the case query is open, has rows and stands on a
                            // case with this booking number, compared as text. Rows count from 0
                            // and recNo from 1, so the third record becomes row 2.
                            if (cases && cases->isActive() && !cases->isEmpty() && cases->value(QStringLiteral("BOOKNO")).toString() == bookNo)
                                r.ppCases.setRow(cases->recNo() - 1);
                            r.Print(CardCount ? r.rptCardCount : r.rptPropertyTag);
                        }});
}

} // namespace

void PrintCardCount() { printIdentification(true); }

void PrintPropertyTag() { printIdentification(false); }
