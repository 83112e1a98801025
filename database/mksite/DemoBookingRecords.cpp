// Demo booking records. The same site gets the same rows every time; dates
// follow each booking's own booking time.

#include "database/mksite/DemoBookingRecords.h"

#include "database/mksite/DemoCodeLists.h"
#include "database/mksite/DemoRows.h"
#include "foundation/QvUniqueID.h"
#include "platform/db/Value.h"
#include "platform/os/Clock.h"

#include <QDateTime>
#include <QImage>
#include <QPainter>
#include <QHash>
#include <QSqlQuery>
#include <algorithm>
#include <numeric>

namespace parlane {

namespace {

QString number(const char *prefix, int value, int digits)
{
    return QLatin1String(prefix) + QStringLiteral("%1").arg(value, digits, 10, QChar(u'0'));
}

QDateTime dayOf(const QDateTime &t) { return QDateTime(t.date(), QTime(0, 0)); }
QDateTime timeOf(const QDateTime &t) { return QDateTime(plat::Values::timeOnlyDay(), t.time()); }

// Consulates of a few countries (two must be told of a booking) and the
// officer-log codes, one of them the consulate notification code.
void consulates(plat::Session &s)
{
    const struct {
        const char *country, *code;
        int notify;
        const char *first, *last, *street, *phone, *mail;
    } rows[] = {{"MEXICO", "MX", 1, "Ana", "Ortega", "1200 Brickell Ave", "305-555-0101", "consulado@mx.example"},
                {"GUATEMALA", "GT", 1, "Luis", "Morales", "1101 Brickell Ave", "305-555-0111", "consulado@gt.example"},
                {"CANADA", "CA", 0, "Paul", "Leblanc", "200 S Biscayne Blvd", "305-555-0201", "consulate@ca.example"}};
    int i = 0;
    for (const auto &r : rows)
        s.exec(QStringLiteral("INSERT INTO CFGINSCOUNTRYCODE (COUNTRY, COUNTRYCODE, Notification, FirstName, LastName, Street, City, State, "
                              "Zipcode, Email, PhoneNumber, UNIQUEKEY) VALUES (?, ?, ?, ?, ?, ?, 'Miami', 'FL', '33131', ?, ?, ?)"),
               {QLatin1String(r.country), QLatin1String(r.code), r.notify, QLatin1String(r.first), QLatin1String(r.last),
                QLatin1String(r.street), QLatin1String(r.mail), QLatin1String(r.phone), QStringLiteral("DEMOCOUNTRY%1").arg(++i)});
    const struct {
        const char *code, *description;
        int consulate;
    } codes[] = {{"GEN", "General entry", 0}, {"CONS", "Consulate notification", 1}, {"MED", "Medical", 0}};
    i = 0;
    for (const auto &c : codes)
        s.exec(QStringLiteral("INSERT INTO CFGLOG (LOGCODE, CODEDESC, ConsulateNotificationLogCode, UNIQUEKEY) VALUES (?, ?, ?, ?)"),
               {QLatin1String(c.code), QLatin1String(c.description), c.consulate, QStringLiteral("DEMOLOGCODE%1").arg(++i)});
}

// Code lists with fixed keys, so that the rows below can name them.
void codeLists(plat::Session &s)
{
    consulates(s);
    demoBookingCodeLists(s);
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
    // The classification codes the demo bookings carry.
    for (const auto &[code, description] : QList<QPair<const char *, const char *>>{{"MAX", "Maximum"}, {"MED", "Medium"}, {"MIN", "Minimum"}})
        s.exec(QStringLiteral("INSERT INTO CFGCLASS (CODE, CLASSDESC, UNIQUEKEY) VALUES (?, ?, ?)"),
               {QLatin1String(code), QLatin1String(description), GetUniqueID()});
    for (const char *type : {"Fight", "Contraband", "Medical emergency", "Property damage", "Refusing orders"})
        s.exec(QStringLiteral("INSERT INTO CfgIncidentTypes (Description, UniqueKey) VALUES (?, ?)"), {QLatin1String(type), GetUniqueID()});
    for (const char *condition : {"Calm", "Agitated", "Hostile", "Withdrawn"})
        s.exec(QStringLiteral("INSERT INTO CfgConditionAttitude (Description, UniqueKey) VALUES (?, ?)"), {QLatin1String(condition), GetUniqueID()});
    for (const auto &[code, description] : QList<QPair<const char *, const char *>>{{"GP", "General population"}, {"PC", "Protective custody"}})
        s.exec(QStringLiteral("INSERT INTO CFGPOPULATIONASSIGMENT (POPULATION_ASSIGMENT_CODE, POPULATION_ASSIGMENT_DESC, UNIQUEKEY) "
                              "VALUES (?, ?, ?)"),
               {QLatin1String(code), QLatin1String(description), GetUniqueID()});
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

// Property storage and item types: the property room with a numbered
// container per inmate and a few spare ones, the annex cage with lettered
// bins; the site's texts printed under a property report.
struct PropertyStorage {
    qlonglong roomKey = 0, cageKey = 0;
};

PropertyStorage propertyCodeLists(plat::Session &s)
{
    const QList<QPair<const char *, const char *>> types = {{"20001", "CASH"},        {"20002", "CLOTHING"},
                                                            {"20003", "JEWELRY"},     {"20004", "DOCUMENTS"},
                                                            {"20005", "ELECTRONICS"}, {"20006", "PERSONAL ITEMS"}};
    int priority = 0;
    for (const auto &[code, description] : types)
        s.exec(QStringLiteral("INSERT INTO CfgChoices (GroupID, CHOICEID, Priority, LongDescr, UniqueKey) VALUES ('20', ?, ?, ?, ?)"),
               {QLatin1String(code), ++priority, QLatin1String(description), GetUniqueID()});
    s.exec(QStringLiteral("INSERT INTO CFGPROPL (LOCATIONCODE, LOCATION, ALLOW, ONLOC, AVAILABLE, DefaultLocation, UNIQUEKEY) "
                          "VALUES ('PROP', 'Property Room', 500, 0, 1, 1, ?), ('CAGE', 'Annex Property Cage', 40, 0, 1, 0, ?)"),
           {GetUniqueID(), GetUniqueID()});
    PropertyStorage storage;
    storage.roomKey = s.fetchAll(QStringLiteral("SELECT LOCKEY FROM CFGPROPL WHERE LOCATIONCODE = 'PROP'")).rows.value(0).value(0).toLongLong();
    storage.cageKey = s.fetchAll(QStringLiteral("SELECT LOCKEY FROM CFGPROPL WHERE LOCATIONCODE = 'CAGE'")).rows.value(0).value(0).toLongLong();
    for (int bin = 1; bin <= 12; ++bin)
        s.exec(QStringLiteral("INSERT INTO CFGPROPC (CONTAINERID, LOCKEY, LOCATIONCODE, CONTAINER, AVAILABLE, UNIQUEKEY) "
                              "VALUES (?, ?, 'CAGE', ?, 1, ?)"),
               {20000 + bin, storage.cageKey, QStringLiteral("B%1").arg(bin), GetUniqueID()});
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

// A photograph of a belonging as the property room takes one: the item (a
// rounded shape in its colour) on the grey counter, as JPEG.
QByteArray itemPhoto(const QColor &colour)
{
    QImage photo(160, 120, QImage::Format_RGB32);
    photo.fill(QColor(0x9a, 0x9a, 0x96));
    QPainter p(&photo);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x6e, 0x6e, 0x6a));
    p.drawRoundedRect(QRectF(34, 30, 100, 70), 12, 12);
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(28, 22, 100, 70), 12, 12);
    p.setBrush(colour.lighter(150));
    p.drawEllipse(QRectF(48, 36, 28, 20));
    p.end();
    return jpegOf(photo);
}

// The jail property an inmate may be issued, with the sizes of those that
// come in sizes; the jumpsuit and the blanket are ticked for every new issue.
struct IssuableItem {
    const char *key, *description;
    bool defaulted;
    QStringList sizes;
};

QList<IssuableItem> issuableItems(plat::Session &s)
{
    const QList<IssuableItem> items = {
        {"DEMOISSUE1", "Jumpsuit", true, {QStringLiteral("S"), QStringLiteral("M"), QStringLiteral("L"), QStringLiteral("XL"), QStringLiteral("2XL")}},
        {"DEMOISSUE2", "Blanket", true, {}},
        {"DEMOISSUE3", "Towel & Washcloth", false, {}},
        {"DEMOISSUE4", "Sandals", false, {QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12")}},
        {"DEMOISSUE5", "Hygiene Kit", false, {}},
        {"DEMOISSUE6", "Mattress", false, {}}};
    for (const IssuableItem &i : items) {
        s.exec(QStringLiteral("INSERT INTO CfgIssueProp (Description, Defaulted, UniqueKey) VALUES (?, ?, ?)"),
               {QLatin1String(i.description), i.defaulted ? 1 : 0, QLatin1String(i.key)});
        int n = 0;
        for (const QString &size : i.sizes)
            s.exec(QStringLiteral("INSERT INTO CfgIssuePropSize (CfgIssuePropFKey, Description, UniqueKey) VALUES (?, ?, ?)"),
                   {QLatin1String(i.key), size, QStringLiteral("%1S%2").arg(QLatin1String(i.key)).arg(++n)});
    }
    return items;
}

// Where each cell is: its housing record down to the cell, as the housing
// unit selection writes it (facility, dorm, tower, pod, floor and cell; empty
// parts left out).
QHash<qlonglong, QString> cellHousingRecords(plat::Session &s)
{
    QHash<qlonglong, QString> records;
    QSqlQuery q = s.exec(QStringLiteral("SELECT CELLKEY, FACILITYID, DORMCODE, TOWER, POD, FLOOR, CELLNO FROM CfgCell"));
    while (q.next()) {
        QStringList parts;
        for (int c = 1; c <= 6; ++c)
            if (!q.value(c).toString().trimmed().isEmpty()) parts << q.value(c).toString().trimmed();
        records.insert(q.value(0).toLongLong(), parts.join(u'*'));
    }
    return records;
}

// The site's custody scale: the answers of every question code with their
// points (the reclassification codes end in "a"; items G to J ask other
// things there), the thresholds that turn a score into a level, and the
// population assignments. Answers in the order of their points.
using CustodyAnswers = QList<QPair<const char *, int>>;
// The codes of items A to J of an initial classification.
const char *const kInitialCodes[10] = {"A", "B", "C", "D", "EE", "E", "F", "G", "H", "I"};

QHash<QString, CustodyAnswers> custodyScale(plat::Session &s)
{
    const CustodyAnswers age{{"36 or over", 0}, {"26 to 35", 1}, {"25 or under", 2}};
    const QList<QPair<const char *, CustodyAnswers>> initial{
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
    const QList<QPair<const char *, CustodyAnswers>> reclass{{"Fa", {{"None", 0}, {"One", 1}, {"Two or more", 3}}},
                                                             {"Ga", {{"None", 0}, {"Minor", 1}, {"Major", 3}, {"Assault or weapon", 5}}},
                                                             {"Ha", age},
                                                             {"Ia", {{"Good", 0}, {"Average", 1}, {"Poor", 2}}}};
    QHash<QString, CustodyAnswers> scale;
    for (const auto &[code, answers] : initial) {
        scale.insert(QLatin1String(code), answers);
        // Items A to F ask the same on a reclassification.
        if (QLatin1String(code) == u"A" || QLatin1String(code) == u"B" || QLatin1String(code) == u"C" || QLatin1String(code) == u"D" ||
            QLatin1String(code) == u"EE" || QLatin1String(code) == u"E")
            scale.insert(QLatin1String(code) + u'a', answers);
    }
    for (const auto &[code, answers] : reclass) scale.insert(QLatin1String(code), answers);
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
    return scale;
}

// A booking photograph as the camera at the booking desk takes one: head and
// shoulders before the height chart, as JPEG.
QByteArray bookingPhoto()
{
    QImage photo(240, 300, QImage::Format_RGB32);
    photo.fill(QColor(0xd8, 0xd8, 0xd2));
    QPainter p(&photo);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x80, 0x80, 0x7a), 2));
    for (int y = 20; y < 300; y += 40) p.drawLine(0, y, 240, y);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x3c, 0x5a, 0x8c));
    p.drawRoundedRect(QRectF(30, 210, 180, 120), 40, 40);
    p.setBrush(QColor(0xb5, 0x8a, 0x6a));
    p.drawRect(QRectF(100, 170, 40, 50));
    p.drawEllipse(QRectF(72, 70, 96, 120));
    p.setBrush(QColor(0x3a, 0x2a, 0x20));
    p.drawChord(QRectF(70, 62, 100, 80), 0, 180 * 16);
    p.end();
    return jpegOf(photo);
}

// A row of a table from its column names and values, bound.
void insertRow(plat::Session &s, const QString &table, const QList<QPair<const char *, QVariant>> &values)
{
    QStringList columns;
    QVariantList bound;
    for (const auto &[column, value] : values) {
        columns << QLatin1String(column);
        bound << value;
    }
    s.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(u", "), QStringList(columns.size(), QStringLiteral("?")).join(u", ")),
           bound);
}

// An inmate's name as a disciplinary report stores it: "Last, First Middle".
QString inmateName(const QVariant &last, const QVariant &first, const QVariant &middle)
{
    QString name = last.toString().trimmed() + QStringLiteral(", ") + first.toString().trimmed();
    if (const QString m = middle.toString().trimmed(); !m.isEmpty()) name += u' ' + m;
    return name;
}

// The officer of that number as the booking screens store him: name and number.
struct DemoOfficer {
    QString perNo, name;
};

// Two bookings with every field their prints name: a current inmate (the
// oldest housed booking of the main facility without an event) booked by
// name, fingerprinted and photographed, held for a demanding agency, with a
// disciplinary report through its hearing; and the newest released booking,
// bonded out on a closed case with its court date, charges, bonds and
// disposition. The site's notes name both.
void filledBookings(OpenSite &site, const QList<DemoOfficer> &officers)
{
    plat::Session &s = *site.session;
    if (officers.isEmpty()) return;
    // The site's officers in turn.
    auto officer = [&officers](int i) { return officers.at(i % officers.size()); };
    const DemoOfficer booking = officer(0), search = officer(1), photo = officer(2), prints = officer(3);
    auto one = [&s](const QString &sql, const QVariantList &params = {}) {
        const QList<QVariantList> rows = s.fetchAll(sql, params).rows;
        return rows.isEmpty() ? QVariantList() : rows.first();
    };

    const QVariantList current = one(QStringLiteral(
        "SELECT H.BOOKNO, H.VORNID, H.BOOKTIMESTAMP, H.LNAME, H.FNAME, H.MNAME, H.CELLNO, H.RACE, H.SEX FROM HOLDMARK H "
        "WHERE H.FACICODE = 'MAIN' AND H.CELLKEY IS NOT NULL AND NOT EXISTS (SELECT 1 FROM HMEVENT E WHERE E.BOOKNO = H.BOOKNO) "
        "ORDER BY H.BOOKNO LIMIT 1"));
    if (!current.isEmpty()) {
        const QString bookNo = current.at(0).toString(), vornid = current.at(1).toString();
        const QDateTime booked = plat::Values::fromDb(current.at(2), plat::DataType::DateTime).toDateTime();
        const QString name = inmateName(current.at(3), current.at(4), current.at(5));
        // What the person index knows of him goes on the booking.
        const QVariantList person =
            one(QStringLiteral("SELECT SID, FBI, IDNO, CITIZEN_OF, B_CITY, B_STATE FROM MNI WHERE VORNID = ?"), {vornid});
        const QVariantList phone =
            one(QStringLiteral("SELECT Phone FROM MNI_Phone WHERE MNINo = ? ORDER BY PrimaryNumber DESC, Date DESC LIMIT 1"), {vornid});
        const QVariantList job =
            one(QStringLiteral("SELECT TITLE, BUSINESS, PHONE FROM MNI_Occu WHERE VORNID = ? ORDER BY Date DESC LIMIT 1"), {vornid});
        auto or_ = [](const QVariantList &row, int at, const char *fallback) {
            const QString v = row.value(at).toString().trimmed();
            return v.isEmpty() ? QString::fromLatin1(fallback) : v;
        };
        s.exec(QStringLiteral("UPDATE MNI SET B_COUNTY = COALESCE(B_COUNTY, 'LAKESIDE') WHERE VORNID = ?"), {vornid});
        s.exec(QStringLiteral("UPDATE HOLDMARK SET SID = ?, FBI_ID = ?, DRIVERLICENSENO = ?, OBTS = ?, CITIZENSHIP = ?, PLACEOFBIRTH = ?, "
                              "PHONENO = ?, OCCUPATION = ?, EMPLOYER = ?, EMPLOYERPHONE = ?, BOOKBY = ?, BOOKEDBYNO = ?, SEARCHBY = ?, "
                              "SEARCHEDBYNO = ?, PHOTOBY = ?, PHOTOBYNO = ?, PRINTBY = ?, PRINTSBYNO = ?, RELDEMANDAGENCY = 1, "
                              "RELDEMANDAGNCYDESC = ?, HOLD = 1, HIGHPROF = 1, ESCAPERISK = 1, INMPICTURE = ? WHERE BOOKNO = ?"),
               {or_(person, 0, "FL04417285"), or_(person, 1, "731642KB9"), or_(person, 2, "L532-417-82-114-0"),
                QStringLiteral("5802214417"), or_(person, 3, "USA"),
                QStringList{person.value(4).toString().trimmed(), person.value(5).toString().trimmed()}.join(QStringLiteral(", ")),
                or_(phone, 0, "352-555-0147"), or_(job, 0, "WAREHOUSE WORKER"), or_(job, 1, "LAKESIDE FREIGHT"),
                or_(job, 2, "352-555-0190"), booking.name, booking.perNo, search.name, search.perNo, photo.name, photo.perNo,
                prints.name, prints.perNo, QStringLiteral("MARION COUNTY SHERIFF"), bookingPhoto(), bookNo});

        // The event in the day room and its disciplinary report, heard the next day.
        const QDateTime happened = booked.addDays(2), delivered = happened.addSecs(3 * 3600), heard = happened.addDays(1);
        const QString eventKey = GetUniqueID();
        insertRow(s, QStringLiteral("HMEVENT"),
                  {{"BOOKNO", bookNo}, {"VORNID", vornid}, {"EVENTNO", QStringLiteral("EVN0001")}, {"EVENTInt", 1},
                   {"REPORTDATE", dayOf(happened)}, {"REPORTTIME", timeOf(happened)}, {"OCCURFROMD", dayOf(happened)},
                   {"OCCURFROMT", timeOf(happened.addSecs(-900))}, {"REPOFFNO", search.perNo}, {"REPOFFNAME", search.name},
                   {"FK_CFGMOVE", demoEventLocationKeys().value(0)},
                   {"OCCURTOD", dayOf(happened)}, {"OCCURTOT", timeOf(happened.addSecs(-600))}, {"SUPOFFNO", booking.perNo},
                   {"SUPOFFNAME", booking.name},
                   {"DESCRIPTION", QStringLiteral("Refused to return to the cell after the count and shouted at the officer.")},
                   {"COMMENTS", QStringLiteral("The inmate stayed at the day room phones through the evening count and refused three orders "
                                               "to return to the cell. A second officer was called; the inmate then went in without force.")},
                   {"INCIDENT", 1}, {"DISCIPLINE", 1}, {"UNIQUEKEY", eventKey}});
        // The arraignment: a court trip scheduled for the morning after booking.
        const QDateTime court = QDateTime(booked.date().addDays(1), QTime(8, 30));
        const int moveInt = one(QStringLiteral("SELECT COALESCE(MAX(MOVEInt), 0) + 1 FROM HMMOVE WHERE BOOKNO = ?"), {bookNo}).value(0).toInt();
        insertRow(s, QStringLiteral("HMMOVE"),
                  {{"BOOKNO", bookNo}, {"VORNID", vornid}, {"MOVENO", number("MOV", moveInt, 4)}, {"MOVEInt", moveInt},
                   {"SCHMOVDATE", dayOf(court)}, {"SCHMOVTIME", timeOf(court)}, {"DATE", dayOf(court)}, {"TIME", timeOf(court)},
                   {"DEST", QStringLiteral("LAKESIDE COUNTY COURT")}, {"COURT", QStringLiteral("LAKESIDE COUNTY COURT")},
                   {"COMMENTS", QStringLiteral("First appearance before the county judge; transported in van 12.")},
                   {"FIRSTAPPEAR", 1}, {"COMPLETE", 1}, {"FACICODE", QStringLiteral("MAIN")}, {"UNIQUEKEY", GetUniqueID()}});
        insertRow(s, QStringLiteral("HMEVNPER"),
                  {{"EVNT_UNIQUEKEY", eventKey}, {"INVOVLED_BOOKNO", bookNo}, {"PERSONTYPE", QStringLiteral("I")},
                   {"LINKTOEVN", QStringLiteral("EVN0001")}, {"LINKTOHM", bookNo}, {"LINKINMNI", vornid}, {"ST_DATE", dayOf(happened)},
                   {"ST_TIME", timeOf(happened)}, {"LNAME", current.at(3)}, {"FNAME", current.at(4)}, {"MNAME", current.at(5)},
                   {"RACE", current.at(7)}, {"SEX", current.at(8)}, {"PERVORNID", vornid}, {"EVNT_GENERATED", 1},
                   {"UNIQUEKEY", GetUniqueID()}});
        QList<QPair<const char *, QVariant>> report{
            {"BOOKNO", bookNo}, {"VORNID", vornid}, {"EVENTNO", QStringLiteral("EVN0001")}, {"DISPLNNO", QStringLiteral("DSP0001")},
            {"DISPLNInt", 1}, {"MNINO", vornid}, {"INMATE_NAME", name}, {"CELLNO", current.at(6)},
            {"INCIDENT_DATE", dayOf(happened)}, {"INCIDENT_TIME", timeOf(happened)}, {"LINKEVENT_UNIQUEKEY", eventKey},
            {"RULE_NUM", QStringLiteral("2-14")}, {"RULE_CHARGE", QStringLiteral("DISOBEYING A DIRECT ORDER")},
            {"STMT_OF_FACTS", QStringLiteral("After the evening count the inmate refused three orders to return to his cell and "
                                             "shouted at the officer. He went in when a second officer arrived.")},
            {"REPT_BY", search.name}, {"REPT_BY_PERNO", search.perNo}, {"DELIV_BY_OFFNAME", photo.name},
            {"DELIV_DATE", dayOf(delivered)}, {"DELIV_TIME", timeOf(delivered)}, {"INMATE_SIGN_DATE", dayOf(delivered)},
            {"INMATE_SIGN_TIME", timeOf(delivered.addSecs(120))}, {"INVESTIGATE_DATE_BEGAN", dayOf(delivered)},
            {"INVESTIGATE_TIME_BEGAN", timeOf(delivered.addSecs(600))},
            {"INMATE_STATEMENT", QStringLiteral("I was waiting for my phone call and did not hear the first order.")},
            {"OTHER_FACTS", QStringLiteral("The day room camera shows the inmate at the phones during the count.")},
            {"INVESTIGATED_BY", prints.name}, {"INVESTIGATE_DATE_COMP", dayOf(delivered.addSecs(4 * 3600))},
            {"INVESTIGATE_TIME_COMP", timeOf(delivered.addSecs(4 * 3600))},
            {"INMATE_ASSISTANCE_WHO", QStringLiteral("Inmate advocate J. Reyes")},
            {"INFO_RESTRICTED_REASONS", QStringLiteral("Names of the inmate witnesses withheld")},
            {"INMATE_CMTS_TOCOMM", QStringLiteral("I went to my cell as soon as the second officer told me to.")},
            {"COMMITTEE_FINDINGS", QStringLiteral("The officer's report and the camera agree: three orders were refused.")},
            {"INMATE_PLEA_NOTGUILTY", 1}, {"COMMITTEE_FIND_GUILTY", 1}, {"ACTIONS_PRIVILEGESUSP", QStringLiteral("Commissary")},
            {"ACTIONS_PRIVILEGESUSPDAYS", 15}, {"ACTIONS_DISCIPLCONFINEDAYS", 5}, {"ACTIONS_DISCIPLCONFINECREDITDAYS", 1},
            {"DOJSENTINM_GAINTIMEDAYS", 10}, {"DOJSENTINM_GAINTIME_FORTEITED", 3},
            {"ADDITIONAL_CMTS", QStringLiteral("Phone calls only after the count.")}, {"DIRECTOR_GAINTIMEFORT_APPROVED", 1},
            {"DIRECTOR_GAINTIMEFORT_CMTS", QStringLiteral("Approved as recommended.")}, {"SERV_DATE", dayOf(heard.addDays(1))},
            {"CHAIRPERSON_NAME", booking.name}, {"CHAIRPERSON_DATE", dayOf(heard)}, {"COMMITTEEMEMBER_NAME", photo.name},
            {"COMMITTEEMEMBER_DATE", dayOf(heard)}, {"COMMITTEEMEMBER2_NAME", prints.name}, {"COMMITTEEMEMBER2_DATE", dayOf(heard)},
            {"SHIFTCOMMREVIEW_APPROVED", 1}, {"SHIFTCOMMREVIEW_CMTS", QStringLiteral("Process followed; findings stand.")},
            {"SHIFTCOMMREVIEW_NAME", booking.name}, {"SHIFTCOMMREVIEW_DATE", dayOf(heard.addDays(1))}, {"UNIQUEKEY", GetUniqueID()}};
        // Every checklist item answered; the hearing was not postponed.
        for (const char *yes : {"MEMBER_COMM_INVOLVED_NO", "\"24HRS_EXPIRED_NO\"", "HEARING_WITHIN5", "SIGNED_COPY", "REFUSAL_WITNESSED_NO",
                                "INVESTIGATE_WITHIN24HRS", "ONECHARGE_PERRPT", "INMATE_PRESENT", "CHARGE_READ_INMATE", "INMATE_ASSISTANCE",
                                "WITNESS_REQUESTED_NO", "INFO_RESTRICTED", "HEARING_POSTPONED_NO", "HEARING_POSTPONED_INMATE_NA",
                                "INMATE_SIGNED_COMPCOPY", "INMATE_WAIVE_24HRS_NO"})
            report.append({yes, 1});
        insertRow(s, QStringLiteral("HMDISPLN"), report);
        // The minor infraction warning given at the phones an hour before the count.
        const QDateTime warned = happened.addSecs(-3600);
        insertRow(s, QStringLiteral("HMTICKET"),
                  {{"BOOKNO", bookNo}, {"VORNID", vornid}, {"EVENTNO", QStringLiteral("EVN0001")}, {"TICKETNO", QStringLiteral("TCK001")},
                   {"TICKETInt", 1}, {"FACILITY", QStringLiteral("Main Jail")}, {"FACICODE", QStringLiteral("MAIN")},
                   {"LNAME", current.at(3)}, {"FNAME", current.at(4)}, {"MNAME", current.at(5)}, {"CELLNO", current.at(6)},
                   {"DATE", dayOf(warned)}, {"TIME", timeOf(warned)}, {"LOCATION", QStringLiteral("DAY ROOM PHONES")},
                   {"COMMENTS", QStringLiteral("Stayed on the phone past the posted time and was told to hang up twice. Warned that "
                                               "the phones close at the count.")},
                   {"UNIQUEKEY", GetUniqueID()}});
        // The event's incident report, signed up the chain of command, with
        // the institutional charge, the inmate's and the officer's statements
        // and the reporting officer's first narrative.
        const QString incidentNo =
            QStringLiteral("LCSO%1JIN%2").arg(happened.date().year() % 100, 2, 10, QChar(u'0')).arg(1, 6, 10, QChar(u'0'));
        const QDateTime reported = happened.addSecs(1800);
        insertRow(s, QStringLiteral("HMINCIDE"),
                  {{"INCIDENTNO", incidentNo}, {"BOOKNO", bookNo}, {"VORNID", vornid}, {"EVNT_UNIQUEKEY", eventKey},
                   {"LINK_EVNTNO", QStringLiteral("EVN0001")}, {"PRIMARYTYPE", QStringLiteral("I")},
                   {"FK_IncidentType",
                    one(QStringLiteral("SELECT UniqueKey FROM CfgIncidentTypes WHERE Description = 'Refusing orders'")).value(0)},
                   {"FK_CfgMove", demoEventLocationKeys().value(0)}, {"FACICODE", QStringLiteral("MAIN")},
                   {"FACILITY", QStringLiteral("Main Jail")}, {"INCLOCATION", QStringLiteral("DAY ROOM")},
                   {"SHORTDESC", QStringLiteral("Refused three orders to return to the cell after the count")},
                   {"INCDATE", dayOf(happened)}, {"INCTIME", timeOf(happened.addSecs(-900))}, {"INCDATE2", dayOf(happened)},
                   {"INCTIMETO", timeOf(happened.addSecs(-600))}, {"REPTONDATE", dayOf(reported)}, {"REPORTONTIME", timeOf(reported)},
                   {"INCIDENTDATE", dayOf(happened)}, {"INMATELNAME", current.at(3)}, {"INMATEFNAME", current.at(4)},
                   {"INMATEMNAME", current.at(5)}, {"INMATEALLNAME", name}, {"REPOFFICERALLNAME", search.name},
                   {"OFFPERNO", search.perNo}, {"REPTSUPALLNAME", booking.name}, {"SUPPERNO", booking.perNo},
                   {"SECURITYSGTALLNAME", photo.name}, {"SECURITYSGTPERNO", photo.perNo}, {"SHIFTCOMMANDERALLNAME", prints.name},
                   {"SHIFTCOMMANDERPERNO", prints.perNo}, {"LIEUTENANTALLNAME", search.name}, {"LIEUTENANTPERNO", search.perNo},
                   {"DIVISIONCOMMANDERALLNAME", photo.name}, {"DIVISIONCOMMANDERPERNO", photo.perNo},
                   {"DEPARTMENTDIRECTORALLNAME", booking.name}, {"DEPARTMENTDIRECTORPERNO", booking.perNo},
                   {"APPROVEDBYALLNAME", booking.name}, {"APPROVEDBYPERNO", booking.perNo}, {"COMPLETED", 1}, {"SUPAPPROVE", 1},
                   {"CONTRABAND", 0}, {"ATTACHED", 1}, {"SO_CONTACTED", 0}, {"VICTIMWILLCHARGE", 0}, {"DISCIPLINARYHEARING", 1},
                   {"CASENO", QStringLiteral("CASE0001")}, {"WITNESS1", photo.name}, {"WITNESS2", QStringLiteral("Day room camera 3")},
                   {"UNIQUEKEY", GetUniqueID()}});
        s.exec(QStringLiteral("INSERT INTO CFG.CfgNextNumber (TYPE, AGENCY, SERVERKEY, NUMBERYEAR, LASTNUMBER, UNIQUEKEY) "
                              "VALUES ('JIN', 'LCSO', '', ?, 1, ?)"),
               {happened.date().year() % 100, GetUniqueID()});
        insertRow(s, QStringLiteral("HMINCCHG"),
                  {{"INCIDENTNO", incidentNo}, {"TYPEOFCHARGE", QStringLiteral("MAJOR")},
                   {"SHORTDESCRIPTION", QStringLiteral("Disobeying a direct order")},
                   {"COMMENTS", QStringLiteral("Three orders refused in front of the day room.")}, {"PENALTY", QStringLiteral("15 DAYS")},
                   {"UNIQUEKEY", GetUniqueID()}});
        const QVariantList looks = one(QStringLiteral("SELECT HAIR, EYES, HEIGHT, WEIGHT FROM HOLDMARK WHERE BOOKNO = ?"), {bookNo});
        insertRow(s, QStringLiteral("HMINCPER"),
                  {{"IncidentNo", incidentNo}, {"EVNT_UNIQUEKEY", eventKey}, {"PERSONTYPE", QStringLiteral("I")},
                   {"LINKTOEVN", QStringLiteral("EVN0001")}, {"LINKTOHM", bookNo}, {"LINKINMNI", vornid}, {"INVOLVED_BOOKNO", bookNo}, {"PERVORNID", vornid},
                   {"LNAME", current.at(3)}, {"FNAME", current.at(4)}, {"MNAME", current.at(5)}, {"RACE", current.at(7)},
                   {"SEX", current.at(8)}, {"HAIR", looks.value(0)}, {"EYES", looks.value(1)}, {"HEIGHT", looks.value(2)},
                   {"WEIGHT", looks.value(3)}, {"ST_DATE", dayOf(reported)}, {"ST_TIME", timeOf(reported)},
                   {"STATEMENT", QStringLiteral("I was on the phone with my lawyer and did not hear the first order.")},
                   {"UNIQUEKEY", GetUniqueID()}});
        // The event's person went into the incident as the incident window copies one.
        s.exec(QStringLiteral("UPDATE HMEVNPER SET INCIDENTNO = ?, INCDNT_GENERATED = 1 WHERE EVNT_UNIQUEKEY = ? AND PERVORNID = ?"),
               {incidentNo, eventKey, vornid});
        insertRow(s, QStringLiteral("HMINC_NAR"),
                  {{"incidentno", incidentNo}, {"type", QStringLiteral("I")}, {"adddate", dayOf(reported)}, {"addtime", timeOf(reported)},
                   {"editdate", dayOf(reported.addSecs(1200))}, {"edittime", timeOf(reported.addSecs(1200))},
                   {"officerperno", search.perNo}, {"officername", search.name}, {"reptakerperno", search.perNo},
                   {"reptaker", one(QStringLiteral("SELECT UserName FROM Users WHERE PerNo = ?"), {search.perNo}).value(0)},
                   {"finished", 1},
                   {"narrative", QStringLiteral("At the evening count the inmate stayed at the day room phones and refused three orders "
                                                "to return to the cell, shouting at me. A second officer came to the day room and the "
                                                "inmate then went back to the cell without force.")},
                   {"uniquekey", GetUniqueID()}});
        // The medical screening at intake, with the inmate's doctor, insurance,
        // next of kin and emergency contact.
        const QDateTime screened = booked.addSecs(3600);
        insertRow(s, QStringLiteral("HMMEDI"),
                  {{"BOOKNO", bookNo}, {"VORNID", vornid}, {"MEDICALNO", QStringLiteral("MED0001")}, {"MEDICALInt", 1},
                   {"RPTDATE", dayOf(screened)}, {"RPTTIME", timeOf(screened)}, {"LNAME", current.at(3)}, {"FNAME", current.at(4)},
                   {"MNAME", current.at(5)}, {"PHONENO", or_(phone, 0, "352-555-0147")}, {"MEDICALHISTBY", photo.name},
                   {"MEDICALHISTBYNO", photo.perNo}, {"LASTTETANUS", QStringLiteral("2019")}, {"RESPIRATION", QStringLiteral("16")},
                   {"PULSE", QStringLiteral("78")}, {"TEMPERATURE", QStringLiteral("98.6")}, {"BLOODPRESSURE", QStringLiteral("128/84")},
                   {"INMATEDOCNAME", QStringLiteral("DR. ELLEN MARSH")}, {"HEALTHINSNAME", QStringLiteral("PRAIRIE STATE HEALTH")},
                   {"HEALTHINSNO", QStringLiteral("PSH-4417285")}, {"KINLNAME", current.at(3)}, {"KINFNAME", QStringLiteral("MARGARET")},
                   {"KINADDRESS", QStringLiteral("1207 W MONROE ST, SPRINGFIELD")}, {"KINSTATE", QStringLiteral("IL")},
                   {"KINZIPCODE", QStringLiteral("62704")}, {"KINCOUNTRY", QStringLiteral("USA")}, {"KINPHONENO", QStringLiteral("217-555-0163")},
                   {"NextOfKinRelationship", QStringLiteral("MOTHER")}, {"EMERGCONTLNAME", QStringLiteral("OKAFOR")},
                   {"EMERGCONTFNAME", QStringLiteral("DANIEL")}, {"EMERGCONTADDRESS", QStringLiteral("44 LAKE SHORE DR")},
                   {"EMERGCONTCITY", QStringLiteral("PORT LAKESIDE")}, {"EMERGCONTSTATE", QStringLiteral("FL")},
                   {"EMERGENCYCONTZIPCODE", QStringLiteral("32801")}, {"EMERGCONTPHONE", QStringLiteral("352-555-0121")},
                   {"EmergencyContactRelationship", QStringLiteral("FRIEND")}, {"UNIQUEKEY", GetUniqueID()}});
        // The visitors' telephone numbers, as the person index has them (a
        // number the list's column holds) or as the visitor gave it.
        s.exec(QStringLiteral("UPDATE HMVISIT SET PHONENUMBER = COALESCE((SELECT P.Phone FROM MNI_Phone P WHERE P.MNINo = HMVISIT.VVORNID "
                              "AND LENGTH(P.Phone) <= 13 ORDER BY P.PrimaryNumber DESC, P.Date DESC LIMIT 1), '352-555-0188') "
                              "WHERE INM_BOOKNO = ? AND PHONENUMBER IS NULL"),
               {bookNo});
        site.notes << QStringLiteral("A current booking with every printed field filled: %1 (%2).").arg(name, bookNo);
    }

    const QVariantList released = one(QStringLiteral("SELECT BOOKNO, VORNID, BOOKTIMESTAMP, LNAME, FNAME, MNAME, RELDATE FROM HMHISTO "
                                                     "ORDER BY RELDATE DESC, BOOKNO LIMIT 1"));
    if (!released.isEmpty()) {
        const QString bookNo = released.at(0).toString(), vornid = released.at(1).toString();
        const QDateTime booked = plat::Values::fromDb(released.at(2), plat::DataType::DateTime).toDateTime();
        const QString name = inmateName(released.at(3), released.at(4), released.at(5));
        const DemoOfficer releasing = officer(1);
        // The arrest's two charges, with the agency's bonds; the county court
        // set the case for arraignment, and the inmate bonded out.
        QList<const DemoStatute *> charged;
        for (const DemoStatute *statute : everydayStatutes())
            if (statute->bondCents > 0 && charged.size() < 2) charged << statute;
        qlonglong bondCents = 0;
        bool felony = false;
        int g = 0;
        for (const DemoStatute *statute : charged) {
            bondCents += statute->bondCents;
            felony |= qstrcmp(statute->level, "F") == 0;
            ++g;
            insertRow(s, QStringLiteral("HMCHARGE"),
                      {{"BOOKNO", bookNo}, {"VORNID", vornid}, {"CASENO", QStringLiteral("CASE0001")}, {"CHARGENO", number("CHRG", g, 4)},
                       {"CHARGEInt", g}, {"FSN", QLatin1String(statute->fsn)}, {"FSDESC", QLatin1String(statute->description)},
                       {"FCICCODEV", QLatin1String(statute->code)}, {"ACL", QLatin1String(statute->level)},
                       {"ACD", QLatin1String(statute->degree)}, {"GOC", QLatin1String(kDemoOffenseCode)},
                       {"GOCDESC", QLatin1String(kDemoOffenseDescription)}, {"CHRGDISPO", QStringLiteral("BOND")},
                       {"STATUSDESC", QStringLiteral("BONDED OUT")}, {"UCR", QLatin1String(statute->ucr)}, {"COUNTS", 1},
                       {"BondChargeAmount", QVariant::fromValue(plat::Money::fromCents(statute->bondCents))}, {"UNIQUEKEY", GetUniqueID()}});
        }
        const DemoCaseLevel level = demoCaseLevel(felony);
        const QVariant bond = QVariant::fromValue(plat::Money::fromCents(bondCents));
        const QDateTime arrested = booked.addSecs(-3600), court = booked.addDays(1);
        const QString agencyName =
            s.fetchAll(QStringLiteral("SELECT ORG FROM CFGAGNCY WHERE \"PRIMARY\" = 1")).rows.value(0).value(0).toString();
        const QString caseKey = GetUniqueID();
        insertRow(s, QStringLiteral("HMCASE"),
                  {{"BOOKNO", bookNo}, {"VORNID", vornid}, {"CASENO", QStringLiteral("CASE0001")}, {"CASEInt", 1}, {"CASEID", caseKey},
                   {"ACTIVE", 0}, {"CANCEL", 0}, {"BONDAMOUNT", bond}, {"BONDLEO", 1}, {"BONDLEOAMOUNT", bond},
                   {"BONDLEOAUTH", releasing.name}, {"STATUS", level.code}, {"STATUSDESC", level.description},
                   {"AGENCY", QStringLiteral("LCSO")}, {"AGENCYNAME", agencyName}, {"ARR_DATE", dayOf(arrested)},
                   {"ARR_TIME", timeOf(arrested)}, {"ADDBY", releasing.name}, {"ADDBYNO", releasing.perNo},
                   {"COURTCASENUM", QStringLiteral("%1-CF-%2").arg(booked.date().year()).arg(4417)}, {"ARRAIGCOUNTYCOURT", 1},
                   {"ARRAIGCOUNTYCOURTDATE", dayOf(court)}, {"ARRAIGCOUNTYCOURTTIME", QDateTime(plat::Values::timeOnlyDay(), QTime(9, 0))},
                   {"UNIQUEKEY", caseKey}});
        insertRow(s, QStringLiteral("HMDISPO"),
                  {{"BOOKNO", bookNo}, {"CASENO", QStringLiteral("CASE0001")}, {"MNINO", vornid},
                   {"DISPODESC", QStringLiteral("RELEASED ON BOND, ARRAIGNMENT SET")}, {"ENTRYDATE", dayOf(court)},
                   {"ENTRYTIME", QDateTime(plat::Values::timeOnlyDay(), QTime(10, 30))}, {"UNIQUEKEY", GetUniqueID()}});
        // He was held in the first dorm cell of his facility.
        s.exec(QStringLiteral("UPDATE HMHISTO SET CELLNO = (SELECT MIN(C.CELLNO) FROM CfgCell C WHERE C.FACILITYID = HMHISTO.FACICODE), "
                              "POD = (SELECT MIN(C.DORMCODE) FROM CfgCell C WHERE C.FACILITYID = HMHISTO.FACICODE) WHERE BOOKNO = ?"),
               {bookNo});
        s.exec(QStringLiteral("UPDATE HMHISTO SET RELOFFNAME = ?, RELOFFNO = ?, BONDOUT = 1, BONDOUTAMOUNT = ?, POWERNO = ?, "
                              "RELCOMMENT = ? WHERE BOOKNO = ?"),
               {releasing.name, releasing.perNo, bond, QStringLiteral("PWR-20417"),
                QStringLiteral("Bonded out through Lakeside Bail Bonds on power PWR-20417. Property returned and signed for; the "
                               "inmate was told to appear at the county court arraignment and to keep the court informed of his "
                               "address."),
                bookNo});
        site.notes << QStringLiteral("A released booking with every printed field filled: %1 (%2).").arg(name, bookNo);
    }
    // The site's wording of the disciplinary checklist's items 3 and 6, and the
    // institutions the blank minor infraction warning offers.
    for (const auto &[id, wording] : QList<QPair<const char *, const char *>>{
             {"DisciplinaryCheckListQuestion3", "Was the hearing held within 5 days of the delivery of the report?"},
             {"DisciplinaryCheckListQuestion6", "Did the investigation begin within 24 hours of the incident?"},
             {"WarningInstitution1", "Main Jail"},
             {"WarningInstitution2", "North Annex"},
             {"WarningInstitution3", "Other"}})
        s.exec(QStringLiteral("INSERT INTO SharedINI (VariableGroup, VariableId, VariableValue, UniqueKey) VALUES ('JailIncident', ?, ?, ?)"),
               {QLatin1String(id), QLatin1String(wording), GetUniqueID()});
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
        QString pod;
        QVariant last, first, middle, race, sex;
    };
    QList<Current> bookings;
    for (const QList<QVariant> &row : s.fetchAll(QStringLiteral("SELECT BOOKNO, VORNID, UNIQUEKEY, FACICODE, CELLKEY, BOOKTIMESTAMP, POD, "
                                                                "LNAME, FNAME, MNAME, RACE, SEX FROM HOLDMARK ORDER BY BOOKNO"))
                                            .rows)
        bookings.append({row.at(0).toString(), row.at(1).toString(), row.at(2).toString(), row.at(3).toString(), row.at(4).toLongLong(),
                         row.at(5).toDateTime(), row.at(6).toString().trimmed(), row.at(7), row.at(8), row.at(9), row.at(10), row.at(11)});
    QStringList officers, officerNames, officerKeys;
    {
        QSqlQuery q = s.exec(QStringLiteral("SELECT PERNO, NAME, UNIQUEKEY FROM EmpMast ORDER BY PERNO"));
        while (q.next()) {
            officers << q.value(0).toString();
            officerNames << q.value(1).toString().trimmed().toUpper();
            officerKeys << q.value(2).toString();
        }
    }
    if (officers.isEmpty()) {
        officers << QString();
        officerNames << QString();
        officerKeys << QString();
    }

    const PropertyStorage storage = propertyCodeLists(s);
    const QHash<QString, CustodyAnswers> scale = custodyScale(s);
    Dice dice(29);
    // The property items draw from their own dice, so the other records stay as they were.
    Dice itemDice(31);
    BatchInsert checkIns(s, QStringLiteral("CheckInOut"),
                         {QStringLiteral("CheckInOutId"), QStringLiteral("BookNo"), QStringLiteral("CheckInTime"), QStringLiteral("CheckInReasonCode"),
                          QStringLiteral("CheckInOfficerNumber"), QStringLiteral("UniqueKey")});
    BatchInsert cases(s, QStringLiteral("HMCASE"),
                      {QStringLiteral("BOOKNO"), QStringLiteral("VORNID"), QStringLiteral("CASENO"), QStringLiteral("CASEInt"),
                       QStringLiteral("CASEID"), QStringLiteral("ACTIVE"), QStringLiteral("BONDAMOUNT"), QStringLiteral("BONDLEO"),
                       QStringLiteral("BONDLEOAMOUNT"), QStringLiteral("BONDLEOAUTH"), QStringLiteral("STATUS"),
                       QStringLiteral("STATUSDESC"), QStringLiteral("AGENCY"), QStringLiteral("AGENCYNAME"), QStringLiteral("ARR_DATE"),
                       QStringLiteral("ARR_TIME"), QStringLiteral("ADDBY"), QStringLiteral("ADDBYNO"), QStringLiteral("UNIQUEKEY")});
    BatchInsert charges(s, QStringLiteral("HMCHARGE"),
                        {QStringLiteral("BOOKNO"), QStringLiteral("VORNID"), QStringLiteral("CASENO"), QStringLiteral("CHARGENO"),
                         QStringLiteral("CHARGEInt"), QStringLiteral("FSN"), QStringLiteral("FSDESC"), QStringLiteral("FCICCODEV"),
                         QStringLiteral("ACL"), QStringLiteral("ACD"), QStringLiteral("GOC"), QStringLiteral("GOCDESC"),
                         QStringLiteral("CHRGDISPO"), QStringLiteral("STATUSDESC"), QStringLiteral("UCR"), QStringLiteral("COUNTS"),
                         QStringLiteral("BondChargeAmount"), QStringLiteral("UNIQUEKEY")});
    BatchInsert moves(s, QStringLiteral("HMMOVE"),
                      {QStringLiteral("BOOKNO"), QStringLiteral("VORNID"), QStringLiteral("MOVENO"), QStringLiteral("MOVEInt"),
                       QStringLiteral("DATE"), QStringLiteral("TIME"), QStringLiteral("DEST"), QStringLiteral("MOVETYPE"),
                       QStringLiteral("COMPLETE"), QStringLiteral("CreatedByFKey"), QStringLiteral("FACICODE"), QStringLiteral("UNIQUEKEY")});
    BatchInsert events(s, QStringLiteral("HMEVENT"),
                       {QStringLiteral("BOOKNO"), QStringLiteral("VORNID"), QStringLiteral("EVENTNO"), QStringLiteral("EVENTInt"),
                        QStringLiteral("REPORTDATE"), QStringLiteral("REPORTTIME"), QStringLiteral("OCCURFROMD"), QStringLiteral("OCCURFROMT"),
                        QStringLiteral("REPOFFNO"), QStringLiteral("REPOFFNAME"), QStringLiteral("FK_CFGMOVE"), QStringLiteral("DESCRIPTION"),
                        QStringLiteral("INCIDENT"), QStringLiteral("UNIQUEKEY")});
    // The inmate of each event among its persons, as an event added on screen has him.
    BatchInsert eventPersons(s, QStringLiteral("HMEVNPER"),
                             {QStringLiteral("EVNT_UNIQUEKEY"), QStringLiteral("INVOVLED_BOOKNO"), QStringLiteral("PERSONTYPE"),
                              QStringLiteral("LINKTOEVN"), QStringLiteral("LINKTOHM"), QStringLiteral("LINKINMNI"), QStringLiteral("ST_DATE"),
                              QStringLiteral("ST_TIME"), QStringLiteral("LNAME"), QStringLiteral("FNAME"), QStringLiteral("MNAME"),
                              QStringLiteral("RACE"), QStringLiteral("SEX"), QStringLiteral("PERVORNID"), QStringLiteral("EVNT_GENERATED"),
                              QStringLiteral("UNIQUEKEY")});
    BatchInsert property(s, QStringLiteral("HMIPROP"),
                         {QStringLiteral("BOOKNO"), QStringLiteral("VORNID"), QStringLiteral("PROPERTYNO"), QStringLiteral("PROPERTYInt"),
                          QStringLiteral("RECDATE"), QStringLiteral("RECTIME"), QStringLiteral("RECOFFNO"), QStringLiteral("RECOFFNAME"),
                          QStringLiteral("LOCATION"),
                          QStringLiteral("LOCATIONCODE"), QStringLiteral("LOCKEY"), QStringLiteral("UNIQUEKEY")});
    BatchInsert containers(s, QStringLiteral("CFGPROPC"),
                           {QStringLiteral("CONTAINERID"), QStringLiteral("LOCKEY"), QStringLiteral("LOCATIONCODE"), QStringLiteral("CONTAINER"),
                            QStringLiteral("AVAILABLE"), QStringLiteral("UNIQUEKEY")});
    BatchInsert items(s, QStringLiteral("HMPITEMS"),
                      {QStringLiteral("PROPITEMNO"), QStringLiteral("PROPITEMInt"), QStringLiteral("PROPERTYNO"), QStringLiteral("BOOKNO"),
                       QStringLiteral("VORNID"), QStringLiteral("GROUPID"), QStringLiteral("QTY"), QStringLiteral("DESCRIPTION"),
                       QStringLiteral("LOCATION"), QStringLiteral("LOCKEY"), QStringLiteral("CONTAINERID"), QStringLiteral("CASH"),
                       QStringLiteral("CASHAMOUNT"), QStringLiteral("KeptByInmate"), QStringLiteral("InInmateAccount"),
                       QStringLiteral("RELEASE"), QStringLiteral("RELEASENAME"), QStringLiteral("ReleasedDateTime"),
                       QStringLiteral("COMMENTS"), QStringLiteral("UNIQUEKEY")});
    const QByteArray jewelryPhoto = itemPhoto(QColor(0xc8, 0xa2, 0x3c)), electronicsPhoto = itemPhoto(QColor(0x2b, 0x3a, 0x55)),
                     personalPhoto = itemPhoto(QColor(0x7a, 0x4a, 0x2a));
    BatchInsert pictures(s, QStringLiteral("HMIMAGES"),
                         {QStringLiteral("UNIQUEKEY"), QStringLiteral("FK_UNIQUEKEY"), QStringLiteral("PIMAGE"), QStringLiteral("IMAGE_TYPE"),
                          QStringLiteral("AddedBy"), QStringLiteral("AddedOn"), QStringLiteral("PictureDate")});
    const QList<QPair<const char *, const char *>> belongings = {
        {"BLUE JEANS", "20002"},  {"BLACK T-SHIRT", "20002"}, {"WHITE SNEAKERS", "20002"}, {"LEATHER BELT", "20002"},
        {"WRISTWATCH", "20003"},  {"WEDDING RING", "20003"},  {"DRIVER LICENSE", "20004"}, {"CELL PHONE", "20005"},
        {"WALLET", "20006"},      {"HOUSE KEYS", "20006"}};
    int containerNo = 0;
    BatchInsert issued(s, QStringLiteral("HMIssuedProp"),
                       {QStringLiteral("BookNo"), QStringLiteral("Item"), QStringLiteral("Size"), QStringLiteral("CfgIssuePropFKey"),
                        QStringLiteral("CfgIssuePropSizeFKey"), QStringLiteral("Quantity"), QStringLiteral("IssuedOn"),
                        QStringLiteral("IssuedByPerNo"), QStringLiteral("Returned"), QStringLiteral("ReceivedOn"),
                        QStringLiteral("ReceivedByPerNo"), QStringLiteral("UniqueKey")});
    const QList<IssuableItem> issuable = issuableItems(s);
    // The issued property and the assessments' details draw from dice of their own too.
    Dice issueDice(37);
    Dice assessDice(41);
    const QHash<qlonglong, QString> housing = cellHousingRecords(s);
    BatchInsert watches(s, QStringLiteral("HMWatchLog"),
                        {QStringLiteral("BookNo"), QStringLiteral("VornId"), QStringLiteral("WatchTypeFKey"), QStringLiteral("WatchStart"),
                         QStringLiteral("WatchStartPerNo"), QStringLiteral("UniqueKey")});
    BatchInsert assessments(s, QStringLiteral("HMCUSTODYASSESS"),
                            {QStringLiteral("BOOKNO"), QStringLiteral("VORNID"), QStringLiteral("MNINO"), QStringLiteral("CUSTASSESSDATETIME"),
                             QStringLiteral("CLASSIFICATIONTYPE"), QStringLiteral("CUSTODYRESULT"), QStringLiteral("ANSWERQUESTION1"),
                             QStringLiteral("ANSWERQUESTION2"), QStringLiteral("ANSWERQUESTION3"), QStringLiteral("ANSWERQUESTION4"),
                             QStringLiteral("ANSWERQUESTION55"), QStringLiteral("ANSWERQUESTION5"), QStringLiteral("ANSWERQUESTION6"),
                             QStringLiteral("ANSWERQUESTION7"), QStringLiteral("ANSWERQUESTION8"), QStringLiteral("ANSWERQUESTION9"),
                             QStringLiteral("POINTSQUESTION1"),
                             QStringLiteral("POINTSQUESTION2"), QStringLiteral("POINTSQUESTION3"), QStringLiteral("POINTSQUESTION4"),
                             QStringLiteral("POINTSQUESTION55"), QStringLiteral("POINTSQUESTION5"), QStringLiteral("POINTSQUESTION6"),
                             QStringLiteral("POINTSQUESTION7"), QStringLiteral("POINTSQUESTION8"), QStringLiteral("POINTSQUESTION9"),
                             QStringLiteral("SUBTOTAL1"), QStringLiteral("SUBTOTAL2"), QStringLiteral("COMPTOTAL"), QStringLiteral("TOTALPOINTS"),
                             QStringLiteral("PRETRIAL"), QStringLiteral("SERIOUSCURRENTCHARGES"), QStringLiteral("SUPERVISORAPPROVAL"),
                             QStringLiteral("FINALCUSTODYLEVEL"), QStringLiteral("ASSESSOFFICERNAME"), QStringLiteral("ASSESSOFFICERNO"),
                             QStringLiteral("HOUSINGUNIT"), QStringLiteral("COMMENTS"), QStringLiteral("UNIQUEKEY")});
    QHash<QString, QString> officerNameOf;
    for (const QList<QVariant> &row : s.fetchAll(QStringLiteral("SELECT PERNO, NAME FROM EmpMast")).rows)
        officerNameOf.insert(row.at(0).toString(), row.at(1).toString());
    BatchInsert skills(s, QStringLiteral("InmateSkillsXRef"), {QStringLiteral("UniqueKey"), QStringLiteral("SkillFKey"), QStringLiteral("InmateFKey")});
    // Gain time earned or lost, drawn from their own dice; one may count for two cases.
    Dice adjustmentDice(41);
    BatchInsert adjustments(s, QStringLiteral("SENTENCEADJUSTMENTS"),
                            {QStringLiteral("BookNo"), QStringLiteral("AdjustmentID"), QStringLiteral("AdjustmentKind"),
                             QStringLiteral("AdjustmentAmount"), QStringLiteral("AdjustmentTime"), QStringLiteral("AdjustmentComments"),
                             QStringLiteral("AdjusterID"), QStringLiteral("AdjusterName"), QStringLiteral("UNIQUEKEY")});
    BatchInsert adjustedCases(s, QStringLiteral("SENTENCEADJCASELIST"),
                              {QStringLiteral("AdjustmentID"), QStringLiteral("BookNo"), QStringLiteral("CaseNo"), QStringLiteral("UNIQUEKEY")});
    const QStringList adjustmentComments = {QStringLiteral("Kitchen detail, five shifts."), QStringLiteral("Fight in the day room."),
                                            QStringLiteral("Good conduct for the month.")};
    // Disciplinary reports of some events, and the days some inmates worked;
    // their own dice keep the other records as they were.
    Dice workDice(37);
    BatchInsert discipline(s, QStringLiteral("HMDISPLN"),
                           {QStringLiteral("BOOKNO"), QStringLiteral("VORNID"), QStringLiteral("EVENTNO"), QStringLiteral("DISPLNNO"),
                            QStringLiteral("DISPLNInt"), QStringLiteral("MNINO"), QStringLiteral("RULE_NUM"), QStringLiteral("RULE_CHARGE"), QStringLiteral("STMT_OF_FACTS"),
                            QStringLiteral("INCIDENT_DATE"), QStringLiteral("INCIDENT_TIME"), QStringLiteral("UNIQUEKEY")});
    BatchInsert workLog(s, QStringLiteral("WorkLog"),
                        {QStringLiteral("BookNo"), QStringLiteral("VORNID"), QStringLiteral("WORKLOGDATE"), QStringLiteral("WorkLogId"),
                         QStringLiteral("TrustyType"), QStringLiteral("TrustyTypeDescription"), QStringLiteral("UNIQUEKEY")});

    // The cases the agency brought in: arrested an hour or so before booking,
    // each charge with its statute, pending, and the officer's bond the sum of
    // the charges' bonds. The arrest times draw from their own dice.
    const QList<const DemoStatute *> &statutes = everydayStatutes();
    const QString agencyName = s.fetchAll(QStringLiteral("SELECT ORG FROM CFGAGNCY WHERE \"PRIMARY\" = 1")).rows.value(0).value(0).toString();
    Dice arrestDice(43);
    for (const Current &b : bookings) {
        const QDateTime booked = b.booked.isValid() ? b.booked : plat::Clock::current().now().addDays(-1);
        const int officer = dice.below(int(officers.size()));
        checkIns.add({GetUniqueID(), b.bookNo, booked, -1, officers.at(officer), GetUniqueID()});

        const int caseCount = 1 + dice.below(2);
        for (int c = 1; c <= caseCount; ++c) {
            const QString caseKey = GetUniqueID();
            const QString caseNo = number("CASE", c, 4);
            const int chargeCount = 1 + dice.below(3);
            qlonglong bondCents = 0;
            bool felony = false;
            for (int g = 1; g <= chargeCount; ++g) {
                const DemoStatute &statute = *dice.pick(statutes);
                felony |= qstrcmp(statute.level, "F") == 0;
                bondCents += statute.bondCents;
                charges.add({b.bookNo, b.vornid, caseNo, number("CHRG", g, 4), g, QLatin1String(statute.fsn), QLatin1String(statute.description),
                             QLatin1String(statute.code), QLatin1String(statute.level), QLatin1String(statute.degree),
                             QLatin1String(kDemoOffenseCode), QLatin1String(kDemoOffenseDescription), QLatin1String(kDemoPendingCharge),
                             QLatin1String(kDemoPendingChargeDescription), QLatin1String(statute.ucr), 1,
                             QVariant::fromValue(plat::Money::fromCents(statute.bondCents)), GetUniqueID()});
            }
            const DemoCaseLevel level = demoCaseLevel(felony);
            const QVariant bond = QVariant::fromValue(plat::Money::fromCents(bondCents));
            const QDateTime arrested = booked.addSecs(-60 * (45 + arrestDice.below(90)));
            cases.add({b.bookNo, b.vornid, caseNo, c, caseKey, 1, bond, 1, bond, officerNames.at(officer), level.code, level.description,
                       QStringLiteral("LCSO"), agencyName, dayOf(arrested), timeOf(arrested), officerNames.at(officer), officers.at(officer),
                       caseKey});
        }
        if (b.cellKey != 0)
            moves.add({b.bookNo, b.vornid, number("MOV", 1, 4), 1, dayOf(booked), timeOf(booked.addSecs(3600)),
                       QStringLiteral("Cell assignment"), QStringLiteral("C"), 1, officerKeys.at(officer), b.facility, GetUniqueID()});
        const QString propertyNo = number("PROP", 1, 4);
        property.add({b.bookNo, b.vornid, propertyNo, 1, dayOf(booked), timeOf(booked.addSecs(1800)), officers.at(officer),
                      officerNames.at(officer), QStringLiteral("Property Room"), QStringLiteral("PROP"), storage.roomKey, GetUniqueID()});
        // The inmate's belongings in a numbered container of the property room, his
        // glasses kept on him, and his cash in the container or in his account.
        const int containerId = 10000 + ++containerNo;
        const QString container = QString::number(containerNo);
        containers.add({containerId, storage.roomKey, QStringLiteral("PROP"), container, 0, GetUniqueID()});
        const QVariant none;
        int itemNo = 0;
        auto addItem = [&](const QString &groupId, const QVariant &qty, const QString &description, bool inContainer, bool cash,
                           const QVariant &amount, bool kept, const QVariant &inAccount, bool released, const QVariant &comments) {
            ++itemNo;
            const QString itemKey = GetUniqueID();
            // Valuables and personal items are photographed when they are taken in.
            if (groupId == u"20003" || groupId == u"20005" || groupId == u"20006")
                pictures.add({GetUniqueID(), itemKey,
                              groupId == u"20003" ? jewelryPhoto : groupId == u"20005" ? electronicsPhoto : personalPhoto,
                              QStringLiteral("Property"), QStringLiteral("DEMO"), booked.addSecs(1800), booked.addSecs(1800)});
            items.add({number("PROPITEM", itemNo, 4), itemNo, propertyNo, b.bookNo, b.vornid, groupId, qty, description,
                       inContainer ? QVariant(container) : none, inContainer ? QVariant(storage.roomKey) : QVariant(0),
                       inContainer ? containerId : 0, cash ? 1 : 0, amount, kept ? 1 : 0, inAccount, released ? 1 : 0,
                       released ? QVariant(QStringLiteral("SELF")) : none, released ? QVariant(booked.addDays(1)) : none, comments,
                       itemKey});
        };
        const int count = 2 + itemDice.below(3);
        for (int i = 0; i < count; ++i) {
            const auto &[description, type] = itemDice.pick(belongings);
            addItem(QLatin1String(type), 1 + (qstrcmp(type, "20002") == 0 ? itemDice.below(2) : 0), QLatin1String(description), true,
                    false, none, false, none, itemDice.chance(8),
                    itemDice.chance(20) ? QVariant(QStringLiteral("Worn; scuffed on the left side.")) : none);
        }
        if (itemDice.chance(40))
            addItem(QStringLiteral("20006"), 1, QStringLiteral("EYEGLASSES"), false, false, none, true, none, false, none);
        const bool inAccount = itemDice.chance(50);
        addItem(QStringLiteral("20001"), none, QStringLiteral("U.S. CURRENCY"), !inAccount, true,
                QVariant::fromValue(plat::Money::fromCents(100 + 25 * itemDice.below(600))), false, inAccount ? 1 : 0, false, none);
        // The jumpsuit in a size, the blanket and a towel at one issue; now
        // and then sandals later that day, sometimes back again.
        const QVariant noText(QMetaType::fromType<QString>()), noTime(QMetaType::fromType<QDateTime>());
        auto issue = [&](const IssuableItem &item, const QDateTime &on, bool returned) {
            const int size = item.sizes.isEmpty() ? -1 : issueDice.below(int(item.sizes.size()));
            issued.add({b.bookNo, QLatin1String(item.description), size < 0 ? noText : QVariant(item.sizes.at(size)),
                        QLatin1String(item.key), size < 0 ? noText : QVariant(QStringLiteral("%1S%2").arg(QLatin1String(item.key)).arg(size + 1)),
                        1, on, officers.at(officer), returned ? 1 : 0, returned ? QVariant(on.addDays(1)) : noTime,
                        returned ? QVariant(officers.at(officer)) : noText, GetUniqueID()});
        };
        for (int i : {0, 1, 2}) issue(issuable.at(i), booked.addSecs(2700), false);
        if (issueDice.chance(30)) issue(issuable.at(3), booked.addSecs(6 * 3600), issueDice.chance(50));
        // The initial custody classification two hours after booking, by
        // the site's scale: a severe charge scores high in items A to E.
        const bool severe = dice.chance(20);
        const QDateTime assessed = booked.addSecs(7200 + 60 * dice.below(20));
        QStringList answers;
        QList<int> points;
        for (int q = 0; q < 10; ++q) {
            const CustodyAnswers &offered = scale.value(QLatin1String(kInitialCodes[q]));
            const int n = int(offered.size());
            const int at = q < 5 ? (severe ? n / 2 + assessDice.below(n - n / 2) : assessDice.below(2)) : assessDice.below(n);
            answers << QLatin1String(offered.at(at).first);
            points << offered.at(at).second;
        }
        const int subtotal1 = points.at(0) + points.at(1) + points.at(2) + points.at(3) + points.at(4);
        const int total = std::accumulate(points.cbegin(), points.cend(), 0);
        const QString level = subtotal1 >= 7 || total >= 15 ? QStringLiteral("MAXIMUM")
                              : total >= 8                  ? QStringLiteral("MEDIUM")
                              : total > 0                   ? QStringLiteral("MINIMUM")
                                                            : QString();
        const QString assessor = officers.at(officer);
        QVariantList row{b.bookNo, b.vornid, b.vornid, assessed, QStringLiteral("I"), level.isEmpty() ? noText : QVariant(level)};
        for (const QString &a : answers) row << a;
        for (int p : points) row << p;
        row << subtotal1 << total - subtotal1 << total << total << 1 << QStringLiteral("DRIVING UNDER THE INFLUENCE") << QStringLiteral("F")
            << (level.isEmpty() ? noText : QVariant(level)) << officerNameOf.value(assessor) << assessor
            << (b.cellKey != 0 ? QVariant(housing.value(b.cellKey)) : noText)
            << (assessDice.chance(30) ? QVariant(QStringLiteral("Cooperative during the interview.")) : noText) << GetUniqueID();
        assessments.add(row);
        if (dice.chance(15)) {
            // Reported by the officer on duty where the inmate is housed.
            const QDateTime happened = booked.addDays(1);
            const QString eventKey = GetUniqueID(), eventNo = number("EVN", 1, 4);
            events.add({b.bookNo, b.vornid, eventNo, 1, dayOf(happened), timeOf(happened), dayOf(happened), timeOf(happened.addSecs(-900)),
                        officers.at(officer), officerNames.at(officer),
                        demoEventLocationKeys().at(b.facility == u"ANNEX" ? 2 : b.pod == u"B" ? 1 : 0),
                        QStringLiteral("Verbal altercation in the day room."), 1, eventKey});
            eventPersons.add({eventKey, b.bookNo, QStringLiteral("I"), eventNo, b.bookNo, b.vornid, dayOf(happened), timeOf(happened),
                              b.last, b.first, b.middle, b.race, b.sex, b.vornid, 1, GetUniqueID()});
            if (workDice.chance(50))
                discipline.add({b.bookNo, b.vornid, number("EVN", 1, 4), number("DSP", 1, 4), 1, b.vornid, QStringLiteral("2-11"),
                                 QStringLiteral("DISRESPECT TO STAFF"),
                                 QStringLiteral("The inmate argued with the officer and refused to return to his cell."),
                                 dayOf(booked.addDays(1)), timeOf(booked.addDays(1)), GetUniqueID()});
        }
        if (workDice.chance(20)) {
            const int days = 5 + workDice.below(10);
            for (int d = days; d >= 1; --d) {
                const QDateTime worked(plat::Clock::current().today().addDays(-d), QTime(7, 0));
                if (worked > booked)
                    workLog.add({b.bookNo, b.vornid, worked, GetUniqueID(), QStringLiteral("T1"), QStringLiteral("Kitchen worker"), GetUniqueID()});
            }
        }
        if (dice.chance(5))
            watches.add({b.bookNo, b.vornid, QStringLiteral("DEMOWATCH%1").arg(1 + dice.below(3)), booked.addSecs(5400), officers.at(officer),
                         GetUniqueID()});
        if (dice.chance(20)) skills.add({GetUniqueID(), QStringLiteral("DEMOSKILL%1").arg(1 + dice.below(5)), b.key});
        if (adjustmentDice.chance(30)) {
            const QString id = GetUniqueID();
            const int kind = 1 + adjustmentDice.below(5);
            adjustments.add({b.bookNo, id, kind, (1 + adjustmentDice.below(12)) / 4.0, booked.addDays(2), adjustmentDice.pick(adjustmentComments),
                             officers.at(officer), officerNames.at(officer), GetUniqueID()});
            for (int c = 1; c <= caseCount; ++c) adjustedCases.add({id, b.bookNo, number("CASE", c, 4), GetUniqueID()});
        }
    }
    // Spare containers of the property room, free for the next inmates.
    for (int spare = 1; spare <= 10; ++spare)
        containers.add({10000 + containerNo + spare, storage.roomKey, QStringLiteral("PROP"), QString::number(containerNo + spare), 1,
                        GetUniqueID()});
    for (BatchInsert *batch : {&checkIns, &cases, &charges, &moves, &events, &eventPersons, &property, &containers, &items, &pictures, &issued,
                               &watches, &assessments, &skills, &adjustments, &adjustedCases, &discipline, &workLog})
        batch->flush();
    s.exec(QStringLiteral("UPDATE CFGPROPL SET ONLOC = (SELECT COUNT(*) FROM HMIPROP P WHERE P.LOCKEY = CFGPROPL.LOCKEY)"));

    QList<DemoOfficer> named;
    for (int i = 0; i < officers.size(); ++i)
        if (!officers.at(i).isEmpty()) named.append({officers.at(i), officerNameOf.value(officers.at(i)).trimmed()});
    filledBookings(site, named);
}

} // namespace parlane
