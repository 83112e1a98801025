#pragma once

#include <QHash>
#include <QString>

#include <functional>
#include <optional>

// While one lives on this thread, the site settings and the officer's access
// levels that code asks for one at a time (building a window or a page asks
// for dozens) are read once, each kind in one statement, and answered from that
// read until the outermost one ends: one round trip instead of one per value.
// A value is then as it was at its kind's first read in the scope; a write
// through the module that reads it forgets that kind's read.
class TQvReadTogether {
public:
    TQvReadTogether();
    ~TQvReadTogether();
    TQvReadTogether(const TQvReadTogether &) = delete;
    TQvReadTogether &operator=(const TQvReadTogether &) = delete;

    // Rows by key (key()); a null text for a null value.
    using Rows = QHash<QString, QString>;
    // The rows kept under `source`, read by `read` at its first use in the
    // scope; none when no scope is open, and the caller reads alone. What
    // `read` throws goes to the caller, and the next use reads again.
    static std::optional<Rows> rows(const QString &source, const std::function<Rows()> &read);
    // Forgets what was read under `source` (a write went through it).
    static void forget(const QString &source);
    // The key of a row by its names, which compare without regard to case as
    // the site's names do.
    static QString key(const QString &first, const QString &second);
};
