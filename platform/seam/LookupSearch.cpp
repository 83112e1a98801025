/*
 * Searches the rows once, top down, for the text typed.
 */
#include "platform/seam/LookupSearch.h"

namespace plat {

int findLookupRow(int rows, int columns, const std::function<QString(int row, int column)> &shown, const QString &typed)
{
    const QString wanted = typed.trimmed();
    if (wanted.isEmpty()) return -1;
    int holding = -1;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const QString text = shown(r, c).trimmed();
            if (text.startsWith(wanted, Qt::CaseInsensitive)) return r;
            // Remembered only, as a later row may still begin with the text: for "an", Banana
            // above Anna gives Anna's row.
            if (holding < 0 && text.contains(wanted, Qt::CaseInsensitive)) holding = r;
        }
    }
    return holding;
}

} // namespace plat
