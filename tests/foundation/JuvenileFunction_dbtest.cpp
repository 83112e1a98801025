/*
 * Asks the SQL function fnqv_IsJuvenile2 about a table of people and days and compares its 0 or 1
 * with what is expected. The fixture connects to the site's CFG database, stores age limits by
 * kind in SharedINI and calls the function through a scalar query. The limits have to be stored
 * before the cases run, since the expected answers rest on them as much as on the dates.
 */
#include "foundation/QvUniqueID.h"
#include "platform/db/Connection.h"
#include "tests/support/TestSite.h"

#include <gtest/gtest.h>

// Whether a person was a juvenile on a day answers alike on both engines:
// registered on SQLite, created by the schema scripts on PostgreSQL.
class JuvenileFunction : public ::testing::Test {
protected:
    testsupport::TestSite site;
    plat::Connection db;
    void SetUp() override { db.setConnectionString(site.connectionString(QStringLiteral("CFG"))); }

    // An invalid kind picks the call with three arguments, so the function's own default is tried
    // as well.
    QVariant juvenile(const QVariant &dob, const QVariant &on, const QVariant &today, const QVariant &kind)
    {
        plat::ParamList params{{QStringLiteral("B"), dob}, {QStringLiteral("O"), on}, {QStringLiteral("T"), today}};
        if (!kind.isValid()) return db.scalar(QStringLiteral("SELECT fnqv_IsJuvenile2(:B, :O, :T)"), params);
        params.set(QStringLiteral("K"), kind);
        return db.scalar(QStringLiteral("SELECT fnqv_IsJuvenile2(:B, :O, :T, :K)"), params);
    }
    void setting(const char *id, const char *value)
    {
        db.exec(QStringLiteral("INSERT INTO SharedINI (VariableGroup, VariableId, VariableValue, UniqueKey) VALUES ('JuvenileAges', :I, :V, :K)"),
                {{QStringLiteral("I"), QLatin1String(id)}, {QStringLiteral("V"), QLatin1String(value)}, {QStringLiteral("K"), GetUniqueID()}});
    }
};

TEST_F(JuvenileFunction, AgeOnTheDayAgainstTheKindsAge)
{
    // A null that still has the date-time type, so it is bound as a missing date.
    const QVariant none(QMetaType::fromType<QDateTime>());
    auto at = [](int y, int m, int d, int h = 0) { return QVariant(QDateTime(QDate(y, m, d), QTime(h, 0))); };
    // Victims are juveniles under 16 here, suspects under 18 (unset), others under 21.
    setting("V", " 16 ");
    setting("General", "21");
    // This word is no number, so suspects stay at 18, while the blanks around the victims' 16 do
    // no harm.
    setting("S", "eighteen");
    struct Case {
        const char *what;
        QVariant dob, on, today, kind;
        int expected;
    };
    // Only dates count, not hours: born on 10 May 2006 at 22:00, the person is 18 from midnight of
    // 10 May 2024. Someone born on 29 February turns 18 on 1 March 2022, as that year has no such
    // day. A missing birth date, or no day at all, answers 0.
    const QList<Case> cases = {
        {"the day before the 18th birthday", at(2006, 5, 10), at(2024, 5, 9, 23), at(2030, 1, 1), QStringLiteral("S"), 1},
        {"on the 18th birthday", at(2006, 5, 10, 22), at(2024, 5, 10), at(2030, 1, 1), QStringLiteral("S"), 0},
        {"no day: today counts", at(2006, 5, 10), none, at(2024, 5, 9), QStringLiteral("S"), 1},
        {"born on 29 February, the 28th", at(2004, 2, 29), at(2022, 2, 28), none, QStringLiteral("S"), 1},
        {"born on 29 February, 1 March", at(2004, 2, 29), at(2022, 3, 1), none, QStringLiteral("S"), 0},
        {"a victim of 16", at(2008, 1, 1), at(2024, 6, 1), none, QStringLiteral("V"), 0},
        {"a victim of 15, kind in lower case", at(2009, 1, 1), at(2024, 6, 1), none, QStringLiteral("v"), 1},
        {"20 in general", at(2004, 1, 1), at(2024, 6, 1), none, QStringLiteral("X"), 1},
        {"20, no kind", at(2004, 1, 1), at(2024, 6, 1), none, QVariant(), 1},
        {"no birth date", none, at(2024, 6, 1), at(2024, 6, 1), QStringLiteral("V"), 0},
        {"no day at all", at(2010, 1, 1), none, none, QStringLiteral("V"), 0},
    };
    for (const Case &c : cases) EXPECT_EQ(juvenile(c.dob, c.on, c.today, c.kind).toInt(), c.expected) << c.what;
}
