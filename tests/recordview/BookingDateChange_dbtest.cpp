// "Change Booking Date": the book date and time moved, with the first
// check-in and the jurisdiction start, in one transaction, or nothing.
#include "booking/dmJurisdictionHistory.h"
#include "platform/db/Dataset.h"
#include "platform/ui/ActionList.h"
#include "recordview/BookingDateChange.h"
#include "recordview/InmateRecord.h"
#include "tests/recordview/RecordSite.h"

using plat::Button;
using recordtest::RecordSite;

namespace {

const QDateTime kBooked(QDate(2024, 6, 1), QTime(14, 30));

} // namespace

// ADAMS (B24-0001) booked on 1 June 2024 at 14:30, checked in then and still
// in, with one jurisdiction period starting at the booking; the clock stands
// at 15 June 10:00:30. The officer may change the booking date.
class BookingDateChange : public RecordSite {
protected:
    void SetUp() override
    {
        RecordSite::SetUp();
        m_clock.set(QDateTime(QDate(2024, 6, 15), QTime(10, 0, 30)));
        m_key = store({QStringLiteral("B24-0001"), QStringLiteral("P1"), QStringLiteral("ADAMS"), QStringLiteral("JOHN"), {}});
        exec(QStringLiteral("UPDATE HOLDMARK SET BOOKTIMESTAMP = :T"), {{QStringLiteral("T"), kBooked}});
        checkIn(QStringLiteral("C1"), QVariant(QMetaType::fromType<QDateTime>()));
        exec(QStringLiteral("INSERT INTO JurisdictionHistory (BookNo, MNINo, StartDate, StartTime, JurisdictionCode, UNIQUEKEY) "
                            "VALUES ('B24-0001', 'P1', :D, :T, 'HCS', 'J1')"),
             {{QStringLiteral("D"), TdtmJurisdictionHistory::DayOf(kBooked)}, {QStringLiteral("T"), TdtmJurisdictionHistory::TimeOf(kBooked)}});
        grant("HOLDMARK", "Modify_Booking_Date");
    }
    void TearDown() override
    {
        m_record.reset();
        RecordSite::TearDown();
    }
    void checkIn(const QString &key, const QVariant &checkedOut)
    {
        exec(QStringLiteral("INSERT INTO CheckInOut (CheckInOutId, BookNo, CheckInTime, CheckInReasonCode, CheckOutTime, UniqueKey) "
                            "VALUES (:K, 'B24-0001', :I, -1, :O, :K)"),
             {{QStringLiteral("K"), key}, {QStringLiteral("I"), kBooked}, {QStringLiteral("O"), checkedOut}});
    }
    // The officer signs in (the rights granted so far count) and the record window's booking is read.
    void open()
    {
        m_accessModule = std::make_unique<TdtmAccess>();
        dtmAccess = m_accessModule.get();
        m_accessModule->SetUserName(QStringLiteral("POFFICER"), true);
        module().SignIn(QStringLiteral("POFFICER"));
        view(QStringLiteral("B24-0001"), m_key);
        m_record = std::make_unique<TInmateRecord>(module());
        m_record->TakeBookingInView();
        m_record->LoadCreationRights();
    }
    // The officer says Yes and enters T (invalid: left empty); the command
    // runs as its action does, a failure shown with its label.
    bool change(const QDateTime &T)
    {
        m_prompt.answerButton(Button::Yes);
        bool done = false;
        plat::ActionList::guard(
            [&] {
                done = TBookingDateChange(*m_record).ChangeBookDate([&T](QDateTime &entered) {
                    entered = T;
                    return true;
                });
            },
            QStringLiteral("TfrmHMInmRecView.ChangeBookDate"));
        return done;
    }
    QDateTime stored(const QString &sql) { return plat::Values::fromDb(scalar(sql), plat::DataType::DateTime).toDateTime(); }
    // Booking stamp, date and time; check-in; jurisdiction start.
    QList<QDateTime> moments()
    {
        return {stored(QStringLiteral("SELECT BOOKTIMESTAMP FROM HOLDMARK")),
                QDateTime(stored(QStringLiteral("SELECT BOOKDATE FROM HOLDMARK")).date(),
                          stored(QStringLiteral("SELECT BOOKTIME FROM HOLDMARK")).time()),
                stored(QStringLiteral("SELECT CheckInTime FROM CheckInOut WHERE CheckInOutId = 'C1'")),
                TdtmJurisdictionHistory::Combined(stored(QStringLiteral("SELECT StartDate FROM JurisdictionHistory")),
                                                  stored(QStringLiteral("SELECT StartTime FROM JurisdictionHistory")))};
    }
    int logRows() { return count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE NOTE2 = 'Change Booking Number'")); }

    QString m_key;
    std::unique_ptr<TInmateRecord> m_record;
};

// One hour later moves all three; one hour earlier moves the booking and the
// check-in, and the jurisdiction start stays. Each writes its log row.
TEST_F(BookingDateChange, TheJurisdictionStartMovesOnlyLater)
{
    const QDateTime later = kBooked.addSecs(3600), earlier = kBooked.addSecs(-3600);
    open();
    ASSERT_TRUE(change(later)) << m_prompt.texts().join(u'\n').toStdString();
    EXPECT_EQ(moments(), QList<QDateTime>({later, later, later, later}));
    EXPECT_EQ(m_prompt.calls().first().text, TBookingDateChange::kConfirm);
    EXPECT_EQ(logRows(), 1);
    EXPECT_EQ(stored(QStringLiteral("SELECT BOOKTIMESTAMP FROM HOLDMARK")), module().tblHoldmark->fieldByName(QStringLiteral("BOOKTIMESTAMP")).asDateTime());

    exec(QStringLiteral("UPDATE HOLDMARK SET BOOKTIMESTAMP = :T, BOOKTIME = :H"),
         {{QStringLiteral("T"), kBooked}, {QStringLiteral("H"), TdtmJurisdictionHistory::TimeOf(kBooked)}});
    exec(QStringLiteral("UPDATE CheckInOut SET CheckInTime = :T"), {{QStringLiteral("T"), kBooked}});
    exec(QStringLiteral("UPDATE JurisdictionHistory SET StartTime = :T"), {{QStringLiteral("T"), TdtmJurisdictionHistory::TimeOf(kBooked)}});
    m_prompt.clear();
    open();
    ASSERT_TRUE(change(earlier)) << m_prompt.texts().join(u'\n').toStdString();
    EXPECT_EQ(moments(), QList<QDateTime>({earlier, earlier, earlier, kBooked}));
    EXPECT_EQ(logRows(), 2);
}

// "Now" is taken to the minute: 10:00 with the clock at 10:00:30 is accepted,
// 10:01 is in the future and refused with the moment shown.
TEST_F(BookingDateChange, NowIsAcceptedAndAMinuteLaterRefused)
{
    const QDateTime now(QDate(2024, 6, 15), QTime(10, 0)), minuteLater(QDate(2024, 6, 15), QTime(10, 1));
    open();
    EXPECT_FALSE(change(minuteLater));
    ASSERT_EQ(m_prompt.texts().size(), 2);
    EXPECT_TRUE(m_prompt.texts().last().startsWith(QStringLiteral("You entered ")));
    EXPECT_TRUE(m_prompt.texts().last().endsWith(QStringLiteral("\r\n") + TBookingDateChange::kFuture));
    EXPECT_EQ(moments(), QList<QDateTime>({kBooked, kBooked, kBooked, kBooked}));

    m_prompt.clear();
    ASSERT_TRUE(change(now)) << m_prompt.texts().join(u'\n').toStdString();
    EXPECT_EQ(moments(), QList<QDateTime>({now, now, now, now}));
}

// What is refused before anything is written: a booking checked out (once
// and back in, or out now), two jurisdiction periods, an empty entry, No to
// the question, and a booking without any check-in row, which reaches the
// change and fails there with the count 0. Nothing changes, nothing is
// logged, and the booking row shows what is stored.
TEST_F(BookingDateChange, RefusalsAndAFailedChangeLeaveEverythingAsItWas)
{
    struct Case {
        const char *what;
        std::function<void()> setUp;
        QDateTime entered;
        Button answer;
        QString shown;
    };
    const QDateTime later = kBooked.addSecs(3600);
    const QList<Case> cases{
        {"checked out now",
         [this] { exec(QStringLiteral("UPDATE CheckInOut SET CheckOutTime = :T"), {{QStringLiteral("T"), kBooked.addDays(1)}}); },
         later, Button::None, TBookingDateChange::kCheckOuts},
        {"checked out once and back in", [this] { checkIn(QStringLiteral("C2"), QVariant(QMetaType::fromType<QDateTime>())); },
         later, Button::None, TBookingDateChange::kCheckOuts},
        {"two jurisdiction periods",
         [this] {
             exec(QStringLiteral("INSERT INTO JurisdictionHistory (BookNo, StartDate, UNIQUEKEY) VALUES ('B24-0001', :D, 'J2')"),
                    {{QStringLiteral("D"), QDateTime(QDate(2024, 6, 5), QTime(0, 0))}});
         },
         later, Button::Yes, TBookingDateChange::kMultipleJurisdictions},
        {"nothing entered", [] {}, QDateTime(), Button::Yes, TBookingDateChange::kInvalid},
        {"No to the question", [] {}, later, Button::No, QString()},
        {"no check-in row", [this] { exec(QStringLiteral("DELETE FROM CheckInOut")); }, later, Button::Yes,
         QStringLiteral("Failed to update check in date for the booking record. [RowsAffected = 0] / procedure: TfrmHMInmRecView.ChangeBookDate")},
    };
    for (const Case &c : cases) {
        c.setUp();
        open();
        m_prompt.clear();
        if (c.answer != Button::None) m_prompt.answerButton(c.answer);
        // A failure ends the command with its error instead of an answer.
        bool done = false;
        plat::ActionList::guard(
            [&] {
                done = TBookingDateChange(*m_record).ChangeBookDate([&c](QDateTime &entered) {
                    entered = c.entered;
                    return true;
                });
            },
            QStringLiteral("TfrmHMInmRecView.ChangeBookDate"));
        EXPECT_FALSE(done) << c.what;
        EXPECT_EQ(m_prompt.texts().mid(c.answer == Button::None ? 0 : 1), c.shown.isEmpty() ? QStringList() : QStringList{c.shown}) << c.what;
        EXPECT_EQ(stored(QStringLiteral("SELECT BOOKTIMESTAMP FROM HOLDMARK")), kBooked) << c.what;
        EXPECT_EQ(TdtmJurisdictionHistory::Combined(stored(QStringLiteral("SELECT StartDate FROM JurisdictionHistory WHERE UNIQUEKEY = 'J1'")),
                                                    stored(QStringLiteral("SELECT StartTime FROM JurisdictionHistory WHERE UNIQUEKEY = 'J1'"))),
                  kBooked)
            << c.what;
        EXPECT_EQ(module().tblHoldmark->fieldByName(QStringLiteral("BOOKTIMESTAMP")).asDateTime(), kBooked) << c.what;
        EXPECT_FALSE(module().tblHoldmark->isEditing()) << c.what;
        EXPECT_EQ(logRows(), 0) << c.what;
        // The next case starts from the fixture's rows.
        exec(QStringLiteral("DELETE FROM CheckInOut"));
        exec(QStringLiteral("DELETE FROM JurisdictionHistory WHERE UNIQUEKEY <> 'J1'"));
        checkIn(QStringLiteral("C1"), QVariant(QMetaType::fromType<QDateTime>()));
    }
}
