#include "devices/statequery/utCicLink.h"

#include "foundation/QvErrorLog.h"
#include "platform/seam/Uncaught.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QUrlQuery>

#include <algorithm>

namespace {

constexpr int kWantedByNameAndDOB = 16;
// Why the link gave a reply up (a property of the reply): past its size or
// its time. A service's answers are a few kilobytes of JSON.
constexpr char kGivenUp[] = "parlaneGivenUp";
// The most Qt holds of an answer before the link has taken it: past it Qt
// stops reading the connection until the link reads.
constexpr qint64 kReadPiece = 64 * 1024;

// What the link has taken of an answer so far (a child of the reply). The
// link takes each piece as it comes, so the answer held anywhere in the
// program is this (the cap at most) and Qt's piece.
class TAnswerBody : public QObject {
public:
    using QObject::QObject;
    QByteArray bytes;
};

TAnswerBody *answerBodyOf(QNetworkReply *reply)
{
    for (QObject *child : reply->children())
        if (auto *body = dynamic_cast<TAnswerBody *>(child)) return body;
    return nullptr;
}

QString tooLargeWhy() { return QStringLiteral("the service's answer is larger than %1 MB").arg(TCicLink::kMaxReplyBytes / (1024 * 1024)); }

// Takes what Qt holds of the answer; past the cap the answer is too large.
void takeAnswer(QNetworkReply *reply, TAnswerBody *body, const std::function<void()> &tooLarge)
{
    if (reply->property(kGivenUp).isValid()) return;
    while (reply->bytesAvailable() > 0) {
        body->bytes += reply->read(qMin(reply->bytesAvailable(), TCicLink::kMaxReplyBytes + 1 - body->bytes.size()));
        if (body->bytes.size() > TCicLink::kMaxReplyBytes) {
            tooLarge();
            return;
        }
    }
}

// A redirect answer, naming the address it points to (without user info).
QString redirectWhy(QNetworkReply *reply, int status)
{
    const QUrl target = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
    if (target.isEmpty()) return QStringLiteral("the service answered %1").arg(status);
    return QStringLiteral("the service redirected the request to %1, which the link does not follow")
        .arg(reply->url().resolved(target).toDisplayString(QUrl::RemoveUserInfo));
}

QVariantMap resultMap(int type, const QString &message)
{
    return {{QStringLiteral("Type"), type}, {QStringLiteral("Message"), message}, {QStringLiteral("FullError"), message}};
}

void logLinkError(const QString &routine, const QString &message) { QvErrorLog::append(QString(), routine, message); }

QUrl endpoint(const QString &address, const char *name)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!TCicLink::IsAllowedAddress(url))
        throw ECicError(QStringLiteral("The %1 endpoint must be an https address without a user name: %2")
                            .arg(QLatin1String(name), url.toDisplayString(QUrl::RemoveUserInfo)));
    return url;
}

} // namespace

TCicQueryViews &CicQueryViews()
{
    static TCicQueryViews views;
    return views;
}

TCicLink::TCicLink(const QString &ACICServiceEndpoint, const QString &AConfigServiceEndpoint, const QString &AMessagingServiceEndpoint,
                   const QString &ASwitchServiceEndpoint, TCicReplyStore AReplyStore)
    : m_cic(endpoint(ACICServiceEndpoint, "CIC Service")), m_config(endpoint(AConfigServiceEndpoint, "Config Service")),
      m_messaging(endpoint(AMessagingServiceEndpoint, "Messaging Service")), m_switch(endpoint(ASwitchServiceEndpoint, "Switch Service")),
      m_replyStore(std::move(AReplyStore))
{
    m_poll.setInterval(m_refreshSeconds * 1000);
    connect(&m_poll, &QTimer::timeout, this, &TCicLink::Poll);
}

TCicLink::~TCicLink()
{
    m_poll.stop();
    for (QNetworkReply *r : {m_pendingLogin.data(), m_pendingPoll.data()})
        if (r) r->abort();
}

bool TCicLink::IsAllowedAddress(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty()) return false;
    if (url.scheme() == u"https") return true;
    if (url.scheme() != u"http") return false;
    // Plain http only where nothing leaves the machine.
    if (url.host() == u"localhost") return true;
    const QHostAddress host(url.host());
    return !host.isNull() && host.isLoopback();
}

void TCicLink::SetMessageRefreshIntervalSeconds(int seconds)
{
    m_refreshSeconds = qMax(1, seconds);
    m_poll.setInterval(m_refreshSeconds * 1000);
}

QNetworkReply *TCicLink::Send(const QUrl &base, const QString &path, const QVariantMap *body, const QString &query)
{
    QUrl url = base;
    QString basePath = url.path();
    while (basePath.endsWith(u'/')) basePath.chop(1);
    url.setPath(basePath + path);
    if (!query.isEmpty()) url.setQuery(query);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    // The answer as sent: Qt would inflate a compressed answer on its own
    // thread, past any bound the link sets, before the link sees a byte.
    request.setRawHeader("Accept-Encoding", "identity");
    // HTTP/1.1 only: over HTTP/2 Qt keeps granting the peer room to send
    // whether or not the link has read, so its read bound would not hold.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // No redirect is followed: the service's endpoints answer where they are
    // asked, and Qt would send the body (a login's password) and the session
    // to whatever address the answer names. ReadObject refuses the answer.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (!m_session.isEmpty()) request.setRawHeader("Authorization", "Bearer " + m_session.toUtf8());
    QNetworkReply *reply = body ? m_net.post(request, QJsonDocument(QJsonObject::fromVariantMap(*body)).toJson(QJsonDocument::Compact))
                                : m_net.get(request);
    Bound(reply);
    return reply;
}

void TCicLink::Bound(QNetworkReply *reply) const
{
    auto giveUp = [reply](const QString &why) {
        if (reply->isFinished() || reply->property(kGivenUp).isValid()) return;
        reply->setProperty(kGivenUp, why);
        reply->abort();
    };
    // The whole request's time, however the answer comes: a service that
    // sends a byte now and then never lets a time between reads run out.
    auto *deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, reply, [giveUp, seconds = m_requestTimeoutMs / 1000.0] {
        giveUp(QStringLiteral("the service did not answer within %1 seconds").arg(seconds));
    });
    connect(reply, &QNetworkReply::finished, deadline, &QTimer::stop);
    deadline->start(m_requestTimeoutMs);
    // No more than the cap is kept, announced or not: Qt holds a piece at
    // most and reads on only once the link has taken it; the link counts
    // what it took. Qt's network thread takes the bound only once it has
    // the request in hand: a GET is handed over at once, a request with a
    // body on Qt's next turn of the event loop, so the bound is given again
    // right after that, still before Qt asks this thread for the body and so
    // before any answer can come.
    reply->setReadBufferSize(kReadPiece);
    QMetaObject::invokeMethod(reply, [reply] { reply->setReadBufferSize(kReadPiece); }, Qt::QueuedConnection);
    auto *body = new TAnswerBody(reply);
    auto tooLarge = [giveUp, body] {
        body->bytes = QByteArray();
        giveUp(tooLargeWhy());
    };
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, tooLarge] {
        if (reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > kMaxReplyBytes) tooLarge();
    });
    connect(reply, &QNetworkReply::readyRead, reply, [reply, body, tooLarge] { takeAnswer(reply, body, tooLarge); });
}

bool TCicLink::CancelledByProgram(QNetworkReply *reply)
{
    return reply->error() == QNetworkReply::OperationCanceledError && !reply->property(kGivenUp).isValid() &&
           !reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
}

QVariantMap TCicLink::ReadObject(QNetworkReply *reply, QString &error)
{
    const QVariant givenUp = reply->property(kGivenUp);
    if (givenUp.isValid()) {
        error = givenUp.toString();
        return {};
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.toInt() >= 300 && status.toInt() < 400) {
        // Whatever the answer holds is not the service's answer to the request.
        error = redirectWhy(reply, status.toInt());
        return {};
    }
    if (reply->error() != QNetworkReply::NoError) {
        // The status alone: the service's own text may echo what was sent.
        error = status.isValid() ? QStringLiteral("the service answered %1").arg(status.toInt()) : reply->errorString();
        return {};
    }
    TAnswerBody *body = answerBodyOf(reply);
    if (!body) {
        error = QStringLiteral("the service's answer could not be read");
        return {};
    }
    // What Qt still holds (a piece at most) after the last readyRead.
    takeAnswer(reply, body, [&error] { error = tooLargeWhy(); });
    if (!error.isEmpty()) return {};
    QJsonParseError parse{};
    const QJsonDocument doc = QJsonDocument::fromJson(body->bytes, &parse);
    if (parse.error != QJsonParseError::NoError || !doc.isObject()) {
        error = QStringLiteral("the service's answer could not be read");
        return {};
    }
    return doc.object().toVariantMap();
}

QVariantMap TCicLink::Wait(QNetworkReply *reply, const QString &what)
{
    if (!reply->isFinished()) {
        QEventLoop loop;
        connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    reply->deleteLater();
    QString error;
    const QVariantMap answer = ReadObject(reply, error);
    if (!error.isEmpty()) throw ECicError(what + QStringLiteral(": ") + error + QLatin1Char('.'));
    return answer;
}

void TCicLink::Raise(QObject *broker, const QVariantMap &args)
{
    if (auto *b = qobject_cast<TEventBrokerBase *>(broker)) b->HandleEvent(this, MakeNativeValue(args));
}

void TCicLink::LogIn(const QString &AUsername, const QString &APassword)
{
    if (m_pendingLogin) m_pendingLogin->abort();
    m_poll.stop();
    DropSession();
    const QVariantMap body{{QStringLiteral("User"), AUsername}, {QStringLiteral("Password"), APassword}, {QStringLiteral("State"), m_stateCode}};
    QNetworkReply *reply = Send(m_cic, QStringLiteral("/login"), &body);
    m_pendingLogin = reply;
    const QString state = m_stateCode;
    connect(reply, &QNetworkReply::finished, this, [this, reply, state] { LoginFinished(reply, state); });
}

void TCicLink::LoginFinished(QNetworkReply *reply, const QString &state)
{
    reply->deleteLater();
    if (CancelledByProgram(reply)) return;
    QString error;
    const QVariantMap answer = ReadObject(reply, error);
    if (!error.isEmpty()) {
        logLinkError(QStringLiteral("TCicLink.LogIn"), QStringLiteral("The CIC Service login failed: ") + error);
        Raise(m_loginComplete,
              {{QStringLiteral("Value"), resultMap(int(TResultType::rtDataSourceError), QStringLiteral("The CIC Service could not be reached: ") + error)}});
        return;
    }
    const QVariantMap result = answer.value(QStringLiteral("Result")).toMap();
    const bool succeeded = result.value(QStringLiteral("Type")).toInt() == int(TResultType::rtSuccess) &&
                           result.value(QStringLiteral("SubType")).toInt() == int(TLoginResultType::ltSucceeded);
    const QString session = answer.value(QStringLiteral("Session")).toString();
    if (!succeeded || session.isEmpty()) {
        Raise(m_loginComplete, {{QStringLiteral("Value"), result.isEmpty() ? QVariant() : QVariant(result)}});
        return;
    }
    m_session = session;
    m_loggedIn = true;
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("state"), state);
    QNetworkReply *config = Send(m_config, QStringLiteral("/queries"), nullptr, query.toString(QUrl::FullyEncoded));
    m_pendingLogin = config;
    connect(config, &QNetworkReply::finished, this, [this, config, result] { ConfigFinished(config, result); });
}

void TCicLink::ConfigFinished(QNetworkReply *reply, const QVariantMap &loginResult)
{
    reply->deleteLater();
    if (CancelledByProgram(reply)) return;
    QString error;
    const QVariantMap answer = ReadObject(reply, error);
    if (error.isEmpty()) {
        m_queryConfig = answer.value(QStringLiteral("Queries")).toList();
        m_configDownloaded = true;
        m_poll.start();
        Raise(m_didReceiveConfig, {});
    } else {
        // Logged in but unable to query: IsInitialized stays false.
        logLinkError(QStringLiteral("TCicLink.LogIn"), QStringLiteral("The CIC query configuration could not be loaded: ") + error);
    }
    Raise(m_loginComplete, {{QStringLiteral("Value"), loginResult}});
}

void TCicLink::DropSession()
{
    m_session.clear();
    m_loggedIn = false;
    m_configDownloaded = false;
}

void TCicLink::LogOut()
{
    m_poll.stop();
    for (QNetworkReply *r : {m_pendingLogin.data(), m_pendingPoll.data()})
        if (r) r->abort();
    if (m_session.isEmpty()) {
        DropSession();
        return;
    }
    const QVariantMap body;
    QNetworkReply *reply = Send(m_cic, QStringLiteral("/logout"), &body);
    DropSession();
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        QString error;
        const QVariantMap answer = ReadObject(reply, error);
        if (!error.isEmpty()) {
            logLinkError(QStringLiteral("TCicLink.LogOut"), QStringLiteral("The CIC Service logout failed: ") + error);
            Raise(m_logoutComplete, {{QStringLiteral("Value"), resultMap(int(TResultType::rtDataSourceError), error)}});
        } else {
            Raise(m_logoutComplete, {{QStringLiteral("Value"), answer.value(QStringLiteral("Result"))}});
        }
    });
}

void TCicLink::Poll()
{
    if (!m_loggedIn || m_pendingPoll) return;
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("after"), QString::number(m_lastSeq));
    QNetworkReply *reply = Send(m_messaging, QStringLiteral("/messages"), nullptr, query.toString(QUrl::FullyEncoded));
    m_pendingPoll = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] { PollFinished(reply); });
}

void TCicLink::PollFinished(QNetworkReply *reply)
{
    reply->deleteLater();
    if (CancelledByProgram(reply)) return;
    QString error;
    const QVariantMap answer = ReadObject(reply, error);
    if (!error.isEmpty()) {
        logLinkError(QStringLiteral("TCicLink.Poll"), QStringLiteral("The CIC messages could not be read: ") + error);
        return;
    }
    QList<QVariantMap> messages;
    for (const QVariant &m : answer.value(QStringLiteral("Messages")).toList()) messages << m.toMap();
    std::stable_sort(messages.begin(), messages.end(), [](const QVariantMap &a, const QVariantMap &b) {
        return a.value(QStringLiteral("Seq")).toLongLong() < b.value(QStringLiteral("Seq")).toLongLong();
    });
    for (const QVariantMap &m : messages) {
        const qlonglong seq = m.value(QStringLiteral("Seq")).toLongLong();
        if (seq <= m_lastSeq) continue;
        m_lastSeq = seq;
        TakeMessage(m);
    }
}

void TCicLink::TakeMessage(const QVariantMap &message)
{
    if (m_replyStore) {
        try {
            m_replyStore(message);
        } catch (...) {
            logLinkError(QStringLiteral("TCicLink.StoreReply"),
                         QStringLiteral("A CIC reply could not be stored: ") + plat::Uncaught::messageOf(std::current_exception()));
        }
    }
    Raise(m_didReceiveMessage, {{QStringLiteral("Value"), message}});
    if (m_waitLoop && message.value(QStringLiteral("RequestID")).toString() == m_waitFor) {
        m_waited = message;
        m_waitLoop->quit();
    }
}

TCicQueryForm TCicLink::FormOf(int queryType) const
{
    TCicQueryForm form;
    form.QueryType = queryType;
    form.Prefill = m_params;
    for (const QVariant &q : m_queryConfig) {
        const QVariantMap entry = q.toMap();
        if (entry.value(QStringLiteral("Type")).toInt() != queryType) continue;
        form.Title = entry.value(QStringLiteral("Title")).toString();
        for (const QVariant &f : entry.value(QStringLiteral("Fields")).toList()) {
            const QVariantMap field = f.toMap();
            form.Fields.append({field.value(QStringLiteral("Key")).toString(), field.value(QStringLiteral("Caption")).toString()});
        }
    }
    if (form.Fields.isEmpty() && queryType == kWantedByNameAndDOB) {
        form.Fields = {{QStringLiteral("Name"), QStringLiteral("Name (last,first,middle)")},
                       {QStringLiteral("BirthDate"), QStringLiteral("Date of Birth")},
                       {QStringLiteral("SexCode"), QStringLiteral("Sex")}};
    }
    if (form.Title.isEmpty()) form.Title = QStringLiteral("CIC Query");
    return form;
}

QVariantMap TCicLink::Post(int queryType, const QString &subject, const QString &overrideSsn, const QVariantMap &values)
{
    if (!IsInitialized()) throw ECicError(QStringLiteral("The CIC Service is not logged in."));
    const QVariantMap body{{QStringLiteral("Type"), queryType},
                           {QStringLiteral("Subject"), subject},
                           {QStringLiteral("OverrideSSN"), overrideSsn},
                           {QStringLiteral("Values"), values}};
    const QVariantMap query = Wait(Send(m_switch, QStringLiteral("/queries"), &body), QStringLiteral("The query could not be sent"));
    // The request id is stored with the request and matched against replies.
    static const QRegularExpression idForm(QStringLiteral("^[A-Za-z0-9_-]{1,22}$"));
    if (!idForm.match(query.value(QStringLiteral("RequestId")).toString()).hasMatch())
        throw ECicError(QStringLiteral("The CIC Service answered a request id that cannot be used."));
    Raise(m_didPostQuery, {{QStringLiteral("Value"), query}});
    return query;
}

void TCicLink::PostQuery(int AQueryType, const QString &ASubject, const QString &AOverrideSSN)
{
    Post(AQueryType, ASubject, AOverrideSSN, m_params);
}

QVariant TCicLink::PopUpQueryView(QObject *AParentHandle, int AQueryType, bool ABlocking)
{
    if (!IsInitialized()) throw ECicError(QStringLiteral("The CIC Service is not logged in."));
    const TCicQueryViews &views = CicQueryViews();
    if (!views.ShowQueryView) throw ECicError(QStringLiteral("The CIC query window is not available."));
    const TCicQueryForm form = FormOf(AQueryType);
    QPointer<QObject> parent(AParentHandle);
    auto show = [this, parent, form, view = views.ShowQueryView] {
        return view(parent.data(), form, [this, type = form.QueryType](const QVariantMap &values) {
            return Post(type, values.value(QStringLiteral("Name")).toString(), QString(), values);
        });
    };
    if (!ABlocking) {
        // The posted query is told through DidPostCICQuery.
        QTimer::singleShot(0, this, [show] {
            try {
                show();
            } catch (...) {
                logLinkError(QStringLiteral("TCicLink.PopUpQueryView"), plat::Uncaught::messageOf(std::current_exception()));
            }
        });
        return {};
    }
    const QVariantMap query = show();
    return query.isEmpty() ? QVariant() : QVariant(query);
}

QVariant TCicLink::PopUpQueryViewWait(QObject *AParentHandle, int AQueryType, int ATimeoutSeconds)
{
    const QVariant query = PopUpQueryView(AParentHandle, AQueryType, true);
    if (query.isNull()) return {};
    m_waitFor = query.toMap().value(QStringLiteral("RequestId")).toString();
    m_waited.clear();
    QEventLoop loop;
    m_waitLoop = &loop;
    QTimer::singleShot(qMax(0, ATimeoutSeconds) * 1000, &loop, &QEventLoop::quit);
    Poll();
    loop.exec();
    m_waitLoop = nullptr;
    m_waitFor.clear();
    return m_waited.isEmpty() ? QVariant() : QVariant(m_waited);
}

QVariant TCicLink::SelectMessage(QObject *AParentHandle, const QVariant &AIncludeClasses, const QString &ARequestID, bool ABlocking)
{
    Q_UNUSED(ABlocking)
    if (!m_loggedIn) throw ECicError(QStringLiteral("The CIC Service is not logged in."));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("request"), ARequestID);
    const QVariantMap answer =
        Wait(Send(m_messaging, QStringLiteral("/messages"), nullptr, query.toString(QUrl::FullyEncoded)), QStringLiteral("The messages could not be read"));
    const QStringList classes = TFacade::LoadStringsFromEnumerable(AIncludeClasses);
    QList<QVariantMap> messages;
    for (const QVariant &m : answer.value(QStringLiteral("Messages")).toList()) {
        const QVariantMap message = m.toMap();
        if (message.value(QStringLiteral("RequestID")).toString() != ARequestID) continue;
        if (!classes.isEmpty() && !classes.contains(message.value(QStringLiteral("MessageType")).toString())) continue;
        messages << message;
    }
    if (messages.isEmpty() || !CicQueryViews().SelectMessage) return {};
    const int picked = CicQueryViews().SelectMessage(AParentHandle, messages);
    if (picked < 0 || picked >= messages.size()) return {};
    Raise(m_messageSelected, {{QStringLiteral("Value"), messages.at(picked)}});
    return messages.at(picked);
}
