/*
 * Asks for the date and time of one scheduled visit in two pickers and passes the joined value to
 * a callback, which decides whether Save may close the dialog. ProgramScheduledVisitDialogs wraps
 * the dialog in a function for the scheduled-visit commands. The picked value leaves through the
 * callback; the function's result tells only whether the dialog was accepted.
 */
#include "visitation/dialogs/fmScheduledVisitsEdit.h"

#include "foundation/QvDateTimeFormats.h"
#include "platform/ui/DateTimeEdit.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <utility>

TfrmScheduledVisitsEdit::TfrmScheduledVisitsEdit(const QDateTime &shown, std::function<bool(const QDateTime &)> tryClose, QWidget *parent)
    : TQelThemeForm(parent), m_tryClose(std::move(tryClose))
{
    setObjectName(QStringLiteral("frmScheduledVisitsEdit"));
    setWindowTitle(QStringLiteral("Scheduled Visit"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    // Both pickers show the one value: the date of one, the time of the other.
    dtpScheduledDate = new plat::DateTimeEdit(plat::DateTimeInput::Date, this);
    dtpScheduledDate->setObjectName(QStringLiteral("dtpScheduledDate"));
    dtpScheduledDate->setAllowEmpty(true);
    dtpScheduledDate->setDisplayFormat(QvDateTimeFormats::ShortDate());
    dtpScheduledDate->setYearEpoch(1930);
    dtpScheduledTime = new plat::DateTimeEdit(plat::DateTimeInput::Time, this);
    dtpScheduledTime->setObjectName(QStringLiteral("dtpScheduledTime"));
    dtpScheduledTime->setAllowEmpty(true);
    dtpScheduledTime->setDisplayFormat(QvDateTimeFormats::ShortTime());
    // For a value at 14:30 the date picker gets that day at 00:00 and the time picker the whole
    // value. An invalid `shown` is passed on as an invalid value to both.
    dtpScheduledDate->setValue(shown.isValid() ? QDateTime(shown.date(), QTime(0, 0)) : QDateTime());
    dtpScheduledTime->setValue(shown);
    auto *dateLabel = new QLabel(QStringLiteral("Select Visit Date:"), this);
    dateLabel->setBuddy(dtpScheduledDate);
    auto *timeLabel = new QLabel(QStringLiteral("Select Visit Time:"), this);
    timeLabel->setBuddy(dtpScheduledTime);
    grid->addWidget(dateLabel, 0, 0);
    grid->addWidget(dtpScheduledDate, 0, 1);
    grid->addWidget(timeLabel, 1, 0);
    grid->addWidget(dtpScheduledTime, 1, 1);
    layout->addLayout(grid);
    // Sets both button pointers, so the naming and the connection below have to come after it.
    layout->addLayout(OkCancelRow(btnSaveAndExit, btnCancel, false));
    btnSaveAndExit->setObjectName(QStringLiteral("btnSaveAndExit"));
    btnSaveAndExit->setText(QStringLiteral("&Save"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setText(QStringLiteral("&Cancel"));
    // A refusal leaves the dialog open with the entries as they are, so they can be corrected and
    // saved again.
    connect(btnSaveAndExit, &QPushButton::clicked, this, [this] {
        if (FormCloseQuery()) accept();
    });
    resize(265, 86);
}

void TfrmScheduledVisitsEdit::showEvent(QShowEvent *event)
{
    TQelThemeForm::showEvent(event);
    dtpScheduledDate->setFocus();
}

// Takes the day from one picker and the hour and minute from the other, so 14:30:45 becomes
// 14:30:00. The day held by the time picker is ignored.
QDateTime TfrmScheduledVisitsEdit::ScheduledDateTime() const
{
    if (dtpScheduledDate->isNull() || dtpScheduledTime->isNull()) return {};
    const QTime t = dtpScheduledTime->value().time();
    // To the minute the picker shows.
    return QDateTime(dtpScheduledDate->value().date(), QTime(t.hour(), t.minute()));
}

// Without a callback every value is accepted. An invalid value, from an empty picker, is also
// handed to the callback, which has to deal with it.
bool TfrmScheduledVisitsEdit::FormCloseQuery() { return !m_tryClose || m_tryClose(ScheduledDateTime()); }

TScheduledVisitDialogs ProgramScheduledVisitDialogs()
{
    TScheduledVisitDialogs d;
    // The dialog lives only for this call, and tryClose runs while it is still open. Cancel gives
    // false.
    d.EditScheduledVisit = [](const QDateTime &shown, const std::function<bool(const QDateTime &)> &tryClose) {
        TfrmScheduledVisitsEdit dialog(shown, tryClose, DialogOwner());
        return dialog.exec() == QDialog::Accepted;
    };
    return d;
}
