/*
 * Checks how a report number edit is filled with agency marker, year and type, and how a typed
 * number is brought to its full form. A fixed clock supplies the year.
 */
#include "foundation/QvSearchLib.h"
#include "platform/os/Clock.h"

#include <QLineEdit>
#include <gtest/gtest.h>

TEST(ReportNumberEdits, PrefixSelectionAndNormalForm)
{
    plat::FixedClock clock{QDateTime(QDate(2026, 5, 3), QTime(9, 0))};
    plat::ClockScope scope{clock};
    QLineEdit edit;
    // Without an agency module the abbreviation reads as its marker.
    PrepareReportNumberEdit(&edit, QStringLiteral(" jin "));
    // "XXXX" plus "26" from the clock's year plus the trimmed, upper-cased type makes 9
    // characters, with the cursor behind them.
    EXPECT_EQ(edit.text(), QStringLiteral("XXXX26JIN"));
    EXPECT_FALSE(edit.hasSelectedText());
    EXPECT_EQ(edit.cursorPosition(), 9);

    edit.setText(QStringLiteral("ab26jin42"));
    NormalizeReportNumberEdit(&edit);
    // The running number is padded to six digits, 42 to 000042. Preparing the edit again keeps the
    // number and selects those digits for overtyping.
    EXPECT_EQ(edit.text(), QStringLiteral("AB26JIN000042"));
    PrepareReportNumberEdit(&edit, QStringLiteral("JIN"));
    EXPECT_EQ(edit.selectedText(), QStringLiteral("000042"));

    edit.setText(QStringLiteral("AB26JIN0000"));
    NormalizeReportNumberEdit(&edit);
    // A running number of zero names no report, so the edit is emptied.
    EXPECT_EQ(edit.text(), QString());
}
