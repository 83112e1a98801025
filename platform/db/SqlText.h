#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace plat {

// Reads SQL text the way the server would: quoted strings, quoted names and
// comments are skipped, parentheses nest. Only text the program edits at run
// time goes through here; nothing is translated between dialects.
namespace SqlText {

struct Placeholder {
    qsizetype start = 0; // position of ':' or '&'
    qsizetype length = 0; // with the sign
    QString name;
};

// `:NAME` parameters outside quotes and comments; `::` casts are not parameters.
QList<Placeholder> parameters(const QString &sql);
// `&NAME` macros outside quotes and comments.
QList<Placeholder> macros(const QString &sql);

// Replaces every `:NAME` by `?`, giving the names in order of appearance.
QString toPositional(const QString &sql, QStringList *names);

// Replaces `?` marks outside quotes and comments by $1, $2, ... (PostgreSQL's form).
QString toNumbered(const QString &positionalSql);

// Fills `&NAME` macros; an unknown macro becomes empty text.
QString expandMacros(const QString &sql, const std::function<QString(const QString &)> &valueOf);

// Position of a keyword at nesting depth 0 (outside quotes, comments and
// parentheses), or -1. Multi-word keywords ("ORDER BY") match any white space.
qsizetype findTopLevel(const QString &sql, const QString &keyword, qsizetype from = 0);

// The text of the top-level ORDER BY clause without the words ORDER BY.
QString orderBy(const QString &sql);
// Replaces (or adds, or with an empty text removes) the top-level ORDER BY.
QString withOrderBy(const QString &sql, const QString &orderBy);

// The first table named after the top-level FROM, without schema, or empty.
QString updateTable(const QString &sql);
// The same with its qualifier as written (for example CFG.CfgReports).
QString qualifiedUpdateTable(const QString &sql);

// A plain identifier: letters, digits and underscore, not starting with a digit,
// optionally qualified once by a database name.
bool isIdentifier(const QString &name, bool allowQualified = false);

} // namespace SqlText
} // namespace plat
