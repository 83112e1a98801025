/*
 * Checks what the user sees and what leaves the workstation when an exception goes uncaught. The
 * fixture lays out a program folder and a settings folder in a temporary tree, installs the crash
 * handling and answers the report dialog itself, keeping the content it was shown. A sending test
 * writes ErrorReporting.ini, passes an exception to the uncaught handler and then searches the
 * bytes a local mail or web server received. The ini comes before the exception because it names
 * the method and server for that report. Handlers, report fields and the current system are shared
 * by the whole process, so TearDown has to undo what SetUp changed.
 */
#include "foundation/QvErrorReporting.h"
#include "foundation/QvMSAccess.h"
#include "platform/os/System.h"
#include "platform/seam/ScriptedPrompt.h"
#include "platform/seam/Uncaught.h"
#include "platform/ui/CrashReporter.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/ZipText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using plat::CrashSendMethod;
using testsupport::LoopbackServer;

namespace {

// One constant serves the ini file, an error text and the opening of the archive, so a test can
// both unlock the report and search it for the password.
const QString kArchivePassword = QStringLiteral("{0F3A9C2E-5B71-4D88-9E16-2A7C4B9D0E51}");

// Points the program folder into the temporary tree and fixes the program name, which ends the
// subject line of a report.
class ReportingSystem : public plat::System {
public:
    QString folder;
    QString programFolder() const override { return folder; }
    QString programName() const override { return QStringLiteral("parlane"); }
    QList<plat::Volume> volumes() const override { return {}; }
};

// A program installed beside its settings folder, with the set-up's
// handlers in place and the report dialog scripted.
class ErrorReporting : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_tmp.isValid());
        // The program sits two levels down, in Quorvane.App/Visit, while its settings are in
        // Quorvane.Cfg beside Quorvane.App. Finding the ini therefore means climbing out of the
        // program folder.
        m_system.folder = m_tmp.path() + QStringLiteral("/Quorvane.App/Visit");
        QDir().mkpath(m_system.folder);
        // The password planted here appears again in the text of the test exceptions, and the
        // sending tests look for it in what reached the server.
        write(QStringLiteral("Quorvane.Cfg/Quorvane.ini"),
              QStringLiteral("[DataProvider]\nConnStr=Provider=PostgreSQL;Data Source=db1;User ID=jail;Password=Zebra42\n"));
        plat::System::setCurrent(&m_system);
        InitErrorReporting();
        RegisterFoundationErrors();
        // The call hands back the hook it replaces, which is kept for TearDown.
        m_previousHook = plat::Uncaught::setCrashHook({});
        plat::CrashReporter::install();
        plat::CrashReporter::resetCount();
        // The dialog is answered at once so no test waits for a user. Leaving the screenshot out
        // is why the mail test can expect exactly one attachment. The lambda holds this, so it
        // must be removed before the fixture is destroyed.
        plat::CrashReporter::setDialog([this](const plat::CrashDialogContent &c) {
            dialogs << c;
            plat::CrashDialogAnswer a;
            a.attachScreenshot = false;
            return a;
        });
        // Copied before the fields below are set, so these lists hold the values the program
        // starts with. One test checks them, which works in any test order because TearDown puts
        // them back.
        m_savedNames = ErrorReportFieldNames();
        m_savedValues = ErrorReportFieldValues();
        // The agency abbreviation is deliberately two letters too long, so a report must show CCSO
        // and not CCSOXY.
        SetErrorReportFields({{QStringLiteral("QVPerNo"), QStringLiteral("1001")},
                              {QStringLiteral("QVUserName"), QStringLiteral("jprice")},
                              {QStringLiteral("QVFullName"), QStringLiteral("JORDAN A PRICE")},
                              {QStringLiteral("QVAgencyName"), QStringLiteral("County Sheriff")},
                              {QStringLiteral("QVAgencyAbbrev"), QStringLiteral("CCSOXY")},
                              {QStringLiteral("QVState"), QStringLiteral("TX")}});
    }
    void TearDown() override
    {
        // Names and values belong together by position, so both lists have to be restored.
        ErrorReportFieldNames() = m_savedNames;
        ErrorReportFieldValues() = m_savedValues;
        plat::CrashReporter::setDialog({});
        plat::Uncaught::setCrashHook(m_previousHook);
        // The current system is a pointer to a member of this fixture and would dangle once the
        // test is over.
        plat::System::setCurrent(nullptr);
    }
    // Writes a file below the temporary folder, creating its folders, and returns the full path.
    // Old content is replaced, so a test can write the same ini again with other settings. The
    // file is closed on return, so the text is on disk before the caller uses the path.
    QString write(const QString &relative, const QString &text)
    {
        const QString p = m_tmp.path() + u'/' + relative;
        QDir().mkpath(QFileInfo(p).absolutePath());
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
        return p;
    }
    void reportingIni(const QString &text) { write(QStringLiteral("Quorvane.Cfg/ErrorReporting.ini"), text); }
    // Hands the exception straight to the uncaught handler, as if it had escaped, without throwing
    // it through the test.
    void crash() { plat::Uncaught::handle(std::make_exception_ptr(std::runtime_error("query failed: Password=Zebra42"))); }

    QTemporaryDir m_tmp;
    ReportingSystem m_system;
    plat::Uncaught::CrashHook m_previousHook;
    QStringList m_savedNames, m_savedValues;
    QList<plat::CrashDialogContent> dialogs;
};

// Adds nothing but a type of its own, and its text lets the test recognise it in the dialog.
class DerivedLockError : public EQvDBLockError {
public:
    DerivedLockError() : EQvDBLockError(QStringLiteral("derived"), {}, {}, {}, {}, {}, {}, {}) {}
};

} // namespace

TEST(CustomErrorInfo, FieldsAreTrimmedCutAndAppended)
{
    TQvCustomErrorInfo info;
    // Trimming comes before cutting: "  TXA " with a limit of 2 gives TX, where cutting first
    // would leave two blanks. A limit of 0 means no limit.
    struct Case {
        QString name, value;
        int max;
        QString stored;
    } cases[] = {
        {QStringLiteral("QVState"), QStringLiteral("  TXA "), 2, QStringLiteral("TX")},
        {QStringLiteral("QVUserName"), QStringLiteral(" jprice "), 20, QStringLiteral("jprice")},
        {QStringLiteral("Other"), QStringLiteral("   free text "), 0, QStringLiteral("free text")},
        {QStringLiteral("QVState"), QStringLiteral("NM"), 2, QStringLiteral("NM")}, // replaces in place
    };
    // The cases share one info object and run in order, so the last finds QVState already stored
    // as TX and must overwrite it.
    for (const Case &c : cases) {
        info.SetFieldValue(c.name, c.value, c.max);
        EXPECT_EQ(info.GetFieldValue(c.name), c.stored) << c.name.toStdString();
    }
    EXPECT_EQ(info.GetFieldValue(QStringLiteral("Missing")), QString());
    info.SetAgencyAbbrev(QStringLiteral("ABCDEF"));
    // The setter for the abbreviation takes no limit from the caller and keeps four letters by
    // itself.
    EXPECT_EQ(info.AgencyAbbrev(), QStringLiteral("ABCD"));
}

TEST_F(ErrorReporting, TheProgramFieldsStartUnknownAndUploadInTheirOrderCutThenTrimmed)
{
    EXPECT_EQ(m_savedNames, QStringList({QStringLiteral("QVUserName"), QStringLiteral("QVAgencyName")}));
    EXPECT_EQ(m_savedValues, QStringList({QStringLiteral("UNKNOWN"), QStringLiteral("UNKNOWN")}));
    // The new set replaces the six fields from SetUp and does not add to them. The abbreviation is
    // given first but uploaded after the user name, an empty full name is left out, and a blank
    // inside a value counts towards the limit: "AB CDEF" becomes "AB C".
    SetErrorReportFields({{QStringLiteral("QVAgencyAbbrev"), QStringLiteral("AB CDEF")},
                          {QStringLiteral("QVUserName"), QStringLiteral("jprice")},
                          {QStringLiteral("QVFullName"), QString()}});
    const QList<QPair<QString, QString>> expected = {{QStringLiteral("QVUserName"), QStringLiteral("jprice")},
                                                     {QStringLiteral("QVAgencyAbbrev"), QStringLiteral("AB C")}};
    EXPECT_EQ(ErrorReportWebFields(), expected);
}

TEST_F(ErrorReporting, MethodsAndTheirDefaults)
{
    const QString none = ReadErrorReportingSettings({}, QStringLiteral("parlane")).subject;
    EXPECT_EQ(none, QStringLiteral("Technical support from: parlane"));
    // The web port follows the method: 443 for Https, 21 for Ftp, otherwise 80. A method that is
    // not a number, or a number that stands for no method, leaves Http in place, and an unreadable
    // SMTP port leaves 25.
    struct Case {
        const char *ini;
        CrashSendMethod method;
        int webPort;
        int smtpPort;
    } cases[] = {
        {"", CrashSendMethod::Http, 80, 25},                                   // no file at all
        {"[ErrorReporting]\nMethod=0\n", CrashSendMethod::None, 80, 25},
        {"[ErrorReporting]\nMethod=abc\nURL=reports.invalid\n", CrashSendMethod::Http, 80, 25},
        {"[ErrorReporting]\nMethod=3\nSMTPPort=x\n", CrashSendMethod::Smtp, 80, 25},
        {"[ErrorReporting]\nMethod=3\nSMTPPort=2525\n", CrashSendMethod::Smtp, 80, 2525},
        {"[ErrorReporting]\nMethod=5\n", CrashSendMethod::Https, 443, 25},
        {"[ErrorReporting]\nMethod=6\n", CrashSendMethod::Ftp, 21, 25},
        {"[ErrorReporting]\nMethod=9\n", CrashSendMethod::Http, 80, 25},      // left as it was
    };
    for (const Case &c : cases) {
        // An empty text means no file, so an empty path is passed. The others overwrite one file
        // in a folder of its own, which FindErrorReportingIni does not find below.
        const QString file = *c.ini ? write(QStringLiteral("ini/ErrorReporting.ini"), QString::fromLatin1(c.ini)) : QString();
        const plat::CrashReportSettings s = ReadErrorReportingSettings(file, QStringLiteral("parlane"));
        EXPECT_EQ(s.method, c.method) << c.ini;
        EXPECT_EQ(s.webPort, c.webPort) << c.ini;
        EXPECT_EQ(s.smtpPort, c.smtpPort) << c.ini;
        EXPECT_EQ(s.message, QStringLiteral("An untrapped exception occured, see attached log and screenshot for more details."));
    }
    // This has to run before the ini is written to the settings folder; afterwards the same call
    // returns its path.
    EXPECT_EQ(FindErrorReportingIni(m_system.folder), QString());
    reportingIni(QStringLiteral("[ErrorReporting]\nMethod=0\n"));
    EXPECT_EQ(FindErrorReportingIni(m_system.folder), m_tmp.path() + QStringLiteral("/Quorvane.Cfg/ErrorReporting.ini"));
}

// A refused lock is the user's to read, a class derived from it a crash.
TEST_F(ErrorReporting, ALockErrorIsAPlainMessageAndADerivedOneOpensTheCrashDialog)
{
    plat::ScriptedPrompt prompt;
    prompt.setAcknowledgeNotices(true);
    plat::PromptScope scope(prompt);
    // Method 0 keeps the second exception from being sent anywhere; the crash dialog still opens.
    reportingIni(QStringLiteral("[ErrorReporting]\nMethod=0\n"));
    plat::Uncaught::handle(std::make_exception_ptr(EQvDBLockError(QStringLiteral("The requested lock could not be granted."), {}, {},
                                                                  {}, {}, {}, {}, {})));
    EXPECT_TRUE(dialogs.isEmpty());
    EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("The requested lock could not be granted.")});
    // A catch clause for EQvDBLockError would take this one too, so the handler has to tell the
    // exact type apart from the classes derived from it.
    plat::Uncaught::handle(std::make_exception_ptr(DerivedLockError()));
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_EQ(dialogs.first().message, QStringLiteral("derived"));
}

// The site's mail server gets the six fields, the abbreviation cut to four,
// and neither the settings file's connection string nor any password.
TEST_F(ErrorReporting, MailReachesTheSitesServerWithTheFieldsAndNoSecret)
{
    // The server must exist before the ini is written, because the ini carries its port.
    LoopbackServer server(LoopbackServer::Kind::Smtp);
    reportingIni(QStringLiteral("[ErrorReporting]\nMethod=3\nEmailDestAddress=support@example.invalid\n"
                                "SMTPFrom=desk@example.invalid\nSMTPHost=127.0.0.1\nSMTPPort=%1\nArchivePassword= %2 \n")
                     .arg(server.port())
                     .arg(kArchivePassword));
    // The text holds two secrets in different forms: a Password= pair, and the archive password
    // standing alone without a key in front.
    plat::Uncaught::handle(std::make_exception_ptr(std::runtime_error("query failed: Password=Zebra42 " + kArchivePassword.toStdString())));
    ASSERT_EQ(dialogs.size(), 1);
    const QByteArray got = server.received();
    EXPECT_TRUE(got.contains("Subject: Technical support from: parlane"));
    // The line end after CCSO matters: without it the check would also pass for the uncut CCSOXY.
    for (const char *field : {"QVPerNo=1001", "QVUserName=jprice", "QVFullName=JORDAN A PRICE", "QVAgencyName=County Sheriff",
                              "QVAgencyAbbrev=CCSO\r\n", "QVState=TX"})
        EXPECT_TRUE(got.contains(field)) << field;
    // The log travels in the archive, under the site's password (the value trimmed).
    const QMap<QString, QByteArray> attached = testsupport::mailAttachments(got);
    ASSERT_EQ(attached.size(), 1);
    const testsupport::ZipContents zip = testsupport::readZip(attached.first(), kArchivePassword);
    ASSERT_EQ(zip.error, 0);
    QByteArray log;
    // The entries are joined so that the searches below cover the whole archive, whatever its
    // files are called.
    for (const QByteArray &entry : zip.entries) log += entry;
    EXPECT_FALSE(log.contains("Zebra42"));
    EXPECT_FALSE(log.contains(kArchivePassword.toUtf8())) << "the archive's password is never in a report";
    // An empty log would pass the two checks above. This one requires the error text to be there
    // with both secrets masked, the pair keeping its key.
    EXPECT_TRUE(log.contains("query failed: Password=***** *****"));
}

TEST_F(ErrorReporting, UploadReachesTheSitesServerAndMethodZeroSendsNothing)
{
    {
        LoopbackServer server(LoopbackServer::Kind::Http);
        // The URL gives host and path without a port; the port comes from WebPort.
        reportingIni(QStringLiteral("[ErrorReporting]\nMethod=4\nURL=127.0.0.1/crash\nWebPort=%1\nArchivePassword=%2\n")
                         .arg(server.port())
                         .arg(kArchivePassword));
        crash();
        const QByteArray got = server.received();
        // In a multipart form the value follows a blank line and ends with a line break, so the
        // match proves the whole value is CCSO.
        EXPECT_TRUE(got.contains("name=\"QVAgencyAbbrev\"\r\n\r\nCCSO\r\n"));
        EXPECT_TRUE(got.contains("name=\"QVState\"\r\n\r\nTX\r\n"));
        EXPECT_FALSE(got.contains("Zebra42"));
    }
    {
        LoopbackServer server(LoopbackServer::Kind::Http);
        // URL and port are still filled in, so it is the method alone that keeps the server from
        // being contacted.
        reportingIni(QStringLiteral("[ErrorReporting]\nMethod=0\nURL=127.0.0.1/crash\nWebPort=%1\n").arg(server.port()));
        plat::Uncaught::handle(std::make_exception_ptr(std::logic_error("another")));
        // One dialog comes from the upload above and one from this exception.
        EXPECT_EQ(dialogs.size(), 2) << "the dialog still shows";
        EXPECT_FALSE(server.connected());
    }
}
