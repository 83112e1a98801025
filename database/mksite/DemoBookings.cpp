// Demo bookings: a few hundred current inmates of the two demo facilities and
// the released bookings of the history, all of them persons of the master
// name index (VORNID is the person's number). The same site gets the same
// bookings every time, the dates counted back from the day the site is made.

#include "database/mksite/DemoBookings.h"

#include "database/mksite/DemoCodeLists.h"
#include "database/mksite/DemoPersons.h"
#include "database/mksite/DemoRows.h"
#include "foundation/QvUniqueID.h"
#include "platform/db/DbError.h"
#include "platform/db/Value.h"
#include "platform/os/Clock.h"

#include <QDateTime>
#include <QHash>
#include <QSqlQuery>
#include <algorithm>

namespace parlane {

namespace {

// What the jail configuration step makes: the agency and the two facilities.
// Each facility's dorms get dormitory cells of their own for the inmates, at
// the custody levels given (CfgCustodyLevels: 1 maximum, 2 medium, 3 minimum),
// one level per dorm in turn.
const QString kAgency = QStringLiteral("LCSO");
// One entry per facility; demoBookings() walks the list to make the cells and the current
// bookings, and draws from it for the released ones.
struct DemoFacility {
    const char *code;
    int currentBookings;
    // One character per level: "21" gives the first dorm medium, the second maximum, the third
    // medium again. It must not be empty, since its length is the divisor in addDormitoryCells().
    const char *custodyLevels;
};
const DemoFacility kFacilities[] = {{"MAIN", 200, "21"}, {"ANNEX", 100, "3"}};
constexpr int kCellsPerDorm = 3;
// Three cells of 40 make 120 beds per dorm, so a facility with one dorm can house 120 inmates and
// the rest of its bookings stay without a bed.
constexpr int kBedsPerCell = 40;
// Booked in the last days and not yet given a bed, per facility.
constexpr int kAwaitingCell = 6;
// These stays reuse persons who are booked now, so they need no persons of their own; the 90 of
// kReleasedOthers do.
constexpr int kReleasedOfCurrent = 60;
constexpr int kReleasedOthers = 90;
constexpr int kBookedWithinDays = 180;

using Person = DemoPerson;

// What a booking must know of its cell and bed, copied from the stored rows so that bookingRow()
// needs no query.
struct Bed {
    qlonglong cellKey = 0;
    QString cellNo, dorm;
    qlonglong bedNo = 0;
    QChar custody;
};

// Bookings are gathered in memory first, because their numbers can only be given once all of them
// are sorted by arrival. The person pointer leads into the list demoBookings() holds, which must
// stay unchanged until the rows are written.
struct Booking {
    const Person *person = nullptr;
    QString facility, facilityDesc;
    QDateTime booked;
    QDateTime released; // invalid: a current booking
    Bed bed;            // cellKey 0: no bed yet
    QString bookNo;
};

// A date column gets midnight of its day; a time column gets the time on the one fixed day that
// timeOf() takes from plat::Values.
QDateTime dayOf(const QDate &d) { return QDateTime(d, QTime(0, 0)); }
QDateTime timeOf(const QTime &t) { return QDateTime(plat::Values::timeOnlyDay(), t); }
// The null keeps its column type, so an empty text is stored as NULL rather than as an empty
// string; noDate() and noInt() do the same for their types.
QVariant orNull(const QString &s) { return s.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(s); }
QVariant noDate() { return QVariant(QMetaType::fromType<QDateTime>()); }
QVariant noInt() { return QVariant(QMetaType::fromType<qlonglong>()); }

// Full years only: from 15 August 1990 to 14 August 2024 the years differ by 34, but the birthday
// is still to come, so the result is 33.
int yearsBetween(const QDate &from, const QDate &to)
{
    int years = to.year() - from.year();
    if (to.month() < from.month() || (to.month() == from.month() && to.day() < from.day())) --years;
    return years;
}


// Visiting hours as the demo cells have them: weekday afternoons, weekend mornings.
QVariantList visitingHours()
{
    // Fourteen values, a from and a to for each day, starting with Sunday as the columns of the
    // cell insert do.
    QVariantList hours;
    for (int day = 0; day < 7; ++day) {
        const bool weekend = day == 0 || day == 6;
        hours << timeOf(QTime(weekend ? 9 : 13, 0)) << timeOf(QTime(weekend ? 11 : 16, 0));
    }
    return hours;
}

// Dormitory cells with their beds in every dorm of the facility; the beds in
// order. A dormitory holds as many inmates as it has beds.
QList<Bed> addDormitoryCells(plat::Session &s, const DemoFacility &f, const QString &facilityDesc)
{
    QStringList dorms;
    // The fixed order of the dorms decides which custody level each one gets and which beds fill
    // first.
    QSqlQuery q = s.exec(QStringLiteral("SELECT DORMCODE FROM CFGDORMS WHERE FACILITYID = ? ORDER BY DORMCODE"),
                         {QLatin1String(f.code)});
    while (q.next()) dorms << q.value(0).toString();
    if (dorms.isEmpty()) throw SiteError(QStringLiteral("The demo facility %1 has no dorms.").arg(QLatin1String(f.code)));

    // Takes 22 bound values: five names, the capacity, the custody level, the fourteen visiting
    // hours and the key. The hours must stay between the level and the key.
    const QString insertCell = QStringLiteral(
        "INSERT INTO CfgCell (FACILITYID, FACILITY, DORMCODE, POD, CELLNO, CELLTYPE, ALLOWMANY, ALLOW, ONCELL, AVAILABLE, "
        "CfgCustodyLevelsFKey, SUN_FROM, SUN_TO, MON_FROM, MON_TO, TUE_FROM, TUE_TO, WED_FROM, WED_TO, THU_FROM, THU_TO, "
        "FRI_FROM, FRI_TO, SAT_FROM, SAT_TO, UNIQUEKEY) "
        "VALUES (?, ?, ?, ?, ?, 'DORMITORY', 0, ?, 0, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const QLatin1String levels(f.custodyLevels);
    QList<Bed> beds;
    for (int d = 0; d < dorms.size(); ++d) {
        const QChar custody = levels.at(d % levels.size());
        for (int c = 1; c <= kCellsPerDorm; ++c) {
            const QString cellNo = QStringLiteral("%1-D%2").arg(dorms.at(d)).arg(c);
            // The database gives the cell its CELLKEY, so the row is found again by this key,
            // which is known beforehand.
            const QString key = GetUniqueID();
            QVariantList values = {QLatin1String(f.code), facilityDesc, dorms.at(d), dorms.at(d), cellNo, kBedsPerCell, QString(custody)};
            values << visitingHours() << key;
            s.exec(insertCell, values);
            QSqlQuery k = s.exec(QStringLiteral("SELECT CELLKEY FROM CfgCell WHERE UNIQUEKEY = ?"), {key});
            if (!k.next()) throw plat::DbError(QStringLiteral("The demo cell %1 was not stored.").arg(cellNo));
            const qlonglong cellKey = k.value(0).toLongLong();
            BatchInsert bedRows(s, QStringLiteral("CFGBED"),
                                {QStringLiteral("CELLKEY"), QStringLiteral("CELLNO"), QStringLiteral("BEDDESC"),
                                 QStringLiteral("AVAILABLE"), QStringLiteral("UNIQUEKEY")});
            for (int b = 1; b <= kBedsPerCell; ++b) bedRows.add({cellKey, cellNo, QStringLiteral("B%1").arg(b), 1, GetUniqueID()});
            // The beds must be in the table before the query below reads back the numbers they
            // were given.
            bedRows.flush();
            QSqlQuery bq = s.exec(QStringLiteral("SELECT BEDNO FROM CFGBED WHERE CELLKEY = ? ORDER BY BEDNO"), {cellKey});
            while (bq.next()) beds.append(Bed{cellKey, cellNo, dorms.at(d), bq.value(0).toLongLong(), custody});
        }
    }
    return beds;
}

// Any minute of the day, 00:00 to 23:59; for today this can lie in the future, which
// demoBookings() corrects.
QDateTime bookedAt(Dice &dice, const QDate &day)
{
    return QDateTime(day, QTime(dice.below(24), dice.below(60)));
}

// Shared by HOLDMARK and HMHISTO. The order is a contract with bookingRow(), which returns its
// values by position: a column added here needs its value at the same place there.
const QStringList &bookingColumns()
{
    static const QStringList columns = {
        QStringLiteral("BOOKNO"),        QStringLiteral("VORNID"),           QStringLiteral("LNAME"),
        QStringLiteral("FNAME"),         QStringLiteral("MNAME"),            QStringLiteral("DOB"),
        QStringLiteral("AGE"),           QStringLiteral("SEX"),              QStringLiteral("RACE"),
        QStringLiteral("HEIGHT"),        QStringLiteral("WEIGHT"),           QStringLiteral("HAIR"),
        QStringLiteral("EYES"),          QStringLiteral("SSN"),              QStringLiteral("HOUSENO"),
        QStringLiteral("QUAD"),          QStringLiteral("STREET"),           QStringLiteral("CITY"),
        QStringLiteral("STATE"),         QStringLiteral("ZIP"),              QStringLiteral("PHYSICALADDRESS"),
        QStringLiteral("FACICODE"),      QStringLiteral("FACILITY"),         QStringLiteral("CELLKEY"),
        QStringLiteral("CELLNO"),        QStringLiteral("POD"),              QStringLiteral("BED"),
        QStringLiteral("CELLLOCATION"),  QStringLiteral("BOOKDATE"),         QStringLiteral("BOOKTIME"),
        QStringLiteral("BOOKTIMESTAMP"), QStringLiteral("BOOKBY"),           QStringLiteral("BOOKEDBYNO"),
        QStringLiteral("CHECKEDIN"),     QStringLiteral("ALLOWVISIT"),       QStringLiteral("ADULT"),
        QStringLiteral("JUVENILE"),      QStringLiteral("SUICIDEW"),         QStringLiteral("ESCAPERISK"),
        QStringLiteral("WEEKENER"),      QStringLiteral("FEDERAL"),          QStringLiteral("OTHERCOUNTY"),
        QStringLiteral("JURISDICTIONCODE"), QStringLiteral("JURISDICTION"),  QStringLiteral("CLOSEOBSERVATION"),
        QStringLiteral("HIGHOBSERVATION"), QStringLiteral("LOWOBSERVATION"), QStringLiteral("CLASSCODE"),
        QStringLiteral("CLASSCODEDESC"), QStringLiteral("PublicRecord"),     QStringLiteral("NAMERELEAS"),
        QStringLiteral("RELDATE"),       QStringLiteral("RELTIME"),          QStringLiteral("RELOFFNAME"),
        QStringLiteral("RELSTATUS"),     QStringLiteral("InmateTimeServed"), QStringLiteral("ACCOUNT"),
        QStringLiteral("INMATESTATUS"),  QStringLiteral("INMATESTATUSDESC"), QStringLiteral("UNIQUEKEY")};
    return columns;
}

// Builds one row in the order of bookingColumns() and draws the details that Booking does not
// hold. The number of draws depends on the booking: a released one takes none for weekends or
// check-in, so a change to one booking shifts the draws of all that follow.
QVariantList bookingRow(const Booking &b, Dice &dice, const QList<QPair<QString, QString>> &officers)
{
    const Person &p = *b.person;
    const bool released = b.released.isValid();
    const bool housed = b.bed.cellKey != 0;
    // The age on the day of booking, not today's. Without a date of birth it is 0 and the person
    // counts as an adult.
    const int age = p.dob.isValid() ? yearsBetween(p.dob, b.booked.date()) : 0;
    const bool juvenile = p.dob.isValid() && age < 18;
    // Empty parts leave double spaces, which simplified() closes: "12", "", "OAK ST" become "12
    // OAK ST".
    const QString address = QStringList{p.houseNo, p.quad, p.street, p.city, p.state, p.zip}.join(u' ').simplified();
    // Number first, name second. Without employees nothing is drawn and the officer columns become
    // NULL.
    const QPair<QString, QString> officer = officers.isEmpty() ? QPair<QString, QString>() : dice.pick(officers);
    const QPair<QString, QString> releasing = officers.isEmpty() ? QPair<QString, QString>() : dice.pick(officers);
    // Classification follows the custody level of the cell.
    const QChar custody = housed ? b.bed.custody : QChar(u'3');
    const bool otherCounty = dice.chance(5);
    const bool weekender = !released && dice.chance(5);
    // Days with a fraction: a stay of 36 hours gives 1.5.
    const double served = released ? double(b.booked.secsTo(b.released)) / 86400.0 : 0.0;
    // Drawn in the order the row's columns name them.
    const bool checkedIn = released ? false : (weekender ? dice.chance(50) : true);
    const bool allowVisit = dice.chance(95);
    const bool suicideWatch = dice.chance(4);
    const bool escapeRisk = dice.chance(3);
    const bool federal = dice.chance(6);
    // The status the booking had last (a released one: at its release).
    const DemoInmateStatus status =
        demoInmateStatus(federal, otherCounty, weekender, b.booked, released ? b.released : plat::Clock::current().now());
    // Cell key and bed number are written only for a current booking, as only that one occupies a
    // bed. A booking without a bed gets NULL in the cell columns and the minimum classification.
    return {b.bookNo,
            p.vornid,
            p.last,
            p.first,
            orNull(p.middle),
            p.dob.isValid() ? QVariant(dayOf(p.dob)) : noDate(),
            age,
            p.sex,
            p.race,
            orNull(p.height),
            p.weight > 0 ? QVariant(p.weight) : noInt(),
            orNull(p.hair),
            orNull(p.eyes),
            orNull(p.ssn),
            orNull(p.houseNo),
            orNull(p.quad),
            orNull(p.street),
            orNull(p.city),
            orNull(p.state),
            orNull(p.zip),
            orNull(address),
            b.facility,
            b.facilityDesc,
            housed && !released ? QVariant(b.bed.cellKey) : noInt(),
            housed ? QVariant(b.bed.cellNo) : QVariant(QMetaType::fromType<QString>()),
            housed ? QVariant(b.bed.dorm) : QVariant(QMetaType::fromType<QString>()),
            housed && !released ? QVariant(QString::number(b.bed.bedNo)) : QVariant(QMetaType::fromType<QString>()),
            housed ? QVariant(QStringLiteral("%1 / %2 / %3").arg(b.facilityDesc, b.bed.dorm, b.bed.cellNo))
                   : QVariant(QMetaType::fromType<QString>()),
            dayOf(b.booked.date()),
            timeOf(b.booked.time()),
            b.booked,
            orNull(officer.second),
            orNull(officer.first),
            checkedIn ? 1 : 0,
            allowVisit ? 1 : 0,
            juvenile ? 0 : 1,
            juvenile ? 1 : 0,
            suicideWatch ? 1 : 0,
            escapeRisk ? 1 : 0,
            weekender ? 1 : 0,
            federal ? 1 : 0,
            otherCounty ? 1 : 0,
            otherCounty ? QStringLiteral("MRCO") : kAgency,
            otherCounty ? QStringLiteral("Marion County") : QStringLiteral("Lakeside County"),
            custody == u'2' ? 1 : 0,
            custody == u'1' ? 1 : 0,
            custody == u'3' ? 1 : 0,
            custody == u'1' ? QStringLiteral("MAX") : custody == u'2' ? QStringLiteral("MED") : QStringLiteral("MIN"),
            custody == u'1' ? QStringLiteral("Maximum") : custody == u'2' ? QStringLiteral("Medium") : QStringLiteral("Minimum"),
            1,
            released ? 1 : 0,
            released ? QVariant(dayOf(b.released.date())) : noDate(),
            released ? QVariant(timeOf(b.released.time())) : noDate(),
            released ? orNull(releasing.second) : QVariant(QMetaType::fromType<QString>()),
            released ? QVariant(QStringLiteral("RELEASED")) : QVariant(QMetaType::fromType<QString>()),
            released ? QVariant(served) : QVariant(QMetaType::fromType<double>()),
            0,
            status.code,
            status.description,
            GetUniqueID()};
}

} // namespace

// Checks that there are enough persons, makes the current bookings with their cells, then the
// released ones, numbers them all by arrival, writes them and last brings beds, cells, person
// index and number counter in line. The counts of the last part rest on the rows written before,
// so the order matters.
void demoBookings(OpenSite &site)
{
    plat::Session &s = *site.session;
    // A fixed seed makes the draws repeat. Each draw moves the sequence on, so one added or
    // removed anywhere changes everything drawn after it.
    Dice dice(20240715);
    const QDate today = plat::Clock::current().today();

    const QList<Person> persons = readDemoPersons(s);
    // 90 released and 200 + 100 current bookings need 390 different persons.
    int wanted = kReleasedOthers;
    for (const DemoFacility &f : kFacilities) wanted += f.currentBookings;
    if (persons.size() < wanted)
        throw SiteError(QStringLiteral("The demo bookings need %1 persons in the master name index; it has %2.")
                            .arg(wanted)
                            .arg(persons.size()));
    // The persons in an order of the dice's choosing.
    QList<int> order(persons.size());
    for (int i = 0; i < order.size(); ++i) order[i] = i;
    // A Fisher-Yates shuffle: each place from the last down swaps with itself or an earlier one,
    // so every index stays in the list exactly once.
    for (int i = int(order.size()) - 1; i > 0; --i) std::swap(order[i], order[dice.below(i + 1)]);
    // Only ever moves forward, so no person is handed out twice; the check above makes sure it
    // stays inside the list.
    int nextPerson = 0;

    QList<QPair<QString, QString>> officers;
    {
        QSqlQuery q = s.exec(QStringLiteral("SELECT PERNO, NAME FROM EmpMast ORDER BY PERNO"));
        while (q.next()) officers.append({q.value(0).toString(), q.value(1).toString()});
    }

    QList<Booking> bookings;
    QList<const Booking *> current;
    for (const DemoFacility &f : kFacilities) {
        QSqlQuery q = s.exec(QStringLiteral("SELECT FACILITYDESC FROM CFGFACI WHERE FACILITYID = ?"), {QLatin1String(f.code)});
        if (!q.next())
            throw SiteError(QStringLiteral("The demo bookings need the facility %1 of the jail configuration.").arg(QLatin1String(f.code)));
        const QString desc = q.value(0).toString();
        const QList<Bed> beds = addDormitoryCells(s, f, desc);
        // MAIN houses 200 - 6 = 194 if it has that many beds. With fewer beds, more inmates wait.
        const int housed = std::min<int>(f.currentBookings - kAwaitingCell, int(beds.size()));
        for (int i = 0; i < f.currentBookings; ++i) {
            Booking b;
            b.person = &persons.at(order.at(nextPerson++));
            b.facility = QLatin1String(f.code);
            b.facilityDesc = desc;
            // The newest arrivals wait for a bed.
            const int daysAgo = i < housed ? 2 + dice.below(kBookedWithinDays - 2) : dice.below(2);
            // Housed inmates came 2 to 179 days ago, the waiting ones today or yesterday.
            b.booked = bookedAt(dice, today.addDays(-daysAgo));
            if (b.booked > plat::Clock::current().now()) b.booked = QDateTime(today, QTime(0, 5));
            // The beds come cell by cell, so the first cells fill up and a later one stays partly
            // free.
            if (i < housed) b.bed = beds.at(i);
            bookings.append(b);
        }
    }
    // The current bookings are exactly the first currentCount entries, since released ones are
    // only appended from here on; the loop over beds below relies on it.
    const int currentCount = int(bookings.size());

    // Earlier stays of some current inmates, released before they came back.
    for (int i = 0; i < kReleasedOfCurrent; ++i) {
        // The same inmate may be drawn more than once. The reference is not used after the append
        // below, which may move the list's contents.
        const Booking &now = bookings.at(dice.below(currentCount));
        Booking b;
        b.person = now.person;
        b.facility = now.facility;
        b.facilityDesc = now.facilityDesc;
        // 200 to 1099 days before the current booking, while the longest stay drawn is about 90
        // days.
        b.booked = bookedAt(dice, now.booked.date().addDays(-(200 + dice.below(900))));
        b.released = b.booked.addSecs(3600LL * (6 + dice.below(24 * 90)));
        if (b.released >= now.booked) b.released = now.booked.addDays(-1);
        bookings.append(b);
    }
    // Persons who are out again.
    for (int i = 0; i < kReleasedOthers; ++i) {
        const DemoFacility &f = kFacilities[dice.below(int(std::size(kFacilities)))];
        Booking b;
        b.person = &persons.at(order.at(nextPerson++));
        b.facility = QLatin1String(f.code);
        QSqlQuery q = s.exec(QStringLiteral("SELECT FACILITYDESC FROM CFGFACI WHERE FACILITYID = ?"), {b.facility});
        b.facilityDesc = q.next() ? q.value(0).toString() : QString();
        // 20 to 1114 days back, so even a release moved to yesterday still comes after the
        // booking.
        b.booked = bookedAt(dice, today.addDays(-(20 + dice.below(3 * 365))));
        b.released = b.booked.addSecs(3600LL * (6 + dice.below(24 * 120)));
        if (b.released.date() >= today) b.released = QDateTime(today.addDays(-1), QTime(17, 0));
        bookings.append(b);
    }

    // Booking numbers as the agency draws them: per year, in order of arrival.
    QList<Booking *> byArrival;
    // Pointers into the list, so nothing may be appended to bookings from here on.
    for (Booking &b : bookings) byArrival.append(&b);
    // Stable, so bookings of the same minute keep their list order and get the same numbers each
    // time.
    std::stable_sort(byArrival.begin(), byArrival.end(), [](const Booking *a, const Booking *b) { return a->booked < b->booked; });
    QHash<int, int> counts;
    for (Booking *b : byArrival) {
        const int year = b->booked.date().year() % 100;
        // The first booking of 2024 becomes LCSO24HMN000001; each year starts again at 1.
        b->bookNo = kAgency + QStringLiteral("%1HMN%2").arg(year, 2, 10, QChar(u'0')).arg(++counts[year], 6, 10, QChar(u'0'));
    }

    BatchInsert holdmark(s, QStringLiteral("HOLDMARK"), bookingColumns());
    BatchInsert history(s, QStringLiteral("HMHISTO"), bookingColumns());
    for (const Booking *b : byArrival) (b->released.isValid() ? history : holdmark).add(bookingRow(*b, dice, officers));
    // Both tables must be complete here, as the updates of the index below select from them.
    holdmark.flush();
    history.flush();

    // The cells and beds the current inmates take.
    QHash<qlonglong, int> onCell;
    for (int i = 0; i < currentCount; ++i) {
        const Booking &b = bookings.at(i);
        if (b.bed.cellKey == 0) continue;
        ++onCell[b.bed.cellKey];
        s.exec(QStringLiteral("UPDATE CFGBED SET AVAILABLE = 0, ReserveBookFKey = NULL WHERE BEDNO = ?"), {b.bed.bedNo});
    }
    // A cell with 34 of 40 beds taken stays available, one with 40 does not. Cells nobody was put
    // in keep the values they were inserted with.
    for (auto it = onCell.cbegin(); it != onCell.cend(); ++it)
        s.exec(QStringLiteral("UPDATE CfgCell SET ONCELL = ?, AVAILABLE = CASE WHEN ? < ALLOW THEN 1 ELSE 0 END WHERE CELLKEY = ?"),
               {it.value(), it.value(), it.key()});

    // The index knows who is in jail now and who only was.
    s.exec(QStringLiteral("UPDATE MNI SET HOLDMARK = 1 WHERE VORNID IN (SELECT VORNID FROM HOLDMARK)"));
    // Someone with an earlier stay who is in jail again counts only as current.
    s.exec(QStringLiteral("UPDATE MNI SET JAILHIST = 1 WHERE VORNID IN (SELECT VORNID FROM HMHISTO) "
                          "AND VORNID NOT IN (SELECT VORNID FROM HOLDMARK)"));

    // New bookings of this year count on from the demo's numbers.
    const int year = today.year() % 100;
    // LASTNUMBER is the last number given, not the next free one. No row is written when no demo
    // booking falls in this year.
    if (counts.value(year) > 0)
        s.exec(QStringLiteral("INSERT INTO CFG.CfgNextNumber (TYPE, AGENCY, SERVERKEY, NUMBERYEAR, LASTNUMBER, UNIQUEKEY) "
                              "VALUES ('HMN', ?, '', ?, ?, ?)"),
               {kAgency, year, counts.value(year), GetUniqueID()});
}

} // namespace parlane
