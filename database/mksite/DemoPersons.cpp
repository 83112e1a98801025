// Demo rows of the master name index: a few thousand persons with telephones,
// addresses and employers, and the businesses of the business index. The same
// site gets the same persons every time (the keys of the rows excepted).

#include "database/mksite/DemoPersons.h"
#include "database/mksite/DemoRows.h"

#include "foundation/QvGeneralLib.h"
#include "foundation/QvUniqueID.h"
#include "platform/db/Value.h"

#include <QDateTime>
#include <QHash>
#include <QSqlQuery>
#include <QStringList>

namespace parlane {

namespace {

// Also the divisor that spreads the entry dates, so changing it moves the entry date of nearly
// everyone and not just the length of the list.
constexpr int kPersons = 3000;
constexpr int kHomePhone = 104000, kWorkPhone = 104001, kCellPhone = 104002;
const QString kBondCompanyType = QStringLiteral("6VhpchvTb5ejmm6YokLhRJ");
const QString kTowingType = QStringLiteral("4dPLTowingCompanyType0");
const QString kEmployerType = QStringLiteral("4dPLEmployerBusinessTy");

// Names are drawn from this and the lists below with a fixed seed, so adding, removing or
// reordering entries can change the persons a site gets.
const QList<QString> kLastNames = {
    QStringLiteral("ADAMS"),    QStringLiteral("ALVAREZ"),  QStringLiteral("BAKER"),    QStringLiteral("BENNETT"),
    QStringLiteral("BROOKS"),   QStringLiteral("BROWN"),    QStringLiteral("CAMPBELL"), QStringLiteral("CARTER"),
    QStringLiteral("CHEN"),     QStringLiteral("CLARK"),    QStringLiteral("COLLINS"),  QStringLiteral("COOPER"),
    QStringLiteral("CRUZ"),     QStringLiteral("DAVIS"),    QStringLiteral("DIAZ"),     QStringLiteral("EDWARDS"),
    QStringLiteral("EVANS"),    QStringLiteral("FISHER"),   QStringLiteral("FLORES"),   QStringLiteral("FOSTER"),
    QStringLiteral("GARCIA"),   QStringLiteral("GOMEZ"),    QStringLiteral("GRAY"),     QStringLiteral("GREEN"),
    QStringLiteral("HALL"),     QStringLiteral("HARRIS"),   QStringLiteral("HAYES"),    QStringLiteral("HILL"),
    QStringLiteral("HUGHES"),   QStringLiteral("JACKSON"),  QStringLiteral("JAMES"),    QStringLiteral("JOHNSON"),
    QStringLiteral("JONES"),    QStringLiteral("KELLY"),    QStringLiteral("KIM"),      QStringLiteral("KING"),
    QStringLiteral("LEE"),      QStringLiteral("LEWIS"),    QStringLiteral("LOPEZ"),    QStringLiteral("MARTIN"),
    QStringLiteral("MARTINEZ"), QStringLiteral("MILLER"),   QStringLiteral("MITCHELL"), QStringLiteral("MOORE"),
    QStringLiteral("MORGAN"),   QStringLiteral("MURPHY"),   QStringLiteral("NELSON"),   QStringLiteral("NGUYEN"),
    QStringLiteral("O'BRIEN"),  QStringLiteral("ORTIZ"),    QStringLiteral("PARKER"),   QStringLiteral("PATEL"),
    QStringLiteral("PEREZ"),    QStringLiteral("PHILLIPS"), QStringLiteral("REED"),     QStringLiteral("REYES"),
    QStringLiteral("RIVERA"),   QStringLiteral("ROBERTS"),  QStringLiteral("ROGERS"),   QStringLiteral("ROSS"),
    QStringLiteral("SANCHEZ"),  QStringLiteral("SCOTT"),    QStringLiteral("SMITH"),    QStringLiteral("STEWART"),
    QStringLiteral("SULLIVAN"), QStringLiteral("TAYLOR"),   QStringLiteral("THOMAS"),   QStringLiteral("THOMPSON"),
    QStringLiteral("TORRES"),   QStringLiteral("TURNER"),   QStringLiteral("WALKER"),   QStringLiteral("WARD"),
    QStringLiteral("WATSON"),   QStringLiteral("WHITE"),    QStringLiteral("WILLIAMS"), QStringLiteral("WILSON"),
    QStringLiteral("WOOD"),     QStringLiteral("WRIGHT"),   QStringLiteral("YOUNG"),    QStringLiteral("ZIMMERMAN"),
};
const QList<QString> kMaleNames = {
    QStringLiteral("AARON"),   QStringLiteral("ANDREW"),  QStringLiteral("ANTHONY"), QStringLiteral("BENJAMIN"),
    QStringLiteral("BRANDON"), QStringLiteral("CARLOS"),  QStringLiteral("CHARLES"), QStringLiteral("CHRISTOPHER"),
    QStringLiteral("DANIEL"),  QStringLiteral("DAVID"),   QStringLiteral("DERRICK"), QStringLiteral("EDWARD"),
    QStringLiteral("ERIC"),    QStringLiteral("GEORGE"),  QStringLiteral("GREGORY"), QStringLiteral("JAMES"),
    QStringLiteral("JASON"),   QStringLiteral("JOHN"),    QStringLiteral("JOSE"),    QStringLiteral("JOSEPH"),
    QStringLiteral("KEVIN"),   QStringLiteral("LARRY"),   QStringLiteral("LUIS"),    QStringLiteral("MARCUS"),
    QStringLiteral("MARK"),    QStringLiteral("MATTHEW"), QStringLiteral("MICHAEL"), QStringLiteral("PAUL"),
    QStringLiteral("RAYMOND"), QStringLiteral("RICHARD"), QStringLiteral("ROBERT"),  QStringLiteral("RONALD"),
    QStringLiteral("SCOTT"),   QStringLiteral("STEVEN"),  QStringLiteral("THOMAS"),  QStringLiteral("TIMOTHY"),
    QStringLiteral("TYRONE"),  QStringLiteral("VICTOR"),  QStringLiteral("WAYNE"),   QStringLiteral("WILLIAM"),
};
const QList<QString> kFemaleNames = {
    QStringLiteral("ALICIA"),   QStringLiteral("AMANDA"),   QStringLiteral("ANGELA"),   QStringLiteral("ANNA"),
    QStringLiteral("BARBARA"),  QStringLiteral("BRENDA"),   QStringLiteral("CAROL"),    QStringLiteral("CRYSTAL"),
    QStringLiteral("DEBORAH"),  QStringLiteral("DENISE"),   QStringLiteral("DIANA"),    QStringLiteral("DONNA"),
    QStringLiteral("ELIZABETH"), QStringLiteral("EMILY"),   QStringLiteral("GLORIA"),   QStringLiteral("HEATHER"),
    QStringLiteral("JANE"),     QStringLiteral("JENNIFER"), QStringLiteral("JESSICA"),  QStringLiteral("KAREN"),
    QStringLiteral("KIMBERLY"), QStringLiteral("LAURA"),    QStringLiteral("LINDA"),    QStringLiteral("LISA"),
    QStringLiteral("MARIA"),    QStringLiteral("MARY"),     QStringLiteral("MELISSA"),  QStringLiteral("MICHELLE"),
    QStringLiteral("NANCY"),    QStringLiteral("PAMELA"),   QStringLiteral("PATRICIA"), QStringLiteral("REBECCA"),
    QStringLiteral("ROSA"),     QStringLiteral("SANDRA"),   QStringLiteral("SARAH"),    QStringLiteral("SHARON"),
    QStringLiteral("STEPHANIE"), QStringLiteral("SUSAN"),   QStringLiteral("TERESA"),   QStringLiteral("YOLANDA"),
};
const QList<QString> kStreets = {
    QStringLiteral("MAIN ST"),     QStringLiteral("OAK ST"),        QStringLiteral("MAPLE AVE"),  QStringLiteral("ELM ST"),
    QStringLiteral("WASHINGTON ST"), QStringLiteral("LINCOLN AVE"), QStringLiteral("PARK RD"),    QStringLiteral("LAKE DR"),
    QStringLiteral("HILL ST"),     QStringLiteral("CEDAR LN"),      QStringLiteral("PINE ST"),    QStringLiteral("RIVER RD"),
    QStringLiteral("JEFFERSON ST"), QStringLiteral("CHURCH ST"),    QStringLiteral("MILL RD"),    QStringLiteral("COUNTY ROAD 12"),
    QStringLiteral("SPRING ST"),   QStringLiteral("HIGHLAND AVE"),  QStringLiteral("FOREST DR"),  QStringLiteral("MADISON AVE"),
};
// City, ZIP and area code stay together so that an address and a telephone drawn for the same town
// agree. The ZIP is text because it goes into a text value unchanged.
struct Town {
    const char *city;
    const char *zip;
    const char *area;
};
const QList<Town> kTowns = {
    {"SPRINGFIELD", "62701", "217"}, {"CHATHAM", "62629", "217"}, {"ROCHESTER", "62563", "217"},
    {"SHERMAN", "62684", "217"},     {"PETERSBURG", "62675", "217"}, {"DECATUR", "62521", "217"},
    {"JACKSONVILLE", "62650", "217"}, {"LINCOLN", "62656", "217"},
};
// The blank entry fills three of the eight places, so with an even draw about three addresses in
// eight have no quadrant. Repeated entries in kRaces weight that draw in the same way.
const QList<QString> kQuads = {QString(), QString(), QString(), QStringLiteral("N"), QStringLiteral("S"),
                               QStringLiteral("E"), QStringLiteral("W"), QStringLiteral("NW")};
const QList<QString> kRaces = {QStringLiteral("W"), QStringLiteral("W"), QStringLiteral("B"), QStringLiteral("B"),
                               QStringLiteral("H"), QStringLiteral("A"), QStringLiteral("I")};
const QList<QString> kHair = {QStringLiteral("BRO"), QStringLiteral("BLK"), QStringLiteral("BLN"), QStringLiteral("RED"),
                              QStringLiteral("GRY"), QStringLiteral("BAL")};
const QList<QString> kEyes = {QStringLiteral("BRO"), QStringLiteral("BLU"), QStringLiteral("GRN"), QStringLiteral("HAZ")};
const QList<QString> kTitles = {QStringLiteral("LABORER"), QStringLiteral("CLERK"), QStringLiteral("DRIVER"),
                                QStringLiteral("COOK"), QStringLiteral("MECHANIC"), QStringLiteral("NURSE"),
                                QStringLiteral("TEACHER"), QStringLiteral("CASHIER")};

// The type points at one of the key strings above instead of holding a copy, so it must be
// dereferenced when the row is written.
struct Business {
    const char *name;
    const QString *type;
};
// The order matters: the six bail bond and three towing companies take positions 0 to 8, and
// demoPersons picks employers from position 9 to the end. A new bonding or towing company put
// among them shifts that boundary, and the 9 in demoPersons has to move with it. New employers can
// simply go at the end.
const QList<Business> kBusinesses = {
    {"A-1 BAIL BONDS", &kBondCompanyType},       {"ACE BAIL BONDING", &kBondCompanyType},
    {"CAPITOL CITY BONDS", &kBondCompanyType},   {"FREEDOM BAIL SERVICES", &kBondCompanyType},
    {"LINCOLN LAND BONDING", &kBondCompanyType}, {"PRAIRIE STATE SURETY", &kBondCompanyType},
    {"24 HOUR TOWING", &kTowingType},            {"BOB'S WRECKER SERVICE", &kTowingType},
    {"CITYWIDE TOWING", &kTowingType},           {"SANGAMON FREIGHT", &kEmployerType},
    {"MEMORIAL HOSPITAL", &kEmployerType},       {"PRAIRIE FOODS", &kEmployerType},
    {"SPRINGFIELD SCHOOLS", &kEmployerType},     {"CENTRAL AUTO REPAIR", &kEmployerType},
    {"QUICK MART", &kEmployerType},              {"RIVERSIDE DINER", &kEmployerType},
};

// Joins PL, the last two digits of the year, the kind and a six-digit sequence: "MNI", 2008 and 1
// give PL08MNI000001. The zero padding keeps the text order equal to the number order within a
// year.
QString indexNumber(const char *kind, int year, int sequence)
{
    return QStringLiteral("PL%1%2%3").arg(year % 100, 2, 10, QChar(u'0')).arg(QLatin1String(kind)).arg(sequence, 6, 10, QChar(u'0'));
}

// The middle part runs from 200 to 999 and so needs no padding, while the last part can be as low
// as 0 and is padded to four digits, as in (217) 305-0042. Each call takes two draws from the
// dice, which matters to whatever is drawn afterwards.
QString phoneNumber(Dice &dice, const Town &town)
{
    return QStringLiteral("(%1) %2-%3")
        .arg(QLatin1String(town.area))
        .arg(200 + dice.below(800))
        .arg(dice.below(10000), 4, 10, QChar(u'0'));
}

// The date columns are given a date with a time, so a plain date is stored as midnight of that
// day.
QDateTime day(const QDate &d) { return QDateTime(d, QTime(0, 0)); }

// Fills MBI from kBusinesses, one row for each entry in list order. It uses the caller's dice, so
// the number of draws made here decides where the persons' draws begin.
void businesses(plat::Session &session, Dice &dice)
{
    // Values are matched to columns by position alone; each list passed to add must follow this
    // order.
    BatchInsert rows(session, QStringLiteral("MBI"),
                     {QStringLiteral("MBINO"), QStringLiteral("NAME"), QStringLiteral("BusinessTypeKey"), QStringLiteral("ADDRESS"),
                      QStringLiteral("CITY"), QStringLiteral("STATE"), QStringLiteral("ZIP"), QStringLiteral("PHONE"),
                      QStringLiteral("CREATEDATE"), QStringLiteral("UNIQUEKEY")});
    for (int i = 0; i < kBusinesses.size(); ++i) {
        const Town &town = dice.pick(kTowns);
        // Creation dates run 17 days apart from 5 January 2015. The sixteenth row falls on 17
        // September, so the dates still match the fixed year in the number; that holds for up to
        // 22 businesses.
        rows.add({indexNumber("MBI", 2015, i + 1), QLatin1String(kBusinesses.at(i).name), *kBusinesses.at(i).type,
                  QStringLiteral("%1 %2").arg(100 + dice.below(9000)).arg(dice.pick(kStreets)), QLatin1String(town.city),
                  QStringLiteral("IL"), QLatin1String(town.zip), phoneNumber(dice, town), day(QDate(2015, 1, 5).addDays(i * 17)),
                  GetUniqueID()});
    }
    rows.flush();
}

} // namespace

// Writes the businesses first, then builds each person in one pass of the loop, adding to four
// batches that are tied together by the person's number. All choices come from a single generator
// in a fixed order, so an extra or removed draw anywhere changes everything that follows it.
// GetUniqueID takes nothing from the dice.
void demoPersons(OpenSite &site)
{
    plat::Session &session = *site.session;
    // The fixed seed is what makes the draws repeat from one run to the next.
    Dice dice(20240611);
    businesses(session, dice);

    BatchInsert persons(session, QStringLiteral("MNI"),
                        {QStringLiteral("VORNID"), QStringLiteral("CREATEDATE"), QStringLiteral("CREATEDBY"), QStringLiteral("LNAME"),
                         QStringLiteral("FNAME"), QStringLiteral("MNAME"), QStringLiteral("FullName"), QStringLiteral("DOB"),
                         QStringLiteral("SEX"), QStringLiteral("RACE"), QStringLiteral("HEIGHT"), QStringLiteral("WEIGHT"),
                         QStringLiteral("HAIR"), QStringLiteral("EYES"), QStringLiteral("SSN"), QStringLiteral("IDNO"),
                         QStringLiteral("IDSTATE"), QStringLiteral("IDTYPE"), QStringLiteral("B_CITY"), QStringLiteral("B_STATE"),
                         QStringLiteral("B_NATION"), QStringLiteral("CITIZEN_OF"), QStringLiteral("I_UNIVPRE"),
                         QStringLiteral("I_VIOLENT"), QStringLiteral("WARACT"), QStringLiteral("UNIQUEKEY")});
    BatchInsert phones(session, QStringLiteral("MNI_Phone"),
                       {QStringLiteral("MNINo"), QStringLiteral("Phone"), QStringLiteral("PhoneType"), QStringLiteral("PrimaryNumber"),
                        QStringLiteral("Date"), QStringLiteral("UNIQUEKEY")});
    BatchInsert addresses(session, QStringLiteral("MNI_Add"),
                          {QStringLiteral("VORNID"), QStringLiteral("HouseNu"), QStringLiteral("Quad"), QStringLiteral("Street"),
                           QStringLiteral("City"), QStringLiteral("State"), QStringLiteral("Zip"), QStringLiteral("Date"),
                           QStringLiteral("CurrentAdd"), QStringLiteral("UNIQUEKEY")});
    BatchInsert jobs(session, QStringLiteral("MNI_Occu"),
                     {QStringLiteral("VORNID"), QStringLiteral("TITLE"), QStringLiteral("BUSINESS"), QStringLiteral("BUS_CITY"),
                      QStringLiteral("BUS_STATE"), QStringLiteral("PHONE"), QStringLiteral("Date"), QStringLiteral("UNIQUEKEY")});

    // The loop spreads entries over 5844 days, which is sixteen years with four leap days. Person
    // 0 is entered on 2 January 2008, person 1500 on 2 January 2016 and person 2999 on 31 December
    // 2023.
    const QDate firstEntry(2008, 1, 2);
    for (int i = 0; i < kPersons; ++i) {
        // Decides the first and middle name lists, the ranges of height and weight, and the SEX
        // column, so these stay consistent for a person.
        const bool male = dice.chance(70);
        const QString last = dice.pick(kLastNames);
        const QString first = dice.pick(male ? kMaleNames : kFemaleNames);
        const QString middle = dice.chance(60) ? dice.pick(male ? kMaleNames : kFemaleNames) : QString();
        // Birth dates run from 1 January 1945 to 16 December 2005, since 365 * 61 leaves out the
        // leap days of those years.
        const QDate dob = QDate(1945, 1, 1).addDays(dice.below(365 * 61));
        // Entered in the index over sixteen years, in number order.
        const QDate entered = firstEntry.addDays(i * 5844 / kPersons);
        // Entry dates never go backwards as i grows, so year and sequence rise together and
        // sorting by VORNID gives the order of entry. Person 1500 gets PL16MNI001501. The sequence
        // does not restart with the year, which keeps the numbers unique.
        const QString number = indexNumber("MNI", entered.year(), i + 1);
        // Used for the telephones and the current address alike, so that area code, city and ZIP
        // belong together. The birth city in the row below is a separate draw.
        const Town &home = dice.pick(kTowns);
        // Men are 64 to 75 inches tall and women 59 to 69. The row stores feet followed by two
        // digits of inches, so 67 becomes 507 and 71 becomes 511; without the padding 67 would
        // read 57.
        const int inches = male ? 64 + dice.below(12) : 59 + dice.below(11);
        // The values follow the column list of the persons batch by position. Elements of a braced
        // list are evaluated from left to right, so the draws inside it happen in a fixed order,
        // and moving a value changes the persons as well as the column it lands in. The parts of
        // SSN and IDNO start at 100, 10, 1000 and 100000000, which gives each a constant number of
        // digits without padding.
        persons.add({number, day(entered), QStringLiteral("mksite"), last, first, middle,
                     FormatPersonName(first, middle, last, QString()), day(dob), male ? QStringLiteral("M") : QStringLiteral("F"),
                     dice.pick(kRaces), QStringLiteral("%1%2").arg(inches / 12).arg(inches % 12, 2, 10, QChar(u'0')),
                     QString::number(male ? 140 + dice.below(120) : 105 + dice.below(110)), dice.pick(kHair), dice.pick(kEyes),
                     QStringLiteral("%1-%2-%3")
                         .arg(100 + dice.below(800))
                         .arg(10 + dice.below(90))
                         .arg(1000 + dice.below(9000)),
                     QStringLiteral("%1%2").arg(QChar(u'A' + dice.below(26))).arg(100000000 + dice.below(900000000)),
                     QStringLiteral("IL"), QStringLiteral("DL"), QLatin1String(dice.pick(kTowns).city), QStringLiteral("IL"),
                     QStringLiteral("US"), QStringLiteral("US"), dice.chance(3) ? 1 : 0, dice.chance(5) ? 1 : 0,
                     dice.chance(4) ? 1 : 0, GetUniqueID()});

        // Up to three telephones; now and then one marked primary.
        const int phoneCount = dice.below(4);
        // qMax keeps the range at 1 or more when there are no telephones; the 0 drawn then is
        // unused because the loop does not run. The value -1 matches no position, so no telephone
        // is marked.
        const int primary = dice.chance(40) ? dice.below(qMax(phoneCount, 1)) : -1;
        for (int p = 0; p < phoneCount; ++p) {
            // Types are given by position: a single telephone is a home number, the second a cell
            // phone, and a work number appears only as the third.
            const int type = p == 0 ? kHomePhone : (p == 1 ? kCellPhone : kWorkPhone);
            phones.add({number, phoneNumber(dice, home), type, p == primary ? 1 : 0, day(entered.addDays(dice.below(1500))),
                        GetUniqueID()});
        }

        // The current address, and for some a former one.
        if (dice.chance(92)) {
            const QString house = QString::number(100 + dice.below(4900));
            // Dated 200 to 1199 days after the entry, while a former address carries the entry
            // date itself. The current one is therefore the later of the two.
            addresses.add({number, house, dice.pick(kQuads), dice.pick(kStreets), QLatin1String(home.city), QStringLiteral("IL"),
                           QLatin1String(home.zip), day(entered.addDays(200 + dice.below(1000))), 1, GetUniqueID()});
            // Nested on purpose: a former address is added only for a person who has a current
            // one. Its CurrentAdd of 0 keeps it out of the addresses that readDemoPersons loads.
            if (dice.chance(30)) {
                const Town &before = dice.pick(kTowns);
                addresses.add({number, QString::number(100 + dice.below(4900)), QString(), dice.pick(kStreets),
                               QLatin1String(before.city), QStringLiteral("IL"), QLatin1String(before.zip), day(entered), 0,
                               GetUniqueID()});
            }
        }

        if (dice.chance(35)) {
            // Skips the nine bonding and towing companies. With sixteen businesses the draw is 0
            // to 6, which gives positions 9 to 15.
            const Business &employer = kBusinesses.at(9 + dice.below(int(kBusinesses.size()) - 9));
            const Town &town = dice.pick(kTowns);
            // Drawn from the same town that goes into BUS_CITY, so the area code fits the place of
            // work and not the person's home.
            const QString workPhone = phoneNumber(dice, town);
            jobs.add({number, dice.pick(kTitles), QLatin1String(employer.name), QLatin1String(town.city), QStringLiteral("IL"),
                      workPhone, day(entered.addDays(dice.below(2000))), GetUniqueID()});
        }
    }
    // Done once after the loop, so that rows still waiting in a batch are sent before the step
    // ends; readDemoPersons looks in the tables and not in the batches.
    for (BatchInsert *table : {&persons, &phones, &addresses, &jobs}) table->flush();
}

// Reads the index in two passes: first the persons in VORNID order, leaving out the numbers in
// skip, then their addresses, which are matched through a map from number to list position. A
// person without a current address stays in the result with the address fields left as DemoPerson
// starts them.
QList<DemoPerson> readDemoPersons(plat::Session &s, const QSet<QString> &skip)
{
    // Holds positions and not pointers, because the list may move its elements while it grows.
    QHash<QString, int> index;
    QList<DemoPerson> persons;
    QSqlQuery q = s.exec(QStringLiteral("SELECT VORNID, LNAME, FNAME, MNAME, DOB, SEX, RACE, HEIGHT, WEIGHT, HAIR, EYES, SSN, "
                                        "IDNO, IDSTATE, SID, FBI, OCA, NCIC_FPC, HENRY_TOP, HENRY_BOT, B_COUNTY, CITIZEN_OF "
                                        "FROM MNI ORDER BY VORNID"));
    while (q.next()) {
        // The comparison is exact, including upper and lower case, so skip must hold the numbers
        // as they are stored.
        if (skip.contains(q.value(0).toString())) continue;
        DemoPerson p;
        p.vornid = q.value(0).toString();
        p.last = q.value(1).toString();
        p.first = q.value(2).toString();
        p.middle = q.value(3).toString();
        p.dob = plat::Values::fromDb(q.value(4), plat::DataType::DateTime).toDateTime().date();
        p.sex = q.value(5).toString();
        p.race = q.value(6).toString();
        p.height = q.value(7).toString();
        // Goes through text because demoPersons writes the weight as a string; a missing or
        // non-numeric value becomes 0.
        p.weight = q.value(8).toString().toInt();
        p.hair = q.value(9).toString();
        p.eyes = q.value(10).toString();
        p.ssn = q.value(11).toString();
        p.idNo = q.value(12).toString();
        p.idState = q.value(13).toString();
        p.sid = q.value(14).toString();
        p.fbi = q.value(15).toString();
        p.oca = q.value(16).toString();
        p.prints = q.value(17).toString();
        const QString top = q.value(18).toString(), bottom = q.value(19).toString();
        // The slash appears as soon as one half is present, so a top of A with no bottom gives
        // "A/". With both halves empty the result stays empty instead of being a lone slash.
        p.henry = top.isEmpty() && bottom.isEmpty() ? QString() : top + u'/' + bottom;
        p.birthPlace = q.value(20).toString();
        p.citizen = q.value(21).toString();
        // Must come before the append, while the size is still the position this person is about
        // to take.
        index.insert(p.vornid, int(persons.size()));
        persons.append(p);
    }
    // The newest current address of each person.
    QSqlQuery a = s.exec(QStringLiteral("SELECT VORNID, HouseNu, Quad, Street, City, State, Zip FROM MNI_Add "
                                        "WHERE CurrentAdd = 1 ORDER BY VORNID, Date"));
    // Rows of one person arrive with the oldest date first and each overwrites the one before, so
    // the last to arrive, the newest, remains. Changing the sort order would change which address
    // wins.
    while (a.next()) {
        const auto it = index.constFind(a.value(0).toString());
        // Passes over addresses whose person was skipped or is not in the index.
        if (it == index.constEnd()) continue;
        // The reference is good for this step because the list no longer grows. All six address
        // fields are set from the same row, so parts of two addresses never mix.
        DemoPerson &p = persons[*it];
        p.houseNo = a.value(1).toString();
        p.quad = a.value(2).toString();
        p.street = a.value(3).toString();
        p.city = a.value(4).toString();
        p.state = a.value(5).toString();
        p.zip = a.value(6).toString();
    }
    return persons;
}

} // namespace parlane
