/*
 * Builds report items for layouts: a page footer appended to a band, a logo mirrored at both
 * edges, and a picture bound to a field. The footer is laid out from left to right through the
 * caller's caption function, and the x it returns decides where the next value starts. The band is
 * only added to, so items already in it stay, but its height is overwritten.
 */
#include "reports/utReportFrame.h"

#include "foundation/QvDateTimeFormats.h"

using plat::report::Item;

void AddReportPageFooter(plat::report::Band &Footer, const TReportFooterPlaces &Places, const TReportCaption &Caption,
                         std::function<void(QString &)> UserName, const TReportCaption &UserCaption)
{
    constexpr double top = 1.5;
    Footer.height = 7;
    if (Places.rule) {
        Item line;
        line.kind = Item::Kind::Line;
        line.rect = QRectF(0, 0.5, Places.width, 0);
        Footer.items.push_back(line);
    }
    Footer.items.push_back(plat::report::systemItem(Item::Kind::PageNofM, QRectF(0, top, 40, Places.row)));
    double x = Caption(Footer, Places.printedAt, top, QStringLiteral("Printed On:"));
    // Without a width of its own the time fills what the caption left: with printedEnd 128 and a
    // caption answering 85, it gets 43.
    const double printedWidth = Places.printedWidth > 0 ? Places.printedWidth : Places.printedEnd - x;
    Item printed = plat::report::systemItem(Item::Kind::PrintDate, QRectF(x, top, printedWidth, Places.row));
    printed.displayFormat = QvDateTimeFormats::ShortDateTime();
    Footer.items.push_back(printed);
    // An empty UserCaption falls back to Caption; calling the empty function would throw.
    x = (UserCaption ? UserCaption : Caption)(Footer, Places.userAt, top, QStringLiteral("User Name:"));
    Item user = plat::report::label(QRectF(x, top, Places.width - x, Places.row), QString());
    if (Places.userPoints > 0) user.font = plat::report::fontOf(Places.userPoints);
    user.onGetText = std::move(UserName);
    Footer.items.push_back(user);
}

std::vector<Item> ReportLogoPair(const QRectF &Left, double Width, const QImage &Logo)
{
    QRectF right = Left;
    // moveLeft keeps the size: a logo 25 wide on a Width of 190 starts at 165.
    right.moveLeft(Width - Left.width());
    return {plat::report::picture(Left, Logo), plat::report::picture(right, Logo)};
}

Item ReportPictureField(const QRectF &Rect, plat::report::Pipeline *Pipeline, const QString &Field)
{
    Item i = plat::report::field(Rect, Pipeline, Field);
    i.kind = Item::Kind::Picture;
    return i;
}
