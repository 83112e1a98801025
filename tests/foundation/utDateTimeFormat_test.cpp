/*
 * Checks how program date formats are translated to Qt's, how a date and time is formatted with
 * them, and how text is read back. Functions called without formats use the workstation's current
 * ones, which are shared by the whole process, so tests that depend on them call
 * DateTimeFormats::setCurrent first. Tests that pass their own DateTimeFormats don't need it.
 */
#include "foundation/utDateTimeFormat.h"

#include <gtest/gtest.h>

TEST(DateTimeFormat, TranslatesToQtFormats)
{
    const DateTimeFormats us;
    // An m means minutes after an hour and month elsewhere. The short forms ddddd, dddddd, t, tt
    // and c are expanded from the formats in us: c becomes the short date and the long time. The
    // case of the marker counts too, as AM/PM gives AP but am/pm gives ap.
    const struct {
        const char *program;
        const char *qt;
    } cases[] = {
        {"m/d/yyyy", "M/d/yyyy"},
        {"mm/dd/yy", "MM/dd/yy"},
        {"hh:nn ampm", "hh:mm AP"},
        {"h:nn:ss AM/PM", "h:mm:ss AP"},
        {"h:nn am/pm", "h:mm ap"},
        {"hh:mm", "hh:mm"},                      // minutes after an hour
        {"h:m:s", "h:m:s"},
        {"mm/dd/yyyy hh:mm:ss", "MM/dd/yyyy hh:mm:ss"},
        {"hh \"h\" mm", "hh' h 'mm"},           // quoted text does not end the hour
        {"hh yyyy mm", "hh yyyy MM"},            // a letter in between does
        {"mmm d, yyyy", "MMM d, yyyy"},
        {"dddd, mmmm d", "dddd, MMMM d"},
        {"ddddd", "M/d/yyyy"},
        {"dddddd", "dddd, MMMM d, yyyy"},
        {"t", "h:mm AP"},
        {"tt", "h:mm:ss AP"},
        {"ddddd t", "M/d/yyyy h:mm AP"},
        {"c", "M/d/yyyy h:mm:ss AP"},
        {"\"Date:\" yyyy", "'Date: 'yyyy"},
        {"\"It's\" h", "'It''s 'h"},
        {"yyyymmdd-hhnnss.zzz", "yyyyMMdd-hhmmss.zzz"},
        {"YYYY-MM-DD", "yyyy-MM-dd"},
        {"\"at\" hh:nn", "'at 'hh:mm"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QtDateTimeFormat(QLatin1String(c.program), us), QLatin1String(c.qt)) << c.program;
}

TEST(DateTimeFormat, SeparatorsComeFromTheWorkstation)
{
    DateTimeFormats dotted;
    // The slash and the colon in a format stand for the separators set below, so dd/mm/yyyy comes
    // out as dd.MM.yyyy and hh:nn as hh.mm.
    dotted.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    dotted.ShortTimeFormat = QStringLiteral("hh:nn");
    dotted.DateSeparator = u'.';
    dotted.TimeSeparator = u'.';
    EXPECT_EQ(QtDateTimeFormat(QStringLiteral("ddddd t"), dotted), QStringLiteral("dd.MM.yyyy hh.mm"));
}

TEST(DateTimeFormat, FormatsAndReadsBack)
{
    // The calls below take no formats, so the current ones are set here in case an earlier test
    // left others.
    DateTimeFormats::setCurrent(DateTimeFormats());
    const QDateTime at(QDate(2015, 3, 5), QTime(14, 7, 9));
    EXPECT_EQ(FormatDateTime(QStringLiteral("m/d/yyyy"), at), QStringLiteral("3/5/2015"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("hh:nn ampm"), at), QStringLiteral("02:07 PM"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("ddddd t"), at), QStringLiteral("3/5/2015 2:07 PM"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("ddd mmm d"), at), QStringLiteral("Thu Mar 5"));

    EXPECT_EQ(StrToDateTime(QStringLiteral("3/5/2015")), QDateTime(QDate(2015, 3, 5), QTime(0, 0)));
    EXPECT_EQ(StrToDateTime(QStringLiteral("03/05/2015 2:07 PM")), QDateTime(QDate(2015, 3, 5), QTime(14, 7)));
    EXPECT_EQ(StrToDateTime(QStringLiteral("3/5/2015 2:07:09 pm")), at);
    // A time without a date is placed on 30 December 1899, the day that stands for zero in this
    // date scheme.
    EXPECT_EQ(StrToDateTime(QStringLiteral("2:07 PM")), QDateTime(QDate(1899, 12, 30), QTime(14, 7)));
    // The round trip is exact because c includes the seconds; "ddddd t" would lose the 9 seconds
    // of 14:07:09.
    EXPECT_EQ(StrToDateTime(FormatDateTime(QStringLiteral("c"), at)), at);
    EXPECT_THROW(StrToDateTime(QStringLiteral("2015-13-45")), EConvertError);
    EXPECT_THROW(StrToDateTime(QString()), EConvertError);
}

// A format is read under the workstation's formats as they stand, however
// often it was read before they changed; formats given by the caller are
// their own.
TEST(DateTimeFormat, FollowsEachChangeOfTheWorkstationsFormats)
{
    const QDateTime at(QDate(2015, 3, 5), QTime(14, 7, 9));
    DateTimeFormats::setCurrent(DateTimeFormats());
    // Read once under the first formats, so that a remembered translation, if there is one, would
    // show up as a wrong answer after the change.
    const QString us = FormatDateTime(QStringLiteral("ddddd t"), at);
    DateTimeFormats dotted;
    dotted.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    dotted.ShortTimeFormat = QStringLiteral("hh:nn");
    // Only the date separator changes. The time separator stays a colon, which is why the expected
    // text mixes dd.MM.yyyy with hh:mm.
    dotted.DateSeparator = u'.';
    const QString given = QtDateTimeFormat(QStringLiteral("ddddd t"), dotted);
    const QString stillUs = FormatDateTime(QStringLiteral("ddddd t"), at);
    DateTimeFormats::setCurrent(dotted);
    const QString changed = FormatDateTime(QStringLiteral("ddddd t"), at);
    const QString changedQt = QtDateTimeFormat(QStringLiteral("t"));
    // The results are collected first and the default formats put back before any check, so the
    // last check can also show that the first answer returns.
    DateTimeFormats::setCurrent(DateTimeFormats());
    EXPECT_EQ(us, QStringLiteral("3/5/2015 2:07 PM"));
    EXPECT_EQ(given, QStringLiteral("dd.MM.yyyy hh:mm"));
    EXPECT_EQ(stillUs, us);
    EXPECT_EQ(changed, QStringLiteral("05.03.2015 14:07"));
    EXPECT_EQ(changedQt, QStringLiteral("hh:mm"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("ddddd t"), at), us);
}
