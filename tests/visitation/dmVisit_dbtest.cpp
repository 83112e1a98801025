/*
 * Runs the visit module against a throwaway site and checks what it computes and shows. The
 * fixture builds the surroundings first (ini file, connection rows, program folder, fixed clock,
 * scripted prompt) and the module last, because these must be in place when it is constructed. The
 * calculation tests feed rows to the module and compare day counts, inmate types and flags with
 * tables of cases. The other tests switch the visitor list behind the shared data source and run a
 * look-up through a fake dialog. Expected ages and open-ended day counts depend on the fixture's
 * clock, so changing its date changes them.
 */
#include "foundation/QvMSAccess.h"
#include "platform/os/Clock.h"
#include "platform/os/System.h"
#include "platform/seam/LookupDialog.h"
#include "platform/seam/ScriptedPrompt.h"
#include "tests/support/TestSite.h"
#include "visitation/dmVisit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// The module on an empty site: its computations, the visitor-list switch and its look-up dialogs.
namespace {

// Stands in for the operating system, so that the program folder is a temporary one and no volumes
// are reported. It must outlive its registration as the current system; TearDown takes it out
// again.
class FakeSystem : public plat::System {
public:
    QString folder;
    QString programFolder() const override { return folder; }
    QList<plat::Volume> volumes() const override { return {}; }
};

// Answers as told and records what it was asked.
class FakeLookup : public plat::LookupDialog {
public:
    QString chooseFirstColumn; // the row to choose; empty cancels
    plat::LookupRequest asked;
    Result execute(plat::Dataset &rows, const plat::LookupRequest &request) override
    {
        asked = request;
        // Returned untouched when no row is to be chosen, which the caller must treat as a cancel.
        Result r;
        if (chooseFirstColumn.isEmpty()) return r;
        // A successful locate moves the cursor to the wanted row, so the bookmark has to be taken
        // right after it.
        r.accepted = rows.locate(request.columns.first().field, chooseFirstColumn);
        if (r.accepted) r.selected << rows.bookmark();
        // Moves the cursor off the chosen row on purpose: the caller passes the test only if it
        // goes to the bookmark itself.
        rows.first();
        return r;
    }
};

// Members are built in the order written and destroyed in reverse. The site therefore outlives the
// session and the module, and the clock and the prompt outlive the scopes that refer to them.
class VisitDesk : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_tmp.isValid());
        // The configuration folder lies beside Quorvane.App, while the program folder set next
        // lies one level inside Quorvane.App. Moving either one changes the relative path between
        // them.
        QDir().mkpath(m_tmp.path() + QStringLiteral("/Quorvane.Cfg"));
        m_system.folder = m_tmp.path() + QStringLiteral("/Quorvane.App/Visit");
        QDir().mkpath(m_system.folder);
        QFile ini(m_tmp.path() + QStringLiteral("/Quorvane.Cfg/Quorvane.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[DataProvider]\nConnStr=%1\n").arg(m_site.connectionString(QStringLiteral("QVADMIN"))).toUtf8());
        // Closed before the module is built, so that the text has left the buffer and can be read
        // from disk.
        ini.close();
        // The ini names only the QVADMIN connection; those of JAIL and MNI come from the
        // ConnectLib rows added here, one for each program.
        m_ws = m_site.newWorkstation();
        for (const char *program : {"JAIL", "MNI"})
            m_ws->exec(QStringLiteral("INSERT INTO ConnectLib (ProgramID, ConnString, UseInitial) VALUES (?, ?, 0)"),
                       {QLatin1String(program), m_site.connectionString(QLatin1String(program))});
        // Set before the module is constructed, so that its constructor already sees the temporary
        // program folder.
        plat::System::setCurrent(&m_system);
        m_module = std::make_unique<TdtmVisit>();
    }
    void TearDown() override
    {
        // The module goes first, while the fake system is still current. If an assertion in SetUp
        // stopped early the pointer is null and the reset does nothing.
        m_module.reset();
        plat::System::setCurrent(nullptr);
    }

    testsupport::TestSite m_site;
    QTemporaryDir m_tmp;
    FakeSystem m_system;
    std::shared_ptr<plat::Session> m_ws;
    // Today for these tests is 16 May 2024. The time of day is deliberately not midnight, so a
    // count that used the present moment instead of the start of the day can give another result.
    plat::FixedClock m_clock{QDateTime(QDate(2024, 5, 16), QTime(10, 30))};
    plat::ClockScope m_clockScope{m_clock};
    plat::ScriptedPrompt m_prompt;
    plat::PromptScope m_promptScope{m_prompt};
    std::unique_ptr<TdtmVisit> m_module;
};

QDateTime visitAt(int y, int m, int d, int h = 0, int min = 0) { return QDateTime(QDate(y, m, d), QTime(h, min)); }

TEST_F(VisitDesk, DaysServedRoundHalfToEvenAndCountPositive)
{
    plat::Dataset ds;
    ds.addField(QStringLiteral("BookDate"), plat::DataType::DateTime);
    ds.addField(QStringLiteral("RelDate"), plat::DataType::DateTime);
    ds.createDataSet();
    // A null that still carries the date type, as an empty date column would.
    const QVariant none(QMetaType::fromType<QDateTime>());
    struct Case {
        QVariant book, rel;
        int days;
    };
    // From 1 May 00:00 to 3 May 12:00 is 2.5 days, which gives 2; to 4 May 12:00 it is 3.5, which
    // gives 4. The open booking of 10 May 18:00 is 5.25 days from midnight today and gives 5;
    // measured to the clock's 10:30 it would be about 5.7 and give 6.
    const QList<Case> cases = {
        {visitAt(2024, 5, 1), visitAt(2024, 5, 11), 10},
        // Released before booked (a data error): the days between, as a positive count.
        {visitAt(2024, 5, 11), visitAt(2024, 5, 1), 10},
        // Half a day goes to the even count, either way round.
        {visitAt(2024, 5, 1), visitAt(2024, 5, 3, 12), 2},
        {visitAt(2024, 5, 1), visitAt(2024, 5, 4, 12), 4},
        {visitAt(2024, 5, 4), visitAt(2024, 5, 1, 12), 2},
        {visitAt(2024, 5, 5, 12), visitAt(2024, 5, 1), 4},
        {visitAt(2024, 5, 1), visitAt(2024, 5, 1, 11, 59), 0},
        {visitAt(2024, 5, 1), visitAt(2024, 5, 1, 12, 1), 1},
        // Not released: counted to today (the 16th, at midnight).
        {visitAt(2024, 5, 10, 18), none, 5},
        {none, visitAt(2024, 5, 1), 0},
        // Across the change to summer time: days are calendar days.
        {visitAt(2024, 3, 9, 12), visitAt(2024, 3, 11, 12), 2},
    };
    for (const Case &c : cases) {
        // The appended row becomes the current one, and that is the row measured. The two dates
        // passed to the call are invalid, so the result can come only from the row.
        ds.appendRecord({c.book, c.rel});
        EXPECT_EQ(m_module->GetDaysServe(QDateTime(), QDateTime(), ds), c.days)
            << c.book.toDateTime().toString(Qt::ISODate).toStdString() << " " << c.rel.toDateTime().toString(Qt::ISODate).toStdString();
    }
    // The last row gave 2 while browsing, so the 0 below is due to the edit state alone.
    ds.edit();
    EXPECT_EQ(m_module->GetDaysServe(QDateTime(), QDateTime(), ds), 0) << "nothing while the row is edited";
    ds.cancel();
}

TEST_F(VisitDesk, ReleasedBookingTypeAndDays)
{
    // Typed nulls, so that the columns receive NULL and not a zero or an empty date.
    const QVariant noDate(QMetaType::fromType<QDateTime>()), noBit(QMetaType::fromType<int>());
    struct Case {
        QVariant adult, dob, rel;
        bool released;
        QString type;
    };
    // The first two rows have a flag that contradicts the age, and the flag wins. Without a flag
    // 18 is the limit: born 16 May 2006 is 18 on the clock's day and gives ADL, born 17 May 2006
    // is still 17 and gives JUV. The child born in September 2023 is not yet one year old and
    // gives N/A.
    const QList<Case> cases = {
        {1, visitAt(2010, 1, 1), visitAt(2024, 4, 11), true, QStringLiteral("ADL")},
        {0, visitAt(1980, 1, 1), noDate, false, QStringLiteral("JUV")},
        {noBit, noDate, noDate, false, QStringLiteral("N/A")},
        // Not known: the age decides, at release when released, else today.
        {noBit, visitAt(2006, 5, 17), visitAt(2024, 5, 1), true, QStringLiteral("JUV")},
        {noBit, visitAt(2006, 5, 16), noDate, false, QStringLiteral("ADL")},
        {noBit, visitAt(2006, 5, 17), noDate, false, QStringLiteral("JUV")},
        {noBit, visitAt(2023, 9, 1), noDate, false, QStringLiteral("N/A")},
    };
    for (int i = 0; i < cases.size(); ++i) {
        const Case &c = cases.at(i);
        // Only the first row has no picture, which is what the IMGFLAG checks tell apart. The
        // booking numbers B0, B1 and so on carry the position of the case.
        m_ws->exec(QStringLiteral("INSERT INTO HMHISTO (BOOKNO, VORNID, BOOKDATE, RELDATE, DOB, ADULT, NAMERELEAS, INMPICTURE, UNIQUEKEY) "
                                  "VALUES (?, 'P1', ?, ?, ?, ?, ?, ?, ?)"),
                   {QStringLiteral("B%1").arg(i), visitAt(2024, 4, 1), c.rel, c.dob, c.adult, c.released ? 1 : 0,
                    i == 0 ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(QByteArray("jpeg")), QStringLiteral("K%1").arg(i)});
    }
    plat::Connection db;
    db.setConnectionString(m_site.connectionString(QStringLiteral("JAIL")));
    plat::Dataset ds;
    ds.setConnection(&db);
    // Sorting by BOOKNO brings the rows back in the order of the cases. This is a text sort, so it
    // holds up to B9; B10 would come before B2.
    ds.setSql(QStringLiteral("SELECT BOOKDATE, RELDATE, DOB, INMPICTURE, ADULT, NAMERELEAS, WORKRELTYPE FROM HMHISTO ORDER BY BOOKNO"));
    ds.addField(QStringLiteral("ADULT"), plat::DataType::Boolean);
    ds.addField(QStringLiteral("NAMERELEAS"), plat::DataType::Boolean);
    ds.addField(QStringLiteral("DaysServe"), plat::DataType::Integer, plat::FieldKind::Calculated);
    ds.addField(QStringLiteral("IMGFLAG"), plat::DataType::Integer, plat::FieldKind::Calculated);
    ds.addField(QStringLiteral("TYPEOFINMATE"), plat::DataType::String, plat::FieldKind::Calculated);
    ds.addField(QStringLiteral("workrelcolor"), plat::DataType::Integer, plat::FieldKind::Calculated);
    // Attached before the open, so that the calculated fields are filled for the rows as they are
    // read.
    ds.onCalcFields = [this](plat::Dataset &d) { m_module->qryJailHistoryCalcFields(d); };
    ds.open();
    ASSERT_EQ(ds.recordCount(), cases.size());
    for (const Case &c : cases) {
        EXPECT_EQ(ds.fieldByName(QStringLiteral("TYPEOFINMATE")).asString(), c.type) << c.dob.toDateTime().toString(Qt::ISODate).toStdString();
        EXPECT_TRUE(ds.fieldByName(QStringLiteral("workrelcolor")).isNull());
        ds.next();
    }
    ds.first();
    EXPECT_EQ(ds.fieldByName(QStringLiteral("DaysServe")).asInt(), 10);
    EXPECT_EQ(ds.fieldByName(QStringLiteral("IMGFLAG")).asInt(), 0);
    ds.next();
    // Not released, so 1 April to 16 May is counted: 30 days to 1 May and 15 more.
    EXPECT_EQ(ds.fieldByName(QStringLiteral("DaysServe")).asInt(), 45) << "to today";
    EXPECT_EQ(ds.fieldByName(QStringLiteral("IMGFLAG")).asInt(), 1);
}

// tblVisit and dtsVisit show the visitor list of the page; nothing else.
TEST_F(VisitDesk, VisitorListOfThePage)
{
    TdtmVisit &v = *m_module;
    EXPECT_EQ(v.tblVisit, v.qryFilteredVisit);
    EXPECT_EQ(v.dtsVisit->dataSet(), v.qryFilteredVisit);
    EXPECT_EQ(v.xtTableInUse, v.tblHoldmark);
    // Filled by the signal, which shows that listeners are told of the switch and not only that
    // the property has changed.
    plat::Dataset *shown = nullptr;
    QObject::connect(v.dtsVisit, &TPXDataSource::dataSetChanged, [&](plat::Dataset *ds) { shown = ds; });
    v.SetTblVisit(v.qryBanVisitors);
    EXPECT_EQ(v.tblVisit, v.qryBanVisitors);
    EXPECT_EQ(shown, v.qryBanVisitors);
    v.SetTblVisit(v.qryAllVisitors);
    EXPECT_EQ(v.dtsVisit->dataSet(), v.qryAllVisitors);
    // A dataset that is not a visitor list is refused before anything is changed, so the former
    // list stays in place.
    EXPECT_THROW(v.SetTblVisit(v.qryWaitingList), std::invalid_argument);
    EXPECT_EQ(v.tblVisit, v.qryAllVisitors);
    // Every list that takes rows gives them a key at once.
    v.qryWaitingList->paramByName(QStringLiteral("FaciCode")).value = QStringLiteral("MAIN");
    v.qryWaitingList->open();
    // The key must be there right after the append, before a post; the cancel below then drops the
    // row.
    v.qryWaitingList->append();
    EXPECT_EQ(v.qryWaitingList->fieldByName(QStringLiteral("UniqueKey")).asString().size(), 22);
    v.qryWaitingList->cancel();
}

TEST_F(VisitDesk, FacilityAndRelationshipDialogs)
{
    TdtmVisit &v = *m_module;
    EXPECT_EQ(v.dlstSelectFaci.caption, QStringLiteral("Select Your Facility"));
    ASSERT_EQ(v.dlstSelectFaci.columns.size(), 2);
    EXPECT_EQ(v.dlstSelectFaci.columns.at(1).title, QStringLiteral("Description"));
    EXPECT_TRUE(v.dlstSelectFaci.cancelButton);
    EXPECT_EQ(v.lkpdlgRelationship.caption, QStringLiteral("Select Relationship To Inmate"));
    EXPECT_TRUE(v.lkpdlgRelationship.upperCase);
    EXPECT_FALSE(v.lkpdlgRelationship.cancelButton) << "the relationship must be chosen";

    plat::Dataset relationships;
    relationships.addField(QStringLiteral("RELATIONSHIP"), plat::DataType::String);
    relationships.createDataSet();
    for (const char *r : {"BROTHER", "FRIEND", "MOTHER"}) relationships.appendRecord({QLatin1String(r)});
    relationships.first();
    FakeLookup fake;
    // Makes the fake the current look-up dialog until the end of this test.
    plat::LookupDialogScope scope(fake);
    fake.chooseFirstColumn = QStringLiteral("FRIEND");
    // The fake leaves the cursor on BROTHER, so finding FRIEND afterwards proves that the module
    // moved to the returned bookmark.
    EXPECT_TRUE(v.ExecuteLookupDialog(v.lkpdlgRelationship, relationships));
    EXPECT_EQ(relationships.value(QStringLiteral("RELATIONSHIP")).toString(), QStringLiteral("FRIEND"));
    EXPECT_EQ(fake.asked.caption, QStringLiteral("Select Relationship To Inmate"));
    fake.chooseFirstColumn.clear();
    EXPECT_FALSE(v.ExecuteLookupDialog(v.lkpdlgRelationship, relationships));
}

} // namespace
