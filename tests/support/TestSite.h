#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Session.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace testsupport {

// The engine the database tests run on: PostgreSQL when PARLANE_TEST_PG holds a
// connection string for a server (without Initial Catalog), SQLite otherwise.
plat::Engine testEngine();
QString engineName();

// A fresh site with the current schema, made from a template built once per
// process (a copied folder on SQLite, CREATE DATABASE ... TEMPLATE on
// PostgreSQL), dropped again at the end.
class TestSite {
public:
    TestSite();
    ~TestSite();
    TestSite(const TestSite &) = delete;
    TestSite &operator=(const TestSite &) = delete;

    // The connection string of one of the site's databases ("JAIL", "CFG", ...).
    QString connectionString(const QString &catalog = QStringLiteral("JAIL")) const;
    plat::SiteAddress address(const QString &catalog = QStringLiteral("JAIL")) const;
    // The folder of a SQLite site; empty on PostgreSQL.
    QString folder() const { return m_folder; }
    // A private session: another workstation of the same site.
    std::shared_ptr<plat::Session> newWorkstation() const;

private:
    QString m_folder;
    QString m_pgDatabase;
    std::unique_ptr<QTemporaryDir> m_tmp;
};

} // namespace testsupport
