#pragma once

#include <QDateTime>
#include <QString>

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <typeindex>

class QObject;
// The records the state query link hands back (devices/statequery).
class TResult;
class TCICMessage;

// The failure kinds of the booking side's outside links, by ordinal.
enum class TQvDLLErrorCode { errNone, errOtherException, errInvalidLogin, errInsufficientAccessLevel, errConfigError, errNoUserLoggedIn, errDatabaseError };

// A reply observer: a method of an object, called with the reply's response id
// (AUniqueKey) and the request id of the query it answers (AQueryID). Two
// observers are the same when they name the same method of the same object.
class TCICNewResponseEvent {
public:
    using Handler = std::function<void(const QString &AUniqueKey, const QString &AQueryID)>;

    template <class T>
    TCICNewResponseEvent(T *Object, void (T::*Method)(const QString &, const QString &))
        : m_object(Object), m_type(typeid(T)), m_call([Object, Method](const QString &k, const QString &q) { (Object->*Method)(k, q); })
    {
        static_assert(sizeof Method <= sizeof m_method);
        std::memcpy(m_method.data(), &Method, sizeof Method);
    }
    // An observer that is a function of its own, named by Owner and Tag.
    TCICNewResponseEvent(const void *Owner, int Tag, Handler Call) : m_object(Owner), m_type(typeid(Handler)), m_call(std::move(Call))
    {
        std::memcpy(m_method.data(), &Tag, sizeof Tag);
    }

    void operator()(const QString &AUniqueKey, const QString &AQueryID) const { m_call(AUniqueKey, AQueryID); }
    bool operator==(const TCICNewResponseEvent &o) const { return m_object == o.m_object && m_type == o.m_type && m_method == o.m_method; }

private:
    const void *m_object;
    std::type_index m_type;
    std::array<unsigned char, 2 * sizeof(void *)> m_method{};
    Handler m_call;
};

// The login-complete callback: at most one at a time.
using TCICLoginCompleteEvent = std::function<void()>;

// The state query service as the booking side holds it: the record window
// makes one when its Release tab comes in front (through the booking
// neighbours) and keeps it in the booking module's cicService for the wanted
// check. A service that cannot be reached is never made: its maker throws.
class ICicService {
public:
    virtual ~ICicService() = default;
    // The user name of the last Login; empty after Logout.
    virtual QString GetLoginName() const = 0;
    // Starts a login; its outcome comes through the login-complete callback.
    virtual void Login(const QString &UserName, const QString &Password, const QString &State) = 0;
    virtual void Logout() = 0;
    // Replies are not kept by the service: always false, the texts empty.
    virtual bool GetResponse(const QString &AUniqueKey, QDateTime &ADateTime, QString &APerNo, QString &AQueryID, QString &AHeader,
                             QString &ABody) = 0;
    virtual TQvDLLErrorCode GetLastError(QString &AErrorMessage) = 0;
    // The service's message window over the main window for that request.
    virtual std::shared_ptr<TCICMessage> SelectMessage(const QString &sKey) = 0;
    virtual void AddObserver(const TCICNewResponseEvent &Value) = 0;
    // Removes the first entry equal to Value, when there is one.
    virtual void RemoveObserver(const TCICNewResponseEvent &Value) = 0;
    // The result of the last completed login; none before.
    virtual std::shared_ptr<TResult> LoginResult() const = 0;
    // Whether the last login succeeded and queries can be posted.
    virtual bool Initialized() const = 0;
    // Whether the service can be used now.
    virtual bool IsServiceOk() const = 0;
    // Marks the service unusable (a check failed on it).
    virtual void SetServiceIsNotOk() = 0;
    virtual void SetLoginCompleteEvent(const TCICLoginCompleteEvent &ALoginCallback) = 0;
    virtual void ClearLoginCompleteEvent() = 0;
    // Opens the service's query window over windowHandle, prefilled with the
    // person, until the query is posted or abandoned: the request id of the
    // posted query, or empty.
    virtual QString QueryWantedByName(const QString &ALastName, const QString &AFirstName, const QString &AMiddleName, const QString &ADOB,
                                      const QString &ASex, QObject *windowHandle) = 0;
};
