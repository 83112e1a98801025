// Demo arrest reports. The same site gets the same rows every time.

#include "database/mksite/DemoArrests.h"

#include "database/mksite/DemoCodeLists.h"
#include "database/mksite/DemoRows.h"
#include "foundation/QvUniqueID.h"
#include "platform/db/Value.h"

#include <QDateTime>

namespace parlane {

namespace {

// Indexed by number % 4, and the judges below by number % 3, so a change in either list's length
// needs the same change in its modulus.
const char *const kOfficers[] = {"DEP MARTIN", "DEP OKAFOR", "SGT LINDQVIST", "DEP ROSARIO"};
const char *const kJudges[] = {"JUDGE ALVAREZ", "JUDGE BECKETT", "JUDGE CHO"};

} // namespace

// Writes the report types, then one report for each of up to 40 inmates, together with its charges
// and persons. The values in each add() call are positional and must follow the column list of
// their batch.
void demoArrests(OpenSite &site)
{
    plat::Session &s = *site.session;
    // The fixed seed makes the draws repeatable. They all come from this one sequence, so adding,
    // removing or moving a draw changes the reports after it.
    Dice dice(3123);

    // BOOKNO settles the order of equal timestamps, which keeps both the choice of 40 and their
    // numbering fixed. Report 1 belongs to the latest booking.
    QList<QList<QVariant>> inmates =
        s.fetchAll(QStringLiteral("SELECT BOOKNO, VORNID, BOOKTIMESTAMP FROM HOLDMARK ORDER BY BOOKTIMESTAMP DESC, BOOKNO LIMIT 40")).rows;
    // The pool for the "V" and "W" persons further down. It may be empty, so each draw from it is
    // guarded.
    QStringList others;
    for (const QList<QVariant> &row :
         s.fetchAll(QStringLiteral("SELECT VORNID FROM MNI WHERE HOLDMARK = 0 AND JAILHIST = 0 ORDER BY VORNID LIMIT 200")).rows)
        others << row.at(0).toString();
    // The persons as the reports write them down: name, birth date, sex and race of the index.
    const QString personSql = QStringLiteral("SELECT LNAME, FNAME, MNAME, DOB, SEX, RACE FROM MNI WHERE VORNID = ?");
    // Builds one Arr_Per row. A person not found in the index still gets six nulls, so that the
    // row keeps its ten values and the unique key stays in the last column.
    auto person = [&s, &personSql](const QString &arrestNo, const char *code, const QVariant &vornid) {
        QVariantList row{arrestNo, QLatin1String(code), vornid};
        const QList<QList<QVariant>> found = s.fetchAll(personSql, {vornid}).rows;
        for (int i = 0; i < 6; ++i) row << (found.isEmpty() ? QVariant() : found.first().value(i));
        row << GetUniqueID();
        return row;
    };

    // The kinds of reports and the warrant statuses.
    BatchInsert types(s, QStringLiteral("CfgArrType"),
                      {QStringLiteral("GroupId"), QStringLiteral("TypeID"), QStringLiteral("ArrestType"), QStringLiteral("WarStatus"),
                       QStringLiteral("LongDescription"), QStringLiteral("ShortDescription"), QStringLiteral("BasePaperType"),
                       QStringLiteral("UNIQUEKEY")});
    // A null of string type, so that the column that does not apply is stored as NULL and not as
    // empty text.
    const QVariant none(QMetaType::fromType<QString>());
    // Group 1 rows carry an ArrestType and group 2 rows a WarStatus. The reports below use "A",
    // "W" and the status "S" from these lists.
    types.add({1, 1, QStringLiteral("A"), none, QStringLiteral("Arrest Report"), QStringLiteral("Arrest"), QStringLiteral("A"), GetUniqueID()});
    types.add({1, 2, QStringLiteral("W"), none, QStringLiteral("Warrant"), QStringLiteral("Warrant"), QStringLiteral("W"), GetUniqueID()});
    types.add({1, 3, QStringLiteral("N"), none, QStringLiteral("Notice To Appear"), QStringLiteral("NTA"), QStringLiteral("N"), GetUniqueID()});
    types.add({2, 1, none, QStringLiteral("S"), QStringLiteral("Served"), QStringLiteral("Served"), none, GetUniqueID()});
    types.add({2, 2, none, QStringLiteral("U"), QStringLiteral("Not Served"), QStringLiteral("Unserved"), none, GetUniqueID()});
    types.flush();

    BatchInsert arrests(s, QStringLiteral("Arrest"),
                        {QStringLiteral("ARRESTNO"), QStringLiteral("REPORTTYPE"), QStringLiteral("FINISHED"), QStringLiteral("WARSTATUS"),
                         QStringLiteral("VORNID"), QStringLiteral("OFFENSENO"), QStringLiteral("ARROFFNAME"), QStringLiteral("ARROFFNO"),
                         QStringLiteral("REPOFFAGENCY"), QStringLiteral("ARR_DATE"), QStringLiteral("ARR_TIME"), QStringLiteral("LEOBOND"),
                         QStringLiteral("LEO_ROR"), QStringLiteral("LEO_NONE"), QStringLiteral("JUDBOND"), QStringLiteral("JUDCASH"),
                         QStringLiteral("JUDANY"), QStringLiteral("JUDNONE"), QStringLiteral("SENTJUDGE"), QStringLiteral("RCVDJUDGE"),
                         QStringLiteral("OBTS"), QStringLiteral("COURTCASE"), QStringLiteral("OCCUR_DATE"), QStringLiteral("REPORTDATE"),
                         QStringLiteral("UNIQUEKEY")});
    BatchInsert charges(s, QStringLiteral("Arr_Afss"),
                        {QStringLiteral("ARRESTNO"), QStringLiteral("CHARGENUM"), QStringLiteral("GOC"), QStringLiteral("ACL"),
                         QStringLiteral("ACD"), QStringLiteral("FSN"), QStringLiteral("COUNTS"), QStringLiteral("FSDESC"), QStringLiteral("FCICCODEV"),
                         QStringLiteral("UCR"), QStringLiteral("DV"), QStringLiteral("BONDAMT"), QStringLiteral("UNIQUEKEY")});
    BatchInsert persons(s, QStringLiteral("Arr_Per"),
                        {QStringLiteral("ARRESTNO"), QStringLiteral("Code"), QStringLiteral("VORNID"), QStringLiteral("LNAME"),
                         QStringLiteral("FNAME"), QStringLiteral("MNAME"), QStringLiteral("DOB"), QStringLiteral("SEX"), QStringLiteral("RACE"),
                         QStringLiteral("UNIQUEKEY")});

    const QVariant noMoney = QVariant(QMetaType::fromType<plat::Money>());
    int number = 0;
    for (const QList<QVariant> &inmate : inmates) {
        ++number;
        // Pads the number to six digits: report 7 becomes LCSO24ARR000007.
        const QString arrestNo = QStringLiteral("LCSO24ARR%1").arg(number, 6, 10, QChar(u'0'));
        const QDateTime booked = inmate.at(2).toDateTime();
        // Puts the arrest whole hours before the booking; a draw of 2 means 3 hours. Without a
        // valid booking time a fixed noon is used, so the row still has a date.
        const QDateTime arrested = booked.isValid() ? booked.addSecs(-3600 * (1 + dice.below(6))) : QDateTime(QDate(2024, 1, 1), QTime(12, 0));
        // Reports 8, 16, 24 and so on are warrants with status "S" and an empty FINISHED; the
        // others are arrest reports marked "X".
        const bool warrant = number % 8 == 0;
        // Bond by the officer, by a judge, none at all, or not set yet.
        const int bond = dice.below(4);
        // The reports charge the statutes of the site's statute table.
        const QList<const DemoStatute *> &statutes = everydayStatutes();
        // Picked ahead of the charges because the bond is worked out from it. The same statute
        // becomes charge 1 below, so the report's bond belongs to its first charge.
        const DemoStatute &first = *dice.pick(statutes);
        // For a statute bond of 100000 cents and a draw of 1, this gives 200000. An officer's bond
        // is that amount, and a judge's bond doubles it to 400000 cents.
        const qlonglong bondCents = qlonglong(first.bondCents) * (1 + dice.below(3));
        // The moment of arrest is split in two: ARR_DATE holds the day at midnight and ARR_TIME
        // the time on the fixed day used for bare times. The offence is set half an hour before
        // the arrest. A bond draw of 3 leaves the bond amounts null and their flags 0. Every third
        // report gets a court case, report 3 being 24-CF-1003.
        arrests.add({arrestNo, warrant ? QStringLiteral("W") : QStringLiteral("A"), warrant ? QString() : QStringLiteral("X"),
                     warrant ? QStringLiteral("S") : QString(), inmate.at(1), QStringLiteral("LCSO24OFF%1").arg(number, 6, 10, QChar(u'0')),
                     QLatin1String(kOfficers[number % 4]), QStringLiteral("10%1").arg(number % 4 + 1), QStringLiteral("LCSO"),
                     QDateTime(arrested.date(), QTime(0, 0)), QDateTime(plat::Values::timeOnlyDay(), arrested.time()),
                     bond == 0 ? QVariant::fromValue(plat::Money::fromCents(bondCents)) : noMoney, bond == 0 ? 1 : 0, bond == 2 ? 1 : 0,
                     bond == 1 ? QVariant::fromValue(plat::Money::fromCents(bondCents * 2)) : noMoney, bond == 1 ? 1 : 0, 0,
                     0, QString(), bond == 1 ? QLatin1String(kJudges[number % 3]) : QString(),
                     QStringLiteral("OB%1").arg(240000 + number), number % 3 == 0 ? QStringLiteral("24-CF-%1").arg(1000 + number) : QString(),
                     arrested.addSecs(-1800), QDateTime(arrested.date(), QTime(0, 0)), GetUniqueID()});
        const int chargeCount = 1 + dice.below(3);
        for (int c = 1; c <= chargeCount; ++c) {
            // Charge 1 makes no draw. Later charges pick freely, so a statute can occur twice in
            // one report.
            const DemoStatute &st = c == 1 ? first : *dice.pick(statutes);
            // Wrapping the statute number in QLatin1String compares the text; comparing the plain
            // pointers would not.
            const bool domestic = QLatin1String(st.fsn) == u"784.03" || QLatin1String(st.fsn) == u"741.31";
            // BONDAMT is the statute's own bond, without the multiplier applied to the report's
            // bond. COUNTS is 2 when the chance comes up and 1 otherwise.
            charges.add({arrestNo, QString::number(c), QLatin1String(kDemoOffenseCode), QLatin1String(st.level), QLatin1String(st.degree),
                         QLatin1String(st.fsn), 1 + (dice.chance(20) ? 1 : 0), QLatin1String(st.description), QLatin1String(st.code),
                         QLatin1String(st.ucr), domestic ? 1 : 0, QVariant::fromValue(plat::Money::fromCents(st.bondCents)), GetUniqueID()});
        }
        persons.add(person(arrestNo, "A", inmate.at(1)));
        // The emptiness test comes first, so an empty pool is never picked from and uses up no
        // draw. Two picks may hit the same person.
        if (!others.isEmpty() && dice.chance(50)) {
            const int victims = 1 + dice.below(2);
            for (int v = 0; v < victims; ++v) persons.add(person(arrestNo, "V", dice.pick(others)));
        }
        if (!others.isEmpty() && dice.chance(30)) persons.add(person(arrestNo, "W", dice.pick(others)));
    }
    arrests.flush();
    charges.flush();
    persons.flush();
}

// Adds two settings to the FingerPrintInterface group, each with its own unique key. It inserts
// without looking for existing rows, so it expects the group not to hold them yet.
void demoFingerPrintInterface(OpenSite &site)
{
    plat::Session &s = *site.session;
    for (const auto &[id, value] : QList<QPair<const char *, const char *>>{{"FingerPrintDLLName", "FingerPrintInterface.dll"},
                                                                            {"DestinationAgency", "FDLE"}})
        s.exec(QStringLiteral("INSERT INTO SharedINI (VariableGroup, VariableId, VariableValue, UniqueKey) "
                              "VALUES ('FingerPrintInterface', ?, ?, ?)"),
               {QLatin1String(id), QLatin1String(value), GetUniqueID()});
}

} // namespace parlane
