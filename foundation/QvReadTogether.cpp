/*
 * Keeps one cache per thread, created by the outermost scope object and deleted when the depth
 * counter returns to zero.
 */
#include "foundation/QvReadTogether.h"

namespace {

thread_local int t_depth = 0;
thread_local QHash<QString, TQvReadTogether::Rows> *t_read = nullptr;

} // namespace

TQvReadTogether::TQvReadTogether()
{
    if (t_depth++ == 0) t_read = new QHash<QString, Rows>();
}

TQvReadTogether::~TQvReadTogether()
{
    if (--t_depth == 0) {
        delete t_read;
        t_read = nullptr;
    }
}

std::optional<TQvReadTogether::Rows> TQvReadTogether::rows(const QString &source, const std::function<Rows()> &read)
{
    if (!t_read) return std::nullopt;
    if (const auto it = t_read->constFind(source); it != t_read->constEnd()) return it.value();
    return t_read->insert(source, read()).value();
}

void TQvReadTogether::forget(const QString &source)
{
    if (t_read) t_read->remove(source);
}

// The separator character keeps pairs apart that would otherwise join alike, such as "ab", "c" and
// "a", "bc".
QString TQvReadTogether::key(const QString &first, const QString &second)
{
    return first.toLower() + QChar(28) + second.toLower();
}
