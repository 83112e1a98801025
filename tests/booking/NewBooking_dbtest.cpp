/*
 * Tests booking a person of the index MNI into HOLDMARK, and later matching the booking to the
 * index again. AddInmateRecord asks a question, takes a number, starts the new row and then calls
 * the inmate record window, here a RecordWindow whose onShow decides what happens. To complete the
 * booking, onShow calls back into AppendInmateFromMNI, which asks for the arrival time. The
 * answers are queued in m_prompt beforehand, in the order the questions come, and the results are
 * read back by SQL.
 */
#include "booking/dmHoldmark.h"
#include "booking/dmJailMNI.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvUniqueID.h"
#include "foundation/dmMastCfg.h"
#include "platform/db/Session.h"
#include "tests/booking/HoldmarkSite.h"

#include <QDialog>
#include <functional>

using holdmarktest::HoldmarkSite;
using plat::Button;

namespace {

// Compared as a whole, spacing included, so it has to change together with the message in the
// booking module.
const QString kNoNumber = QStringLiteral(
    "Unable to generate a number for this record, please ensure system Date and Time is correct and retry.If this error persists, "
    "contact your system administrator");

// The inmate record window as the booking module sees it: it does what the
// test says with the new booking row.
class RecordWindow : public IInmateRecordView {
public:
    // Unless a test replaces it, the window behaves as if it was cancelled.
    std::function<int()> onShow = [] { return int(QDialog::Rejected); };
    int shown = 0;
    int ViewInmateRecord() override
    {
        ++shown;
        return onShow();
    }
};

} // namespace

// The officer POFFICER at the main jail, 15 June 2024 10:00; P5 is a person of the index.
class NewBooking : public HoldmarkSite {
protected:
    void SetUp() override
    {
        HoldmarkSite::SetUp();
        m_access.writeSettings(QStringLiteral("\n[Server]\nServerKey=0TestServerKey00000001\n"));
        withAccessModule();
        // The agency configuration connects to every program database of the site.
        for (const QString &db : plat::siteDatabases())
            if (scalar(QStringLiteral("SELECT COUNT(*) FROM ConnectLib WHERE UPPER(ProgramID) = UPPER(:P)"), {{QStringLiteral("P"), db}}).toInt() == 0)
                exec(QStringLiteral("INSERT INTO ConnectLib (ProgramID, ConnString, UseInitial) VALUES (:P, :C, 0)"),
                     {{QStringLiteral("P"), db}, {QStringLiteral("C"), m_access.site.connectionString(db)}});
        // The agency code is also the start of the booking numbers expected below.
        m_access.addAgency(QStringLiteral("HCS"), QStringLiteral("Harbor County Sheriff"), QStringLiteral("FL"), true);
        exec(QStringLiteral("INSERT INTO MNI (VORNID, LNAME, FNAME, DOB, WEIGHT, SEX, HENRY_TOP, HENRY_BOT, I_VIOLENT, UNIQUEKEY) "
                            "VALUES ('P5', 'EVANS', 'EVE', :D, '130', 'F', 'AB', 'CD', 1, 'MNI-P5')"),
             {{QStringLiteral("D"), QDateTime(QDate(1990, 3, 1), QTime(0, 0))}});
        // Built after the connection and agency rows are stored, so the configuration is complete
        // by the time the module exists.
        m_mastCfg = std::make_unique<TdtmMastCfg>();
        dtmMastCfg = m_mastCfg.get();
        m_mni = std::make_unique<TdtmJailMNI>();
        dtmJailMNI = m_mni.get();
        TdtmHoldmark &m = module();
        m.SignIn(QStringLiteral("POFFICER"));
        m.xsFacilityID = QStringLiteral("MAIN");
        m.xsFacilityDesc = QStringLiteral("Main Jail");
        // The module gets a plain pointer; m_window is a member of the fixture and so outlives the
        // test body.
        m.InmateRecordView = &m_window;
    }
    void TearDown() override
    {
        // The globals are cleared first. The two modules stay alive while the base is torn down
        // and are then destroyed in the reverse of the order they were made.
        dtmJailMNI = nullptr;
        dtmMastCfg = nullptr;
        HoldmarkSite::TearDown();
        m_mni.reset();
        m_mastCfg.reset();
    }
    int count(const char *table) { return scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toInt(); }
    // The window picks P5 and completes the booking.
    void windowBooksP5()
    {
        // Runs while AddInmateRecord is still waiting for the window, so it fills the row that
        // call has started. It reports Accepted only if the person was really added; a cancelled
        // arrival time therefore counts as a cancelled window.
        m_window.onShow = [this] { return module().AppendInmateFromMNI(QStringLiteral("P5")) ? int(QDialog::Accepted) : int(QDialog::Rejected); };
    }

    RecordWindow m_window;
    std::unique_ptr<TdtmMastCfg> m_mastCfg;
    std::unique_ptr<TdtmJailMNI> m_mni;
};

// A failed booking number refuses the booking and writes nothing.
TEST_F(NewBooking, FailedNumberRefusesTheBooking)
{
    // Without its counter table no booking number can be made.
    exec(QStringLiteral("DROP TABLE CFG.CfgNextNumber"));
    TdtmHoldmark &m = module();
    m_prompt.answerButton(Button::Yes);
    EXPECT_FALSE(m.AddInmateRecord());
    EXPECT_EQ(m_prompt.last().text, kNoNumber);
    // The number is taken before the window opens, so a failure must keep the window from showing
    // at all.
    EXPECT_EQ(m_window.shown, 0);
    // Counts are never negative, so a sum of 0 means that each of the three tables is empty.
    EXPECT_EQ(count("HOLDMARK") + count("HMVisitRestrictionLog") + count("CheckInOut"), 0);
    EXPECT_FALSE(m.tblHoldmark->isEditing());
}

// A window that does not complete the booking leaves nothing, and the next
// booking takes the next number; a completed one stores the booking with its
// check-in and, visits not allowed by default, one open restriction.
TEST_F(NewBooking, CancelledWindowLeavesNothingCompletedOneStoresAllTogether)
{
    TdtmHoldmark &m = module();
    m_prompt.answerButton(Button::Yes);
    // True although nothing was booked: a cancelled window is a normal outcome, and only the
    // failed number in the test above gives false.
    EXPECT_TRUE(m.AddInmateRecord());
    EXPECT_EQ(m_window.shown, 1);
    EXPECT_EQ(count("HOLDMARK") + count("HMVisitRestrictionLog") + count("CheckInOut"), 0);
    EXPECT_FALSE(m.tblHoldmark->isEditing());
    EXPECT_FALSE(m.xbInsertMode);

    windowBooksP5();
    const QDateTime arrival(QDate(2024, 6, 15), QTime(8, 45));
    // Yes answers the opening question, and the time answers the one AppendInmateFromMNI asks from
    // inside the window.
    m_prompt.answerButton(Button::Yes).answerDateTime(arrival);
    EXPECT_TRUE(m.AddInmateRecord());
    EXPECT_TRUE(m_prompt.failures().isEmpty()) << m_prompt.failures().join(u'|').toStdString();
    QSqlQuery q = m_access.admin.exec(QStringLiteral(
        "SELECT BOOKNO, VORNID, LNAME, ALLOWVISIT, BOOKTIMESTAMP, HENRY, WEIGHT, ADULT, JUVENILE, VIOLENT, FACICODE, CHECKEDIN, BOOKBY "
        "FROM HOLDMARK"));
    ASSERT_TRUE(q.next());
    // The cancelled attempt used up number 1 and it is not given out again, so this booking ends
    // in 000002.
    EXPECT_EQ(q.value(0).toString().trimmed(), QStringLiteral("HCS24HMN000002"));
    EXPECT_EQ(q.value(1).toString().trimmed(), QStringLiteral("P5"));
    EXPECT_EQ(q.value(2).toString().trimmed(), QStringLiteral("EVANS"));
    EXPECT_EQ(q.value(3).toInt(), 0);
    // The value is converted from its stored form first, so that two QDateTime values are
    // compared.
    EXPECT_EQ(plat::Values::fromDb(q.value(4), plat::DataType::DateTime).toDateTime(), arrival);
    // Joined from HENRY_TOP "AB" and HENRY_BOT "CD".
    EXPECT_EQ(q.value(5).toString().trimmed(), QStringLiteral("AB/CD"));
    // The index holds the weight as the text "130"; the booking holds a number.
    EXPECT_EQ(q.value(6).toInt(), 130);
    // Born 1 March 1990, the person is 34 on the test's day, 15 June 2024, so ADULT is set and
    // JUVENILE is not.
    EXPECT_EQ(q.value(7).toInt(), 1);
    EXPECT_EQ(q.value(8).toInt(), 0);
    EXPECT_EQ(q.value(9).toInt(), 1);
    EXPECT_EQ(q.value(10).toString().trimmed(), QStringLiteral("MAIN"));
    EXPECT_EQ(q.value(11).toInt(), 1);
    EXPECT_EQ(q.value(12).toString().trimmed(), QStringLiteral("PAT OFFICER"));
    q.finish();
    // This row goes with ALLOWVISIT being 0 above. With no expiry date the restriction stays open.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM HMVisitRestrictionLog WHERE BookNo = 'HCS24HMN000002' AND Status = 0 "
                                    "AND ExpireDate IS NULL AND Comment = 'Default record added for restricted visitation.'"))
                  .toInt(),
              1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT CheckInReasonCode FROM CheckInOut WHERE BookNo = 'HCS24HMN000002'")).toInt(), -1);
    // The person's row in the index is marked as well, not just the booking tables.
    EXPECT_EQ(scalar(QStringLiteral("SELECT HOLDMARK FROM MNI WHERE VORNID = 'P5'")).toInt(), 1);
}

// A released booking shown before leaves its mode behind: the new booking is
// a current one all the same, in the booking table the window shows.
TEST_F(NewBooking, ANewBookingAfterAReleasedOneIsCurrent)
{
    TdtmHoldmark &m = module();
    // These three lines set up the state left by viewing a released booking: the release flag on,
    // and both table pointers at the history query.
    m.xbIsRelease = true;
    m.xsJailTableInUse = m.qryHMHisto;
    m.xsJailDataSourceInUse = m.qryHMHisto;
    // Each starts at the wrong value, so the test fails if the window is never called.
    bool released = true, inTable = false, inserting = false;
    // The state is noted while the window is up, because the row is only in insert state until the
    // rejected window returns.
    m_window.onShow = [&] {
        released = m.xbIsRelease;
        inTable = m.xsJailTableInUse == m.tblHoldmark && m.xsJailDataSourceInUse == m.tblHoldmark;
        inserting = m.tblHoldmark->state() == plat::Dataset::State::Insert;
        return int(QDialog::Rejected);
    };
    m_prompt.answerButton(Button::Yes);
    EXPECT_TRUE(m.AddInmateRecord());
    EXPECT_FALSE(released);
    EXPECT_TRUE(inTable);
    EXPECT_TRUE(inserting);
}

// A future arrival is refused, one more than 2 days back is asked about; cancelling books nobody.
TEST_F(NewBooking, ArrivalTimeIsNeverFutureAndAskedWhenOld)
{
    TdtmHoldmark &m = module();
    windowBooksP5();
    // Measured from 15 June 10:00: 10:30 is half an hour ahead, 12 June 9:00 is 3 days and 1 hour
    // back, and 13 June 11:00 is 1 day and 23 hours back, just inside the 2 days.
    const QDateTime future(QDate(2024, 6, 15), QTime(10, 30)), old(QDate(2024, 6, 12), QTime(9, 0)),
        recent(QDate(2024, 6, 13), QTime(11, 0));
    // The future time is refused and asked for again. The old time raises a question, and No leads
    // to asking once more; the recent time is then taken without a question.
    m_prompt.answerButton(Button::Yes)
        .answerDateTime(future)
        .answerDateTime(old)
        .answerButton(Button::No)
        .answerDateTime(recent);
    EXPECT_TRUE(m.AddInmateRecord());
    const QStringList texts = m_prompt.texts();
    // In order: the opening question, arrival time, refusal, arrival time, the question about the
    // old date, arrival time. The refusal needs no queued answer, hence six texts for five
    // answers.
    ASSERT_EQ(texts.size(), 6) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts[2].endsWith(QStringLiteral("\r\nThe booking Date and Time may not be set in the future.")));
    EXPECT_TRUE(texts[4].contains(QStringLiteral(".  The date and time entered is more then 2 \r\ndays past.")));
    EXPECT_EQ(plat::Values::fromDb(scalar(QStringLiteral("SELECT BOOKTIMESTAMP FROM HOLDMARK")), plat::DataType::DateTime).toDateTime(), recent);

    // Cancelled at the arrival time: no booking.
    exec(QStringLiteral("DELETE FROM HOLDMARK"));
    m_prompt.clear();
    m_prompt.answerButton(Button::Yes).answerCancel();
    EXPECT_TRUE(m.AddInmateRecord());
    EXPECT_EQ(count("HOLDMARK"), 0);
}

// An update where only the violent flag differs asks exactly one question.
TEST_F(NewBooking, UpdateAsksOnlyForTheFlagThatDiffers)
{
    TdtmHoldmark &m = module();
    windowBooksP5();
    m_prompt.answerButton(Button::Yes).answerDateTime(QDateTime(QDate(2024, 6, 15), QTime(9, 0)));
    ASSERT_TRUE(m.AddInmateRecord());
    const QString key = scalar(QStringLiteral("SELECT UNIQUEKEY FROM HOLDMARK")).toString();
    // The booking copied the flag as 1, so changing the index afterwards makes this the only
    // difference between the two.
    exec(QStringLiteral("UPDATE MNI SET I_VIOLENT = 0 WHERE VORNID = 'P5'"));
    // Reopens the table on exactly the stored booking; the values must stand in the same order as
    // the field names.
    ReopenWithParam(*m.tblHoldmark, QStringLiteral("BOOKNO;UNIQUEKEY"), QVariantList{m.xsHMNO, key});
    m.xsJailTableInUse = m.tblHoldmark;
    // Drops what was recorded while booking, so the count below covers the update alone.
    m_prompt.clear();
    m_prompt.answerButton(Button::Yes);
    EXPECT_TRUE(m.UpdateInmateRecordWithMNIData(QStringLiteral("P5"), false, false));
    ASSERT_EQ(m_prompt.calls().size(), 1) << m_prompt.texts().join(u'|').toStdString();
    EXPECT_EQ(m_prompt.last().text, QStringLiteral("Inmate Violent Flag is not the same as the MNI. \r\nDo you want to change Inmate record "
                                                   "to match MNI?\r\n\r\nMNI Flag = NO                                Jail Flag = YES"));
    // The update only changes the row in memory and leaves it in edit state; the caller has to
    // post it before the database shows the new flag.
    ASSERT_TRUE(m.tblHoldmark->isEditing());
    m.tblHoldmark->post();
    EXPECT_EQ(scalar(QStringLiteral("SELECT VIOLENT FROM HOLDMARK")).toInt(), 0);
    // Fields that already agree with the index keep their values.
    EXPECT_EQ(scalar(QStringLiteral("SELECT HENRY FROM HOLDMARK")).toString().trimmed(), QStringLiteral("AB/CD"));
}
