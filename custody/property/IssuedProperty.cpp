/*
 * Reads the configured property items and sizes from datasets the caller has opened, and writes
 * the chosen rows to HMIssuedProp. The two readers look their columns up by name once, then walk
 * the rows by index and return plain lists. Issue goes the other way: it checks the booking, the
 * officer and each row first, and only then opens the transaction for the inserts.
 */
#include "custody/property/IssuedProperty.h"

#include "foundation/QvUniqueID.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"

namespace {

// The column's index in the dataset; a table without it is refused.
int column(const plat::Dataset &Data, const char *Name)
{
    const plat::Field *f = Data.findField(QLatin1String(Name));
    if (!f) throw plat::DbError(QStringLiteral("The issued property configuration has no column %1.").arg(QLatin1String(Name)));
    return f->index();
}

// An empty text becomes a null that still carries the QString type, so the column is stored as
// NULL and not as an empty string.
QVariant textOrNull(const QString &Text) { return Text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(Text); }

} // namespace

// Qt takes a single "&" in a caption as a shortcut mark. "Cup & Lid" becomes "Cup && Lid", which
// is drawn with one "&".
QString TIssuedProperty::CheckBoxCaption(const QString &Description) { return QString(Description).replace(u'&', QStringLiteral("&&")); }

QList<TIssuePropertyItem> TIssuedProperty::IssuableItems(plat::Dataset &Items)
{
    QList<TIssuePropertyItem> out;
    // A closed dataset gives an empty list, while an open one that lacks a column makes column()
    // throw.
    if (!Items.isActive()) return out;
    const int key = column(Items, "UniqueKey"), description = column(Items, "Description"), defaulted = column(Items, "Defaulted");
    for (int row = 0; row < Items.rowCountForView(); ++row) {
        TIssuePropertyItem item;
        item.KeyValue = Items.valueAt(row, key).toString();
        item.Description = Items.valueAt(row, description).toString();
        item.ItemName = CheckBoxCaption(item.Description);
        item.Used = Items.valueAt(row, defaulted).toInt() != 0;
        out << item;
    }
    return out;
}

QList<TIssuePropertySize> TIssuedProperty::SizesOf(plat::Dataset &Sizes, const QString &ItemKey)
{
    QList<TIssuePropertySize> out;
    // An empty key would otherwise match size rows whose own item key is empty.
    if (!Sizes.isActive() || ItemKey.isEmpty()) return out;
    const int owner = column(Sizes, "CfgIssuePropFKey"), key = column(Sizes, "UniqueKey"), description = column(Sizes, "Description");
    for (int row = 0; row < Sizes.rowCountForView(); ++row)
        // Keys compare exactly, as UNIQUEKEY does in the database.
        if (Sizes.valueAt(row, owner).toString() == ItemKey)
            out << TIssuePropertySize{Sizes.valueAt(row, key).toString(), Sizes.valueAt(row, description).toString()};
    return out;
}

void TIssuedProperty::Issue(plat::Connection &Jail, const QString &BookNo, const QString &IssuedByPerNo, const QDateTime &IssuedOn,
                            const QList<TIssuedPropertyRow> &Rows)
{
    if (BookNo.trimmed().isEmpty()) throw plat::DbError(QStringLiteral("No booking is in hand: the property cannot be issued."));
    if (IssuedByPerNo.trimmed().isEmpty())
        throw plat::DbError(QStringLiteral("The signed-in user has no personnel number: the property cannot be issued."));
    // The whole list is checked before the transaction starts, so a bad third row is refused
    // before the first is inserted.
    for (const TIssuedPropertyRow &r : Rows) {
        if (r.ItemKey.isEmpty()) throw plat::DbError(QStringLiteral("A property item must be selected to issue it."));
        if (r.Quantity < MinQuantity || r.Quantity > MaxQuantity)
            throw plat::DbError(QStringLiteral("The quantity of %1 must be from %2 to %3.").arg(r.Item).arg(MinQuantity).arg(MaxQuantity));
    }
    // A failed insert throws past commit(), so the rows before it are not kept. A row without a
    // SizeKey gets NULL for both the size and its key, even if Size holds a text.
    plat::Transaction transaction(Jail);
    for (const TIssuedPropertyRow &r : Rows)
        Jail.exec(QStringLiteral("INSERT INTO HMIssuedProp (BookNo, Item, Size, UniqueKey, CfgIssuePropFKey, CfgIssuePropSizeFKey, "
                                 "IssuedOn, IssuedByPerNo, Quantity, Returned) "
                                 "VALUES (:BookNo, :Item, :Size, :UniqueKey, :CfgIssuePropFKey, :CfgIssuePropSizeFKey, "
                                 ":IssuedOn, :IssuedByPerNo, :Quantity, 0)"),
                  {{QStringLiteral("BookNo"), BookNo},
                   {QStringLiteral("Item"), r.Item},
                   {QStringLiteral("Size"), textOrNull(r.SizeKey.isEmpty() ? QString() : r.Size)},
                   {QStringLiteral("UniqueKey"), GetUniqueID()},
                   {QStringLiteral("CfgIssuePropFKey"), r.ItemKey},
                   {QStringLiteral("CfgIssuePropSizeFKey"), textOrNull(r.SizeKey)},
                   {QStringLiteral("IssuedOn"), IssuedOn},
                   {QStringLiteral("IssuedByPerNo"), IssuedByPerNo},
                   {QStringLiteral("Quantity"), r.Quantity}});
    transaction.commit();
}
