// The work log of a booking: the day check, days and ranges of days credited
// in one transaction with their log rows, deletions, and the window's rights.
#include "platform/seam/LookupDialog.h"
#include "platform/ui/DataGrid.h"
#include "recordview/InmateRecord.h"
#include "recordview/worklog/WorkLogCommands.h"
#include "recordview/worklog/dmWorkLog.h"
#include "recordview/worklog/fmWorkLog.h"
#include "tests/recordview/RecordSite.h"

#include <QPushButton>
#include <QSqlQuery>

using recordtest::RecordSite;

namespace {

// "Select Trusty Status" answered with a status, or cancelled (empty).
class TrustyChoice : public plat::LookupDialog {
public:
    QString status = QStringLiteral("T1");
    QStringList captions;
    Result execute(plat::Dataset &rows, const plat::LookupRequest &request) override
    {
        captions << request.caption;
        Result r;
        for (rows.first(); !rows.eof(); rows.next())
            if (!status.isEmpty() && rows.fieldByName(QStringLiteral("TRUSTY_STATUS")).asString().trimmed() == status) {
                r.accepted = true;
                r.selected << rows.bookmark();
                return r;
            }
        return r;
    }
};

// Booking B24-0001 of ADAMS, JOHN booked on 1 June 2024, 10 June credited
// already; the trusty statuses T1 (Kitchen) and T2 (Laundry); the officer
// may edit work records.
class WorkLog : public RecordSite {
protected:
    void SetUp() override
    {
        RecordSite::SetUp();
        grant("HOLDMARK", "EditWorkRecords", m_workRight);
        m_key = store({QStringLiteral("B24-0001"), QStringLiteral("P1"), QStringLiteral("ADAMS"), QStringLiteral("JOHN"), {}});
        exec(QStringLiteral("INSERT INTO CFGTRUSTYSTATUS (TRUSTY_STATUS, TRUSTY_STATUS_DESC, Active, UNIQUEKEY) VALUES "
                            "('T1', 'Kitchen', 1, 'TS1'), ('T2', 'Laundry', 1, 'TS2')"));
        day(QDate(2024, 6, 10));
        view(QStringLiteral("B24-0001"), m_key);
        m_workLog = std::make_unique<TdtmWorkLog>();
        m_commands = std::make_unique<TWorkLogCommands>(module(), *m_workLog);
        m_commands->LoadRight();
        m_commands->AskDate = [this](const QDate &) { return m_start; };
        m_commands->AskDateRange = [this](QDate &start, QDate &end) {
            start = m_start;
            end = m_end;
            return true;
        };
        m_commands->OpenList();
    }
    void TearDown() override
    {
        m_commands.reset();
        m_workLog.reset();
        RecordSite::TearDown();
    }
    void day(const QDate &d)
    {
        exec(QStringLiteral("INSERT INTO WorkLog (BookNo, WorkLogDate, TrustyType, UniqueKey) VALUES ('B24-0001', :D, 'T1', :K)"),
             {{QStringLiteral("D"), QDateTime(d, QTime(0, 0))}, {QStringLiteral("K"), GetUniqueID()}});
    }
    int days() { return count(QStringLiteral("SELECT COUNT(*) FROM WorkLog")); }
    int logRows(const char *note) { return count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE NOTE2 = :N"), {{QStringLiteral("N"), QLatin1String(note)}}); }

    // The work log window's buttons, "1" for each one enabled; its caption and rows.
    QString buttons(QString &title, int &rows)
    {
        TfrmWorkLog window;
        window.show();
        QString enabled;
        for (QPushButton *b : {window.bbInsert, window.bbInsertRange, window.bbDelete, window.bbDeleteAll}) enabled += b->isEnabled() ? u'1' : u'0';
        title = window.windowTitle();
        rows = window.dbgrdInmateWorkLogs->model()->rowCount();
        window.close();
        return enabled;
    }

    QString m_workRight = QStringLiteral("FA");
    QString m_key;
    std::unique_ptr<TdtmWorkLog> m_workLog;
    std::unique_ptr<TWorkLogCommands> m_commands;
    TrustyChoice m_statuses;
    plat::LookupDialogScope m_lookupScope{m_statuses};
    QDate m_start, m_end;
};

} // namespace

// A day already credited, a range that overlaps one, and a day before the
// book date are refused with their messages; nothing is added.
TEST_F(WorkLog, TheDayCheckRefusesTheWholeRange)
{
    struct Case {
        const char *what;
        QDate start, end;
        const char *message;
    };
    const QList<Case> cases{
        {"the credited day", QDate(2024, 6, 10), QDate(2024, 6, 10),
         "The inmate has already been assigned a work log record for the selected date.  Please select another date."},
        {"a range over it", QDate(2024, 6, 8), QDate(2024, 6, 12),
         "The inmate has already been assigned a work log record between the selected dates.  Please select another date range."},
        {"the day before booking", QDate(2024, 5, 31), QDate(2024, 5, 31),
         "A work log entry cannot be added before the inmate's book date.  Please ensure this is the correct inmate."},
    };
    for (const Case &c : cases) {
        m_prompt.clear();
        m_start = c.start;
        m_end = c.end;
        EXPECT_FALSE(m_commands->InsertDateRange()) << c.what;
        EXPECT_EQ(m_prompt.texts(), QStringList{QLatin1String(c.message)}) << c.what;
        EXPECT_EQ(days(), 1) << c.what;
    }
    EXPECT_TRUE(m_statuses.captions.isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG")), 0);
}

// Three days: the question names 3 and the status, then three rows and
// three log rows; one day asks nothing; Cancel adds nothing.
TEST_F(WorkLog, ARangeIsConfirmedThenCreditedDayByDay)
{
    m_start = QDate(2024, 6, 11);
    m_end = QDate(2024, 6, 13);
    m_prompt.answerButton(plat::Button::Cancel);
    EXPECT_FALSE(m_commands->InsertDateRange());
    EXPECT_EQ(days(), 1);
    m_prompt.answerButton(plat::Button::Yes);
    ASSERT_TRUE(m_commands->InsertDateRange());
    const QString question = QStringLiteral("You are about to give this inmate 3 new Work Log records and they all will be of type "
                                            "\"T1 - Kitchen\".\r\n\r\nContinue?");
    EXPECT_EQ(m_prompt.texts(), (QStringList{question, question}));
    EXPECT_EQ(m_statuses.captions.last(), QStringLiteral("Select Trusty Status"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WorkLog WHERE TrustyType = 'T1' AND TrustyTypeDescription = 'Kitchen' "
                                   "AND WorkLogId IS NOT NULL AND WorkLogId <> UniqueKey")),
              3);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE NOTE2 = 'Insert Date Range (Work Log)' AND EVENT_TABLE = 'HMWORKLOG' "
                                   "AND KEY1 = 'B24-0001' AND EVENT = :E"),
                    {{QStringLiteral("E"), int(etAdd)}}),
              3);
    EXPECT_EQ(m_workLog->qryWorkLog_Select->recordCount(), 4);

    // One day of a range: no question.
    m_prompt.clear();
    m_start = m_end = QDate(2024, 6, 20);
    ASSERT_TRUE(m_commands->InsertDateRange());
    EXPECT_TRUE(m_prompt.texts().isEmpty());
    EXPECT_EQ(days(), 5);
    // A range that ends before it starts is an error.
    m_start = QDate(2024, 6, 25);
    m_end = QDate(2024, 6, 24);
    EXPECT_THROW(m_commands->InsertDateRange(), EHoldmarkError);
    EXPECT_EQ(days(), 5);
}

// A range whose third day the database refuses leaves none of its days and
// none of their log rows.
TEST_F(WorkLog, AFailedDayLeavesTheWholeRangeUncredited)
{
    if (m_access.admin.engine() == plat::Engine::PostgreSQL) {
        exec(QStringLiteral("CREATE OR REPLACE FUNCTION refuse_late_day() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                            "IF NEW.WorkLogDate >= timestamp '2024-06-13' THEN RAISE EXCEPTION 'the disk is full'; END IF; RETURN NEW; END $$"));
        exec(QStringLiteral("CREATE TRIGGER RefuseLateDay BEFORE INSERT ON WorkLog FOR EACH ROW EXECUTE FUNCTION refuse_late_day()"));
    } else {
        exec(QStringLiteral("CREATE TRIGGER RefuseLateDay BEFORE INSERT ON WorkLog WHEN NEW.WorkLogDate >= '2024-06-13' "
                            "BEGIN SELECT RAISE(ABORT, 'the disk is full'); END"));
    }
    m_start = QDate(2024, 6, 11);
    m_end = QDate(2024, 6, 13);
    m_prompt.answerButton(plat::Button::Yes);
    EXPECT_ANY_THROW(m_commands->InsertDateRange());
    EXPECT_EQ(days(), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG")), 0);
}

// One day, then deletions: the selected day after a Yes, all days after a
// Yes (nothing on an empty list), each with its log row.
TEST_F(WorkLog, InsertOneDayAndDelete)
{
    m_start = QDate(2024, 6, 14);
    m_statuses.status.clear();
    EXPECT_FALSE(m_commands->InsertDate());
    m_statuses.status = QStringLiteral("T2");
    ASSERT_TRUE(m_commands->InsertDate());
    EXPECT_EQ(logRows("Insert Date (Work Log)"), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE EVENT_TABLE = 'WORKLOG'")), 1);
    EXPECT_EQ(days(), 2);
    EXPECT_EQ(m_commands->Caption(), QStringLiteral("Work Log for JOHN ADAMS - 2 record(s)."));

    plat::Dataset &list = *m_workLog->qryWorkLog_Select;
    ASSERT_TRUE(list.locate(QStringLiteral("TrustyType"), QStringLiteral("T2")));
    m_prompt.answerButton(plat::Button::No).answerButton(plat::Button::Yes);
    EXPECT_FALSE(m_commands->DeleteSelectedDate());
    ASSERT_TRUE(m_commands->DeleteSelectedDate());
    EXPECT_EQ(days(), 1);
    EXPECT_EQ(logRows("Delete Date (Work Log)"), 1);

    day(QDate(2024, 6, 11));
    m_commands->OpenList();
    m_prompt.answerButton(plat::Button::Yes);
    ASSERT_TRUE(m_commands->DeleteAll());
    EXPECT_EQ(days(), 0);
    EXPECT_EQ(logRows("Delete Date Range (Work Log)"), 2);
    EXPECT_EQ(m_commands->Caption(), QStringLiteral("Work Log for JOHN ADAMS - 0 record(s)."));
    m_prompt.clear();
    m_prompt.answerButton(plat::Button::Yes);
    EXPECT_FALSE(m_commands->DeleteAll());
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("You are about to remove ALL Work Log records for the inmate.\r\nContinue?")});
    EXPECT_EQ(logRows("Delete Date Range (Work Log)"), 2);
}

// The same site for an officer whose EditWorkRecords is limited.
class WorkLogLimited : public WorkLog {
public:
    WorkLogLimited() { m_workRight = QStringLiteral("LA"); }
};

// The window's four commands need EditWorkRecords and the booking level
// both full; the list and the caption show whatever the rights.
TEST_F(WorkLog, TheFourButtonsFollowTheBookingLevel)
{
    QString title;
    int rows = 0;
    EXPECT_EQ(buttons(title, rows), QStringLiteral("1111"));
    module().xsHMAccessLevel = QStringLiteral("LA");
    EXPECT_EQ(buttons(title, rows), QStringLiteral("0000"));
    EXPECT_EQ(title, QStringLiteral("Work Log for JOHN ADAMS - 1 record(s)."));
    EXPECT_EQ(rows, 1);
    EXPECT_TRUE(m_prompt.failures().isEmpty()) << m_prompt.failures().join(u'|').toStdString();
}

TEST_F(WorkLogLimited, TheFourButtonsNeedEditWorkRecords)
{
    QString title;
    int rows = 0;
    EXPECT_EQ(buttons(title, rows), QStringLiteral("0000"));
    EXPECT_EQ(title, QStringLiteral("Work Log for JOHN ADAMS - 1 record(s)."));
    EXPECT_EQ(rows, 1);
}
