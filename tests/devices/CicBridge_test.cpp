#include "devices/statequery/CICFacade.h"
#include "devices/statequery/utCicLink.h"
#include "foundation/QvErrorLog.h"
#include "tests/devices/FakeCicNative.h"
#include "tests/fakestate/FakeStateServer.h"
#include "tests/support/LoopbackServer.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include <thread>

// Which endpoint addresses the link takes: https anywhere, plain http only to
// this machine, never a user name in the address.
TEST(CicLink, AddressesOnlyHttpsOrLoopback)
{
    const struct {
        const char *address;
        bool allowed;
    } cases[] = {
        {"https://state.example.org/cic", true},
        {"https://10.1.2.3:8443/switch", true},
        {"http://127.0.0.1:8765/cic", true},
        {"http://localhost:8765/cic", true},
        {"http://[::1]:8765/cic", true},
        {"http://state.example.org/cic", false},
        {"http://10.0.0.5/cic", false},
        {"https://officer:secret@state.example.org/cic", false},
        {"ftp://state.example.org/cic", false},
        {"", false},
        {"state.example.org", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TCicLink::IsAllowedAddress(QUrl(QString::fromLatin1(c.address), QUrl::StrictMode)), c.allowed) << c.address;
    // The refusal names the endpoint and shows no credentials.
    try {
        TCicLink link(QStringLiteral("https://a.example/cic"), QStringLiteral("https://a.example/config"),
                      QStringLiteral("https://officer:secret@a.example/msg"), QStringLiteral("https://a.example/switch"));
        FAIL() << "an address with a user name was taken";
    } catch (const ECicError &e) {
        const QString text = QString::fromUtf8(e.what());
        EXPECT_TRUE(text.startsWith(QStringLiteral("The Messaging Service endpoint must be an https address"))) << qPrintable(text);
        EXPECT_FALSE(text.contains(QStringLiteral("secret")));
    }
}

// Values read by name: null (a database's or JSON's) and a missing property
// read as null and as the empty text; an empty text is a value; a value that is no
// dictionary gives an empty one.
TEST(CicBridge, PropertiesReadByName)
{
    const TClrObject object = MakeNativeValue({{QStringLiteral("Null"), QVariant(QMetaType::fromType<QString>())},
                                               {QStringLiteral("JsonNull"), QVariant::fromValue(nullptr)},
                                               {QStringLiteral("Blank"), QStringLiteral("")},
                                               {QStringLiteral("Number"), 7},
                                               {QStringLiteral("When"), QStringLiteral("2024-06-15T10:00:00")},
                                               {QStringLiteral("List"), QVariantList{1, 2}},
                                               {QStringLiteral("Map"), QVariantMap{{QStringLiteral("k"), 3}}}});
    const TFacade facade(object);
    for (const char *name : {"Null", "JsonNull", "Missing"}) {
        EXPECT_TRUE(facade.GetProp(QLatin1String(name)).IsNull()) << name;
        EXPECT_EQ(facade.GetProp(QLatin1String(name)).AsString(), QString()) << name;
        EXPECT_EQ(facade.GetProp(QLatin1String(name)).AsClrObject(), nullptr) << name;
    }
    EXPECT_FALSE(facade.GetProp(QStringLiteral("Blank")).IsNull());
    EXPECT_EQ(facade.GetProp(QStringLiteral("Number")).AsInteger(), 7);
    EXPECT_EQ(facade.GetProp(QStringLiteral("Number")).AsString(), QStringLiteral("7"));
    EXPECT_EQ(facade.GetProp(QStringLiteral("When")).AsDateTime(), QDateTime(QDate(2024, 6, 15), QTime(10, 0)));
    EXPECT_TRUE(TFacade::LoadDictionary(facade.GetProp(QStringLiteral("List")).Value()).isEmpty());
    EXPECT_TRUE(TFacade::LoadDictionary(facade.GetProp(QStringLiteral("Number")).Value()).isEmpty());
    EXPECT_EQ(TFacade::LoadDictionary(facade.GetProp(QStringLiteral("Map")).Value()).value(QStringLiteral("k")), QStringLiteral("3"));
    EXPECT_EQ(TFacade::LoadStringsFromEnumerable(facade.GetProp(QStringLiteral("List")).Value()), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    // A write goes to the object at once.
    TClrProperty number = facade.GetProp(QStringLiteral("Number"));
    number.SetAsInteger(9);
    EXPECT_EQ(object->property("Number").toInt(), 9);
}

// The result records keep the ordinals as sent; a login-complete event
// without a value gives arguments without a result.
TEST(CicBridge, ResultRecordsAndEmptyEventValues)
{
    const TLoginResult login(MakeNativeValue({{QStringLiteral("Type"), int(TResultType::rtError)},
                                              {QStringLiteral("SubType"), int(TLoginResultType::ltAccountLocked)},
                                              {QStringLiteral("Message"), QStringLiteral("Locked.")},
                                              {QStringLiteral("ExtendedData"), QVariantMap{{QStringLiteral("Tries"), 3}}}}));
    EXPECT_EQ(login.ResultType(), 2);
    EXPECT_EQ(login.SubType(), 4);
    EXPECT_EQ(login.Message(), QStringLiteral("Locked."));
    EXPECT_EQ(login.ExtendedData().value(QStringLiteral("Tries")), QStringLiteral("3"));

    const TSingleReturnEventArgs<TLoginResult> none(MakeNativeValue({{QStringLiteral("Value"), QVariant()}}));
    EXPECT_EQ(none.Value(), nullptr);
    const TSingleReturnEventArgs<TLoginResult> some(
        MakeNativeValue({{QStringLiteral("Value"), QVariantMap{{QStringLiteral("Type"), 1}, {QStringLiteral("SubType"), 1}}}}));
    ASSERT_NE(some.Value(), nullptr);
    EXPECT_EQ(some.Value()->SubType(), int(TLoginResultType::ltSucceeded));
}

// An event raised on another thread reaches its handler on the user-interface
// thread; a handler that throws is written to the error log and the raising
// side carries on.
TEST(CicBridge, BrokersDeliverOnTheUserInterfaceThreadAndLogFailures)
{
    QTemporaryDir dir;
    QvErrorLog::setFilePath(dir.filePath(QStringLiteral("error.log")));
    auto native = std::make_shared<FakeCicNative>();
    TCICFacade facade(native);
    ASSERT_EQ(native->loginComplete, &facade.LoginComplete());
    ASSERT_EQ(native->didReceiveMessage, &facade.DidReceiveNewMessage());

    QThread *handledOn = nullptr;
    TCICFacade *sender = nullptr;
    std::shared_ptr<TCICMessage> received;
    facade.DidReceiveNewMessage().SetOnExecute([&](TCICFacade *s, const auto &args) {
        handledOn = QThread::currentThread();
        sender = s;
        received = args->Value();
    });
    std::thread worker([&native] {
        qobject_cast<TEventBrokerBase *>(native->didReceiveMessage)
            ->HandleEvent(native.get(), MakeNativeValue({{QStringLiteral("Value"), QVariantMap{{QStringLiteral("RequestID"), QStringLiteral("R1")},
                                                                                               {QStringLiteral("ResponseID"), QStringLiteral("S1")}}}}));
    });
    worker.join();
    EXPECT_EQ(received, nullptr) << "delivered before the user-interface thread ran its events";
    EXPECT_TRUE(QTest::qWaitFor([&] { return received != nullptr; }, 2000));
    EXPECT_EQ(handledOn, QCoreApplication::instance()->thread());
    EXPECT_EQ(sender, &facade);
    EXPECT_EQ(received->RequestID(), QStringLiteral("R1"));

    facade.LoginComplete().SetOnExecute([](TCICFacade *, const auto &) { throw ECicError(QStringLiteral("handler broke")); });
    EXPECT_NO_THROW(qobject_cast<TEventBrokerBase *>(native->loginComplete)->HandleEvent(native.get(), MakeNativeValue({})));
    QFile log(QvErrorLog::filePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(QStringLiteral("handler broke")));
    QvErrorLog::setFilePath({});
}

// The facade calls the native object by name: no class names pass an empty
// value, a null answer gives no record.
TEST(CicBridge, FacadeCallsByName)
{
    auto native = std::make_shared<FakeCicNative>();
    TCICFacade facade(native);
    EXPECT_EQ(facade.SelectMessage(nullptr, {}, QStringLiteral("R9"), true), nullptr);
    EXPECT_FALSE(native->selectClasses.isValid());
    EXPECT_EQ(native->selectRequest, QStringLiteral("R9"));
    facade.SelectMessage(nullptr, {QStringLiteral("HIT")}, QStringLiteral("R9"), true);
    EXPECT_EQ(native->selectClasses.toStringList(), QStringList{QStringLiteral("HIT")});

    EXPECT_EQ(facade.PopUpQueryView(nullptr, TCICQueryType::qtQueryWantedPersonByNameAndDOB, true), nullptr);
    native->answer = QVariantMap{{QStringLiteral("RequestId"), QStringLiteral("REQ1")},
                                 {QStringLiteral("RequestValues"), QVariantMap{{QStringLiteral("Name"), QStringLiteral("DOE,JANE,")}}}};
    const std::shared_ptr<TCICQuery> query = facade.PopUpQueryView(nullptr, TCICQueryType::qtQueryWantedPersonByNameAndDOB, true);
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(query->RequestID(), QStringLiteral("REQ1"));
    EXPECT_EQ(query->RequestValues().value(QStringLiteral("Name")), QStringLiteral("DOE,JANE,"));

    facade.SetStateCode(QStringLiteral("FL"));
    EXPECT_EQ(native->stateCode, QStringLiteral("FL"));
    // A method the object lacks is an error, not a silent nothing.
    EXPECT_THROW(facade.LogOut(), ECicError);
}

namespace {

// The process's resident memory in kB: now, and the most since the last reset.
qint64 residentKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field)) return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').first().toLongLong();
    return -1;
}
// Starts counting the most resident memory afresh (Linux keeps it per process).
bool resetPeakResident()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

quint32 crc32Of(const QByteArray &data)
{
    quint32 table[256];
    for (quint32 n = 0; n < 256; ++n) {
        quint32 c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    quint32 crc = 0xFFFFFFFFu;
    for (const char ch : data) crc = table[(crc ^ quint8(ch)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// `data` as a gzip member (RFC 1952) around qCompress's deflate stream.
QByteArray gzipOf(const QByteArray &data)
{
    const QByteArray zlib = qCompress(data, 9); // 4 bytes of length, then a zlib stream
    QByteArray out("\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03", 10);
    out += zlib.mid(4 + 2, zlib.size() - 4 - 2 - 4); // the raw deflate data
    const quint32 crc = crc32Of(data), size = quint32(data.size());
    for (const quint32 v : {crc, size})
        for (int i = 0; i < 4; ++i) out += char((v >> (8 * i)) & 0xFF);
    return out;
}

} // namespace

// A peer that answers past the size cap (announced, sent until the connection
// closes, chunked, or compressed to inflate past it) or trickles its answer
// past the request's whole time is given up: a login completes as failed and
// a posted query raises, each saying why, and the desk never holds much more
// than the cap of it, however fast the peer sends.
TEST(CicLink, OversizedAndTricklingAnswersAreGivenUp)
{
    using testsupport::LoopbackServer;
    QTemporaryDir dir;
    QvErrorLog::setFilePath(dir.filePath(QStringLiteral("error.log")));
    const QByteArray status = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
    // 256 MB of one JSON string after `head`, whole or in chunks, until the
    // desk stops reading.
    constexpr qint64 kFlood = 256 * 1024 * 1024;
    auto flood = [status](const QByteArray &head, bool chunked) -> LoopbackServer::HttpAnswer {
        return [status, head, chunked](int fd, const std::atomic<bool> &stopping) {
            if (!LoopbackServer::send(fd, status + head + "\r\n" + (chunked ? "B\r\n{\"Result\":\"\r\n" : "{\"Result\":\""))) return;
            const QByteArray piece(64 * 1024, 'x');
            const QByteArray chunk = chunked ? QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n" : piece;
            for (qint64 n = 0; n < kFlood && !stopping; n += piece.size())
                if (!LoopbackServer::send(fd, chunk)) return;
        };
    };
    // A gzip answer of some 64 kB that inflates to 64 MB.
    const QByteArray bomb = [] {
        QByteArray json("{\"Result\":\"");
        json.append(64 * 1024 * 1024, 'x').append("\"}");
        return gzipOf(json);
    }();
    auto compressed = [status, &bomb](int fd, const std::atomic<bool> &) {
        LoopbackServer::send(fd, status + "Content-Encoding: gzip\r\nContent-Length: " + QByteArray::number(bomb.size()) + "\r\n\r\n" + bomb);
    };
    // A start at once, then one byte of `unit` every 50 ms: never done.
    auto trickle = [](const QByteArray &start, const QByteArray &unit) -> LoopbackServer::HttpAnswer {
        return [start, unit](int fd, const std::atomic<bool> &stopping) {
            if (!LoopbackServer::send(fd, start)) return;
            for (qsizetype i = 0; !stopping; i = (i + 1) % unit.size()) {
                if (!LoopbackServer::send(fd, unit.mid(i, 1))) return;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        };
    };
    // Only the cap ends a flood: its request's time is beyond any run.
    constexpr int kNoTime = 24 * 3600 * 1000;
    const QString tooLarge = QStringLiteral("the service's answer is larger than 4 MB");
    const QString late = QStringLiteral("the service did not answer within 1.5 seconds");
    struct Case {
        const char *what;
        LoopbackServer::HttpAnswer answer;
        int requestTimeoutMs;
        QString why;
    };
    const Case cases[] = {
        {"a length past the cap", flood("Content-Length: 268435470\r\n", false), kNoTime, tooLarge},
        {"no length, sent until the connection closes", flood("Connection: close\r\n", false), kNoTime, tooLarge},
        {"chunks past the cap", flood("Transfer-Encoding: chunked\r\n", true), kNoTime, tooLarge},
        // Taken as sent, never inflated: not JSON.
        {"gzip that inflates past the cap", compressed, kNoTime, QStringLiteral("the service's answer could not be read")},
        {"a body a byte at a time", trickle(status + "Content-Length: 100000\r\n\r\n{", " "), 1500, late},
        {"headers a byte at a time", trickle("HTTP/1.1 200 OK\r\n", "X-Slow: 1\r\n"), 1500, late},
    };
    // What the desk may hold at most of one answer: the cap, what it grows
    // through, Qt's piece and the test's own peer.
    constexpr qint64 kHeldKb = 32 * 1024;
    // Waits for `done`; the limit only keeps a broken link from hanging the run.
    auto settle = [](const std::function<bool()> &done) { return QTest::qWaitFor(done, 300000); };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The login, straight to the peer.
        {
            LoopbackServer peer(LoopbackServer::Kind::Http, c.answer);
            const QString at = QStringLiteral("http://127.0.0.1:%1/cic").arg(peer.port());
            auto link = std::make_shared<TCicLink>(at, at, at, at);
            link->SetRequestTimeout(c.requestTimeoutMs);
            TCICFacade facade(link);
            bool completed = false;
            std::shared_ptr<TLoginResult> result;
            facade.LoginComplete().SetOnExecute([&](TCICFacade *, const auto &args) {
                completed = true;
                result = args ? args->Value() : nullptr;
            });
            ASSERT_TRUE(resetPeakResident());
            const qint64 before = residentKb("VmRSS:");
            facade.LogIn(QStringLiteral("OFFICER"), QStringLiteral("secret"));
            ASSERT_TRUE(settle([&] { return completed; })) << "the login never completed";
            EXPECT_LT(residentKb("VmHWM:") - before, kHeldKb) << "kB held of the answer";
            ASSERT_NE(result, nullptr);
            EXPECT_EQ(result->ResultType(), int(TResultType::rtDataSourceError));
            EXPECT_EQ(result->Message(), QStringLiteral("The CIC Service could not be reached: ") + c.why);
            EXPECT_FALSE(facade.IsLoggedIn());
        }
        // A query posted to the peer after a login at the stand-in service.
        {
            FakeStateServer service;
            ASSERT_TRUE(service.start());
            LoopbackServer peer(LoopbackServer::Kind::Http, c.answer);
            auto link = std::make_shared<TCicLink>(service.address(QStringLiteral("cic")), service.address(QStringLiteral("config")),
                                                   service.address(QStringLiteral("messaging")),
                                                   QStringLiteral("http://127.0.0.1:%1/switch").arg(peer.port()));
            TCICFacade facade(link);
            bool completed = false;
            facade.LoginComplete().SetOnExecute([&](TCICFacade *, const auto &) { completed = true; });
            facade.LogIn(QStringLiteral("OFFICER"), QStringLiteral("secret"));
            ASSERT_TRUE(settle([&] { return completed; }));
            ASSERT_TRUE(facade.IsInitialized());
            link->SetRequestTimeout(c.requestTimeoutMs);
            ASSERT_TRUE(resetPeakResident());
            const qint64 before = residentKb("VmRSS:");
            try {
                link->PostQuery(int(TCICQueryType::qtQueryWantedPersonByNameAndDOB), QStringLiteral("DOE,JANE,"), QString());
                ADD_FAILURE() << "the query was taken as sent";
            } catch (const ECicError &e) {
                EXPECT_EQ(QString::fromStdString(e.what()), QStringLiteral("The query could not be sent: ") + c.why + u'.');
            }
            EXPECT_LT(residentKb("VmHWM:") - before, kHeldKb) << "kB held of the answer";
            link->LogOut();
        }
    }
    QvErrorLog::setFilePath({});
}

// The link follows no redirect, whatever request meets it (the login, the
// query configuration, a posted query, a read or a poll of messages, the
// logout) and whatever kind of redirect it is: the request fails naming the
// address the answer pointed to, the body the redirect carried is not taken as
// the answer, and nothing reaches that address (neither the password nor the
// session).
TEST(CicLink, RedirectsAreNotFollowed)
{
    using testsupport::LoopbackServer;
    QTemporaryDir dir;
    QvErrorLog::setFilePath(dir.filePath(QStringLiteral("error.log")));
    auto errorLog = [] {
        QFile log(QvErrorLog::filePath());
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    };
    enum class Request { Login, Config, Post, Read, Poll, Logout };
    const struct {
        Request request;
        const char *path;
        int status;
        const char *failure; // what the failure says before the reason
    } cases[] = {
        {Request::Login, "/cic/login", 301, "The CIC Service could not be reached: "},
        {Request::Login, "/cic/login", 302, "The CIC Service could not be reached: "},
        {Request::Login, "/cic/login", 303, "The CIC Service could not be reached: "},
        {Request::Login, "/cic/login", 307, "The CIC Service could not be reached: "},
        {Request::Login, "/cic/login", 308, "The CIC Service could not be reached: "},
        {Request::Config, "/config/queries", 307, "The CIC query configuration could not be loaded: "},
        {Request::Post, "/switch/queries", 307, "The query could not be sent: "},
        {Request::Read, "/messaging/messages", 307, "The messages could not be read: "},
        {Request::Poll, "/messaging/messages", 302, "The CIC messages could not be read: "},
        {Request::Logout, "/cic/logout", 307, ""},
    };
    // Waits for `done`; the limit only keeps a broken link from hanging the run.
    auto settle = [](const std::function<bool()> &done) { return QTest::qWaitFor(done, 60000); };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.path) + " answered " + std::to_string(c.status));
        LoopbackServer elsewhere(LoopbackServer::Kind::Http);
        const QString target = QStringLiteral("http://127.0.0.1:%1/login").arg(elsewhere.port());
        FakeStateServer service;
        ASSERT_TRUE(service.start());
        auto link = std::make_shared<TCicLink>(service.address(QStringLiteral("cic")), service.address(QStringLiteral("config")),
                                               service.address(QStringLiteral("messaging")), service.address(QStringLiteral("switch")));
        TCICFacade facade(link);
        // Messages are polled only where the poll is the request tried.
        facade.SetMessageRefreshIntervalSeconds(c.request == Request::Poll ? 1 : 3600);
        bool loginCompleted = false, logoutCompleted = false;
        std::shared_ptr<TLoginResult> login;
        std::shared_ptr<TLogoutResult> logout;
        facade.LoginComplete().SetOnExecute([&](TCICFacade *, const auto &args) {
            loginCompleted = true;
            login = args ? args->Value() : nullptr;
        });
        facade.LogoutComplete().SetOnExecute([&](TCICFacade *, const auto &args) {
            logoutCompleted = true;
            logout = args ? args->Value() : nullptr;
        });
        service.redirect(QString::fromLatin1(c.path), target, c.status);
        facade.LogIn(QStringLiteral("OFFICER"), QStringLiteral("secret"));
        ASSERT_TRUE(settle([&] { return loginCompleted; })) << "the login never completed";
        ASSERT_NE(login, nullptr);
        const QString why = QLatin1String(c.failure) + QStringLiteral("the service redirected the request to ") + target +
                            QStringLiteral(", which the link does not follow");
        QString told;
        switch (c.request) {
        case Request::Login:
            EXPECT_EQ(login->ResultType(), int(TResultType::rtDataSourceError));
            told = login->Message();
            break;
        case Request::Config:
            EXPECT_EQ(login->ResultType(), int(TResultType::rtSuccess));
            EXPECT_TRUE(facade.IsLoggedIn());
            told = errorLog();
            break;
        case Request::Post:
        case Request::Read:
            try {
                if (c.request == Request::Post)
                    link->PostQuery(int(TCICQueryType::qtQueryWantedPersonByNameAndDOB), QStringLiteral("DOE,JANE,"), QString());
                else facade.SelectMessage(nullptr, {}, QStringLiteral("REQ00000001"), true);
                ADD_FAILURE() << "the redirect was taken as the answer";
            } catch (const ECicError &e) {
                told = QString::fromStdString(e.what());
            }
            break;
        case Request::Poll:
            EXPECT_TRUE(settle([&] { return errorLog().contains(why); }));
            told = errorLog();
            break;
        case Request::Logout:
            ASSERT_TRUE(facade.IsLoggedIn());
            facade.LogOut();
            ASSERT_TRUE(settle([&] { return logoutCompleted; })) << "the logout never completed";
            ASSERT_NE(logout, nullptr);
            EXPECT_EQ(logout->ResultType(), int(TResultType::rtDataSourceError));
            told = logout->Message();
            break;
        }
        EXPECT_TRUE(told.contains(why)) << qPrintable(told);
        EXPECT_FALSE(elsewhere.connected()) << "a request followed the redirect";
        EXPECT_FALSE(errorLog().contains(QStringLiteral("secret")));
        link->LogOut();
        QFile::remove(QvErrorLog::filePath());
    }
    QvErrorLog::setFilePath({});
}
