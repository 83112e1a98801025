/*
 * Collects facts about the workstation for a crash log, packs the log and screenshot into an
 * encrypted zip in memory, and sends that or keeps it on disk. sendCrashReport() chooses the route
 * by the configured method: the mail client route keeps the archive in a folder and opens a
 * message, while the others hand the bytes to libcurl. libcurl and libzip are reached through
 * tables of function pointers, so their routines are called as libcurl().x and libzip().x. The
 * senders answer with a string, empty for success and otherwise the reason. Errors in building the
 * archive are thrown as std::runtime_error and turned into such a string, or into an empty path
 * when keeping.
 */
#include "platform/os/CrashReport.h"

#include "platform/os/LoadOnUse.h"
#include "platform/os/PrivateTemp.h"
#include "platform/os/System.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QSysInfo>
#include <QUrl>
#include <QUrlQuery>

#include <curl/curl.h>
#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace plat {

namespace {

// Both stay empty until the program sets them, so settings() and webFields() test them before
// calling.
struct Hooks {
    CrashReporting::Configure configure;
    CrashReporting::WebFields webFields;
};

// Built on the first call, so a setter that runs while another file's static objects are
// initialised still finds it constructed.
Hooks &hooks()
{
    static Hooks h;
    return h;
}

// Taken while static objects are initialised, so it lies shortly after the real start of the
// process.
const QDateTime g_started = QDateTime::currentDateTime();

// Both texts go in with one arg() call; with two calls, a "%2" inside the name would be taken for
// the place of the value.
QString line(const QString &name, const QString &value) { return QStringLiteral("  %1: %2\n").arg(name, value); }

// Integer division drops the remainder: 1572864 bytes read "1 MB".
QString megabytes(qint64 bytes) { return QStringLiteral("%1 MB").arg(bytes / (1024 * 1024)); }

// A value of /proc/meminfo, in bytes.
qint64 memInfo(const QByteArray &key)
{
    QFile f(QStringLiteral("/proc/meminfo"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    // Files under /proc report a size of 0, so the whole content is read at once; a loop until
    // atEnd() would stop before the first row.
    for (const QByteArray &row : f.readAll().split('\n')) {
        // The colon belongs to the match, so a key does not match a longer one that begins the
        // same way.
        if (!row.startsWith(key + ':')) continue;
        // The kernel gives kibibytes: "MemTotal:   16384 kB" leaves "16384 kB" after the colon,
        // its first word is 16384, and the result is 16777216 bytes.
        return row.mid(key.size() + 1).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}

// Returns what follows the prefix on the first row that starts with it, trimmed. With no prefix
// every row matches, so the first row is returned. A file that cannot be opened, or has no such
// row, gives an empty string.
QString firstLineOf(const QString &fileName, const QByteArray &prefix = {})
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) return {};
    for (const QByteArray &row : f.readAll().split('\n'))
        if (row.startsWith(prefix)) return QString::fromUtf8(row.mid(prefix.size())).trimmed();
    return {};
}

QString upTime()
{
    // The first number in /proc/uptime is the seconds since boot: "93784.52 ..." becomes 93784 and
    // reads "1 days 02:03:04". An unreadable file counts as 0 seconds.
    const qint64 seconds = qint64(firstLineOf(QStringLiteral("/proc/uptime")).split(u' ').value(0).toDouble());
    return QStringLiteral("%1 days %2:%3:%4")
        .arg(seconds / 86400)
        .arg((seconds / 3600) % 24, 2, 10, QLatin1Char('0'))
        .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString defaultGateway()
{
    QFile f(QStringLiteral("/proc/net/route"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    for (const QByteArray &row : f.readAll().split('\n')) {
        const QList<QByteArray> cols = row.simplified().split(' ');
        // The columns are interface, destination and gateway, and a destination of all zeros marks
        // the default route. The heading row drops out here too, since its second column is a
        // word.
        if (cols.size() < 3 || cols[1] != "00000000") continue;
        bool ok = false;
        const quint32 g = cols[2].toUInt(&ok, 16);
        // The kernel prints the address as a number in the machine's byte order, so on a
        // little-endian machine the lowest byte comes first: "0101A8C0" gives C0, A8, 01, 01,
        // which is 192.168.1.1.
        if (ok) return QStringLiteral("%1.%2.%3.%4").arg(g & 0xff).arg((g >> 8) & 0xff).arg((g >> 16) & 0xff).arg(g >> 24);
    }
    return {};
}

QStringList nameServers()
{
    QStringList servers;
    QFile f(QStringLiteral("/etc/resolv.conf"));
    if (!f.open(QIODevice::ReadOnly)) return servers;
    // simplified() turns tabs and runs of blanks into single blanks, so the split gives clean
    // columns. Commented rows fail the test on the first word, and the servers keep the order of
    // the file.
    for (const QByteArray &row : f.readAll().split('\n')) {
        const QList<QByteArray> cols = row.simplified().split(' ');
        if (cols.size() >= 2 && cols[0] == "nameserver") servers << QString::fromUtf8(cols[1]);
    }
    return servers;
}

// --- sending

// libcurl's routines the sending calls: loaded when a report is sent, never at start.
#define PLAT_CURL_ROUTINES(X) \
    X(curl_easy_cleanup) X(curl_easy_getinfo) X(curl_easy_init) X(curl_easy_perform) \
    X(curl_easy_setopt) X(curl_easy_strerror) X(curl_global_init) X(curl_mime_addpart) \
    X(curl_mime_data) X(curl_mime_encoder) X(curl_mime_filename) X(curl_mime_free) \
    X(curl_mime_init) X(curl_mime_name) X(curl_mime_type) \
    X(curl_slist_append) X(curl_slist_free_all)

// The one list of routines is expanded twice, for the pointers and for binding them, so a routine
// newly needed is added to the list alone.
struct CurlApi {
    PLAT_CURL_ROUTINES(PLAT_ON_USE_POINTER)
    CurlApi()
    {
        const OnUseLibrary library("libcurl.so.4", "sending a crash report");
        PLAT_CURL_ROUTINES(PLAT_ON_USE_BIND)
    }
};

const CurlApi &libcurl() { return loadedOnUse<CurlApi>(); }

// Owns what one transfer needs. libcurl does not copy the header and recipient lists or the form,
// so they must live until the transfer has ended; the destructor then frees them on every way out
// of a sender.
struct CurlHandle {
    CURL *curl = libcurl().curl_easy_init();
    curl_mime *mime = nullptr;
    curl_slist *headers = nullptr;
    curl_slist *recipients = nullptr;
    ~CurlHandle()
    {
        if (mime) libcurl().curl_mime_free(mime);
        // curl_slist_free_all() accepts a null list, so neither list needs a test.
        libcurl().curl_slist_free_all(headers);
        libcurl().curl_slist_free_all(recipients);
        if (curl) libcurl().curl_easy_cleanup(curl);
    }
};

// libcurl loaded and set up once; empty, or why a report cannot be sent.
QString ensureCurl()
{
    try {
        // An exception leaves a function-local static uninitialised, so after a failed load the
        // next call runs this line again instead of skipping it.
        static const bool ready = libcurl().curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        (void)ready;
    } catch (const LibraryMissing &e) {
        return e.message();
    }
    return {};
}

// A header value on one line: a line break would start a header of its own.
QByteArray headerText(const QString &value) { return value.simplified().toUtf8(); }

// Adds one part to a mail or form; a null name, type or encoder and an empty file name are left
// out. libcurl copies what it is given here, so callers may pass temporaries. The explicit length
// lets an archive with zero bytes in it through whole.
void addPart(curl_mime *mime, const char *name, const QByteArray &data, const char *type, const QString &fileName,
             const char *encoder)
{
    curl_mimepart *part = libcurl().curl_mime_addpart(mime);
    if (name) libcurl().curl_mime_name(part, name);
    libcurl().curl_mime_data(part, data.constData(), size_t(data.size()));
    if (type) libcurl().curl_mime_type(part, type);
    if (!fileName.isEmpty()) libcurl().curl_mime_filename(part, fileName.toUtf8().constData());
    if (encoder) libcurl().curl_mime_encoder(part, encoder);
}

// libcurl sets no limit on a whole transfer by itself, so a stalled server could hold the caller:
// connecting gets 15 seconds, everything together 120. NOSIGNAL keeps libcurl from using signals
// for its time-outs, which would affect the whole process.
void commonOptions(CURL *curl)
{
    libcurl().curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    libcurl().curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 15L);
    libcurl().curl_easy_setopt(curl, CURLOPT_TIMEOUT, 120L);
}

// Turns the outcome of a transfer into the senders' string. libcurl counts an HTTP error page as a
// successful transfer, so the status is looked at as well: 404 gives "The server answered 404.",
// while 200, or a mail server's 250, gives an empty string.
QString performed(CURL *curl, CURLcode code)
{
    if (code != CURLE_OK) return QString::fromUtf8(libcurl().curl_easy_strerror(code));
    long status = 0;
    libcurl().curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 400) return QStringLiteral("The server answered %1.").arg(status);
    return {};
}

QString fieldLines(const CrashReport &report)
{
    QString text;
    for (const auto &[name, value] : report.webFields) text += name + u'=' + value + QStringLiteral("\r\n");
    return text;
}

QString archiveName(const CrashReport &report) { return report.baseName + QStringLiteral(".zip"); }

// Sends one mail with two parts, the text and the archive. It serves both SMTP methods: the caller
// names the server and port and says whether to log in.
QString sendMail(const CrashReportSettings &s, const CrashReport &report, const QByteArray &archive, const QString &host,
                 int port, bool authenticate)
{
    const QStringList to = s.emailDestAddress.split(QRegularExpression(QStringLiteral("[;,]")), Qt::SkipEmptyParts);
    if (to.isEmpty() || host.trimmed().isEmpty()) return QStringLiteral("No mail address or mail server is configured.");
    // Must come before the CurlHandle, whose initialiser already calls into libcurl and would
    // throw if the library is missing.
    if (QString missing = ensureCurl(); !missing.isEmpty()) return missing;
    CurlHandle h;
    if (!h.curl) return QStringLiteral("The mail could not be prepared.");
    commonOptions(h.curl);
    // toAce() writes an international domain in its ASCII form, which name lookup needs:
    // "bücher.example" becomes "xn--bcher-kva.example".
    const QByteArray url = "smtp://" + QUrl::toAce(host.trimmed()) + ':' + QByteArray::number(port);
    libcurl().curl_easy_setopt(h.curl, CURLOPT_URL, url.constData());
    if (authenticate) {
        // A password only ever travels encrypted.
        libcurl().curl_easy_setopt(h.curl, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
        const QByteArray user = s.smtpUserId.toUtf8(), password = s.smtpPassword.toUtf8();
        libcurl().curl_easy_setopt(h.curl, CURLOPT_USERNAME, user.constData());
        libcurl().curl_easy_setopt(h.curl, CURLOPT_PASSWORD, password.constData());
    } else {
        // With no login to protect, TLS is used when the server offers it but is not required.
        libcurl().curl_easy_setopt(h.curl, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
    }
    // The sender and recipients given to the mail server are separate from the From and To
    // headers, which only show in the message; both sets have to be filled.
    const QByteArray from = '<' + headerText(s.smtpFrom) + '>';
    libcurl().curl_easy_setopt(h.curl, CURLOPT_MAIL_FROM, from.constData());
    for (const QString &rcpt : to) h.recipients = libcurl().curl_slist_append(h.recipients, ('<' + headerText(rcpt.trimmed()) + '>').constData());
    libcurl().curl_easy_setopt(h.curl, CURLOPT_MAIL_RCPT, h.recipients);
    h.headers = libcurl().curl_slist_append(h.headers, ("To: " + headerText(to.join(QStringLiteral(", ")))).constData());
    h.headers = libcurl().curl_slist_append(h.headers, ("From: " + headerText(s.smtpFrom)).constData());
    h.headers = libcurl().curl_slist_append(h.headers, ("Subject: " + headerText(s.subject)).constData());
    // Mail dates use English day and month names, so the C locale formats this one whatever
    // language the system has.
    h.headers = libcurl().curl_slist_append(
        h.headers, ("Date: " + QLocale::c().toString(QDateTime::currentDateTime(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss t"))).toUtf8().constData());
    libcurl().curl_easy_setopt(h.curl, CURLOPT_HTTPHEADER, h.headers);

    h.mime = libcurl().curl_mime_init(h.curl);
    const QString body = s.message + QStringLiteral("\r\n\r\n") + fieldLines(report);
    addPart(h.mime, nullptr, body.toUtf8(), "text/plain; charset=utf-8", {}, "8bit");
    // Mail is made for lines of text, so the binary archive travels as base64.
    addPart(h.mime, nullptr, archive, "application/zip", archiveName(report), "base64");
    // The form still belongs to h after this call, and libcurl reads it during the transfer.
    libcurl().curl_easy_setopt(h.curl, CURLOPT_MIMEPOST, h.mime);
    return performed(h.curl, libcurl().curl_easy_perform(h.curl));
}

// The address with the scheme the method names (one written without a scheme gets it).
QString withScheme(const QString &url, const QString &scheme)
{
    const QString trimmed = url.trimmed();
    if (trimmed.contains(QStringLiteral("://"))) return trimmed;
    return scheme + QStringLiteral("://") + trimmed;
}

bool encrypted(const QString &url)
{
    const QString scheme = QUrl(url).scheme().toLower();
    return scheme == QStringLiteral("https") || scheme == QStringLiteral("ftps");
}

QString upload(const CrashReportSettings &s, const CrashReport &report, const QByteArray &archive)
{
    if (s.url.trimmed().isEmpty()) return QStringLiteral("No upload address is configured.");
    const QString url = withScheme(s.url, s.method == CrashSendMethod::Https ? QStringLiteral("https") : QStringLiteral("http"));
    const bool credentials = !s.webUser.isEmpty() || !s.webPassword.isEmpty();
    if (credentials && !encrypted(url))
        return QStringLiteral("The report was not sent: a user name and password are sent only over an encrypted connection.");
    if (QString missing = ensureCurl(); !missing.isEmpty()) return missing;
    CurlHandle h;
    if (!h.curl) return QStringLiteral("The upload could not be prepared.");
    commonOptions(h.curl);
    const QByteArray u = url.toUtf8();
    libcurl().curl_easy_setopt(h.curl, CURLOPT_URL, u.constData());
    // A configured port overrides the one in the address; 0 or less leaves the address, or the
    // scheme's default, in charge.
    if (s.webPort > 0) libcurl().curl_easy_setopt(h.curl, CURLOPT_PORT, long(s.webPort));
    libcurl().curl_easy_setopt(h.curl, CURLOPT_PROTOCOLS_STR, "http,https");
    const QByteArray user = s.webUser.toUtf8(), password = s.webPassword.toUtf8();
    if (credentials) {
        // Basic authentication only encodes the name and password, it does not encrypt them, hence
        // the test of the scheme above.
        libcurl().curl_easy_setopt(h.curl, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
        libcurl().curl_easy_setopt(h.curl, CURLOPT_USERNAME, user.constData());
        libcurl().curl_easy_setopt(h.curl, CURLOPT_PASSWORD, password.constData());
    }
    // The whole form at once, without waiting for the server's go-ahead.
    h.headers = libcurl().curl_slist_append(h.headers, "Expect:");
    libcurl().curl_easy_setopt(h.curl, CURLOPT_HTTPHEADER, h.headers);
    h.mime = libcurl().curl_mime_init(h.curl);
    for (const auto &[name, value] : report.webFields) addPart(h.mime, name.toUtf8().constData(), value.toUtf8(), nullptr, {}, nullptr);
    // The server finds the archive in the field "report". HTTP carries raw bytes, so unlike in a
    // mail no encoder is needed.
    addPart(h.mime, "report", archive, "application/zip", archiveName(report), nullptr);
    libcurl().curl_easy_setopt(h.curl, CURLOPT_MIMEPOST, h.mime);
    return performed(h.curl, libcurl().curl_easy_perform(h.curl));
}

// The data still to be sent starts at `at`, which runs from 0 to data.size().
struct ReadBuffer {
    QByteArray data;
    qsizetype at = 0;
};

// libcurl calls this repeatedly during an upload, and a return of 0 means the data has ended. With
// room for 16384 bytes, 40000 bytes go out as 16384, 16384 and 7232, and a further call would
// return 0.
size_t readBuffer(char *out, size_t size, size_t count, void *user)
{
    auto *buffer = static_cast<ReadBuffer *>(user);
    const size_t n = std::min(size * count, size_t(buffer->data.size() - buffer->at));
    memcpy(out, buffer->data.constData() + buffer->at, n);
    buffer->at += qsizetype(n);
    return n;
}

QString ftpUpload(const CrashReportSettings &s, const CrashReport &report, const QByteArray &archive)
{
    if (s.url.trimmed().isEmpty()) return QStringLiteral("No upload address is configured.");
    QString folder = withScheme(s.url, QStringLiteral("ftp"));
    if (!folder.endsWith(u'/')) folder += u'/';
    const bool credentials = !s.webUser.isEmpty() || !s.webPassword.isEmpty();
    if (QString missing = ensureCurl(); !missing.isEmpty()) return missing;
    const QList<QPair<QString, QByteArray>> files = {{archiveName(report), archive}};
    // Each file gets a handle of its own, and the first error ends the upload.
    for (const auto &[name, data] : files) {
        CurlHandle h;
        if (!h.curl) return QStringLiteral("The upload could not be prepared.");
        commonOptions(h.curl);
        // The name is percent-encoded so that characters with a meaning in an address, such as '#'
        // or '?', stay part of the file name.
        const QByteArray u = (folder + QString::fromUtf8(QUrl::toPercentEncoding(name))).toUtf8();
        libcurl().curl_easy_setopt(h.curl, CURLOPT_URL, u.constData());
        libcurl().curl_easy_setopt(h.curl, CURLOPT_PROTOCOLS_STR, "ftp,ftps");
        if (s.webPort > 0) libcurl().curl_easy_setopt(h.curl, CURLOPT_PORT, long(s.webPort));
        const QByteArray user = s.webUser.toUtf8(), password = s.webPassword.toUtf8();
        if (credentials) {
            // With a login the transfer fails if the server does not accept TLS, so the password
            // is not sent in the clear.
            libcurl().curl_easy_setopt(h.curl, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
            libcurl().curl_easy_setopt(h.curl, CURLOPT_USERNAME, user.constData());
            libcurl().curl_easy_setopt(h.curl, CURLOPT_PASSWORD, password.constData());
        }
        // libcurl stores only the address of this buffer, so it must stay in scope until
        // curl_easy_perform() returns.
        ReadBuffer buffer{data};
        libcurl().curl_easy_setopt(h.curl, CURLOPT_UPLOAD, 1L);
        libcurl().curl_easy_setopt(h.curl, CURLOPT_READFUNCTION, readBuffer);
        libcurl().curl_easy_setopt(h.curl, CURLOPT_READDATA, &buffer);
        libcurl().curl_easy_setopt(h.curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(data.size()));
        if (QString error = performed(h.curl, libcurl().curl_easy_perform(h.curl)); !error.isEmpty()) return error;
    }
    return {};
}

// libzip's routines the report archive calls: loaded when an archive is made, never at start.
#define PLAT_ZIP_ROUTINES(X) \
    X(zip_close) X(zip_discard) X(zip_error_init) X(zip_error_strerror) X(zip_file_add) \
    X(zip_file_set_encryption) X(zip_get_error) X(zip_open_from_source) X(zip_source_buffer) \
    X(zip_source_buffer_create) X(zip_source_close) X(zip_source_error) X(zip_source_free) \
    X(zip_source_keep) X(zip_source_open) X(zip_source_read) X(zip_source_stat) X(zip_stat_init)

struct ZipApi {
    PLAT_ZIP_ROUTINES(PLAT_ON_USE_POINTER)
    ZipApi()
    {
        const OnUseLibrary library("libzip.so.4", "the archive of a crash report");
        PLAT_ZIP_ROUTINES(PLAT_ON_USE_BIND)
    }
};

const ZipApi &libzip() { return loadedOnUse<ZipApi>(); }

// An archive being written in memory; the source outlives the archive so that
// its bytes can be read once the archive is closed.
struct ZipWriter {
    // `archive` is set only while the archive is open, and `source` is a reference of the writer's
    // own. An exception halfway therefore drops the unfinished archive and then the buffer.
    zip_source_t *source = nullptr;
    zip_t *archive = nullptr;
    ~ZipWriter()
    {
        if (archive) libzip().zip_discard(archive);
        if (source) libzip().zip_source_free(source);
    }
};

// The text is read from the error before the throw: unwinding runs ~ZipWriter, which frees the
// archive or source that may own the error.
[[noreturn]] void zipFailed(const QString &what, zip_error_t *error)
{
    throw std::runtime_error((QStringLiteral("The report archive could not be made (%1): ").arg(what) +
                              QString::fromUtf8(libzip().zip_error_strerror(error)))
                                 .toStdString());
}

// A mailto: address has no standard way to attach a file, so the archive is kept on disk and its
// path written into the body. If keeping fails, the message opens without a path. An empty result
// means that the mail program was asked to open, not that a mail was sent.
QString openMailClient(const CrashReportSettings &s, const CrashReport &report)
{
    if (s.emailDestAddress.trimmed().isEmpty()) return QStringLiteral("No mail address is configured.");
    const QString kept =
        keepCrashReport(report, s.keepFolder.isEmpty() ? defaultCrashReportFolder() : s.keepFolder, s.archivePassword);
    QUrl mail(QStringLiteral("mailto:") + s.emailDestAddress.trimmed());
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), s.subject);
    QString body = s.message + QStringLiteral("\n\n") + fieldLines(report);
    if (!kept.isEmpty()) body += QStringLiteral("\nReport: ") + kept + u'\n';
    query.addQueryItem(QStringLiteral("body"), body);
    mail.setQuery(query);
    return QDesktopServices::openUrl(mail) ? QString() : QStringLiteral("The mail program could not be started.");
}

} // namespace

// Returns the finished zip as bytes, holding the log and, if there is one, the screenshot. An
// empty password and any libzip failure throw.
QByteArray crashReportArchive(const CrashReport &report, const QString &password)
{
    if (password.isEmpty()) throw std::runtime_error("A report archive needs a password.");
    ZipWriter w;
    zip_error_t error;
    libzip().zip_error_init(&error);
    // No data and length 0 make an empty buffer in memory, which zip_close() later fills.
    w.source = libzip().zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!w.source) zipFailed(QStringLiteral("buffer"), &error);
    // The archive takes over one reference to the source and releases it on closing. This second
    // one keeps the buffer alive for reading afterwards, and ~ZipWriter gives it back.
    libzip().zip_source_keep(w.source);
    // ZIP_TRUNCATE starts a new archive and ignores what the source holds.
    w.archive = libzip().zip_open_from_source(w.source, ZIP_TRUNCATE, &error);
    if (!w.archive) zipFailed(QStringLiteral("open"), &error);
    const QByteArray secret = password.toUtf8();
    QList<QPair<QString, QByteArray>> entries = {{report.baseName + QStringLiteral(".log"), report.log.toUtf8()}};
    if (!report.screenshotPng.isEmpty()) entries.append({report.baseName + QStringLiteral(".png"), report.screenshotPng});
    for (const auto &[name, data] : entries) {
        // libzip copies nothing: the bytes live in `entries` until the archive is closed.
        zip_source_t *part = libzip().zip_source_buffer(w.archive, data.constData(), zip_uint64_t(data.size()), 0);
        if (!part) zipFailed(name, libzip().zip_get_error(w.archive));
        const zip_int64_t index = libzip().zip_file_add(w.archive, name.toUtf8().constData(), part, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // zip_file_add() takes over the part only when it succeeds, so after a failure it is
            // still ours to free.
            libzip().zip_source_free(part);
            zipFailed(name, libzip().zip_get_error(w.archive));
        }
        // libzip sets encryption entry by entry, so every file that goes into the archive has to
        // pass through here.
        if (libzip().zip_file_set_encryption(w.archive, zip_uint64_t(index), ZIP_EM_AES_256, secret.constData()) < 0)
            zipFailed(name, libzip().zip_get_error(w.archive));
    }
    // The entries are read, compressed and encrypted only now, which is why their bytes had to
    // stay in place. On failure the archive remains open and ~ZipWriter discards it.
    if (libzip().zip_close(w.archive) < 0) zipFailed(QStringLiteral("close"), libzip().zip_get_error(w.archive));
    // A successful close has freed the archive; a pointer left here would be discarded a second
    // time.
    w.archive = nullptr;
    zip_stat_t stat;
    libzip().zip_stat_init(&stat);
    if (libzip().zip_source_stat(w.source, &stat) < 0 || libzip().zip_source_open(w.source) < 0) zipFailed(QStringLiteral("read"), libzip().zip_source_error(w.source));
    // Leaving the bytes uninitialised is fine because a read of any other length than stat.size
    // throws below.
    QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
    const zip_int64_t read = libzip().zip_source_read(w.source, bytes.data(), stat.size);
    libzip().zip_source_close(w.source);
    if (read != zip_int64_t(stat.size)) zipFailed(QStringLiteral("read"), libzip().zip_source_error(w.source));
    return bytes;
}

void CrashReporting::setConfigure(Configure configure) { hooks().configure = std::move(configure); }

void CrashReporting::setWebFields(WebFields webFields) { hooks().webFields = std::move(webFields); }

// Starts from default values on every call and lets the hook fill them in, so a change in the
// program's configuration shows at the next call.
CrashReportSettings CrashReporting::settings()
{
    CrashReportSettings s;
    if (hooks().configure) hooks().configure(s);
    return s;
}

QList<QPair<QString, QString>> CrashReporting::webFields()
{
    return hooks().webFields ? hooks().webFields() : QList<QPair<QString, QString>>{};
}

QDateTime CrashReporting::startTime() { return g_started; }

// Works in two passes: first the known secrets wherever they occur, then whatever follows a
// password key. With "abc" and "abcdef" as secrets, replacing "abc" first would leave "*****def"
// in the text.
QString redactSecrets(const QString &text, const QStringList &secrets)
{
    static const QString hidden = QStringLiteral("*****");
    QString out = text;
    QStringList ordered = secrets;
    // The longest first, so that a secret inside another goes with it.
    std::sort(ordered.begin(), ordered.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    // Shorter secrets are passed over, as replacing a single letter or two everywhere would make
    // the log unreadable.
    for (const QString &secret : ordered)
        if (secret.trimmed().size() >= 3) out.replace(secret, hidden, Qt::CaseSensitive);
    // Three groups: the key, the separator with its blanks, and the value, which is quoted or runs
    // to the next ';', '&' or blank. The first two are put back, so "Uid=app;PWD = 'a b';x=1"
    // becomes "Uid=app;PWD = *****;x=1".
    static const QRegularExpression passwordKey(
        QStringLiteral("\\b(password|pwd|passwd|psw|smtppassword|webpassword)(\\s*[=:]\\s*)(\"[^\"]*\"|'[^']*'|[^;\\s&]*)"),
        QRegularExpression::CaseInsensitiveOption);
    out.replace(passwordKey, QStringLiteral("\\1\\2") + hidden);
    return out;
}

// Qt gives the size in device-independent pixels: a 3840 x 2160 screen scaled by 2 reads 1920 x
// 1080. Without a screen the text is empty and systemLogSections() leaves the line out.
QString displayModeText()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen) return {};
    return QStringLiteral("%1 x %2, %3 bit").arg(screen->size().width()).arg(screen->size().height()).arg(screen->depth());
}

// Reads everything afresh on each call. A value that cannot be read does not stop the report; its
// line appears with an empty or zero value.
QString systemLogSections(const QString &displayMode)
{
    QString text;
    const System &sys = System::current();
    text += QStringLiteral("Computer:\n");
    text += line(QStringLiteral("Name"), sys.computerName());
    text += line(QStringLiteral("User"), sys.userName());
    text += line(QStringLiteral("Total Memory"), megabytes(memInfo("MemTotal")));
    // MemAvailable is the kernel's estimate of what programs can still get, including cache it can
    // give back, so it is usually larger than MemFree.
    text += line(QStringLiteral("Free Memory"), megabytes(memInfo("MemAvailable")));
    const QStorageInfo disk(sys.programFolder());
    text += line(QStringLiteral("Total Disk"), megabytes(disk.bytesTotal()));
    text += line(QStringLiteral("Free Disk"), megabytes(disk.bytesAvailable()));
    text += line(QStringLiteral("System Up Time"), upTime());
    // Where the processor list has no "model name" row, the name is empty and only the
    // architecture in brackets remains.
    text += line(QStringLiteral("Processor"), firstLineOf(QStringLiteral("/proc/cpuinfo"), "model name\t:") + QStringLiteral(" (")
                                                  + QSysInfo::currentCpuArchitecture() + u')');
    if (!displayMode.isEmpty()) text += line(QStringLiteral("Display Mode"), displayMode);
    text += QStringLiteral("Operating System:\n");
    text += line(QStringLiteral("Type"), QSysInfo::prettyProductName());
    text += line(QStringLiteral("Build"), QSysInfo::kernelType() + u' ' + QSysInfo::kernelVersion());
    text += line(QStringLiteral("Update"), QSysInfo::productVersion());
    text += line(QStringLiteral("Language"), QLocale::system().name());
    text += QStringLiteral("Network:\n");
    for (const QNetworkInterface &nic : QNetworkInterface::allInterfaces()) {
        if (nic.flags().testFlag(QNetworkInterface::IsLoopBack) || !nic.flags().testFlag(QNetworkInterface::IsUp)) continue;
        for (const QNetworkAddressEntry &entry : nic.addressEntries()) {
            if (entry.ip().protocol() != QAbstractSocket::IPv4Protocol) continue;
            text += line(QStringLiteral("IP Address"), entry.ip().toString() + QStringLiteral(" (") + nic.name() + u')');
            text += line(QStringLiteral("Submask"), entry.netmask().toString());
            text += line(QStringLiteral("DHCP"), entry.dnsEligibility() == QNetworkAddressEntry::DnsEligible
                                                     ? QStringLiteral("ON")
                                                     : QStringLiteral("unknown"));
        }
    }
    text += line(QStringLiteral("Gateway"), defaultGateway());
    const QStringList dns = nameServers();
    // value() gives an empty string when there are fewer servers, so both lines are always
    // written.
    text += line(QStringLiteral("DNS 1"), dns.value(0));
    text += line(QStringLiteral("DNS 2"), dns.value(1));
    return text;
}

QString sendCrashReport(const CrashReportSettings &settings, const CrashReport &report)
{
    if (settings.method == CrashSendMethod::None) return QStringLiteral("Sending is switched off.");
    // Nothing leaves the workstation unless packed under the site's password.
    if (settings.archivePassword.isEmpty()) return QStringLiteral("No archive password is configured for crash reports.");
    // Handled before the archive is built, because this route has keepCrashReport() build its own.
    if (settings.method == CrashSendMethod::MailClient) return openMailClient(settings, report);
    QByteArray archive;
    try {
        archive = crashReportArchive(report, settings.archivePassword);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    switch (settings.method) {
    case CrashSendMethod::OwnSmtp: {
        // Straight to the recipient's mail domain, as a mail server would.
        const QString domain = settings.emailDestAddress.section(u'@', 1).section(QRegularExpression(QStringLiteral("[;,\\s>]")), 0, 0);
        return sendMail(settings, report, archive, domain, 25, false);
    }
    case CrashSendMethod::Smtp:
        // A user name or a password alone is enough to ask for a login, and with it for TLS.
        return sendMail(settings, report, archive, settings.smtpHost, settings.smtpPort,
                        !settings.smtpUserId.isEmpty() || !settings.smtpPassword.isEmpty());
    case CrashSendMethod::Http:
    case CrashSendMethod::Https:
        return upload(settings, report, archive);
    case CrashSendMethod::Ftp:
        return ftpUpload(settings, report, archive);
    // Both have returned above; naming them instead of using a default lets the compiler point out
    // a method added later.
    case CrashSendMethod::None:
    case CrashSendMethod::MailClient:
        break;
    }
    return QStringLiteral("Unknown sending method.");
}

QString defaultCrashReportFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/CrashReports");
}

// Returns the path of the file written, or an empty string on failure. With a password that is one
// zip; without, a plain log with the screenshot beside it.
QString keepCrashReport(const CrashReport &report, const QString &folder, const QString &archivePassword)
{
    if (!QDir().mkpath(folder)) return {};
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    const QString base = QDir(folder).filePath(report.baseName);
    const QString ending = archivePassword.isEmpty() ? QStringLiteral(".log") : QStringLiteral(".zip");
    // When "R.zip" exists, "R_1.zip", "R_2.zip" and so on are tried until a name is free.
    QString logName = base + ending;
    // A report of the same second keeps the earlier one.
    for (int n = 1; QFileInfo::exists(logName); ++n) logName = base + QStringLiteral("_%1").arg(n) + ending;
    if (!archivePassword.isEmpty()) {
        try {
            return writeOwnerOnlyFile(logName, crashReportArchive(report, archivePassword)) ? logName : QString();
        } catch (const std::exception &) {
            return {};
        }
    }
    if (!writeOwnerOnlyFile(logName, report.log.toUtf8())) return {};
    if (!report.screenshotPng.isEmpty()) {
        QString png = logName;
        // Swaps the four characters ".log" at the end, so the picture shares the log's number:
        // "R_1.log" goes with "R_1.png".
        png.replace(png.size() - 4, 4, QStringLiteral(".png"));
        writeOwnerOnlyFile(png, report.screenshotPng);
    }
    return logName;
}

} // namespace plat
