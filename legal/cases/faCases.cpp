#include "legal/cases/faCases.h"

#include "booking/BookingIniProvider.h"
#include "booking/HoldmarkSupport.h"
#include "booking/dmHoldmark.h"
#include "booking/dmJailArrest.h"
#include "foundation/FieldText.h"
#include "foundation/JailPermissions.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvGeneralLib.h"
#include "foundation/QvGridSortLib.h"
#include "foundation/dmJAILCFG.h"
#include "foundation/dmMastCfg.h"
#include "foundation/dmSharedINI.h"
#include "foundation/dmSpellCheck.h"
#include "foundation/faJailButton.h"
#include "foundation/utQVLinkDll.h"
#include "foundation/utThemeSupport.h"
#include "legal/cases/fmBondCourtDateTime.h"
#include "legal/charges/fmChargeSelect.h"
#include "legal/charges/fmHMArrestReports.h"
#include "legal/charges/fmHMCharges.h"
#include "platform/db/Dataset.h"
#include "platform/seam/Prompt.h"
#include "platform/ui/ActionList.h"
#include "platform/ui/BoundEditors.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateTimeEdit.h"
#include "platform/ui/NamedEditors.h"
#include "reports/utQvReportList.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QFont>
#include <QDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kFrame = QStringLiteral("TfraCases.");
// The bond amounts against the charges: agreeing, or not.
const QString kAqua = QStringLiteral("QLineEdit { background-color: #00FFFF; }");
const QString kRed = QStringLiteral("QLineEdit { background-color: #FF0000; }");

// The twenty option boxes: the nine judge options and the judge's "None", the
// nine officer's options and the officer's "None".
const QStringList kOptionColumns{QStringLiteral("BONDCASH"),    QStringLiteral("BONDANY"),     QStringLiteral("BONDPRO"),
                                 QStringLiteral("BONDPTRIQ"),   QStringLiteral("BONDROR"),     QStringLiteral("BONDPTR"),
                                 QStringLiteral("JUDOPTION8"),  QStringLiteral("JUDOPTION9"),  QStringLiteral("JUDOPTION10"),
                                 QStringLiteral("BONDNONE"),    QStringLiteral("LEO_ROR"),     QStringLiteral("LEO_OPTION3"),
                                 QStringLiteral("LEO_OPTION4"), QStringLiteral("LEO_OPTION5"), QStringLiteral("LEO_OPTION6"),
                                 QStringLiteral("LEO_OPTION7"), QStringLiteral("LEO_OPTION8"), QStringLiteral("LEO_OPTION9"),
                                 QStringLiteral("LEO_OPTION10"), QStringLiteral("BONDNONE")};

QComboBox *comboBox(const char *name, QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    return combo;
}

void openIfClosed(plat::Dataset *ds)
{
    if (ds && !ds->isActive()) ds->open();
}

} // namespace

std::unique_ptr<IDetailFrameControl> CreateCaseFrame(TdtmHoldmark &Holdmark) { return std::make_unique<TfraCases>(Holdmark); }

TfraCases::TfraCases(TdtmHoldmark &Holdmark, QWidget *parent)
    : QFrame(parent), FHoldmark(Holdmark), FRules(new TCaseRules(Holdmark, this)), FBonds(Holdmark), FDispositions(Holdmark),
      FVictims(Holdmark), FBondForms(Holdmark, *FRules)
{
    setObjectName(QStringLiteral("fraCases"));
    FActions = new plat::ActionList(this);

    actEditCaseRecord = FActions->add("actEditCaseRecord", QStringLiteral("&Edit Case Record"));
    actSaveSoFar = FActions->add("actSaveSoFar", QStringLiteral("&Save So Far"));
    actSaveAndExit = FActions->add("actSaveAndExit", QStringLiteral("Save And E&xit"));
    actClose = FActions->add("actClose", QStringLiteral("&Close"));
    actSpellCheck = FActions->add("actSpellCheck", QStringLiteral("Spell Chec&k"));
    actSealCase = FActions->add("actSealCase", QStringLiteral("Seal Case"));
    actViewCharge = FActions->add("actViewCharge", QStringLiteral("&View Charge"));
    actAddCharge = FActions->add("actAddCharge", QStringLiteral("&Add Charge"));
    actDeleteCharge = FActions->add("actDeleteCharge", QStringLiteral("&Delete Charge"));
    actImportArrestCharges = FActions->add("actImportArrestCharges", QStringLiteral("&Import Arrest Charges"));
    actScanArrestReports = FActions->add("actScanArrestReports", QStringLiteral("Scan &Arrest Reports"));
    actBondForms = FActions->add("actBondForms", QStringLiteral("&Bond Forms"));
    actTransmitToCourt = FActions->add("actTransmitToCourt", QStringLiteral("Transmit To Court"));
    actAddNewDisposition = FActions->add("actAddNewDisposition", QStringLiteral("Add New Disposition"));
    actSaveDispo = FActions->add("actSaveDispo", QStringLiteral("Save So Far"));
    actCancelDisposition = FActions->add("actCancelDisposition", QStringLiteral("Cancel Disposition"));
    actDeleteDisposition = FActions->add("actDeleteDisposition", QStringLiteral("Delete Disposition"));
    actDispositionSort = FActions->add("actDispositionSort", QStringLiteral("Sort"));
    actViewFormMNI = FActions->add("actViewFormMNI", QStringLiteral("&View From MNI"));
    actAddVictimFromMNI = FActions->add("actAddVictimFromMNI", QStringLiteral("&Add Victim From MNI"));
    actDeleteVictim = FActions->add("actDeleteVictim", QStringLiteral("&Delete Victim"));

    pgctrlCaseRecordEdit = new QTabWidget(this);
    pgctrlCaseRecordEdit->setObjectName(QStringLiteral("pgctrlCaseRecordEdit"));
    auto page = [this](const QString &caption) {
        auto *w = new QWidget(pgctrlCaseRecordEdit);
        pgctrlCaseRecordEdit->addTab(w, caption);
        return w;
    };
    BuildCaseRecordPage(page(QStringLiteral("Case Record")));
    BuildBondPage(page(QStringLiteral("Bond Options")));
    BuildFirstAppearancePage(page(QStringLiteral("First Appearance")));

    using plat::GridColumn;
    BuildDispositionPage(page(QStringLiteral("Disposition")));
    BuildVictimsPage(page(QStringLiteral("Victims List")));
    QWidget *commentsPage = page(QStringLiteral("Comments"));
    mmoComments = new QPlainTextEdit(commentsPage);
    mmoComments->setObjectName(QStringLiteral("mmoComments"));
    mmoComments->installEventFilter(this);
    FCommentsBinding = plat::bindField(mmoComments, Holdmark.qryCases, QStringLiteral("COMMENTS"));
    FCommentsBinding->setReadOnly(true);
    (new QVBoxLayout(commentsPage))->addWidget(mmoComments);

    // --- the side panel
    btnEditCaseRecord = plat::ActionList::button("btnEditCaseRecord", actEditCaseRecord->text(), actEditCaseRecord, this);
    btnImportArrestCharges = plat::ActionList::button("btnImportArrestCharges", actImportArrestCharges->text(), actImportArrestCharges, this);
    btnScanArrestReports = plat::ActionList::button("btnScanArrestReports", actScanArrestReports->text(), actScanArrestReports, this);
    btnSealCase = plat::ActionList::button("btnSealCase", actSealCase->text(), actSealCase, this);
    btnSpellCheck = plat::ActionList::button("btnSpellCheck", actSpellCheck->text(), actSpellCheck, this);
    btnBondForms = plat::ActionList::button("btnBondForms", actBondForms->text(), actBondForms, this);
    btnTransmitToCourt = plat::ActionList::button("btnTransmitToCourt", actTransmitToCourt->text(), actTransmitToCourt, this);
    btnSaveSoFar = plat::ActionList::button("btnSaveSoFar", actSaveSoFar->text(), actSaveSoFar, this);
    btnSaveAndExit = plat::ActionList::button("btnSaveAndExit", actSaveAndExit->text(), actSaveAndExit, this);
    lblSealed = new QLabel(QStringLiteral("Sealed"), this);
    lblSealed->setObjectName(QStringLiteral("lblSealed"));
    lblSealed->setStyleSheet(QStringLiteral("QLabel { color: blue; font-weight: bold; }"));
    lblSealed->setAlignment(Qt::AlignCenter);
    lblSealed->hide();
    fraJailCloseCancelBtn = new TfraJailButton(this);
    fraJailCloseCancelBtn->setObjectName(QStringLiteral("fraJailCloseCancelBtn"));
    fraJailCloseCancelBtn->SetButtonType(btClose);
    // The frame decides what a click does (the case level may keep the window open).
    fraJailCloseCancelBtn->SetAppSetsModalResults(true);
    connect(fraJailCloseCancelBtn->bbButton, &QToolButton::clicked, actClose, &QAction::trigger);
    BuildBondFormsMenu();
    const bool court = !dtmSharedINI || dtmSharedINI->GetBooleanValue(QStringLiteral("CourtInterface"), QStringLiteral("Enabled"), true);
    btnTransmitToCourt->setVisible(court);
    edtTransmitStatus->setVisible(court);
    lblTransmitStatus->setVisible(court);
    btnImportArrestCharges->setVisible(TCaseRules::ImportOffenseCharges() == 0);
    auto *side = new QVBoxLayout;
    for (QPushButton *b : {btnEditCaseRecord, btnImportArrestCharges, btnScanArrestReports, btnSealCase, btnSpellCheck, btnBondForms,
                           btnTransmitToCourt, btnSaveSoFar, btnSaveAndExit})
        side->addWidget(b);
    side->addWidget(lblSealed);
    side->addStretch(1);
    side->addWidget(fraJailCloseCancelBtn);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(pgctrlCaseRecordEdit, 1);
    layout->addLayout(side);

    // Read-only until edit mode.
    for (QWidget *w : std::initializer_list<QWidget *>{grpGeneral, grpCaseLevel, grpHMBondInfo, grpArraignment, grpAttorney, grpProbable})
        w->setEnabled(false);
    chkFAD->setEnabled(false);

    // --- commands
    auto state = [this] { return FRules->ModuleState(); };
    FActions->bind(actEditCaseRecord, [this] { SetCasesEdit(); }, [state] { return TCaseRules::EditEnabled(state()); },
                   kFrame + QStringLiteral("actEditCaseRecordExecute"));
    FActions->bind(actSaveSoFar, [this] { actSaveSoFarExecute(); }, [state] { return TCaseRules::SaveEnabled(state()); },
                   kFrame + QStringLiteral("actSaveSoFarExecute"));
    FActions->bind(actSaveAndExit, [this] { actSaveAndExitExecute(); }, [state] { return TCaseRules::SaveEnabled(state()); },
                   kFrame + QStringLiteral("actSaveAndExitExecute"));
    FActions->bind(actClose, [this] { actCloseExecute(); },
                   [this, state] {
                       UpdateCloseButton();
                       return true;
                   },
                   kFrame + QStringLiteral("actCloseExecute"));
    FActions->bind(actSpellCheck, [this] { actSpellCheckExecute(); },
                   [this] {
                       const int p = pgctrlCaseRecordEdit->currentIndex();
                       const bool caseEditing = FHoldmark.qryCases->isEditing();
                       return p == pgDisposition || ((p == pgBondOptions || p == pgComments) && caseEditing) ||
                              (p == pgVictims && FHoldmark.qryVictims->isEditing());
                   },
                   kFrame + QStringLiteral("actSpellCheckExecute"));
    FActions->bind(actSealCase,
                   [this] {
                       FRules->ToggleSeal();
                       ShowSealState();
                   },
                   [] { return JailPermissionsReader::HasSetSealedFullAccess(); }, kFrame + QStringLiteral("actSealCaseExecute"));
    FActions->bind(actViewCharge, [this] { actViewChargeExecute(); },
                   [this] { return FHoldmark.qryCharges->isActive() && !FHoldmark.qryCharges->isEmpty(); },
                   kFrame + QStringLiteral("actViewChargeExecute"));
    FActions->bind(actAddCharge, [this] { actAddChargeExecute(); }, [state] { return TCaseRules::AddChargeEnabled(state()); },
                   kFrame + QStringLiteral("actAddChargeExecute"));
    FActions->bind(actDeleteCharge, [this] { actDeleteChargeExecute(); },
                   [this, state] {
                       const TCaseFrameState s = state();
                       // The same update opens the charges list.
                       dbgCharges->setEnabled(!s.ViewMode && s.HasCharges);
                       return TCaseRules::DeleteChargeEnabled(s);
                   },
                   kFrame + QStringLiteral("actDeleteChargeExecute"));
    // A disabled command says what would enable it.
    for (auto [action, rule] : {std::pair{actEditCaseRecord, &TCaseRules::EditEnabled}, {actSaveSoFar, &TCaseRules::SaveEnabled},
                                {actSaveAndExit, &TCaseRules::SaveEnabled}, {actAddCharge, &TCaseRules::AddChargeEnabled},
                                {actDeleteCharge, &TCaseRules::DeleteChargeEnabled}})
        FActions->explain(action, [state, rule] { return TCaseRules::Why(rule, state()); });
    FActions->bind(actAddNewDisposition, [this] { actAddNewDispositionExecute(); },
                   [this] { return TCaseDispositions::AddEnabled(FDispositions.State()); }, kFrame + QStringLiteral("bbAddDispoClick"));
    FActions->bind(actSaveDispo, [this] { actSaveDispoExecute(); },
                   [this] { return TCaseDispositions::SaveEnabled(FDispositions.State()); }, kFrame + QStringLiteral("bbSaveDispoClick"));
    FActions->bind(actCancelDisposition, [this] { FDispositions.CancelDisposition(); },
                   [this] { return TCaseDispositions::SaveEnabled(FDispositions.State()); }, kFrame + QStringLiteral("bbCancelDispoClick"));
    FActions->bind(actDeleteDisposition, [this] { actDeleteDispositionExecute(); },
                   [this] {
                       const TCaseDispositions::TState s = FDispositions.State();
                       // The same update opens the record panel.
                       grpDispoRecPanel->setEnabled(TCaseDispositions::PanelEnabled(s));
                       return TCaseDispositions::DeleteEnabled(s);
                   },
                   kFrame + QStringLiteral("bbDeleteDispoClick"));
    FActions->bind(actDispositionSort, [this] { btnDispoSort->showMenu(); },
                   [this] { return TCaseDispositions::SortEnabled(FDispositions.State()); }, kFrame + QStringLiteral("actDispositionSortExecute"));
    FActions->bind(actTransmitToCourt, [this] { actTransmitToCourtExecute(); },
                   [this] {
                       ShowTransmitStatus();
                       return TCaseDispositions::CourtInterfaceEnabled() && TCaseDispositions::TransmitEnabled(FDispositions.CourtState());
                   },
                   kFrame + QStringLiteral("actTransmitToCourtExecute"));
    FActions->bind(actViewFormMNI,
                   [this] {
                       FVictims.ViewFromMNI();
                       ShowVictim();
                   },
                   [this] { return TCaseVictims::ViewEnabled(FVictims.State(dbVictimRecPanel->isEnabled())); },
                   kFrame + QStringLiteral("actViewFormMNIExecute"));
    FActions->bind(actAddVictimFromMNI,
                   [this] {
                       FVictims.AddVictimFromMNI();
                       ShowVictim();
                   },
                   [this] {
                       ShowVictim();
                       return TCaseVictims::AddEnabled(FVictims.State(dbVictimRecPanel->isEnabled()));
                   },
                   kFrame + QStringLiteral("actAddVictimFromMNIExecute"));
    FActions->bind(actDeleteVictim,
                   [this] {
                       FVictims.DeleteVictim();
                       ShowVictim();
                   },
                   [this] { return TCaseVictims::DeleteEnabled(FVictims.State(dbVictimRecPanel->isEnabled())); },
                   kFrame + QStringLiteral("actDeleteVictimExecute"));
    connect(Holdmark.qryVictims, &plat::Dataset::currentChanged, this, [this] { ShowVictim(); });
    FActions->bind(actBondForms, [this] { btnBondForms->showMenu(); },
                   [this] { return !btnBondForms->isHidden() && FBondForms.Enabled(); }, kFrame + QStringLiteral("actBondFormsExecute"));
    FActions->bind(actScanArrestReports, [this] { actScanArrestReportsExecute(); },
                   [state] { return TCaseRules::ScanArrestReportsEnabled(state()); }, kFrame + QStringLiteral("actScanArrestReportsExecute"));
    FActions->bind(actImportArrestCharges, [this] { actImportArrestChargesExecute(); },
                   [this, state] {
                       actImportArrestCharges->setText(FRules->ImportArrestChargesCaption);
                       btnImportArrestCharges->setText(FRules->ImportArrestChargesCaption);
                       return TCaseRules::ImportArrestChargesEnabled(state());
                   },
                   kFrame + QStringLiteral("actImportArrestChargesExecute"));
    for (plat::Dataset *ds : {static_cast<plat::Dataset *>(Holdmark.qryCases), static_cast<plat::Dataset *>(Holdmark.qryHMDispo),
                              static_cast<plat::Dataset *>(Holdmark.qryVictims), static_cast<plat::Dataset *>(Holdmark.qryCharges)}) {
        connect(ds, &plat::Dataset::stateChanged, FActions, &plat::ActionList::scheduleUpdate);
        connect(ds, &plat::Dataset::reset, FActions, &plat::ActionList::scheduleUpdate);
    }
    connect(pgctrlCaseRecordEdit, &QTabWidget::currentChanged, this, [this](int index) { PageChanged(index); });
    pgctrlCaseRecordEdit->tabBar()->installEventFilter(this);
    connect(dbgCharges, &QAbstractItemView::doubleClicked, actViewCharge, &QAction::trigger);
    connect(dbgCharges, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) { ChargeClicked(index); });
    connect(chkExcludeLivescan, &QCheckBox::clicked, this, [this](bool checked) {
        if (checked) plat::ActionList::guard([this] { FRules->ExcludeEveryCharge(); }, kFrame + QStringLiteral("chkExcludeFromLivescanClick"));
    });
    FActions->update();
}

TfraCases::~TfraCases()
{
    if (FHost) FHost->removeEventFilter(this);
}

// ---------------------------------------------------------------- building

void TfraCases::BuildCaseRecordPage(QWidget *page)
{
    plat::Dataset *cases = FHoldmark.qryCases;
    grpGeneral = new QGroupBox(QStringLiteral("General Information"), page);
    grpGeneral->setObjectName(QStringLiteral("grpGeneral"));
    edtCourtCaseNum = plat::upperCaseEdit("edtCourtCaseNum", grpGeneral);
    edtOffenseNo = plat::upperCaseEdit("edtOffenseNo", grpGeneral);
    edtArrestNo = plat::upperCaseEdit("edtArrestNo", grpGeneral);
    cmbAgencyName = comboBox("cmbAgencyName", grpGeneral);
    edtAgency = plat::lineEdit("edtAgency", grpGeneral);
    edtAgencyNo = plat::lineEdit("edtAgencyNo", grpGeneral);
    cmbArrOffName = comboBox("cmbArrOffName", grpGeneral);
    cmbAddBy = comboBox("cmbAddBy", grpGeneral);
    cmbPrintBy = comboBox("cmbPrintBy", grpGeneral);
    edtOBTS = plat::lineEdit("edtOBTS", grpGeneral);
    lblOBTS = new QLabel(QStringLiteral("OBTS / AFIS No."), grpGeneral);
    dtpArrDate = plat::dateTimeEdit("dtpArrDate", plat::DateTimeInput::Date, grpGeneral);
    dtpArrTime = plat::dateTimeEdit("dtpArrTime", plat::DateTimeInput::Time, grpGeneral);
    chkCivil = plat::checkBox("chkCivil", QStringLiteral("Civil Case"), grpGeneral);
    chkFAD = plat::checkBox("chkFAD", QStringLiteral("FAD"), page);
    chkExcludeLivescan = plat::checkBox("chkExcludeLivescan", QStringLiteral("Exclude From Livescan"), grpGeneral);
    edtTransmitStatus = plat::lineEdit("edtTransmitStatus", page);
    lblTransmitStatus = new QLabel(QStringLiteral("Court Transmit Status:"), page);
    edtFingerPrint = plat::lineEdit("edtFingerPrint", page);

    auto *left = new QFormLayout;
    left->addRow(QStringLiteral("Court Case Number"), edtCourtCaseNum);
    left->addRow(QStringLiteral("Offense Number"), edtOffenseNo);
    left->addRow(QStringLiteral("Arrest Number"), edtArrestNo);
    left->addRow(QStringLiteral("Arresting Agency"), cmbAgencyName);
    left->addRow(QStringLiteral("Agency Code"), edtAgency);
    left->addRow(QStringLiteral("Agency No."), edtAgencyNo);
    left->addRow(lblOBTS, edtOBTS);
    auto *right = new QFormLayout;
    right->addRow(QStringLiteral("Arrest Officer"), cmbArrOffName);
    right->addRow(QStringLiteral("Add By"), cmbAddBy);
    right->addRow(QStringLiteral("Print By"), cmbPrintBy);
    right->addRow(QStringLiteral("Arrest Date"), dtpArrDate);
    right->addRow(QStringLiteral("Arrest Time"), dtpArrTime);
    auto *boxes = new QHBoxLayout;
    boxes->addWidget(chkCivil);
    boxes->addWidget(chkExcludeLivescan);
    boxes->addStretch(1);
    right->addRow(QString(), boxes);
    auto *general = new QHBoxLayout(grpGeneral);
    general->addLayout(left, 1);
    general->addLayout(right, 1);

    grpCaseLevel = new QGroupBox(QStringLiteral("Case Level"), page);
    grpCaseLevel->setObjectName(QStringLiteral("grpCaseLevel"));
    cmbCaseLevel = comboBox("cmbCaseLevel", grpCaseLevel);
    cmbCaseLevel->setEditable(false);
    edtLevelDesc = plat::lineEdit("edtLevelDesc", grpCaseLevel);
    auto *level = new QFormLayout(grpCaseLevel);
    level->addRow(QStringLiteral("Case Level"), cmbCaseLevel);
    level->addRow(QStringLiteral("Level Description"), edtLevelDesc);
    auto *status = new QFormLayout;
    status->addRow(QString(), chkFAD);
    status->addRow(lblTransmitStatus, edtTransmitStatus);
    status->addRow(QStringLiteral("Fingerprint Record #:"), edtFingerPrint);
    auto *middle = new QHBoxLayout;
    middle->addWidget(grpCaseLevel, 1);
    middle->addLayout(status, 1);

    grpCharges = new QGroupBox(QStringLiteral("Charges"), page);
    grpCharges->setObjectName(QStringLiteral("grpCharges"));
    using plat::GridColumn;
    QList<GridColumn> chargeColumns = ChargeListColumns();
    chargeColumns.prepend({QStringLiteral("ExcludeFromLiveScan"), QStringLiteral("Exclude From LiveScan"), {}, GridColumn::Check});
    dbgCharges = new plat::DataGrid(QStringLiteral("dbgCharges"), chargeColumns, grpCharges);
    dbgCharges->setCellLook([this](int row, const QString &field, int role) { return ChargeCell(row, field, role); });
    dbgCharges->setDataSet(FHoldmark.qryCharges);
    btnViewCharge = plat::ActionList::button("btnViewCharge", actViewCharge->text(), actViewCharge, grpCharges);
    btnAddCharge = plat::ActionList::button("btnAddCharge", actAddCharge->text(), actAddCharge, grpCharges);
    btnDeleteCharge = plat::ActionList::button("btnDeleteCharge", actDeleteCharge->text(), actDeleteCharge, grpCharges);
    auto *chargeButtons = new QHBoxLayout;
    for (QPushButton *b : {btnViewCharge, btnAddCharge, btnDeleteCharge}) chargeButtons->addWidget(b);
    chargeButtons->addStretch(1);
    auto *charges = new QVBoxLayout(grpCharges);
    charges->addWidget(dbgCharges, 1);
    charges->addLayout(chargeButtons);

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(grpGeneral);
    layout->addLayout(middle);
    layout->addWidget(grpCharges, 1);

    plat::bindField(edtCourtCaseNum, cases, QStringLiteral("COURTCASENUM"));
    plat::bindField(edtOffenseNo, cases, QStringLiteral("OFFENSENO"));
    plat::bindField(edtArrestNo, cases, QStringLiteral("ARRESTNO"));
    plat::bindField(cmbAgencyName, cases, QStringLiteral("AGENCYNAME"));
    plat::bindField(edtAgency, cases, QStringLiteral("AGENCY"))->setReadOnly(true);
    plat::bindField(edtAgencyNo, cases, QStringLiteral("AGENCYNO"));
    plat::bindField(cmbArrOffName, cases, QStringLiteral("ARROFFNAME"));
    plat::bindField(cmbAddBy, cases, QStringLiteral("ADDBY"));
    plat::bindField(cmbPrintBy, cases, QStringLiteral("PRINTBY"));
    plat::bindField(edtOBTS, cases, QStringLiteral("OBTS"));
    plat::bindField(dtpArrDate, cases, QStringLiteral("ARR_DATE"));
    plat::bindField(dtpArrTime, cases, QStringLiteral("ARR_TIME"));
    plat::bindField(chkCivil, cases, QStringLiteral("CaseCivilFlag"));
    plat::bindField(chkFAD, cases, QStringLiteral("FIRSTAPPEARANCEDONE"));
    plat::bindField(chkExcludeLivescan, cases, QStringLiteral("ExcludeFromLiveScan"));
    plat::bindField(edtTransmitStatus, cases, QStringLiteral("TransmitStatusKeyDescription"))->setReadOnly(true);
    plat::bindField(edtFingerPrint, cases, QStringLiteral("FingerPrintDeviceRecordNumber"))->setReadOnly(true);
    plat::bindField(edtLevelDesc, cases, QStringLiteral("STATUSDESC"))->setReadOnly(true);

    // The drop-downs' close-ups.
    auto officer = [this](QComboBox *combo, const char *name, const char *number) {
        connect(combo, &QComboBox::activated, this, [this, combo, name, number] {
            plat::ActionList::guard(
                [this, combo, name, number] {
                    FRules->OfficerChosen(QLatin1String(name), QLatin1String(number), combo->currentText(), combo->currentText(),
                                          combo->currentData().toString());
                },
                kFrame + QStringLiteral("OfficerCloseUp"));
        });
    };
    officer(cmbArrOffName, "ARROFFNAME", "ARROFFNO");
    officer(cmbAddBy, "ADDBY", "ADDBYNO");
    officer(cmbPrintBy, "PRINTBY", "PRINTBYNO");
    connect(cmbAgencyName, &QComboBox::activated, this, [this] {
        plat::ActionList::guard([this] { FRules->AgencyChosen(cmbAgencyName->currentText(), cmbAgencyName->currentData().toString()); },
                                kFrame + QStringLiteral("AgencyCloseUp"));
    });
    connect(cmbCaseLevel, &QComboBox::activated, this, [this] {
        plat::ActionList::guard(
            [this] {
                FRules->CaseLevelChosen(cmbCaseLevel->currentData().toString(), cmbCaseLevel->currentData(Qt::UserRole + 1).toString());
                ShowCase();
            },
            kFrame + QStringLiteral("CaseLevelCloseUp"));
    });
    connect(chkFAD, &QCheckBox::clicked, this, [this](bool checked) {
        if (checked) plat::ActionList::guard([this] { FRules->MarkFirstAppearanceDone(); }, kFrame + QStringLiteral("dchkFADClick"));
    });
}

void TfraCases::BuildBondPage(QWidget *page)
{
    plat::Dataset *cases = FHoldmark.qryCases;
    grpHMBondInfo = new QGroupBox(page);
    grpHMBondInfo->setObjectName(QStringLiteral("grpHMBondInfo"));
    chkBondLeo = plat::checkBox("chkBondLeo", QStringLiteral("Bond By LEO"), grpHMBondInfo);
    chkBondJudge = plat::checkBox("chkBondJudge", QStringLiteral("Bond By Judge"), grpHMBondInfo);
    chkBondNone = plat::checkBox("chkBondNone", QStringLiteral("No Bond"), grpHMBondInfo);

    grpLeoOptions = new QGroupBox(QStringLiteral("Bond LEO Options"), grpHMBondInfo);
    grpLeoOptions->setObjectName(QStringLiteral("grpLeoOptions"));
    lblLeoAuth = new QLabel(QStringLiteral("LEO Bond Authority"), grpLeoOptions);
    edtLeoAuth = plat::upperCaseEdit("edtLeoAuth", grpLeoOptions);
    edtLeoAmount = plat::lineEdit("edtLeoAmount", grpLeoOptions);
    grpLeoType = new QGroupBox(QStringLiteral("Type of LEO Bond"), grpLeoOptions);
    grpLeoType->setObjectName(QStringLiteral("grpLeoType"));
    grpLeoType->setMinimumHeight(15 + 9 * 18 + 8);
    auto *leo = new QFormLayout(grpLeoOptions);
    leo->addRow(lblLeoAuth, edtLeoAuth);
    leo->addRow(QStringLiteral("Bond Amount"), edtLeoAmount);
    leo->addRow(grpLeoType);

    grpJudgeOptions = new QGroupBox(QStringLiteral("Bond Judge Options"), grpHMBondInfo);
    grpJudgeOptions->setObjectName(QStringLiteral("grpJudgeOptions"));
    cmbJudgeName = comboBox("cmbJudgeName", grpJudgeOptions);
    edtJudgeAmount = plat::lineEdit("edtJudgeAmount", grpJudgeOptions);
    grpJudgeType = new QGroupBox(QStringLiteral("Type of Judge Bond"), grpJudgeOptions);
    grpJudgeType->setObjectName(QStringLiteral("grpJudgeType"));
    grpJudgeType->setMinimumHeight(15 + 9 * 18 + 8);
    auto *judge = new QFormLayout(grpJudgeOptions);
    judge->addRow(QStringLiteral("Bond Judge Name"), cmbJudgeName);
    judge->addRow(QStringLiteral("Bond Amount"), edtJudgeAmount);
    judge->addRow(grpJudgeType);

    // The option boxes live hidden in the bond group until the site names them.
    for (int i = 0; i < kOptionColumns.size(); ++i) {
        auto *box = new QCheckBox(grpHMBondInfo);
        box->setObjectName(QStringLiteral("chkOption_%1_%2").arg(i < 10 ? QStringLiteral("Judge") : QStringLiteral("Leo"), kOptionColumns.at(i)));
        box->hide();
        plat::bindField(box, cases, kOptionColumns.at(i));
        chkOptions.append(box);
    }

    grpConditions = new QGroupBox(QStringLiteral("Bond Conditions"), grpHMBondInfo);
    grpConditions->setObjectName(QStringLiteral("grpConditions"));
    auto *conditions = new QGridLayout(grpConditions);
    const QList<std::pair<const char *, const char *>> conditionBoxes{
        {"BONDCONDNOTVIOLAW", "Not violate any law"},
        {"BONDCONDNOTALCOHOL", "Not possess or consume any alcoholic beverages"},
        {"BONDCONDNOTOPVEH", "Not operate a motor vehicle"},
        {"BONDCONDNVL", "Not commit any acts or threats of violence"},
        {"BONDCONDNOTVICTIM", "Have no contact, direct or indirect, with victim"},
        {"BONDCONDNOTLEAVE_C", "Not leave county"},
        {"BONDCONDPUBDEFEND", "Make appointment with Public Defender upon Release"},
        {"BONDCONDNOTLEAVE_S", "Not leave state"},
        {"BONDCONDOTHER", "Other :"}};
    for (int i = 0; i < conditionBoxes.size(); ++i) {
        auto *box = new QCheckBox(QLatin1String(conditionBoxes.at(i).second), grpConditions);
        box->setObjectName(QStringLiteral("chk") + QLatin1String(conditionBoxes.at(i).first));
        plat::bindField(box, cases, QLatin1String(conditionBoxes.at(i).first));
        conditions->addWidget(box, i / 2, i % 2);
    }
    mmoBondConditions = new QPlainTextEdit(grpConditions);
    mmoBondConditions->setObjectName(QStringLiteral("mmoBondConditions"));
    mmoBondConditions->setMaximumHeight(70);
    mmoBondConditions->installEventFilter(this);
    plat::bindField(mmoBondConditions, cases, QStringLiteral("BONDCONDCOMMENTS"));
    conditions->addWidget(mmoBondConditions, 5, 0, 1, 2);

    chkPurge = plat::checkBox("chkPurge", QStringLiteral("Purge"), grpHMBondInfo);
    chkSurety = plat::checkBox("chkSurety", QStringLiteral("Surety"), grpHMBondInfo);
    chkBondSatisfied = plat::checkBox("chkBondSatisfied", QStringLiteral("Bond Satisfied"), grpHMBondInfo);

    grpBondPoster = new QGroupBox(QStringLiteral("Bond Posted By"), grpHMBondInfo);
    grpBondPoster->setObjectName(QStringLiteral("grpBondPoster"));
    edtBondPaidBy = plat::lineEdit("edtBondPaidBy", grpBondPoster);
    edtBondPaidBy->setReadOnly(true);
    btnPickPoster = new QPushButton(QStringLiteral("Pick"), grpBondPoster);
    btnPickPoster->setObjectName(QStringLiteral("btnPickPoster"));
    pmPickPoster = new QMenu(btnPickPoster);
    pmPickPoster->addAction(QStringLiteral("Bond Company"), this, [this] { PickBondPoster(true); });
    pmPickPoster->addAction(QStringLiteral("Person"), this, [this] { PickBondPoster(false); });
    btnPickPoster->setMenu(pmPickPoster);
    btnRemovePoster = new QPushButton(QStringLiteral("Remove"), grpBondPoster);
    btnRemovePoster->setObjectName(QStringLiteral("btnRemovePoster"));
    connect(btnRemovePoster, &QPushButton::clicked, this, [this] { RemoveBondPoster(); });
    auto *poster = new QHBoxLayout(grpBondPoster);
    poster->addWidget(edtBondPaidBy, 1);
    poster->addWidget(btnPickPoster);
    poster->addWidget(btnRemovePoster);

    auto *kinds = new QHBoxLayout;
    for (QCheckBox *b : {chkBondLeo, chkBondJudge, chkBondNone}) kinds->addWidget(b);
    kinds->addStretch(1);
    for (QCheckBox *b : {chkPurge, chkSurety, chkBondSatisfied}) kinds->addWidget(b);
    auto *options = new QHBoxLayout;
    options->addWidget(grpLeoOptions, 1);
    options->addWidget(grpJudgeOptions, 1);
    auto *bond = new QVBoxLayout(grpHMBondInfo);
    bond->addLayout(kinds);
    bond->addLayout(options);
    bond->addWidget(grpConditions);
    bond->addWidget(grpBondPoster);
    bond->addStretch(1);
    (new QVBoxLayout(page))->addWidget(grpHMBondInfo);

    plat::bindField(chkBondLeo, cases, QStringLiteral("BONDLEO"));
    plat::bindField(chkBondJudge, cases, QStringLiteral("BONDJUD"));
    plat::bindField(chkBondNone, cases, QStringLiteral("BONDNONE"));
    plat::bindField(edtLeoAuth, cases, QStringLiteral("BONDLEOAUTH"));
    plat::bindField(edtLeoAmount, cases, QStringLiteral("BONDLEOAMOUNT"));
    plat::bindField(cmbJudgeName, cases, QStringLiteral("BONJUDNAME"));
    plat::bindField(edtJudgeAmount, cases, QStringLiteral("BONDJUDGEAMOUNT"));
    plat::bindField(chkPurge, cases, QStringLiteral("BONDPURGE"));
    plat::bindField(chkSurety, cases, QStringLiteral("BONDSURETY"));
    plat::bindField(chkBondSatisfied, cases, QStringLiteral("BONDSATISFIED"));

    for (QCheckBox *box : {chkBondLeo, chkBondJudge, chkBondNone})
        connect(box, &QCheckBox::clicked, this, [this, box](bool checked) { BondKindClicked(box, checked); });
    connect(edtLeoAmount, &QLineEdit::editingFinished, this, [this] { AmountLeft(QStringLiteral("BONDLEOAMOUNT")); });
    connect(edtJudgeAmount, &QLineEdit::editingFinished, this, [this] { AmountLeft(QStringLiteral("BONDJUDGEAMOUNT")); });
}

void TfraCases::BuildDispositionPage(QWidget *page)
{
    plat::Dataset *dispo = FHoldmark.qryHMDispo;
    using plat::GridColumn;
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
    panel->addWidget(new QLabel(QStringLiteral("Disposition Comments"), grpDispoRecPanel));
    panel->addWidget(mmoDispoComments);
    grpDispoRecPanel->setEnabled(false);

    btnAddDispo = plat::ActionList::button("btnAddDispo", actAddNewDisposition->text(), actAddNewDisposition, page);
    btnSaveDispo = plat::ActionList::button("btnSaveDispo", actSaveDispo->text(), actSaveDispo, page);
    btnCancelDispo = plat::ActionList::button("btnCancelDispo", actCancelDisposition->text(), actCancelDisposition, page);
    btnDeleteDispo = plat::ActionList::button("btnDeleteDispo", actDeleteDisposition->text(), actDeleteDisposition, page);
    btnDispoSort = plat::ActionList::button("btnDispoSort", actDispositionSort->text(), actDispositionSort, page);
    pmDispoSort = new QMenu(btnDispoSort);
    auto *group = new QActionGroup(pmDispoSort);
    const QList<TCaseDispositions::TSortItem> items = TCaseDispositions::SortItems();
    for (int i = 0; i < items.size(); ++i) {
        QAction *item = pmDispoSort->addAction(items.at(i).Caption);
        item->setCheckable(true);
        group->addAction(item);
        connect(item, &QAction::triggered, this, [this, i] { DispositionSortChosen(i); });
        mmiDispoSort.append(item);
    }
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
    plat::bindField(dtpDispoEntryDate, dispo, QStringLiteral("ENTRYDATE"))->setReadOnly(true);
    plat::bindField(dtpDispoEntryTime, dispo, QStringLiteral("ENTRYTIME"))->setReadOnly(true);
    plat::bindField(dtpNextDispoDay, dispo, QStringLiteral("NEXTDISPODAY"));
    plat::bindField(dtpNextDispoTime, dispo, QStringLiteral("NEXTDISPOTIME"));
    plat::bindField(cmbDispoOfficer, dispo, QStringLiteral("ENTRYBYOFF"));
    plat::bindField(edtDispoOfficerNo, dispo, QStringLiteral("OFFICERNO"))->setReadOnly(true);
    plat::bindField(cmbDispoCode, dispo, QStringLiteral("DISPOCODE"));
    plat::bindField(edtDispoCodeDesc, dispo, QStringLiteral("DISPOCODEDESC"))->setReadOnly(true);
    plat::bindField(mmoDispoComments, dispo, QStringLiteral("DISPOCOMMENTS"));

    connect(cmbDispoOfficer, &QComboBox::activated, this, [this] {
        plat::ActionList::guard([this] { FDispositions.OfficerChosen(cmbDispoOfficer->currentText(), cmbDispoOfficer->currentData().toString()); },
                                kFrame + QStringLiteral("dlstDispoOfficerNameCloseUp"));
    });
    connect(cmbDispoCode, &QComboBox::activated, this, [this] {
        plat::ActionList::guard(
            [this] {
                FDispositions.CodeChosen(cmbDispoCode->currentData().toString(), cmbDispoCode->currentData(Qt::UserRole + 1).toString());
            },
            kFrame + QStringLiteral("dblkpDispoCodeCloseUp"));
    });
}

void TfraCases::BuildVictimsPage(QWidget *page)
{
    plat::Dataset *victims = FHoldmark.qryVictims;
    using plat::GridColumn;
    dbgVictims = new plat::DataGrid(QStringLiteral("dbgVictims"),
                                    {{QStringLiteral("ENTRYDATE"), QStringLiteral("Entry Date")},
                                     {QStringLiteral("ENTRYTIME"), QStringLiteral("Entry Time")},
                                     {QStringLiteral("VICVORNID"), QStringLiteral("Victim MNI No."), {}, GridColumn::Text, 14},
                                     {QStringLiteral("VICLNAME"), QStringLiteral("Last Name"), {}, GridColumn::Text, 16},
                                     {QStringLiteral("VICFNAME"), QStringLiteral("First Name"), {}, GridColumn::Text, 14},
                                     {QStringLiteral("VICMNAME"), QStringLiteral("Middle Name"), {}, GridColumn::Text, 12},
                                     {QStringLiteral("RELATIONSHIP"), QStringLiteral("Relationship"), {}, GridColumn::Text, 14},
                                     {QStringLiteral("SEX"), QStringLiteral("Sex")},
                                     {QStringLiteral("SSN"), QStringLiteral("SSN"), {}, GridColumn::Text, 11},
                                     {QStringLiteral("NOTIFYOFREL"), QStringLiteral("Notify On Release"), {}, GridColumn::Check}},
                                    page);
    dbgVictims->setDataSet(victims);
    dbgVictims->setCellLook([this](int row, const QString &field, int role) { return VictimCell(row, field, role); });

    auto *legend = new QHBoxLayout;
    legend->addWidget(new QLabel(QStringLiteral("Legend:"), page));
    for (auto [caption, colour] : {std::pair{"Female", "green"}, std::pair{"Male", "navy"}, std::pair{"Unknown", "black"}}) {
        auto *label = new QLabel(QLatin1String(caption), page);
        label->setStyleSheet(QStringLiteral("QLabel { color: %1; font-weight: bold; }").arg(QLatin1String(colour)));
        legend->addWidget(label);
    }
    legend->addStretch(1);
    btnViewFromMNI = plat::ActionList::button("btnViewFromMNI", actViewFormMNI->text(), actViewFormMNI, page);
    btnAddVictimFromMNI = plat::ActionList::button("btnAddVictimFromMNI", actAddVictimFromMNI->text(), actAddVictimFromMNI, page);
    btnDeleteVictim = plat::ActionList::button("btnDeleteVictim", actDeleteVictim->text(), actDeleteVictim, page);
    for (QPushButton *b : {btnViewFromMNI, btnAddVictimFromMNI, btnDeleteVictim}) legend->addWidget(b);

    dbVictimRecPanel = new QGroupBox(page);
    dbVictimRecPanel->setObjectName(QStringLiteral("dbVictimRecPanel"));
    auto *fields = new QGridLayout(dbVictimRecPanel);
    const QList<std::pair<const char *, const char *>> shown{
        {"Last Name", "VICLNAME"},   {"First Name", "VICFNAME"},   {"Middle Name", "VICMNAME"},   {"SSN", "SSN"},
        {"Gender", "SEX"},           {"Race", "RACE"},             {"Eyes", "EYES"},              {"Hair", "HAIR"},
        {"Height", "HEIGHT"},        {"Weight", "WEIGHT"},         {"Address", "ADDRESS"},        {"City", "CITY"},
        {"State", "STATE"},          {"Zip Code", "ZIP"},          {"Telephone", "PHONE"},        {"DOB", "DOB"},
        {"Place Of Birth", "PLACEOFBIRTH"}, {"Citizenship", "CITIZENSHIP"}, {"Driver License No.", "DRIVERLICENSENO"},
        {"FBI ID", "FBI_ID"},        {"Henry", "HENRY"},           {"OCA ID", "OCA_ID"},          {"Prints", "PRINTS"},
        {"SID", "SID"},              {"State ID", "STATE_ID"}};
    int at = 0;
    for (const auto &[caption, field] : shown) {
        auto *edit = plat::lineEdit("edtVictim", dbVictimRecPanel);
        edit->setObjectName(QStringLiteral("edtVictim_") + QLatin1String(field));
        edit->setReadOnly(true);
        fields->addWidget(new QLabel(QLatin1String(caption), dbVictimRecPanel), at / 4, (at % 4) * 2);
        fields->addWidget(edit, at / 4, (at % 4) * 2 + 1);
        edtVictimShown.append({QLatin1String(field), edit});
        ++at;
    }
    int row = (at + 3) / 4;
    cmbVictimPhoneType = comboBox("cmbVictimPhoneType", dbVictimRecPanel);
    cmbVictimPhoneType->setEditable(false);
    cmbVictimPhoneType->addItems(TCaseVictims::PhoneTypes());
    edtVictimEmail = plat::lineEdit("edtVictimEmail", dbVictimRecPanel);
    edtVictimLanguage = plat::lineEdit("edtVictimLanguage", dbVictimRecPanel);
    edtVictimPinCode = plat::lineEdit("edtVictimPinCode", dbVictimRecPanel);
    edtVictimPinCode->setEchoMode(QLineEdit::Password);
    btnRevealPin = new QPushButton(QStringLiteral("Show"), dbVictimRecPanel);
    btnRevealPin->setObjectName(QStringLiteral("btnRevealPin"));
    btnRevealPin->setCheckable(true);
    chkVictimNotifyOfRel = plat::checkBox("chkVictimNotifyOfRel", QStringLiteral("Notify of Release"), dbVictimRecPanel);
    cmbVictimRelationship = comboBox("cmbVictimRelationship", dbVictimRecPanel);
    mmoVictimMessage = new QPlainTextEdit(dbVictimRecPanel);
    mmoVictimMessage->setObjectName(QStringLiteral("mmoVictimMessage"));
    mmoVictimMessage->setMaximumHeight(60);
    auto *pin = new QHBoxLayout;
    pin->addWidget(edtVictimPinCode, 1);
    pin->addWidget(btnRevealPin);
    fields->addWidget(new QLabel(QStringLiteral("Phone Type"), dbVictimRecPanel), row, 0);
    fields->addWidget(cmbVictimPhoneType, row, 1);
    fields->addWidget(new QLabel(QStringLiteral("Email"), dbVictimRecPanel), row, 2);
    fields->addWidget(edtVictimEmail, row, 3);
    fields->addWidget(new QLabel(QStringLiteral("Language"), dbVictimRecPanel), row, 4);
    fields->addWidget(edtVictimLanguage, row, 5);
    fields->addWidget(new QLabel(QStringLiteral("Deactivate Pin Code"), dbVictimRecPanel), row, 6);
    fields->addLayout(pin, row, 7);
    ++row;
    fields->addWidget(chkVictimNotifyOfRel, row, 1);
    fields->addWidget(new QLabel(QStringLiteral("Relationship"), dbVictimRecPanel), row, 2);
    fields->addWidget(cmbVictimRelationship, row, 3);
    fields->addWidget(new QLabel(QStringLiteral("Message:"), dbVictimRecPanel), row, 4);
    fields->addWidget(mmoVictimMessage, row, 5, 1, 3);
    dbVictimRecPanel->setEnabled(false);

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(dbgVictims, 1);
    layout->addLayout(legend);
    layout->addWidget(dbVictimRecPanel);

    plat::bindField(edtVictimEmail, victims, QStringLiteral("EMAIL_ADDRESS"));
    plat::bindField(edtVictimLanguage, victims, QStringLiteral("VICTIMLANGUAGE"));
    plat::bindField(edtVictimPinCode, victims, QStringLiteral("VICTIMPINCODE"))->setMaxTyped(9);
    plat::bindField(chkVictimNotifyOfRel, victims, QStringLiteral("NOTIFYOFREL"));
    plat::bindField(cmbVictimRelationship, victims, QStringLiteral("RELATIONSHIP"));
    plat::bindField(mmoVictimMessage, victims, QStringLiteral("MESSAGE"));
    // " Phone" is stored as 0 and " Pager" as 1.
    connect(cmbVictimPhoneType, &QComboBox::activated, this, [this](int index) {
        plat::ActionList::guard(
            [this, index] {
                plat::Dataset &v = *FHoldmark.qryVictims;
                if (!v.isActive() || v.isEmpty()) return;
                if (!v.isEditing()) v.edit();
                v.fieldByName(QStringLiteral("VICTIMPHONETYPE")).setValue(QString::number(index));
            },
            kFrame + QStringLiteral("dcmbPhoneTypeChange"));
    });
    connect(btnRevealPin, &QPushButton::toggled, this, [this](bool shown) {
        edtVictimPinCode->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    });
}

void TfraCases::ShowVictim()
{
    const plat::Dataset &victims = *FHoldmark.qryVictims;
    const TCaseVictims::TState s = FVictims.State(dbVictimRecPanel->isEnabled());
    const bool masked = TCaseVictims::Masks(s.CurrentIsJuvenile, s.ViewJuvenile);
    for (const auto &[field, edit] : std::as_const(edtVictimShown)) {
        QString text;
        if (masked) {
            text = TCaseVictims::PanelText(field).toString();
        } else if (s.HasRow) {
            const plat::Field *f = victims.findField(field);
            if (f && !f->isNull())
                text = f->type() == plat::DataType::DateTime ? f->value().toDateTime().date().toString(QStringLiteral("MM/dd/yyyy")) : f->asString();
        }
        edit->setText(text);
    }
    const QString phoneType = s.HasRow ? victims.fieldByName(QStringLiteral("VICTIMPHONETYPE")).asString().trimmed() : QString();
    {
        const QSignalBlocker block(cmbVictimPhoneType);
        cmbVictimPhoneType->setCurrentIndex(phoneType == u"1" ? 1 : phoneType == u"0" ? 0 : -1);
    }
    // The victim's own fields: open as the rights allow, never for a victim the user may not see.
    const bool editable = TCaseVictims::FieldsEditable(s) && !masked;
    const QString look = editable ? QStringLiteral("background-color: white;") : QStringLiteral("background-color: silver;");
    for (QWidget *w : std::initializer_list<QWidget *>{cmbVictimPhoneType, edtVictimEmail, edtVictimLanguage, edtVictimPinCode,
                                                       chkVictimNotifyOfRel, cmbVictimRelationship}) {
        w->setEnabled(editable);
        w->setStyleSheet(look);
    }
    mmoVictimMessage->setReadOnly(!editable);
    mmoVictimMessage->setStyleSheet(look);
    // The notification PIN: hidden, shown only to who may edit victims, never to a masked row.
    btnRevealPin->setVisible(TCaseVictims::PinRevealAllowed(s) && !masked);
    if (!btnRevealPin->isVisible()) btnRevealPin->setChecked(false);
    if (masked) {
        // Only the texts shown change: the editors do not tell their fields.
        const QSignalBlocker email(edtVictimEmail), language(edtVictimLanguage), pinCode(edtVictimPinCode), message(mmoVictimMessage),
            relationship(cmbVictimRelationship);
        for (QLineEdit *e : {edtVictimEmail, edtVictimLanguage}) e->setText(TCaseVictims::kJuvenile);
        edtVictimPinCode->setEchoMode(QLineEdit::Normal);
        // The PIN holds at most 9 characters; the mask is longer.
        edtVictimPinCode->setMaxLength(int(TCaseVictims::kJuvenile.size()));
        edtVictimPinCode->setText(TCaseVictims::kJuvenile);
        mmoVictimMessage->setPlainText(TCaseVictims::kJuvenile);
        cmbVictimRelationship->setEditText(TCaseVictims::kJuvenile);
    } else {
        edtVictimPinCode->setMaxLength(9);
        if (!btnRevealPin->isChecked()) edtVictimPinCode->setEchoMode(QLineEdit::Password);
    }
}

std::optional<QVariant> TfraCases::VictimCell(int row, const QString &field, int role) const
{
    const plat::Dataset &victims = *FHoldmark.qryVictims;
    auto value = [&victims, row](const char *name) {
        const plat::Field *f = victims.findField(QLatin1String(name));
        return f ? victims.valueAt(row, f->index()) : QVariant();
    };
    if (role == Qt::DisplayRole) {
        if (!TCaseVictims::Masks(value("IsJuvenile").toBool(), FHoldmark.xsHMViewJuvenileInfoAccessLevel)) return std::nullopt;
        return TCaseVictims::GridText(field);
    }
    if (role == Qt::ForegroundRole) {
        const QString sex = value("SEX").toString().trimmed().toUpper();
        return QVariant(sex == u"F" ? QColor(0x00, 0x80, 0x00) : sex == u"M" ? QColor(0x00, 0x00, 0x80) : QColor(Qt::black));
    }
    if (role == Qt::FontRole) {
        QFont bold = dbgVictims->font();
        bold.setBold(true);
        return QVariant(bold);
    }
    return std::nullopt;
}

void TfraCases::BuildFirstAppearancePage(QWidget *page)
{
    plat::Dataset *cases = FHoldmark.qryCases;
    grpArraignment = new QGroupBox(QStringLiteral("Arraignment "), page);
    grpArraignment->setObjectName(QStringLiteral("grpArraignment"));
    auto *arraignment = new QGridLayout(grpArraignment);
    int row = 0;
    for (auto [court, caption, date, time] : {std::tuple{"ARRAIGCOUNTYCOURT", "County Court", "ARRAIGCOUNTYCOURTDATE", "ARRAIGCOUNTYCOURTTIME"},
                                              std::tuple{"ARRAIGCIRCUITCOURT", "Circuit Court", "ARRAIGCIRCUITCOURTDATE",
                                                         "ARRAIGCIRCUITCOURTTIME"}}) {
        auto *box = new QCheckBox(QLatin1String(caption), grpArraignment);
        box->setObjectName(QStringLiteral("chk") + QLatin1String(court));
        auto *day = new plat::DateTimeEdit(plat::DateTimeInput::Date, grpArraignment);
        day->setObjectName(QStringLiteral("dtp") + QLatin1String(date));
        day->setAllowEmpty(true);
        auto *hour = new plat::DateTimeEdit(plat::DateTimeInput::Time, grpArraignment);
        hour->setObjectName(QStringLiteral("dtp") + QLatin1String(time));
        hour->setAllowEmpty(true);
        plat::bindField(box, cases, QLatin1String(court));
        plat::bindField(day, cases, QLatin1String(date));
        plat::bindField(hour, cases, QLatin1String(time));
        arraignment->addWidget(box, row, 0);
        arraignment->addWidget(day, row, 1);
        arraignment->addWidget(hour, row, 2);
        ++row;
    }

    grpAttorney = new QGroupBox(QStringLiteral("Defendant advised of right to an attorney"), page);
    grpAttorney->setObjectName(QStringLiteral("grpAttorney"));
    auto *attorney = new QVBoxLayout(grpAttorney);
    auto bound = [cases](QWidget *parent, const char *column, const char *caption) {
        auto *box = new QCheckBox(QLatin1String(caption), parent);
        box->setObjectName(QStringLiteral("chk") + QLatin1String(column));
        plat::bindField(box, cases, QLatin1String(column));
        return box;
    };
    chkPublicDefender = bound(grpAttorney, "PUBLICDEFENDERASSIGNED", "Public Defender Assigned");
    auto *givesUp = bound(grpAttorney, "GIVESUPATTORNEY", "Gives up right to attorney");
    chkRetainPrivate = bound(grpAttorney, "RETAINPRIVATEATTORNEY", "Will Retain Private Attorney");
    auto *unable = bound(grpAttorney, "STATESUNABLEAFFORDATTOR", "State unable to afford attorney");
    auto *undecided = bound(grpAttorney, "UNDECIDEDONATTORN", "Undecided");
    auto *notQualify = bound(grpAttorney, "NOTQUALIFYFORATTORN", "Does not qualify for appointment of Public Defender");
    for (QWidget *w : std::initializer_list<QWidget *>{chkPublicDefender, givesUp, chkRetainPrivate, unable, undecided, notQualify})
        attorney->addWidget(w);
    lblAttorneyName = new QLabel(QStringLiteral("Name"), grpAttorney);
    edtAttorneyName = plat::upperCaseEdit("edtAttorneyName", grpAttorney);
    plat::bindField(edtAttorneyName, cases, QStringLiteral("AttorneyName"));
    auto *name = new QHBoxLayout;
    name->addWidget(lblAttorneyName);
    name->addWidget(edtAttorneyName, 1);
    attorney->addLayout(name);

    grpProbable = new QGroupBox(QStringLiteral("I have examined the evidence in this case and find"), page);
    grpProbable->setObjectName(QStringLiteral("grpProbable"));
    chkProbable = bound(grpProbable, "PROBABLECAUSE", "Probable cause");
    chkNoProbable = bound(grpProbable, "NOPROBABLECAUSE", "No probable cause");
    auto *probable = new QHBoxLayout(grpProbable);
    probable->addWidget(chkProbable);
    probable->addWidget(chkNoProbable);
    probable->addStretch(1);

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(grpArraignment);
    layout->addWidget(grpAttorney);
    layout->addWidget(grpProbable);
    layout->addStretch(1);

    for (auto [box, column] : {std::pair{chkRetainPrivate, "RETAINPRIVATEATTORNEY"}, std::pair{chkPublicDefender, "PUBLICDEFENDERASSIGNED"},
                               std::pair{chkProbable, "PROBABLECAUSE"}, std::pair{chkNoProbable, "NOPROBABLECAUSE"}})
        connect(box, &QCheckBox::clicked, this, [this, column](bool checked) {
            plat::ActionList::guard(
                [this, column, checked] {
                    if (checked) FRules->CheckedExclusive(QLatin1String(column));
                    ShowAttorneyName();
                },
                kFrame + QStringLiteral("ExclusiveClick"));
        });
}

// ---------------------------------------------------------------- the host

void TfraCases::OnContainerShow(bool inAddMode)
{
    if (inAddMode) SetCasesEdit();
}

bool TfraCases::OnContainerCloseQuery(int ContainerModalResult)
{
    bool answer = false;
    plat::ActionList::guard([&] { answer = FRules->CloseQuery(ContainerModalResult, CaseLevel()); },
                            kFrame + QStringLiteral("OnContainerCloseQuery"));
    return answer;
}

void TfraCases::OnContainerSetup(QWidget *aParentForm)
{
    setParent(aParentForm);
    FHost = aParentForm;
    if (aParentForm && aParentForm->layout()) aParentForm->layout()->addWidget(this);
    if (aParentForm) aParentForm->installEventFilter(this);
    // Escape and the close box: with changes the officer is asked; a case
    // that lacks its level may always be left without them.
    if (auto *form = qobject_cast<TQelThemeForm *>(aParentForm))
        form->SetLeaveRule({[this] { return FRules->LeaveFacts(CaseLevel()); },
                            [this] { plat::ActionList::guard([this] { actSaveAndExitExecute(); }, kFrame + QStringLiteral("actSaveAndExitExecute")); },
                            [this] { CloseHost(IDetailFrameControl::mrCancel); }, [this] { ShowMissingValue(); }});
    plat::ActionList::guard(
        [this, aParentForm] {
            btnSealCase->setVisible(BookingIniProvider::GetAllowSealCase());
            ShowSealState();
            FRules->OpenCaseDatasets();
            FillLists();
            FRules->RefreshCaseInfo();
            InitializeCaseSecurity();
            SetupBondChkBxes();
            ApplyCaptions();
            if (aParentForm) aParentForm->setWindowTitle(FRules->Caption());
            TdtmSpellCheck::InitializeSpellChecker(FHoldmark.xsHMUserName, mmoComments);
            TdtmSpellCheck::InitializeSpellChecker(FHoldmark.xsHMUserName, mmoBondConditions);
            EnterFrame();
            ShowCase();
        },
        kFrame + QStringLiteral("OnContainerSetup"));
    FActions->update();
}

void TfraCases::OnContainerAfterHide()
{
    plat::ActionList::guard([this] { FRules->AfterHide(); }, kFrame + QStringLiteral("OnContainerAfterHide"));
}

void TfraCases::CloseHost(int result)
{
    if (auto *host = qobject_cast<QDialog *>(window())) host->done(result);
}

// ---------------------------------------------------------------- showing

void TfraCases::FillLists()
{
    // Employees: name with the personnel number; agencies: name with the abbreviation.
    const QString agency = textOf(*FHoldmark.qryCases, QStringLiteral("AGENCYNAME"));
    for (QComboBox *combo : {cmbArrOffName, cmbAddBy, cmbPrintBy, cmbAgencyName, cmbCaseLevel, cmbJudgeName, cmbDispoOfficer, cmbDispoCode,
                             cmbVictimRelationship}) {
        const QSignalBlocker block(combo);
        combo->clear();
        combo->addItem(QString(), QString());
    }
    if (dtmMastCfg) {
        plat::Dataset &employees = *dtmMastCfg->tblEmpMast;
        if (employees.isActive()) employees.refresh();
        else employees.open();
        for (employees.first(); !employees.eof(); employees.next()) {
            const QString name = employees.fieldByName(QStringLiteral("NAME")).asString().trimmed().toUpper();
            if (name.isEmpty()) continue;
            const QString perNo = employees.fieldByName(QStringLiteral("PERNO")).asString().trimmed();
            for (QComboBox *combo : {cmbArrOffName, cmbAddBy, cmbPrintBy, cmbDispoOfficer}) {
                const QSignalBlocker block(combo);
                combo->addItem(name, perNo);
            }
        }
        plat::Dataset &agencies = *dtmMastCfg->tblCFGAGNCY;
        openIfClosed(&agencies);
        QList<std::pair<QString, QString>> orgs;
        for (agencies.first(); !agencies.eof(); agencies.next())
            orgs.append({agencies.fieldByName(QStringLiteral("ORG")).asString().trimmed(),
                         agencies.fieldByName(QStringLiteral("ORG_ABBREV")).asString().trimmed()});
        std::sort(orgs.begin(), orgs.end());
        const QSignalBlocker block(cmbAgencyName);
        for (const auto &[org, abbrev] : orgs) cmbAgencyName->addItem(org, abbrev);
    }
    if (dtmJAILCFG) {
        plat::Dataset &levels = *dtmJAILCFG->tblCFGCASST;
        openIfClosed(&levels);
        const QSignalBlocker block(cmbCaseLevel);
        for (levels.first(); !levels.eof(); levels.next()) {
            const QString code = levels.fieldByName(QStringLiteral("CASE_STATUS_CODE")).asString().trimmed().toUpper();
            const QString desc = levels.fieldByName(QStringLiteral("CASE_STATUS_DESC")).asString().trimmed();
            cmbCaseLevel->addItem(code + QStringLiteral("  ") + desc, code);
            cmbCaseLevel->setItemData(cmbCaseLevel->count() - 1, desc, Qt::UserRole + 1);
        }
        plat::Dataset &judges = *dtmJAILCFG->tblCFGJUDGE;
        openIfClosed(&judges);
        const QSignalBlocker judgeBlock(cmbJudgeName);
        for (judges.first(); !judges.eof(); judges.next())
            cmbJudgeName->addItem(judges.fieldByName(QStringLiteral("JUDGE")).asString().trimmed().toUpper());
        openIfClosed(dtmJAILCFG->tblCfgRelationship);
        {
            plat::Dataset &relationships = *dtmJAILCFG->tblCfgRelationship;
            const QSignalBlocker relationshipBlock(cmbVictimRelationship);
            for (relationships.first(); !relationships.eof(); relationships.next())
                cmbVictimRelationship->addItem(relationships.fieldByName(QStringLiteral("RELATIONSHIP")).asString().trimmed());
        }
        plat::Dataset &codes = *dtmJAILCFG->tblCFGDispoCodes;
        openIfClosed(&codes);
        const QSignalBlocker codeBlock(cmbDispoCode);
        for (codes.first(); !codes.eof(); codes.next()) {
            const QString code = codes.fieldByName(QStringLiteral("DISPOCODE")).asString().trimmed();
            const QString desc = codes.fieldByName(QStringLiteral("DISPOCODEDESC")).asString().trimmed();
            cmbDispoCode->addItem(code + QStringLiteral("  ") + desc, code);
            cmbDispoCode->setItemData(cmbDispoCode->count() - 1, desc, Qt::UserRole + 1);
        }
    }
    Q_UNUSED(agency)
    // Emptying a list took its shown value with it: each shows its field again.
    for (QComboBox *combo : {cmbArrOffName, cmbAddBy, cmbPrintBy, cmbAgencyName, cmbJudgeName, cmbDispoOfficer, cmbDispoCode,
                             cmbVictimRelationship})
        if (auto *binding = combo->findChild<plat::FieldBinding *>(QString(), Qt::FindDirectChildrenOnly)) binding->refresh();
}

void TfraCases::ShowCase()
{
    const plat::Dataset &cases = *FHoldmark.qryCases;
    const QString level = textOf(cases, QStringLiteral("STATUS")).toUpper();
    const QSignalBlocker block(cmbCaseLevel);
    int at = cmbCaseLevel->findData(level);
    if (at < 0 && !level.isEmpty()) {
        cmbCaseLevel->addItem(level, level);
        at = cmbCaseLevel->count() - 1;
    }
    cmbCaseLevel->setCurrentIndex(qMax(at, 0));
    ShowSealState();
    ShowBondPaidBy();
    ShowBondState();
    ShowAttorneyName();
}

QString TfraCases::CaseLevel() const { return cmbCaseLevel->currentData().toString().trimmed(); }

bool TfraCases::IsCaseLevelOk() const { return TCaseRules::IsCaseLevelOk(CaseLevel()); }

void TfraCases::ApplyCaptions()
{
    const QString label = TCaseBonds::LeoLabel();
    grpLeoOptions->setTitle(QStringLiteral("BOND ") + label.toUpper() + QStringLiteral(" OPTIONS"));
    chkBondLeo->setText(QStringLiteral("Bond By ") + label.toUpper());
    lblLeoAuth->setText(label + QStringLiteral(" Bond Authority"));
    grpLeoType->setTitle(QStringLiteral("Type of ") + label + QStringLiteral(" Bond"));
}

void TfraCases::EnterFrame()
{
    FHoldmark.xsHMCASENO = FRules->CaseNo();
    FBonds.RecheckCaseBond();
    const QString obts =
        dtmSharedINI ? dtmSharedINI->GetStringValue(QStringLiteral("UserStrings"), QStringLiteral("FingerPrintLabel"), QStringLiteral("OBTS"))
                     : QStringLiteral("OBTS");
    lblOBTS->setText(obts);
}

void TfraCases::InitializeCaseSecurity()
{
    pgctrlCaseRecordEdit->setCurrentIndex(pgCaseRecord);
    const TCaseFrameState s = FRules->ModuleState();
    if (TCaseRules::WorkingOnBooking(s)) {
        chkFAD->setEnabled(TCaseRules::FirstAppearanceEnabled(s));
        FBonds.LeoOptionsEnabled = chkBondLeo->isChecked();
        FBonds.JudgeOptionsEnabled = chkBondJudge->isChecked() || chkBondNone->isChecked();
        // Whether the person has arrest reports to import, without asking.
        if (dtmJailArrest) FRules->CheckIfAnyArrestReport(FHoldmark.xsHMMNINO, QStringLiteral("OUT"));
    }
    FRules->LoadRights();
}

void TfraCases::SetCasesEdit()
{
    if (!TCaseRules::MayEditCase(FRules->ModuleState())) return;
    FEditMode = true;
    for (QWidget *w : std::initializer_list<QWidget *>{grpGeneral, grpCaseLevel, grpHMBondInfo, grpArraignment, grpAttorney, grpProbable})
        w->setEnabled(true);
    FCommentsBinding->setReadOnly(false);
    dbVictimRecPanel->setEnabled(true);
    ShowVictim();
    switch (pgctrlCaseRecordEdit->currentIndex()) {
    case pgCaseRecord: edtCourtCaseNum->setFocus(); break;
    case pgBondOptions:
        FBonds.RecheckCaseBond();
        ShowBondState();
        break;
    case pgFirstAppearance: grpAttorney->findChild<QCheckBox *>(QStringLiteral("chkGIVESUPATTORNEY"))->setFocus(); break;
    case pgDisposition: dbgDispositions->setFocus(); break;
    case pgVictims: dbgVictims->setFocus(); break;
    default: break;
    }
    ShowBondState();
    FActions->scheduleUpdate();
}

void TfraCases::ShowSealState()
{
    const bool sealed = FRules->IsCaseSealed();
    actSealCase->setText(sealed ? QStringLiteral("Unseal Case") : QStringLiteral("Seal Case"));
    btnSealCase->setText(actSealCase->text());
    lblSealed->setVisible(sealed);
}

void TfraCases::SetupBondChkBxes()
{
    for (QCheckBox *box : std::as_const(chkOptions)) {
        box->setParent(grpHMBondInfo);
        box->hide();
    }
    for (const TBondOptionBox &named : TCaseBonds::NamedOptionBoxes()) {
        const int at = kOptionColumns.indexOf(named.Column, named.Judge ? 0 : 10);
        if (at < 0) continue;
        QCheckBox *box = chkOptions.at(at);
        box->setParent(named.Judge ? grpJudgeType : grpLeoType);
        box->setText(named.Caption);
        box->setGeometry(8, named.Top, 260, 18);
        box->show();
    }
}

void TfraCases::ShowBondState()
{
    grpLeoOptions->setEnabled(FBonds.LeoOptionsEnabled);
    grpJudgeType->setEnabled(FBonds.JudgeOptionsEnabled);
    cmbJudgeName->setEnabled(FBonds.JudgeNameEnabled);
    edtJudgeAmount->setEnabled(FBonds.JudgeNameEnabled);
    edtLeoAmount->setStyleSheet(FBonds.LeoPaint == TBondPaint::Aqua ? kAqua : kRed);
    edtJudgeAmount->setStyleSheet(FBonds.JudgePaint == TBondPaint::Aqua ? kAqua : kRed);
}

void TfraCases::ShowBondPaidBy() { edtBondPaidBy->setText(FBonds.BondPaidBy()); }

void TfraCases::ShowAttorneyName()
{
    bool open = false;
    plat::ActionList::guard([this, &open] { open = FRules->AttorneyNameOpen(); }, kFrame + QStringLiteral("ShowAttorneyName"));
    lblAttorneyName->setEnabled(open);
    edtAttorneyName->setEnabled(open);
}

void TfraCases::UpdateCloseButton()
{
    const bool cancel = TCaseRules::CloseIsCancel(FRules->ModuleState());
    if (fraJailCloseCancelBtn->ButtonType() != (cancel ? btCancel : btClose)) fraJailCloseCancelBtn->SetButtonType(cancel ? btCancel : btClose);
    actClose->setText(cancel ? QStringLiteral("&Cancel") : QStringLiteral("&Close"));
}

// ---------------------------------------------------------------- pages

bool TfraCases::CaseLevelHolds(bool clickEdit)
{
    if (!FRules->CaseLevelBlocks(CaseLevel())) return true;
    plat::Prompt::current().information(TCaseRules::kCaseLevelRequired);
    FChangingPage = true;
    pgctrlCaseRecordEdit->setCurrentIndex(pgCaseRecord);
    FChangingPage = false;
    SetCasesEdit();
    cmbCaseLevel->setFocus();
    if (clickEdit) actEditCaseRecord->trigger();
    return false;
}

void TfraCases::PageChanged(int index)
{
    if (FChangingPage) {
        FCurrentPage = index;
        return;
    }
    // A disposition being written needs its officer before the page is left.
    if (FCurrentPage == pgDisposition && index != pgDisposition && FDispositions.OfficerMissing()) {
        plat::Prompt::current().information(TCaseDispositions::kOfficerNeeded);
        FChangingPage = true;
        pgctrlCaseRecordEdit->setCurrentIndex(pgDisposition);
        FChangingPage = false;
        cmbDispoOfficer->setFocus();
        return;
    }
    // Leaving a page asks the case level first; a refusal keeps the page.
    if (FCurrentPage != index && FRules->CaseLevelBlocks(CaseLevel())) {
        plat::Prompt::current().information(TCaseRules::kCaseLevelRequired);
        FChangingPage = true;
        pgctrlCaseRecordEdit->setCurrentIndex(FCurrentPage);
        FChangingPage = false;
        return;
    }
    FCurrentPage = index;
    plat::ActionList::guard(
        [this, index] {
            if (index == pgVictims && FHoldmark.qryVictims->isActive() && !FHoldmark.qryVictims->isEditing())
                RefreshDataSet(*FHoldmark.qryVictims);
            if (index == pgBondOptions) {
                FHoldmark.xsHMCASENO = FRules->CaseNo();
                if (!FHoldmark.xbCaseBond) FBonds.RecheckCaseBond();
                ShowBondPaidBy();
                ShowBondState();
            }
            if (index == pgFirstAppearance) ShowAttorneyName();
        },
        kFrame + QStringLiteral("pgctrlCaseRecordEditChange"));
    FActions->scheduleUpdate();
}

void TfraCases::PageChanging(int, int) {}

// ---------------------------------------------------------------- commands

void TfraCases::actSaveSoFarExecute()
{
    if (!CaseLevelHolds(true)) return;
    if (!FRules->SaveCaseRecord()) ShowDispositionOfficer();
    ShowCase();
}

void TfraCases::ShowDispositionOfficer()
{
    if (!FDispositions.OfficerMissing()) return;
    FChangingPage = true;
    pgctrlCaseRecordEdit->setCurrentIndex(pgDisposition);
    FChangingPage = false;
    cmbDispoOfficer->setFocus();
}

void TfraCases::actSaveAndExitExecute()
{
    // A missing level is told and the case stays in the window, on the level.
    if (FRules->CaseLevelBlocks(CaseLevel())) {
        plat::Prompt::current().information(TCaseRules::kCaseLevelRequired);
        ShowCaseLevel();
        return;
    }
    if (!FRules->SaveCaseRecord()) {
        // A disposition without its officer keeps the window open on it.
        if (FDispositions.OfficerMissing()) {
            ShowDispositionOfficer();
            return;
        }
    } else {
        CheckCaseNeedsToBESendToCourt();
    }
    CloseHost(IDetailFrameControl::mrAbort);
}

void TfraCases::ShowCaseLevel()
{
    FChangingPage = true;
    pgctrlCaseRecordEdit->setCurrentIndex(pgCaseRecord);
    FChangingPage = false;
    SetCasesEdit();
    cmbCaseLevel->setFocus();
}

void TfraCases::ShowMissingValue()
{
    if (FDispositions.OfficerMissing()) ShowDispositionOfficer();
    else ShowCaseLevel();
}

void TfraCases::actCloseExecute()
{
    if (TCaseRules::CloseIsCancel(FRules->ModuleState())) {
        CloseHost(IDetailFrameControl::mrCancel);
        return;
    }
    // "&Close" saves the case for whoever may change it; anybody else, and a
    // case that could not be stored for a missing level, just leaves (nothing
    // was changed).
    if (TCaseRules::EditEnabled(FRules->ModuleState()) && !FRules->CaseLevelBlocks(CaseLevel())) actSaveAndExitExecute();
    else CloseHost(IDetailFrameControl::mrAbort);
}

void TfraCases::actSpellCheckExecute()
{
    QPlainTextEdit *memo = nullptr;
    switch (pgctrlCaseRecordEdit->currentIndex()) {
    case pgBondOptions: memo = mmoBondConditions; break;
    case pgComments: memo = mmoComments; break;
    default: break;
    }
    if (!memo || memo->toPlainText().trimmed().isEmpty()) {
        plat::Prompt::current().information(QStringLiteral("There are no comments to spell check."));
        return;
    }
    if (!memo->isReadOnly()) TdtmSpellCheck::CheckSpelling(memo);
}

void TfraCases::actAddChargeExecute()
{
    if (!CaseLevelHolds(true)) return;
    TdtmHoldmark &m = FHoldmark;
    // A new case is stored before it takes charges.
    if (m.qryCases->state() == plat::Dataset::State::Insert && !FRules->SaveCaseRecord()) return;
    if (!m.AddCharges()) return;
    ViewCharges(m);
    FRules->RefreshCaseInfo();
    ShowCase();
}

void TfraCases::actViewChargeExecute()
{
    ViewCharges(FHoldmark);
    FRules->RefreshCaseInfo();
    ShowCase();
}

void TfraCases::actDeleteChargeExecute()
{
    if (!FRules->CaseHasCharges()) {
        plat::Prompt::current().information(QStringLiteral("No records to delete."));
        return;
    }
    if (FHoldmark.DeleteCharges()) FRules->RefreshCaseInfo();
}

void TfraCases::actAddNewDispositionExecute()
{
    if (!FDispositions.AddNewDisposition()) return;
    pgctrlCaseRecordEdit->setCurrentIndex(pgDisposition);
    edtDispoDesc->setFocus();
}

bool TfraCases::actSaveDispoExecute()
{
    if (FDispositions.SaveDispo()) return true;
    ShowDispositionOfficer();
    return false;
}

void TfraCases::actDeleteDispositionExecute()
{
    FDispositions.DeleteDisposition();
    FActions->scheduleUpdate();
}

void TfraCases::DispositionSortChosen(int item)
{
    plat::ActionList::guard(
        [this, item] {
            const QList<TCaseDispositions::TSortItem> items = TCaseDispositions::SortItems();
            if (item < 0 || item >= items.size()) return;
            FDispoSorter->SetSortOrder(items.at(item).Field, true);
            GridAfterSort();
        },
        kFrame + QStringLiteral("mmiDispoSortClick"));
}

void TfraCases::GridAfterSort()
{
    const int item = TCaseDispositions::SortItemFor(FDispoSorter->SortFieldName());
    if (item >= 0 && item < mmiDispoSort.size()) mmiDispoSort.at(item)->setChecked(true);
}

void TfraCases::actTransmitToCourtExecute()
{
    FDispositions.TransmitToCourt();
    ShowTransmitStatus();
}

void TfraCases::ShowTransmitStatus()
{
    const int status = FDispositions.CourtState().Status;
    const QColor colour = TCaseDispositions::StatusColour(status);
    edtTransmitStatus->setStyleSheet(QStringLiteral("QLineEdit { color: %1; font-weight: bold; }").arg(colour.name()));
    actTransmitToCourt->setText(QStringLiteral("Transmit To Court"));
}

void TfraCases::CheckCaseNeedsToBESendToCourt()
{
    plat::ActionList::guard([this] { FDispositions.CheckCaseNeedsToBESendToCourt([this] { btnTransmitToCourt->click(); }); },
                            kFrame + QStringLiteral("CheckCaseNeedsToBESendToCourt"));
}

void TfraCases::actScanArrestReportsExecute()
{
    FRules->ScanArrestReports([this] {
        FActions->update();
        actImportArrestCharges->trigger();
    });
    FActions->update();
}

void TfraCases::actImportArrestChargesExecute()
{
    if (!FRules->SaveCaseRecord()) return;
    FRules->GoImportCharges([this] { ViewArrestReportsList(FHoldmark); });
    FRules->RefreshCaseInfo();
    ShowCase();
}

void TfraCases::BuildBondFormsMenu()
{
    const bool shown = TCaseBondForms::ButtonShown();
    btnBondForms->setVisible(shown);
    if (!shown) return;
    pmBondForms = new QMenu(btnBondForms);
    pmBondForms->setObjectName(QStringLiteral("pmBondForms"));
    btnBondForms->setMenu(pmBondForms);
    // Each print asks the officer again, on this frame's dialogs.
    FBondForms.Dialogs.CourtDateTime = [this](const QDateTime &proposed) { return AskBondCourtDateTime(proposed, window()); };
    FBondForms.Dialogs.CourtCounty = [](const QString &title, const QString &preset) {
        return plat::Prompt::current().inputText(title, QStringLiteral("County Court Name:"), preset).value_or(preset);
    };
    FBondForms.Dialogs.SelectCharges = [this](const QString &bookNo, const QString &caseNo) {
        return SelectCharges(FHoldmark, bookNo, caseNo, window());
    };
    for (const TBondFormKind kind : {TBondFormKind::State, TBondFormKind::Superior}) {
        auto *list = new TQvReportList(this);
        (kind == TBondFormKind::State ? QvStateBondRpt : QvSuperiorBondRpt) = list;
        list->BeforePrint = [this, kind, list](TQvReportInfo *Sender) {
            // The values go to the report being printed, whichever of the menu's it is.
            const std::optional<QStringList> values = Sender ? FBondForms.BeforePrint(kind) : std::nullopt;
            if (values) Sender->SetParamValues(*values);
            else list->SetCancelPrint(true);
        };
        if (dtmJAILCFG && dtmJAILCFG->dbCFG)
            list->BuildReportsMenu(*dtmJAILCFG->dbCFG, QStringLiteral("JAIL"), {TCaseBondForms::ReportType(kind)}, pmBondForms,
                                   TQvReportKind::rkSingleRecord);
    }
    // The forms print for the case in hand.
    connect(pmBondForms, &QMenu::aboutToShow, this, [this] {
        const QString key = FHoldmark.qryCases->isActive() && !FHoldmark.qryCases->isEmpty()
                                ? FHoldmark.qryCases->fieldByName(QStringLiteral("UNIQUEKEY")).asString().trimmed()
                                : QString();
        for (TQvReportList *list : {QvStateBondRpt, QvSuperiorBondRpt}) list->SetReportNum(key);
    });
}

std::optional<QVariant> TfraCases::ChargeCell(int row, const QString &field, int role) const
{
    if (role != Qt::ForegroundRole && role != Qt::BackgroundRole) return std::nullopt;
    const plat::Dataset &charges = *FHoldmark.qryCharges;
    auto flag = [&charges, row](const char *name) {
        const plat::Field *f = charges.findField(QLatin1String(name));
        return f && charges.valueAt(row, f->index()).toBool();
    };
    // Hate crimes and domestic violence red where they are so, public records
    // lime; the statute teal and the counts purple.
    if (role == Qt::BackgroundRole) {
        if (field.compare(u"HC", Qt::CaseInsensitive) == 0 && flag("HC")) return QVariant(QColor(Qt::red));
        if (field.compare(u"DV", Qt::CaseInsensitive) == 0 && flag("DV")) return QVariant(QColor(Qt::red));
        if (field.compare(u"PublicRecord", Qt::CaseInsensitive) == 0 && flag("PublicRecord")) return QVariant(QColor(0x00, 0xFF, 0x00));
        return std::nullopt;
    }
    if (field.compare(u"FSN", Qt::CaseInsensitive) == 0) return QVariant(QColor(0x00, 0x80, 0x80));
    if (field.compare(u"COUNTS", Qt::CaseInsensitive) == 0) return QVariant(QColor(0x80, 0x00, 0x80));
    return std::nullopt;
}

void TfraCases::ChargeClicked(const QModelIndex &index)
{
    if (!index.isValid() || FHoldmark.xbViewMode || !FRules->CaseHasCharges()) return;
    if (dbgCharges->visibleFields().value(index.column()).compare(u"ExcludeFromLiveScan", Qt::CaseInsensitive) != 0) return;
    plat::ActionList::guard(
        [this] {
            const bool excluded = FHoldmark.qryCharges->fieldByName(QStringLiteral("ExcludeFromLiveScan")).asBoolean();
            FRules->ChargeExclusionClicked(!excluded);
        },
        kFrame + QStringLiteral("dbgrdHMChargeRecordsMouseUp"));
}

void TfraCases::BondKindClicked(QCheckBox *box, bool checked)
{
    const QString name = box == chkBondLeo ? QStringLiteral("HandleBondByLeoSelection")
                         : box == chkBondJudge ? QStringLiteral("HandleBondByJudgeSelection")
                                               : QStringLiteral("HandleNoBondSelection");
    plat::ActionList::guard(
        [this, box, checked] {
            if (box == chkBondLeo) FBonds.BondByLeo(checked);
            else if (box == chkBondJudge) FBonds.BondByJudge(checked);
            else FBonds.NoBond(checked);
            ShowBondState();
        },
        kFrame + name);
}

void TfraCases::AmountLeft(const QString &column)
{
    const QString name = column == u"BONDLEOAMOUNT" ? QStringLiteral("dbedtBondAmountLEOPopupClose")
                                                     : QStringLiteral("OvcDbBondAmountJudgePopupClose");
    plat::ActionList::guard([this, column] { FBonds.RefuseNegativeAmount(column); }, kFrame + name);
}

void TfraCases::PickBondPoster(bool company)
{
    plat::ActionList::guard(
        [this, company] {
            const QString user = FHoldmark.xsHMUserName;
            const QString key =
                company ? LinkMasterBusinessIndexByType(QString(), user, QStringLiteral("Case Bond Company"), TCaseBonds::BondCompanyTypeKey(), false)
                        : LinkMasterNameIndex(QString(), user, QStringLiteral("Case Bond Person"), false);
            if (FBonds.SetBondPoster(key)) ShowBondPaidBy();
        },
        kFrame + (company ? QStringLiteral("mmiBondCompanyClick") : QStringLiteral("mmiPersonClick")));
}

void TfraCases::RemoveBondPoster()
{
    plat::ActionList::guard(
        [this] {
            FBonds.RemoveBondPoster();
            ShowBondPaidBy();
        },
        kFrame + QStringLiteral("btnRemoveBondPosterClick"));
}

bool TfraCases::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        // Escape in a memo stays in the memo.
        if (watched == mmoComments || watched == mmoBondConditions) return true;
        // Elsewhere it leaves the window: changes are asked about.
        if (watched == FHost) {
            if (auto *form = qobject_cast<TQelThemeForm *>(FHost)) form->Leave();
            else actClose->trigger();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}
