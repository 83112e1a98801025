#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Session.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace testsupport {

// A statement's one parameter, as the tests of the desk write them.
inline plat::ParamList p(const QString &name, const QVariant &value) { return {{name, value}}; }

// The engine the database tests run on: PostgreSQL when PARLANE_TEST_PG holds a
// connection string for a server (without Initial Catalog), SQLite otherwise.
plat::Engine testEngine();
QString engineName();

// A site made once per test run and copied for every test that asks for it,
// kept in a cache folder beside the test programs: on SQLite a folder with the
// databases, on PostgreSQL a database of the test server (its name also says
// which server run made it) and a folder for the rest. One test process makes
// it while the others wait on a file lock.
struct SiteTemplate {
    QString folder;
    // Where the SQLite databases are below `folder` ("" or "/Data").
    QString dataPath;
    QString pgDatabase;
};

// `make` fills a fresh template: its folder, and on PostgreSQL an empty database
// (the connection string, without Initial Catalog; empty on SQLite). The
// template is named by `name`, and made again when the schema or `dependsOn`
// (whatever else the rows depend on) changes.
using SiteMaker = std::function<void(const QString &folder, const QString &pgConnection)>;
const SiteTemplate &siteTemplate(const QString &name, const QString &dataPath, const QString &dependsOn, const SiteMaker &make);

// The test program's file and time: a template of rows made by the program's
// own code depends on it.
QString programStamp();

// A fresh site of its own for one test, copied from a template (by default the
// current schema without rows), dropped again at the end.
class TestSite {
public:
    TestSite();
    explicit TestSite(const SiteTemplate &from);
    ~TestSite();
    TestSite(const TestSite &) = delete;
    TestSite &operator=(const TestSite &) = delete;

    // The connection string of one of the site's databases ("JAIL", "CFG", ...).
    QString connectionString(const QString &catalog = QStringLiteral("JAIL")) const;
    plat::SiteAddress address(const QString &catalog = QStringLiteral("JAIL")) const;
    // The folder of a SQLite site's databases; empty on PostgreSQL.
    QString folder() const { return m_folder; }
    // The copy of the template's folder (on both engines).
    QString root() const { return m_root; }
    // A private session: another workstation of the same site.
    std::shared_ptr<plat::Session> newWorkstation() const;

    // PostgreSQL: ends the desk's server session, as a restart of the server
    // or an administrator does, and waits until the server has let it go.
    void endServerSession(const plat::Session &desk) const;
    // Another workstation changes the site while `desk` has lost its
    // connection to it: on PostgreSQL the desk's server session is ended (as
    // a restart of the server does) and the statements run on another
    // session; on SQLite they run on a copy of the site whose jail file then
    // replaces the desk's (as a restore does). Either way the desk's record
    // locks lapse, and its next command opens its connection again.
    void changeWhileAway(const plat::Session &desk, const QStringList &statements) const;
    // PostgreSQL: the site's server as if gone (a stopped server, a pulled
    // cable): every session of the site is ended and no new one is let in,
    // until it is back.
    void setServerGone(bool gone) const;

private:
    QString m_root;
    QString m_folder;
    QString m_pgDatabase;
    std::unique_ptr<QTemporaryDir> m_tmp;
};

} // namespace testsupport
