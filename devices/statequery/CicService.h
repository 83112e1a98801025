#pragma once

#include "booking/CicServiceInterface.h"
#include "devices/statequery/CICFacade.h"

#include <QList>
#include <memory>

class TQvMSQuery;
namespace plat {
class Connection;
}

// The booking side's gateway to the state query service: the four endpoints
// from CfgWebServices, the link's facade over them, the reply observers and
// the login-complete callback. Replies the link receives are stored in
// CicReplies (with the request id they answer) before the observers hear of
// them.
class TCicService : public ICicService {
public:
    // Reads the endpoints through AQuery (the booking module's qryGeneric) and
    // stores replies on its connection; throws when an endpoint is missing or
    // empty, or the link cannot be made.
    explicit TCicService(TQvMSQuery &AQuery);
    // The booking module's own qryGeneric.
    TCicService();
    ~TCicService() override;

    QString GetLoginName() const override { return FLoginName; }
    void Login(const QString &UserName, const QString &Password, const QString &State) override;
    void Logout() override;
    bool GetResponse(const QString &AUniqueKey, QDateTime &ADateTime, QString &APerNo, QString &AQueryID, QString &AHeader,
                     QString &ABody) override;
    TQvDLLErrorCode GetLastError(QString &AErrorMessage) override;
    std::shared_ptr<TCICMessage> SelectMessage(const QString &sKey) override;
    void AddObserver(const TCICNewResponseEvent &Value) override;
    void RemoveObserver(const TCICNewResponseEvent &Value) override;
    std::shared_ptr<TResult> LoginResult() const override { return FLoginResult; }
    bool Initialized() const override { return FCICFacade->IsInitialized(); }
    bool IsServiceOk() const override { return FIsServiceOk; }
    void SetServiceIsNotOk() override { FIsServiceOk = false; }
    void SetLoginCompleteEvent(const TCICLoginCompleteEvent &ALoginCallback) override { FLoginCompleteEvent = ALoginCallback; }
    void ClearLoginCompleteEvent() override { FLoginCompleteEvent = nullptr; }
    QString QueryWantedByName(const QString &ALastName, const QString &AFirstName, const QString &AMiddleName, const QString &ADOB,
                              const QString &ASex, QObject *windowHandle) override;

    TCICFacade &Facade() const { return *FCICFacade; }
    // The polling period the service gives the link.
    static constexpr int kMessageRefreshIntervalSeconds = 5;

private:
    void LoadEndpoints(TQvMSQuery &AQuery);
    void HandleLoginComplete(const std::shared_ptr<TSingleReturnEventArgs<TLoginResult>> &Args);
    void HandleNewMessage(const std::shared_ptr<TSingleReturnEventArgs<TCICMessage>> &Args);
    static void StoreReply(plat::Connection &Jail, const QVariantMap &Message);

    std::unique_ptr<TCICFacade> FCICFacade;
    // Entries taken out while replies are handed out are marked, not erased.
    struct Observer {
        TCICNewResponseEvent Event;
        std::shared_ptr<bool> Removed;
    };
    QList<Observer> FObservers;
    QString FLoginName;
    std::shared_ptr<TResult> FLoginResult;
    TCICLoginCompleteEvent FLoginCompleteEvent;
    bool FIsServiceOk = false;
    QString FEndpoints[4];
};
