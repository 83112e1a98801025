#pragma once

#include <QString>
#include <functional>

namespace plat {

// The row a lookup list's search box finds for the text typed, among rows
// of `columns` shown texts (`shown(row, column)`): the first row one of whose
// columns begins with the text, else the first row one of whose columns holds
// it, in any case and without the texts' outer blanks; -1 when no row does.
int findLookupRow(int rows, int columns, const std::function<QString(int row, int column)> &shown, const QString &typed);

} // namespace plat
