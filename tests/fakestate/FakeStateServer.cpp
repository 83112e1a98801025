/*
 * Answers HTTP requests on the loopback address from a worker thread, while the test's thread sets
 * the behaviour and reads back what was received. Bytes go from accept to readFrom, which cuts
 * them into requests, and on to route, which chooses the response. The login mode, redirects,
 * sessions, messages and records are shared between the threads under m_lock. A client logs in
 * first and sends the returned session as a bearer token; a posted query gets a request id, under
 * which its replies are fetched later. address gives a usable port once start has succeeded.
 */
#include "tests/fakestate/FakeStateServer.h"

#include <QDateTime>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

FakeStateServer::FakeStateServer() : m_thread(std::make_unique<QThread>()) {}

FakeStateServer::~FakeStateServer()
{
    // The server and its sockets belong to the worker thread, so the delete runs there, and the
    // blocking call completes it before quit ends the event loop. Without a start there is no
    // server and the step is skipped.
    if (m_server) QMetaObject::invokeMethod(m_server, [this] { delete m_server; }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
}

bool FakeStateServer::start(quint16 port)
{
    // The server is made on its thread, through an object living there.
    QObject context;
    context.moveToThread(m_thread.get());
    m_thread->start();
    bool ok = false;
    // The call blocks until the lambda is done, so ok may be captured by reference and m_port is
    // set before start returns. The port is read back after listen because port 0 lets the system
    // choose one.
    QMetaObject::invokeMethod(
        &context,
        [this, port, &ok] {
            m_server = new QTcpServer;
            QObject::connect(m_server, &QTcpServer::newConnection, m_server, [this] { accept(); });
            ok = m_server->listen(QHostAddress::LocalHost, port);
            m_port = m_server->serverPort();
        },
        Qt::BlockingQueuedConnection);
    return ok;
}

QString FakeStateServer::address(const QString &endpoint) const { return QStringLiteral("http://127.0.0.1:%1/%2").arg(m_port).arg(endpoint); }

void FakeStateServer::setLoginMode(LoginMode mode)
{
    QMutexLocker lock(&m_lock);
    m_loginMode = mode;
}

void FakeStateServer::redirect(const QString &path, const QString &location, int status)
{
    QMutexLocker lock(&m_lock);
    if (location.isEmpty()) m_redirects.remove(path);
    else m_redirects.insert(path, {location, status});
}

void FakeStateServer::setAutoReply(int ms, const QString &messageType, const QString &text)
{
    QMutexLocker lock(&m_lock);
    m_autoReplyMs = ms;
    m_autoType = messageType;
    m_autoText = text;
}

QString FakeStateServer::queueReply(const QString &requestId, const QString &messageType, const QString &text)
{
    QMutexLocker lock(&m_lock);
    const QString response = QStringLiteral("RSP%1").arg(m_nextResponse++, 6, 10, QLatin1Char('0'));
    // Seq starts at 1 and, as messages are not removed, is the list position plus one; a poll with
    // after=0 therefore gets the whole list.
    m_messages.append({{QStringLiteral("Seq"), qlonglong(m_messages.size() + 1)},
                       {QStringLiteral("RequestID"), requestId},
                       {QStringLiteral("ResponseID"), response},
                       {QStringLiteral("MessageType"), messageType},
                       {QStringLiteral("Data"), text},
                       {QStringLiteral("RawMessageString"), messageType + QLatin1Char('\n') + text},
                       {QStringLiteral("TagSet"), QVariantMap{{QStringLiteral("Hit"), messageType != u"NO-RECORD"}}}});
    return response;
}

QList<FakeStateServer::Login> FakeStateServer::logins() const
{
    // The copy is made under the lock, so the caller's list does not change while requests arrive.
    QMutexLocker lock(&m_lock);
    return m_logins;
}

QList<QVariantMap> FakeStateServer::queries() const
{
    QMutexLocker lock(&m_lock);
    return m_queries;
}

QString FakeStateServer::lastRequestId() const
{
    QMutexLocker lock(&m_lock);
    // m_nextRequest is the number to hand out next, so the last one is one less: 2 gives
    // REQ00000001, and 1 means no query was posted, which gives an empty string.
    return m_nextRequest > 1 ? QStringLiteral("REQ%1").arg(m_nextRequest - 1, 8, 10, QLatin1Char('0')) : QString();
}

int FakeStateServer::logouts() const
{
    QMutexLocker lock(&m_lock);
    return m_logouts;
}

void FakeStateServer::accept()
{
    // Takes the waiting connections until the server returns null. With the socket as context, its
    // handlers end when it is deleted.
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { readFrom(socket); });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void FakeStateServer::readFrom(QTcpSocket *socket)
{
    // A request may arrive in pieces, so unused bytes are kept between calls in a property of the
    // socket, which gives each connection its own buffer.
    QByteArray buffer = socket->property("pending").toByteArray() + socket->readAll();
    // Requests one after the other on a kept-alive connection.
    for (;;) {
        const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
        if (headEnd < 0) break;
        // Splitting at the line feed leaves a carriage return on the lines, which trimmed removes.
        const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        // Stays 0 without a Content-Length header, so a plain GET is complete at the blank line.
        qsizetype length = 0;
        QByteArray authorization;
        for (const QByteArray &line : lines.mid(1)) {
            const qsizetype colon = line.indexOf(':');
            if (colon < 0) continue;
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "content-length") length = value.toLongLong();
            if (name == "authorization") authorization = value;
        }
        // Waits for the whole body: with headEnd 100 and length 20, 124 bytes are needed, 4 of
        // them for the blank line. Nothing of this request has been removed yet, so its head is
        // parsed again at the next call.
        if (buffer.size() < headEnd + 4 + length) break;
        const QByteArray body = buffer.mid(headEnd + 4, length);
        buffer.remove(0, headEnd + 4 + length);
        if (!route(socket, first.value(0), first.value(1), authorization, body)) {
            // Left unanswered: the connection stays open and silent.
            buffer.clear();
            break;
        }
    }
    socket->setProperty("pending", buffer);
}

void FakeStateServer::answer(QTcpSocket *socket, int status, const QVariantMap &body)
{
    // Content-Length counts the bytes of this UTF-8 text, which is how a client on a kept-alive
    // connection finds the end of the answer.
    const QByteArray json = QJsonDocument(QJsonObject::fromVariantMap(body)).toJson(QJsonDocument::Compact);
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + (status == 200 ? " OK" : status == 401 ? " Unauthorized" : " Not Found");
    head += "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(json.size()) + "\r\n\r\n";
    socket->write(head + json);
}

// Returns false when the request is to stay unanswered, true once a response is written. The order
// of the checks matters: redirects first, then login, and what follows needs a session. The lock
// is held throughout, so nothing called from here may take m_lock again, as QMutex is not
// recursive by default.
bool FakeStateServer::route(QTcpSocket *socket, const QByteArray &method, const QByteArray &target, const QByteArray &authorization,
                            const QByteArray &body)
{
    const QUrl url(QString::fromLatin1(target));
    const QString path = url.path();
    const QUrlQuery query(url);
    const QVariantMap in = QJsonDocument::fromJson(body).object().toVariantMap();
    QMutexLocker lock(&m_lock);
    const bool signedIn = authorization.startsWith("Bearer ") && m_sessions.contains(authorization.mid(7));
    // Redirects apply without a session and return before anything is recorded, so a redirected
    // login or query does not show in logins or queries.
    if (const auto to = m_redirects.constFind(path); to != m_redirects.cend()) {
        // What a successful login, query or read would answer, so that only
        // the status tells a client that the answer is elsewhere.
        const QByteArray json = QJsonDocument(QJsonObject::fromVariantMap(
                                                  {{QStringLiteral("Result"), QVariantMap{{QStringLiteral("Type"), 1}, {QStringLiteral("SubType"), 1}}},
                                                   {QStringLiteral("Session"), QStringLiteral("redirected")},
                                                   {QStringLiteral("RequestId"), QStringLiteral("REDIRECTED")},
                                                   {QStringLiteral("Queries"), QVariantList()},
                                                   {QStringLiteral("Messages"), QVariantList()}}))
                                  .toJson(QJsonDocument::Compact);
        socket->write("HTTP/1.1 " + QByteArray::number(to->status) + " Redirect\r\nLocation: " + to->location.toUtf8() +
                      "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(json.size()) + "\r\n\r\n" + json);
        return true;
    }
    if (method == "POST" && path == u"/cic/login") {
        // Recorded before the mode is looked at, so refused and unanswered logins show in logins
        // as well.
        m_logins.append({in.value(QStringLiteral("User")).toString(), in.value(QStringLiteral("Password")).toString(),
                         in.value(QStringLiteral("State")).toString()});
        if (m_loginMode == LoginMode::Silent) return false;
        // Accept mode still refuses an empty user or password. A refusal is sent as status 200
        // with a Result Type of 2, so a client has to read the body to notice it.
        const bool accepted = m_loginMode == LoginMode::Accept && !m_logins.last().user.isEmpty() && !m_logins.last().password.isEmpty();
        if (!accepted) {
            answer(socket, 200,
                   {{QStringLiteral("Result"), QVariantMap{{QStringLiteral("Type"), 2},
                                                           {QStringLiteral("SubType"), 2},
                                                           {QStringLiteral("Message"), QStringLiteral("Invalid user name or password.")}}}});
            return true;
        }
        const QByteArray session = QByteArray::number(QRandomGenerator::global()->generate64(), 16);
        m_sessions.insert(session);
        answer(socket, 200,
               {{QStringLiteral("Result"), QVariantMap{{QStringLiteral("Type"), 1},
                                                       {QStringLiteral("SubType"), 1},
                                                       {QStringLiteral("Message"), QStringLiteral("Logged in.")},
                                                       {QStringLiteral("ExtendedData"), QVariantMap{{QStringLiteral("Agency"), QStringLiteral("TEST")}}}}},
                {QStringLiteral("Session"), QString::fromLatin1(session)}});
        return true;
    }
    // Because this comes before the endpoints, an unknown path without a session gets 401, not
    // 404.
    if (!signedIn) {
        answer(socket, 401, {{QStringLiteral("Message"), QStringLiteral("Not logged in.")}});
        return true;
    }
    if (method == "POST" && path == u"/cic/logout") {
        // With the token gone, a later request that carries it gets 401.
        m_sessions.remove(authorization.mid(7));
        ++m_logouts;
        answer(socket, 200, {{QStringLiteral("Result"), QVariantMap{{QStringLiteral("Type"), 1}}}});
    } else if (method == "GET" && path == u"/config/queries") {
        const QVariantList fields{QVariantMap{{QStringLiteral("Key"), QStringLiteral("Name")}, {QStringLiteral("Caption"), QStringLiteral("Name (Last,First,Middle)")}},
                                  QVariantMap{{QStringLiteral("Key"), QStringLiteral("BirthDate")}, {QStringLiteral("Caption"), QStringLiteral("Date of Birth")}},
                                  QVariantMap{{QStringLiteral("Key"), QStringLiteral("SexCode")}, {QStringLiteral("Caption"), QStringLiteral("Sex")}}};
        answer(socket, 200,
               {{QStringLiteral("Queries"), QVariantList{QVariantMap{{QStringLiteral("Type"), 16},
                                                                     {QStringLiteral("Title"), QStringLiteral("Wanted Person by Name and Date of Birth")},
                                                                     {QStringLiteral("Fields"), fields}}}}});
    } else if (method == "POST" && path == u"/switch/queries") {
        const QString id = QStringLiteral("REQ%1").arg(m_nextRequest++, 8, 10, QLatin1Char('0'));
        const QVariantMap values = in.value(QStringLiteral("Values")).toMap();
        m_queries.append(values);
        answer(socket, 200,
               {{QStringLiteral("RequestId"), id},
                {QStringLiteral("MessageType"), QStringLiteral("QWP")},
                {QStringLiteral("Subject"), in.value(QStringLiteral("Subject"))},
                {QStringLiteral("Time"), QDateTime::currentDateTime().toString(Qt::ISODate)},
                {QStringLiteral("RequestValues"), values}});
        // Type and text are copied now, so a later setAutoReply does not change replies already
        // under way. queueReply takes the lock itself, which works because the timer fires from
        // the event loop after route has released it. With m_server as context it runs on the
        // worker thread and is dropped when the server is deleted.
        if (m_autoReplyMs > 0)
            QTimer::singleShot(m_autoReplyMs, m_server, [this, id, type = m_autoType, text = m_autoText] { queueReply(id, type, text); });
    } else if (method == "GET" && path == u"/messaging/messages") {
        const qlonglong after = query.queryItemValue(QStringLiteral("after")).toLongLong();
        const QString request = query.queryItemValue(QStringLiteral("request"));
        QVariantList out;
        // A request id, when given, replaces the after filter: replies to that request come back
        // whatever their Seq.
        for (const QVariantMap &m : m_messages)
            if (request.isEmpty() ? m.value(QStringLiteral("Seq")).toLongLong() > after : m.value(QStringLiteral("RequestID")).toString() == request)
                out << m;
        answer(socket, 200, {{QStringLiteral("Messages"), out}});
    } else {
        answer(socket, 404, {{QStringLiteral("Message"), QStringLiteral("No such endpoint.")}});
    }
    return true;
}
