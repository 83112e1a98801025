#pragma once

#include "foundation/utThemeSupport.h"
#include "legal/incidents/PersonStatement.h"

#include <exception>
#include <functional>

class QPlainTextEdit;
class QPushButton;
namespace plat {
class FieldBinding;
}

// "Statement": one involved person's statement in a large plain-text editor
// over the current person row, locked until "&Edit"; the close button stores
// a changed statement with its log row ("Save && E&xit") or closes. The
// incident and event windows are this window with their own size, caption
// and failure texts. It has no system menu: it closes through its buttons,
// or Escape, which asks about a changed statement.
class TfrmPersonStatement : public TQelThemeForm {
    Q_OBJECT
public:
    TfrmPersonStatement(const TPersonStatement &Statement, const char *FormName, QWidget *parent = nullptr);

    TPersonStatement &Statement() { return FStatement; }

    QWidget *pnlStatement;
    QPlainTextEdit *mmoStatement;
    QPushButton *btnEdit, *btnSpell, *btnSaveExit;

    void btnEditClick();
    void btnSaveExitClick();
    void btnSpellClick();
    // The buttons' states and the close button's caption after the row.
    void UpdateButtons();

protected:
    void showEvent(QShowEvent *event) override;
    // Escape and the close box: changes are asked about, none closes.
    void reject() override { Leave(); }
    // The set-up of the shown window: its caption and spell checking.
    virtual void FormShow();
    // The login whose learned words the spell checker uses.
    virtual QString SpellCheckUser() const = 0;
    // A command's failure told (the window stays).
    virtual void Failed(const std::exception_ptr &Error, const QString &Routine);
    // Runs a command, its failure told.
    bool Run(const std::function<void()> &Command, const QString &Routine);
    // The modal result of the close button once the statement is handled.
    virtual int CloseResult() const = 0;

    plat::FieldBinding *FBinding;
    QString FFormName;

private:
    TPersonStatement FStatement;
    bool FShown = false;
};
