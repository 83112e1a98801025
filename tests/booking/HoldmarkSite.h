/*
 * Sets up the desk that booking tests run on: a test site's databases, a clock that stands still,
 * a prompt with scripted answers, and the modules built on them. SetUp only writes connection rows
 * and readies the prompt; a test then adds people, bookings or settings, and the booking module is
 * made at the first call of module(). Rows are stored and checked through the site's admin
 * session, beside the module under test. TearDown takes the modules down in order, so a derived
 * fixture that overrides SetUp or TearDown must call the base method too.
 */
#pragma once

#include "booking/dmHoldmark.h"
#include "foundation/dmAccess.h"
#include "platform/db/Session.h"
#include "platform/os/Clock.h"
#include "platform/seam/ScriptedPrompt.h"
#include "tests/booking/NotingProgress.h"
#include "tests/foundation/AccessSite.h"

#include <QSqlQuery>
#include <functional>
#include <memory>
#include <utility>

namespace holdmarktest {

// A prompt that lets another workstation act while the officer reads the
// first question (then answers as scripted): a state read before the
// question changes before the write.
class MeanwhilePrompt : public plat::ScriptedPrompt {
public:
    // Runs once per assignment; while it is empty the prompt only answers as scripted.
    std::function<void()> meanwhile;
    plat::Button message(plat::MessageKind kind, const QString &text, const QList<plat::Button> &buttons, plat::Button defaultButton,
                         const QString &caption) override
    {
        // The exchange empties meanwhile before the call, so the action runs for the first
        // question only, even if it raises a question itself. It finishes before the scripted
        // answer is given, so its write lands between the caller's read and the caller's next
        // step.
        if (const std::function<void()> act = std::exchange(meanwhile, {})) act();
        return ScriptedPrompt::message(kind, text, buttons, defaultButton, caption);
    }
};

// A desk's workstation on a test site: the settings file, the program
// connections (JAIL and MNI besides the access module's), a clock standing at
// 15 June 2024 10:00, a scripted prompt, and helpers that store bookings.
class HoldmarkSite : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char *program : {"JAIL", "MNI"})
            m_access.admin.exec(QStringLiteral("INSERT INTO ConnectLib (ProgramID, ConnString, UseInitial) VALUES (:P, :C, 0)"),
                                {{QStringLiteral("P"), QLatin1String(program)},
                                 {QStringLiteral("C"), m_access.site.connectionString(QLatin1String(program))}});
        m_prompt.setAcknowledgeNotices(true);
    }
    void TearDown() override
    {
        // The booking module goes first, while the access module still exists. dtmAccess is
        // cleared before its object is destroyed, so the global is not left pointing at a dead
        // module.
        m_module.reset();
        dtmAccess = nullptr;
        m_accessModule.reset();
    }

    TdtmHoldmark &module()
    {
        // Made late so that a test can write settings, logins and connection rows first. Later
        // calls return the same object, and the reference holds until TearDown.
        if (!m_module) m_module = std::make_unique<TdtmHoldmark>();
        return *m_module;
    }
    // The booking module's progress window noted in m_progress, with the
    // prompt's messages counted while it is up.
    NotingProgress &watchProgress()
    {
        m_progress.messageCount = [this] { return m_prompt.texts().size(); };
        // The module gets a plain pointer; m_progress is a member of the fixture and outlives the
        // module, which TearDown destroys.
        module().HoldmarkProgress = &m_progress;
        return m_progress;
    }
    // The access module with one officer and his login, made before the booking module.
    void withAccessModule()
    {
        m_access.addEmployee({QStringLiteral("E100"), QStringLiteral("PAT"), QString(), QStringLiteral("OFFICER"), QString(),
                              QString(), QString(), QString(), QString(), QString(), QString()});
        m_access.addLogin({QStringLiteral("POFFICER"), QStringLiteral("E100"), QString()});
        m_accessModule = std::make_unique<TdtmAccess>();
        dtmAccess = m_accessModule.get();
    }

    // Every database of the site in ConnectLib, for the modules that connect to more than JAIL and MNI.
    void connectEveryDatabase()
    {
        // The count ignores case, so JAIL and MNI, which SetUp has added, get no second row, and
        // calling this again adds nothing.
        for (const QString &db : plat::siteDatabases())
            if (scalar(QStringLiteral("SELECT COUNT(*) FROM ConnectLib WHERE UPPER(ProgramID) = UPPER(:P)"), {{QStringLiteral("P"), db}}).toInt() == 0)
                exec(QStringLiteral("INSERT INTO ConnectLib (ProgramID, ConnString, UseInitial) VALUES (:P, :C, 0)"),
                     {{QStringLiteral("P"), db}, {QStringLiteral("C"), m_access.site.connectionString(db)}});
    }

    struct Booking {
        // A null middle name is stored as NULL, an empty but non-null one as an empty string.
        QString bookNo, vornid, last, first, middle;
        QString facility = QStringLiteral("MAIN");
        QDate bookDate = QDate(2024, 6, 1);
        QVariant adult = 1, juvenile = 0;
        // An invalid date is stored as NULL.
        QDate dob = QDate(1990, 1, 1);
        int observation = 0; // 1 close, 2 high, 3 low
        QByteArray picture;
        QDateTime released; // HMHISTO when valid
    };
    // Stores one row and returns its new UNIQUEKEY. A valid released sends the row to HMHISTO with
    // the release columns filled; otherwise it goes to HOLDMARK with the release date and time
    // null. Day and time are kept apart: a release on 10 June 2024 at 08:15 gives RELDATE 10 June
    // at midnight and RELTIME 08:15 on the time-only day. InmateTimeServed is 2.5 for any release,
    // whatever the dates.
    QString store(const Booking &b)
    {
        const QString key = GetUniqueID();
        const bool released = b.released.isValid();
        // A null that still carries its type, so the column is bound as a missing date and time.
        const QVariant noTime(QMetaType::fromType<QDateTime>());
        m_access.admin.exec(
            QStringLiteral("INSERT INTO %1 (BOOKNO, VORNID, LNAME, FNAME, MNAME, FACICODE, FACILITY, BOOKDATE, BOOKTIME, ADULT, "
                           "JUVENILE, DOB, CLOSEOBSERVATION, HIGHOBSERVATION, LOWOBSERVATION, INMPICTURE, NAMERELEAS, RELDATE, "
                           "RELTIME, InmateTimeServed, UNIQUEKEY) VALUES (:B, :V, :L, :F, :M, :FC, :FD, :BD, :BT, :A, :J, :DOB, "
                           ":CO, :HO, :LO, :PIC, :NR, :RD, :RT, :TS, :K)")
                .arg(released ? QStringLiteral("HMHISTO") : QStringLiteral("HOLDMARK")),
            {{QStringLiteral("B"), b.bookNo},
             {QStringLiteral("V"), b.vornid},
             {QStringLiteral("L"), b.last},
             {QStringLiteral("F"), b.first},
             {QStringLiteral("M"), b.middle.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(b.middle)},
             {QStringLiteral("FC"), b.facility},
             {QStringLiteral("FD"), b.facility == u"MAIN" ? QStringLiteral("Main Jail") : QStringLiteral("North Annex")},
             {QStringLiteral("BD"), QDateTime(b.bookDate, QTime(0, 0))},
             {QStringLiteral("BT"), QDateTime(plat::Values::timeOnlyDay(), QTime(14, 30))},
             {QStringLiteral("A"), b.adult},
             {QStringLiteral("J"), b.juvenile},
             {QStringLiteral("DOB"), b.dob.isValid() ? QVariant(QDateTime(b.dob, QTime(0, 0))) : noTime},
             {QStringLiteral("CO"), b.observation == 1 ? 1 : 0},
             {QStringLiteral("HO"), b.observation == 2 ? 1 : 0},
             {QStringLiteral("LO"), b.observation == 3 ? 1 : 0},
             {QStringLiteral("PIC"), b.picture.isEmpty() ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(b.picture)},
             {QStringLiteral("NR"), released ? 1 : 0},
             {QStringLiteral("RD"), released ? QVariant(QDateTime(b.released.date(), QTime(0, 0))) : noTime},
             {QStringLiteral("RT"), released ? QVariant(QDateTime(plat::Values::timeOnlyDay(), b.released.time())) : noTime},
             {QStringLiteral("TS"), released ? QVariant(2.5) : QVariant(QMetaType::fromType<double>())},
             {QStringLiteral("K"), key}});
        return key;
    }
    void person(const QString &vornid, const QString &last, const QString &first, bool warrant = false)
    {
        m_access.admin.exec(QStringLiteral("INSERT INTO MNI (VORNID, LNAME, FNAME, WARACT, UNIQUEKEY) VALUES (:V, :L, :F, :W, :K)"),
                            {{QStringLiteral("V"), vornid},
                             {QStringLiteral("L"), last},
                             {QStringLiteral("F"), first},
                             {QStringLiteral("W"), warrant ? 1 : 0},
                             {QStringLiteral("K"), GetUniqueID()}});
    }
    QVariant scalar(const QString &sql, const plat::ParamList &params = {}) { return m_access.admin.scalar(sql, params); }
    void exec(const QString &sql, const plat::ParamList &params = {}) { m_access.admin.exec(sql, params); }
    // Every write of that kind ("UPDATE", "INSERT", "DELETE") to the table fails.
    void refuse(const QString &table, const QString &kind = QStringLiteral("UPDATE"))
    {
        // Kind and table make the name, as in Refuse_UPDATE_HOLDMARK, so several kinds can be
        // refused on one table. Refusing the same pair twice without allow() between fails,
        // because the trigger already exists.
        const QString name = QStringLiteral("Refuse_%1_%2").arg(kind, table);
        if (m_access.admin.engine() == plat::Engine::PostgreSQL) {
            // The triggers share this function, hence the OR REPLACE. They fire per row, so a
            // statement that touches no row still passes.
            exec(QStringLiteral("CREATE OR REPLACE FUNCTION refuse_write() RETURNS trigger LANGUAGE plpgsql AS "
                                "$$ BEGIN RAISE EXCEPTION 'row locked for audit'; END $$"));
            exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW EXECUTE FUNCTION refuse_write()").arg(name, kind, table));
        } else {
            // For MNI the name becomes MNI.Refuse_UPDATE_MNI. ABORT undoes the failed statement
            // but leaves an open transaction open.
            exec(QStringLiteral("CREATE TRIGGER %1%2 BEFORE %3 ON %4 BEGIN SELECT RAISE(ABORT, 'row locked for audit'); END")
                     .arg(sqliteSchema(table), name, kind, table));
        }
    }
    void allow(const QString &table, const QString &kind = QStringLiteral("UPDATE"))
    {
        // Must be built as in refuse(), from the same table and kind; dropping a trigger that does
        // not exist is itself an error.
        const QString name = QStringLiteral("Refuse_%1_%2").arg(kind, table);
        if (m_access.admin.engine() == plat::Engine::PostgreSQL)
            exec(QStringLiteral("DROP TRIGGER %1 ON %2").arg(name, table));
        else
            exec(QStringLiteral("DROP TRIGGER %1%2").arg(sqliteSchema(table), name));
    }
    // SQLite keeps a trigger in the database of its table: the person index is attached.
    static QString sqliteSchema(const QString &table) { return table.compare(u"MNI", Qt::CaseInsensitive) == 0 ? QStringLiteral("MNI.") : QString(); }

    accesstest::AccessSite m_access;
    plat::FixedClock m_clock{QDateTime(QDate(2024, 6, 15), QTime(10, 0))};
    // Built from m_clock, which must therefore be declared above it; the same holds for
    // m_promptScope and m_prompt.
    plat::ClockScope m_clockScope{m_clock};
    plat::ScriptedPrompt m_prompt;
    NotingProgress m_progress;
    plat::PromptScope m_promptScope{m_prompt};
    std::unique_ptr<TdtmAccess> m_accessModule;
    std::unique_ptr<TdtmHoldmark> m_module;
};

} // namespace holdmarktest
