/*
 * Holds a saved search, picks a free default name, and turns search text into a storable form and
 * back. The encoder and decoder must change together, as each relies on the other's escapes.
 */
#include "foundation/utSavedSearch.h"

#include "foundation/QvUniqueID.h"

TQvSavedSearch::TQvSavedSearch(const QString &AStateStr, const QString &ASummary)
    : TQvSavedSearch(AStateStr, GetUniqueID(), ASummary)
{
}

TQvSavedSearch::TQvSavedSearch(const QString &AStateStr, const QString &AUniqueKey, const QString &ASummary)
    : StateStr(AStateStr), Summary(ASummary), UniqueKey(AUniqueKey)
{
}

QString NextSavedSearchName(const QStringList &names)
{
    // Gaps are filled: with "Search 1" and "Search 3" taken, the result is "Search 2".
    for (int n = 1;; ++n) {
        const QString name = QStringLiteral("Search %1").arg(n);
        if (!names.contains(name, Qt::CaseInsensitive)) return name;
    }
}

QString EncodeSearchState(const QString &state)
{
    QString out;
    out.reserve(state.size() + 16);
    for (const QChar c : state) {
        // Doubling the backslash keeps a literal \x41 in the text from decoding as "A".
        if (c == u'\\') out += QStringLiteral("\\\\");
        else if (c.unicode() < 0x20 && c != u'\t' && c != u'\r' && c != u'\n')
            out += QStringLiteral("\\x") + QString::number(c.unicode(), 16).rightJustified(2, u'0').toUpper();
        else out += c;
    }
    return out;
}

QString DecodeSearchState(const QString &stored)
{
    QString out;
    out.reserve(stored.size());
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const QChar c = stored[i];
        if (c == u'\\' && i + 1 < stored.size()) {
            if (stored[i + 1] == u'\\') {
                out += u'\\';
                ++i;
                continue;
            }
            if (stored[i + 1] == u'x' && i + 3 < stored.size()) {
                bool ok = false;
                const int code = stored.mid(i + 2, 2).toInt(&ok, 16);
                if (ok) {
                    out += QChar(code);
                    i += 3;
                    continue;
                }
            }
        }
        // An incomplete or unknown escape, such as a final backslash, stays as text.
        out += c;
    }
    return out;
}
