/*
 * Asks for a range of days and times, and in dorm mode of dorms, then prints the watch log report
 * for it. ShowWatchLogReport sets the default range, hands the facility, dorm, watch and user to
 * the report, and only then calls SetShowDormSelection, because the dorm lists are read through
 * that report. The Ok button leads to bbOkClick, which checks the entries, opens the rows and
 * prints when there are some. The dialog owns the report, so the report and its opened rows last
 * no longer than the dialog.
 */
#include "recordview/watches/fmWatchLogRpt.h"

#include "platform/os/Clock.h"
#include "platform/seam/Prompt.h"
#include "platform/ui/ActionList.h"
#include "platform/ui/DateTimeEdit.h"
#include "recordview/watches/WatchLogReport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The pickers may be left empty, so isNull() has to be asked before a value is used, as the exit
// handlers and bbOkClick do.
plat::DateTimeEdit *picker(plat::DateTimeInput Kind, const char *Name, QWidget *Parent)
{
    auto *edit = new plat::DateTimeEdit(Kind, Parent);
    edit->setObjectName(QLatin1String(Name));
    edit->setAllowEmpty(true);
    return edit;
}

} // namespace

TfrmWatchLogRpt::TfrmWatchLogRpt(QWidget *parent) : TQelThemeForm(parent), FReport(std::make_unique<TWatchLogReport>())
{
    setObjectName(QStringLiteral("frmWatchLogRpt"));
    setWindowTitle(QStringLiteral("Select Date/Time Range"));
    SetPosition(TFormPosition::MainFormCenter);

    pnlDorm = new QWidget(this);
    pnlDorm->setObjectName(QStringLiteral("pnlDorm"));
    cbDormStart = new QComboBox(pnlDorm);
    cbDormStart->setObjectName(QStringLiteral("cbDormStart"));
    cbDormEnd = new QComboBox(pnlDorm);
    cbDormEnd->setObjectName(QStringLiteral("cbDormEnd"));
    auto *dorms = new QHBoxLayout(pnlDorm);
    dorms->setContentsMargins(0, 0, 0, 0);
    dorms->addWidget(new QLabel(QStringLiteral("Dorm"), pnlDorm));
    dorms->addWidget(cbDormStart, 1);
    dorms->addWidget(new QLabel(QStringLiteral("to"), pnlDorm));
    dorms->addWidget(cbDormEnd, 1);

    dtpDateStart = picker(plat::DateTimeInput::Date, "dtpDateStart", this);
    dtpDateEnd = picker(plat::DateTimeInput::Date, "dtpDateEnd", this);
    dtpTimeStart = picker(plat::DateTimeInput::Time, "dtpTimeStart", this);
    dtpTimeEnd = picker(plat::DateTimeInput::Time, "dtpTimeEnd", this);
    cbAllDates = new QCheckBox(QStringLiteral("&All Dates/Times"), this);
    cbAllDates->setObjectName(QStringLiteral("cbAllDates"));
    auto *range = new QGridLayout;
    range->addWidget(new QLabel(QStringLiteral("From"), this), 0, 0);
    range->addWidget(dtpDateStart, 0, 1);
    range->addWidget(dtpTimeStart, 0, 2);
    range->addWidget(new QLabel(QStringLiteral("To"), this), 1, 0);
    range->addWidget(dtpDateEnd, 1, 1);
    range->addWidget(dtpTimeEnd, 1, 2);
    range->addWidget(cbAllDates, 2, 1, 1, 2);

    bbOk = new QPushButton(QStringLiteral("&Ok"), this);
    bbOk->setObjectName(QStringLiteral("bbOk"));
    bbOk->setDefault(true);
    bbCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    bbCancel->setObjectName(QStringLiteral("bbCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(bbOk);
    buttons->addWidget(bbCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pnlDorm);
    layout->addLayout(range);
    layout->addLayout(buttons);

    connect(bbOk, &QPushButton::clicked, this, [this] { plat::ActionList::guard([this] { bbOkClick(); }); });
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
    // editingFinished comes when the field is left or Enter is pressed, not at each keystroke, so
    // a half-typed date is not corrected under the user's hands. The correction's own setValue
    // does not set it off again.
    for (plat::DateTimeEdit *date : {dtpDateStart, dtpDateEnd})
        connect(date, &QAbstractSpinBox::editingFinished, this, [this] { dtpDateExit(); });
    for (plat::DateTimeEdit *time : {dtpTimeStart, dtpTimeEnd})
        connect(time, &QAbstractSpinBox::editingFinished, this, [this] { dtpTimeExit(); });
    connect(cbAllDates, &QCheckBox::toggled, this, [this](bool checked) { cbAllDatesClick(checked); });
    // Measured once the layout is complete and before SetShowDormSelection can hide the dorm
    // panel, so the height includes that panel.
    FInitialFormHeight = sizeHint().height();
}

TfrmWatchLogRpt::~TfrmWatchLogRpt() = default;

// The report's facility must be set before this is called with true, since DormCodes() lists that
// facility's dorms. On false the message has already been shown and the caller has only to give
// up.
bool TfrmWatchLogRpt::SetShowDormSelection(bool Show)
{
    FReport->FShowDormSelection = Show;
    pnlDorm->setVisible(Show);
    setWindowTitle(Show ? QStringLiteral("Select Dorm and Date/Time") : QStringLiteral("Select Date/Time Range"));
    adjustSize();
    // Without dorm mode the two lists stay unfilled and no dorms are looked up.
    if (!Show) return true;
    const QStringList dorms = FReport->DormCodes();
    if (dorms.isEmpty()) {
        plat::Prompt::current().information(QStringLiteral("There are no dorms to print."));
        return false;
    }
    for (QComboBox *list : {cbDormStart, cbDormEnd}) {
        list->clear();
        // The blank first entry becomes the current one, so no dorm is chosen until the user picks
        // it and bbOkClick can tell that nothing was entered. Clearing first keeps a second call
        // from doubling the list.
        list->addItem(QString());
        list->addItems(dorms);
    }
    return true;
}

// Only the end is moved, never the start: from 10 May to 8 May becomes 10 May to 10 May. An empty
// date is left alone.
void TfrmWatchLogRpt::dtpDateExit()
{
    if (!dtpDateStart->isNull() && !dtpDateEnd->isNull() && dtpDateEnd->value().date() < dtpDateStart->value().date())
        dtpDateEnd->setValue(dtpDateStart->value());
}

// Times are compared only when both dates are the same day. From 22:00 on the 1st to 06:00 on the
// 2nd stands as entered, while 14:00 to 09:00 within one day becomes 14:00 to 14:00.
void TfrmWatchLogRpt::dtpTimeExit()
{
    if (dtpDateStart->isNull() || dtpDateEnd->isNull() || dtpTimeStart->isNull() || dtpTimeEnd->isNull()) return;
    if (dtpDateStart->value().date() == dtpDateEnd->value().date() && dtpTimeEnd->value().time() < dtpTimeStart->value().time())
        dtpTimeEnd->setValue(dtpTimeStart->value());
}

void TfrmWatchLogRpt::cbAllDatesClick(bool Checked)
{
    // The pickers are disabled but keep their values, so clearing the box brings the earlier range
    // back.
    for (plat::DateTimeEdit *edit : {dtpDateStart, dtpDateEnd, dtpTimeStart, dtpTimeEnd}) edit->setEnabled(!Checked);
}

void TfrmWatchLogRpt::bbOkClick()
{
    plat::Prompt &prompt = plat::Prompt::current();
    TWatchLogRange range;
    range.AllDates = cbAllDates->isChecked();
    // With all dates chosen the pickers are not read: they may be empty, and the range's days and
    // times stay null.
    if (!range.AllDates) {
        if (dtpDateStart->isNull() || dtpDateEnd->isNull()) {
            prompt.warning(QStringLiteral("Range of days must be entered."));
            return;
        }
        if (dtpTimeStart->isNull() || dtpTimeEnd->isNull()) {
            prompt.warning(QStringLiteral("Range of times must be entered."));
            return;
        }
        range.DateStart = dtpDateStart->value().date();
        range.DateEnd = dtpDateEnd->value().date();
        range.TimeStart = dtpTimeStart->value().time();
        range.TimeEnd = dtpTimeEnd->value().time();
    }
    if (FReport->FShowDormSelection) {
        if (cbDormStart->currentText().isEmpty() && cbDormEnd->currentText().isEmpty()) {
            prompt.warning(QStringLiteral("A range of dorms must be entered."));
            return;
        }
        range.DormStart = cbDormStart->currentText();
        range.DormEnd = cbDormEnd->currentText();
    }
    // Open must succeed before Print, which prints the rows it opened. When there are none, the
    // dialog stays with its entries so that the range can be changed.
    if (!FReport->Open(range)) {
        prompt.information(QStringLiteral("There are no records that match your search."));
        return;
    }
    // The dialog leaves the screen before Print brings up the report, and accept() sets its result
    // once Print has returned.
    hide();
    FReport->Print();
    accept();
}

void ShowWatchLogReport(const QString &FaciCode, const QString &DormCode, const QString &WatchLogPKey, const QString &UserName,
                        bool ShowDormSelection)
{
    TfrmWatchLogRpt dialog(DialogOwner());
    // Today is read once, so both dates are the same day even if midnight passes in between. With
    // 00:00 and 23:59:59.999 the range first offered is the whole of today.
    const QDate today = plat::Clock::current().today();
    dialog.dtpDateStart->setValue(QDateTime(today, QTime(0, 0)));
    dialog.dtpDateEnd->setValue(QDateTime(today, QTime(0, 0)));
    dialog.dtpTimeStart->setValue(QDateTime(today, QTime(0, 0)));
    dialog.dtpTimeEnd->setValue(QDateTime(today, QTime(23, 59, 59, 999)));
    TWatchLogReport &report = *dialog.FReport;
    report.xsFaciCode = FaciCode;
    report.xsDormCode = DormCode;
    report.xsWatchLogPKey = WatchLogPKey;
    report.xsUserName = UserName;
    // False means there is no dorm to offer; the user has been told, and the dialog is never run.
    if (!dialog.SetShowDormSelection(ShowDormSelection)) return;
    dialog.exec();
}
