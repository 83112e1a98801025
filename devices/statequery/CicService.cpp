/*
 * Connects the booking side to the state query link. Construction reads four endpoint addresses
 * through the given query, builds the facade from them and hooks its two events. Login and
 * QueryWantedByName pass requests down to the facade; login results and new messages come back
 * through the event handlers, which pass them on to the login callback and the observers.
 * StoreReply is handed to the facade as its reply store, so reply rows go to the connection of the
 * query used at construction.
 */
#include "devices/statequery/CicService.h"

#include "booking/dmHoldmark.h"
#include "foundation/QvErrorLog.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvUniqueID.h"
#include "platform/os/Clock.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"

#include <QRegularExpression>

namespace {

// A row's position in kEndpoints is also its index in FEndpoints and its place in the facade's
// argument list, so rows cannot be reordered without changing the constructor. The second text is
// thrown when no row carries the name.
struct EndpointRow {
    const char *name;
    const char *missing;
};
// The order in which they are looked for and handed to the link.
constexpr EndpointRow kEndpoints[] = {{"CIC_WEB_SERVICE_URL", "Could not load address for CIC Service Endpoint"},
                                      {"CONFIG_WEB_SERVICE_URL", "Could not load address for Config Service Endpoint"},
                                      {"MESSAGING_WEB_SERVICE_URL", "Could not load address for Messaging Service Endpoint"},
                                      {"SWITCH_WEB_SERVICE_URL", "Could not load address for Switch Service Endpoint"}};

const QString kLinkProblem = QStringLiteral(
    "There was a problem establishing a link to the CIC Service. Please verify your Web Services configuration is correct and try again.");

TQvMSQuery &holdmarkQuery()
{
    if (!dtmHoldmark) throw ECicError(QStringLiteral("The booking data module is not running."));
    return *dtmHoldmark->qryGeneric;
}

} // namespace

TCicService::TCicService() : TCicService(holdmarkQuery()) {}

// FIsServiceOk turns true only at the end, after both events are hooked. A missing endpoint row
// throws from LoadEndpoints with its own text; a row that is there but blank gets past it and is
// caught by the loop here.
TCicService::TCicService(TQvMSQuery &AQuery)
{
    FIsServiceOk = false;
    LoadEndpoints(AQuery);
    for (const QString &address : FEndpoints)
        if (address.isEmpty()) throw ECicError(QStringLiteral("The CIC Service is not configured"));
    plat::Connection *jail = AQuery.connection();
    TCicReplyStore store;
    // The store keeps a bare pointer, so the connection must outlive the facade. Without a
    // connection the facade gets an empty store.
    if (jail) store = [jail](const QVariantMap &message) { StoreReply(*jail, message); };
    FCICFacade = std::make_unique<TCICFacade>(FEndpoints[0], FEndpoints[1], FEndpoints[2], FEndpoints[3], std::move(store));
    FCICFacade->DidReceiveNewMessage().SetOnExecute([this](TCICFacade *, const auto &args) { HandleNewMessage(args); });
    FCICFacade->SetMessageRefreshIntervalSeconds(kMessageRefreshIntervalSeconds);
    FCICFacade->LoginComplete().SetOnExecute([this](TCICFacade *, const auto &args) { HandleLoginComplete(args); });
    FIsServiceOk = true;
}

// The handlers capture this. FCICFacade is the first member declared and so the last destroyed; an
// event raised while it goes down would reach observers and a callback already gone, hence the
// unhooking first.
TCicService::~TCicService()
{
    if (FCICFacade) {
        FCICFacade->DidReceiveNewMessage().SetOnExecute(nullptr);
        FCICFacade->LoginComplete().SetOnExecute(nullptr);
    }
}

// Walks the open result once per wanted name and takes the first match. Addresses are trimmed, so
// one made of blanks comes out empty and fails the constructor's check.
void TCicService::LoadEndpoints(TQvMSQuery &AQuery)
{
    AQuery.close();
    AQuery.setSql(QStringLiteral("SELECT ServiceName, ServiceAddress FROM CfgWebServices ORDER BY ServiceName"));
    AQuery.open();
    // Closes the shared query on every way out, including the throw for a missing name.
    struct Close {
        TQvMSQuery &q;
        ~Close() { q.close(); }
    } close{AQuery};
    for (int i = 0; i < 4; ++i) {
        bool found = false;
        // The name is matched exactly: letter case counts.
        for (AQuery.first(); !AQuery.eof(); AQuery.next()) {
            if (AQuery.fieldByName(QStringLiteral("ServiceName")).asString() != QLatin1String(kEndpoints[i].name)) continue;
            FEndpoints[i] = AQuery.fieldByName(QStringLiteral("ServiceAddress")).asString().trimmed();
            found = true;
            break;
        }
        if (!found) throw ECicError(QLatin1String(kEndpoints[i].missing));
    }
}

// The request id must be 1 to 22 letters, digits, underscores or hyphens, or nothing is written.
// The message type is cut to 20 characters; the text is stored whole.
void TCicService::StoreReply(plat::Connection &Jail, const QVariantMap &Message)
{
    static const QRegularExpression idForm(QStringLiteral("^[A-Za-z0-9_-]{1,22}$"));
    const QString requestId = Message.value(QStringLiteral("RequestID")).toString();
    if (!idForm.match(requestId).hasMatch()) throw ECicError(QStringLiteral("The reply names no usable request id."));
    Jail.exec(QStringLiteral("INSERT INTO CicReplies (CICRequest_FKey, ReplyDate, MessageType, CicText, UniqueKey) "
                             "VALUES (:R, :D, :T, :X, :K)"),
              {{QStringLiteral("R"), requestId},
               {QStringLiteral("D"), plat::Clock::current().now()},
               {QStringLiteral("T"), Message.value(QStringLiteral("MessageType")).toString().left(20)},
               {QStringLiteral("X"), Message.value(QStringLiteral("Data")).toString()},
               {QStringLiteral("K"), GetUniqueID()}});
}

// The old result is dropped first so that LoginResult cannot show an earlier login's outcome for
// this one. The name is set once LogIn returns without throwing, whatever the result later says.
void TCicService::Login(const QString &UserName, const QString &Password, const QString &State)
{
    FLoginResult.reset();
    FCICFacade->SetStateCode(State);
    FCICFacade->LogIn(UserName, Password);
    FLoginName = UserName;
}

// The last login result stays readable after this; the next Login resets it.
void TCicService::Logout()
{
    FCICFacade->LogOut();
    FLoginName.clear();
}

bool TCicService::GetResponse(const QString &, QDateTime &, QString &APerNo, QString &AQueryID, QString &AHeader, QString &ABody)
{
    // Replies are kept in CicReplies, not by the service.
    APerNo.clear();
    AQueryID.clear();
    AHeader.clear();
    ABody.clear();
    return false;
}

// Gives a fixed code and an empty text, whatever happened before.
TQvDLLErrorCode TCicService::GetLastError(QString &AErrorMessage)
{
    AErrorMessage.clear();
    return TQvDLLErrorCode::errNoUserLoggedIn;
}

std::shared_ptr<TCICMessage> TCicService::SelectMessage(const QString &sKey)
{
    // No parent: the message window shows over the program's main window.
    return FCICFacade->SelectMessage(nullptr, {}, sKey, true);
}

void TCicService::AddObserver(const TCICNewResponseEvent &Value) { FObservers.append({Value, std::make_shared<bool>(false)}); }

// Takes out the first equal entry only, so an observer added twice must be removed twice. The flag
// is set before removeAt because afterwards index i no longer means this entry.
void TCicService::RemoveObserver(const TCICNewResponseEvent &Value)
{
    for (qsizetype i = 0; i < FObservers.size(); ++i)
        if (FObservers.at(i).Event == Value) {
            *FObservers.at(i).Removed = true;
            FObservers.removeAt(i);
            return;
        }
}

// The result is stored before the callback runs, so the callback can already read it through
// LoginResult. Calling a copy keeps the callable alive if it clears the member.
void TCicService::HandleLoginComplete(const std::shared_ptr<TSingleReturnEventArgs<TLoginResult>> &Args)
{
    FLoginResult = Args ? Args->Value() : nullptr;
    // The callback may clear itself.
    const TCICLoginCompleteEvent callback = FLoginCompleteEvent;
    if (callback) callback();
}

void TCicService::HandleNewMessage(const std::shared_ptr<TSingleReturnEventArgs<TCICMessage>> &Args)
{
    const std::shared_ptr<TCICMessage> message = Args ? Args->Value() : nullptr;
    if (!message) {
        QvErrorLog::append(QString(), QStringLiteral("TCicService.HandleNewMessage"), QStringLiteral("A new-message event without a message was ignored."));
        return;
    }
    // Observers may add or remove observers (themselves too) while being told:
    // the list as it stands is walked, skipping those removed meanwhile.
    const QList<Observer> snapshot = FObservers;
    // The Removed flag is shared between the snapshot and the list, so a removal made by an
    // earlier observer is seen here. One observer's failure marks the service not ok and is shown,
    // but the rest are still told.
    for (const Observer &o : snapshot) {
        if (*o.Removed) continue;
        try {
            o.Event(message->ResponseID(), message->RequestID());
        } catch (...) {
            FIsServiceOk = false;
            plat::Prompt::current().error(kLinkProblem + QStringLiteral("\r\n\r\n[Exception in DidReceiveNewMessage ") +
                                          plat::Uncaught::messageOf(std::current_exception()) + QStringLiteral("]"));
        }
    }
}

// Returns the posted query's request id, or an empty string when the facade gives no query.
QString TCicService::QueryWantedByName(const QString &ALastName, const QString &AFirstName, const QString &AMiddleName, const QString &ADOB,
                                       const QString &ASex, QObject *windowHandle)
{
    TCICParamDictionary params = FCICFacade->ParamStringDictionary();
    params.Clear();
    if (!ADOB.isEmpty()) params.Add(QStringLiteral("BirthDate"), ADOB);
    // The commas stay even when a part is blank: Doe, Jane and no middle name give "Doe,Jane,". A
    // blank birth date or sex is left out altogether.
    params.Add(QStringLiteral("Name"), ALastName + QLatin1Char(',') + AFirstName + QLatin1Char(',') + AMiddleName);
    if (!ASex.isEmpty()) params.Add(QStringLiteral("SexCode"), ASex);
    const std::shared_ptr<TCICQuery> query = FCICFacade->PopUpQueryView(windowHandle, TCICQueryType::qtQueryWantedPersonByNameAndDOB, true);
    return query ? query->RequestID() : QString();
}
