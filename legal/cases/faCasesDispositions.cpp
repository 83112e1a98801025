// The case frame's disposition page, its commands and sorting, and the
// court transmission; the rules are TCaseDispositions'.
#include "legal/cases/faCases.h"

#include "booking/dmHoldmark.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvGridSortLib.h"
#include "legal/cases/faCasesInternal.h"
#include "platform/db/Dataset.h"
#include "platform/ui/ActionList.h"
#include "platform/ui/BoundEditors.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateTimeEdit.h"
#include "platform/ui/NamedEditors.h"

#include <QAction>
#include <QActionGroup>
#include <QColor>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using casesframe::kFrame;
using casesframe::comboBox;

// Builds the disposition page, carries out its commands and sorting, and shows how the court
// transmission stands. The grid and the record panel share one dataset, qryHMDispo, so both follow
// the same current row. The command methods hand the work to FDispositions and afterwards only
// move the page, the focus or the display. Sorting runs both ways: a menu item sorts the grid, and
// a sort of the grid ticks the matching item. The actions must exist before the page is built,
// because the buttons read their captions from them.
void TfraCases::BuildDispositionPage(QWidget *page)
{
    plat::Dataset *dispo = FHoldmark.qryHMDispo;
    using plat::GridColumn;
    // Two columns are captioned Date and two Time; the third string, Entry or Next Disposition, is
    // what tells them apart.
    dbgDispositions = new plat::DataGrid(QStringLiteral("dbgDispositions"),
                                         {{QStringLiteral("DISPODESC"), QStringLiteral("Disposition Instructions"), {}, GridColumn::Text, 30},
                                          {QStringLiteral("ENTRYDATE"), QStringLiteral("Date"), QStringLiteral("Entry")},
                                          {QStringLiteral("ENTRYTIME"), QStringLiteral("Time"), QStringLiteral("Entry")},
                                          {QStringLiteral("NEXTDISPODAY"), QStringLiteral("Date"), QStringLiteral("Next Disposition")},
                                          {QStringLiteral("NEXTDISPOTIME"), QStringLiteral("Time"), QStringLiteral("Next Disposition")},
                                          {QStringLiteral("DISPOCODE"), QStringLiteral("Code")},
                                          {QStringLiteral("DISPOCODEDESC"), QStringLiteral("Code Description"), {}, GridColumn::Text, 24},
                                          {QStringLiteral("ENTRYBYOFF"), QStringLiteral("Officer"), QStringLiteral("Entry by"), GridColumn::Text, 20},
                                          {QStringLiteral("OFFICERNO"), QStringLiteral("No"), QStringLiteral("Entry by")}},
                                         page);
    dbgDispositions->setDataSet(dispo);
    FDispoSorter = new TQvGridSorter(this, dbgDispositions);
    FDispoSorter->AltSortDefs = TCaseDispositions::AltSortDefs();
    // Runs after the sorter has sorted, so the menu tick follows a sort that did not start from
    // the menu.
    FDispoSorter->AfterSort = [this](TQvGridSorter &) { GridAfterSort(); };

    grpDispoRecPanel = new QGroupBox(page);
    grpDispoRecPanel->setObjectName(QStringLiteral("grpDispoRecPanel"));
    edtDispoDesc = plat::lineEdit("edtDispoDesc", grpDispoRecPanel);
    dtpDispoEntryDate = plat::dateTimeEdit("dtpDispoEntryDate", plat::DateTimeInput::Date, grpDispoRecPanel);
    dtpDispoEntryTime = plat::dateTimeEdit("dtpDispoEntryTime", plat::DateTimeInput::Time, grpDispoRecPanel);
    dtpNextDispoDay = plat::dateTimeEdit("dtpNextDispoDay", plat::DateTimeInput::Date, grpDispoRecPanel);
    dtpNextDispoTime = plat::dateTimeEdit("dtpNextDispoTime", plat::DateTimeInput::Time, grpDispoRecPanel);
    cmbDispoOfficer = comboBox("cmbDispoOfficer", grpDispoRecPanel);
    edtDispoOfficerNo = plat::lineEdit("edtDispoOfficerNo", grpDispoRecPanel);
    cmbDispoCode = comboBox("cmbDispoCode", grpDispoRecPanel);
    // A fixed pick list, unlike the officer list, whose text can be typed to find an item.
    cmbDispoCode->setEditable(false);
    edtDispoCodeDesc = plat::lineEdit("edtDispoCodeDesc", grpDispoRecPanel);
    mmoDispoComments = new QPlainTextEdit(grpDispoRecPanel);
    mmoDispoComments->setObjectName(QStringLiteral("mmoDispoComments"));
    mmoDispoComments->setMaximumHeight(80);
    auto *left = new QFormLayout;
    left->addRow(QStringLiteral("Short Disposition Description"), edtDispoDesc);
    left->addRow(QStringLiteral("Entry Date"), dtpDispoEntryDate);
    left->addRow(QStringLiteral("Entry Time"), dtpDispoEntryTime);
    left->addRow(QStringLiteral("Next Disposition Day"), dtpNextDispoDay);
    left->addRow(QStringLiteral("Next Disposition Time"), dtpNextDispoTime);
    auto *right = new QFormLayout;
    right->addRow(QStringLiteral("Entry by Officer"), cmbDispoOfficer);
    right->addRow(QStringLiteral("Officer No"), edtDispoOfficerNo);
    right->addRow(QStringLiteral("Dispo Code"), cmbDispoCode);
    right->addRow(QStringLiteral("Dispo Code Description"), edtDispoCodeDesc);
    auto *fields = new QHBoxLayout;
    fields->addLayout(left, 1);
    fields->addLayout(right, 1);
    auto *panel = new QVBoxLayout(grpDispoRecPanel);
    panel->addLayout(fields);
    panel->addWidget(plat::labelFor(QStringLiteral("Disposition Comments"), mmoDispoComments));
    panel->addWidget(mmoDispoComments);
    // The whole panel starts disabled, which disables the editors inside it whatever their own
    // read-only setting.
    grpDispoRecPanel->setEnabled(false);

    btnAddDispo = plat::ActionList::button("btnAddDispo", actAddNewDisposition->text(), actAddNewDisposition, page);
    btnSaveDispo = plat::ActionList::button("btnSaveDispo", actSaveDispo->text(), actSaveDispo, page);
    btnCancelDispo = plat::ActionList::button("btnCancelDispo", actCancelDisposition->text(), actCancelDisposition, page);
    btnDeleteDispo = plat::ActionList::button("btnDeleteDispo", actDeleteDisposition->text(), actDeleteDisposition, page);
    btnDispoSort = plat::ActionList::button("btnDispoSort", actDispositionSort->text(), actDispositionSort, page);
    pmDispoSort = new QMenu(btnDispoSort);
    // An action group is exclusive by default, so ticking one sort item clears the one ticked
    // before.
    auto *group = new QActionGroup(pmDispoSort);
    const QList<TCaseDispositions::TSortItem> items = TCaseDispositions::SortItems();
    for (int i = 0; i < items.size(); ++i) {
        QAction *item = pmDispoSort->addAction(items.at(i).Caption);
        item->setCheckable(true);
        group->addAction(item);
        // The index is captured by value and is the item's identity: DispositionSortChosen looks
        // it up in a fresh SortItems list, so that list must keep its order between calls.
        connect(item, &QAction::triggered, this, [this, i] { DispositionSortChosen(i); });
        mmiDispoSort.append(item);
    }
    // Ticks the third item as the starting order, so SortItems must hold at least three.
    // setChecked does not emit triggered, so this only sets the tick and sorts nothing.
    mmiDispoSort.at(2)->setChecked(true);
    btnDispoSort->setMenu(pmDispoSort);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {btnAddDispo, btnSaveDispo, btnCancelDispo, btnDeleteDispo, btnDispoSort}) buttons->addWidget(b);
    buttons->addStretch(1);

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(dbgDispositions, 1);
    layout->addWidget(grpDispoRecPanel);
    layout->addLayout(buttons);

    plat::bindField(edtDispoDesc, dispo, QStringLiteral("DISPODESC"));
    // The entry date and time are shown but cannot be typed over; the next disposition day and
    // time below stay editable.
    plat::bindField(dtpDispoEntryDate, dispo, QStringLiteral("ENTRYDATE"))->setReadOnly(true);
    plat::bindField(dtpDispoEntryTime, dispo, QStringLiteral("ENTRYTIME"))->setReadOnly(true);
    plat::bindField(dtpNextDispoDay, dispo, QStringLiteral("NEXTDISPODAY"));
    plat::bindField(dtpNextDispoTime, dispo, QStringLiteral("NEXTDISPOTIME"));
    plat::bindField(cmbDispoOfficer, dispo, QStringLiteral("ENTRYBYOFF"));
    plat::bindField(edtDispoOfficerNo, dispo, QStringLiteral("OFFICERNO"))->setReadOnly(true);
    plat::bindField(cmbDispoCode, dispo, QStringLiteral("DISPOCODE"));
    plat::bindField(edtDispoCodeDesc, dispo, QStringLiteral("DISPOCODEDESC"))->setReadOnly(true);
    plat::bindField(mmoDispoComments, dispo, QStringLiteral("DISPOCOMMENTS"));

    // activated comes only from a choice by the user, even of the item already selected. Moving to
    // another row changes the combo without running the officer rule.
    connect(cmbDispoOfficer, &QComboBox::activated, this, [this] {
        plat::ActionList::guard(
            [this] { FDispositions.OfficerChosen(cmbDispoOfficer->currentText(), cmbDispoOfficer->currentData(Qt::UserRole + 1).toString()); },
            kFrame + QStringLiteral("dlstDispoOfficerNameCloseUp"));
    });
    connect(cmbDispoCode, &QComboBox::activated, this, [this] {
        plat::ActionList::guard(
            [this] {
                // Two values travel with each item: the default user role holds the first argument
                // and the role after it the second. Whatever fills the list must set both.
                FDispositions.CodeChosen(cmbDispoCode->currentData().toString(), cmbDispoCode->currentData(Qt::UserRole + 1).toString());
            },
            kFrame + QStringLiteral("dblkpDispoCodeCloseUp"));
    });
}

// Takes the user to the officer list when the officer is what is missing; otherwise it changes
// nothing, so it can be called after any failed save.
void TfraCases::ShowDispositionOfficer()
{
    if (!FDispositions.OfficerMissing()) return;
    // setCurrentIndex emits its change signal before it returns, so the flag is up for exactly the
    // time the page-change handlers run and tells them this switch comes from the code.
    FChangingPage = true;
    pgctrlCaseRecordEdit->setCurrentIndex(pgDisposition);
    FChangingPage = false;
    cmbDispoOfficer->setFocus();
}

// A refused add leaves the page and the focus where they were. The page is switched before the
// focus is set, since an editor on a hidden tab cannot take the focus at once.
void TfraCases::actAddNewDispositionExecute()
{
    if (!FDispositions.AddNewDisposition()) return;
    pgctrlCaseRecordEdit->setCurrentIndex(pgDisposition);
    edtDispoDesc->setFocus();
}

// Returns whether the save went through, so a caller can stop on false. A failure for any reason
// other than a missing officer leaves the current page in place.
bool TfraCases::actSaveDispoExecute()
{
    if (FDispositions.SaveDispo()) return true;
    ShowDispositionOfficer();
    return false;
}

void TfraCases::actDeleteDispositionExecute()
{
    FDispositions.DeleteDisposition();
    // The deletion may change which commands apply, so the action states are worked out again.
    FActions->scheduleUpdate();
}

// Sorts by the field of the chosen menu item. The work runs inside guard, under the name
// TfraCases.mmiDispoSortClick.
void TfraCases::DispositionSortChosen(int item)
{
    plat::ActionList::guard(
        [this, item] {
            const QList<TCaseDispositions::TSortItem> items = TCaseDispositions::SortItems();
            // An index outside the list is dropped before at() is reached, which does not tolerate
            // one.
            if (item < 0 || item >= items.size()) return;
            FDispoSorter->SetSortOrder(items.at(item).Field, true);
            GridAfterSort();
        },
        kFrame + QStringLiteral("mmiDispoSortClick"));
}

// Turns the sorter's field name back into a menu index. When no item matches the field, the bounds
// test fails and the earlier tick stays.
void TfraCases::GridAfterSort()
{
    const int item = TCaseDispositions::SortItemFor(FDispoSorter->SortFieldName());
    if (item >= 0 && item < mmiDispoSort.size()) mmiDispoSort.at(item)->setChecked(true);
}

// The status is redrawn whatever the transmission came to, because ShowTransmitStatus reads the
// state afresh from FDispositions.
void TfraCases::actTransmitToCourtExecute()
{
    FDispositions.TransmitToCourt();
    ShowTransmitStatus();
}

// Sets only the colour of the status editor; its text comes from the binding to
// TransmitStatusKeyDescription on the case record page. colour.name() gives the #rrggbb form the
// style sheet needs.
void TfraCases::ShowTransmitStatus()
{
    const int status = FDispositions.CourtState().Status;
    const QColor colour = TCaseDispositions::StatusColour(status);
    edtTransmitStatus->setStyleSheet(QStringLiteral("QLineEdit { color: %1; font-weight: bold; }").arg(colour.name()));
    actTransmitToCourt->setText(QStringLiteral("Transmit To Court"));
}

// The rule decides whether to send and gets the sending as a callback. The callback clicks the
// real button, so the send takes the same path as a user's click, and a disabled button ignores
// it.
void TfraCases::CheckCaseNeedsToBESendToCourt()
{
    plat::ActionList::guard([this] { FDispositions.CheckCaseNeedsToBESendToCourt([this] { btnTransmitToCourt->click(); }); },
                            kFrame + QStringLiteral("CheckCaseNeedsToBESendToCourt"));
}
