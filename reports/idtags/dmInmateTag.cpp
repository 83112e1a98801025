/*
 * Lays out an inmate's identification tag and prints one per row of a query, as a card or
 * card-sized on letter paper. The constructor sets up the connection, the page and a first layout.
 * Each print then opens the query, takes the caller's margins, rebuilds the layout at the
 * resulting size, puts in title, colour, logo and identifier, and shows the finished report. The
 * order matters, because rebuilding discards the items and whatever was set on them. Items are
 * reached through indexes that BuildTag stores, and the text callbacks read the current row
 * through the shared pipeline.
 */
#include "reports/idtags/dmInmateTag.h"

#include "foundation/QvConfigInfo.h"
#include "foundation/QvDateTimeFormats.h"
#include "foundation/QvGeneralLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/dmAccess.h"
#include "foundation/dmMastCfg.h"
#include "platform/os/Clock.h"
#include "platform/seam/BusyCursor.h"
#include "platform/seam/Prompt.h"
#include "reports/ReportScreen.h"
#include "reports/idtags/utInmateTagCommon.h"
#include "reports/utReportFrame.h"

using plat::report::Item;

namespace {

// A CR80 card in millimetres (3.375 x 2.125 in).
constexpr double kCardLong = 85.725, kCardShort = 53.975;
// US Letter in portrait, 8.5 x 11 in: 8.5 * 25.4 = 215.9 and 11 * 25.4 = 279.4.
constexpr double kLetterWidth = 215.9, kLetterHeight = 279.4;
// The margins of the layout before a template's replace them.
constexpr double kDesignMargin = 3.175;
constexpr double kMmPerInch = 25.4;

} // namespace

// Does the setup that the four modules share; they differ only in class name, orientation, paper
// and the message for an empty query. No inmate data is read here: qryGeneric gets its SQL in
// PrintTags.
TdtmInmateTag::TdtmInmateTag(const QString &ClassName, TOrientation Orientation, TPaper Paper, const QString &NoInmatesMessage,
                             QObject *Owner)
    : QObject(Owner), FClassName(ClassName), FNoInmatesMessage(NoInmatesMessage), FOrientation(Orientation), FPaper(Paper),
      FGuard(ClassName)
{
    // Drops the leading T of the class name, so TdtmInmateTagHorzForDeskjet becomes
    // dtmInmateTagHorzForDeskjet.
    setObjectName(QString(ClassName).mid(1));
    QvConfigInfo = new TQvConfigInfo(this);
    dbJail = new TQvSQLDatabase(this, QStringLiteral("dbJail"), QvConfigInfo, QStringLiteral("JAIL"));
    qryGeneric = newQuery(this, "qryGeneric", dbJail, QString());
    qryGeneric->setReadOnly(true);
    qryGeneric->SetRecordLocksMake(false);
    // The condition is false for every row, so opening this query yields the table's columns and
    // no records. WriteReportsTransLog passes it to WriteTransLog.
    qryJailTransLog = newQuery(this, "qryJailTransLog", dbJail, QStringLiteral("SELECT * FROM JAILTRANSLOG WHERE 1 = 0"));
    ppGenericPipeline.setDataset(qryGeneric);

    const bool horizontal = Orientation == TOrientation::Horizontal;
    // The preview's title is what the officer printed.
    FReport.title = QStringLiteral("Inmate ID Card");
    // On card stock the page is the card itself; otherwise it is a letter sheet, turned to
    // landscape for horizontal tags.
    if (Paper == TPaper::Card)
        FReport.pageSize = horizontal ? QSizeF(kCardLong, kCardShort) : QSizeF(kCardShort, kCardLong);
    else
        FReport.pageSize = horizontal ? QSizeF(kLetterHeight, kLetterWidth) : QSizeF(kLetterWidth, kLetterHeight);
    FReport.margins = QMarginsF(kDesignMargin, kDesignMargin, kDesignMargin, kDesignMargin);
    FReport.pipeline = &ppGenericPipeline;
    // A first layout at design size, so that the stored indexes point at real items before any
    // print. Horizontally that is 85.725 - 6.35 = 79.375 by 53.975 - 6.35 = 47.625 mm, which gives
    // a scale of 1.
    BuildTag(horizontal ? QSizeF(kCardLong - 2 * kDesignMargin, kCardShort - 2 * kDesignMargin)
                        : QSizeF(kCardShort - 2 * kDesignMargin, kCardLong - 2 * kDesignMargin));
}

TdtmInmateTag::~TdtmInmateTag() = default;

// Replaces the detail band's items with a new set scaled to Size and records the indexes of those
// a print changes. References taken earlier through item() must not be used afterwards, and title,
// colour, logo and identifier have to be set again.
void TdtmInmateTag::BuildTag(const QSizeF &Size)
{
    const bool horizontal = FOrientation == TOrientation::Horizontal;
    // Placed on the layout's own card and stretched to the tag's size.
    const QSizeF design = horizontal ? QSizeF(kCardLong - 2 * kDesignMargin, kCardShort - 2 * kDesignMargin)
                                     : QSizeF(kCardShort - 2 * kDesignMargin, kCardLong - 2 * kDesignMargin);
    // Width and height scale separately. A horizontal tag on letter paper has the full card size,
    // so sx = 85.725 / 79.375 = 1.08 and sy = 53.975 / 47.625 = 1.133. Font sizes are not scaled.
    const double sx = Size.width() / design.width(), sy = Size.height() / design.height();
    // Turns a rectangle in design millimetres into one on the tag; the coordinates in both layouts
    // below go through it.
    auto at = [sx, sy](double x, double y, double w, double h) { return QRectF(x * sx, y * sy, w * sx, h * sy); };
    const double W = design.width();

    plat::report::Band &b = FReport.detail;
    // Without this a second print would add its items on top of those of the print before.
    b.items.clear();
    b.height = Size.height();
    // Hands back an index and not a pointer, because later additions may move the items in memory.
    auto add = [&b](Item i) {
        b.items.push_back(std::move(i));
        return b.items.size() - 1;
    };
    auto text = [](Item i, double points, bool bold = false) {
        i.font = TagFont(points, bold);
        return i;
    };
    auto picture = [this](const QRectF &r, const char *field) { return ReportPictureField(r, &ppGenericPipeline, QLatin1String(field)); };
    // A bar code is an ordinary data field with its kind changed, so it takes its value from the
    // pipeline like the text beside it.
    auto barcode = [this](const QRectF &r, const QString &field) {
        Item i = plat::report::field(r, &ppGenericPipeline, field);
        i.kind = Item::Kind::Barcode;
        return i;
    };
    // A caption as wide as its text with its value right after it.
    auto captioned = [&](const QString &caption, const QRectF &r, const QString &field, const QString &format = {}) {
        // The rectangle is first the whole line; the caption is then cut to the measured width of
        // its text, and the value gets what is left after a gap of 1 mm.
        Item c = text(plat::report::label(r, caption), 6.5, true);
        c.rect.setWidth(plat::report::textWidth(c.font, caption));
        const size_t ci = add(c);
        const double left = c.rect.right() + 1;
        // The value keeps a width of at least 5 mm even when the caption uses up the line.
        Item v = text(plat::report::field(QRectF(left, r.top(), std::max(r.right() - left, 5.0), r.height()), &ppGenericPipeline, field), 6.5);
        v.displayFormat = format;
        // The value must be added straight after its caption: callers get only the caption's index
        // and find the value at the next one.
        add(v);
        return ci;
    };

    Item background;
    background.kind = Item::Kind::Shape;
    background.rect = QRectF(QPointF(0, 0), Size);
    FBackground = add(background);
    // Placed by the layout below, its picture set at each print.
    Item logo = plat::report::picture(QRectF(), QImage());
    Item agency = text(plat::report::label({}, QString(), Qt::AlignCenter), horizontal ? 7 : 6.5, true);
    // The callback captures this, which holds because the item lives in FReport, a member of the
    // same object.
    agency.onGetText = [this](QString &t) { AgencyNameGetText(t); };
    Item title = text(plat::report::label({}, QStringLiteral("Department of Corrections"), Qt::AlignCenter), horizontal ? 8 : 7.5, true);
    // The photograph on a white ground, so that a missing one leaves a clear place.
    Item photoGround;
    photoGround.kind = Item::Kind::Shape;
    photoGround.fill = Qt::white;
    Item name = text(plat::report::label({}, QString(), horizontal ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter), 8, true);
    // Both callbacks end in ppVariable1GetText; the vertical one only forwards to it.
    if (horizontal)
        name.onGetText = [this](QString &t) { ppVariable1GetText(t); };
    else
        name.onGetText = [this](QString &t) { ppvarInmNameHoldmarkGetText(t); };

    // Read at every rebuild, so a changed date or time format shows on the next print.
    const QString date = QvDateTimeFormats::ShortDate(), time = QvDateTimeFormats::ShortTime();
    // Photograph and signature fill the left 22 mm, and the lines of text and bar codes start at
    // 24 mm. W is the design width, so W - 25 leaves 1 mm free at the right edge.
    if (horizontal) {
        logo.rect = at(1, 1, 11, 9);
        agency.rect = at(13, 0.5, W - 26, 4.5);
        title.rect = at(13, 5, W - 26, 4.5);
        photoGround.rect = at(1, 11, 21, 26);
        FLogo = add(logo);
        add(agency);
        FTitle = add(title);
        add(photoGround);
        add(picture(at(1, 11, 21, 26), "INMPICTURE"));
        add(picture(at(1, 38, 21, 8.5), "SIGNATURE"));
        name.rect = at(24, 10.5, W - 25, 4.5);
        add(name);
        captioned(QStringLiteral("Book No:"), at(24, 15.5, W - 25, 4), QStringLiteral("BOOKNO"));
        add(barcode(at(24, 19.5, W - 26, 5), QStringLiteral("BOOKNO")));
        // VORNID is only the starting field. Caption, value and bar code are remembered by index
        // so that rptIDTagBeforePrint can hand all three to SetTagIdentifierFields.
        FIdCaption = captioned(QStringLiteral("MNI No:"), at(24, 25, W - 25, 4), QStringLiteral("VORNID"));
        FIdValue = FIdCaption + 1;
        FIdBarcode = add(barcode(at(24, 29, W - 26, 5), QStringLiteral("VORNID")));
        captioned(QStringLiteral("Book Date:"), at(24, 35, 30, 4), QStringLiteral("BOOKDATE"), date);
        captioned(QStringLiteral("Book Time:"), at(24, 39.5, 30, 4), QStringLiteral("BOOKTIME"), time);
    } else {
        // The card is narrow: the agency and the name take its whole width, the logo sits beside the photograph.
        logo.rect = at(1, 11, 10, 9);
        agency.font = TagFont(5.5, true);
        agency.rect = at(1, 0.5, W - 2, 4);
        title.rect = at(1, 4.5, W - 2, 4.5);
        name.font = TagFont(6.5, true);
        // Centred on the width: (47.625 - 24) / 2 = 11.81 mm from the left, just clear of the
        // logo, which ends at 11 mm.
        photoGround.rect = at((W - 24) / 2, 10, 24, 29);
        FLogo = add(logo);
        add(agency);
        FTitle = add(title);
        add(photoGround);
        add(picture(at((W - 24) / 2, 10, 24, 29), "INMPICTURE"));
        name.rect = at(1, 40, W - 2, 4.5);
        add(name);
        captioned(QStringLiteral("Book No:"), at(2, 45, W - 3, 4), QStringLiteral("BOOKNO"));
        add(barcode(at(2, 49, W - 4, 5), QStringLiteral("BOOKNO")));
        FIdCaption = captioned(QStringLiteral("MNI No:"), at(2, 55, W - 3, 4), QStringLiteral("VORNID"));
        FIdValue = FIdCaption + 1;
        FIdBarcode = add(barcode(at(2, 59, W - 4, 5), QStringLiteral("VORNID")));
        captioned(QStringLiteral("Book Date:"), at(2, 65, W - 3, 4), QStringLiteral("BOOKDATE"), date);
        captioned(QStringLiteral("Book Time:"), at(2, 69, W - 3, 4), QStringLiteral("BOOKTIME"), time);
        // The lowest item ends at 73.2 + 5.5 = 78.7 mm of the 79.375 mm design height, so little
        // room is left below it.
        add(picture(at((W - 30) / 2, 73.2, 30, 5.5), "SIGNATURE"));
    }
}

// ---------------------------------------------------------------- handlers

void TdtmInmateTag::rptIDTagBeforePrint()
{
    // Needs the items of the current layout, so it runs after BuildTag and before the report is
    // run. The pointers are used for this call only.
    FGuard.Run("rptIDTagBeforePrint", [this] { SetTagIdentifierFields(&ppVORNIDLabel(), &ppVORNID(), &ppVORNIDBarCode()); });
}

void TdtmInmateTag::ppVariable1GetText(QString &Text)
{
    // The guard is given the handler name that belongs to the orientation, since both name
    // handlers share this body.
    FGuard.Run(FOrientation == TOrientation::Horizontal ? "ppVariable1GetText" : "ppvarInmNameHoldmarkGetText", Text, [this](QString &t) {
        auto v = [this](const char *f) { return ppGenericPipeline.value(QLatin1String(f)).toString(); };
        t = FormatPersonName(v("FNAME"), v("MNAME"), v("LNAME"), v("TITLE"), 0);
    });
}

void TdtmInmateTag::AgencyNameGetText(QString &Text)
{
    FGuard.Run("AgencyNameGetText", Text, [](QString &t) { t = GetAgencyInfo(QStringLiteral("NAME")).trimmed(); });
}

// ---------------------------------------------------------------- operations

void TdtmInmateTag::WriteReportsTransLog(const QString &Key1, const QString &Key2, const QString &Key3, const QString &Note2,
                                         const QString &Event_Table, TqvTransEventType Event)
{
    // An exception does not reach the caller; it goes to FGuard under this routine's name. The
    // caller therefore gets no sign that the row was not written.
    try {
        TqvTransEvent e;
        e.sKEY1 = Key1;
        e.sKEY2 = Key2;
        e.sKEY3 = Key3;
        e.sEVENT_TABLE = Event_Table;
        e.sUSER_ID = xsHMUserName;
        e.sUSER_KEY = GetLoginPERNO(xsHMUserName);
        e.sNOTE1 = QStringLiteral("Holdmark Module");
        e.sNOTE2 = Note2;
        e.qvEVENT = Event;
        WriteTransLog(*qryJailTransLog, e);
    } catch (const std::exception &) {
        FGuard.StartPrint();
        FGuard.Failed(QStringLiteral("WriteReportsTransLog"), std::current_exception());
    }
}

// Runs a whole print: query, layout, the values of this print, then the preview. The order is
// fixed, since BuildTag needs the margins and the later steps need its items.
void TdtmInmateTag::PrintTags(const char *Routine, const QString &sTableName, const QString &sBookNo, const QString &sTitle,
                              const QColor &Color, float MarginTop, float MarginBottom, float MarginLeft, float MarginRight,
                              bool allInmates)
{
    FGuard.StartPrint();
    try {
        plat::BusyCursor busy;
        PrepareInmateTagQuery(*qryGeneric, sTableName, sBookNo, allInmates, xsFacilityID);
        qryGeneric->open();
        // Closes the query on every way out once it is open: no inmates, an exception or a normal
        // end. It stays open through ShowReport because the report reads its rows.
        struct CloseAfter {
            TQvMSQuery *q;
            ~CloseAfter() { q->close(); }
        } closeAfter{qryGeneric};
        if (qryGeneric->isEmpty()) {
            plat::Prompt::current().information(FNoInmatesMessage);
            return;
        }
        // Every print starts from the layout, in the template's margins.
        FReport.margins = QMarginsF(MarginLeft * kMmPerInch, MarginTop * kMmPerInch, MarginRight * kMmPerInch, MarginBottom * kMmPerInch);
        const bool horizontal = FOrientation == TOrientation::Horizontal;
        // On letter paper the tag keeps the full card size whatever the margins are. On a card the
        // margins come out of the page: 0.25 in above and below leaves a height of 53.975 - 12.7 =
        // 41.275 mm.
        QSizeF tag = horizontal ? QSizeF(kCardLong, kCardShort) : QSizeF(kCardShort, kCardLong);
        if (FPaper == TPaper::Card)
            tag = QSizeF(FReport.contentWidth(), FReport.pageSize.height() - FReport.margins.top() - FReport.margins.bottom());
        // Large margins can use up a card completely; stopping here keeps BuildTag from scaling by
        // zero or a negative factor.
        if (tag.width() <= 0 || tag.height() <= 0)
            throw plat::report::ReportError(QStringLiteral("The template's margins leave no room for the tag."));
        BuildTag(tag);
        // Set only now, because BuildTag has just put the design title back.
        lblTitle().text = sTitle;
        shpBackground().fill = Color;
        // An invalid colour means the template has none; the shape's own line colour is then left
        // as it was.
        if (Color.isValid()) shpBackground().color = Color;
        if (dtmMastCfg) {
            // Stays null unless the guarded call sets it, and the tag then keeps the empty image
            // that BuildTag gave the logo.
            const plat::JpegImage *logo = nullptr;
            FGuard.Run("ppCFGLOGO", [&logo] { logo = dtmMastCfg->GetLogoAsJpeg(); });
            if (logo) item(FLogo).picture = logo->image();
        }
        rptIDTagBeforePrint();
        ShowReport(FReport.run(plat::Clock::current().now()));
    } catch (const plat::AbortError &) {
    } catch (const std::exception &) {
        // An AbortError is caught before this handler, so an abort ends the print without a
        // message.
        FGuard.StartPrint();
        FGuard.Failed(QLatin1String(Routine), std::current_exception());
    }
}
