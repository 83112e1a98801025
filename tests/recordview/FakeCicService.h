/*
 * Lets tests run code that needs the state query service without any connection: the one thing it
 * remembers is a flag that starts true and goes false through SetServiceIsNotOk. Requests and
 * logins do nothing, and questions get an empty value, false or a fixed code.
 */
#pragma once

#include "booking/CicServiceInterface.h"

namespace recordtest {

// A state query service that only says whether it is usable.
class FakeCicService : public ICicService {
public:
    bool ok = true;
    bool IsServiceOk() const override { return ok; }
    void SetServiceIsNotOk() override { ok = false; }
    QString GetLoginName() const override { return {}; }
    void Login(const QString &, const QString &, const QString &) override {}
    void Logout() override {}
    bool GetResponse(const QString &, QDateTime &, QString &, QString &, QString &, QString &) override { return false; }
    TQvDLLErrorCode GetLastError(QString &) override { return TQvDLLErrorCode::errNoUserLoggedIn; }
    std::shared_ptr<TCICMessage> SelectMessage(const QString &) override { return {}; }
    // Observers are dropped, so code under test that waits for a response event is not called
    // back.
    void AddObserver(const TCICNewResponseEvent &) override {}
    void RemoveObserver(const TCICNewResponseEvent &) override {}
    std::shared_ptr<TResult> LoginResult() const override { return {}; }
    bool Initialized() const override { return false; }
    void SetLoginCompleteEvent(const TCICLoginCompleteEvent &) override {}
    void ClearLoginCompleteEvent() override {}
    QString QueryWantedByName(const QString &, const QString &, const QString &, const QString &, const QString &, QObject *) override { return {}; }
};

} // namespace recordtest
