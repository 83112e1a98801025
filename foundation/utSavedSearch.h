#pragma once

#include <QString>
#include <QStringList>

// One saved search of the saved-search list: its search text, summary and key.
class TQvSavedSearch {
public:
    // A new saved search with a new unique key.
    TQvSavedSearch(const QString &AStateStr, const QString &ASummary);
    TQvSavedSearch(const QString &AStateStr, const QString &AUniqueKey, const QString &ASummary);

    QString StateStr;
    QString Summary;
    QString UniqueKey;
};

// The name of a new saved search: the first of "Search 1", "Search 2", ...
// that none of the names has (compared without regard to case).
QString NextSavedSearchName(const QStringList &names);

// A search text as it is stored: the control characters that mark its items
// cannot go to the database as they are, so they are written as \xHH (and a
// backslash as \\). Decoding gives the text back; a text without escapes
// decodes as itself.
QString EncodeSearchState(const QString &state);
QString DecodeSearchState(const QString &stored);
