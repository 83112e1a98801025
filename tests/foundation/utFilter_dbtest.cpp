/*
 * Runs filter lists against a small table and checks which rows come back, so the conditions are
 * tested by what the database finds and not by their text. The filters supply the condition,
 * ApplyFilter puts it in place of the line after WHERE in the query's SQL and runs it, and the
 * rows are then read from the query. SOUNDEX codes, the limit on results and the opening of an
 * empty result are checked on the same connection.
 */
#include "foundation/QvMSAccess.h"
#include "foundation/utDateTimeFormat.h"
#include "foundation/utFilter.h"
#include "platform/db/Connection.h"
#include "platform/db/SchemaRunner.h"
#include "tests/support/TestSite.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

// The day on which TM values are stored. Time filters compare with the same day, so rows on
// another day would never match a time range.
const QDate kTimeDay(1899, 12, 30);

// A few persons with a birth date (a date), a last visit (a date and time)
// and a time of day, searched through a filter list.
class FilterSearch : public ::testing::Test {
protected:
    // Members are destroyed from the last to the first, so the list goes before the connection it
    // searches through, and the site goes last.
    testsupport::TestSite site;
    plat::Connection db;
    TQvMSQuery *query = nullptr;
    TFilterList list;

    void SetUp() override
    {
        db.setConnectionString(site.connectionString(QStringLiteral("JAIL")));
        db.open();
        plat::Session &s = db.session();
        // The names in braces are replaced by column types that suit the engine in use, which lets
        // one CREATE TABLE serve both engines.
        s.execScript(plat::SchemaRunner::render(QStringLiteral("CREATE TABLE FilterPeople (ID INTEGER NOT NULL, NAME {NAME(40)}, "
                                                               "DOB {DATETIME}, SEEN {DATETIME}, TM {DATETIME}, ACTIVE {BIT});\n"),
                                                QStringLiteral("JAIL"), s.engine()));
        struct Row {
            int id;
            QVariant name;
            QDate dob;
            QDateTime seen;
            QTime tm;
            int active;
        };
        // The rows sit on the edges of the ranges searched below. SEEN has 31 March at 18:30, 1
        // April at midnight and 28 February at 23:59. TM has 10:14:59, 10:15, 10:15:59.5 and
        // 10:16. Rows 4 and 6 have no birth date, and row 6 has no name either.
        const QList<Row> rows = {
            {1, QStringLiteral("O'Brien"), QDate(2015, 3, 1), QDateTime(QDate(2015, 3, 31), QTime(18, 30)), QTime(10, 15), 1},
            {2, QStringLiteral("Smith"), QDate(2015, 3, 31), QDateTime(QDate(2015, 4, 1), QTime(0, 0)), QTime(10, 15, 59, 500), 0},
            {3, QStringLiteral("Smyth"), QDate(1990, 1, 1), QDateTime(QDate(2015, 3, 1), QTime(0, 0)), QTime(10, 16), 1},
            {4, QStringLiteral("Smithers"), QDate(), QDateTime(), QTime(10, 14, 59), 1},
            {5, QStringLiteral("Jones"), QDate(2015, 4, 1), QDateTime(QDate(2015, 2, 28), QTime(23, 59)), QTime(), 0},
            {6, QVariant(QMetaType::fromType<QString>()), QDate(), QDateTime(), QTime(), 0},
        };
        for (const Row &r : rows) {
            // An invalid date or time is turned into a null of type QDateTime, so the column
            // receives NULL.
            s.exec(QStringLiteral("INSERT INTO FilterPeople (ID, NAME, DOB, SEEN, TM, ACTIVE) VALUES (?, ?, ?, ?, ?, ?)"),
                   {r.id, r.name, r.dob.isValid() ? QVariant(QDateTime(r.dob, QTime(0, 0))) : QVariant(QMetaType::fromType<QDateTime>()),
                    r.seen.isValid() ? QVariant(r.seen) : QVariant(QMetaType::fromType<QDateTime>()),
                    r.tm.isValid() ? QVariant(QDateTime(kTimeDay, r.tm)) : QVariant(QMetaType::fromType<QDateTime>()), r.active});
        }
        // WHERE and the condition after it stand on lines of their own because ApplyFilter looks
        // for that layout. ORDER BY ID lets the expected ids be written as plain ascending lists.
        query = newQuery(&db, "qrySearch", &db,
                         QStringLiteral("SELECT ID, NAME\nFROM FilterPeople\nWHERE\n1 = 1\nORDER BY ID"));
        list.SetDataSet(query);
    }

    // Applies the filters as they now stand and walks the result from first to eof. Each call runs
    // the search again, so changes to the filters since the last call take effect.
    QList<int> ids()
    {
        list.ApplyFilter();
        QList<int> out;
        for (query->first(); !query->eof(); query->next()) out << query->value(QStringLiteral("ID")).toInt();
        return out;
    }

    // The list takes ownership of the filter. The returned pointer is only for changing it and is
    // valid as long as the filter stays in the list.
    TStringFilter *nameFilter(const QString &value)
    {
        auto *f = list.Add(std::make_unique<TStringFilter>(QStringLiteral("NAME"), QString()));
        f->SetFieldString(value);
        f->SetEnabled(true);
        return f;
    }
};

} // namespace

TEST_F(FilterSearch, SoundexGivesTheSameCodesOnBothEngines)
{
    struct Case {
        QVariant name;
        QVariant code;
    };
    // Letters with the same code next to each other count once, so the f of Pfister drops out
    // after P. An h between them separates: the s and c of Ashcraft both give 2, hence A226. An
    // apostrophe is passed over, but a digit ends the code, so A1B gives A000. Text without a
    // usable letter gives empty text, while NULL stays NULL.
    const QList<Case> cases = {
        {QStringLiteral("SMITH"), QStringLiteral("S530")},    {QStringLiteral("smyth"), QStringLiteral("S530")},
        {QStringLiteral("Robert"), QStringLiteral("R163")},   {QStringLiteral("Rupert"), QStringLiteral("R163")},
        {QStringLiteral("Tymczak"), QStringLiteral("T522")},  {QStringLiteral("Pfister"), QStringLiteral("P236")},
        {QStringLiteral("Ashcraft"), QStringLiteral("A226")}, {QStringLiteral("O'Brien"), QStringLiteral("O165")},
        {QStringLiteral("  Lee"), QStringLiteral("L000")},    {QStringLiteral("A1B"), QStringLiteral("A000")},
        {QStringLiteral("Müller"), QStringLiteral("M460")},   {QStringLiteral("123"), QStringLiteral("")},
        {QStringLiteral(""), QStringLiteral("")},                               {QVariant(QMetaType::fromType<QString>()), QVariant()},
    };
    for (const Case &c : cases) {
        QSqlQuery q = db.session().exec(QStringLiteral("SELECT SOUNDEX(?)"), {c.name});
        ASSERT_TRUE(q.next());
        // Null is compared apart from the text, because a null value also reads as an empty string
        // and would look the same as the code of "123".
        EXPECT_EQ(q.value(0).isNull(), c.code.isNull()) << c.name.toString().toStdString();
        if (!c.code.isNull()) {
            EXPECT_EQ(q.value(0).toString(), c.code.toString()) << c.name.toString().toStdString();
        }
    }
    // On a name column as well (case-blind text on the server).
    QSqlQuery q = db.session().exec(QStringLiteral("SELECT SOUNDEX(NAME) FROM FilterPeople WHERE ID = 1"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("O165"));
}

TEST_F(FilterSearch, ConditionsFindTheirRows)
{
    // One list holds the filters for all the cases. They start without effect, and each case turns
    // on only those it needs.
    auto *n = nameFilter(QString());
    auto *dob = list.Add(std::make_unique<TBaseDateRangeFilter>(QStringLiteral("DOB")));
    auto *seen = list.Add(std::make_unique<TBaseDateRangeFilter>(QStringLiteral("SEEN")));
    // Makes the range end before the start of the following day, so a visit on the last day is
    // found whatever its time.
    seen->FieldHoldsTime = true;
    auto *tm = list.Add(std::make_unique<TTimeRangeFilter>(QStringLiteral("TM")));
    auto *active = list.Add(std::make_unique<TBooleanFilter>(QStringLiteral("ACTIVE"), true));
    auto *sub = list.Add(std::make_unique<TSubQueryFilter>(QStringLiteral("ID")));
    // The inner list's condition takes the place of &where, so the outer filter becomes a test of
    // ID against this sub-query.
    sub->SubQueryFilterList().FSQL = QStringList{QStringLiteral("SELECT P.ID FROM FilterPeople P"), QStringLiteral("WHERE &where")};
    auto *subName = sub->SubQueryFilterList().Add(std::make_unique<TStringFilter>(QStringLiteral("P.NAME"), QString()));
    subName->ExactMatch = false;
    auto *subActive = sub->SubQueryFilterList().Add(std::make_unique<TBooleanFilter>(QStringLiteral("P.ACTIVE"), true));
    subActive->DefaultEnabled = false;
    const TDateRange march = MakeDateRange(QDate(2015, 3, 1), QDate(2015, 3, 31));

    struct Case {
        const char *what;
        std::function<void()> set;
        QList<int> expected;
    };
    const QList<Case> cases = {
        {"nothing enabled", [] {}, {1, 2, 3, 4, 5, 6}},
        {"exact O'Brien", [&] { n->SetEnabled(true); n->SetFieldString(QStringLiteral("O'Brien")); }, {1}},
        {"quotes stay values", [&] { n->SetEnabled(true); n->SetFieldString(QStringLiteral("x' OR '1'='1")); }, {}},
        {"partial SMI", [&] { n->SetEnabled(true); n->ExactMatch = false; n->SetFieldString(QStringLiteral("SMI")); }, {2, 4}},
        {"soundex SMITH", [&] { n->SetEnabled(true); n->SetUseSoundex(true); n->SetFieldString(QStringLiteral("SMITH")); }, {2, 3}},
        {"empty filter", [&] { n->SetEnabled(true); }, {1, 2, 3, 4, 5, 6}},
        {"several values", [&] {
             // With MultipleValues the text is a list of quoted values, where a doubled quote
             // stands for one. This gives O'Brien and jones, and the latter finds Jones because
             // names match without regard to case.
             n->SetEnabled(true);
             n->MultipleValues = true;
             n->SetFieldString(QStringLiteral("'O''Brien', 'jones'"));
         }, {1, 5}},
        {"date-only column", [&] { dob->SetEnabled(true); dob->SetFieldDateRange(march); }, {1, 2}},
        {"date-only column or null", [&] {
             dob->SetEnabled(true);
             // Adds rows 4 and 6, which have no birth date, to the two found by the range.
             dob->NullOption = fnoIsNull_Or;
             dob->SetFieldDateRange(march);
         }, {1, 2, 4, 6}},
        {"column with times", [&] { seen->SetEnabled(true); seen->SetFieldDateRange(march); }, {1, 3}},
        {"10:15 to 10:15", [&] { tm->SetEnabled(true); tm->SetFieldTimeRange(MakeTimeRange(QTime(10, 15), QTime(10, 15))); }, {1, 2}},
        {"groups", [&] {
             n->SetEnabled(true);
             n->ExactMatch = false;
             n->SetFieldString(QStringLiteral("S"));
             active->SetEnabled(true);
             seen->SetEnabled(true);
             // The name and active filters stay in group 0 and leave rows 3 and 4. The date range
             // in group 1 finds rows 1 and 3, and joining the groups with AND leaves row 3.
             seen->GroupIndex = 1;
             seen->SetFieldDateRange(march);
         }, {3}},
        {"nested sub-query", [&] {
             sub->SetEnabled(true);
             // This inner filter is not enabled here, yet it counts: without it O'Brien, who is
             // active, would be found as well. Smith starts with Sm but is not active, so rows 3
             // and 4 remain.
             subName->SetFieldString(QStringLiteral("Sm"));
             subActive->SetEnabled(true);
         }, {3, 4}},
    };
    for (const Case &c : cases) {
        // The cases share their filters, so each begins by switching everything off and resetting
        // the values.
        list.SetEnabled(false);
        list.ResetAllValues({ftFilter});
        for (int i = 0; i < list.Count(); ++i) {
            // The null option and the group are put back by hand for each filter, so that a choice
            // made in one case can't change the next.
            list.Items(i)->NullOption = fnoIgnoreNulls;
            list.Items(i)->GroupIndex = 0;
        }
        // Put back for the same reason: the partial search sets ExactMatch to false, and the next
        // cases count on whole names.
        n->ExactMatch = true;
        n->MultipleValues = false;
        c.set();
        EXPECT_EQ(ids(), c.expected) << c.what << ": " << list.FilterStr().toStdString();
    }
}

TEST_F(FilterSearch, ResultsLimitAndTheWherePlaceholder)
{
    plat::Session &s = db.session();
    s.exec(QStringLiteral("CREATE TABLE FilterNumbers (N INTEGER NOT NULL)"));
    // 1005 rows, five more than the default limit, so a limited search and an unlimited one give
    // different counts.
    s.exec(QStringLiteral("INSERT INTO FilterNumbers (N) WITH RECURSIVE seq(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM seq "
                          "WHERE i < 1005) SELECT i FROM seq"));
    // "(placeholder)" names no column, so the query can only run if that line is replaced. The
    // lower-case where shows that the search for the line ignores case.
    query->setSql(QStringLiteral("SELECT N\nFROM FilterNumbers\nwhere\n(placeholder)\nORDER BY N"));
    list.ApplyFilter();
    EXPECT_EQ(query->recordCount(), 1000);
    // Zero means no limit, and so all 1005 rows arrive.
    list.ResultsLimit = 0;
    list.ApplyFilter();
    EXPECT_EQ(query->recordCount(), 1005);
    // Gives an open query that has its columns but no rows, so fields can be looked up before any
    // search has been made.
    list.OpenEmptyDataSet();
    EXPECT_TRUE(query->isActive());
    EXPECT_EQ(query->recordCount(), 0);
    EXPECT_EQ(query->fieldCount(), 1);
    EXPECT_NE(query->findField(QStringLiteral("N")), nullptr);

    // Without a WHERE line (or its next line) nothing runs.
    for (const QString &sql : {QStringLiteral("SELECT N FROM FilterNumbers WHERE 1 = 1"), QStringLiteral("SELECT N\nFROM FilterNumbers\nWHERE")}) {
        // The first text has its WHERE inside a longer line, and the second ends with WHERE and
        // has no line after it. Both give an EFilterError, and the query is left closed.
        query->setSql(sql);
        EXPECT_THROW(list.ApplyFilter(), EFilterError) << sql.toStdString();
        EXPECT_FALSE(query->isActive());
    }
}
