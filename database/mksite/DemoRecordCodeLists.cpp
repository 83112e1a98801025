// The code lists the demo booking records name.

#include "database/mksite/DemoBookingRecordsInternal.h"
#include "database/mksite/DemoCodeLists.h"
#include "foundation/QvUniqueID.h"

namespace parlane {

namespace {

// Consulates of a few countries (two must be told of a booking) and the
// officer-log codes, one of them the consulate notification code.
void consulates(plat::Session &s)
{
    // The members are filled by position, so a new row must keep this order. City, state and zip
    // code are not here because the statement below gives all the consulates the same ones.
    const struct {
        const char *country, *code;
        int notify;
        const char *first, *last, *street, *phone, *mail;
    } rows[] = {{"MEXICO", "MX", 1, "Ana", "Ortega", "1200 Brickell Ave", "305-555-0101", "consulado@mx.example"},
                {"GUATEMALA", "GT", 1, "Luis", "Morales", "1101 Brickell Ave", "305-555-0111", "consulado@gt.example"},
                {"CANADA", "CA", 0, "Paul", "Leblanc", "200 S Biscayne Blvd", "305-555-0201", "consulate@ca.example"}};
    // Numbers the keys in row order, so Mexico is DEMOCOUNTRY1 and Canada DEMOCOUNTRY3. The bound
    // values below follow the column list, where Email comes before PhoneNumber, while the rows
    // above hold the phone first; the two must not be swapped.
    int i = 0;
    for (const auto &r : rows)
        s.exec(QStringLiteral("INSERT INTO CFGINSCOUNTRYCODE (COUNTRY, COUNTRYCODE, Notification, FirstName, LastName, Street, City, State, "
                              "Zipcode, Email, PhoneNumber, UNIQUEKEY) VALUES (?, ?, ?, ?, ?, ?, 'Miami', 'FL', '33131', ?, ?, ?)"),
               {QLatin1String(r.country), QLatin1String(r.code), r.notify, QLatin1String(r.first), QLatin1String(r.last),
                QLatin1String(r.street), QLatin1String(r.mail), QLatin1String(r.phone), QStringLiteral("DEMOCOUNTRY%1").arg(++i)});
    // The last member goes to ConsulateNotificationLogCode and is 1 for CONS alone.
    const struct {
        const char *code, *description;
        int consulate;
    } codes[] = {{"GEN", "General entry", 0}, {"CONS", "Consulate notification", 1}, {"MED", "Medical", 0}};
    // Set back so that the log codes are numbered from 1 again; without this GEN would become
    // DEMOLOGCODE4.
    i = 0;
    for (const auto &c : codes)
        s.exec(QStringLiteral("INSERT INTO CFGLOG (LOGCODE, CODEDESC, ConsulateNotificationLogCode, UNIQUEKEY) VALUES (?, ?, ?, ?)"),
               {QLatin1String(c.code), QLatin1String(c.description), c.consulate, QStringLiteral("DEMOLOGCODE%1").arg(++i)});
}

} // namespace

// Fills the lists one after another from literal tables. Some rows get a readable key made of a
// prefix and a running number, which depends on the order of their list; the others get a fresh
// key from GetUniqueID and can be reordered without changing a key pattern.
void demoRecordCodeLists(plat::Session &s)
{
    consulates(s);
    demoBookingCodeLists(s);
    // Suicide watch has to stay first, because the insert below chooses the interval by position
    // and not by code.
    const QList<QPair<const char *, const char *>> watchTypes = {
        {"SUI", "Suicide watch"}, {"MED", "Medical observation"}, {"SEG", "Disciplinary segregation"}};
    // The values in the braces are evaluated from left to right, so the test for 0 sees the count
    // before it is raised. SUI therefore gets 15.0 and the key DEMOWATCH1, MED gets 30.0 and
    // DEMOWATCH2. Putting the key before the interval would give all three 30.0.
    int i = 0;
    for (const auto &[code, description] : watchTypes)
        s.exec(QStringLiteral("INSERT INTO CfgWatchType (Code, Description, TimeInterval, UniqueKey) VALUES (?, ?, ?, ?)"),
               {QLatin1String(code), QLatin1String(description), i == 0 ? 15.0 : 30.0, QStringLiteral("DEMOWATCH%1").arg(++i)});
    // The count is shared by the lists of this function, so it is set back before each numbered
    // one. Here Cooking becomes DEMOSKILL1 and Welding DEMOSKILL5.
    i = 0;
    for (const char *skill : {"Cooking", "Carpentry", "Laundry", "Groundskeeping", "Welding"})
        s.exec(QStringLiteral("INSERT INTO CfgProgramAvailableSkills (AvailableSkills, UniqueKey) VALUES (?, ?)"),
               {QLatin1String(skill), QStringLiteral("DEMOSKILL%1").arg(++i)});
    // Programs are numbered on their own as well: Laundry is DEMOPROGRAM2 here, though the skill
    // of the same name is DEMOSKILL3.
    i = 0;
    for (const char *program : {"Kitchen", "Laundry", "Grounds"})
        s.exec(QStringLiteral("INSERT INTO CfgProgramTypes (Description, UniqueKey) VALUES (?, ?)"),
               {QLatin1String(program), QStringLiteral("DEMOPROGRAM%1").arg(++i)});
    // TX is the one status written with Active 0, so the list holds a retired code beside the
    // three active ones. The choice is made by comparing the code, so the order of the rows does
    // not matter.
    for (const auto &[code, description] : QList<QPair<const char *, const char *>>{
             {"T1", "Kitchen worker"}, {"T2", "Laundry worker"}, {"T3", "Outside crew"}, {"TX", "Former trusty"}})
        s.exec(QStringLiteral("INSERT INTO CFGTRUSTYSTATUS (TRUSTY_STATUS, TRUSTY_STATUS_DESC, Active, UNIQUEKEY) VALUES (?, ?, ?, ?)"),
               {QLatin1String(code), QLatin1String(description), QLatin1String(code) == u"TX" ? 0 : 1, GetUniqueID()});
    // The classification codes the demo bookings carry.
    for (const auto &[code, description] : QList<QPair<const char *, const char *>>{{"MAX", "Maximum"}, {"MED", "Medium"}, {"MIN", "Minimum"}})
        s.exec(QStringLiteral("INSERT INTO CFGCLASS (CODE, CLASSDESC, UNIQUEKEY) VALUES (?, ?, ?)"),
               {QLatin1String(code), QLatin1String(description), GetUniqueID()});
    // These types have a description and no code, so the description is the only readable value in
    // the row.
    for (const char *type : {"Fight", "Contraband", "Medical emergency", "Property damage", "Refusing orders"})
        s.exec(QStringLiteral("INSERT INTO CfgIncidentTypes (Description, UniqueKey) VALUES (?, ?)"), {QLatin1String(type), GetUniqueID()});
    for (const char *condition : {"Calm", "Agitated", "Hostile", "Withdrawn"})
        s.exec(QStringLiteral("INSERT INTO CfgConditionAttitude (Description, UniqueKey) VALUES (?, ?)"), {QLatin1String(condition), GetUniqueID()});
    for (const auto &[code, description] : QList<QPair<const char *, const char *>>{{"GP", "General population"}, {"PC", "Protective custody"}})
        s.exec(QStringLiteral("INSERT INTO CFGPOPULATIONASSIGMENT (POPULATION_ASSIGMENT_CODE, POPULATION_ASSIGMENT_DESC, UNIQUEKEY) "
                              "VALUES (?, ?, ?)"),
               {QLatin1String(code), QLatin1String(description), GetUniqueID()});
    // The number of entries in ColumnPositions has to match ColumnCount. The first column starts
    // at the left margin, 0.19, and each next one 2.75 further on, at 2.94 and 5.69. The margins
    // leave 10 of the page's height of 11, which makes ten rows of 1 with no spacing between them.
    s.exec(QStringLiteral("INSERT INTO CfgLabelPrinters (Description, PageWidth, PageHeight, MarginTop, MarginBottom, MarginLeft, "
                          "MarginRight, RowSpacing, ColumnCount, ColumnPositions, Portrait, UniqueKey) "
                          "VALUES ('Booking labels 3 x 10', 8.5, 11, 0.5, 0.5, 0.19, 0.19, 0.0, 3, '0.19;2.94;5.69', 1, ?)"),
           {GetUniqueID()});
    // ID card layouts: lengths in inches, colours as 0x00BBGGRR.
    s.exec(QStringLiteral("INSERT INTO CFGINMATEIDTEMPLATES (TITLE, IDLAYOUT, ColorValue, MarginTop, MarginBottom, MarginLeft, "
                          "MarginRight, UNIQUEKEY) VALUES ('Department of Corrections', 'LANDSCAPE', ?, 0.125, 0.125, 0.125, 0.125, ?), "
                          "('Inmate Worker', 'PORTRAIT', ?, 0.125, 0.125, 0.125, 0.125, ?)"),
           {0xFFE5CC, GetUniqueID(), 0xC4F9FF, GetUniqueID()});
}

} // namespace parlane
