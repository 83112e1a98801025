/*
 * Asks for a moment, or for a time of day, in a modal form. The free functions fill the form's
 * fields, run it and read the control afterwards; OK passes through bbOKClick, which keeps the
 * form open while the entry lies in a forbidden future. The form refuses future times unless told
 * otherwise, so GetTimeEntry gets that check by leaving the flag alone, while the
 * GetTimeStampEntry overloads without the flag switch it off.
 */
#include "foundation/fmTimeStampEntry.h"

#include "foundation/QvDateTimeEntry.h"
#include "foundation/QvDateTimeFormats.h"
#include "platform/os/Clock.h"
#include "platform/seam/Prompt.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>

TfrmTimeStampEntry::TfrmTimeStampEntry(QWidget *parent) : TQelThemeForm(parent)
{
    SetPosition(TFormPosition::ScreenCenter);

    lbInstructions = new QLabel(this);
    lbInstructions->setObjectName("lbInstructions");
    lbInstructions->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lbInstructions->setWordWrap(true);
    lbInstructions->setMinimumHeight(40);

    lbDateAndTime = new QLabel(tr("Date and Time:"), this);
    lbDateAndTime->setObjectName("lbDateAndTime");

    DateTimeControl = new plat::DateTimeEdit(this);
    DateTimeControl->setObjectName("DateTimeControl");
    DateTimeControl->setDisplayFormat(QvDateTimeFormats::ShortDateTime());
    DateTimeControl->setYearEpoch(1950);
    // The field starts blank and may stay so; a caller's default is put in later.
    DateTimeControl->setAllowEmpty(true);
    DateTimeControl->clearValue();
    lbDateAndTime->setBuddy(DateTimeControl);


    auto *fields = new QGridLayout;
    fields->addWidget(lbInstructions, 0, 0, 1, 2);
    fields->addWidget(lbDateAndTime, 1, 0);
    fields->addWidget(DateTimeControl, 1, 1);
    // Fills in bbOK and bbCancel, so it has to come before the connect.
    QHBoxLayout *buttons = OkCancelRow(bbOK, bbCancel, false);
    connect(bbOK, &QPushButton::clicked, this, &TfrmTimeStampEntry::bbOKClick);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    // The window follows the layout's size and can't be dragged larger; with the width held at
    // 300, long instructions wrap and add height.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    lbInstructions->setFixedWidth(300);
}

void TfrmTimeStampEntry::SetTimeOnly()
{
    DateTimeControl->setAllowEmpty(false);
    DateTimeControl->setDisplayFormat(QvDateTimeFormats::ShortTime());
    bbCancel->hide();
}

namespace {

// A moment as an editor of that format shows it: an editor without seconds
// compares at the minute, so the minute shown as now is never in the future.
QDateTime asShown(const QDateTime &moment, const QString &format)
{
    // At 14:05:30 an entry of 14:05:50 passes when the format has no seconds (both count as 14:05)
    // but is refused when it has them.
    if (format.contains(u's')) return moment;
    const QTime t = moment.time();
    return QDateTime(moment.date(), QTime(t.hour(), t.minute()));
}

} // namespace

void TfrmTimeStampEntry::bbOKClick()
{
    const QDateTime entered = DateTimeControl->value();
    const QString format = DateTimeControl->displayFormat();
    // An entry that isn't valid skips the check and is accepted as it is.
    if (!FAllowFutureTimes && entered.isValid() &&
        asShown(entered, format) > asShown(plat::Clock::current().now(), format)) {
        plat::Prompt::current().information(tr("Entered Date/Time cannot be in the future"));
        return;
    }
    accept();
}

// ---------------------------------------------------------------------------

namespace {

plat::Button modalResult(int code) { return code == QDialog::Accepted ? plat::Button::Ok : plat::Button::Cancel; }

} // namespace

plat::Button GetTimeStampEntry(const QString &Caption, const QString &Instructions, QDateTime &DateTime,
                               bool AllowFutureTimes, const QDateTime &Default)
{
    TfrmTimeStampEntry form(DialogOwner());
    form.setWindowTitle(Caption);
    form.lbInstructions->setText(Instructions);
    form.FAllowFutureTimes = AllowFutureTimes;
    if (Default.isValid()) form.DateTimeControl->setValue(Default);
    const int result = form.exec();
    // Written after a cancel as well, so the caller has to look at the result before using
    // DateTime.
    DateTime = form.DateTimeControl->value();
    return modalResult(result);
}

plat::Button GetTimeStampEntry(const QString &Caption, const QString &Instructions, QDateTime &DateTime,
                               const QDateTime &Default)
{
    return GetTimeStampEntry(Caption, Instructions, DateTime, true, Default);
}

// The invalid default leaves the field blank.
plat::Button GetTimeStampEntry(const QString &Caption, const QString &Instructions, QDateTime &DateTime)
{
    return GetTimeStampEntry(Caption, Instructions, DateTime, true, QDateTime());
}

// An invalid result means cancelled. An invalid Default starts the field at the current time.
QDateTime GetTimeEntry(const QString &Caption, const QString &Instructions, const QDateTime &Default)
{
    TfrmTimeStampEntry form(DialogOwner());
    form.setWindowTitle(Caption);
    form.lbInstructions->setText(Instructions);
    // Future times stay refused: a visit cannot begin or end later than now.
    form.DateTimeControl->setValue(Default.isValid() ? Default : plat::Clock::current().now());
    form.SetTimeOnly();
    // Escape and the close box cancel: the time the dialog shows (perhaps one
    // it refused) is not an answer.
    if (form.exec() != QDialog::Accepted) return {};
    return form.DateTimeControl->value();
}
