#pragma once

// For tests of the foundation and above (header only: the support library
// itself does not link the foundation).

#include "foundation/QvConfigInfo.h"
#include "platform/db/Session.h"
#include "tests/support/TestSite.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <memory>
#include <stdexcept>

namespace testsupport {

// A workstation of a test site: a settings file in a folder of its own whose
// base connection names the site, ConnectLib rows for every program database,
// and the configuration object the data modules take.
class SiteConfig {
public:
    // `extraIni` is appended to the settings file (further sections).
    explicit SiteConfig(const TestSite &site, const QString &extraIni = {})
    {
        m_folder = m_tmp.path() + QStringLiteral("/Quorvane.Cfg");
        QDir().mkpath(m_folder);
        m_ini = m_folder + QStringLiteral("/Quorvane.ini");
        QFile f(m_ini);
        if (!f.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write the test settings file");
        f.write(QStringLiteral("[DataProvider]\nConnStr=%1\n[Server]\nServerKey=%2\n%3")
                    .arg(site.connectionString(QStringLiteral("QVADMIN")), serverKey(), extraIni)
                    .toUtf8());
        f.close();

        auto ws = site.newWorkstation();
        QSqlQuery q = ws->exec(QStringLiteral("SELECT COUNT(*) FROM ConnectLib"));
        if (q.next() && q.value(0).toInt() == 0) {
            for (const QString &db : plat::siteDatabases())
                ws->exec(QStringLiteral("INSERT INTO ConnectLib (ProgramID, ConnString, UseInitial) VALUES (?, ?, 0)"),
                         {db, site.connectionString(db)});
        }
        m_config = std::make_unique<TQvConfigInfo>(nullptr, TQuorvaneIni::Load::Later);
        m_config->SetOverrideIniFileName(true);
        m_config->SetQuorvaneIni(m_ini);
        m_config->Loaded();
    }

    static QString serverKey() { return QStringLiteral("0TestServerKey00000001"); }

    TQvConfigInfo &config() { return *m_config; }
    TQvConfigInfo *operator->() { return m_config.get(); }
    // The folder of the settings file, with no separator at the end.
    QString folder() const { return m_folder; }
    QString iniFile() const { return m_ini; }

private:
    QTemporaryDir m_tmp;
    QString m_folder;
    QString m_ini;
    std::unique_ptr<TQvConfigInfo> m_config;
};

} // namespace testsupport
