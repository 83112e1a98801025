/*
 * Asks for a user name and a password in a modal dialog and returns them unchecked; testing them
 * is up to the caller. While the dialog shows, an enabled main form is disabled, and done()
 * enables it again. InstallAccessDialogs puts this dialog and the change-password one into the
 * table that AccessDialogs() returns, so it must run before they are called through that table.
 */
#include "foundation/fmLoginDialog.h"

#include "foundation/QvUpperCaseValidator.h"
#include "foundation/dmAccess.h"
#include "foundation/fmChangePasswordDlg.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QStyle>
#include <QVBoxLayout>

TfrmLoginDialog::TfrmLoginDialog(QWidget *parent) : TQelStartupForm(parent)
{
    setObjectName(QStringLiteral("frmLoginDialog"));
    // A single border and no title-bar buttons: the dialog ends by its own buttons.
    setWindowFlags((windowFlags() & ~(Qt::WindowContextHelpButtonHint | Qt::WindowMinMaxButtonsHint)) |
                   Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    SetPosition(TFormPosition::ScreenCenter);

    imgLogin = new QLabel(this);
    imgLogin->setObjectName(QStringLiteral("imgLogin"));
    imgLogin->setPixmap(style()->standardIcon(QStyle::SP_DialogApplyButton).pixmap(48, 48));
    imgLogin->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    auto *upper = new TQvUpperCaseValidator(this);
    lblUserName = new QLabel(tr("&User Name:"), this);
    edtUserName = new QLineEdit(this);
    edtUserName->setObjectName(QStringLiteral("edtUserName"));
    edtUserName->setValidator(upper);
    lblUserName->setBuddy(edtUserName);
    lblPassword = new QLabel(tr("&Password:"), this);
    edtPassword = new QLineEdit(this);
    edtPassword->setObjectName(QStringLiteral("edtPassword"));
    edtPassword->setValidator(upper);
    edtPassword->setEchoMode(QLineEdit::Password);
    lblPassword->setBuddy(edtPassword);

    pnlChangePassword = new QWidget(this);
    pnlChangePassword->setObjectName(QStringLiteral("pnlChangePassword"));
    chkChangePassword = new QCheckBox(tr("&Change password after login"), pnlChangePassword);
    chkChangePassword->setObjectName(QStringLiteral("chkChangePassword"));
    auto *changeLayout = new QHBoxLayout(pnlChangePassword);
    changeLayout->setContentsMargins(0, 0, 0, 0);
    changeLayout->addWidget(chkChangePassword);

    btnLogin = new QPushButton(tr("&Login"), this);
    btnLogin->setObjectName(QStringLiteral("btnLogin"));
    // Enter in the password box is not filtered, so it reaches the dialog and presses this button.
    btnLogin->setDefault(true);
    btnCancel = new QPushButton(tr("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Cancel does not become the default button when it gets the focus, so Enter goes on meaning
    // Login.
    btnCancel->setAutoDefault(false);
    // Login only closes the dialog with Accepted; no name or password is tested here.
    connect(btnLogin, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *fields = new QGridLayout;
    fields->addWidget(lblUserName, 0, 0);
    fields->addWidget(edtUserName, 0, 1);
    fields->addWidget(lblPassword, 1, 0);
    fields->addWidget(edtPassword, 1, 1);
    fields->addWidget(pnlChangePassword, 2, 1);
    auto *top = new QHBoxLayout;
    top->addWidget(imgLogin);
    top->addLayout(fields);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnLogin);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    edtUserName->setMinimumWidth(180);

    edtUserName->installEventFilter(this);
    SetAllowChangePassword(false);
}

// The tick is removed along with the panel, so a choice the user can no longer see does not
// linger.
void TfrmLoginDialog::SetAllowChangePassword(bool allow)
{
    pnlChangePassword->setVisible(allow);
    if (!allow) chkChangePassword->setChecked(false);
}

bool TfrmLoginDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in the user name moves on to the password; elsewhere it logs in.
    if (watched == edtUserName && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The password box is the next one in the tab order. Consuming the key keeps Enter
            // from also pressing Login before a password is typed.
            focusNextChild();
            return true;
        }
    }
    return TQelStartupForm::eventFilter(watched, event);
}

void TfrmLoginDialog::showEvent(QShowEvent *event)
{
    TQelStartupForm::showEvent(event);
    // Only a main form that is enabled now is disabled and remembered. One that was already
    // disabled is left alone, so done() does not enable what this dialog did not disable.
    if (QWidget *main = TQelMainThemeForm::MainForm(); main && main != this && main->isEnabled()) {
        main->setEnabled(false);
        m_disabledMainForm = main;
    }
    // A name that comes filled in (the command line's, or the one typed
    // before a failed try) is rarely the one to change: the password is
    // typed next, into its own masked box, and never over the name.
    if (edtUserName->text().isEmpty()) {
        edtUserName->setFocus();
    } else {
        edtPassword->clear();
        edtPassword->setFocus();
    }
}

// accept() and reject() both end here, so the main form is restored after Login and Cancel alike.
// It is enabled before the base class closes the dialog, so it can become active again. Forgetting
// the pointer keeps a later done() from enabling it a second time.
void TfrmLoginDialog::done(int result)
{
    if (m_disabledMainForm) m_disabledMainForm->setEnabled(true);
    m_disabledMainForm = nullptr;
    TQelStartupForm::done(result);
}

// UserName is both the preset and the result. The name, the password and the choice are written
// back on Cancel too, so the return value decides whether they count.
bool ShowLoginDialog(const QString &Caption, bool AllowChangePassword, QString &UserName, bool &ChangePassword,
                     QString &Password)
{
    TfrmLoginDialog form;
    form.setWindowTitle(QStringLiteral("Dravencor Login: ") + Caption);
    form.SetAllowChangePassword(AllowChangePassword);
    // setText does not run the validator, which acts on typing, so a preset such as "jdoe" is
    // turned into "JDOE" here.
    form.edtUserName->setText(UserName.toUpper());
    const bool ok = form.exec() == QDialog::Accepted;
    UserName = form.edtUserName->text();
    Password = form.edtPassword->text();
    ChangePassword = AllowChangePassword && form.chkChangePassword->isChecked();
    // Emptied only after the text has been copied to the caller.
    form.edtPassword->clear();
    return ok;
}

void InstallAccessDialogs()
{
    TAccessDialogs &dialogs = AccessDialogs();
    dialogs.Login = ShowLoginDialog;
    // ShowChangePasswordDialog is overloaded; the lambda picks the version that takes a module, so
    // the dialog works on the caller's module and not on dtmAccess.
    dialogs.ChangePassword = [](TdtmAccess &access, const QString &userName, bool requireOld, const QString &message) {
        return ShowChangePasswordDialog(access, userName, requireOld, message);
    };
}
