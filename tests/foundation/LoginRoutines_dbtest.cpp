/*
 * Calls the employee master's login, logout, history and password routines and checks their return
 * values, their outputs and the rows they leave in Users, LoginSessions and LoginHistory. Most
 * calls go through the fixture's proc(), which keeps the last call so that its outputs can be
 * read. Logins on other threads use guessElsewhere(), which opens a session of its own. Lock times
 * and password ages are exact because a FixedClock moves only when a test moves it. HeldLogins
 * stops logins halfway, so a test can choose the order in which overlapping checks end.
 */
#include "foundation/QvLoginRoutines.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvPasswordHash.h"
#include "platform/os/Clock.h"
#include "tests/foundation/AccessSite.h"

#include "database/Schema.h"
#include "platform/db/DbError.h"
#include "platform/db/Routine.h"
#include "platform/db/SchemaRunner.h"
#include "platform/db/Value.h"

#include <QFile>
#include <QSqlQuery>
#include <QTimeZone>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <gtest/gtest.h>
#include <latch>
#include <sodium.h>
#include <thread>

using accesstest::AccessSite;

namespace {

// Local time without a zone, which is why checks against times stored in UTC go through toUTC().
const QDateTime kNow(QDate(2025, 6, 2), QTime(8, 30, 0));

// Logins started on threads of their own and held between their attempt being
// taken and their password being checked, each let go when the test says: the
// order in which checks under way finish, set without racing.
thread_local int tHeldLogin = -1;
// Two sets under one mutex carry the state: m_held has the logins that reached the pause or ended,
// m_letGo those that may go on. A thread finds its own number in tHeldLogin; the -1 there marks a
// thread not started by this class, which passes the pause without stopping.
class HeldLogins {
public:
    // The guess runs on the login's own thread, so it has to bring its own database session.
    explicit HeldLogins(std::function<int(const QString &)> guess) : m_guess(std::move(guess)) {}
    ~HeldLogins()
    {
        // Every login is let go before any is joined. Joining a held one would wait forever, and
        // destroying a thread that was not joined would end the program, so this also covers a
        // test that leaves early.
        for (size_t i = 0; i < m_threads.size(); ++i) letGo(int(i));
        for (std::thread &t : m_threads)
            if (t.joinable()) t.join();
    }
    // Starts a login and answers its number once it is held (or has ended).
    int begin(const QString &password)
    {
        const int n = int(m_threads.size());
        // Made before the thread that fills it. The -1 stays, and finish() answers it, when the
        // login throws.
        m_answers.push_back(std::make_unique<std::atomic<int>>(-1));
        m_threads.emplace_back([this, n, password] {
            // Set before the guess, because the pause is reached on this same thread and reads it
            // there.
            tHeldLogin = n;
            try {
                *m_answers[size_t(n)] = m_guess(password);
            } catch (...) {
            }
            // A login that ended without reaching its check is not waited for.
            std::lock_guard lock(m_mutex);
            // For a login that was held, the number is already in the set and this changes
            // nothing.
            m_held.insert(n);
            m_changed.notify_all();
        });
        std::unique_lock lock(m_mutex);
        // The condition is tested before sleeping, so a login that got there first is not missed.
        m_changed.wait(lock, [&] { return m_held.count(n) != 0; });
        return n;
    }
    // Lets a held login finish its check and answers its return value.
    int finish(int n)
    {
        // The login must be let go before the join, or both sides would wait for each other. After
        // the join the answer is final. Each number can be finished only once, as a second join()
        // on the same thread throws.
        letGo(n);
        m_threads[size_t(n)].join();
        return *m_answers[size_t(n)];
    }
    QvLoginRoutines::TLoginCheckPause pause{[this] {
        if (tHeldLogin < 0) return;
        std::unique_lock lock(m_mutex);
        // Reported and waited for under one lock; the wait gives the mutex up while it sleeps, so
        // begin() and the other logins can get in.
        m_held.insert(tHeldLogin);
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_letGo.count(tHeldLogin) != 0; });
    }};

private:
    void letGo(int n)
    {
        std::lock_guard lock(m_mutex);
        // The number stays in the set, so letting a login go before it reaches the pause is not
        // lost.
        m_letGo.insert(n);
        // Wakes all waiters, since begin() and every held login share this one condition and each
        // tests for its own number.
        m_changed.notify_all();
    }
    std::function<int(const QString &)> m_guess;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::set<int> m_held, m_letGo;
    std::vector<std::thread> m_threads;
    std::vector<std::unique_ptr<std::atomic<int>>> m_answers;
};

// The employee master's routines called as the access module calls them.
class LoginRoutines : public ::testing::Test {
protected:
    void SetUp() override
    {
        empMast.setConnectionString(s.site.connectionString(QStringLiteral("EMPMAST")));
        // A password changed ten days before kNow is not yet expired, so a plain login in these
        // tests reports no expiry.
        s.addLogin({QStringLiteral("JPRICE"), QStringLiteral("1001"), QStringLiteral("GATE7KEEPER"), {}, false, true,
                    kNow.addDays(-10)});
    }

    TQvMSStoredProc &proc(const QString &name, const QList<QPair<QString, QVariant>> &inputs)
    {
        // Replaces the previous call, so its outputs, and a reference taken from it, last only
        // until the next proc() or login().
        sp = std::make_unique<TQvMSStoredProc>();
        sp->setConnection(&empMast);
        sp->setProcName(name);
        for (const auto &[n, v] : inputs) sp->paramByName(n).value = v;
        sp->execProc();
        return *sp;
    }
    TQvMSStoredProc &login(const QString &user, const QString &password, bool primary = true)
    {
        return proc(QStringLiteral("qvsp_Login"), {{QStringLiteral("UserName"), user},
                                                   {QStringLiteral("Password"), password},
                                                   {QStringLiteral("PrimaryLogin"), primary},
                                                   {QStringLiteral("ModuleName"), QStringLiteral("parlane")},
                                                   {QStringLiteral("ModuleVersion"), QStringLiteral("0.1.0")}});
    }
    // Reads an output of the latest call. Qt takes a null and an empty string as equal, so the
    // checks against QString() accept either.
    QString out(const char *name) { return sp->paramByName(QLatin1String(name)).asString(); }
    int failedLogins() { return s.count(QStringLiteral("SELECT FailedLogins FROM Users WHERE UserName = 'JPRICE'")); }
    // A guess from a workstation of its own (another thread): answers the
    // routine's return value, and its message in `message` when asked.
    int guessElsewhere(const QString &password, QString *message = nullptr)
    {
        // Qt's database connections belong to the thread that opened them, so each guess opens its
        // own instead of sharing empMast.
        auto session = plat::Session::openPrivate(s.site.address(QStringLiteral("EMPMAST")));
        plat::RoutineCall call;
        call.params().add(QStringLiteral("UserName")).value = QStringLiteral("JPRICE");
        call.params().add(QStringLiteral("Password")).value = password;
        plat::Routines::call(*session, QStringLiteral("qvsp_Login"), call);
        if (message) *message = call.value(QStringLiteral("ErrorMessage")).toString();
        return call.returnValue().toInt();
    }

    // Members are built in this order and destroyed in reverse: the clock exists before its scope
    // puts it in force, and the last call goes before the connection it was given.
    AccessSite s;
    plat::FixedClock clock{kNow};
    plat::ClockScope clockScope{clock};
    plat::Connection empMast;
    std::unique_ptr<TQvMSStoredProc> sp;
};

} // namespace

TEST_F(LoginRoutines, PrimaryLoginOpensASessionThatLogoutCloses)
{
    login(QStringLiteral("JPRICE"), QStringLiteral("GATE7KEEPER"));
    EXPECT_EQ(sp->returnValue().toInt(), 1);
    EXPECT_FALSE(sp->paramByName(QStringLiteral("PasswordExpired")).asBoolean());
    EXPECT_EQ(out("ErrorMessage"), QString());
    const QString key = out("LoginSessionKey");
    // Asserted, because the logouts below depend on a real key.
    ASSERT_EQ(key.size(), 22);
    EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM LoginSessions WHERE LogoutTime IS NULL")), 1);

    proc(QStringLiteral("qvsp_Logout"), {{QStringLiteral("LoginSessionKey"), key}});
    EXPECT_EQ(sp->returnValue().toInt(), 1);
    proc(QStringLiteral("qvsp_Logout"), {{QStringLiteral("LoginSessionKey"), key}});
    EXPECT_EQ(sp->returnValue().toInt(), 0) << "a session ends once";
    // An empty key matches no session and is answered with 0, not with an error.
    proc(QStringLiteral("qvsp_Logout"), {{QStringLiteral("LoginSessionKey"), QString()}});
    EXPECT_EQ(sp->returnValue().toInt(), 0);

    // An entry reads as action, user, success, primary login, and "key" or "-" for the session
    // key. The two logouts that answered 0 left no row.
    EXPECT_EQ(s.history(), (QStringList{QStringLiteral("LOGIN JPRICE 1 1 key"), QStringLiteral("LOGOUT JPRICE 1 1 key")}));
    QSqlQuery q = s.admin.exec(QStringLiteral("SELECT LoginTime, LogoutTime, ComputerName, OSUserName, ModuleName FROM LoginSessions"));
    ASSERT_TRUE(q.next());
    // The clock did not move between login and logout, so both times are exactly kNow.
    EXPECT_EQ(plat::Values::fromDb(q.value(0), plat::DataType::DateTime).toDateTime(), kNow);
    EXPECT_EQ(plat::Values::fromDb(q.value(1), plat::DataType::DateTime).toDateTime(), kNow);
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("VISIT-DESK-1"));
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("jdoe"));
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("parlane"));
}

TEST_F(LoginRoutines, SecondaryLoginOpensNoSession)
{
    login(QStringLiteral("jprice"), QStringLiteral("GATE7KEEPER"), false);
    EXPECT_EQ(sp->returnValue().toInt(), 1) << "login names compare without regard to case";
    EXPECT_EQ(out("LoginSessionKey"), QString());
    EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM LoginSessions")), 0);
    // The name was typed as "jprice", but the history has it as the login is stored. The 0 marks a
    // secondary login and the dash the missing session key.
    EXPECT_EQ(s.history(), QStringList{QStringLiteral("LOGIN JPRICE 1 0 -")});
}

TEST_F(LoginRoutines, RefusalsSayWhyAndLeaveAHistoryRow)
{
    // A disabled login, tried below with its right password: it is refused all the same, with a
    // message of its own.
    s.addLogin({QStringLiteral("OLDHAND"), QStringLiteral("1002"), QStringLiteral("RETIRED42"), {}, false, false});
    struct Case {
        QString user, password, message;
    } cases[] = {
        {QStringLiteral("NOBODY"), QStringLiteral("GATE7KEEPER"), QStringLiteral("Invalid user name or password.")},
        {QStringLiteral("JPRICE"), QStringLiteral("gate7keeper"), QStringLiteral("Invalid user name or password.")},
        {QString(), QString(), QStringLiteral("Invalid user name or password.")},
        {QStringLiteral("OLDHAND"), QStringLiteral("RETIRED42"), QStringLiteral("The login OLDHAND is disabled.")},
    };
    // Unlike names, passwords are compared with regard to case, so "gate7keeper" fails for JPRICE,
    // in the same words as an unknown name.
    for (const Case &c : cases) {
        login(c.user, c.password);
        EXPECT_EQ(sp->returnValue().toInt(), 0) << qPrintable(c.user);
        EXPECT_EQ(out("ErrorMessage"), c.message) << qPrintable(c.user);
        EXPECT_EQ(out("LoginSessionKey"), QString());
    }
    // The empty user name leaves two blanks after FAILED: that attempt too is recorded.
    EXPECT_EQ(s.history(), (QStringList{QStringLiteral("FAILED NOBODY 0 1 -"), QStringLiteral("FAILED JPRICE 0 1 -"),
                                        QStringLiteral("FAILED  0 1 -"), QStringLiteral("FAILED OLDHAND 0 1 -")}));
    EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM LoginSessions")), 0);
}

TEST_F(LoginRoutines, TooManyWrongPasswordsLockTheLoginForAWhile)
{
    // Starts at 1 to stop one short of the limit, so the good password that follows still gets in.
    for (int i = 1; i < QvLoginRoutines::kMaxFailedLogins; ++i) login(QStringLiteral("JPRICE"), QStringLiteral("WRONG1"));
    EXPECT_EQ(failedLogins(), QvLoginRoutines::kMaxFailedLogins - 1);
    login(QStringLiteral("JPRICE"), QStringLiteral("GATE7KEEPER"));
    EXPECT_EQ(sp->returnValue().toInt(), 1);
    EXPECT_EQ(failedLogins(), 0) << "a good password starts the count again";

    // A full run of failures, counted from 0 again. The attempt that sets the lock answers like
    // any other wrong password and does not tell of the lock.
    for (int i = 0; i < QvLoginRoutines::kMaxFailedLogins; ++i) login(QStringLiteral("JPRICE"), QStringLiteral("WRONG1"));
    EXPECT_EQ(out("ErrorMessage"), QStringLiteral("Invalid user name or password."));
    login(QStringLiteral("JPRICE"), QStringLiteral("GATE7KEEPER"));
    EXPECT_EQ(sp->returnValue().toInt(), 0) << "locked: even the right password is refused";
    const QString locked = out("ErrorMessage");
    login(QStringLiteral("NOBODY"), QStringLiteral("GATE7KEEPER"));
    EXPECT_EQ(locked, out("ErrorMessage")) << "a locked login answers as an unknown name";
    // With a limit of 5: 4 wrong, 1 right and 5 wrong make 10 checked passwords, which is twice
    // the limit. The refused try while locked is left out of the count, and NOBODY is another
    // user.
    EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM LoginHistory WHERE UserName = 'JPRICE' AND PasswordChecked <> 0")),
              2 * QvLoginRoutines::kMaxFailedLogins) << "the password of a locked login is not checked";

    // Moves to the very second the lock ends, at which the login is let in again.
    clock.advanceSecs(QvLoginRoutines::kLockMinutes * 60);
    login(QStringLiteral("JPRICE"), QStringLiteral("GATE7KEEPER"));
    EXPECT_EQ(sp->returnValue().toInt(), 1) << "the lock runs out";
}

// Two workstations at the same moment, their clocks set to zones far apart:
// the lock one of them sets holds on the other exactly as long, neither let in
// early by a zone ahead nor kept out hours longer by a zone behind.
TEST_F(LoginRoutines, ALockHoldsAlikeOnWorkstationsInOtherTimeZones)
{
    // Kiritimati is at UTC+14 and Honolulu at UTC-10, so their clocks read a whole day apart at
    // the same moment.
    const QTimeZone ahead("Pacific/Kiritimati"), behind("Pacific/Honolulu"), utc(QTimeZone::utc());
    ASSERT_TRUE(ahead.isValid() && behind.isValid()) << "the system's zone data";
    struct Case {
        const char *name;
        QTimeZone locker, other;
    } cases[] = {{"locked behind, tried ahead", behind, ahead},
                 {"locked ahead, tried behind", ahead, behind},
                 {"locked in UTC, tried ahead", utc, ahead}};
    // The true moment, kept apart from any zone; the clock only ever shows it as one workstation
    // reads it.
    QDateTime instant = kNow.toUTC();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // toTimeZone keeps the moment and changes just the wall-clock reading, as when two desks
        // look at their own clocks at once.
        const auto at = [&](const QTimeZone &zone) { clock.set(instant.toTimeZone(zone)); };
        at(c.locker);
        // The count starts at 0 in each case, because the case before ended with a good login.
        for (int i = 0; i < QvLoginRoutines::kMaxFailedLogins; ++i) login(QStringLiteral("JPRICE"), QStringLiteral("WRONG1"));
        const QDateTime until =
            plat::Values::utcFromDb(s.admin.scalar(QStringLiteral("SELECT LockedUntil FROM Users WHERE UserName = 'JPRICE'")));
        EXPECT_EQ(until, instant.addSecs(QvLoginRoutines::kLockMinutes * 60)) << "stored in UTC";

        at(c.other);
        login(QStringLiteral("JPRICE"), QStringLiteral("GATE7KEEPER"));
        EXPECT_EQ(sp->returnValue().toInt(), 0) << "the lock holds on the other workstation";
        EXPECT_EQ(out("ErrorMessage"), QStringLiteral("Invalid user name or password."));
        // A try refused by the lock is not added to the count either.
        EXPECT_EQ(failedLogins(), QvLoginRoutines::kMaxFailedLogins) << "and is not cleared";

        // One second before the end and then the end itself, so a lock that is wrong by even a
        // second shows.
        instant = instant.addSecs(QvLoginRoutines::kLockMinutes * 60 - 1);
        // Moving instant alone does not touch the clock, so it is set anew for each try.
        at(c.other);
        login(QStringLiteral("JPRICE"), QStringLiteral("GATE7KEEPER"));
        EXPECT_EQ(sp->returnValue().toInt(), 0) << "a second before it runs out";
        instant = instant.addSecs(1);
        at(c.other);
        login(QStringLiteral("JPRICE"), QStringLiteral("GATE7KEEPER"));
        EXPECT_EQ(sp->returnValue().toInt(), 1) << "it runs out on the other workstation when it does on the locker's";
        EXPECT_EQ(failedLogins(), 0);
        // Leaves the last login's moment behind before the next case locks again.
        instant = instant.addSecs(60);
    }
}

// A site upgraded to locks in UTC keeps the locks of earlier programs, which
// wrote them in some workstation's local time: one that may still be in force
// holds for a whole lock period, one run out in every zone stays run out.
TEST_F(LoginRoutines, LocksOfEarlierProgramsAreReadTheSafeWay)
{
    // Runs the schema script itself and not a copy of its statements, rendered for the database
    // and engine under test.
    QFile file(parlane::schemaRoot() + QStringLiteral("/empmast/052_login_locks_in_utc.sql"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString script = plat::SchemaRunner::render(QString::fromUtf8(file.readAll()), QStringLiteral("EMPMAST"), s.admin.engine());
    // Real time and not the fixture's clock, because the new locks the script sets are measured
    // against real time below.
    const QDateTime utcNow = QDateTime::currentDateTimeUtc();
    // Wall clocks reach from UTC-12 to UTC+14. A time 11 hours back may still be in force at a
    // desk that far behind, so it is held anew; one 13 hours back is over everywhere. A login that
    // never had a lock must not get one.
    struct Case {
        const char *user;
        QVariant lockedUntil; // as an earlier program stored it, wall-clock digits
        bool heldAnew;
    } cases[] = {{"AHEAD", utcNow.addSecs(13 * 3600), true},      // set in a zone far ahead
                 {"BEHIND", utcNow.addSecs(-11 * 3600), true},    // set in a zone far behind
                 {"RUNOUT", utcNow.addSecs(-13 * 3600), false},   // over in every zone
                 {"NEVER", QVariant(QMetaType(QMetaType::QDateTime)), false}};
    for (const Case &c : cases) {
        s.addLogin({QLatin1String(c.user), QStringLiteral("1001"), QStringLiteral("GATE7KEEPER")});
        // Built from date and time alone, which drops the UTC mark: the digits go in as an earlier
        // program wrote them, without a zone to convert from.
        const QVariant stored = c.lockedUntil.isNull() ? c.lockedUntil
                                                       : QVariant(QDateTime(c.lockedUntil.toDateTime().date(), c.lockedUntil.toDateTime().time()));
        s.admin.exec(QStringLiteral("UPDATE Users SET FailedLogins = 5, LockedUntil = :L WHERE UserName = :U"),
                     {{QStringLiteral("L"), stored}, {QStringLiteral("U"), QLatin1String(c.user)}});
    }
    s.admin.session().execScript(script);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.user);
        const QDateTime until = plat::Values::utcFromDb(
            s.admin.scalar(QStringLiteral("SELECT LockedUntil FROM Users WHERE UserName = :U"), {{QStringLiteral("U"), QLatin1String(c.user)}}));
        if (c.heldAnew) {
            // The lower bound counts from before the script and the upper from after it, each with
            // 5 seconds to spare, because the exact moment the script ran is not known.
            EXPECT_GE(until, utcNow.addSecs(QvLoginRoutines::kLockMinutes * 60 - 5));
            EXPECT_LE(until, QDateTime::currentDateTimeUtc().addSecs(QvLoginRoutines::kLockMinutes * 60 + 5));
        } else if (c.lockedUntil.isNull()) {
            EXPECT_FALSE(until.isValid());
        } else {
            EXPECT_EQ(until, c.lockedUntil.toDateTime()) << "left as it was";
        }
    }
}

// Guesses from many workstations at the same moment: each attempt is taken
// before its check, so no more than the limit are checked, the others are
// refused unchecked, and the login is locked. The right password, guessed then
// among many wrong ones, is refused unchecked and in the same words.
TEST_F(LoginRoutines, ParallelGuessesCheckNoMoreThanTheLimit)
{
    // Three more than the limit, so some guesses have to be turned away unchecked.
    const int workstations = QvLoginRoutines::kMaxFailedLogins + 3;
    const auto wave = [&](const QStringList &passwords) {
        // Holds every thread until all of them are ready, so the guesses fall together instead of
        // one after another.
        std::latch ready(qsizetype(passwords.size()));
        std::vector<std::thread> threads;
        // Sized before the threads start, so each writes only its own slot and nothing moves; they
        // are read after all the joins.
        std::vector<int> answers(size_t(passwords.size()), -1);
        std::vector<QString> messages(size_t(passwords.size()));
        for (qsizetype i = 0; i < passwords.size(); ++i)
            threads.emplace_back([&, i] {
                ready.arrive_and_wait();
                answers[size_t(i)] = guessElsewhere(passwords.at(i), &messages[size_t(i)]);
            });
        for (std::thread &t : threads) t.join();
        return std::pair{answers, messages};
    };
    const auto checked = [&] {
        return s.count(QStringLiteral("SELECT COUNT(*) FROM LoginHistory WHERE UserName = 'JPRICE' AND PasswordChecked <> 0"));
    };

    QStringList wrong;
    for (int i = 0; i < workstations; ++i) wrong << QStringLiteral("WRONG%1").arg(i);
    const auto [answers, messages] = wave(wrong);
    EXPECT_EQ(answers, std::vector<int>(workstations, 0));
    EXPECT_EQ(messages, std::vector<QString>(workstations, QStringLiteral("Invalid user name or password.")));
    // With a limit of 5, 8 guesses come in: 5 are checked and 3 are not, yet all 8 get the same
    // answer and message.
    EXPECT_EQ(checked(), QvLoginRoutines::kMaxFailedLogins);

    QStringList withRight = wrong;
    // Put in the middle, so the right password is neither the first nor the last thread to be
    // started.
    withRight.insert(workstations / 2, QStringLiteral("GATE7KEEPER"));
    const auto [lockedAnswers, lockedMessages] = wave(withRight);
    EXPECT_EQ(lockedAnswers, std::vector<int>(workstations + 1, 0)) << "the right password is not let in while locked";
    EXPECT_EQ(lockedMessages, std::vector<QString>(workstations + 1, QStringLiteral("Invalid user name or password.")));
    EXPECT_EQ(checked(), QvLoginRoutines::kMaxFailedLogins) << "nothing is checked while locked";
}

// Wrong passwords guessed at the moment the owner types the right one: checks
// still under way are no failures, so the owner is let in unless as many
// checks as the limit allows failed; at most that many run at once, and one
// refused because they are under way locks nothing until they have failed.
TEST_F(LoginRoutines, OnlyFailedChecksLockTheLogin)
{
    // Answers an invalid time while no lock is stored.
    const auto lockedUntil = [&] {
        return plat::Values::utcFromDb(s.admin.scalar(QStringLiteral("SELECT LockedUntil FROM Users WHERE UserName = 'JPRICE'")));
    };
    {
        SCOPED_TRACE("four wrong guesses alongside the right password");
        // Each part has its own HeldLogins, which joins its threads at the end of the block, so no
        // login reaches into the next part.
        HeldLogins held([&](const QString &p) { return guessElsewhere(p); });
        std::vector<int> wrong;
        // One fewer than the limit, which leaves the last place for the owner: 4 wrong guesses and
        // the right one make 5 checks at once.
        for (int i = 1; i < QvLoginRoutines::kMaxFailedLogins; ++i) wrong.push_back(held.begin(QStringLiteral("WRONG%1").arg(i)));
        const int owner = held.begin(QStringLiteral("GATE7KEEPER"));
        // The wrong ones end first, while the owner's check is still held. 4 failures are below
        // the limit, so they must not lock the login.
        for (int n : wrong) EXPECT_EQ(held.finish(n), 0);
        EXPECT_FALSE(lockedUntil().isValid()) << "the owner's check is still under way";
        EXPECT_EQ(held.finish(owner), 1) << "the owner is let in";
        EXPECT_EQ(failedLogins(), 0);
    }
    {
        SCOPED_TRACE("an attempt beyond the limit while the checks are under way");
        HeldLogins held([&](const QString &p) { return guessElsewhere(p); });
        std::vector<int> wrong;
        for (int i = 0; i < QvLoginRoutines::kMaxFailedLogins; ++i) wrong.push_back(held.begin(QStringLiteral("WRONG%1").arg(i)));
        // Made on the test's own thread, where tHeldLogin is -1, so it could not get stuck at the
        // pause. It is refused while all 5 places are taken, though its password is right.
        EXPECT_EQ(guessElsewhere(QStringLiteral("GATE7KEEPER")), 0) << "no more checks than the limit at once";
        EXPECT_FALSE(lockedUntil().isValid()) << "and no lock while none has failed";
        for (int n : wrong) EXPECT_EQ(held.finish(n), 0);
        // The clock has not moved, so the lock counts from kNow.
        EXPECT_EQ(lockedUntil(), kNow.toUTC().addSecs(QvLoginRoutines::kLockMinutes * 60)) << "the failures lock it";
        EXPECT_EQ(guessElsewhere(QStringLiteral("GATE7KEEPER")), 0);
    }
    {
        SCOPED_TRACE("checks whose workstations stopped");
        // Gets past the lock that the part before has left.
        clock.advanceSecs(QvLoginRoutines::kLockMinutes * 60);
        // Puts the row in the state left by a full set of checks that started now and will never
        // report back: both counts at the limit, and no lock.
        s.admin.exec(QStringLiteral("UPDATE Users SET FailedLogins = :N, LoginChecks = :N, LockedUntil = NULL, "
                                    "LoginCheckStarted = :T WHERE UserName = 'JPRICE'"),
                     {{QStringLiteral("N"), QvLoginRoutines::kMaxFailedLogins}, {QStringLiteral("T"), clock.now().toUTC()}});
        // The checks might still be running, so the owner is refused but nothing is locked yet.
        login(QStringLiteral("JPRICE"), QStringLiteral("GATE7KEEPER"));
        EXPECT_EQ(sp->returnValue().toInt(), 0);
        EXPECT_FALSE(lockedUntil().isValid());
        // Once the give-up time has passed, the next login counts the lost checks as failed and
        // sets the lock, which runs from that moment and not from when the checks began.
        clock.advanceSecs(QvLoginRoutines::kCheckGiveUpSeconds);
        login(QStringLiteral("JPRICE"), QStringLiteral("GATE7KEEPER"));
        EXPECT_EQ(sp->returnValue().toInt(), 0) << "checks given up count as failed";
        EXPECT_EQ(lockedUntil(), clock.now().toUTC().addSecs(QvLoginRoutines::kLockMinutes * 60));
    }
}

// The slow password checks, of a login and of a password change, run outside
// the write transaction: another workstation writing meanwhile never waits
// longer than a short statement.
TEST_F(LoginRoutines, PasswordChecksLetOtherWorkstationsWrite)
{
    // A hash far costlier than the program's own: a check held inside the write
    // lock would outlast the other workstation's patience many times over, while
    // the short writes of a busy machine stay well within it.
    char slow[crypto_pwhash_STRBYTES];
    // 11 is the length of the password. Four times the usual work makes each check slow enough for
    // a write lock held during it to be noticed.
    ASSERT_EQ(crypto_pwhash_str(slow, "GATE7KEEPER", 11, 4 * crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                crypto_pwhash_MEMLIMIT_INTERACTIVE),
              0);
    // The password stays the same and only its hash becomes dearer, so every check of JPRICE from
    // here on is slow.
    s.admin.exec(QStringLiteral("UPDATE Users SET EncryptedPassword = :H WHERE UserName = 'JPRICE'"),
                 {{QStringLiteral("H"), QString::fromLatin1(slow)}});
    auto other = s.site.newWorkstation();
    // Makes a blocked write give up after half a second on either engine. With a longer patience
    // it would simply wait, and the test would see nothing.
    other->exec(testsupport::testEngine() == plat::Engine::SQLite ? QStringLiteral("PRAGMA busy_timeout = 500")
                                                                  : QStringLiteral("SET lock_timeout = '500ms'"));
    std::atomic<bool> checking{true};
    std::thread guesses([&] {
        // Three wrong guesses stay under the limit, so no lock cuts a slow check short.
        for (int i = 0; i < 3; ++i) guessElsewhere(QStringLiteral("WRONG1"));
        // The password change's checks compare with the same costly hash.
        auto session = plat::Session::openPrivate(s.site.address(QStringLiteral("EMPMAST")));
        // Neither routine counts as a login attempt, which is why the count at the end is still 3.
        for (const char *routine : {"fnqv_CheckPassword", "qvsp_CheckPasswordStrength"}) {
            plat::RoutineCall call;
            call.params().add(QStringLiteral("UserName")).value = QStringLiteral("JPRICE");
            call.params().add(QStringLiteral("Password")).value = QStringLiteral("NEWGATE8");
            plat::Routines::call(*session, QLatin1String(routine), call);
        }
        checking = false;
    });
    int writes = 0;
    QStringList failures;
    while (checking) {
        try {
            plat::Transaction tx(*other);
            // Matches no row, as real keys have 22 characters: what matters is that the write gets
            // through, not what it removes.
            other->exec(QStringLiteral("DELETE FROM LoginSessions WHERE LoginSessionKey = 'none'"));
            tx.commit();
            ++writes;
        } catch (const plat::DbError &e) {
            // Collected and not let out, because leaving the loop by an exception would destroy
            // the running thread unjoined and end the program.
            failures << e.message();
        }
        // Short rests spread the writes over the whole time the checks take.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    guesses.join();
    EXPECT_TRUE(failures.isEmpty()) << qPrintable(failures.join(QStringLiteral("; ")));
    // Without a single write the empty list of failures would prove nothing.
    EXPECT_GT(writes, 0);
    EXPECT_EQ(failedLogins(), 3);
}

TEST_F(LoginRoutines, ExpiredPasswordsAreToldOnASuccessfulLogin)
{
    // An expired password does not refuse the login; it is only reported. The age limit itself
    // counts as expired, and one day less does not. A password without a date of change is
    // expired, and so is one changed today when a change is asked for.
    struct Case {
        const char *user;
        QDateTime lastChanged;
        bool changeNow;
        bool expired;
    } cases[] = {
        {"FRESH", kNow.addDays(-QvPasswordHash::kMaxAgeDays + 1), false, false},
        {"AGED", kNow.addDays(-QvPasswordHash::kMaxAgeDays), false, true},
        {"NEVERSET", QDateTime(), false, true},
        {"ASKED", kNow, true, true},
    };
    // Each login belongs to an employee number of its own, from 2001 on.
    int perNo = 2000;
    for (const Case &c : cases) {
        s.addLogin({QLatin1String(c.user), QString::number(++perNo), QStringLiteral("PASSWORD9"), {}, false, true,
                    c.lastChanged, c.changeNow});
        login(QLatin1String(c.user), QStringLiteral("PASSWORD9"));
        EXPECT_EQ(sp->returnValue().toInt(), 1) << c.user;
        EXPECT_EQ(sp->paramByName(QStringLiteral("PasswordExpired")).asBoolean(), c.expired) << c.user;
    }
}

TEST_F(LoginRoutines, LoginHistoryWithoutPasswordOpensASessionForAPrimaryLogin)
{
    // Records a login without giving a password and answers the session key; sp still holds the
    // call for its return value.
    auto record = [&](const QString &user, bool success, bool primary) {
        proc(QStringLiteral("qvsp_WriteLoginHistory"), {{QStringLiteral("UserName"), user},
                                                        {QStringLiteral("Success"), success},
                                                        {QStringLiteral("PrimaryLogin"), primary},
                                                        {QStringLiteral("ModuleName"), QStringLiteral("parlane")},
                                                        {QStringLiteral("ModuleVersion"), QStringLiteral("0.1.0")}});
        return out("LoginSessionKey");
    };
    // An ordinary login first, so there is one session and one checked history row beside those
    // written below.
    login(QStringLiteral("JPRICE"), QStringLiteral("GATE7KEEPER"));
    EXPECT_EQ(record(QStringLiteral("JPRICE"), true, true).size(), 22);
    EXPECT_EQ(sp->returnValue().toInt(), 1);
    // Only a successful primary login opens a session: a secondary one gets no key, and neither
    // does a failed one, even if primary.
    EXPECT_EQ(record(QStringLiteral("JPRICE"), true, false), QString());
    EXPECT_EQ(record(QStringLiteral("JPRICE"), false, true), QString());
    // Two sessions, from the login and the first record. All three records, the failed one
    // included, are in the history as unchecked.
    EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM LoginSessions")), 2);
    EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM LoginHistory WHERE PasswordChecked = 0")), 3);
}

TEST_F(LoginRoutines, PasswordStrengthCheckAndFunctions)
{
    // Each refused password breaks just one rule, so its message can come from no other. SHORT1
    // has 6 characters and ABCDEFGH12345678 has 16, one over the most allowed. XJPRICE99 has the
    // user name inside it, not at its start.
    struct Case {
        QString password;
        QString message;
    } cases[] = {
        {QStringLiteral("NEWGATE8"), QString()},
        {QStringLiteral("SHORT1"), QStringLiteral("The password must be 8 to 15 characters long.")},
        {QStringLiteral("ABCDEFGH12345678"), QStringLiteral("The password must be 8 to 15 characters long.")},
        {QStringLiteral("ALLLETTERS"), QStringLiteral("The password must contain at least one letter and one digit.")},
        {QStringLiteral("12345678"), QStringLiteral("The password must contain at least one letter and one digit.")},
        {QStringLiteral("XJPRICE99"), QStringLiteral("The password must not contain the user name.")},
        {QStringLiteral("GATE7KEEPER"), QStringLiteral("The new password must differ from the current one.")},
    };
    for (const Case &c : cases) {
        proc(QStringLiteral("qvsp_CheckPasswordStrength"),
             {{QStringLiteral("UserName"), QStringLiteral("JPRICE")}, {QStringLiteral("Password"), c.password}});
        EXPECT_EQ(sp->returnValue().toBool(), c.message.isEmpty()) << qPrintable(c.password);
        EXPECT_EQ(out("ErrorMessage"), c.message) << qPrintable(c.password);
    }

    proc(QStringLiteral("fnqv_CheckPassword"),
         {{QStringLiteral("UserName"), QStringLiteral("JPRICE")}, {QStringLiteral("Password"), QStringLiteral("GATE7KEEPER")}});
    EXPECT_TRUE(sp->returnValue().toBool());
    // One letter short of the right password, to show that the whole is compared and not just its
    // beginning.
    proc(QStringLiteral("fnqv_CheckPassword"),
         {{QStringLiteral("UserName"), QStringLiteral("JPRICE")}, {QStringLiteral("Password"), QStringLiteral("GATE7KEEPE")}});
    EXPECT_FALSE(sp->returnValue().toBool());
    // An unknown user answers false, as a wrong password does, and raises no error.
    proc(QStringLiteral("fnqv_CheckPassword"),
         {{QStringLiteral("UserName"), QStringLiteral("NOBODY")}, {QStringLiteral("Password"), QStringLiteral("GATE7KEEPER")}});
    EXPECT_FALSE(sp->returnValue().toBool());

    // The hash carries a random salt, so it cannot be compared with a known text; its kind is read
    // from the prefix and the rest is left to Verify().
    proc(QStringLiteral("fnqv_EncryptPassword"), {{QStringLiteral("Password"), QStringLiteral("NEWGATE8")}});
    const QString hash = sp->returnValue().toString();
    EXPECT_TRUE(hash.startsWith(QStringLiteral("$argon2id$"))) << qPrintable(hash);
    EXPECT_FALSE(hash.contains(QStringLiteral("NEWGATE8")));
    EXPECT_TRUE(QvPasswordHash::Verify(hash, QStringLiteral("NEWGATE8")));
}
