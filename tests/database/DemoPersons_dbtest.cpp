/*
 * Fills a test site with demo persons and checks the resulting rows through SQL. The fixture's
 * SetUp runs before each test, so both tests start with the step already committed and read it
 * back through the session that wrote it. One test looks at the persons themselves: their number,
 * keys, names and the fixed first row. The other looks at the telephones, addresses and businesses
 * stored beside them.
 */
#include "database/mksite/DemoPersons.h"
#include "foundation/QvGeneralLib.h"
#include "platform/db/Connection.h"
#include "tests/support/TestSite.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

// The demo step as the generator runs it: in a transaction of the site's session.
class DemoPersons : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_session = plat::Session::openPrivate(m_site.address(QStringLiteral("QVADMIN")));
        parlane::OpenSite open{QString(), m_site.connectionString(QStringLiteral("QVADMIN")), m_session};
        plat::Transaction tx(*m_session);
        parlane::demoPersons(open);
        tx.commit();
    }
    // Gives the first column of the first row. A query without rows gives an invalid QVariant,
    // whose toInt() is 0.
    QVariant scalar(const QString &sql)
    {
        QSqlQuery q = m_session->exec(sql);
        return q.next() ? q.value(0) : QVariant();
    }

    testsupport::TestSite m_site;
    // Declared after m_site, so the fixture lets go of its session before the site is destroyed.
    std::shared_ptr<plat::Session> m_session;
};

TEST_F(DemoPersons, ThousandsOfPersonsTheSameOnEverySite)
{
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM MNI")).toInt(), 3000);
    // COUNT(DISTINCT) skips nulls and repeats, so matching the row count above means each person
    // has a VORNID of their own.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(DISTINCT VORNID) FROM MNI")).toInt(), 3000);
    // The sequence is fixed by its seed, not by the platform's random numbers.
    QSqlQuery first = m_session->exec(QStringLiteral("SELECT VORNID, LNAME, FNAME, DOB FROM MNI ORDER BY VORNID LIMIT 1"));
    ASSERT_TRUE(first.next());
    EXPECT_EQ(first.value(0).toString(), QStringLiteral("PL08MNI000001"));
    EXPECT_EQ(first.value(1).toString(), QStringLiteral("HAYES"));
    EXPECT_EQ(first.value(2).toString(), QStringLiteral("JOSE"));
    EXPECT_EQ(plat::Values::fromDb(first.value(3), plat::DataType::DateTime).toDateTime(), QDateTime(QDate(2002, 8, 20), QTime(0, 0)));

    QSqlQuery all = m_session->exec(QStringLiteral("SELECT VORNID, FNAME, MNAME, LNAME, FullName, DOB FROM MNI"));
    int bad = 0;
    while (all.next()) {
        // The stored FullName must equal what the formatter builds from the three name parts,
        // character for character.
        const QString fullName = FormatPersonName(all.value(1).toString(), all.value(2).toString(), all.value(3).toString(), QString());
        if (!IsValidReportNumber(all.value(0).toString()) || all.value(4).toString() != fullName || all.value(5).isNull()) ++bad;
    }
    EXPECT_EQ(bad, 0) << "every person has an index number, a full name and a date of birth";
}

TEST_F(DemoPersons, TelephonesAddressesAndBusinessesAsTheIndexKeepsThem)
{
    EXPECT_GT(scalar(QStringLiteral("SELECT COUNT(*) FROM MNI_Phone")).toInt(), 3000);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM MNI_Phone WHERE PhoneType NOT IN (104000, 104001, 104002)")).toInt(), 0);
    // The inner query yields a row for each person with two or more primary numbers; a person with
    // none passes.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT MNINo FROM MNI_Phone WHERE PrimaryNumber = 1 "
                                    "GROUP BY MNINo HAVING COUNT(*) > 1) t"))
                  .toInt(),
              0)
        << "at most one primary telephone a person";
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT VORNID FROM MNI_Add WHERE CurrentAdd = 1 "
                                    "GROUP BY VORNID HAVING COUNT(*) > 1) t"))
                  .toInt(),
              0)
        << "at most one current address a person";
    EXPECT_GT(scalar(QStringLiteral("SELECT COUNT(*) FROM MNI_Add WHERE CurrentAdd = 1")).toInt(), 2500);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM MNI_Phone p WHERE NOT EXISTS (SELECT 1 FROM MNI m WHERE m.VORNID = p.MNINo)")).toInt(), 0);
    // Bond companies carry the business type the case screens ask for.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM MBI WHERE BusinessTypeKey = '6VhpchvTb5ejmm6YokLhRJ'")).toInt(), 6);
}

} // namespace
