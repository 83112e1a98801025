/*
 * Decides whether a list has to be read again by comparing its present statement, parameter values
 * and day, and the change stamps, with those kept from the last read. Without a connection it
 * reads each time.
 */
#include "recordview/RecordReread.h"

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/os/Clock.h"

TRecordReread::TReadWith TRecordReread::ReadWith(const plat::Dataset &List)
{
    TReadWith with;
    with.List = &List;
    with.Sql = List.finalSql();
    for (const plat::Param &p : List.params()) with.Values.append({p.name, p.value});
    with.Day = plat::Clock::current().today();
    return with;
}

bool TRecordReread::Reread(plat::Dataset &List, const TValues &Wanted, const std::function<void()> &Read)
{
    plat::Connection *connection = List.connection();
    if (!connection) {
        Read();
        return true;
    }
    plat::Session &session = connection->session();
    // The changes known before the read: one committed while it reads is seen next time.
    const plat::ChangeStamps now = session.changes();
    bool due = !List.isActive() || session.transactionDepth() > 0 || m_watch.changed(now) || ReadWith(List) != m_read;
    for (const auto &[name, value] : Wanted) {
        const plat::Param *p = List.params().find(name);
        due = due || !p || p->value != value;
    }
    if (!due) return false;
    // Forgetting first means that a Read that throws leaves the next call due.
    m_watch.forget();
    Read();
    // Taken after Read, which may itself have set new parameters.
    m_read = ReadWith(List);
    m_watch.read(now);
    return true;
}
