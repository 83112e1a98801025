#include "app/Parlane.h"

#include "app/HelpTopics.h"
#include "booking/HMWindows.h"
#include "booking/dmCell.h"
#include "booking/dmJailEmpMast.h"
#include "booking/dmJailGetNextNumber.h"
#include "custody/forms/dmUserDefForms.h"
#include "devices/dmSignatures.h"
#include "legal/incidents/dmHMIncident.h"
#include "booking/dmHoldmark.h"
#include "database/Schema.h"
#include "booking/dmJailMNI.h"
#include "foundation/QvApplicationOwner.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvReadTogether.h"
#include "foundation/dmAccess.h"
#include "foundation/dmJAILCFG.h"
#include "foundation/dmMastCfg.h"
#include "foundation/dmSharedINI.h"
#include "foundation/fmSplash.h"
#include "legal/events/faEvents.h"
#include "legal/incidents/fmHMIncident.h"
#include "platform/db/Dataset.h"
#include "platform/db/RecordLock.h"
#include "platform/db/Session.h"
#include "platform/ui/Application.h"
#include "platform/ui/QtPrompt.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"
#include "recordview/RecordViewWindows.h"
#include "recordview/detail/fmDetails.h"
#include "recordview/fmHMMainMenu.h"
#include "visitation/AddVisitorDataModule.h"
#include "visitation/desk/PXBookingWindows.h"
#include "visitation/dmVisit.h"
#include "visitation/dialogs/fmPXDisallowedExpiration.h"
#include "visitation/desk/fmPXMainMenu.h"
#include "visitation/reports/fmParlaneReports.h"

#include <QApplication>
#include <QList>
#include <QTimer>

#include <optional>
#include <utility>

namespace parlane {

namespace {

// The booking main window of the desk, one at a time, over the desk.
QPointer<TfrmHMMainMenu> g_bookings;

// Frees the object of a global, clearing the global first.
template <class T>
void FreeAndNil(T *&global)
{
    T *object = global;
    global = nullptr;
    delete object;
}

template <class T>
void FreeAndNil(QPointer<T> &global)
{
    T *object = global.data();
    global = nullptr;
    delete object;
}

// What the program frees when the start ends early, in this order; the
// objects left are freed at the end, the last created first.
void FreeAfterAbort()
{
    FreeAndNil(dtmAccess);
    FreeAndNil(dtmMastCfg);
    FreeAndNil(dtmVisit);
    FreeAndNil(dtmJAILCFG);
    FreeAndNil(frmPXMainMenu);
    FreeAndNil(frmParlaneReports);
    FreeAndNil(frmSplash);
}

// Everything still alive, the last created first.
void FreeAtEnd()
{
    delete g_bookings.data();
    FreeAndNil(frmParlaneReports);
    FreeAndNil(frmPXMainMenu);
    FreeAndNil(frmSplash);
    // Rows still held through the lock helpers are given back.
    FreeHeldRecordLocks();
    // The modules made on first use hold the site's connections as the others do.
    FreeSignatures();
    FreeUserDefForms();
    FreeHMIncident();
    FreeJailEmpMast();
    delete dtmCell;
    delete dtmJailGetNextNumber;
    FreeAndNil(dtmVisit);
    FreeAndNil(dtmHoldmark);
    FreeAndNil(dtmJAILCFG);
    FreeAndNil(dtmJailMNI);
    FreeAndNil(dtmSharedINI);
    FreeAndNil(dtmMastCfg);
    FreeAndNil(dtmAccess);
    FreeApplicationObjects();
}

void ShowBookings(const QString &FacilityCode, const QString &FacilityName)
{
    // Another facility's window gives way to the one asked for.
    if (g_bookings && g_bookings->Facility().Code != FacilityCode.trimmed()) delete g_bookings.data();
    if (!g_bookings) {
        g_bookings = new TfrmHMMainMenu(FacilityCode, FacilityName, frmPXMainMenu);
        g_bookings->setAttribute(Qt::WA_DeleteOnClose);
    }
    g_bookings->show();
    g_bookings->raise();
    g_bookings->activateWindow();
}

// The booking side's windows behind the seams of the booking module and the desk.
void InstallBookingWindows()
{
    if (!dtmHoldmark) return;
    InstallRecordViewWindows(*dtmHoldmark);
    DetailLegalFrames().CreateEventFrame = CreateEventFrame;
    InstallIncidentWindows();
    PXBookingWindows().ShowBookings = ShowBookings;
    PXBookingWindows().ViewInmateRecord = [](const QString &BookNo, const QString &UniqueKey, bool Released) {
        ViewBookingRecord(BookNo, UniqueKey, Released);
    };
}

// What a reconnection (a session that opened its connection again, or its
// replaced database file) tells the officer: once, in one message, and only
// once the messages of the command that found it are answered: never over
// them. Its parts: what was opened again, the records whose locks lapsed
// (taken again) and those another workstation took meanwhile. With the
// message the lists the data modules show are read again, as they may have
// missed changes: each on its own row, its scroll handler not run (it points
// other lists at the row in front, as a reading moves nobody).
struct ReconnectionNotice {
    QString reopened;
    QList<plat::RecordLockInfo> lapsed;
    QStringList lost;
    bool scheduled = false;
};

ReconnectionNotice &reconnection()
{
    static ReconnectionNotice notice;
    return notice;
}

void ReadListsAgain()
{
    for (QObject *module : std::initializer_list<QObject *>{dtmJAILCFG, dtmHoldmark, dtmVisit}) {
        if (!module) continue;
        for (plat::Dataset *list : module->findChildren<plat::Dataset *>()) {
            if (!list->isActive() || list->isEditing()) continue;
            const plat::Dataset::Event followers = std::exchange(list->afterScroll, nullptr);
            plat::Uncaught::run([list] { list->refresh(); });
            list->afterScroll = followers;
        }
    }
}

void TellReconnection()
{
    ReconnectionNotice &n = reconnection();
    if (plat::QtPrompt::anyShown()) {
        // Asked again once the command's own message is answered.
        QTimer::singleShot(100, &TellReconnection);
        return;
    }
    n.scheduled = false;
    QStringList parts = n.lost;
    if (!n.lapsed.isEmpty()) parts.prepend(EQvDBLockError::lapsedMessage(n.lapsed));
    const bool reopened = !n.reopened.isEmpty();
    if (reopened) parts.prepend(n.reopened + QStringLiteral(" The lists are read again."));
    const bool locks = !n.lapsed.isEmpty() || !n.lost.isEmpty();
    n = ReconnectionNotice();
    // A warning where records are concerned, else for information.
    if (!parts.isEmpty())
        plat::Prompt::current().message(locks ? plat::MessageKind::Warning : plat::MessageKind::Information,
                                        parts.join(QStringLiteral("\r\n\r\n")));
    if (reopened) ReadListsAgain();
}

// Runs queued, after the command that found the reconnection.
void ScheduleReconnectionNotice()
{
    ReconnectionNotice &n = reconnection();
    if (n.scheduled) return;
    n.scheduled = true;
    QTimer::singleShot(0, &TellReconnection);
}

void StepIt(const QString &caption)
{
    if (frmSplash) frmSplash->PrimaryStepIt(9, caption);
}

} // namespace

int StartDesk(const DeskStart &start)
{
    plat::Application::clearTerminated();
    const int errorsBefore = plat::Uncaught::shownCount();
    int exitCode = 0;
    const QMetaObject::Connection restored = QObject::connect(
        &plat::SessionEvents::instance(), &plat::SessionEvents::connectionRestored, qApp,
        [](const QString &) {
            reconnection().reopened = QStringLiteral("The connection to the database server was lost and has been restored.");
            ScheduleReconnectionNotice();
        },
        Qt::QueuedConnection);
    // A record lock lost with the connection to another workstation: the
    // officer is told which record, and its edit can no longer be saved.
    const QMetaObject::Connection lockLost = QObject::connect(
        &plat::RecordLockEvents::instance(), &plat::RecordLockEvents::lockLost, qApp,
        [](const plat::RecordLockInfo &mine, const plat::RecordLockInfo &holder, bool holderKnown) {
            reconnection().lost << EQvDBLockError::lostMessage(mine, holder, holderKnown);
            ScheduleReconnectionNotice();
        },
        Qt::QueuedConnection);
    // Locks taken again: the records another workstation may have changed meanwhile.
    const QMetaObject::Connection lockLapsed = QObject::connect(
        &plat::RecordLockEvents::instance(), &plat::RecordLockEvents::lockLapsed, qApp,
        [](const plat::RecordLockInfo &mine) {
            reconnection().lapsed << mine;
            ScheduleReconnectionNotice();
        },
        Qt::QueuedConnection);
    const QMetaObject::Connection reopened = QObject::connect(
        &plat::SessionEvents::instance(), &plat::SessionEvents::databaseReopened, qApp,
        [](const QString &) {
            reconnection().reopened = QStringLiteral("A database file of the site was replaced and has been opened again.");
            ScheduleReconnectionNotice();
        },
        Qt::QueuedConnection);
    // F1 in any window opens that window's page.
    InstallHelpTopics();
    try {
        auto *splash = new TfrmSplash(nullptr);
        frmSplash = splash;
        splash->setCursor(Qt::WaitCursor);
        splash->pbarPrimary->show();
        splash->lblPrimaryCaption->show();
        splash->show();
        if (start.splashShown) start.splashShown(*splash);

        // The program settings, site settings and access levels the data
        // modules ask for as they are made, each kind read at once.
        std::optional<TQvReadTogether> together(std::in_place);
        StepIt(QStringLiteral("Server Connection Connected To "));
        StepIt(QStringLiteral("Connecting To Access"));
        dtmAccess = CreateByApplication<TdtmAccess>(nullptr);
        // A site of another schema version is never read or written.
        parlane::checkSchema(dtmAccess->dbEmpMast->session());
        StepIt(QStringLiteral("Connecting To Configuration"));
        dtmMastCfg = CreateByApplication<TdtmMastCfg>(nullptr);
        dtmSharedINI = CreateByApplication<TdtmSharedINI>(nullptr);
        StepIt(QStringLiteral("Connecting To MNI"));
        dtmJailMNI = CreateByApplication<TdtmJailMNI>(nullptr);
        StepIt(QStringLiteral("Connecting To JailCFG"));
        dtmJAILCFG = CreateByApplication<TdtmJAILCFG>(nullptr);
        StepIt(QStringLiteral("Connecting To Holdmark"));
        dtmHoldmark = CreateByApplication<TdtmHoldmark>(nullptr);
        // A new booking is completed in the inmate record window, behind a progress window.
        if (dtmHoldmark) InstallHoldmarkWindows(*dtmHoldmark);
        InstallBookingWindows();
        // Disallowing a visitor from the booking side shows the desk's expiry window.
        if (dtmHoldmark)
            dtmHoldmark->ShowDisallowedExpiration =
                [](const TdtmHoldmark::TDisallowExpiry &e) -> std::optional<TdtmHoldmark::TDisallowExpiry> {
                const auto chosen = ProgramVisitorCommandDialogs().ShowDisallowedExpiration({e.ExpirationDate, e.ExpirationTime, e.Comments});
                if (!chosen) return std::nullopt;
                return TdtmHoldmark::TDisallowExpiry{chosen->ExpirationDate, chosen->ExpirationTime, chosen->Comments};
            };
        // A visitor added from the booking side runs the desk's own checks and warnings.
        if (dtmHoldmark)
            dtmHoldmark->AddVisitorService = [](const THMVisitorToAdd &r, TQvSQLDatabase *mni, TQvSQLDatabase *jail, const QString &visitorMni) {
                AddVisitor({r.BookingNumber, r.Mni, r.FullName, r.CellKey, r.CellAssign}, {r.FacilityCode, r.FacilityName},
                           {r.UserName, r.CanAddVictimAsVisitor, r.CanAllowOrDisallowVisitor}, mni, jail, visitorMni,
                           ProgramVisitorCommandDialogs());
            };
        StepIt(QStringLiteral("Connecting To Inmate Visitors"));
        dtmVisit = CreateByApplication<TdtmVisit>(nullptr);
        together.reset();
        StepIt(QStringLiteral("Opening GUI"));
        // --bookings opens the booking main window over the desk; the rest is the login.
        QStringList parameters = start.parameters;
        const bool bookings = parameters.removeAll(QStringLiteral("--bookings")) > 0;
        // Its creation completes and frees the splash window, then logs in.
        CreateByApplication<TfrmPXMainMenu>(nullptr, parameters);

        // A start that an error ended (shown, or ending the program) fails;
        // one the officer cancelled does not.
        if (plat::Application::terminated() || plat::Uncaught::shownCount() != errorsBefore) exitCode = 1;
        if (!dtmVisit || dtmVisit->xbUserAbort) {
            FreeAfterAbort();
        } else if (!plat::Application::terminated() && frmPXMainMenu) {
            // The report window of the desk's layouts, made once the officer is
            // in; what its layouts ask of the settings, read at once.
            together.emplace();
            frmParlaneReports = CreateByApplication<TfrmParlaneReports>(nullptr);
            together.reset();
            frmPXMainMenu->show();
            if (bookings && dtmVisit) ShowBookings(dtmVisit->xsFACICODE, dtmVisit->xsFACIDESC);
            if (!plat::Application::terminated() && frmPXMainMenu)
                exitCode = start.run ? start.run(*frmPXMainMenu) : QApplication::exec();
        }
    } catch (...) {
        plat::Uncaught::handle(std::current_exception());
        FreeAfterAbort();
        exitCode = 1;
    }
    QObject::disconnect(restored);
    QObject::disconnect(lockLost);
    QObject::disconnect(lockLapsed);
    QObject::disconnect(reopened);
    FreeAtEnd();
    return exitCode;
}

} // namespace parlane
