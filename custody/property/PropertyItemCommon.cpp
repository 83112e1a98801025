/*
 * Supplies the container lists of a property location and the wording that describes a property or
 * cash item. Two queries list the containers holding a booking's unreleased items and those
 * holding none; both choose their sort key each time they open, so the connection and the location
 * parameter must be set first. The release and container swap checks read the flags of an item
 * row, pick the matching description line and add an error message when the action is refused. A
 * small nullable id type reports its changes through a callback.
 */
#include "custody/property/PropertyItemCommon.h"

#include "booking/ReportMasterInterface.h"
#include "foundation/QvGeneralLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/utDateTimeFormat.h"
#include "platform/db/DataSource.h"

#include <QSqlQuery>

namespace {

// The sort key of a location whose container names are all numbers: the
// name right-aligned in 30 places with zeros before it, so that the text
// order is the order of the values (2, 10, 100).
const QString kNumericSort = QStringLiteral(
    "SUBSTR('000000000000000000000000000000' || CAST(C.CONTAINER AS VARCHAR(30)), "
    "LENGTH(CAST(C.CONTAINER AS VARCHAR(30))) + 1, 30)");
// Plain text order, used once a location has a name that is not all digits; there "10" comes
// before "2".
const QString kTextSort = QStringLiteral("C.CONTAINER");

// The sort key of the location about to be listed.
void chooseSort(plat::Dataset &ds)
{
    // Numeric order stands unless a name disproves it, so it also applies without a connection or
    // when the location has no containers.
    QString sort = kNumericSort;
    if (plat::Connection *c = ds.connection()) {
        // Reads every container of the location, not just those the dataset will list, so both
        // lists of one location are sorted by the same rule.
        QSqlQuery names = c->exec(QStringLiteral("SELECT CONTAINER FROM CFGPROPC WHERE LOCKEY = :locationId"),
                                  {{QStringLiteral("locationId"), ds.params().value(QStringLiteral("locationId"))}});
        while (names.next())
            if (!TdmPropertyCommon::IsNumericName(names.value(0).toString())) {
                // One such name is enough: with "2", "10" and "A1" the whole location sorts as
                // text.
                sort = kTextSort;
                break;
            }
    }
    // The SQL has &SortField in its select list, so the macro must be filled before the statement
    // runs.
    ds.setMacro(QStringLiteral("SortField"), sort);
}

void declareFields(plat::Dataset &ds, bool hideKeys)
{
    ds.addField(QStringLiteral("CONTAINER"), plat::DataType::String).setDisplayLabel(QStringLiteral("Container"));
    plat::Field &id = ds.addField(QStringLiteral("CONTAINERID"), plat::DataType::Integer);
    id.setReadOnly(true);
    plat::Field &key = ds.addField(QStringLiteral("UNIQUEKEY"), plat::DataType::String);
    // Present only for ORDER BY, so it stays hidden in both lists.
    ds.addField(QStringLiteral("sortField"), plat::DataType::String).setVisible(false);
    if (hideKeys) {
        id.setVisible(false);
        key.setVisible(false);
    }
}

// The item's description line, read from the item row.
QString itemLineOf(const plat::Dataset &item)
{
    return TdmPropertyCommon::GetItemLine(int(item.fieldByName(QStringLiteral("Qty")).asInteger()),
                                          item.fieldByName(QStringLiteral("Description")).asString(),
                                          item.fieldByName(QStringLiteral("type")).asString(),
                                          item.fieldByName(QStringLiteral("Location")).asString(),
                                          item.fieldByName(QStringLiteral("KeptByInmate")).asBoolean());
}

// Cash wording takes the location before the description, the reverse of the item wording, so the
// arguments can't be swapped between the two.
QString cashLineOf(const plat::Dataset &item)
{
    return TdmPropertyCommon::GetCashLine(item.fieldByName(QStringLiteral("CashAmount")).asMoney(),
                                          item.fieldByName(QStringLiteral("Location")).asString(),
                                          item.fieldByName(QStringLiteral("Description")).asString(),
                                          item.fieldByName(QStringLiteral("KeptByInmate")).asBoolean(),
                                          item.fieldByName(QStringLiteral("InInmateAccount")).asBoolean());
}

// Callers reach this only after finding the Release flag set, since the text relies on
// ReleasedDateTime.
QString releasedOn(const plat::Dataset &item)
{
    return QStringLiteral("Item released on %1.")
        .arg(FormatDateTime(QStringLiteral("c"), item.fieldByName(QStringLiteral("ReleasedDateTime")).asDateTime()));
}

} // namespace

// ---------------------------------------------------------------- TIntegerId

int TIntegerId::Value() const
{
    // An id without a value has no default to fall back on, not even 0; reading it throws.
    if (!FHasValue) throw ENullableValue();
    return FValue;
}

void TIntegerId::SetValue(int aValue)
{
    // Decided before the fields are overwritten. Setting 5 twice notifies once, but 5, clear, 5
    // notifies three times, because an empty id counts as different from any number.
    const bool changed = !FHasValue || FValue != aValue;
    FValue = aValue;
    FHasValue = true;
    // Called last, so a handler that reads Value() gets the new number.
    if (changed && OnValueChanged) OnValueChanged(this);
}

void TIntegerId::ClearValue()
{
    // Clearing an empty id is silent. FValue keeps its old number, but Value() throws from here
    // on, also inside the handler.
    const bool changed = FHasValue;
    FHasValue = false;
    if (changed && OnValueChanged) OnValueChanged(this);
}

// ---------------------------------------------------------------- TdmPropertyCommon

TdmPropertyCommon::TdmPropertyCommon(QObject *Owner) : QObject(Owner)
{
    setObjectName(QStringLiteral("dmPropertyCommon"));
    // EXISTS lists a container once however many of the booking's items it holds. A NULL in
    // RELEASE counts as not released, here and in the query below.
    qryInmateContainers = newQuery(
        this, "qryInmateContainers", nullptr,
        QStringLiteral("SELECT C.CONTAINER, C.CONTAINERID, C.UNIQUEKEY, &SortField AS sortField FROM CFGPROPC C "
                       "WHERE C.LOCKEY = :locationId AND EXISTS (SELECT 1 FROM HMPITEMS I WHERE I.CONTAINERID = C.CONTAINERID "
                       "AND I.BOOKNO = :BookingNumber AND I.LOCKEY = :locationId AND (I.RELEASE = 0 OR I.RELEASE IS NULL)) "
                       "ORDER BY sortField"));
    // An item without a container names none: NOT EXISTS never counts it.
    qryAvailableContainers = newQuery(
        this, "qryAvailableContainers", nullptr,
        QStringLiteral("SELECT C.CONTAINER, C.CONTAINERID, C.UNIQUEKEY, &SortField AS sortField FROM CFGPROPC C "
                       "WHERE C.LOCKEY = :locationId AND NOT EXISTS (SELECT 1 FROM HMPITEMS I WHERE I.CONTAINERID = C.CONTAINERID "
                       "AND (I.RELEASE = 0 OR I.RELEASE IS NULL)) "
                       "ORDER BY sortField"));
    declareFields(*qryInmateContainers, false);
    declareFields(*qryAvailableContainers, true);
    for (TQvMSQuery *q : {qryInmateContainers, qryAvailableContainers}) {
        q->setReadOnly(true);
        q->SetRecordLocksMake(false);
        // Runs at each opening, so a changed location or newly named containers get the right sort
        // key without further calls.
        q->beforeOpen = chooseSort;
    }
    dsInmateContainers = new plat::DataSource(qryInmateContainers, this);
    dsInmateContainers->setObjectName(QStringLiteral("dsInmateContainers"));
    dsAvailableContainers = new plat::DataSource(qryAvailableContainers, this);
    dsAvailableContainers->setObjectName(QStringLiteral("dsAvailableContainers"));
}

void TdmPropertyCommon::SetConnection(IReportMaster *appInfoProvider)
{
    // Without a provider both queries end up with no connection.
    plat::Connection *c = appInfoProvider ? appInfoProvider->GetDatabaseConnection() : nullptr;
    for (TQvMSQuery *q : {qryInmateContainers, qryAvailableContainers}) {
        // Closed before the connection changes and not reopened here; the caller has to open the
        // lists again.
        q->close();
        q->setConnection(c);
    }
}

bool TdmPropertyCommon::IsNumericName(const QString &name)
{
    // Without this test the loop would pass an empty name as numeric.
    if (name.isEmpty()) return false;
    // Only the digits 0 to 9 count; "-5", "1.5" and " 7" are text.
    for (QChar c : name)
        if (c < u'0' || c > u'9') return false;
    return true;
}

int TdmPropertyCommon::FirstContainerStartingWith(const plat::Dataset &containers, const QString &text)
{
    // Every name starts with an empty text, so without this test the first row would match.
    if (text.isEmpty() || !containers.isActive()) return -1;
    const plat::Field *name = containers.findField(QStringLiteral("CONTAINER"));
    if (!name) return -1;
    // Rows are searched in list order and the result is a zero-based row: with 2, 10, 100 the text
    // "1" gives row 1, the container "10". Upper and lower case must match.
    for (int row = 0; row < containers.rowCountForView(); ++row)
        if (containers.valueAt(row, name->index()).toString().startsWith(text, Qt::CaseSensitive)) return row;
    return -1;
}

QString TdmPropertyCommon::GetItemLine(int quantity, const QString &description, const QString &itemType, const QString &container,
                                       bool keptByInmate)
{
    // Texts are passed in one arg() call so that a "%3" typed in a description is not itself
    // replaced. Quantity 2, "Blue" and "Shirt" give "2 Blue Shirt Kept By Inmate."; the container
    // is left out.
    if (keptByInmate) return QStringLiteral("%1 %2 %3 Kept By Inmate.").arg(quantity).arg(description, itemType);
    return QStringLiteral("%1 %2 %3 in Container %4.").arg(quantity).arg(description, itemType, container);
}

QString TdmPropertyCommon::GetCashLine(plat::Money amount, const QString &container, const QString &description, bool keptByInmate,
                                       bool inInmateAccount)
{
    const QString money = FormatCurrency(amount);
    // Kept by inmate wins if both flags are set, and neither of these two lines names a container.
    if (keptByInmate) return QStringLiteral("%1 Cash Kept By Inmate. %2").arg(money, description);
    if (inInmateAccount) return QStringLiteral("%1 Cash In Inmate Account. %2").arg(money, description);
    return QStringLiteral("%1 Cash in Container %2. %3").arg(money, container, description);
}

TItemForRelease TdmPropertyCommon::GetItemForRelease(const plat::Dataset &propItemSource)
{
    TItemForRelease r;
    // Cash is tested first, so it is refused with the money message even when it is also marked
    // released. An item that passes both tests gets a description and no error message.
    if (propItemSource.fieldByName(QStringLiteral("CASH")).asBoolean()) {
        r.ItemDescription = cashLineOf(propItemSource);
        r.ErrorMessage = QStringLiteral("Money can't be returned or released from here.");
    } else if (propItemSource.fieldByName(QStringLiteral("Release")).asBoolean()) {
        r.ItemDescription = itemLineOf(propItemSource);
        r.ErrorMessage = releasedOn(propItemSource);
    } else {
        r.ItemDescription = itemLineOf(propItemSource);
    }
    return r;
}

TItemForRelease TdmPropertyCommon::GetItemForContainerSwap(const plat::Dataset &propItemSource)
{
    TItemForRelease r;
    // The order decides which reason is shown: account cash first, then a release, then kept by
    // inmate. An item both released and kept reports its release date.
    if (propItemSource.fieldByName(QStringLiteral("InInmateAccount")).asBoolean()) {
        r.ItemDescription = cashLineOf(propItemSource);
        r.ErrorMessage = QStringLiteral("Cash in inmate account.");
    } else if (propItemSource.fieldByName(QStringLiteral("Release")).asBoolean()) {
        r.ItemDescription = itemLineOf(propItemSource);
        r.ErrorMessage = releasedOn(propItemSource);
    } else if (propItemSource.fieldByName(QStringLiteral("KeptByInmate")).asBoolean()) {
        r.ItemDescription = itemLineOf(propItemSource);
        r.ErrorMessage = QStringLiteral("Item kept by inmate.");
    } else {
        r.ItemDescription = itemLineOf(propItemSource);
    }
    return r;
}
