/*
 * Checks the general helpers for text, names, money, ages, file names, message dialogs and report
 * numbers. Most are plain functions compared with expected results. The others depend on shared
 * settings: the default locale for money, the current date formats for ages, and the prompt that
 * receives messages. Such a test sets what it needs first, and those that switch the locale or the
 * date format put a usual one back for the tests that follow.
 */
#include "foundation/QvGeneralLib.h"
#include "foundation/utDateTimeFormat.h"
#include "platform/seam/ScriptedPrompt.h"

#include <QLocale>
#include <QScopeGuard>
#include <gtest/gtest.h>

TEST(GeneralLib, TextHelpers)
{
    EXPECT_EQ(TrimBoth(QStringLiteral("\t  a b \r\n")), QStringLiteral("a b"));
    EXPECT_EQ(RepeatString(QStringLiteral("ab"), 3), QStringLiteral("ababab"));
    EXPECT_EQ(RepeatString(QStringLiteral("ab"), 0), QString());
    EXPECT_EQ(LeftChars(QStringLiteral("abcdef"), 2), QStringLiteral("ab"));
    // The result has at least one blank, even when none is asked for.
    EXPECT_EQ(Spaces(0), QStringLiteral(" "));
    EXPECT_EQ(Spaces(3), QStringLiteral("   "));
    // The second argument is a set of single characters, not a word, and case counts: every l and
    // o goes, while the next check keeps the capital B.
    EXPECT_EQ(RemoveChars(QStringLiteral("Hello World"), QStringLiteral("lo")), QStringLiteral("He Wrd"));
    EXPECT_EQ(RemoveChars(QStringLiteral("AbBa"), QStringLiteral("b")), QStringLiteral("Aa"));
}

TEST(GeneralLib, FormatPersonName)
{
    EXPECT_EQ(FormatPersonName(QStringLiteral(" John "), QStringLiteral("Q"), QStringLiteral("Smith"), QStringLiteral("Jr")),
              QStringLiteral("Smith Jr, John Q"));
    EXPECT_EQ(FormatPersonName(QStringLiteral("John"), QString(), QStringLiteral("Smith"), QString()),
              QStringLiteral("Smith, John"));
    // A width makes the result exactly that long. "Li, Ann B" has nine characters and gets one
    // blank, while the long surname is cut to ten.
    for (const QString &last : {QStringLiteral("Li"), QStringLiteral("Montgomery-Wellington")}) {
        const QString s = FormatPersonName(QStringLiteral("Ann"), QStringLiteral("B"), last, QString(), 10);
        EXPECT_EQ(s.size(), 10) << s.toStdString();
    }
    EXPECT_EQ(FormatPersonName(QStringLiteral("Ann"), QString(), QStringLiteral("Li"), QString(), 10), QStringLiteral("Li, Ann   "));
}

// Amounts in the workstation's currency format, exact to the cent however large.
TEST(GeneralLib, FormatCurrency)
{
    const QLocale previous;
    // The guard puts the old locale back however the test ends, so a failure here cannot change
    // number formats in later tests.
    const auto restore = qScopeGuard([&] { QLocale::setDefault(previous); });
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The last amount has more digits than a double can hold exactly, so a conversion through
    // floating point would show up as wrong cents.
    const QList<QPair<qint64, QString>> us{{0, QStringLiteral("$0.00")},
                                          {5, QStringLiteral("$0.05")},
                                          {1250, QStringLiteral("$12.50")},
                                          {123456789, QStringLiteral("$1,234,567.89")},
                                          {922337203685477580LL, QStringLiteral("$9,223,372,036,854,775.80")}};
    for (const auto &[cents, text] : us) EXPECT_EQ(FormatCurrency(plat::Money::fromCents(cents)), text) << cents;
    // Negative in the locale's own form: "($7.05)" in the United States.
    const QString negative = FormatCurrency(plat::Money::fromCents(-705));
    EXPECT_TRUE(negative.contains(QStringLiteral("$7.05")) && (negative.contains(u'-') || negative.startsWith(u'('))) << negative.toStdString();
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString euro = FormatCurrency(plat::Money::fromCents(123450));
    // Just the two ends are compared, which leaves open what kind of blank stands before the euro
    // sign.
    EXPECT_TRUE(euro.startsWith(QStringLiteral("1.234,50")) && euro.endsWith(QStringLiteral("€"))) << euro.toStdString();
}

TEST(GeneralLib, SplitAndJoin)
{
    QStringList list;
    // An empty entry between two separators is kept, so the list has three.
    EXPECT_EQ(SplitString(QStringLiteral("a,,b"), QStringLiteral(","), list), 3);
    EXPECT_EQ(list, (QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")}));
    // Each character of the second argument separates on its own, and a separator at the very end
    // adds no empty entry.
    EXPECT_EQ(SplitString(QStringLiteral("a;b,"), QStringLiteral(",;"), list), 2);
    EXPECT_EQ(SplitString(QString(), QStringLiteral(","), list), 0);
    // The list is emptied on every call, so nothing from the previous split remains.
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(SplitString(QStringLiteral(" x , Y "), QStringLiteral(","), list, scLower, true), 2);
    EXPECT_EQ(list, (QStringList{QStringLiteral("x"), QStringLiteral("y")}));
    EXPECT_EQ(SplitString(QStringLiteral("x,y"), QStringLiteral(","), list, scUpper), 2);
    EXPECT_EQ(list, (QStringList{QStringLiteral("X"), QStringLiteral("Y")}));

    // Empty entries before the first text leave no separator behind, but later ones do. Joining is
    // therefore not the exact reverse of splitting.
    EXPECT_EQ(JoinStrings({QString(), QString(), QStringLiteral("a"), QString(), QStringLiteral("b")}, QStringLiteral(",")),
              QStringLiteral("a,,b"));
}

TEST(GeneralLib, CalcAgeCountsTheBirthday)
{
    DateTimeFormats::setCurrent(DateTimeFormats());
    EXPECT_EQ(CalcAge(QStringLiteral("3/5/2000"), QStringLiteral("3/5/2024")), 24);
    // One day short of the birthday still gives the lower age.
    EXPECT_EQ(CalcAge(QStringLiteral("3/5/2000"), QStringLiteral("3/4/2024")), 23);
    EXPECT_EQ(CalcAge(QStringLiteral("12/31/2000"), QStringLiteral("1/1/2001")), 0);
    // A birth date after the reference date gives 0 and not a negative age.
    EXPECT_EQ(CalcAge(QStringLiteral("3/5/2024"), QStringLiteral("3/5/2000")), 0);
    EXPECT_THROW(CalcAge(QStringLiteral("13/45/2000"), QStringLiteral("3/5/2024")), EConvertError);

    // Texts follow the workstation's format.
    DateTimeFormats dmy;
    dmy.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    DateTimeFormats::setCurrent(dmy);
    // Read day first, this is 5 March 2000 to 4 March 2024, one day before the birthday.
    EXPECT_EQ(CalcAge(QStringLiteral("05/03/2000"), QStringLiteral("04/03/2024")), 23);
    DateTimeFormats::setCurrent(DateTimeFormats());
}

TEST(GeneralLib, FileNameCheckShowsTheMessage)
{
    plat::ScriptedPrompt prompt;
    prompt.setAcknowledgeNotices(true);
    plat::PromptScope scope(prompt);
    EXPECT_FALSE(FileNameHasInvalidChars(QStringLiteral("visit log 2024.pdf")));
    EXPECT_TRUE(prompt.calls().isEmpty());
    for (const QString &bad : {QStringLiteral("a*b"), QStringLiteral("a/b"), QStringLiteral("a:b"), QStringLiteral("a<b"),
                               QStringLiteral("a>b"), QStringLiteral("a?b"), QStringLiteral("a\\b"), QStringLiteral("a|b"),
                               QStringLiteral("a\"b")})
        EXPECT_TRUE(FileNameHasInvalidChars(bad)) << bad.toStdString();
    // One message for each of the nine refused names; the accepted name before them showed none.
    ASSERT_EQ(prompt.calls().size(), 9);
    EXPECT_EQ(prompt.calls()[0].messageKind, plat::MessageKind::Error);
    EXPECT_EQ(prompt.calls()[0].text,
              QStringLiteral("A filename cannot contain any of the following characters: \\n\\r\\t\\\\ / : * ? \" < > | "));
}

TEST(GeneralLib, ButtonDialogsAnswerTheCallersNumbering)
{
    plat::ScriptedPrompt prompt;
    prompt.setAcknowledgeNotices(true);
    plat::PromptScope scope(prompt);

    // Side by side, the first caption right-most: Yes stands on the right.
    prompt.answerChoice(2);
    // The captions are passed to the prompt in reverse, so the second one shown is Yes. The result
    // is counted in the caller's order, where Yes is 1.
    EXPECT_EQ(ButtonMessageDlg(QStringLiteral("Check In"), QStringLiteral("Continue?"), plat::MessageKind::Confirmation,
                               {QStringLiteral("Yes"), QStringLiteral("No")}),
              1);
    ASSERT_EQ(prompt.calls().size(), 1);
    EXPECT_EQ(prompt.calls()[0].choices, (QStringList{QStringLiteral("No"), QStringLiteral("Yes")}));
    EXPECT_FALSE(prompt.calls()[0].vertical);
    EXPECT_EQ(prompt.calls()[0].caption, QStringLiteral("Check In"));

    prompt.answerChoice(1).answerCancel();
    const QStringList three = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    // Shown as C, B, A, so the first choice is C, the caller's third. The next call takes the
    // scripted cancel and returns 0.
    EXPECT_EQ(ButtonMessageDlg(QString(), QString(), plat::MessageKind::Information, three), 3);
    EXPECT_EQ(ButtonMessageDlg(QString(), QString(), plat::MessageKind::Information, three), 0);

    // Stacked, the first caption on top.
    prompt.clear();
    prompt.answerChoice(2);
    // Stacked captions keep the caller's order, so the choice needs no conversion.
    EXPECT_EQ(VerticalButtonMessageDlg(QStringLiteral("Waiting list"), QStringLiteral("Pick one"),
                                       plat::MessageKind::Information, three),
              2);
    EXPECT_EQ(prompt.calls()[0].choices, three);
    EXPECT_TRUE(prompt.calls()[0].vertical);

    ShowTimedMessage(QStringLiteral("Login"), QStringLiteral("Invalid Login Attempt"), plat::MessageKind::Warning, 5);
    EXPECT_EQ(prompt.last().kind, plat::ScriptedPrompt::CallKind::TimedMessage);
    EXPECT_EQ(prompt.last().seconds, 5);
    EXPECT_EQ(prompt.last().text, QStringLiteral("Invalid Login Attempt"));
}

TEST(GeneralLib, ReportNumbers)
{
    // A valid number is a prefix, two digits, three letters and an optional sequence. The start
    // counts from 1: in AB13OFF1234 seven characters come first, giving 8. Zero means valid but
    // without a sequence, and -1 means invalid. Normalizing upper-cases the text and fills the
    // sequence to six places, after a leading letter if there is one; an invalid number comes back
    // unchanged.
    const struct {
        const char *number;
        const char *prefix;
        int start;
        const char *normalized;
    } cases[] = {
        {"AB13OFF1234", "AB", 8, "AB13OFF001234"},
        {"AB13OFFA123", "AB", 8, "AB13OFFA00123"},
        {"ab13off12", "ab", 8, "AB13OFF000012"},
        {"ABCD13OFF000001", "ABCD", 10, "ABCD13OFF000001"},
        {"AB13OFF", "AB", 0, "AB13OFF000000"},
        {"ABCDE13OFF1234", "", -1, "ABCDE13OFF1234"}, // a five-letter prefix
        {"13OFF1234", "", -1, "13OFF1234"},           // no prefix
        {"AB1OFF1234", "AB", -1, "AB1OFF1234"},       // one digit
        {"AB13O1F1234", "AB", -1, "AB13O1F1234"},     // a digit among the letters
        {"AB13OF", "AB", -1, "AB13OF"},               // too short
    };
    for (const auto &c : cases) {
        const QString n = QLatin1String(c.number);
        // The prefix is read on its own: AB1OFF1234 still gives AB although the number as a whole
        // is invalid. It also keeps the case it was written in.
        EXPECT_EQ(GetReportNumberPrefix(n), QLatin1String(c.prefix)) << c.number;
        EXPECT_EQ(GetReportNumberSequenceStart(n), c.start) << c.number;
        EXPECT_EQ(IsValidReportNumber(n), c.start >= 0) << c.number;
        EXPECT_EQ(NormalizeReportNumber(n), QLatin1String(c.normalized)) << c.number;
    }

    QString prefix, digits, sequence, letters;
    // Just three letters follow the digits, so the B belongs to the sequence. Note the order of
    // the results: the sequence is handed back before the letters, although it stands after them
    // in the number.
    ASSERT_TRUE(ParseReportNumber(QStringLiteral("XY24ARRB77"), prefix, digits, sequence, letters));
    EXPECT_EQ(prefix, QStringLiteral("XY"));
    EXPECT_EQ(digits, QStringLiteral("24"));
    EXPECT_EQ(letters, QStringLiteral("ARR"));
    EXPECT_EQ(sequence, QStringLiteral("B77"));
    EXPECT_EQ(GetReportNumberSequence(QStringLiteral("XY24ARRB77")), QStringLiteral("B77"));
    EXPECT_FALSE(ParseReportNumber(QStringLiteral("XY2ARR"), prefix, digits, sequence, letters));

    QString s;
    // Pads the text in place. Zeros go between leading letters and digits, so AB1 at width 6
    // becomes AB0001, an empty text becomes all zeros, and a text already longer than the width is
    // not cut.
    PadReportSequence(s, 4);
    EXPECT_EQ(s, QStringLiteral("0000"));
    s = QStringLiteral("AB1");
    PadReportSequence(s, 6);
    EXPECT_EQ(s, QStringLiteral("AB0001"));
    s = QStringLiteral("1234567");
    PadReportSequence(s, 6);
    EXPECT_EQ(s, QStringLiteral("1234567"));
}
