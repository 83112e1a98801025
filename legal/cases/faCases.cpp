/*
 * Runs the case window's main frame: tab pages, a column of command buttons and the rules that
 * enable the commands. The constructor builds the widgets and binds actions through FActions to
 * what they run, to a test that enables them and often to a text saying why they are disabled.
 * OnContainerSetup then opens the case datasets, fills the lists and shows the case, in that
 * order. The decisions come from FRules, FBonds, FDispositions, FVictims and FBondForms, which
 * work on the shared FHoldmark. The main groups stay disabled until SetCasesEdit opens them, and
 * leaving a page or the window first consults the case level.
 */
#include "legal/cases/faCases.h"

#include "booking/BookingIniProvider.h"
#include "booking/dmHoldmark.h"
#include "booking/dmJailArrest.h"
#include "foundation/FieldText.h"
#include "foundation/JailPermissions.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/dmJAILCFG.h"
#include "foundation/dmMastCfg.h"
#include "foundation/dmSharedINI.h"
#include "foundation/dmSpellCheck.h"
#include "foundation/faJailButton.h"
#include "foundation/utThemeSupport.h"
#include "legal/cases/faCasesInternal.h"
#include "platform/db/Dataset.h"
#include "platform/seam/Prompt.h"
#include "platform/ui/ActionList.h"
#include "platform/ui/BoundEditors.h"
#include "platform/ui/DataGrid.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using casesframe::kFrame;

// Makes an editable list: text outside the list can be typed, and NoInsert keeps Enter from adding
// it as a new entry. The name is read as Latin-1, so it should be plain ASCII.
QComboBox *casesframe::comboBox(const char *name, QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    return combo;
}

namespace {

// Leaves an open dataset as it stands, without rereading it, and does nothing for a null pointer.
// FillLists uses it for its lookup tables except the employees, which it refreshes when they are
// already open.
void openIfClosed(plat::Dataset *ds)
{
    if (ds && !ds->isActive()) ds->open();
}

} // namespace

// No parent is passed here; OnContainerSetup sets one later. While the unique_ptr still holds the
// frame, the frame must be destroyed before that parent form, because Qt deletes a parent's
// children too.
std::unique_ptr<IDetailFrameControl> CreateCaseFrame(TdtmHoldmark &Holdmark) { return std::make_unique<TfraCases>(Holdmark); }

// FBondForms is built on *FRules, so FRules has to be declared before it in the class: members are
// initialised in declaration order, not in the order of this list. In the body the pages are built
// before the commands are bound, because the bindings and connections below use the pages'
// widgets.
TfraCases::TfraCases(TdtmHoldmark &Holdmark, QWidget *parent)
    : QFrame(parent), FHoldmark(Holdmark), FRules(new TCaseRules(Holdmark, this)), FBonds(Holdmark), FDispositions(Holdmark),
      FVictims(Holdmark), FBondForms(Holdmark, *FRules)
{
    setObjectName(QStringLiteral("fraCases"));
    FActions = new plat::ActionList(this);

    // The actions are created first because the side panel's buttons below take both their caption
    // and their trigger from them.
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
    actScanArrestReports = FActions->add("actScanArrestReports", QStringLiteral("Sca&n Arrest Reports"));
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
    // Adds an empty tab and returns it for a Build method to fill. The order of the calls fixes
    // the tab indexes, which must agree with pgCaseRecord, pgBondOptions and the other page
    // constants that are compared with currentIndex().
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
    // Sends the memo's events through eventFilter, which swallows Escape here so that it does not
    // travel up to the host form and leave the window.
    mmoComments->installEventFilter(this);
    FCommentsBinding = plat::bindField(mmoComments, Holdmark.qryCases, QStringLiteral("COMMENTS"));
    mmoComments->setAccessibleName(QStringLiteral("Comments"));
    // The comments are not in one of the groups disabled below, so the binding itself is locked
    // here. SetCasesEdit unlocks it together with those groups.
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
    // A missing settings module counts as an enabled court interface. This decides what is visible
    // once, while the frame is built; the transmit command tests CourtInterfaceEnabled() again
    // with its own update.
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
    // SetCasesEdit does not enable this box by itself. InitializeCaseSecurity decides it from
    // FirstAppearanceEnabled when the booking is being worked on; otherwise that method leaves it
    // as set here.
    chkFAD->setEnabled(false);

    // --- commands
    auto state = [this] { return FRules->ModuleState(); };
    // Several of the enabling tests bound below also refresh something on screen. Here ShowLocked
    // rewrites the groups' tooltips before EditEnabled answers, so replacing such a test with a
    // simpler one means finding another place for that work.
    FActions->bind(actEditCaseRecord, [this] { SetCasesEdit(); },
                   [this, state] {
                       // The same update tells what opens the read-only groups.
                       ShowLocked();
                       return TCaseRules::EditEnabled(state());
                   },
                   kFrame + QStringLiteral("actEditCaseRecordExecute"));
    FActions->bind(actSaveSoFar, [this] { actSaveSoFarExecute(); }, [state] { return TCaseRules::SaveEnabled(state()); },
                   kFrame + QStringLiteral("actSaveSoFarExecute"));
    FActions->bind(actSaveAndExit, [this] { actSaveAndExitExecute(); }, [state] { return TCaseRules::SaveEnabled(state()); },
                   kFrame + QStringLiteral("actSaveAndExitExecute"));
    FActions->bind(actClose, [this] { actCloseExecute(); },
                   [this, state] {
                       // Close stays enabled in every state. Its test is there for this call,
                       // which switches the button and caption between Close and Cancel as the
                       // module state changes.
                       UpdateCloseButton();
                       return true;
                   },
                   kFrame + QStringLiteral("actCloseExecute"));
    FActions->bind(actSpellCheck, [this] { actSpellCheckExecute(); },
                   [this] {
                       return TCaseRules::SpellCheckEnabled(pgctrlCaseRecordEdit->currentIndex(), FHoldmark.qryCases->isEditing(),
                                                            FHoldmark.qryVictims->isEditing());
                   },
                   kFrame + QStringLiteral("actSpellCheckExecute"));
    FActions->bind(actSealCase,
                   [this] {
                       // ShowSealState reads the seal back through IsCaseSealed instead of
                       // assuming that the toggle took place, so the caption and the "Sealed"
                       // label follow the case itself.
                       FRules->ToggleSeal();
                       ShowSealState();
                   },
                   [] { return JailPermissionsReader::HasSetSealedFullAccess(); }, kFrame + QStringLiteral("actSealCaseExecute"));
    // The test looks at the dataset directly, with isActive() before isEmpty(), while the text for
    // the disabled command comes from TCaseRules::ViewChargeEnabled further down. A change to one
    // of the two conditions has to be carried over to the other.
    FActions->bind(actViewCharge, [this] { actViewChargeExecute(); },
                   [this] { return FHoldmark.qryCharges->isActive() && !FHoldmark.qryCharges->isEmpty(); },
                   kFrame + QStringLiteral("actViewChargeExecute"));
    FActions->bind(actAddCharge, [this] { actAddChargeExecute(); }, [state] { return TCaseRules::AddChargeEnabled(state()); },
                   kFrame + QStringLiteral("actAddChargeExecute"));
    FActions->bind(actDeleteCharge, [this] { actDeleteChargeExecute(); },
                   [this, state] {
                       // One snapshot serves both the list and the command, so the two cannot
                       // disagree within an update. With ViewMode set or without charges the list
                       // is disabled, and then the double click connected below does not open a
                       // charge either.
                       const TCaseFrameState s = state();
                       // The same update opens the charges list.
                       dbgCharges->setEnabled(!s.ViewMode && s.HasCharges);
                       return TCaseRules::DeleteChargeEnabled(s);
                   },
                   kFrame + QStringLiteral("actDeleteChargeExecute"));
    FActions->bind(actAddNewDisposition, [this] { actAddNewDispositionExecute(); },
                   [this] { return TCaseDispositions::AddEnabled(FDispositions.State()); }, kFrame + QStringLiteral("bbAddDispoClick"));
    FActions->bind(actSaveDispo, [this] { actSaveDispoExecute(); },
                   [this] { return TCaseDispositions::SaveEnabled(FDispositions.State()); }, kFrame + QStringLiteral("bbSaveDispoClick"));
    // Cancel shares Save's test, and further down its SaveWhy text, so the two commands are
    // enabled, disabled and explained together.
    FActions->bind(actCancelDisposition, [this] { FDispositions.CancelDisposition(); },
                   [this] { return TCaseDispositions::SaveEnabled(FDispositions.State()); }, kFrame + QStringLiteral("bbCancelDispoClick"));
    FActions->bind(actDeleteDisposition, [this] { actDeleteDispositionExecute(); },
                   [this] {
                       // The state is read once, so that the panel, its tooltip and the Delete
                       // command are judged on the same facts.
                       const TCaseDispositions::TState s = FDispositions.State();
                       // The same update opens the record panel, or tells what would.
                       grpDispoRecPanel->setEnabled(TCaseDispositions::PanelEnabled(s));
                       grpDispoRecPanel->setToolTip(TCaseDispositions::PanelWhy(s));
                       return TCaseDispositions::DeleteEnabled(s);
                   },
                   kFrame + QStringLiteral("bbDeleteDispoClick"));
    FActions->bind(actDispositionSort, [this] { btnDispoSort->showMenu(); },
                   [this] { return TCaseDispositions::SortEnabled(FDispositions.State()); }, kFrame + QStringLiteral("actDispositionSortExecute"));
    FActions->bind(actTransmitToCourt, [this] { actTransmitToCourtExecute(); },
                   [this] {
                       // The status is refreshed even when the court interface is off. The next
                       // line then stops at the first false condition, so CourtState() is not
                       // collected in that case.
                       ShowTransmitStatus();
                       return TCaseDispositions::CourtInterfaceEnabled() && TCaseDispositions::TransmitEnabled(FDispositions.CourtState());
                   },
                   kFrame + QStringLiteral("actTransmitToCourtExecute"));
    // FVictims knows no widgets, so the victim commands pass it the record panel's enabled flag,
    // which SetCasesEdit turns on with edit mode. ShowVictim follows whether or not the command
    // did anything, as the Boolean result is not used here.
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
                       // Runs with each update of this command as well as on a change of row, so
                       // the victim's record also follows changes that leave the row where it is,
                       // such as entering edit mode.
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
    // What may be shown depends on the victim: for a user without the juvenile right, a juvenile
    // victim is masked where the previous one was not. Moving to another row therefore has to show
    // the record again.
    connect(Holdmark.qryVictims, &plat::Dataset::currentChanged, this, [this] { ShowVictim(); });
    // isHidden() asks whether the button itself was hidden. isVisible() would also be false while
    // the window is not yet on screen, and would disable the command for that reason alone.
    FActions->bind(actBondForms, [this] { btnBondForms->showMenu(); },
                   [this] { return !btnBondForms->isHidden() && FBondForms.Enabled(); }, kFrame + QStringLiteral("actBondFormsExecute"));
    FActions->bind(actScanArrestReports, [this] { actScanArrestReportsExecute(); },
                   [state] { return TCaseRules::ScanArrestReportsEnabled(state()); }, kFrame + QStringLiteral("actScanArrestReportsExecute"));
    FActions->bind(actImportArrestCharges, [this] { actImportArrestChargesExecute(); },
                   [this, state] {
                       // FRules holds the caption, so it is copied out with each update. The
                       // button received its text separately when it was made, which is why both
                       // the action and the button are set.
                       actImportArrestCharges->setText(FRules->ImportArrestChargesCaption);
                       btnImportArrestCharges->setText(FRules->ImportArrestChargesCaption);
                       return TCaseRules::ImportArrestChargesEnabled(state());
                   },
                   kFrame + QStringLiteral("actImportArrestChargesExecute"));
    // A disabled command says what would enable it.
    for (auto [action, rule] : {std::pair{actEditCaseRecord, &TCaseRules::EditEnabled}, {actSaveSoFar, &TCaseRules::SaveEnabled},
                                {actSaveAndExit, &TCaseRules::SaveEnabled}, {actViewCharge, &TCaseRules::ViewChargeEnabled},
                                {actAddCharge, &TCaseRules::AddChargeEnabled}, {actDeleteCharge, &TCaseRules::DeleteChargeEnabled},
                                {actScanArrestReports, &TCaseRules::ScanArrestReportsEnabled},
                                {actImportArrestCharges, &TCaseRules::ImportArrestChargesEnabled}})
        FActions->explain(action, [state, rule] { return TCaseRules::Why(rule, state()); });
    // The arguments repeat those of the enabling test, so the text speaks of the same page and the
    // same editing flags. LockedWhy() adds what would open the read-only groups and is empty in
    // edit mode.
    FActions->explain(actSpellCheck, [this] {
        return TCaseRules::SpellCheckWhy(pgctrlCaseRecordEdit->currentIndex(), FHoldmark.qryCases->isEditing(),
                                         FHoldmark.qryVictims->isEditing(), LockedWhy());
    });
    FActions->explain(actSealCase, [] { return TCaseRules::SealWhy(); });
    FActions->explain(actBondForms, [this] { return FBondForms.EnabledWhy(); });
    using Dispositions = TCaseDispositions;
    // The function pointer is captured by value because the text is asked for later, after the
    // loop variable is gone. The disposition state is read at that later moment, so the text
    // matches the record then showing.
    for (auto [action, why] : {std::pair{actAddNewDisposition, &Dispositions::AddWhy}, {actSaveDispo, &Dispositions::SaveWhy},
                               {actCancelDisposition, &Dispositions::SaveWhy}, {actDeleteDisposition, &Dispositions::DeleteWhy},
                               {actDispositionSort, &Dispositions::SortWhy}})
        FActions->explain(action, [this, why] { return why(FDispositions.State()); });
    FActions->explain(actTransmitToCourt, [this] { return TCaseDispositions::TransmitWhy(FDispositions.CourtState()); });
    // Evaluated when a text is asked for, not here, so it sees the panel's enabled flag and the
    // victim of that moment.
    const auto victims = [this] { return FVictims.State(dbVictimRecPanel->isEnabled()); };
    FActions->explain(actViewFormMNI, [victims] { return TCaseVictims::ViewWhy(victims()); });
    FActions->explain(actAddVictimFromMNI, [this, victims] { return TCaseVictims::AddWhy(victims(), LockedWhy()); });
    FActions->explain(actDeleteVictim, [this, victims] { return TCaseVictims::DeleteWhy(victims(), LockedWhy()); });
    // A change of state or a reload in one of these datasets can change what the commands allow.
    // Changes made elsewhere need their own scheduleUpdate(), as SetCasesEdit and PageChanged do.
    // The casts give the braced list the single element type that the loop needs.
    for (plat::Dataset *ds : {static_cast<plat::Dataset *>(Holdmark.qryCases), static_cast<plat::Dataset *>(Holdmark.qryHMDispo),
                              static_cast<plat::Dataset *>(Holdmark.qryVictims), static_cast<plat::Dataset *>(Holdmark.qryCharges)}) {
        connect(ds, &plat::Dataset::stateChanged, FActions, &plat::ActionList::scheduleUpdate);
        connect(ds, &plat::Dataset::reset, FActions, &plat::ActionList::scheduleUpdate);
    }
    // Connected after the pages exist: a tab widget emits currentChanged when its first tab is
    // added, and PageChanged would otherwise run on a half-built frame.
    connect(pgctrlCaseRecordEdit, &QTabWidget::currentChanged, this, [this](int index) { PageChanged(index); });
    pgctrlCaseRecordEdit->tabBar()->installEventFilter(this);
    connect(dbgCharges, &QAbstractItemView::doubleClicked, actViewCharge, &QAction::trigger);
    connect(dbgCharges, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) { ChargeClicked(index); });
    // clicked comes from the user, not from setChecked(), so showing a stored tick does not touch
    // the charges. Clearing the box runs nothing here: charges already excluded are not brought
    // back by this handler.
    connect(chkExcludeLivescan, &QCheckBox::clicked, this, [this](bool checked) {
        if (checked) plat::ActionList::guard([this] { FRules->ExcludeEveryCharge(); }, kFrame + QStringLiteral("chkExcludeFromLivescanClick"));
    });
    FActions->update();
}

TfraCases::~TfraCases()
{
    // A frame destroyed before OnContainerSetup gave it a form has no host, hence the test.
    // Otherwise the form must stop sending its events to this frame.
    if (FHost) FHost->removeEventFilter(this);
}

// ---------------------------------------------------------------- the host

void TfraCases::OnContainerShow(bool inAddMode)
{
    // Adding goes straight to edit mode, but SetCasesEdit still asks MayEditCase, so the frame can
    // stay read-only even then.
    if (inAddMode) SetCasesEdit();
}

bool TfraCases::OnContainerCloseQuery(int ContainerModalResult)
{
    // Starts as a refusal: if CloseQuery fails inside the guard before it gives an answer, the
    // window is not reported as ready to close.
    bool answer = false;
    plat::ActionList::guard([&] { answer = FRules->CloseQuery(ContainerModalResult, CaseLevel()); },
                            kFrame + QStringLiteral("OnContainerCloseQuery"));
    return answer;
}

// Attaches the frame to its form, then loads and shows the case. The datasets are opened before
// the lists are filled, since the lists then show their fields again, and the lists are filled
// before ShowCase looks for the case level among the entries. A null form is accepted: the frame
// then has no parent, key filter, leave rule or window title.
void TfraCases::OnContainerSetup(QWidget *aParentForm)
{
    setParent(aParentForm);
    FHost = aParentForm;
    if (aParentForm && aParentForm->layout()) aParentForm->layout()->addWidget(this);
    // Lets eventFilter see Escape when a key press reaches the form, including one that the
    // focused control did not use and passed up.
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
            for (QPlainTextEdit *memo : {mmoBondConditions, mmoDispoComments, mmoVictimMessage, mmoComments})
                TdtmSpellCheck::InitializeSpellChecker(FHoldmark.xsHMUserName, memo);
            // EnterFrame rechecks the case bond, so it comes before ShowCase, which shows the bond
            // state.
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
    // The result goes to the top-level window around the frame. If that is not a QDialog the call
    // does nothing and the window stays open.
    if (auto *host = qobject_cast<QDialog *>(window())) host->done(result);
}

// ---------------------------------------------------------------- showing

void TfraCases::FillLists()
{
    // Employees: name with the personnel number; agencies: name with the abbreviation.
    const QString agency = textOf(*FHoldmark.qryCases, QStringLiteral("AGENCYNAME"));
    for (QComboBox *combo : {cmbArrOffName, cmbAddBy, cmbPrintBy, cmbAgencyName, cmbCaseLevel, cmbJudgeName, cmbDispoOfficer, cmbDispoCode,
                             cmbVictimRelationship}) {
        // Signals are held back while a list is emptied and refilled; otherwise the passing
        // changes of the current entry would be announced as if the user had chosen them. The
        // blank first entry gives an empty field something to show.
        const QSignalBlocker block(combo);
        combo->clear();
        combo->addItem(QString(), QString());
    }
    // Without this module, or without dtmJAILCFG below, the lists that depend on it keep just the
    // blank entry.
    if (dtmMastCfg) {
        plat::Dataset &employees = *dtmMastCfg->tblEmpMast;
        if (employees.isActive()) employees.refresh();
        else employees.open();
        for (employees.first(); !employees.eof(); employees.next()) {
            const QString name = employees.fieldByName(QStringLiteral("NAME")).asString().trimmed().toUpper();
            if (name.isEmpty()) continue;
            const QString perNo = employees.fieldByName(QStringLiteral("PERNO")).asString().trimmed();
            // The field keeps the name (the item's data); the number rides along.
            for (QComboBox *combo : {cmbArrOffName, cmbAddBy, cmbPrintBy, cmbDispoOfficer}) {
                const QSignalBlocker block(combo);
                combo->addItem(name, name);
                // For NAME " doe " and PERNO " 1042 " the entry shows and stores "DOE", and "1042"
                // sits beside it under UserRole + 1. Rows with an empty name were skipped above.
                combo->setItemData(combo->count() - 1, perNo, Qt::UserRole + 1);
            }
        }
        plat::Dataset &agencies = *dtmMastCfg->tblCFGAGNCY;
        openIfClosed(&agencies);
        QList<std::pair<QString, QString>> orgs;
        for (agencies.first(); !agencies.eof(); agencies.next())
            orgs.append({agencies.fieldByName(QStringLiteral("ORG")).asString().trimmed(),
                         agencies.fieldByName(QStringLiteral("ORG_ABBREV")).asString().trimmed()});
        // Sorts by name and, for equal names, by abbreviation. The comparison goes by character
        // code, so capitals come before small letters. The other lists keep the order of their
        // tables.
        std::sort(orgs.begin(), orgs.end());
        const QSignalBlocker block(cmbAgencyName);
        // AGENCYNAME keeps the agency's name; its abbreviation goes to AGENCY.
        for (const auto &[org, abbrev] : orgs) {
            cmbAgencyName->addItem(org, org);
            cmbAgencyName->setItemData(cmbAgencyName->count() - 1, abbrev, Qt::UserRole + 1);
        }
    }
    if (dtmJAILCFG) {
        plat::Dataset &levels = *dtmJAILCFG->tblCFGCASST;
        openIfClosed(&levels);
        const QSignalBlocker block(cmbCaseLevel);
        for (levels.first(); !levels.eof(); levels.next()) {
            // The code is put in capitals because ShowCase looks for the capitalised STATUS with
            // findData, which compares strings exactly. A code "a1" described as "Open" is shown
            // as "A1  Open" and stored as "A1".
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
            // Unlike the case level codes, these keep their letter case. The entry's data is the
            // bare code; the description is in the shown text and under UserRole + 1.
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

// Sets the case level from STATUS, since FillLists empties that list but does not refresh it with
// the others, then brings the seal, bond and attorney displays up to date. Signals of the level
// list are blocked so that showing a case does not look like a choice by the user.
void TfraCases::ShowCase()
{
    const plat::Dataset &cases = *FHoldmark.qryCases;
    const QString level = textOf(cases, QStringLiteral("STATUS")).toUpper();
    const QSignalBlocker block(cmbCaseLevel);
    int at = cmbCaseLevel->findData(level);
    // A level that is missing from the configured list is added as an entry of its own, so the
    // case still shows it and CaseLevel() returns it. With STATUS "X9" and no such code, "X9"
    // becomes the last entry and is selected.
    if (at < 0 && !level.isEmpty()) {
        cmbCaseLevel->addItem(level, level);
        at = cmbCaseLevel->count() - 1;
    }
    // An empty level ends on the blank entry at index 0, also when findData returned -1.
    cmbCaseLevel->setCurrentIndex(qMax(at, 0));
    ShowSealState();
    ShowBondPaidBy();
    ShowBondState();
    ShowAttorneyName();
}

// Returns the code stored with the chosen entry, not the text shown: "A1  Open" gives "A1". The
// blank entry gives an empty string, which is then passed on to the case level checks.
QString TfraCases::CaseLevel() const { return cmbCaseLevel->currentData().toString().trimmed(); }

bool TfraCases::IsCaseLevelOk() const { return TCaseRules::IsCaseLevelOk(CaseLevel()); }

// Puts the case number into the shared FHoldmark before rechecking the bond; PageChanged keeps the
// same order when the bond page is entered.
void TfraCases::EnterFrame()
{
    FHoldmark.xsHMCASENO = FRules->CaseNo();
    FBonds.RecheckCaseBond();
    // The fingerprint field's label can be set in the shared settings. "OBTS" is passed as the
    // default there and is used as well when the settings module is absent.
    const QString obts =
        dtmSharedINI ? dtmSharedINI->GetStringValue(QStringLiteral("UserStrings"), QStringLiteral("FingerPrintLabel"), QStringLiteral("OBTS"))
                     : QStringLiteral("OBTS");
    lblOBTS->setText(obts);
}

void TfraCases::InitializeCaseSecurity()
{
    pgctrlCaseRecordEdit->setCurrentIndex(pgCaseRecord);
    // The checks in the block below belong to a booking being worked on; LoadRights at the end
    // runs in either case.
    const TCaseFrameState s = FRules->ModuleState();
    if (TCaseRules::WorkingOnBooking(s)) {
        chkFAD->setEnabled(TCaseRules::FirstAppearanceEnabled(s));
        FBonds.LeoOptionsEnabled = chkBondLeo->isChecked();
        // Takes the ticks as they stand now, and "none" counts with the judge's options: with
        // chkBondNone alone ticked, the LEO options are off and the judge options are on.
        FBonds.JudgeOptionsEnabled = chkBondJudge->isChecked() || chkBondNone->isChecked();
        // Whether the person has arrest reports to import, without asking.
        if (dtmJailArrest) FRules->CheckIfAnyArrestReport(FHoldmark.xsHMMNINO, QStringLiteral("OUT"));
    }
    FRules->LoadRights();
}

// Enters edit mode by opening the groups the constructor disabled, the comments and the victim
// panel. If MayEditCase refuses, nothing changes. Once FEditMode is set, LockedWhy() is empty, so
// the next update clears the tooltips that explained the lock.
void TfraCases::SetCasesEdit()
{
    if (!TCaseRules::MayEditCase(FRules->ModuleState())) return;
    FEditMode = true;
    for (QWidget *w : std::initializer_list<QWidget *>{grpGeneral, grpCaseLevel, grpHMBondInfo, grpArraignment, grpAttorney, grpProbable})
        w->setEnabled(true);
    FCommentsBinding->setReadOnly(false);
    dbVictimRecPanel->setEnabled(true);
    ShowVictim();
    // Puts the cursor where work on the current page starts. This has to follow the enabling
    // above, because a disabled widget does not take the focus.
    switch (pgctrlCaseRecordEdit->currentIndex()) {
    case pgCaseRecord: edtCourtCaseNum->setFocus(); break;
    case pgBondOptions:
        FBonds.RecheckCaseBond();
        ShowBondState();
        break;
    // The box is found by its object name and used without a null test, so that name must stay the
    // same where the page is built, and the box must stay inside grpAttorney.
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
    // The button's text is its own copy, so changing the action's caption alone is not relied on
    // here.
    btnSealCase->setText(actSealCase->text());
    lblSealed->setVisible(sealed);
}

void TfraCases::ShowAttorneyName()
{
    // Closed unless the rule says otherwise: if AttorneyNameOpen fails inside the guard, the name
    // and its label are left disabled.
    bool open = false;
    plat::ActionList::guard([this, &open] { open = FRules->AttorneyNameOpen(); }, kFrame + QStringLiteral("ShowAttorneyName"));
    lblAttorneyName->setEnabled(open);
    edtAttorneyName->setEnabled(open);
}

QString TfraCases::LockedWhy() const { return FEditMode ? QString() : TCaseRules::LockedWhy(FRules->ModuleState()); }

void TfraCases::ShowLocked()
{
    // In edit mode the reason is empty, and setting an empty tooltip removes the one shown while
    // the groups were locked.
    const QString why = LockedWhy();
    for (QWidget *w : std::initializer_list<QWidget *>{grpGeneral, grpCaseLevel, grpHMBondInfo, grpArraignment, grpAttorney, grpProbable,
                                                       dbVictimRecPanel})
        w->setToolTip(why);
}

void TfraCases::UpdateCloseButton()
{
    const bool cancel = TCaseRules::CloseIsCancel(FRules->ModuleState());
    // This runs with each update of the Close command, so the button is set up again just when its
    // kind really changes.
    if (fraJailCloseCancelBtn->ButtonType() != (cancel ? btCancel : btClose)) fraJailCloseCancelBtn->SetButtonType(cancel ? btCancel : btClose);
    actClose->setText(cancel ? QStringLiteral("&Cancel") : QStringLiteral("&Close"));
}

// ---------------------------------------------------------------- pages

void TfraCases::PageChanged(int index)
{
    // The tab widget reports a change after it has happened, so refusing means switching back,
    // which raises currentChanged again. The flag marks that inner call, which merely records the
    // page; without it the switch back would go through the checks and the page's entry work like
    // a turn made by the user.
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
        // FCurrentPage still names the page being left, because it is updated after both checks
        // have passed. That makes it the page to return to.
        pgctrlCaseRecordEdit->setCurrentIndex(FCurrentPage);
        FChangingPage = false;
        return;
    }
    FCurrentPage = index;
    plat::ActionList::guard(
        [this, index] {
            // Turning to the victims rereads them, except while a row is being edited, when a
            // reread could disturb input that is not yet saved.
            if (index == pgVictims && FHoldmark.qryVictims->isActive() && !FHoldmark.qryVictims->isEditing())
                RefreshDataSet(*FHoldmark.qryVictims);
            if (index == pgBondOptions) {
                FHoldmark.xsHMCASENO = FRules->CaseNo();
                // Skipped when the flag says there is a case bond already; EnterFrame and
                // SetCasesEdit recheck without asking it.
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

// ---------------------------------------------------------------- keys

bool TfraCases::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        // Escape in a memo stays in the memo.
        if (watched == mmoComments || watched == mmoBondConditions) return true;
        // Elsewhere it leaves the window: changes are asked about.
        if (watched == FHost) {
            // Leave() applies the rule set in OnContainerSetup, while a host of another class goes
            // through the Close command. Returning true afterwards keeps a dialog from also
            // handling Escape itself, which would reject it without these questions.
            if (auto *form = qobject_cast<TQelThemeForm *>(FHost)) form->Leave();
            else actClose->trigger();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}
