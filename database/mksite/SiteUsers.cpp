/*
 * Creates the demo site's users and what they may do. It first stores the catalogue of rights,
 * then for each employee the personnel row, the login with a newly generated password, and the
 * grants. The personnel number ties these rows together. An employee's position in the employee
 * table also decides the rights, since the grant table and the booking rights are both applied by
 * that index. The plain passwords leave only through the site's notes, while the database gets
 * their hashes.
 */
#include "database/mksite/SiteUsers.h"

#include "foundation/QvPasswordHash.h"
#include "foundation/QvUniqueID.h"
#include "platform/os/Clock.h"
#include "platform/os/System.h"

#include <iterator>
#include <vector>

namespace parlane {

namespace {

// An empty middle name or badge is stored as NULL. The role is only printed beside the login in
// the notes; changing it does not change any right, as those follow from the employee's position
// in the table.
struct DemoEmployee {
    const char *perNo, *first, *middle, *last, *rank, *unit, *badge, *office;
    const char *login;
    const char *role;
};

// The order carries meaning: entry 0 is the supervisor, who gets every booking right and may be
// tied to the operating-system user, entry 1 the officer and entry 2 the clerk. The rows of
// kGrants follow the same order, so a new employee needs a row there too.
const DemoEmployee kEmployees[] = {
    {"1001", "JORDAN", "A", "PRICE", "SERGEANT", "VISITATION", "4471", "555-0142", "JPRICE", "supervisor"},
    {"1002", "CASEY", "", "MORGAN", "OFFICER", "VISITATION", "5120", "555-0143", "CMORGAN", "officer"},
    {"1003", "RILEY", "", "CHEN", "CLERK", "RECORDS", "", "555-0150", "RCHEN", "clerk"},
};

// The last field may be left out, as the entries of kRights do, and then counts as no grant. It
// must not be a null pointer, because its first character is read to test for the empty text.
struct DemoRight {
    const char *suite, *module, *section, *description;
    // The booking officer's level of a booking right ("" none).
    const char *officer = "";
};

// The rights the desk and the booking side's windows read. The rest of the
// booking side's rights follow (kBookingRights), held by the supervisor alone.
const DemoRight kRights[] = {
    {"JAIL", "PARLANE", "RUN", "Run the visitation desk"},
    {"JAIL", "PARLANE", "ADD_VISITORS", "Add visitors"},
    {"JAIL", "PARLANE", "DELETE_VISITORS", "Delete visitors"},
    {"JAIL", "PARLANE", "ALLOW_DISALLOW", "Allow and disallow visitors"},
    {"JAIL", "PARLANE", "CHECKIN_VISITOR", "Check visitors in"},
    {"JAIL", "PARLANE", "CHECKOUTVISITOR", "Check visitors out"},
    {"JAIL", "PARLANE", "EDITRESTRICTION", "Edit inmate visitation restrictions"},
    {"JAIL", "ALL_APPS", "VIEWJUV", "View juvenile inmates"},
    {"RMS", "ALL_APPS", "VIEWJUV", "View juvenile records"},
    {"JAIL", "HOLDMARK", "AddVisitorAsVic", "Add a victim as a visitor"},
    {"JAIL", "HOLDMARK", "RUN", "Run the booking module"},
    {"JAIL", "HOLDMARK", "BOOKINMATE", "Book an inmate"},
    {"JAIL", "HOLDMARK", "VIEW_SCREENING", "View medical screenings"},
    {"JAIL", "HOLDMARK", "EDIT_RELEASED", "Edit released bookings"},
    {"JAIL", "HOLDMARK", "Modify_Attachments", "Add and edit attachments"},
    {"JAIL", "HOLDMARK", "DEL_ATTACHMENTS", "Delete attachments"},
    {"JAIL", "JAILCLASSI", "RUN", "Run inmate classification"},
};

// The booking side's rights (module HOLDMARK unless named): running the booking
// windows, booking, releasing, jurisdiction, cells, keep-from lists, cases,
// property, screening, watches, victims, events and incidents, transportation,
// scheduled visits and the rest, so that every booking window can be tried on
// the demo site. The supervisor holds them all; the booking officer those of
// his daily work (booking, with the jurisdiction a new booking requires, cases
// and charges, property, screening and classification, cells, events and
// incidents, moves, scheduling visits, releases and the prints), without
// deleting, overriding, approving or changing what is settled. The clerk
// works the desk only.
const DemoRight kBookingRights[] = {
    {"JAIL", "JAILINSID", "RUN", "Run events and incident reports", "FA"},
    {"JAIL", "JAILINSID", "APPROVEREPORT", "Approve incident reports"},
    {"JAIL", "JAILINSID", "ADD_PRIMARY_INM", "Add the primary inmate of an incident", "FA"},
    {"JAIL", "JAILINSID", "DEL_PRIMARY_INM", "Delete the primary inmate of an incident"},
    {"JAIL", "JAILTRANS", "RUN", "Run transportation", "FA"},
    {"JAIL", "JAILTRANS", "EDIT", "Edit transportation records", "FA"},
    {"JAIL", "JAILTRANS", "MARK_COMPLETE", "Mark a move completed", "FA"},
    {"JAIL", "JAILTRANS", "MARK_CANCEL", "Mark a move canceled"},
    {"JAIL", "SENTENCING", "ADJUST_SENTENCE", "Adjust sentences"},
    {"JAIL", "HOLDMARK", "RELEASE", "Release an inmate", "FA"},
    {"CIC", "CIC", "RUN", "Run the state wanted-person check", "FA"},
    {"JAIL", "HOLDMARK", "AUTH_RELEASE", "Authorize a release", "FA"},
    {"JAIL", "HOLDMARK", "EXPUNGEMENT", "Expunge an inmate's records"},
    {"JAIL", "HOLDMARK", "CHANGE_JURIS", "Change the jurisdiction", "FA"},
    {"JAIL", "HOLDMARK", "EditJurRecords", "Edit the jurisdiction history", "FA"},
    {"JAIL", "HOLDMARK", "ASSIGN_CELL", "Assign cells", "FA"},
    {"JAIL", "HOLDMARK", "RESERVE", "Reserve cells", "FA"},
    {"JAIL", "HOLDMARK", "UNRESERVE", "Cancel cell reservations", "FA"},
    {"JAIL", "HOLDMARK", "RESERVE_OVER", "Overwrite reserved cells"},
    {"JAIL", "HOLDMARK", "CELL_CUST_ASSIG", "Override the custody level of a cell"},
    {"JAIL", "HOLDMARK", "ADD_KEEP_FROM", "Add to keep-from lists", "FA"},
    {"JAIL", "HOLDMARK", "EDIT_KEEP_FROM", "Edit keep-from lists", "FA"},
    {"JAIL", "HOLDMARK", "DELETE_KEEPFROM", "Delete from keep-from lists"},
    {"JAIL", "HOLDMARK", "ENABLE_KEEPFROM", "Enable keep-from entries"},
    {"JAIL", "HOLDMARK", "TRANSFER_INMATE", "Transfer an inmate"},
    {"JAIL", "HOLDMARK", "SUICIDE_TEST", "Suicide screening", "FA"},
    {"JAIL", "HOLDMARK", "FINGER_PRINT", "Fingerprints", "FA"},
    {"JAIL", "HOLDMARK", "PUBLICRECORD", "Make a record public"},
    {"JAIL", "HOLDMARK", "Modify_Booking_Date", "Change the booking date"},
    {"JAIL", "HOLDMARK", "SUSPEND_WATCH", "Suspend a watch"},
    {"JAIL", "HOLDMARK", "COMPLETE_WATCH", "Complete a watch", "FA"},
    {"JAIL", "HOLDMARK", "ADD_PROPERTY", "Add property", "FA"},
    {"JAIL", "HOLDMARK", "DELETE_PROPERTY", "Delete property"},
    {"JAIL", "HOLDMARK", "VIEW_PROPERTY", "View property", "FA"},
    {"JAIL", "HOLDMARK", "RELEASEPROPERTY", "Release property", "FA"},
    {"JAIL", "HOLDMARK", "ADD_SCREENING", "Add medical screening", "FA"},
    {"JAIL", "HOLDMARK", "DEL_SCREENING", "Delete medical screening"},
    {"JAIL", "HOLDMARK", "VIEW_ASSESSMENT", "View assessments", "FA"},
    {"JAIL", "HOLDMARK", "ADDEDIT_ASSESS", "Add and edit assessments", "FA"},
    {"JAIL", "HOLDMARK", "DEL_ASSESSMENT", "Delete assessments"},
    {"JAIL", "HOLDMARK", "PRINTASSESSMENT", "Print assessments", "FA"},
    {"JAIL", "HOLDMARK", "DESIGNFORMS", "Design assessment forms"},
    {"JAIL", "JAILCLASSI", "AddEditCustRecs", "Add and edit custody assessments", "FA"},
    {"JAIL", "JAILCLASSI", "DeleteCustRecs", "Delete custody assessments"},
    {"JAIL", "JAILCLASSI", "ViewCustRecs", "View custody assessments", "FA"},
    {"JAIL", "JAILCLASSI", "OverrideCustody", "Override the custody level"},
    {"JAIL", "JAILCLASSI", "ApproveOverride", "Approve custody overrides"},
    {"JAIL", "HOLDMARK", "ADD_EDIT_CASES", "Add and edit cases", "FA"},
    {"JAIL", "HOLDMARK", "DELETE_CASES", "Delete cases"},
    {"JAIL", "HOLDMARK", "CLOSE_CASES", "Close cases", "FA"},
    {"JAIL", "HOLDMARK", "OPEN_CASES", "Open cases", "FA"},
    {"JAIL", "HOLDMARK", "CANCEL_CASES", "Cancel cases"},
    {"JAIL", "HOLDMARK", "IMPORT_CHARGES", "Import arrest charges", "FA"},
    {"JAIL", "HOLDMARK", "IMPORT_OFFENSE", "Import offense charges", "FA"},
    {"JAIL", "HOLDMARK", "ADD_EDIT_CHARGE", "Add and edit charges", "FA"},
    {"JAIL", "HOLDMARK", "DELETE_CHARGES", "Delete charges"},
    {"JAIL", "HOLDMARK", "INMATE_HOLD", "Hold an inmate"},
    {"JAIL", "HOLDMARK", "VIEW_VICTIM", "View victims", "FA"},
    {"JAIL", "HOLDMARK", "ADD_VICTIM", "Add victims", "FA"},
    {"JAIL", "HOLDMARK", "DELETE_VICTIM", "Delete victims"},
    {"JAIL", "HOLDMARK", "ADD_SPEC_REQ", "Add special requirements", "FA"},
    {"JAIL", "HOLDMARK", "DEL_SPEC_REQ", "Delete special requirements"},
    {"JAIL", "HOLDMARK", "HMDELETEEVENTS", "Delete events"},
    {"JAIL", "HOLDMARK", "VIEW_SEALED", "View sealed records"},
    {"JAIL", "HOLDMARK", "EditWorkRecords", "Edit the work log"},
    {"JAIL", "HOLDMARK", "REPORTS", "Booking reports", "FA"},
    {"JAIL", "HOLDMARK", "SCHED_VISIT", "Schedule visits", "FA"},
    {"JAIL", "HOLDMARK", "SCHED_VISIT_DEL", "Delete scheduled visits"},
};

// Level per login and section, in the order of kRights; "" is no grant.
const char *const kGrants[][17] = {
    {"FA", "FA", "FA", "FA", "FA", "FA", "FA", "FA", "FA", "FA", "FA", "FA", "FA", "FA", "FA", "FA", "FA"},
    {"FA", "FA", "", "FA", "FA", "FA", "LA", "", "", "", "FA", "FA", "FA", "", "FA", "", "FA"},
    {"LA", "LA", "", "", "LA", "LA", "", "", "", "", "LA", "", "", "", "", "", ""},
};

// Turns an empty text into a null that still has the string type, so the column gets NULL and not
// an empty string. The clerk's middle name and badge take this way. The pointer itself must not be
// null.
QVariant textOrNull(const char *s)
{
    return *s ? QVariant(QString::fromLatin1(s)) : QVariant(QMetaType(QMetaType::QString));
}

} // namespace

// Needs site.session to be set. The rows are plain inserts with new keys, without a look for
// earlier ones, so this expects a site that has no demo users yet. Notes and settings are appended
// to what the site already carries.
void demoUsers(OpenSite &site)
{
    plat::Session &s = *site.session;
    // Cut to 30 characters, and the shortened name is used both for the login row and for the
    // notes. It may be empty, in which case no login is tied to an operating-system user.
    const QString osUser = plat::System::current().userName().left(30);
    // Read once before the loop, so all the logins carry the same time as their last password
    // change.
    const QDateTime now = plat::Clock::current().now();

    // Joins both tables so that one loop catalogues every right; only pointers to literals are
    // copied. The grants below still use the two tables apart, because they decide the level
    // differently.
    std::vector<DemoRight> modules(std::begin(kRights), std::end(kRights));
    modules.insert(modules.end(), std::begin(kBookingRights), std::end(kBookingRights));
    for (const DemoRight &r : modules) {
        // Each right is catalogued at both levels, whichever of them is granted later: PARLANE /
        // RUN gets an LA row and an FA row. Having no access is no level of its own; it shows as a
        // missing grant. The module code also serves as the module's description.
        for (const char *level : {"LA", "FA"}) {
            s.exec(QStringLiteral("INSERT INTO UAMODULES (SUITE, MODULE, SECTION, LEVEL, MODULEDESC, SECTIONDESC, LEVELDESC, "
                                  "AVAILABLE, UNIQUEKEY) VALUES (?, ?, ?, ?, ?, ?, ?, 1, ?)"),
                   {QString::fromLatin1(r.suite), QString::fromLatin1(r.module), QString::fromLatin1(r.section),
                    QString::fromLatin1(level), QString::fromLatin1(r.module), QString::fromLatin1(r.description),
                    QString::fromLatin1(level[0] == 'F' ? "Full access" : "Limited access"), GetUniqueID()});
        }
    }

    // Gathers one line per login, so that they can follow their heading in the notes once every
    // user has been stored.
    QStringList logins;
    for (int i = 0; i < int(std::size(kEmployees)); ++i) {
        const DemoEmployee &e = kEmployees[i];
        const QString middle = QString::fromLatin1(e.middle);
        // The middle name brings its own leading space, so leaving it out does not leave two
        // spaces: JORDAN A PRICE, but CASEY MORGAN.
        const QString name = QString::fromLatin1(e.first) + (middle.isEmpty() ? QString() : u' ' + middle) + u' ' +
                             QString::fromLatin1(e.last);
        // The personnel number fills both PERNO and EMPID. The login and the grants below refer to
        // the employee by PERNO, so the value must be the same in all three tables.
        s.exec(QStringLiteral("INSERT INTO EmpMast (PERNO, FNAME, MNAME, LNAME, NAME, RANK, UNIT, EMPID, BADGE_NUMBER, "
                              "Office_No, UNIQUEKEY) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {QString::fromLatin1(e.perNo), QString::fromLatin1(e.first), textOrNull(e.middle),
                QString::fromLatin1(e.last), name, QString::fromLatin1(e.rank), QString::fromLatin1(e.unit),
                QString::fromLatin1(e.perNo), textOrNull(e.badge), QString::fromLatin1(e.office), GetUniqueID()});

        const QString login = QString::fromLatin1(e.login);
        // Made anew for each employee on every run. The plain text is needed twice, for the hash
        // in the login row and for the line in the notes, and is not stored in the database.
        const QString password = QvPasswordHash::Generate();
        // Only the first employee can be tied to the operating-system user, so that one system
        // name never leads to two logins.
        const bool mapped = i == 0 && !osUser.isEmpty();
        // A tied login stores the system user's name and a 1 for Windows authentication; the
        // others store NULL and 0. The tied login receives a password hash like the rest. The
        // literals make each login enabled and ask for no password change.
        s.exec(QStringLiteral("INSERT INTO Users (UserName, PerNo, WindowsUserName, UseWindowsAuthentication, Enabled, "
                              "EncryptedPassword, PwdLastChanged, PwdChangeNow, UNIQUEKEY) VALUES (?, ?, ?, ?, 1, ?, ?, 0, ?)"),
               {login, QString::fromLatin1(e.perNo), mapped ? QVariant(osUser) : QVariant(QMetaType(QMetaType::QString)),
                mapped ? 1 : 0, QvPasswordHash::Hash(password), now, GetUniqueID()});

        // Stores one right at one level for the employee of the current turn. It captures that
        // employee by reference, so it must not be kept beyond this turn of the loop.
        const auto grant = [&](const DemoRight &right, const char *level) {
            s.exec(QStringLiteral("INSERT INTO AccessV4 (SUITE, MODULE, SECTION, LEVEL, PERNO, UNIQUEKEY) VALUES (?, ?, ?, ?, ?, ?)"),
                   {QString::fromLatin1(right.suite), QString::fromLatin1(right.module), QString::fromLatin1(right.section),
                    QString::fromLatin1(level), QString::fromLatin1(e.perNo), GetUniqueID()});
        };
        // The grant table is read by employee and then by right, so its columns must match kRights
        // one to one. For the officer, column 2 is empty and gives no row for DELETE_VISITORS,
        // while column 6 gives LA for EDITRESTRICTION. A right added to kRights needs a wider
        // table and a value in each row, or this would read beyond the row's end.
        for (int r = 0; r < int(std::size(kRights)); ++r)
            if (*kGrants[i][r]) grant(kRights[r], kGrants[i][r]);
        // The supervisor may try every booking window; the officer works in them.
        for (const DemoRight &right : kBookingRights) {
            // The supervisor gets full access whatever the entry says; the officer gets the level
            // the entry names, if it names one. RELEASE therefore goes to both, EXPUNGEMENT to the
            // supervisor alone. The clerk matches neither branch and gets nothing from this table.
            if (i == 0) grant(right, "FA");
            else if (i == 1 && *right.officer) grant(right, right.officer);
        }
        // Negative widths pad on the right, so the columns line up: JPRICE is filled up to 8
        // characters and the password to 12. Longer texts are not cut, they only push the rest of
        // the line along.
        QString line = QStringLiteral("  %1 %2 %3").arg(login, -8).arg(password, -12).arg(QString::fromLatin1(e.role));
        // Added for the tied login alone, so the notes name the system user in the form stored,
        // after the cut to 30 characters.
        if (mapped)
            line += QStringLiteral(", logged in without a password as the operating-system user '%1'").arg(osUser);
        logins << line;
    }

    // The heading goes in before the collected lines, which then follow in the order of the
    // employee table. This is the one place where the plain passwords are handed on.
    site.notes << QStringLiteral("Demo logins (the passwords are shown only now; the site keeps their hashes):") << logins;
    // The supervisor's operating-system user needs no password on this site.
    site.settings += QStringLiteral("[UserAccess]\nUseWindowsAuthentication=1\n");
}

} // namespace parlane
