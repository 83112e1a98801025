/*
 * Works the login and change-password dialogs as a user would and checks what their Show functions
 * hand back. Those functions block, so each test first queues a step in a DialogScript; the step
 * runs while the dialog is up, types and clicks, and has to leave it closed. The fixture sets up
 * one employee with a login, a scripted prompt that collects the warnings, and the access module
 * that the dialogs reach through the global dtmAccess.
 */
#include "foundation/dmAccess.h"
#include "foundation/fmChangePasswordDlg.h"
#include "foundation/fmLoginDialog.h"
#include "foundation/utThemeSupport.h"
#include "platform/seam/ScriptedPrompt.h"
#include "tests/foundation/AccessSite.h"
#include "tests/foundation/DialogScript.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <gtest/gtest.h>

using accesstest::AccessSite;

namespace {

// sendEvent delivers at once, and to this widget whether or not it has the focus, so the line
// after a press already sees what the key did.
void press(QWidget *w, int key)
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(w, &up);
}

class LoginDialogs : public ::testing::Test {
protected:
    LoginDialogs()
    {
        // Lets the dialogs' warnings pass without a scripted answer; warnings() reads them back
        // afterwards.
        prompt.setAcknowledgeNotices(true);
        s.addEmployee({QStringLiteral("1001"), QStringLiteral("JORDAN"), QStringLiteral("A"), QStringLiteral("PRICE")});
        s.addLogin({QStringLiteral("JPRICE"), QStringLiteral("1001"), QStringLiteral("GATE7KEEPER")});
        access = std::make_unique<TdtmAccess>();
        dtmAccess = access.get();
    }
    // The body runs before the members are destroyed, so the global is cleared before the module
    // it points to goes.
    ~LoginDialogs() override { dtmAccess = nullptr; }

    QStringList warnings() const
    {
        QStringList out;
        for (const auto &c : prompt.calls())
            if (c.messageKind == plat::MessageKind::Warning) out << c.text;
        return out;
    }

    // The order matters: promptScope needs prompt to exist, and access, coming last, is destroyed
    // first, while the site and the prompt are still there.
    AccessSite s;
    plat::ScriptedPrompt prompt;
    plat::PromptScope promptScope{prompt};
    std::unique_ptr<TdtmAccess> access;
};

} // namespace

TEST_F(LoginDialogs, LoginDialogTypesUpperCaseMasksThePasswordAndOffersTheChangeOnlyWhenAsked)
{
    TQelMainThemeForm main;
    main.show();
    // Starts as true, so the check below also fails if the step never ran.
    bool mainEnabledWhileShown = true;
    DialogScript user;
    user.then<TfrmLoginDialog>([&](TfrmLoginDialog &d) {
        mainEnabledWhileShown = main.isEnabled();
        // The name handed in as "preset" is already in upper case when the dialog comes up.
        EXPECT_EQ(d.edtUserName->text(), QStringLiteral("PRESET"));
        EXPECT_EQ(d.edtPassword->echoMode(), QLineEdit::Password);
        EXPECT_FALSE(d.pnlChangePassword->isVisibleTo(&d));
        DialogScript::type(d.edtUserName, QStringLiteral("jPrice"));
        press(d.edtUserName, Qt::Key_Return);
        EXPECT_TRUE(d.isVisible()) << "Enter in the user name does not log in";
        DialogScript::type(d.edtPassword, QStringLiteral("Secret1"));
        press(d.edtPassword, Qt::Key_Return);
    });
    QString name = QStringLiteral("preset"), password;
    // Goes in as true to show that a dialog without the change option sets it back to false.
    bool change = true;
    EXPECT_TRUE(ShowLoginDialog(QStringLiteral("Parlane"), false, name, change, password));
    EXPECT_EQ(name, QStringLiteral("JPRICE"));
    EXPECT_EQ(password, QStringLiteral("SECRET1"));
    EXPECT_FALSE(change);
    EXPECT_FALSE(mainEnabledWhileShown);
    EXPECT_TRUE(main.isEnabled()) << "enabled again once the dialog closes";

    user.then<TfrmLoginDialog>([](TfrmLoginDialog &d) { press(d.edtPassword, Qt::Key_Escape); });
    EXPECT_FALSE(ShowLoginDialog(QStringLiteral("Parlane"), true, name, change, password));
    EXPECT_TRUE(main.isEnabled());
}

// The focus starts in the password when the name comes filled in (the
// command line's, or the one typed before a failed try), so what the officer
// types at once goes masked into the password and leaves the name; without a
// name it starts in the name.
TEST_F(LoginDialogs, TheFocusStartsInThePasswordWhenTheNameComesFilledIn)
{
    const struct {
        QString given;
        const char *focus;
        QString name, password; // as they stand after typing "visit2desk"
    } cases[] = {
        {QStringLiteral("cmorgan"), "edtPassword", QStringLiteral("CMORGAN"), QStringLiteral("VISIT2DESK")},
        {QString(), "edtUserName", QStringLiteral("VISIT2DESK"), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.given.toStdString());
        QString focus, name, password;
        DialogScript user;
        user.then<TfrmLoginDialog>([&](TfrmLoginDialog &d) {
            // A window has to be active before any widget in it holds the keyboard focus, and
            // keyClicks without a widget needs one that does.
            ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
            QWidget *focused = QApplication::focusWidget();
            focus = focused ? focused->objectName() : QString();
            // Typed as a user types: into whatever has the focus.
            QTest::keyClicks(nullptr, QStringLiteral("visit2desk"));
            // Read before Cancel, while the dialog and its boxes are still there.
            name = d.edtUserName->text();
            password = d.edtPassword->text();
            d.btnCancel->click();
        });
        // A copy, because the dialog function takes the name by reference and the cases are const.
        QString given = c.given, typedPassword;
        bool change = false;
        EXPECT_FALSE(ShowLoginDialog(QStringLiteral("Parlane"), false, given, change, typedPassword));
        EXPECT_EQ(focus, QLatin1String(c.focus));
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(password, c.password);
    }
}

TEST_F(LoginDialogs, ChangePasswordChecksTheOldPasswordAndTheRepeatThenChanges)
{
    // What the three boxes hold after each refused OK. They are compared only after the dialog has
    // closed.
    QStringList afterWrongOld, afterMismatch, afterWeak;
    bool closedEarly = false;
    DialogScript user;
    user.then<TfrmChangePasswordDlg>([&](TfrmChangePasswordDlg &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Change Password"));
        EXPECT_FALSE(d.pnlMessage->isVisibleTo(&d));
        EXPECT_TRUE(d.pnlOldPassword->isVisibleTo(&d));
        EXPECT_EQ(d.edtUserName->text(), QStringLiteral("JPRICE"));
        // Old, new and confirmation, in that order, as they read at that moment.
        auto boxes = [&] { return QStringList{d.edtOldPassword->text(), d.edtNewPassword->text(), d.edtConfirmPassword->text()}; };

        DialogScript::type(d.edtOldPassword, QStringLiteral("WRONG"));
        DialogScript::type(d.edtNewPassword, QStringLiteral("NEWGATE8"));
        DialogScript::type(d.edtConfirmPassword, QStringLiteral("NEWGATE8"));
        d.btnOK->click();
        afterWrongOld = boxes();

        // A wrong old password empties all three boxes, so all are typed again. Lower case is
        // accepted here only because the box turns it into GATE7KEEPER; the stored password itself
        // is compared with regard to case.
        DialogScript::type(d.edtOldPassword, QStringLiteral("gate7keeper"));
        DialogScript::type(d.edtNewPassword, QStringLiteral("NEWGATE8"));
        DialogScript::type(d.edtConfirmPassword, QStringLiteral("NEWGATE9"));
        d.btnOK->click();
        afterMismatch = boxes();

        // After a mismatch the old password stays in its box, so only the two new ones are typed.
        // SHORT1 has 6 characters, below the least of 8.
        DialogScript::type(d.edtNewPassword, QStringLiteral("SHORT1"));
        DialogScript::type(d.edtConfirmPassword, QStringLiteral("SHORT1"));
        d.btnOK->click();
        afterWeak = boxes();
        // Noted before the last try, which does close the dialog: none of the three refusals may
        // have done so.
        closedEarly = !d.isVisible();

        // Enter steps old -> new -> confirmation, and on the confirmation presses OK.
        DialogScript::type(d.edtNewPassword, QStringLiteral("newgate8"));
        press(d.edtNewPassword, Qt::Key_Return);
        EXPECT_TRUE(d.isVisible());
        DialogScript::type(d.edtConfirmPassword, QStringLiteral("newgate8"));
        press(d.edtConfirmPassword, Qt::Key_Return);
    });
    // The true asks for the old password, and the empty message keeps the message panel hidden.
    EXPECT_TRUE(ShowChangePasswordDialog(QStringLiteral("jprice"), true, QString()));
    EXPECT_FALSE(closedEarly);
    EXPECT_EQ(afterWrongOld, (QStringList{QString(), QString(), QString()}));
    EXPECT_EQ(afterMismatch, (QStringList{QStringLiteral("GATE7KEEPER"), QString(), QString()}));
    EXPECT_EQ(afterWeak, (QStringList{QStringLiteral("GATE7KEEPER"), QString(), QString()}));
    // One warning for each refusal, in the order of the tries; the try that succeeds adds none.
    EXPECT_EQ(warnings(),
              (QStringList{QStringLiteral("The old password is incorrect."),
                           QStringLiteral("The passwords you typed do not match. Type the same \r\npassword in both text boxes."),
                           QStringLiteral("The password must be 8 to 15 characters long.")}));
    // Asks the access module again and not the dialog, to show the change was stored: "newgate8"
    // was kept as NEWGATE8 and the old password no longer works.
    EXPECT_TRUE(access->CheckUserPassWord(QStringLiteral("JPRICE"), QStringLiteral("NEWGATE8")));
    EXPECT_FALSE(access->CheckUserPassWord(QStringLiteral("JPRICE"), QStringLiteral("GATE7KEEPER")));
}

TEST_F(LoginDialogs, ChangePasswordForAnUnknownLoginIsRefusedAndCancelChangesNothing)
{
    // No step is queued here, since the name has to be refused before a dialog comes up that would
    // wait for a user.
    try {
        ShowChangePasswordDialog(QStringLiteral("nobody"), false, QString());
        ADD_FAILURE() << "no error";
    } catch (const EQvAccessError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("User 'NOBODY' does not exist."));
    }

    QString message;
    DialogScript user;
    // With false as second argument the old password is not asked for, and the caller's message is
    // shown.
    user.then<TfrmChangePasswordDlg>([&](TfrmChangePasswordDlg &d) {
        message = d.lblMessage->text();
        EXPECT_FALSE(d.pnlOldPassword->isVisibleTo(&d));
        DialogScript::type(d.edtNewPassword, QStringLiteral("NEWGATE8"));
        d.btnCancel->click();
    });
    EXPECT_FALSE(ShowChangePasswordDialog(QStringLiteral("JPRICE"), false, QStringLiteral("Please change it.")));
    EXPECT_EQ(message, QStringLiteral("Please change it."));
    EXPECT_TRUE(access->CheckUserPassWord(QStringLiteral("JPRICE"), QStringLiteral("GATE7KEEPER")));

    // Without an access module one is made for the call.
    dtmAccess = nullptr;
    // The fixture's access still owns its module; only the global that the dialog looks at is
    // empty.
    user.then<TfrmChangePasswordDlg>([&](TfrmChangePasswordDlg &d) { d.btnCancel->click(); });
    EXPECT_FALSE(ShowChangePasswordDialog(QStringLiteral("JPRICE"), false, QString()));
    // Counts the two cancelled dialogs, so the one without a module did come up too.
    EXPECT_EQ(user.shown(), 2);
}
