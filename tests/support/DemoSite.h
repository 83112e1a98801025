#pragma once

#include "database/mksite/Site.h"
#include "foundation/QvConfigInfo.h"
#include "platform/db/Connection.h"
#include "platform/os/System.h"
#include "tests/support/TestSite.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace testsupport {

// A workstation of the demo site: where the program is installed; the user
// and computer are this machine's unless a test names them.
class DemoWorkstation : public plat::System {
public:
    QString folder, user, computer;
    QString userName() const override { return user.isEmpty() ? plat::System::userName() : user; }
    QString computerName() const override { return computer.isEmpty() ? plat::System::computerName() : computer; }
    QString programFolder() const override { return folder; }
    QList<plat::Volume> volumes() const override { return {}; }
};

// Tests on the demo site as the generator makes it, every step included: in a
// temporary folder on SQLite, on the test server on PostgreSQL. makeDemoSite()
// installs the workstation and points m_jail at the site's jail database.
class DemoSiteTest : public ::testing::Test {
protected:
    void makeDemoSite()
    {
        ASSERT_TRUE(m_tmp.isValid());
        parlane::SiteOptions options;
        options.root = m_tmp.path() + QStringLiteral("/demo");
        if (testEngine() == plat::Engine::PostgreSQL) {
            m_pg = std::make_unique<TestSite>();
            options.postgres = TQuorvaneIni::ApplyConnectionStringOverlay(m_pg->connectionString(QStringLiteral("QVADMIN")),
                                                                          QStringLiteral("Initial Catalog="));
            options.force = true;
        }
        m_system.folder = options.root + QStringLiteral("/Quorvane.App/Visit");
        plat::System::setCurrent(&m_system);
        parlane::createSite(options);
        m_jail.setConnectionString(TQvConfigInfo().GetConnectString(QStringLiteral("JAIL")));
    }
    void TearDown() override { plat::System::setCurrent(nullptr); }

    int count(const QString &sql, const plat::ParamList &params = {}) { return m_jail.scalar(sql, params).toInt(); }
    QString text(const QString &sql, const plat::ParamList &params = {}) { return m_jail.scalar(sql, params).toString(); }

    QTemporaryDir m_tmp;
    std::unique_ptr<TestSite> m_pg;
    DemoWorkstation m_system;
    plat::Connection m_jail;
};

} // namespace testsupport
