/*
 * Sets up the state query link of a demo site: the service addresses go to CfgWebServices and a
 * sealed random password to SharedINI. The password step depends on the key file under the site
 * root, which has to exist before anything can be sealed, so it is made first when absent. A
 * failure with the key or the sealing ends the step as a SiteError.
 */
#include "database/mksite/DemoStateQuery.h"

#include "foundation/QvSiteSecret.h"
#include "foundation/QvUniqueID.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

namespace parlane {

void demoStateQuery(OpenSite &site)
{
    plat::Session &s = *site.session;
    // The base ends in a slash because the short paths are added to it as they stand.
    const QString base = QStringLiteral("http://127.0.0.1:8765/");
    const std::pair<const char *, const char *> endpoints[] = {{"CIC_WEB_SERVICE_URL", "cic"},
                                                               {"CONFIG_WEB_SERVICE_URL", "config"},
                                                               {"MESSAGING_WEB_SERVICE_URL", "messaging"},
                                                               {"SWITCH_WEB_SERVICE_URL", "switch"}};
    for (const auto &[name, path] : endpoints)
        s.exec(QStringLiteral("INSERT INTO CfgWebServices (ServiceName, ServiceAddress, UniqueKey) VALUES (?, ?, ?)"),
               {QString::fromLatin1(name), base + QLatin1String(path), GetUniqueID()});

    const QString keyFile = site.root + QStringLiteral("/Quorvane.Cfg/Site.key");
    try {
        // A key file already there is kept, since values sealed with it could not be opened with a
        // new key.
        if (!QFileInfo::exists(keyFile)) {
            QDir().mkpath(QFileInfo(keyFile).absolutePath());
            TQvSiteSecret::WriteNewKeyFile(keyFile);
        }
        static const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
        QString password;
        // The upper bound of bounded is exclusive, so the 62 characters give indexes 0 to 61.
        for (int i = 0; i < 32; ++i) password += alphabet.at(QRandomGenerator::system()->bounded(int(alphabet.size())));
        // Only the sealed form is stored; the plain text is gone when this block ends.
        s.exec(QStringLiteral("INSERT INTO SharedINI (VariableGroup, VariableId, VariableValue, UniqueKey) VALUES ('CIC', 'FallbackPassword', ?, ?)"),
               {TQvSiteSecret::FromFile(keyFile).Seal(password), GetUniqueID()});
    } catch (const EQvSecretError &e) {
        throw SiteError(e.message());
    }
    site.notes << QStringLiteral("The state query link points at the stand-in service parlane-fake-state on port 8765 of this "
                                 "machine; scripts/run starts it with the desk.");
}

} // namespace parlane
