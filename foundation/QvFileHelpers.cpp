/*
 * Independent helpers for icons, file names, the computer's name and a quoted date-time text, with
 * no shared state of their own. The user and computer names come from plat::System, and an
 * unreadable date or time is reported through plat::Prompt. GetUniqueFileName builds on
 * GetTempFolder, which creates the folder as a side effect.
 */
#include "foundation/QvFileHelpers.h"

#include "foundation/utDateTimeFormat.h"
#include "platform/os/System.h"
#include "platform/seam/Prompt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRegularExpression>

QIcon GetAssociatedIcon(const QString &FileName)
{
    const QFileInfo info(FileName);
    const QString ext = info.suffix().toUpper();
    if ((ext == u"ICO" || ext == u"PNG" || ext == u"SVG") && info.exists()) {
        QIcon own(FileName);
        if (!own.isNull()) return own;
    }
    // The type is decided by the name alone, so the file need not exist.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(FileName, QMimeDatabase::MatchExtension);
    QIcon icon = QIcon::fromTheme(type.iconName());
    if (icon.isNull()) icon = QIcon::fromTheme(type.genericIconName());
    if (icon.isNull()) icon = QIcon::fromTheme(QStringLiteral("text-x-generic"));
    // Still a null icon when the theme lacks even the generic one.
    return icon;
}

QString GetTempFolder(bool IncludeTrailingDelimiter)
{
    // A folder of the user's own, so no other account can guess or plant names in it.
    QString user = plat::System::current().userName();
    // Turns "j.doe smith" into "j_doe_smith". A slash is replaced as well, so the name stays a
    // single folder level.
    user.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")), QStringLiteral("_"));
    const QString folder = QDir::temp().filePath(QStringLiteral("parlane-") + (user.isEmpty() ? QStringLiteral("user") : user));
    // The permissions are set on each call, so a folder that already existed gets them too.
    if (QDir().mkpath(folder))
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return IncludeTrailingDelimiter ? folder + u'/' : folder;
}

QString GetUniqueFileName(const QString &FileName, bool InTempFolder)
{
    const QString name = InTempFolder ? GetTempFolder(true) + FileName : FileName;
    if (!QFileInfo::exists(name)) return name;
    const QFileInfo info(name);
    const QString ext = info.suffix();
    // Only the last suffix is split off: "a.tar.gz" gives the stem "a.tar" and then "a.tar
    // (2).gz".
    const QString stem = ext.isEmpty() ? name : name.left(name.size() - ext.size() - 1);
    for (int n = 2;; ++n) {
        const QString tried = stem + QStringLiteral(" (%1)").arg(n) + (ext.isEmpty() ? QString() : u'.' + ext);
        if (!QFileInfo::exists(tried)) return tried;
    }
}

QString GetLocalComputerName()
{
    const QString name = plat::System::current().computerName().trimmed();
    return name.isEmpty() ? QStringLiteral("unknown") : name.left(16);
}

QString ApplicationFileName() { return QCoreApplication::applicationFilePath(); }

std::optional<QString> GetSQLTimeStamp(const QString &DateText, const QString &TimeText, bool EndOfMinute)
{
    QDate date;
    QTime time;
    // A failed reading leaves the default-constructed value, which is invalid and is caught by the
    // check below.
    try {
        date = StrToDateTime(DateText.trimmed()).date();
    } catch (...) {
    }
    try {
        time = StrToDateTime(TimeText.trimmed()).time();
    } catch (...) {
    }
    // A 24-hour time reads whatever the workstation's short time format is.
    for (const char *form : {"H:mm", "H:mm:ss"}) {
        if (time.isValid()) break;
        time = QTime::fromString(TimeText.trimmed(), QLatin1String(form));
    }
    if (!date.isValid() || !time.isValid()) {
        plat::Prompt::current().error(QStringLiteral("The date/time selected is not a valid date/time."));
        return std::nullopt;
    }
    // 5 March 2024 and 14:07 with EndOfMinute give " '2024-03-05 14:07:59' ". Seconds in the
    // entered time are dropped, and the blanks at both ends belong to the result.
    return QStringLiteral(" '") + date.toString(QStringLiteral("yyyy-MM-dd")) + u' ' + time.toString(QStringLiteral("HH:mm")) +
           (EndOfMinute ? QStringLiteral(":59") : QStringLiteral(":00")) + QStringLiteral("' ");
}
