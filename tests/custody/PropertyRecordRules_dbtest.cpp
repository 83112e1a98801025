/*
 * Checks which commands a property record allows, and what changing its location, deleting its
 * items, saving and cancelling do to the database. The first test is pure: it hands built states
 * to the static rules and touches no table. The others work on the fixture's site: items are
 * inserted first, openGroup() follows, and the prompt's answer is set before the call that asks.
 * Results are read back with SQL as well as from the module's datasets, so a change that only
 * reached memory, or only the tables, shows up.
 */
#include "custody/property/PropertyRecordRules.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvSQLDatabase.h"
#include "platform/db/Connection.h"
#include "tests/custody/PropertySite.h"

using plat::Button;
using propertytest::PropertySite;

namespace {

// A frame state with every right and a complete record: each case changes one thing.
TPropertyFrameState complete()
{
    // Fields not set below, such as ViewMode, IsRelease, Editing and SelectedCount, keep the
    // struct's defaults, and the expected values in the table rely on them.
    TPropertyFrameState s;
    s.HMAccessLevel = s.AddProperty = s.DeleteProperty = s.EditReleasedInmate = QStringLiteral("FA");
    s.HasItems = true;
    s.LocationFilled = s.OfficerNameFilled = s.OfficerNoFilled = true;
    return s;
}

} // namespace

// Which commands each state enables; only "FA" grants a right.
TEST(PropertyRecordEnabling, CommandsFollowRightsAndTheRecord)
{
    // Filled by position, and the five flags are all bool: reordering them here without reordering
    // every row of the table would still compile and check the wrong commands.
    struct Case {
        const char *what;
        // Takes the state by reference, so a case edits the copy that the loop then checks.
        std::function<void(TPropertyFrameState &)> change;
        bool edit, add, remove, view, editItems;
    };
    // Example: with the add right at "LA", editing, adding and item editing go off together, while
    // deleting stays on because DeleteProperty is still "FA". A released booking stays editable
    // only while EditReleasedInmate is "FA".
    const QList<Case> cases{
        {"every right, a complete record", [](TPropertyFrameState &) {}, true, true, true, true, true},
        {"view mode", [](TPropertyFrameState &s) { s.ViewMode = true; }, false, false, false, true, false},
        {"a released booking", [](TPropertyFrameState &s) { s.IsRelease = true; }, true, false, false, true, false},
        {"a released booking without its right", [](TPropertyFrameState &s) { s.IsRelease = true; s.EditReleasedInmate = QStringLiteral("LA"); },
         false, false, false, true, false},
        {"a released record", [](TPropertyFrameState &s) { s.GroupReleased = true; }, true, false, false, true, false},
        {"limited add right", [](TPropertyFrameState &s) { s.AddProperty = QStringLiteral("LA"); }, false, false, true, true, false},
        {"no delete right", [](TPropertyFrameState &s) { s.DeleteProperty = QString(); }, true, true, false, true, true},
        {"no location", [](TPropertyFrameState &s) { s.LocationFilled = false; }, true, false, true, true, true},
        {"no officer number", [](TPropertyFrameState &s) { s.OfficerNoFilled = false; }, true, false, true, true, true},
        {"no items", [](TPropertyFrameState &s) { s.HasItems = false; }, true, true, false, false, true},
        {"two rows ticked", [](TPropertyFrameState &s) { s.SelectedCount = 2; }, true, true, true, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh state for each case, so that changes don't add up from row to row.
        TPropertyFrameState s = complete();
        c.change(s);
        EXPECT_EQ(TPropertyRecordRules::EditEnabled(s), c.edit);
        EXPECT_EQ(TPropertyRecordRules::AddItemsEnabled(s), c.add);
        EXPECT_EQ(TPropertyRecordRules::DeleteItemsEnabled(s), c.remove);
        EXPECT_EQ(TPropertyRecordRules::ViewItemEnabled(s), c.view);
        EXPECT_EQ(TPropertyRecordRules::ItemsEditable(s), c.editItems);
    }
    TPropertyFrameState s = complete();
    EXPECT_EQ(TPropertyRecordRules::CancelCaption(s), QStringLiteral("&Close"));
    EXPECT_FALSE(TPropertyRecordRules::SaveAndExitEnabled(s));
    // The same state is carried on from here: editing turns Close into Cancel and enables saving,
    // but the spell check also waits for the comments page.
    s.Editing = true;
    EXPECT_EQ(TPropertyRecordRules::CancelCaption(s), QStringLiteral("&Cancel"));
    EXPECT_TRUE(TPropertyRecordRules::SaveAndExitEnabled(s));
    EXPECT_FALSE(TPropertyRecordRules::SpellCheckEnabled(s));
    s.CommentsPageShown = true;
    EXPECT_TRUE(TPropertyRecordRules::SpellCheckEnabled(s));
}

class PropertyRecordRules : public PropertySite {
protected:
    // Built on first use and kept for the rest of the test. Googletest makes a new fixture object
    // for each test, so no rules object is shared between tests.
    TPropertyRecordRules &rules()
    {
        if (!m_rules) m_rules = std::make_unique<TPropertyRecordRules>(module());
        return *m_rules;
    }
    // Matches note and event together, so a row with the right text but the wrong event is not
    // counted.
    int logRows(const QString &note, int event)
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE NOTE2 = :N AND EVENT = :E"),
                     {{QStringLiteral("N"), note}, {QStringLiteral("E"), event}});
    }
    // Joins the three columns as key|location|container, so one comparison covers them all; an
    // item without a place reads "0||0". An unknown key gives an empty string, which no existing
    // row can give because of the bars.
    QString itemColumns(const QString &key)
    {
        QSqlQuery q = m_access.admin.exec(QStringLiteral("SELECT LOCKEY, LOCATION, CONTAINERID FROM HMPITEMS WHERE UNIQUEKEY = :K"),
                                          {{QStringLiteral("K"), key}});
        return q.next() ? QStringLiteral("%1|%2|%3").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString()) : QString();
    }
    TPickedLocation theCage() const { return {cage, QStringLiteral("CAGE"), QStringLiteral("Annex Property Cage")}; }
    std::unique_ptr<TPropertyRecordRules> m_rules;
};

// A new record starts at the default location; with none marked it has no
// location and items cannot be added to it.
TEST_F(PropertyRecordRules, ANewRecordStartsAtTheDefaultLocation)
{
    // The marked pass has to come first: the other one clears the marks in the table and nothing
    // sets them again.
    for (bool marked : {true, false}) {
        SCOPED_TRACE(marked ? "a default location" : "none marked");
        if (!marked) exec(QStringLiteral("UPDATE CFGPROPL SET DefaultLocation = 0"));
        TdtmHoldmark &m = module();
        m_prompt.answerButton(Button::Yes);
        ASSERT_TRUE(m.AddPropertyRec());
        rules().InitializeGroup();
        // With the officer filled in, the location is the only thing that differs between the two
        // passes when adding items is checked below.
        m.qryProperty->fieldByName(QStringLiteral("RECOFFNAME")).setValue(QStringLiteral("PAT OFFICER"));
        m.qryProperty->fieldByName(QStringLiteral("RECOFFNO")).setValue(QStringLiteral("E100"));
        EXPECT_EQ(m.qryProperty->fieldByName(QStringLiteral("LOCKEY")).asInteger(), marked ? room : 0);
        EXPECT_EQ(m.qryProperty->fieldByName(QStringLiteral("LOCATION")).asString(), marked ? QStringLiteral("Property Room") : QString());
        EXPECT_EQ(m.xiActualLocationKey, marked ? room : 0);
        TPropertyFrameState s = rules().ModuleState();
        // The new record is not saved yet; switching Editing off leaves the location to decide the
        // result.
        s.Editing = false;
        EXPECT_EQ(TPropertyRecordRules::AddItemsEnabled(s), marked);
        // Drops the unsaved record, so the next pass can add its own.
        m.qryProperty->cancel();
    }
}

// A location change with items: Yes moves the record and takes every item
// out of its container, which is free then, logged once; No changes nothing
// and logs nothing.
TEST_F(PropertyRecordRules, ALocationChangeAsksAndClearsTheContainers)
{
    const QString a = item(1, QStringLiteral("BLUE JEANS"), 101);
    // The last argument makes this a cash row, so the test also covers cash leaving its container.
    const QString b = item(2, QStringLiteral("WALLET"), 102, true);
    // Both containers start as in use; otherwise finding them free at the end would prove nothing.
    exec(QStringLiteral("UPDATE CFGPROPC SET AVAILABLE = 0 WHERE CONTAINERID IN (101, 102)"));
    openGroup();
    const QString stored = itemColumns(a);

    m_prompt.answerButton(Button::No);
    EXPECT_FALSE(rules().ChangeLocation(theCage()));
    EXPECT_EQ(m_prompt.texts().last(), TPropertyRecordRules::kChangeLocationQuestion);
    EXPECT_EQ(itemColumns(a), stored);
    EXPECT_EQ(scalar(QStringLiteral("SELECT LOCKEY FROM HMIPROP WHERE PROPERTYNO = 'PROP0001'")).toInt(), room);
    // The open dataset must agree with the table after a No, and must not be left in edit.
    EXPECT_EQ(module().qryProperty->fieldByName(QStringLiteral("LOCKEY")).asInteger(), room);
    EXPECT_FALSE(module().qryProperty->isEditing());
    EXPECT_EQ(logRows(QStringLiteral("Property Location Changed"), etAdd), 0);

    m_prompt.answerButton(Button::Yes);
    EXPECT_TRUE(rules().ChangeLocation(theCage()));
    EXPECT_EQ(scalar(QStringLiteral("SELECT LOCATION FROM HMIPROP WHERE PROPERTYNO = 'PROP0001'")).toString(), QStringLiteral("Annex Property Cage"));
    // Key 0, no location text and container 0, for the cash row as well.
    for (const QString &key : {a, b}) EXPECT_EQ(itemColumns(key), QStringLiteral("0||0"));
    // The containers they left are free.
    EXPECT_TRUE(containerAvailable(101));
    EXPECT_TRUE(containerAvailable(102));
    EXPECT_EQ(logRows(QStringLiteral("Property Location Changed"), etAdd), 1);
    // The log key is put together as key-name-code, while the record itself stores only the name
    // in LOCATION.
    EXPECT_EQ(scalar(QStringLiteral("SELECT KEY3 FROM JAILTRANSLOG WHERE NOTE2 = 'Property Location Changed'")).toString(),
              QStringLiteral("%1-Annex Property Cage-CAGE").arg(cage));
    // The rows are free again.
    plat::Connection other;
    other.setConnectionString(m_access.site.connectionString(QStringLiteral("JAIL")));
    // A session of its own plays the other workstation: a lock left behind by the change would
    // make the next call throw.
    other.setPrivateSession(true);
    EXPECT_NO_THROW(LockRecordsWhere(other, QStringLiteral("HMPITEMS"), {{QStringLiteral("BOOKNO"), QStringLiteral("B24-0001")}}));
    UnlockRecordsWhere(other, QStringLiteral("HMPITEMS"), {{QStringLiteral("BOOKNO"), QStringLiteral("B24-0001")}});
}

// Another workstation holding an item: the change stops with the lock
// error, writes nothing and leaves no lock of this workstation behind.
TEST_F(PropertyRecordRules, AnItemHeldElsewhereStopsTheLocationChange)
{
    const QString a = item(1, QStringLiteral("BLUE JEANS"), 101);
    item(2, QStringLiteral("BELT"), 102);
    openGroup();
    plat::Connection other;
    other.setConnectionString(m_access.site.connectionString(QStringLiteral("JAIL")));
    other.setPrivateSession(true);
    // Holding one of the two items is enough to stop the whole change.
    ASSERT_TRUE(LockRecordByUniqueKey(other, QStringLiteral("HMPITEMS"), a));
    m_prompt.answerButton(Button::Yes);
    EXPECT_THROW(rules().ChangeLocation(theCage()), EQvDBLockError);
    // Section 2, counted from 0, is the container id, here still 101.
    EXPECT_EQ(itemColumns(a).section(u'|', 2), QStringLiteral("101"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT LOCKEY FROM HMIPROP WHERE PROPERTYNO = 'PROP0001'")).toInt(), room);
    EXPECT_EQ(logRows(QStringLiteral("Property Location Changed"), etAdd), 0);
    UnlockRecordByUniqueKey(other, QStringLiteral("HMPITEMS"), a);
    // Item a was let go just above, so this fails only if the stopped change still holds a lock on
    // one of the record's items.
    EXPECT_NO_THROW(LockRecordsWhere(other, QStringLiteral("HMPITEMS"), {{QStringLiteral("PROPERTYNO"), QStringLiteral("PROP0001")}}));
    UnlockRecordsWhere(other, QStringLiteral("HMPITEMS"), {{QStringLiteral("PROPERTYNO"), QStringLiteral("PROP0001")}});
}

// Items go with their pictures and a delete row each, all or none.
TEST_F(PropertyRecordRules, DeletingItemsIsAllOrNothing)
{
    const QString a = item(1, QStringLiteral("BLUE JEANS"), 101);
    const QString b = item(2, QStringLiteral("BELT"), 102);
    const QString c = item(3, QStringLiteral("CAP"), 103);
    // Only a and b get a picture, which is why one picture is left once a and c are deleted.
    for (const QString &key : {a, b})
        exec(QStringLiteral("INSERT INTO HMIMAGES (UNIQUEKEY, FK_UNIQUEKEY, IMAGE_TYPE) VALUES (:K, :F, 'Property')"),
             {{QStringLiteral("K"), GetUniqueID()}, {QStringLiteral("F"), key}});
    openGroup();
    // The text names the container by its label, "1", not by its id, 101.
    EXPECT_EQ(rules().ItemLines({a, b}), (QStringList{QStringLiteral("1 BLUE JEANS CLOTHING in Container 1."),
                                                      QStringLiteral("1 BELT CLOTHING in Container 2.")}));

    // Only b is refused. The counts of 3 items and 2 pictures therefore hold only if whatever was
    // done for a is undone too.
    refuseWhere(QStringLiteral("HMPITEMS"), QStringLiteral("DELETE"), QStringLiteral("OLD.PROPITEMNO = 'PROPITEM0002'"));
    EXPECT_THROW(rules().DeleteItems({a, b}), std::exception);
    EXPECT_EQ(items(), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMIMAGES")), 2);
    EXPECT_EQ(logRows(QStringLiteral("Delete Property Item"), etDelete), 0);

    // The refusal is still in force, but it concerns b alone, so a and c can go.
    rules().DeleteItems({a, c});
    EXPECT_EQ(items(), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMIMAGES")), 1);
    EXPECT_EQ(logRows(QStringLiteral("Delete Property Item"), etDelete), 2);
    // The open list must have dropped the deleted rows without another openGroup().
    EXPECT_EQ(module().qryPropItems->recordCount(), 1);
}

// Saving tells what is missing; cancelling an edit is logged, a record
// that is not being edited logs nothing.
TEST_F(PropertyRecordRules, SaveAndCancel)
{
    TdtmHoldmark &m = module();
    m.qryProperty->edit();
    m.qryProperty->fieldByName(QStringLiteral("RECOFFNAME")).setValue(QString());
    EXPECT_FALSE(rules().SaveProperty());
    EXPECT_EQ(m_prompt.texts().last(), QStringLiteral("You must enter a Receiving Officer to Save or Exit this window."));
    // Fills the officer again, so that the location is the only thing missing at the next save.
    rules().SetOfficer(true, QStringLiteral("SGT. RIVERA"), QStringLiteral("E200"));
    m.qryProperty->fieldByName(QStringLiteral("LOCATION")).setValue(QString());
    EXPECT_FALSE(rules().SaveProperty());
    EXPECT_EQ(m_prompt.texts().last(), QStringLiteral("You must enter a Location to Save or Exit this window."));
    // Cancelling also throws away the blanked location, which lets the save at the end succeed.
    rules().CancelRecord();
    EXPECT_FALSE(m.qryProperty->isEditing());
    EXPECT_EQ(logRows(QStringLiteral("Cancel Property Record"), etCancel), 1);
    // Nothing is being edited now, so the count must stay at 1.
    rules().CancelRecord();
    EXPECT_EQ(logRows(QStringLiteral("Cancel Property Record"), etCancel), 1);

    // No edit() comes before this, so SetOfficer() has to work on a record that is only being
    // browsed.
    rules().SetOfficer(true, QStringLiteral("SGT. RIVERA"), QStringLiteral("E200"));
    EXPECT_TRUE(rules().SaveProperty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT RECOFFNO FROM HMIPROP WHERE PROPERTYNO = 'PROP0001'")).toString(), QStringLiteral("E200"));
}
