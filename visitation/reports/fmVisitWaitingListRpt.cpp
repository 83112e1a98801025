/*
 * Runs the dialog that selects and prints the visit waiting list. ShowWaitingListReport sets the
 * facility and user, fills the dorm lists, clears the range texts and then runs the dialog
 * modally. The OK button and the Enter key both go through btnOKClick, which checks the input,
 * copies it into a TPXWaitingListChoice, opens qryWaitingList with it and hands that same query to
 * the report form. The Boolean it returns decides whether the dialog closes.
 */
#include "visitation/reports/fmVisitWaitingListRpt.h"

#include "booking/dmHoldmark.h"
#include "foundation/QvDateTimeFormats.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "platform/db/Dataset.h"
#include "platform/db/LongStatements.h"
#include "platform/os/Clock.h"
#include "platform/seam/BusyCursor.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"
#include "platform/ui/DateTimeEdit.h"
#include "visitation/dmVisit.h"
#include "visitation/reports/fmParlaneReports.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

// Leaves the form in its widest selection: all times ticked, both time pickers disabled, and the
// dorm lists empty until PopulateDorms runs. The query is created only when the data module and
// its database exist, so the other methods test it for null.
TfrmVisitWaitingListRpt::TfrmVisitWaitingListRpt(QWidget *parent) : TQelThemeForm(parent)
{
    setObjectName(QStringLiteral("frmVisitWaitingListRpt"));
    setWindowTitle(QStringLiteral("Select Dorm and Scheduled Time"));
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    ckAllDateTimes = new QCheckBox(QStringLiteral("&All Scheduled/Unscheduled Times"), this);
    ckAllDateTimes->setObjectName(QStringLiteral("ckAllDateTimes"));
    ckAllDateTimes->setChecked(true);
    dtpFromTime = new plat::DateTimeEdit(plat::DateTimeInput::Time, this);
    dtpFromTime->setObjectName(QStringLiteral("dtpFromTime"));
    dtpToTime = new plat::DateTimeEdit(plat::DateTimeInput::Time, this);
    dtpToTime->setObjectName(QStringLiteral("dtpToTime"));
    for (plat::DateTimeEdit *e : {dtpFromTime, dtpToTime}) {
        // Since a picker may be empty, code that compares the two times must check isNull first.
        // The event filter is what reports a picker losing focus.
        e->setAllowEmpty(true);
        e->setEnabled(false);
        e->installEventFilter(this);
    }
    // Both values carry the same date, the zero day of OLE Automation dates, because only the time
    // part is used. The defaults span the whole day, from 00:00 to 23:59:59.999.
    dtpFromTime->setValue(QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    dtpToTime->setValue(QDateTime(QDate(1899, 12, 30), QTime(23, 59, 59, 999)));
    edDormFrom = new QComboBox(this);
    edDormFrom->setObjectName(QStringLiteral("edDormFrom"));
    edDormTo = new QComboBox(this);
    edDormTo->setObjectName(QStringLiteral("edDormTo"));
    grid->addWidget(ckAllDateTimes, 0, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Time"), this), 1, 0);
    grid->addWidget(dtpFromTime, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("to"), this), 1, 2);
    grid->addWidget(dtpToTime, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Dorm"), this), 2, 0);
    grid->addWidget(edDormFrom, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("to"), this), 2, 2);
    grid->addWidget(edDormTo, 2, 3);
    layout->addLayout(grid);
    auto *printBy = new QHBoxLayout;
    ckGroupByDorm = new QCheckBox(QStringLiteral("Group By Dorm"), this);
    ckGroupByDorm->setObjectName(QStringLiteral("ckGroupByDorm"));
    ckGroupByDorm->setChecked(true);
    auto *rgOrderBy = new QGroupBox(QStringLiteral("Order By:"), this);
    rgOrderBy->setObjectName(QStringLiteral("rgOrderBy"));
    auto *order = new QHBoxLayout(rgOrderBy);
    rbInmateName = new QRadioButton(QStringLiteral("Inmate Name"), rgOrderBy);
    rbVisitorName = new QRadioButton(QStringLiteral("Visitor Name"), rgOrderBy);
    rbInmateName->setChecked(true);
    order->addWidget(rbInmateName);
    order->addWidget(rbVisitorName);
    printBy->addWidget(ckGroupByDorm);
    printBy->addWidget(rgOrderBy, 1);
    layout->addLayout(printBy);
    // This call supplies both buttons, so the text, default state and connection of btnOK must
    // come after it.
    layout->addLayout(OkCancelRow(btnOK, btnCancel, false));
    btnOK->setText(QStringLiteral("&Ok"));
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, [this] {
        if (btnOKClick()) accept();
    });
    // Connected after the box was ticked above, so that first tick does not run the handler; the
    // pickers were disabled directly instead.
    connect(ckAllDateTimes, &QCheckBox::toggled, this, [this] { ckAllDateTimesClick(); });
    if (dtmHoldmark && dtmHoldmark->dbJAIL) qryWaitingList = newQuery(this, "qryWaitingList", dtmHoldmark->dbJAIL, QString());
}

TfrmVisitWaitingListRpt::~TfrmVisitWaitingListRpt() = default;

// Needs xsFaciCode to be set beforehand. A missing query counts as no dorms: the message appears
// and the lists stay as they were.
void TfrmVisitWaitingListRpt::PopulateDorms()
{
    // The dorms the report filters on: those of the facility's current inmates.
    QStringList dorms;
    if (qryWaitingList) dorms = FacilityDorms(*qryWaitingList, xsFaciCode);
    if (dorms.isEmpty()) {
        plat::Prompt::current().information(QStringLiteral("There are no dorms to print."));
        return;
    }
    for (QComboBox *list : {edDormFrom, edDormTo}) {
        list->clear();
        // The blank entry comes first and so is the one initially selected. Blank in both lists
        // means all dorms.
        list->addItem(QString());
        list->addItems(dorms);
    }
}

void TfrmVisitWaitingListRpt::FormShow()
{
    for (QString *f : {&xsDormStart, &xsDormEnd, &xsTimeStart, &xsTimeEnd}) f->clear();
}

void TfrmVisitWaitingListRpt::ckAllDateTimesClick()
{
    const bool window = !ckAllDateTimes->isChecked();
    dtpFromTime->setEnabled(window);
    dtpToTime->setEnabled(window);
}

// Compares times only and raises the end to the start: 14:00 to 09:00 becomes 14:00 to 14:00. An
// empty picker leaves both alone, which lets btnOKClick refuse it.
void TfrmVisitWaitingListRpt::dtpTimeExit()
{
    if (dtpFromTime->isNull() || dtpToTime->isNull()) return;
    if (dtpToTime->value().time() < dtpFromTime->value().time()) dtpToTime->setValue(dtpFromTime->value());
}

bool TfrmVisitWaitingListRpt::eventFilter(QObject *watched, QEvent *event)
{
    // The range is corrected, and the event then still goes on to the base class, so the picker's
    // own focus handling is not swallowed.
    if (event->type() == QEvent::FocusOut && (watched == dtpFromTime || watched == dtpToTime)) dtpTimeExit();
    return TQelThemeForm::eventFilter(watched, event);
}

// Enter does the same as the OK button. The key is not passed on, as the default button could then
// run the report a second time.
void TfrmVisitWaitingListRpt::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (btnOKClick()) accept();
        return;
    }
    TQelThemeForm::keyPressEvent(event);
}

bool TfrmVisitWaitingListRpt::btnOKClick()
{
    plat::Prompt &prompt = plat::Prompt::current();
    const bool allTimes = ckAllDateTimes->isChecked();
    if (!allTimes && (dtpFromTime->isNull() || dtpToTime->isNull())) {
        prompt.warning(QStringLiteral("Range of times must be entered."));
        return false;
    }
    // The test fails when exactly one list is blank. Two blanks pass as all dorms, and two chosen
    // dorms pass as a range.
    if (edDormFrom->currentText().isEmpty() != edDormTo->currentText().isEmpty()) {
        prompt.warning(QStringLiteral("A range of dorms must be entered."));
        return false;
    }
    // Enter can arrive while a picker still has the focus, before any focus-out has corrected the
    // range, so it is corrected again here before the times are copied.
    dtpTimeExit();
    TPXWaitingListChoice choice;
    choice.allTimes = allTimes;
    choice.timeStart = dtpFromTime->value().time();
    choice.timeEnd = dtpToTime->value().time();
    choice.dormStart = edDormFrom->currentText();
    choice.dormEnd = edDormTo->currentText();
    choice.groupByDorm = ckGroupByDorm->isChecked();
    choice.orderByInmate = rbInmateName->isChecked();
    // Rebuilding the time from hour and minute drops the seconds, so the default end of
    // 23:59:59.999 becomes 23:59 in the text. The choice passed to the query keeps the full value.
    xsTimeStart = QTime(choice.timeStart.hour(), choice.timeStart.minute()).toString(QvDateTimeFormats::ShortTime());
    xsTimeEnd = QTime(choice.timeEnd.hour(), choice.timeEnd.minute()).toString(QvDateTimeFormats::ShortTime());
    xsDormStart = choice.dormStart;
    xsDormEnd = choice.dormEnd;
    if (!qryWaitingList) return false;
    try {
        // Both objects last to the end of the try block, so they cover the print as well as the
        // query.
        plat::BusyCursor busy;
        const plat::LongStatements mayRunLong;
        OpenWaitingListReport(*qryWaitingList, xsFaciCode, choice, plat::Clock::current().now());
        if (qryWaitingList->isEmpty()) {
            prompt.information(QStringLiteral("There are no records that match your search."));
            return false;
        }
        hide();
        // Reached only with rows to print, and written before printing starts. dtmHoldmark cannot
        // have been null when the query was created, which is why it is not tested here.
        dtmHoldmark->WriteHoldmarkTransLog(QString(), QString(), QString(), QStringLiteral("Waiting List Report"),
                                           QStringLiteral("HMVisitWaiting"), etPrint);
        TfrmParlaneReports reports;
        // The report reads the dialog's own open query rather than a copy, so the query may be
        // closed only after Print returns.
        reports.dbpWatchLog.setDataset(qryWaitingList);
        reports.UserName = xsUserName;
        // One blank bound is enough to test, because the check above let through only both or
        // neither. A range reads like "A thru C".
        reports.ForDorm = xsDormStart.isEmpty() ? QStringLiteral("All Dorms") : xsDormStart + QStringLiteral(" thru ") + xsDormEnd;
        reports.ScheduledFrom = allTimes ? QStringLiteral("All") : QTime(choice.timeStart.hour(), choice.timeStart.minute()).toString(QStringLiteral("hh:mm"));
        reports.ScheduledTo = allTimes ? QStringLiteral("All") : QTime(choice.timeEnd.hour(), choice.timeEnd.minute()).toString(QStringLiteral("hh:mm"));
        // Grouping selects the layout here, whereas the inmate or visitor order went to the query
        // inside the choice.
        reports.Print(choice.groupByDorm ? QStringLiteral("rptWaitingListByDorm") : QStringLiteral("rptWaitingList"));
        qryWaitingList->close();
        return true;
    } catch (const std::exception &) {
        // A failure is shown; the dialog then closes, as after a print.
        plat::Prompt::current().warning(plat::Uncaught::messageOf(std::current_exception()));
        return true;
    }
}

void ShowWaitingListReport(const QString &FaciCode, const QString &UserName)
{
    TfrmVisitWaitingListRpt dialog(DialogOwner());
    // The facility code has to be in place before PopulateDorms, which reads it to find the dorms.
    // If none are found, the dialog still opens after the message.
    dialog.xsFaciCode = FaciCode;
    dialog.xsUserName = UserName;
    dialog.PopulateDorms();
    dialog.FormShow();
    dialog.exec();
}
