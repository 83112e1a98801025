#pragma once

#include "platform/db/Session.h"

#include <QString>
#include <QStringList>

namespace plat {

// What a snapshot of a SQLite site wrote.
struct SqliteSnapshot {
    QStringList files; // the database files written, in the site's order
    qint64 bytes = 0;
    int attempts = 0;  // how often the files' read locks were sought
};

// Copies every database file of the SQLite site at `address` into the folder
// `toFolder` (made when missing; a file of the same name there is replaced)
// as one snapshot, while desks keep working: the files are opened as a desk
// opens them, a read lock is taken on each in the order a commit takes them,
// and each is copied page by page inside that one read. A commit over
// several files is therefore in every copy or in none. A desk's commit waits
// for the copy; the snapshot never waits on a desk while holding a lock: a
// file that is being committed gives up the locks taken and tries again, for
// up to `waitMs`, after which it throws SiteRefusal. Throws DbError when a
// file cannot be read or written.
SqliteSnapshot snapshotSqliteSite(const SiteAddress &address, const QString &toFolder, int waitMs = 15000);

} // namespace plat
