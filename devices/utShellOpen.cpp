/*
 * Hands a URL to the installed opener or, when none is set, to the desktop's handler, and
 * classifies addresses and files for callers. The opener sits in one static slot that setOpener
 * fills and open reads on every call. open consults neither isWebAddress nor isExecutableType, so
 * a caller that wants to ask the user first must call them before it.
 */
#include "devices/utShellOpen.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSet>

namespace ShellOpen {

namespace {

Opener &installed()
{
    // Built on first use, so it exists even if setOpener runs during another file's static
    // initialisation.
    static Opener opener;
    return opener;
}

} // namespace

bool open(const QUrl &url, QString *error)
{
    // An installed opener decides alone: when it answers false, the desktop is not tried.
    if (installed()) return installed()(url, error);
    if (QDesktopServices::openUrl(url)) return true;
    if (error) *error = QStringLiteral("No program could be started for it.");
    return false;
}

void setOpener(Opener opener) { installed() = std::move(opener); }

bool isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https" || scheme == u"mailto");
}

bool isExecutableType(const QString &fileName)
{
    static const QSet<QString> extensions{
        QStringLiteral("exe"), QStringLiteral("com"), QStringLiteral("bat"), QStringLiteral("cmd"), QStringLiteral("msi"),
        QStringLiteral("scr"), QStringLiteral("pif"), QStringLiteral("vbs"), QStringLiteral("js"), QStringLiteral("jar"),
        QStringLiteral("ps1"), QStringLiteral("sh"), QStringLiteral("bash"), QStringLiteral("csh"), QStringLiteral("py"),
        QStringLiteral("pl"), QStringLiteral("rb"), QStringLiteral("run"), QStringLiteral("bin"), QStringLiteral("appimage"),
        QStringLiteral("desktop"), QStringLiteral("deb"), QStringLiteral("rpm"), QStringLiteral("so"), QStringLiteral("lnk")};
    // suffix() is the part after the last dot, so "report.pdf.EXE" gives "exe" and needs no type
    // detection.
    if (extensions.contains(QFileInfo(fileName).suffix().toLower())) return true;
    static const QStringList kinds{QStringLiteral("application/x-executable"), QStringLiteral("application/x-sharedlib"),
                                   QStringLiteral("application/x-shellscript"), QStringLiteral("application/x-desktop"),
                                   QStringLiteral("application/x-ms-dos-executable")};
    // Catches programs whose name does not give them away, such as one without an extension;
    // inherits also accepts types derived from those listed.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(fileName);
    for (const QString &kind : kinds)
        if (type.inherits(kind)) return true;
    return false;
}

} // namespace ShellOpen
