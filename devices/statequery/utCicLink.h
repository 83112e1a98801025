#pragma once

#include "devices/statequery/CicQueryViews.h"
#include "devices/statequery/CoreFacade.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>

#include <functional>

class QEventLoop;
class QNetworkReply;

// Where the link keeps a reply before it tells the program of it.
using TCicReplyStore = std::function<void(const QVariantMap &Message)>;

// The native object of the state query link: a client of the service's four
// endpoints speaking JSON over HTTPS (docs/statequery.md). Its properties,
// methods and event slots are reached by name through the bridge
// (TCICFacade); its events go to the brokers set in its event properties.
// Passwords are sent in the login's body only and never logged or shown.
class TCicLink : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString StateCode MEMBER m_stateCode)
    Q_PROPERTY(bool IsCICQueryConfigDownloaded READ IsCICQueryConfigDownloaded)
    Q_PROPERTY(bool IsInitialized READ IsInitialized)
    Q_PROPERTY(bool IsLoggedIn READ IsLoggedIn)
    Q_PROPERTY(int MessageRefreshIntervalSeconds READ MessageRefreshIntervalSeconds WRITE SetMessageRefreshIntervalSeconds)
    Q_PROPERTY(QVariantMap ParamStringDictionary MEMBER m_params)
    Q_PROPERTY(QObject *LoginComplete MEMBER m_loginComplete)
    Q_PROPERTY(QObject *LogoutComplete MEMBER m_logoutComplete)
    Q_PROPERTY(QObject *DidReceiveCICQueryConfig MEMBER m_didReceiveConfig)
    Q_PROPERTY(QObject *DidPostCICQuery MEMBER m_didPostQuery)
    Q_PROPERTY(QObject *DidReceiveNewMessage MEMBER m_didReceiveMessage)
    Q_PROPERTY(QObject *MessageSelected MEMBER m_messageSelected)
public:
    // The endpoints in the order CIC, configuration, messaging, switch. An
    // address that is not https (or http to this machine) is refused.
    TCicLink(const QString &ACICServiceEndpoint, const QString &AConfigServiceEndpoint, const QString &AMessagingServiceEndpoint,
             const QString &ASwitchServiceEndpoint, TCicReplyStore AReplyStore = {});
    ~TCicLink() override;

    bool IsCICQueryConfigDownloaded() const { return m_configDownloaded; }
    bool IsInitialized() const { return m_loggedIn && m_configDownloaded; }
    bool IsLoggedIn() const { return m_loggedIn; }
    int MessageRefreshIntervalSeconds() const { return m_refreshSeconds; }
    void SetMessageRefreshIntervalSeconds(int seconds);

    // How long a request may take in all before it is given up
    // (milliseconds), and the most an answer may hold: past either the
    // request fails, saying which.
    void SetRequestTimeout(int ms) { m_requestTimeoutMs = ms; }
    static constexpr qint64 kMaxReplyBytes = 4 * 1024 * 1024;
    // Whether an address may be used: https, or http to the loopback address.
    static bool IsAllowedAddress(const QUrl &url);

    Q_INVOKABLE void LogIn(const QString &AUsername, const QString &APassword);
    Q_INVOKABLE void LogOut();
    Q_INVOKABLE void PostQuery(int AQueryType, const QString &ASubject, const QString &AOverrideSSN);
    Q_INVOKABLE QVariant PopUpQueryViewWait(QObject *AParentHandle, int AQueryType, int ATimeoutSeconds);
    Q_INVOKABLE QVariant PopUpQueryView(QObject *AParentHandle, int AQueryType, bool ABlocking);
    Q_INVOKABLE QVariant SelectMessage(QObject *AParentHandle, const QVariant &AIncludeClasses, const QString &ARequestID, bool ABlocking);

private:
    QNetworkReply *Send(const QUrl &base, const QString &path, const QVariantMap *body, const QString &query = {});
    // Gives a reply up past the request's time or the size cap (ReadObject says why).
    void Bound(QNetworkReply *reply) const;
    // A reply the program itself cancelled (a new login, the logout): told to no one.
    static bool CancelledByProgram(QNetworkReply *reply);
    // Waits for the reply in a local event loop and answers its JSON object; throws ECicError.
    QVariantMap Wait(QNetworkReply *reply, const QString &what);
    static QVariantMap ReadObject(QNetworkReply *reply, QString &error);
    void Raise(QObject *broker, const QVariantMap &args);
    void LoginFinished(QNetworkReply *reply, const QString &state);
    void ConfigFinished(QNetworkReply *reply, const QVariantMap &loginResult);
    void Poll();
    void PollFinished(QNetworkReply *reply);
    void TakeMessage(const QVariantMap &message);
    TCicQueryForm FormOf(int queryType) const;
    QVariantMap Post(int queryType, const QString &subject, const QString &overrideSsn, const QVariantMap &values);
    void DropSession();

    QUrl m_cic, m_config, m_messaging, m_switch;
    TCicReplyStore m_replyStore;
    QNetworkAccessManager m_net;
    QTimer m_poll;
    QPointer<QNetworkReply> m_pendingLogin, m_pendingPoll;
    QString m_stateCode;
    QVariantMap m_params;
    QVariantList m_queryConfig;
    QString m_session;
    bool m_loggedIn = false;
    bool m_configDownloaded = false;
    int m_refreshSeconds = 5;
    int m_requestTimeoutMs = 60000;
    qlonglong m_lastSeq = 0;
    // PopUpQueryViewWait's wait for the reply to one request.
    QEventLoop *m_waitLoop = nullptr;
    QString m_waitFor;
    QVariantMap m_waited;
    // The brokers (children of this object, set by the facade).
    QObject *m_loginComplete = nullptr, *m_logoutComplete = nullptr, *m_didReceiveConfig = nullptr, *m_didPostQuery = nullptr,
            *m_didReceiveMessage = nullptr, *m_messageSelected = nullptr;
};
