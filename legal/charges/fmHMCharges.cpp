/*
 * Edits one charge of the current case in a modal window: a form and a grid over the same charge
 * dataset, with the comments on a second tab. Most fields are bound straight to the dataset, while
 * the two code lists, the public-record label and the long level and degree names are refilled by
 * hand whenever the current record changes. Rules on rights, saving and defaults are asked of the
 * rules object, and the commands here show the outcome on screen. The fields start locked and the
 * edit command opens them. Closing goes through done, where result 1 keeps the record as it stands
 * and any other result cancels it first.
 */
#include "legal/charges/fmHMCharges.h"

#include "booking/HoldmarkSupport.h"
#include "booking/dmHoldmark.h"
#include "foundation/FieldText.h"
#include "foundation/QvGeneralLib.h"
#include "foundation/dmJAILCFG.h"
#include "foundation/dmSpellCheck.h"
#include "platform/db/Dataset.h"
#include "platform/seam/BusyCursor.h"
#include "platform/seam/LookupDialog.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"
#include "platform/ui/ActionList.h"
#include "platform/ui/BoundEditors.h"
#include "platform/ui/DataGrid.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Prefix for the procedure names handed to the guards and command bindings, so that each one names
// this window and its handler.
const QString kWindow = QStringLiteral("TfrmHMCharges.");

// Makes a line edit owned by the given parent, with its object name equal to the member's name.
// The read-only flag here governs the widget alone; the field bindings made later carry their own.
QLineEdit *chargeEdit(const char *name, QWidget *parent, bool readOnly = false)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setReadOnly(readOnly);
    return edit;
}

} // namespace

// The order of building matters: the actions come first because the buttons take their captions
// from them, the widgets come before the bindings and signals that refer to them, and the lists
// are filled last, just before the first record is shown.
TfrmHMCharges::TfrmHMCharges(TdtmHoldmark &Holdmark, QWidget *parent) : TQelThemeForm(parent), FHoldmark(Holdmark)
{
    setObjectName(QStringLiteral("frmHMCharges"));
    SetPosition(TFormPosition::MainFormCenter);
    resize(1024, 740);
    FRules = new TChargeRules(Holdmark, this);
    FActions = new plat::ActionList(this);
    plat::Dataset *charge = Holdmark.qryCharges;

    actEditChargeRecord = FActions->add("actEditChargeRecord", QStringLiteral("&Edit Charge Record"));
    actSaveSoFar = FActions->add("actSaveSoFar", QStringLiteral("&Save So Far"));
    actSaveAndExit = FActions->add("actSaveAndExit", QStringLiteral("Save And E&xit"));
    actSpellCheck = FActions->add("actSpellCheck", QStringLiteral("Spell Chec&k"));
    actCancel = FActions->add("actCancel", QStringLiteral("Cancel"));
    actSelectCharge = FActions->add("actSelectCharge", QStringLiteral("Select Charge"));
    actAddAnotherCharge = FActions->add("actAddAnotherCharge", QStringLiteral("Add Another Charge"));
    // The hidden menu item of the statute: Ctrl+S runs "Select Charge".
    mmiStatute = FActions->add("mmiStatute", QStringLiteral("Statute"), QKeySequence(Qt::CTRL | Qt::Key_S));

    // --- the charge
    grpChargeInfo = new QGroupBox(QStringLiteral("Charge Info"), this);
    // The enabled state of this group is the lock on the charge's fields: Qt disables every child
    // along with its parent, so a single setEnabled call shuts or opens all the editors and both
    // buttons inside it. The edit command and the Ctrl+S action both rely on this.
    grpChargeInfo->setObjectName(QStringLiteral("grpChargeInfo"));
    edtFSN = chargeEdit("edtFSN", grpChargeInfo, true);
    edtFSDESC = chargeEdit("edtFSDESC", grpChargeInfo, true);
    edtFCICCODEV = chargeEdit("edtFCICCODEV", grpChargeInfo, true);
    cmbGOC = new QComboBox(grpChargeInfo);
    cmbGOC->setObjectName(QStringLiteral("cmbGOC"));
    edtGOCDESC = chargeEdit("edtGOCDESC", grpChargeInfo, true);
    edtCounts = chargeEdit("edtCounts", grpChargeInfo);
    // Four characters at most, so a count typed in digits cannot pass 9999.
    edtCounts->setMaxLength(4);
    // The filter takes away the yellow mark of a refused save once the focus leaves the box.
    edtCounts->installEventFilter(this);
    cmbStatus = new QComboBox(grpChargeInfo);
    cmbStatus->setObjectName(QStringLiteral("cmbStatus"));
    edtStatusDesc = chargeEdit("edtStatusDesc", grpChargeInfo, true);
    edtBondAmount = chargeEdit("edtBondAmount", grpChargeInfo);
    // The filter notes the amount when the box gains the focus and compares it with the text when
    // the focus leaves.
    edtBondAmount->installEventFilter(this);
    chkDV = new QCheckBox(QStringLiteral("Domestic Violence"), grpChargeInfo);
    chkDV->setObjectName(QStringLiteral("chkDV"));
    chkHC = new QCheckBox(QStringLiteral("Hate Crime"), grpChargeInfo);
    chkHC->setObjectName(QStringLiteral("chkHC"));
    chkExcludeLiveScan = new QCheckBox(QStringLiteral("Exclude from Livescan"), grpChargeInfo);
    chkExcludeLiveScan->setObjectName(QStringLiteral("chkExcludeLiveScan"));
    // The level and degree in words are kept, not shown.
    edtLevelName = chargeEdit("edtLevelName", grpChargeInfo, true);
    edtDegreeName = chargeEdit("edtDegreeName", grpChargeInfo, true);
    edtLevelName->hide();
    edtDegreeName->hide();
    btnSelectCharge = plat::ActionList::button("btnSelectCharge", actSelectCharge->text(), actSelectCharge, grpChargeInfo);
    btnAddAnotherCharge = plat::ActionList::button("btnAddAnotherCharge", actAddAnotherCharge->text(), actAddAnotherCharge, grpChargeInfo);

    auto *gocRow = new QHBoxLayout;
    gocRow->addWidget(cmbGOC);
    gocRow->addWidget(edtGOCDESC, 1);
    auto *statusRow = new QHBoxLayout;
    statusRow->addWidget(cmbStatus);
    statusRow->addWidget(edtStatusDesc, 1);
    auto *flags = new QHBoxLayout;
    for (QCheckBox *b : {chkDV, chkHC, chkExcludeLiveScan}) flags->addWidget(b);
    flags->addStretch(1);
    // A code's description beside it is named by the code's caption.
    edtGOCDESC->setAccessibleName(QStringLiteral("General Offense Code Description"));
    edtStatusDesc->setAccessibleName(QStringLiteral("Charge Status Description"));
    cmbGOC->setAccessibleName(QStringLiteral("General Offense Code"));
    cmbStatus->setAccessibleName(QStringLiteral("Charge Status"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Charge No:"), edtFSN);
    form->addRow(QStringLiteral("Charge Code:"), edtFCICCODEV);
    form->addRow(QStringLiteral("Charge Description:"), edtFSDESC);
    form->addRow(QStringLiteral("General Offense Code:"), gocRow);
    form->addRow(QStringLiteral("Counts:"), edtCounts);
    form->addRow(QStringLiteral("Charge Status:"), statusRow);
    form->addRow(QStringLiteral("Bond Amount:"), edtBondAmount);
    form->addRow(QString(), flags);
    auto *chargeButtons = new QHBoxLayout;
    chargeButtons->addWidget(btnSelectCharge);
    chargeButtons->addWidget(btnAddAnotherCharge);
    chargeButtons->addStretch(1);
    auto *info = new QVBoxLayout(grpChargeInfo);
    info->addLayout(form);
    info->addLayout(chargeButtons);

    using plat::GridColumn;
    dbgCharges = new plat::DataGrid(QStringLiteral("dbgCharges"),
                                    {{QStringLiteral("PublicRecord"), QStringLiteral("Public"), {}, GridColumn::Check},
                                     {QStringLiteral("FSN"), QStringLiteral("Statute"), {}, GridColumn::Text, 14},
                                     {QStringLiteral("FCICCODEV"), QStringLiteral("Charge Code"), {}, GridColumn::Text, 10},
                                     {QStringLiteral("FSDESC"), QStringLiteral("Charge Description"), {}, GridColumn::Text, 40},
                                     {QStringLiteral("DV"), QStringLiteral("DV ?"), {}, GridColumn::Check},
                                     {QStringLiteral("HC"), QStringLiteral("HC ?"), {}, GridColumn::Check},
                                     {QStringLiteral("COUNTS"), QStringLiteral("Counts")}},
                                    this);
    // The grid reads the same dataset as the editors, so its rows and the form above it are views
    // of the same records, not copies.
    dbgCharges->setDataSet(charge);
    dbgCharges->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Paints the PublicRecord cell green when the row's mark is not 0. Returning nullopt leaves
    // the look of every other column, role and unmarked row to the grid. The value is read by row
    // number, so painting does not move the dataset's current record, and a dataset without that
    // field simply gets no colour.
    dbgCharges->setCellLook([this](int row, const QString &field, int role) -> std::optional<QVariant> {
        if (role != Qt::BackgroundRole || field.compare(u"PublicRecord", Qt::CaseInsensitive) != 0) return std::nullopt;
        const plat::Field *mark = FHoldmark.qryCharges->findField(QStringLiteral("PublicRecord"));
        if (mark && FHoldmark.qryCharges->valueAt(row, mark->index()).toInt() != 0) return QVariant(QColor(0x00, 0xFF, 0x00));
        return std::nullopt;
    });

    auto *recordPage = new QWidget(this);
    auto *recordLayout = new QVBoxLayout(recordPage);
    recordLayout->addWidget(grpChargeInfo);
    recordLayout->addWidget(new QLabel(QStringLiteral(" You Can View Items While You Add Them Above"), recordPage));
    recordLayout->addWidget(dbgCharges, 1);

    auto *commentsPage = new QWidget(this);
    grpComments = new QGroupBox(QStringLiteral("Comments"), commentsPage);
    grpComments->setObjectName(QStringLiteral("grpComments"));
    mmoComments = new QPlainTextEdit(grpComments);
    mmoComments->setObjectName(QStringLiteral("mmoComments"));
    // The filter keeps Escape, pressed while typing comments, from reaching the window and closing
    // it.
    mmoComments->installEventFilter(this);
    mmoComments->setAccessibleName(grpComments->title());
    (new QVBoxLayout(grpComments))->addWidget(mmoComments);
    (new QVBoxLayout(commentsPage))->addWidget(grpComments);

    pgctrlCharges = new QTabWidget(this);
    pgctrlCharges->setObjectName(QStringLiteral("pgctrlCharges"));
    // The tab order is relied on by number elsewhere: index 0 is the record page and index 1 the
    // comments page. Inserting or moving a tab means changing those tests too.
    pgctrlCharges->addTab(recordPage, QStringLiteral("Charge Record"));
    pgctrlCharges->addTab(commentsPage, QStringLiteral("Charge Comments"));

    // --- the side panel
    btnEditChargeRecord = plat::ActionList::button("btnEditChargeRecord", actEditChargeRecord->text(), actEditChargeRecord, this);
    btnSaveSoFar = plat::ActionList::button("btnSaveSoFar", actSaveSoFar->text(), actSaveSoFar, this);
    btnSaveAndExit = plat::ActionList::button("btnSaveAndExit", actSaveAndExit->text(), actSaveAndExit, this);
    btnSpellCheck = plat::ActionList::button("btnSpellCheck", actSpellCheck->text(), actSpellCheck, this);
    btnCancel = plat::ActionList::button("btnCancel", actCancel->text(), actCancel, this);
    lblPublicRecord = new QLabel(this);
    lblPublicRecord->setObjectName(QStringLiteral("lblPublicRecord"));
    lblPublicRecord->setToolTip(QStringLiteral("Double Click Set Record Public or Not"));
    lblPublicRecord->setAlignment(Qt::AlignCenter);
    lblPublicRecord->setAutoFillBackground(true);
    QFont labelFont = lblPublicRecord->font();
    labelFont.setPointSize(10);
    lblPublicRecord->setFont(labelFont);
    // QLabel has no double-click signal, so the event filter watches for the double click that
    // toggles the mark.
    lblPublicRecord->installEventFilter(this);
    auto *side = new QVBoxLayout;
    for (QPushButton *b : {btnEditChargeRecord, btnSaveSoFar, btnSaveAndExit, btnSpellCheck}) side->addWidget(b);
    side->addWidget(lblPublicRecord);
    side->addStretch(1);
    side->addWidget(btnCancel);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(pgctrlCharges, 1);
    layout->addLayout(side);

    // --- bindings
    plat::bindField(edtFSN, charge, QStringLiteral("FSN"))->setReadOnly(true);
    plat::bindField(edtFSDESC, charge, QStringLiteral("FSDESC"))->setReadOnly(true);
    plat::bindField(edtFCICCODEV, charge, QStringLiteral("FCICCODEV"))->setReadOnly(true);
    plat::bindField(edtGOCDESC, charge, QStringLiteral("GOCDESC"))->setReadOnly(true);
    plat::bindField(edtStatusDesc, charge, QStringLiteral("STATUSDESC"))->setReadOnly(true);
    plat::bindField(edtCounts, charge, QStringLiteral("COUNTS"));
    plat::bindField(edtBondAmount, charge, QStringLiteral("BondChargeAmount"));
    plat::bindField(chkDV, charge, QStringLiteral("DV"));
    plat::bindField(chkHC, charge, QStringLiteral("HC"));
    plat::bindField(chkExcludeLiveScan, charge, QStringLiteral("ExcludeFromLiveScan"));
    // This binding is kept in a member because the comments box lies outside the charge group:
    // disabling that group does not lock it, so the edit command has to release the binding
    // itself.
    FCommentsBinding = plat::bindField(mmoComments, charge, QStringLiteral("COMMENTS"));
    FCommentsBinding->setReadOnly(true);

    // Read-only until "&Edit Charge Record".
    grpChargeInfo->setEnabled(false);

    // --- commands
    auto state = [this] {
        // Built afresh at each call, so the enabling rules and their explanations see the dataset
        // and the tab as they are now. The rules object cannot know which tab is showing, so the
        // window adds that.
        TChargeEditorState s = FRules->ModuleState();
        s.CommentsTab = pgctrlCharges->currentIndex() == 1;
        return s;
    };
    FActions->bind(actEditChargeRecord, [this] { actEditChargeRecordExecute(); }, [state] { return TChargeRules::MayChange(state()); },
                   kWindow + QStringLiteral("actEditChargeRecordExecute"));
    FActions->bind(actSaveSoFar, [this] { actSaveSoFarExecute(); }, [state] { return TChargeRules::MayChange(state()); },
                   QStringLiteral("SaveRecord"));
    FActions->bind(actSaveAndExit, [this] { actSaveAndExitExecute(); }, [state] { return TChargeRules::MayChange(state()); },
                   kWindow + QStringLiteral("actSaveAndExitExecute"));
    FActions->bind(actSpellCheck, [this] { actSpellCheckExecute(); }, [state] { return TChargeRules::SpellCheckEnabled(state()); },
                   kWindow + QStringLiteral("actSpellCheckExecute"));
    FActions->bind(actCancel, [this] { actCancelExecute(); }, {}, kWindow + QStringLiteral("actCancelExecute"));
    FActions->bind(actSelectCharge, [this] { SelectCharge(); }, {}, kWindow + QStringLiteral("mmiStatueClick"));
    // The shortcut's action is not a child of the group and stays live while the group is
    // disabled, so the lock is tested here. Without the test Ctrl+S could change the statute
    // before editing was opened.
    FActions->bind(mmiStatute, [this] { if (grpChargeInfo->isEnabled()) SelectCharge(); }, {}, kWindow + QStringLiteral("mmiStatueClick"));
    FActions->bind(actAddAnotherCharge, [this] { actAddAnotherChargeExecute(); }, {},
                   kWindow + QStringLiteral("btnAddAnotherChargeClick"));
    for (QAction *change : {actEditChargeRecord, actSaveSoFar, actSaveAndExit})
        FActions->explain(change, [state] { return TChargeRules::MayChangeWhy(state()); });
    FActions->explain(actSpellCheck, [state] { return TChargeRules::SpellCheckWhy(state()); });
    // The charge's fields and buttons stand in its read-only group until the edit begins.
    grpChargeInfo->setToolTip(TChargeRules::ChargeFieldsWhy());
    // Escape and the close box: changes are asked about.
    SetLeaveRule({[this] { return FRules->LeaveFacts(); },
                  [this] { plat::ActionList::guard([this] { actSaveAndExitExecute(); }, kWindow + QStringLiteral("actSaveAndExitExecute")); },
                  [this] { done(2); },
                  [this] {
                      // The record page is brought forward first, because a widget on a hidden tab
                      // cannot show the focus.
                      pgctrlCharges->setCurrentIndex(0);
                      edtCounts->setFocus();
                  }});
    connect(charge, &plat::Dataset::stateChanged, FActions, &plat::ActionList::scheduleUpdate);
    // These three parts of the form have no field binding, so they would go on showing the
    // previous charge if they were not refreshed on each change of record.
    connect(charge, &plat::Dataset::currentChanged, this, [this] {
        ShowPublicRecord();
        ShowLongNames();
        ShowCodes();
    });
    // The spell check's state depends on which tab is showing, so a change of tab must have the
    // commands evaluated again.
    connect(pgctrlCharges, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 0) ShowLongNames();
        FActions->scheduleUpdate();
    });
    // The activated signal comes only from a choice by the user, not from setCurrentIndex, so
    // showing a record's code in the box does not write it back to the charge. The description
    // stored beside the code goes along with it.
    connect(cmbGOC, &QComboBox::activated, this, [this] {
        plat::ActionList::guard([this] { FRules->GeneralCodeChosen(cmbGOC->currentData().toString(), cmbGOC->currentData(Qt::UserRole + 1).toString()); },
                                kWindow + QStringLiteral("wwDBLookupComboGOCCloseUp"));
    });
    connect(cmbStatus, &QComboBox::activated, this, [this] {
        plat::ActionList::guard(
            [this] { FRules->StatusChosen(cmbStatus->currentData().toString(), cmbStatus->currentData(Qt::UserRole + 1).toString()); },
            kWindow + QStringLiteral("wwDBLookupComboStatusCloseUp"));
    });
    // The clicked signal is not sent when the box is set from code, so loading a record that is
    // already excluded does not run the rule. Clearing the tick runs nothing here either.
    connect(chkExcludeLiveScan, &QCheckBox::clicked, this, [this](bool checked) {
        if (checked) plat::ActionList::guard([this] { FRules->ExcludeFromLiveScanTicked(); }, kWindow + QStringLiteral("dchkExcludeClick"));
    });

    // --- opening
    {
        plat::BusyCursor busy;
        // The lists must be filled before the codes are shown, since a code is displayed by
        // finding it in its list.
        FillLists();
        FRules->RecomputeCaseBondFlags();
        setWindowTitle(FRules->Caption());
        TdtmSpellCheck::InitializeSpellChecker(Holdmark.xsHMUserName, mmoComments);
        ShowPublicRecord();
        ShowLongNames();
        ShowCodes();
    }
    FActions->update();
    // A charge just added opens for editing, its statute to be chosen first.
    if (charge->state() == plat::Dataset::State::Insert && TChargeRules::MayChange(FRules->ModuleState())) actEditChargeRecordExecute();
}

TfrmHMCharges::~TfrmHMCharges() = default;

namespace {

// A code list that shows each code with its description while it is open and
// the code alone in the box: the item's data is the code, its description
// rides along (Qt::UserRole + 1).
void FillCodeList(QComboBox *combo, plat::Dataset &rows, const char *codeField, const char *descField, const QStringList &captions)
{
    // The model belongs to the combo box and so lives as long as it does. Column 0 holds the code
    // with its two data roles, and column 1 repeats the description for the open list only.
    auto *model = new QStandardItemModel(0, 2, combo);
    model->setHorizontalHeaderLabels(captions);
    const auto append = [model](const QString &code, const QString &desc) {
        auto *item = new QStandardItem(code);
        item->setData(code, Qt::UserRole);
        item->setData(desc, Qt::UserRole + 1);
        model->appendRow({item, new QStandardItem(desc)});
    };
    // The blank first row stands for no code. It also makes index 0 a harmless place to fall back
    // to when a record has none.
    append(QString(), QString());
    // This walk moves the dataset's own cursor and leaves it past the last row, so a caller must
    // not count on its position afterwards. Codes are trimmed so that padding does not spoil a
    // later match.
    for (rows.first(); !rows.eof(); rows.next())
        append(rows.fieldByName(QLatin1String(codeField)).asString().trimmed(), rows.fieldByName(QLatin1String(descField)).asString().trimmed());
    auto *view = new QTreeView(combo);
    view->setRootIsDecorated(false);
    view->setMinimumWidth(360);
    combo->setModel(model);
    combo->setView(view);
    // The closed box shows column 0 alone, while the tree view shows both columns when the list is
    // open.
    combo->setModelColumn(0);
    // The sections exist once the view has the model.
    view->header()->setStretchLastSection(true);
    view->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
}

} // namespace

// Without the configuration module the lists stay empty. Statuses and statutes that are already
// open are refreshed to pick up changes, while the offense codes are only opened if closed. The
// statutes fill no box here; they are made ready for the lookup.
void TfrmHMCharges::FillLists()
{
    if (!dtmJAILCFG) return;
    plat::Dataset &statuses = *dtmJAILCFG->tblCFGCHRST;
    if (statuses.isActive()) statuses.refresh();
    else statuses.open();
    FillCodeList(cmbStatus, statuses, "CHARGE_STATUS_CODE", "CHARGE_STATUS_DESC",
                 {QStringLiteral("Status Code"), QStringLiteral("Status Description")});
    plat::Dataset &codes = *dtmJAILCFG->tblCFGGOC;
    if (!codes.isActive()) codes.open();
    FillCodeList(cmbGOC, codes, "GOC", "DESCRIPTION", {QStringLiteral("GOC"), QStringLiteral("Description")});
    plat::Dataset &statutes = *dtmJAILCFG->tblFSS_AFIS;
    if (statutes.isActive()) statutes.refresh();
    else statutes.open();
}

// Puts both boxes on the codes of the current charge. The boxes are not bound to the dataset, so
// this has to run after anything that may change the record or its codes.
void TfrmHMCharges::ShowCodes()
{
    const plat::Dataset &charge = *FHoldmark.qryCharges;
    for (auto [combo, field] : {std::pair{cmbGOC, "GOC"}, std::pair{cmbStatus, "CHRGDISPO"}}) {
        const QString code = textOf(charge, field);
        int at = combo->findData(code);
        // A code the list lacks is added, so that the box shows what the record holds instead of a
        // blank. With a blank row and three codes the count is 4; adding one makes it 5 and the
        // box is set to index 4. The added row carries no description and stays in the list while
        // the window is open.
        if (at < 0 && !code.isEmpty()) {
            combo->addItem(code, code);
            at = combo->count() - 1;
        }
        combo->setCurrentIndex(qMax(at, 0));
    }
}

// The field is read only once the dataset is known to be open and to have a row; in any other case
// the label says not public. The label's enabled state is set here too, and the double click
// depends on it.
void TfrmHMCharges::ShowPublicRecord()
{
    const bool isPublic = FHoldmark.qryCharges->isActive() && !FHoldmark.qryCharges->isEmpty() &&
                          FHoldmark.qryCharges->fieldByName(QStringLiteral("PublicRecord")).asBoolean();
    lblPublicRecord->setText(isPublic ? QStringLiteral("Public Record") : QStringLiteral("Not Public Record"));
    lblPublicRecord->setStyleSheet(isPublic ? QStringLiteral("QLabel { background-color: #00FF00; }")
                                            : QStringLiteral("QLabel { background-color: #C0C0C0; }"));
    lblPublicRecord->setEnabled(TChargeRules::PublicRecordEnabled(FRules->ModuleState()));
}

// Works out the level and degree in words from the codes ACL and ACD of the current charge. The
// two edits are unbound, so a new statute or another record needs this call.
void TfrmHMCharges::ShowLongNames()
{
    const plat::Dataset &charge = *FHoldmark.qryCharges;
    edtLevelName->setText(TChargeRules::LevelName(textOf(charge, "ACL")));
    edtDegreeName->setText(TChargeRules::DegreeName(textOf(charge, "ACD")));
}

// ---------------------------------------------------------------- commands

void TfrmHMCharges::actEditChargeRecordExecute()
{
    // This opens the form, and does not itself touch the dataset's state. The group has to be
    // enabled before the focus is set, as a disabled button cannot take it.
    grpChargeInfo->setEnabled(true);
    grpChargeInfo->setToolTip(QString());
    FCommentsBinding->setReadOnly(false);
    if (pgctrlCharges->currentIndex() == 1) mmoComments->setFocus();
    else btnSelectCharge->setFocus();
}

// Results other than the two missing values change nothing on screen, so a caller may pass any
// result, success included.
void TfrmHMCharges::ShowRefusal(TChargeRules::TSaveResult Result)
{
    if (Result == TChargeRules::TSaveResult::StatuteMissing) {
        pgctrlCharges->setCurrentIndex(0);
        btnSelectCharge->setFocus();
    } else if (Result == TChargeRules::TSaveResult::CountsMissing) {
        // The yellow lasts until the box loses the focus, when the event filter clears the style.
        edtCounts->setStyleSheet(QStringLiteral("QLineEdit { background-color: #FFFF00; }"));
        edtCounts->setFocus();
    }
}

// Saves without closing. The label is shown again whatever the result, since saving may change the
// record's state without moving to another record.
void TfrmHMCharges::actSaveSoFarExecute()
{
    ShowRefusal(FRules->SaveRecord());
    ShowPublicRecord();
}

// Closes only when the save was neither refused nor failed. A missing statute or count leads the
// user to the field, and the window stays open with the edit pending.
void TfrmHMCharges::actSaveAndExitExecute()
{
    const TChargeRules::TSaveResult saved = FRules->SaveRecord();
    if (saved == TChargeRules::TSaveResult::StatuteMissing || saved == TChargeRules::TSaveResult::CountsMissing) {
        ShowRefusal(saved);
        return;
    }
    // A charge the database refused stays in the window with what was typed.
    if (saved == TChargeRules::TSaveResult::Failed) return;
    done(1);
}

void TfrmHMCharges::actCancelExecute() { done(2); }

void TfrmHMCharges::done(int r)
{
    // Only a save ends with 1; any other close drops the pending edit.
    if (r != 1) FRules->CancelRecord();
    // Runs after the pending edit is dropped and on every kind of close. The status table is left
    // closed, so the next window's list filling opens it again.
    if (dtmJAILCFG && dtmJAILCFG->tblCFGCHRST->isActive()) dtmJAILCFG->tblCFGCHRST->close();
    TQelThemeForm::done(r);
}

void TfrmHMCharges::actSpellCheckExecute()
{
    if (mmoComments->toPlainText().trimmed().isEmpty()) {
        plat::Prompt::current().information(QStringLiteral("There are no comments to spell check."));
        return;
    }
    // While the comments are still locked the checker is not started, because it works on the text
    // of the box itself.
    if (!mmoComments->isReadOnly()) TdtmSpellCheck::CheckSpelling(mmoComments);
}

// Answers false when there is no configuration module, when the lookup is cancelled or nothing is
// picked, and when the rules turn the statute down. In the first three cases the charge has not
// been touched.
bool TfrmHMCharges::SelectCharge()
{
    if (!dtmJAILCFG) return false;
    plat::Dataset &statutes = *dtmJAILCFG->tblFSS_AFIS;
    if (!statutes.isActive()) statutes.open();
    statutes.first();
    plat::LookupRequest request;
    request.caption = QStringLiteral("Select A Charge");
    request.columns = {{QStringLiteral("FSN"), QStringLiteral("Charge"), 14},
                       {QStringLiteral("FCICCODEV"), QStringLiteral("Charge Code"), 10},
                       {QStringLiteral("FSDESC"), QStringLiteral("Charge Description"), 40}};
    request.upperCase = true;
    request.focusSearch = true;
    const plat::LookupDialog::Result picked = plat::LookupDialog::current().execute(statutes, request);
    if (!picked.accepted || picked.selected.isEmpty()) return false;
    // If several rows come back, the last one counts. The statute table must stand on that row
    // before the values are read, because the reader below takes them from the current row.
    statutes.gotoBookmark(picked.selected.last());
    auto value = [&statutes](const char *field) { return statutes.fieldByName(QLatin1String(field)).asString().trimmed(); };
    // The values are matched to the structure's members by position, and all are text, so a
    // swapped pair would compile without complaint. Keep this order in step with the structure.
    const TStatute statute{value("FSN"), value("FSDESC"), value("FCICCODEV"), value("ChargeNum"), value("ACL"), value("ACD"), value("AON")};
    if (!FRules->SelectStatute(statute)) return false;
    // The charge stays the same record while its level and degree may differ, so the record-change
    // signal cannot be relied on to refresh the names.
    ShowLongNames();
    return true;
}

// Adds a charge and goes straight to the choice of its statute. Cancelling the lookup is not an
// error: it only answers false, and the new charge stays pending in the window.
void TfrmHMCharges::actAddAnotherChargeExecute()
{
    if (!FRules->AddAnotherCharge()) return;
    edtLevelName->clear();
    edtDegreeName->clear();
    setWindowTitle(QStringLiteral("CHARGE # ") + textOf(*FHoldmark.qryCharges, "CHARGENO"));
    try {
        SelectCharge();
    } catch (const std::exception &) {
        // An exception during the choice drops the charge just begun before the user is told. The
        // calls after this block then run on both paths, so the boxes and the label match whatever
        // record is current.
        hmsupport::cancelQuietly(FHoldmark.qryCharges);
        plat::Prompt::current().warning(QStringLiteral("Error adding record. Please try again."));
    }
    ShowCodes();
    ShowPublicRecord();
}

// The enabled state is tested here because the event filter sees the double click before the label
// does, and so Qt's own handling of disabled widgets does not stop it.
void TfrmHMCharges::PublicRecordDoubleClicked()
{
    if (!lblPublicRecord->isEnabled()) return;
    FRules->TogglePublicRecord();
    ShowPublicRecord();
}

// Returning true swallows the event: the label's double click and Escape in the comments end here.
// The focus events are only observed and go on to the base class, so the editors still handle them
// as usual.
bool TfrmHMCharges::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lblPublicRecord && event->type() == QEvent::MouseButtonDblClick) {
        plat::ActionList::guard([this] { PublicRecordDoubleClicked(); }, kWindow + QStringLiteral("lblPublicRecordDblClick"));
        return true;
    }
    if (watched == edtCounts && event->type() == QEvent::FocusOut) edtCounts->setStyleSheet(QString());
    if (watched == edtBondAmount) {
        // Taken from the record, not from the text, as the starting point for the comparison when
        // the focus leaves.
        if (event->type() == QEvent::FocusIn) FBondBefore = FHoldmark.qryCharges->fieldByName(QStringLiteral("BondChargeAmount")).asMoney();
        if (event->type() == QEvent::FocusOut)
            plat::ActionList::guard(
                [this] {
                    // The dollar sign is removed from a copy, so the box keeps its text. With 500
                    // on record and $250 typed, the text parsed is 250 and the rule is given 500
                    // and 250 to compare.
                    const plat::Money after = plat::Money::parse(edtBondAmount->text().remove(u'$'));
                    TChargeRules::WarnIfDecreased(FBondBefore, after);
                },
                kWindow + QStringLiteral("dbedtBondAmountExit"));
    }
    // Escape in the comments does not cancel the window.
    if (watched == mmoComments && event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) return true;
    return TQelThemeForm::eventFilter(watched, event);
}

// Building the window is inside the try block as well, so a failure while filling the lists is
// reported in the same way as one while the window is running.
int ViewCharges(TdtmHoldmark &Holdmark)
{
    try {
        TfrmHMCharges window(Holdmark, DialogOwner());
        return window.exec();
    } catch (...) {
        // Puts the pointer back in case a wait cursor was still set when the exception came. Qt
        // ignores the call when there is none.
        QApplication::restoreOverrideCursor();
        plat::Prompt::current().warning(
            plat::Uncaught::toldText(std::current_exception(), QStringLiteral(" / procedure: TfrmHMCharges.ViewCharges")));
        return 3;
    }
}
