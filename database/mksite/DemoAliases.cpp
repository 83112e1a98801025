/*
 * Gives a fixed share of the demo inmates and visitors an alias, and some of them a street name.
 * The people are chosen by stepping through ordered key lists, so the choice is repeatable. Rows
 * for both tables go through batches that are flushed at the end.
 */
#include "database/mksite/DemoAliases.h"

#include "database/mksite/DemoRows.h"
#include "foundation/QvUniqueID.h"

#include <QSqlQuery>

namespace parlane {

const QStringList &demoAliasLastNames()
{
    static const QStringList names = {QStringLiteral("ZANDERVELT"), QStringLiteral("QUILLAN"), QStringLiteral("VORSHAW"),
                                      QStringLiteral("ELLINGSWORTH"), QStringLiteral("MARCHETTY")};
    return names;
}

namespace {

const QStringList kStreetNames = {QStringLiteral("SHORTY"), QStringLiteral("BIG MAC"), QStringLiteral("LEFTY"),
                                  QStringLiteral("SMOKE"), QStringLiteral("DEUCE")};

QStringList column(plat::Session &s, const QString &sql)
{
    QStringList out;
    QSqlQuery q = s.exec(sql);
    while (q.next()) out << q.value(0).toString();
    return out;
}

} // namespace

void demoAliases(OpenSite &site)
{
    plat::Session &session = *site.session;
    BatchInsert akas(session, QStringLiteral("MNI_AKA"),
                     {QStringLiteral("VORNID"), QStringLiteral("LNAME"), QStringLiteral("FNAME"), QStringLiteral("MNAME"),
                      QStringLiteral("UNIQUEKEY")});
    BatchInsert streets(session, QStringLiteral("MNI_SNAM"),
                        {QStringLiteral("VORNID"), QStringLiteral("STREETNAME"), QStringLiteral("UNIQUEKEY")});
    const QStringList &last = demoAliasLastNames();
    int n = 0;
    // n runs on across both groups and rotates the names, while i restarts for each group and
    // gives even positions a street name. The eighth alias, n = 7, takes last name 7 % 5 = 2,
    // VORSHAW.
    const auto give = [&](const QString &vornid, int i) {
        akas.add({vornid, last.at(n % last.size()), QStringLiteral("JOHNNIE"), QVariant(QMetaType::fromType<QString>()), GetUniqueID()});
        if (i % 2 == 0) streets.add({vornid, kStreetNames.at(n % kStreetNames.size()), GetUniqueID()});
        ++n;
    };
    const QStringList inmates = column(session, QStringLiteral("SELECT VORNID FROM HOLDMARK ORDER BY BOOKNO"));
    // Passing i / 7 numbers the chosen people 0, 1, 2, so inmates 0 and 14 get a street name and
    // inmate 7 does not.
    for (int i = 0; i < inmates.size(); i += 7) give(inmates.at(i), i / 7);
    const QStringList visitors = column(session, QStringLiteral("SELECT DISTINCT VVORNID FROM HMVISIT ORDER BY VVORNID"));
    for (int i = 0; i < visitors.size(); i += 11) give(visitors.at(i), i / 11);
    akas.flush();
    streets.flush();
}

} // namespace parlane
