// Demo booking records. The same site gets the same rows every time; dates
// follow each booking's own booking time.

#include "database/mksite/DemoBookingRecords.h"

#include "database/mksite/DemoRows.h"
#include "foundation/QvUniqueID.h"
#include "platform/db/Value.h"
#include "platform/os/Clock.h"

#include <QDateTime>
#include <QSqlQuery>

namespace parlane {

namespace {

QString number(const char *prefix, int value, int digits)
{
    return QLatin1String(prefix) + QStringLiteral("%1").arg(value, digits, 10, QChar(u'0'));
}

QDateTime dayOf(const QDateTime &t) { return QDateTime(t.date(), QTime(0, 0)); }
QDateTime timeOf(const QDateTime &t) { return QDateTime(plat::Values::timeOnlyDay(), t.time()); }

// Code lists with fixed keys, so that the rows below can name them.
void codeLists(plat::Session &s)
{
    const QList<QPair<const char *, const char *>> watchTypes = {
        {"SUI", "Suicide watch"}, {"MED", "Medical observation"}, {"SEG", "Disciplinary segregation"}};
    int i = 0;
    for (const auto &[code, description] : watchTypes)
        s.exec(QStringLiteral("INSERT INTO CfgWatchType (Code, Description, TimeInterval, UniqueKey) VALUES (?, ?, ?, ?)"),
               {QLatin1String(code), QLatin1String(description), i == 0 ? 15.0 : 30.0, QStringLiteral("DEMOWATCH%1").arg(++i)});
    i = 0;
    for (const char *skill : {"Cooking", "Carpentry", "Laundry", "Groundskeeping", "Welding"})
        s.exec(QStringLiteral("INSERT INTO CfgProgramAvailableSkills (AvailableSkills, UniqueKey) VALUES (?, ?)"),
               {QLatin1String(skill), QStringLiteral("DEMOSKILL%1").arg(++i)});
    i = 0;
    for (const char *program : {"Kitchen", "Laundry", "Grounds"})
        s.exec(QStringLiteral("INSERT INTO CfgProgramTypes (Description, UniqueKey) VALUES (?, ?)"),
               {QLatin1String(program), QStringLiteral("DEMOPROGRAM%1").arg(++i)});
    for (const auto &[code, description] : QList<QPair<const char *, const char *>>{
             {"T1", "Kitchen worker"}, {"T2", "Laundry worker"}, {"T3", "Outside crew"}, {"TX", "Former trusty"}})
        s.exec(QStringLiteral("INSERT INTO CFGTRUSTYSTATUS (TRUSTY_STATUS, TRUSTY_STATUS_DESC, Active, UNIQUEKEY) VALUES (?, ?, ?, ?)"),
               {QLatin1String(code), QLatin1String(description), QLatin1String(code) == u"TX" ? 0 : 1, GetUniqueID()});
    for (const char *type : {"Fight", "Contraband", "Medical emergency", "Property damage"})
        s.exec(QStringLiteral("INSERT INTO CfgIncidentTypes (Description, UniqueKey) VALUES (?, ?)"), {QLatin1String(type), GetUniqueID()});
    for (const char *condition : {"Calm", "Agitated", "Hostile", "Withdrawn"})
        s.exec(QStringLiteral("INSERT INTO CfgConditionAttitude (Description, UniqueKey) VALUES (?, ?)"), {QLatin1String(condition), GetUniqueID()});
    for (const auto &[code, description] : QList<QPair<const char *, const char *>>{{"GP", "General population"}, {"PC", "Protective custody"}})
        s.exec(QStringLiteral("INSERT INTO CFGPOPULATIONASSIGMENT (POPULATION_ASSIGMENT_CODE, POPULATION_ASSIGMENT_DESC, UNIQUEKEY) "
                              "VALUES (?, ?, ?)"),
               {QLatin1String(code), QLatin1String(description), GetUniqueID()});
    s.exec(QStringLiteral("INSERT INTO CfgLabelPrinters (Description, PageWidth, PageHeight, MarginTop, MarginBottom, MarginLeft, "
                          "MarginRight, RowSpacing, ColumnCount, ColumnPositions, Portrait, UniqueKey) "
                          "VALUES ('Booking labels 3 x 10', 8.5, 11, 0.5, 0.5, 0.19, 0.19, 1.0, 3, '0.19;2.94;5.69', 1, ?)"),
           {GetUniqueID()});
}

} // namespace

void demoBookingRecords(OpenSite &site)
{
    plat::Session &s = *site.session;
    codeLists(s);

    struct Current {
        QString bookNo, vornid, key, facility;
        qlonglong cellKey;
        QDateTime booked;
    };
    QList<Current> bookings;
    for (const QList<QVariant> &row :
         s.fetchAll(QStringLiteral("SELECT BOOKNO, VORNID, UNIQUEKEY, FACICODE, CELLKEY, BOOKTIMESTAMP FROM HOLDMARK ORDER BY BOOKNO")).rows)
        bookings.append({row.at(0).toString(), row.at(1).toString(), row.at(2).toString(), row.at(3).toString(), row.at(4).toLongLong(),
                         row.at(5).toDateTime()});
    QStringList officers, officerKeys;
    {
        QSqlQuery q = s.exec(QStringLiteral("SELECT PERNO, NAME, UNIQUEKEY FROM EmpMast ORDER BY PERNO"));
        while (q.next()) {
            officers << q.value(0).toString();
            officerKeys << q.value(2).toString();
        }
    }
    if (officers.isEmpty()) {
        officers << QString();
        officerKeys << QString();
    }

    Dice dice(29);
    BatchInsert checkIns(s, QStringLiteral("CheckInOut"),
                         {QStringLiteral("CheckInOutId"), QStringLiteral("BookNo"), QStringLiteral("CheckInTime"), QStringLiteral("CheckInReasonCode"),
                          QStringLiteral("CheckInOfficerNumber"), QStringLiteral("UniqueKey")});
    BatchInsert cases(s, QStringLiteral("HMCASE"),
                      {QStringLiteral("BOOKNO"), QStringLiteral("VORNID"), QStringLiteral("CASENO"), QStringLiteral("CASEInt"),
                       QStringLiteral("CASEID"), QStringLiteral("ACTIVE"), QStringLiteral("BONDAMOUNT"), QStringLiteral("ADDBYNO"),
                       QStringLiteral("UNIQUEKEY")});
    BatchInsert charges(s, QStringLiteral("HMCHARGE"),
                        {QStringLiteral("BOOKNO"), QStringLiteral("VORNID"), QStringLiteral("CASENO"), QStringLiteral("CHARGENO"),
                         QStringLiteral("CHARGEInt"), QStringLiteral("FSN"), QStringLiteral("FSDESC"), QStringLiteral("COUNTS"),
                         QStringLiteral("BondChargeAmount"), QStringLiteral("UNIQUEKEY")});
    BatchInsert moves(s, QStringLiteral("HMMOVE"),
                      {QStringLiteral("BOOKNO"), QStringLiteral("VORNID"), QStringLiteral("MOVENO"), QStringLiteral("MOVEInt"),
                       QStringLiteral("DATE"), QStringLiteral("TIME"), QStringLiteral("DEST"), QStringLiteral("MOVETYPE"),
                       QStringLiteral("COMPLETE"), QStringLiteral("CreatedByFKey"), QStringLiteral("FACICODE"), QStringLiteral("UNIQUEKEY")});
    BatchInsert events(s, QStringLiteral("HMEVENT"),
                       {QStringLiteral("BOOKNO"), QStringLiteral("VORNID"), QStringLiteral("EVENTNO"), QStringLiteral("EVENTInt"),
                        QStringLiteral("REPORTDATE"), QStringLiteral("REPORTTIME"), QStringLiteral("DESCRIPTION"), QStringLiteral("INCIDENT"),
                        QStringLiteral("UNIQUEKEY")});
    BatchInsert property(s, QStringLiteral("HMIPROP"),
                         {QStringLiteral("BOOKNO"), QStringLiteral("VORNID"), QStringLiteral("PROPERTYNO"), QStringLiteral("PROPERTYInt"),
                          QStringLiteral("RECDATE"), QStringLiteral("RECTIME"), QStringLiteral("RECOFFNO"), QStringLiteral("UNIQUEKEY")});
    BatchInsert issued(s, QStringLiteral("HMIssuedProp"),
                       {QStringLiteral("BookNo"), QStringLiteral("Quantity"), QStringLiteral("IssuedOn"), QStringLiteral("IssuedByPerNo"),
                        QStringLiteral("Returned"), QStringLiteral("UniqueKey")});
    BatchInsert watches(s, QStringLiteral("HMWatchLog"),
                        {QStringLiteral("BookNo"), QStringLiteral("VornId"), QStringLiteral("WatchTypeFKey"), QStringLiteral("WatchStart"),
                         QStringLiteral("WatchStartPerNo"), QStringLiteral("UniqueKey")});
    BatchInsert assessments(s, QStringLiteral("HMCUSTODYASSESS"),
                            {QStringLiteral("BOOKNO"), QStringLiteral("VORNID"), QStringLiteral("CUSTASSESSDATETIME"),
                             QStringLiteral("HousingUnit"), QStringLiteral("TOTALPOINTS"), QStringLiteral("UNIQUEKEY")});
    BatchInsert skills(s, QStringLiteral("InmateSkillsXRef"), {QStringLiteral("UniqueKey"), QStringLiteral("SkillFKey"), QStringLiteral("InmateFKey")});

    const QList<QPair<const char *, const char *>> statutes = {
        {"316.193", "DRIVING UNDER THE INFLUENCE"}, {"812.014", "THEFT"}, {"784.03", "BATTERY"},
        {"893.13", "POSSESSION OF CONTROLLED SUBSTANCE"}, {"843.02", "RESISTING OFFICER WITHOUT VIOLENCE"}};
    for (const Current &b : bookings) {
        const QDateTime booked = b.booked.isValid() ? b.booked : plat::Clock::current().now().addDays(-1);
        const int officer = dice.below(int(officers.size()));
        checkIns.add({GetUniqueID(), b.bookNo, booked, -1, officers.at(officer), GetUniqueID()});

        const int caseCount = 1 + dice.below(2);
        for (int c = 1; c <= caseCount; ++c) {
            const QString caseKey = GetUniqueID();
            const QString caseNo = number("CASE", c, 4);
            const int chargeCount = 1 + dice.below(3);
            cases.add({b.bookNo, b.vornid, caseNo, c, caseKey, 1, QVariant::fromValue(plat::Money::fromCents(50000LL * chargeCount)), officers.at(officer), caseKey});
            for (int g = 1; g <= chargeCount; ++g) {
                const auto &statute = dice.pick(statutes);
                charges.add({b.bookNo, b.vornid, caseNo, number("CHRG", g, 4), g, QLatin1String(statute.first), QLatin1String(statute.second),
                             1, QVariant::fromValue(plat::Money::fromCents(50000)), GetUniqueID()});
            }
        }
        if (b.cellKey != 0)
            moves.add({b.bookNo, b.vornid, number("MOV", 1, 4), 1, dayOf(booked), timeOf(booked.addSecs(3600)),
                       QStringLiteral("Cell assignment"), QStringLiteral("C"), 1, officerKeys.at(officer), b.facility, GetUniqueID()});
        property.add({b.bookNo, b.vornid, number("PROP", 1, 4), 1, dayOf(booked), timeOf(booked.addSecs(1800)), officers.at(officer),
                      GetUniqueID()});
        issued.add({b.bookNo, 1, booked.addSecs(2700), officers.at(officer), 0, GetUniqueID()});
        assessments.add({b.bookNo, b.vornid, booked.addSecs(7200), dice.chance(20) ? QStringLiteral("MAXIMUM") : QStringLiteral("MEDIUM"),
                         5 + dice.below(20), GetUniqueID()});
        if (dice.chance(15))
            events.add({b.bookNo, b.vornid, number("EVN", 1, 4), 1, dayOf(booked.addDays(1)), timeOf(booked.addDays(1)),
                        QStringLiteral("Verbal altercation in the day room."), 1, GetUniqueID()});
        if (dice.chance(5))
            watches.add({b.bookNo, b.vornid, QStringLiteral("DEMOWATCH%1").arg(1 + dice.below(3)), booked.addSecs(5400), officers.at(officer),
                         GetUniqueID()});
        if (dice.chance(20)) skills.add({GetUniqueID(), QStringLiteral("DEMOSKILL%1").arg(1 + dice.below(5)), b.key});
    }
    for (BatchInsert *batch : {&checkIns, &cases, &charges, &moves, &events, &property, &issued, &watches, &assessments, &skills})
        batch->flush();
}

} // namespace parlane
