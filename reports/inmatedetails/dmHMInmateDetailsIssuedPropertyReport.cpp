/*
 * Prints the property issued during one booking, in groups by the minute of issue. The print
 * method selects the booking row and then the items into the shared query qryGeneric2;
 * FillIssuedItems copies them into FIssuedItems, cuts the issue times to the minute, adds the
 * display texts and sorts. The report's groups and lines read that copy through ppProperty, so its
 * order decides how the groups fall. Fields and layout are made once in the constructor, and each
 * print empties and refills the data set.
 */
#include "reports/inmatedetails/dmHMInmateDetailsIssuedPropertyReport.h"

#include "booking/dmHoldmark.h"
#include "foundation/QvDateTimeFormats.h"
#include "foundation/QvMSAccess.h"
#include "platform/db/DbError.h"
#include "platform/seam/BusyCursor.h"
#include "platform/seam/Prompt.h"

#include <algorithm>

using plat::report::Item;

const QString TdtmHMInmateDetailsIssuedPropertyReport::kIssuedPropertyTextKey = QStringLiteral("5X2mLCNop9r7ue4Uz6W1s0");

namespace {

// The items of a booking with the configured item and size (the names
// written at the issue where the configuration row is gone) and the names of
// the issuing and receiving officers.
const QString kItemsSql = QStringLiteral(
    "SELECT ip.UniqueKey, ip.BookNo, ip.CfgIssuePropFKey, ip.CfgIssuePropSizeFKey, ip.Returned, ip.Quantity, ip.IssuedOn, "
    "ip.IssuedByPerNo, ip.ReceivedOn, ip.ReceivedByPerNo, ib.NAME AS IssuedByName, rb.NAME AS ReceivedByName, "
    "COALESCE(p.Description, ip.Item) AS Item, COALESCE(s.Description, ip.Size) AS Size FROM HMIssuedProp ip "
    "LEFT JOIN CfgIssueProp p ON p.UniqueKey = ip.CfgIssuePropFKey "
    "LEFT JOIN CfgIssuePropSize s ON s.UniqueKey = ip.CfgIssuePropSizeFKey "
    "LEFT JOIN EmpMast ib ON ib.PERNO = ip.IssuedByPerNo "
    "LEFT JOIN EmpMast rb ON rb.PERNO = ip.ReceivedByPerNo "
    "WHERE ip.BookNo = :BOOKNO ORDER BY ip.IssuedOn, Item, Size");

// The columns of an issued item as the report reads them, in this order.
const QList<QPair<const char *, plat::DataType>> kColumns = {
    {"UniqueKey", plat::DataType::String},      {"BookNo", plat::DataType::String},
    {"CfgIssuePropFKey", plat::DataType::String}, {"CfgIssuePropSizeFKey", plat::DataType::String},
    {"Returned", plat::DataType::Boolean},      {"Quantity", plat::DataType::Integer},
    {"IssuedOn", plat::DataType::DateTime},     {"IssuedByPerNo", plat::DataType::String},
    {"ReceivedOn", plat::DataType::DateTime},   {"ReceivedByPerNo", plat::DataType::String},
    {"IssuedOnDisp", plat::DataType::String},   {"ReceivedOnDisp", plat::DataType::String},
    {"IssuedByName", plat::DataType::String},   {"ReceivedByName", plat::DataType::String},
    {"Item", plat::DataType::String},           {"Size", plat::DataType::String}};

} // namespace

TdtmHMInmateDetailsIssuedPropertyReport::TdtmHMInmateDetailsIssuedPropertyReport(QObject *Owner)
    : TdtmHMInmateDetailsBase(QStringLiteral("TdtmHMInmateDetailsIssuedPropertyReport"), QStringLiteral("Issued Property Report"),
                              QStringLiteral("41"), Owner),
      rptProperty(Report())
{
    FIssuedItems.setObjectName(QStringLiteral("FIssuedItems"));
    // The fields follow the order of kColumns, and FillIssuedItems lists its values in that same
    // order, so a column added there needs no second list. The fields must exist before
    // createDataSet makes the empty set from them.
    for (const auto &[name, type] : kColumns) FIssuedItems.addField(QLatin1String(name), type);
    FIssuedItems.createDataSet();
    ppProperty.setDataset(&FIssuedItems);
    BuildLayout();
}

// The pattern is fixed and does not follow the short date of QvDateTimeFormats: 5 March 2024 gives
// 03/05/2024.
QString TdtmHMInmateDetailsIssuedPropertyReport::IssuedOnDisp(const QDateTime &IssuedOn)
{
    return IssuedOn.isValid() ? IssuedOn.toString(QStringLiteral("MM/dd/yyyy")) : QStringLiteral("Unknown");
}

// A valid date is printed whatever the flag says. Without one, a returned item gives "Unknown" and
// an item still out gives an empty text, which keeps the two cases apart.
QString TdtmHMInmateDetailsIssuedPropertyReport::ReceivedOnDisp(const QDateTime &ReceivedOn, bool Returned)
{
    if (ReceivedOn.isValid()) return ReceivedOn.toString(QStringLiteral("MM/dd/yyyy"));
    return Returned ? QStringLiteral("Unknown") : QString();
}

// Seconds are cut and not rounded: 14:07:05 and 14:07:59 both become 14:07 and share a group,
// while 14:08:00 opens the next. An invalid value stays invalid.
QDateTime TdtmHMInmateDetailsIssuedPropertyReport::MinuteOf(const QDateTime &Value)
{
    if (!Value.isValid()) return {};
    return QDateTime(Value.date(), QTime(Value.time().hour(), Value.time().minute()));
}

void TdtmHMInmateDetailsIssuedPropertyReport::BuildLayout()
{
    // The common frame has to come first, since the DOB below is added to its booking line in the
    // page header.
    BuildCommonFrame();
    const double w = ContentWidth();
    const double dobAt = AddCaption(rptProperty.pageHeader, kBookingLineFreeLeft, kBookingLineTop, QStringLiteral("DOB:"));
    Item dob = FieldOf(&ppHoldmark, QStringLiteral("DOB"), dobAt, kBookingLineTop, w - dobAt);
    dob.displayFormat = QvDateTimeFormats::ShortDate();
    rptProperty.pageHeader.items.push_back(dob);

    // Where the columns start: the issued item, the officer who issued it,
    // and the return.
    constexpr double size = 64, quantity = 88, returned = 103, issuedBy = 120, on = 150, by = 172;

    // A group per minute of issue: the minute, then the column captions.
    rptProperty.pipeline = &ppProperty;
    plat::report::Group minute;
    // A group ends where IssuedOn differs from the row before. This works because FillIssuedItems
    // has cut the times to the minute and sorted by them.
    minute.field = QStringLiteral("IssuedOn");
    minute.keepTogether = true;
    plat::report::Band &h = minute.header;
    h.height = 18;
    double x = AddCaption(h, 0, 1, QStringLiteral("Issued On"));
    Item issuedOn = FieldOf(&ppProperty, QStringLiteral("IssuedOn"), x + 1, 1, 60);
    issuedOn.displayFormat = QvDateTimeFormats::ShortDateTime();
    issuedOn.onGetText = [this](QString &t) { ppDBIssuedOnGetText(t); };
    h.items.push_back(issuedOn);
    AddCaption(h, 0, 6.5, QStringLiteral("Issued Property"), 8);
    // The heading is printed in two pieces, the second starting where the first one ends.
    x = AddCaption(h, on, 6.5, QStringLiteral("Return Received"), 8);
    AddCaption(h, x, 6.5, QStringLiteral("(If Applicable)"), 8);
    const QList<QPair<double, const char *>> captions{{0, "Description"}, {size, "Size"},     {quantity, "Quantity"},
                                                      {returned, "Returned"}, {issuedBy, "Issued By"}, {on, "On"},
                                                      {by, "By"}};
    // Captions and detail fields use the same column constants, so changing one moves both.
    for (const auto &[at, text] : captions) AddCaption(h, at, 11.5, QLatin1String(text), 8);
    Item underline;
    underline.kind = Item::Kind::Line;
    underline.rect = QRectF(0, 17, w, 0);
    h.items.push_back(underline);
    minute.footer.height = 3;
    // h refers to the header inside minute, which is moved away here, so h must not be used after
    // this line.
    rptProperty.groups.push_back(std::move(minute));

    // One line per item.
    QFont small = Item::defaultFont();
    small.setPointSizeF(8);
    auto text = [&](const char *f, double at, double width, int alignment = Qt::AlignLeft | Qt::AlignVCenter) {
        Item i = FieldOf(&ppProperty, QLatin1String(f), at, 0, width);
        i.font = small;
        i.alignment = alignment;
        return i;
    };
    plat::report::Band &d = rptProperty.detail;
    d.height = 5.5;
    // A text column ends 2 before the next one starts: the item's name is 62 wide and the size
    // begins at 64.
    d.items = {text("Item", 0, size - 2),
               text("Size", size, quantity - size - 2),
               text("Quantity", quantity, 12, Qt::AlignRight | Qt::AlignVCenter),
               CheckBoxOf(&ppProperty, QStringLiteral("Returned"), returned + 4, 0),
               text("IssuedByName", issuedBy, on - issuedBy - 2),
               text("ReceivedOnDisp", on, by - on - 2),
               text("ReceivedByName", by, w - by)};

    // The summary: the site's text, then the signatures.
    plat::report::Band &s = rptProperty.summary;
    Item custom = plat::report::memo(QRectF(0, 4, w, 5), nullptr, QString());
    // The handler answers HTML, so the memo is turned into rich text. It has no pipeline or column
    // of its own.
    custom.kind = Item::Kind::RichText;
    custom.onGetText = [this](QString &t) { ppCustomReportTextPrint(t); };
    s.height = 6;
    s.items.push_back(custom);
    AddSignatures(s);
}

// ---------------------------------------------------------------- handlers

void TdtmHMInmateDetailsIssuedPropertyReport::ppCustomReportTextPrint(QString &Text)
{
    Guarded("ppCustomReportTextPrint", Text, [this](QString &t) {
        const QString custom = ReadCustomText(kIssuedPropertyTextKey);
        // An empty stored text gives an empty string without going through the conversion.
        t = custom.isEmpty() ? QString() : CustomTextAsHtml(custom);
    });
}

void TdtmHMInmateDetailsIssuedPropertyReport::ppDBIssuedOnGetText(QString &Text)
{
    Guarded("ppDBIssuedOnGetText", Text, [this](QString &t) {
        // A date-time field cannot hold the word "Unknown", so for a null one the text comes from
        // IssuedOnDisp of the same row.
        if (ppProperty.value(QStringLiteral("IssuedOn")).isNull()) t = ppProperty.value(QStringLiteral("IssuedOnDisp")).toString();
    });
}

// ---------------------------------------------------------------- the print

void TdtmHMInmateDetailsIssuedPropertyReport::FillIssuedItems()
{
    // Expects the booking module to be open and qryGeneric2 to hold this booking's items, so it
    // has to run before that shared query is used for anything else.
    TQvMSQuery &q = *dtmHoldmark->qryGeneric2;
    struct Row {
        // The sort keys stand beside the finished values, so that the comparison need not pick
        // them out of the list by position.
        QDateTime minute;
        QString item, size;
        QVariantList values;
    };
    QList<Row> rows;
    for (q.first(); !q.eof(); q.next()) {
        auto v = [&q](const char *f) { return q.value(QLatin1String(f)); };
        const QDateTime issuedOn = v("IssuedOn").toDateTime(), receivedOn = v("ReceivedOn").toDateTime();
        // A null flag converts to 0 and so counts as not returned.
        const bool returned = v("Returned").toInt() != 0;
        Row r{MinuteOf(issuedOn), v("Item").toString(), v("Size").toString(), {}};
        for (const auto &[name, type] : kColumns) {
            const QString n = QLatin1String(name);
            // A missing time is stored as a null date-time, which is what ppDBIssuedOnGetText
            // tests for. The two display texts are worked out from the full times, and the columns
            // without a branch of their own are copied by name.
            if (n == u"IssuedOn") r.values << (issuedOn.isValid() ? QVariant(r.minute) : QVariant(QMetaType::fromType<QDateTime>()));
            else if (n == u"Returned") r.values << returned;
            else if (n == u"IssuedOnDisp") r.values << IssuedOnDisp(issuedOn);
            else if (n == u"ReceivedOnDisp") r.values << ReceivedOnDisp(receivedOn, returned);
            else r.values << v(name);
        }
        rows << r;
    }
    // By the minute of issue (none first), then item and size.
    std::stable_sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) {
        // Of two different minutes an invalid one goes first; otherwise the earlier does. Two
        // invalid ones are equal and are ordered by item and size. The sort is stable, so full
        // ties keep the order of the query.
        if (a.minute != b.minute) return !a.minute.isValid() || (b.minute.isValid() && a.minute < b.minute);
        if (a.item != b.item) return a.item.compare(b.item, Qt::CaseInsensitive) < 0;
        return a.size.compare(b.size, Qt::CaseInsensitive) < 0;
    });
    // Without this the items of an earlier print would stay in front of the new ones.
    FIssuedItems.emptyDataSet();
    for (const Row &r : rows) FIssuedItems.appendRecord(r.values);
    ppProperty.setDataset(&FIssuedItems);
}

void TdtmHMInmateDetailsIssuedPropertyReport::GenerateHMInmateDetailsIssuedPropertyReport()
{
    try {
        plat::BusyCursor busy;
        TScratchQueries closeWhenDone;
        TdtmHoldmark &m = OpenHoldmark();
        const bool current = BookingInUseIsCurrent();
        plat::Dataset *inUse = m.xsJailDataSourceInUse ? m.xsJailDataSourceInUse.data() : nullptr;
        // Thrown and not told by a prompt, so that it takes the same way to ShowFailure as a
        // database error.
        if (!inUse || !inUse->isActive()) throw plat::DbError(QStringLiteral("No booking is shown."));
        const QString bookNo = inUse->value(QStringLiteral("BOOKNO")).toString();
        if (!SelectBookingRow(current ? TBookingTable::Current : TBookingTable::Released, bookNo, m.xsFacilityID)) return;

        SelectInto(*m.qryGeneric2, kItemsSql, {{QStringLiteral("BOOKNO"), bookNo}});
        // This check comes before the binding and the log entry, so a booking without items leaves
        // no trace of a print.
        if (m.qryGeneric2->isEmpty()) {
            plat::Prompt::current().information(QStringLiteral("No issued property was found for this inmate."));
            return;
        }
        FillIssuedItems();
        BindBooking();
        LogPrint(QStringLiteral("HMISSUEDPROP"), QStringLiteral("Inmate Reports, Issued Property"));
        PrintReport(current, bookNo);
    } catch (const plat::AbortError &) {
    } catch (const std::exception &) {
        // A cancelled print is caught just above and ends without a message; other standard
        // exceptions arrive here with their original type still available.
        ShowFailure(QStringLiteral("GenerateHMInmateDetailsIssuedPropertyReport"), std::current_exception());
    }
}
