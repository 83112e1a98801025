/*
 * Checks the reader of typed times against a table of accepted and refused texts, then the message
 * shown for a refused one. The table marks a text that must be refused with an invalid QTime, so
 * one loop covers both outcomes. The second test needs no parsing result: it passes a bad text
 * straight to the refusal function.
 */
#include "platform/os/TypedTime.h"

#include <gtest/gtest.h>

using namespace plat;

// Every form an officer types a time in reads as the time meant; anything
// else reads as no time, never as a guess.
TEST(TypedTime, ReadsTheFormsOfficersType)
{
    // Without a colon the last two of three or four digits are the minutes, so "730" is 7:30,
    // while a lone "7" is a full hour. An AM or PM mark goes only with hours 1 to 12, which
    // refuses "13:00 PM" and "0:30 AM".
    struct Case {
        const char *typed;
        QTime expected; // invalid: no time
    } cases[] = {
        {"0730", QTime(7, 30)},        {"730", QTime(7, 30)},         {"7:30", QTime(7, 30)},
        {"07:30", QTime(7, 30)},       {"7:30 AM", QTime(7, 30)},     {"7:30 am", QTime(7, 30)},
        {"7:30a", QTime(7, 30)},       {"7:30 a.m.", QTime(7, 30)},   {"19:30", QTime(19, 30)},
        {"1930", QTime(19, 30)},       {"730p", QTime(19, 30)},       {"7:30p", QTime(19, 30)},
        {"7:30 PM", QTime(19, 30)},    {"7:30 p.m.", QTime(19, 30)},  {"7 pm", QTime(19, 0)},
        {"7", QTime(7, 0)},            {"12:00 AM", QTime(0, 0)},     {"12:00 PM", QTime(12, 0)},
        {"12a", QTime(0, 0)},          {"1200", QTime(12, 0)},        {"0000", QTime(0, 0)},
        {"0:05", QTime(0, 5)},         {"2359", QTime(23, 59)},       {"0215", QTime(2, 15)},
        {" 7:30 pm ", QTime(19, 30)},  {"7:30:15 PM", QTime(19, 30, 15)},
        {"2575", QTime()},             {"abc", QTime()},              {"13:00 PM", QTime()},
        {"0:30 AM", QTime()},          {"2400", QTime()},             {"24:00", QTime()},
        {"7:60", QTime()},             {"7:3", QTime()},              {"12345", QTime()},
        {"", QTime()},                 {"7:30 x", QTime()},           {"7:30pm5", QTime()},
        {"730 pmm", QTime()},          {"-730", QTime()},             {"7.30", QTime()},
    };
    for (const Case &c : cases) {
        const std::optional<QTime> read = readTypedTime(QString::fromLatin1(c.typed));
        EXPECT_EQ(read.has_value(), c.expected.isValid()) << c.typed;
        // A mismatch in presence is already reported above, and an empty optional must not be
        // dereferenced.
        if (read && c.expected.isValid()) {
            EXPECT_EQ(*read, c.expected) << c.typed;
        }
    }
}

TEST(TypedTime, TheRefusalNamesWhatWasTyped)
{
    const QString message = typedTimeRefusal(QStringLiteral(" 2575 "));
    // Only the start is compared, with the typed spaces trimmed inside the quotes; the wording
    // after it is free to change.
    EXPECT_TRUE(message.startsWith(QStringLiteral("'2575' is not a valid time."))) << message.toStdString();
}
