#include "devices/statequery/CicService.h"
#include "devices/statequery/CicWorkingMessageForm.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSiteSecret.h"
#include "foundation/QvUniqueID.h"
#include "foundation/dmMastCfg.h"
#include "foundation/dmSharedINI.h"
#include "tests/booking/HoldmarkSite.h"
#include "tests/fakestate/FakeStateServer.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/QtPrinters.h"

#include <QApplication>
#include <QFile>
#include <QTest>

namespace {

// The site's endpoint rows as CfgWebServices holds them.
using Rows = QList<QPair<QString, QString>>;

// A desk on a test site with the state query service's stand-in on the
// loopback address: an officer of agency HCS (state FL) signed in, the site's
// sealed fallback password, a booking in use, short time limits, and the
// query window scripted.
class CicCheck : public holdmarktest::HoldmarkSite {
protected:
    void SetUp() override
    {
        HoldmarkSite::SetUp();
        // The site key, named by the settings file, seals the fallback password.
        const QString cfg = m_access.tmp.path() + QStringLiteral("/Quorvane.Cfg/");
        TQvSiteSecret::WriteNewKeyFile(cfg + QStringLiteral("Site.key"));
        QFile ini(cfg + QStringLiteral("Quorvane.ini"));
        ASSERT_TRUE(ini.open(QIODevice::Append));
        ini.write("[Server]\nSecretKeyFile=Site.key\n");
        ini.close();
        withAccessModule();
        connectEveryDatabase();
        m_access.addAgency(QStringLiteral("HCS"), QStringLiteral("Harbor County Sheriff"), QStringLiteral("FL"), true);
        m_shared = std::make_unique<TdtmSharedINI>();
        dtmSharedINI = m_shared.get();
        m_mastCfg = std::make_unique<TdtmMastCfg>();
        dtmMastCfg = m_mastCfg.get();
        dtmAccess->SetUserName(QStringLiteral("POFFICER"), true);
        m_shared->WriteStringValue(QStringLiteral("CIC"), QStringLiteral("FallbackPassword"),
                                   TQvSiteSecret::FromFile(cfg + QStringLiteral("Site.key")).Seal(kFallback));
        TdtmHoldmark &m = module();
        dtmHoldmark = &m;
        m_adamsKey = store({QStringLiteral("B24-0001"), QStringLiteral("P1"), QStringLiteral("ADAMS"), QStringLiteral("JOHN"), {}});
        exec(QStringLiteral("UPDATE HOLDMARK SET SEX = 'M' WHERE BOOKNO = 'B24-0001'"));
        Booking noDob{QStringLiteral("B24-0002"), QStringLiteral("P2"), QStringLiteral("BAKER"), QStringLiteral("ANN"), QStringLiteral("LEE")};
        noDob.dob = QDate();
        m_bakerKey = store(noDob);
        m_booking = newQuery(&m, "qryBookingInUse", m.dbJAIL, QStringLiteral("SELECT * FROM HOLDMARK WHERE BOOKNO = :B"));
        inUse(QStringLiteral("B24-0001"));

        ASSERT_TRUE(m_server.start());
        endpoints({{QStringLiteral("CIC_WEB_SERVICE_URL"), m_server.address(QStringLiteral("cic"))},
                   {QStringLiteral("CONFIG_WEB_SERVICE_URL"), m_server.address(QStringLiteral("config"))},
                   {QStringLiteral("MESSAGING_WEB_SERVICE_URL"), m_server.address(QStringLiteral("messaging"))},
                   {QStringLiteral("SWITCH_WEB_SERVICE_URL"), m_server.address(QStringLiteral("switch"))}});
        m_savedTimes = CicCheckTimes();
        CicCheckTimes() = {1, 3000, 10, 4000};
        m_savedViews = CicQueryViews();
        CicQueryViews().ShowQueryView = [this](QObject *, const TCicQueryForm &form, const std::function<QVariantMap(const QVariantMap &)> &post) {
            m_prefills << form.Prefill;
            return m_answer ? m_answer(form, post) : QVariantMap();
        };
    }
    void TearDown() override
    {
        CicQueryViews() = m_savedViews;
        CicCheckTimes() = m_savedTimes;
        m_service.reset();
        dtmHoldmark = nullptr;
        dtmMastCfg = nullptr;
        dtmSharedINI = nullptr;
        HoldmarkSite::TearDown();
        m_mastCfg.reset();
        m_shared.reset();
    }

    void endpoints(const Rows &rows)
    {
        exec(QStringLiteral("DELETE FROM CfgWebServices"));
        for (const auto &[name, address] : rows)
            exec(QStringLiteral("INSERT INTO CfgWebServices (ServiceName, ServiceAddress, UniqueKey) VALUES (:N, :A, :K)"),
                 {{QStringLiteral("N"), name}, {QStringLiteral("A"), address}, {QStringLiteral("K"), GetUniqueID()}});
    }
    void inUse(const QString &bookNo)
    {
        m_booking->close();
        m_booking->params().set(QStringLiteral("B"), bookNo);
        m_booking->open();
        module().xsJailTableInUse = m_booking;
    }
    TCicService &service()
    {
        if (!m_service) {
            m_service = std::make_shared<TCicService>();
            // Replies are looked for every second here.
            m_service->Facade().SetMessageRefreshIntervalSeconds(1);
        }
        return *m_service;
    }
    // The query window posts what it was given, then the service answers
    // with a reply to that request (or to another one).
    void postAndReplyTo(const QString &other = {})
    {
        m_answer = [this, other](const TCicQueryForm &form, const std::function<QVariantMap(const QVariantMap &)> &post) {
            const QVariantMap posted = post(form.Prefill);
            m_server.queueReply(other.isEmpty() ? posted.value(QStringLiteral("RequestId")).toString() : other, QStringLiteral("HIT"),
                                QStringLiteral("WANTED: ADAMS, JOHN"));
            return posted;
        };
    }
    bool check()
    {
        const bool answer = RunCicWantedCheck(service());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the cursor was left as the check set it";
        return answer;
    }
    // The log-out reaches the service once the program's events run (the
    // limit only keeps a check that never logs out from hanging the run).
    bool loggedOut(int times)
    {
        return QTest::qWaitFor([&] { return m_server.logouts() == times; }, 60000);
    }
    int requests() { return scalar(QStringLiteral("SELECT COUNT(*) FROM CICRequest")).toInt(); }
    QStringList shown() const { return m_prompt.texts(); }

    static inline const QString kFallback = QStringLiteral("Fb7Qx2Lm9Rt4Vw8Zk3Np6Hs1Jd5Gc0Ya");
    QString m_adamsKey, m_bakerKey;
    TQvMSQuery *m_booking = nullptr;
    FakeStateServer m_server;
    std::shared_ptr<TCicService> m_service;
    std::function<QVariantMap(const TCicQueryForm &, const std::function<QVariantMap(const QVariantMap &)> &)> m_answer;
    QList<QVariantMap> m_prefills;
    TCicCheckTimes m_savedTimes;
    TCicQueryViews m_savedViews;
    std::unique_ptr<TdtmSharedINI> m_shared;
    std::unique_ptr<TdtmMastCfg> m_mastCfg;
};

} // namespace

// The service is made only from four named endpoint rows, looked for in the
// order CIC, configuration, messaging, switch, names matched exactly.
TEST_F(CicCheck, ServiceNeedsItsFourEndpoints)
{
    const QString cic = QStringLiteral("CIC_WEB_SERVICE_URL"), config = QStringLiteral("CONFIG_WEB_SERVICE_URL"),
                  messaging = QStringLiteral("MESSAGING_WEB_SERVICE_URL"), sw = QStringLiteral("SWITCH_WEB_SERVICE_URL");
    const QString a = QStringLiteral("https://state.example.org/x");
    const struct {
        Rows rows;
        const char *error; // empty: made
    } cases[] = {
        {{{cic, a}, {config, a}, {messaging, a}, {sw, a}}, ""},
        {{{cic, a}, {config, a}, {messaging, a}}, "Could not load address for Switch Service Endpoint"},
        {{{cic, a}, {messaging, a}}, "Could not load address for Config Service Endpoint"},
        {{}, "Could not load address for CIC Service Endpoint"},
        {{{QStringLiteral("Cic_Web_Service_Url"), a}, {config, a}, {messaging, a}, {sw, a}}, "Could not load address for CIC Service Endpoint"},
        {{{cic, a}, {config, a}, {messaging, QString()}, {sw, a}}, "The CIC Service is not configured"},
        {{{cic, a}, {config, a}, {messaging, a}, {sw, QStringLiteral("http://state.example.org/switch")}},
         "The Switch Service endpoint must be an https address without a user name: http://state.example.org/switch"},
    };
    for (const auto &c : cases) {
        endpoints(c.rows);
        try {
            TCicService made;
            EXPECT_STREQ(c.error, "");
            EXPECT_TRUE(made.IsServiceOk());
            made.SetServiceIsNotOk();
            EXPECT_FALSE(made.IsServiceOk());
        } catch (const std::exception &e) {
            EXPECT_STREQ(e.what(), c.error);
        }
        EXPECT_FALSE(module().qryGeneric->isActive());
    }
}

// A check that gets its reply: the request row carries the service's request
// id, the officer's employee key and the booking's key; the reply is stored
// and listed with it; the check answers true and logs out. The login sent the
// officer, the agency's state and the site's fallback password.
TEST_F(CicCheck, ReplyToTheQueryEndsTheCheck)
{
    postAndReplyTo();
    EXPECT_TRUE(check());
    ASSERT_EQ(m_server.logins().size(), 1);
    EXPECT_EQ(m_server.logins().at(0).user, QStringLiteral("POFFICER"));
    EXPECT_EQ(m_server.logins().at(0).state, QStringLiteral("FL"));
    EXPECT_EQ(m_server.logins().at(0).password, kFallback);
    EXPECT_TRUE(loggedOut(1));
    const QString id = m_server.lastRequestId();
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(requests(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT EmpMast_FKey FROM CICRequest WHERE CICRequest_FKey = :R"), {{QStringLiteral("R"), id}}).toString(),
              QStringLiteral("E100"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Inmate_FKey FROM CICRequest WHERE CICRequest_FKey = :R"), {{QStringLiteral("R"), id}}).toString(),
              m_adamsKey);
    EXPECT_EQ(m_server.queries().at(0).value(QStringLiteral("SexCode")).toString(), QStringLiteral("M"));

    TdtmHoldmark &m = module();
    m.qryCicReplies->close();
    m.qryCicReplies->params().set(QStringLiteral("inmateUniqueKey"), m_adamsKey);
    m.qryCicReplies->open();
    ASSERT_EQ(m.qryCicReplies->recordCount(), 1);
    EXPECT_EQ(m.qryCicReplies->value(QStringLiteral("CicText")).toString(), QStringLiteral("WANTED: ADAMS, JOHN"));
    EXPECT_EQ(m.qryCicReplies->value(QStringLiteral("MessageType")).toString(), QStringLiteral("HIT"));
    EXPECT_TRUE(shown().isEmpty()) << qPrintable(shown().join(u'\n'));
}

// A reply to another request passes by; without its own reply the check ends
// by cancel after the limit, logged out, its request row kept and listed
// without a reply.
TEST_F(CicCheck, ReplyToAnotherRequestChangesNothing)
{
    CicCheckTimes().Reply = 2500;
    postAndReplyTo(QStringLiteral("REQ-OTHER"));
    EXPECT_FALSE(check());
    EXPECT_TRUE(loggedOut(1));
    EXPECT_EQ(requests(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM CicReplies WHERE CICRequest_FKey = 'REQ-OTHER'")).toInt(), 1);
    TdtmHoldmark &m = module();
    m.qryCicReplies->close();
    m.qryCicReplies->params().set(QStringLiteral("inmateUniqueKey"), m_adamsKey);
    m.qryCicReplies->open();
    ASSERT_EQ(m.qryCicReplies->recordCount(), 1);
    EXPECT_EQ(m.qryCicReplies->value(QStringLiteral("CicText")).toString(), QStringLiteral("<No Reply Received from CIC>"));
    EXPECT_TRUE(shown().isEmpty()) << qPrintable(shown().join(u'\n'));
}

// The query window opens prefilled with the booking in use: the name always
// (an empty middle name leaves its comma), the date of birth and sex only
// when the booking has them. Abandoning the window cancels the check at once
// with no row and no message, logged out.
TEST_F(CicCheck, AbandonedQueryWritesNothing)
{
    const struct {
        const char *bookNo;
        QStringList keys;
        const char *name;
    } cases[] = {
        {"B24-0001", {QStringLiteral("BirthDate"), QStringLiteral("Name"), QStringLiteral("SexCode")}, "ADAMS,JOHN,"},
        {"B24-0002", {QStringLiteral("Name")}, "BAKER,ANN,LEE"},
    };
    int logouts = 0;
    for (const auto &c : cases) {
        inUse(QLatin1String(c.bookNo));
        m_prefills.clear();
        EXPECT_FALSE(check()) << c.bookNo;
        ASSERT_EQ(m_prefills.size(), 1) << c.bookNo;
        EXPECT_EQ(m_prefills.at(0).keys(), c.keys) << c.bookNo;
        EXPECT_EQ(m_prefills.at(0).value(QStringLiteral("Name")).toString(), QLatin1String(c.name)) << c.bookNo;
        EXPECT_TRUE(loggedOut(++logouts)) << c.bookNo;
    }
    EXPECT_EQ(requests(), 0);
    EXPECT_TRUE(m_server.queries().isEmpty());
    EXPECT_TRUE(shown().isEmpty()) << qPrintable(shown().join(u'\n'));
}

// Every way the check fails ends it by cancel with its message, logged out,
// the observer gone from the service and the cursor restored: a login never
// answered, a login refused, an error in the query window.
TEST_F(CicCheck, FailuresEndTheCheckWithTheirMessage)
{
    const struct {
        FakeStateServer::LoginMode login;
        bool windowFails;
        const char *message;
    } cases[] = {
        {FakeStateServer::LoginMode::Silent, false, "Login timed out."},
        {FakeStateServer::LoginMode::Refuse, false, "Error logging in."},
        {FakeStateServer::LoginMode::Accept, true, "The query window could not be shown."},
    };
    CicCheckTimes().Login = 800;
    for (const auto &c : cases) {
        m_server.setLoginMode(c.login);
        m_prompt.clear();
        int told = 0;
        service().AddObserver(TCICNewResponseEvent(this, 1, [&told](const QString &, const QString &) { ++told; }));
        if (c.windowFails)
            m_answer = [](const TCicQueryForm &, const std::function<QVariantMap(const QVariantMap &)> &) -> QVariantMap {
                throw ECicError(QStringLiteral("The query window could not be shown."));
            };
        EXPECT_FALSE(check()) << c.message;
        EXPECT_EQ(shown().join(u'|'), QLatin1String(c.message));
        EXPECT_EQ(requests(), 0) << c.message;
        EXPECT_FALSE(service().Facade().IsLoggedIn()) << c.message;
        // Only this test's own observer is told of a reply now.
        service().Facade().DidReceiveNewMessage().HandleEvent(
            nullptr, MakeNativeValue({{QStringLiteral("Value"), QVariantMap{{QStringLiteral("RequestID"), QStringLiteral("R")}}}}));
        EXPECT_EQ(told, 1) << c.message;
        service().RemoveObserver(TCICNewResponseEvent(this, 1, {}));
        m_answer = nullptr;
    }
}

// A login the service answers with a redirect to another address fails:
// nothing is sent there (the officer's password least of all), no request is
// posted, the session is closed and the officer is told where the answer
// pointed.
TEST_F(CicCheck, ALoginRedirectedElsewhereFailsSayingWhere)
{
    testsupport::LoopbackServer elsewhere(testsupport::LoopbackServer::Kind::Http);
    const QString target = QStringLiteral("http://127.0.0.1:%1/login").arg(elsewhere.port());
    m_server.redirect(QStringLiteral("/cic/login"), target);
    postAndReplyTo();
    EXPECT_FALSE(check());
    EXPECT_EQ(shown().join(u'|'), QStringLiteral("Error logging in.\n\nThe CIC Service could not be reached: the service redirected the "
                                                "request to %1, which the link does not follow")
                                      .arg(target));
    EXPECT_FALSE(elsewhere.connected()) << "the login followed the redirect";
    EXPECT_TRUE(m_prefills.isEmpty()) << "the query window opened";
    EXPECT_EQ(requests(), 0);
    EXPECT_FALSE(service().Facade().IsLoggedIn());
}

// Observers are told of every reply in the order they were added, the same
// one as often as added. One that throws marks the service not OK and shows
// the error, and the next is still told; one removed while the reply is
// handed out (by an earlier one, or itself) is not told again; an event
// without a message tells nobody.
TEST_F(CicCheck, ObserversAreToldInOrder)
{
    QStringList calls;
    TCicService &s = service();
    const auto raise = [&s](const QString &request) {
        s.Facade().DidReceiveNewMessage().HandleEvent(
            nullptr, MakeNativeValue({{QStringLiteral("Value"), request.isEmpty() ? QVariant()
                                                                                  : QVariant(QVariantMap{{QStringLiteral("RequestID"), request},
                                                                                                         {QStringLiteral("ResponseID"), u'S' + request}})}}));
    };
    const TCICNewResponseEvent second(this, 2, [&calls](const QString &k, const QString &q) { calls << QStringLiteral("second ") + k + u' ' + q; });
    const TCICNewResponseEvent first(this, 1, [&calls, &s, &second](const QString &, const QString &q) {
        calls << QStringLiteral("first ") + q;
        s.RemoveObserver(second);
        throw ECicError(QStringLiteral("observer broke"));
    });
    std::unique_ptr<TCICNewResponseEvent> third;
    third = std::make_unique<TCICNewResponseEvent>(this, 3, [&calls, &s, &third](const QString &, const QString &q) {
        calls << QStringLiteral("third ") + q;
        s.RemoveObserver(*third);
    });
    s.AddObserver(first);
    s.AddObserver(second);
    s.AddObserver(*third);
    raise(QStringLiteral("R1"));
    EXPECT_EQ(calls.join(u'|'), QStringLiteral("first R1|third R1"));
    EXPECT_FALSE(s.IsServiceOk());
    EXPECT_EQ(shown().join(u'|'), QStringLiteral("There was a problem establishing a link to the CIC Service. Please verify your Web "
                                                "Services configuration is correct and try again.\r\n\r\n[Exception in DidReceiveNewMessage "
                                                "observer broke]"));
    s.RemoveObserver(first);

    calls.clear();
    s.AddObserver(second);
    s.AddObserver(second);
    raise(QStringLiteral("R2"));
    raise(QString());
    EXPECT_EQ(calls.join(u'|'), QStringLiteral("second SR2 R2|second SR2 R2"));
    s.RemoveObserver(second);
    calls.clear();
    raise(QStringLiteral("R3"));
    EXPECT_EQ(calls.join(u'|'), QStringLiteral("second SR3 R3"));
}
