/*
 * Exercises the saving of property items against a test database: new items, edits, pictures,
 * numbering and refused writes. Insert() answers the row's key, and the tests use that key to read
 * the columns back with plain SQL, so a mistake in the store's own reading cannot hide one in its
 * writing. One save can touch the item, its picture and its container, which is why the failure
 * test looks at all three. The final test covers the cash and quantity memory and needs no
 * database.
 */
#include "custody/property/PropertyItemStore.h"
#include "foundation/QvSQLDatabase.h"
#include "platform/db/Connection.h"
#include "tests/custody/PropertySite.h"

using plat::Money;
using propertytest::PropertySite;

namespace {

// A valid entry that a test can bend. The site's container ids are 100 plus the name, so 101 is
// named "1"; without a container the name stays empty too.
TPropertyItemEntry clothing(int quantity = 2, std::optional<int> container = 101)
{
    TPropertyItemEntry e;
    e.ItemType = QStringLiteral("20002");
    e.Quantity = quantity;
    e.Description = QStringLiteral("BLUE JEANS");
    e.ContainerId = container;
    e.ContainerName = container ? QString::number(*container - 100) : QString();
    return e;
}

// Draws a number another workstation has just taken, once, as a race would.
class RacedStore : public TPropertyItemStore {
public:
    using TPropertyItemStore::TPropertyItemStore;
    // Counts the draws so that the test can tell one repeat from none or several.
    int draws = 0;

protected:
    QString DrawItemNumber(int &itemInt) override
    {
        // The first draw answers a number that the test has already stored, so that insert
        // collides. Later draws go to the real store, and the number and its integer form agree in
        // both cases.
        if (++draws == 1) {
            itemInt = 1;
            return QStringLiteral("PROPITEM0001");
        }
        return TPropertyItemStore::DrawItemNumber(itemInt);
    }
};

} // namespace

// Makes the store on first use, inside the test body and so after SetUp has run, and keeps it for
// the rest of the test. Tests that need a second writer build their own store beside it.
class PropertyItemStore : public PropertySite {
protected:
    TPropertyItemStore &store()
    {
        if (!m_store) m_store = std::make_unique<TPropertyItemStore>(module().dbJAIL, group(), QStringLiteral("POFFICER"));
        return *m_store;
    }
    QVariant column(const QString &key, const QString &name)
    {
        // A column name cannot be bound as a parameter, so it is put into the text, and a caller
        // naming a reserved word must quote it himself. The key is bound.
        return scalar(QStringLiteral("SELECT %1 FROM HMPITEMS WHERE UNIQUEKEY = :K").arg(name), {{QStringLiteral("K"), key}});
    }
    std::unique_ptr<TPropertyItemStore> m_store;
};

// What a new item writes: its number, the cash or quantity columns, and a
// container only where the item is stored in one, which alone becomes in use.
TEST_F(PropertyItemStore, NewItemsTakeTheirNumberAndOnlyStoredOnesAContainer)
{
    // Here cash tells which columns must be filled, and stored whether the container is expected
    // to be taken.
    struct Case {
        const char *what;
        TPropertyItemEntry entry;
        const char *number;
        bool cash, stored;
    };
    TPropertyItemEntry cashInContainer;
    cashInContainer.ItemType = kCashItemType;
    cashInContainer.CashAmount = Money::fromCents(1250);
    cashInContainer.Description = QStringLiteral("WALLET");
    cashInContainer.ContainerId = 102;
    cashInContainer.ContainerName = QStringLiteral("2");
    TPropertyItemEntry cashInAccount = cashInContainer;
    // This entry and the kept one both name container 103, and neither may take it; it must still
    // be available after both inserts.
    cashInAccount.ContainerId = 103;
    cashInAccount.InInmateAccount = true;
    TPropertyItemEntry kept = clothing(1, 103);
    kept.KeptByInmate = true;
    const QList<Case> cases{
        {"the first item", clothing(5), "PROPITEM0001", false, true},
        {"cash in a container", cashInContainer, "PROPITEM0002", true, true},
        {"cash in the inmate's account", cashInAccount, "PROPITEM0003", true, false},
        {"an item kept by the inmate", kept, "PROPITEM0004", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The rows run in order on one record, so each insert is expected to draw the next number.
        const QString key = store().Insert(c.entry);
        EXPECT_EQ(column(key, QStringLiteral("PROPITEMNO")).toString(), QLatin1String(c.number));
        EXPECT_EQ(column(key, QStringLiteral("CASH")).toInt(), c.cash ? 1 : 0);
        // Quantity and amount exclude each other: a cash row leaves QTY null, any other row leaves
        // CASHAMOUNT and InInmateAccount null.
        EXPECT_EQ(column(key, QStringLiteral("QTY")).isNull(), c.cash);
        EXPECT_EQ(column(key, QStringLiteral("CASHAMOUNT")).isNull(), !c.cash);
        EXPECT_EQ(column(key, QStringLiteral("InInmateAccount")).isNull(), !c.cash);
        if (!c.cash) {
            EXPECT_EQ(column(key, QStringLiteral("QTY")).toInt(), c.entry.Quantity);
        }
        // The entry names a container even where the item is not stored in one, so this shows that
        // the store drops it. A null column would read as 0 here as well.
        EXPECT_EQ(column(key, QStringLiteral("CONTAINERID")).toInt(), c.stored ? *c.entry.ContainerId : 0);
        EXPECT_EQ(column(key, QStringLiteral("LOCKEY")).isNull(), !c.stored);
        EXPECT_EQ(column(key, QStringLiteral("LOCATION")).isNull(), !c.stored);
        // Each entry of the table has a container id, so reading it without a test is fine; a new
        // row without one would break this line.
        EXPECT_EQ(containerAvailable(*c.entry.ContainerId), !c.stored) << "container " << *c.entry.ContainerId;
        EXPECT_EQ(column(key, QStringLiteral("\"CHECK\"")).isNull(), true);
    }
    // Opens the group's item list after the inserts, so that the amount is also read back through
    // the module's own query.
    openGroup();
    ASSERT_TRUE(module().qryPropItems->locate(QStringLiteral("PROPITEMNO"), QStringLiteral("PROPITEM0002")));
    EXPECT_EQ(module().qryPropItems->fieldByName(QStringLiteral("CASHAMOUNT")).asMoney(), Money::fromCents(1250));
}

// Two workstations adding to one record get two numbers; a number taken
// meanwhile is drawn once more; an item without a container is refused.
TEST_F(PropertyItemStore, NumbersAreDistinctAndAnItemNeedsItsContainer)
{
    plat::Connection other;
    other.setConnectionString(m_access.site.connectionString(QStringLiteral("JAIL")));
    // A private session keeps this connection apart from the first one, so that it acts as another
    // workstation.
    other.setPrivateSession(true);
    TPropertyItemStore second(&other, group(), QStringLiteral("POFFICER"));
    const QString a = store().Insert(clothing());
    // The first item is already stored, so the second connection has to see it and move on to
    // 0002.
    const QString b = second.Insert(clothing(1, 102));
    EXPECT_EQ(column(a, QStringLiteral("PROPITEMNO")).toString(), QStringLiteral("PROPITEM0001"));
    EXPECT_EQ(column(b, QStringLiteral("PROPITEMNO")).toString(), QStringLiteral("PROPITEM0002"));

    RacedStore raced(module().dbJAIL, group(), QStringLiteral("POFFICER"));
    // The first draw gives PROPITEM0001, which item a holds, so the store draws again. With a and
    // b stored, the second draw gives 0003.
    const QString c = raced.Insert(clothing(1, 103));
    EXPECT_EQ(raced.draws, 2);
    EXPECT_EQ(column(c, QStringLiteral("PROPITEMNO")).toString(), QStringLiteral("PROPITEM0003"));

    // The missing container is reported to the user and ends the save with an abort, before any
    // row is written; the count below stays at the three items a, b and c.
    EXPECT_THROW(store().Insert(clothing(1, std::nullopt)), plat::AbortError);
    EXPECT_TRUE(m_prompt.texts().contains(QStringLiteral("Please select a container.")));
    EXPECT_EQ(items(), 3);
}

// A write the database refuses leaves nothing behind: no item, no picture,
// no container in use.
TEST_F(PropertyItemStore, ARefusedSaveWritesNothing)
{
    TPropertyItemEntry entry = clothing();
    entry.Picture = QByteArray("\xFF\xD8\xFF\xE0 picture", 14);
    // Writes to the container table now fail, so a save that has to mark its container in use
    // cannot finish, and whatever it wrote before that must be undone.
    refuse(QStringLiteral("CFGPROPC"));
    EXPECT_THROW(store().Insert(entry), std::exception);
    // Lifted before the checks, so that they look at the tables in their normal state.
    allow(QStringLiteral("CFGPROPC"));
    EXPECT_EQ(items(), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMIMAGES")), 0);
    EXPECT_TRUE(containerAvailable(101));
}

// The picture row: made with the item at the time the picture was chosen,
// replaced at the time of a later save, emptied when cleared; an edit of
// cash in the account gives up its container.
TEST_F(PropertyItemStore, PictureRowAndEdits)
{
    TPropertyItemEntry entry = clothing();
    entry.Picture = QByteArray("\xFF\xD8\xFF\xE0 first", 12);
    // A time given with the picture, distinct from the test clock, so the two dates below cannot
    // be mistaken for each other.
    entry.PictureTime = QDateTime(QDate(2024, 6, 15), QTime(9, 30));
    entry.PictureChanged = true;
    const QString key = store().Insert(entry);
    // Finds the picture row by the item's key and the image type. It queries anew on each call, so
    // the same lambda shows the row after each save.
    auto picture = [this, &key](const char *column) {
        return scalar(QStringLiteral("SELECT %1 FROM HMIMAGES WHERE FK_UNIQUEKEY = :K AND IMAGE_TYPE = 'Property'").arg(QLatin1String(column)),
                      {{QStringLiteral("K"), key}});
    };
    EXPECT_EQ(picture("PictureDate").toDateTime(), entry.PictureTime);
    EXPECT_EQ(picture("AddedBy").toString(), QStringLiteral("POFFICER"));
    EXPECT_EQ(picture("PIMAGE").toByteArray(), entry.Picture);

    // The edits start from the loaded entry, so the fields a step does not touch go back as they
    // were stored.
    TPropertyItemEntry loaded = store().Load(key);
    EXPECT_EQ(loaded.Quantity, 2);
    EXPECT_EQ(loaded.ContainerId, 101);
    EXPECT_EQ(loaded.Picture, entry.Picture);
    loaded.Picture = QByteArray("\xFF\xD8\xFF\xE0 second", 13);
    loaded.PictureChanged = true;
    store().Update(key, loaded);
    EXPECT_EQ(picture("PIMAGE").toByteArray(), loaded.Picture);
    // The replacement is dated by the test clock, no longer by the 9:30 of the first picture.
    EXPECT_EQ(picture("PictureDate").toDateTime(), m_clock.now());

    // PictureChanged is still true from the step before, so the empty bytes count as a change and
    // clear the stored picture.
    loaded.Picture.clear();
    loaded.ItemType = kCashItemType;
    loaded.CashAmount = Money::fromCents(500);
    // The entry still carries container 101 from the load; the account flag is what makes the
    // store give it up.
    loaded.InInmateAccount = true;
    store().Update(key, loaded);
    EXPECT_TRUE(picture("PIMAGE").isNull());
    EXPECT_TRUE(picture("PictureDate").isNull());
    // Clearing empties the row but does not delete it, and the replacement did not add a second
    // one.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMIMAGES")), 1);
    EXPECT_EQ(column(key, QStringLiteral("CONTAINERID")).toInt(), 0);
    EXPECT_TRUE(column(key, QStringLiteral("LOCKEY")).isNull());
    EXPECT_TRUE(column(key, QStringLiteral("QTY")).isNull());
    EXPECT_EQ(column(key, QStringLiteral("InInmateAccount")).toInt(), 1);
}

// The quantity and the amount come back when the type switches back.
TEST(CashOrQuantity, SwitchingTypesBringsTheValuesBack)
{
    TCashOrQuantity memory;
    TPropertyItemEntry e;
    e.ItemType = QStringLiteral("20002");
    // The first call tells the memory which type the entry starts with, so that the next call can
    // see a switch.
    memory.ApplyType(e);
    e.Quantity = 5;
    e.ItemType = kCashItemType;
    // Going to cash remembers the 5 and sets the quantity to 1.
    memory.ApplyType(e);
    EXPECT_EQ(e.Quantity, 1);
    e.CashAmount = Money::fromCents(725);
    e.ItemType = QStringLiteral("20003");
    // Going back remembers the $7.25, resets the amount to zero and restores the 5.
    memory.ApplyType(e);
    EXPECT_EQ(e.Quantity, 5);
    EXPECT_EQ(e.CashAmount, Money());
    e.Quantity = 7;
    e.ItemType = QStringLiteral("20002");
    // Both types are items, so the remembered 5 must not overwrite the 7 just entered.
    memory.ApplyType(e);
    EXPECT_EQ(e.Quantity, 7) << "a switch between two item types keeps the quantity";
    e.ItemType = kCashItemType;
    memory.ApplyType(e);
    // The amount set aside two switches ago comes back, so the step between two item types did not
    // lose it.
    EXPECT_EQ(e.CashAmount, Money::fromCents(725));
}
