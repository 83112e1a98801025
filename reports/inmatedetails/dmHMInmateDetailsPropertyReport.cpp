/*
 * Prints property records with their items as a three-level report: the booking row, a group per
 * PROPERTYNO, and a sub-report with the items of that record. The constructor builds the layout
 * and ties the pipelines together by key columns; GenerateHMInmateDetailsPropertyReport later
 * selects the rows into the booking module's qryGeneric2 and qryGeneric3 and attaches them. While
 * the pages are made, the text handlers replace what the raw columns hold. FHasReleasedProperty
 * carries one fact from the record headers to the summary, where it picks the closing text, so the
 * headers have to be run before the summary.
 */
#include "reports/inmatedetails/dmHMInmateDetailsPropertyReport.h"

#include "booking/dmHoldmark.h"
#include "foundation/QvDateTimeFormats.h"
#include "foundation/QvGeneralLib.h"
#include "foundation/QvMSAccess.h"
#include "platform/db/DbError.h"
#include "platform/seam/BusyCursor.h"
#include "platform/seam/Prompt.h"

using plat::report::Item;

const QString TdtmHMInmateDetailsPropertyReport::kReleasedPropertyTextKey = QStringLiteral("1tYaiBpMz0393Vjw8Q4MxB");
const QString TdtmHMInmateDetailsPropertyReport::kPropertyTextKey = QStringLiteral("0qqUccMQL9o8goDM0PyhOr");

namespace {

// Ends before the WHERE clause: the print method appends the condition and order for one record or
// for all of them, and those use the alias p.
const QString kPropertySql = QStringLiteral(
    "SELECT p.PROPERTYNO, p.PROPERTYINT, p.BOOKNO, p.VORNID, p.GROUPID, p.COMMENTS, p.RECDATE, p.RECTIME, p.RECOFFNO, "
    "p.RECOFFNAME, p.RETDATE, p.RETTIME, p.RETOFFNO, p.RETOFFNAME, p.PROPRELEASE, p.RELEASETONAME, p.RELEASETOMNINO, "
    "p.LOCATION, p.LOCATIONCODE, p.LOCKEY, p.VIC_UPDATE, p.UNIQUEKEY FROM HMIPROP p");
// Also open-ended, with the alias pi for the appended part. CHECK is quoted because it is a
// reserved word in SQL.
const QString kPropertyItemsSql = QStringLiteral(
    "SELECT pi.PROPITEMNO, pi.PROPITEMINT, pi.PROPERTYNO, pi.BOOKNO, pi.VORNID, pi.GROUPID, pi.QTY, pi.DESCRIPTION, "
    "pi.LOCATION, pi.COMMENTS, pi.CASH, pi.CASHAMOUNT, pi.\"CHECK\", pi.MONEYORDER, pi.CHECKNUMBER, pi.MONEYORDERNUM, "
    "pi.RELEASE, pi.RELEASENAME, pi.RELEASETOMNI, pi.CONTAINERID, pi.VIC_UPDATE, pi.LOCKEY, pi.UNIQUEKEY, "
    "pi.KEPTBYINMATE, pi.InInmateAccount FROM HMPITEMS pi");

// The height the custom text item in the summary starts with.
constexpr double kPropertyRow = 5;

} // namespace

// rptProperty is bound to the base's own Report(), so the layout built here goes into the base's
// report.
TdtmHMInmateDetailsPropertyReport::TdtmHMInmateDetailsPropertyReport(QObject *Owner)
    : TdtmHMInmateDetailsBase(QStringLiteral("TdtmHMInmateDetailsPropertyReport"), QStringLiteral("Property Report"), QStringLiteral("6"),
                              Owner),
      rptProperty(Report())
{
    BuildLayout();
}

void TdtmHMInmateDetailsPropertyReport::BuildLayout()
{
    BuildCommonFrame();
    const double w = ContentWidth();
    // The caption's result is the left edge of the date field, and w - dobAt lets the field run to
    // the right margin.
    const double dobAt = AddCaption(rptProperty.pageHeader, kBookingLineFreeLeft, kBookingLineTop, QStringLiteral("DOB:"));
    Item dob = FieldOf(&ppHoldmark, QStringLiteral("DOB"), dobAt, kBookingLineTop, w - dobAt);
    dob.displayFormat = QvDateTimeFormats::ShortDate();
    rptProperty.pageHeader.items.push_back(dob);

    // A group per property record, kept on one page where it fits: who
    // received it, who returned it and to whom, where it is kept.
    rptProperty.pipeline = &ppProperty;
    plat::report::Group record;
    record.field = QStringLiteral("PROPERTYNO");
    record.keepTogether = true;
    plat::report::Band &h = record.header;
    h.height = 33;
    const QString date = QvDateTimeFormats::ShortDate(), time = QvDateTimeFormats::ShortTime();
    // Adds to the record header through the reference h, so it may be used only until the group is
    // moved away below. Without a format the item gets an empty displayFormat.
    auto add = [this, &h](const char *f, double x, double y, double width, const QString &format = {}) {
        Item i = FieldOf(&ppProperty, QLatin1String(f), x, y, width);
        i.displayFormat = format;
        h.items.push_back(i);
    };
    constexpr double right = 100; // the second column of the record's lines
    double x = AddCaption(h, 0, 1, QStringLiteral("Property Number:"));
    // Ends the field at 98, two short of the second column, whatever the caption's width: with x
    // at 30 the width is 68.
    add("PROPERTYNO", x, 1, right - 2 - x);
    x = AddCaption(h, right, 1, QStringLiteral("Location:"));
    add("LOCATION", x, 1, w - x);
    x = AddCaption(h, 0, 6, QStringLiteral("Received Date/Time:"));
    add("RECDATE", x, 6, 22, date);
    add("RECTIME", x + 22, 6, 22, time);
    x = AddCaption(h, right, 6, QStringLiteral("Officer Name/No:"));
    // The name takes 48 from x and the number starts at x + 49, which leaves a gap of one between
    // them; the number then runs to the right margin.
    add("RECOFFNAME", x, 6, 48);
    add("RECOFFNO", x + 49, 6, w - x - 49);
    h.items.push_back(CheckBoxOf(&ppProperty, QStringLiteral("PROPRELEASE"), 0, 11));
    AddCaption(h, 5, 11, QStringLiteral("Released"));
    x = AddCaption(h, 0, 16, QStringLiteral("Released Date/Time:"));
    add("RETDATE", x, 16, 22, date);
    add("RETTIME", x + 22, 16, 22, time);
    x = AddCaption(h, right, 16, QStringLiteral("Officer Name/No:"));
    add("RETOFFNAME", x, 16, 48);
    add("RETOFFNO", x + 49, 16, w - x - 49);
    x = AddCaption(h, 0, 21, QStringLiteral("Released To Name:"));
    add("RELEASETONAME", x, 21, right - 2 - x);
    x = AddCaption(h, right, 21, QStringLiteral("MNI No:"));
    add("RELEASETOMNINO", x, 21, w - x);
    x = AddCaption(h, 0, 26.5, QStringLiteral("Comments:"));
    h.items.push_back(CommentOf(&ppProperty, QStringLiteral("COMMENTS"), x, 26.5, w - x, "ppdrtxPropertyGetRichText"));
    // The "Released" box tells the report that released property is printed.
    h.printIf = [this] {
        // Called for its side effect; the true below lets every header print. With three records
        // of which the second is released, the flag is set at the second header, the third leaves
        // it set, and the summary prints the text for released property.
        myDBCheckBox22Print();
        return true;
    };
    // h and the add lambda refer to the local group and must not be used after this move.
    rptProperty.groups.push_back(std::move(record));

    // The item captions, then the record's items.
    QFont small = Item::defaultFont();
    small.setPointSizeF(8);
    plat::report::Band &d = rptProperty.detail;
    d.height = 7;
    const QList<QPair<double, const char *>> columns{{0, "Item No"},      {22, "Qty"},          {31, "Description"}, {89, "Type"},
                                                     {117, "Container"}, {140, "Cash/Amount"}, {163, "Released"},   {178, "Release To"}};
    for (const auto &[at, text] : columns) AddCaption(d, at, 0.5, QLatin1String(text), 8);
    Item underline;
    underline.kind = Item::Kind::Line;
    underline.rect = QRectF(0, 6, w, 0);
    d.items.push_back(underline);
    // The item captions belong to the record's detail band, so they print once per record, and the
    // item rows follow as this sub-report.
    d.subReports.push_back(&rptPropItems);

    ppProperty.setMaster(&ppHoldmark, QStringLiteral("BOOKNO"));
    // Items are matched on both columns, so an item prints only under the record that has its
    // property number and its booking number.
    ppPropItems.setMaster(&ppProperty, QStringLiteral("PROPERTYNO;BOOKNO"));
    rptPropItems.pipeline = &ppPropItems;
    plat::report::Band &item = rptPropItems.detail;
    item.height = 11;
    // Takes the item by value and returns the copy in the small font, so it can wrap the FieldOf
    // calls below.
    auto text = [&](Item i) {
        i.font = small;
        return i;
    };
    Item qty = text(FieldOf(&ppPropItems, QStringLiteral("QTY"), 22, 0, 7));
    qty.alignment = Qt::AlignRight | Qt::AlignVCenter;
    Item description = text(FieldOf(&ppPropItems, QStringLiteral("DESCRIPTION"), 31, 0, 57));
    description.onGetText = [this](QString &t) { ppDBText296GetText(t); };
    Item type = text(FieldOf(&ppPropItems, QStringLiteral("GROUPID"), 89, 0, 27));
    type.onGetText = [this](QString &t) { ppDBGroupidGetText(t); };
    Item container = text(FieldOf(&ppPropItems, QStringLiteral("LOCATION"), 117, 0, 23));
    // The item is tied to LOCATION, so the handler receives the container's name and overwrites it
    // only for the two special cases.
    container.onGetText = [this](QString &t) { pplblKeptByInmatePrint(t); };
    Item amount = text(FieldOf(&ppPropItems, QStringLiteral("CASHAMOUNT"), 144, 0, 17));
    amount.onGetText = [this](QString &t) { lblbCashAmountGetText(t); };
    // The assignment replaces the whole item list. The comment caption and the comment field must
    // therefore be added after it, or they would be lost.
    item.items = {text(FieldOf(&ppPropItems, QStringLiteral("PROPITEMNO"), 0, 0, 22)),
                  qty,
                  description,
                  type,
                  container,
                  CheckBoxOf(&ppPropItems, QStringLiteral("CASH"), 140, 0),
                  amount,
                  CheckBoxOf(&ppPropItems, QStringLiteral("RELEASE"), 167, 0),
                  text(FieldOf(&ppPropItems, QStringLiteral("RELEASENAME"), 178, 0, w - 178))};
    x = AddCaption(item, 31, 5.5, QStringLiteral("Comments:"), 8);
    Item comments = CommentOf(&ppPropItems, QStringLiteral("COMMENTS"), x, 5.5, w - x, "ppdrtxPropItemsGetRichText");
    comments.font = small;
    item.items.push_back(comments);

    // The summary: the site's property text, then the signatures.
    plat::report::Band &s = rptProperty.summary;
    // Has neither a pipeline nor a field, since its text comes entirely from the handler, which
    // reads the flag when the summary is printed.
    Item custom = plat::report::memo(QRectF(0, 4, w, kPropertyRow), nullptr, QString());
    custom.kind = Item::Kind::RichText;
    custom.onGetText = [this](QString &t) { ppCustomReportTextPrint(t); };
    s.height = 6;
    s.items.push_back(custom);
    AddSignatures(s);
}

// ---------------------------------------------------------------- handlers

void TdtmHMInmateDetailsPropertyReport::myDBCheckBox22Print()
{
    // Only ever turns the flag on: a later record that is not released does not take it back. A
    // null PROPRELEASE reads as false.
    if (!FHasReleasedProperty && ppProperty.value(QStringLiteral("PROPRELEASE")).toBool()) FHasReleasedProperty = true;
}

void TdtmHMInmateDetailsPropertyReport::ppCustomReportTextPrint(QString &Text)
{
    Guarded("ppCustomReportTextPrint", Text, [this](QString &t) {
        // The text is chosen at the time of the call, so the result depends on the record headers
        // already passed. Without a stored text the item is emptied and CustomTextAsHtml is not
        // called.
        const QString custom = ReadCustomText(FHasReleasedProperty ? kReleasedPropertyTextKey : kPropertyTextKey);
        t = custom.isEmpty() ? QString() : CustomTextAsHtml(custom);
    });
}

void TdtmHMInmateDetailsPropertyReport::pplblKeptByInmatePrint(QString &Text)
{
    Guarded("pplblKeptByInmatePrint", Text, [this](QString &t) {
        // KEPTBYINMATE is tested first and so wins when both flags are set. When neither is set,
        // the incoming text stays as it is.
        if (ppPropItems.value(QStringLiteral("KEPTBYINMATE")).toBool())
            t = QStringLiteral("Kept By Inmate");
        else if (ppPropItems.value(QStringLiteral("InInmateAccount")).toBool())
            t = QStringLiteral("Inmate Account");
    });
}

void TdtmHMInmateDetailsPropertyReport::lblbCashAmountGetText(QString &Text)
{
    Guarded("lblbCashAmountGetText", Text, [this](QString &t) {
        const QVariant amount = ppPropItems.value(QStringLiteral("CASHAMOUNT"));
        // A null amount prints as nothing, while a stored zero still goes through FormatCurrency
        // and prints as an amount.
        if (amount.isNull()) {
            t.clear();
            return;
        }
        // Money columns read as money; a figure of another kind is read exactly from its text.
        t = FormatCurrency(amount.metaType() == QMetaType::fromType<plat::Money>() ? amount.value<plat::Money>()
                                                                                  : plat::Money::parse(amount.toString()));
    });
}

void TdtmHMInmateDetailsPropertyReport::ppDBGroupidGetText(QString &Text)
{
    Guarded("ppDBGroupidGetText", Text, [this](QString &t) {
        // Trimmed before the lookup, so a code padded with blanks shares one entry with the bare
        // code. A blank code prints nothing and asks for no name.
        const QString code = ppPropItems.value(QStringLiteral("GROUPID")).toString().trimmed();
        if (code.isEmpty()) {
            t.clear();
            return;
        }
        // Each code is looked up once and then kept for the module's life: ten items of one type
        // cost one call to GetPropertyType. An empty answer is kept as well, so such a code is not
        // asked for again.
        auto known = FPropertyTypes.constFind(code);
        if (known == FPropertyTypes.constEnd()) {
            known = FPropertyTypes.insert(code, OpenHoldmark().GetPropertyType(code));
        }
        t = *known;
    });
}

void TdtmHMInmateDetailsPropertyReport::ppDBText296GetText(QString &Text)
{
    Guarded("ppDBText296GetText", Text, [this](QString &t) {
        // Replaces only a null description; an empty but stored one is left as it is.
        if (ppPropItems.value(QStringLiteral("DESCRIPTION")).isNull()) t = QStringLiteral("No description available.");
    });
}

void TdtmHMInmateDetailsPropertyReport::ppdrtxPropertyGetRichText(QString &Text)
{
    Guarded("ppdrtxPropertyGetRichText", Text,
            [this](QString &t) { t = CustomTextAsHtml(CommentText(ppProperty.value(QStringLiteral("COMMENTS")))); });
}

void TdtmHMInmateDetailsPropertyReport::ppdrtxPropItemsGetRichText(QString &Text)
{
    Guarded("ppdrtxPropItemsGetRichText", Text,
            [this](QString &t) { t = CustomTextAsHtml(CommentText(ppPropItems.value(QStringLiteral("COMMENTS")))); });
}

// ---------------------------------------------------------------- the print

void TdtmHMInmateDetailsPropertyReport::GenerateHMInmateDetailsPropertyReport(bool bReleasedInmate, bool bAllPropertyRecords,
                                                                             const QString &sPropertyNo, const QString &sBookNo,
                                                                             const QString &sFacilityID)
{
    // An AbortError ends the print without a message; any other standard exception is shown
    // through ShowFailure. Neither reaches the caller.
    try {
        plat::BusyCursor busy;
        // Lives, like the busy cursor, until the try block is left, which covers the early returns
        // and a thrown error as well as the normal end.
        TScratchQueries closeWhenDone;
        TdtmHoldmark &m = OpenHoldmark();
        const TBookingTable table = bReleasedInmate ? TBookingTable::Released : TBookingTable::Current;
        if (!SelectBookingRow(table, sBookNo, sFacilityID)) return;

        // One parameter list serves both selects. PROPERTYNO is added only for a single record,
        // because the conditions for all records have no such placeholder.
        plat::ParamList params{{QStringLiteral("BOOKNO"), sBookNo}};
        if (!bAllPropertyRecords) params.set(QStringLiteral("PROPERTYNO"), sPropertyNo);
        // For all records, %1 becomes the name of the table the booking was found in, so the
        // booking must exist there. For a single record, the condition names the booking as well
        // as the property number.
        SelectInto(*m.qryGeneric2,
                   kPropertySql + (bAllPropertyRecords ? QStringLiteral(" WHERE p.BOOKNO IN (SELECT j.BOOKNO FROM %1 j WHERE j.BOOKNO = :BOOKNO)"
                                                                        " ORDER BY p.PROPERTYNO")
                                                             .arg(BookingTableName(table))
                                                       : QStringLiteral(" WHERE p.BOOKNO = :BOOKNO AND p.PROPERTYNO = :PROPERTYNO ORDER BY p.PROPERTYNO")),
                   params);
        // Stops before the log row is written. The items get no such test: a record without items
        // still prints its header.
        if (m.qryGeneric2->isEmpty()) {
            plat::Prompt::current().information(QStringLiteral("No property was found for this inmate."));
            return;
        }
        SelectInto(*m.qryGeneric3,
                   kPropertyItemsSql + (bAllPropertyRecords
                                    ? QStringLiteral(" WHERE pi.BOOKNO IN (SELECT p.BOOKNO FROM HMIPROP p WHERE p.BOOKNO = :BOOKNO)"
                                                     " ORDER BY pi.PROPERTYNO, pi.PROPITEMNO")
                                    : QStringLiteral(" WHERE pi.BOOKNO = :BOOKNO AND pi.PROPERTYNO = :PROPERTYNO"
                                                     " ORDER BY pi.PROPERTYNO, pi.PROPITEMNO")),
                   params);

        BindBooking();
        ppProperty.setDataset(m.qryGeneric2);
        ppPropItems.setDataset(m.qryGeneric3);
        LogPrint(QStringLiteral("HMIPROP"), QStringLiteral("Inmate Reports, Property"));
        // Passed as current only when the caller did not ask for the released booking and the
        // booking in use is current as well.
        PrintReport(!bReleasedInmate && BookingInUseIsCurrent(), sBookNo);
    } catch (const plat::AbortError &) {
    } catch (const std::exception &) {
        ShowFailure(QStringLiteral("GenerateHMInmateDetailsPropertyReport"), std::current_exception());
    }
}
