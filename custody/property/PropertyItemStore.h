#pragma once

#include "custody/property/PropertyItemCommon.h"
#include "platform/db/Value.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <optional>

class TQvMSQuery;
namespace plat {
class Connection;
}

// The modes of the property item window.
enum TInputMode { imAdd, imEdit, imViewOnly };

// The item type of cash (CfgChoices group 20).
inline const QString kCashItemType = QStringLiteral("20001");

// One item as the item window holds it.
struct TPropertyItemEntry {
    QString ItemType; // the ChoiceId; empty: none chosen
    int Quantity = 1;
    plat::Money CashAmount;
    QString Description;
    QString Comments;
    bool KeptByInmate = false;
    bool InInmateAccount = false;
    // The chosen container and its name.
    std::optional<int> ContainerId;
    QString ContainerName;
    // The picture as stored (JPEG; empty: none), when it was chosen, and
    // whether it was chosen or cleared in this window.
    QByteArray Picture;
    QDateTime PictureTime;
    bool PictureChanged = false;

    bool IsCash() const { return ItemType == kCashItemType; }
    // Kept by the inmate and cash in the inmate's account take no container.
    bool NeedsContainer() const { return !KeptByInmate && !(IsCash() && InInmateAccount); }
};

// The quantity and the amount an item keeps while its type switches between
// cash and the other types: switching away remembers the value, switching
// back gives it again (5 -> cash -> clothing shows 5).
class TCashOrQuantity {
public:
    // The entry is shown with this type: the value of the kind left is
    // remembered and the kind's remembered value comes back. A switch between
    // two types of one kind changes nothing.
    void ApplyType(TPropertyItemEntry &entry);
    // The entry was loaded: its own values are those remembered.
    void Loaded(const TPropertyItemEntry &entry);
    int PreviousQuantity() const { return FPreviousQuantity; }
    plat::Money PreviousCash() const { return FPreviousCash; }

private:
    int FPreviousQuantity = 1;
    plat::Money FPreviousCash;
    std::optional<bool> FShownCash;
};

// The reading and writing of the item window: one item row (HMPITEMS) and
// its picture (HMIMAGES, image type 'Property'), always in one transaction
// on the connection the window was given.
class TPropertyItemStore : public QObject {
    Q_OBJECT
public:
    TPropertyItemStore(plat::Connection *jail, const TPropertyGroup &group, const QString &userName, QObject *owner = nullptr);

    TQvMSQuery *qryCurrentItem = nullptr;
    TQvMSQuery *qryCurrentImage = nullptr;

    // The item of that key and its picture. Throws when there is no such item.
    TPropertyItemEntry Load(const QString &itemKey);

    // Writes a new item of the group and answers its UNIQUEKEY. The item
    // number is drawn in the transaction (once more when another workstation
    // took it meanwhile); its picture row goes with it and the container it
    // is stored in is marked in use. An item that needs a container and has
    // none is refused with "Please select a container." (plat::AbortError);
    // any failure writes nothing and reaches the caller.
    QString Insert(const TPropertyItemEntry &entry);
    // Writes the item's changes and, when the picture changed, its picture
    // row (made when missing; a cleared picture leaves the row with no
    // picture). Container statuses stay as they are.
    void Update(const QString &itemKey, const TPropertyItemEntry &entry);

    // The item number given to the last item written.
    QString LastItemNumber() const { return FLastItemNumber; }

protected:
    // The next item number of the group, drawn on the store's connection.
    virtual QString DrawItemNumber(int &itemInt);

private:
    void WriteItem(const QString &itemKey, const TPropertyItemEntry &entry, const QString &itemNo, int itemInt);
    void InsertPicture(const QString &itemKey, const TPropertyItemEntry &entry);
    plat::Connection *FJail;
    TPropertyGroup FGroup;
    QString FUserName;
    QString FLastItemNumber;
};
