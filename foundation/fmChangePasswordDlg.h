#pragma once

#include "foundation/utThemeSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

class TdtmAccess;

// The change-password window: an optional message, the old password (when it
// is required), the new password twice and the login it is for. The password
// boxes turn input into upper case and are masked. OK checks the old password,
// the two new ones against each other and changes the password through the
// access module; the window stays open until that succeeds or is cancelled.
class TfrmChangePasswordDlg : public TQelThemeForm {
    Q_OBJECT
public:
    TfrmChangePasswordDlg(TdtmAccess &access, QWidget *parent = nullptr);

    void SetMessage(const QString &message);
    void SetRequireOldPassword(bool require);
    bool RequireOldPassword() const { return m_requireOldPassword; }
    void SetUserName(const QString &userName);

    QWidget *pnlMessage;
    QLabel *lblMessage;
    QWidget *pnlOldPassword;
    QLineEdit *edtOldPassword;
    QWidget *pnlNewPassword;
    QLineEdit *edtNewPassword;
    QLineEdit *edtConfirmPassword;
    QLineEdit *edtUserName;
    QPushButton *btnOK;
    QPushButton *btnCancel;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void btnOKClick();
    void ClearAll();
    void ClearNew();

    TdtmAccess &m_access;
    bool m_requireOldPassword = false;
};

// The change-password window for an existing login, on dtmAccess (or a module
// made for the call when there is none). True when the password was changed.
// Raises EQvAccessError when the login does not exist.
bool ShowChangePasswordDialog(const QString &UserName, bool RequireOldPassword, const QString &Message);
// The same on a given module.
bool ShowChangePasswordDialog(TdtmAccess &Access, const QString &UserName, bool RequireOldPassword,
                              const QString &Message);
