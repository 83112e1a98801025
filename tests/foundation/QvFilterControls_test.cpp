/*
 * Checks how filters and the widgets bound to them exchange values. UpdateFromControls carries
 * what the user entered into the filter, and UpdateControls writes the filter back to the widgets;
 * FilterStr and Condition then show the SQL that results. Changing a widget alone is not enough,
 * so a test calls the matching update before it looks at the other side.
 */
#include "foundation/QvFilterControls.h"
#include "foundation/utDateTimeFormat.h"
#include "platform/ui/DateTimeEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>

TEST(FilterControls, EditsCheckBoxesAndPickersFollowTheirFilters)
{
    QLineEdit edit;
    QCheckBox enabled, soundex;
    int clicks = 0;
    QObject::connect(&enabled, &QCheckBox::toggled, [&] { ++clicks; });
    TStringFilter name(QStringLiteral("NAME"), QString());
    name.SetCustomEdit(FilterEdit(&edit));
    name.SetEnabledCheckBox(FilterCheckBox(&enabled));
    name.SetSoundexCheckBox(FilterCheckBox(&soundex));

    edit.setText(QStringLiteral("Smith"));
    enabled.setChecked(true);
    soundex.setChecked(true);
    name.UpdateFromControls();
    EXPECT_TRUE(name.Enabled());
    EXPECT_TRUE(name.FilterInUse);
    EXPECT_EQ(name.FilterStr(), QStringLiteral("(SOUNDEX(NAME) = SOUNDEX('Smith'))"));

    // Ticking the box above raised the signal, so the count starts again here. Qt emits toggled
    // for changes made in code too, so a count of zero at the end means the filter held the signal
    // back.
    clicks = 0;
    name.SetEnabled(false);
    // SetEnabled disables the edit by itself, before UpdateControls is called.
    EXPECT_FALSE(edit.isEnabled());
    name.UpdateControls();
    EXPECT_FALSE(enabled.isChecked());
    name.SetEnabledCheckBoxToDefault(true);
    EXPECT_TRUE(enabled.isChecked());
    EXPECT_EQ(clicks, 0) << "the filter sets its box quietly";

    // A look-up combo gives its item's value.
    QComboBox combo;
    // The second argument is the item's value. With quotes off, choosing Banned puts a bare 2 into
    // the SQL, and in the other direction the value 1 selects the item Allowed.
    combo.addItem(QStringLiteral("Allowed"), QStringLiteral("1"));
    combo.addItem(QStringLiteral("Banned"), QStringLiteral("2"));
    TStringFilter status(QStringLiteral("STATUS"), QString());
    status.UseLookupValue = true;
    status.UseQuotes = false;
    status.SetCustomEdit(FilterCombo(&combo));
    combo.setCurrentIndex(1);
    status.UpdateFromControls();
    EXPECT_EQ(status.FilterStr(), QStringLiteral("(STATUS = 2)"));
    status.SetFieldString(QStringLiteral("1"));
    status.UpdateControls();
    EXPECT_EQ(combo.currentText(), QStringLiteral("Allowed"));
}

TEST(FilterControls, TimePickersTakeTheEndsShown)
{
    plat::DateTimeEdit from(plat::DateTimeInput::Time), to(plat::DateTimeInput::Time);
    // Both pickers must accept being empty, because an empty end has a meaning of its own in this
    // test.
    from.setAllowEmpty(true);
    to.setAllowEmpty(true);
    TTimeRangeFilter tm(QStringLiteral("TM"));
    tm.SetTimePickers(FilterPicker(&from), FilterPicker(&to));
    from.clearValue();
    to.clearValue();
    tm.UpdateFromControls();
    EXPECT_EQ(tm.FieldTimeRange(), DefaultTimeRange()) << "both empty: unchanged";
    EXPECT_EQ(tm.FilterStr(), QString()) << "no picker shows text";

    from.setValue(QDateTime(QDate(1899, 12, 30), QTime(10, 15)));
    to.setValue(QDateTime(QDate(1899, 12, 30), QTime(10, 15)));
    tm.UpdateFromControls();
    TFilterSql bound(TFilterSql::Mode::Bound);
    EXPECT_EQ(tm.Condition(bound), QStringLiteral("(TM BETWEEN :FLT_1 AND :FLT_2)"));
    EXPECT_EQ(bound.params().at(0).second.toDateTime().time(), QTime(10, 15));
    // The end is stretched to the last millisecond of its minute, so the same time in both pickers
    // covers 10:15:00.000 to 10:15:59.999 and not a single instant.
    EXPECT_EQ(bound.params().at(1).second.toDateTime().time(), QTime(10, 15, 59, 999));

    // One end filled takes that end and keeps the other; the end moved past the other wins.
    to.clearValue();
    // The start moves to 11:00, past the end kept from before at 10:15, so the end is pulled up to
    // 11:00 as well.
    from.setValue(QDateTime(QDate(1899, 12, 30), QTime(11, 0)));
    tm.UpdateFromControls();
    EXPECT_EQ(tm.FieldTimeRange().FromTime, QTime(11, 0));
    EXPECT_EQ(tm.FieldTimeRange().ToTime, QTime(11, 0));
    to.setValue(QDateTime(QDate(1899, 12, 30), QTime(12, 0)));
    // The pickers still show 11:00 and 12:00. Setting the filter and updating the controls
    // replaces them, so the end picker drops to 9:00.
    tm.SetFieldTimeRange(MakeTimeRange(QTime(8, 0), QTime(9, 0)));
    tm.UpdateControls();
    EXPECT_EQ(to.value().time(), QTime(9, 0));
    // A default QTime is invalid and stands for an end that is not set.
    tm.SetFieldTimeRange(MakeTimeRange(QTime(8, 0), QTime()));
    tm.UpdateControls();
    EXPECT_TRUE(to.isNull()) << "an end not set clears its picker";
}
