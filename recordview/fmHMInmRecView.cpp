/*
 * Creates and first shows the modal window over one booking, and turns failures on the way into
 * messages for the officer. ViewInmateRecord constructs the window, whose constructor runs
 * FormCreate to build commands, frame, menus and buttons and then apply the user's rights; exec
 * then brings the first show event, which runs FormShow for what depends on modes and lookup
 * tables. A creation error leaves the constructor and is told by ViewInmateRecord, while an error
 * in FormShow is told by showEvent, which closes the window itself. Both ways end in result 3.
 */
#include "recordview/fmHMInmRecView.h"

#include "platform/ui/HelpBrowser.h"

#include "booking/BookingIniProvider.h"
#include "booking/HoldmarkProgress.h"
#include "booking/HoldmarkSupport.h"
#include "booking/dmHoldmark.h"
#include "foundation/QvReadTogether.h"
#include "foundation/QvVersionInfo.h"
#include "foundation/dmAccess.h"
#include "foundation/dmJAILCFG.h"
#include "foundation/dmMastCfg.h"
#include "foundation/dmSharedINI.h"
#include "platform/db/Dataset.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"
#include "platform/ui/ActionList.h"
#include "recordview/CellCommands.h"
#include "recordview/FingerPrints.h"
#include "recordview/faHMInmRecView.h"
#include "recordview/tabs/faHMRecAttachmentsTab.h"
#include "recordview/tabs/faHMRecCasesTab.h"
#include "recordview/tabs/faHMRecClassificationTab.h"
#include "recordview/tabs/faHMRecInfoTab.h"
#include "recordview/tabs/faHMRecReleaseTab.h"
#include "reports/utReportOutput.h"

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Gives FRecord a module to refer to. It runs in the constructor's initializer list, so with no
// module open the error comes before any part of the window is built, and ViewInmateRecord shows
// it.
TdtmHoldmark &OpenModule()
{
    if (!dtmHoldmark) throw EHoldmarkError(QStringLiteral("The booking module is not open."));
    return *dtmHoldmark;
}

// A workstation without the shared settings module gets the fallback, so callers need no null
// check of their own.
QString sharedString(const QString &group, const QString &id, const QString &fallback)
{
    return dtmSharedINI ? dtmSharedINI->GetStringValue(group, id, fallback) : fallback;
}

bool sharedBool(const QString &group, const QString &id, bool fallback)
{
    return dtmSharedINI ? dtmSharedINI->GetBooleanValue(group, id, fallback) : fallback;
}

// The window's size, held to the screen's available area.
QSize fittedRecordWindow(const QWidget *window, QSize wanted)
{
    // Width and height are limited separately: a wanted 1020 x 820 on an available area of 1366 x
    // 728 becomes 1020 x 728. Without a screen the wanted size stands.
    const QScreen *screen = window->screen();
    if (!screen) return wanted;
    const QSize room = screen->availableGeometry().size();
    return wanted.boundedTo(room);
}

} // namespace

TfrmHMInmRecView::TfrmHMInmRecView(QWidget *parent) : TQelThemeForm(parent), FRecord(OpenModule())
{
    setObjectName(QStringLiteral("frmHMInmRecView"));
    setWindowTitle(QStringLiteral("Inmate XXXXXX"));
    SetPosition(TFormPosition::ScreenCenter);
    setSizeGripEnabled(true);
    // F1 anywhere in the window opens the booking side's page, not the page of
    // the window it was opened from.
    plat::HelpKey::setTopic(this, QLatin1String(kHelpTopic));
    // An exception from here ends the constructor, so the leave rule below is only set on a window
    // that was fully created.
    FormCreate();
    // Escape, the close box and File > Close: with changes the officer is asked.
    SetLeaveRule({[this] { return LeaveFacts(); }, 
                  [this] { plat::ActionList::guard([this] { actSaveAndExitExecute(); }, QStringLiteral("TfrmHMInmRecView.actSaveAndExitExecute")); },
                  [this] {
                      plat::ActionList::guard([this] { actInmateRecordCancelExecute(); },
                                              QStringLiteral("TfrmHMInmRecView.actInmateRecordCancelExecute"));
                  },
                  [this] { ShowMissingRequiredValue(); }});
}

TfrmHMInmRecView::~TfrmHMInmRecView() = default;

// ---------------------------------------------------------------- creation

void TfrmHMInmRecView::FormCreate()
{
    TdtmHoldmark &m = FRecord.Module();
    // The progress window a caller showed is stepped and closed at the end.
    HoldmarkProgressWindow progress(m.HoldmarkProgress);
    // Holds the first failure until both parts have run and the progress window is closed; it is
    // thrown on at the end.
    std::exception_ptr failure;
    try {
        // The settings and access levels the header and the first tab ask for, read at once.
        const TQvReadTogether together;
        // The baseline that later tells whether the comment was changed. It is trimmed, so blanks
        // at the ends do not count as a change, and a closed or empty booking query gives an empty
        // baseline.
        SavedKeepFromComment = FRecord.Booking().isActive() && !FRecord.Booking().isEmpty()
                                   ? FRecord.Booking().fieldByName(QStringLiteral("KPFROMCOMMENTS")).asString().trimmed()
                                   : QString();
        FRecord.TakeBookingInView();
        progress.StepIt();
        FRecord.SynchronizeMugShotAndAge();

        BuildActions();
        fraHMInmRecView1 = new TfraHMInmRecView(FRecord, this);
        // Set before the Info page is made two lines below, so that TabBuilt can be told of that
        // page as well.
        fraHMInmRecView1->FOnTabBuilt = [this](int Index) { TabBuilt(Index); };
        // The header and the first tab come first; the other tabs are made as they come in front.
        fraHMInmRecView1->tbsInfo.Built();
        fraHMInmRecView1->FOnUserDefInterviewSelect = [this](QAction *) { UserDefinedClassification(); };
        // Both interview items end in the same method; only the flag differs, false for the
        // default interview and true for the PREA one.
        connect(fraHMInmRecView1->miDefaultClassificationInterview, &QAction::triggered, this, [this] { actAssessmentExecute(false); });
        connect(fraHMInmRecView1->miDefaultClassificationInterviewPREA, &QAction::triggered, this, [this] { actAssessmentExecute(true); });
        connect(fraHMInmRecView1->miCustodyAssessment, &QAction::triggered, this, [this] { actCustodyAssessmentExecute(); });
        fraHMInmRecView1->FOnPublicRecordDblClick = [this] { lblPublicRecordDblClick(); };
        TfaHMRecClassificationTab *classification = fraHMInmRecView1->tbsClassification.Shell();
        classification->FOnWarningBoxClick = [this] { fraHMInmRecView1->UpdateCheckBoxesAndWarnignLights(); };
        // Entering the comment takes the row's present value as the new baseline, so a later
        // comparison starts from what stood there when the officer came in.
        classification->FOnKeepFromCommentEntered = [this] {
            SavedKeepFromComment = FRecord.Value(QStringLiteral("KPFROMCOMMENTS")).toString().trimmed();
        };
        BuildMenus();
        BuildButtons();
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setMenuBar(MainMenu1);
        layout->addWidget(fraHMInmRecView1);
        // Connected only after the frame and its first page exist, so no tab change during
        // construction runs TabChange. The guard names the routine for an error raised while
        // switching.
        connect(fraHMInmRecView1->pgctrlInmateRecView, &QTabWidget::currentChanged, this, [this](int index) {
            plat::ActionList::guard([this, index] { TabChange(index); },
                                    QStringLiteral("TfrmHMInmRecView.fraHMInmRecView1pgctrlInmateRecViewChange"));
        });
        // The commands follow the booking row's state (a change puts it into edit).
        connect(&FRecord.Booking(), &plat::Dataset::stateChanged, FActions, &plat::ActionList::scheduleUpdate);
        // The minimum is fitted to the screen too; a fixed 740 would force the window beyond a
        // lower screen whatever the resize below asks for.
        setMinimumSize(fittedRecordWindow(this, QSize(1012, 740)));
        resize(fittedRecordWindow(this, QSize(1020, 820)));
        fraHMInmRecView1->ShowPublicRecordLabel();
        BuildArmBandMenu();
        progress.StepIt();
    } catch (...) {
        // Kept rather than thrown at once, so that the rights and the closing of the progress
        // window below still get their turn.
        failure = std::current_exception();
    }
    // The rest of the creation runs also when the main part failed.
    try {
        // Null when the main part failed before the frame was made; there is then nothing to put
        // rights on.
        if (fraHMInmRecView1) {
            // Loaded before the calls below, which pass single rights from FRights on to the
            // Classification and Attachments tabs.
            FRights = FRecord.LoadCreationRights();
            fraHMInmRecView1->tbsClassification.Shell()->SetWatchRights(FRights.SuspendWatch, FRights.CompleteWatch);
            SetInitialRecordSecurity();
            FCaptureFingerPrints = sharedBool(QStringLiteral("Holdmark"), QStringLiteral("CaptureFingerPrints"), false);
            progress.StepIt();
            fraHMInmRecView1->UpdateCheckBoxesAndWarnignLights();
            progress.StepIt();
            // The flag is kept in the window, and the menu command and the button take their
            // caption from the same value so that they agree.
            xbFingerPrintInterfaceActive = sharedBool(QStringLiteral("FingerPrintInterface"), QStringLiteral("FingerPrintEnabled"), false);
            actFingerPrintInterface->setText(TFingerPrints::InterfaceCaption(xbFingerPrintInterfaceActive));
            bbFingerPrintInterface->setText(TFingerPrints::InterfaceCaption(xbFingerPrintInterfaceActive));
            // Without the access module the tab gets an empty person number. The modify right is
            // passed as true only for the level "FA"; every other level counts as no right.
            fraHMInmRecView1->tbsAttachments.Shell()->Setup(dtmAccess ? dtmAccess->GetLoginPERNO(m.xsHMUserName) : QString(),
                                                    FRights.DeleteAttachments, FRights.ModifyAttachments == u"FA");
            // Only the refusal is passed on; where sealed cases are allowed the tab keeps its own
            // setting.
            if (!BookingIniProvider::GetAllowSealCase()) fraHMInmRecView1->tbsCases.Shell()->SetShowSealed(false);
            // Rereads the employee table only if it is already open; a closed one is not opened
            // for this.
            if (dtmMastCfg && dtmMastCfg->tblEmpMast->isActive()) dtmMastCfg->tblEmpMast->refresh();
        }
    } catch (...) {
        // The first failure wins, since the second is often just its consequence.
        if (!failure) failure = std::current_exception();
    }
    // Closed before anything is thrown, so the progress window does not stand beside the error
    // message.
    progress.Close();
    if (failure) {
        QString text;
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception &e) {
            // A plain error (a server that cannot be reached) goes on as it is.
            if (plat::Uncaught::isPlainError(e)) throw;
            text = hmsupport::messageOf(e);
        } catch (...) {
            text = plat::Uncaught::messageOf(failure);
        }
        // The routine's name is added to the message: "Row locked" goes on as "Row locked /
        // procedure: TfrmHMInmRecView.FormCreate".
        throw EHoldmarkError(text + QStringLiteral(" / procedure: TfrmHMInmRecView.FormCreate"));
    }
}

// ---------------------------------------------------------------- showing

void TfrmHMInmRecView::showEvent(QShowEvent *event)
{
    TQelThemeForm::showEvent(event);
    // Show events come again, for instance after minimizing. The flag is set before FormShow runs,
    // so the work is done once even if it fails.
    if (FShown) return;
    FShown = true;
    try {
        FormShow();
    } catch (const std::exception &e) {
        // As a failed creation: the window does not stay, the opener answers abort.
        plat::Prompt::current().warning(
            plat::Uncaught::toldText(e, QStringLiteral(" / procedure: TfrmHMInmRecView.FormShow / function: ViewInmateRecord")));
        // Queued because the show event comes while exec is still opening the window; the call
        // then runs from the event loop, after this handler has returned.
        QMetaObject::invokeMethod(this, [this] { done(3); }, Qt::QueuedConnection);
    }
}

// Fills in what depends on the module's present mode and on lookup tables, which are opened here
// if they are still closed. It relies on the frame made by FormCreate.
void TfrmHMInmRecView::FormShow()
{
    TdtmHoldmark &m = FRecord.Module();
    TfraHMInmRecView &frame = *fraHMInmRecView1;
    setWindowTitle(QStringLiteral("Inmate Record [Book No # ") + m.xsHMNO + QStringLiteral(" ]"));
    if (dtmJAILCFG && !dtmJAILCFG->qryFilteredCFGTRUSTYSTATUS->isActive()) dtmJAILCFG->qryFilteredCFGTRUSTYSTATUS->open();
    // The facility commands count the facilities.
    if (dtmJAILCFG && !dtmJAILCFG->tblCFGFACI->isActive()) dtmJAILCFG->tblCFGFACI->open();

    // The labels found here only limit the count. The text goes by object name, so texts[2], the
    // agency name, lands in StatusPanel2 whatever order the labels are found in.
    const QList<QLabel *> panels = frame.barHMMainMenu->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
    const QStringList texts{m.xsHMUserName, m.xsHMAccessLevel, GetAgencyInfo(QStringLiteral("NAME")).trimmed(), TQvVersionInfo().FileVersion()};
    for (int i = 0; i < panels.size() && i < texts.size(); ++i)
        if (QLabel *panel = frame.barHMMainMenu->findChild<QLabel *>(QStringLiteral("StatusPanel%1").arg(i))) panel->setText(texts[i]);

    frame.pgctrlInmateRecView->setTabVisible(tabMedicalScreening, m.xsViewMedicalScreening == u"FA");
    // The state query right is the access module's own user's.
    const bool cicRight = dtmAccess && dtmAccess->GetAccessLevel(dtmAccess->UserName(), QStringLiteral("CIC"), QStringLiteral("CIC"),
                                                                 QStringLiteral("RUN")) == u"FA";
    // The page needs both the right and a booking that is not viewed in release mode.
    frame.tbsRelease.Shell()->SetCicPageAllowed(cicRight && !m.xbIsRelease);

    frame.tbsInfo->SetLabels(sharedString(QStringLiteral("JailUserStrings"), QStringLiteral("IDOther1"), QStringLiteral("Other ID")),
                             sharedString(QStringLiteral("UserStrings"), QStringLiteral("DOCNumberLabel"), QStringLiteral("DOC Number")));
    LoadHousingRecommendation();
    ShowReservedLocation();
    // Comes last, so the commands are judged with the facility table already open.
    FActions->update();
}

// ---------------------------------------------------------------- opener

int ViewInmateRecord()
{
    // Covers construction as well as exec, because a failed FormCreate throws out of the
    // constructor before there is a window that could report it.
    try {
        TfrmHMInmRecView form(DialogOwner());
        return form.exec();
    } catch (...) {
        plat::Prompt::current().warning(
            plat::Uncaught::toldText(std::current_exception(), QStringLiteral(" / function: ViewInmateRecord")));
        return 3;
    }
}
