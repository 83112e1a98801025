/*
 * Exercises what the booking module stores: row keys, day and user stamps, transaction and error
 * log rows and single flags, along with its login state, sort orders and master-detail links.
 * Tests act through the module's methods or datasets, then look at the tables with direct SQL and
 * at the messages shown through m_prompt. The signed-in user is the state that stamps and
 * transaction rows depend on; it comes from SignIn() or from a login on the access module, which
 * is set up before module() is called. The clock is fixed, so stamps can be compared exactly.
 * Tests that redirect the error log path reset it at their end.
 */
#include "booking/dmHoldmark.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvErrorLog.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "tests/booking/HoldmarkSite.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

using holdmarktest::HoldmarkSite;

namespace {

// A key is exactly 22 characters from a set of 64: ten digits, 26 capitals, 26 small letters, '{'
// and '|'. Inside the square brackets those last two are plain characters, while the {22} after
// them is the repeat count.
bool isRowKey(const QString &key)
{
    static const QRegularExpression form(QStringLiteral("^[0-9A-Za-z{|]{22}$"));
    return form.match(key).hasMatch();
}

} // namespace

// Adds nothing to the site; it gives these tests a suite name of their own.
class HoldmarkWrites : public HoldmarkSite {};

// The authenticated login becomes the booking user with its booking levels;
// the module follows every later login.
TEST_F(HoldmarkWrites, TheLoginSignsTheBookingUserIn)
{
    // The access module has to exist before the booking module is created, so that the later login
    // can reach it.
    withAccessModule();
    m_access.grant(QStringLiteral("E100"), QStringLiteral("JAIL"), QStringLiteral("HOLDMARK"), QStringLiteral("RUN"), QStringLiteral("FA"));
    // The level is granted in small letters and expected back as "LA", so levels are brought to
    // capitals when they are read.
    m_access.grant(QStringLiteral("E100"), QStringLiteral("JAIL"), QStringLiteral("HOLDMARK"), QStringLiteral("RELEASE"), QStringLiteral("la"));
    TdtmHoldmark &m = module();
    // Creating the module signs nobody in.
    EXPECT_TRUE(m.xsHMUserName.isEmpty());
    // The login happens on the access module only. The test never calls SignIn() with this name,
    // so the fields checked next are filled by the module following the login.
    m_accessModule->SetUserName(QStringLiteral("POFFICER"), false);
    EXPECT_EQ(m.xsHMUserName, QStringLiteral("POFFICER"));
    EXPECT_EQ(m.xsHMAccessLevel, QStringLiteral("FA"));
    EXPECT_EQ(m.xsHMRELAccessLevel, QStringLiteral("LA"));
    // Neither of these two functions was granted to E100. "XX" is the level for no grant, and
    // SignOut() puts the main level back to it as well.
    EXPECT_EQ(m.xsBookInmateAccess, QStringLiteral("XX"));
    EXPECT_EQ(m.xsHMCLASSIAccessLevel, QStringLiteral("XX"));

    // A name made only of spaces counts as no name and is refused with an exception.
    EXPECT_THROW(m.SignIn(QStringLiteral("  ")), EHoldmarkError);
    m.SignOut();
    EXPECT_TRUE(m.xsHMUserName.isEmpty());
    EXPECT_EQ(m.xsHMAccessLevel, QStringLiteral("XX"));
}

// A new booking row gets its key at once and the day and user when posted;
// without a signed-in user nothing is written.
TEST_F(HoldmarkWrites, NewBookingRowGetsItsKeyAndStamps)
{
    TdtmHoldmark &m = module();
    m.tblHoldmark->open();
    m.tblHoldmark->append();
    // Read straight after append(), before any field is set: the key belongs to the row from its
    // start, not from its posting.
    const QString key = m.tblHoldmark->fieldByName(QStringLiteral("UNIQUEKEY")).asString();
    EXPECT_EQ(key.size(), 22);
    EXPECT_TRUE(isRowKey(key)) << key.toStdString();
    m.SetHoldmarkLogicals();
    // The flags must really hold False. Null is checked separately, because an unset flag is not
    // the same as one set to False.
    for (const char *bit : {"HISPANIC", "ADULT", "WEEKENER", "NAMERELEAS", "ALLOWVISIT"}) {
        EXPECT_FALSE(m.tblHoldmark->fieldByName(QLatin1String(bit)).isNull()) << bit;
        EXPECT_FALSE(m.tblHoldmark->fieldByName(QLatin1String(bit)).asBoolean()) << bit;
    }
    m.tblHoldmark->fieldByName(QStringLiteral("BOOKNO")).setValue(QStringLiteral("B24-0900"));
    m.tblHoldmark->fieldByName(QStringLiteral("VORNID")).setValue(QStringLiteral("P900"));

    // No user: refused, nothing stored, the row still in hand.
    EXPECT_THROW(m.tblHoldmark->post(), EHoldmarkError);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM HOLDMARK")).toInt(), 0);
    // The refused row stays in edit state, so the second post() below can store the same row under
    // the same key once a user has signed in.
    EXPECT_TRUE(m.tblHoldmark->isEditing());

    m.SignIn(QStringLiteral("POFFICER"));
    // Half a minute before midnight: the stamp must be 15 June at 00:00, with the time cut off and
    // not rounded up to the next day.
    m_clock.set(QDateTime(QDate(2024, 6, 15), QTime(23, 59, 30)));
    m.tblHoldmark->post();
    EXPECT_EQ(scalar(QStringLiteral("SELECT LASTUPDUSERNAME FROM HOLDMARK WHERE UNIQUEKEY = :K"), {{QStringLiteral("K"), key}}).toString(),
              QStringLiteral("POFFICER"));
    // The raw column value goes through fromDb() first, so that the comparison is between
    // date-times and not between driver formats.
    const QVariant stamped = scalar(QStringLiteral("SELECT LASTUPDDATE FROM HOLDMARK WHERE UNIQUEKEY = :K"), {{QStringLiteral("K"), key}});
    EXPECT_EQ(plat::Values::fromDb(stamped, plat::DataType::DateTime).toDateTime(), QDateTime(QDate(2024, 6, 15), QTime(0, 0)));

    // Editing a released booking stamps as well.
    store({QStringLiteral("B20-0001"), QStringLiteral("P900"), QStringLiteral("X"), QStringLiteral("Y"), {}, QStringLiteral("MAIN"),
           QDate(2020, 1, 1), 1, 0, QDate(1990, 1, 1), 0, {}, QDateTime(QDate(2020, 1, 5), QTime(8, 0))});
    m_clock.set(QDateTime(QDate(2024, 7, 1), QTime(8, 0)));
    // Signs in over POFFICER without a SignOut() between, so the stamp below must name the latest
    // user.
    m.SignIn(QStringLiteral("CLERK2"));
    // Two parameters, named in one string with a semicolon, take their values from the list in the
    // same order. The row key is looked up because store() did not hand it over here.
    ReopenAllWithParam({m.qryHMHisto}, QStringLiteral("BOOKNO;UNIQUEKEY"),
                       QVariantList{QStringLiteral("B20-0001"),
                                    scalar(QStringLiteral("SELECT UNIQUEKEY FROM HMHISTO WHERE BOOKNO = 'B20-0001'")).toString()});
    m.qryHMHisto->edit();
    m.qryHMHisto->fieldByName(QStringLiteral("RELCOMMENT")).setValue(QStringLiteral("moved"));
    // SaveInmateRecord() is not told which dataset to save. It has to post qryHMHisto, the one in
    // edit state, as tblHoldmark was already posted above.
    EXPECT_TRUE(m.SaveInmateRecord());
    EXPECT_EQ(scalar(QStringLiteral("SELECT LASTUPDUSERNAME FROM HMHISTO WHERE BOOKNO = 'B20-0001'")).toString(), QStringLiteral("CLERK2"));
}

// A save that fails (here: no person number) says so and answers False.
TEST_F(HoldmarkWrites, SaveInmateRecordReportsAFailure)
{
    TdtmHoldmark &m = module();
    m.SignIn(QStringLiteral("POFFICER"));
    m.tblHoldmark->open();
    m.tblHoldmark->append();
    // Only the booking number is filled in. VORNID stays unset, and that makes the post fail
    // although a user is signed in.
    m.tblHoldmark->fieldByName(QStringLiteral("BOOKNO")).setValue(QStringLiteral("B24-0901"));
    // The failure comes back as False and not as an exception, so a caller has to look at the
    // result.
    EXPECT_FALSE(m.SaveInmateRecord());
    ASSERT_FALSE(m_prompt.calls().isEmpty());
    EXPECT_EQ(m_prompt.last().messageKind, plat::MessageKind::Error);
    // Only the ending is compared: the procedure name is added after the error text, whose wording
    // is left open.
    EXPECT_TRUE(m_prompt.last().text.endsWith(QStringLiteral(" / Procedure: TdtmHoldmark.SaveInmateRecord")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM HOLDMARK")).toInt(), 0);
}

// Every child dataset gives a new row its own key before the screen fills it.
TEST_F(HoldmarkWrites, ChildRowsGetAKeyOnInsert)
{
    TdtmHoldmark &m = module();
    m.SignIn(QStringLiteral("POFFICER"));
    QSet<QString> keys;
    // The insert is cancelled each time, so no row is stored and only the keys are collected. The
    // object name serves just to tell which dataset failed.
    for (TQvMSQuery *ds : {m.qryVisit, m.qryVstLog, m.qryHMVisitRestrictionLog, m.qryScheduledVisits, m.qryMedical,
                           m.QryHoldmark_SelectOne, m.qryHMHisto, m.qryErrorLog, m.qryJailTransLog}) {
        ds->open();
        ds->insert();
        // This spelling and the UNIQUEKEY used for qryMedical below reach the same column, so
        // field names are found without regard to case.
        const QString key = ds->fieldByName(QStringLiteral("UniqueKey")).asString();
        EXPECT_TRUE(isRowKey(key)) << ds->objectName().toStdString() << " " << key.toStdString();
        keys.insert(key);
        ds->cancel();
    }
    // Nine datasets and nine entries in the set: no key was handed out twice.
    EXPECT_EQ(keys.size(), 9);

    // A screening row starts with all its answers False and is stored with its key.
    ReopenAllWithParam({m.qryMedical}, QStringLiteral("BookNo"), QStringLiteral("B1"));
    m.qryMedical->append();
    // Called after append(), since it fills in the row being edited.
    m.SetMedLogicals();
    m.qryMedical->fieldByName(QStringLiteral("BOOKNO")).setValue(QStringLiteral("B1"));
    m.qryMedical->fieldByName(QStringLiteral("VORNID")).setValue(QStringLiteral("P1"));
    m.qryMedical->fieldByName(QStringLiteral("MEDICALNO")).setValue(QStringLiteral("MED0001"));
    m.qryMedical->fieldByName(QStringLiteral("MEDICALInt")).setValue(1);
    const QString key = m.qryMedical->fieldByName(QStringLiteral("UNIQUEKEY")).asString();
    EXPECT_FALSE(m.qryMedical->fieldByName(QStringLiteral("PUPILSIZE")).isNull());
    EXPECT_FALSE(m.qryMedical->fieldByName(QStringLiteral("CUTS")).asBoolean());
    m.qryMedical->post();
    // Looking the row up by the key read before post() proves that posting kept that key and did
    // not make another.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM HMMEDI WHERE UNIQUEKEY = :K"), {{QStringLiteral("K"), key}}).toInt(), 1);
}

// A transaction-log row carries the user of the login, his employee number and the module's name.
TEST_F(HoldmarkWrites, TransactionLogRowCarriesTheLoginUser)
{
    withAccessModule();
    TdtmHoldmark &m = module();
    m_accessModule->SetUserName(QStringLiteral("POFFICER"), false);
    // The caller passes three keys, a note, the table and the event. User, employee number, module
    // name, time and row key are added by the module.
    m.WriteHoldmarkTransLog(QStringLiteral("B24-0001"), QStringLiteral("P1"), QStringLiteral("K3"), QStringLiteral("Print Waiting List"),
                            QStringLiteral("HMVisitWaiting"), etPrint);
    // Reads over the site's admin connection rather than through the module's own dataset.
    QSqlQuery q = m_access.admin.exec(QStringLiteral("SELECT KEY1, KEY2, KEY3, NOTE1, NOTE2, NOTE3, USER_ID, USER_KEY, EVENT, "
                                                     "EVENT_TABLE, EVENT_STAMP, UNIQUEKEY FROM JAILTRANSLOG"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("B24-0001"));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("K3"));
    // The first note is the module's name, the second the caller's text, and the third stays
    // empty.
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("Holdmark Module"));
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("Print Waiting List"));
    EXPECT_TRUE(q.value(5).toString().isEmpty());
    EXPECT_EQ(q.value(6).toString(), QStringLiteral("POFFICER"));
    EXPECT_EQ(q.value(7).toString(), QStringLiteral("E100"));
    EXPECT_EQ(q.value(8).toInt(), int(etPrint));
    EXPECT_EQ(q.value(9).toString(), QStringLiteral("HMVisitWaiting"));
    // Here the whole clock time is kept, unlike LASTUPDDATE, which holds the day only.
    EXPECT_EQ(plat::Values::fromDb(q.value(10), plat::DataType::DateTime).toDateTime(), m_clock.now());
    EXPECT_TRUE(isRowKey(q.value(11).toString()));
    // One call writes exactly one row.
    EXPECT_FALSE(q.next());
    EXPECT_FALSE(m.qryJailTransLog->isActive()) << "a closed log dataset stays closed";
}

// Without a signed-in user no row is written and the failure is shown as a
// failure of the log; the caller goes on.
TEST_F(HoldmarkWrites, NoTransactionLogRowWithoutAUser)
{
    QTemporaryDir dir;
    // Points the error log into a temporary folder, so that the file read below holds only what
    // this test caused.
    QvErrorLog::setFilePath(dir.filePath(QStringLiteral("error.log")));
    TdtmHoldmark &m = module();
    // No user was signed in. A log that cannot be written must not stop the work being logged, so
    // the call may not throw.
    EXPECT_NO_THROW(m.WriteHoldmarkTransLog(QStringLiteral("B1"), {}, {}, QStringLiteral("x"), QStringLiteral("HOLDMARK"), etUpdate));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG")).toInt(), 0);
    ASSERT_FALSE(m_prompt.calls().isEmpty());
    // The user sees a general message; the actual cause, that no user is signed in, goes to the
    // error log file.
    EXPECT_EQ(m_prompt.last().text, QStringLiteral("Error updating transaction log, please contact your system administrator."));
    QFile log(dir.filePath(QStringLiteral("error.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("no user is signed in"));
    // The path is set through a static method and so outlives the test, while the temporary folder
    // goes away with it.
    QvErrorLog::setFilePath(QString());
}

// The three interfaces hand out the module's user, log and connection; a
// hosted screen writing through the log interface lands in JAILTRANSLOG.
TEST_F(HoldmarkWrites, InterfacesGiveTheModulesUserLogAndConnection)
{
    withAccessModule();
    TdtmHoldmark &m = module();
    m.SignIn(QStringLiteral("POFFICER"));
    m.xsFacilityID = QStringLiteral("MAIN");
    m.xsFacilityDesc = QStringLiteral("Main Jail");

    // Three views of the same object, not copies: each must answer from the module's current
    // state.
    IUserInformation &user = m;
    ITransLogData &log = m;
    IReportMaster &master = m;
    EXPECT_EQ(user.GetCurrentUser().UserName, QStringLiteral("POFFICER"));
    // The officer's personnel number, so that a hosted screen's log rows name him.
    EXPECT_EQ(user.GetCurrentUser().UserId, QStringLiteral("E100"));
    EXPECT_EQ(log.GetLogModuleName(), QStringLiteral("Holdmark Module"));
    // The pointers are compared, so a screen gets the very dataset the module itself logs through.
    // The same goes for the connection.
    EXPECT_EQ(log.GetLogTable(), m.qryJailTransLog);
    EXPECT_EQ(master.GetDatabaseConnection(), m.dbJAIL);
    EXPECT_EQ(master.GetFacility().FacilityId, QStringLiteral("MAIN"));
    EXPECT_EQ(master.GetFacility().FacilityName, QStringLiteral("Main Jail"));

    // A hosted screen fills in the event itself, user and module name included, from what the
    // interfaces return. WriteHoldmarkTransLog() does that part for its callers.
    TqvTransEvent e;
    e.sKEY1 = QStringLiteral("MED0001");
    e.sUSER_ID = user.GetCurrentUser().UserName;
    e.sUSER_KEY = user.GetCurrentUser().UserId;
    e.sNOTE1 = log.GetLogModuleName();
    e.qvEVENT = etAdd;
    WriteTransLogDirect(*log.GetLogTable(), e);
    EXPECT_EQ(scalar(QStringLiteral("SELECT NOTE1 FROM JAILTRANSLOG WHERE KEY1 = 'MED0001'")).toString(), QStringLiteral("Holdmark Module"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT USER_KEY FROM JAILTRANSLOG WHERE KEY1 = 'MED0001'")).toString().trimmed(), QStringLiteral("E100"));
    // Counted over the connection the interface returned, which shows that it reaches the database
    // the row was written to.
    EXPECT_EQ(master.GetDatabaseConnection()->scalar(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG")).toInt(), 1);
}

// The module's error log table and its performance log file.
TEST_F(HoldmarkWrites, ErrorLogRowsAndPerformanceLines)
{
    TdtmHoldmark &m = module();
    m.ErroLoggingEntry(QStringLiteral("Cell not found"), QStringLiteral("Booking"), QStringLiteral("AssignCell"));
    QSqlQuery q = m_access.admin.exec(QStringLiteral("SELECT DATE, TIME, DESCRIPTION, MODULE, ERRORPLACE, UNIQUEKEY FROM ErrorLog"));
    ASSERT_TRUE(q.next());
    // DATE holds the day at midnight, while TIME holds the full clock value, day included, and not
    // a bare time.
    EXPECT_EQ(plat::Values::fromDb(q.value(0), plat::DataType::DateTime).toDateTime(), QDateTime(QDate(2024, 6, 15), QTime(0, 0)));
    EXPECT_EQ(plat::Values::fromDb(q.value(1), plat::DataType::DateTime).toDateTime(), m_clock.now());
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("Cell not found"));
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("AssignCell"));
    EXPECT_TRUE(isRowKey(q.value(5).toString()));

    QTemporaryDir dir;
    QvErrorLog::setFilePath(dir.filePath(QStringLiteral("error.log")));
    // The performance log has no path setting of its own here: it is expected in the folder of the
    // error log, so moving one moves the other.
    const QString file = TdtmHoldmark::PerformanceLogFileName();
    EXPECT_EQ(file, dir.filePath(QStringLiteral("parlane_Performance.log")));
    m.WritePerformanceLog(QDate(2024, 6, 15), QTime(9, 5, 7), QStringLiteral("Open list"), QStringLiteral("Start"));
    m.WritePerformanceLog(QDate(2024, 6, 15), QTime(9, 5, 9), QStringLiteral("Open list"), QStringLiteral("End"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The parts are joined without separators: "Start", "6/15/2024", "9:05:07 AM" and "Open list",
    // then a line break. Month and hour have no leading zero. Both lines are there, so the second
    // call appended and did not overwrite.
    EXPECT_EQ(QString::fromUtf8(f.readAll()),
              QStringLiteral("Start6/15/20249:05:07 AMOpen list\nEnd6/15/20249:05:09 AMOpen list\n"));
    // Masks out the read rights of group and others; neither may be set on the file.
    EXPECT_EQ(f.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
    f.close();

    // A log that cannot be written reaches the caller.
    QvErrorLog::setFilePath(dir.filePath(QStringLiteral("missing/dir/error.log")));
    QFile(dir.filePath(QStringLiteral("missing"))).open(QIODevice::WriteOnly); // a file where the folder should be
    // Unlike a failed transaction log row, which only shows a message, a failed performance line
    // throws, and the caller has to handle it.
    EXPECT_THROW(m.WritePerformanceLog(QDate(2024, 6, 15), QTime(9, 0), QStringLiteral("x"), QStringLiteral("Start")), EHoldmarkError);
    QvErrorLog::setFilePath(QString());
}

// The single-column writers change one booking and report a failure.
TEST_F(HoldmarkWrites, CasePendingAndCheckedInFlags)
{
    store({QStringLiteral("B1"), QStringLiteral("P1"), QStringLiteral("A"), QStringLiteral("B"), {}});
    store({QStringLiteral("B2"), QStringLiteral("P2"), QStringLiteral("C"), QStringLiteral("D"), {}});
    TdtmHoldmark &m = module();
    // Both numbers are passed, person first and booking second. B2 must keep its 0, so the update
    // is limited to the booking named.
    m.SetInmateCasePendingFlag(true, QStringLiteral("P1"), QStringLiteral("B1"));
    m.SetInmateCheckedINorOUTStatusFlag(true, QStringLiteral("P2"), QStringLiteral("B2"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT CASESPEND FROM HOLDMARK WHERE BOOKNO = 'B1'")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT CASESPEND FROM HOLDMARK WHERE BOOKNO = 'B2'")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT CHECKEDIN FROM HOLDMARK WHERE BOOKNO = 'B2'")).toInt(), 1);
    // The same method also clears the flag; the value passed is what gets stored.
    m.SetInmateCheckedINorOUTStatusFlag(false, QStringLiteral("P2"), QStringLiteral("B2"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT CHECKEDIN FROM HOLDMARK WHERE BOOKNO = 'B2'")).toInt(), 0);
    // A quote in a number is a value like any other.
    m.SetInmateCasePendingFlag(true, QStringLiteral("P1' OR '1'='1"), QStringLiteral("B2"));
    // The text with quotes equals no person number, so B2 stays unchanged and B1 remains the only
    // row with 1. Were it pasted into the statement, its condition would hold for B2 too and the
    // count would be 2.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM HOLDMARK WHERE CASESPEND = 1")).toInt(), 1);
    // An update that matches no row is not reported as a failure.
    EXPECT_TRUE(m_prompt.calls().isEmpty());

    exec(QStringLiteral("DROP VIEW Holdmark_HMHisto_View"));
    // With the table renamed, the next update fails in the database itself, which is the only
    // failure this test provokes.
    exec(QStringLiteral("ALTER TABLE HOLDMARK RENAME TO HOLDMARK_GONE"));
    m.SetInmateCasePendingFlag(true, QStringLiteral("P1"), QStringLiteral("B1"));
    // The writer returns nothing and does not throw, so this single message is how a failure
    // becomes known.
    ASSERT_EQ(m_prompt.calls().size(), 1);
    EXPECT_TRUE(m_prompt.last().text.endsWith(QStringLiteral(" On : TdtmHoldmark.SetInmateCasePendingFlag")));
}

// Sort orders are column names with a direction; anything else is refused.
TEST_F(HoldmarkWrites, SortOrdersAreColumnNamesOnly)
{
    store({QStringLiteral("B1"), QStringLiteral("P1"), QStringLiteral("ZED"), QStringLiteral("A"), {}});
    store({QStringLiteral("B2"), QStringLiteral("P2"), QStringLiteral("ABE"), QStringLiteral("B"), {}});
    TdtmHoldmark &m = module();
    m.qryHoldmark_MainGrid->open();
    m.SetSort(*m.qryHoldmark_MainGrid, QStringLiteral("BOOKNO DESC"));
    // The accepted order is remembered in xsActualIndex as it was given.
    EXPECT_EQ(m.xsActualIndex, QStringLiteral("BOOKNO DESC"));
    m.qryHoldmark_MainGrid->first();
    EXPECT_EQ(m.qryHoldmark_MainGrid->fieldByName(QStringLiteral("BOOKNO")).asString(), QStringLiteral("B2"));
    // Each entry breaks the rule in another way: a second statement, a subquery, a column
    // position, an empty last item, and words after the name that are not a direction.
    for (const QString &bad : {QStringLiteral("BOOKNO; DELETE FROM HOLDMARK"), QStringLiteral("(SELECT 1)"), QStringLiteral("1"),
                               QStringLiteral("BOOKNO DESC, "), QStringLiteral("LNAME COLLATE x")})
        EXPECT_THROW(m.SetSort(*m.qryHoldmark_MainGrid, bad), EHoldmarkError) << bad.toStdString();
    // A refused order leaves the remembered one untouched, after all five attempts.
    EXPECT_EQ(m.xsActualIndex, QStringLiteral("BOOKNO DESC"));
}

// A module whose connection was open at creation warns once on the first
// scroll and ends the program.
TEST_F(HoldmarkWrites, BuiltWithTheConnectionOpenWarnsAndEnds)
{
    TdtmHoldmark &m = module();
    EXPECT_FALSE(m.xbBuiltWithDBConnected);
    // Set by hand, because the site creates the module with its connection closed, as the line
    // above confirms.
    m.xbBuiltWithDBConnected = true;
    m.qryHoldmark_MainGrid->open();
    // The second dataset is opened to show that the warning does not repeat: two openings, one
    // message. Opening alone triggers it, as the test never moves a row itself.
    m.qryHMHisto->open();
    ASSERT_EQ(m_prompt.calls().size(), 1);
    EXPECT_EQ(m_prompt.last().text,
              QStringLiteral("You built the Application with the DB connected, please close \r\nand rebuild with DB disconnected."));
}

// A detail linked to a master follows its rows; an index name orders only a
// query that knows an index of that name.
TEST_F(HoldmarkWrites, MasterDetailLinkFollowsTheMaster)
{
    store({QStringLiteral("B1"), QStringLiteral("P1"), QStringLiteral("ADAMS"), QStringLiteral("A"), {}});
    store({QStringLiteral("B2"), QStringLiteral("P2"), QStringLiteral("BAKER"), QStringLiteral("B"), {}});
    // Both screening rows belong to B2 and B1 gets none, so the detail has one master row with
    // rows and one without.
    exec(QStringLiteral("INSERT INTO HMMEDI (BOOKNO, VORNID, MEDICALNO, MEDICALInt, UNIQUEKEY) VALUES ('B2', 'P2', 'MED0001', 1, 'M1')"));
    exec(QStringLiteral("INSERT INTO HMMEDI (BOOKNO, VORNID, MEDICALNO, MEDICALInt, UNIQUEKEY) VALUES ('B2', 'P2', 'MED0002', 2, 'M2')"));
    TdtmHoldmark &m = module();
    TIndexDefs defs;
    // An index definition gives a name, the fields in order, and the fields that sort descending.
    // HMNNO therefore becomes BOOKNO, MEDICALInt DESC.
    defs.Add(TIndexDef{QStringLiteral("HMNNO"), QStringLiteral("BOOKNO;MEDICALInt"), QStringLiteral("MEDICALInt")});
    m.qryMedical->SetIndexDefs(defs);
    m.qryHoldmark_MainGrid->open();
    m.qryMedical->open();
    m.SetupMasterDetail(*m.qryMedical, QStringLiteral("HMNNO"), QStringLiteral("BookNo"), m.qryHoldmark_MainGrid);
    EXPECT_EQ(GetQueryOrderBy(*m.qryMedical), QStringLiteral("BOOKNO, MEDICALInt DESC"));
    // No index of this name is known to qryVstLog, so its own order must survive: its leading term
    // puts rows without a day first, as False sorts before True.
    m.SetupMasterDetail(*m.qryVstLog, QStringLiteral("NOSUCHINDEX"), QStringLiteral("BookNo"), m.qryHoldmark_MainGrid);
    EXPECT_TRUE(GetQueryOrderBy(*m.qryVstLog).startsWith(QStringLiteral("(DATE IS NOT NULL)")));

    // Only the master is moved. The detail has to bring the rows of B2 without being reopened by
    // the test.
    ASSERT_TRUE(m.qryHoldmark_MainGrid->locate(QStringLiteral("BOOKNO"), QStringLiteral("B2")));
    QStringList numbers;
    for (m.qryMedical->first(); !m.qryMedical->eof(); m.qryMedical->next())
        numbers << m.qryMedical->fieldByName(QStringLiteral("MEDICALNO")).asString();
    // MEDICALInt descends, so number 2 comes before number 1, although it was inserted later.
    EXPECT_EQ(numbers, (QStringList{QStringLiteral("MED0002"), QStringLiteral("MED0001")}));
    ASSERT_TRUE(m.qryHoldmark_MainGrid->locate(QStringLiteral("BOOKNO"), QStringLiteral("B1")));
    // A master row without details must leave the detail empty and not still showing the rows of
    // B2.
    EXPECT_TRUE(m.qryMedical->isEmpty());
}
