/*
 * Runs the dialog that moves a booking to another agency's billing and lets its billing periods be
 * corrected. The dialog holds the controls and decides when commands are enabled, while
 * TJurisdictionChange does the saving, editing, deleting and clearing on the booking module and
 * the periods module. The constructor opens the rules before it binds the grid and fills the
 * agency list, and binds the commands last. Changes in the controls, the grid's editing state or
 * the periods query schedule a new look at the commands. ShowChangeJurisdiction is the way in and
 * reports what the constructor throws.
 */
#include "booking/fmChangeJurisdiction.h"

#include "booking/dmHoldmark.h"
#include "booking/dmJurisdictionHistory.h"
#include "booking/utJurisdictionChange.h"
#include "foundation/QvConfigInfo.h"
#include "foundation/QvDateTimeFormats.h"
#include "foundation/QvMSAccess.h"
#include "foundation/dmSpellCheck.h"
#include "foundation/fmMemoDialog.h"
#include "platform/db/Dataset.h"
#include "platform/os/Clock.h"
#include "platform/seam/BusyCursor.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"
#include "platform/ui/ActionList.h"
#include "platform/ui/DataGrid.h"

#include <QApplication>
#include <QFormLayout>
#include <QKeyEvent>
#include <QStyledItemDelegate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

const QString kProcedure = QStringLiteral(" / procedure: TfrmChangeJurisdiction.");

// Must be called inside a catch block, as it takes the exception from std::current_exception. The
// handler's name completes the procedure text, for example TfrmChangeJurisdiction.FormShow.
void warn(const QString &handler)
{
    plat::Prompt::current().warning(plat::Uncaught::toldText(std::current_exception(), kProcedure + handler));
}

// The grid's code lookup: a period's agency is picked by its abbreviation.
class AgencyCodeDelegate : public QStyledItemDelegate {
public:
    // Only a reference to the agency list is kept, so the dataset has to outlive the delegate.
    AgencyCodeDelegate(plat::Dataset &agencies, QObject *parent) : QStyledItemDelegate(parent), m_agencies(agencies) {}

    // Offers a blank entry and then one abbreviation per agency. Filling the box moves the cursor
    // of the shared agency dataset to its end, so nothing may count on that dataset's current row
    // afterwards.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *box = new QComboBox(parent);
        box->setFrame(false);
        box->addItem(QString());
        for (m_agencies.first(); !m_agencies.eof(); m_agencies.next())
            box->addItem(m_agencies.fieldByName(QStringLiteral("Org_Abbrev")).asString());
        return box;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *box = static_cast<QComboBox *>(editor);
        // The stored code is trimmed because the search wants an exact match. A code not in the
        // list gives -1, which qMax turns into 0, the blank entry.
        box->setCurrentIndex(qMax(0, box->findText(index.data(Qt::EditRole).toString().trimmed())));
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        model->setData(index, static_cast<QComboBox *>(editor)->currentText(), Qt::EditRole);
    }

private:
    plat::Dataset &m_agencies;
};

} // namespace

// Builds the window in an order that matters: the modules and rules first, then the controls, then
// the data, and last the command conditions, which ask the rules and the controls.
TfrmChangeJurisdiction::TfrmChangeJurisdiction(QWidget *parent) : TQelThemeForm(parent)
{
    setObjectName(QStringLiteral("frmChangeJurisdiction"));
    setWindowTitle(QStringLiteral("Change Inmate Jurisdiction"));
    SetPosition(TFormPosition::ScreenCenter);
    if (!dtmHoldmark) throw EHoldmarkError(QStringLiteral("The booking module is not open."));
    // Sharing the booking module's configuration keeps the periods module from making one of its
    // own.
    FPeriods = new TdtmJurisdictionHistory(this, dtmHoldmark->QvConfigInfo);
    // Makes the module known to the rest of the program while the window exists; the destructor
    // takes it back.
    dtmJurisdictionHistory = FPeriods;
    FRules = new TJurisdictionChange(*dtmHoldmark, *FPeriods, this);
    FActions = new plat::ActionList(this);
    actSave = FActions->add("actSave", QStringLiteral("&Save"));
    actSpellCheck = FActions->add("actSpellCheck", QStringLiteral("Spell Chec&k"));
    actEditRecord = FActions->add("actEditRecord", QStringLiteral("&Edit Record"));
    actSaveChanges = FActions->add("actSaveChanges", QStringLiteral("S&ave Changes"));
    actDeleteRecord = FActions->add("actDeleteRecord", QStringLiteral("&Delete Record"));
    actClearJurisdiction = FActions->add("actClearJurisdiction", QStringLiteral("Clear &Jurisdiction and Terminate Billing"));

    auto *change = new QGroupBox(QStringLiteral("New Jurisdiction"), this);
    change->setObjectName(QStringLiteral("grpNewJurisdiction"));
    auto *form = new QFormLayout(change);
    dblcAgency = new QComboBox(change);
    dblcAgency->setObjectName(QStringLiteral("dblcAgency"));
    lblEffectiveDate = new QLabel(QStringLiteral("Effective Date"), change);
    lblEffectiveTime = new QLabel(QStringLiteral("Effective Time"), change);
    dtpEffectiveDate = new QDateEdit(change);
    dtpEffectiveDate->setObjectName(QStringLiteral("dtpEffectiveDate"));
    dtpEffectiveDate->setCalendarPopup(true);
    dtpEffectiveDate->setDisplayFormat(QvDateTimeFormats::ShortDate());
    dtpEffectiveTime = new QTimeEdit(change);
    dtpEffectiveTime->setObjectName(QStringLiteral("dtpEffectiveTime"));
    dtpEffectiveTime->setDisplayFormat(QvDateTimeFormats::ShortTime());
    mmoTransferComments = new QPlainTextEdit(change);
    mmoTransferComments->setObjectName(QStringLiteral("mmoTransferComments"));
    form->addRow(QStringLiteral("Jurisdiction"), dblcAgency);
    form->addRow(lblEffectiveDate, dtpEffectiveDate);
    form->addRow(lblEffectiveTime, dtpEffectiveTime);
    form->addRow(QStringLiteral("Transfer Comments"), mmoTransferComments);

    grdJurisdictionHistory = new plat::DataGrid(
        QStringLiteral("grdJurisdictionHistory"),
        {{QStringLiteral("JurisdictionCode"), QStringLiteral("Jurisdiction Code")},
         {QStringLiteral("StartDate"), QStringLiteral("Start Date")},
         {QStringLiteral("StartTime"), QStringLiteral("Start Time")},
         {QStringLiteral("EndDate"), QStringLiteral("End Date")},
         {QStringLiteral("EndTime"), QStringLiteral("End Time")},
         {QStringLiteral("Comments"), QStringLiteral("Comments (double-click to view)"), {}, plat::GridColumn::Text, 40}},
        this);
    // The grid starts without cell editing; the GridEditingChanged handler below switches it on
    // and off as the rules begin and end an edit.
    grdJurisdictionHistory->setEditTriggers(QAbstractItemView::NoEditTriggers);

    btnSave = plat::ActionList::button("btnSave", actSave->text(), actSave, this);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnSpellCheck = plat::ActionList::button("btnSpellCheck", actSpellCheck->text(), actSpellCheck, this);
    btnEditRecord = plat::ActionList::button("btnEditRecord", actEditRecord->text(), actEditRecord, this);
    btnSaveChanges = plat::ActionList::button("btnSaveChanges", actSaveChanges->text(), actSaveChanges, this);
    btnDeleteRecord = plat::ActionList::button("btnDeleteRecord", actDeleteRecord->text(), actDeleteRecord, this);
    btnClearJurisdiction =
        plat::ActionList::button("btnClearJurisdiction", actClearJurisdiction->text(), actClearJurisdiction, this);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmChangeJurisdiction::btnCancelClick);

    auto *changeButtons = new QHBoxLayout;
    changeButtons->addWidget(btnSpellCheck);
    changeButtons->addStretch(1);
    changeButtons->addWidget(btnSave);
    changeButtons->addWidget(btnCancel);
    auto *gridButtons = new QHBoxLayout;
    gridButtons->addWidget(btnEditRecord);
    gridButtons->addWidget(btnSaveChanges);
    gridButtons->addWidget(btnDeleteRecord);
    gridButtons->addStretch(1);
    gridButtons->addWidget(btnClearJurisdiction);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(change);
    layout->addLayout(changeButtons);
    layout->addWidget(grdJurisdictionHistory, 1);
    layout->addLayout(gridButtons);
    resize(760, 560);

    // A booking or list that cannot be read ends here; the opener reports it.
    FRules->Open();
    // Comes after Open, because the grid, the code lookup and the agency box all show what the
    // rules have read.
    grdJurisdictionHistory->setDataSource(FPeriods->dsJurisdictionHistory);
    // An edited period is written only the rules' way, also when the grid leaves its row.
    grdJurisdictionHistory->setRowWriter([this] { return FRules->SaveChanges(); });
    // Column 0 is JurisdictionCode, the first in the grid's column list; moving that column means
    // changing the number here too. Without full access no lookup is installed.
    if (FRules->FullAccess())
        grdJurisdictionHistory->setItemDelegateForColumn(0, new AgencyCodeDelegate(*FRules->qryCfgAgncy_Select, grdJurisdictionHistory));
    grdJurisdictionHistory->installEventFilter(this);
    connect(grdJurisdictionHistory, &QAbstractItemView::doubleClicked, this, &TfrmChangeJurisdiction::ViewComments);
    connect(FRules, &TJurisdictionChange::GridEditingChanged, this, [this](bool editing) {
        grdJurisdictionHistory->setEditable(editing);
        FActions->scheduleUpdate();
    });
    // The delete command depends on the query's own editing state, so a change of that state must
    // refresh the commands as well.
    connect(FPeriods->qryJurisdictionHistory_Select, &plat::Dataset::stateChanged, FActions, &plat::ActionList::scheduleUpdate);
    plat::Dataset &agencies = *FRules->qryCfgAgncy_Select;
    // The blank first entry carries empty data and stands for no agency chosen. The others show
    // Org and carry Org_Abbrev, which btnSaveClick passes on as name and code.
    dblcAgency->addItem(QString(), QString());
    for (agencies.first(); !agencies.eof(); agencies.next())
        dblcAgency->addItem(agencies.fieldByName(QStringLiteral("Org")).asString(),
                            agencies.fieldByName(QStringLiteral("Org_Abbrev")).asString());
    // Connected only after the box is filled, since adding the first item already changes the
    // current index. ResetControls then calls AgencyChanged itself.
    connect(dblcAgency, &QComboBox::currentIndexChanged, this, [this] { AgencyChanged(); });
    ResetControls();

    FActions->bind(actSave, [this] { btnSaveClick(); }, [this] { return FRules->FullAccess() && AgencyChosen(); });
    FActions->bind(actSpellCheck, [this] { actSpellCheckExecute(); },
                   [this] { return FRules->FullAccess() && !mmoTransferComments->toPlainText().trimmed().isEmpty(); });
    FActions->bind(actEditRecord, [this] { actEditRecordExecute(); },
                   [this] { return FRules->FullAccess() && FRules->HasPeriods() && !FRules->GridEditing(); });
    FActions->bind(actSaveChanges, [this] { actSaveChangesExecute(); },
                   [this] { return FRules->FullAccess() && FRules->GridEditing(); });
    // Deleting waits until the periods query is out of its editing state, so a half-edited row is
    // not removed.
    FActions->bind(actDeleteRecord, [this] { actDeleteRecordExecute(); }, [this] {
        return FRules->FullAccess() && FRules->HasPeriods() && !FPeriods->qryJurisdictionHistory_Select->isEditing();
    });
    // Needs both a period and a booking billed to another agency; the explanation below tells
    // which of the two is missing.
    FActions->bind(actClearJurisdiction, [this] { actClearJurisdictionExecute(); },
                   [this] { return FRules->FullAccess() && FRules->HasPeriods() && FRules->OtherCounty(); });
    // A disabled command says what would enable it: the rights first, then the state.
    const auto why = [this](const QString &state) {
        // An empty answer from FullAccessWhy lets the state's reason through; otherwise the
        // missing rights are the reason shown.
        const QString rights = FRules->FullAccessWhy();
        return rights.isEmpty() ? state : rights;
    };
    FActions->explain(actSave, [why] { return why(QStringLiteral("Choose the agency to bill first.")); });
    FActions->explain(actSpellCheck, [why] { return why(QStringLiteral("There are no comments to spell check.")); });
    // With the rights in place, Edit is disabled either by an edit in progress or by an empty
    // list, so ruling out the first leaves the second.
    FActions->explain(actEditRecord, [this, why] {
        return why(FRules->GridEditing() ? QStringLiteral("The period is being edited already.") : QStringLiteral("There is no period to edit."));
    });
    FActions->explain(actSaveChanges, [why] { return why(QStringLiteral("Click \"Edit Record\" first.")); });
    FActions->explain(actDeleteRecord, [this, why] {
        return why(FRules->HasPeriods() ? QStringLiteral("Save or drop the period's changes first.") : QStringLiteral("There is no period to delete."));
    });
    FActions->explain(actClearJurisdiction, [this, why] {
        return why(FRules->HasPeriods() ? QStringLiteral("The booking is billed to no other agency.") : QStringLiteral("There is no period to end."));
    });
    // Typing alone does not touch the rules, so the spell check command needs this signal to
    // follow the text.
    connect(mmoTransferComments, &QPlainTextEdit::textChanged, FActions, &plat::ActionList::scheduleUpdate);
    FActions->update();
}

TfrmChangeJurisdiction::~TfrmChangeJurisdiction()
{
    // The pointer is cleared only if it still names this window's module. It happens before the
    // base class destroys the child objects, so it never points at a deleted module in between.
    if (dtmJurisdictionHistory == FPeriods) dtmJurisdictionHistory = nullptr;
}

// The test is on the abbreviation, not the name: the blank entry and an agency without an
// abbreviation both count as none chosen.
bool TfrmChangeJurisdiction::AgencyChosen() const { return !dblcAgency->currentData().toString().isEmpty(); }

// Puts the entry controls back to a fresh change: the clock's now, no agency and no comments,
// enabled only with full access. Used when the window opens and after the last period is deleted.
void TfrmChangeJurisdiction::ResetControls()
{
    const QDateTime now = plat::Clock::current().now();
    dtpEffectiveDate->setDate(now.date());
    dtpEffectiveTime->setTime(now.time());
    const bool full = FRules->FullAccess();
    {
        // Blocked so that AgencyChanged does not run while the other controls are half reset. The
        // call at the end runs it once, also when the index was 0 already and no signal would
        // come.
        const QSignalBlocker block(dblcAgency);
        dblcAgency->setCurrentIndex(0);
    }
    mmoTransferComments->clear();
    dblcAgency->setEnabled(full);
    dtpEffectiveDate->setEnabled(full);
    dtpEffectiveTime->setEnabled(full);
    mmoTransferComments->setEnabled(full);
    AgencyChanged();
}

void TfrmChangeJurisdiction::AgencyChanged()
{
    // The pickers show only while an agency is chosen.
    const bool chosen = AgencyChosen();
    // The casts give the list one element type, which labels and editors would not share
    // otherwise.
    for (QWidget *w : {static_cast<QWidget *>(lblEffectiveDate), static_cast<QWidget *>(lblEffectiveTime),
                       static_cast<QWidget *>(dtpEffectiveDate), static_cast<QWidget *>(dtpEffectiveTime)})
        w->setVisible(chosen);
    // Choosing an agency leads straight on to the comments, unless they are disabled and could not
    // take the focus.
    if (chosen && mmoTransferComments->isEnabled()) mmoTransferComments->setFocus();
    FActions->scheduleUpdate();
}

void TfrmChangeJurisdiction::showEvent(QShowEvent *event)
{
    TQelThemeForm::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored, and must not set up the spell checker again.
    if (FShown || event->spontaneous()) return;
    // Set before the attempt, so a spell checker that fails to start is reported once and not
    // tried again at the next show.
    FShown = true;
    try {
        if (FRules->FullAccess()) TdtmSpellCheck::InitializeSpellChecker(dtmHoldmark->xsHMUserName, mmoTransferComments);
    } catch (...) {
        // Exceptions must not travel out of an event handler into Qt, so a failure ends as a
        // warning and the window stays usable.
        warn(QStringLiteral("FormShow"));
    }
}

void TfrmChangeJurisdiction::btnSaveClick()
{
    // Asked again here, so that saving does not rest on the button's enabled state alone.
    if (!FRules->FullAccess() || !AgencyChosen()) return;
    plat::BusyCursor busy;
    // Seconds are dropped from the picked time: 14:37:52 is saved as 14:37:00.
    const QDateTime effective(dtpEffectiveDate->date(), QTime(dtpEffectiveTime->time().hour(), dtpEffectiveTime->time().minute()));
    const TJurisdictionChange::TResult result = FRules->Save(dblcAgency->currentData().toString(), dblcAgency->currentText(),
                                                             effective, mmoTransferComments->toPlainText());
    // A refused date leaves the window open for another; otherwise it closes with OK.
    if (result == TJurisdictionChange::TResult::Saved || result == TJurisdictionChange::TResult::Unchanged) accept();
}

void TfrmChangeJurisdiction::btnCancelClick()
{
    // The rules are told first, while the window is still open. The end then goes straight to
    // QDialog, since the override below would only repeat the clearing.
    FRules->Cancel();
    mmoTransferComments->clear();
    mmoTransferComments->setEnabled(false);
    QDialog::reject();
}

// Escape and the window's close button arrive here through QDialog; the base call is what ends
// exec with Rejected.
void TfrmChangeJurisdiction::reject()
{
    mmoTransferComments->clear();
    mmoTransferComments->setEnabled(false);
    QDialog::reject();
}

void TfrmChangeJurisdiction::actSpellCheckExecute()
{
    // Text of nothing but spaces or line breaks counts as no comments, as in the command's
    // condition.
    if (mmoTransferComments->toPlainText().trimmed().isEmpty()) {
        plat::Prompt::current().information(QStringLiteral("There are no comments to spell check."));
        return;
    }
    TdtmSpellCheck::CheckSpelling(mmoTransferComments);
}

void TfrmChangeJurisdiction::actEditRecordExecute()
{
    // The focus moves only when the rules really began an edit, so a refusal leaves it where it
    // was.
    if (FRules->EditRecord()) grdJurisdictionHistory->setFocus();
}

// The order is the point: moving the focus to the grid makes an open cell editor commit its text,
// and only then is the row saved. Saved first, the row would lack the last cell typed.
void TfrmChangeJurisdiction::actSaveChangesExecute()
{
    if (!FRules->FullAccess()) return;
    // A cell still open gives its text to the row first.
    if (QWidget *editor = QApplication::focusWidget(); editor && grdJurisdictionHistory->isAncestorOf(editor))
        grdJurisdictionHistory->setFocus();
    plat::BusyCursor busy;
    FRules->SaveChanges();
    FActions->update();
}

// While a period is being edited, the Insert key on the grid calls the rules' InsertRecord.
// Returning true keeps the key from the grid; outside an edit the key takes its usual way.
bool TfrmChangeJurisdiction::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == grdJurisdictionHistory && event->type() == QEvent::KeyPress && FRules->GridEditing()
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Insert) {
        FRules->InsertRecord();
        return true;
    }
    return TQelThemeForm::eventFilter(watched, event);
}

void TfrmChangeJurisdiction::ViewComments(const QModelIndex &index)
{
    // The column is turned into its field through the grid's model, so the check below goes by
    // name and not by position; a grid without a model gives no field.
    const plat::Field *field = grdJurisdictionHistory->gridModel() ? grdJurisdictionHistory->gridModel()->fieldOfColumn(index.column())
                                                                    : nullptr;
    if (!field || field->name().compare(QStringLiteral("Comments"), Qt::CaseInsensitive) != 0) return;
    ShowMemoDialog(QStringLiteral("frmJurisdictionComments"), QStringLiteral("Transfer Comments"),
                   FPeriods->qryJurisdictionHistory_Select->valueAt(index.row(), field->index()).toString(), true);
}

void TfrmChangeJurisdiction::actDeleteRecordExecute()
{
    if (!FRules->FullAccess()) return;
    // Counted before the deletion, when the row is still there. With one period the entry controls
    // are reset afterwards; with two, the entries already made stay.
    const bool only = FPeriods->qryJurisdictionHistory_Select->recordCount() == 1;
    if (FRules->DeleteRecord() && only) ResetControls();
    FActions->update();
}

void TfrmChangeJurisdiction::actClearJurisdictionExecute()
{
    if (!FRules->FullAccess()) return;
    // The window closes with OK only if the rules report success; otherwise it stays open with its
    // entries.
    if (FRules->ClearJurisdiction()) accept();
}

// The form lives on the stack, so its modules go with it when exec returns. The try also covers
// the constructor, which throws when no booking module is open.
void ShowChangeJurisdiction()
{
    try {
        TfrmChangeJurisdiction form(DialogOwner());
        form.exec();
    } catch (...) {
        plat::Prompt::current().warning(
            plat::Uncaught::toldText(std::current_exception(), kProcedure + QStringLiteral("ShowChangeJurisdiction")));
    }
}
