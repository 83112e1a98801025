/*
 * Lays the visitation form out as items of the report's title band, with positions in millimetres.
 * Captions are fixed text, while values are handlers that ask the caller's Source when the report
 * fetches the text. Each handler holds its own copy of Source, so the struct may go once the form
 * is built, but whatever its functions refer to must outlive the report.
 */
#include "reports/booking/utInmateVisitationForm.h"

#include "foundation/QvDateTimeFormats.h"
#include "platform/os/Clock.h"
#include "reports/booking/utHoldmarkReportTexts.h"
#include "reports/utReportFrame.h"

#include <QTextDocument>

using plat::report::Item;

namespace {

constexpr double kRow = 4.5;

QFont bold(double Points = 0)
{
    // Points of 0 or less keeps the default font's size and changes only the weight.
    QFont f = Item::defaultFont();
    f.setBold(true);
    if (Points > 0) f.setPointSizeF(Points);
    return f;
}

Item caption(double X, double Y, double W, const QString &Text)
{
    Item i = plat::report::label({X, Y, W, kRow}, Text);
    i.font = bold();
    return i;
}

Item textOf(double X, double Y, double W, std::function<void(QString &)> Handler, int Alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    Item i = plat::report::label({X, Y, W, kRow}, QString(), Alignment);
    i.onGetText = std::move(Handler);
    return i;
}

} // namespace

void BuildInmateVisitationForm(plat::report::Report &Report, const TInmateVisitationFormSource &Source)
{
    Report.title = QStringLiteral("INMATE VISITATION FORM");
    Report.margins = QMarginsF(6.35, 6.35, 6.35, 6.35);
    // Read after the margins are set, so that it is the width between them.
    const double w = Report.contentWidth();
    plat::report::Band &b = Report.titleBand;
    // Emptied first, so building into the same report again does not print each item twice.
    b.items.clear();
    // The custom text starts at 33 and is 182 high, so it ends at 215, inside the band's 218.
    b.height = 36 + 182;
    Item agency = textOf(30, 2, w - 60, [Source](QString &t) { t = Source.AgencyName ? Source.AgencyName() : QString(); }, Qt::AlignCenter);
    agency.font = bold(12);
    agency.rect.setHeight(6);
    b.items.push_back(agency);
    const QImage logo = HoldmarkReportTexts::AgencyLogo();
    for (Item &l : ReportLogoPair(QRectF(0, 0, 22, 14), w, logo)) b.items.push_back(std::move(l));
    Item title = plat::report::label({30, 9, w - 60, 6}, QStringLiteral("INMATE VISITATION FORM"), Qt::AlignCenter);
    title.font = bold(12);
    b.items.push_back(title);
    // Gives an empty text when the caller supplied no Value function, so an item without data
    // prints blank.
    auto value = [Source](const char *Field) {
        return Source.Value ? Source.Value(QLatin1String(Field)).toString().trimmed() : QString();
    };
    b.items.push_back(caption(0, 19, 14, QStringLiteral("DATE:")));
    b.items.push_back(textOf(14, 19, 30, [](QString &t) { t = plat::Clock::current().today().toString(QvDateTimeFormats::ShortDate()); }));
    b.items.push_back(caption(50, 19, 14, QStringLiteral("NAME:")));
    b.items.push_back(textOf(64, 19, 90, [value](QString &t) {
        // The suffix alone does not count as a name: with first, middle and last all empty the
        // line stays blank.
        const QString first = value("FNAME"), middle = value("MNAME"), last = value("LNAME");
        t = first.isEmpty() && middle.isEmpty() && last.isEmpty() ? QString()
                                                                   : HoldmarkReportTexts::PersonName(first, middle, last, value("TITLE"));
    }));
    b.items.push_back(caption(0, 25, 27, QStringLiteral("CELL NUMBER:")));
    b.items.push_back(textOf(28, 25, 50, [value](QString &t) { t = value("CELLNO"); }));
    b.items.push_back(caption(80, 25, 15, QStringLiteral("MNINO:")));
    b.items.push_back(textOf(96, 25, 40, [value](QString &t) { t = value("VORNID"); }));
    b.items.push_back(caption(140, 25, 50, QStringLiteral("MONTH: __________")));
    Item text;
    text.kind = Item::Kind::RichText;
    text.rect = {0, 33, w, 182};
    text.alignment = Qt::AlignLeft | Qt::AlignTop;
    text.onGetText = [Source](QString &t) {
        const QString custom = Source.CustomText ? Source.CustomText() : QString();
        // Plain text is converted because the item is rich text, where line breaks would fold into
        // spaces and "<" could be read as markup.
        t = custom.isEmpty() || Qt::mightBeRichText(custom) ? custom : Qt::convertFromPlainText(custom);
    };
    b.items.push_back(text);
}
