#pragma once

#include "platform/db/Value.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <stdexcept>

class IReportMaster;
class TQvMSQuery;
namespace plat {
class DataSource;
class Dataset;
} // namespace plat

// The property model the property screens share (docs/property.md): a
// property record (HMIPROP) holds items (HMPITEMS), each stored in a
// container (CFGPROPC) of the record's location, kept by the inmate, or, for
// cash, placed in the inmate's account. A container is in use while an
// unreleased item of any booking names it; CFGPROPC.AVAILABLE is never read.

// The property record a dialog works on.
struct TPropertyGroup {
    QString GroupNumber;    // PROPERTYNO
    QString PropertyNumber; // left empty; consumers read GroupNumber
    QString BookingNumber;
    QString MniNumber;
    QString InmateName; // "Last, First Middle"
    int LocationId = 0;
    QString LocationCode;
    QString LocationDescription;
};

// One item offered to the release or switch-container dialog.
struct TItemForRelease {
    QString ItemDescription;
    // Empty when the item may be released or moved; else why not.
    QString ErrorMessage;
    // The item row's UNIQUEKEY, by which the caller finds the row again; the
    // checks leave it empty for the caller to fill.
    QString BookMark;
};

// To whom the release dialog releases: a person of the person index
// (MniNumber his number) or a typed name (MniNumber empty). An empty
// PersonName releases nothing.
struct TMniResult {
    QString MniNumber;
    QString PersonName;
};

// Reading an empty TIntegerId.
class ENullableValue : public std::runtime_error {
public:
    ENullableValue() : std::runtime_error("Nullable value not set.") {}
};

// An integer that may be absent (the container chosen in the item window and
// the switch-container dialog), telling its owner when it changes.
class TIntegerId {
public:
    TIntegerId() = default;
    explicit TIntegerId(int aValue) : FValue(aValue), FHasValue(true) {}
    TIntegerId(const TIntegerId &) = delete;
    TIntegerId &operator=(const TIntegerId &) = delete;

    // Throws ENullableValue when empty.
    int Value() const;
    // Fires OnValueChanged when it was empty or held another integer.
    void SetValue(int aValue);
    // Empty; fires OnValueChanged when it held a value.
    void ClearValue();
    bool HasValue() const { return FHasValue; }

    std::function<void(TIntegerId *Sender)> OnValueChanged;

private:
    int FValue = 0;
    bool FHasValue = false;
};

// The container chosen in the switch-container dialog; the receiver frees it.
class TContainerInfo {
public:
    TContainerInfo(int AId, const QString &AValue) : FId(AId), FValue(AValue) {}
    int ContainerId() const { return FId; }
    QString Description() const { return FValue; }

private:
    int FId;
    QString FValue;
};

// The container lists of a location, and the text and checks of an item row.
class TdmPropertyCommon : public QObject {
    Q_OBJECT
public:
    explicit TdmPropertyCommon(QObject *Owner = nullptr);

    // Containers of the location (parameter locationId) in use by the
    // unreleased items of one booking (BookingNumber): CONTAINER, CONTAINERID, UNIQUEKEY.
    TQvMSQuery *qryInmateContainers = nullptr;
    // Containers of the location that no unreleased item of any booking uses.
    TQvMSQuery *qryAvailableContainers = nullptr;
    plat::DataSource *dsInmateContainers = nullptr, *dsAvailableContainers = nullptr;
    // Both lists are ordered by sortField: when every container name of the
    // location is a number (digits only) by its value, else by the name.

    // Both queries on the provider's database connection.
    void SetConnection(IReportMaster *appInfoProvider);

    // "2 SHIRT CLOTHING in Container 14." / "2 SHIRT CLOTHING Kept By Inmate."
    static QString GetItemLine(int quantity, const QString &description, const QString &itemType, const QString &container,
                               bool keptByInmate);
    // "$12.50 Cash Kept By Inmate. WALLET", "$12.50 Cash In Inmate Account. WALLET",
    // "$12.50 Cash in Container 14. WALLET": kept by the inmate comes first.
    static QString GetCashLine(plat::Money amount, const QString &container, const QString &description, bool keptByInmate,
                               bool inInmateAccount);
    // The current row of an item dataset (the columns of qryPropItems) as the
    // release dialog lists it: cash and released items are refused.
    static TItemForRelease GetItemForRelease(const plat::Dataset &propItemSource);
    // As the switch-container dialog lists it: cash in the inmate's account,
    // released items and items kept by the inmate are refused.
    static TItemForRelease GetItemForContainerSwap(const plat::Dataset &propItemSource);

    // Whether a container name counts as a number: digits only.
    static bool IsNumericName(const QString &name);
    // The first row of a container list whose name starts with the text (case
    // counts), in the list's order; -1 when none does or the text is empty.
    static int FirstContainerStartingWith(const plat::Dataset &containers, const QString &text);
};

// The instance of the dialog that holds it; made and freed by that dialog.
inline QPointer<TdmPropertyCommon> dmPropertyCommon;
