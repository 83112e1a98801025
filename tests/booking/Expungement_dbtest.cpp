/*
 * Checks the moving of a booking from its own person to an expungement record of the person index,
 * against a test database and a scripted picker library. A test stores the records with booking(),
 * tells the picker its answer with pick() and starts the expungement; the result, the messages and
 * owners() then show what happened. owners() is the main yardstick: six person numbers in a fixed
 * order, all P1 at the start and again after a refusal or a failure. The picker library hangs on
 * the global handle hMNILinkDll, which pick() loads and TearDown frees.
 */
#include "booking/dmHoldmark.h"
#include "booking/dmJailMNI.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvUniqueID.h"
#include "foundation/utQVLinkDll.h"
#include "tests/booking/HoldmarkSite.h"

#include <QDir>
#include <QFile>
#include <QLibrary>

using holdmarktest::HoldmarkSite;
using holdmarktest::NotingProgress;

// P1's booking B24-0001 in hand, with rows in the tables an expungement
// re-keys, and P1's earlier stay B23-0100. The person index has expungement
// records and ordinary persons; the picker answers as the test says. The
// officer POFFICER has the right EXPUNGEMENT "FA".
class Expungement : public HoldmarkSite {
protected:
    void SetUp() override
    {
        HoldmarkSite::SetUp();
        const QString lib = m_access.tmp.path() + QStringLiteral("/Quorvane.App/Lib");
        QDir().mkpath(lib);
        // The copy gets the name under which pick() asks for it: "MNILib.dll" there, libMNILib.so
        // on disk.
        ASSERT_TRUE(QFile::copy(QString::fromUtf8(PARLANE_SCRIPTED_MNILIB_FILE), lib + QStringLiteral("/libMNILib.so")));
        m_access.writeSettings(QStringLiteral("\n[Paths]\nLibPath=%1/\n").arg(lib));
        withAccessModule();
        m_access.grant(QStringLiteral("E100"), QStringLiteral("JAIL"), QStringLiteral("HOLDMARK"), QStringLiteral("EXPUNGEMENT"),
                       QStringLiteral("FA"));
        m_mni = std::make_unique<TdtmJailMNI>();
        dtmJailMNI = m_mni.get();

        // E1 is the record that passes. The others each miss something or add something: E2 has
        // the word in lower case, E3 has no date of birth, E4 is an ordinary person, and E5 passes
        // but is a child with mug shots.
        indexPerson(QStringLiteral("E1"), QStringLiteral("DOE"), QStringLiteral("JANE"), QStringLiteral("EXPUNGED"), QDate(1970, 1, 1));
        indexPerson(QStringLiteral("E2"), QStringLiteral("DOE"), QStringLiteral("JANE"), QStringLiteral("expunged"), QDate(1970, 1, 1));
        indexPerson(QStringLiteral("E3"), QStringLiteral("EXPUNGEMENT"), QStringLiteral("RECORD"), QString(), QDate());
        indexPerson(QStringLiteral("E4"), QStringLiteral("SMITH"), QStringLiteral("BOB"), QString(), QDate(1980, 5, 5));
        indexPerson(QStringLiteral("E5"), QStringLiteral("EXPUNGE"), QStringLiteral("MINOR"), QString(), QDate(2015, 1, 1));
        // Only E1 has an address; its parts come back joined in PHYSICALADDRESS of the expunged
        // booking.
        exec(QStringLiteral("INSERT INTO MNI_Add (VORNID, HouseNu, Street, City, State, Zip, CurrentAdd, UNIQUEKEY) "
                            "VALUES ('E1', '1', 'MAIN ST', 'TAVARES', 'FL', '32778', 1, 'ADD-E1')"));
        // The two images hold different bytes, so a test can tell from the stored picture which of
        // the shots was taken.
        exec(QStringLiteral("INSERT INTO MNI_Mug (VORNID, IMAGE01, IMAGE_TYPE, DATE, TIME, UNIQUEKEY) VALUES "
                            "('E5', :OLD, 'F', :D1, :T, 'MUG-1'), ('E5', :NEW, 'F', :D2, :T, 'MUG-2')"),
             {{QStringLiteral("OLD"), QByteArray("earliest")},
              {QStringLiteral("NEW"), QByteArray("latest")},
              {QStringLiteral("D1"), QDateTime(QDate(2019, 1, 1), QTime(0, 0))},
              {QStringLiteral("D2"), QDateTime(QDate(2023, 1, 1), QTime(0, 0))},
              {QStringLiteral("T"), QDateTime(plat::Values::timeOnlyDay(), QTime(9, 0))}});
    }
    void TearDown() override
    {
        // Freed before the base tear-down, so that the next test does not start with a handle to a
        // library from this test's folder.
        FreeLinkDll(hMNILinkDll);
        dtmJailMNI = nullptr;
        HoldmarkSite::TearDown();
        m_mni.reset();
    }

    void indexPerson(const QString &vornid, const QString &last, const QString &first, const QString &middle, const QDate &dob)
    {
        // An empty middle name and an invalid date are bound as typed nulls, which is how E3 comes
        // to have no date of birth. The fixed HENRY_TOP 'AA' is what the first test of a
        // successful expungement finds again as "AA/".
        exec(QStringLiteral("INSERT INTO MNI (VORNID, LNAME, FNAME, MNAME, DOB, SEX, WEIGHT, HENRY_TOP, UNIQUEKEY) "
                            "VALUES (:V, :L, :F, :M, :D, 'F', '120', 'AA', :K)"),
             {{QStringLiteral("V"), vornid},
              {QStringLiteral("L"), last},
              {QStringLiteral("F"), first},
              {QStringLiteral("M"), middle.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(middle)},
              {QStringLiteral("D"), dob.isValid() ? QVariant(QDateTime(dob, QTime(0, 0))) : QVariant(QMetaType::fromType<QDateTime>())},
              {QStringLiteral("K"), GetUniqueID()}});
    }
    // The booking and its records; released: the booking row is in HMHISTO.
    void booking(bool released)
    {
        Booking b{QStringLiteral("B24-0001"), QStringLiteral("P1"), QStringLiteral("ADAMS"), QStringLiteral("JOHN"), QStringLiteral("Q")};
        // The inmate's own picture is set so that a test can see it removed or replaced.
        b.picture = QByteArray("own picture");
        if (released) b.released = QDateTime(QDate(2024, 6, 10), QTime(12, 0));
        store(b);
        // There is no WHERE, so this has to run before the earlier stay is stored: with released
        // set, that stay would lie in HMHISTO too and get the same flags.
        exec(QStringLiteral("UPDATE %1 SET SUICIDEW = 1, VIOLENT = 1, SEXOFFENDER = 1").arg(released ? "HMHISTO" : "HOLDMARK"));
        Booking earlier{QStringLiteral("B23-0100"), QStringLiteral("P1"), QStringLiteral("ADAMS"), QStringLiteral("JOHN"), QStringLiteral("Q")};
        earlier.released = QDateTime(QDate(2023, 2, 1), QTime(8, 0));
        store(earlier);
        exec(QStringLiteral("INSERT INTO HMVISIT (INM_BOOKNO, INM_VORNID, VVORNID, LNAME, FNAME, STATUS, UNIQUEKEY) "
                            "VALUES ('B24-0001', 'P1', 'P5', 'EVANS', 'EVE', 1, 'VISIT-1')"));
        // Both stays have a case of the same number and person, so BOOKNO alone tells which of the
        // two rows an expungement may touch.
        for (const char *bookNo : {"B24-0001", "B23-0100"})
            exec(QStringLiteral("INSERT INTO HMCASE (BOOKNO, VORNID, CASENO, CASEInt, UNIQUEKEY) VALUES (:B, 'P1', 'CASE0001', 1, :K)"),
                 {{QStringLiteral("B"), QLatin1String(bookNo)}, {QStringLiteral("K"), GetUniqueID()}});
        exec(QStringLiteral("INSERT INTO HMMOVE (BOOKNO, VORNID, MOVENO, MOVEInt, UNIQUEKEY) VALUES ('B24-0001', 'P1', 'MOV0001', 1, 'MOVE-1')"));
        // The inmate's own person row of an event of his earlier stay.
        exec(QStringLiteral("INSERT INTO HMEVNPER (EVNT_UNIQUEKEY, PERSONTYPE, PERVORNID, LNAME, LINKTOHM, UNIQUEKEY) VALUES ('EV-1', 'I', 'P1', 'ADAMS', 'B23-0100', 'EP-1')"));
        // The booking in hand is named by number and person here; the tests pass neither when they
        // call ExpungmentOfInmate.
        TdtmHoldmark &m = module();
        m.SignIn(QStringLiteral("POFFICER"));
        m.xsHMNO = QStringLiteral("B24-0001");
        m.xsHMMNINO = QStringLiteral("P1");
    }
    void pick(const QString &number)
    {
        // The library is loaded first because the answer is kept inside it; it has to be set again
        // before each run that should pick another record.
        LoadLinkDll(hMNILinkDll, QStringLiteral("MNILib.dll"));
        auto set = reinterpret_cast<void (*)(const char *)>(hMNILinkDll->resolve("ScriptedPick_SetAnswer"));
        // A failed assertion leaves only this function, not the calling test, which would go on
        // without an answer being set.
        ASSERT_NE(set, nullptr);
        set(number.toUtf8().constData());
    }
    // Where P1's rows stand: the booking row, the visitor list, the two cases, the move, the event person.
    QString owners(const char *bookingTable = "HOLDMARK")
    {
        // HMVISIT, HMMOVE and HMEVNPER are read without a condition, which works because booking()
        // puts a single row in each. The booking row is looked for in one table, so a test with a
        // released booking has to pass "HMHISTO".
        return QStringList{scalar(QStringLiteral("SELECT VORNID FROM %1 WHERE BOOKNO = 'B24-0001'").arg(QLatin1String(bookingTable))).toString(),
                           scalar(QStringLiteral("SELECT INM_VORNID FROM HMVISIT")).toString(),
                           scalar(QStringLiteral("SELECT VORNID FROM HMCASE WHERE BOOKNO = 'B24-0001'")).toString(),
                           scalar(QStringLiteral("SELECT VORNID FROM HMCASE WHERE BOOKNO = 'B23-0100'")).toString(),
                           scalar(QStringLiteral("SELECT VORNID FROM HMMOVE")).toString(),
                           scalar(QStringLiteral("SELECT PERVORNID FROM HMEVNPER")).toString()}
            .join(u' ');
    }

    std::unique_ptr<TdtmJailMNI> m_mni;
};

// Only a record named EXPUNGE, EXPUNGED or EXPUNGEMENT (exactly) with a date
// of birth is taken; a refusal changes nothing.
TEST_F(Expungement, TheRecordIsCheckedBeforeAnythingChanges)
{
    booking(false);
    struct Row {
        const char *picked;
        const char *message;
    };
    // E2 and E4 fail on the name, E3 has the right last name and fails on the date of birth, so it
    // gets a message of its own. The empty answer stands for a picker closed without a choice.
    const QList<Row> rows = {
        {"E2", "You need to be sure you expunge inmate with an MNI expungement record.  Please select another record."},
        {"E4", "You need to be sure you expunge inmate with an MNI expungement record.  Please select another record."},
        {"E3", "You need to be sure you expunge inmate with an MNI expungement record that have a Date of Birth.  Please select another "
               "record or update and retry the selected record from the MNI."},
        {"", "Expungement canceled by user."},
    };
    for (const Row &r : rows) {
        // The messages are compared as a whole list, so those of the row before have to go first.
        m_prompt.clear();
        pick(QLatin1String(r.picked));
        EXPECT_FALSE(module().ExpungmentOfInmate(QString()));
        EXPECT_EQ(m_prompt.texts(), QStringList{QLatin1String(r.message)}) << r.picked;
        EXPECT_EQ(owners(), QStringLiteral("P1 P1 P1 P1 P1 P1")) << r.picked;
    }
    // Without the right the picker is not even shown.
    m_access.addEmployee({QStringLiteral("E200"), QStringLiteral("LEE"), QString(), QStringLiteral("CLERK"), QString(), QString(),
                          QString(), QString(), QString(), QString(), QString()});
    // The clerk is a known employee with a login and is given no right to expunge, unlike POFFICER
    // in SetUp.
    m_access.addLogin({QStringLiteral("LCLERK"), QStringLiteral("E200"), QString()});
    module().SignIn(QStringLiteral("LCLERK"));
    m_prompt.clear();
    // E1 would be accepted, so the refusal can only come from the missing right.
    pick(QStringLiteral("E1"));
    EXPECT_FALSE(module().ExpungmentOfInmate(QString()));
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("You do not have the right to expunge an inmate's records.")});
    EXPECT_EQ(owners(), QStringLiteral("P1 P1 P1 P1 P1 P1"));
}

// The middle name EXPUNGED is enough. The booking's rows take the record's
// number and identity; the inmate's event person rows change in every
// booking, the other tables only in the booking in hand.
TEST_F(Expungement, TheBookingGoesToTheExpungementRecord)
{
    booking(false);
    pick(QStringLiteral("E1"));
    EXPECT_TRUE(module().ExpungmentOfInmate(QString()));
    // The fourth number stays P1 because it is the case of the earlier stay B23-0100. The sixth
    // belongs to that stay as well and still becomes E1, since event persons are changed by person
    // and not by booking.
    EXPECT_EQ(owners(), QStringLiteral("E1 E1 E1 P1 E1 E1"));
    // The two CASE expressions turn a null into 1, so a removed picture and image type can be
    // compared as text with the other columns.
    QSqlQuery q = m_access.admin.exec(QStringLiteral(
        "SELECT LNAME, MNAME, SUICIDEW, VIOLENT, SEXOFFENDER, CASE WHEN INMPICTURE IS NULL THEN 1 ELSE 0 END, "
        "CASE WHEN IMAGE_TYPE IS NULL THEN 1 ELSE 0 END, PHYSICALADDRESS, ADULT, JUVENILE, HENRY "
        "FROM HOLDMARK WHERE BOOKNO = 'B24-0001'"));
    ASSERT_TRUE(q.next());
    QStringList row;
    for (int i = 0; i < 11; ++i) row << q.value(i).toString();
    // The three warning flags set by booking() are back to 0. E1 has no mug shot, so the picture
    // and its type are null and not the inmate's own. Born in 1970, the record makes the booking
    // an adult's, hence 1 and then 0. The two spaces after the house number belong to the expected
    // text.
    EXPECT_EQ(row.join(u'|'), QStringLiteral("DOE|EXPUNGED|0|0|0|1|1|1  MAIN ST TAVARES FL 32778|1|0|AA/"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT LNAME FROM HMEVNPER")).toString(), QStringLiteral("DOE"));
    // One log row keeps both numbers, the old one in KEY2 and the new one in KEY3.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE EVENT = 21 AND KEY1 = 'B24-0001' AND KEY2 = 'P1' AND KEY3 = 'E1'"))
                  .toInt(),
              1);
}

// A released booking is expunged through HMHISTO and takes the record's
// earliest frontal mug shot; a record under 18 makes it a juvenile's.
TEST_F(Expungement, AReleasedBookingIsExpungedThroughTheHistory)
{
    booking(true);
    pick(QStringLiteral("E5"));
    EXPECT_TRUE(module().ExpungmentOfInmate(QString()));
    // The booking row is now in HMHISTO, but the rows in the other tables change just as they do
    // for a current booking.
    EXPECT_EQ(owners("HMHISTO"), QStringLiteral("E5 E5 E5 P1 E5 E5"));
    // E5 has shots of 2019 and 2023; the one of 2019 replaces "own picture".
    EXPECT_EQ(scalar(QStringLiteral("SELECT INMPICTURE FROM HMHISTO WHERE BOOKNO = 'B24-0001'")).toByteArray(), QByteArray("earliest"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT ADULT || '/' || JUVENILE FROM HMHISTO WHERE BOOKNO = 'B24-0001'")).toString(), QStringLiteral("0/1"));
    // The earlier stay lies in the same table and belonged to the same person, so this shows that
    // the booking row is chosen by booking number.
    EXPECT_EQ(scalar(QStringLiteral("SELECT VORNID FROM HMHISTO WHERE BOOKNO = 'B23-0100'")).toString(), QStringLiteral("P1"));
}

// A table that cannot be written half-way down the list (it is gone) ends
// the expungement with every table as it was.
TEST_F(Expungement, AFailureHalfWayChangesNothing)
{
    booking(false);
    // The table is dropped after booking() has stored its rows, so the failure comes from the
    // expungement itself.
    exec(QStringLiteral("DROP TABLE HMMEDLAB"));
    pick(QStringLiteral("E1"));
    EXPECT_FALSE(module().ExpungmentOfInmate(QString()));
    ASSERT_FALSE(m_prompt.calls().isEmpty());
    // Only the end of the message is compared; the part before it is left open.
    EXPECT_TRUE(m_prompt.last().text.endsWith(QStringLiteral(" / Procedure: TdtmHoldmark.ExpugmentOfInmate")));
    // HMVISIT comes first in the list of tables, before HMMEDLAB, so its row had already been
    // rewritten when the failure came. P1 in the second place therefore shows that finished steps
    // are taken back too.
    EXPECT_EQ(owners(), QStringLiteral("P1 P1 P1 P1 P1 P1"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT LNAME FROM HOLDMARK WHERE BOOKNO = 'B24-0001'")).toString(), QStringLiteral("ADAMS"));
    // The log entry of a successful expungement must be missing as well.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE EVENT = 21")).toInt(), 0);
}

// The expungement's window names each table as it is re-keyed and is closed
// before any message: after success, after a record that is not in the
// person index and after a table that fails half-way down the list.
TEST_F(Expungement, ProgressWindowNamesEachTableAndClosesOnEveryPath)
{
    booking(false);
    // The object notes the window's texts, steps and closing as plain strings, in the order in
    // which they happen.
    NotingProgress &progress = watchProgress();
    const QString shown = QStringLiteral("show Please Wait While Expungement Of Inmate Is Completed...|Initializing...|35/0/1");
    const QString validating = QStringLiteral("text Validating Data Structure ");
    const QString table = QStringLiteral("text Expungment Of Inmate Record On Table ");
    // Each table's text and step, from the first of the list to the named one.
    const auto tablesUntil = [&](const QString &last) {
        QStringList events;
        // The list is read from the module, so the expected events follow its order. An empty name
        // marks its end; with an empty last, no name matches and the loop runs to that mark.
        for (const QString &name : module().aTablesToBeExpungment) {
            if (name.isEmpty()) break;
            events << table + name << QStringLiteral("step x1");
            if (name == last) break;
        }
        return events;
    };
    const QStringList validated{shown, validating + u'1', validating + u'2', validating + u'3', validating + u'4'};

    // Called directly, past the picker and its checks, since no picked record could otherwise be
    // missing from the person index. The run ends in the first of the four validating steps.
    EXPECT_FALSE(module().GoExpungeInmateRecords(QStringLiteral("NOBODY")));
    EXPECT_EQ(progress.summary(), (QStringList{shown, validating + u'1', QStringLiteral("close")}));
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("Process Abort, MNI No not found on MNI table")});

    progress.clear();
    // Renamed rather than dropped, so that the table can be put back for the successful run below.
    exec(QStringLiteral("ALTER TABLE HMMEDLAB RENAME TO HMMEDLAB_AWAY"));
    pick(QStringLiteral("E1"));
    EXPECT_FALSE(module().ExpungmentOfInmate(QString()));
    // HMMEDLAB is named and stepped before its update fails, so it is the last table in the
    // expected events, and nothing but the closing follows.
    EXPECT_EQ(progress.summary(), validated + tablesUntil(QStringLiteral("HMMEDLAB")) + QStringList{QStringLiteral("close")});
    EXPECT_EQ(owners(), QStringLiteral("P1 P1 P1 P1 P1 P1"));
    exec(QStringLiteral("ALTER TABLE HMMEDLAB_AWAY RENAME TO HMMEDLAB"));

    progress.clear();
    pick(QStringLiteral("E1"));
    EXPECT_TRUE(module().ExpungmentOfInmate(QString()));
    const QStringList all = tablesUntil(QString());
    // Each table gives two events, a text and a step, so 60 events are 30 tables. Index 58 is then
    // the text of the thirtieth table, HMHISTO, and 59 its step. A change to the list of tables
    // has to be followed here.
    ASSERT_EQ(all.size(), 60);
    EXPECT_EQ(all.first(), table + QStringLiteral("HMVISIT"));
    EXPECT_EQ(all.at(58), table + QStringLiteral("HMHISTO"));
    EXPECT_EQ(progress.summary(), validated + all + QStringList({QStringLiteral("text Expungment Completed"), QStringLiteral("close")}));
    // The messages were not cleared between the three runs, so only the last one is compared.
    EXPECT_EQ(m_prompt.texts().last(), QStringLiteral("Expungment Completed"));
    EXPECT_FALSE(progress.Showing());
    // Counts messages that came up while the window was still open, over the runs noted by this
    // object.
    EXPECT_EQ(progress.messagesWhileShown, 0);
}
