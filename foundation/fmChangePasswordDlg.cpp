/*
 * Changes a login's password in a modal dialog and asks again until the change succeeds or the
 * user cancels. The free functions check that the login exists, then set the message, the
 * old-password requirement and the name before they run the form, because showing it empties the
 * password boxes and picks the first focus from that requirement. OK tests the old password, then
 * the new pair, then stores the change; a failed step warns, clears the boxes concerned and leaves
 * the dialog open.
 */
#include "foundation/fmChangePasswordDlg.h"

#include "foundation/QvUpperCaseValidator.h"
#include "foundation/dmAccess.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace {

// The validator is passed in since a QLineEdit does not take ownership of it: the dialog owns one
// and all three boxes share it.
QLineEdit *passwordBox(QWidget *parent, const char *name, QValidator *upper)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setEchoMode(QLineEdit::Password);
    edit->setValidator(upper);
    edit->setMinimumWidth(180);
    return edit;
}

} // namespace

// The form keeps only a reference to the access module, so the module must outlive the form.
TfrmChangePasswordDlg::TfrmChangePasswordDlg(TdtmAccess &access, QWidget *parent)
    : TQelThemeForm(parent), m_access(access)
{
    setObjectName(QStringLiteral("frmChangePasswordDlg"));
    setWindowTitle(tr("Change Password"));
    SetPosition(TFormPosition::ScreenCenter);
    auto *upper = new TQvUpperCaseValidator(this);

    pnlMessage = new QWidget(this);
    pnlMessage->setObjectName(QStringLiteral("pnlMessage"));
    lblMessage = new QLabel(pnlMessage);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->setWordWrap(true);
    auto *messageLayout = new QVBoxLayout(pnlMessage);
    messageLayout->setContentsMargins(0, 0, 0, 0);
    messageLayout->addWidget(lblMessage);

    pnlOldPassword = new QWidget(this);
    pnlOldPassword->setObjectName(QStringLiteral("pnlOldPassword"));
    edtOldPassword = passwordBox(pnlOldPassword, "edtOldPassword", upper);
    auto *oldLayout = new QFormLayout(pnlOldPassword);
    oldLayout->setContentsMargins(0, 0, 0, 0);
    oldLayout->addRow(tr("&Old Password:"), edtOldPassword);

    pnlNewPassword = new QWidget(this);
    pnlNewPassword->setObjectName(QStringLiteral("pnlNewPassword"));
    edtNewPassword = passwordBox(pnlNewPassword, "edtNewPassword", upper);
    edtConfirmPassword = passwordBox(pnlNewPassword, "edtConfirmPassword", upper);
    auto *newLayout = new QFormLayout(pnlNewPassword);
    newLayout->setContentsMargins(0, 0, 0, 0);
    newLayout->addRow(tr("&New Password:"), edtNewPassword);
    newLayout->addRow(tr("&Confirm Password:"), edtConfirmPassword);

    auto *pnlUserName = new QWidget(this);
    edtUserName = new QLineEdit(pnlUserName);
    edtUserName->setObjectName(QStringLiteral("edtUserName"));
    edtUserName->setReadOnly(true);
    edtUserName->setFocusPolicy(Qt::NoFocus);
    auto *userLayout = new QFormLayout(pnlUserName);
    userLayout->setContentsMargins(0, 0, 0, 0);
    userLayout->addRow(tr("User Name:"), edtUserName);

    btnOK = new QPushButton(tr("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(tr("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Enter steps through the boxes and presses OK only on the confirmation.
    btnOK->setAutoDefault(false);
    btnCancel->setAutoDefault(false);
    // Qt does not support exceptions that leave a slot and pass through its event loop, so
    // whatever btnOKClick throws is caught here and handed on.
    connect(btnOK, &QPushButton::clicked, this, [this] {
        try {
            btnOKClick();
        } catch (...) {
            plat::Uncaught::handle(std::current_exception());
        }
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pnlMessage);
    layout->addWidget(pnlOldPassword);
    layout->addWidget(pnlNewPassword);
    layout->addWidget(pnlUserName);
    layout->addLayout(buttons);
    // The form follows its layout's size hint, so it shrinks or grows when the message or the
    // old-password panel is hidden or shown.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    for (QLineEdit *edit : {edtOldPassword, edtNewPassword, edtConfirmPassword}) edit->installEventFilter(this);
    // Both optional panels start hidden; the caller turns on what it needs before exec().
    SetMessage(QString());
    SetRequireOldPassword(false);
}

// An empty message hides the whole panel, so no gap stays above the boxes.
void TfrmChangePasswordDlg::SetMessage(const QString &message)
{
    lblMessage->setText(message);
    pnlMessage->setVisible(!message.isEmpty());
}

// The flag and the panel change together: btnOKClick tests the old password, and ClearAll focuses
// its box, only while that box can be seen.
void TfrmChangePasswordDlg::SetRequireOldPassword(bool require)
{
    m_requireOldPassword = require;
    pnlOldPassword->setVisible(require);
}

// btnOKClick reads the login back from this box, so the upper-case form is also the one checked
// and updated.
void TfrmChangePasswordDlg::SetUserName(const QString &userName) { edtUserName->setText(userName.toUpper()); }

// Return and the keypad's Enter go from the old password to the new one, then to the confirmation,
// then to OK. Returning true consumes the key, so the dialog's own handling of Enter does not run
// as well.
bool TfrmChangePasswordDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == edtOldPassword) edtNewPassword->setFocus();
            else if (watched == edtNewPassword) edtConfirmPassword->setFocus();
            else if (watched == edtConfirmPassword) btnOK->click();
            else return TQelThemeForm::eventFilter(watched, event);
            return true;
        }
    }
    return TQelThemeForm::eventFilter(watched, event);
}

void TfrmChangePasswordDlg::showEvent(QShowEvent *event)
{
    TQelThemeForm::showEvent(event);
    ClearAll();
}

// Used when the form shows and after a wrong old password; the focus goes to the first box that
// can be seen.
void TfrmChangePasswordDlg::ClearAll()
{
    edtOldPassword->clear();
    edtNewPassword->clear();
    edtConfirmPassword->clear();
    (m_requireOldPassword ? edtOldPassword : edtNewPassword)->setFocus();
}

// Leaves the old password in place: it has passed its check by the time this runs, so only the new
// pair is typed again.
void TfrmChangePasswordDlg::ClearNew()
{
    edtNewPassword->clear();
    edtConfirmPassword->clear();
    edtNewPassword->setFocus();
}

// The old password comes first, so nothing is compared or stored before it has been accepted.
void TfrmChangePasswordDlg::btnOKClick()
{
    const QString userName = edtUserName->text();
    if (m_requireOldPassword && !m_access.CheckUserPassWord(userName, edtOldPassword->text())) {
        plat::Prompt::current().warning(QStringLiteral("The old password is incorrect."));
        ClearAll();
        return;
    }
    // The boxes turn typing into upper case, so "abc1" and "ABC1" both read "ABC1" and match. Two
    // empty boxes count as equal too and go on to the update.
    if (edtNewPassword->text() != edtConfirmPassword->text()) {
        plat::Prompt::current().warning(
            QStringLiteral("The passwords you typed do not match. Type the same \r\npassword in both text boxes."));
        ClearNew();
        return;
    }
    // UpdateUserPassword reports a refusal through this text, which is shown as it stands.
    QString errorMessage;
    if (m_access.UpdateUserPassword(userName, edtNewPassword->text(), errorMessage)) {
        accept();
        return;
    }
    plat::Prompt::current().warning(errorMessage);
    ClearNew();
}

// An unknown login raises before any window is built. The form lives on the stack, so its boxes
// are gone when the call returns.
bool ShowChangePasswordDialog(TdtmAccess &Access, const QString &UserName, bool RequireOldPassword, const QString &Message)
{
    if (!Access.CheckUserExists(UserName))
        throw EQvAccessError(QStringLiteral("User '") + UserName.toUpper() + QStringLiteral("' does not exist."));
    QWidget *owner = DialogOwner();
    TfrmChangePasswordDlg form(Access, owner);
    form.SetMessage(Message);
    form.SetRequireOldPassword(RequireOldPassword);
    form.SetUserName(UserName);
    return form.exec() == QDialog::Accepted;
}

bool ShowChangePasswordDialog(const QString &UserName, bool RequireOldPassword, const QString &Message)
{
    if (dtmAccess) return ShowChangePasswordDialog(*dtmAccess, UserName, RequireOldPassword, Message);
    // The local module lives until the dialog has returned, which the form's reference to it
    // needs.
    TdtmAccess access;
    return ShowChangePasswordDialog(access, UserName, RequireOldPassword, Message);
}
