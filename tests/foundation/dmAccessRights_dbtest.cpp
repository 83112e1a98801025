/*
 * Runs the access module TdtmAccess against a site that the fixture fills with two agencies, two
 * employees, their logins and four grants. Tests ask the module for levels, names and logins, and
 * change tables behind its back through s.admin, so that a kept answer can be told from a fresh
 * one. The base fixture uses default settings; the derived one turns off caching and access across
 * agencies. The module is built last in the fixture, and tests that need a fresh start or other
 * arguments build another one.
 */
#include "foundation/QvReadTogether.h"
#include "foundation/dmAccess.h"
#include "platform/db/StatementObserver.h"
#include "platform/seam/ScriptedPrompt.h"
#include "tests/foundation/AccessSite.h"

#include <QFile>
#include <QScopeGuard>
#include <gtest/gtest.h>

using accesstest::AccessSite;

namespace {

// Passed as the suite and module of most level queries. Tests spell them in another case or with
// blanks where the matching itself is checked.
const QString JAIL = QStringLiteral("JAIL");
const QString PARLANE = QStringLiteral("PARLANE");

// Two officers of two agencies with a few rights.
class AccessRights : public ::testing::Test {
protected:
    // The settings text reaches the site in the initializer list, before the body creates the
    // module, so it is in place however early the module reads it. Empty text leaves the defaults.
    explicit AccessRights(const QString &userAccess = {}) : s(userAccess)
    {
        // The flag true marks the agency that GetPrimaryAgency must return. The states differ, OR
        // against WA, so a state lookup that ignored the abbreviation would show.
        s.addAgency(QStringLiteral("PCSO"), QStringLiteral("Pine County Sheriff's Office"), QStringLiteral("OR"), true);
        s.addAgency(QStringLiteral("RVPD"), QStringLiteral("Riverview Police"), QStringLiteral("WA"), false);
        // The blanks in " SERGEANT " and "E77 " test trimming: the lookups expect "SERGEANT" and
        // "E77/4471". The last value puts this employee in RVPD, which is not the primary agency,
        // and the report number tests depend on that.
        s.addEmployee({QStringLiteral("1001"), QStringLiteral("JORDAN"), QStringLiteral("A"), QStringLiteral("PRICE"),
                       QStringLiteral(" SERGEANT "), QStringLiteral("VISITATION"), QStringLiteral("E77 "), QStringLiteral("4471"),
                       QStringLiteral("555-0142"), QStringLiteral("123-45-6789"), QStringLiteral("RVPD")});
        // Has no middle name and no agency, so the name lookups must join two parts with one blank
        // and GetUserPrimaryAgency must give an empty string.
        s.addEmployee({QStringLiteral("1002"), QStringLiteral("CASEY"), {}, QStringLiteral("MORGAN")});
        s.addLogin({QStringLiteral("JPRICE"), QStringLiteral("1001"), QStringLiteral("GATE7KEEPER")});
        s.addLogin({QStringLiteral("CMORGAN"), QStringLiteral("1002"), QStringLiteral("VISIT2DESK")});
        // Person 1001 gets three rows: a full level, a lower-case "la" and a right in a second
        // module. The maintenance test counts these three again at its end, so a further grant
        // here changes that number.
        s.grant(QStringLiteral("1001"), JAIL, PARLANE, QStringLiteral("RUN"), QStringLiteral("FA"));
        s.grant(QStringLiteral("1001"), JAIL, PARLANE, QStringLiteral("ADD_VISITORS"), QStringLiteral("la"));
        s.grant(QStringLiteral("1001"), JAIL, QStringLiteral("HOLDMARK"), QStringLiteral("REPORTS"), QStringLiteral("FA"));
        // A stored XX must read the same as no row at all.
        s.grant(QStringLiteral("1002"), JAIL, PARLANE, QStringLiteral("RUN"), QStringLiteral("XX"));
        access = std::make_unique<TdtmAccess>();
    }

    // The condition is joined to the SQL as it stands, so the caller doubles a quote inside a
    // literal, as in 'O''BRIEN'.
    int grants(const QString &where) { return s.count(QStringLiteral("SELECT COUNT(*) FROM AccessV4 WHERE ") + where); }

    // Declared before access because members are destroyed in reverse order: the module goes first
    // and its site after it.
    AccessSite s;
    plat::ScriptedPrompt prompt;
    // Built from prompt, so it has to be declared after it.
    plat::PromptScope promptScope{prompt};
    std::unique_ptr<TdtmAccess> access;
};

class AccessRightsUncached : public AccessRights {
protected:
    AccessRightsUncached() : AccessRights(QStringLiteral("PermissionCaching=0\nAllowAllAgencyAccess=0")) {}
};

} // namespace

// A level can be asked by login or by PERNO. Outer blanks and case do not matter in the arguments,
// and whatever is not found gives XX rather than an empty string.
TEST_F(AccessRights, LevelsComeTrimmedAndUpperCasedAndXXWithoutARow)
{
    EXPECT_EQ(access->GetAccessLevel(QStringLiteral("JPRICE"), JAIL, PARLANE, QStringLiteral("RUN")), QStringLiteral("FA"));
    // All three names differ from the stored row in case or blanks, so LA comes back only if each
    // of them is matched loosely.
    EXPECT_EQ(access->GetAccessLevel(QStringLiteral("JPRICE"), QStringLiteral(" jail"), QStringLiteral("parlane "),
                                     QStringLiteral("add_visitors")),
              QStringLiteral("LA"))
        << "a stored lower-case level comes back upper-cased";
    // Four ways to XX follow: no row for the section, a stored XX, an unknown login and a null
    // login.
    EXPECT_EQ(access->GetAccessLevel(QStringLiteral("JPRICE"), JAIL, PARLANE, QStringLiteral("DELETE_VISITORS")),
              QStringLiteral("XX"));
    EXPECT_EQ(access->GetAccessLevel(QStringLiteral("CMORGAN"), JAIL, PARLANE, QStringLiteral("RUN")), QStringLiteral("XX"));
    EXPECT_EQ(access->GetAccessLevel(QStringLiteral("NOBODY"), JAIL, PARLANE, QStringLiteral("RUN")), QStringLiteral("XX"));
    EXPECT_EQ(access->GetAccessLevel(QString(), JAIL, PARLANE, QStringLiteral("RUN")), QStringLiteral("XX"));
    EXPECT_EQ(access->GetLoginPERNO(QStringLiteral("  jprice ")), QStringLiteral("1001"));
    EXPECT_EQ(access->GetAccessLevelByPerNo(QStringLiteral(" 1001"), JAIL, PARLANE, QStringLiteral("run")), QStringLiteral("FA"));
    EXPECT_EQ(access->GetAccessLevelByPerNo(QString(), JAIL, PARLANE, QStringLiteral("RUN")), QStringLiteral("XX"));

    // The free functions take no module and work through this global, which must point at a live
    // module while they run. It only borrows the pointer; access stays the owner.
    dtmAccess = access.get();
    EXPECT_EQ(GetLoginPERNO(QStringLiteral("cmorgan")), QStringLiteral("1002"));
    EXPECT_EQ(GetUserLongName(QStringLiteral("JPRICE")), QStringLiteral("JORDAN A PRICE"));
    // Cleared before the fixture destroys the module, or the global would dangle into the next
    // test.
    dtmAccess = nullptr;
}

// Both kinds of answer are kept, a level that was found and the XX for a missing row. So after the
// table changes a revoked right still reads FA and a new one still reads XX.
TEST_F(AccessRights, CachedAnswersHoldUntilTheModuleIsMadeAgain)
{
    const QString section = QStringLiteral("RUN");
    EXPECT_EQ(access->GetAccessLevel(QStringLiteral("JPRICE"), JAIL, PARLANE, section), QStringLiteral("FA"));
    // Asked once before the grant exists so that its XX is already kept. Without this the later
    // query would be the first and would find the new row.
    EXPECT_EQ(access->GetAccessLevel(QStringLiteral("JPRICE"), JAIL, PARLANE, QStringLiteral("CHECKIN_VISITOR")), QStringLiteral("XX"));
    // Goes through the admin session and not the module, which therefore gets no notice of the
    // change.
    s.admin.exec(QStringLiteral("DELETE FROM AccessV4 WHERE PERNO = '1001' AND SECTION = 'RUN'"));
    s.grant(QStringLiteral("1001"), JAIL, PARLANE, QStringLiteral("CHECKIN_VISITOR"), QStringLiteral("FA"));
    // Shows that a logout does not drop the kept levels, though it does drop the telephone number
    // tested further down.
    access->Logout();
    EXPECT_EQ(access->GetAccessLevel(QStringLiteral("JPRICE"), JAIL, PARLANE, section), QStringLiteral("FA"))
        << "a revoked right holds until restart";
    EXPECT_EQ(access->GetAccessLevel(QStringLiteral("JPRICE"), JAIL, PARLANE, QStringLiteral("CHECKIN_VISITOR")), QStringLiteral("XX"));

    // The new module is built before the assignment destroys the old one, so two are alive for a
    // moment. The new one reads the table again.
    access = std::make_unique<TdtmAccess>();
    EXPECT_EQ(access->GetAccessLevel(QStringLiteral("JPRICE"), JAIL, PARLANE, section), QStringLiteral("XX"));
    EXPECT_EQ(access->GetAccessLevel(QStringLiteral("JPRICE"), JAIL, PARLANE, QStringLiteral("CHECKIN_VISITOR")), QStringLiteral("FA"));
}

// The same deletion as in the cached test, but here it must show in the next query, without a new
// module.
TEST_F(AccessRightsUncached, AnswersFollowTheTableAtOnce)
{
    EXPECT_EQ(access->GetAccessLevel(QStringLiteral("JPRICE"), JAIL, PARLANE, QStringLiteral("RUN")), QStringLiteral("FA"));
    s.admin.exec(QStringLiteral("DELETE FROM AccessV4 WHERE PERNO = '1001' AND SECTION = 'RUN'"));
    EXPECT_EQ(access->GetAccessLevel(QStringLiteral("JPRICE"), JAIL, PARLANE, QStringLiteral("RUN")), QStringLiteral("XX"));
}

// Inside a read-together scope a person's levels of a suite come from one
// statement and answer as reads alone do; outside it each read is fresh.
TEST_F(AccessRightsUncached, ReadTogetherAnswersAsReadsAloneInOneStatement)
{
    // The asks cover a repeat in other case, a missing row and a second module of the suite. By
    // the seeded grants 1001 gets FA, FA, LA, XX, FA, and 1002 gets XX five times.
    const QList<QStringList> asks = {{PARLANE, QStringLiteral("RUN")},          {QStringLiteral("parlane"), QStringLiteral("run")},
                                     {PARLANE, QStringLiteral("ADD_VISITORS")}, {PARLANE, QStringLiteral("DELETE_VISITORS")},
                                     {QStringLiteral("HOLDMARK"), QStringLiteral("REPORTS")}};
    const auto answers = [&](const QString &perNo) {
        QStringList out;
        for (const QStringList &a : asks) out << access->GetAccessLevelByPerNo(perNo, JAIL, a[0], a[1]);
        return out;
    };
    // Read before the observer is installed, so the single reads that serve as the yardstick are
    // not counted.
    const QStringList alone = answers(QStringLiteral("1001")), other = answers(QStringLiteral("1002"));
    int statements = 0;
    // The observer refers to the local counter and must be removed before that goes out of scope.
    // The guard is declared after the counter, so it runs first, also when the test ends early.
    plat::setStatementObserver([&statements](const QString &, const QVariantList &) { ++statements; });
    const auto stopCounting = qScopeGuard([] { plat::setStatementObserver({}); });
    {
        // Ten asks are made while this object lives, five for each person, yet only two statements
        // may run.
        const TQvReadTogether together;
        EXPECT_EQ(answers(QStringLiteral("1001")), alone);
        EXPECT_EQ(answers(QStringLiteral("1002")), other);
        EXPECT_EQ(statements, 2) << "one for each person";
    }
    // The scope has ended, so a level held over from it would still give FA and fail the check.
    s.admin.exec(QStringLiteral("DELETE FROM AccessV4 WHERE PERNO = '1001' AND SECTION = 'RUN'"));
    EXPECT_EQ(access->GetAccessLevelByPerNo(QStringLiteral("1001"), JAIL, PARLANE, QStringLiteral("RUN")), QStringLiteral("XX"));
}

// The login belongs to RVPD and the record number starts with PCSO, yet FA is not lowered while
// the setting is at its default.
TEST_F(AccessRights, AllAgenciesAllowedByDefault)
{
    EXPECT_TRUE(access->AllowAllAgencyAccess());
    EXPECT_EQ(access->GetAccessLevelByReportNumber(QStringLiteral("JPRICE"), JAIL, QStringLiteral("HOLDMARK"),
                                                   QStringLiteral("REPORTS"), QStringLiteral("PCSO24OFF000123")),
              QStringLiteral("FA"));
}

// The agency is taken from the start of the record number, in either case. Only another agency's
// prefix turns FA into LA; a number without a prefix or a null one leaves the level alone, and XX
// stays XX.
TEST_F(AccessRightsUncached, AnotherAgencysRecordLowersFullToLimited)
{
    // JPRICE belongs to RVPD.
    struct Case {
        QString login, section, number, level;
    } cases[] = {
        {QStringLiteral("JPRICE"), QStringLiteral("REPORTS"), QStringLiteral("PCSO24OFF000123"), QStringLiteral("LA")},
        {QStringLiteral("JPRICE"), QStringLiteral("REPORTS"), QStringLiteral("rvpd24OFF000123"), QStringLiteral("FA")},
        {QStringLiteral("JPRICE"), QStringLiteral("REPORTS"), QStringLiteral("24OFF000123"), QStringLiteral("FA")},
        {QStringLiteral("JPRICE"), QStringLiteral("REPORTS"), QString(), QStringLiteral("FA")},
        {QStringLiteral("JPRICE"), QStringLiteral("NONE"), QStringLiteral("PCSO24OFF000123"), QStringLiteral("XX")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(access->GetAccessLevelByReportNumber(c.login, JAIL, QStringLiteral("HOLDMARK"), c.section, c.number), c.level)
            << qPrintable(c.number);
    // A blank agency counts as none, so nothing is lowered.
    EXPECT_EQ(access->GetAccessLevelByAgency(QStringLiteral("JPRICE"), JAIL, QStringLiteral("HOLDMARK"),
                                             QStringLiteral("REPORTS"), QStringLiteral("  ")),
              QStringLiteral("FA"));
}

// The section O'BRIEN carries a quote, so a statement that joined it in as plain text would fail
// or miss its row.
TEST_F(AccessRights, GrantAndCatalogueMaintenanceBindTheirValues)
{
    const QString odd = QStringLiteral("O'BRIEN");
    // This grant is already there with FA; the call has to change the level in place.
    access->AddUserAccess(JAIL, PARLANE, QStringLiteral("RUN"), QStringLiteral("LA"), QStringLiteral("1001"));
    EXPECT_EQ(grants(QStringLiteral("PERNO = '1001' AND SECTION = 'RUN' AND LEVEL = 'LA'")), 1)
        << "an existing grant takes the level given";
    access->AddUserAccess(JAIL, PARLANE, odd, QStringLiteral("FA"), QStringLiteral("1002"));
    EXPECT_EQ(grants(QStringLiteral("PERNO = '1002' AND SECTION = 'O''BRIEN' AND LEVEL = 'FA'")), 1);

    access->AddAccessLevel(JAIL, PARLANE, odd, QStringLiteral("FA"), QStringLiteral("Visitation desk"), QStringLiteral("Irish"),
                           QStringLiteral("Full"));
    // The same four key values with another description. The first text has to survive, as the
    // count below asks for 'Visitation desk'.
    access->AddAccessLevel(JAIL, PARLANE, odd, QStringLiteral("FA"), QStringLiteral("again"), QString(), QString());
    EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM UAMODULES WHERE SECTION = 'O''BRIEN' AND AVAILABLE = 1 "
                                     "AND MODULEDESC = 'Visitation desk'")),
              1);
    // The queries are shared members, so a statement left behind by a maintenance call would
    // change what their next user reads.
    EXPECT_EQ(access->qryModules->sql(), QStringLiteral("SELECT * FROM UAMODULES")) << "the catalogue query's SQL is restored";
    EXPECT_EQ(access->qryAccessV4_SelectAll->sql(), QStringLiteral("SELECT * FROM ACCESSv4"));

    // Removing a catalogue entry also removes the grants made for it: the FA given to 1002 above
    // goes too.
    access->DeleteAccessLevel(JAIL, PARLANE, odd, QStringLiteral("FA"));
    EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM UAMODULES")), 0);
    EXPECT_EQ(grants(QStringLiteral("SECTION = 'O''BRIEN'")), 0);
    // Still the three seeded rows: setting RUN to LA added no fourth, and the deletion touched
    // only the quoted section.
    EXPECT_EQ(grants(QStringLiteral("PERNO = '1001'")), 3);
}

// A login, PERNO or agency that is not found gives an empty string and no error, so callers can
// show the result as it is.
TEST_F(AccessRights, UserAndEmployeeLookups)
{
    // The flag picks the form: true puts the last name first with a comma, false gives first,
    // middle and last name.
    EXPECT_EQ(access->GetUserLongName(QStringLiteral("JPRICE"), true), QStringLiteral("PRICE, JORDAN A"));
    EXPECT_EQ(access->GetUserLongName(QStringLiteral("JPRICE"), false), QStringLiteral("JORDAN A PRICE"));
    EXPECT_EQ(access->GetUserLongName(QStringLiteral("CMORGAN"), true), QStringLiteral("MORGAN, CASEY"));
    EXPECT_EQ(access->GetUserLongName(QStringLiteral("CMORGAN"), false), QStringLiteral("CASEY MORGAN")) << "no double blank";
    EXPECT_EQ(access->GetUserLongName(QStringLiteral("NOBODY"), false), QString());
    EXPECT_EQ(access->GetLoginOFFNAME(QStringLiteral("JPRICE")), QStringLiteral("JORDAN A PRICE"));
    EXPECT_EQ(access->GetLoginOFFRANK(QStringLiteral("JPRICE")), QStringLiteral("SERGEANT"));
    EXPECT_EQ(access->GetLoginRank(QStringLiteral("JPRICE")), QStringLiteral("SERGEANT"));
    // Two columns joined by a slash after trimming: "E77 " and "4471" give E77/4471.
    EXPECT_EQ(access->GetLoginOFFBADGE(QStringLiteral("JPRICE")), QStringLiteral("E77/4471"));
    EXPECT_EQ(access->GetLoginSSN(QStringLiteral("JPRICE")), QStringLiteral("123-45-6789"));
    EXPECT_EQ(access->GetUserUnit(QStringLiteral("JPRICE")), QStringLiteral("VISITATION"));
    EXPECT_EQ(access->GetLoginOFFRANK(QStringLiteral("NOBODY")), QString());
    // The reverse of GetLoginPERNO: from the PERNO back to the login.
    EXPECT_EQ(access->GetLoginName(QStringLiteral("1002")), QStringLiteral("CMORGAN"));
    EXPECT_EQ(access->GetLoginName(QStringLiteral("9999")), QString());
    EXPECT_EQ(access->GetEmployeeNameByPerNo(QStringLiteral("1002")), QStringLiteral("CASEY MORGAN"));
    EXPECT_EQ(access->GetEmployeeNameByPerNo(QStringLiteral("9999")), QString());

    EXPECT_EQ(access->GetUserPrimaryAgency(QStringLiteral("JPRICE")), QStringLiteral("RVPD"));
    EXPECT_EQ(access->GetUserPrimaryAgency(QStringLiteral("CMORGAN")), QString());
    EXPECT_EQ(access->GetUserPrimaryAgency(QStringLiteral(" ")), QString());
    EXPECT_EQ(access->GetPrimaryAgency(), QStringLiteral("PCSO"));
    EXPECT_EQ(access->GetAgencyNameFromAbrev(QStringLiteral("PCSO")), QStringLiteral("Pine County Sheriff's Office"));
    // Joined into the SQL, this text would be true for any row and return some agency's name; as a
    // bound value it matches none.
    EXPECT_EQ(access->GetAgencyNameFromAbrev(QStringLiteral("X' OR '1'='1")), QString()) << "the abbreviation is bound";
    EXPECT_EQ(access->GetPrimaryAgencyState(QStringLiteral("RVPD")), QStringLiteral("WA"));
    EXPECT_EQ(access->GetPrimaryAgencyState(QString()), QString());
}

// The number is kept once read: an update of EmpMast stays unseen until Logout and a new
// SetUserName, after which 555-9999 appears.
TEST_F(AccessRights, AgencyAndCrashFieldsAfterALoginAndTheTelephoneUntilLogout)
{
    access->SetUserName(QStringLiteral("JPRICE"), true);
    EXPECT_EQ(access->Telephone(), QStringLiteral("555-0142"));
    s.admin.exec(QStringLiteral("UPDATE EmpMast SET Office_No = '555-9999' WHERE PERNO = '1001'"));
    EXPECT_EQ(access->Telephone(), QStringLiteral("555-0142")) << "kept until logout";
    access->Logout();
    access->SetUserName(QStringLiteral("JPRICE"), true);
    EXPECT_EQ(access->Telephone(), QStringLiteral("555-9999"));
    EXPECT_TRUE(access->CrashReportFields().isEmpty()) << "not set on the road without a dialog";
}

// The user name is matched without regard to case, the password exactly.
TEST_F(AccessRights, PasswordChecksAndUpdate)
{
    EXPECT_TRUE(access->CheckUserExists(QStringLiteral("jprice")));
    EXPECT_FALSE(access->CheckUserExists(QStringLiteral("NOBODY")));
    EXPECT_TRUE(access->CheckUserPassWord(QStringLiteral("JPRICE"), QStringLiteral("GATE7KEEPER")));
    EXPECT_FALSE(access->CheckUserPassWord(QStringLiteral("JPRICE"), QStringLiteral("gate7keeper")));

    QString error;
    // XJPRICE12 contains JPRICE and is refused with its own message, while the unknown user below
    // gets the general one. The caller can show either text to the user.
    EXPECT_FALSE(access->UpdateUserPassword(QStringLiteral("JPRICE"), QStringLiteral("XJPRICE12"), error));
    EXPECT_EQ(error, QStringLiteral("The password must not contain the user name."));
    EXPECT_FALSE(access->UpdateUserPassword(QStringLiteral("NOBODY"), QStringLiteral("NEWGATE8"), error));
    EXPECT_EQ(error, QStringLiteral("Unable to update password."));
    EXPECT_TRUE(access->UpdateUserPassword(QStringLiteral("JPRICE"), QStringLiteral("NEWGATE8"), error));
    EXPECT_TRUE(access->CheckUserPassWord(QStringLiteral("JPRICE"), QStringLiteral("NEWGATE8")));
    // Reads the column past the module: what is stored is an Argon2id hash, which begins with this
    // mark, and not the typed password.
    const QString stored = s.admin.scalar(QStringLiteral("SELECT EncryptedPassword FROM Users WHERE UserName = 'JPRICE'")).toString();
    EXPECT_TRUE(stored.startsWith(QStringLiteral("$argon2id$")));
}

// The login is settled in order: user and password from the override file, else the defaults of
// the settings file, else a built-in name. With a third argument of true, the second is the
// overlay text itself and not a path.
TEST_F(AccessRights, OverrideFileGivesTheDatabaseLoginElseTheSiteDefault)
{
    // The module connects at once, so on a server the login must exist there.
    const QString dbUser = s.site.address().user.isEmpty() ? QStringLiteral("desk") : s.site.address().user;
    const QString overrideFile = s.tmp.filePath(QStringLiteral("gateway.ini"));
    QFile f(overrideFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("[SQL]\nUsername=%1\nPassword=s3cret\n").arg(dbUser).toUtf8());
    // Closed at once so that the text is on disk when the module opens the file by its name. The
    // same QFile is reopened with Truncate for the later cases.
    f.close();
    // The temporary module lives only to the end of this statement, so the file can be rewritten
    // afterwards.
    EXPECT_EQ(TdtmAccess(nullptr, overrideFile).QvConfigInfo->ConnectionStringOverlay(),
              QStringLiteral("Integrated Security=;User ID=%1;Password=s3cret").arg(dbUser));

    // A password holding ";" and keys is one value: the site stays where it is.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Unquoted, the text after "s3;" would read as further keys and move the connection to another
    // engine and path. The overlay therefore has to put the whole value in quotes.
    f.write(QStringLiteral("[SQL]\nUsername=%1\nPassword=s3;Provider=SQLite;Data Source=/elsewhere\n").arg(dbUser).toUtf8());
    f.close();
    {
        TdtmAccess redirected(nullptr, overrideFile);
        EXPECT_EQ(redirected.QvConfigInfo->ConnectionStringOverlay(),
                  QStringLiteral("Integrated Security=;User ID=%1;Password=\"s3;Provider=SQLite;Data Source=/elsewhere\"").arg(dbUser));
        // Parses the full connection string back: engine and data source must still be the site's,
        // and the password must return whole.
        const plat::SiteAddress address = plat::SiteAddress::parse(redirected.QvConfigInfo->ConnectionString());
        EXPECT_EQ(address.engine, s.site.address().engine);
        EXPECT_EQ(address.dataSource, s.site.address().dataSource);
        EXPECT_EQ(address.password, QStringLiteral("s3;Provider=SQLite;Data Source=/elsewhere"));
    }

    // No password in the file: the settings file's default login.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // A user name alone is not enough: without a password the file's login is passed over
    // entirely, name included.
    f.write(QStringLiteral("[SQL]\nUsername=%1\n").arg(dbUser).toUtf8());
    f.close();
    // Only checked on SQLite, since a server would have to know the login kvagateway before the
    // module could connect.
    if (testsupport::testEngine() == plat::Engine::SQLite) {
        EXPECT_EQ(TdtmAccess(nullptr, overrideFile).QvConfigInfo->ConnectionStringOverlay(),
                  QStringLiteral("Integrated Security=;User ID=kvagateway;Password="));
    }
    QFile ini(s.tmp.path() + QStringLiteral("/Quorvane.Cfg/Quorvane.ini"));
    // Appended, so the settings already in the file stay in force.
    ASSERT_TRUE(ini.open(QIODevice::Append));
    ini.write(QStringLiteral("[SQL]\nDefaultUsername=%1\nDefaultPassword=fromsettings1\n").arg(dbUser).toUtf8());
    ini.close();
    // A file without a password and a file that does not exist must end at the same default login.
    for (const QString &file : {overrideFile, s.tmp.filePath(QStringLiteral("missing.ini"))})
        EXPECT_EQ(TdtmAccess(nullptr, file).QvConfigInfo->ConnectionStringOverlay(),
                  QStringLiteral("Integrated Security=;User ID=%1;Password=fromsettings1").arg(dbUser));

    // Sets neither user nor data source, so the level query at the end shows that the overlay is
    // added to the site's connection and does not replace it.
    TdtmAccess overlaid(nullptr, QStringLiteral("Application Name=Visit"), true);
    EXPECT_TRUE(overlaid.QvConfigInfo->OverrideSettings());
    EXPECT_EQ(overlaid.QvConfigInfo->ConnectionStringOverlay(), QStringLiteral("Application Name=Visit"));
    EXPECT_EQ(overlaid.GetAccessLevel(QStringLiteral("JPRICE"), JAIL, PARLANE, QStringLiteral("RUN")), QStringLiteral("FA"));
}
