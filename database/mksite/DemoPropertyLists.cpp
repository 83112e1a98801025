// The demo site's property storage and the jail property it issues.

#include "database/mksite/DemoBookingRecordsInternal.h"
#include "foundation/QvUniqueID.h"

namespace parlane {

// Writes the property types, the two storage locations, the cage's bins and the two report texts,
// and answers the keys of the locations so that the caller can file property under them.
DemoPropertyStorage demoPropertyStorage(plat::Session &s)
{
    const QList<QPair<const char *, const char *>> types = {{"20001", "CASH"},        {"20002", "CLOTHING"},
                                                            {"20003", "JEWELRY"},     {"20004", "DOCUMENTS"},
                                                            {"20005", "ELECTRONICS"}, {"20006", "PERSONAL ITEMS"}};
    // Raised before each use, so the types are numbered in list order: CASH gets 1 and PERSONAL
    // ITEMS 6. Moving an entry in the list changes its priority.
    int priority = 0;
    for (const auto &[code, description] : types)
        s.exec(QStringLiteral("INSERT INTO CfgChoices (GroupID, CHOICEID, Priority, LongDescr, UniqueKey) VALUES ('20', ?, ?, ?, ?)"),
               {QLatin1String(code), ++priority, QLatin1String(description), GetUniqueID()});
    // One statement writes both rows, and the two bound keys go to PROP and CAGE in that order.
    s.exec(QStringLiteral("INSERT INTO CFGPROPL (LOCATIONCODE, LOCATION, ALLOW, ONLOC, AVAILABLE, DefaultLocation, UNIQUEKEY) "
                          "VALUES ('PROP', 'Property Room', 500, 0, 1, 1, ?), ('CAGE', 'Annex Property Cage', 40, 0, 1, 0, ?)"),
           {GetUniqueID(), GetUniqueID()});
    DemoPropertyStorage storage;
    // The insert above does not set LOCKEY, so it is read back by location code. If no row came
    // back, the value(0) calls would give 0 and not fail on an empty list.
    storage.roomKey = s.fetchAll(QStringLiteral("SELECT LOCKEY FROM CFGPROPL WHERE LOCATIONCODE = 'PROP'")).rows.value(0).value(0).toLongLong();
    storage.cageKey = s.fetchAll(QStringLiteral("SELECT LOCKEY FROM CFGPROPL WHERE LOCATIONCODE = 'CAGE'")).rows.value(0).value(0).toLongLong();
    // Only the cage gets containers, and cageKey must have been read by now because each row
    // stores it. Bin 1 becomes container 20001 named B1, bin 12 becomes 20012 named B12.
    for (int bin = 1; bin <= 12; ++bin)
        s.exec(QStringLiteral("INSERT INTO CFGPROPC (CONTAINERID, LOCKEY, LOCATIONCODE, CONTAINER, AVAILABLE, UNIQUEKEY) "
                              "VALUES (?, ?, 'CAGE', ?, 1, ?)"),
               {20000 + bin, storage.cageKey, QStringLiteral("B%1").arg(bin), GetUniqueID()});
    // The two texts have fixed keys, unlike the other rows of this function, so they are the same
    // on every site generated.
    s.exec(QStringLiteral("INSERT INTO CFGCustomReportText (UniqueKey, OwnerModule, ReportName, ReportSection, Pos, ReportText) "
                          "VALUES (?, 'Jail', 'Property Report', 'Acknowledgement', 1, ?), "
                          "(?, 'Jail', 'Property Report', 'Release', 1, ?)"),
           {QStringLiteral("0qqUccMQL9o8goDM0PyhOr"),
            QStringLiteral("<p>I have checked the items listed above. They are a complete record of the property taken "
                           "from me at booking and are kept by the facility until my release.</p>"),
            QStringLiteral("1tYaiBpMz0393Vjw8Q4MxB"),
            QStringLiteral("<p>I have received the property marked released above in the condition listed. "
                           "The facility holds no further claim to it.</p>")});
    return storage;
}

// Inserts the items and then answers the same list, so the caller has their keys and sizes without
// reading the tables again.
QList<DemoIssuableItem> demoIssuableItems(plat::Session &s)
{
    const QList<DemoIssuableItem> items = {
        {"DEMOISSUE1", "Jumpsuit", true, {QStringLiteral("S"), QStringLiteral("M"), QStringLiteral("L"), QStringLiteral("XL"), QStringLiteral("2XL")}},
        {"DEMOISSUE2", "Blanket", true, {}},
        {"DEMOISSUE3", "Towel & Washcloth", false, {}},
        {"DEMOISSUE4", "Sandals", false, {QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12")}},
        {"DEMOISSUE5", "Hygiene Kit", false, {}},
        {"DEMOISSUE6", "Mattress", false, {}}};
    // The item row goes in before its sizes, which name it by its key in CfgIssuePropFKey.
    for (const DemoIssuableItem &i : items) {
        s.exec(QStringLiteral("INSERT INTO CfgIssueProp (Description, Defaulted, UniqueKey) VALUES (?, ?, ?)"),
               {QLatin1String(i.description), i.defaulted ? 1 : 0, QLatin1String(i.key)});
        // The count starts again for each item and gives the position of the size, not the size
        // itself: the jumpsuit's L is DEMOISSUE1S3 and sandals in size 8 are DEMOISSUE4S1. An item
        // with an empty size list, such as the blanket, gets no size rows.
        int n = 0;
        for (const QString &size : i.sizes)
            s.exec(QStringLiteral("INSERT INTO CfgIssuePropSize (CfgIssuePropFKey, Description, UniqueKey) VALUES (?, ?, ?)"),
                   {QLatin1String(i.key), size, QStringLiteral("%1S%2").arg(QLatin1String(i.key)).arg(++n)});
    }
    return items;
}

} // namespace parlane
