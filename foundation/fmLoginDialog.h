#pragma once

#include "foundation/utThemeSupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

// The login window: user name and password (both turned into upper case, the
// password masked), the login and cancel buttons and, when the caller offers
// it, "Change password after login". While it is up the program's main window
// (when there is one) takes no input.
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
