#pragma once

#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariantMap>

#include <memory>

class QThread;
class QTcpServer;
class QTcpSocket;

// A stand-in for the state query service on the loopback address: it speaks
// the link's protocol (docs/statequery.md) on one port, the four endpoints
// under /cic, /config, /messaging and /switch. Logins are accepted, refused
// or left unanswered as told; posted queries get request ids; replies come
// when a test queues them, or by themselves a while after each query. It
// serves on a thread of its own, so a caller that waits does not stop it.
class FakeStateServer {
public:
    enum class LoginMode { Accept, Refuse, Silent };

    FakeStateServer();
    ~FakeStateServer();
    FakeStateServer(const FakeStateServer &) = delete;
    FakeStateServer &operator=(const FakeStateServer &) = delete;

    // Listens on 127.0.0.1 (port 0: any free one); false when it cannot.
    bool start(quint16 port = 0);
    quint16 port() const { return m_port; }
    // The address of an endpoint: "cic", "config", "messaging" or "switch".
    QString address(const QString &endpoint) const;

    void setLoginMode(LoginMode mode);
    // Answers every later request for the path ("/cic/login", "/switch/queries",
    // ...) with a redirect to `location`, a body that reads as success with it;
    // an empty location answers it as usual again.
    void redirect(const QString &path, const QString &location, int status = 307);
    // Every later reply to a posted query comes by itself after ms (0: never).
    void setAutoReply(int ms, const QString &messageType = QStringLiteral("NO-RECORD"),
                      const QString &text = QStringLiteral("NO RECORD FOUND FOR THE PERSON QUERIED."));
    // Queues a reply to a request; its response id is answered.
    QString queueReply(const QString &requestId, const QString &messageType, const QString &text);

    struct Login {
        QString user, password, state;
    };
    QList<Login> logins() const;
    // The values of every posted query, in order.
    QList<QVariantMap> queries() const;
    QString lastRequestId() const;
    int logouts() const;

private:
    struct Connection;
    void accept();
    void readFrom(QTcpSocket *socket);
    void answer(QTcpSocket *socket, int status, const QVariantMap &body);
    bool route(QTcpSocket *socket, const QByteArray &method, const QByteArray &target, const QByteArray &authorization, const QByteArray &body);
    QVariantMap message(qlonglong seq) const;

    std::unique_ptr<QThread> m_thread;
    QTcpServer *m_server = nullptr;
    quint16 m_port = 0;
    mutable QMutex m_lock;
    LoginMode m_loginMode = LoginMode::Accept;
    struct Redirect {
        QString location;
        int status = 307;
    };
    QMap<QString, Redirect> m_redirects;
    int m_autoReplyMs = 0;
    QString m_autoType, m_autoText;
    QSet<QByteArray> m_sessions;
    QList<Login> m_logins;
    QList<QVariantMap> m_queries;
    QList<QVariantMap> m_messages;
    int m_logouts = 0;
    int m_nextRequest = 1;
    int m_nextResponse = 1;
};
