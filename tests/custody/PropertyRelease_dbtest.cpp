#include "booking/dmCell.h"
#include "custody/property/PropertyRecordRules.h"
#include "custody/property/PropertyReleaseActions.h"
#include "custody/property/faPropertyRec.h"
#include "platform/ui/ActionList.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "platform/db/Connection.h"
#include "platform/os/Clock.h"
#include "tests/custody/PropertySite.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>

using propertytest::PropertySite;

// PROP0001 complete (received date, time and officer), the cell module open,
// and the release dialogs answering as the test says: the recipient given,
// the container given; what they were shown is kept.
class PropertyRelease : public PropertySite {
protected:
    void SetUp() override
    {
        PropertySite::SetUp();
        exec(QStringLiteral("UPDATE HMIPROP SET RECDATE = :D, RECTIME = :T"),
             {{QStringLiteral("D"), QDateTime(QDate(2024, 5, 2), QTime(0, 0))}, {QStringLiteral("T"), QDateTime(QDate(1899, 12, 30), QTime(9, 30))}});
        m_cell = std::make_unique<TdtmCell>();
        dtmCell = m_cell.get();
        openGroup();
        m_rules = std::make_unique<TPropertyRecordRules>(module());
        TPropertyReleaseDialogs dialogs;
        dialogs.GetPropertyReleaseRecipient = [this](const QString &inmate, const QList<TItemForRelease> &items, IUserInformation *) {
            m_shownInmate = inmate;
            m_shown = items;
            return m_recipient;
        };
        dialogs.SelectSwapContainer = [this](const TPropertyGroup &group, IReportMaster *, const QList<TItemForRelease> &items,
                                             IUserInformation *) -> std::unique_ptr<TContainerInfo> {
            m_shownGroup = group;
            m_shown = items;
            if (!m_container) return nullptr;
            return std::make_unique<TContainerInfo>(m_container->first, m_container->second);
        };
        m_actions = std::make_unique<TPropertyReleaseActions>(module(), *m_rules, dialogs);
    }
    void TearDown() override
    {
        m_actions.reset();
        m_rules.reset();
        dtmCell = nullptr;
        m_cell.reset();
        PropertySite::TearDown();
    }
    QVariant column(const QString &key, const QString &name)
    {
        return scalar(QStringLiteral("SELECT %1 FROM HMPITEMS WHERE UNIQUEKEY = :K").arg(name), {{QStringLiteral("K"), key}});
    }
    void yes() { m_prompt.answerButton(plat::Button::Yes); }
    void no() { m_prompt.answerButton(plat::Button::No); }
    bool released(const QString &key) { return column(key, QStringLiteral("RELEASE")).toInt() != 0; }
    QVariant group(const QString &name) { return scalar(QStringLiteral("SELECT %1 FROM HMIPROP WHERE PROPERTYNO = 'PROP0001'").arg(name)); }
    int logRows(const QString &note)
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE NOTE2 = :N"), {{QStringLiteral("N"), note}});
    }
    // Whether another workstation can lock the record's items now (and lets them go again).
    bool othersCanLock()
    {
        plat::Connection other;
        other.setConnectionString(m_access.site.connectionString(QStringLiteral("JAIL")));
        other.setPrivateSession(true);
        const TQvColumnValues where{{QStringLiteral("BOOKNO"), QStringLiteral("B24-0001")}, {QStringLiteral("PROPERTYNO"), QStringLiteral("PROP0001")}};
        try {
            LockRecordsWhere(other, QStringLiteral("HMPITEMS"), where);
        } catch (const EQvDBLockError &) {
            return false;
        }
        UnlockRecordsWhere(other, QStringLiteral("HMPITEMS"), where);
        return true;
    }
    // Return data typed, the "Release All Items" box ticked.
    void returnTyped()
    {
        plat::Dataset &p = *module().qryProperty;
        p.edit();
        p.fieldByName(QStringLiteral("RETDATE")).setValue(QDateTime(QDate(2024, 5, 9), QTime(0, 0)));
        p.fieldByName(QStringLiteral("RETTIME")).setValue(QDateTime(QDate(1899, 12, 30), QTime(14, 0)));
        p.fieldByName(QStringLiteral("RETOFFNAME")).setValue(QStringLiteral("PAT OFFICER"));
        p.fieldByName(QStringLiteral("RETOFFNO")).setValue(QStringLiteral("E100"));
    }

    std::unique_ptr<TdtmCell> m_cell;
    std::unique_ptr<TPropertyRecordRules> m_rules;
    std::unique_ptr<TPropertyReleaseActions> m_actions;
    TMniResult m_recipient;
    std::optional<std::pair<int, QString>> m_container;
    QString m_shownInmate;
    QList<TItemForRelease> m_shown;
    TPropertyGroup m_shownGroup;
};

// A cash row and an item chosen: the dialog lists the cash as refused and
// only the item goes; a container reads free exactly when no unreleased item
// of the booking is left in it. Unreleasing brings back only released items
// and marks their containers in use again. Each item changed is logged.
TEST_F(PropertyRelease, ReleaseAndUnreleaseChosenItems)
{
    const QString wallet = item(1, QStringLiteral("WALLET"), 101, true);
    const QString jeans = item(2, QStringLiteral("BLUE JEANS"), 101);
    const QString shirt = item(3, QStringLiteral("SHIRT"), 102);
    exec(QStringLiteral("UPDATE CFGPROPC SET AVAILABLE = 0"));
    openGroup();
    m_recipient = {QStringLiteral("P9"), QStringLiteral("DOE, JANE")};

    yes();
    m_actions->ReleaseSelectedItems({wallet, jeans});
    ASSERT_EQ(m_shown.size(), 2);
    EXPECT_EQ(m_shownInmate, QStringLiteral("ADAMS, JOHN"));
    EXPECT_EQ(m_shown.at(0).ErrorMessage, QStringLiteral("Money can't be returned or released from here."));
    EXPECT_TRUE(m_shown.at(1).ErrorMessage.isEmpty());
    EXPECT_FALSE(released(wallet));
    EXPECT_TRUE(released(jeans));
    EXPECT_EQ(column(jeans, QStringLiteral("RELEASENAME")).toString(), QStringLiteral("DOE, JANE"));
    EXPECT_EQ(column(jeans, QStringLiteral("RELEASETOMNI")).toString(), QStringLiteral("P9"));
    EXPECT_FALSE(column(jeans, QStringLiteral("ReleasedDateTime")).isNull());
    EXPECT_FALSE(containerAvailable(101)) << "the cash is still in it";
    EXPECT_EQ(logRows(QStringLiteral("Release Property Item")), 1);

    yes();
    m_actions->ReleaseSelectedItems({shirt});
    EXPECT_TRUE(released(shirt));
    EXPECT_TRUE(containerAvailable(102));
    EXPECT_TRUE(module().qryPropItems->fieldByName(QStringLiteral("RELEASE")).asBoolean()) << "the list shows the release";

    // Cancelled: nothing is released.
    m_recipient = {};
    yes();
    m_actions->ReleaseSelectedItems({wallet});
    EXPECT_FALSE(released(wallet));

    yes();
    m_actions->UnreleaseSelectedItems({wallet, shirt});
    EXPECT_FALSE(released(shirt));
    EXPECT_TRUE(column(shirt, QStringLiteral("ReleasedDateTime")).isNull());
    EXPECT_EQ(column(shirt, QStringLiteral("RELEASENAME")).toString(), QString());
    EXPECT_FALSE(containerAvailable(102));
    EXPECT_TRUE(released(jeans));
    EXPECT_EQ(logRows(QStringLiteral("Unrelease Property Item")), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT EVENT FROM JAILTRANSLOG WHERE NOTE2 = 'Unrelease Property Item'")).toInt(), int(etUpdate));
}

// What the commands are enabled by: the release right, the chosen rows, the
// box and the return data.
TEST_F(PropertyRelease, CommandsFollowTheChosenRows)
{
    const QString wallet = item(1, QStringLiteral("WALLET"), 101, true);
    const QString kept = item(2, QStringLiteral("GLASSES"), 0, false, true);
    const QString jeans = item(3, QStringLiteral("BLUE JEANS"), 101, false, false, true);
    openGroup();
    TPropertyFrameState s = m_rules->ModuleState();
    s.ReleaseProperty = QStringLiteral("FA");
    auto chosen = [&](const QStringList &keys) {
        m_actions->DescribeChosen(keys, s);
        return std::pair{s.ChosenReleasable, s.ChosenReleased};
    };
    // Cash outside the inmate's account counts as releasable; a kept item does not.
    EXPECT_EQ(chosen({wallet}), std::pair(true, false));
    EXPECT_EQ(chosen({kept}), std::pair(false, false));
    EXPECT_EQ(chosen({kept, jeans}), std::pair(false, true));
    m_actions->DescribeChosen({wallet, jeans}, s);
    EXPECT_TRUE(TPropertyReleaseActions::ReleaseSelectedEnabled(s));
    EXPECT_TRUE(TPropertyReleaseActions::UnreleaseEnabled(s));
    EXPECT_TRUE(TPropertyReleaseActions::SwapContainerEnabled(s));
    EXPECT_TRUE(TPropertyReleaseActions::ReleaseAllEnabled(s));
    EXPECT_FALSE(TPropertyReleaseActions::ReleaseGroupEnabled(s));
    s.ReleaseAllTicked = true;
    EXPECT_FALSE(TPropertyReleaseActions::ReleaseGroupEnabled(s)) << "no return data yet";
    s.ReturnFilled = true;
    EXPECT_TRUE(TPropertyReleaseActions::ReleaseGroupEnabled(s));
    s.AddProperty = QStringLiteral("LA");
    EXPECT_FALSE(TPropertyReleaseActions::UnreleaseEnabled(s));
    EXPECT_FALSE(TPropertyReleaseActions::SwapContainerEnabled(s));
    EXPECT_TRUE(TPropertyReleaseActions::ReleaseSelectedEnabled(s));
    s.ReleaseProperty = QStringLiteral("LA");
    EXPECT_FALSE(TPropertyReleaseActions::ReleaseSelectedEnabled(s));
    EXPECT_FALSE(TPropertyReleaseActions::ReleaseAllEnabled(s));
    returnTyped();
    EXPECT_TRUE(m_rules->ModuleState().ReturnFilled);
}

// "Release To Inmate" is one transaction: a failure after the record was
// posted (the log row refused) leaves record, items and containers as they
// were, with no log row and no lock; then it goes through.
TEST_F(PropertyRelease, ReleaseToInmateIsAllOrNothing)
{
    const QString jeans = item(1, QStringLiteral("BLUE JEANS"), 101);
    const QString wallet = item(2, QStringLiteral("WALLET"), 102, true);
    exec(QStringLiteral("UPDATE CFGPROPC SET AVAILABLE = 0"));
    openGroup();
    returnTyped();
    refuse(QStringLiteral("JAILTRANSLOG"), QStringLiteral("INSERT"));
    yes();
    EXPECT_ANY_THROW(m_actions->ReleaseToInmate());
    allow(QStringLiteral("JAILTRANSLOG"), QStringLiteral("INSERT"));
    EXPECT_EQ(group(QStringLiteral("PROPRELEASE")).toInt(), 0);
    EXPECT_FALSE(released(jeans));
    EXPECT_FALSE(released(wallet));
    EXPECT_FALSE(containerAvailable(101));
    EXPECT_FALSE(containerAvailable(102));
    EXPECT_EQ(logRows(QStringLiteral("Release To Inmate")), 0);
    EXPECT_FALSE(m_rules->GroupReleased());
    EXPECT_TRUE(othersCanLock());

    returnTyped();
    yes();
    ASSERT_TRUE(m_actions->ReleaseToInmate());
    EXPECT_EQ(group(QStringLiteral("PROPRELEASE")).toInt(), 1);
    EXPECT_EQ(group(QStringLiteral("RELEASETONAME")).toString(), QStringLiteral("ADAMS, JOHN"));
    EXPECT_EQ(group(QStringLiteral("RELEASETOMNINO")).toString(), QStringLiteral("P1"));
    EXPECT_EQ(group(QStringLiteral("RETOFFNAME")).toString(), QStringLiteral("PAT OFFICER"));
    for (const QString &key : {jeans, wallet}) {
        EXPECT_TRUE(released(key));
        EXPECT_EQ(column(key, QStringLiteral("RELEASENAME")).toString(), QStringLiteral("ADAMS, JOHN"));
    }
    EXPECT_TRUE(containerAvailable(101));
    EXPECT_TRUE(containerAvailable(102));
    EXPECT_EQ(logRows(QStringLiteral("Release To Inmate")), 1);
    EXPECT_TRUE(othersCanLock());
    // A second time it is refused.
    EXPECT_FALSE(m_actions->ReleaseToInmate());
    EXPECT_EQ(m_prompt.texts().last(), QStringLiteral("This property record has already been released."));
}

// Undoing the release of a record to a relative brings back what that
// release released, cash included, with its containers in use; an item
// released alone before, to the same person, stays released. Answered No,
// nothing changes.
TEST_F(PropertyRelease, UndoingARecordReleaseKeepsEarlierItemReleases)
{
    plat::FixedClock clock(QDateTime(QDate(2024, 5, 9), QTime(10, 0)));
    plat::ClockScope clockScope(clock);
    const QString jeans = item(1, QStringLiteral("BLUE JEANS"), 101);
    const QString wallet = item(2, QStringLiteral("WALLET"), 101, true);
    const QString shirt = item(3, QStringLiteral("SHIRT"), 102);
    exec(QStringLiteral("UPDATE CFGPROPC SET AVAILABLE = 0"));
    openGroup();
    m_recipient = {QString(), QStringLiteral("DOE, JANE")};
    yes();
    m_actions->ReleaseSelectedItems({shirt});
    ASSERT_TRUE(released(shirt));

    clock.advanceSecs(600);
    returnTyped();
    yes();
    ASSERT_TRUE(m_actions->ReleaseToRelative());
    // Cash goes with the record, so it is listed among what is released.
    ASSERT_EQ(m_shown.size(), 3);
    EXPECT_TRUE(m_shown.at(1).ErrorMessage.isEmpty()) << m_shown.at(1).ErrorMessage.toStdString();
    EXPECT_FALSE(m_shown.at(2).ErrorMessage.isEmpty()) << "released before";
    EXPECT_TRUE(group(QStringLiteral("RELEASETOMNINO")).isNull()) << "a typed name has no person number";
    EXPECT_TRUE(released(wallet));
    EXPECT_EQ(column(jeans, QStringLiteral("RELEASETOMNI")).toString(), QString());
    EXPECT_TRUE(containerAvailable(101));
    EXPECT_EQ(logRows(QStringLiteral("Release To Relative")), 1);

    no();
    EXPECT_FALSE(m_actions->ReleaseAllCleared());
    EXPECT_EQ(group(QStringLiteral("PROPRELEASE")).toInt(), 1);
    EXPECT_TRUE(released(jeans));

    clock.advanceSecs(600);
    yes();
    ASSERT_TRUE(m_actions->ReleaseAllCleared());
    EXPECT_EQ(group(QStringLiteral("PROPRELEASE")).toInt(), 0);
    EXPECT_EQ(group(QStringLiteral("RELEASETONAME")).toString(), QString());
    EXPECT_TRUE(group(QStringLiteral("RETDATE")).isNull());
    EXPECT_FALSE(released(jeans));
    EXPECT_FALSE(released(wallet));
    EXPECT_TRUE(released(shirt)) << "released alone, before the record was";
    EXPECT_FALSE(containerAvailable(101));
    EXPECT_TRUE(containerAvailable(102));
    EXPECT_FALSE(m_rules->GroupReleased());
    EXPECT_TRUE(othersCanLock());
}

// Items moved after a location change take the new container and the
// record's location; the new container is in use, the old one free, and the
// record's items are free to lock afterwards. Refused items stay.
TEST_F(PropertyRelease, ItemsMoveToAContainerOfTheRecordsLocation)
{
    const QString jeans = item(1, QStringLiteral("BLUE JEANS"), 101);
    const QString shirt = item(2, QStringLiteral("SHIRT"), 102);
    const QString kept = item(3, QStringLiteral("GLASSES"), 0, false, true);
    exec(QStringLiteral("UPDATE CFGPROPC SET AVAILABLE = 0 WHERE CONTAINERID IN (101, 102)"));
    openGroup();

    // Within the location: the old container is freed once empty.
    m_container = std::pair{103, QStringLiteral("3")};
    ASSERT_TRUE(m_actions->SwapContainer({jeans, kept}));
    EXPECT_EQ(m_shown.at(1).ErrorMessage, QStringLiteral("Item kept by inmate."));
    EXPECT_EQ(column(jeans, QStringLiteral("CONTAINERID")).toInt(), 103);
    EXPECT_EQ(column(kept, QStringLiteral("CONTAINERID")).toInt(), 0);
    EXPECT_TRUE(containerAvailable(101));
    EXPECT_FALSE(containerAvailable(103));

    // The record moves to the annex cage: the items lose their containers.
    yes();
    TPickedLocation cageLocation{cage, QStringLiteral("CAGE"), QStringLiteral("Annex Property Cage")};
    ASSERT_TRUE(m_rules->ChangeLocation(cageLocation));
    EXPECT_EQ(column(shirt, QStringLiteral("LOCKEY")).toInt(), 0);
    EXPECT_TRUE(containerAvailable(102)) << "emptied by the location change";

    m_container = std::pair{201, QStringLiteral("C1")};
    ASSERT_TRUE(m_actions->SwapContainer({jeans, shirt}));
    EXPECT_EQ(m_shownGroup.LocationId, cage);
    for (const QString &key : {jeans, shirt}) {
        EXPECT_EQ(column(key, QStringLiteral("CONTAINERID")).toInt(), 201);
        EXPECT_EQ(column(key, QStringLiteral("LOCKEY")).toInt(), cage);
        EXPECT_EQ(column(key, QStringLiteral("LOCATION")).toString(), QStringLiteral("C1"));
    }
    EXPECT_FALSE(containerAvailable(201));
    EXPECT_TRUE(containerAvailable(103));
    EXPECT_TRUE(othersCanLock());

    // No container chosen: nothing moves.
    m_container.reset();
    EXPECT_FALSE(m_actions->SwapContainer({jeans}));
    EXPECT_EQ(column(jeans, QStringLiteral("CONTAINERID")).toInt(), 201);
}

// As the officer meets them on the frame: the grid's menu follows the chosen
// row; the box opens the return data, after which the record goes to the
// inmate and its group stays closed.
TEST_F(PropertyRelease, TheFramesReleaseCommands)
{
    const QString jeans = item(1, QStringLiteral("BLUE JEANS"), 101);
    openGroup();
    TfraPropertyRec frame(module());
    frame.InitializePropGUI();
    frame.Actions()->update();
    EXPECT_TRUE(frame.actReleaseSelectedItem->isEnabled());
    EXPECT_TRUE(frame.actSwapContainer->isEnabled());
    EXPECT_FALSE(frame.actUnrelease->isEnabled());
    EXPECT_TRUE(frame.actReleaseAllProperties->isEnabled());
    EXPECT_FALSE(frame.actReleaseToInmate->isEnabled());
    EXPECT_FALSE(frame.grpReturn->isEnabled());

    // The box is the record's: "&Edit Record" opens it.
    frame.actEdit->trigger();
    frame.chkReleaseAll->click();
    ASSERT_TRUE(frame.chkReleaseAll->isChecked());
    EXPECT_TRUE(frame.grpReturn->isEnabled());
    returnTyped();
    frame.Actions()->update();
    ASSERT_TRUE(frame.actReleaseToInmate->isEnabled());
    EXPECT_TRUE(frame.actReleaseToRelative->isEnabled());
    yes();
    frame.actReleaseToInmate->trigger();
    EXPECT_TRUE(released(jeans));
    EXPECT_FALSE(frame.grpRecord->isEnabled());
    frame.actEdit->trigger();
    EXPECT_FALSE(frame.grpRecord->isEnabled()) << "closed until the frame goes";
    frame.Actions()->update();
    EXPECT_FALSE(frame.actReleaseSelectedItem->isEnabled());
    EXPECT_FALSE(frame.actUnrelease->isEnabled()) << "the record is released";
}
