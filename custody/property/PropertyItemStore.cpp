/*
 * Reads one property item row and its picture into an entry for the item window, and writes such
 * an entry back as a new or a changed row. Load uses two reusable queries; Insert and Update check
 * the container choice first and then do their writing in one transaction on the connection the
 * store was given. Both share InsertPicture for a picture that has no row yet. TCashOrQuantity
 * works on the entry alone: Loaded has to run before the first ApplyType of a loaded item, or the
 * defaults would replace the item's own quantity or amount.
 */
#include "custody/property/PropertyItemStore.h"

#include "booking/dmHoldmark.h"
#include "booking/dmJailGetNextNumber.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvUniqueID.h"
#include "foundation/dmJAILCFG.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/os/Clock.h"
#include "platform/seam/Prompt.h"

namespace {

// Nulls that carry a type, so that a parameter bound to one still has the type of its column. The
// statements below use them where a value does not apply to the item, such as the quantity of cash
// or the amount of clothing.
const QVariant kNullInt(QMetaType::fromType<int>());
const QVariant kNullText(QMetaType::fromType<QString>());
const QVariant kNullMoney(QMetaType::fromType<plat::Money>());
const QVariant kNullBool(QMetaType::fromType<bool>());
const QVariant kNullTime(QMetaType::fromType<QDateTime>());
const QVariant kNullBlob(QMetaType::fromType<QByteArray>());

// The picture queries in the constructor and in Update spell the same word out in their SQL; a row
// stored under another type would not be found by them.
const QString kPictureType = QStringLiteral("Property");

} // namespace

// ---------------------------------------------------------------- TCashOrQuantity

void TCashOrQuantity::ApplyType(TPropertyItemEntry &entry)
{
    const bool cash = entry.IsCash();
    // Without this return a change between two types that are not cash would replace a quantity
    // just typed with the remembered one, and wipe the remembered amount.
    if (FShownCash && *FShownCash == cash) return;
    if (cash) {
        // Right after Loaded no kind has been shown, so the entry holds nothing to remember and
        // the value Loaded stored must stay. An item loaded with quantity 5 shows 5 on the first
        // call; switched to cash, 5 is remembered and the quantity becomes 1; switched back, it
        // shows 5 again.
        if (FShownCash) FPreviousQuantity = entry.Quantity;
        entry.CashAmount = FPreviousCash;
        entry.Quantity = 1;
    } else {
        if (FShownCash) FPreviousCash = entry.CashAmount;
        entry.Quantity = FPreviousQuantity;
        entry.CashAmount = plat::Money();
    }
    // Set last, because both branches above need to know whether a kind was shown before this
    // call.
    FShownCash = cash;
}

// Fills only the memory and leaves the entry alone. With FShownCash empty, the next ApplyType
// always passes its early return and puts the loaded value back into the entry.
void TCashOrQuantity::Loaded(const TPropertyItemEntry &entry)
{
    FShownCash.reset();
    if (entry.IsCash()) {
        // A cash item has no quantity of its own, so switching it to another type starts at 1.
        FPreviousQuantity = 1;
        FPreviousCash = entry.CashAmount;
    } else {
        FPreviousQuantity = entry.Quantity;
        FPreviousCash = plat::Money();
    }
}

// ---------------------------------------------------------------- TPropertyItemStore

TPropertyItemStore::TPropertyItemStore(plat::Connection *jail, const TPropertyGroup &group, const QString &userName, QObject *owner)
    : QObject(owner), FJail(jail), FGroup(group), FUserName(userName)
{
    qryCurrentItem = newQuery(this, "qryCurrentItem", jail, QStringLiteral("SELECT * FROM HMPITEMS WHERE UNIQUEKEY = :uniqueKey"));
    qryCurrentImage = newQuery(this, "qryCurrentImage", jail,
                               QStringLiteral("SELECT * FROM HMIMAGES WHERE FK_UNIQUEKEY = :fK_UniqueKey AND IMAGE_TYPE = 'Property'"));
    for (TQvMSQuery *q : {qryCurrentItem, qryCurrentImage}) {
        // The queries only fetch; the rows are written by the separate statements in WriteItem,
        // InsertPicture and Update.
        q->setReadOnly(true);
        q->SetRecordLocksMake(false);
    }
}

TPropertyItemEntry TPropertyItemStore::Load(const QString &itemKey)
{
    TPropertyItemEntry entry;
    qryCurrentItem->close();
    qryCurrentItem->params().set(QStringLiteral("uniqueKey"), itemKey);
    qryCurrentItem->open();
    if (qryCurrentItem->isEmpty()) {
        // Closed before the throw, so that a failed load leaves the query ready for the next key.
        qryCurrentItem->close();
        throw plat::DbError(QStringLiteral("The property item is no longer there."));
    }
    auto f = [this](const char *name) -> const plat::Field & { return qryCurrentItem->fieldByName(QLatin1String(name)); };
    // IsCash compares the type exactly; blanks around the stored value would turn a cash item into
    // an ordinary one.
    entry.ItemType = f("GROUPID").asString().trimmed();
    entry.KeptByInmate = f("KEPTBYINMATE").asBoolean();
    entry.InInmateAccount = f("InInmateAccount").asBoolean();
    entry.Description = f("DESCRIPTION").asString();
    // Cash is stored with a null quantity, which comes back here as 1, the same value ApplyType
    // gives to cash.
    entry.Quantity = f("QTY").isNull() ? 1 : int(f("QTY").asInteger());
    entry.CashAmount = f("CASHAMOUNT").asMoney();
    entry.Comments = f("COMMENTS").asString();
    // WriteItem and Update store 0 for "no container". Leaving ContainerId empty for it lets their
    // check for a missing container work; a 0 taken over as an id would pass as a choice.
    const qlonglong container = f("CONTAINERID").asInteger();
    if (container != 0) entry.ContainerId = int(container);
    entry.ContainerName = f("LOCATION").asString();
    qryCurrentItem->close();

    qryCurrentImage->close();
    qryCurrentImage->params().set(QStringLiteral("fK_UniqueKey"), itemKey);
    qryCurrentImage->open();
    // A missing picture row is no error: the picture stays empty. PictureChanged stays false in
    // either case, so an Update without a new choice leaves the picture row untouched.
    if (!qryCurrentImage->isEmpty()) {
        entry.Picture = qryCurrentImage->fieldByName(QStringLiteral("PIMAGE")).asBlob();
        entry.PictureTime = qryCurrentImage->fieldByName(QStringLiteral("PictureDate")).asDateTime();
    }
    qryCurrentImage->close();
    return entry;
}

// Draws on FJail, the connection on which Insert has its transaction open. An empty answer makes
// Insert give up. It is virtual, so a derived class can supply the numbers itself.
QString TPropertyItemStore::DrawItemNumber(int &itemInt)
{
    // The application's numbering module, made on first use as the booking module makes it.
    if (!dtmJailGetNextNumber) dtmJailGetNextNumber = new TdtmJailGetNextNumber(dtmHoldmark);
    return dtmJailGetNextNumber->HMGetNextPropItemNo(FGroup.BookingNumber, FGroup.GroupNumber, itemInt, FJail);
}

// Keeps the columns of a row in step: container name, container id and location key are filled
// together or not at all, and cash has an amount and an account flag where other items have a
// quantity. Insert must have made sure that an item needing a container has one, since the id is
// read here without a check.
void TPropertyItemStore::WriteItem(const QString &itemKey, const TPropertyItemEntry &entry, const QString &itemNo, int itemInt)
{
    const bool cash = entry.IsCash();
    const bool stored = entry.NeedsContainer();
    FJail->exec(QStringLiteral("INSERT INTO HMPITEMS (PROPITEMNO, PROPITEMInt, PROPERTYNO, BOOKNO, VORNID, GROUPID, QTY, DESCRIPTION, "
                               "LOCATION, COMMENTS, CASH, CASHAMOUNT, \"CHECK\", MONEYORDER, CHECKNUMBER, MONEYORDERNUM, CONTAINERID, "
                               "LOCKEY, UNIQUEKEY, KEPTBYINMATE, InInmateAccount) VALUES (:PROPITEMNO, :PROPITEMInt, :PROPERTYNO, "
                               ":BOOKNO, :VORNID, :GROUPID, :QTY, :DESCRIPTION, :containerName, :COMMENTS, :isCash, :CASHAMOUNT, "
                               "NULL, NULL, NULL, NULL, :CONTAINERID, :locationId, :UNIQUEKEY, :KEPTBYINMATE, :InInmateAccount)"),
                {{QStringLiteral("PROPITEMNO"), itemNo},
                 {QStringLiteral("PROPITEMInt"), itemInt},
                 {QStringLiteral("PROPERTYNO"), FGroup.GroupNumber},
                 {QStringLiteral("BOOKNO"), FGroup.BookingNumber},
                 {QStringLiteral("VORNID"), FGroup.MniNumber},
                 {QStringLiteral("GROUPID"), entry.ItemType},
                 {QStringLiteral("QTY"), cash ? kNullInt : QVariant(entry.Quantity)},
                 {QStringLiteral("DESCRIPTION"), entry.Description},
                 {QStringLiteral("containerName"), stored ? QVariant(entry.ContainerName) : kNullText},
                 {QStringLiteral("COMMENTS"), entry.Comments},
                 {QStringLiteral("isCash"), cash},
                 {QStringLiteral("CASHAMOUNT"), cash ? QVariant::fromValue(entry.CashAmount) : kNullMoney},
                 // The item table's "no container" is 0.
                 {QStringLiteral("CONTAINERID"), stored ? *entry.ContainerId : 0},
                 {QStringLiteral("locationId"), stored ? QVariant(FGroup.LocationId) : kNullInt},
                 {QStringLiteral("UNIQUEKEY"), itemKey},
                 {QStringLiteral("KEPTBYINMATE"), entry.KeptByInmate},
                 {QStringLiteral("InInmateAccount"), cash ? QVariant(entry.InInmateAccount) : kNullBool}});
}

void TPropertyItemStore::InsertPicture(const QString &itemKey, const TPropertyItemEntry &entry)
{
    // Read once, so that AddedOn and PictureDate are equal when the entry brings no valid picture
    // time.
    const QDateTime now = plat::Clock::current().now();
    FJail->exec(QStringLiteral("INSERT INTO HMIMAGES (UNIQUEKEY, FK_UNIQUEKEY, PIMAGE, IMAGE_TYPE, AddedBy, AddedOn, PictureDate) "
                               "VALUES (:UniqueKey, :FK_UniqueKey, :PImage, :Image_Type, :AddedBy, :AddedOn, :PictureDate)"),
                {{QStringLiteral("UniqueKey"), GetUniqueID()},
                 {QStringLiteral("FK_UniqueKey"), itemKey},
                 {QStringLiteral("PImage"), entry.Picture.isEmpty() ? kNullBlob : QVariant(entry.Picture)},
                 {QStringLiteral("Image_Type"), kPictureType},
                 {QStringLiteral("AddedBy"), FUserName},
                 {QStringLiteral("AddedOn"), now},
                 {QStringLiteral("PictureDate"), entry.Picture.isEmpty() ? kNullTime
                                                 : QVariant(entry.PictureTime.isValid() ? entry.PictureTime : now)}});
}

QString TPropertyItemStore::Insert(const TPropertyItemEntry &entry)
{
    if (!FJail) throw plat::DbError(QStringLiteral("The property item window has no database connection."));
    // Checked before anything is written: the entry stays as typed.
    if (entry.NeedsContainer() && !entry.ContainerId) {
        plat::Prompt::current().information(QStringLiteral("Please select a container."));
        throw plat::AbortError();
    }
    // Tested before the transaction starts, since marking the container in use further down goes
    // through this module. Items without a container do not need it.
    if (entry.NeedsContainer() && !dtmJAILCFG) throw plat::DbError(QStringLiteral("The jail configuration is not open."));
    // Made once, outside the numbered step: when that step is repeated, the same item is written
    // under another number but with the same key.
    const QString itemKey = GetUniqueID();
    // Leaving the method by an exception before the commit undoes the item, its picture and the
    // container status together.
    plat::Transaction transaction(*FJail);
    QString itemNo;
    // The step may run a second time when the number was taken meanwhile, so drawing the number
    // and writing the row belong together inside it. The number is declared outside because it is
    // needed after the commit.
    StoreUnderNextNumber(*FJail, [&] {
        int itemInt = 0;
        itemNo = DrawItemNumber(itemInt);
        if (itemNo.isEmpty()) throw plat::AbortError();
        WriteItem(itemKey, entry, itemNo, itemInt);
    });
    if (!entry.Picture.isEmpty()) InsertPicture(itemKey, entry);
    if (entry.NeedsContainer())
        dtmJAILCFG->UpdateContainerStatus(FGroup.LocationId, *entry.ContainerId, QStringLiteral("INUSE"), FGroup.BookingNumber, FJail);
    transaction.commit();
    // Set only after the commit, so a failed insert leaves the number of the last item really
    // written.
    FLastItemNumber = itemNo;
    return itemKey;
}

// Works like Insert without a new number: the container check comes before the transaction, and
// the same rules decide which columns are null or 0. Switching an item from clothing to cash
// therefore clears its quantity, and marking it as kept by the inmate clears its container
// columns.
void TPropertyItemStore::Update(const QString &itemKey, const TPropertyItemEntry &entry)
{
    if (!FJail) throw plat::DbError(QStringLiteral("The property item window has no database connection."));
    if (entry.NeedsContainer() && !entry.ContainerId) {
        plat::Prompt::current().information(QStringLiteral("Please select a container."));
        throw plat::AbortError();
    }
    const bool cash = entry.IsCash();
    const bool stored = entry.NeedsContainer();
    plat::Transaction transaction(*FJail);
    const int changed =
        FJail
            ->exec(QStringLiteral("UPDATE HMPITEMS SET GROUPID = :groupId, QTY = :qty, DESCRIPTION = :description, "
                                  "LOCATION = :containerDescription, COMMENTS = :comments, CASHAMOUNT = :cashAmount, "
                                  "CONTAINERID = :containerId, KEPTBYINMATE = :keptByInmate, InInmateAccount = :inInmateAccount, "
                                  "CASH = :isCash, LOCKEY = :locationId WHERE UNIQUEKEY = :uniqueKey"),
                   {{QStringLiteral("groupId"), entry.ItemType},
                    {QStringLiteral("qty"), cash ? kNullInt : QVariant(entry.Quantity)},
                    {QStringLiteral("description"), entry.Description},
                    {QStringLiteral("containerDescription"), stored ? QVariant(entry.ContainerName) : kNullText},
                    {QStringLiteral("comments"), entry.Comments},
                    {QStringLiteral("cashAmount"), cash ? QVariant::fromValue(entry.CashAmount) : kNullMoney},
                    {QStringLiteral("containerId"), stored ? *entry.ContainerId : 0},
                    {QStringLiteral("keptByInmate"), entry.KeptByInmate},
                    {QStringLiteral("inInmateAccount"), cash ? QVariant(entry.InInmateAccount) : kNullBool},
                    {QStringLiteral("isCash"), cash},
                    {QStringLiteral("locationId"), stored ? QVariant(FGroup.LocationId) : kNullInt},
                    {QStringLiteral("uniqueKey"), itemKey}})
            .numRowsAffected();
    // The row count is the only sign that the item was deleted since it was loaded. The throw
    // comes before the picture is touched and before the commit.
    if (changed != 1) throw plat::DbError(QStringLiteral("The property item is no longer there."));
    if (entry.PictureChanged) {
        const QVariant pictureKey =
            FJail->scalar(QStringLiteral("SELECT UNIQUEKEY FROM HMIMAGES WHERE FK_UNIQUEKEY = :fK_UniqueKey AND IMAGE_TYPE = 'Property'"),
                          {{QStringLiteral("fK_UniqueKey"), itemKey}});
        // Without a picture row, only a real picture makes one; choosing a picture and clearing it
        // again before the first save writes nothing.
        if (pictureKey.isNull()) {
            if (!entry.Picture.isEmpty()) InsertPicture(itemKey, entry);
        } else {
            // A replaced picture takes the time of the save; a cleared one keeps its row without a picture.
            const bool picture = !entry.Picture.isEmpty();
            FJail->exec(QStringLiteral("UPDATE HMIMAGES SET PIMAGE = :PImage, PictureDate = :PictureDate WHERE UNIQUEKEY = :uniqueKey"),
                        {{QStringLiteral("PImage"), picture ? QVariant(entry.Picture) : kNullBlob},
                         {QStringLiteral("PictureDate"), picture ? QVariant(plat::Clock::current().now()) : kNullTime},
                         {QStringLiteral("uniqueKey"), pictureKey}});
        }
    }
    transaction.commit();
}
