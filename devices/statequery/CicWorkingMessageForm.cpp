/*
 * Runs one wanted check as a chain of timers and callbacks, so the window stays alive between
 * steps. Showing the window starts tmrStartup, which logs in; the login callback starts a pause,
 * after which the query window opens, the posted request is recorded and the wait for its reply
 * begins. Step guards the work of these stages and turns an exception into a logged, rejected end.
 * The handlers close the check through Finish, where FFinished lets only the first ending count.
 */
#include "devices/statequery/CicWorkingMessageForm.h"

#include "booking/dmHoldmark.h"
#include "devices/statequery/CicQueryViews.h"
#include "devices/statequery/CoreFacade.h"
#include "foundation/QvErrorLog.h"
#include "foundation/QvSiteSecret.h"
#include "foundation/QvUniqueID.h"
#include "foundation/dmAccess.h"
#include "foundation/dmMastCfg.h"
#include "foundation/dmSharedINI.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/os/Clock.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

// One set of times for the whole program, returned by reference so it can be changed. A form
// copies them into its timers when constructed, so a change affects only forms made later.
TCicCheckTimes &CicCheckTimes()
{
    static TCicCheckTimes times;
    return times;
}

namespace {

// The timer is returned stopped and belongs to owner, which deletes it.
QTimer *singleShotTimer(QObject *owner, const char *name, int ms)
{
    auto *t = new QTimer(owner);
    t->setObjectName(QLatin1String(name));
    t->setSingleShot(true);
    t->setInterval(ms);
    return t;
}

// Prefers the table in use and falls back to the data source in use. A missing, closed or empty
// dataset throws, so callers can read fields from the result without checking it.
plat::Dataset &bookingInUse()
{
    if (!dtmHoldmark) throw ECicError(QStringLiteral("The booking data module is not running."));
    plat::Dataset *row = dtmHoldmark->xsJailTableInUse ? dtmHoldmark->xsJailTableInUse.data() : dtmHoldmark->xsJailDataSourceInUse.data();
    if (!row || !row->isActive() || row->isEmpty()) throw ECicError(QStringLiteral("There is no booking to check."));
    return *row;
}

// "Error logging in.", and why when the link itself could not complete the
// login (the service not reached, its answer given up or redirected): the
// officer cannot see that in the error log. A refusal by the service stays
// the plain message.
QString cicLoginFailureText(const std::shared_ptr<TResult> &result)
{
    const QString plain = QStringLiteral("Error logging in.");
    // No result, another result type or a blank message gives the plain text. A data source error
    // saying "Host not found" gives the plain text, an empty line and then "Host not found".
    if (!result || result->ResultType() != int(TResultType::rtDataSourceError) || result->Message().isEmpty()) return plain;
    return plain + QStringLiteral("\n\n") + result->Message();
}

} // namespace

TfrmCicWorkingMessageForm::TfrmCicWorkingMessageForm(ICicService &CicService, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), FService(CicService)
{
    setObjectName(QStringLiteral("frmCicWorkingMessageForm"));
    setCursor(Qt::WaitCursor);
    pnlShadow = new QFrame(this);
    pnlShadow->setObjectName(QStringLiteral("pnlShadow"));
    pnlShadow->setAutoFillBackground(true);
    QPalette grey = pnlShadow->palette();
    grey.setColor(QPalette::Window, Qt::gray);
    pnlShadow->setPalette(grey);
    pnlMessage = new QFrame(pnlShadow);
    pnlMessage->setObjectName(QStringLiteral("pnlMessage"));
    pnlMessage->setFrameShape(QFrame::Panel);
    pnlMessage->setFrameShadow(QFrame::Sunken);
    pnlMessage->setAutoFillBackground(true);
    // A child widget takes over its parent's palette, so without this the message panel would be
    // grey like pnlShadow.
    QPalette plain = pnlMessage->palette();
    plain.setColor(QPalette::Window, palette().color(QPalette::Window));
    pnlMessage->setPalette(plain);
    lbl1 = new QLabel(QStringLiteral("Working..."), pnlMessage);
    lbl1->setObjectName(QStringLiteral("lbl1"));
    lbl1->setAlignment(Qt::AlignCenter);
    QFont big = lbl1->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    lbl1->setFont(big);
    auto *inner = new QVBoxLayout(pnlMessage);
    inner->addWidget(lbl1);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Only pnlShadow is in this layout; pnlMessage is placed by hand in FormShow, once the window
    // has its size.
    outer->addWidget(pnlShadow);
    // The window is never resized.
    setFixedSize(260, 80);

    const TCicCheckTimes &times = CicCheckTimes();
    tmrStartup = singleShotTimer(this, "tmrStartup", times.Startup);
    tmrLogin = singleShotTimer(this, "tmrLogin", times.Login);
    tmrCic = singleShotTimer(this, "tmrCic", times.Reply);
    tmrLoginWait = singleShotTimer(this, "tmrLoginWait", times.LoginWait);
    connect(tmrStartup, &QTimer::timeout, this, &TfrmCicWorkingMessageForm::tmrStartupTimer);
    connect(tmrLogin, &QTimer::timeout, this, &TfrmCicWorkingMessageForm::tmrLoginTimer);
    connect(tmrCic, &QTimer::timeout, this, &TfrmCicWorkingMessageForm::tmrCicTimer);
    connect(tmrLoginWait, &QTimer::timeout, this, [this] { Step("QueryCic", [this] { QueryAfterLogin(); }); });
}

// Override cursors form a stack, so each one set must be taken off exactly once. The flag is
// already false when Finish has done it.
TfrmCicWorkingMessageForm::~TfrmCicWorkingMessageForm()
{
    if (FCursorSet) QApplication::restoreOverrideCursor();
}

void TfrmCicWorkingMessageForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

// pnlShadow fills the 260 by 80 window, so the message becomes 258 by 78 at the top left. The flag
// keeps a second show from stacking another wait cursor.
void TfrmCicWorkingMessageForm::FormShow()
{
    // A grey edge of two pixels shows right and below the message.
    pnlMessage->setGeometry(0, 0, pnlShadow->width() - 2, pnlShadow->height() - 2);
    if (!FCursorSet) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        FCursorSet = true;
    }
    // Starting through a timer rather than directly gives the event loop time to paint the window
    // before the login begins.
    if (!FFinished) tmrStartup->start();
}

// Keeps exceptions from escaping into Qt's event loop or the service's callback. The failure is
// logged under the class and Routine, and its text is shown by Finish. Once the check has ended,
// Work is not run at all. The login step and the query step both pass "QueryCic", so the log tells
// them apart only by the message.
void TfrmCicWorkingMessageForm::Step(const char *Routine, const std::function<void()> &Work)
{
    if (FFinished) return;
    try {
        Work();
    } catch (...) {
        const QString message = plat::Uncaught::messageOf(std::current_exception());
        QvErrorLog::append(dtmAccess ? dtmAccess->UserName() : QString(), QStringLiteral("TfrmCicWorkingMessageForm.") + QLatin1String(Routine),
                           message);
        Finish(QDialog::Rejected, message);
    }
}

void TfrmCicWorkingMessageForm::tmrStartupTimer()
{
    tmrStartup->stop();
    Step("QueryCic", [this] { QueryCic(); });
}

// Observer and callback are registered before Login so that no answer to it is missed. If reading
// the state or the password throws, Step ends the check and Finish takes both off again.
void TfrmCicWorkingMessageForm::QueryCic()
{
    FService.AddObserver(Observer());
    FService.SetLoginCompleteEvent([this] { CicLoginComplete(); });
    const QString state = GetAgencyInfo(QStringLiteral("STATE"));
    const QString password = GetCicPassword();
    FService.Login(dtmAccess ? dtmAccess->UserName() : QString(), password, state);
    tmrLogin->start();
}

// The signed-in user's own password wins; the site fallback is looked at only when that is empty.
QString TfrmCicWorkingMessageForm::GetCicPassword()
{
    const QString own = dtmAccess ? dtmAccess->Password() : QString();
    if (!own.isEmpty()) return own;
    // The site's fallback, sealed with the site key.
    const QString sealed = dtmSharedINI ? dtmSharedINI->GetStringValue(QStringLiteral("CIC"), QStringLiteral("FallbackPassword"), QString()) : QString();
    // A fallback stored as plain text is refused, not used: it must be in sealed form.
    if (sealed.isEmpty() || !TQvSiteSecret::IsSealed(sealed)) throw ECicError(QStringLiteral("No CIC password is set up for this site."));
    if (!dtmAccess || !dtmAccess->QvConfigInfo) throw ECicError(QStringLiteral("The site has no settings file."));
    return TQvSiteSecret::FromSettings(*dtmAccess->QvConfigInfo).Open(sealed);
}

// Runs for a failed login as well, since completion only means that an answer came. The callback
// is cleared so a second completion cannot restart the pause, and tmrLogin is stopped so it cannot
// fire during it.
void TfrmCicWorkingMessageForm::CicLoginComplete()
{
    Step("CicLoginComplete", [this] {
        FService.ClearLoginCompleteEvent();
        tmrLogin->stop();
        // The service is given a moment before the query.
        tmrLoginWait->start();
    });
}

void TfrmCicWorkingMessageForm::QueryAfterLogin()
{
    // This is where success is decided: the link must report itself initialized.
    if (!FService.Initialized()) {
        Finish(QDialog::Rejected, cicLoginFailureText(FService.LoginResult()));
        return;
    }
    plat::Dataset &row = bookingInUse();
    const QDateTime dob = row.fieldByName(QStringLiteral("DOB")).asDateTime();
    // A booking without a valid birth date gives empty text.
    const QString dobText = dob.isValid() ? QLocale::system().toString(dob.date(), QLocale::ShortFormat) : QString();
    // Replies can be told while the query window is open, before the request id is known here; the
    // flag sends them to FEarlyReplies. It needs no reset when the call throws, because Step then
    // ends the check and later notifications are dropped.
    FQuerying = true;
    const QString request = FService.QueryWantedByName(row.fieldByName(QStringLiteral("LName")).asString(), row.fieldByName(QStringLiteral("FName")).asString(),
                                                       row.fieldByName(QStringLiteral("MName")).asString(), dobText,
                                                       row.fieldByName(QStringLiteral("Sex")).asString(), this);
    FQuerying = false;
    if (FFinished) return;
    cicRequest = request;
    // No id means no query was posted, so the check ends without a message.
    if (cicRequest.isEmpty()) {
        Finish(QDialog::Rejected);
        return;
    }
    InsertCicRequest();
    // If the reply to request A1 was told while the window was open, it will not be told again;
    // without this test the check would wait out tmrCic and be rejected. The request is recorded
    // first, so it has its row either way.
    if (FEarlyReplies.contains(cicRequest)) {
        Finish(QDialog::Accepted);
        return;
    }
    tmrCic->start();
}

// cICRequest_FKey holds the posted request id, the same value the service writes with each stored
// reply, which ties replies to this row. UniqueKey is a fresh key of the row's own. A failure here
// throws, and Step ends the check before any waiting starts.
void TfrmCicWorkingMessageForm::InsertCicRequest()
{
    // On the booking module's jail connection, as its scratch query runs.
    plat::Connection *jail = dtmHoldmark->qryGeneric->connection();
    if (!jail) throw ECicError(QStringLiteral("The booking data module has no jail connection."));
    // The booking user's employee key, else the signed-in user's.
    QString user = dtmHoldmark->xsHMUserName.trimmed();
    if (user.isEmpty() && dtmAccess) user = dtmAccess->UserName();
    jail->exec(QStringLiteral("INSERT INTO CICRequest (UniqueKey, CICRequest_FKey, EmpMast_FKey, Inmate_FKey, RequestDate) "
                              "VALUES (:UniqueKey, :cICRequest_FKey, :empMast_FKey, :inmate_FKey, :RequestDate)"),
               {{QStringLiteral("UniqueKey"), GetUniqueID()},
                {QStringLiteral("cICRequest_FKey"), cicRequest},
                {QStringLiteral("empMast_FKey"), GetLoginPERNO(user)},
                {QStringLiteral("inmate_FKey"), bookingInUse().fieldByName(QStringLiteral("UniqueKey")).asString()},
                {QStringLiteral("RequestDate"), plat::Clock::current().now()}});
}

// AQueryID is the request id the reply answers. Replies to other requests are passed over, since
// the service tells its observers of those too.
void TfrmCicWorkingMessageForm::ReceivedCicNotification(const QString &AUniqueKey, const QString &AQueryID)
{
    Q_UNUSED(AUniqueKey)
    if (FFinished) return;
    if (FQuerying) {
        // The query window is still open: kept until the request id is known.
        FEarlyReplies.insert(AQueryID);
        return;
    }
    if (cicRequest.isEmpty() || AQueryID != cicRequest) return;
    Finish(QDialog::Accepted);
}

// Ends silently, unlike a login timeout. The CICRequest row stays.
void TfrmCicWorkingMessageForm::tmrCicTimer() { Finish(QDialog::Rejected); }

void TfrmCicWorkingMessageForm::tmrLoginTimer()
{
    // A late completion is ignored.
    FService.ClearLoginCompleteEvent();
    Finish(QDialog::Rejected, QStringLiteral("Login timed out."));
}

// The flag is set before anything else because the service calls and the prompt may lead back
// here. Timers stop before the prompt so that none can start a new step behind it.
void TfrmCicWorkingMessageForm::Finish(int Result, const QString &Message)
{
    if (FFinished) return;
    FFinished = true;
    for (QTimer *t : {tmrStartup, tmrLogin, tmrCic, tmrLoginWait}) t->stop();
    try {
        FService.ClearLoginCompleteEvent();
        FService.RemoveObserver(Observer());
        // Harmless when the login never completed; no session stays open.
        FService.Logout();
    } catch (...) {
        QvErrorLog::append(dtmAccess ? dtmAccess->UserName() : QString(), QStringLiteral("TfrmCicWorkingMessageForm.Finish"),
                           plat::Uncaught::messageOf(std::current_exception()));
    }
    // Done before the prompt so the message does not appear under a wait cursor.
    if (FCursorSet) {
        QApplication::restoreOverrideCursor();
        FCursorSet = false;
    }
    if (!Message.isEmpty()) plat::Prompt::current().error(Message);
    // Ends exec() in RunCicWantedCheck, which turns Result into its answer.
    done(Result);
}

// Blocks until the window closes. With the active window's centre at (800, 500), the form's own
// centre (129, 39) is taken off and it opens at (671, 461).
bool RunCicWantedCheck(ICicService &CicService)
{
    TfrmCicWorkingMessageForm form(CicService);
    // Centred over the main window.
    if (QWidget *main = QApplication::activeWindow()) form.move(main->geometry().center() - form.rect().center());
    return form.exec() != QDialog::Rejected;
}
