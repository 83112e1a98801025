/*
 * Shows one transportation move of a booking and turns the officer's clicks into calls on a
 * TTransportationRecord, which owns the queries and the saving. The constructor builds the two
 * pages, binds the editors to the move and booking queries and ties each command to a test that
 * enables it. CreateTransportationFrame then loads or appends the move and sets the user's rights
 * last. Until that call the security levels keep their "XX" defaults, so juvenile keep-from rows
 * are masked and Edit is off. Signals of the move and keep-from queries keep the commands, the
 * Close button and the keep-from comments in step with the current row.
 */
#include "legal/transport/faTrasportation.h"

#include "booking/dmHoldmark.h"
#include "booking/fmKPFROM.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/dmJAILCFG.h"
#include "foundation/dmSpellCheck.h"
#include "foundation/faJailButton.h"
#include "foundation/utThemeSupport.h"
#include "platform/db/Dataset.h"
#include "platform/seam/BusyCursor.h"
#include "platform/seam/Prompt.h"
#include "platform/ui/ActionList.h"
#include "platform/ui/BoundEditors.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateTimeEdit.h"
#include "platform/ui/NamedEditors.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using plat::checkBox;
using plat::dateTimeEdit;
using plat::lineEdit;

// Joined with a handler's name, as in "TfraTrasportation.bbEditClick", to tell bind and guard
// which procedure is running.
const QString kTransportFrame = QStringLiteral("TfraTrasportation.");
// The modal results the host closes with.
constexpr int mrCancel = 2, mrAbort = 3;

// The width follows a fixed 14 characters and not the longest entry, so a long code added later by
// keepShown does not stretch the grid of editors.
QComboBox *transportCombo(const char *name, QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(14);
    return combo;
}

// Hidden explicitly, because Qt would otherwise show a child label along with its parent. It
// appears when SetWarningFlags turns it on.
QLabel *warningLabel(const char *name, const QString &caption, QWidget *parent)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(QLatin1String(name));
    label->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    label->setAlignment(Qt::AlignCenter);
    label->setVisible(false);
    return label;
}

// Reads a cell by row number and leaves the current row where it is, which matters because the
// grid asks for cells while painting. The column is found by name without regard to case; an
// unknown name gives an invalid QVariant.
QVariant transportCell(const plat::Dataset &ds, int row, const QString &field)
{
    const QStringList names = ds.fieldNames();
    for (int i = 0; i < names.size(); ++i)
        if (names.at(i).compare(field, Qt::CaseInsensitive) == 0) return ds.valueAt(row, i);
    return {};
}

// A list of a configuration table's codes, an empty choice first.
void fill(QComboBox *combo, plat::Dataset *list, const char *field)
{
    combo->clear();
    // The blank entry goes in before the test for a null list, so a combo without a table still
    // offers an empty choice.
    combo->addItem(QString());
    if (!list) return;
    if (!list->isActive()) list->open();
    // Walks the configuration table itself, so its current row is left past the last record; code
    // that needs a certain row afterwards has to position it again.
    for (list->first(); !list->eof(); list->next()) {
        const QString code = list->fieldByName(QLatin1String(field)).asString().trimmed();
        // MatchFixedString compares without case, so of "Van 1" and "VAN 1" the first one read is
        // listed and the second skipped. Codes that are blank after trimming are left out, since
        // the empty choice already stands at the top.
        if (!code.isEmpty() && combo->findText(code, Qt::MatchFixedString) < 0) combo->addItem(code);
    }
}

// A move's value no longer listed still shows.
void keepShown(QComboBox *combo, const plat::Dataset &move, const char *field)
{
    // A closed query has no value to read. An empty one is passed over as well, unless it is being
    // edited, so that a newly inserted move still gets through.
    if (!move.isActive() || (move.isEmpty() && !move.isEditing())) return;
    const QString value = move.fieldByName(QLatin1String(field)).asString().trimmed();
    // Adds the value to the list without selecting it; showing it is left to the field binding.
    // Added values stay in the combo until it is filled again.
    if (!value.isEmpty() && combo->findText(value, Qt::MatchFixedString) < 0) combo->addItem(value);
}

} // namespace

TfraTrasportation::TfraTrasportation(TdtmHoldmark &Holdmark, QWidget *parent) : QFrame(parent), FHoldmark(Holdmark)
{
    setObjectName(QStringLiteral("fraTrasportation"));
    // The record is a child of the frame and lives as long as it does, so the lambdas below may
    // hold pointers to its queries and a reference to its Security.
    FRecord = new TTransportationRecord(Holdmark, this);
    FActions = new plat::ActionList(this);
    plat::Dataset *move = FRecord->qrySelectedInmateMoveRecord;
    plat::Dataset *booking = FRecord->qryHoldmark_HMHisto_View_SelectOne;
    plat::Dataset *keepFrom = FRecord->qryInmateKeepFromList;

    actEdit = FActions->add("actEdit", QStringLiteral("&Edit Transportation"));
    actSaveSoFar = FActions->add("actSaveSoFar", QStringLiteral("&Save So Far"));
    actViewKeepFrom = FActions->add("actViewKeepFrom", QStringLiteral("&View Keep From"));
    actSaveAndExit = FActions->add("actSaveAndExit", QStringLiteral("Save And E&xit"));
    actSpellCheck = FActions->add("actSpellCheck", QStringLiteral("Spell Chec&k"));

    // --- the record page
    auto *recordPage = new QWidget(this);
    grpInfo = new QGroupBox(QStringLiteral("Info"), recordPage);
    grpInfo->setObjectName(QStringLiteral("grpInfo"));
    dtpDate = dateTimeEdit("dtpDate", plat::DateTimeInput::Date, grpInfo);
    dtpTime = dateTimeEdit("dtpTime", plat::DateTimeInput::Time, grpInfo);
    dtpSchMovDate = dateTimeEdit("dtpSchMovDate", plat::DateTimeInput::Date, grpInfo);
    dtpSchMovTime = dateTimeEdit("dtpSchMovTime", plat::DateTimeInput::Time, grpInfo);
    cboDest = transportCombo("cboDest", grpInfo);
    cboJudge = transportCombo("cboJudge", grpInfo);
    cboVehicle = transportCombo("cboVehicle", grpInfo);
    cboCourt = transportCombo("cboCourt", grpInfo);
    edtCity = lineEdit("edtCity", grpInfo);
    edtState = lineEdit("edtState", grpInfo);
    chkFirstAppear = checkBox("chkFirstAppear", QStringLiteral("First Appearance "), grpInfo);
    chkTransReq = checkBox("chkTransReq", QStringLiteral("Transportation Required?"), grpInfo);
    chkCompleted = checkBox("chkCompleted", QStringLiteral("Completed"), grpInfo);
    chkCanceled = checkBox("chkCanceled", QStringLiteral("Canceled"), grpInfo);
    edtBookNo = lineEdit("edtBookNo", grpInfo);
    edtVornId = lineEdit("edtVornId", grpInfo);
    edtFName = lineEdit("edtFName", grpInfo);
    edtLName = lineEdit("edtLName", grpInfo);
    edtMName = lineEdit("edtMName", grpInfo);
    edtTitle = lineEdit("edtTitle", grpInfo);
    edtRace = lineEdit("edtRace", grpInfo);
    edtSex = lineEdit("edtSex", grpInfo);
    dtpDOB = dateTimeEdit("dtpDOB", plat::DateTimeInput::Date, grpInfo);
    edtSSN = lineEdit("edtSSN", grpInfo);

    auto *info = new QGridLayout(grpInfo);
    int cell = 0;
    // Captioned editors in order, four to a line.
    const auto place = [&](const QString &caption, QWidget *editor) {
        // Each editor takes two grid columns, the caption and then the control. Cell 9 (State),
        // for example, is row 9 / 4 = 2 and column (9 % 4) * 2 = 2, so its caption sits in column
        // 2 and its editor in column 3.
        const int row = cell / 4, column = (cell % 4) * 2;
        info->addWidget(plat::labelFor(caption, editor), row, column);
        info->addWidget(editor, row, column + 1);
        ++cell;
    };
    place(QStringLiteral("Entry Date"), dtpDate);
    place(QStringLiteral("Entry Time"), dtpTime);
    place(QStringLiteral("Scheduled Date"), dtpSchMovDate);
    place(QStringLiteral("Scheduled Time"), dtpSchMovTime);
    place(QStringLiteral("Destination"), cboDest);
    place(QStringLiteral("Judge To Be Seen"), cboJudge);
    place(QStringLiteral("Vehicle Used"), cboVehicle);
    place(QStringLiteral("Court"), cboCourt);
    place(QStringLiteral("City"), edtCity);
    place(QStringLiteral("State"), edtState);
    auto *flags = new QHBoxLayout;
    for (QCheckBox *b : {chkFirstAppear, chkTransReq, chkCompleted, chkCanceled}) flags->addWidget(b);
    flags->addStretch(1);
    // The ten editors so far fill cells 0 to 9, which are rows 0 to 2, so the check boxes get row
    // 3 across all eight columns. An eleventh or twelfth editor would still fit above; a
    // thirteenth would land on this row.
    info->addLayout(flags, 3, 0, 1, 8);
    // Cell 16 is row 16 / 4 = 4, the first row below the check boxes, where the read-only person
    // data starts. Change it together with the row number of the flags.
    cell = 16;
    place(QStringLiteral("Book No."), edtBookNo);
    place(QStringLiteral("MNI No."), edtVornId);
    place(QStringLiteral("First Name"), edtFName);
    place(QStringLiteral("Last Name"), edtLName);
    place(QStringLiteral("Middle Name"), edtMName);
    place(QStringLiteral("Title"), edtTitle);
    place(QStringLiteral("Race"), edtRace);
    place(QStringLiteral("Sex"), edtSex);
    place(QStringLiteral("DOB"), dtpDOB);
    place(QStringLiteral("SSN"), edtSSN);
    // The odd columns hold the editors, so they share the spare width and the captions keep their
    // natural size.
    for (int c : {1, 3, 5, 7}) info->setColumnStretch(c, 1);

    auto *keepFromLabel = new QLabel(QStringLiteral("Keep From:"), recordPage);
    dgrdKeepFrom = new plat::DataGrid(QStringLiteral("dgrdKeepFrom"),
                                      {{QStringLiteral("KPF_BOOKNO"), QStringLiteral("Book No."), QStringLiteral("Inmate Numbers"), plat::GridColumn::Text, 12},
                                       {QStringLiteral("KPF_MNINO"), QStringLiteral("MNI No."), QStringLiteral("Inmate Numbers"), plat::GridColumn::Text, 12},
                                       {QStringLiteral("LNAME"), QStringLiteral("Last Name"), QStringLiteral("Name"), plat::GridColumn::Text, 16},
                                       {QStringLiteral("FNAME"), QStringLiteral("First Name"), QStringLiteral("Name"), plat::GridColumn::Text, 14},
                                       {QStringLiteral("MNAME"), QStringLiteral("Middle Name"), QStringLiteral("Name"), plat::GridColumn::Text, 12},
                                       {QStringLiteral("FACILITY"), QStringLiteral("Facility"), QStringLiteral("Location"), plat::GridColumn::Text, 20},
                                       {QStringLiteral("CELLNO"), QStringLiteral("Cell No."), QStringLiteral("Location"), plat::GridColumn::Text, 10}},
                                      recordPage);
    dgrdKeepFrom->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The grid asks KeepFromCell about each cell, which is how a masked juvenile row hides its
    // text without any change to the data.
    dgrdKeepFrom->setCellLook([this](int row, const QString &field, int role) { return KeepFromCell(row, field, role); });
    mmoKeepFromComments = new QPlainTextEdit(recordPage);
    mmoKeepFromComments->setObjectName(QStringLiteral("mmoKeepFromComments"));
    mmoKeepFromComments->setReadOnly(true);
    mmoKeepFromComments->setMaximumHeight(70);
    auto *recordLayout = new QVBoxLayout(recordPage);
    recordLayout->addWidget(grpInfo);
    recordLayout->addWidget(keepFromLabel);
    recordLayout->addWidget(dgrdKeepFrom, 1);
    recordLayout->addWidget(mmoKeepFromComments);

    // --- the comments page
    auto *commentsPage = new QWidget(this);
    grpComments = new QGroupBox(QStringLiteral("Comments"), commentsPage);
    grpComments->setObjectName(QStringLiteral("grpComments"));
    mmoComments = new QPlainTextEdit(grpComments);
    mmoComments->setObjectName(QStringLiteral("mmoComments"));
    mmoComments->setAccessibleName(grpComments->title());
    auto *commentsLayout = new QVBoxLayout(grpComments);
    commentsLayout->addWidget(mmoComments);
    auto *commentsPageLayout = new QVBoxLayout(commentsPage);
    commentsPageLayout->addWidget(grpComments);

    pgctrlMove = new QTabWidget(this);
    pgctrlMove->setObjectName(QStringLiteral("pgctrlMove"));
    // The order of the tabs matters: the spell check command and bbEditClick take index 1 to be
    // the comments page, and InitializeMoveRecordSecurity returns to index 0.
    pgctrlMove->addTab(recordPage, QStringLiteral("Record"));
    pgctrlMove->addTab(commentsPage, QStringLiteral("Comments"));

    // --- the command panel and the warnings
    bbEdit = plat::ActionList::button("bbEdit", actEdit->text(), actEdit, this);
    bbSaveMoveRecord = plat::ActionList::button("bbSaveMoveRecord", actSaveSoFar->text(), actSaveSoFar, this);
    bbViewKeepFrom = plat::ActionList::button("bbViewKeepFrom", actViewKeepFrom->text(), actViewKeepFrom, this);
    bbSaveAndExit = plat::ActionList::button("bbSaveAndExit", actSaveAndExit->text(), actSaveAndExit, this);
    bbSpellCheck = plat::ActionList::button("bbSpellCheck", actSpellCheck->text(), actSpellCheck, this);
    fraClose = new TfraJailButton(this);
    fraClose->setObjectName(QStringLiteral("fraClose"));
    fraClose->SetAppSetsModalResults(true);
    lblEscapeRisk = warningLabel("lblEscapeRisk", QStringLiteral("ESCAPE RISK"), this);
    lblMedication = warningLabel("lblMedication", QStringLiteral("MEDICATION NEEDED"), this);
    lblSuicideRisk = warningLabel("lblSuicideRisk", QStringLiteral("SUICIDE RISK"), this);
    auto *side = new QVBoxLayout;
    for (QPushButton *b : {bbEdit, bbSaveMoveRecord, bbViewKeepFrom, bbSaveAndExit, bbSpellCheck}) side->addWidget(b);
    side->addWidget(fraClose);
    side->addSpacing(12);
    for (QLabel *l : {lblEscapeRisk, lblMedication, lblSuicideRisk}) side->addWidget(l);
    side->addStretch(1);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(pgctrlMove, 1);
    layout->addLayout(side);

    // --- bindings
    FillLists();
    // Before the lists' bindings show the move: a value no longer configured is added.
    connect(move, &plat::Dataset::reset, this, [this] {
        // Qt calls slots in the order they were connected, so this connection has to stay above
        // the bindField calls. Made after them, a combo could be asked to show a value that is not
        // in its list yet.
        plat::Dataset &m = *FRecord->qrySelectedInmateMoveRecord;
        for (auto [combo, field] : {std::pair{cboDest, "DEST"}, {cboJudge, "JUDGE"}, {cboVehicle, "VEHICLE"}, {cboCourt, "COURT"}})
            keepShown(combo, m, field);
    });
    // The entry date and time are shown but not typed, while the scheduled date and time below
    // stay open to the officer.
    plat::bindField(dtpDate, move, QStringLiteral("DATE"))->setReadOnly(true);
    plat::bindField(dtpTime, move, QStringLiteral("TIME"))->setReadOnly(true);
    plat::bindField(dtpSchMovDate, move, QStringLiteral("SCHMOVDATE"));
    plat::bindField(dtpSchMovTime, move, QStringLiteral("SCHMOVTIME"));
    for (auto [combo, field] : {std::pair{cboDest, "DEST"}, {cboJudge, "JUDGE"}, {cboVehicle, "VEHICLE"}, {cboCourt, "COURT"}})
        plat::bindField(combo, move, QLatin1String(field));
    // City and state come from the chosen court through cboCourtCloseUp, so they are not typed
    // here.
    plat::bindField(edtCity, move, QStringLiteral("CITY"))->setReadOnly(true);
    plat::bindField(edtState, move, QStringLiteral("STATE"))->setReadOnly(true);
    for (auto [box, field] : {std::pair{chkFirstAppear, "FIRSTAPPEAR"}, {chkTransReq, "TRANSREQ"}})
        plat::bindField(box, move, QLatin1String(field), 1, 0);
    // The marks follow their own rights as well as the row.
    FCompletedBinding = plat::bindField(chkCompleted, move, QStringLiteral("COMPLETE"), 1, 0);
    FCanceledBinding = plat::bindField(chkCanceled, move, QStringLiteral("CANCELED"), 1, 0);
    // Both marks start locked, and InitializeMoveRecordSecurity opens each one when its own level
    // is "FA". The right to edit the move does not unlock them.
    FCompletedBinding->setReadOnly(true);
    FCanceledBinding->setReadOnly(true);
    plat::bindField(mmoComments, move, QStringLiteral("COMMENTS"));
    for (auto [edit, field] : {std::pair{edtBookNo, "BOOKNO"}, {edtVornId, "VORNID"}, {edtFName, "FNAME"}, {edtLName, "LNAME"},
                               {edtMName, "MNAME"}, {edtTitle, "TITLE"}, {edtRace, "RACE"}, {edtSex, "SEX"}, {edtSSN, "SSN"}})
        plat::bindField(edit, booking, QLatin1String(field))->setReadOnly(true);
    plat::bindField(dtpDOB, booking, QStringLiteral("DOB"))->setReadOnly(true);
    dgrdKeepFrom->setDataSet(keepFrom);

    // Read-only until "&Edit Transportation"; a locked panel says so over its controls.
    for (QWidget *w : std::initializer_list<QWidget *>{grpInfo, grpComments}) {
        // Disabling the group box disables the editors inside it in one step. bbEditClick enables
        // both boxes and clears the hint.
        w->setEnabled(false);
        w->setToolTip(TTransportationSecurity::EditFirstWhy());
    }

    // --- commands
    const TTransportationSecurity &s = FRecord->Security;
    FActions->bind(actEdit, [this] { bbEditClick(); }, [&s] { return s.EditEnabled(); }, kTransportFrame + QStringLiteral("bbEditClick"));
    // Both save commands follow the state of the move row and not the user's rights, so a newly
    // inserted move can be saved before Edit is clicked.
    FActions->bind(actSaveSoFar, [this] { bbSaveMoveRecordClick(); }, [this] { return FRecord->Editing(); },
                   kTransportFrame + QStringLiteral("bbSaveMoveRecordClick"));
    FActions->bind(actSaveAndExit, [this] { bbSaveAndExitClick(); }, [this] { return FRecord->Editing(); },
                   kTransportFrame + QStringLiteral("bbSaveAndExitClick"));
    FActions->bind(actViewKeepFrom, [this] { bbViewKeepFromClick(); },
                   [this, keepFrom] {
                       // Tests that the query is open and has rows before looking at the current
                       // one. A masked juvenile row cannot be opened, since its details would show
                       // what the grid hides.
                       return keepFrom->isActive() && !keepFrom->isEmpty() && !KeepFromRowMasked(keepFrom->currentViewRow());
                   },
                   kTransportFrame + QStringLiteral("bbViewKeepFromClick"));
    FActions->bind(actSpellCheck, [this] { actSpellCheckExecute(); },
                   [this] { return FRecord->Editing() && pgctrlMove->currentIndex() == 1; }, kTransportFrame + QStringLiteral("actSpellCheckExecute"));
    // A disabled command says what would enable it.
    FActions->explain(actEdit, [&s] { return s.EditWhy(); });
    for (QAction *save : {actSaveSoFar, actSaveAndExit}) FActions->explain(save, [this, &s] { return s.EditingWhy(FRecord->Editing()); });
    // Gives the first obstacle that applies: the move not being edited comes before the wrong
    // page. An empty text means nothing stands in the way, so these tests must agree with the ones
    // given to bind.
    FActions->explain(actSpellCheck, [this, &s] {
        const QString why = s.EditingWhy(FRecord->Editing());
        if (!why.isEmpty()) return why;
        return pgctrlMove->currentIndex() == 1 ? QString() : QStringLiteral("Spell checking works on the comments page.");
    });
    FActions->explain(actViewKeepFrom, [this, keepFrom] {
        if (!keepFrom->isActive() || keepFrom->isEmpty()) return QStringLiteral("The inmate's keep-from list is empty.");
        return KeepFromRowMasked(keepFrom->currentViewRow()) ? QStringLiteral("The inmate's juvenile record is not shown to you.") : QString();
    });
    connect(fraClose->bbButton, &QToolButton::clicked, this,
            [this] { plat::ActionList::guard([this] { bbCLOSEClick(); }, kTransportFrame + QStringLiteral("bbCLOSEClick")); });
    // The clicked signal comes from the user and not from setChecked, so the binding can refresh
    // the box from the row without SetCompleted running again. With toggled, clearing the other
    // mark would call back into the record.
    connect(chkCompleted, &QCheckBox::clicked, this, [this](bool ticked) {
        plat::ActionList::guard([this, ticked] { FRecord->SetCompleted(ticked); }, kTransportFrame + QStringLiteral("chkCompletedClick"));
    });
    connect(chkCanceled, &QCheckBox::clicked, this, [this](bool ticked) {
        plat::ActionList::guard([this, ticked] { FRecord->SetCanceled(ticked); }, kTransportFrame + QStringLiteral("chkCanceledClick"));
    });
    // The activated signal is sent when the user picks an entry, not when the combo is changed by
    // code, so showing a stored move does not overwrite its city and state.
    connect(cboCourt, &QComboBox::activated, this,
            [this] { plat::ActionList::guard([this] { cboCourtCloseUp(); }, kTransportFrame + QStringLiteral("cboCourtCloseUp")); });
    connect(dgrdKeepFrom, &QAbstractItemView::doubleClicked, this, [this] {
        // Goes through the action and not straight to the handler, so a double click obeys the
        // same enabling test as the button.
        if (actViewKeepFrom->isEnabled()) actViewKeepFrom->trigger();
    });
    // The enabling tests read the state, the current row and the contents of these two queries, so
    // each of the three signals asks for a new look at the commands.
    for (plat::Dataset *ds : {move, keepFrom}) {
        connect(ds, &plat::Dataset::stateChanged, FActions, &plat::ActionList::scheduleUpdate);
        connect(ds, &plat::Dataset::currentChanged, FActions, &plat::ActionList::scheduleUpdate);
        connect(ds, &plat::Dataset::reset, FActions, &plat::ActionList::scheduleUpdate);
    }
    connect(move, &plat::Dataset::stateChanged, this, [this] { UpdateCloseButton(); });
    connect(move, &plat::Dataset::reset, this, [this] { UpdateCloseButton(); });
    connect(keepFrom, &plat::Dataset::currentChanged, this, [this] { ShowKeepFromComments(); });
    connect(keepFrom, &plat::Dataset::reset, this, [this] { ShowKeepFromComments(); });
    // The spell check test depends on the page shown, which no dataset signal reports.
    connect(pgctrlMove, &QTabWidget::currentChanged, FActions, &plat::ActionList::scheduleUpdate);
    UpdateCloseButton();
    FActions->update();
    // Escape and the close box of the window: changes are asked about.
    TLeaveRule leave;
    // The facts are worked out at the moment the rule is asked, so they reflect edits made since
    // the frame was built.
    leave.Facts = [this] {
        TLeaveFacts facts;
        facts.Changed = HasPendingChanges({FRecord->qrySelectedInmateMoveRecord});
        facts.CanSave = FRecord->Editing();
        return facts;
    };
    // Uses the same path as the Save And Exit button, so the question about a past date applies
    // here too, and answering No keeps the window open.
    leave.Save = [this] { plat::ActionList::guard([this] { bbSaveAndExitClick(); }, kTransportFrame + QStringLiteral("bbSaveAndExitClick")); };
    leave.Discard = [this] {
        plat::ActionList::guard(
            [this] {
                // The pending row is dropped before the host closes. For a move just added this
                // means that no row is left behind.
                FRecord->CancelRecord();
                CloseHost(mrCancel);
            },
            kTransportFrame + QStringLiteral("bbCLOSEClick"));
    };
    TQelThemeForm::SetLeaveRuleOf(this, leave);
}

// ---------------------------------------------------------------- set-up

void TfraTrasportation::FillLists()
{
    // Without the configuration module each list gets just the blank choice. The stored value of a
    // move still appears, because keepShown adds it when the move is loaded.
    if (!dtmJAILCFG) {
        for (QComboBox *c : {cboDest, cboJudge, cboVehicle, cboCourt}) c->addItem(QString());
        return;
    }
    fill(cboDest, dtmJAILCFG->tblCFGMOVE, "MOVEMENT");
    fill(cboJudge, dtmJAILCFG->tblCFGJUDGE, "JUDGE");
    fill(cboVehicle, dtmJAILCFG->tblCFGVEH, "VEHICLE");
    fill(cboCourt, dtmJAILCFG->tblCFGCOURT, "COURT");
}

bool TfraTrasportation::AddTransportationRecord(const QString &sBookNo, const QString &sInmateMNINo, const QString &sFacicode,
                                                const QString &sFacility, QString &sNewHMMOVENO, QString &sNewUniqueKey)
{
    const bool added = FRecord->AddTransportationRecord(sBookNo, sInmateMNINo, sFacicode, sFacility, sNewHMMOVENO, sNewUniqueKey);
    // The warnings are read from the booking's person data, so they are refreshed once the record
    // reports success. After a No or a failure the labels stay as they were.
    if (added) ShowWarnings();
    return added;
}

bool TfraTrasportation::InitializeMoveRecordForViewing(const QString &sSelectedInmateMoveRecordUniqueKey, const QString &sBookNo,
                                                       const QString &sInmateMNINo)
{
    const bool opened = FRecord->InitializeMoveRecordForViewing(sSelectedInmateMoveRecordUniqueKey, sBookNo, sInmateMNINo);
    if (opened) ShowWarnings();
    return opened;
}

void TfraTrasportation::InitializeMoveRecordSecurity(const QString &sUserName, bool bInmateIsRelease, bool bViewOnlyMode,
                                                     bool bCallerIsHoldmark)
{
    pgctrlMove->setCurrentIndex(0);
    // The levels must be in place before the lines that follow, since the marks, the masking in
    // the grid, the comments and the commands are all worked out from them.
    FRecord->InitializeMoveRecordSecurity(sUserName, bInmateIsRelease, bViewOnlyMode, bCallerIsHoldmark);
    FCompletedBinding->setReadOnly(!FRecord->Security.CompletedEnabled());
    FCanceledBinding->setReadOnly(!FRecord->Security.CanceledEnabled());
    // The keep-from rows may have been drawn while the juvenile level was still "XX". The grid and
    // the comments are refreshed because a change of rights sends no dataset signal.
    dgrdKeepFrom->refreshLook();
    ShowKeepFromComments();
    FActions->update();
}

void TfraTrasportation::SetWarningFlags(bool bEscapeRiskFlag, bool bMedicationsNeededFlag, bool bSuicideRiskFlag)
{
    lblEscapeRisk->setVisible(bEscapeRiskFlag);
    lblMedication->setVisible(bMedicationsNeededFlag);
    lblSuicideRisk->setVisible(bSuicideRiskFlag);
}

void TfraTrasportation::ShowWarnings()
{
    const TMoveWarnings w = FRecord->Warnings();
    SetWarningFlags(w.EscapeRisk, w.MedicationsNeeded, w.SuicideRisk);
}

void TfraTrasportation::UpdateCloseButton()
{
    // Cancel drops the changes of a row being worked on; Close leaves.
    fraClose->SetButtonType(FRecord->Editing() ? btCancel : btClose);
}

void TfraTrasportation::CloseHost(int Result)
{
    // Closes the host when the frame sits in a QDialog. Under another kind of window, or standing
    // alone, nothing is closed and the result is dropped.
    if (auto *host = qobject_cast<QDialog *>(window())) host->done(Result);
}

// ---------------------------------------------------------------- commands

void TfraTrasportation::bbEditClick()
{
    // The boxes are enabled before the focus is set below, because Qt does not give the focus to a
    // disabled widget.
    for (QWidget *w : std::initializer_list<QWidget *>{grpInfo, grpComments}) {
        w->setEnabled(true);
        w->setToolTip(QString());
    }
    FRecord->Edit();
    if (pgctrlMove->currentIndex() == 1) mmoComments->setFocus();
    else dtpSchMovDate->setFocus();
    FActions->update();
}

void TfraTrasportation::bbSaveMoveRecordClick()
{
    // Taken before the save, because a new move may draw another number while it is stored, and
    // the old one is needed to find it in the title.
    const QString before = FRecord->MoveNo();
    TTransportationRecord::TSaveResult result;
    {
        // The inner block ends the busy cursor as soon as the save returns or throws, before the
        // warnings and the title are touched.
        plat::BusyCursor busy;
        result = FRecord->SaveMoveRecord();
    }
    // Leaves for both NothingToSave and Declined; in neither case was a row stored, so the
    // warnings and the title still hold.
    if (result != TTransportationRecord::TSaveResult::Saved) return;
    ShowWarnings();
    // A new move may have taken another number as it was stored.
    const QString after = FRecord->MoveNo();
    // The brackets are part of the search, so with 12 becoming 13 a title with "[12]" turns into
    // "[13]" while "[112]" is left alone. A title without the old number stays unchanged. A frame
    // that is its own window is skipped.
    if (after != before && window() != this)
        window()->setWindowTitle(window()->windowTitle().replace(QStringLiteral("[") + before + QStringLiteral("]"),
                                                                 QStringLiteral("[") + after + QStringLiteral("]")));
}

void TfraTrasportation::bbSaveAndExitClick()
{
    TTransportationRecord::TSaveResult result;
    {
        plat::BusyCursor busy;
        result = FRecord->SaveMoveRecord();
    }
    // A declined past date keeps the window with the edits; a failed save
    // has thrown before this.
    if (result == TTransportationRecord::TSaveResult::Declined) return;
    // NothingToSave closes the window just as Saved does. The result is 3 and not the 2 of a
    // cancelled edit, so the host can tell the two apart.
    CloseHost(mrAbort);
}

void TfraTrasportation::bbCLOSEClick()
{
    // The choice follows the caption the user clicked, which UpdateCloseButton keeps in step with
    // the state of the move row. Cancel drops the changes first and then closes with 2.
    if (fraClose->ButtonType() == btCancel) {
        FRecord->CancelRecord();
        CloseHost(mrCancel);
        return;
    }
    if (FRecord->Editing()) FRecord->qrySelectedInmateMoveRecord->post();
    CloseHost(mrAbort);
}

void TfraTrasportation::cboCourtCloseUp()
{
    const QString court = cboCourt->currentText().trimmed();
    // Both stay empty when the court is blank, is not found or the configuration module is absent.
    // The blanks are still passed on, so the previous court's city and state are not kept beside a
    // new court.
    QString city, state;
    if (dtmJAILCFG && !court.isEmpty()) {
        plat::Dataset &courts = *dtmJAILCFG->tblCFGCOURT;
        if (!courts.isActive()) courts.open();
        // Moves the current row of the shared court table, the one FillLists also reads. Case is
        // ignored, in line with how the combo drops duplicates.
        if (courts.locate(QStringLiteral("COURT"), QVariant(court), plat::Dataset::CaseInsensitive)) {
            city = courts.fieldByName(QStringLiteral("CITY")).asString();
            state = courts.fieldByName(QStringLiteral("STATE")).asString();
        }
    }
    FRecord->CourtChosen(court, city, state);
}

void TfraTrasportation::ShowKeepFromComments()
{
    // A masked row's comments stay hidden too.
    const plat::Dataset &k = *FRecord->qryInmateKeepFromList;
    // Runs whenever the current keep-from row or the list changes. An empty or closed list clears
    // the box, so the comments of an earlier row do not linger.
    const bool shown = k.isActive() && !k.isEmpty() && !KeepFromRowMasked(k.currentViewRow());
    mmoKeepFromComments->setPlainText(shown ? k.fieldByName(QStringLiteral("KPFROM_COMMENTS")).asString() : QString());
}

bool TfraTrasportation::KeepFromRowMasked(int Row) const
{
    const plat::Dataset &k = *FRecord->qryInmateKeepFromList;
    // The row number comes from the grid or from the current position and may be -1 or beyond the
    // end. Such a row has no data to mask, so the answer is false before any cell is read.
    if (!k.isActive() || Row < 0 || Row >= k.rowCountForView()) return false;
    // A row with JUVENILE 1 is masked while the level is "XX" and shown at any other level; a row
    // with 0 is shown at every level.
    return FRecord->Security.MasksJuvenile(transportCell(k, Row, QStringLiteral("JUVENILE")).toInt() != 0);
}

std::optional<QVariant> TfraTrasportation::KeepFromCell(int Row, const QString &Field, int Role) const
{
    // No value means that the grid's own look stands. Roles other than the text pass through here,
    // so colours and alignment of a masked row stay as they are.
    if (Role != Qt::DisplayRole || !KeepFromRowMasked(Row)) return std::nullopt;
    // Only the text changes: the facility reads "[JUVENILE]", the rest nothing.
    return Field.compare(u"FACILITY", Qt::CaseInsensitive) == 0 ? QVariant(QStringLiteral("[JUVENILE]")) : QVariant(QString());
}

void TfraTrasportation::bbViewKeepFromClick()
{
    plat::Dataset &k = *FRecord->qryInmateKeepFromList;
    // The same test as the one that enables the action, made again at the moment of use, so a
    // masked or absent row is not opened even if the handler is reached another way.
    if (!k.isActive() || k.isEmpty() || KeepFromRowMasked(k.currentViewRow())) return;
    const TTransportationSecurity &s = FRecord->Security;
    // The row is handed over by its key. Without the "FA" run level, or on a locked record, the
    // details open for viewing only.
    ViewKPFromRec(k.fieldByName(QStringLiteral("UNIQUEKEY")).asString(), s.FCallerUserName, s.KeepFromViewOnly(), false);
    // Read again after the details close, so that the list picks up what may have been changed
    // there.
    RefreshDataSet(k);
}

void TfraTrasportation::actSpellCheckExecute()
{
    // Comments made up of spaces or line breaks count as none.
    if (mmoComments->toPlainText().trimmed().isEmpty()) {
        plat::Prompt::current().information(QStringLiteral("There are no comments to spell check."));
        return;
    }
    // The checker may replace words, so it is started only while the comments can be typed in.
    if (!mmoComments->isReadOnly() && grpComments->isEnabled()) TdtmSpellCheck::CheckSpelling(mmoComments);
}

void TfraTrasportation::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    // Qt sends a show event each time the frame reappears, so the flag keeps the checker from
    // being set up again for the same editor.
    if (!FSpellChecking) {
        TdtmSpellCheck::InitializeSpellChecker(FHoldmark.xsHMUserName, mmoComments);
        FSpellChecking = true;
    }
}

// ---------------------------------------------------------------- the host

QWidget *CreateTransportationFrame(QWidget *Owner, bool InAddMode, QString &MoveNo, QString &UniqueKey)
{
    // Without the booking module there is no booking to work on, and the caller gets a null
    // pointer. It gets the same when the user declines a new move or the move cannot be opened, so
    // the result has to be tested.
    if (!dtmHoldmark) return nullptr;
    TdtmHoldmark &m = *dtmHoldmark;
    auto *frame = new TfraTrasportation(m, Owner);
    // In add mode MoveNo and UniqueKey are filled in for the caller. In view mode UniqueKey says
    // which move to open, and MoveNo is left as it came.
    const bool ready = InAddMode ? frame->AddTransportationRecord(m.xsHMNO, m.xsHMMNINO, m.xsFacilityID, m.xsFacilityDesc, MoveNo, UniqueKey)
                                 : frame->InitializeMoveRecordForViewing(UniqueKey, m.xsHMNO, m.xsHMMNINO);
    if (!ready) {
        // The frame already belongs to Owner, so without the delete an unusable one would stay
        // among its children until Owner itself goes.
        delete frame;
        return nullptr;
    }
    // The booking module is named as the caller, so Edit depends on the HOLDMARK run level and not
    // the JAILTRANS one.
    frame->InitializeMoveRecordSecurity(m.xsHMUserName, m.xbIsRelease, m.xbViewMode, true);
    return frame;
}
