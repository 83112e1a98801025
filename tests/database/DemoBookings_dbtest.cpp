/*
 * Makes the demo site with the generator and checks the result, partly with plain SQL and partly
 * through the data modules that the booking screens use. Many checks count the rows that break a
 * rule and expect 0; some stand beside a check that there are rows at all, because a rule holds
 * trivially over an empty table. Tests that use a module put a scripted prompt in place first and
 * expect its list of calls to be empty at the end. Where the global module pointers are needed,
 * they are set in the order shared settings, master tables, jail tables, and cleared before the
 * objects they point to are destroyed.
 */
#include "booking/dmHoldmark.h"
#include "database/mksite/Site.h"
#include "foundation/QvConfigInfo.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvGeneralLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/dmJAILCFG.h"
#include "foundation/dmMastCfg.h"
#include "foundation/dmSharedINI.h"
#include "platform/db/Connection.h"
#include "platform/os/Clock.h"
#include "platform/os/System.h"
#include "platform/seam/ScriptedPrompt.h"
#include "tests/support/DemoSite.h"

#include <QScopeGuard>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>

namespace {

// The demo site as the generator makes it, every step included.
class DemoBookings : public testsupport::DemoSiteTest {
protected:
    // GoogleTest builds a new fixture and calls this before each test body, so the site stands
    // before m_jail or count() is first used.
    void SetUp() override { makeDemoSite(); }
};

} // namespace

// The fixed numbers are the generator's own: 300 current bookings, split 200 and 100 between the
// facilities, and 150 past ones. A change to the generator's amounts has to be carried over to
// this test and to the record counts in BookingListsOpen.
TEST_F(DemoBookings, InmatesOfTheIndexHousedAtTwoFacilities)
{
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HOLDMARK")), 300);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HOLDMARK WHERE FACICODE = 'MAIN'")), 200);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HOLDMARK WHERE FACICODE = 'ANNEX'")), 100);
    // As many different persons as bookings means that nobody is currently booked twice.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT VORNID) FROM HOLDMARK")), 300);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMHISTO")), 150);
    // The join also compares the last name. A booking whose name differs from the index drops out
    // and the count falls below 300.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HOLDMARK H JOIN MNI M ON M.VORNID = H.VORNID AND M.LNAME = H.LNAME")), 300);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMHISTO H JOIN MNI M ON M.VORNID = H.VORNID")), 150);
    // A missing release date makes the comparison unknown, so such a row is not counted and the
    // total falls below 150.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMHISTO WHERE NAMERELEAS = 1 AND RELDATE >= BOOKDATE")), 150);
    // An earlier stay ended before the inmate came back.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMHISTO R JOIN HOLDMARK H ON H.VORNID = R.VORNID "
                                   "WHERE R.RELDATE > H.BOOKDATE")),
              0);
    // Some inmates must have an earlier stay, or the check above would hold without comparing a
    // single pair of dates.
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM HMHISTO R JOIN HOLDMARK H ON H.VORNID = R.VORNID")), 0);

    // Booking numbers are the agency's, one per booking.
    QSet<QString> numbers;
    // Bad numbers are counted instead of checked one by one, so a wrong format gives one failure
    // and not up to 450.
    int bad = 0;
    for (const char *table : {"HOLDMARK", "HMHISTO"}) {
        QSqlQuery q = m_jail.exec(QStringLiteral("SELECT BOOKNO FROM %1").arg(QLatin1String(table)));
        while (q.next()) {
            const QString n = q.value(0).toString();
            // The number has 15 characters. By the pattern used further down, the agency (4), the
            // two-digit year (2) and HMN (3) take the first nine, which leaves six for the rest.
            if (!n.startsWith(QStringLiteral("LCSO")) || n.size() != 15 || !IsValidReportNumber(n)) ++bad;
            numbers.insert(n);
        }
    }
    EXPECT_EQ(bad, 0);
    // The set drops duplicates, so it holds 300 + 150 = 450 entries only if no number repeats
    // within a table or between the two.
    EXPECT_EQ(numbers.size(), 450);
    // The year comes from the platform's clock, not straight from the system. It is padded to two
    // digits below, so 2009 gives 09.
    const int year = plat::Clock::current().today().year() % 100;
    // The agency's counter must equal the number of bookings, current and past, that carry this
    // year's prefix. If it lagged behind, numbers already given out could come up again. In the
    // pattern only %1 is replaced; the last % stays as the wildcard of LIKE.
    EXPECT_EQ(count(QStringLiteral("SELECT LASTNUMBER FROM CFG.CfgNextNumber WHERE TYPE = 'HMN' AND AGENCY = 'LCSO'")),
              count(QStringLiteral("SELECT COUNT(*) FROM (SELECT BOOKNO FROM HOLDMARK UNION ALL SELECT BOOKNO FROM HMHISTO) b "
                                   "WHERE BOOKNO LIKE 'LCSO%1HMN%'")
                        .arg(year, 2, 10, QChar(u'0'))));

    // Every housed inmate has a bed of his own in a cell of his facility; the
    // cells count them and a few new arrivals wait for one.
    const int housed = count(QStringLiteral("SELECT COUNT(*) FROM HOLDMARK WHERE CELLKEY IS NOT NULL"));
    // Of the 300 current bookings 288 have a cell, so 12 are still waiting for one.
    EXPECT_EQ(housed, 288);
    // Two inmates sharing a bed, or one with a cell but no bed, would bring this below the number
    // housed.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT BED) FROM HOLDMARK WHERE BED IS NOT NULL")), housed);
    // The booking keeps its own copy of facility, cell number and dormitory beside the cell's key.
    // Each copy must agree with the cell's row, or the booking drops out of the join.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HOLDMARK H JOIN CfgCell C ON C.CELLKEY = H.CELLKEY "
                                   "AND C.FACILITYID = H.FACICODE AND C.CELLNO = H.CELLNO AND C.DORMCODE = H.POD")),
              housed);
    // HOLDMARK stores the bed as text, hence the cast of the bed's number. The bed must lie in the
    // inmate's own cell and be marked as no longer available.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HOLDMARK H JOIN CFGBED B ON "
                                   "CAST(B.BEDNO AS VARCHAR(20)) = H.BED AND B.CELLKEY = H.CELLKEY AND B.AVAILABLE = 0")),
              housed);
    // ONCELL is a stored count and not worked out on reading, so its sum is compared with the
    // bookings themselves.
    EXPECT_EQ(count(QStringLiteral("SELECT SUM(ONCELL) FROM CfgCell")), housed);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CfgCell WHERE ONCELL > ALLOW")), 0);

    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MNI WHERE HOLDMARK = 1")), 300);
    // Someone with both a past and a current booking is left out on the right, so JAILHIST marks
    // only persons who are no longer in jail. NOT IN would match nothing if the inner list held a
    // null; the join on VORNID above shows that each current booking has one.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MNI WHERE JAILHIST = 1")),
              count(QStringLiteral("SELECT COUNT(DISTINCT VORNID) FROM HMHISTO WHERE VORNID NOT IN (SELECT VORNID FROM HOLDMARK)")));
}

// The booking lists open on the demo site: the main list of each table and
// the details of its rows.
TEST_F(DemoBookings, BookingListsOpen)
{
    // The prompt is put in place before the module is made, so that messages raised while it is
    // being constructed are caught too.
    plat::ScriptedPrompt prompt;
    plat::PromptScope scope(prompt);
    TdtmHoldmark module;
    module.qryHoldmark_MainGrid->open();
    EXPECT_EQ(module.qryHoldmark_MainGrid->recordCount(), 300);
    int longest = 0, withHistory = 0;
    for (module.qryHoldmark_MainGrid->first(); !module.qryHoldmark_MainGrid->eof(); module.qryHoldmark_MainGrid->next()) {
        const int days = module.qryHoldmark_MainGrid->fieldByName(QStringLiteral("ConfinmentDays")).asInt();
        // The day of booking counts as a day, so even somebody booked today shows 1.
        EXPECT_GE(days, 1);
        longest = qMax(longest, days);
        if (module.qryHoldmark_MainGrid->fieldByName(QStringLiteral("TimesInJail")).asInt() > 0) ++withHistory;
    }
    // With the first day counted as 1, a limit of 181 means that no current inmate was booked more
    // than 180 days ago.
    EXPECT_LE(longest, 181);
    EXPECT_GT(withHistory, 0);

    // The filter is a piece of SQL that continues an existing condition, hence the leading AND;
    // its value is passed separately as a parameter. The count is read straight afterwards, so the
    // call itself has to run the query again.
    module.SetMainGridUserFilter(QStringLiteral("AND FACICODE = :Faci"), {{QStringLiteral("Faci"), QStringLiteral("ANNEX")}});
    EXPECT_EQ(module.qryHoldmark_MainGrid->recordCount(), 100);
    // The facility filter is lifted before the table changes, so that the 150 below counts all of
    // HMHISTO and not one facility's share.
    module.SetMainGridUserFilter(QString());
    module.SetMainGridTableName(QStringLiteral("HMHISTO"));
    EXPECT_EQ(module.qryHoldmark_MainGrid->recordCount(), 150);

    // The details belong to the grid's current row, so the grid is put on a definite row before
    // they are refreshed. That row is a past booking, and at least one previous booking is
    // expected for it.
    module.qryHoldmark_MainGrid->first();
    module.RefreshDetailTablesInUse();
    EXPECT_TRUE(module.qryPrevBookings->isActive());
    EXPECT_GE(module.qryPrevBookings->recordCount(), 1);
    EXPECT_TRUE(module.qryInmatesCharges->isActive());
    EXPECT_TRUE(prompt.calls().isEmpty());
}

// Made after the configuration modules, the booking module reads its shared
// setting from them, shows the work-release colour of each inmate and opens
// the agency tables the booking screens look up.
TEST_F(DemoBookings, WithTheConfigurationModules)
{
    plat::ScriptedPrompt prompt;
    prompt.setAcknowledgeNotices(true);
    plat::PromptScope scope(prompt);
    // The type is stored as CHAPEL while the booking below names it chapel. The colour 255 can
    // therefore reach the booking only if the two are matched without regard to case.
    m_jail.exec(QStringLiteral("INSERT INTO CFGWORKREL (WORKRELTYPE, WORKRELDESC, WORKRELCOLOR, UNIQUEKEY) VALUES ('CHAPEL', 'Chapel', 255, 'WR1')"));
    m_jail.exec(QStringLiteral("UPDATE HOLDMARK SET WORKRELEASE = 1, WORKRELTYPE = 'chapel' WHERE BOOKNO = "
                               "(SELECT MIN(BOOKNO) FROM HOLDMARK)"));
    // The three modules are locals of this test and the globals merely point at them. That is why
    // the pointers are set back to null at the end, while the objects still exist.
    TdtmSharedINI shared;
    dtmSharedINI = &shared;
    TdtmMastCfg mastCfg;
    dtmMastCfg = &mastCfg;
    TdtmJAILCFG jailCfg;
    dtmJAILCFG = &jailCfg;
    // The setting has to be written before the booking module is made, because the module's field
    // is checked right after construction.
    shared.WriteBooleanValue(QStringLiteral("Booking"), QStringLiteral("KeepFromAtCellLevel"), false);
    jailCfg.tblCFGWORKREL->open();
    {
        // The inner block ends this module's life before the setting is changed below.
        TdtmHoldmark module;
        EXPECT_FALSE(module.FKeepFromAtCellLevel);
        module.qryHoldmark_MainGrid->open();
        // This is an ASSERT because the colour is read from the row that locate() stops at;
        // without a match it would be some other inmate's.
        ASSERT_TRUE(module.qryHoldmark_MainGrid->locate(QStringLiteral("WORKRELTYPE"), QStringLiteral("CHAPEL"),
                                                        plat::Dataset::CaseInsensitive));
        EXPECT_EQ(module.qryHoldmark_MainGrid->fieldByName(QStringLiteral("workrelcolor")).asInt(), 255);

        module.TurnOnMastCFGTables();
        // The casts give the list a single element type. The object name in the message tells
        // which table stayed closed.
        for (plat::Dataset *table : {static_cast<plat::Dataset *>(mastCfg.tblCFGLOGO), static_cast<plat::Dataset *>(mastCfg.tblEmpMast),
                                     static_cast<plat::Dataset *>(mastCfg.tblCFGAGNCY), static_cast<plat::Dataset *>(mastCfg.tblCfgChoices)})
            EXPECT_TRUE(table->isActive()) << table->objectName().toStdString();
        EXPECT_TRUE(mastCfg.tblEmpMast->isFiltered());
        // Spaces are removed first, so the check depends on the fields and their order and not on
        // how the list is spaced.
        EXPECT_EQ(mastCfg.tblEmpMast->OrderFields().remove(u' '), QStringLiteral("LNAME,FNAME,MNAME"));
        // The filter has to leave out hidden employees and apparatus rows; the same condition in
        // plain SQL gives the number to expect.
        EXPECT_EQ(mastCfg.tblEmpMast->recordCount(), count(QStringLiteral("SELECT COUNT(*) FROM EmpMast WHERE HIDE = 0 AND ISAPPARATUS = 0")));
    }
    shared.WriteBooleanValue(QStringLiteral("Booking"), QStringLiteral("KeepFromAtCellLevel"), true);
    // A module made after the change sees true. Together with the false seen above, this shows
    // that the value comes from the setting and is not a fixed default.
    EXPECT_TRUE(TdtmHoldmark().FKeepFromAtCellLevel);
    dtmJAILCFG = nullptr;
    dtmMastCfg = nullptr;
    dtmSharedINI = nullptr;
    EXPECT_TRUE(prompt.calls().isEmpty()) << prompt.texts().join(u'|').toStdString();
}

// Keep-from lists among the demo inmates, and the one visitor the desk
// refuses: on his inmate's own list, allowed, at the North Annex.
TEST_F(DemoBookings, KeepFromListsAndTheOneRefusedVisitor)
{
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CfgKeepFromTypes")), 5);
    EXPECT_GE(count(QStringLiteral("SELECT COUNT(*) FROM HMKPFROM")), 20);
    // An entry counts as bad if any one of its three references leads nowhere: the person to be
    // kept away from, the type of the entry, or the user who added it.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMKPFROM K WHERE NOT EXISTS (SELECT 1 FROM MNI M WHERE M.VORNID = K.KPF_MNINO) "
                                   "OR NOT EXISTS (SELECT 1 FROM CfgKeepFromTypes T WHERE T.UniqueKey = K.KeepFromType) "
                                   "OR NOT EXISTS (SELECT 1 FROM Users U WHERE U.PerNo = K.AddedByPerno)")),
              0);
    // Every marked booking is named on a list; one entry dates from an earlier stay.
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM HOLDMARK WHERE KPFROM = 1")), 0);
    // In HMKPFROM the KPF_ columns hold the person who is named, and VORNID the inmate whose list
    // it is. A marked booking must be named by person and by booking number, so an entry for
    // another stay of the same person is not enough.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HOLDMARK H WHERE H.KPFROM = 1 AND NOT EXISTS "
                                   "(SELECT 1 FROM HMKPFROM K WHERE K.KPF_MNINO = H.VORNID AND K.KPF_BOOKNO = H.BOOKNO)")),
              0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMKPFROM K JOIN HMHISTO R ON R.BOOKNO = K.BOOKNO")), 1);

    // The count and the query below share this join, so both speak of the same rows: visitors who
    // are named on the list of the very inmate they visit.
    const QString onList = QStringLiteral("FROM HMVISIT V JOIN HMKPFROM K ON K.VORNID = V.INM_VORNID AND K.KPF_MNINO = V.VVORNID");
    // The test goes on with the first row of the query, so it stops here unless there is exactly
    // one.
    ASSERT_EQ(count(QStringLiteral("SELECT COUNT(*) ") + onList), 1);
    QSqlQuery q = m_jail.exec(QStringLiteral("SELECT V.INM_VORNID, V.VVORNID, V.FACICODE, V.STATUS, V.ACTIVE ") + onList);
    ASSERT_TRUE(q.next());
    const QString inmate = q.value(0).toString(), visitor = q.value(1).toString();
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("ANNEX"));
    EXPECT_EQ(q.value(3).toInt(), 1);
    EXPECT_EQ(q.value(4).toInt(), 0);

    plat::ScriptedPrompt prompt;
    plat::PromptScope scope(prompt);
    TdtmHoldmark module;
    // The inmate whose list is searched comes first, then the person looked for. The loop below
    // asks the same for his other visitors and expects no, so an answer that only looked at
    // whether the inmate has a list would fail.
    EXPECT_TRUE(module.EnemyExistOnInmateKeepFromList(inmate, visitor));
    // The inmate's other visitors are not on his list.
    QSqlQuery others = m_jail.exec(QStringLiteral("SELECT VVORNID FROM HMVISIT WHERE INM_VORNID = :I AND VVORNID <> :V"),
                                   {{QStringLiteral("I"), inmate}, {QStringLiteral("V"), visitor}});
    while (others.next()) EXPECT_FALSE(module.EnemyExistOnInmateKeepFromList(inmate, others.value(0).toString()));
    EXPECT_TRUE(prompt.calls().isEmpty());
}

// The booking screens find records of every current booking, with numbers
// that follow their kinds' form.
TEST_F(DemoBookings, CurrentBookingsHaveTheirRecords)
{
    // A table name cannot be bound as a parameter, so it is put into the text. It is also written
    // after a failure, since the statement is the same for each table.
    for (const char *table : {"CheckInOut", "HMCASE", "HMIPROP", "HMIssuedProp", "HMCUSTODYASSESS"})
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HOLDMARK H WHERE NOT EXISTS "
                                       "(SELECT 1 FROM %1 R WHERE R.BOOKNO = H.BOOKNO)")
                            .arg(QLatin1String(table))),
                  0)
            << table;
    // Booking and case number are compared together, so a charge under the same case number in
    // another booking does not count.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMCASE K WHERE NOT EXISTS "
                                   "(SELECT 1 FROM HMCHARGE C WHERE C.BOOKNO = K.BOOKNO AND C.CASENO = K.CASENO)")),
              0);
    // Eight characters in all leave four after the prefix CHRG.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMCHARGE WHERE CHARGENO NOT LIKE 'CHRG%' OR LENGTH(CHARGENO) <> 8")), 0);
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM HMMOVE WHERE MOVETYPE = 'C'")), 0);
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM HMEVENT")), 0);
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM CfgWatchType")), 0);
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM CFGTRUSTYSTATUS WHERE Active = 1")), 0);
}

// Arrest reports wait for the newest bookings: every report names a current
// inmate and has charges; some name victims of the index; none is stamped yet.
TEST_F(DemoBookings, ArrestReportsOfTheNewestInmates)
{
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Arrest")), 40);
    // No inmate has two current bookings, so the join cannot multiply rows. It gives 40 again only
    // if each report finds its inmate.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Arrest A JOIN HOLDMARK H ON H.VORNID = A.VORNID")), 40);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Arrest A WHERE NOT EXISTS (SELECT 1 FROM Arr_Afss C WHERE C.ARRESTNO = A.ARRESTNO)")), 0);
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM Arr_Per P JOIN MNI M ON M.VORNID = P.VORNID WHERE P.Code = 'V'")), 0);
    // HOLDMARKNO is the stamp meant above: it is still null on each report.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Arrest WHERE HOLDMARKNO IS NOT NULL")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SharedINI WHERE VariableGroup = 'FingerPrintInterface'")), 2);
}

// Every list a booking screen offers has entries on a fresh demo site, read
// through the dataset the screen reads it from, as the screen opens it.
TEST_F(DemoBookings, EveryListOfTheBookingScreensHasEntries)
{
    plat::ScriptedPrompt prompt;
    prompt.setAcknowledgeNotices(true);
    plat::PromptScope scope(prompt);
    TdtmSharedINI shared;
    dtmSharedINI = &shared;
    TdtmMastCfg mastCfg;
    dtmMastCfg = &mastCfg;
    TdtmJAILCFG jailCfg;
    dtmJAILCFG = &jailCfg;
    // The guard is declared after the modules and so runs before they are destroyed, also when the
    // test is left early by an exception. The globals never point at a module that is gone.
    const auto closeOnExit = qScopeGuard([] {
        dtmJAILCFG = nullptr;
        dtmMastCfg = nullptr;
        dtmSharedINI = nullptr;
    });
    // The list of locations further down uses the same table without this condition. The table is
    // therefore closed here before its macro changes, and the loop, which opens whatever is
    // closed, runs the narrowed query.
    const auto movements = [&jailCfg] {
        // The transportation record's destinations: the detail window narrows the list.
        jailCfg.tblCFGMOVE->close();
        jailCfg.tblCFGMOVE->setMacro(QStringLiteral("Where"), QStringLiteral(" AND IsMovement = 1"));
        return jailCfg.tblCFGMOVE;
    };
    TQvMSQuery *itemTypes = newQuery(&jailCfg, "qryItemTypes", mastCfg.dbCFG,
                                     QStringLiteral("SELECT ChoiceId, LongDescr FROM CfgChoices WHERE GroupId = '20' ORDER BY LongDescr"));
    // A list a screen reads with a statement of its own.
    const auto read = [&jailCfg, &mastCfg](const char *sql) {
        // This returns a function and not a query, so the statement is not opened until the loop
        // reaches its entry. The pointer sql is captured by value because the parameter is gone by
        // then; the literal it points to lives on.
        return [&jailCfg, &mastCfg, sql]() -> plat::Dataset * { return newQuery(&jailCfg, "qryScreenList", mastCfg.dbCFG, QLatin1String(sql)); };
    };
    // Each entry pairs a label for the failure message with a function that supplies the dataset.
    // The function hides whether that is a module's own table, a query made for the test or a
    // table narrowed first. Entries run from top to bottom, which matters for the location and
    // destination lists: they share tblCFGMOVE, and the narrowing stays in force afterwards.
    const QList<std::pair<const char *, std::function<plat::Dataset *()>>> lists = {
        {"record window, classification: inmate status", [&] { return jailCfg.tblImateStatus; }},
        {"record window, classification: classification code", [&] { return jailCfg.tblCFGCLASS; }},
        {"record window, classification: work release type", [&] { return jailCfg.tblCFGWORKREL; }},
        {"record window, classification and work log: inmate worker status", [&] { return jailCfg.qryFilteredCFGTRUSTYSTATUS; }},
        {"record window, info: consulate country", [&] { return jailCfg.tblINSCountryCodes; }},
        {"record window, cell assignment and transfer: facility", [&] { return jailCfg.tblCFGFACI; }},
        {"record window: watch type", [&] { return jailCfg.qryCfgWatchType; }},
        {"record window: special requirement", [&] { return jailCfg.tblCfgSpecialRequirements; }},
        {"record window, prints: ID card layout", [&] { return jailCfg.tblCFGInmatesIDTemplates; }},
        {"case: case level", [&] { return jailCfg.tblCFGCASST; }},
        {"case: arresting agency", [&] { return mastCfg.tblCFGAGNCY; }},
        {"case, events, incidents, property, release: officer", [&] { return mastCfg.tblEmpMast; }},
        {"case and charge bond: judge", [&] { return jailCfg.tblCFGJUDGE; }},
        {"case: disposition code", [&] { return jailCfg.tblCFGDispoCodes; }},
        {"case victims and screening: relationship", [&] { return jailCfg.tblCfgRelationship; }},
        {"charge: statute", [&] { return jailCfg.tblFSS_AFIS; }},
        {"charge: charge status", [&] { return jailCfg.tblCFGCHRST; }},
        {"charge: general offense code", [&] { return jailCfg.tblCFGGOC; }},
        {"event and incident: location", [&] { return jailCfg.tblCFGMOVE; }},
        {"incident: incident type", [&] { return jailCfg.qryCfgIncidentTypes; }},
        {"incident and disciplinary report: institutional charge", [&] { return jailCfg.tblCFGINCHG; }},
        {"watch log: condition and attitude", [&] { return jailCfg.qryCfgConditionAttitude; }},
        {"transportation: destination", movements},
        {"transportation: vehicle", [&] { return jailCfg.tblCFGVEH; }},
        {"transportation: court", [&] { return jailCfg.tblCFGCOURT; }},
        {"keep-from entry: type", [&] { return jailCfg.tblCfgKeepFromTypes; }},
        {"property: storage location", [&] { return jailCfg.qryPropertyLocations; }},
        {"property item: type", [&] { return itemTypes; }},
        {"issued property: item", [&] { return jailCfg.tblCfgIssueProp; }},
        {"issued property: size", [&] { return jailCfg.tblCfgIssuePropSize; }},
        {"initial custody: answers and points", [&] { return jailCfg.qryCustAssessPoints; }},
        {"initial custody: population assignment", [&] { return jailCfg.qryCFGPopulationAssigment; }},
        {"suicide screening: test", [&] { return jailCfg.tblCFGSUICTEST; }},
        {"booking check-out: reason", [&] { return jailCfg.tblCheckedOutReasons; }},
        {"record window: cell assignment dormitories and cells", read("SELECT C.CELLKEY FROM CfgCell C JOIN CFGBED B ON B.CELLKEY = C.CELLKEY")},
        {"record window, classification: inmate worker status", [&] { return jailCfg.qryCFGTRUSTYSTATUS; }},
        {"record window: skills", read("SELECT UniqueKey, AvailableSkills FROM CfgProgramAvailableSkills")},
        {"record window: commissary vendor", read("SELECT UNIQUEKEY FROM CFGVENDOR")},
        {"record window, prints: label printer", [&] { return jailCfg.tblCfgLabelPrinters; }},
        {"record window: officer log codes", read("SELECT LogCode, CodeDesc FROM CfgLog")},
        {"record window: assessment forms", read("SELECT FORM_TYPE FROM CFG_USERDEF_FORMS")},
        {"suicide screening: questions", read("SELECT QID FROM CFGCTQ")},
        {"property: container", read("SELECT LOCKEY FROM CFGPROPC")},
        {"booking main window: arrest report type", read("SELECT * FROM CfgArrType WHERE GroupId = 1 AND Include = 1")},
        {"person index and booking: race", [&] { return mastCfg.tblCFGRACE; }},
        {"person index and booking: sex", [&] { return mastCfg.tblCFGGEND; }},
        {"person index and booking: hair colour", [&] { return mastCfg.tblCFGHAIR; }},
        {"person index and booking: eye colour", [&] { return mastCfg.tblCFGEYES; }},
        {"person index: state and place of birth", [&] { return mastCfg.tblCFGSTATE; }},
        {"person index: state name", [&] { return mastCfg.tblCfgStates; }},
        {"person index: country", [&] { return mastCfg.qryCfgCountry; }},
        {"person index: property type", read("SELECT UniqueKey, Description FROM CfgPropertyType")},
        {"desk searches: sex", read("SELECT DESCRIPT, CODE FROM CFGGEND ORDER BY DESCRIPT, CODE")},
        {"desk searches: race", read("SELECT DESCRIPT, CODE FROM CFGRACE ORDER BY DESCRIPT, CODE")},
        {"desk inmate search: dormitory", read("SELECT DORMCODE FROM CFGDORMS")},
        {"desk visiting search and check-in: booth", read("SELECT BoothName FROM CfgBooths")},
        {"desk add visitor and ban: relationship", read("SELECT RELATIONSHIP FROM CfgRelationship ORDER BY RELATIONSHIP")},
    };
    for (const auto &[screen, rows] : lists) {
        // The label is added to any failure in this round. As the check below is an EXPECT, the
        // loop goes on and one run names each empty list.
        SCOPED_TRACE(screen);
        plat::Dataset *list = rows();
        // A dataset may already be open, as when two screens share it, and is then read as it
        // stands.
        if (!list->isActive()) list->open();
        EXPECT_GT(list->recordCount(), 0);
    }
    // The case's bond types: the judge's and the officer's, each with its caption.
    for (const char *type : {"BondJudgeOption2", "BondLEOOption2"}) {
        SCOPED_TRACE(type);
        // The default passed in is an empty string, so a caption that is missing fails just like
        // one that is blank.
        EXPECT_FALSE(shared.GetStringValue(QStringLiteral("UserStrings"), QLatin1String(type), QString()).isEmpty());
    }
    // A birth place abroad is a country of its own, a state belongs to the United States.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CFGSTATE S JOIN CFGSTATE C ON C.UNIQUEKEY = S.CountryFKey "
                                   "WHERE S.CODE = 'IL' AND C.CODE = 'US'")),
              1);
    // Countries and states share one table, and CountryFKey points back into it. The row of MX
    // points at itself, while IL above leads to the row of US.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CFGSTATE S JOIN CFGSTATE C ON C.UNIQUEKEY = S.CountryFKey "
                                   "WHERE S.CODE = 'MX' AND C.CODE = 'MX'")),
              1);
    // The codes the demo persons carry are in the lists.
    for (const auto &[column, table] : std::initializer_list<std::pair<const char *, const char *>>{
             {"RACE", "CFGRACE"}, {"SEX", "CFGGEND"}, {"HAIR", "CFGHAIR"}, {"EYES", "CFGEYES"}})
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MNI M WHERE M.%1 IS NOT NULL AND NOT EXISTS (SELECT 1 FROM %2 C WHERE C.CODE = M.%1)")
                            .arg(QLatin1String(column), QLatin1String(table))),
                  0)
            << column;
    // The incident reports' signature roles have the site's captions.
    EXPECT_EQ(jailCfg.ReadJailConfigString(QStringLiteral("REPORTS"), QStringLiteral("ReportingOfficerSignatureLabel"), QStringLiteral("Not Applicable")),
              QStringLiteral("Reporting Officer"));
    // A statute repealed since is not offered.
    EXPECT_FALSE(jailCfg.tblFSS_AFIS->locate(QStringLiteral("FSN"), QStringLiteral("316.1936")));
    // The table was opened by the loop above. A minimum of 24 rows keeps the missing statute from
    // being explained by a list that is nearly empty.
    EXPECT_GE(jailCfg.tblFSS_AFIS->recordCount(), 24);
    EXPECT_TRUE(prompt.calls().isEmpty()) << prompt.texts().join(u'|').toStdString();
}

// The demo's records carry what their screens require and name what the
// lists offer: every booking its status, every case its level, officer and
// agency, every charge a statute of the table with its level, status and
// bond, every event its date, officer, location and inmate; every cell
// stores the availability its count gives.
TEST_F(DemoBookings, RecordsNameWhatTheListsOffer)
{
    // Code and description are compared together, since a booking stores both. If either is null,
    // nothing matches and the booking is counted as bad.
    for (const char *table : {"HOLDMARK", "HMHISTO"})
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 B WHERE NOT EXISTS (SELECT 1 FROM CFGINMATESTATUS S "
                                       "WHERE S.INMATESTATUS = B.INMATESTATUS AND S.DESCRIPTION = B.INMATESTATUSDESC)")
                            .arg(QLatin1String(table))),
                  0)
            << table;
    // At least three different statuses must occur, so the match above is not met by one status
    // given to everybody.
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(DISTINCT INMATESTATUS) FROM HOLDMARK")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMCASE C WHERE NOT EXISTS (SELECT 1 FROM CFGCASST L "
                                   "WHERE L.CASE_STATUS_CODE = C.STATUS AND L.CASE_STATUS_DESC = C.STATUSDESC) "
                                   "OR C.ADDBY IS NULL OR C.AGENCYNAME IS NULL OR C.ARR_DATE IS NULL")),
              0);
    // A case with a felony charge is a felony case, and its officer's bond is its charges' bonds.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMCASE C WHERE C.STATUS <> CASE WHEN EXISTS (SELECT 1 FROM HMCHARGE G "
                                   "WHERE G.BOOKNO = C.BOOKNO AND G.CASENO = C.CASENO AND G.ACL = 'F') THEN 'F' ELSE 'M' END")),
              0);
    // For example, charges with bonds of 500 and 1000 need a BONDLEOAMOUNT of 1500. SUM passes
    // over null amounts; a charge without a bond is caught by the next check instead.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMCASE C WHERE C.BONDLEO <> 1 OR C.BONDLEOAMOUNT <> (SELECT SUM(G.BondChargeAmount) "
                                   "FROM HMCHARGE G WHERE G.BOOKNO = C.BOOKNO AND G.CASENO = C.CASENO)")),
              0);
    // A charge carries copies of its statute's number, description, level, degree and code, and
    // one active statute must agree with all of them. A null among the copies matches nothing, so
    // it counts as bad too, as does a repealed statute.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMCHARGE G WHERE NOT EXISTS (SELECT 1 FROM FSS_AFIS S WHERE S.FSN = G.FSN "
                                   "AND S.FSDESC = G.FSDESC AND S.ACL = G.ACL AND S.ACD = G.ACD AND S.FCICCODEV = G.FCICCODEV AND S.INACTIVE = 0) "
                                   "OR NOT EXISTS (SELECT 1 FROM CFGCHRST T WHERE T.CHARGE_STATUS_CODE = G.CHRGDISPO) "
                                   "OR NOT EXISTS (SELECT 1 FROM CFGGOC O WHERE O.GOC = G.GOC) OR G.BondChargeAmount IS NULL")),
              0);
    // More than ten different statutes must be in use, so the check above covers a good part of
    // the table and not one row repeated.
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(DISTINCT FSN) FROM HMCHARGE")), 10);
    // The arrest reports charge the table's statutes too.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Arr_Afss A WHERE NOT EXISTS (SELECT 1 FROM FSS_AFIS S WHERE S.FSN = A.FSN)")), 0);
    // There must be events, or the check that follows would have nothing to look at.
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM HMEVENT")), 0);
    // The location must be one with IsMovement = 0, the opposite of the transportation
    // destinations. The event's inmate must also stand among its persons as type I, under the same
    // VORNID.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMEVENT E WHERE E.OCCURFROMD IS NULL OR E.REPOFFNO IS NULL OR E.REPOFFNAME IS NULL "
                                   "OR NOT EXISTS (SELECT 1 FROM CFGMOVE M WHERE M.UNIQUEKEY = E.FK_CFGMOVE AND M.IsMovement = 0) "
                                   "OR NOT EXISTS (SELECT 1 FROM HMEVNPER P WHERE P.EVNT_UNIQUEKEY = E.UNIQUEKEY AND P.PERSONTYPE = 'I' "
                                   "AND P.PERVORNID = E.VORNID)")),
              0);
    // With ALLOW 2 and ALLOWMANY 0, a cell holding one inmate must store 1 and a cell holding two
    // must store 0. With ALLOWMANY 1 it stays available whatever its count.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CfgCell WHERE AVAILABLE <> CASE WHEN ALLOWMANY = 1 OR ONCELL < ALLOW THEN 1 ELSE 0 END")),
              0);
    // At least one cell must be full, so that the rule above is tested for 0 as well as for 1.
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM CfgCell WHERE AVAILABLE = 0")), 0) << "full dorms";
}
