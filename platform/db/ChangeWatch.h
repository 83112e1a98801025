#pragma once

#include "platform/db/Session.h"

#include <QStringList>

namespace plat {

// Whether the tables a list reads may have been written since the list was
// last read through this watch, so that a periodic re-read passes over a list
// that nothing changed (Session::changes). The stamps are taken once, before
// anything is read: a change committed while a list is read is seen at the
// next look. Unknown counts as changed: a list never read, a connection
// opened again, another session.
class ChangeWatch {
public:
    explicit ChangeWatch(QStringList tables) : m_tables(std::move(tables)) {}

    // True when the list must be read again.
    bool changed(const ChangeStamps &now) const
    {
        return !m_read || m_session != now.session || now.of(m_tables) != m_stamp;
    }
    // The list was read after `now` was taken.
    void read(const ChangeStamps &now)
    {
        m_session = now.session;
        m_stamp = now.of(m_tables);
        m_read = true;
    }
    // The next look says changed.
    void forget() { m_read = false; }

    const QStringList &tables() const { return m_tables; }

private:
    QStringList m_tables;
    const Session *m_session = nullptr;
    quint64 m_stamp = 0;
    bool m_read = false;
};

} // namespace plat
