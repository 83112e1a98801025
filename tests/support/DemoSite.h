#pragma once

#include "database/mksite/Site.h"
#include "foundation/QvConfigInfo.h"
#include "platform/db/Connection.h"
#include "platform/os/Clock.h"
#include "platform/os/System.h"
#include "tests/support/TestSite.h"

#include <QFile>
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
// temporary folder on SQLite, on the test server on PostgreSQL. The generator
// runs once per test run for each clock minute, workstation user and test
// program; each test gets a copy of its own. makeDemoSite() installs the
// workstation and points m_jail at the site's jail database.
class DemoSiteTest : public ::testing::Test {
protected:
    void makeDemoSite()
    {
        plat::System::setCurrent(&m_system);
        const SiteTemplate &made = demoTemplate();
        m_site = std::make_unique<TestSite>(made);
        parlane::SiteOptions options;
        options.root = m_site->root();
        if (testEngine() == plat::Engine::PostgreSQL) options.postgres = m_site->connectionString(QString());
        m_system.folder = options.root + QStringLiteral("/Quorvane.App/Visit");
        parlane::placeCopiedSite(options, readResult(made.folder));
        m_jail.setConnectionString(TQvConfigInfo().GetConnectString(QStringLiteral("JAIL")));
    }
    void TearDown() override { plat::System::setCurrent(nullptr); }

    int count(const QString &sql, const plat::ParamList &params = {}) { return m_jail.scalar(sql, params).toInt(); }
    QString text(const QString &sql, const plat::ParamList &params = {}) { return m_jail.scalar(sql, params).toString(); }

    std::unique_ptr<TestSite> m_site;
    DemoWorkstation m_system;
    plat::Connection m_jail;

private:
    // The generator's answer is kept beside the template: the settings sections
    // and the notes, parted by a NUL character.
    static QString resultFile() { return QStringLiteral("/site-result"); }
    static void writeResult(const QString &folder, const parlane::SiteResult &r)
    {
        QFile f(folder + resultFile());
        if (!f.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot keep the demo site's notes");
        f.write(QStringList{r.settings, r.notes.join(u'\n')}.join(QChar(0)).toUtf8());
    }
    static parlane::SiteResult readResult(const QString &folder)
    {
        QFile f(folder + resultFile());
        if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read the demo site's notes");
        const QStringList parts = QString::fromUtf8(f.readAll()).split(QChar(0));
        parlane::SiteResult r;
        r.settings = parts.value(0);
        r.notes = parts.value(1).split(u'\n');
        return r;
    }
    // What the demo rows depend on beyond the schema: the generator's code, the
    // clock to the minute, and who runs it on which workstation.
    const SiteTemplate &demoTemplate()
    {
        const QDateTime now = plat::Clock::current().now();
        const QString dependsOn = QStringList{programStamp(), now.toString(QStringLiteral("yyyy-MM-dd HH:mm")), m_system.userName(),
                                              m_system.computerName()}
                                      .join(u'|');
        return siteTemplate(QStringLiteral("demo"), QStringLiteral("/Data"), dependsOn, [](const QString &folder, const QString &pg) {
            parlane::SiteOptions options;
            options.root = folder;
            options.postgres = pg;
            writeResult(folder, parlane::createSite(options));
        });
    }
};

} // namespace testsupport
