/*
 * Tests the jurisdiction billing periods of a booking from three sides: closing the open period,
 * changing jurisdiction in the window, and editing periods in its grid, with a last test for
 * deciding whether a period is current. The fixtures build on one another, from plain period rows
 * to a signed-in officer with a booking in hand to the grid helpers. Rows are put in place by SQL,
 * the code under test is driven through its functions or buttons, and the stored rows, the log and
 * the recorded prompts are then compared. A booking must be in hand before the window is built,
 * and the answer to a question is set before the action that asks it.
 */
#include "booking/dmJurisdictionHistory.h"
#include "booking/fmChangeJurisdiction.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/QvUniqueID.h"
#include "platform/db/DbError.h"
#include "tests/booking/HoldmarkSite.h"
#include "tests/platform/UiDriver.h"
#include "booking/utJurisdictionChange.h"
#include "platform/ui/DataGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QSqlQuery>

using holdmarktest::HoldmarkSite;

namespace {

// Seconds are zero, and at2024(6, 14, 0) is midnight, which the tests also use as a bare date.
QDateTime at2024(int month, int day, int hour, int minute = 0) { return QDateTime(QDate(2024, month, day), QTime(hour, minute)); }

} // namespace

// Billing periods of bookings on a site whose clock stands at 15 June 2024 10:00.
class JurisdictionPeriods : public HoldmarkSite {
protected:
    // Writes a period straight into the table, past the code under test. No booking has to exist
    // for the number given. MNINo is 'P1' for each row, and the name is the code plus " County",
    // so a CTY period says "CTY County" where the agency list says "Clay County". That difference
    // lets a test see which of the two a name came from.
    void period(const QString &bookNo, const QString &code, const QDateTime &start, const QDateTime &end = {})
    {
        // A null that still has the date-time type, so an open period binds a typed null to both
        // end columns.
        const QVariant none(QMetaType::fromType<QDateTime>());
        exec(QStringLiteral("INSERT INTO JURISDICTIONHISTORY (BookNo, MNINo, StartDate, StartTime, EndDate, EndTime, "
                            "JurisdictionCode, Jurisdiction, UNIQUEKEY) VALUES (:B, 'P1', :SD, :ST, :ED, :ET, :C, :N, :K)"),
             {{QStringLiteral("B"), bookNo},
              {QStringLiteral("SD"), TdtmJurisdictionHistory::DayOf(start)},
              {QStringLiteral("ST"), TdtmJurisdictionHistory::TimeOf(start)},
              {QStringLiteral("ED"), end.isValid() ? QVariant(TdtmJurisdictionHistory::DayOf(end)) : none},
              {QStringLiteral("ET"), end.isValid() ? QVariant(TdtmJurisdictionHistory::TimeOf(end)) : none},
              {QStringLiteral("C"), code},
              {QStringLiteral("N"), code + QStringLiteral(" County")},
              {QStringLiteral("K"), GetUniqueID()}});
    }
    // "CODE:end" of each period of the booking by start; "open" without an end.
    QStringList periods(const QString &bookNo)
    {
        // Gives one string for each period, for example "OLD:2024-06-05 09:30", so a test can
        // compare the whole list at once.
        QStringList out;
        // The expected lists are compared by position, so the rows need a fixed order. Two periods
        // with the same start would have none.
        QSqlQuery q = m_access.admin.exec(QStringLiteral("SELECT JurisdictionCode, EndDate, EndTime FROM JURISDICTIONHISTORY "
                                                         "WHERE BookNo = :B ORDER BY StartDate, StartTime"),
                                          {{QStringLiteral("B"), bookNo}});
        while (q.next()) {
            // Day and time of the end are stored in two columns and joined here. Null columns give
            // an invalid moment, which the next statement turns into "open". The text stops at the
            // minute, so seconds are not compared.
            const QDateTime end = TdtmJurisdictionHistory::Combined(plat::Values::fromDb(q.value(1), plat::DataType::DateTime),
                                                                    plat::Values::fromDb(q.value(2), plat::DataType::DateTime));
            out << q.value(0).toString() + u':'
                       + (end.isValid() ? end.toString(QStringLiteral("yyyy-MM-dd HH:mm")) : QStringLiteral("open"));
        }
        return out;
    }
};

// A current booking's open period ends now; a released one's at its release
// date and time; closed periods and other bookings are left alone.
TEST_F(JurisdictionPeriods, CloseBillingRecordEndsTheOpenPeriodNowOrAtTheRelease)
{
    // B1 is a current booking and B2 a released one. B3 gets a period but no booking, to show that
    // closing one booking does not reach another's rows.
    store({QStringLiteral("B1"), QStringLiteral("P1"), QStringLiteral("ADAMS"), QStringLiteral("JOHN"), {}});
    HoldmarkSite::Booking released{QStringLiteral("B2"), QStringLiteral("P2"), QStringLiteral("BAKER"), QStringLiteral("ANN"), {}};
    // Earlier than the site's clock of 15 June 10:00, so the end found in B2's period tells
    // whether the release or the clock was used.
    released.released = at2024(6, 12, 16, 45);
    store(released);
    // Already closed, and it ends exactly where NEW starts. Its end must still read 09:30 on 5
    // June after the call.
    period(QStringLiteral("B1"), QStringLiteral("OLD"), at2024(6, 1, 8), at2024(6, 5, 9, 30));
    period(QStringLiteral("B1"), QStringLiteral("NEW"), at2024(6, 5, 9, 30));
    period(QStringLiteral("B2"), QStringLiteral("FED"), at2024(6, 2, 7));
    period(QStringLiteral("B3"), QStringLiteral("OTH"), at2024(6, 2, 7));

    EXPECT_TRUE(CloseBillingRecord(QStringLiteral("B1")));
    EXPECT_TRUE(CloseBillingRecord(QStringLiteral("B2")));
    EXPECT_EQ(periods(QStringLiteral("B1")), QStringList({"OLD:2024-06-05 09:30", "NEW:2024-06-15 10:00"}));
    EXPECT_EQ(periods(QStringLiteral("B2")), QStringList({"FED:2024-06-12 16:45"}));
    EXPECT_EQ(periods(QStringLiteral("B3")), QStringList({"OTH:open"}));
    // Nothing open: nothing to do, no message.
    EXPECT_TRUE(CloseBillingRecord(QStringLiteral("B1")));
    EXPECT_EQ(periods(QStringLiteral("B1")), QStringList({"OLD:2024-06-05 09:30", "NEW:2024-06-15 10:00"}));
    EXPECT_TRUE(m_prompt.calls().isEmpty());
    // The global module pointer is null after the calls, so closing a period leaves no module
    // behind in it.
    EXPECT_EQ(dtmJurisdictionHistory, nullptr);
}

// During a release the booking row has already moved to the released
// bookings inside the caller's transaction: the period ends at the release
// date and time, and goes back to open when the caller rolls back.
TEST_F(JurisdictionPeriods, CloseBillingRecordJoinsTheReleasesTransaction)
{
    store({QStringLiteral("B1"), QStringLiteral("P1"), QStringLiteral("ADAMS"), QStringLiteral("JOHN"), {}});
    period(QStringLiteral("B1"), QStringLiteral("FED"), at2024(6, 2, 7));
    TdtmHoldmark &m = module();
    // Date and time of the release go in as two values, the time on the day that stands for "time
    // only". The expected end of 14 June 18:20 needs the day of the first and the time of the
    // second.
    const plat::ParamList release{{QStringLiteral("D"), at2024(6, 14, 0)},
                                  {QStringLiteral("T"), QDateTime(plat::Values::timeOnlyDay(), QTime(18, 20))}};
    // SELECT * fills the columns by position, so this relies on both tables having the same
    // columns in the same order.
    const QString move = QStringLiteral("INSERT INTO HMHISTO SELECT * FROM HOLDMARK WHERE BOOKNO = 'B1'");
    const QString released = QStringLiteral("UPDATE HMHISTO SET RELDATE = :D, RELTIME = :T, NAMERELEAS = 1 WHERE BOOKNO = 'B1'");
    // The rollback pass has to come first. It puts the HOLDMARK row and the open period back, so
    // the commit pass starts from the same state; after a commit there would be no booking row
    // left to move.
    for (bool commit : {false, true}) {
        m.dbJAIL->startTransaction();
        m.dbJAIL->exec(move);
        m.dbJAIL->exec(released, release);
        m.dbJAIL->exec(QStringLiteral("DELETE FROM HOLDMARK WHERE BOOKNO = 'B1'"));
        // The caller's own database object is handed over, as the moved booking row is not
        // committed yet and the period has to be written in the same transaction.
        EXPECT_TRUE(CloseBillingRecord(QStringLiteral("B1"), m.dbJAIL));
        // Still one level deep: the call has neither ended the caller's transaction nor left one
        // of its own open.
        EXPECT_EQ(m.dbJAIL->session().transactionDepth(), 1);
        if (commit)
            m.dbJAIL->commit();
        else
            m.dbJAIL->rollback();
        // The rollback pass expects "FED:open" and the commit pass the release moment. The flag is
        // printed on failure to tell the passes apart.
        EXPECT_EQ(periods(QStringLiteral("B1")), QStringList({commit ? "FED:2024-06-14 18:20" : "FED:open"})) << commit;
    }
    EXPECT_TRUE(m_prompt.calls().isEmpty());
}

// A failure inside the caller's transaction reaches the caller, which rolls
// its work back; called alone, it is shown and answers False.
TEST_F(JurisdictionPeriods, CloseBillingRecordFailureReachesTheCallerOrIsShown)
{
    store({QStringLiteral("B1"), QStringLiteral("P1"), QStringLiteral("ADAMS"), QStringLiteral("JOHN"), {}});
    // Without the table the statements on the periods fail, which forces the error for both halves
    // of the test.
    exec(QStringLiteral("DROP TABLE JURISDICTIONHISTORY"));
    TdtmHoldmark &m = module();
    m.dbJAIL->startTransaction();
    // A change of the caller's own, made before the failing call. Reading 0 again after the
    // rollback proves that it was undone with the rest.
    m.dbJAIL->exec(QStringLiteral("UPDATE HOLDMARK SET OTHERCOUNTY = 1 WHERE BOOKNO = 'B1'"));
    EXPECT_THROW(CloseBillingRecord(QStringLiteral("B1"), m.dbJAIL), plat::DbError);
    m.dbJAIL->rollback();
    EXPECT_EQ(scalar(QStringLiteral("SELECT OTHERCOUNTY FROM HOLDMARK WHERE BOOKNO = 'B1'")).toInt(), 0);
    // With a caller's database the error is only thrown. A message here as well would report the
    // same failure twice once the caller shows it.
    EXPECT_TRUE(m_prompt.calls().isEmpty());

    // Without a database argument there is no caller to roll back, so the failure becomes one
    // message and the result False.
    EXPECT_FALSE(CloseBillingRecord(QStringLiteral("B1")));
    ASSERT_EQ(m_prompt.calls().size(), 1);
    EXPECT_TRUE(m_prompt.last().text.endsWith(QStringLiteral(" / procedure: TfrmChangeJurisdiction.CloseBillingRecord")))
        << m_prompt.last().text.toStdString();
}

// The jurisdiction window over booking B1 (booked 1 June 2024), billed to Clay
// County since then, the officer POFFICER signed in.
class JurisdictionWindow : public JurisdictionPeriods {
protected:
    // The agencies are added after the access module is set up and before a window is built. Their
    // names differ from those that period() writes, so a name taken from the agency list can be
    // recognised.
    void SetUp() override
    {
        JurisdictionPeriods::SetUp();
        withAccessModule();
        m_access.addAgency(QStringLiteral("CTY"), QStringLiteral("Clay County"), QStringLiteral("TX"), false);
        m_access.addAgency(QStringLiteral("FED"), QStringLiteral("Federal Marshals"), QStringLiteral("TX"), false);
    }
    // inHand() points the global at the fixture's module. It is cleared before the base class
    // tears down, so it does not outlive that module.
    void TearDown() override
    {
        dtmHoldmark = nullptr;
        JurisdictionPeriods::TearDown();
    }
    // A site without bookings, periods, log rows or the right, for the next case.
    void fresh()
    {
        // The pointer goes before the module it points to is destroyed. inHand() fetches the
        // module again for the next case and sets the pointer anew.
        dtmHoldmark = nullptr;
        m_module.reset();
        for (const char *table : {"HOLDMARK", "HMHISTO", "JURISDICTIONHISTORY", "JAILTRANSLOG"})
            exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        // Without this a right granted for one case would still count in the next: "no
        // EditJurRecords" runs straight after a case with full access.
        exec(QStringLiteral("DELETE FROM AccessV4 WHERE SECTION = 'EditJurRecords'"));
        // The access module keeps the levels it has read.
        dtmAccess = nullptr;
        // make_unique builds the new module before the assignment destroys the old one. The global
        // stays null meanwhile and is set once the new module is in place.
        m_accessModule = std::make_unique<TdtmAccess>();
        dtmAccess = m_accessModule.get();
        m_prompt.clear();
    }
    // The booking in hand; with a release date it is a released one.
    void inHand(bool right = true, const QDateTime &released = {})
    {
        // The grant is stored before the sign-in and before a window is built, because the access
        // module keeps the levels it has read and would miss a later one.
        if (right)
            m_access.grant(QStringLiteral("E100"), QStringLiteral("JAIL"), QStringLiteral("HOLDMARK"), QStringLiteral("EditJurRecords"),
                           QStringLiteral("FA"));
        Booking b{QStringLiteral("B1"), QStringLiteral("P1"), QStringLiteral("ADAMS"), QStringLiteral("JOHN"), {}};
        b.released = released;
        // store() gives back the key of the row, which the dataset below needs together with the
        // booking number to open it.
        const QString key = store(b);
        // Released bookings are kept in HMHISTO and current ones in HOLDMARK, so the update and
        // the dataset opened below both follow the release date.
        const QString table = released.isValid() ? QStringLiteral("HMHISTO") : QStringLiteral("HOLDMARK");
        // No WHERE is needed as long as the table holds just this booking, which is why a loop
        // over cases calls fresh() first. The code agrees with the open period added next.
        exec(QStringLiteral("UPDATE %1 SET JURISDICTIONCODE = 'CTY', JURISDICTION = 'Clay County', OTHERCOUNTY = 1").arg(table));
        // Open from 1 June 08:00, so it is the period billed now until a test ends or replaces it.
        period(QStringLiteral("B1"), QStringLiteral("CTY"), at2024(6, 1, 8));
        TdtmHoldmark &m = module();
        dtmHoldmark = &m;
        m.SignIn(QStringLiteral("POFFICER"));
        m.xsHMAccessLevel = QStringLiteral("FA");
        m.xsEditReleasedInmate = QStringLiteral("FA");
        m.xsHMNO = QStringLiteral("B1");
        m.xbIsRelease = released.isValid();
        // The two datasets are reached through different members, so one side is cast to the base
        // class to give the conditional a common type.
        plat::Dataset &row = released.isValid() ? static_cast<plat::Dataset &>(*m.qryHMHisto) : *m.tblHoldmark;
        // Closed first and opened again after the parameters are set, so that the dataset fetches
        // this booking and not what it held before.
        row.close();
        row.params().set(QStringLiteral("BOOKNO"), QStringLiteral("B1"));
        row.params().set(QStringLiteral("UNIQUEKEY"), key);
        row.open();
        // Set after the dataset is open and standing on the booking, so the module's table in use
        // matches xbIsRelease.
        m.xsJailTableInUse = &row;
    }
    // "code|name|othercounty" of the stored booking.
    QString billed(const QString &table = QStringLiteral("HOLDMARK"))
    {
        // Null columns read as empty text and 0, so a booking without a jurisdiction gives "||0".
        // A missing row gives "gone", which keeps the two cases apart.
        QSqlQuery q = m_access.admin.exec(
            QStringLiteral("SELECT JURISDICTIONCODE, JURISDICTION, OTHERCOUNTY FROM %1 WHERE BOOKNO = 'B1'").arg(table));
        return q.next() ? QStringLiteral("%1|%2|%3").arg(q.value(0).toString(), q.value(1).toString()).arg(q.value(2).toInt())
                        : QStringLiteral("gone");
    }
    // One line for each log row, its columns joined by "|" in the order of the SELECT: event,
    // three keys, note, table and user. Tests pick rows by position, so the order by time matters.
    QStringList logNotes()
    {
        QStringList out;
        QSqlQuery q = m_access.admin.exec(QStringLiteral("SELECT EVENT, KEY1, KEY2, KEY3, NOTE2, EVENT_TABLE, USER_ID FROM JAILTRANSLOG "
                                                         "ORDER BY EVENT_STAMP"));
        while (q.next()) {
            QStringList cols;
            // The 7 is the number of columns selected above and has to change with them.
            for (int i = 0; i < 7; ++i) cols << q.value(i).toString();
            out << cols.join(u'|');
        }
        return out;
    }
    // Fills the window as a user would, agency first, since the effective date and time appear
    // once another agency is chosen. The setters also work on disabled controls, so the tests
    // without access can call it too. Events are processed at the end so that the controls have
    // settled before they are checked or clicked.
    void choose(TfrmChangeJurisdiction &form, const QString &code, const QDateTime &effective, const QString &comments = {})
    {
        // An unknown code gives -1 from findData, which leaves the box without a selection, so the
        // agency has to be one that SetUp() added.
        form.dblcAgency->setCurrentIndex(form.dblcAgency->findData(code));
        form.dtpEffectiveDate->setDate(effective.date());
        form.dtpEffectiveTime->setTime(effective.time());
        form.mmoTransferComments->setPlainText(comments);
        QCoreApplication::processEvents();
    }
};

// A new agency: the booking is billed to it, the old period ends at the
// effective moment and a new one starts there with the comments, and the log
// row is written; the window closes with OK.
TEST_F(JurisdictionWindow, SaveWithANewAgencyChangesTheBookingAndThePeriods)
{
    inHand();
    TfrmChangeJurisdiction form;
    form.show();
    // With the billed agency still selected there is no change to date, so the field is hidden
    // until choose() picks FED.
    EXPECT_FALSE(form.dtpEffectiveDate->isVisible());
    choose(form, QStringLiteral("FED"), at2024(6, 10, 9, 30), QStringLiteral("Held for the marshals"));
    EXPECT_TRUE(form.dtpEffectiveDate->isVisible());
    ASSERT_TRUE(form.btnSave->isEnabled());
    form.btnSave->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(billed(), QStringLiteral("FED|Federal Marshals|1"));
    // The old period ends at the chosen 10 June 09:30 and not at the site's clock of 15 June
    // 10:00.
    EXPECT_EQ(periods(QStringLiteral("B1")), QStringList({"CTY:2024-06-10 09:30", "FED:open"}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Comments FROM JURISDICTIONHISTORY WHERE JurisdictionCode = 'FED'")).toString(),
              QStringLiteral("Held for the marshals"));
    // The person number is not entered in the window; it has to come from the booking in hand.
    EXPECT_EQ(scalar(QStringLiteral("SELECT MNINo FROM JURISDICTIONHISTORY WHERE JurisdictionCode = 'FED'")).toString(),
              QStringLiteral("P1"));
    // Here the keys are booking number, new code and new name. The user is the officer signed in
    // by inHand().
    EXPECT_EQ(logNotes(), QStringList({"1|B1|FED|Federal Marshals|Save (Change Jurisdiction)|JurisdictionHistory.Adt|POFFICER"}));
    EXPECT_TRUE(m_prompt.calls().isEmpty());
}

// A failure after the booking row was written leaves the booking, its
// periods and the log as they were, and shows the error.
TEST_F(JurisdictionWindow, SaveIsAllOrNothing)
{
    inHand();
    TfrmChangeJurisdiction form;
    form.show();
    // The new period cannot be stored.
    exec(QStringLiteral("ALTER TABLE JURISDICTIONHISTORY RENAME COLUMN Comments TO OldComments"));
    choose(form, QStringLiteral("FED"), at2024(6, 10, 9, 30));
    form.btnSave->click();
    // The window must not close with OK, as nothing was saved.
    EXPECT_NE(form.result(), QDialog::Accepted);
    EXPECT_EQ(billed(), QStringLiteral("CTY|Clay County|1"));
    EXPECT_EQ(periods(QStringLiteral("B1")), QStringList({"CTY:open"}));
    EXPECT_TRUE(logNotes().isEmpty());
    ASSERT_EQ(m_prompt.calls().size(), 1);
    EXPECT_TRUE(m_prompt.last().text.endsWith(QStringLiteral(" / procedure: TfrmChangeJurisdiction.btnSaveClick")));
    // The dataset in memory is checked besides the stored row. If it kept FED or stayed in edit
    // mode, the window and the table would disagree after the rollback.
    EXPECT_EQ(module().tblHoldmark->fieldByName(QStringLiteral("JURISDICTIONCODE")).asString(), QStringLiteral("CTY"));
    EXPECT_FALSE(module().tblHoldmark->isEditing());
}

// The agency already billed writes nothing; an effective date outside the
// stay is refused with its message, writes nothing and keeps the window open.
TEST_F(JurisdictionWindow, SameAgencyAndDatesOutsideTheStayWriteNothing)
{
    struct Case {
        const char *what;
        QDateTime released;
        const char *code;
        QDateTime effective;
        const char *message; // nullptr: none, window closes
    };
    // The stay starts on 1 June, so 31 May 23:59 is the last minute of the day before it. For a
    // released booking the stay also has an end, 12 June, and the message names both dates. The
    // same agency with a valid date is no error: the window closes with OK and no prompt.
    const QList<Case> cases = {
        {"same agency", {}, "CTY", at2024(6, 10, 9), nullptr},
        {"before booking", {}, "FED", at2024(5, 31, 23, 59),
         "The effective date must be same or later than the booking date of 6/1/2024."},
        {"released, before booking", at2024(6, 12, 16), "FED", at2024(5, 31, 12),
         "The effective dates must be between the booking date of 6/1/2024 and the release date of 6/12/2024."},
        {"released, after release", at2024(6, 12, 16), "FED", at2024(6, 13, 8),
         "The effective dates must be between the booking date of 6/1/2024 and the release date of 6/12/2024."},
    };
    for (const Case &c : cases) {
        fresh();
        inHand(true, c.released);
        // The count of prompts below is meant for the save alone, so the list starts empty here.
        m_prompt.clear();
        const QString table = c.released.isValid() ? QStringLiteral("HMHISTO") : QStringLiteral("HOLDMARK");
        // Taken after the setup and before the window, so the comparison holds for either table.
        const QString before = billed(table);
        TfrmChangeJurisdiction form;
        form.show();
        choose(form, QLatin1String(c.code), c.effective);
        form.btnSave->click();
        EXPECT_EQ(billed(table), before) << c.what;
        EXPECT_EQ(periods(QStringLiteral("B1")), QStringList({"CTY:open"})) << c.what;
        EXPECT_TRUE(logNotes().isEmpty()) << c.what;
        if (c.message) {
            ASSERT_EQ(m_prompt.calls().size(), 1) << c.what;
            EXPECT_EQ(m_prompt.last().text, QLatin1String(c.message)) << c.what;
            // A refused date leaves the window open, so the user can correct it.
            EXPECT_NE(form.result(), QDialog::Accepted) << c.what;
        } else {
            EXPECT_TRUE(m_prompt.calls().isEmpty()) << c.what;
            EXPECT_EQ(form.result(), QDialog::Accepted) << c.what;
        }
    }
}

// Without the right, in view mode, or on a released booking without
// "EditReleasedInmate", every editing control is disabled.
TEST_F(JurisdictionWindow, WithoutFullAccessEveryEditingControlIsDisabled)
{
    struct Case {
        const char *what;
        bool right, viewMode, released;
        const char *releasedLevel;
        bool editable;
    };
    // Each case that is not editable takes one condition away from full access. The two released
    // ones differ only in the level for released bookings, which shows that this level decides.
    const QList<Case> cases = {
        {"full access", true, false, false, "FA", true},
        {"no EditJurRecords", false, false, false, "FA", false},
        {"view mode", true, true, false, "FA", false},
        {"released, no EditReleasedInmate", true, false, true, "XX", false},
        {"released, with EditReleasedInmate", true, false, true, "FA", true},
    };
    for (const Case &c : cases) {
        fresh();
        inHand(c.right, c.released ? at2024(6, 12, 16) : QDateTime());
        // These overrides come after inHand(), which sets xsEditReleasedInmate to "FA" itself, and
        // before the window is built.
        module().xbViewMode = c.viewMode;
        module().xsEditReleasedInmate = QLatin1String(c.releasedLevel);
        TfrmChangeJurisdiction form;
        form.show();
        // Another agency is chosen so that Save has something to save. Otherwise it could be
        // disabled for lack of a change and not for lack of access.
        choose(form, QStringLiteral("FED"), at2024(6, 10, 9), QStringLiteral("note"));
        for (QWidget *w : QList<QWidget *>{form.dblcAgency, form.dtpEffectiveDate, form.dtpEffectiveTime, form.mmoTransferComments,
                                           form.btnSave, form.btnSpellCheck, form.btnEditRecord, form.btnDeleteRecord,
                                           form.btnClearJurisdiction})
            EXPECT_EQ(w->isEnabled(), c.editable) << c.what << " " << w->objectName().toStdString();
        // Nothing is being edited yet.
        EXPECT_FALSE(form.btnSaveChanges->isEnabled()) << c.what;
        // Full access alone does not open the grid; that takes Edit Record.
        EXPECT_FALSE(form.grdJurisdictionHistory->isEditable()) << c.what;
    }
    // The right is the signed-in user's own level.
    EXPECT_EQ(module().xsEditJurisdictionHistoryAccess, QStringLiteral("FA"));
}

// Clearing ends the open period now, empties the booking's jurisdiction and
// logs it; deleting the only period clears the booking as well.
TEST_F(JurisdictionWindow, ClearAndDeleteTheLastPeriodStopBilling)
{
    inHand();
    {
        // The first window has its own scope, so it is gone before the second one is built on the
        // same module.
        TfrmChangeJurisdiction form;
        form.show();
        QCoreApplication::processEvents();
        ASSERT_TRUE(form.btnClearJurisdiction->isEnabled());
        form.btnClearJurisdiction->click();
        EXPECT_EQ(form.result(), QDialog::Accepted);
    }
    EXPECT_EQ(billed(), QStringLiteral("||0"));
    // The period is ended, not removed. Its end is the site's clock, as clearing asks for no date.
    EXPECT_EQ(periods(QStringLiteral("B1")), QStringList({"CTY:2024-06-15 10:00"}));
    // Unlike a save, clearing logs the person number as second key, leaves the third empty and
    // names HOLDMARK as the table.
    EXPECT_EQ(logNotes(), QStringList({"1|B1|P1||Clear Jurisdiction and Terminate Billing|HOLDMARK|POFFICER"}));

    // The booking is billed again so that the deletion has something to empty. The period stays
    // the closed CTY one, so the booking is cleared even though its code differs from that of the
    // deleted period.
    exec(QStringLiteral("UPDATE HOLDMARK SET JURISDICTIONCODE = 'FED', JURISDICTION = 'Federal Marshals', OTHERCOUNTY = 1"));
    // The row was changed by SQL behind the open dataset, which has to read it again before the
    // window uses it.
    module().tblHoldmark->refresh();
    TfrmChangeJurisdiction form;
    form.show();
    QCoreApplication::processEvents();
    // A No keeps the period.
    m_prompt.answerButton(plat::Button::No);
    form.btnDeleteRecord->click();
    // The period is already closed, yet deleting it asks first; after a No the row is still there.
    EXPECT_EQ(periods(QStringLiteral("B1")).size(), 1);
    m_prompt.answerButton(plat::Button::Yes);
    form.btnDeleteRecord->click();
    EXPECT_TRUE(periods(QStringLiteral("B1")).isEmpty());
    EXPECT_EQ(billed(), QStringLiteral("||0"));
    EXPECT_TRUE(m_prompt.last().text.startsWith(QStringLiteral("You are about to delete the last Jurisdiction record for this \r\nInmate.")));
    // Row 0 is the earlier clearing, so finding the deletion at 1 also shows that the refused
    // attempt logged nothing. The event is 2 here, and the keys are the code and name of the
    // deleted period.
    EXPECT_EQ(logNotes().value(1), QStringLiteral("2|CTY|CTY County||Delete Jurisdiction Record|JurisdictionHistory.Adt|POFFICER"));
    // With the list empty there is nothing left to delete.
    EXPECT_FALSE(form.btnDeleteRecord->isEnabled());
}

// The periods edited in the grid, over the window of JurisdictionWindow.
class JurisdictionGrid : public JurisdictionWindow {
protected:
    // The dataset behind the grid. Editing through it changes the same row that the grid shows and
    // the save button writes.
    plat::Dataset &list(TfrmChangeJurisdiction &form) { return *form.grdJurisdictionHistory->dataSet(); }
    // Presses Edit Record and checks that the grid has opened. A failed ASSERT returns from this
    // helper only, not from the test that called it, and it needs the void return type.
    void editRecord(TfrmChangeJurisdiction &form)
    {
        ASSERT_TRUE(form.btnEditRecord->isEnabled());
        form.btnEditRecord->click();
        QCoreApplication::processEvents();
        ASSERT_TRUE(form.grdJurisdictionHistory->isEditable());
        ASSERT_TRUE(form.btnSaveChanges->isEnabled());
    }
    // Opens the cell editor of the row's column and gives it back.
    QWidget *cellEditor(TfrmChangeJurisdiction &form, int row, int column)
    {
        // The editor is found as the widget with the focus after the events have run. If the cell
        // did not open, the focus may be on another widget, so callers check the type of what they
        // get.
        plat::DataGrid &grid = *form.grdJurisdictionHistory;
        const QModelIndex index = grid.gridModel()->index(row, column);
        grid.setCurrentIndex(index);
        grid.edit(index);
        QCoreApplication::processEvents();
        return QApplication::focusWidget();
    }
    // Builds the query for scalar(). With several periods the ordering puts the earliest one
    // first, and that is the value compared.
    static QString stored(const char *column)
    {
        return QStringLiteral("SELECT %1 FROM JURISDICTIONHISTORY WHERE BookNo = 'B1' ORDER BY StartDate, StartTime").arg(QLatin1String(column));
    }
};

// Edit Record opens the grid and is logged; the code picked in the grid's
// lookup is saved with its agency's name, and as the period is billed now the
// booking is billed to it too, in one write, logged after it.
TEST_F(JurisdictionGrid, SavingTheCurrentPeriodBillsTheBooking)
{
    inHand();
    TfrmChangeJurisdiction form;
    form.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(form.grdJurisdictionHistory->isEditable());
    editRecord(form);
    EXPECT_FALSE(form.btnEditRecord->isEnabled());

    // Column 0 holds the code. The cast gives null if the cell opened with another kind of editor.
    auto *box = qobject_cast<QComboBox *>(cellEditor(form, 0, 0));
    ASSERT_NE(box, nullptr) << "the code column edits through the agency list";
    EXPECT_EQ(box->currentText(), QStringLiteral("CTY"));
    box->setCurrentIndex(box->findText(QStringLiteral("FED")));
    // commitData is a protected slot of the item view, so it is called by name. It carries the
    // editor's value into the row as leaving the cell would.
    QMetaObject::invokeMethod(form.grdJurisdictionHistory, "commitData", Q_ARG(QWidget *, box));
    QCoreApplication::processEvents();
    // The value has reached the row but is not written yet; that waits for Save Changes and its
    // question.
    EXPECT_TRUE(list(form).isEditing());
    EXPECT_FALSE(form.btnDeleteRecord->isEnabled()) << "no deletion while a period is edited";

    m_prompt.answerButton(plat::Button::Yes);
    form.btnSaveChanges->click();
    EXPECT_EQ(m_prompt.last().text,
              QStringLiteral("You are about to make a change to an existing\r\n Jurisdiction Billing record.  Continue with change?"));
    EXPECT_EQ(periods(QStringLiteral("B1")), QStringList({"FED:open"}));
    // Only the code was picked. The name stored with it was "CTY County" and is now the one from
    // the agency list.
    EXPECT_EQ(scalar(stored("Jurisdiction")).toString(), QStringLiteral("Federal Marshals"));
    EXPECT_EQ(billed(), QStringLiteral("FED|Federal Marshals|1"));
    // The first row was logged when Edit Record was pressed and carries the old code and name. The
    // second follows the save, with the person number and the new agency.
    EXPECT_EQ(logNotes(), QStringList({"1|CTY|CTY County||Edit Jurisdiction Record|JurisdictionHistory.Adt|POFFICER",
                                       "1|P1|FED|Federal Marshals|Update Jurisdiction Record|JurisdictionHistory.Adt|POFFICER"}));
    // A finished save closes the grid again, so another change needs another Edit Record.
    EXPECT_FALSE(form.grdJurisdictionHistory->isEditable());
    EXPECT_FALSE(form.btnSaveChanges->isEnabled());
    EXPECT_TRUE(form.btnEditRecord->isEnabled());
    EXPECT_TRUE(m_prompt.failures().isEmpty());
}

// A past period changes alone; dates outside the stay are refused with their
// message and the edit is dropped; a Cancel keeps the edit and writes nothing.
TEST_F(JurisdictionGrid, PastPeriodsRefusalsAndCancel)
{
    struct Case {
        const char *what;
        QDateTime released;
        std::function<void(plat::Dataset &)> change;
        plat::Button answer; // None: no question expected
        const char *message; // the refusal shown, or nullptr
        QStringList periods;
        const char *billedAfter;
        bool stillEditing;
    };
    // Makes a change that runs later, once the window exists. The value is captured by copy; the
    // field name is a bare pointer, which is fine for the string literals used here.
    const auto set = [](const char *field, const QVariant &value) {
        return [field, value](plat::Dataset &period) {
            // Starting to edit may already have happened, so edit() is called only when the row is
            // not in edit mode.
            if (!period.isEditing()) period.edit();
            period.fieldByName(QLatin1String(field)).setValue(value);
        };
    };
    // The period ended on 5 June, before the clock's 15 June, so changing its code to FED leaves
    // the booking billed to CTY. The refused cases move one date outside the stay: a start on 31
    // May before the booking of 1 June, and an end on 13 June after the release of 12 June.
    const QList<Case> cases = {
        {"past period", {}, set("JurisdictionCode", QStringLiteral("FED")), plat::Button::Yes, nullptr, {"FED:2024-06-05 09:00"},
         "CTY|Clay County|1", false},
        {"start before booking", {}, set("StartDate", at2024(5, 31, 0)), plat::Button::None,
         "The effective date must be same or later than the booking date of 6/1/2024.", {"CTY:2024-06-05 09:00"}, "CTY|Clay County|1",
         false},
        {"released, end after release", at2024(6, 12, 16), set("EndDate", at2024(6, 13, 0)), plat::Button::None,
         "The effective dates must be between the booking date of 6/1/2024 and the release date of 6/12/2024.",
         {"CTY:2024-06-05 09:00"}, "CTY|Clay County|1", false},
        {"cancelled", {}, set("JurisdictionCode", QStringLiteral("FED")), plat::Button::Cancel, nullptr, {"CTY:2024-06-05 09:00"},
         "CTY|Clay County|1", true},
    };
    for (const Case &c : cases) {
        fresh();
        inHand(true, c.released);
        // The booking's only period ended on 5 June.
        exec(QStringLiteral("UPDATE JURISDICTIONHISTORY SET EndDate = :D, EndTime = :T"),
             {{QStringLiteral("D"), TdtmJurisdictionHistory::DayOf(at2024(6, 5, 9))},
              {QStringLiteral("T"), TdtmJurisdictionHistory::TimeOf(at2024(6, 5, 9))}});
        const QString table = c.released.isValid() ? QStringLiteral("HMHISTO") : QStringLiteral("HOLDMARK");
        TfrmChangeJurisdiction form;
        form.show();
        QCoreApplication::processEvents();
        editRecord(form);
        c.change(list(form));
        // Prompts from opening the window or the grid are dropped, so the count belongs to the
        // save.
        m_prompt.clear();
        if (c.answer != plat::Button::None) m_prompt.answerButton(c.answer);
        form.btnSaveChanges->click();
        if (c.message) {
            ASSERT_EQ(m_prompt.calls().size(), 1) << c.what;
            EXPECT_EQ(m_prompt.last().text, QLatin1String(c.message)) << c.what;
        }
        EXPECT_EQ(periods(QStringLiteral("B1")), c.periods) << c.what;
        EXPECT_EQ(billed(table), QLatin1String(c.billedAfter)) << c.what;
        // A refusal drops the edit, while a Cancel leaves it pending for the user to go on with.
        EXPECT_EQ(list(form).isEditing(), c.stillEditing) << c.what;
        const bool saved = c.answer == plat::Button::Yes;
        // Edit Record always logs one row in this loop, and a saved change adds the second.
        EXPECT_EQ(logNotes().size(), saved ? 2 : 1) << c.what;
        // After a refusal or a Cancel the grid stays open, so the user can try again without a new
        // Edit Record.
        EXPECT_EQ(form.grdJurisdictionHistory->isEditable(), !saved) << c.what;
        EXPECT_TRUE(m_prompt.failures().isEmpty()) << c.what;
        // After the Cancel case the row is still being edited. The edit is dropped here, before
        // the window is destroyed with a change pending.
        if (list(form).isEditing()) list(form).cancel();
    }
}

// A failure after the period was written undoes it and the booking's copy,
// shows the error, and logs no update.
TEST_F(JurisdictionGrid, AFailedSaveChangesNothing)
{
    inHand();
    TfrmChangeJurisdiction form;
    form.show();
    QCoreApplication::processEvents();
    editRecord(form);
    // The booking row cannot be written: the period written before it goes back.
    refuse(QStringLiteral("HOLDMARK"));
    // The same dataset is looked at again after the failed save, to see what the grid would show.
    plat::Dataset &period = list(form);
    period.edit();
    period.fieldByName(QStringLiteral("JurisdictionCode")).setValue(QStringLiteral("FED"));
    m_prompt.answerButton(plat::Button::Yes);
    form.btnSaveChanges->click();
    // Two prompts: the question answered with Yes, then the error.
    ASSERT_EQ(m_prompt.calls().size(), 2);
    EXPECT_TRUE(m_prompt.last().text.endsWith(QStringLiteral(" / procedure: TfrmChangeJurisdiction.btnSaveChangesClick")))
        << m_prompt.last().text.toStdString();
    EXPECT_EQ(periods(QStringLiteral("B1")), QStringList({"CTY:open"}));
    EXPECT_EQ(billed(), QStringLiteral("CTY|Clay County|1"));
    // The row in the grid has to go back too, or it would show FED for a period that is stored as
    // CTY.
    EXPECT_EQ(period.fieldByName(QStringLiteral("JurisdictionCode")).asString(), QStringLiteral("CTY"));
    EXPECT_EQ(logNotes().size(), 1) << "only the Edit Record row";
    // The failed write must not leave the booking's dataset in edit mode with the new code in it.
    EXPECT_FALSE(module().tblHoldmark->isEditing());
    EXPECT_EQ(module().tblHoldmark->fieldByName(QStringLiteral("JURISDICTIONCODE")).asString(), QStringLiteral("CTY"));
}

// Leaving an edited row writes it the same way; Insert asks first and a new
// period takes the booking's numbers; a double-click shows the comments.
TEST_F(JurisdictionGrid, LeavingARowInsertingAndViewingComments)
{
    inHand();
    // There is no WHERE, so this has to run while CTY is the only period. The FED period added
    // next would otherwise get the same end.
    exec(QStringLiteral("UPDATE JURISDICTIONHISTORY SET EndDate = :D, EndTime = :T, Comments = 'Held for Clay'"),
         {{QStringLiteral("D"), TdtmJurisdictionHistory::DayOf(at2024(6, 5, 9))},
          {QStringLiteral("T"), TdtmJurisdictionHistory::TimeOf(at2024(6, 5, 9))}});
    // Starts at the moment CTY ends and is left open. By start, CTY is row 0 of the grid and FED
    // row 1.
    period(QStringLiteral("B1"), QStringLiteral("FED"), at2024(6, 5, 9));
    TfrmChangeJurisdiction form;
    form.show();
    QCoreApplication::processEvents();
    plat::DataGrid &grid = *form.grdJurisdictionHistory;

    // The comments, read-only.
    const int commentsColumn = grid.gridModel()->columnCount() - 1;
    QString shown;
    // The handler is set up before the double-click, because a modal dialog holds up the emitting
    // call until it is closed.
    uitest::onModal([&shown](QWidget *dialog) {
        if (auto *memo = dialog->findChild<QPlainTextEdit *>()) shown = dialog->windowTitle() + u'|' + memo->toPlainText();
        EXPECT_TRUE(dialog->findChild<QPlainTextEdit *>()->isReadOnly());
    });
    // The signal is emitted directly, which spares working out the cell's position for a mouse
    // event.
    emit grid.doubleClicked(grid.gridModel()->index(0, commentsColumn));
    EXPECT_EQ(shown, QStringLiteral("Transfer Comments|Held for Clay"));

    editRecord(form);
    grid.setCurrentIndex(grid.gridModel()->index(0, 0));
    list(form).edit();
    // Only the comment changes. The log row checked below nevertheless has "Clay County" in place
    // of the "CTY County" that period() wrote.
    list(form).fieldByName(QStringLiteral("Comments")).setValue(QStringLiteral("Held for Clay until the fifth"));
    m_prompt.answerButton(plat::Button::Yes);
    // Moving to the other row is what triggers the save, so the Yes had to be set beforehand.
    grid.setCurrentIndex(grid.gridModel()->index(1, 0));
    QCoreApplication::processEvents();
    EXPECT_EQ(scalar(stored("Comments")).toString(), QStringLiteral("Held for Clay until the fifth"));
    // recNo() counts from 1, so 2 is row 1 of the grid: the move went through after the save.
    EXPECT_EQ(list(form).recNo(), 2);
    EXPECT_FALSE(grid.isEditable());
    // The name follows the code: the agency's own.
    EXPECT_EQ(logNotes().last(), QStringLiteral("1|P1|CTY|Clay County|Update Jurisdiction Record|JurisdictionHistory.Adt|POFFICER"));

    // The save by leaving the row has closed the grid, so it is opened again for the insert.
    editRecord(form);
    const auto pressInsert = [&grid] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier);
        // sendEvent delivers at once and does not take ownership, so the event can live on the
        // stack.
        QCoreApplication::sendEvent(&grid, &press);
    };
    m_prompt.answerButton(plat::Button::Cancel);
    pressInsert();
    EXPECT_EQ(m_prompt.last().text,
              QStringLiteral("Normally you should use the New Jurisdiction dialog (above)\r\nto insert new records.  Continue with Grid Insert?"));
    // After a Cancel no empty row may remain, either in the list or in edit mode.
    EXPECT_EQ(list(form).recordCount(), 2);
    EXPECT_FALSE(list(form).isEditing());

    m_prompt.answerButton(plat::Button::Ok);
    pressInsert();
    // After an OK the new row is open but not stored. An ASSERT, as the values below need a row to
    // go into.
    ASSERT_EQ(list(form).state(), plat::Dataset::State::Insert);
    // Just the code and the start are set. The numbers of booking and person and the agency's name
    // have to be filled in by the code under test.
    list(form).fieldByName(QStringLiteral("JurisdictionCode")).setValue(QStringLiteral("CTY"));
    list(form).fieldByName(QStringLiteral("StartDate")).setValue(at2024(6, 14, 0));
    list(form).fieldByName(QStringLiteral("StartTime")).setValue(QDateTime(QDate(2024, 6, 14), QTime(7, 15)));
    m_prompt.answerButton(plat::Button::Yes);
    form.btnSaveChanges->click();
    // The two earlier periods plus the new one. Counting by both numbers shows that the new row
    // got them from the booking.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM JURISDICTIONHISTORY WHERE BookNo = 'B1' AND MNINo = 'P1'")).toInt(), 3);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Jurisdiction FROM JURISDICTIONHISTORY WHERE StartDate = :D"),
                     {{QStringLiteral("D"), TdtmJurisdictionHistory::DayOf(at2024(6, 14, 0))}})
                  .toString(),
              QStringLiteral("Clay County"));
    // Open, so billed now: the booking follows it.
    EXPECT_EQ(billed(), QStringLiteral("CTY|Clay County|1"));
    EXPECT_TRUE(m_prompt.failures().isEmpty()) << m_prompt.texts().join(u'#').toStdString();
}

// A period is billed now when it has no end, or now lies within it.
TEST(JurisdictionCurrent, ByItsStartAndEnd)
{
    // Passed in as an argument, so the result does not depend on the machine's clock.
    const QDateTime now(QDate(2024, 6, 15), QTime(10, 0));
    const auto day = [](int d) { return QVariant(QDateTime(QDate(2024, 6, d), QTime(0, 0))); };
    // The day is just a carrier for the time of day, as the date comes from the other column.
    const auto time = [](int h, int m = 0) { return QVariant(QDateTime(QDate(1899, 12, 30), QTime(h, m))); };
    const QVariant none;
    struct Case {
        QVariant sd, st, ed, et;
        bool current;
    };
    // Both ends count as inside: with now at 10:00, a period ending at 10:00 and one starting at
    // 10:00 are current, while an end at 09:59 or a start at 10:01 is not. In the last case the
    // end has a date of 15 June but no time; it is over by 10:00, which fits an end at the start
    // of that day.
    const QList<Case> cases = {
        {day(1), time(8), none, none, true},
        {day(1), time(8), day(15), time(10), true},
        {day(15), time(10), day(16), time(0), true},
        {day(1), time(8), day(15), time(9, 59), false},
        {day(15), time(10, 1), day(20), time(8), false},
        {day(1), time(8), day(15), none, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TJurisdictionChange::IsCurrent(c.sd, c.st, c.ed, c.et, now), c.current)
            << c.sd.toString().toStdString() << " " << c.ed.toString().toStdString();
}
