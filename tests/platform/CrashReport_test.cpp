/*
 * Checks how a crash report is masked, packed, sent and kept, and how loaded libraries and their
 * versions are found. The sending tests run sendCrashReport against a loopback server on this
 * machine, then read back the bytes it received and open the archive with the password that sealed
 * it. An empty string from sendCrashReport means success and a text means the report was not sent.
 * The tests build their reports from one sample, so what comes out can be compared with a freshly
 * built copy.
 */
#include "platform/os/CrashReport.h"
#include "platform/os/LoadedModules.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/ZipText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zip.h>

using namespace plat;
using testsupport::LoopbackServer;

namespace {

const QString kArchivePassword = QStringLiteral("{5B0E6C7A-93D1-4F0B-A6E2-7C1D8E4F9A30}");

// Gives equal content on each call, so one copy can go to the code under test and another serve as
// the expected value. The base name comes back in the names of the archive and its entries.
CrashReport sampleReport()
{
    CrashReport r;
    r.baseName = QStringLiteral("parlane_20260101_120000");
    r.log = QStringLiteral("Exception:\n  Message: boom\n");
    // The length is counted by hand: one byte for the escape and 14 for the text after it. Change
    // text and number together.
    r.screenshotPng = QByteArray("\x89PNG-not-really", 15);
    r.webFields = {{QStringLiteral("QVUserName"), QStringLiteral("jprice")}, {QStringLiteral("QVAgencyAbbrev"), QStringLiteral("CCSO")}};
    return r;
}

} // namespace

TEST(CrashReportRedaction, SecretsAndPasswordValuesNeverStay)
{
    const QStringList secrets = {QStringLiteral("Provider=PostgreSQL;Data Source=db1;Password=s3cret"), QStringLiteral("mailpass")};
    struct Case {
        QString in;
        QString out;
    } cases[] = {
        {QStringLiteral("open Provider=PostgreSQL;Data Source=db1;Password=s3cret failed"), QStringLiteral("open ***** failed")},
        {QStringLiteral("login with mailpass refused"), QStringLiteral("login with ***** refused")},
        {QStringLiteral("User ID=jail;Password=other;Port=5432"), QStringLiteral("User ID=jail;Password=*****;Port=5432")},
        {QStringLiteral("PWD = 'x y z' next"), QStringLiteral("PWD = ***** next")},
        {QStringLiteral("SMTPPassword: abc"), QStringLiteral("SMTPPassword: *****")},
        {QStringLiteral("nothing secret here"), QStringLiteral("nothing secret here")},
    };
    // A listed secret is replaced whole, so the first case gives "open ***** failed" and not a
    // connection string with just its password masked; masking by key first would leave a text the
    // list no longer matches. Unlisted values are found by their key: the mask stops at the
    // semicolon, so Port=5432 survives, and a quoted value goes with its quotes and spaces.
    for (const Case &c : cases) EXPECT_EQ(redactSecrets(c.in, secrets), c.out) << c.in.toStdString();
    // Secrets too short to be told from ordinary text are left to the key rule.
    EXPECT_EQ(redactSecrets(QStringLiteral("a b"), {QStringLiteral("a")}), QStringLiteral("a b"));
}

TEST(CrashReportSending, SmtpReachesTheServerWithTheFieldsAndBothFiles)
{
    // The server has to exist before the settings are filled, since they take its port.
    LoopbackServer server(LoopbackServer::Kind::Smtp);
    CrashReportSettings s;
    s.method = CrashSendMethod::Smtp;
    s.smtpHost = QStringLiteral("127.0.0.1");
    s.smtpPort = server.port();
    s.smtpFrom = QStringLiteral("desk@example.invalid");
    s.emailDestAddress = QStringLiteral("support@example.invalid");
    // The line break is deliberate: it has to come out as a single space, so that the Bcc text
    // stays part of the subject.
    s.subject = QStringLiteral("Technical support from: parlane\r\nBcc: someone@else.invalid");
    s.message = QStringLiteral("An untrapped exception occured");
    s.archivePassword = kArchivePassword;
    EXPECT_EQ(sendCrashReport(s, sampleReport()), QString());
    const QByteArray got = server.received();
    EXPECT_TRUE(got.contains("MAIL FROM:<desk@example.invalid>"));
    EXPECT_TRUE(got.contains("RCPT TO:<support@example.invalid>"));
    // A line break in the subject never starts a header of its own.
    EXPECT_TRUE(got.contains("Subject: Technical support from: parlane Bcc: someone@else.invalid"));
    EXPECT_FALSE(got.contains("\r\nBcc:"));
    EXPECT_TRUE(got.contains("QVAgencyAbbrev=CCSO"));
    // The log and the screenshot travel only inside the archive.
    const QMap<QString, QByteArray> attached = testsupport::mailAttachments(got);
    // An ASSERT, because attached.first() below needs an entry to read. Comparing the whole key
    // list also rules out a loose log or screenshot beside the archive.
    ASSERT_EQ(attached.keys(), QStringList{QStringLiteral("parlane_20260101_120000.zip")});
    const testsupport::ZipContents zip = testsupport::readZip(attached.first(), kArchivePassword);
    EXPECT_EQ(zip.error, 0);
    EXPECT_EQ(zip.entries.value(QStringLiteral("parlane_20260101_120000.log")), sampleReport().log.toUtf8());
    EXPECT_EQ(zip.entries.value(QStringLiteral("parlane_20260101_120000.png")), sampleReport().screenshotPng);
}

TEST(CrashReportSending, HttpUploadCarriesTheFieldsAndTheLog)
{
    LoopbackServer server(LoopbackServer::Kind::Http);
    CrashReportSettings s;
    s.method = CrashSendMethod::Http;
    // This address has neither scheme nor port: the port comes from webPort, and the path shows up
    // in the request line as /reports.
    s.url = QStringLiteral("127.0.0.1/reports");
    s.webPort = server.port();
    s.archivePassword = kArchivePassword;
    EXPECT_EQ(sendCrashReport(s, sampleReport()), QString());
    const QByteArray got = server.received();
    EXPECT_TRUE(got.startsWith("POST /reports HTTP/1.1"));
    // In a multipart form a blank line parts a field's headers from its value, hence two line
    // breaks before the value and one after it.
    EXPECT_TRUE(got.contains("name=\"QVUserName\"\r\n\r\njprice\r\n"));
    EXPECT_TRUE(got.contains("name=\"report\"; filename=\"parlane_20260101_120000.zip\""));
    EXPECT_FALSE(got.contains("Message: boom")) << "the log never travels in the clear";
    const QByteArray archive = testsupport::formPart(got, "report");
    EXPECT_EQ(testsupport::readZip(archive, kArchivePassword).entries.value(QStringLiteral("parlane_20260101_120000.log")),
              sampleReport().log.toUtf8());
}

// The archive opens with the site's password, and without it not at all:
// every entry is encrypted with AES-256.
TEST(CrashReportArchive, OpensWithThePasswordOnly)
{
    const QByteArray archive = crashReportArchive(sampleReport(), kArchivePassword);
    const testsupport::ZipContents opened = testsupport::readZip(archive, kArchivePassword);
    EXPECT_EQ(opened.error, 0);
    EXPECT_EQ(opened.entries.size(), 2);
    for (int method : opened.encryption) EXPECT_EQ(method, ZIP_EM_AES_256);
    EXPECT_EQ(testsupport::readZip(archive).error, ZIP_ER_NOPASSWD);
    EXPECT_EQ(testsupport::readZip(archive, QStringLiteral("{00000000-0000-0000-0000-000000000000}")).error, ZIP_ER_WRONGPASSWD);
    EXPECT_FALSE(archive.contains("Message: boom"));
    // An empty password is an error, not a request for an unencrypted archive.
    EXPECT_THROW(crashReportArchive(sampleReport(), QString()), std::runtime_error);
}

// Nothing goes anywhere the site did not name, and a password never travels
// in the clear: the server is never even reached.
TEST(CrashReportSending, RefusedWithoutADestinationOrOverPlainTextWithCredentials)
{
    // Each row spoils one condition of a send. The last member has a default, so only the row
    // without an archive password needs to spell it out.
    struct Case {
        const char *what;
        CrashSendMethod method;
        bool withUrl;
        bool withCredentials;
        bool withArchivePassword = true;
    } cases[] = {
        {"method 0", CrashSendMethod::None, true, false},
        {"no address", CrashSendMethod::Http, false, false},
        {"password over http", CrashSendMethod::Http, true, true},
        {"smtp without a host", CrashSendMethod::Smtp, false, false},
        {"no archive password", CrashSendMethod::Http, true, false, false},
    };
    for (const Case &c : cases) {
        // A new server for each row, so that connected() speaks for that row alone.
        LoopbackServer server(LoopbackServer::Kind::Http);
        CrashReportSettings s;
        s.method = c.method;
        if (c.withArchivePassword) s.archivePassword = kArchivePassword;
        if (c.withUrl) s.url = QStringLiteral("http://127.0.0.1:%1/").arg(server.port());
        if (c.withCredentials) {
            s.webUser = QStringLiteral("upload");
            s.webPassword = QStringLiteral("pw");
        }
        // Set in each row, so a missing recipient cannot be what refuses the SMTP row.
        s.emailDestAddress = QStringLiteral("support@example.invalid");
        EXPECT_FALSE(sendCrashReport(s, sampleReport()).isEmpty()) << c.what;
        EXPECT_FALSE(server.connected()) << c.what;
    }
}

TEST(CrashReportKeeping, FilesAreOwnerOnlyAndNeverOverwritten)
{
    QTemporaryDir tmp;
    // The folder does not exist yet; keeping the first report has to create it, and its
    // permissions are checked below.
    const QString folder = tmp.path() + QStringLiteral("/reports");
    const QString first = keepCrashReport(sampleReport(), folder);
    // Same base name and same folder as the first, so the second report needs a file name of its
    // own.
    const QString second = keepCrashReport(sampleReport(), folder);
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    EXPECT_NE(first, second);
    // The returned path is that of the log; the screenshot lies beside it under the same name. The
    // copy is needed because replace() changes the string it is called on.
    for (const QString &f : {first, QString(first).replace(QStringLiteral(".log"), QStringLiteral(".png"))})
        EXPECT_EQ(QFile::permissions(f) & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOther), 0)
            << f.toStdString();
    EXPECT_EQ(QFile::permissions(folder) & (QFileDevice::ReadOther | QFileDevice::ExeOther), 0);

    // With the site's password the report is kept as the archive it would have travelled in.
    const QString archive = keepCrashReport(sampleReport(), folder, kArchivePassword);
    ASSERT_TRUE(archive.endsWith(QStringLiteral(".zip")));
    EXPECT_EQ(QFile::permissions(archive) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    QFile kept(archive);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(testsupport::readZip(kept.readAll(), kArchivePassword).entries.size(), 2);
}

TEST(LoadedModules, TheProcessListsItsLibrariesWithTheirVersions)
{
    const QList<LoadedModule> modules = loadedModules();
    // Matched by prefix, since the file name goes on with version digits after ".so.".
    const auto core = std::find_if(modules.begin(), modules.end(),
                                   [](const LoadedModule &m) { return m.name.startsWith(QStringLiteral("libQt6Core.so")); });
    ASSERT_NE(core, modules.end());
    EXPECT_TRUE(core->version.startsWith(QStringLiteral("6."))) << core->version.toStdString();
    EXPECT_TRUE(QFileInfo(core->path).isAbsolute());

    QTemporaryDir tmp;
    // The temporary QFile closes at the end of the statement and leaves an empty file: the version
    // is read from the name, not the content.
    QFile(tmp.path() + QStringLiteral("/libdemo.so.2.7.1")).open(QIODevice::WriteOnly);
    QFile::link(tmp.path() + QStringLiteral("/libdemo.so.2.7.1"), tmp.path() + QStringLiteral("/libdemo.so.2"));
    // The link's own name would give just "2"; the full "2.7.1" shows that the link is followed to
    // its target.
    EXPECT_EQ(moduleVersionFromPath(tmp.path() + QStringLiteral("/libdemo.so.2")), QStringLiteral("2.7.1"));
    EXPECT_EQ(moduleVersionFromPath(QStringLiteral("/nowhere/libplain.so")), QString());
}
