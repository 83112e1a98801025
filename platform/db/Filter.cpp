/*
 * Turns filter text into a tree of nodes and evaluates that tree against one row at a time. The
 * parser is recursive descent: orExpr calls andExpr, andExpr calls primary, and primary goes back
 * to orExpr inside parentheses, so the depth of the calls carries the precedence. The finished
 * tree is const and held by a shared pointer, so copies of a filter share it. matches walks it
 * through eval, which asks the caller's function for field values and leaves their ordering to
 * compareValues.
 */
#include "platform/db/Filter.h"

#include "platform/db/DbError.h"
#include "platform/db/Value.h"

#include <QDateTime>
#include <QRegularExpression>

namespace plat {

// And and Or use both children, Not uses left alone, and the other kinds are leaves that name a
// field. The operator and the literal matter only to Compare.
struct FilterExpression::Node {
    enum Kind { And, Or, Not, Compare, IsNull, IsNotNull } kind = Compare;
    std::shared_ptr<const Node> left, right;
    QString field;
    QString op;
    QVariant literal;
    // A LIKE's pattern, made once: the filter is asked row after row.
    QRegularExpression like;
};

namespace {

bool isNumeric(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool: return true;
    default: return false;
    }
}

// A LIKE pattern as an expression of the whole text: % and * any run, _ one character.
QRegularExpression likePattern(const QString &pattern)
{
    // The anchors make the pattern cover the whole value, and escaping keeps other characters
    // literal: A.B* becomes ^A\.B.*$, which matches "a.b1" but not "axb1". The dot option lets a
    // run cross line breaks.
    QString re = QStringLiteral("^");
    for (const QChar c : pattern) {
        if (c == u'%' || c == u'*') re += QStringLiteral(".*");
        else if (c == u'_') re += u'.';
        else re += QRegularExpression::escape(QString(c));
    }
    re += u'$';
    return QRegularExpression(re, QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
}

struct Parser {
    QString text;
    qsizetype pos = 0;

    // Being noreturn, it lets literal() and primary() end in a call to it without returning a
    // value.
    [[noreturn]] void fail(const QString &what) const
    {
        throw DbError(QStringLiteral("Filter expression \"%1\": %2").arg(text, what));
    }
    void skip()
    {
        while (pos < text.size() && text[pos].isSpace()) ++pos;
    }
    // Takes a keyword in any case, but only as a whole word: in "ORDER" the letter after OR makes
    // it refuse. On a refusal pos has moved past blanks at most, so callers can try one keyword
    // after another.
    bool word(const char *w)
    {
        skip();
        const QString ws = QString::fromLatin1(w);
        if (text.mid(pos, ws.size()).compare(ws, Qt::CaseInsensitive) != 0) return false;
        const qsizetype end = pos + ws.size();
        if (end < text.size() && (text[end].isLetterOrNumber() || text[end] == u'_')) return false;
        pos = end;
        return true;
    }
    QString identifier()
    {
        skip();
        // Brackets allow names with blanks and names that are keywords: primary() looks for NOT
        // before it reads a field, so a field called NOT has to be written [NOT].
        if (pos < text.size() && text[pos] == u'[') {
            const qsizetype end = text.indexOf(u']', pos);
            if (end < 0) fail(QStringLiteral("missing ]"));
            const QString name = text.mid(pos + 1, end - pos - 1);
            pos = end + 1;
            return name;
        }
        const qsizetype start = pos;
        while (pos < text.size() && (text[pos].isLetterOrNumber() || text[pos] == u'_' || text[pos] == u'.')) ++pos;
        if (pos == start) fail(QStringLiteral("field name expected at %1").arg(start + 1));
        return text.mid(start, pos - start);
    }
    QVariant literal()
    {
        skip();
        if (pos >= text.size()) fail(QStringLiteral("value expected"));
        if (text[pos] == u'\'') {
            QString v;
            ++pos;
            while (true) {
                if (pos >= text.size()) fail(QStringLiteral("unterminated text"));
                if (text[pos] == u'\'') {
                    // A doubled quote is one quote within the text, so 'O''Brien' yields O'Brien.
                    // It has to be tested before a single quote is taken as the end.
                    if (pos + 1 < text.size() && text[pos + 1] == u'\'') {
                        v += u'\'';
                        pos += 2;
                        continue;
                    }
                    ++pos;
                    break;
                }
                v += text[pos++];
            }
            return v;
        }
        if (word("TRUE")) return true;
        if (word("FALSE")) return false;
        if (word("NULL")) return QVariant();
        // Signs, digits and points are gathered first and the conversion judges them: 12 becomes
        // an integer, 12.5 a double, while 1.2.3 or no digits at all ends in the failure below.
        const qsizetype start = pos;
        if (pos < text.size() && (text[pos] == u'-' || text[pos] == u'+')) ++pos;
        while (pos < text.size() && (text[pos].isDigit() || text[pos] == u'.')) ++pos;
        bool ok = false;
        const QString num = text.mid(start, pos - start);
        if (num.contains(u'.')) {
            const double d = num.toDouble(&ok);
            if (ok) return d;
        } else {
            const qlonglong l = num.toLongLong(&ok);
            if (ok) return l;
        }
        fail(QStringLiteral("value expected at %1").arg(start + 1));
    }
    std::shared_ptr<const FilterExpression::Node> primary()
    {
        using N = FilterExpression::Node;
        skip();
        // NOT takes just the next primary, so NOT A = 1 AND B = 2 reads as (NOT A = 1) AND B = 2.
        if (word("NOT")) {
            auto n = std::make_shared<N>();
            n->kind = N::Not;
            n->left = primary();
            return n;
        }
        if (pos < text.size() && text[pos] == u'(') {
            ++pos;
            auto inner = orExpr();
            skip();
            if (pos >= text.size() || text[pos] != u')') fail(QStringLiteral("missing )"));
            ++pos;
            return inner;
        }
        auto n = std::make_shared<N>();
        n->field = identifier();
        skip();
        if (word("IS")) {
            const bool negate = word("NOT");
            if (!word("NULL")) fail(QStringLiteral("NULL expected after IS"));
            n->kind = negate ? N::IsNotNull : N::IsNull;
            return n;
        }
        // The two-character operators come before their one-character beginnings; otherwise <=
        // would be taken as < and the = left over would fail as a value.
        for (const char *op : {"<>", "<=", ">=", "!=", "=", "<", ">"}) {
            const QString o = QString::fromLatin1(op);
            if (text.mid(pos, o.size()) == o) {
                pos += o.size();
                n->op = o == u"!=" ? QStringLiteral("<>") : o;
                n->literal = literal();
                // An ordinary comparison is false for a null field, so = NULL is turned into a
                // null test and <> NULL into its opposite.
                if (n->literal.isNull()) n->kind = n->op == u"=" ? N::IsNull : N::IsNotNull;
                return n;
            }
        }
        if (word("LIKE")) {
            n->op = QStringLiteral("LIKE");
            n->literal = literal();
            n->like = likePattern(n->literal.toString());
            return n;
        }
        fail(QStringLiteral("comparison expected after %1").arg(n->field));
    }
    std::shared_ptr<const FilterExpression::Node> andExpr()
    {
        auto l = primary();
        // The loop builds a chain leaning left: A AND B AND C becomes ((A AND B) AND C), and eval
        // stops at the first false operand.
        while (word("AND")) {
            auto n = std::make_shared<FilterExpression::Node>();
            n->kind = FilterExpression::Node::And;
            n->left = l;
            n->right = primary();
            l = n;
        }
        return l;
    }
    std::shared_ptr<const FilterExpression::Node> orExpr()
    {
        auto l = andExpr();
        // Each operand is a whole AND chain, so A = 1 OR B = 2 AND C = 3 groups the last two
        // comparisons first.
        while (word("OR")) {
            auto n = std::make_shared<FilterExpression::Node>();
            n->kind = FilterExpression::Node::Or;
            n->left = l;
            n->right = andExpr();
            l = n;
        }
        return l;
    }
};

bool eval(const FilterExpression::Node &n, const FilterExpression::FieldValue &valueOf)
{
    using N = FilterExpression::Node;
    switch (n.kind) {
    case N::And: return eval(*n.left, valueOf) && eval(*n.right, valueOf);
    case N::Or: return eval(*n.left, valueOf) || eval(*n.right, valueOf);
    case N::Not: return !eval(*n.left, valueOf);
    case N::IsNull: {
        const QVariant v = valueOf(n.field);
        return v.isNull() || !v.isValid();
    }
    case N::IsNotNull: {
        const QVariant v = valueOf(n.field);
        return !(v.isNull() || !v.isValid());
    }
    case N::Compare: {
        const QVariant v = valueOf(n.field);
        // A null field fails each comparison, <> included. NOT merely inverts that result, so for
        // a null STATUS the test STATUS <> 2 is false but NOT STATUS = 2 is true.
        if (v.isNull() || !v.isValid()) return false;
        if (n.op == u"LIKE") return n.like.match(v.toString()).hasMatch();
        const int c = compareValues(v, n.literal);
        if (n.op == u"=") return c == 0;
        if (n.op == u"<>") return c != 0;
        if (n.op == u"<") return c < 0;
        if (n.op == u">") return c > 0;
        if (n.op == u"<=") return c <= 0;
        return c >= 0;
    }
    }
    return false;
}

} // namespace

int compareValues(const QVariant &a, const QVariant &b, bool caseInsensitive)
{
    const bool an = a.isNull() || !a.isValid();
    const bool bn = b.isNull() || !b.isValid();
    // Two nulls are equal, and a null sorts before a value.
    if (an || bn) return an == bn ? 0 : (an ? -1 : 1);
    // One Money side is enough: the other is read from its text and both are compared as whole
    // cents. Tested ahead of the numeric branch, so an amount set against a plain number is not
    // compared as doubles.
    if (a.metaType().id() == qMetaTypeId<Money>() || b.metaType().id() == qMetaTypeId<Money>()) {
        auto cents = [](const QVariant &v) {
            if (v.metaType().id() == qMetaTypeId<Money>()) return v.value<Money>().cents();
            return Money::parse(v.toString()).cents();
        };
        const auto x = cents(a), y = cents(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    const int at = a.metaType().id();
    const int bt = b.metaType().id();
    // A date without a time counts as midnight, so it comes before a date-time of 08:00 on the
    // same day and does not equal it.
    if (at == QMetaType::QDateTime || bt == QMetaType::QDateTime || at == QMetaType::QDate || bt == QMetaType::QDate) {
        auto dt = [](const QVariant &v) {
            if (v.metaType().id() == QMetaType::QDateTime) return v.toDateTime();
            if (v.metaType().id() == QMetaType::QDate) return QDateTime(v.toDate(), QTime(0, 0));
            return Values::parseDateTime(v.toString());
        };
        const QDateTime x = dt(a), y = dt(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // One numeric side is enough if both convert: the text "10" against the number 9 compares as
    // 10 > 9. If either does not convert, as with the text "true" against a boolean, the text
    // comparison below decides.
    if (isNumeric(a) || isNumeric(b)) {
        bool okA = false, okB = false;
        const double x = a.toDouble(&okA), y = b.toDouble(&okB);
        if (okA && okB) return x < y ? -1 : (x > y ? 1 : 0);
    }
    // Only the sign of this result has a meaning; callers must not expect exactly -1 or 1.
    return QString::compare(a.toString(), b.toString(), caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
}

FilterExpression FilterExpression::parse(const QString &text)
{
    FilterExpression f;
    // Blank text leaves the root null, which matches() takes as a filter that lets each row
    // through.
    if (text.trimmed().isEmpty()) return f;
    Parser p{text};
    f.m_root = p.orExpr();
    p.skip();
    // orExpr stops at the first thing it cannot join on. Without this check, A = 1 B = 2 would be
    // accepted and its second comparison silently dropped.
    if (p.pos < text.size()) p.fail(QStringLiteral("unexpected text at %1").arg(p.pos + 1));
    return f;
}

bool FilterExpression::matches(const FieldValue &valueOf) const
{
    return !m_root || eval(*m_root, valueOf);
}

} // namespace plat
