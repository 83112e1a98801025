#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

namespace plat {

// How a crash report leaves the workstation.
enum class CrashSendMethod {
    None = 0,       // nothing is sent
    MailClient = 1, // the desktop's mail program, addressed and worded; the files are attached by hand
    OwnSmtp = 2,    // straight to the recipient's mail domain on port 25
    Smtp = 3,       // through the named mail server
    Http = 4,       // upload to a web address
    Https = 5,      // the same, encrypted
    Ftp = 6,        // file upload
};

// Where and how reports go, and how the report dialog behaves. Empty
// addresses mean nothing is sent: a site names its own.
struct CrashReportSettings {
    CrashSendMethod method = CrashSendMethod::Http;
    QString emailDestAddress;
    QString subject;
    QString message;
    QString smtpFrom;
    QString smtpHost;
    int smtpPort = 25;
    QString smtpUserId;
    QString smtpPassword;
    QString url;
    QString webUser;
    QString webPassword;
    int webPort = 80;

    // The dialog: both choices offered and ticked, closing by itself.
    bool sendChecked = true;
    bool screenshotChecked = true;
    int autoCloseSeconds = 30;

    // The site's password of report archives: a report travels only as a
    // zip archive whose entries are encrypted with it (AES-256). Without one
    // nothing is sent and the report is kept. Never written into a report.
    QString archivePassword;

    // Texts no report may carry (passwords, connection strings); replaced
    // wherever they stand. Values of password keys are removed in any case.
    QStringList secrets;
    // Where a report that is not sent is kept (owner-only files); empty for
    // the user's own data folder.
    QString keepFolder;
};

// One report: the log text, the screenshot (PNG, may be empty) and the
// named fields an upload carries.
struct CrashReport {
    QString baseName; // file name without extension: program and date
    QString log;
    QByteArray screenshotPng;
    QList<QPair<QString, QString>> webFields;
};

// What the program adds to the reporter: how each report is configured and
// which fields an upload carries.
class CrashReporting {
public:
    using Configure = std::function<void(CrashReportSettings &)>;
    using WebFields = std::function<QList<QPair<QString, QString>>()>;
    using Sender = std::function<QString(const CrashReportSettings &, const CrashReport &)>;

    static void setConfigure(Configure configure);
    static void setWebFields(WebFields webFields);
    // The settings for a report now: the defaults, then the program's configure handler.
    static CrashReportSettings settings();
    static QList<QPair<QString, QString>> webFields();
    // The moment the program started (first asked at start-up).
    static QDateTime startTime();
};

// `text` with every secret and the value of every password key
// ("Password=...", "PWD=...") replaced by "*****".
QString redactSecrets(const QString &text, const QStringList &secrets);

// The primary screen's mode for the log ("1366 x 768, 24 bit"); empty without
// a screen. It asks the screen: the user-interface thread only.
QString displayModeText();

// The machine's sections of the log: computer, operating system and network,
// with `displayMode` as displayModeText() gave it (no line when empty). Reads
// no screen, so any thread may write them.
QString systemLogSections(const QString &displayMode);

// The report as it travels: a zip archive holding the log ("<base>.log") and
// the screenshot ("<base>.png", when there is one), each entry encrypted with
// AES-256 under `password`. Throws std::runtime_error when it cannot be made
// (an empty password included).
QByteArray crashReportArchive(const CrashReport &report, const QString &password);

// Sends the report's archive as `settings` say. Answers an empty text when it
// was sent, else why not (nothing configured, no archive password, refused,
// or the transfer's error).
QString sendCrashReport(const CrashReportSettings &settings, const CrashReport &report);

// Keeps the report in `folder` (made owner-only when missing) as owner-only
// files: its archive ("<base>.zip") when there is a password, else the log
// and the screenshot. Answers the kept file's name, empty on failure.
QString keepCrashReport(const CrashReport &report, const QString &folder, const QString &archivePassword = {});
// The user's own folder for kept reports.
QString defaultCrashReportFolder();

} // namespace plat
