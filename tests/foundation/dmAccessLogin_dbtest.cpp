/*
 * Drives login against a test database, from the dialog, the operating-system user and the command
 * line, and checks what each leaves behind. A script queues what the user does at each dialog
 * before the login call that opens it, since that call returns only when the dialogs are done.
 * Results are read from the access object, the after-login event and the history rows. A primary
 * login gets a session key and a matching logout when the access object goes; a secondary one gets
 * neither. The clock and the prompts are replaced for the length of each test.
 */
#include "foundation/dmAccess.h"
#include "foundation/fmChangePasswordDlg.h"
#include "foundation/fmLoginDialog.h"
#include "platform/os/Clock.h"
#include "platform/seam/ScriptedPrompt.h"
#include "platform/seam/Uncaught.h"
#include "tests/foundation/AccessSite.h"
#include "tests/foundation/DialogScript.h"

#include <QApplication>
#include <QSqlQuery>
#include <QTest>
#include <gtest/gtest.h>

using accesstest::AccessSite;
using plat::ScriptedPrompt;

namespace {

const QDateTime kLoginNow(QDate(2025, 6, 2), QTime(8, 30, 0));

// The user at the login dialog: types a name and a password, may tick the
// change-password box, and logs in.
std::function<void(TfrmLoginDialog &)> logsIn(const QString &name, const QString &password, bool change = false)
{
    // The strings are captured by copy because the function runs later, when the dialog opens, and
    // the arguments passed in may be gone by then.
    return [=](TfrmLoginDialog &d) {
        DialogScript::type(d.edtUserName, name);
        DialogScript::type(d.edtPassword, password);
        d.chkChangePassword->setChecked(change);
        d.btnLogin->click();
    };
}
std::function<void(TfrmLoginDialog &)> cancelsLogin()
{
    return [](TfrmLoginDialog &d) { d.btnCancel->click(); };
}

// Sets up two officers for each test. JPRICE has no operating-system name and logs in with a
// password, while CMORGAN is mapped to JDoe. The setting string is empty by default, which keeps
// Login from using the operating-system user.
class LoginRoads : public ::testing::Test {
protected:
    explicit LoginRoads(const QString &userAccess = {}) : s(userAccess)
    {
        prompt.setAcknowledgeNotices(true);
        s.addEmployee({QStringLiteral("1001"), QStringLiteral("JORDAN"), QStringLiteral("A"), QStringLiteral("PRICE")});
        s.addEmployee({QStringLiteral("1002"), QStringLiteral("CASEY"), {}, QStringLiteral("MORGAN")});
        s.addLogin({QStringLiteral("JPRICE"), QStringLiteral("1001"), QStringLiteral("GATE7KEEPER"), {}, false, true,
                    kLoginNow.addDays(-5)});
        s.addLogin({QStringLiteral("CMORGAN"), QStringLiteral("1002"), QStringLiteral("VISIT2DESK"), QStringLiteral("JDoe"),
                    true, true, kLoginNow.addDays(-5)});
        // This grant backs CanViewJuvenileInfo() for JPRICE; the PARLANE ones below give the
        // levels, FA and LA, against which the command line's level is held.
        s.grant(QStringLiteral("1001"), QStringLiteral("RMS"), QStringLiteral("ALL_APPS"), QStringLiteral("VIEWJUV"), QStringLiteral("FA"));
        s.grant(QStringLiteral("1001"), QStringLiteral("JAIL"), QStringLiteral("PARLANE"), QStringLiteral("RUN"), QStringLiteral("FA"));
        s.grant(QStringLiteral("1002"), QStringLiteral("JAIL"), QStringLiteral("PARLANE"), QStringLiteral("RUN"), QStringLiteral("LA"));
    }

    // Returned as a pointer so that a test can end the object with reset(), which stands for
    // shut-down. The event handler writes into the fixture, so the object must not outlive it.
    std::unique_ptr<TdtmAccess> newAccess()
    {
        auto access = std::make_unique<TdtmAccess>();
        access->AddAfterLoginEvent([this](QObject *sender) {
            // The name is read at the moment of the event, which also shows that it is already set
            // when the handlers run.
            afterLogin << static_cast<TdtmAccess *>(sender)->UserName();
        });
        return access;
    }
    // Writes each timed message as caption, text and seconds, for example "Invalid Login
    // Attempt|Invalid user name or password.|5", and passes over other kinds of prompt.
    QStringList timedMessages() const
    {
        QStringList out;
        for (const auto &c : prompt.calls())
            if (c.kind == ScriptedPrompt::CallKind::TimedMessage)
                out << QStringLiteral("%1|%2|%3").arg(c.caption, c.text).arg(c.seconds);
        return out;
    }
    QString storedHash(const QString &user)
    {
        return s.admin.scalar(QStringLiteral("SELECT EncryptedPassword FROM Users WHERE UserName = :U"), {{QStringLiteral("U"), user}})
            .toString();
    }

    AccessSite s;
    plat::FixedClock clock{kLoginNow};
    // Each scope must be declared after the object it installs: members are destroyed in reverse
    // order, so the scope ends before its clock or prompt does.
    plat::ClockScope clockScope{clock};
    ScriptedPrompt prompt;
    plat::PromptScope promptScope{prompt};
    QStringList afterLogin;
};

// The same officers with the workstation setting switched on, which opens the road without a
// dialog.
class WindowsUserRoad : public LoginRoads {
protected:
    WindowsUserRoad() : LoginRoads(QStringLiteral("UseWindowsAuthentication=1")) {}
};

} // namespace

TEST_F(LoginRoads, DialogLoginAndShutDownLogOutTheSession)
{
    auto access = newAccess();
    QString caption;
    bool offersChange = false;
    DialogScript user;
    // The dialog's state is copied out while it is open, as it is not at hand once Login has
    // returned.
    user.then<TfrmLoginDialog>([&](TfrmLoginDialog &d) {
        caption = d.windowTitle();
        offersChange = d.pnlChangePassword->isVisibleTo(&d);
        logsIn(QStringLiteral("jprice"), QStringLiteral("gate7keeper"))(d);
    });
    EXPECT_EQ(access->Login(QStringLiteral("Parlane"), true), QStringLiteral("JPRICE")) << "the boxes type upper case";
    EXPECT_EQ(caption, QStringLiteral("Dravencor Login: Parlane"));
    EXPECT_TRUE(offersChange);
    EXPECT_EQ(access->UserName(), QStringLiteral("JPRICE"));
    EXPECT_EQ(access->xsUserName(), QStringLiteral("JPRICE"));
    EXPECT_EQ(access->Password(), QString()) << "the password is not kept";
    EXPECT_EQ(access->LoginSessionKey().size(), 22);
    EXPECT_TRUE(access->CanViewJuvenileInfo());
    EXPECT_EQ(afterLogin, QStringList{QStringLiteral("JPRICE")});
    EXPECT_EQ(access->CrashReportFields().value(2).second, QStringLiteral("JORDAN A PRICE"));
    EXPECT_EQ(access->CrashReportFields().value(0).second, QStringLiteral("1001"));
    EXPECT_TRUE(prompt.calls().isEmpty());

    const QString key = access->LoginSessionKey();
    access.reset(); // shut-down
    // A history entry reads event, user, success, primary and whether there is a key. "1 1 key" is
    // a successful primary login; a wrong password gives "0 1 -" and a secondary login "1 0 -".
    EXPECT_EQ(s.history(), (QStringList{QStringLiteral("LOGIN JPRICE 1 1 key"), QStringLiteral("LOGOUT JPRICE 1 1 key")}));
    EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM LoginHistory WHERE LoginSessionKey = '%1'").arg(key)), 2);
    EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM LoginSessions WHERE LogoutTime IS NULL")), 0);
}

TEST_F(LoginRoads, WrongCredentialsShowTheTimedMessageAndTheDialogAgain)
{
    auto access = newAccess();
    QString shownName;
    DialogScript user;
    user.then<TfrmLoginDialog>(logsIn(QStringLiteral("JPRICE"), QStringLiteral("WRONG")))
        .then<TfrmLoginDialog>([&](TfrmLoginDialog &d) {
            shownName = d.edtUserName->text();
            EXPECT_EQ(d.edtPassword->text(), QString());
            // The focus widget can be asked for only once the window is active, so the script
            // waits for that first.
            EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
            EXPECT_EQ(QApplication::focusWidget(), d.edtPassword) << "the password is typed again";
            logsIn(QStringLiteral("NOBODY"), QStringLiteral("GATE7KEEPER"))(d);
        })
        .then<TfrmLoginDialog>(cancelsLogin());
    EXPECT_EQ(access->Login(QStringLiteral("Parlane"), true), QString());
    EXPECT_EQ(user.shown(), 3);
    EXPECT_EQ(shownName, QStringLiteral("JPRICE")) << "the name typed stays for the next try";
    const QString message = QStringLiteral("Invalid Login Attempt|Invalid user name or password.|5");
    // An unknown name gets the same words as a wrong password, so the message does not tell which
    // of the two was wrong.
    EXPECT_EQ(timedMessages(), (QStringList{message, message}));
    EXPECT_EQ(access->UserName(), QString());
    EXPECT_TRUE(afterLogin.isEmpty());
    // Both failures are recorded under the name as typed, even one that has no user; the cancelled
    // dialog adds nothing.
    EXPECT_EQ(s.history(), (QStringList{QStringLiteral("FAILED JPRICE 0 1 -"), QStringLiteral("FAILED NOBODY 0 1 -")}));
}

TEST_F(LoginRoads, ExpiredPasswordMustBeChangedOrThereIsNoLogin)
{
    // Marks the password as due for change, so that a login with the right password still depends
    // on the change dialog.
    s.admin.exec(QStringLiteral("UPDATE Users SET PwdChangeNow = 1 WHERE UserName = 'JPRICE'"));
    auto access = newAccess();
    {
        QString message;
        bool oldAsked = true;
        DialogScript user;
        user.then<TfrmLoginDialog>(logsIn(QStringLiteral("JPRICE"), QStringLiteral("GATE7KEEPER")))
            .then<TfrmChangePasswordDlg>([&](TfrmChangePasswordDlg &d) {
                message = d.pnlMessage->isVisibleTo(&d) ? d.lblMessage->text() : QString();
                oldAsked = d.pnlOldPassword->isVisibleTo(&d);
                EXPECT_EQ(d.edtUserName->text(), QStringLiteral("JPRICE"));
                d.btnCancel->click();
            });
        EXPECT_EQ(access->Login(QStringLiteral("Parlane"), true), QString());
        EXPECT_EQ(message, QStringLiteral("Your password has expired and must be changed."));
        EXPECT_FALSE(oldAsked);
    }
    // The password was right, but without a new one nobody is logged in: no name, no key, no
    // event.
    EXPECT_EQ(access->UserName(), QString());
    EXPECT_EQ(access->LoginSessionKey(), QString());
    EXPECT_TRUE(afterLogin.isEmpty());
    // The session the server opened is closed again.
    EXPECT_EQ(s.history(), (QStringList{QStringLiteral("LOGIN JPRICE 1 1 key"), QStringLiteral("LOGOUT JPRICE 1 1 key")}));

    // Moving the clock on a minute tells the stored change time apart from the first try: it must
    // be 08:31:00, not 08:30:00.
    clock.advanceSecs(60);
    DialogScript user;
    user.then<TfrmLoginDialog>(logsIn(QStringLiteral("JPRICE"), QStringLiteral("GATE7KEEPER")))
        .then<TfrmChangePasswordDlg>([&](TfrmChangePasswordDlg &d) {
            DialogScript::type(d.edtNewPassword, QStringLiteral("newgate8"));
            DialogScript::type(d.edtConfirmPassword, QStringLiteral("newgate8"));
            d.btnOK->click();
        });
    EXPECT_EQ(access->Login(QStringLiteral("Parlane"), true), QStringLiteral("JPRICE"));
    // Typed in lower case, the new password is stored as the hash of its upper-case form.
    EXPECT_TRUE(QvPasswordHash::Verify(storedHash(QStringLiteral("JPRICE")), QStringLiteral("NEWGATE8")));
    QSqlQuery q = s.admin.exec(QStringLiteral("SELECT PwdLastChanged, PwdChangeNow FROM Users WHERE UserName = 'JPRICE'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(plat::Values::fromDb(q.value(0), plat::DataType::DateTime).toDateTime(), kLoginNow.addSecs(60));
    // The mark set at the start has to be cleared, or the next login would demand a change again.
    EXPECT_EQ(q.value(1).toInt(), 0);
}

TEST_F(LoginRoads, TickedBoxOffersAChangeAndANonPrimaryLoginKeepsTheFirst)
{
    auto access = newAccess();
    DialogScript user;
    user.then<TfrmLoginDialog>(logsIn(QStringLiteral("JPRICE"), QStringLiteral("GATE7KEEPER")));
    ASSERT_EQ(access->Login(QStringLiteral("Parlane"), true), QStringLiteral("JPRICE"));
    const QString key = access->LoginSessionKey();

    // A second, non-primary login by another officer who asks to change the password.
    bool messageShown = true;
    user.then<TfrmLoginDialog>(logsIn(QStringLiteral("CMORGAN"), QStringLiteral("VISIT2DESK"), true))
        .then<TfrmChangePasswordDlg>([&](TfrmChangePasswordDlg &d) {
            messageShown = d.pnlMessage->isVisibleTo(&d);
            DialogScript::type(d.edtNewPassword, QStringLiteral("DESK3VISIT"));
            DialogScript::type(d.edtConfirmPassword, QStringLiteral("DESK3VISIT"));
            d.btnOK->click();
        });
    EXPECT_EQ(access->Login(QStringLiteral("Parlane"), false), QStringLiteral("CMORGAN"));
    EXPECT_FALSE(messageShown);
    EXPECT_TRUE(QvPasswordHash::Verify(storedHash(QStringLiteral("CMORGAN")), QStringLiteral("DESK3VISIT")));
    // The secondary login returned its own name, yet the access object still speaks for JPRICE and
    // keeps the first session's key.
    EXPECT_EQ(access->UserName(), QStringLiteral("JPRICE"));
    EXPECT_EQ(access->LoginSessionKey(), key);
    EXPECT_EQ(s.history(), (QStringList{QStringLiteral("LOGIN JPRICE 1 1 key"), QStringLiteral("LOGIN CMORGAN 1 0 -")}));
}

TEST_F(LoginRoads, ANameLongerThanTheColumnIsCut)
{
    s.addLogin({QStringLiteral("ABCDEFGHIJKLMNO"), QStringLiteral("1003"), QStringLiteral("LONGNAME5")});
    auto access = newAccess();
    EXPECT_EQ(access->UsersColumnWidth(QStringLiteral("USERNAME")), 15);
    DialogScript user;
    // Seventeen letters are typed and the column holds fifteen, so the name loses P and Q and
    // matches the stored user.
    user.then<TfrmLoginDialog>(logsIn(QStringLiteral("ABCDEFGHIJKLMNOPQ"), QStringLiteral("LONGNAME5")));
    EXPECT_EQ(access->Login(QStringLiteral("Parlane"), true), QStringLiteral("ABCDEFGHIJKLMNO"));
}

TEST_F(LoginRoads, SetUserNameRecordsALoginWithoutPassword)
{
    auto access = newAccess();
    access->SetUserName(QStringLiteral("JPRICE"), true);
    EXPECT_EQ(access->UserName(), QStringLiteral("JPRICE"));
    EXPECT_EQ(access->LoginSessionKey().size(), 22);
    EXPECT_TRUE(access->CanViewJuvenileInfo());
    EXPECT_EQ(afterLogin, QStringList{QStringLiteral("JPRICE")});

    // Setting the empty name logs out the current user and records no login of its own, so the
    // history ends with the LOGOUT.
    access->SetUserName(QString(), true);
    EXPECT_EQ(access->UserName(), QString()) << "an empty name after a primary logout leaves nobody logged in";
    EXPECT_EQ(access->LoginSessionKey(), QString());
    EXPECT_FALSE(access->CanViewJuvenileInfo());
    EXPECT_EQ(s.history(), (QStringList{QStringLiteral("LOGIN JPRICE 1 1 key"), QStringLiteral("LOGOUT JPRICE 1 1 key")}));
}

TEST_F(LoginRoads, AFailureInsideLoginGoesToTheCrashReporterAndGivesNoName)
{
    QStringList crashes;
    // The hook writes to a local list, so the earlier hook has to be put back before the test
    // ends.
    const auto previous = plat::Uncaught::setCrashHook([&](std::exception_ptr, const QString &m) { crashes << m; });
    auto access = newAccess();
    // Without this table the login cannot be recorded. It is dropped after the access object is
    // built, so that the failure comes from inside Login.
    s.admin.exec(QStringLiteral("DROP TABLE LoginHistory"));
    DialogScript user;
    user.then<TfrmLoginDialog>(logsIn(QStringLiteral("JPRICE"), QStringLiteral("GATE7KEEPER")));
    EXPECT_EQ(access->Login(QStringLiteral("Parlane"), true), QString());
    plat::Uncaught::setCrashHook(previous);
    EXPECT_EQ(crashes.size(), 1);
    EXPECT_FALSE(crashes.value(0).contains(QStringLiteral("GATE7KEEPER")));
}

// --- the operating-system user

TEST_F(WindowsUserRoad, AMappedUserWithTheFlagGetsNoDialog)
{
    auto access = newAccess();
    DialogScript user; // no dialog expected
    EXPECT_EQ(access->Login(QStringLiteral("Parlane"), true), QStringLiteral("CMORGAN"))
        << "the OS user jdoe matches JDoe without regard to case";
    EXPECT_EQ(user.shown(), 0);
    EXPECT_EQ(access->UserName(), QStringLiteral("CMORGAN"));
    EXPECT_EQ(access->LoginSessionKey(), QString()) << "recorded as a secondary login";
    // One login raises the event twice here, both times with the name already set.
    EXPECT_EQ(afterLogin, (QStringList{QStringLiteral("CMORGAN"), QStringLiteral("CMORGAN")}));
    // A secondary login holds no session, so shut-down writes no LOGOUT.
    access.reset();
    EXPECT_EQ(s.history(), QStringList{QStringLiteral("LOGIN CMORGAN 1 0 -")});
}

TEST_F(WindowsUserRoad, WithoutTheFlagOrEnabledLoginTheDialogComes)
{
    // The updates build on one another, so that each case has one reason to fail: the flag is off;
    // the flag is back on but the login is disabled; the login is enabled again but mapped to
    // someone else.
    struct Case {
        const char *update;
    } cases[] = {
        {"UPDATE Users SET UseWindowsAuthentication = 0 WHERE UserName = 'CMORGAN'"},
        {"UPDATE Users SET UseWindowsAuthentication = 1, Enabled = 0 WHERE UserName = 'CMORGAN'"},
        {"UPDATE Users SET Enabled = 1, WindowsUserName = 'someoneelse' WHERE UserName = 'CMORGAN'"},
    };
    for (const Case &c : cases) {
        s.admin.exec(QLatin1String(c.update));
        auto access = newAccess();
        DialogScript user;
        user.then<TfrmLoginDialog>(cancelsLogin());
        EXPECT_EQ(access->Login(QStringLiteral("Parlane"), true), QString()) << c.update;
    }
}

TEST_F(LoginRoads, TheWorkstationSettingKeepsTheOperatingSystemRoadShut)
{
    // CMORGAN is mapped to the operating-system user in this fixture too; the missing workstation
    // setting is what brings up the dialog.
    auto access = newAccess();
    EXPECT_FALSE(access->UseWindowsAuthentication());
    DialogScript user;
    user.then<TfrmLoginDialog>(cancelsLogin());
    EXPECT_EQ(access->Login(QStringLiteral("Parlane"), true), QString());
    EXPECT_EQ(user.shown(), 1);
}

// --- the command line

TEST_F(LoginRoads, CommandLineNameOfTheMappedUserTakesTheLowerLevel)
{
    // The lower of the given level and the stored LA is used: FA drops to LA, while XX stays,
    // being lower still. Lower case is accepted, and an empty or unknown level such as ZZ counts
    // as XX.
    struct Case {
        QString given;
        QString used;
    } cases[] = {
        {QStringLiteral("FA"), QStringLiteral("LA")}, // the table says LA
        {QStringLiteral("la"), QStringLiteral("LA")},
        {QStringLiteral("XX"), QStringLiteral("XX")},
        {QString(), QStringLiteral("XX")},
        {QStringLiteral("ZZ"), QStringLiteral("XX")},
    };
    for (const Case &c : cases) {
        auto access = newAccess();
        DialogScript user; // no dialog: the OS user jdoe is mapped to CMORGAN
        QString level = c.given;
        // The name is trimmed and raised to upper case, so " cmorgan " finds CMORGAN. This road
        // works although the workstation setting is off. The level is passed in as a variable
        // because the call changes it.
        EXPECT_EQ(access->LoginFromCommandLine(QStringLiteral("Parlane"), QStringLiteral(" cmorgan "), level,
                                               QStringLiteral("JAIL"), QStringLiteral("PARLANE"), QStringLiteral("RUN")),
                  QStringLiteral("CMORGAN"));
        EXPECT_EQ(level, c.used) << qPrintable(c.given);
        EXPECT_EQ(access->LoginSessionKey().size(), 22) << "a primary login";
    }
}

TEST_F(LoginRoads, CommandLineNameOfAnyoneElseGetsTheDialogFilledIn)
{
    auto access = newAccess();
    QString shownName;
    DialogScript user;
    user.then<TfrmLoginDialog>([&](TfrmLoginDialog &d) {
        shownName = d.edtUserName->text();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
        EXPECT_EQ(QApplication::focusWidget(), d.edtPassword) << "the name filled in, the password is typed next";
        DialogScript::type(d.edtPassword, QStringLiteral("GATE7KEEPER"));
        d.btnLogin->click();
    });
    QString level = QStringLiteral("FA");
    EXPECT_EQ(access->LoginFromCommandLine(QStringLiteral("Parlane"), QStringLiteral("jprice"), level, QStringLiteral("JAIL"),
                                           QStringLiteral("PARLANE"), QStringLiteral("RUN")),
              QStringLiteral("JPRICE"));
    EXPECT_EQ(shownName, QStringLiteral("JPRICE"));
    EXPECT_EQ(level, QStringLiteral("FA"));

    // Unknown, disabled or mapped without the flag: the dialog too; cancelled, no login.
    s.admin.exec(QStringLiteral("UPDATE Users SET UseWindowsAuthentication = 0 WHERE UserName = 'CMORGAN'"));
    for (const QString &name : {QStringLiteral("NOBODY"), QStringLiteral("CMORGAN")}) {
        user.then<TfrmLoginDialog>(cancelsLogin());
        level = QStringLiteral("FA");
        EXPECT_EQ(access->LoginFromCommandLine(QStringLiteral("Parlane"), name, level, QStringLiteral("JAIL"),
                                               QStringLiteral("PARLANE"), QStringLiteral("RUN")),
                  QString());
        // A cancelled dialog must not leave the requested level in place: FA comes back as XX.
        EXPECT_EQ(level, QStringLiteral("XX"));
    }
    // An empty name: nothing at all.
    level = QStringLiteral("FA");
    EXPECT_EQ(access->LoginFromCommandLine(QStringLiteral("Parlane"), QStringLiteral("  "), level, QStringLiteral("JAIL"),
                                           QStringLiteral("PARLANE"), QStringLiteral("RUN")),
              QString());
    // One dialog for JPRICE and one for each of the two cancelled names make three; the blank name
    // opened none.
    EXPECT_EQ(user.shown(), 3);
}
