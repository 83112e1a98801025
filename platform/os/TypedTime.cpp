/*
 * Matches the typed text against one anchored pattern, then checks the ranges that the pattern
 * leaves open. Text that fails either step gives an empty result, and typedTimeRefusal words the
 * message for it.
 */
#include "platform/os/TypedTime.h"

#include <QRegularExpression>

namespace plat {

std::optional<QTime> readTypedTime(const QString &typed)
{
    // Hours and minutes with colons, or bare digits, then an optional mark.
    static const QRegularExpression form(
        QStringLiteral(R"(^\s*(?:(\d{1,2}):(\d{2})(?::(\d{2}))?|(\d{1,4}))\s*(?:([ap])\.?\s*(?:m\.?)?)?\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = form.match(typed);
    if (!m.hasMatch()) return std::nullopt;
    int hour = 0;
    int minute = 0;
    int second = 0;
    if (m.hasCaptured(1)) {
        hour = m.captured(1).toInt();
        minute = m.captured(2).toInt();
        if (m.hasCaptured(3)) second = m.captured(3).toInt();
    } else {
        const QString digits = m.captured(4);
        if (digits.size() <= 2) {
            hour = digits.toInt();
        } else {
            // The last two digits are the minutes, so "730" and "0730" both give 7 and 30.
            hour = digits.left(digits.size() - 2).toInt();
            minute = digits.right(2).toInt();
        }
    }
    if (minute > 59 || second > 59) return std::nullopt;
    if (m.hasCaptured(5)) {
        if (hour < 1 || hour > 12) return std::nullopt;
        const bool afternoon = m.captured(5).compare(QLatin1String("p"), Qt::CaseInsensitive) == 0;
        // 12 turns into 0 before the afternoon's 12 is added: 12 AM gives 0, 12 PM gives 12 and 7
        // PM gives 19.
        hour %= 12;
        if (afternoon) hour += 12;
    } else if (hour > 23) {
        return std::nullopt;
    }
    return QTime(hour, minute, second);
}

QString typedTimeRefusal(const QString &typed)
{
    return QStringLiteral("'%1' is not a valid time. Type a time such as 7:30 AM, 7:30p, 19:30 or 0730.")
        .arg(typed.trimmed());
}

} // namespace plat
