/*
 * Runs the jail configuration module TdtmJAILCFG against a test site: its date formats, tables,
 * lookups, container rules, row checks and display texts. Tests seed rows through a second
 * session, build the module on the fixture's configuration, and mostly read stored results back
 * through that session. Messages go to a scripted prompt, whose recorded calls show which paths
 * speak to the user and which only throw. Date formats are global to the process, so the fixture
 * saves and restores them around each test.
 */
#include "foundation/QvDateTimeFormats.h"
#include "foundation/dmJAILCFG.h"
#include "foundation/utDateTimeFormat.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"
#include "platform/seam/LookupDialog.h"
#include "platform/seam/ScriptedPrompt.h"
#include "tests/support/SiteConfig.h"
#include "tests/support/TestSite.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Chooses the rows whose first field holds the given values, in that order.
class ScriptedLookup : public plat::LookupDialog {
public:
    // Looked up in the first column of the request. A value that is not found is skipped without
    // an error.
    QStringList choose;
    // False plays a cancelled dialog. The chosen rows are still put into the result, so the module
    // has to look at accepted and not only at the selection.
    bool accept = true;
    // Kept so that a test can check the caption and options the module asked with.
    QList<plat::LookupRequest> requests;

    Result execute(plat::Dataset &rows, const plat::LookupRequest &request) override
    {
        requests.append(request);
        Result r;
        r.accepted = accept;
        for (const QString &value : choose) {
            // locate moves the cursor of the caller's own dataset, and the bookmark records the
            // row it reached.
            if (rows.locate(request.columns.value(0).field, value)) r.selected.append(rows.bookmark());
        }
        return r;
    }
};

class JailConfig : public ::testing::Test {
protected:
    // Declared first, so the configuration and the session made from it are destroyed before it.
    testsupport::TestSite site;
    std::unique_ptr<testsupport::SiteConfig> config;
    plat::ScriptedPrompt prompt;
    plat::PromptScope promptScope{prompt};
    // A session apart from the module's own, used to seed rows and to read back what the module
    // stored.
    std::shared_ptr<plat::Session> other = site.newWorkstation();
    // Taken while the fixture is built, before a module can change the formats. Without the
    // restore in TearDown, later tests would print and parse dates by the last test's settings.
    DateTimeFormats savedFormats = DateTimeFormats::current();

    void SetUp() override
    {
        prompt.setAcknowledgeNotices(true);
        config = std::make_unique<testsupport::SiteConfig>(site);
    }
    void TearDown() override { DateTimeFormats::setCurrent(savedFormats); }

    void writeConfigFile(const QString &name, const QString &text)
    {
        // The file is closed when this helper returns, so a module built afterwards reads the full
        // text. A failed ASSERT_TRUE leaves only this helper; the test itself goes on.
        QFile f(config->folder() + u'/' + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }
    void exec(const QString &sql, const QVariantList &values = {}) { other->exec(sql, values); }
    // Gives the first column of the first row, or an invalid value when there is none. As toInt
    // makes 0 of that, a missing row and a stored 0 look alike to the callers.
    QVariant scalar(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery q = other->exec(sql, values);
        return q.next() ? q.value(0) : QVariant();
    }
};

} // namespace

TEST_F(JailConfig, JailConfigIniChangesOnlyTheFormatsItNames)
{
    // Starts from the built-in formats, so the comparisons below do not depend on what was set
    // before.
    DateTimeFormats::setCurrent(DateTimeFormats());
    {
        // Built and destroyed before the file is written: without one the module leaves the
        // formats alone and keeps no file object.
        TdtmJAILCFG noFile(nullptr, &config->config());
        EXPECT_EQ(noFile.xfJailCFGini, nullptr);
        EXPECT_EQ(DateTimeFormats::current().ShortDateFormat, DateTimeFormats().ShortDateFormat);
        EXPECT_EQ(DateTimeFormats::current().ShortTimeFormat, DateTimeFormats().ShortTimeFormat);
    }

    // One key has a value, one is empty and the other two formats are not named, so only the short
    // date may change.
    writeConfigFile(QStringLiteral("jailconfig.INI"), QStringLiteral("[SYSTEM]\nQVShortDateFormat=dd.mm.yyyy\nQVLongTimeFormat=\n"));
    TdtmJAILCFG dm(nullptr, &config->config());
    ASSERT_NE(dm.xfJailCFGini, nullptr) << "the file is found without regard to case";
    EXPECT_EQ(dm.xsQVShortDateFormat, QStringLiteral("dd.mm.yyyy"));
    const DateTimeFormats &now = DateTimeFormats::current();
    EXPECT_EQ(now.ShortDateFormat, QStringLiteral("dd.mm.yyyy"));
    EXPECT_EQ(now.LongDateFormat, DateTimeFormats().LongDateFormat);
    EXPECT_EQ(now.ShortTimeFormat, DateTimeFormats().ShortTimeFormat);
    EXPECT_EQ(now.LongTimeFormat, DateTimeFormats().LongTimeFormat) << "an empty value changes nothing";
    // The dialogs' formats follow.
    EXPECT_EQ(QDate(2024, 3, 5).toString(QvDateTimeFormats::ShortDate()), QStringLiteral("05.03.2024"));
    // Parsing has to follow the same format: read day first this is 5 March, read month first it
    // would be 3 May.
    EXPECT_EQ(StrToDateTime(QStringLiteral("05.03.2024")).date(), QDate(2024, 3, 5));
    EXPECT_TRUE(prompt.calls().isEmpty());
}

// On a new site the call must open the tables listed here without an error. The second half drops
// one table to show how far the sequence gets.
TEST_F(JailConfig, TurnHMCFGTalesOnOpensEveryTableOnANewSite)
{
    TdtmJAILCFG dm(nullptr, &config->config());
    ASSERT_NO_THROW(dm.TurnHMCFGTalesOn());
    for (plat::Dataset *ds : std::initializer_list<plat::Dataset *>{
             dm.tblCFGDOORMS, dm.tblCFGCELL, dm.tblCFGCASST, dm.tblCFGCHRST, dm.tblCFGVEH, dm.tblCFGCOURT, dm.tblCFGCPR,
             dm.tblImateStatus, dm.tblCFGPROPL, dm.tblCFGPROPC, dm.tblCFGJUDGE, dm.tblCFGMOVE, dm.tblCFGINCHG,
             dm.tblCFGCLASS, dm.tblCFGLOGCODE, dm.tblCFGCHECKINOUTREASONS, dm.tblCFGFACI, dm.tblCFGGOC, dm.tblCFGMEDSVC,
             dm.tblCFGBED, dm.tblCFGWORKREL, dm.tblCFGMedication, dm.tblCFGVendor, dm.tblINSCountryCodes,
             dm.tblCFGDispoCodes, dm.tblCFGFINGERPRINT, dm.tblCFGDLL})
        EXPECT_TRUE(ds->isActive()) << ds->objectName().toStdString();

    // The reasons of the program show their fixed texts, in the set order.
    dm.tblCFGCHECKINOUTREASONS->first();
    // The first row in the set order must show Booked, which comes from the translated column and
    // not from a row seeded here.
    EXPECT_EQ(dm.tblCFGCHECKINOUTREASONS->value(QStringLiteral("CheckInOutReasonStringTranslation")).toString(),
              QStringLiteral("Booked"));
    // The other tables the module lists exist too.
    for (plat::Dataset *ds : std::initializer_list<plat::Dataset *>{
             dm.tblCfgRelationship, dm.tblCFGCHARGECODES_FBI, dm.tblFSS_AFIS, dm.tblCFGMedInteract, dm.tblCFGMedLab,
             dm.tblCFGGlobalFees, dm.tblCFGEducationLevel, dm.tblCfgSpecialRequirements, dm.tblCfgKeepFromTypes,
             dm.tblCfgIssueProp, dm.tblCfgIssuePropSize, dm.tblCfgCustodyLevels, dm.tblCFGInmatesIDTemplates,
             dm.tblCFGSUICTEST, dm.tblCFGCTQ, dm.tblCheckedOutReasons})
        EXPECT_NO_THROW(ds->open()) << ds->objectName().toStdString();

    // An error stops the sequence and reaches the caller.
    exec(QStringLiteral("DROP TABLE CFGINMATESTATUS"));
    // The dropped table lies between two others in the order of opening: CFGCPR comes before it
    // and CFGPROPL after it. A change of that order has to be followed in the checks below.
    TdtmJAILCFG broken(nullptr, &config->config());
    // What was opened before the error stays open, so the caller is left with a partly opened
    // module.
    EXPECT_THROW(broken.TurnHMCFGTalesOn(), plat::DbError);
    EXPECT_TRUE(broken.tblCFGCPR->isActive());
    EXPECT_FALSE(broken.tblCFGPROPL->isActive()) << "nothing after the failing table opens";
}

// Every dataset of the module runs its statement with sample parameters
// without an SQL error.
TEST_F(JailConfig, EveryDatasetOpensWithSampleParameters)
{
    TdtmJAILCFG dm(nullptr, &config->config());
    // Found by object ownership, so a new dataset is covered without a change here as long as it
    // is a child of the module.
    for (plat::Dataset *ds : dm.findChildren<plat::Dataset *>()) {
        // A dataset without a statement has nothing to run and would fail on open.
        if (ds->sql().trimmed().isEmpty()) continue;
        // Keys and types compared with integer columns take a number, the rest text.
        static const QStringList numbers = {QStringLiteral("FORM_TYPE"), QStringLiteral("LOCKEY"), QStringLiteral("CELLKEY"),
                                            QStringLiteral("TESTID"), QStringLiteral("CONTAINERID")};
        // The names come from finalSql and not from the stored text. They are compared in upper
        // case, so CellKey and CELLKEY both get the number 1.
        for (const auto &p : plat::SqlText::parameters(ds->finalSql()))
            ds->params().set(p.name, numbers.contains(p.name.toUpper()) ? QVariant(1) : QVariant(QStringLiteral("X")));
        // Caught for each dataset, so one bad statement is reported by name and the loop still
        // tries the rest.
        try {
            ds->open();
            ds->close();
        } catch (const std::exception &e) {
            ADD_FAILURE() << ds->objectName().toStdString() << ": " << e.what();
        }
    }
}

// The supervisors of a program type and those free to supervise it; the
// consulate of a booking's country through its state reporting code.
TEST_F(JailConfig, ProgramSupervisorsAndTheEmbassyOfABooking)
{
    // Three employees for three cases: EK1 is assigned to KITCHEN below, EK2 is free, and EK3 is
    // free but has HIDE set to 1.
    exec(QStringLiteral("INSERT INTO EmpMast (PERNO, LNAME, FNAME, NAME, UNIQUEKEY) VALUES ('E1', 'ADAMS', 'ANN', 'ANN ADAMS', 'EK1')"));
    exec(QStringLiteral("INSERT INTO EmpMast (PERNO, LNAME, FNAME, NAME, UNIQUEKEY) VALUES ('E2', 'BAKER', 'BOB', 'BOB BAKER', 'EK2')"));
    exec(QStringLiteral("INSERT INTO EmpMast (PERNO, LNAME, FNAME, NAME, HIDE, UNIQUEKEY) VALUES ('E3', 'COLE', 'CY', 'CY COLE', 1, 'EK3')"));
    exec(QStringLiteral("INSERT INTO CfgProgramSupervisors (ProgramTypeFKey, SupervisorFKey, UniqueKey) VALUES ('KITCHEN', 'EK1', 'S1')"));
    // The country is reached in two steps: MX on the booking is the FBICode whose SCAAPCode is
    // MEX, and MEX is the COUNTRYCODE of the row with the telephone number. A missing link would
    // leave the query empty.
    exec(QStringLiteral("INSERT INTO HOLDMARK (BOOKNO, VORNID, INSCOUNTRYCODE, UNIQUEKEY) VALUES ('B1', 'P1', 'MX', 'H1')"));
    exec(QStringLiteral("INSERT INTO CfgSCAAPCountryCodes (FBICode, SCAAPCode) VALUES ('MX', 'MEX')"));
    exec(QStringLiteral("INSERT INTO CFGINSCOUNTRYCODE (COUNTRY, COUNTRYCODE, PhoneNumber, UNIQUEKEY) VALUES ('MEXICO', 'MEX', '555-0100', 'C1')"));
    TdtmJAILCFG dm(nullptr, &config->config());
    // Walks an open dataset from its first row and leaves the cursor at the end.
    auto names = [](plat::Dataset &ds) {
        QStringList out;
        for (ds.first(); !ds.eof(); ds.next()) out << ds.fieldByName(QStringLiteral("NAME")).asString();
        return out;
    };
    for (plat::Dataset *ds : {static_cast<plat::Dataset *>(dm.qryAssignedSupervisors), static_cast<plat::Dataset *>(dm.qryAvailabileSupervisors)}) {
        ds->params().set(QStringLiteral("ProgramTypeFKey"), QStringLiteral("KITCHEN"));
        ds->open();
    }
    EXPECT_EQ(names(*dm.qryAssignedSupervisors), QStringList{QStringLiteral("ANN ADAMS")});
    // A hidden employee is not offered.
    EXPECT_EQ(names(*dm.qryAvailabileSupervisors), QStringList{QStringLiteral("BOB BAKER")});

    dm.qryGetEmbassyInfo->params().set(QStringLiteral("BookNo"), QStringLiteral("B1"));
    dm.qryGetEmbassyInfo->open();
    ASSERT_FALSE(dm.qryGetEmbassyInfo->isEmpty());
    EXPECT_EQ(dm.qryGetEmbassyInfo->value(QStringLiteral("Country")).toString(), QStringLiteral("MEXICO"));
    EXPECT_EQ(dm.qryGetEmbassyInfo->value(QStringLiteral("PhoneNumber")).toString(), QStringLiteral("555-0100"));
}

TEST_F(JailConfig, FacilityMultiSelectGivesTheCondition)
{
    // Stored as B, A, O'K, while the fallback below gives A: the first facility is the first in
    // the dataset's order, not the first one stored.
    for (const char *id : {"B", "A", "O'K"})
        exec(QStringLiteral("INSERT INTO CFGFACI (FACILITYID, FACILITYDESC, UNIQUEKEY) VALUES (?, ?, fnqv_GetUniqueID())"),
             {QLatin1String(id), QStringLiteral("Facility ") + QLatin1String(id)});
    TdtmJAILCFG dm(nullptr, &config->config());
    ScriptedLookup lookup;
    // While this object lives the module's lookups reach the scripted dialog.
    plat::LookupDialogScope scope(lookup);

    lookup.choose = {QStringLiteral("A"), QStringLiteral("B")};
    // The text starts with AND, so it only fits behind a condition that is already there. The
    // facilities follow in the order they were chosen.
    EXPECT_EQ(dm.CreateFacilityString(), QStringLiteral("AND ( FaciCode = 'A' OR FaciCode = 'B')"));
    ASSERT_EQ(lookup.requests.size(), 1);
    EXPECT_TRUE(lookup.requests[0].multiSelect);
    EXPECT_EQ(lookup.requests[0].caption, QStringLiteral("Select Your Facility"));

    lookup.choose = {};
    EXPECT_EQ(dm.CreateFacilityString(), QStringLiteral("AND ( FaciCode = 'A')")) << "none chosen: the first facility";

    lookup.choose = {QStringLiteral("O'K")};
    EXPECT_EQ(dm.CreateFacilityString(), QStringLiteral("AND ( FaciCode = 'O''K')")) << "a quote stays inside the literal";

    // A cancelled dialog gives no condition at all, even though the result still carries row B.
    // That differs from accepting with nothing chosen, which falls back to the first facility.
    lookup.accept = false;
    lookup.choose = {QStringLiteral("B")};
    EXPECT_EQ(dm.CreateFacilityString(), QString());
    EXPECT_TRUE(prompt.calls().isEmpty());
}

// A container may be taken at any time but is only given back when the booking has no unreleased
// item left in it.
TEST_F(JailConfig, ContainerStatusFollowsTheItemsLeftInIt)
{
    exec(QStringLiteral("INSERT INTO CFGPROPL (LOCATIONCODE, LOCATION, ALLOW, UNIQUEKEY) VALUES ('SHELF', 'Shelf', 2, fnqv_GetUniqueID())"));
    // The insert gives no LOCKEY, so the number is read back before containers and items can refer
    // to it.
    const int loc = scalar(QStringLiteral("SELECT LOCKEY FROM CFGPROPL WHERE LOCATIONCODE = 'SHELF'")).toInt();
    for (int c : {1, 2})
        exec(QStringLiteral("INSERT INTO CFGPROPC (CONTAINERID, LOCKEY, LOCATIONCODE, CONTAINER, AVAILABLE, UNIQUEKEY) "
                            "VALUES (?, ?, 'SHELF', ?, 1, fnqv_GetUniqueID())"),
             {c, loc, QStringLiteral("BIN%1").arg(c)});
    const QString item = QStringLiteral("INSERT INTO HMPITEMS (BOOKNO, LOCKEY, CONTAINERID, RELEASE, UNIQUEKEY) "
                                        "VALUES (?, ?, ?, ?, fnqv_GetUniqueID())");
    // RELEASE 0 leaves an item lying in container 1, while the item of container 2 is marked as
    // released. The results below turn on this difference.
    exec(item, {QStringLiteral("B1"), loc, 1, 0});
    exec(item, {QStringLiteral("B1"), loc, 2, 1});
    auto available = [&](int c) {
        return scalar(QStringLiteral("SELECT AVAILABLE FROM CFGPROPC WHERE LOCKEY = ? AND CONTAINERID = ?"), {loc, c}).toInt();
    };

    TdtmJAILCFG dm(nullptr, &config->config());
    // The location code is matched without regard to case, and 0 stands for an unknown one.
    EXPECT_EQ(dm.GetCurrentPropertyLocation_Key(QStringLiteral("shelf")), loc);
    EXPECT_EQ(dm.GetCurrentPropertyLocation_Key(QStringLiteral("NONE")), 0);
    // One unreleased item anywhere at the location is enough.
    EXPECT_TRUE(dm.InmateIsUsingContainersOnThisLocation(QStringLiteral("B1"), loc));
    EXPECT_TRUE(dm.InmateIsUsingThisContainer(QStringLiteral("B1"), loc, 1));
    EXPECT_FALSE(dm.InmateIsUsingThisContainer(QStringLiteral("B1"), loc, 2)) << "its items there are released";

    // INUSE needs no items: container 2 holds only a released one and is still taken. Container 1
    // remains available, so the location is not yet full.
    dm.UpdateContainerStatus(loc, 2, QStringLiteral("INUSE"), QStringLiteral("B1"));
    EXPECT_EQ(available(2), 0);
    EXPECT_FALSE(dm.PropertyLocationFull(loc));
    // Now both containers have AVAILABLE at 0, which makes the location full.
    dm.UpdateContainerStatus(loc, 1, QStringLiteral("INUSE"), QStringLiteral("B1"));
    EXPECT_TRUE(dm.PropertyLocationFull(loc));

    // Inside the caller's transaction, on the caller's connection.
    plat::Connection caller;
    caller.setConnectionString(site.connectionString(QStringLiteral("JAIL")));
    {
        // Both updates are given the caller's connection, so they belong to this transaction and
        // are read back only after the commit.
        plat::Transaction tx(caller);
        // AVAILABLE is a request that depends on the items: container 1 keeps its 0 because of the
        // unreleased one, while container 2 goes from 0 to 1.
        dm.UpdateContainerStatus(loc, 1, QStringLiteral("AVAILABLE"), QStringLiteral("B1"), &caller);
        dm.UpdateContainerStatus(loc, 2, QStringLiteral("AVAILABLE"), QStringLiteral("B1"), &caller);
        tx.commit();
    }
    EXPECT_EQ(available(1), 0) << "an unreleased item is left in it";
    EXPECT_EQ(available(2), 1);
    EXPECT_TRUE(dm.RemainingInmateItemsOnContainer(QStringLiteral("B1"), loc, nullptr, 1));
    // The calls above lent the caller's connection to this shared query. Left there, it would
    // point at a local object that ends with the test.
    EXPECT_EQ(dm.QryGeneric->connection(), dm.dbJail) << "the work query is back on its own connection";

    // A check that fails leaves the container as it was and reaches the caller.
    dm.UpdateContainerStatus(loc, 2, QStringLiteral("INUSE"), QStringLiteral("B1"));
    exec(QStringLiteral("DROP TABLE HMPITEMS"));
    EXPECT_THROW(dm.UpdateContainerStatus(loc, 2, QStringLiteral("AVAILABLE"), QStringLiteral("B1")), plat::DbError);
    EXPECT_EQ(available(2), 0);
    // With the same table gone this check does not throw: it shows one message and returns false.
    // So false alone does not tell an empty container from a failed query, and
    // UpdateContainerStatus has to throw.
    EXPECT_FALSE(dm.RemainingInmateItemsOnContainer(QStringLiteral("B1"), loc, nullptr, 2));
    ASSERT_EQ(prompt.calls().size(), 1);
    EXPECT_TRUE(prompt.calls()[0].text.endsWith(QStringLiteral(" On TdtmJailCFG.RemainingInmateItemsOnContainer")));
}

// Values go into statements as parameters. A column name cannot be a parameter, so GetFees
// compares it with the columns of the table instead.
TEST_F(JailConfig, ValuesGoToSqlBoundOrCheckedAgainstTheTable)
{
    // The fees are 25.50 and 10.00, given in cents; they differ, so reading the wrong column would
    // show.
    exec(QStringLiteral("INSERT INTO CFGGlobalFees (BOOKINGFEE, DAILYFEE, UNIQUEKEY) VALUES (?, ?, fnqv_GetUniqueID())"),
         {QVariant::fromValue(plat::Money::fromCents(2550)), QVariant::fromValue(plat::Money::fromCents(1000))});
    exec(QStringLiteral("INSERT INTO CFG.CFGCustomReportText (UniqueKey, OwnerModule, ReportName, Pos, ReportText) "
                        "VALUES ('0VisitWaiver0000000001', 'Jail', 'Visit', 1, 'No phones.')"));
    // The vendor that is not primary is stored first, so taking simply the first row would give
    // V2.
    exec(QStringLiteral("INSERT INTO CFGVENDOR (VENDORNO, VENDORNAME, PRIMARYVENDOR, UNIQUEKEY) VALUES ('V2', 'Second', 0, fnqv_GetUniqueID())"));
    exec(QStringLiteral("INSERT INTO CFGVENDOR (VENDORNO, VENDORNAME, PRIMARYVENDOR, UNIQUEKEY) VALUES ('V1', 'First', 1, fnqv_GetUniqueID())"));
    TdtmJAILCFG dm(nullptr, &config->config());

    EXPECT_EQ(dm.GetFees(QStringLiteral("bookingfee")), plat::Money::fromCents(2550));
    // This text is no column of the table, so the result is zero with one warning and nothing is
    // run. The vendors must still be there for GetPrimaryVendor below.
    EXPECT_EQ(dm.GetFees(QStringLiteral("BOOKINGFEE FROM CFGGlobalFees; DELETE FROM CFGVENDOR; --")), plat::Money());
    ASSERT_EQ(prompt.calls().size(), 1);
    EXPECT_EQ(prompt.calls()[0].messageKind, plat::MessageKind::Warning);
    EXPECT_TRUE(prompt.calls()[0].text.endsWith(QStringLiteral(" TdtmJAILCFG.GetFees")));

    EXPECT_EQ(dm.GetCustomReportText(QStringLiteral("0VisitWaiver0000000001")), QStringLiteral("No phones."));
    // Joined into the SQL this would match the row seeded above; as a bound value it finds
    // nothing.
    EXPECT_EQ(dm.GetCustomReportText(QStringLiteral("x' OR '1'='1")), QString());
    EXPECT_EQ(dm.GetPrimaryVendor(), QStringLiteral("V1"));
}

TEST_F(JailConfig, RowChecksBeforePosting)
{
    TdtmJAILCFG dm(nullptr, &config->config());
    // The tables must be open before a row can be appended.
    dm.TurnHMCFGTalesOn();

    dm.tblCFGINCHG->append();
    dm.tblCFGINCHG->fieldByName(QStringLiteral("CHARGECODE")).setValue(QStringLiteral("FIGHT"));
    dm.tblCFGINCHG->post();
    // The test sets only the code; the key of 22 characters is filled in by the time the row is
    // posted.
    EXPECT_EQ(dm.tblCFGINCHG->value(QStringLiteral("UNIQUEKEY")).toString().size(), 22) << "new rows get a key";
    dm.tblCFGINCHG->append();
    // Differs from the stored FIGHT only in case and must still count as a duplicate.
    dm.tblCFGINCHG->fieldByName(QStringLiteral("CHARGECODE")).setValue(QStringLiteral("fight"));
    // Caught by hand because the message is part of what is checked, and EXPECT_THROW looks only
    // at the type.
    try {
        dm.tblCFGINCHG->post();
        ADD_FAILURE() << "a second charge with the same code was posted";
    } catch (const plat::DbError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Duplicate Charge Codes are not allowed!"));
    }
    // The refused row is still being edited, and the test drops it before moving to the first row.
    dm.tblCFGINCHG->cancel();
    dm.tblCFGINCHG->first();
    dm.tblCFGINCHG->edit();
    dm.tblCFGINCHG->fieldByName(QStringLiteral("CHARGEDESC")).setValue(QStringLiteral("Fighting"));
    EXPECT_NO_THROW(dm.tblCFGINCHG->post()) << "the row itself is no duplicate";

    plat::Dataset &codes = *dm.tblCFGLOGCODE;
    // CONS takes the flag and may be edited again while holding it; CONS2 asks for the same flag
    // and must be refused.
    for (const char *code : {"CONS", "CONS2"}) {
        codes.append();
        codes.fieldByName(QStringLiteral("LOGCODE")).setValue(QLatin1String(code));
        codes.fieldByName(QStringLiteral("ConsulateNotificationLogCode")).setValue(true);
        if (QLatin1String(code) == QLatin1String("CONS")) {
            codes.post();
            codes.edit();
            codes.fieldByName(QStringLiteral("CODEDESC")).setValue(QStringLiteral("Consulate"));
            EXPECT_NO_THROW(codes.post()) << "keeping the flag on its own row";
        } else {
            // Here the module shows the message itself, cancels the row and throws AbortError, so
            // the caller has nothing left to report. The duplicate charge code differs: its text
            // travels in the DbError and the caller cancels the row.
            EXPECT_THROW(codes.post(), plat::AbortError);
        }
    }
    EXPECT_FALSE(codes.isEditing()) << "the refused row is cancelled";
    ASSERT_EQ(prompt.calls().size(), 1);
    EXPECT_EQ(prompt.calls()[0].text, QStringLiteral("There can only be one Consulate Notification Log Code"));
    // Counted through the other session, so it is the stored rows that hold a single flag and not
    // just the open dataset.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM CFGLOG WHERE ConsulateNotificationLogCode = 1")).toInt(), 1);
}

// These texts exist only for display: the stored values remain times, numbers and flags.
TEST_F(JailConfig, DisplayTexts)
{
    // Times are stored as date-times on a fixed day. 14:30 must show as 2:30 PM and 0:00 as
    // nothing, the same as the SUN_FROM that is not given here. The custody level '2' must come
    // back as Medium.
    exec(QStringLiteral("INSERT INTO CfgCell (FACILITYID, DORMCODE, CELLNO, CfgCustodyLevelsFKey, MON_FROM, MON_TO, UNIQUEKEY) "
                        "VALUES ('A', 'D1', 'C1', '2', ?, ?, fnqv_GetUniqueID())"),
         {QDateTime(plat::Values::timeOnlyDay(), QTime(14, 30)), QDateTime(plat::Values::timeOnlyDay(), QTime(0, 0))});
    // CELLKEY 1 is the value given to the bed query below, and AVAILABLE 0 must show as In Use.
    exec(QStringLiteral("INSERT INTO CFGBED (CELLKEY, BEDDESC, AVAILABLE, UNIQUEKEY) VALUES (1, 'B1', 0, fnqv_GetUniqueID())"));
    TdtmJAILCFG dm(nullptr, &config->config());
    // Set after the module is built, since its constructor can change the formats, and 2:30 PM
    // needs the default ones.
    DateTimeFormats::setCurrent(DateTimeFormats());

    dm.QryCell->open();
    EXPECT_EQ(dm.QryCell->value(QStringLiteral("LevelName")).toString(), QStringLiteral("Medium"));
    EXPECT_EQ(dm.QryCell->fieldByName(QStringLiteral("MON_FROM")).displayText(), QStringLiteral("2:30 PM"));
    EXPECT_EQ(dm.QryCell->fieldByName(QStringLiteral("MON_TO")).displayText(), QString()) << "0 shows nothing";
    EXPECT_EQ(dm.QryCell->fieldByName(QStringLiteral("SUN_FROM")).displayText(), QString()) << "NULL shows nothing";

    dm.qryBed->params().set(QStringLiteral("CELLKEY"), 1);
    dm.qryBed->open();
    EXPECT_EQ(dm.qryBed->fieldByName(QStringLiteral("AVAILABLE")).displayText(), QStringLiteral("In Use"));
    // The text must follow the value while the row is still being edited. The cancel afterwards
    // leaves the stored bed as it was.
    dm.qryBed->edit();
    dm.qryBed->fieldByName(QStringLiteral("AVAILABLE")).setValue(true);
    EXPECT_EQ(dm.qryBed->fieldByName(QStringLiteral("AVAILABLE")).displayText(), QStringLiteral("Available"));
    dm.qryBed->cancel();
}

TEST_F(JailConfig, KillTaskEndsOnlyTheNamedProgram)
{
    TdtmJAILCFG dm(nullptr, &config->config());
    // The result is the number of processes ended, so a name that nobody runs gives 0 and no
    // error.
    EXPECT_EQ(dm.KillTask(QStringLiteral("no-such-program-4711")), 0);

    // A copy of sleep under a name no other process has.
    QTemporaryDir dir;
    // The process id in the name keeps two test runs on one machine from ending each other's
    // program, and an ordinary sleep does not match.
    const QString sleeper = dir.path() + QStringLiteral("/parlane-killtask-%1").arg(QCoreApplication::applicationPid());
    ASSERT_TRUE(QFile::copy(QStandardPaths::findExecutable(QStringLiteral("sleep")), sleeper));
    QFile::setPermissions(sleeper, QFile::ReadOwner | QFile::ExeOwner);
    QProcess p;
    p.start(sleeper, {QStringLiteral("30")});
    ASSERT_TRUE(p.waitForStarted());
    EXPECT_EQ(dm.KillTask(QFileInfo(sleeper).fileName().toUpper()), 1) << "the file name, without regard to case";
    // Waits at most 5 seconds while the program would sleep for 30, so a call that counted the
    // process without ending it fails here.
    EXPECT_TRUE(p.waitForFinished(5000));
}
