#pragma once

#include "platform/db/Session.h"

#include <QBuffer>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>

// Helpers of the demo steps of the site generator.
namespace parlane {

// A small generator whose sequence is fixed by its seed on every system
// (the standard distributions are not).
class Dice {
public:
    explicit Dice(std::uint64_t seed) : m_state(seed) {}
    // 0 .. n-1
    int below(int n)
    {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return int((m_state >> 33) % std::uint64_t(n));
    }
    bool chance(int percent) { return below(100) < percent; }
    template <class T>
    const T &pick(const QList<T> &list) { return list.at(below(int(list.size()))); }

private:
    std::uint64_t m_state;
};

// Rows of one table written many to a statement, every value bound; the
// caller flushes the last ones.
class BatchInsert {
public:
    BatchInsert(plat::Session &session, QString table, QStringList columns)
        : m_session(session), m_table(std::move(table)), m_columns(std::move(columns))
    {
    }
    void add(const QVariantList &row)
    {
        m_values += row;
        if (++m_rows == kRowsPerStatement) flush();
    }
    void flush()
    {
        if (m_rows == 0) return;
        const QString marks = u'(' + QStringList(m_columns.size(), QStringLiteral("?")).join(u", ") + u')';
        // Through the engine's own interface: a full batch's statement is prepared
        // once and kept, and SQLite numbers its thousands of '?' without the Qt
        // driver's named placeholders, whose look-up grows with their square.
        m_session.fetchAll(QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                               .arg(m_table, m_columns.join(u", "), QStringList(m_rows, marks).join(u", ")),
                           m_values);
        m_values.clear();
        m_rows = 0;
    }

private:
    static constexpr int kRowsPerStatement = 200;
    plat::Session &m_session;
    QString m_table;
    QStringList m_columns;
    QVariantList m_values;
    int m_rows = 0;
};

// A picture as the JPEG bytes a photograph or logo column holds.
inline QByteArray jpegOf(const QImage &picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPG", 85);
    return bytes;
}

} // namespace parlane
