/*
 * Finds and replaces pieces of SQL text without parsing the language. scan makes a copy of equal
 * length with quotes and comments masked, plus the parenthesis depth of each character, so a
 * position found in the copy is valid in the original too. Placeholders, numbered marks and
 * top-level keywords are looked for in that copy, while the output is cut from the original text.
 * The ORDER BY and table functions build on findTopLevel. Nothing is kept between calls but
 * compiled expressions.
 */
#include "platform/db/SqlText.h"

#include <QHash>
#include <QRegularExpression>

namespace plat::SqlText {

namespace {

// The text with quoted strings, quoted names and comments blanked out (so no
// keyword or placeholder is found inside them) and the parenthesis depth of
// every character.
struct Scan {
    QString masked;
    QList<int> depth;
};

Scan scan(const QString &sql)
{
    Scan s;
    s.masked = sql;
    s.depth.resize(sql.size());
    int depth = 0;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    // The filler character is neither a letter, a digit nor white space, so it cannot become part
    // of a name or join two words of a keyword. The test against n matters for an unclosed quote,
    // where the end passed in is n + 1.
    auto blank = [&](qsizetype from, qsizetype to) {
        for (qsizetype k = from; k < to && k < n; ++k) {
            s.masked[k] = QChar(0x1);
            s.depth[k] = depth;
        }
    };
    while (i < n) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') {
            qsizetype j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    // A doubled quote stands for one quote inside the text, so 'it''s' is a single
                    // string and the scan goes on behind the pair.
                    if (j + 1 < n && sql[j + 1] == c) { j += 2; continue; }
                    break;
                }
                ++j;
            }
            blank(i, j + 1);
            i = j + 1;
            continue;
        }
        if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            qsizetype j = sql.indexOf(u'\n', i);
            if (j < 0) j = n;
            // The line break itself is not masked and still separates the words around the
            // comment.
            blank(i, j);
            i = j;
            continue;
        }
        if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            qsizetype j = sql.indexOf(QStringLiteral("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            blank(i, j);
            i = j;
            continue;
        }
        if (c == u'(') {
            // A parenthesis has the depth of the text around it: "a(b)c" gives 0, 0, 1, 0, 0.
            s.depth[i] = depth;
            ++depth;
            ++i;
            continue;
        }
        if (c == u')') {
            // A closing parenthesis too many must not push the depth below 0, or later keywords
            // would no longer count as top level.
            depth = qMax(0, depth - 1);
            s.depth[i] = depth;
            ++i;
            continue;
        }
        s.depth[i] = depth;
        ++i;
    }
    return s;
}

bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

QList<Placeholder> placeholders(const QString &sql, QChar sign)
{
    QList<Placeholder> out;
    const Scan s = scan(sql);
    const QString &m = s.masked;
    const qsizetype n = m.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (m[i] != sign) continue;
        if (sign == u':') {
            // `::type` casts and `a:b` inside names are not parameters.
            if (i + 1 < n && m[i + 1] == u':') { ++i; continue; }
            if (i > 0 && (m[i - 1] == u':')) continue;
        }
        // A double && is an operator, and both signs are skipped.
        if (sign == u'&' && i + 1 < n && m[i + 1] == u'&') { ++i; continue; }
        qsizetype j = i + 1;
        while (j < n && isNameChar(m[j])) ++j;
        // A sign without a name, or followed by a digit as in "[1:2]", is no placeholder.
        if (j == i + 1 || m[i + 1].isDigit()) continue;
        // For ":ID" at position 5 this gives start 5, length 3 and the name ID.
        out.append({i, j - i, sql.mid(i + 1, j - i - 1)});
        // The loop adds one, so the search goes on right behind the name.
        i = j - 1;
    }
    return out;
}

} // namespace

QList<Placeholder> parameters(const QString &sql) { return placeholders(sql, u':'); }
QList<Placeholder> macros(const QString &sql) { return placeholders(sql, u'&'); }

// A name used twice is listed twice: "a = :X OR b = :X" becomes "a = ? OR b = ?" with the names X,
// X, so values can be bound by place. The names are added to what the list already holds, and a
// null pointer is allowed.
QString toPositional(const QString &sql, QStringList *names)
{
    const auto ps = parameters(sql);
    QString out;
    out.reserve(sql.size());
    qsizetype last = 0;
    for (const auto &p : ps) {
        out += QStringView(sql).mid(last, p.start - last);
        out += u'?';
        if (names) names->append(p.name);
        last = p.start + p.length;
    }
    out += QStringView(sql).mid(last);
    return out;
}

QString toNumbered(const QString &sql)
{
    const Scan s = scan(sql);
    QString out;
    out.reserve(sql.size() + 8);
    int n = 0;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        // The mark is looked up in the masked text: "a = ? AND b = '?'" becomes "a = $1 AND b =
        // '?'".
        if (s.masked[i] == u'?') out += u'$' + QString::number(++n);
        else out += sql[i];
    }
    return out;
}

QString expandMacros(const QString &sql, const std::function<QString(const QString &)> &valueOf)
{
    const auto ms = macros(sql);
    if (ms.isEmpty()) return sql;
    QString out;
    qsizetype last = 0;
    for (const auto &m : ms) {
        out += QStringView(sql).mid(last, m.start - last);
        // The value goes in as it is and is not searched again, so a macro inside a value stays
        // unexpanded. valueOf is asked once for each appearance.
        out += valueOf(m.name);
        last = m.start + m.length;
    }
    out += QStringView(sql).mid(last);
    return out;
}

qsizetype findTopLevel(const QString &sql, const QString &keyword, qsizetype from)
{
    // The whole text is scanned even when from is beyond the start, because depth has to be
    // counted from the first character.
    const Scan s = scan(sql);
    // A keyword's expression is made once (per thread): making and compiling
    // one costs far more than matching it, and the same few keywords are
    // looked for again with every sorted list.
    thread_local QHash<QString, QRegularExpression> made;
    auto found = made.constFind(keyword);
    if (found == made.cend()) {
        QString pattern = QRegularExpression::escape(keyword.simplified());
        // escape() puts a backslash before the blank, and that pair is what gets replaced: "ORDER
        // BY" becomes ORDER\s+BY.
        pattern.replace(QStringLiteral("\\ "), QStringLiteral("\\s+"));
        // The look-behind also rejects a dot, so a column written t.limit is not taken for the
        // keyword; my_limit and limits fail as well.
        found = made.insert(keyword, QRegularExpression(QStringLiteral("(?<![\\w.])") + pattern + QStringLiteral("(?![\\w])"),
                                                        QRegularExpression::CaseInsensitiveOption));
    }
    const QRegularExpression &re = *found;
    auto it = re.globalMatch(s.masked, from);
    while (it.hasNext()) {
        const auto m = it.next();
        // Matches at a greater depth belong to subqueries and are passed over.
        if (s.depth[m.capturedStart()] == 0) return m.capturedStart();
    }
    return -1;
}

namespace {
// End of the ORDER BY clause: a top-level LIMIT/OFFSET/FOR after it, or the end.
qsizetype clauseEnd(const QString &sql, qsizetype from)
{
    qsizetype end = sql.size();
    for (const char *kw : {"LIMIT", "OFFSET", "FOR UPDATE"}) {
        const qsizetype p = findTopLevel(sql, QString::fromLatin1(kw), from);
        // The earliest of the three wins, since LIMIT and OFFSET may come in either order.
        if (p >= 0 && p < end) end = p;
    }
    return end;
}
} // namespace

QString orderBy(const QString &sql)
{
    const qsizetype p = findTopLevel(sql, QStringLiteral("ORDER BY"));
    if (p < 0) return {};
    static const QRegularExpression head(QStringLiteral("^ORDER\\s+BY\\s*"), QRegularExpression::CaseInsensitiveOption);
    const qsizetype end = clauseEnd(sql, p);
    QString clause = sql.mid(p, end - p);
    // Removes the keyword at the start: "SELECT a FROM t ORDER BY a DESC LIMIT 5" gives "a DESC".
    clause.remove(head);
    return clause.trimmed();
}

QString withOrderBy(const QString &sql, const QString &order)
{
    const QString trimmedOrder = order.trimmed();
    const qsizetype p = findTopLevel(sql, QStringLiteral("ORDER BY"));
    QString head;
    QString tail;
    if (p >= 0) {
        const qsizetype end = clauseEnd(sql, p);
        head = sql.left(p);
        tail = sql.mid(end);
    } else {
        // No ORDER BY yet: it goes before a top-level LIMIT, or at the end.
        const qsizetype end = clauseEnd(sql, 0);
        head = sql.left(end);
        tail = sql.mid(end);
    }
    // Trailing blanks go, so that setting the order again and again does not pile up empty lines.
    while (head.endsWith(u' ') || head.endsWith(u'\n') || head.endsWith(u'\r') || head.endsWith(u'\t'))
        head.chop(1);
    if (trimmedOrder.isEmpty()) return tail.isEmpty() ? head : head + u'\n' + tail.trimmed();
    // With the order "a", "SELECT a FROM t LIMIT 5" becomes three lines: SELECT a FROM t, ORDER BY
    // a, LIMIT 5.
    QString out = head + QStringLiteral("\nORDER BY ") + trimmedOrder;
    if (!tail.trimmed().isEmpty()) out += u'\n' + tail.trimmed();
    return out;
}

QString qualifiedUpdateTable(const QString &sql)
{
    // A FROM in a subquery of the select list lies deeper and is not taken.
    const qsizetype p = findTopLevel(sql, QStringLiteral("FROM"));
    if (p < 0) return {};
    static const QRegularExpression re(QStringLiteral("^FROM\\s+([A-Za-z_][\\w]*(?:\\.{1,2}[A-Za-z_][\\w]*)*)"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(QStringView(sql).mid(p));
    // A subquery or a quoted name after FROM does not fit the pattern and gives an empty name.
    if (!m.hasMatch()) return {};
    QString name = m.captured(1);
    // The form with an empty middle part, db..T, becomes db.T.
    name.replace(QStringLiteral(".."), QStringLiteral("."));
    return name;
}

QString updateTable(const QString &sql)
{
    const QString q = qualifiedUpdateTable(sql);
    const qsizetype dot = q.lastIndexOf(u'.');
    // Without a dot the name is returned whole, which also covers the empty one.
    return dot < 0 ? q : q.mid(dot + 1);
}

bool isIdentifier(const QString &name, bool allowQualified)
{
    // Only ASCII letters count here, whereas isNameChar accepts letters of any script.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    static const QRegularExpression qualified(QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*\\.)?[A-Za-z_][A-Za-z0-9_]*$"));
    return (allowQualified ? qualified : plain).match(name).hasMatch();
}

} // namespace plat::SqlText
