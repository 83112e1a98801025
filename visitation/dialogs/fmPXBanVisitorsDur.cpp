/*
 * Asks how long a visitor ban lasts and hands back the terms. ShowBanDuration runs the dialog; its
 * OK button calls actOkExecute, which checks the input, stores the result in m_terms and lets the
 * dialog accept only when it returns true. The terms are therefore read only after an accepted
 * run.
 */
#include "visitation/dialogs/fmPXBanVisitorsDur.h"

#include "platform/os/Clock.h"
#include "platform/seam/Prompt.h"
#include "platform/ui/DateTimeEdit.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

TfrmPXBanVisitorsDur::TfrmPXBanVisitorsDur(QWidget *parent) : TQelThemeForm(parent)
{
    setObjectName(QStringLiteral("frmPXBanVisitorsDur"));
    setWindowTitle(QStringLiteral("Visitor Ban Duration"));
    resize(253, 101);
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    ddtpExpireDate = new plat::DateTimeEdit(plat::DateTimeInput::Date, this);
    ddtpExpireDate->setObjectName(QStringLiteral("ddtpExpireDate"));
    ddtpExpireDate->setAllowEmpty(true);
    ddtpExpireDate->setYearEpoch(1930);
    // Starts without a date, so actOkExecute can tell that none was entered.
    ddtpExpireDate->setValue(QDateTime());
    cbxPermanentBan = new QCheckBox(QStringLiteral("Permanently Ban this visitor?"), this);
    cbxPermanentBan->setObjectName(QStringLiteral("cbxPermanentBan"));
    // The caption stands left of the box.
    cbxPermanentBan->setLayoutDirection(Qt::RightToLeft);
    grid->addWidget(new QLabel(QStringLiteral("Expiration Date:"), this), 0, 0);
    grid->addWidget(ddtpExpireDate, 0, 1);
    grid->addWidget(cbxPermanentBan, 1, 0, 1, 2);
    layout->addLayout(grid);
    // OkCancelRow fills bbOK and bbCancel, so their captions and the connection below must come
    // after it.
    layout->addLayout(OkCancelRow(bbOK, bbCancel, false));
    bbOK->setText(QStringLiteral("&OK"));
    bbCancel->setText(QStringLiteral("&Cancel"));
    connect(bbOK, &QPushButton::clicked, this, [this] {
        if (actOkExecute()) accept();
    });
}

bool TfrmPXBanVisitorsDur::actOkExecute()
{
    plat::Prompt &prompt = plat::Prompt::current();
    const bool permanent = cbxPermanentBan->isChecked();
    if (ddtpExpireDate->isNull() && !permanent) {
        prompt.warning(QStringLiteral("Must enter a date or select permanent ban."));
        ddtpExpireDate->setFocus();
        return false;
    }
    if (permanent) {
        // A leftover date is no reason to refuse: the officer is told, the field is emptied and
        // the ban is still taken as permanent in the same click.
        if (!ddtpExpireDate->isNull()) {
            prompt.warning(QStringLiteral("No date is needed for permanently banned visitors."));
            ddtpExpireDate->setValue(QDateTime());
        }
        m_terms = {true, QDateTime()};
        return true;
    }
    // A ban that ends today or earlier would never count, and nothing could lift it from the banned page.
    const QDate until = ddtpExpireDate->value().date();
    if (until <= plat::Clock::current().today()) {
        prompt.warning(QStringLiteral("Expiration Date must be set to a date in the future."));
        ddtpExpireDate->setFocus();
        return false;
    }
    // Kept as midnight at the start of the chosen day. If today is the 10th, the 10th is refused
    // and the 11th is stored as the 11th at 00:00.
    m_terms = {false, QDateTime(until, QTime(0, 0))};
    return true;
}

std::optional<TBanTerms> ShowBanDuration()
{
    TfrmPXBanVisitorsDur dialog(DialogOwner());
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Terms();
}
