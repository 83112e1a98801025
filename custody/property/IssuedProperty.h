#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

namespace plat {
class Connection;
class Dataset;
} // namespace plat

// Issued property (docs/property.md): jail property handed to an inmate,
// one HMIssuedProp row per item and issue, counted per booking.

// One configured item (CfgIssueProp) as the add window offers it.
struct TIssuePropertyItem {
    QString KeyValue;    // the item's UniqueKey
    QString ItemName;    // the check box's caption: the item's name with "&" doubled
    bool Used = false;   // ticked at first (Defaulted)
    QString Description; // the item's name as configured, which is what is written
};

// One configured size (CfgIssuePropSize) of an item.
struct TIssuePropertySize {
    QString KeyValue;
    QString Description;
};

// One ticked row of the add window.
struct TIssuedPropertyRow {
    QString ItemKey;
    QString Item;
    int Quantity = 1;
    QString SizeKey; // empty: no size
    QString Size;
};

// The rules of issuing property, without a window.
class TIssuedProperty {
public:
    static constexpr int MinQuantity = 1;
    static constexpr int MaxQuantity = 10000;

    // A caption that shows the text as it is: "&" is no key.
    static QString CheckBoxCaption(const QString &Description);
    // The configured items, in the order of the open item table.
    static QList<TIssuePropertyItem> IssuableItems(plat::Dataset &Items);
    // The sizes of one item, in the order of the open size table: its rows
    // whose CfgIssuePropFKey is exactly the item's key.
    static QList<TIssuePropertySize> SizesOf(plat::Dataset &Sizes, const QString &ItemKey);

    // Writes one HMIssuedProp row per row, in their order, all with the one
    // issue time and the issuing officer's number, Returned 0 and a new key:
    // all of them or, on any error (thrown), none. A row without an item, a
    // quantity outside 1 to 10000, an empty booking or officer number is
    // refused before anything is written.
    static void Issue(plat::Connection &Jail, const QString &BookNo, const QString &IssuedByPerNo, const QDateTime &IssuedOn,
                      const QList<TIssuedPropertyRow> &Rows);
};
