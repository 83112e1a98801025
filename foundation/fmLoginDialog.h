#pragma once

#include "foundation/utThemeSupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

// The login window: user name and password (both turned into upper case, the
// password masked), the login and cancel buttons and, when the caller offers
// it, "Change password after login". It opens with the focus in the password
// when the name comes filled in, else in the name. While it is up the
// program's main window (when there is one) takes no input.
class TfrmLoginDialog : public TQelStartupForm {
    Q_OBJECT
public:
    explicit TfrmLoginDialog(QWidget *parent = nullptr);

    // Shows or hides the change-password panel.
    void SetAllowChangePassword(bool allow);

    QLabel *imgLogin;
    QLabel *lblUserName;
    QLineEdit *edtUserName;
    QLabel *lblPassword;
    QLineEdit *edtPassword;
    QWidget *pnlChangePassword;
    QCheckBox *chkChangePassword;
    QPushButton *btnLogin;
    QPushButton *btnCancel;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    QPointer<QWidget> m_disabledMainForm;
};

// The login window: UserName comes in as the name to show and goes out as
// typed, with the password and the change-password box. True when the user
// chose to log in.
bool ShowLoginDialog(const QString &Caption, bool AllowChangePassword, QString &UserName, bool &ChangePassword,
                     QString &Password);

// Puts the login and change-password windows behind the access module.
void InstallAccessDialogs();
