// The demo site's custody scale and where its cells are.

#include "database/mksite/DemoBookingRecordsInternal.h"
#include "foundation/QvUniqueID.h"

#include <QSqlQuery>

namespace parlane {

// The order is the order of the items, with EE standing between D and E. The codes must match the
// keys of the initial table in demoCustodyScale letter for letter, since the answers are looked up
// by them, and the array's size is fixed at ten.
const char *const kDemoInitialCustodyCodes[10] = {"A", "B", "C", "D", "EE", "E", "F", "G", "H", "I"};

// Maps each CELLKEY to its place, written as the filled parts joined by asterisks. Blank or null
// parts drop out, so facility MAIN, dorm A, no tower, no pod, floor 1 and cell A01 give
// "MAIN*A*1*A01". A part's position therefore doesn't tell which column it came from.
QHash<qlonglong, QString> demoCellHousingRecords(plat::Session &s)
{
    QHash<qlonglong, QString> records;
    QSqlQuery q = s.exec(QStringLiteral("SELECT CELLKEY, FACILITYID, DORMCODE, TOWER, POD, FLOOR, CELLNO FROM CfgCell"));
    while (q.next()) {
        QStringList parts;
        for (int c = 1; c <= 6; ++c)
            if (!q.value(c).toString().trimmed().isEmpty()) parts << q.value(c).toString().trimmed();
        // A cell with all six parts blank still gets an entry, with an empty text.
        records.insert(q.value(0).toLongLong(), parts.join(u'*'));
    }
    return records;
}

// Builds the answers and points in memory first, then writes the table from them, so the returned
// scale and CFGCUSTASSESSPOINTS agree. The inserts don't look for earlier rows; a second run on
// one site would try to add them all again.
QHash<QString, DemoCustodyAnswers> demoCustodyScale(plat::Session &s)
{
    // Shared by items G and Ha, so the age bands and their points stay the same on both
    // assessments.
    const DemoCustodyAnswers age{{"36 or over", 0}, {"26 to 35", 1}, {"25 or under", 2}};
    const QList<QPair<const char *, DemoCustodyAnswers>> initial{
        {"A", {{"Low (misdemeanor, no violence)", 0}, {"Moderate (non-violent felony)", 1}, {"High (felony against a person)", 4},
               {"Highest (homicide, kidnapping, armed robbery)", 7}}},
        {"B", {{"None or low", 0}, {"Moderate", 1}, {"High", 4}, {"Highest", 6}}},
        {"C", {{"None", 0}, {"Minor, more than a year ago", 1}, {"Minor, within the year", 2}, {"Serious, more than a year ago", 4},
               {"Serious, within the year", 7}}},
        {"D", {{"None", 0}, {"Assaultive, more than 5 years ago", 1}, {"Assaultive, within 5 years", 4}, {"Serious injury or weapon", 7}}},
        {"EE", {{"No known risk", 0}, {"Potential victim", 1}, {"Potential aggressor", 3}, {"Known aggressor", 5}}},
        {"E", {{"None", 0}, {"One", 1}, {"Two or more", 2}}},
        {"F", {{"None", 0}, {"Abuse with social problems", 1}, {"Serious abuse", 2}}},
        {"G", age},
        {"H", {{"High school diploma or GED", 0}, {"Some high school", 1}, {"None", 2}}},
        {"I", {{"Employed or a student", 0}, {"Part-time", 1}, {"Unemployed", 2}}}};
    // Items whose points or wording differ from the initial ones. Two or more under E is worth 2,
    // for instance, but under Fa it is worth 3.
    const QList<QPair<const char *, DemoCustodyAnswers>> reclass{{"Fa", {{"None", 0}, {"One", 1}, {"Two or more", 3}}},
                                                             {"Ga", {{"None", 0}, {"Minor", 1}, {"Major", 3}, {"Assault or weapon", 5}}},
                                                             {"Ha", age},
                                                             {"Ia", {{"Good", 0}, {"Average", 1}, {"Poor", 2}}}};
    // Ends with 20 questions: the ten initial ones, six of them again with an "a" added (EE
    // becomes EEa), and the four from the reclass table.
    QHash<QString, DemoCustodyAnswers> scale;
    for (const auto &[code, answers] : initial) {
        scale.insert(QLatin1String(code), answers);
        // Items A to F ask the same on a reclassification.
        if (QLatin1String(code) == u"A" || QLatin1String(code) == u"B" || QLatin1String(code) == u"C" || QLatin1String(code) == u"D" ||
            QLatin1String(code) == u"EE" || QLatin1String(code) == u"E")
            scale.insert(QLatin1String(code) + u'a', answers);
    }
    // These keys don't overlap the copies made above; insert would replace the answers of a key
    // already there.
    for (const auto &[code, answers] : reclass) scale.insert(QLatin1String(code), answers);
    // Writes one row per answer, 73 in all. QHash has no fixed order, so nothing may rely on the
    // order in which the questions are inserted.
    for (auto it = scale.cbegin(); it != scale.cend(); ++it)
        for (const auto &[answer, points] : it.value())
            s.exec(QStringLiteral("INSERT INTO CFGCUSTASSESSPOINTS (QUESTION, ANSWER, POINTS, UNIQUEKEY) VALUES (?, ?, ?, ?)"),
                   {it.key(), QLatin1String(answer), points, GetUniqueID()});
    // A to E 7 or more, or 15 in all: MAXIMUM; 8 to 14: MEDIUM; 1 to 7: MINIMUM.
    for (const auto &[id, value] : QList<QPair<const char *, int>>{{"HighCustodyScore", 7},
                                                                   {"TotalCustodyScoreMax", 15},
                                                                   {"HighCustodyScoreMed1", 8},
                                                                   {"HighCustodyScoreMed2", 14},
                                                                   {"HighCustodyScoreMin1", 7}})
        s.exec(QStringLiteral("INSERT INTO SharedINI (VariableGroup, VariableId, VariableValue, UniqueKey) VALUES ('CustodyAssesment', ?, ?, ?)"),
               {QLatin1String(id), QString::number(value), GetUniqueID()});
    for (const auto &[code, description] : QList<QPair<const char *, const char *>>{{"GP", "General Population"},
                                                                                   {"PC", "Protective Custody"},
                                                                                   {"AS", "Admin Segregation"},
                                                                                   {"DS", "Disciplinary Segregation"},
                                                                                   {"MH", "Mental Health"},
                                                                                   {"TR", "Trusty"}})
        s.exec(QStringLiteral("INSERT INTO CFGPOPULATIONASSIGMENT (POPULATION_ASSIGMENT_CODE, POPULATION_ASSIGMENT_DESC, UNIQUEKEY) "
                              "VALUES (?, ?, ?)"),
               {QLatin1String(code), QLatin1String(description), GetUniqueID()});
    // The caller gets the same texts and points that were just stored, so answers picked from it
    // match the rows.
    return scale;
}

} // namespace parlane
