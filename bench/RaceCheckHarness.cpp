/*
 * Gives the racing desks a line protocol over standard input and output, and the races short
 * queries to judge the site with. A desk takes its booking in hand with holdBooking, prints ready
 * and blocks in waitForGo until it reads go, then reports what it was told and how it ended. The
 * checks set counts from the tables against the wins among those reports.
 */
#include "bench/RaceCheckHarness.h"
#include "booking/dmHoldmark.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"

#include <QSqlQuery>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

namespace racecheck {

void waitForGo()
{
    std::printf("ready\n");
    // Output to a pipe is buffered, so without the flush the desk would block below with its ready
    // still unsent.
    std::fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line))
        if (line == "go") return;
    // The input ended without a go, so the desk leaves with code 3 and doesn't carry on to its
    // write.
    std::exit(3);
}

void report(const char *what, const QString &text)
{
    QString line = text;
    // A report must stay on one line, so line breaks in a message become spaces.
    line.replace(u'\n', u' ').replace(u'\r', u' ');
    std::printf("%s %s\n", what, qPrintable(line));
    std::fflush(stdout);
}

QString text(plat::Connection &c, const QString &sql, const plat::ParamList &params) { return c.scalar(sql, params).toString(); }

void holdBooking(TdtmHoldmark &hm, const QString &bookNo)
{
    hm.SignIn(kOfficer);
    hm.xsFacilityID = QStringLiteral("MAIN");
    hm.xsFacilityDesc = QStringLiteral("Main Jail");
    const QString key = text(*hm.dbJAIL, QStringLiteral("SELECT UNIQUEKEY FROM HOLDMARK WHERE BOOKNO = :B"), {{QStringLiteral("B"), bookNo}});
    ReopenWithParam(*hm.tblHoldmark, QStringLiteral("BOOKNO;UNIQUEKEY"), QVariantList{bookNo, key});
    hm.xsHMNO = bookNo;
    hm.xsHMMNINO = hm.tblHoldmark->fieldByName(QStringLiteral("VORNID")).asString();
    hm.xsInmateRecordUniqueKey = key;
    hm.xsJailTableInUse = hm.tblHoldmark;
}

// A null or a value that is no number comes back as 0.
int count(plat::Connection &c, const QString &sql, const plat::ParamList &params) { return c.scalar(sql, params).toInt(); }

QStringList column(plat::Connection &c, const QString &sql, const plat::ParamList &params)
{
    QStringList out;
    QSqlQuery q = c.exec(sql, params);
    while (q.next()) out << q.value(0).toString();
    return out;
}

QString inList(const QStringList &values)
{
    QStringList quoted;
    // Quotes inside a value are doubled: O'Brien becomes 'O''Brien'. The loop takes copies because
    // replace changes the string in place.
    for (QString v : values) quoted << u'\'' + v.replace(u'\'', QStringLiteral("''")) + u'\'';
    // IN () is not valid SQL, so an empty list still yields one quoted value.
    return quoted.isEmpty() ? QStringLiteral("''") : quoted.join(QStringLiteral(", "));
}

int wins(const QList<DeskRun> &runs)
{
    int n = 0;
    for (const DeskRun &r : runs) n += r.result == u"won";
    return n;
}

} // namespace racecheck
