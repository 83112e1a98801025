#pragma once

#include <QString>
#include <QVariantList>
#include <functional>

namespace plat {

// Told of every statement a session runs (exec, fetchAll, fetchBytes): the
// SQL with positional marks and its values, in the order run. Benchmarks
// record what a screen runs to run it again bare, and tests count statements;
// the program never sets one.
using StatementObserver = std::function<void(const QString &sql, const QVariantList &values)>;
void setStatementObserver(StatementObserver observer);

} // namespace plat
