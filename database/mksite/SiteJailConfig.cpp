/*
 * Fills the open site's database with the demo jail's configuration, mostly by looping over small
 * tables held in the code and inserting one row per entry through the site's session. Later
 * inserts lean on earlier ones: the logo looks up the primary agency's row, the booths need the
 * facility keys kept from the facility inserts, and beds need the key the database holds for their
 * cell. Besides the rows it writes one settings file below the site's root. A failure to write
 * that file, or a cell that cannot be read back, ends the work with an exception.
 */
#include "database/mksite/SiteJailConfig.h"

#include "database/mksite/DemoRows.h"
#include "database/mksite/Site.h"
#include "foundation/QvUniqueID.h"
#include "platform/db/DbError.h"
#include "platform/db/Value.h"

#include <QFile>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QSqlQuery>
#include <QTime>
#include <QtMath>
#include <tuple>

namespace parlane {

namespace {

// Only the time of day carries meaning; the date part is the fixed day the platform layer
// supplies, so values made here differ by their time alone.
QDateTime timeOfDay(int hour, int minute = 0) { return QDateTime(plat::Values::timeOnlyDay(), QTime(hour, minute)); }

// The text fields point at string literals, so nothing here is owned or freed. The visits flag
// decides two things at once: the cell type stored and whether the fourteen visiting times are
// filled or null.
struct Cell {
    const char *facility;
    const char *facilityDesc;
    const char *dorm;
    const char *cellNo;
    const char *custodyLevel;
    int capacity;
    bool visits;
};

// The sheriff's badge the agency's prints carry: a gold seven-pointed star on
// a navy disc, as JPEG (the form the prints read a logo in).
QByteArray agencyLogo()
{
    QImage logo(240, 240, QImage::Format_RGB32);
    // A new QImage starts with undefined pixels, so without this fill the corners outside the disc
    // would hold garbage.
    logo.fill(Qt::white);
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xc8, 0xa0, 0x3c), 8));
    p.setBrush(QColor(0x1f, 0x2f, 0x57));
    // The 8 wide pen is centred on the outline, so the ring covers 4 to 236 on each axis and stays
    // inside the 240 pixel image.
    p.drawEllipse(QRectF(8, 8, 224, 224));
    QPolygonF star;
    // Seven points need fourteen corners, alternating between radius 96 (tips) and 46 (notches),
    // each a fourteenth of a turn apart. The start at minus a quarter turn puts the first tip on
    // top, since y grows downwards: corner 0 is (120, 24) and corner 1 about (140, 78.6).
    for (int i = 0; i < 14; ++i) {
        const double angle = -M_PI / 2 + i * M_PI / 7, radius = i % 2 == 0 ? 96 : 46;
        star << QPointF(120 + radius * std::cos(angle), 120 + radius * std::sin(angle));
    }
    p.setPen(QPen(QColor(0x8a, 0x6a, 0x1c), 3));
    p.setBrush(QColor(0xe0, 0xb8, 0x4a));
    p.drawPolygon(star);
    // Painting has to be finished before the image is encoded on the next line.
    p.end();
    return jpegOf(logo);
}

} // namespace

// Needs site.session to be set, as it is used at once. The inserts look for no earlier rows and
// take new keys on each run, so this expects a database that does not hold the demo configuration
// yet. It begins and commits no transaction itself.
void demoJailConfiguration(OpenSite &site)
{
    plat::Session &s = *site.session;

    // PRIMARY is an SQL keyword and has to stay quoted as a column name. The literal 1 marks this
    // row as the primary agency, and the logo insert below finds it by that mark.
    s.exec(QStringLiteral("INSERT INTO CFGAGNCY (ORG, ORG_ABBREV, ORG_COUNTY, ORG_STATE, ORG_STATEA, ORG_HEAD, ORG_TITLE, "
                          "ORG_ADD, ORG_CITY, ORG_ZIP, ORG_PHONE, ORI, Pop_Served, \"PRIMARY\", ServerKey, UNIQUEKEY) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?)"),
           {QStringLiteral("Lakeside County Sheriff's Office"), QStringLiteral("LCSO"), QStringLiteral("Lakeside"),
            QStringLiteral("Florida"), QStringLiteral("FL"), QStringLiteral("Dana Whitlock"), QStringLiteral("Sheriff"),
            QStringLiteral("100 Harbor Way"), QStringLiteral("Port Lakeside"), QStringLiteral("32000"),
            QStringLiteral("(555) 010-2000"), QStringLiteral("XX0000000"), 84000, GetUniqueID(), GetUniqueID()});
    // Copies the agency's key straight from its row, so it must run after the insert above.
    // Without a row marked primary it would insert nothing and raise no error; the agencies added
    // below carry 0, which keeps it at one logo.
    s.exec(QStringLiteral("INSERT INTO CFGLOGO (AGENCY, AgencyLogo, UniqueKey) "
                          "SELECT UNIQUEKEY, ?, ? FROM CFGAGNCY WHERE \"PRIMARY\" = 1"),
           {agencyLogo(), GetUniqueID()});
    // The other agencies that bring arrests to the jail or hold its inmates.
    for (const auto &[org, abbrev, county, city] :
         {std::tuple{"Port Lakeside Police Department", "PLPD", "Lakeside", "Port Lakeside"},
          std::tuple{"Florida Highway Patrol", "FHP", "Leon", "Tallahassee"},
          std::tuple{"Marion County Sheriff's Office", "MRCO", "Marion", "Ocala"}})
        s.exec(QStringLiteral("INSERT INTO CFGAGNCY (ORG, ORG_ABBREV, ORG_COUNTY, ORG_STATE, ORG_STATEA, ORG_CITY, \"PRIMARY\", UNIQUEKEY) "
                              "VALUES (?, ?, ?, 'Florida', 'FL', ?, 0, ?)"),
               {QLatin1String(org), QLatin1String(abbrev), QLatin1String(county), QLatin1String(city), GetUniqueID()});

    // The ids MAIN and ANNEX are repeated in the dorm, cell and booth tables below, so renaming
    // one means changing it in all of them.
    const QList<QPair<QString, QString>> facilities = {{QStringLiteral("MAIN"), QStringLiteral("Main Jail")},
                                                       {QStringLiteral("ANNEX"), QStringLiteral("North Annex")}};
    // Remembers the key generated for each facility id, because booths refer to their facility by
    // that key, while dorms and cells store the id itself.
    QHash<QString, QString> facilityKey;
    for (const auto &[id, desc] : facilities) {
        // The key is generated once and read back from the hash for the insert, so the row and the
        // later booth rows share the same value.
        facilityKey.insert(id, GetUniqueID());
        s.exec(QStringLiteral("INSERT INTO CFGFACI (FACILITYID, FACILITYDESC, UNIQUEKEY) VALUES (?, ?, ?)"),
               {id, desc, facilityKey.value(id)});
    }

    // Each entry is facility id, dorm code and description, in that order, as the loop picks them
    // by index. The cells below name the same facility and code pairs.
    const QList<QStringList> dorms = {{QStringLiteral("MAIN"), QStringLiteral("A"), QStringLiteral("A Block")},
                                      {QStringLiteral("MAIN"), QStringLiteral("B"), QStringLiteral("B Block")},
                                      {QStringLiteral("ANNEX"), QStringLiteral("N1"), QStringLiteral("North Dorm")}};
    for (const QStringList &d : dorms)
        s.exec(QStringLiteral("INSERT INTO CFGDORMS (FACILITYID, DORMCODE, DORMDESC, UNIQUEKEY) VALUES (?, ?, ?, ?)"),
               {d[0], d[1], d[2], GetUniqueID()});

    // Visiting hours on weekdays in the afternoon and at weekends in the
    // morning; the medical cell has none.
    const Cell cells[] = {
        {"MAIN", "Main Jail", "A", "A101", "2", 2, true},   {"MAIN", "Main Jail", "A", "A102", "2", 2, true},
        {"MAIN", "Main Jail", "B", "B201", "1", 1, true},   {"MAIN", "Main Jail", "B", "B202", "1", 1, false},
        {"ANNEX", "North Annex", "N1", "N01", "3", 2, true}, {"ANNEX", "North Annex", "N1", "N02", "3", 2, true},
    };
    // The 22 placeholders are seven cell fields, a from and to time for each day starting with
    // Sunday, and the key. The value list built in the loop must keep exactly this order.
    const QString insertCell = QStringLiteral(
        "INSERT INTO CfgCell (FACILITYID, FACILITY, DORMCODE, CELLNO, CELLTYPE, ALLOW, CfgCustodyLevelsFKey, "
        "SUN_FROM, SUN_TO, MON_FROM, MON_TO, TUE_FROM, TUE_TO, WED_FROM, WED_TO, THU_FROM, THU_TO, FRI_FROM, FRI_TO, "
        "SAT_FROM, SAT_TO, UNIQUEKEY) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (const Cell &c : cells) {
        QVariantList values = {QLatin1String(c.facility), QLatin1String(c.facilityDesc), QLatin1String(c.dorm),
                               QLatin1String(c.cellNo), c.visits ? QStringLiteral("GENERAL") : QStringLiteral("MEDICAL"),
                               c.capacity, QLatin1String(c.custodyLevel)};
        // A null that still has the date-time type, so a cell without visits binds NULL in its
        // time columns.
        const QVariant none(QMetaType::fromType<QDateTime>());
        // Day 0 is Sunday and day 6 Saturday, matching the column order. Cell A101 gets 9:00 to
        // 11:00 on those two days and 13:00 to 16:00 from Monday to Friday; B202 gets fourteen
        // nulls.
        for (int day = 0; day < 7; ++day) {
            const bool weekend = day == 0 || day == 6;
            values << (c.visits ? QVariant(timeOfDay(weekend ? 9 : 13)) : none)
                   << (c.visits ? QVariant(timeOfDay(weekend ? 11 : 16)) : none);
        }
        // Kept in a variable because it serves twice: as the last bound value and to find the new
        // row again.
        const QString key = GetUniqueID();
        values << key;
        s.exec(insertCell, values);
        // The insert does not supply CELLKEY, yet the beds refer to their cell by it, so it is
        // read back through the unique key just stored.
        QSqlQuery q = s.exec(QStringLiteral("SELECT CELLKEY FROM CfgCell WHERE UNIQUEKEY = ?"), {key});
        // Stops here when the row is missing; otherwise the value read would convert to 0 and the
        // beds would be tied to that key.
        if (!q.next()) throw plat::DbError(QStringLiteral("The demo cell %1 was not stored.").arg(QLatin1String(c.cellNo)));
        const qlonglong cellKey = q.value(0).toLongLong();
        // One bed per place, numbered from 1 within the cell: A101 with capacity 2 gets B1 and B2,
        // B201 only B1. The six cells make ten beds.
        for (int bed = 1; bed <= c.capacity; ++bed)
            s.exec(QStringLiteral("INSERT INTO CFGBED (CELLKEY, CELLNO, BEDDESC, AVAILABLE, UNIQUEKEY) VALUES (?, ?, ?, 1, ?)"),
                   {cellKey, QLatin1String(c.cellNo), QStringLiteral("B%1").arg(bed), GetUniqueID()});
    }

    // The facility id is turned into the facility's key when the booth is stored, and the two
    // flags become 1 or 0.
    struct Booth {
        const char *facility;
        const char *name;
        int maxVisitors;
        bool passes;
        bool multipleInmates;
    };
    // A facility id that is not in facilityKey would yield an empty key without any error, so use
    // only ids from the facilities list.
    const Booth booths[] = {
        {"MAIN", "Booth 1", 2, false, false},          {"MAIN", "Booth 2", 2, false, false},
        {"MAIN", "Booth 3", 1, true, false},           {"MAIN", "Family Room", 6, false, true},
        {"ANNEX", "Annex Booth 1", 2, false, false},   {"ANNEX", "Annex Booth 2", 1, true, false},
        {"ANNEX", "Annex Visiting Hall", 8, true, true},
    };
    for (const Booth &b : booths)
        s.exec(QStringLiteral("INSERT INTO CfgBooths (BoothName, MaxVisitors, PassesUsed, MultipleInmates, CfgFaciFKey, UniqueKey) "
                              "VALUES (?, ?, ?, ?, ?, ?)"),
               {QLatin1String(b.name), b.maxVisitors, b.passes ? 1 : 0, b.multipleInmates ? 1 : 0,
                facilityKey.value(QLatin1String(b.facility)), GetUniqueID()});

    for (const char *r : {"ATTORNEY", "BROTHER", "CLERGY", "DAUGHTER", "FATHER", "FRIEND", "GRANDPARENT", "MOTHER", "OTHER",
                          "SISTER", "SON", "SPOUSE"})
        s.exec(QStringLiteral("INSERT INTO CFGRELATIONSHIP (RELATIONSHIP, UNIQUEKEY) VALUES (?, ?)"), {QLatin1String(r), GetUniqueID()});

    // The catalogue's reports (the templates are written to the program's
    // Reports folder): the desk's, a facility and a day range each, and a
    // case's bond forms, the case, the court's answers and the charges chosen.
    const struct {
        // The params text is a list of parameter names separated by semicolons and is stored as
        // one string, so the names and their order matter to whatever splits it.
        const char *title, *file, *type, *params;
        bool isDefault;
    } reports[] = {
        {"Scheduled Visitors", "Reports\\ScheduledVisitors.rpt", "PARLANE", "FaciCode;StartDate;EndDate", true},
        {"Visit Log", "Reports\\VisitLog.rpt", "PARLANE", "FaciCode;StartDate;EndDate", false},
        {"State Bond Form", "Reports\\StateBondForm.rpt", "STATEBONDFORM", "CaseKey;CourtDateTime;County;ChargeKeys", true},
        {"Superior Court Bond Form", "Reports\\SuperiorBondForm.rpt", "SUPERIORBONDFORM", "CaseKey;County;ChargeKeys", true},
    };
    for (const auto &r : reports) {
        // The report's own key, generated once, is also stored as FK_Report in the applicability
        // row, which ties the two together.
        const QString key = GetUniqueID();
        s.exec(QStringLiteral("INSERT INTO CfgReports (UniqueKey, Title, FileName, SingleRecordRpt, ReportNumParamName) "
                              "VALUES (?, ?, ?, 1, ?)"),
               {key, QLatin1String(r.title), QLatin1String(r.file), QLatin1String(r.params)});
        // Each report type has exactly one default: of the two PARLANE reports Scheduled Visitors
        // gets 1 and Visit Log 0. The applicability row takes a key of its own.
        s.exec(QStringLiteral("INSERT INTO CfgReportApplicability (UniqueKey, ProgramGroup, ReportType, FK_Report, DefaultReport) "
                              "VALUES (?, 'JAIL', ?, ?, ?)"),
               {GetUniqueID(), QLatin1String(r.type), key, r.isDefault ? 1 : 0});
    }
    // The case frame offers the bond forms.
    s.exec(QStringLiteral("INSERT INTO SharedINI (VariableGroup, VariableId, VariableValue, UniqueKey) "
                          "VALUES ('JailReports', 'EnableCaseBondFormsButton', 'True', ?)"),
           {GetUniqueID()});

    // The jail's own settings file: the signature roles its incident reports
    // carry (an empty caption leaves a role out).
    QFile jailConfig(site.root + QStringLiteral("/Quorvane.Cfg/JailConfig.Ini"));
    // QFile does not create folders, so Quorvane.Cfg must already exist below the root or this
    // throws. An existing file is emptied first, and text mode writes the platform's line ends.
    if (!jailConfig.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        throw SiteError(QStringLiteral("Cannot write %1.").arg(jailConfig.fileName()));
    jailConfig.write("[REPORTS]\n"
                     "ReportingOfficerSignatureLabel=Reporting Officer\n"
                     "SupervisorSignatureLabel=Supervisor\n"
                     "SecuritySergeantSignatureLabel=Security Sergeant\n"
                     "ShiftCommanderSignatureLabel=Shift Commander\n"
                     "LieutenantSignatureLabel=Lieutenant\n"
                     "DivisionCommanderSignatureLabel=\n"
                     "DepartmentDirectorSignatureLabel=Jail Administrator\n"
                     "BureauSupervisorSignatureLabel=\n");
    // Closing now flushes the file before the last insert, instead of leaving it open until the
    // function returns.
    jailConfig.close();

    // The text printed on the inmate visitation form, under the key the desk
    // reads by default (setting PARLANE / VisitationFormTextKey).
    s.exec(QStringLiteral("INSERT INTO CFGCustomReportText (UniqueKey, OwnerModule, ReportName, ReportSection, Pos, ReportText) "
                          "VALUES (?, 'Jail', 'Inmate Visitation Form', 'Body', 1, ?)"),
           {QStringLiteral("24Zkm|AfeLndVzeLYd95{b"),
            QStringLiteral("<p><b>VISITATION RULES</b></p>"
                           "<p>Visitors must show a photo identification at the desk. Visits last at most one hour.</p>"
                           "<p>List the persons you ask to be allowed to visit you this month:</p>"
                           "<p>1. ________________________________ Relationship: ______________</p>"
                           "<p>2. ________________________________ Relationship: ______________</p>"
                           "<p>3. ________________________________ Relationship: ______________</p>"
                           "<p>Inmate's signature: ________________________________</p>")});
}

} // namespace parlane
