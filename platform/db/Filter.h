#pragma once

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

namespace plat {

// A client filter written as text: comparisons of fields with literals joined
// by AND, OR and NOT, with parentheses. `NAME = 'Smith' AND PRIMARY = TRUE`,
// `STATUS <> 2`, `EXPIRED IS NULL`. Names and text compare without regard to case.
class FilterExpression {
public:
    using FieldValue = std::function<QVariant(const QString &)>;

    FilterExpression() = default;
    // Throws DbError on text it cannot read.
    static FilterExpression parse(const QString &text);
    bool isEmpty() const { return !m_root; }
    bool matches(const FieldValue &valueOf) const;

    struct Node;

private:
    std::shared_ptr<const Node> m_root;
};

// Compares two field values the way the filters and Locate do: numbers as
// numbers, date-times as date-times, text without regard to case.
int compareValues(const QVariant &a, const QVariant &b, bool caseInsensitive = true);

} // namespace plat
