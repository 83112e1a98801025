// The visitation desk of the demo site on a busy morning: visitor lists for
// the demo inmates, a week of visits, the booths in use right now and a few
// people waiting. Visitors are persons of the master name index who are not
// inmates. The same site gets the same rows every time (keys aside), the
// times counted back from the moment the site is made.

#include "database/mksite/DemoVisits.h"

#include "database/mksite/DemoPersons.h"
#include "database/mksite/DemoRows.h"
#include "foundation/QvUniqueID.h"
#include "platform/db/Value.h"
#include "platform/os/Clock.h"

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>
#include <optional>

namespace parlane {

namespace {

// The desk's allowances: an hour a day, three hours a week.
constexpr int kMinutesPerDay = 60;
constexpr int kMinutesPerWeek = 180;
// History covers the seven days before today. Today itself gets only the visits still open in a
// booth, so finished and open visits do not share a day.
constexpr int kHistoryDays = 7;

using Person = DemoPerson;

// A booking as the visit rows need it. Visitor rows keep pointers to these objects, and later
// steps use the addresses as hash keys, so the list holding them must stay unchanged while rows
// are built and stored.
struct VisitInmate {
    QString bookNo, vornid, last, first, middle, facility, facilityDesc, cellNo;
    // Holds a null of type qlonglong when the inmate has no cell key, so it can be bound as it
    // stands.
    QVariant cellKey;
    QDate booked;
};

// What a facility's booth admits. The limits steer how the open visits are spread over inmates and
// visitors further down.
struct Booth {
    QString name;
    int maxVisitors = 1;
    bool passes = false;
    bool multipleInmates = false;
};

// One visitor-list row as it is built before it is stored.
struct VisitorRow {
    // Becomes UNIQUEKEY of the HMVISIT row. Waiting entries, scheduled visits and the history of
    // expired bans refer to the row by it.
    QString key;
    const VisitInmate *inmate = nullptr; // nullptr: a banned person's row of no booking
    QString facility, facilityDesc;
    const Person *person = nullptr;
    QString relationship, userName;
    QDateTime added;
    // 1 is allowed, 0 disallowed, 2 banned. Only rows with 1 get visits, waiting entries or
    // scheduled visits, and ALLOWED is derived from this value when the row is stored.
    int status = 1;
    // active and completed describe the row's latest visit: active while the visitor is in a
    // booth, completed once he has left. Both stay false for a visitor without a visit.
    bool active = false, completed = false, permanentBan = false;
    // expired belongs to a ban and stays invalid for a permanent one; disallowedUntil belongs to
    // status 0. An invalid date is stored as null.
    QDateTime expired, disallowedUntil;
    QString banComment, disallowedComment, disallowedBy;
};

// One log entry. row points into the list of visitor rows, so that list must not grow once the
// first visit exists. A missing out means the visitor is still in the booth.
struct Visit {
    QString key;
    const VisitorRow *row = nullptr;
    QDateTime in;
    std::optional<QDateTime> out;
    QString booth, passId;
};

// Date columns hold the day at midnight; the time of day goes into a column of its own through
// visitTime.
QDateTime visitDay(const QDate &d) { return QDateTime(d, QTime(0, 0)); }
// Puts the time on the fixed day that stands for a time without a date, so the stored values
// differ only in their time.
QDateTime visitTime(const QTime &t) { return QDateTime(plat::Values::timeOnlyDay(), t); }
// Empty text becomes a null of type string. A positive width keeps only that many characters from
// the left; width 0 stores the text uncut.
QVariant visitText(const QString &s, int width = 0)
{
    if (s.isEmpty()) return QVariant(QMetaType::fromType<QString>());
    return width > 0 ? QVariant(s.left(width)) : QVariant(s);
}
QVariant noVisitDate() { return QVariant(QMetaType::fromType<QDateTime>()); }
QVariant dateOrNull(const QDateTime &d) { return d.isValid() ? QVariant(d) : noVisitDate(); }

// Full years between two dates, one less while the birthday of the year is still to come. Born on
// 20 August 2000 and seen on 16 August 2024: 24 less 1 gives 23. Both dates must be valid;
// visitorValues checks the birth date first.
int visitorAge(const QDate &from, const QDate &to)
{
    int years = to.year() - from.year();
    if (to.month() < from.month() || (to.month() == from.month() && to.day() < from.day())) --years;
    return years;
}

// Formats a duration as HH:MM:SS, each part padded to two digits. 3000 seconds give 00:50:00.
// Hours do not wrap at 24, so a longer stay shows its full count of hours.
QString elapsed(const QDateTime &from, const QDateTime &to)
{
    const qint64 s = from.secsTo(to);
    return QStringLiteral("%1:%2:%3").arg(s / 3600, 2, 10, QLatin1Char('0')).arg((s / 60) % 60, 2, 10, QLatin1Char('0')).arg(s % 60, 2, 10, QLatin1Char('0'));
}

// Visiting hours of the demo cells: weekday afternoons, weekend mornings.
QPair<QTime, QTime> visitingHours(const QDate &day)
{
    // Qt counts Monday as 1 and Sunday as 7, so 6 and above is the weekend.
    const bool weekend = day.dayOfWeek() >= 6;
    return weekend ? qMakePair(QTime(9, 0), QTime(11, 0)) : qMakePair(QTime(13, 0), QTime(16, 0));
}

// Visitors are persons who were never inmates.
QList<Person> readVisitors(plat::Session &s)
{
    // Collects the VORNID of current and past bookings; readDemoPersons gets the set so that none
    // of these people turns up as a visitor.
    QSet<QString> inmates;
    QSqlQuery b = s.exec(QStringLiteral("SELECT VORNID FROM HOLDMARK UNION SELECT VORNID FROM HMHISTO"));
    while (b.next()) inmates.insert(b.value(0).toString());
    return readDemoPersons(s, inmates);
}

// Reads the bookings in the order of BOOKNO. That order matters: the dice are thrown inmate by
// inmate, so another order would hand the same throws to other inmates and change the demo data.
QList<VisitInmate> readVisitInmates(plat::Session &s)
{
    QList<VisitInmate> inmates;
    QSqlQuery q = s.exec(QStringLiteral("SELECT BOOKNO, VORNID, LNAME, FNAME, MNAME, FACICODE, FACILITY, CELLKEY, CELLNO, BOOKDATE "
                                        "FROM HOLDMARK ORDER BY BOOKNO"));
    while (q.next()) {
        VisitInmate i;
        i.bookNo = q.value(0).toString();
        i.vornid = q.value(1).toString();
        i.last = q.value(2).toString();
        i.first = q.value(3).toString();
        i.middle = q.value(4).toString();
        i.facility = q.value(5).toString();
        i.facilityDesc = q.value(6).toString();
        // A null must be asked for explicitly, since toLongLong would turn it into 0 and the
        // inmate would seem to have a cell key.
        i.cellKey = q.value(7).isNull() ? QVariant(QMetaType::fromType<qlonglong>()) : QVariant(q.value(7).toLongLong());
        i.cellNo = q.value(8).toString();
        i.booked = plat::Values::fromDb(q.value(9), plat::DataType::DateTime).toDateTime().date();
        inmates.append(i);
    }
    return inmates;
}

// Column names of HMVISIT. Names and values are matched by position alone, so a column added,
// moved or dropped here needs the same change in visitorValues.
const QStringList &visitorColumns()
{
    static const QStringList columns = {
        QStringLiteral("INM_BOOKNO"),   QStringLiteral("INM_VORNID"),   QStringLiteral("VVORNID"),    QStringLiteral("LNAME"),
        QStringLiteral("FNAME"),        QStringLiteral("MNAME"),        QStringLiteral("RELATIONSHIP"), QStringLiteral("DATE"),
        QStringLiteral("TIME"),         QStringLiteral("STATUS"),       QStringLiteral("ALLOWED"),    QStringLiteral("ACTIVE"),
        QStringLiteral("COMPLETED"),    QStringLiteral("PRIORITY"),     QStringLiteral("VIC_UPDATE"), QStringLiteral("EXPIRED"),
        QStringLiteral("PERMANENTBAN"), QStringLiteral("BANCOMMENT"),   QStringLiteral("USERNAME"),
        QStringLiteral("DisAllowedExpirationDate"), QStringLiteral("DisAllowedComment"), QStringLiteral("DisallowedBy"),
        QStringLiteral("FACICODE"),     QStringLiteral("FACILITY"),     QStringLiteral("CELLKEY"),    QStringLiteral("CELLASSIGN"),
        QStringLiteral("DOB"),          QStringLiteral("AGE"),          QStringLiteral("SSN"),        QStringLiteral("RACE"),
        QStringLiteral("SEX"),          QStringLiteral("WEIGHT"),       QStringLiteral("HEIGHT"),     QStringLiteral("EYES"),
        QStringLiteral("HAIR"),         QStringLiteral("HOUSENU"),      QStringLiteral("QUAD"),       QStringLiteral("STREET"),
        QStringLiteral("CITY"),         QStringLiteral("STATE"),        QStringLiteral("ZIP"),        QStringLiteral("PHYSICALADDRESS"),
        QStringLiteral("PLACEOFBIRTH"), QStringLiteral("CITIZENSHIP"),  QStringLiteral("DRIVERLICENSENO"), QStringLiteral("SID"),
        QStringLiteral("FBI_ID"),       QStringLiteral("OCA_ID"),       QStringLiteral("PRINTS"),     QStringLiteral("STATE_ID"),
        QStringLiteral("HENRY"),        QStringLiteral("UNIQUEKEY")};
    return columns;
}

// The values of one visitor row in the order of visitorColumns. A row without an inmate has null
// in INM_VORNID and in both cell columns. The visitor's age is counted at the day the row was
// added, not today, and is null without a valid birth date.
QVariantList visitorValues(const VisitorRow &r)
{
    const Person &p = *r.person;
    // simplified closes the gaps that empty parts leave, so a missing QUAD does not put two blanks
    // between house number and street.
    const QString address = QStringList{p.houseNo, p.quad, p.street, p.city, p.state, p.zip}.join(u' ').simplified();
    return {r.inmate ? QVariant(r.inmate->bookNo) : QVariant(QStringLiteral("")),
            r.inmate ? QVariant(r.inmate->vornid) : visitText(QString()),
            p.vornid,
            visitText(p.last, 15),
            visitText(p.first, 15),
            visitText(p.middle, 15),
            visitText(r.relationship),
            visitDay(r.added.date()),
            visitTime(r.added.time()),
            r.status,
            r.status == 1 ? 1 : 0,
            r.active ? 1 : 0,
            r.completed ? 1 : 0,
            0,
            0,
            dateOrNull(r.expired),
            r.permanentBan ? 1 : 0,
            visitText(r.banComment),
            visitText(r.userName, 20),
            dateOrNull(r.disallowedUntil),
            visitText(r.disallowedComment),
            visitText(r.disallowedBy, 15),
            r.facility,
            visitText(r.facilityDesc, 45),
            r.inmate ? r.inmate->cellKey : QVariant(QMetaType::fromType<qlonglong>()),
            r.inmate ? visitText(r.inmate->cellNo, 255) : visitText(QString()),
            p.dob.isValid() ? QVariant(visitDay(p.dob)) : noVisitDate(),
            p.dob.isValid() ? visitText(QString::number(visitorAge(p.dob, r.added.date())), 5) : visitText(QString()),
            visitText(p.ssn, 11),
            visitText(p.race, 1),
            visitText(p.sex, 1),
            p.weight > 0 ? QVariant(p.weight) : QVariant(QMetaType::fromType<int>()),
            visitText(p.height, 5),
            visitText(p.eyes, 3),
            visitText(p.hair, 3),
            visitText(p.houseNo, 6),
            visitText(p.quad, 2),
            visitText(p.street, 30),
            visitText(p.city, 18),
            visitText(p.state, 2),
            visitText(p.zip, 5),
            visitText(address, 45),
            visitText(p.birthPlace, 15),
            visitText(p.citizen, 15),
            visitText(p.idNo, 15),
            visitText(p.sid, 15),
            visitText(p.fbi, 15),
            visitText(p.oca, 15),
            visitText(p.prints, 20),
            visitText(p.idState, 15),
            visitText(p.henry, 20),
            r.key};
}

// Column names of HMVSTLOG, matched by position with visitValues. FACILITY comes before FACICODE
// here, while visitorColumns has them the other way round.
const QStringList &visitColumns()
{
    static const QStringList columns = {
        QStringLiteral("BOOKNO"),   QStringLiteral("VORNID"),       QStringLiteral("VVORNID"),      QStringLiteral("ILNAME"),
        QStringLiteral("IFNAME"),   QStringLiteral("IMNAME"),       QStringLiteral("VLNAME"),       QStringLiteral("VFNAME"),
        QStringLiteral("VMNAME"),   QStringLiteral("DATE"),         QStringLiteral("LOGENTRYDATE"), QStringLiteral("LOGENTRYTIME"),
        QStringLiteral("TIMEIN"),   QStringLiteral("TIMEOUT"),      QStringLiteral("TOTALTIME"),    QStringLiteral("BOOTH"),
        QStringLiteral("PASSID"),   QStringLiteral("ACTIVE"),       QStringLiteral("COMPLETED"),    QStringLiteral("CELLKEY"),
        QStringLiteral("CELLASSIGN"), QStringLiteral("FACILITY"),   QStringLiteral("FACICODE"),     QStringLiteral("UNIQUEKEY")};
    return columns;
}

// The values of one log entry in the order of visitColumns. The visit's row must have an inmate,
// which holds because visits are made only from allowedRows. While the visit is open, DATE,
// TIMEOUT and TOTALTIME are null and ACTIVE is 1; on leaving, COMPLETED takes its place.
QVariantList visitValues(const Visit &v)
{
    const VisitorRow &r = *v.row;
    const VisitInmate &i = *r.inmate;
    const Person &p = *r.person;
    // Logged a minute or two after the officer's entered time in.
    const QDateTime logged = v.in.addSecs(60 * (1 + int(v.key.at(0).unicode() % 2)));
    return {i.bookNo,
            i.vornid,
            p.vornid,
            visitText(i.last, 15),
            visitText(i.first, 15),
            visitText(i.middle, 15),
            visitText(p.last, 15),
            visitText(p.first, 15),
            visitText(p.middle, 15),
            v.out ? QVariant(visitDay(v.out->date())) : noVisitDate(),
            visitDay(logged.date()),
            visitTime(logged.time()),
            visitTime(v.in.time()),
            v.out ? QVariant(visitTime(v.out->time())) : noVisitDate(),
            v.out ? QVariant(elapsed(v.in, *v.out)) : visitText(QString()),
            v.booth,
            visitText(v.passId),
            v.out ? 0 : 1,
            v.out ? 1 : 0,
            i.cellKey,
            visitText(i.cellNo, 45),
            visitText(i.facilityDesc, 45),
            i.facility,
            v.key};
}

} // namespace

// Builds everything in memory first and stores it afterwards, because bans and visits still change
// rows that were made earlier. The order is visitor rows, bans, finished visits, open visits,
// waiting list, restriction, then the inserts. Inmates, persons, relationships, logins and booths
// must already be in the database.
void demoVisits(OpenSite &site)
{
    plat::Session &s = *site.session;
    // The fixed seed makes the demo data repeatable. A throw added, removed or moved anywhere
    // below shifts the results of those after it.
    Dice dice(20240816);
    const QDateTime clock = plat::Clock::current().now();
    // Cuts the seconds off, so that times counted back from now fall on whole minutes.
    const QDateTime now(clock.date(), QTime(clock.time().hour(), clock.time().minute()));
    const QDate today = now.date();

    // Adds each allowance only if the site has none yet; a value already configured is kept.
    for (const auto &[id, minutes] : {qMakePair(QStringLiteral("VisitMinutesPerDay"), kMinutesPerDay),
                                      qMakePair(QStringLiteral("VisitMinutesPerWeek"), kMinutesPerWeek)}) {
        QSqlQuery q = s.exec(QStringLiteral("SELECT COUNT(*) FROM SharedINI WHERE VariableGroup = 'PARLANE' AND VariableId = ?"), {id});
        if (q.next() && q.value(0).toInt() > 0) continue;
        s.exec(QStringLiteral("INSERT INTO SharedINI (VariableGroup, VariableId, VariableValue, UniqueKey) VALUES ('PARLANE', ?, ?, ?)"),
               {id, QString::number(minutes), GetUniqueID()});
    }

    const QList<Person> persons = readVisitors(s);
    const QList<VisitInmate> inmates = readVisitInmates(s);
    // Checked before the rows are built: the code below picks from these lists by index and takes
    // remainders by their size, which cannot work on an empty list.
    if (inmates.isEmpty() || persons.size() < 600)
        throw SiteError(QStringLiteral("The demo visits need the demo inmates and persons of the master name index."));
    QStringList relationships;
    {
        QSqlQuery q = s.exec(QStringLiteral("SELECT RELATIONSHIP FROM CFGRELATIONSHIP ORDER BY RELATIONSHIP"));
        while (q.next()) relationships << q.value(0).toString();
    }
    QList<QPair<QString, QString>> officers; // login, employee number
    {
        QSqlQuery q = s.exec(QStringLiteral("SELECT UserName, PerNo FROM Users ORDER BY UserName"));
        while (q.next()) officers.append({q.value(0).toString(), q.value(1).toString()});
    }
    if (relationships.isEmpty() || officers.isEmpty())
        throw SiteError(QStringLiteral("The demo visits need the relationships and the demo logins."));
    // Booths by facility id. QMap keeps its keys sorted, so the loop over the facilities further
    // down throws the dice in the same order each time.
    QMap<QString, QList<Booth>> booths;
    {
        QSqlQuery q = s.exec(QStringLiteral("SELECT F.FACILITYID, B.BoothName, B.MaxVisitors, B.PassesUsed, B.MultipleInmates "
                                            "FROM CfgBooths B JOIN CFGFACI F ON F.UNIQUEKEY = B.CfgFaciFKey ORDER BY F.FACILITYID, B.BoothName"));
        while (q.next())
            booths[q.value(0).toString()].append(
                Booth{q.value(1).toString(), q.value(2).toInt(), q.value(3).toInt() != 0, q.value(4).toInt() != 0});
    }

    // The visitors in an order of the dice's choosing; most visit one inmate, a
    // few come back for a second one.
    QList<int> order(persons.size());
    for (int i = 0; i < order.size(); ++i) order[i] = i;
    // A shuffle from the end: each place swaps with a random one at or before it. The bound is i +
    // 1 so that an entry may also stay where it is.
    for (int i = int(order.size()) - 1; i > 0; --i) std::swap(order[i], order[dice.below(i + 1)]);
    int nextPerson = 0;
    // Hands out the next person of the shuffled order and starts over at its beginning once the
    // order is used up.
    auto newVisitor = [&]() -> const Person & { return persons.at(order.at(nextPerson++ % int(order.size()))); };

    QList<VisitorRow> rows;
    rows.reserve(inmates.size() * 4);
    // Appends a visitor row for an inmate, who must not be null, and returns a reference to it.
    // The reference holds only until the list grows again, so callers use it at once.
    auto addRow = [&](const VisitInmate *inmate, const Person &person) -> VisitorRow & {
        VisitorRow r;
        r.key = GetUniqueID();
        r.inmate = inmate;
        r.facility = inmate->facility;
        r.facilityDesc = inmate->facilityDesc;
        r.person = &person;
        const QString relationship = dice.pick(relationships);
        // Counsel and clergy are rare among visitors.
        r.relationship = (relationship == u"ATTORNEY" || relationship == u"CLERGY") && dice.chance(70)
                             ? QStringLiteral("FRIEND") : relationship;
        const QPair<QString, QString> officer = dice.pick(officers);
        r.userName = officer.first;
        // Days since booking, with 0 for a booking date in the future. A row is then added between
        // the booking and today: booked 10 days ago, the throw gives 0 to 10 days back.
        const int since = std::max<int>(0, int(inmate->booked.daysTo(today)));
        r.added = QDateTime(today.addDays(-dice.below(since + 1)), QTime(8 + dice.below(9), dice.below(60)));
        // A row dated today can land on an hour that has not come yet; it is set to one hour ago
        // instead.
        if (r.added > now) r.added = now.addSecs(-3600);
        if (dice.chance(8)) {
            r.status = 0;
            r.disallowedComment = dice.pick(QList<QString>{QStringLiteral("Contraband found at the last visit."),
                                                          QStringLiteral("Disruptive in the lobby."),
                                                          QStringLiteral("No valid identification.")});
            // The throw gives 0 to 59, less 10: from ten days ago to 49 days ahead. Some of these
            // dates have therefore passed while the status is still 0.
            r.disallowedUntil = QDateTime(today.addDays(dice.below(60) - 10), QTime(23, 59));
            r.disallowedBy = officer.first;
        }
        rows.append(r);
        return rows.last();
    };

    for (const VisitInmate &inmate : inmates) {
        // Some inmates have no visitors at all, the others one to six.
        const int count = dice.chance(12) ? 0 : 1 + dice.below(6);
        // Once more than 20 persons have been handed out, a row may go to one of them again. That
        // gives visitors who are listed with more than one inmate.
        for (int v = 0; v < count; ++v) addRow(&inmate, dice.chance(6) && nextPerson > 20 ? persons.at(order.at(dice.below(nextPerson))) : newVisitor());
    }

    // --- bans: for good, until a day to come, and bans that ran out (they keep
    // their status: nothing lifts a ban by itself). Every row of the person is banned.
    struct BanPlan {
        // Points into persons, like the rows do, so that a ban can be matched to its rows by
        // comparing addresses.
        const Person *person;
        QString facility;
        bool permanent;
        QDateTime expires;
        bool withoutBooking;
    };
    QList<BanPlan> bans;
    auto banComment = [&]() {
        return dice.pick(QList<QString>{QStringLiteral("Passed contraband during a visit."), QStringLiteral("Threatened staff."),
                                        QStringLiteral("Court order: no contact."), QStringLiteral("Repeated disruption in the lobby.")});
    };
    // Turns a row into a banned one. A permanent ban ignores the expiry passed in and stores none.
    // The date added is moved to the start of the ban, since the ban history later reads the start
    // from it. The comment is thrown per row, so the rows of one person may give different
    // reasons.
    auto applyBan = [&](VisitorRow &r, bool permanent, const QDateTime &expires, const QDate &since) {
        r.status = 2;
        r.permanentBan = permanent;
        r.expired = permanent ? QDateTime() : expires;
        r.banComment = banComment();
        r.added = QDateTime(since, QTime(9 + dice.below(7), dice.below(60)));
    };
    QSet<QString> banned;
    // The first two bookings of the main jail, needed for the person banned twice below.
    QList<const VisitInmate *> mainInmates;
    for (const VisitInmate &i : inmates)
        if (i.facility == u"MAIN" && mainInmates.size() < 2) mainInmates.append(&i);
    // Twelve tries, not twelve bans: a throw that hits a person already banned uses up its try.
    for (int n = 0; n < 12 && n < rows.size(); ++n) {
        VisitorRow &pick = rows[dice.below(int(rows.size()))];
        if (banned.contains(pick.person->vornid) || pick.active) continue;
        banned.insert(pick.person->vornid);
        const int kind = n % 3; // permanent, until a day to come, ran out
        const QDate since = today.addDays(-(5 + dice.below(200)));
        // A ban still running ends 7 to 126 days from today, the others 1 to 30 days ago. For a
        // permanent ban the date is thrown too but not used.
        const QDateTime expires = kind == 1 ? QDateTime(today.addDays(7 + dice.below(120)), QTime(23, 59))
                                            : QDateTime(today.addDays(-(1 + dice.below(30))), QTime(23, 59));
        // Goes through all rows by VORNID, because the same person may be listed with several
        // inmates.
        for (VisitorRow &r : rows)
            if (r.person->vornid == pick.person->vornid) applyBan(r, kind == 0, expires, since);
        bans.append(BanPlan{pick.person, pick.facility, kind == 0, kind == 0 ? QDateTime() : expires, false});
    }
    // A person banned twice at the main jail: once for good, once with a ban that ran out.
    if (mainInmates.size() == 2) {
        const Person &twice = newVisitor();
        const QDate since = today.addDays(-40);
        applyBan(addRow(mainInmates.at(0), twice), true, QDateTime(), since);
        // Started 60 days before the other ban, so 100 days ago, and ran out three days ago. The
        // two rows share one entry in bans, and its start in the history is the earlier of the
        // two.
        applyBan(addRow(mainInmates.at(1), twice), false, QDateTime(today.addDays(-3), QTime(23, 59)), since.addDays(-60));
        bans.append(BanPlan{&twice, QStringLiteral("MAIN"), true, QDateTime(), false});
    }
    // Persons banned at a facility without visiting anyone there.
    for (const QString &facility : {QStringLiteral("MAIN"), QStringLiteral("ANNEX")}) {
        const Person &person = newVisitor();
        VisitorRow r;
        r.key = GetUniqueID();
        r.facility = facility;
        r.facilityDesc = facility == u"MAIN" ? QStringLiteral("Main Jail") : QStringLiteral("North Annex");
        // Prefers the description the bookings use, so that the same facility reads alike in both
        // kinds of rows; the fixed names serve a facility without inmates.
        for (const VisitInmate &i : inmates)
            if (i.facility == facility) { r.facilityDesc = i.facilityDesc; break; }
        r.person = &person;
        r.userName = officers.first().first;
        applyBan(r, true, QDateTime(), today.addDays(-(10 + dice.below(100))));
        // Replaces the start that applyBan has set: these bans began twelve days ago at 10:15.
        r.added = QDateTime(today.addDays(-12), QTime(10, 15));
        // The last append to rows. From here on visits hold pointers into the list, and growing it
        // could leave them dangling.
        rows.append(r);
        bans.append(BanPlan{&person, facility, true, QDateTime(), true});
    }

    // --- a week of visits, and the visitors in the booths right now
    QList<Visit> visits;
    // Per inmate, the indexes of the rows that may visit. It is filled after the bans, so banned
    // and disallowed visitors get no visits.
    QHash<const VisitInmate *, QList<int>> allowedRows;
    for (int i = 0; i < rows.size(); ++i)
        if (rows.at(i).inmate && rows.at(i).status == 1) allowedRows[rows.at(i).inmate].append(i);

    // Chooses a booth without the dice: day of the year plus the character codes of the booking
    // number, modulo the number of booths. Day 229 and booking "12" give 229 + 49 + 50 = 328; with
    // three booths that leaves 1, the second booth. A facility without booths gets a made-up one.
    auto boothFor = [&](const VisitInmate &i, const QDate &day) -> Booth {
        const QList<Booth> &list = booths.value(i.facility);
        if (list.isEmpty()) return Booth{QStringLiteral("Booth 1"), 2, false, false};
        int spread = day.dayOfYear();
        for (const QChar c : i.bookNo) spread += c.unicode();
        return list.at(spread % int(list.size()));
    };
    // Logs a visit and updates its visitor row. The last call for a row decides its flags, so the
    // finished visits must be added before the open ones: a visitor who came on Tuesday and sits
    // in a booth now ends up active and not completed.
    auto addVisit = [&](int rowNo, const QDateTime &in, const std::optional<QDateTime> &out, const Booth &booth) {
        Visit v;
        v.key = GetUniqueID();
        v.row = &rows.at(rowNo);
        v.in = in;
        v.out = out;
        v.booth = booth.name;
        // Only booths that use passes get one, numbered P-10 to P-89.
        if (booth.passes) v.passId = QStringLiteral("P-%1").arg(10 + dice.below(80));
        visits.append(v);
        rows[rowNo].completed = out.has_value();
        rows[rowNo].active = !out.has_value();
    };

    int heavy = 0;
    for (const VisitInmate &inmate : inmates) {
        const QList<int> allowed = allowedRows.value(&inmate);
        if (allowed.isEmpty()) continue;
        // A few inmates have had long visits every afternoon: their week runs short before their day does.
        const bool everyDay = heavy < 8 && dice.chance(10);
        if (everyDay) ++heavy;
        // From the oldest day to yesterday, leaving out days before the booking.
        for (int d = kHistoryDays; d >= 1; --d) {
            const QDate day = today.addDays(-d);
            if (day < inmate.booked) continue;
            if (!everyDay && !dice.chance(18)) continue;
            const auto [open, close] = visitingHours(day);
            // Daily visitors stay 50 to 59 minutes, under the 60 of a day, but four such visits
            // take at least 200 minutes and pass the 180 of a week. The others stay 15 to 54
            // minutes.
            const int minutes = everyDay ? 50 + dice.below(10) : 15 + dice.below(40);
            // The minutes in which a visit can start and still end before closing. A Saturday
            // visit of 40 minutes has 120 - 40 = 80, so it starts between 9:00 and 10:19 and ends
            // by 10:59.
            const int window = int(open.secsTo(close) / 60) - minutes;
            const QDateTime in(day, open.addSecs(60 * dice.below(std::max(1, window))));
            addVisit(allowed.at(dice.below(int(allowed.size()))), in, in.addSecs(60 * minutes), boothFor(inmate, day));
        }
    }

    // Right now: every booth of a facility in use, the multiple-inmate rooms by
    // two or three inmates; checked in within the last hour.
    QList<const VisitInmate *> inBooth;
    for (const QString &facility : booths.keys()) {
        QList<const VisitInmate *> candidates;
        // Two allowed visitors are the minimum, because one is held back from the booth and can
        // then wait in the lobby.
        for (const VisitInmate &i : inmates)
            if (i.facility == facility && allowedRows.value(&i).size() >= 2) candidates.append(&i);
        // A random first candidate; the bound is at least 1 so that an empty list still gives a
        // valid throw.
        int next = dice.below(std::max<int>(1, int(candidates.size())));
        for (const Booth &booth : booths.value(facility)) {
            const int inmateCount = booth.multipleInmates ? 2 + dice.below(2) : 1;
            // Places left in the booth, shared by all inmates in it; the loop ends when they are
            // used up.
            int room = booth.maxVisitors;
            for (int n = 0; n < inmateCount && room > 0 && !candidates.isEmpty(); ++n) {
                const VisitInmate *inmate = candidates.at(next++ % candidates.size());
                // An inmate can sit in only one booth. Meeting him again uses up this turn.
                if (inBooth.contains(inmate)) continue;
                inBooth.append(inmate);
                const QList<int> &allowed = allowedRows[inmate];
                // The smallest of three limits: the allowed visitors less the one held back, the
                // places left, and the share per inmate, which is two in a multiple-inmate room.
                // Four allowed visitors at a single booth for two give min(3, 2, 2) = 2.
                const int visitors = std::min<int>({int(allowed.size()) - 1, room, booth.multipleInmates ? 2 : booth.maxVisitors});
                for (int v = 0; v < std::max(1, visitors); ++v) {
                    const QDateTime in = now.addSecs(-60 * (4 + dice.below(50)));
                    // Shortly after midnight the time can fall on yesterday: at 00:10, 20 minutes
                    // back is 23:50. It is then set to 00:01, so that the open visit belongs to
                    // today.
                    addVisit(allowed.at(v), in.date() == today ? in : QDateTime(today, QTime(0, 1)), std::nullopt, booth);
                    --room;
                }
            }
        }
    }

    // --- a few people waiting: further visitors of inmates in a full booth first
    struct Waiting {
        QString visitorKey;
        QDateTime arrived;
    };
    QList<Waiting> waiting;
    QHash<QString, int> waitingPerFacility;
    for (const VisitInmate *inmate : std::as_const(inBooth)) {
        // At most two people wait at the main jail and one at each other facility.
        if (waitingPerFacility.value(inmate->facility) >= (inmate->facility == u"MAIN" ? 2 : 1)) continue;
        for (int rowNo : allowedRows.value(inmate)) {
            // Takes the first allowed visitor who is not in the booth himself, one per inmate.
            if (rows.at(rowNo).active) continue;
            waiting.append(Waiting{rows.at(rowNo).key, now.addSecs(-60 * (2 + dice.below(15)))});
            ++waitingPerFacility[inmate->facility];
            break;
        }
    }

    // --- one inmate of the main jail under a visitation restriction: not in a
    // booth and nobody waiting for him
    // (the last such inmate in booking order, with two or three visitors).
    const VisitInmate *restricted = nullptr;
    // Runs from the last booking backwards. If no inmate fits, restricted stays null and the
    // restriction is not stored.
    for (auto it = inmates.crbegin(); it != inmates.crend(); ++it) {
        const VisitInmate &inmate = *it;
        const qsizetype visitors = allowedRows.value(&inmate).size();
        if (inmate.facility != u"MAIN" || inBooth.contains(&inmate) || visitors < 2 || visitors > 3) continue;
        const bool awaited = std::any_of(waiting.cbegin(), waiting.cend(), [&](const Waiting &w) {
            for (int rowNo : allowedRows.value(&inmate))
                if (rows.at(rowNo).key == w.visitorKey) return true;
            return false;
        });
        if (awaited) continue;
        restricted = &inmate;
        break;
    }

    // --- victims among the visitors: the visit needs the officer's confirmation
    QList<int> victims;
    // Looks at every 97th row until three are found. Requiring an inmate lets the insert into
    // HMVICTIM read the booking without a check of its own.
    for (int i = 0; i < rows.size() && victims.size() < 3; i += 97)
        if (rows.at(i).inmate && rows.at(i).status == 1) victims.append(i);

    // --- store
    BatchInsert visitorRows(s, QStringLiteral("HMVISIT"), visitorColumns());
    // The rows are final now: bans and visits have set their flags. They are stored first because
    // the waiting and scheduled entries carry their keys.
    for (const VisitorRow &r : std::as_const(rows)) visitorRows.add(visitorValues(r));
    visitorRows.flush();

    BatchInsert visitRows(s, QStringLiteral("HMVSTLOG"), visitColumns());
    for (const Visit &v : std::as_const(visits)) visitRows.add(visitValues(v));
    visitRows.flush();

    for (const Waiting &w : std::as_const(waiting))
        s.exec(QStringLiteral("INSERT INTO HMVisitWaiting (HMVisitFKey, ArrivalDateTime, UniqueKey) VALUES (?, ?, ?)"),
               {w.visitorKey, w.arrived, GetUniqueID()});

    // Scheduled visits: some to come, some the visits of the week fulfilled, and
    // one nobody came to.
    const QString insertScheduled = QStringLiteral("INSERT INTO HMVisitScheduled (HMVisitFKey, ScheduledDateTime, HMVSTLogFKey, "
                                                   "ConfirmedNoShow, UniqueKey) VALUES (?, ?, ?, ?, ?)");
    int scheduled = 0;
    // Every 53rd row, up to twelve entries, leaving out visitors who are not allowed or are in a
    // booth now.
    for (int i = 5; i < rows.size() && scheduled < 12; i += 53) {
        const VisitorRow &r = rows.at(i);
        if (!r.inmate || r.status != 1 || r.active) continue;
        const QDate day = today.addDays(dice.below(6));
        const auto [open, close] = visitingHours(day);
        Q_UNUSED(close);
        // Today or up to five days ahead, at opening or 30, 60 or 90 minutes later; on a Saturday
        // that is 9:00 to 10:30. The null in HMVSTLogFKey means that no visit has fulfilled the
        // appointment.
        s.exec(insertScheduled, {r.key, QDateTime(day, open.addSecs(60 * 30 * dice.below(4))), QVariant(QMetaType::fromType<QString>()),
                                 0, GetUniqueID()});
        ++scheduled;
    }
    // Today at the main jail: one visitor expected twice (the officer picks the
    // visit at check-in) and another once.
    {
        const auto [open, close] = visitingHours(today);
        Q_UNUSED(close);
        QList<int> expected;
        for (auto it = inmates.crbegin(); it != inmates.crend(); ++it) {
            const VisitInmate &inmate = *it;
            // The restricted inmate may have no visits, and an inmate in a booth is having one
            // already; neither should have someone expected today.
            if (inmate.facility != u"MAIN" || &inmate == restricted || inBooth.contains(&inmate)) continue;
            for (int rowNo : allowedRows.value(&inmate)) {
                if (rows.at(rowNo).active) continue;
                expected.append(rowNo);
                break;
            }
            if (expected.size() == 2) break;
        }
        // The first visitor is due one hour after opening, the second two hours after; on a
        // weekday 14:00 and 15:00. Only the first gets another entry under the same key.
        for (int n = 0; n < expected.size(); ++n) {
            const QString key = rows.at(expected.at(n)).key;
            s.exec(insertScheduled, {key, QDateTime(today, open.addSecs(3600 * (1 + n))), QVariant(QMetaType::fromType<QString>()), 0,
                                     GetUniqueID()});
            if (n == 0)
                s.exec(insertScheduled, {key, QDateTime(today, open.addSecs(3600 * 4)), QVariant(QMetaType::fromType<QString>()), 0,
                                         GetUniqueID()});
        }
    }
    // Samples at most five visits, from the start of the list where the finished ones are; an open
    // visit cannot have fulfilled an appointment.
    for (int i = 0; i < visits.size() && i < 200; i += 40) {
        const Visit &v = visits.at(i);
        if (!v.out) continue;
        // The appointment is the full hour in which the visitor came: in at 13:25 means planned
        // for 13:00.
        const QDateTime planned(v.in.date(), QTime(v.in.time().hour(), 0));
        s.exec(insertScheduled, {v.row->key, planned, v.key, 0, GetUniqueID()});
        // The same visitor a week earlier, marked as a no-show and without a log entry.
        s.exec(insertScheduled, {v.row->key, planned.addDays(-7), QString(), 1, GetUniqueID()});
    }

    // Lists the visitor as a victim of the very inmate he visits, entered on the day of the
    // booking.
    for (int i : victims) {
        const VisitorRow &r = rows.at(i);
        s.exec(QStringLiteral("INSERT INTO HMVICTIM (BOOKNO, VORNID, VICVORNID, ENTRYDATE, RELATIONSHIP, VICLNAME, VICFNAME, "
                              "VICMNAME, UNIQUEKEY) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {r.inmate->bookNo, r.inmate->vornid, r.person->vornid, visitDay(r.inmate->booked), r.relationship,
                visitText(r.person->last, 30), visitText(r.person->first, 30), visitText(r.person->middle, 30), GetUniqueID()});
    }

    if (restricted) {
        // The flag on the booking and the log entry belong together: one blocks the visits, the
        // other tells why and until when.
        s.exec(QStringLiteral("UPDATE HOLDMARK SET ALLOWVISIT = 0 WHERE BOOKNO = ?"), {restricted->bookNo});
        s.exec(QStringLiteral("INSERT INTO HMVisitRestrictionLog (BookNo, Status, ExpireDate, Comment, EnteredOn, EnteredByPerNo, "
                              "UniqueKey) VALUES (?, 0, ?, ?, ?, ?, ?)"),
               {restricted->bookNo, QDateTime(today.addDays(14), QTime(0, 0)),
                QStringLiteral("No visits for two weeks after a fight in the dayroom."), now.addDays(-2),
                officers.first().second, GetUniqueID()});
    }

    // Every ban period of the desk's persons, open while the ban stands.
    const QHash<QString, QString> perNoOf = [&] {
        // Turns a login into the employee number, which is what StartedBy holds.
        QHash<QString, QString> h;
        for (const auto &[login, perNo] : officers) h.insert(login, perNo);
        return h;
    }();
    for (const BanPlan &b : std::as_const(bans)) {
        QDateTime started;
        // The start is the earliest date among the person's banned rows, so a person with several
        // rows gets one period.
        for (const VisitorRow &r : std::as_const(rows))
            if (r.person == b.person && r.status == 2 && (!started.isValid() || r.added < started)) started = r.added;
        s.exec(QStringLiteral("INSERT INTO BannedVisitorHistory (VisitorMni, Started, StartedBy, UniqueKey) VALUES (?, ?, ?, ?)"),
               {b.person->vornid, started, perNoOf.value(officers.first().first), GetUniqueID()});
        // Only a temporary ban whose end has passed goes into the history of expired bans; the
        // person banned twice is recorded as permanent and stays out.
        if (!b.permanent && b.expires < now && !b.withoutBooking) {
            for (const VisitorRow &r : std::as_const(rows)) {
                if (r.person != b.person || !r.inmate) continue;
                s.exec(QStringLiteral("INSERT INTO HMExpiredBanVisitorsHistory (VisitorMNINo, InmateMNINo, InmateBookNo, "
                                      "BanExpirationDate, BanComment, VisitorLastName, VisitorFirstName, VisitorMiddleName, "
                                      "FK_UniqueKey, UniqueKey) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {b.person->vornid, r.inmate->vornid, r.inmate->bookNo, r.expired, visitText(r.banComment),
                        visitText(b.person->last, 15), visitText(b.person->first, 15), visitText(b.person->middle, 15), r.key, GetUniqueID()});
                // One entry per person is enough, taken from the first row that has an inmate.
                break;
            }
        }
    }
}

} // namespace parlane
