/*
 * Keeps the user fields that crash reports carry and works out how reports are sent.
 * InitErrorReporting gives the crash reporter two handlers: one fills the settings from
 * ErrorReporting.ini and adds the secrets of the workstation's settings file, the other supplies
 * the fields. Both rely on state in function-level statics: the parallel lists of names and
 * values, and the program's name, which is set before the handlers are registered.
 * SetErrorReportFields replaces the lists and passes the result on to the native crash handler.
 */
#include "foundation/QvErrorReporting.h"

#include "foundation/QvConfigInfo.h"
#include "platform/os/FindPath.h"
#include "platform/os/IniFile.h"
#include "platform/os/NativeCrash.h"
#include "platform/os/System.h"

#include <QFileInfo>

namespace {

const QString kSection = QStringLiteral("ErrorReporting");

QString &programName()
{
    static QString name;
    return name;
}

// The secrets of the workstation's settings file: its connection string and
// every value of a password key. A report never carries them.
QStringList settingsFileSecrets(const QString &settingsFile)
{
    QStringList secrets;
    if (settingsFile.isEmpty()) return secrets;
    const plat::IniFile ini = plat::IniFile::load(settingsFile);
    for (const QString &section : ini.sections())
        for (const QString &key : ini.keys(section)) {
            // Part of the name is enough in either case, so "DBPassword" and "ConnectionString"
            // both count.
            const QString k = key.toLower();
            if (k.contains(QStringLiteral("pass")) || k.contains(QStringLiteral("pwd")) || k.contains(QStringLiteral("conn"))
                || k.contains(QStringLiteral("secret")))
                secrets << ini.readString(section, key);
        }
    return secrets;
}

} // namespace

// ---------------------------------------------------------------- TQvCustomErrorInfo

TQvCustomErrorInfo::TQvCustomErrorInfo() : FNames(new QStringList), FValues(new QStringList), FOwnsLists(true) {}

// The lists are borrowed: the caller keeps ownership, and both must outlive this object.
TQvCustomErrorInfo::TQvCustomErrorInfo(QStringList *ANames, QStringList *AValues)
    : FNames(ANames), FValues(AValues), FOwnsLists(false)
{
}

TQvCustomErrorInfo::~TQvCustomErrorInfo()
{
    if (!FOwnsLists) return;
    delete FNames;
    delete FValues;
}

QString TQvCustomErrorInfo::GetFieldValue(const QString &AFieldName) const
{
    const qsizetype at = FNames->indexOf(AFieldName);
    // QStringList::value returns an empty string past the end, so a values list shorter than the
    // names does no harm.
    return at < 0 ? QString() : FValues->value(at);
}

void TQvCustomErrorInfo::SetFieldValue(const QString &AFieldName, const QString &AFieldValue, int AMaxLength)
{
    QString value = AFieldValue.trimmed();
    // Trimming comes first, so leading blanks do not use up the length: "  Texas" cut to 2 is
    // stored as "Te". A maximum of 0 or below keeps the whole value.
    if (AMaxLength > 0) value = value.left(AMaxLength);
    const qsizetype at = FNames->indexOf(AFieldName);
    if (at < 0) {
        // The value must land at the same index as its name. With three names and one value, the
        // new name makes four, the loop fills the values up to three, and the new value becomes
        // the fourth.
        FNames->append(AFieldName);
        while (FValues->size() < FNames->size() - 1) FValues->append(QString());
        FValues->append(value);
        return;
    }
    while (FValues->size() <= at) FValues->append(QString());
    (*FValues)[at] = value;
}

// ---------------------------------------------------------------- the program's fields

const QList<QPair<QString, int>> &ErrorReportFields()
{
    // Uploads follow this order and these lengths. The setters of TQvCustomErrorInfo repeat the
    // names and limits as literals, so a change here must be made there too.
    static const QList<QPair<QString, int>> fields = {
        {QStringLiteral("QVPerNo"), 15},      {QStringLiteral("QVUserName"), 20},     {QStringLiteral("QVFullName"), 50},
        {QStringLiteral("QVAgencyName"), 50}, {QStringLiteral("QVAgencyAbbrev"), 4}, {QStringLiteral("QVState"), 2}};
    return fields;
}

QStringList &ErrorReportFieldNames()
{
    static QStringList names;
    return names;
}

QStringList &ErrorReportFieldValues()
{
    static QStringList values;
    return values;
}

TQvCustomErrorInfo &QvCustomErrorInfo()
{
    // The object points into the two lists. They are built while its arguments are evaluated, so
    // they are also destroyed after it.
    static TQvCustomErrorInfo info(&ErrorReportFieldNames(), &ErrorReportFieldValues());
    return info;
}

void SetErrorReportFields(const QList<QPair<QString, QString>> &AFields)
{
    QStringList &names = ErrorReportFieldNames();
    QStringList &values = ErrorReportFieldValues();
    // The lists are replaced as a whole: a name not passed in is gone, including the "UNKNOWN"
    // entries from the start. Values are stored uncut here.
    names.clear();
    values.clear();
    for (const auto &[name, value] : AFields) {
        names << name;
        values << value;
    }
    // A crash in native code carries the user who was at work.
    plat::NativeCrash::setFields(ErrorReportWebFields());
}

QList<QPair<QString, QString>> ErrorReportWebFields()
{
    QList<QPair<QString, QString>> lines;
    const QStringList &names = ErrorReportFieldNames();
    const QStringList &values = ErrorReportFieldValues();
    // Goes through the fixed table and not the lists, so the order is the table's and any other
    // name in the lists stays out of the upload.
    for (const auto &[name, maxLength] : ErrorReportFields()) {
        const qsizetype at = names.indexOf(name);
        if (at < 0 || values.value(at).isEmpty()) continue;
        // Values from SetErrorReportFields have not been cut yet, so the limit is applied here.
        // Trimming afterwards removes a blank left at the cut.
        lines.append({name, values.value(at).left(maxLength).trimmed()});
    }
    return lines;
}

// ---------------------------------------------------------------- ErrorReporting.ini

QString FindErrorReportingIni(const QString &AProgramFolder)
{
    QString settingsFile;
    try {
        settingsFile = TQuorvaneIni::FindQuorvaneIni(AProgramFolder, TQuorvaneIni::MobileIniExists(AProgramFolder));
    } catch (const EIniFileException &) {
        // No settings file: the report goes as the defaults say.
        return {};
    }
    const QString found = plat::findPathNoCase(QFileInfo(settingsFile).absolutePath() + QStringLiteral("/ErrorReporting.ini"));
    // A folder of that name does not count as the file.
    return !found.isEmpty() && QFileInfo(found).isFile() ? found : QString();
}

plat::CrashReportSettings ReadErrorReportingSettings(const QString &AIniFileName, const QString &AProgramName)
{
    using plat::CrashSendMethod;
    plat::CrashReportSettings s;
    // The mail defaults; the support service's addresses are the site's to name.
    s.subject = QStringLiteral("Technical support from: ") + AProgramName;
    s.message = QStringLiteral("An untrapped exception occured, see attached log and screenshot for more details.");
    s.method = CrashSendMethod::Http;
    s.webPort = 80;
    // Without a file the result is HTTP on port 80 with the default subject and message.
    if (AIniFileName.isEmpty() || !QFileInfo(AIniFileName).isFile()) return s;

    const plat::IniFile ini = plat::IniFile::load(AIniFileName);
    auto text = [&](const char *key, const QString &def) { return ini.readString(kSection, QString::fromLatin1(key), def); };
    auto number = [&](const char *key, int def) { return ini.readInteger(kSection, QString::fromLatin1(key), def); };
    // The site's own password of the report archives, whatever the method.
    s.archivePassword = text("ArchivePassword", QString()).trimmed();
    // A missing key means 4, the same HTTP method that applies when there is no file.
    const int method = number("Method", 4);
    // Each current setting is passed as its own default, so a missing key leaves it as it was.
    auto mailKeys = [&] {
        s.emailDestAddress = text("EmailDestAddress", s.emailDestAddress);
        s.subject = text("Subject", s.subject);
        s.message = text("Message", s.message);
    };
    // The port passed in belongs to the protocol (80, 443 or 21) and holds only when the file has
    // no WebPort.
    auto webKeys = [&](int port) {
        s.url = text("URL", s.url);
        s.webUser = text("WebUser", QString());
        s.webPassword = text("WebPassword", QString());
        s.webPort = number("WebPort", port);
    };
    switch (method) {
    case 0:
        s.method = CrashSendMethod::None;
        break;
    case 1:
        s.method = CrashSendMethod::MailClient;
        mailKeys();
        break;
    case 2:
        s.method = CrashSendMethod::OwnSmtp;
        mailKeys();
        s.smtpFrom = text("SMTPFrom", s.smtpFrom);
        break;
    case 3:
        s.method = CrashSendMethod::Smtp;
        mailKeys();
        s.smtpFrom = text("SMTPFrom", s.smtpFrom);
        s.smtpHost = text("SMTPHost", s.smtpHost);
        s.smtpPort = number("SMTPPort", 25);
        s.smtpUserId = text("SMTPUserID", QString());
        s.smtpPassword = text("SMTPPassword", QString());
        break;
    case 4:
        s.method = CrashSendMethod::Http;
        webKeys(80);
        break;
    case 5:
        s.method = CrashSendMethod::Https;
        webKeys(443);
        break;
    case 6:
        s.method = CrashSendMethod::Ftp;
        webKeys(21);
        break;
    default:
        // Any other method leaves the reporter's settings as they are.
        break;
    }
    // Runs after the switch, when the chosen method's passwords have been read. Those not set are
    // empty and are dropped again.
    s.secrets << s.smtpPassword << s.webPassword << s.archivePassword;
    s.secrets.removeAll(QString());
    return s;
}

void InitErrorReporting()
{
    // The initialiser of a local static runs once, even when several threads arrive together; that
    // is what makes further calls do nothing.
    static const bool done = [] {
        programName() = QFileInfo(plat::System::current().programName()).completeBaseName();
        QvCustomErrorInfo().SetUserName(QStringLiteral("UNKNOWN"));
        QvCustomErrorInfo().SetAgencyName(QStringLiteral("UNKNOWN"));
        // The files are read inside the handler, so each call of it sees their content at that
        // time.
        plat::CrashReporting::setConfigure([](plat::CrashReportSettings &settings) {
            const QString folder = plat::System::current().programFolder();
            settings = ReadErrorReportingSettings(FindErrorReportingIni(folder), programName());
            QString settingsFile;
            try {
                settingsFile = TQuorvaneIni::FindQuorvaneIni(folder, TQuorvaneIni::MobileIniExists(folder));
            } catch (const EIniFileException &) {
            }
            // Must follow the assignment above, which replaces the whole settings object. If the
            // search threw, settingsFile is still empty and no secrets are added.
            settings.secrets << settingsFileSecrets(settingsFile);
        });
        // Passed as a function and not as a list, so the reporter gets the fields as they stand
        // when it calls.
        plat::CrashReporting::setWebFields(&ErrorReportWebFields);
        return true;
    }();
    (void)done;
}
