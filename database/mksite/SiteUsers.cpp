#include "database/mksite/SiteUsers.h"

#include "foundation/QvPasswordHash.h"
#include "foundation/QvUniqueID.h"
#include "platform/os/Clock.h"
#include "platform/os/System.h"

namespace parlane {

namespace {

struct DemoEmployee {
    const char *perNo, *first, *middle, *last, *rank, *unit, *badge, *office;
    const char *login;
    const char *role;
};

const DemoEmployee kEmployees[] = {
    {"1001", "JORDAN", "A", "PRICE", "SERGEANT", "VISITATION", "4471", "555-0142", "JPRICE", "supervisor"},
    {"1002", "CASEY", "", "MORGAN", "OFFICER", "VISITATION", "5120", "555-0143", "CMORGAN", "officer"},
    {"1003", "RILEY", "", "CHEN", "CLERK", "RECORDS", "", "555-0150", "RCHEN", "clerk"},
};

struct DemoRight {
    const char *suite, *module, *section, *description;
};

// The rights the desk and the booking side's windows read.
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

// Level per login and section, in the order of kRights; "" is no grant.
const char *const kGrants[][17] = {
    {"FA", "FA", "FA", "FA", "FA", "FA", "FA", "FA", "FA", "FA", "FA", "FA", "FA", "FA", "FA", "FA", "FA"},
    {"FA", "FA", "", "FA", "FA", "FA", "LA", "", "", "", "FA", "FA", "FA", "", "FA", "", "LA"},
    {"LA", "LA", "", "", "LA", "LA", "", "", "", "", "LA", "", "", "", "", "", ""},
};

QVariant textOrNull(const char *s)
{
    return *s ? QVariant(QString::fromLatin1(s)) : QVariant(QMetaType(QMetaType::QString));
}

} // namespace

void demoUsers(OpenSite &site)
{
    plat::Session &s = *site.session;
    const QString osUser = plat::System::current().userName().left(30);
    const QDateTime now = plat::Clock::current().now();

    for (const DemoRight &r : kRights) {
        for (const char *level : {"LA", "FA"}) {
            s.exec(QStringLiteral("INSERT INTO UAMODULES (SUITE, MODULE, SECTION, LEVEL, MODULEDESC, SECTIONDESC, LEVELDESC, "
                                  "AVAILABLE, UNIQUEKEY) VALUES (?, ?, ?, ?, ?, ?, ?, 1, ?)"),
                   {QString::fromLatin1(r.suite), QString::fromLatin1(r.module), QString::fromLatin1(r.section),
                    QString::fromLatin1(level), QString::fromLatin1(r.module), QString::fromLatin1(r.description),
                    QString::fromLatin1(level[0] == 'F' ? "Full access" : "Limited access"), GetUniqueID()});
        }
    }

    QStringList logins;
    for (int i = 0; i < int(std::size(kEmployees)); ++i) {
        const DemoEmployee &e = kEmployees[i];
        const QString middle = QString::fromLatin1(e.middle);
        const QString name = QString::fromLatin1(e.first) + (middle.isEmpty() ? QString() : u' ' + middle) + u' ' +
                             QString::fromLatin1(e.last);
        s.exec(QStringLiteral("INSERT INTO EmpMast (PERNO, FNAME, MNAME, LNAME, NAME, RANK, UNIT, EMPID, BADGE_NUMBER, "
                              "Office_No, UNIQUEKEY) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {QString::fromLatin1(e.perNo), QString::fromLatin1(e.first), textOrNull(e.middle),
                QString::fromLatin1(e.last), name, QString::fromLatin1(e.rank), QString::fromLatin1(e.unit),
                QString::fromLatin1(e.perNo), textOrNull(e.badge), QString::fromLatin1(e.office), GetUniqueID()});

        const QString login = QString::fromLatin1(e.login);
        const QString password = QvPasswordHash::Generate();
        const bool mapped = i == 0 && !osUser.isEmpty();
        s.exec(QStringLiteral("INSERT INTO Users (UserName, PerNo, WindowsUserName, UseWindowsAuthentication, Enabled, "
                              "EncryptedPassword, PwdLastChanged, PwdChangeNow, UNIQUEKEY) VALUES (?, ?, ?, ?, 1, ?, ?, 0, ?)"),
               {login, QString::fromLatin1(e.perNo), mapped ? QVariant(osUser) : QVariant(QMetaType(QMetaType::QString)),
                mapped ? 1 : 0, QvPasswordHash::Hash(password), now, GetUniqueID()});

        for (int r = 0; r < int(std::size(kRights)); ++r) {
            const char *level = kGrants[i][r];
            if (!*level) continue;
            s.exec(QStringLiteral("INSERT INTO AccessV4 (SUITE, MODULE, SECTION, LEVEL, PERNO, UNIQUEKEY) VALUES (?, ?, ?, ?, ?, ?)"),
                   {QString::fromLatin1(kRights[r].suite), QString::fromLatin1(kRights[r].module),
                    QString::fromLatin1(kRights[r].section), QString::fromLatin1(level), QString::fromLatin1(e.perNo),
                    GetUniqueID()});
        }
        QString line = QStringLiteral("  %1 %2 %3").arg(login, -8).arg(password, -12).arg(QString::fromLatin1(e.role));
        if (mapped)
            line += QStringLiteral(", logged in without a password as the operating-system user '%1'").arg(osUser);
        logins << line;
    }

    site.notes << QStringLiteral("Demo logins (the passwords are shown only now; the site keeps their hashes):") << logins;
    // The supervisor's operating-system user needs no password on this site.
    site.settings += QStringLiteral("[UserAccess]\nUseWindowsAuthentication=1\n");
}

} // namespace parlane
