/*
 * Runs a report with a nested sub-report against a test database and compares the whole printed
 * text. Two tables are created and filled, the visits dataset is tied to the facilities dataset
 * through a query parameter, and the pipelines over them are tied likewise. Datasets, pipelines
 * and reports refer to one another by pointer, so all must outlive the run.
 */
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/SchemaRunner.h"
#include "platform/db/Session.h"
#include "platform/report/Report.h"
#include "tests/support/TestSite.h"

#include <gtest/gtest.h>

using namespace plat;
using namespace plat::report;

namespace {

// SchemaRunner::render fills the braces for the session's engine before the script is executed.
const char *kReportTables = R"(
CREATE TABLE {S}TFAC (CODE VARCHAR(10) NOT NULL PRIMARY KEY, TITLE VARCHAR(40));
CREATE TABLE {S}TVISIT (UNIQUEKEY {KEY} NOT NULL PRIMARY KEY, FACILITY VARCHAR(10), NAME {NAME(30)}, FEE {MONEY});
)";

// Facilities over their visits read by queries of their own: the visits
// query takes the facility as its parameter and is read again for each
// facility the report prints; fees are summed to the cent.
TEST(ReportData, SubReportOverAQueryFollowingItsMaster)
{
    testsupport::TestSite site;
    Connection db;
    db.setConnectionString(site.connectionString(QStringLiteral("JAIL")));
    db.session().execScript(SchemaRunner::render(QString::fromLatin1(kReportTables), QStringLiteral("JAIL"), db.session().engine()));
    db.exec(QStringLiteral("INSERT INTO TFAC (CODE, TITLE) VALUES ('A', 'Annex'), ('B', 'Main'), ('C', 'Camp')"));
    // Rows are mixed by facility, so the printed order must come from the queries. Facility A adds
    // up to 5 + 1 = 6 cents, B to 1010 + 2095 = 3105, and C has no visits.
    const struct {
        const char *key, *facility, *name;
        qint64 cents;
    } visits[] = {{"K1", "B", "Baker", 1010}, {"K2", "A", "Adams", 5}, {"K3", "B", "Bell", 2095}, {"K4", "A", "Ames", 1}};
    for (const auto &v : visits)
        db.exec(QStringLiteral("INSERT INTO TVISIT (UNIQUEKEY, FACILITY, NAME, FEE) VALUES (:K, :F, :N, :C)"),
                {{QStringLiteral("K"), QLatin1String(v.key)}, {QStringLiteral("F"), QLatin1String(v.facility)},
                 {QStringLiteral("N"), QLatin1String(v.name)}, {QStringLiteral("C"), QVariant::fromValue(Money::fromCents(v.cents))}});

    Dataset facilities, facilityVisits;
    facilities.setConnection(&db);
    // The alias gives CODE the name of the :FACILITY parameter that the visits query takes from
    // its master.
    facilities.setSql(QStringLiteral("SELECT CODE AS FACILITY, TITLE FROM TFAC ORDER BY CODE"));
    facilityVisits.setConnection(&db);
    facilityVisits.setSql(QStringLiteral("SELECT NAME, FEE FROM TVISIT WHERE FACILITY = :FACILITY ORDER BY NAME"));
    facilityVisits.addField(QStringLiteral("FEE"), DataType::Money);
    facilityVisits.setMaster(&facilities, QStringLiteral("FACILITY"));
    facilities.open();
    facilityVisits.open();

    Pipeline master(&facilities), detail(&facilityVisits);
    detail.setMaster(&master, QString());
    Report sub;
    sub.pipeline = &detail;
    sub.detail = {5, {field({10, 0, 40, 5}, &detail, QStringLiteral("NAME")), field({60, 0, 30, 5}, &detail, QStringLiteral("FEE"))}};
    // The sum starts afresh for each facility: Main prints 31.05, without Annex's 0.06.
    sub.variables = {{QStringLiteral("Fees"), Variable::Calc::Sum, QStringLiteral("FEE")}};
    sub.summary = {5, {label({10, 0, 40, 5}, QStringLiteral("Fees")), variableItem({60, 0, 30, 5}, QStringLiteral("Fees"))}};
    Report r;
    r.pipeline = &master;
    r.detail = {5, {field({0, 0, 40, 5}, &master, QStringLiteral("TITLE"))}, {&sub}};

    // Camp has no visits, yet its summary still prints, with a sum of 0.00.
    EXPECT_EQ(documentText(r.run()).toStdString(), "Annex\nAdams 0.05\nAmes 0.01\nFees 0.06\n"
                                                   "Main\nBaker 10.10\nBell 20.95\nFees 31.05\n"
                                                   "Camp\nFees 0.00\n");
}

} // namespace
