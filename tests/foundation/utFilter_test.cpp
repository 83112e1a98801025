/*
 * Checks, without a database, the text that filters and filter lists produce: conditions,
 * summaries and the state text of saved searches. A filter gives one condition and a list joins
 * them by group. FilterStr writes the values into the SQL, while Condition with a bound TFilterSql
 * puts parameters there and collects the values beside it. Dates in this text follow the
 * workstation's formats, which are shared by the process, so tests that show dates hold a Formats
 * object while they run.
 */
#include "foundation/utDateTimeFormat.h"
#include "foundation/utFilter.h"
#include "foundation/utSavedSearch.h"

#include <gtest/gtest.h>

namespace {

// Control characters that mark up the state text: S opens the entry of a filter, U stands before
// each of its fields and E closes it.
const QChar S(2), E(3), U(31);

// Gives an enabled filter on NAME whose default value is empty. The caller owns it and may change
// it further or hand it to a list.
std::unique_ptr<TStringFilter> name(const QString &value, bool exact = true)
{
    auto f = std::make_unique<TStringFilter>(QStringLiteral("NAME"), QString());
    f->SetFieldString(value);
    f->ExactMatch = exact;
    f->SetEnabled(true);
    return f;
}

// The workstation's formats as the jail configuration would set them, for one test.
class Formats {
public:
    // Takes a copy of the current formats before changing them, so the destructor can put them
    // back. Only the short date and the long time are changed.
    explicit Formats(const QString &shortDate = QStringLiteral("m/d/yyyy")) : m_before(DateTimeFormats::current())
    {
        DateTimeFormats f = m_before;
        f.ShortDateFormat = shortDate;
        f.LongTimeFormat = QStringLiteral("h:nn:ss AMPM");
        DateTimeFormats::setCurrent(f);
    }
    // Runs when the test's scope ends, also when an ASSERT leaves early, so later tests find the
    // earlier formats.
    ~Formats() { DateTimeFormats::setCurrent(m_before); }

private:
    DateTimeFormats m_before;
};

} // namespace

TEST(Filters, StringConditions)
{
    struct Case {
        QString value;
        // With excludeIfEmpty an empty value gives no condition at all. Without it, an exact
        // search looks for empty or NULL. When quotes are off, only the NULL test is left, since
        // '' is no number.
        bool exact, soundex, quotes, excludeIfEmpty;
        TQvFilterNullOptions nulls;
        QString expected;
    };
    const QList<Case> cases = {
        {QStringLiteral("O'Brien"), true, false, true, true, fnoIgnoreNulls, QStringLiteral("(NAME = 'O''Brien')")},
        {QStringLiteral("SMI"), false, false, true, true, fnoIgnoreNulls, QStringLiteral("(NAME LIKE 'SMI%' ESCAPE '\\')")},
        // Typed '_', '%' and '\\' match themselves, never any character.
        {QStringLiteral("_"), false, false, true, true, fnoIgnoreNulls, QStringLiteral("(NAME LIKE '\\_%' ESCAPE '\\')")},
        {QStringLiteral("50%\\"), false, false, true, true, fnoIgnoreNulls, QStringLiteral("(NAME LIKE '50\\%\\\\%' ESCAPE '\\')")},
        {QStringLiteral("SMITH"), true, true, true, true, fnoIgnoreNulls, QStringLiteral("(SOUNDEX(NAME) = SOUNDEX('SMITH'))")},
        // Soundex wins over a partial match: no wildcard.
        {QStringLiteral("SMITH"), false, true, true, true, fnoIgnoreNulls, QStringLiteral("(SOUNDEX(NAME) = SOUNDEX('SMITH'))")},
        {QString(), true, false, true, true, fnoIgnoreNulls, QString()},
        {QString(), false, false, true, false, fnoIgnoreNulls, QString()},
        {QString(), true, false, true, false, fnoIgnoreNulls, QStringLiteral("((NAME = '') or (NAME IS NULL))")},
        {QString(), true, false, false, false, fnoIgnoreNulls, QStringLiteral("(NAME IS NULL)")},
        {QString(), true, true, true, false, fnoIgnoreNulls, QStringLiteral("((NAME LIKE '%') OR (NAME IS NULL))")},
        {QStringLiteral("12"), true, false, false, true, fnoIgnoreNulls, QStringLiteral("(NAME = 12)")},
        {QStringLiteral("A"), true, false, true, true, fnoIsNull_Or, QStringLiteral("((NAME = 'A' OR (NAME IS NULL)))")},
        {QStringLiteral("A"), true, false, true, true, fnoIsNotNull_Only, QStringLiteral("((NAME IS NOT NULL))")},
    };
    for (int i = 0; i < cases.size(); ++i) {
        const Case &c = cases[i];
        auto f = name(c.value, c.exact);
        f->SetUseSoundex(c.soundex);
        f->UseQuotes = c.quotes;
        f->ExcludeIfEmpty = c.excludeIfEmpty;
        f->NullOption = c.nulls;
        EXPECT_EQ(f->FilterStr(), c.expected) << i;
    }
}

TEST(Filters, ValuesThatCannotRunAreRefused)
{
    auto number = name(QStringLiteral("1 OR 1=1"));
    // Without quotes the value would stand in the SQL as it was typed, so only a number is
    // accepted and other text gives an EFilterError.
    number->UseQuotes = false;
    EXPECT_THROW(number->FilterStr(), EFilterError);

    // Blanks around the commas are dropped, a doubled quote becomes one, and Smith is accepted
    // without quotes. The same three values appear as text in FilterStr and as parameters in
    // Condition.
    auto list = name(QStringLiteral("'O''Brien', 'Jones' ,Smith"));
    list->MultipleValues = true;
    EXPECT_EQ(list->FilterStr(), QStringLiteral("(NAME IN ('O''Brien', 'Jones', 'Smith'))"));
    TFilterSql bound(TFilterSql::Mode::Bound);
    EXPECT_EQ(list->Condition(bound), QStringLiteral("(NAME IN (:FLT_1, :FLT_2, :FLT_3))"));
    // The parameter holds the value itself, with one apostrophe. Doubling it is needed only where
    // the value is written into the SQL.
    EXPECT_EQ(bound.params().at(0).second.toString(), QStringLiteral("O'Brien"));

    // In a list without quotes each entry must be a number. One bad entry refuses the whole list,
    // and so does a quoted '1'.
    for (const QString &bad : {QStringLiteral("1, 2); DROP TABLE X; --"), QStringLiteral("'1', 2")}) {
        auto ids = name(bad);
        ids->MultipleValues = true;
        ids->UseQuotes = false;
        EXPECT_THROW(ids->FilterStr(), EFilterError) << bad.toStdString();
    }
    auto ids = name(QStringLiteral("1, 3"));
    ids->MultipleValues = true;
    ids->UseQuotes = false;
    EXPECT_EQ(ids->FilterStr(), QStringLiteral("(NAME IN (1, 3))"));
}

TEST(Filters, JoiningGroupsAndConjunctions)
{
    TFilterList list;
    // An empty list gives a condition that is true for each row, so the result can follow WHERE
    // without a special case.
    EXPECT_EQ(list.FilterStr(), QStringLiteral("1 = 1"));
    auto *a = list.Add(name(QStringLiteral("A")));
    // The second argument is the filter's default value, so enabling it is enough to get B = 'B'.
    auto *b = list.Add(std::make_unique<TStringFilter>(QStringLiteral("B"), QStringLiteral("B")));
    auto *c = list.Add(std::make_unique<TStringFilter>(QStringLiteral("C"), QStringLiteral("C")));
    b->SetEnabled(true);
    c->SetEnabled(true);
    // Filters with the same index share one outer pair of parentheses, and a new index starts
    // another.
    c->GroupIndex = 1;
    EXPECT_EQ(list.FilterStr(), QStringLiteral("((NAME = 'A') AND (B = 'B')) AND ((C = 'C'))"));

    // The first filter's OR joins the second to it.
    a->Conjunction = fcOr;
    EXPECT_EQ(list.FilterStr(), QStringLiteral("((NAME = 'A') OR (B = 'B')) AND ((C = 'C'))"));
    a->Conjunction = fcAnd;
    // The link between the groups comes from the filter in the second group. The OR set on the
    // first filter above changed only the link inside its own group.
    c->Conjunction = fcOr;
    EXPECT_EQ(list.FilterStr(), QStringLiteral("((NAME = 'A') AND (B = 'B')) OR ((C = 'C'))"));

    // Disabled and empty filters leave nothing, not even their parentheses.
    a->SetEnabled(false);
    // Group 0 now has one disabled filter and one empty one. It vanishes together with its link,
    // even though the OR of the third filter is still set.
    b->SetFieldString(QString());
    EXPECT_EQ(list.FilterStr(), QStringLiteral("((C = 'C'))"));
    list.SetEnabled(false);
    EXPECT_EQ(list.FilterStr(), QStringLiteral("1 = 1"));
}

TEST(Filters, DateAndTimeRanges)
{
    Formats formats;
    TBaseDateRangeFilter dob(QStringLiteral("DOB"), MakeDateRange(QDate(2015, 3, 1), QDate(2015, 3, 31)));
    // The null test is joined to the range by OR and the pair gets its own parentheses, so the
    // whole can be joined to other conditions without changing its meaning.
    dob.NullOption = fnoIsNull_Or;
    EXPECT_EQ(dob.FilterStr(), QStringLiteral("((DOB BETWEEN '3/1/2015' AND '3/31/2015') OR (DOB IS NULL))"));

    // A column holding times ends where the day after To starts.
    TBaseDateRangeFilter seen(QStringLiteral("SEEN"), MakeDateRange(QDate(2015, 3, 1), QDate(2015, 3, 31)));
    seen.FieldHoldsTime = true;
    EXPECT_EQ(seen.FilterStr(), QStringLiteral("(SEEN >= '3/1/2015' AND SEEN < '4/1/2015')"));

    // An empty range: the _Or options restrict nothing, the _Only ones stand alone.
    struct Case {
        TQvFilterNullOptions option;
        QString expected;
    };
    for (const Case &c : QList<Case>{{fnoIgnoreNulls, QString()},
                                     {fnoIsNull_Or, QString()},
                                     {fnoIsNotNull_Or, QString()},
                                     {fnoIsNull_Only, QStringLiteral("(DOB IS NULL)")},
                                     {fnoIsNotNull_Only, QStringLiteral("(DOB IS NOT NULL)")}}) {
        // Invalid dates stand for open ends, so a range with two of them restricts nothing.
        TBaseDateRangeFilter empty(QStringLiteral("DOB"), MakeDateRange(QDate(), QDate()));
        empty.NullOption = c.option;
        EXPECT_EQ(empty.FilterStr(), c.expected) << int(c.option);
        // Uses the same column name so that one expected text serves both the date filter and the
        // time filter.
        TTimeRangeFilter noTime(QStringLiteral("DOB"), MakeTimeRange(QTime(), QTime()));
        noTime.NullOption = c.option;
        EXPECT_EQ(noTime.FilterStr(), c.expected) << int(c.option);
    }

    // Seconds are dropped from the start and filled up at the end. The range from 10:15:20 to
    // 10:15:05 therefore becomes the whole minute from 10:15:00 to 10:15:59.999 and isn't seen as
    // reversed.
    TTimeRangeFilter at(QStringLiteral("TM"), MakeTimeRange(QTime(10, 15, 20), QTime(10, 15, 5)));
    EXPECT_EQ(at.FilterStr(), QStringLiteral("(TM BETWEEN '1899-12-30 10:15:00 AM' AND '1899-12-30 10:15:59 AM')"));
    EXPECT_EQ(at.FieldTimeRange().ToTime, QTime(10, 15, 59, 999));
    TFilterSql bound(TFilterSql::Mode::Bound);
    // Called for the values it collects in bound. These keep the milliseconds, while the text form
    // above stops at second 59.
    at.Condition(bound);
    EXPECT_EQ(bound.params().at(0).second.toDateTime(), QDateTime(QDate(1899, 12, 30), QTime(10, 15)));
    EXPECT_EQ(bound.params().at(1).second.toDateTime(), QDateTime(QDate(1899, 12, 30), QTime(10, 15, 59, 999)));
}

TEST(Filters, RangesKeepTheirOrderTheChangedEndWins)
{
    TBaseDateRangeFilter f(QStringLiteral("D"), MakeDateRange(QDate(2020, 1, 10), QDate(2020, 1, 20)));
    // Only From differs from the range held before, so it is taken as the end just changed and To
    // is moved up to the 25th.
    f.SetFieldDateRange(MakeDateRange(QDate(2020, 1, 25), QDate(2020, 1, 20))); // From moved past To
    EXPECT_EQ(f.FieldDateRange(), MakeDateRange(QDate(2020, 1, 25), QDate(2020, 1, 25)));
    // Now only To differs, so From follows it down to the 5th. The result depends on the range set
    // before, and the order of these two calls matters.
    f.SetFieldDateRange(MakeDateRange(QDate(2020, 1, 25), QDate(2020, 1, 5))); // To moved before From
    EXPECT_EQ(f.FieldDateRange(), MakeDateRange(QDate(2020, 1, 5), QDate(2020, 1, 5)));
}

TEST(Filters, Summaries)
{
    Formats formats;
    TFilterList list;
    auto *n = list.Add(name(QStringLiteral("SMITH")));
    n->SetFieldTitle(QStringLiteral("Last name"));
    n->SetUseSoundex(true);
    // Enabled but without a value, so the summary has no line for it.
    auto *empty = list.Add(std::make_unique<TStringFilter>(QStringLiteral("FIRST"), QString()));
    empty->SetEnabled(true);
    // An open From shows as "Before". No title is set here, so the field name takes its place.
    auto *d = list.Add(std::make_unique<TBaseDateRangeFilter>(QStringLiteral("DOB"), MakeDateRange(QDate(), QDate(2001, 2, 3))));
    d->SetEnabled(true);
    auto *b = list.Add(std::make_unique<TBooleanFilter>(QStringLiteral("ACTIVE"), true));
    b->SetEnabled(true);
    // Titles are padded to a common width so that the colons line up. The lines are parted by CR
    // LF, with none after the last.
    const int pad = TFilter::MaxFieldTitleLength() + 2;
    EXPECT_EQ(list.Summary(), QStringLiteral("Last name").leftJustified(pad) + QStringLiteral(": SMITH (soundex)\r\n") +
                                  QStringLiteral("DOB").leftJustified(pad) + QStringLiteral(": Before 2/3/2001\r\n") +
                                  QStringLiteral("ACTIVE").leftJustified(pad) + QStringLiteral(": Yes"));

    struct Case {
        QDate from, to;
        QString text;
    };
    // The same day twice shows one date, 31 December 9999 counts as an open end and gives "After",
    // and an empty range shows nothing.
    for (const Case &c : QList<Case>{{QDate(2001, 2, 3), QDate(2001, 2, 3), QStringLiteral("2/3/2001")},
                                     {QDate(2001, 2, 3), QDate(9999, 12, 31), QStringLiteral("After 2/3/2001")},
                                     {QDate(2001, 2, 3), QDate(2001, 3, 1), QStringLiteral("2/3/2001 to 3/1/2001")},
                                     {QDate(), QDate(), QString()}})
        EXPECT_EQ(TBaseDateRangeFilter(QStringLiteral("DOB"), MakeDateRange(c.from, c.to)).DisplayText(), c.text);
}

TEST(Filters, StateTextRoundTripsNestedListsAndIgnoresUnknownFields)
{
    Formats formats;
    // Builds the same set of filters for the list that is saved and for those that are restored,
    // because the state text holds values and not the filters themselves.
    auto build = [](TFilterList &list) {
        auto *n = list.Add(name(QString()));
        n->SetFieldString(QString());
        n->SetEnabled(true);
        auto *d = list.Add(std::make_unique<TBaseDateRangeFilter>(QStringLiteral("DOB"), MakeDateRange(QDate(), QDate())));
        d->SetEnabled(true);
        auto *t = list.Add(std::make_unique<TTimeRangeFilter>(QStringLiteral("TM")));
        t->SetEnabled(true);
        auto *sub = list.Add(std::make_unique<TSubQueryFilter>(QStringLiteral("ID")));
        sub->SubQueryFilterList().FSQL = QStringList{QStringLiteral("SELECT ID FROM X"), QStringLiteral("WHERE &WHERE")};
        auto *inner = sub->SubQueryFilterList().Add(std::make_unique<TStringFilter>(QStringLiteral("VISITOR"), QString()));
        inner->DefaultEnabled = true;
        auto *flag = sub->SubQueryFilterList().Add(std::make_unique<TBooleanFilter>(QStringLiteral("ACTIVE"), false));
        flag->DefaultEnabled = false;
        return sub;
    };
    TFilterList saved;
    TSubQueryFilter *sub = build(saved);
    // Puts the field separator inside a value. Left in the state text, it would cut the value
    // short and turn the rest into a field of its own.
    static_cast<TStringFilter *>(saved.Items(0))->SetFieldString(QStringLiteral("O'Brien") + U + QStringLiteral("x"));
    static_cast<TStringFilter *>(saved.Items(0))->SetUseSoundex(true);
    static_cast<TBaseDateRangeFilter *>(saved.Items(1))->SetFieldDateRange(MakeDateRange(QDate(2015, 3, 1), QDate(2015, 3, 31)));
    static_cast<TTimeRangeFilter *>(saved.Items(2))->SetFieldTimeRange(MakeTimeRange(QTime(9, 0), QTime(17, 30)));
    sub->SetEnabled(true);
    static_cast<TStringFilter *>(sub->SubQueryFilterList().Items(0))->SetFieldString(QStringLiteral("Jones"));
    sub->SubQueryFilterList().Items(1)->SetEnabled(true);
    const QString state = saved.StateStr();
    EXPECT_TRUE(state.startsWith(S + QStringLiteral("NAME") + U + QStringLiteral("Enabled=1") + U +
                                 QStringLiteral("FieldString=O'Brienx") + U + QStringLiteral("UseSoundex=1") + E))
        << "the separator in the value is dropped";
    EXPECT_TRUE(state.contains(QStringLiteral("FieldDateRange=3/1/2015,3/31/2015")));
    // The live filter still has the separator in its value, while the state text dropped it.
    // Removing it here makes the condition comparable with the restored one.
    const QString condition = saved.FilterStr().remove(U);
    EXPECT_EQ(condition.count(QStringLiteral("SELECT ID FROM X WHERE ((")), 1) << condition.toStdString();

    TFilterList restored;
    build(restored);
    // Everything is switched off first, so whatever is enabled afterwards came from the state
    // text.
    restored.SetEnabled(false);
    restored.SetStateStr(state);
    EXPECT_EQ(restored.FilterStr(), condition);
    EXPECT_EQ(restored.StateStr(), state);
    // FilterInUse is set for a filter that the state text mentions. The CITY filter below is not
    // mentioned and ends with false.
    EXPECT_TRUE(restored.Items(0)->FilterInUse);

    // A list that lost the DOB filter reads the rest and resets what it has.
    TFilterList changed;
    build(changed);
    // The name is found without regard to case. After the removal TM moves up to index 1, which
    // the casts below rely on.
    changed.Remove(changed.FindByFieldName(QStringLiteral("dob")));
    static_cast<TTimeRangeFilter *>(changed.Items(1))->SetFieldTimeRange(MakeTimeRange(QTime(1, 0), QTime(2, 0)));
    auto *extra = changed.Add(std::make_unique<TStringFilter>(QStringLiteral("CITY"), QStringLiteral("Reno")));
    // Elko differs from the default Reno, so the check can tell a reset from a value that was
    // merely left alone.
    extra->SetFieldString(QStringLiteral("Elko"));
    // The state has two entries that this list can't place, DOB and GONE. Both are passed over and
    // the entries around them are still read.
    changed.SetStateStr(state + S + QStringLiteral("GONE") + U + QStringLiteral("Enabled=1") + E);
    EXPECT_EQ(static_cast<TStringFilter *>(changed.Items(0))->FieldString(), QStringLiteral("O'Brienx"));
    EXPECT_EQ(static_cast<TTimeRangeFilter *>(changed.Items(1))->FieldTimeRange().FromTime, QTime(9, 0));
    EXPECT_EQ(extra->FieldString(), QStringLiteral("Reno"));
    EXPECT_FALSE(extra->FilterInUse);
}

TEST(Filters, UndoAndReset)
{
    auto f = name(QStringLiteral("A"));
    // Marks "A" as the value to return to; the change to "B" that follows is what UndoChanges
    // takes back.
    f->SetModified(false);
    f->SetFieldString(QStringLiteral("B"));
    EXPECT_TRUE(f->Modified());
    f->UndoChanges();
    EXPECT_EQ(f->FieldString(), QStringLiteral("A"));
    // A reset goes to the default given when the filter was made, which is empty here, and not to
    // the "A" set later.
    f->ResetValue();
    EXPECT_EQ(f->FieldString(), QString());
}

TEST(SavedSearches, NamesAndStoredStates)
{
    EXPECT_EQ(NextSavedSearchName({}), QStringLiteral("Search 1"));
    // Takes the lowest free number and not one above the highest. "search 1" counts as taken in
    // spite of its small letter, so the gap at 2 is filled.
    EXPECT_EQ(NextSavedSearchName({QStringLiteral("search 1"), QStringLiteral("Search 3")}), QStringLiteral("Search 2"));
    // The value contains a backslash followed by x02 as plain text, next to the real character 2
    // in S. Decoding has to keep the two apart to give the same state back.
    const QString state = QStringLiteral("12") + S + QStringLiteral("NAME") + U + QStringLiteral("FieldString=C:\\x02") + E;
    const QString stored = EncodeSearchState(state);
    // The stored form has no character below the blank, so none of the control characters that
    // mark up the state text reach storage.
    for (const QChar c : stored) EXPECT_GE(c.unicode(), 0x20);
    EXPECT_EQ(DecodeSearchState(stored), state);
}
