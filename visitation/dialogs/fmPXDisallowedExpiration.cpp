/*
 * Lets the officer set when a disallowed visitor may come again, and bundles the dialogs used by
 * the visitor commands. ShowDisallowedExpiration copies Props into the editors, runs the dialog
 * and copies the values back on OK; the OK button closes only when CloseQuery agrees.
 * ProgramVisitorCommandDialogs fills a struct of callables with this dialog and its siblings, so a
 * command can ask its question without naming a window class.
 */
#include "visitation/dialogs/fmPXDisallowedExpiration.h"

#include "visitation/dialogs/AddVisitorMessagesForm.h"
#include "visitation/dialogs/InmateBanLisConfirmationForm.h"
#include "visitation/dialogs/fmPXBanVisitorsDur.h"
#include "visitation/dialogs/fmPXMemoDialog.h"

#include "platform/os/Clock.h"
#include "platform/seam/Prompt.h"
#include "platform/ui/DateTimeEdit.h"

#include <QGridLayout>
#include <QVBoxLayout>

TfrmPXDisallowedExpiration::TfrmPXDisallowedExpiration(QWidget *parent) : TQelThemeForm(parent)
{
    setObjectName(QStringLiteral("frmPXDisallowedExpiration"));
    setWindowTitle(QStringLiteral("Disallowed Visitation Expiration"));
    resize(598, 318);
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    edtDisallowedExpirationDate = new plat::DateTimeEdit(plat::DateTimeInput::Date, this);
    edtDisallowedExpirationDate->setObjectName(QStringLiteral("edtDisallowedExpirationDate"));
    edtDisallowedExpirationDate->setAllowEmpty(true);
    edtDisallowedExpirationDate->setYearEpoch(1930);
    edtExpirationTime = new plat::DateTimeEdit(plat::DateTimeInput::Time, this);
    edtExpirationTime->setObjectName(QStringLiteral("edtExpirationTime"));
    edtExpirationTime->setAllowEmpty(true);
    dbREDisallowedComment = new QPlainTextEdit(this);
    dbREDisallowedComment->setObjectName(QStringLiteral("dbREDisallowedComment"));
    grid->addWidget(new QLabel(QStringLiteral("Expiration Date: "), this), 0, 0);
    grid->addWidget(edtDisallowedExpirationDate, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Expiration Time: "), this), 1, 0);
    grid->addWidget(edtExpirationTime, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Comment:"), this), 2, 0, Qt::AlignTop);
    grid->addWidget(dbREDisallowedComment, 2, 1);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid, 1);
    // OkCancelRow fills btnOK and btnCancel, so btnOK can be captioned and connected only after
    // it.
    layout->addLayout(OkCancelRow(btnOK, btnCancel, false));
    btnOK->setText(QStringLiteral("Ok"));
    connect(btnOK, &QPushButton::clicked, this, [this] {
        if (CloseQuery()) accept();
    });
}

bool TfrmPXDisallowedExpiration::CloseQuery()
{
    // Both checks run, so one click can bring two warnings: a past date with no time draws the
    // missing-entry message and then the date message. An empty date draws only the first. The
    // time is not compared with the clock, as the date must already lie after today.
    bool ok = true;
    plat::Prompt &prompt = plat::Prompt::current();
    if (edtDisallowedExpirationDate->isNull() || edtExpirationTime->isNull()) {
        prompt.warning(QStringLiteral("Expiration Date and Time must be entered."));
        ok = false;
    }
    if (!edtDisallowedExpirationDate->isNull() && edtDisallowedExpirationDate->value().date() <= plat::Clock::current().today()) {
        prompt.warning(QStringLiteral("Expiration Date must be set to a date in the future."));
        ok = false;
    }
    return ok;
}

void ShowDisallowedExpiration(TDisallowProperties &Props, bool &Cancelled)
{
    // Cleared first, so a true left by the caller cannot be taken for a cancel.
    Cancelled = false;
    TfrmPXDisallowedExpiration dialog(DialogOwner());
    // An invalid stored date opens as an empty editor. One that has passed is still shown, but OK
    // refuses it until it is changed.
    dialog.edtDisallowedExpirationDate->setValue(Props.ExpirationDate.isValid() ? QDateTime(Props.ExpirationDate, QTime(0, 0)) : QDateTime());
    // The editor takes a full date-time, so the time rides on a fixed date that is dropped again
    // by time() below.
    dialog.edtExpirationTime->setValue(Props.ExpirationTime.isValid() ? QDateTime(QDate(1899, 12, 30), Props.ExpirationTime) : QDateTime());
    dialog.dbREDisallowedComment->setPlainText(Props.Comments);
    if (dialog.exec() != QDialog::Accepted) {
        // Props keeps its old values here, since it is written only after OK.
        Cancelled = true;
        return;
    }
    Props.ExpirationDate = dialog.edtDisallowedExpirationDate->value().date();
    Props.ExpirationTime = dialog.edtExpirationTime->value().time();
    Props.Comments = dialog.dbREDisallowedComment->toPlainText();
}

TVisitorCommandDialogs ProgramVisitorCommandDialogs()
{
    TVisitorCommandDialogs d;
    d.ShowDisallowedExpiration = [](const TDisallowProperties &props) -> std::optional<TDisallowProperties> {
        // Works on a copy because props is const; the in-out parameter and the cancel flag are
        // turned into an optional.
        TDisallowProperties chosen = props;
        bool cancelled = false;
        ShowDisallowedExpiration(chosen, cancelled);
        if (cancelled) return std::nullopt;
        return chosen;
    };
    // Wrapped in a lambda because EditMemoText has a third, defaulted parameter, and a default is
    // lost when a function is stored directly.
    d.EditMemo = [](const QString &caption, const QString &text) { return EditMemoText(caption, text); };
    d.ShowAddVisitorWarnings = ShowAddVisitorWarnings;
    d.ConfirmVisitorBan = ConfirmVisitorBan;
    d.BanDuration = ShowBanDuration;
    return d;
}
