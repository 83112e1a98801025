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

// A peer that answers past the size cap (announced or not) or trickles its
// answer past the request's whole time is given up: a login completes as
// failed and a posted query raises, each saying why, and an oversized answer
// is never read whole.
TEST(CicLink, OversizedAndTricklingAnswersAreGivenUp)
{
    using testsupport::LoopbackServer;
    QTemporaryDir dir;
    QvErrorLog::setFilePath(dir.filePath(QStringLiteral("error.log")));
    const QByteArray status = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
    std::atomic<qint64> sent{0};
    // 100 MB of one JSON string, its length in the headers or not.
    auto flood = [&](bool announced) -> LoopbackServer::HttpAnswer {
        return [&sent, status, announced](int fd, const std::atomic<bool> &stopping) {
            const QByteArray head = status + (announced ? "Content-Length: 104857610\r\n" : "Connection: close\r\n") + "\r\n{\"Result\":\"";
            if (!LoopbackServer::send(fd, head)) return;
            const QByteArray chunk(64 * 1024, 'x');
            for (qint64 n = 0; n < 100 * 1024 * 1024 && !stopping; n += chunk.size()) {
                if (!LoopbackServer::send(fd, chunk)) return;
                sent += chunk.size();
            }
        };
    };
    // A start at once, then one byte of `unit` every 50 ms.
    auto trickle = [](const QByteArray &start, const QByteArray &unit) -> LoopbackServer::HttpAnswer {
        return [start, unit](int fd, const std::atomic<bool> &stopping) {
            if (!LoopbackServer::send(fd, start)) return;
            for (qsizetype i = 0; !stopping; i = (i + 1) % unit.size()) {
                if (!LoopbackServer::send(fd, unit.mid(i, 1))) return;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        };
    };
    struct Case {
        const char *what;
        LoopbackServer::HttpAnswer answer;
        const char *why;
    };
    const Case cases[] = {
        {"a length past the cap", flood(true), "the service's answer is larger than 4 MB"},
        {"no length, sent past the cap", flood(false), "the service's answer is larger than 4 MB"},
        {"a body a byte at a time", trickle(status + "Content-Length: 100000\r\n\r\n{", " "), "the service did not answer within 1.5 seconds"},
        {"headers a byte at a time", trickle("HTTP/1.1 200 OK\r\n", "X-Slow: 1\r\n"), "the service did not answer within 1.5 seconds"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The login, straight to the peer.
        {
            sent = 0;
            LoopbackServer peer(LoopbackServer::Kind::Http, c.answer);
            const QString at = QStringLiteral("http://127.0.0.1:%1/cic").arg(peer.port());
            auto link = std::make_shared<TCicLink>(at, at, at, at);
            link->SetRequestTimeout(1500);
            TCICFacade facade(link);
            bool completed = false;
            std::shared_ptr<TLoginResult> result;
            facade.LoginComplete().SetOnExecute([&](TCICFacade *, const auto &args) {
                completed = true;
                result = args ? args->Value() : nullptr;
            });
            facade.LogIn(QStringLiteral("OFFICER"), QStringLiteral("secret"));
            ASSERT_TRUE(QTest::qWaitFor([&] { return completed; }, 20000)) << "the login never completed";
            ASSERT_NE(result, nullptr);
            EXPECT_EQ(result->ResultType(), int(TResultType::rtDataSourceError));
            EXPECT_EQ(result->Message(), QStringLiteral("The CIC Service could not be reached: ") + QLatin1String(c.why));
            EXPECT_FALSE(facade.IsLoggedIn());
            EXPECT_LT(sent.load(), 50 * 1024 * 1024) << "the answer was read whole";
        }
        // A query posted to the peer after a login at the stand-in service.
        {
            FakeStateServer service;
            ASSERT_TRUE(service.start());
            LoopbackServer peer(LoopbackServer::Kind::Http, c.answer);
            auto link = std::make_shared<TCicLink>(service.address(QStringLiteral("cic")), service.address(QStringLiteral("config")),
                                                   service.address(QStringLiteral("messaging")),
                                                   QStringLiteral("http://127.0.0.1:%1/switch").arg(peer.port()));
            link->SetRequestTimeout(1500);
            TCICFacade facade(link);
            bool completed = false;
            facade.LoginComplete().SetOnExecute([&](TCICFacade *, const auto &) { completed = true; });
            facade.LogIn(QStringLiteral("OFFICER"), QStringLiteral("secret"));
            ASSERT_TRUE(QTest::qWaitFor([&] { return completed; }, 20000));
            ASSERT_TRUE(facade.IsInitialized());
            try {
                link->PostQuery(int(TCICQueryType::qtQueryWantedPersonByNameAndDOB), QStringLiteral("DOE,JANE,"), QString());
                ADD_FAILURE() << "the query was taken as sent";
            } catch (const ECicError &e) {
                EXPECT_EQ(QString::fromStdString(e.what()), QStringLiteral("The query could not be sent: ") + QLatin1String(c.why) + u'.');
            }
            link->LogOut();
        }
    }
    QvErrorLog::setFilePath({});
}
