/*
 * Runs the two container queries, those a booking uses and those that are free, against a test
 * database. For each case place() writes containers and items under a new location key, and
 * names() then opens a query for that key and collects the names in the order they come. The cases
 * of a test share one database without cleaning up; the separate keys keep their rows apart.
 */
#include "custody/property/PropertyItemCommon.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvUniqueID.h"
#include "platform/db/Connection.h"
#include "tests/support/TestSite.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// A location's containers, the items that name them, and what the two lists
// show for booking B1.
struct ContainerCase {
    const char *what;
    // Inserted in the order given, so a result in another order owes it to the query's sorting.
    QStringList containers;
    struct Item {
        QString container; // empty: no container
        QString booking;
        bool released;
    };
    QList<Item> items;
    // Compared as whole lists, so a right name in the wrong place fails as well.
    QStringList inUseByB1, free;
};

class ContainerLists : public ::testing::Test {
protected:
    ContainerLists() { jail.setConnectionString(site.connectionString(QStringLiteral("JAIL"))); }

    // The case's location (its own key) with its containers and items; answers the key.
    int place(const ContainerCase &c)
    {
        // Counting starts at 1, which leaves 0 free to stand for no location in the items below.
        const int location = ++m_location;
        for (const QString &name : c.containers)
            jail.exec(QStringLiteral("INSERT INTO CFGPROPC (CONTAINERID, LOCKEY, CONTAINER, AVAILABLE, UNIQUEKEY) VALUES (:ID, :L, :N, 1, :K)"),
                      {{QStringLiteral("ID"), idOf(location, name)},
                       {QStringLiteral("L"), location},
                       {QStringLiteral("N"), name},
                       {QStringLiteral("K"), GetUniqueID()}});
        // An item's container should be one of the case's own names: idOf() gives an id to an
        // unknown name too, and the item would then point at a container that was not inserted.
        for (const ContainerCase::Item &i : c.items)
            jail.exec(QStringLiteral("INSERT INTO HMPITEMS (PROPERTYNO, BOOKNO, LOCKEY, CONTAINERID, RELEASE, UNIQUEKEY) "
                                     "VALUES ('PROP0001', :B, :L, :C, :R, :K)"),
                      {{QStringLiteral("B"), i.booking},
                       {QStringLiteral("L"), i.container.isEmpty() ? 0 : location},
                       {QStringLiteral("C"), i.container.isEmpty() ? 0 : idOf(location, i.container)},
                       {QStringLiteral("R"), i.released ? 1 : 0},
                       {QStringLiteral("K"), GetUniqueID()}});
        return location;
    }
    // Container ids are unique over all locations.
    int idOf(int location, const QString &name)
    {
        // A name keeps its index for the whole test. In the first case "100", "2" and "10" become
        // 1001, 1002 and 1003 at location 1, and "2" at location 2 is 2002. Ids stay distinct for
        // up to 1000 different names.
        if (!m_names.contains(name)) m_names << name;
        return location * 1000 + int(m_names.indexOf(name)) + 1;
    }
    static QStringList names(TQvMSQuery &q, int location, const QString &booking = {})
    {
        // Closed before the parameters change, so that open() runs with the new values and not on
        // the previous case's rows.
        q.close();
        q.params().set(QStringLiteral("locationId"), location);
        // Only the in-use query is given a booking; the calls for free containers leave it out.
        if (!booking.isEmpty()) q.params().set(QStringLiteral("BookingNumber"), booking);
        q.open();
        QStringList out;
        for (q.first(); !q.eof(); q.next()) out << q.fieldByName(QStringLiteral("CONTAINER")).asString();
        q.close();
        return out;
    }

    // Declared before the connection, so the connection is destroyed first, while its database
    // site still exists.
    testsupport::TestSite site;
    plat::Connection jail;
    int m_location = 0;
    QStringList m_names;
};

} // namespace

// Numbers sort by value until one name is not a number; a container is in use
// by whoever has an unreleased item in it, and free only when nobody has.
TEST_F(ContainerLists, OrderAndUseOfTheContainersOfALocation)
{
    // In text order "10" comes before "1e5" and "1e5" before "2", which is how the third case
    // shows that one odd name switches the whole list. In the last case container 4 holds both a
    // released and an unreleased item of B1: one unreleased item is enough, and the name appears
    // once.
    const QList<ContainerCase> cases{
        {"numbers by value", {"100", "2", "10"}, {}, {}, {"2", "10", "100"}},
        {"one name not a number: text order", {"100", "A1", "2", "10"}, {}, {}, {"10", "100", "2", "A1"}},
        {"a number that is not digits only counts as text", {"2", "10", "1e5"}, {}, {}, {"10", "1e5", "2"}},
        {"another booking's container is in neither list",
         {"1", "2", "3"},
         {{"2", "B2", false}, {"3", "B1", false}},
         {"3"},
         {"1"}},
        {"a container whose items are all released is free",
         {"7", "8"},
         {{"7", "B1", true}, {"7", "B2", true}, {"8", "B1", false}},
         {"8"},
         {"7"}},
        {"an item without a container uses none", {"4", "5"}, {{"", "B1", false}, {"", "B2", false}}, {}, {"4", "5"}},
        {"the inmate's containers by value", {"30", "4", "200"}, {{"200", "B1", false}, {"4", "B1", false}, {"4", "B1", true}}, {"4", "200"}, {"30"}},
    };
    TdmPropertyCommon module;
    // The module's queries are pointed at the test database before any of them is opened.
    for (TQvMSQuery *q : {module.qryInmateContainers, module.qryAvailableContainers}) q->setConnection(&jail);
    for (const ContainerCase &c : cases) {
        const int location = place(c);
        EXPECT_EQ(names(*module.qryInmateContainers, location, QStringLiteral("B1")), c.inUseByB1) << c.what;
        EXPECT_EQ(names(*module.qryAvailableContainers, location), c.free) << c.what;
    }
}

// The lists read the location's own containers only, and the in-use list
// only the items of that location.
TEST_F(ContainerLists, ListsKeepToTheirLocation)
{
    TdmPropertyCommon module;
    for (TQvMSQuery *q : {module.qryInmateContainers, module.qryAvailableContainers}) q->setConnection(&jail);
    // Both locations have a container named "1", with ids 1001 and 2001. The item names 1001 only,
    // so "1" must still be free at the second location.
    const int first = place({"first", {"1", "2"}, {{"1", "B1", false}}, {}, {}});
    const int second = place({"second", {"1", "3"}, {}, {}, {}});
    EXPECT_EQ(names(*module.qryInmateContainers, first, QStringLiteral("B1")), QStringList{QStringLiteral("1")});
    EXPECT_EQ(names(*module.qryInmateContainers, second, QStringLiteral("B1")), QStringList());
    EXPECT_EQ(names(*module.qryAvailableContainers, second), (QStringList{QStringLiteral("1"), QStringLiteral("3")}));
}
