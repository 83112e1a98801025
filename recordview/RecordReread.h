#pragma once

#include "platform/db/ChangeWatch.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <utility>

namespace plat {
class Dataset;
}

// A list of the record window read again when its tab comes in front, only
// when that could show something else: the rows it holds are what is stored
// unless a table it reads was written since it was read through this
// (plat::ChangeWatch: PostgreSQL tells the tables, SQLite any write to the
// site), a day began (the lists bind today, the booking row counts the days
// to it), it was closed or opened with another statement or other values
// since, or a transaction is open (its writes are told when it ends).
class TRecordReread {
public:
    using TValues = QList<std::pair<QString, QVariant>>;
    explicit TRecordReread(QStringList Tables) : m_watch(std::move(Tables)) {}

    // Runs Read, which reads List again with the parameters Wanted, when it
    // could read other rows than those List holds. True when it ran.
    bool Reread(plat::Dataset &List, const TValues &Wanted, const std::function<void()> &Read);
    // The next Reread reads.
    void Forget() { m_watch.forget(); }

private:
    // What List was read with, to tell whether it was opened otherwise since.
    struct TReadWith {
        const plat::Dataset *List = nullptr;
        QString Sql;
        TValues Values;
        QDate Day;
        bool operator==(const TReadWith &) const = default;
    };
    static TReadWith ReadWith(const plat::Dataset &List);

    plat::ChangeWatch m_watch;
    TReadWith m_read;
};
