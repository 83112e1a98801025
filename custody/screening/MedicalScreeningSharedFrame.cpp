/*
 * Builds the widget side of one medical screening record: four pages, the command buttons and the
 * actions behind them. The constructor makes the actions first, then the pages, the buttons and
 * the enabling rules, and last fills the lookups and binds the controls to the dataset. What is
 * enabled comes from the record's rules, asked anew with the dataset's state and the page in front
 * whenever either changes. InstallMedicalScreeningFrame hands the booking module a factory that
 * builds the frame from the module's current data.
 */
#include "custody/screening/MedicalScreeningSharedFrame.h"

#include "booking/BookingNeighbours.h"
#include "booking/dmHoldmark.h"
#include "custody/QuestionnaireEditors.h"
#include "custody/screening/MedicalScreeningSharedFrameInternal.h"
#include "foundation/QvMSAccess.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/ui/ActionList.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using medicalscreeningframe::kFrame;

namespace {

// The same wording as the error TMedicalScreeningRecord::Print throws, so the officer reads one
// text for one cause.
const QString kNoAccess = QStringLiteral("No Access To Confidential Information");

// Makes the label only; the parent owns it, and the caller puts it into a layout and decides
// whether it is seen.
QLabel *noAccessNotice(QWidget *parent, const char *name)
{
    auto *label = new QLabel(kNoAccess, parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignCenter);
    QFont big = label->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    label->setFont(big);
    return label;
}

} // namespace

TfraMedicalScreeningShared::TfraMedicalScreeningShared(QWidget *AOwner, bool HasMedicalAccess, plat::Dataset *MedicalData,
                                                       ITransLogData *TransactionLogData, IUserInformation *userInfo, bool isReleased,
                                                       bool viewMode, const QString &FacilityId, const QString &IniPath)
    : QFrame(AOwner), FRules(HasMedicalAccess, MedicalData, TransactionLogData, userInfo, isReleased, viewMode, FacilityId),
      FMedicalData(MedicalData), FIniPath(IniPath)
{
    // FRules and FMedicalData hold the same dataset pointer, which may be null: the pages are then
    // still built, but nothing is bound and no dataset signal is connected.
    setObjectName(QStringLiteral("fraMedicalScreeningShared"));
    // The actions come first because the buttons further down take their texts from them and are
    // tied to them.
    FActions = new plat::ActionList(this);
    actEditMedicalRecord = FActions->add("actEditMedicalRecord", QStringLiteral("&Edit Medical Record"));
    actSaveSoFar = FActions->add("actSaveSoFar", QStringLiteral("&Save So Far"));
    actSaveAndExit = FActions->add("actSaveAndExit", QStringLiteral("Save And E&xit"));
    actSpellCheck = FActions->add("actSpellCheck", QStringLiteral("Spell Chec&k"));
    actPrintMedicalRecord = FActions->add("actPrintMedicalRecord", QStringLiteral("&Print Medical Screening"));
    actCloseMedicalForm = FActions->add("actCloseMedicalForm", QStringLiteral("&Close"));

    pcMedicalScreening = new QTabWidget(this);
    pcMedicalScreening->setObjectName(QStringLiteral("pcMedicalScreening"));
    // Created without a parent; addTab passes each page to the tab widget, which owns it from then
    // on.
    tsGeneralInfo = new QWidget;
    tsMedicalScreening = new QWidget;
    tsMedicalContinued = new QWidget;
    tsMedicalComments = new QWidget;
    // The tabs must be added in the order of TMedicalPage, because State() hands the tab index to
    // the rules as the page. Moving Medical Comments away from index 3, for example, would offer
    // spell checking on the wrong page.
    pcMedicalScreening->addTab(tsGeneralInfo, QStringLiteral("General Info"));
    pcMedicalScreening->addTab(tsMedicalScreening, QStringLiteral("Medical Screening"));
    pcMedicalScreening->addTab(tsMedicalContinued, QStringLiteral("Medical Continued"));
    pcMedicalScreening->addTab(tsMedicalComments, QStringLiteral("Medical Comments"));
    // Built for everyone, since the general page is not one of the confidential ones.
    BuildGeneralPage();
    // Confidential means absent: without the right the pages hold the notice only.
    const bool confidential = TMedicalScreeningRecord::ConfidentialPagesShown(FRules.State(mpGeneralInfo));
    // Without the right these controls are never created, so code that uses them must allow for
    // their absence. The page given to State() above plays no part in this, as only the access
    // decides.
    if (confidential) {
        BuildScreeningPage();
        BuildContinuedPage();
        BuildCommentsPage();
    }
    // A widget can have only one layout, so one that the page already has is used again. Without
    // access the page was not built, layout() is null, the cast gives null and a new layout is
    // made.
    auto *screeningLayout = qobject_cast<QVBoxLayout *>(tsMedicalScreening->layout());
    if (!screeningLayout) screeningLayout = new QVBoxLayout(tsMedicalScreening);
    lblNoAccessScreening = noAccessNotice(tsMedicalScreening, "lblNoAccessScreening");
    // With a stretch of 1 the notice fills a page that holds nothing else; with 0 it claims no
    // extra room beside the real controls.
    screeningLayout->addWidget(lblNoAccessScreening, confidential ? 0 : 1);
    auto *continuedLayout = qobject_cast<QVBoxLayout *>(tsMedicalContinued->layout());
    if (!continuedLayout) continuedLayout = new QVBoxLayout(tsMedicalContinued);
    lblNoAccessContinued = noAccessNotice(tsMedicalContinued, "lblNoAccessContinued");
    continuedLayout->addWidget(lblNoAccessContinued, confidential ? 0 : 1);
    // Both notices exist in either case and are only shown or hidden, so their pointers can be
    // used without a check.
    lblNoAccessScreening->setVisible(!confidential);
    lblNoAccessContinued->setVisible(!confidential);

    // The command buttons on the right.
    btnEdit = plat::ActionList::button("btnEdit", actEditMedicalRecord->text(), actEditMedicalRecord, this);
    btnSaveSoFar = plat::ActionList::button("btnSaveSoFar", actSaveSoFar->text(), actSaveSoFar, this);
    btnSaveAndExit = plat::ActionList::button("btnSaveAndExit", actSaveAndExit->text(), actSaveAndExit, this);
    btnSpellCheck = plat::ActionList::button("btnSpellCheck", actSpellCheck->text(), actSpellCheck, this);
    // This button has its own shorter caption; the others take theirs from the action.
    btnPrint = plat::ActionList::button("btnPrint", QStringLiteral("&Print Record"), actPrintMedicalRecord, this);
    btnClose = plat::ActionList::button("btnClose", actCloseMedicalForm->text(), actCloseMedicalForm, this);
    auto *side = new QVBoxLayout;
    // Close is left out of the loop because it goes below the stretch, which keeps it at the
    // bottom and apart from the commands on the record.
    for (QPushButton *b : {btnEdit, btnSaveSoFar, btnSaveAndExit, btnSpellCheck, btnPrint}) {
        b->setMinimumWidth(150);
        side->addWidget(b);
    }
    side->addStretch(1);
    btnClose->setMinimumWidth(150);
    side->addWidget(btnClose);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(pcMedicalScreening, 1);
    layout->addLayout(side);

    // Reads the state at each call and keeps no snapshot. The lambdas below copy it, because they
    // are called long after this constructor's locals are gone.
    auto state = [this] { return State(); };
    FActions->bind(actEditMedicalRecord, [this] { actEditMedicalRecordExecute(); },
                   [state] { return TMedicalScreeningRecord::EditEnabled(state()); }, kFrame + QStringLiteral("actMedicalRecordExecute"));
    // Both save commands follow the same rule; they differ only in the handler they run.
    FActions->bind(actSaveSoFar, [this] { actSaveSoFarExecute(); }, [state] { return TMedicalScreeningRecord::SaveEnabled(state()); },
                   kFrame + QStringLiteral("actSaveSoFarExecute"));
    FActions->bind(actSaveAndExit, [this] { actSaveAndExitExecute(); }, [state] { return TMedicalScreeningRecord::SaveEnabled(state()); },
                   kFrame + QStringLiteral("actSaveAndExitExecute"));
    FActions->bind(actSpellCheck, [this] { actSpellCheckExecute(); },
                   [state] { return TMedicalScreeningRecord::SpellCheckEnabled(state()); }, kFrame + QStringLiteral("pbNarrSpellClick"));
    FActions->bind(actPrintMedicalRecord, [this] { actPrintMedicalRecordExecute(); },
                   [state] { return TMedicalScreeningRecord::PrintEnabled(state()); },
                   kFrame + QStringLiteral("actPrintMedicalRecordExecute"));
    FActions->bind(actCloseMedicalForm, [this] { actCloseExecute(); }, [] { return true; }, kFrame + QStringLiteral("actCloseExecute"));
    // A disabled command says what would enable it.
    FActions->explain(actEditMedicalRecord, [state] { return TMedicalScreeningRecord::EditWhy(state()); });
    for (QAction *save : {actSaveSoFar, actSaveAndExit}) FActions->explain(save, [state] { return TMedicalScreeningRecord::SaveWhy(state()); });
    FActions->explain(actSpellCheck, [state] { return TMedicalScreeningRecord::SpellCheckWhy(state()); });
    // Beginning or ending an edit changes which commands apply, and so does moving to another row.
    // The refresh is scheduled, not run inside the dataset's own signal.
    if (FMedicalData) {
        connect(FMedicalData, &plat::Dataset::stateChanged, FActions, &plat::ActionList::scheduleUpdate);
        connect(FMedicalData, &plat::Dataset::currentChanged, FActions, &plat::ActionList::scheduleUpdate);
    }
    // The page in front counts as well: spell checking is offered on the comments page only.
    connect(pcMedicalScreening, &QTabWidget::currentChanged, FActions, &plat::ActionList::scheduleUpdate);

    // The lists are filled before the controls are bound, so a bound drop-down already has its
    // entries when it shows the record's value.
    FillLookups();
    BindControls();
    // Sets the commands directly for the first time, as no signal need have come by now.
    FActions->update();
}

TfraMedicalScreeningShared::~TfraMedicalScreeningShared() = default;

// The new frame is a child of AOwner and is deleted with it; without an owner the caller has to
// delete it.
TfraMedicalScreeningShared *TfraMedicalScreeningShared::CreateWithSettings(QWidget *AOwner, bool HasMedicalAccess,
                                                                           plat::Dataset *MedicalData, ITransLogData *TransactionLogData,
                                                                           IUserInformation *userInfo, bool isReleased, bool viewMode,
                                                                           const QString &FacilityId, const QString &IniPath)
{
    return new TfraMedicalScreeningShared(AOwner, HasMedicalAccess, MedicalData, TransactionLogData, userInfo, isReleased, viewMode,
                                          FacilityId, IniPath);
}

TMedicalScreeningState TfraMedicalScreeningShared::State() const { return FRules.State(pcMedicalScreening->currentIndex()); }

// ---------------------------------------------------------------- binding

void TfraMedicalScreeningShared::BindControls()
{
    // Each control of the table shows its column; the controls of a
    // confidential page not built are not in the table.
    if (!FMedicalData) return;
    // The editors call back here when a memo column is to be opened, so the dialog is the frame's
    // and its answer goes back to them.
    FEditors = new TQuestionnaireEditors(FBinder, FMedicalData, this, [this](const QString &column, const QString &text, bool readOnly) {
        return ShowMemoDialog(column, text, readOnly);
    });
    FUnbound = FEditors->Bind();
    // A released booking's or a viewed record is never written.
    FEditors->SetMayEdit(!FRules.IsReleased() && !FRules.ViewMode());
    // The personnel number follows the screener; it is never typed. It is
    // set once the drop-down's own binding has written the name.
    FEditors->SetShownOnly({QStringLiteral("MEDICALHISTBYNO")});
    // Slots run in the order in which they were connected, so this has to stay after Bind(). Only
    // the user's choice sends activated, so showing another record does not set the number.
    connect(dbedtMedicalHistBy, qOverload<int>(&QComboBox::activated), this,
            [this] { plat::ActionList::guard([this] { dbedtMedicalHistByCloseUp(); }, kFrame + QStringLiteral("dbedtMedicalHistByCloseUp")); });
}

// ---------------------------------------------------------------- the host

void TfraMedicalScreeningShared::CloseHost(int result)
{
    // Ends the window only when the top-level window is a dialog; in another kind of host the call
    // does nothing.
    if (auto *host = qobject_cast<QDialog *>(window())) host->done(result);
}

// The state may have changed while the frame was hidden, so the commands are judged again whatever
// the flag says.
void TfraMedicalScreeningShared::OnContainerShow(bool) { FActions->update(); }

void TfraMedicalScreeningShared::OnContainerSetup(QWidget *aParentForm)
{
    // Moving the frame also passes its ownership to the new parent. A host without a layout gets
    // it as a plain child and has to place it itself; a null host leaves it without an owner.
    setParent(aParentForm);
    if (aParentForm && aParentForm->layout()) aParentForm->layout()->addWidget(this);
}

// Hiding the frame neither posts nor cancels, so an open edit stays open.
void TfraMedicalScreeningShared::OnContainerAfterHide() {}

// ---------------------------------------------------------------- installing

void InstallMedicalScreeningFrame()
{
    // Only registers the factory; no frame is made yet. The module is looked up at each call, so
    // this may run before the booking module exists, and a call made without it throws.
    BookingNeighbours().CreateMedicalScreeningFrame = [](QWidget *Owner) -> TDetailFrame {
        if (!dtmHoldmark) throw plat::DbError(QStringLiteral("The booking module is not open."));
        // The module serves both as the transaction log and as the source of the user, which is
        // why it is passed twice. Only the exact right "FA" gives medical access. The right and
        // the two booking flags are taken as they are now, so a later change in the module does
        // not reach a frame already built.
        TdtmHoldmark &m = *dtmHoldmark;
        // The spell checker finds its dictionaries itself: the frame needs no settings path.
        auto *frame = TfraMedicalScreeningShared::CreateWithSettings(Owner, m.xsAddMedicalScreening == u"FA", m.qryMedical, &m, &m,
                                                                     m.xbIsRelease, m.xbViewMode, m.xsFacilityID, QString());
        // Called once the frame is complete, and before the host receives it.
        frame->InitializeMedicalRecordSecurity();
        // The one object fills both places of the result.
        return TDetailFrame{frame, frame};
    };
}
