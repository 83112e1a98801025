/*
 * Lets the user choose the days, log codes and order of a booking's related-entries report, then
 * prints it. The dialog owns the report object, whose qryLogCodes also feeds the grid of codes. On
 * Ok the widgets are checked and turned into a fresh choice, which RunReport uses to open the rows
 * and print them. The second static call prints one entry through the same RunReport, without
 * showing the dialog. Ticks are held by UniqueKey, so they can be put back after a sort has
 * reordered the list.
 */
#include "recordview/officerlog/fmRelatedOfficerLogRpt.h"

#include "foundation/QvGridSortLib.h"
#include "foundation/QvMSAccess.h"
#include "platform/db/Dataset.h"
#include "platform/os/Clock.h"
#include "platform/seam/BusyCursor.h"
#include "platform/seam/Prompt.h"
#include "platform/ui/ActionList.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateTimeEdit.h"
#include "recordview/officerlog/RelatedOfficerLogReport.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const QString kNoMatch = QStringLiteral("There are no records that match your search.");

// Starts disabled to match "All Dates", which starts ticked; cbAllDatesClick enables the pair. A
// picker may be left empty, so bbOkClick has to test for that.
plat::DateTimeEdit *picker(const char *Name, QWidget *Parent)
{
    auto *edit = new plat::DateTimeEdit(plat::DateTimeInput::Date, Parent);
    edit->setObjectName(QLatin1String(Name));
    edit->setAllowEmpty(true);
    edit->setEnabled(false);
    return edit;
}

} // namespace

// The report is created in the initializer list because the grid is given its qryLogCodes in the
// body. The codes are not opened here: the static call does that once the booking is set.
TfrmRelatedOfficerLogRpt::TfrmRelatedOfficerLogRpt(QWidget *parent)
    : TQelThemeForm(parent), FReport(std::make_unique<TRelatedOfficerLogReport>())
{
    setObjectName(QStringLiteral("frmRelatedOfficerLogRpt"));
    setWindowTitle(QStringLiteral("Select Date and Log Code"));
    SetPosition(TFormPosition::MainFormCenter);

    dtpFromDate = picker("dtpFromDate", this);
    dtpToDate = picker("dtpToDate", this);
    cbAllDates = new QCheckBox(QStringLiteral("&All Dates"), this);
    cbAllDates->setObjectName(QStringLiteral("cbAllDates"));
    cbAllDates->setChecked(true);
    auto *dates = new QHBoxLayout;
    dates->addWidget(new QLabel(QStringLiteral("Date"), this));
    dates->addWidget(dtpFromDate, 1);
    dates->addWidget(new QLabel(QStringLiteral("to"), this));
    dates->addWidget(dtpToDate, 1);
    dates->addSpacing(12);
    dates->addWidget(cbAllDates);

    cbAllLogCodes = new QCheckBox(QStringLiteral("All &Log Codes"), this);
    cbAllLogCodes->setObjectName(QStringLiteral("cbAllLogCodes"));
    cbAllLogCodes->setChecked(true);
    using plat::GridColumn;
    dgrLogCodes = new plat::DataGrid(QStringLiteral("dgrLogCodes"),
                                     {{QStringLiteral("Selected"), QStringLiteral("Selected"), {}, GridColumn::Mark},
                                      {QStringLiteral("LogCode"), QStringLiteral("Log Code"), {}, GridColumn::Text, 12},
                                      {QStringLiteral("CodeDesc"), QStringLiteral("Log Description"), {}, GridColumn::Text, 40}},
                                     this);
    // Ticks belong to a key, not to a row number. The sort handlers and bbOkClick rely on the same
    // column.
    dgrLogCodes->setMarkKeyField(QStringLiteral("UniqueKey"));
    dgrLogCodes->setDataSet(FReport->qryLogCodes);
    dgrLogCodes->setEnabled(false);
    dgrLogCodes->setMinimumHeight(220);
    // The footer row: the count of ticked codes under their column.
    lblSelectedFooter = new QLabel(this);
    lblSelectedFooter->setObjectName(QStringLiteral("lblSelectedFooter"));
    lblSelectedFooter->setFrameShape(QFrame::StyledPanel);
    lblSelectedFooter->setAlignment(Qt::AlignCenter);
    // Lines the count up with the "Selected" column; 60 stands in while that column reports no
    // width.
    lblSelectedFooter->setFixedWidth(dgrLogCodes->columnWidth(0) > 0 ? dgrLogCodes->columnWidth(0) : 60);
    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(0, 0, 0, 0);
    footer->addWidget(lblSelectedFooter);
    footer->addStretch(1);
    GridSorter = new TQvGridSorter(this, dgrLogCodes);
    GridSorter->AltSortDefs = {QStringLiteral("Selected=")};
    // The two hooks work as a pair: the first saves and clears the ticks, the second restores them
    // on the sorted rows.
    GridSorter->BeforeSort = [this](TQvGridSorter &) { GridBeforeSort(); };
    GridSorter->AfterSort = [this](TQvGridSorter &) { GridAfterSort(); };

    auto *order = new QGroupBox(QStringLiteral("Order &By"), this);
    order->setObjectName(QStringLiteral("rgOrderBy"));
    rbOrderByCode = new QRadioButton(QStringLiteral("Log Code"), order);
    rbOrderByCode->setObjectName(QStringLiteral("rbOrderByCode"));
    rbOrderByCode->setChecked(true);
    rbOrderByDescription = new QRadioButton(QStringLiteral("Log Description"), order);
    rbOrderByDescription->setObjectName(QStringLiteral("rbOrderByDescription"));
    auto *orderLayout = new QHBoxLayout(order);
    orderLayout->addWidget(rbOrderByCode);
    orderLayout->addWidget(rbOrderByDescription);
    orderLayout->addStretch(1);

    // "&Ok" checks and prints before the dialog closes.
    QHBoxLayout *buttons = OkCancelRow(bbOk, bbCancel, false);
    bbOk->setText(QStringLiteral("&Ok"));
    bbCancel->setText(QStringLiteral("&Cancel"));

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(dates);
    layout->addWidget(cbAllLogCodes);
    layout->addWidget(dgrLogCodes, 1);
    layout->addLayout(footer);
    layout->addWidget(order);
    layout->addLayout(buttons);
    resize(520, 460);

    connect(bbOk, &QPushButton::clicked, this, [this] { plat::ActionList::guard([this] { bbOkClick(); }); });
    // clicked is sent for a user's action, not for setChecked, so a state set from code needs a
    // direct call to the handler.
    connect(cbAllDates, &QCheckBox::clicked, this, [this] { cbAllDatesClick(); });
    connect(cbAllLogCodes, &QCheckBox::clicked, this, [this] { cbAllLogCodesClick(); });
    // Waits until editing is finished, so a half-typed date is not corrected under the user's
    // hands.
    for (plat::DateTimeEdit *date : {dtpFromDate, dtpToDate})
        connect(date, &QAbstractSpinBox::editingFinished, this, [this] { dtpDateExit(); });
    connect(dgrLogCodes, &plat::DataGrid::marksChanged, this, [this] { UpdateSelectedFooter(); });
}

TfrmRelatedOfficerLogRpt::~TfrmRelatedOfficerLogRpt() = default;

// Ticking the box again leaves the dates in the pickers, but bbOkClick does not copy them into the
// choice.
void TfrmRelatedOfficerLogRpt::cbAllDatesClick()
{
    const bool range = !cbAllDates->isChecked();
    dtpFromDate->setEnabled(range);
    dtpToDate->setEnabled(range);
    if (range) dtpFromDate->setFocus();
}

// Unticking the box starts the user from an empty selection, with 0 in the footer; ticking it
// marks the whole list again and locks it. It must run after the codes are opened, since it marks
// the rows present at that moment.
void TfrmRelatedOfficerLogRpt::cbAllLogCodesClick()
{
    if (!cbAllLogCodes->isChecked()) {
        dgrLogCodes->setEnabled(true);
        dgrLogCodes->clearMarks();
        dgrLogCodes->setFocus();
        UpdateSelectedFooter();
        return;
    }
    dgrLogCodes->setEnabled(false);
    const plat::Dataset *codes = dgrLogCodes->dataSet();
    // The marks here are for display: with "All Log Codes" on, bbOkClick leaves the choice's code
    // list empty.
    for (int row = 0; codes && row < codes->recordCount(); ++row) dgrLogCodes->setMarked(dgrLogCodes->keyOfRow(row), true);
    lblSelectedFooter->clear();
}

void TfrmRelatedOfficerLogRpt::dtpDateExit()
{
    // The end date gives way whichever picker was edited: from the 10th to the 5th becomes from
    // the 10th to the 10th. An empty picker leaves both alone.
    if (!dtpFromDate->isNull() && !dtpToDate->isNull() && dtpToDate->value().date() < dtpFromDate->value().date())
        dtpToDate->setValue(dtpFromDate->value());
}

void TfrmRelatedOfficerLogRpt::UpdateSelectedFooter()
{
    // With all codes chosen the footer stays blank, even when marking the rows reports changes to
    // the ticks.
    if (cbAllLogCodes->isChecked()) {
        lblSelectedFooter->clear();
        return;
    }
    lblSelectedFooter->setText(QString::number(dgrLogCodes->markedKeys().size()));
}

// Saves the current code and the ticks by key before the rows are reordered. GridAfterSort must
// follow, or the ticks cleared here are lost.
void TfrmRelatedOfficerLogRpt::GridBeforeSort()
{
    const plat::Dataset *codes = dgrLogCodes->dataSet();
    FCurrentUniqueKey = codes && codes->isActive() && !codes->isEmpty() ? codes->fieldByName(QStringLiteral("UniqueKey")).asString() : QString();
    FTempList = dgrLogCodes->markedKeys();
    dgrLogCodes->clearMarks();
}

void TfrmRelatedOfficerLogRpt::GridAfterSort()
{
    for (const QString &key : std::as_const(FTempList)) dgrLogCodes->setMarked(key, true);
    FTempList.clear();
    // Returns to the code that was current before the sort; without a saved key the position is
    // left as the sort set it.
    if (plat::Dataset *codes = dgrLogCodes->dataSet(); codes && !FCurrentUniqueKey.isEmpty())
        codes->locate(QStringLiteral("UniqueKey"), FCurrentUniqueKey);
    UpdateSelectedFooter();
}

// Expects the report's booking and either its log number or its choice to be set already. The
// result tells bbOkClick whether the dialog may close.
bool TfrmRelatedOfficerLogRpt::RunReport()
{
    TRelatedOfficerLogReport &r = *FReport;
    bool found = false;
    {
        // The inner block ends the busy cursor before a message or the report appears.
        plat::BusyCursor busy;
        found = r.Open();
    }
    if (!found) {
        plat::Prompt::current().information(kNoMatch);
        return false;
    }
    // Hidden only once rows are found, so a search without a match leaves the dialog up for
    // another choice.
    hide();
    r.Print();
    return true;
}

// Both checks come before the report is touched, dates first, so a user missing both is told of
// one at a time.
void TfrmRelatedOfficerLogRpt::bbOkClick()
{
    plat::Prompt &prompt = plat::Prompt::current();
    // Built anew at each click, so codes gathered in an earlier attempt without a match do not
    // pile up.
    TRelatedOfficerLogChoice choice;
    choice.AllDates = cbAllDates->isChecked();
    if (!choice.AllDates && (dtpFromDate->isNull() || dtpToDate->isNull())) {
        prompt.warning(QStringLiteral("A date range must be entered."));
        return;
    }
    choice.AllLogCodes = cbAllLogCodes->isChecked();
    const QStringList ticked = dgrLogCodes->markedKeys();
    if (!choice.AllLogCodes && ticked.isEmpty()) {
        prompt.warning(QStringLiteral("At least one log entry must be selected."));
        return;
    }
    // With all dates chosen, DateStart and DateEnd stay invalid dates and AllDates alone carries
    // the meaning.
    if (!choice.AllDates) {
        choice.DateStart = dtpFromDate->value().date();
        choice.DateEnd = dtpToDate->value().date();
    }
    // The ticked codes in the list's order.
    if (!choice.AllLogCodes) {
        plat::Dataset &codes = *FReport->qryLogCodes;
        // Column positions are looked up once, ahead of the loop over the rows.
        const int key = codes.fieldByName(QStringLiteral("UniqueKey")).index(), code = codes.fieldByName(QStringLiteral("LogCode")).index(),
                  desc = codes.fieldByName(QStringLiteral("CodeDesc")).index();
        for (int row = 0; row < codes.recordCount(); ++row)
            if (ticked.contains(codes.valueAt(row, key).toString()))
                choice.Codes << qMakePair(codes.valueAt(row, code).toString(), codes.valueAt(row, desc).toString());
    }
    choice.OrderBy = rbOrderByDescription->isChecked() ? 1 : 0;
    FReport->FChoice = choice;
    if (RunReport()) accept();
}

// The order matters: the codes are opened before they are sorted, and both come before the call
// that ticks the rows.
void TfrmRelatedOfficerLogRpt::CreateRelatedOfficerLogRpt(const QString &BookNo, const QString &UserName, bool History)
{
    TfrmRelatedOfficerLogRpt dialog(DialogOwner());
    TRelatedOfficerLogReport &r = *dialog.FReport;
    r.FBookNo = BookNo;
    r.FUserName = UserName;
    r.FHistory = History;
    const QDateTime today(plat::Clock::current().today(), QTime(0, 0));
    dialog.dtpFromDate->setValue(today);
    dialog.dtpToDate->setValue(today);
    r.OpenLogCodes();
    dialog.GridSorter->SetSortOrder(QStringLiteral("LogCode"), false);
    // The box was ticked from code, which sends no clicked, so the handler is called directly to
    // mark the codes.
    dialog.cbAllLogCodesClick();
    dialog.exec();
}

// The dialog is built just to hold the report and lend RunReport; exec is not called. The choice
// keeps its defaults, all dates and all codes, and the log number picks the entry.
void TfrmRelatedOfficerLogRpt::CreateRelatedOfficerLogRpt(const QString &BookNo, const QString &LogNo, const QString &UserName, bool History)
{
    if (LogNo.isEmpty()) return;
    TfrmRelatedOfficerLogRpt dialog(DialogOwner());
    TRelatedOfficerLogReport &r = *dialog.FReport;
    r.FBookNo = BookNo;
    r.FLogNo = LogNo;
    r.FUserName = UserName;
    r.FHistory = History;
    dialog.RunReport();
}
