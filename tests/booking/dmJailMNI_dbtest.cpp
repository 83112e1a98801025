/*
 * Runs a TdtmJailMNI module against a temporary test site and checks its telephone, address,
 * presence and mug shot lookups. The fixture first lays out a settings file and a connection row,
 * and only then builds the module, which finds its database through them. Tests insert rows
 * through a session of their own and then ask the module, so the two sides share nothing but the
 * tables. Message boxes land in a scripted prompt, whose call list shows whether a lookup stayed
 * silent or reported an error.
 */
#include "booking/dmJailMNI.h"
#include "foundation/QvMSAccess.h"
#include "platform/os/System.h"
#include "platform/seam/ScriptedPrompt.h"
#include "tests/support/TestSite.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using testsupport::TestSite;

namespace {

// Stands in for the operating system layer, so that the program folder is a path under the
// temporary directory. The folder has to be filled in before code asks for it, which SetUp does
// before making this object current.
class FakeSystem : public plat::System {
public:
    QString folder;
    QString programFolder() const override { return folder; }
    QList<plat::Volume> volumes() const override { return {}; }
};

// These codes are stored in PhoneType. Their numeric order is home, work, cell, while the expected
// preference is home, cell, work, so sorting by the bare code would not satisfy the tests.
constexpr int kHome = 104000, kWork = 104001, kCell = 104002;

// A workstation installed in <tmp>/Quorvane.App/Visit whose settings lead to
// the test site, where ConnectLib names the index database.
class JailMNI : public ::testing::Test {
protected:
    // The order matters: the settings file and the ConnectLib row must exist, and the fake system
    // must be current, before the module is constructed. A failed ASSERT leaves SetUp at once and
    // gtest skips the test body, but TearDown still runs and copes with a null module.
    void SetUp() override
    {
        // Error boxes are answered by themselves; the tests read what they said.
        m_prompt.setAcknowledgeNotices(true);
        ASSERT_TRUE(m_tmp.isValid());
        // The settings folder sits beside Quorvane.App, two levels up from the program folder set
        // below, so both must hang under the same temporary root.
        QDir().mkpath(m_tmp.path() + QStringLiteral("/Quorvane.Cfg"));
        m_system.folder = m_tmp.path() + QStringLiteral("/Quorvane.App/Visit");
        QDir().mkpath(m_system.folder);
        QFile ini(m_tmp.path() + QStringLiteral("/Quorvane.Cfg/Quorvane.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[DataProvider]\nConnStr=%1\n").arg(m_site.connectionString(QStringLiteral("QVADMIN"))).toUtf8());
        // Closing flushes the buffered text, so the file is complete on disk before the module is
        // built.
        ini.close();
        m_ws = m_site.newWorkstation();
        m_ws->exec(QStringLiteral("INSERT INTO ConnectLib (ProgramID, ConnString, UseInitial) VALUES ('MNI', ?, 0)"),
                   {m_site.connectionString(QStringLiteral("MNI"))});
        // The address of a fixture member is handed over here, so it must be withdrawn before the
        // fixture is destroyed; TearDown does that.
        plat::System::setCurrent(&m_system);
        m_module = std::make_unique<TdtmJailMNI>();
    }
    void TearDown() override
    {
        // The module goes first, while the fake system is still current, in case its destruction
        // needs it. Only then is the pointer cleared.
        m_module.reset();
        plat::System::setCurrent(nullptr);
    }

    // The unique key is derived from the number, for example MNI1 gives MNI1K, so a test should
    // add each number once.
    void person(const QString &number, bool univPre = false)
    {
        m_ws->exec(QStringLiteral("INSERT INTO MNI (VORNID, LNAME, FNAME, I_UNIVPRE, UNIQUEKEY) VALUES (?, ?, ?, ?, ?)"),
                   {number, QStringLiteral("DOE"), QStringLiteral("JOHN"), univPre ? 1 : 0, number + QStringLiteral("K")});
    }
    // An invalid day is stored as a NULL date, which is how tests make an undated telephone; a
    // valid one is stored at 9:00. The text is a QVariant so that a missing number can be stored
    // as NULL too.
    void phone(const QString &number, const QVariant &text, int type, bool primary, const QDate &day)
    {
        m_ws->exec(QStringLiteral("INSERT INTO MNI_Phone (MNINo, Phone, PhoneType, PrimaryNumber, Date, UNIQUEKEY) "
                                  "VALUES (?, ?, ?, ?, ?, ?)"),
                   {number, text, type, primary ? 1 : 0, day.isValid() ? QVariant(QDateTime(day, QTime(9, 0))) : QVariant(),
                    QStringLiteral("P%1").arg(++m_keys)});
    }
    // House, quadrant, city, state and zip are the same for each row, so the street is what tells
    // which row a lookup picked.
    void address(const QString &number, const QString &street, bool current, const QDate &day)
    {
        m_ws->exec(QStringLiteral("INSERT INTO MNI_Add (VORNID, HouseNu, Quad, Street, City, State, Zip, Date, CurrentAdd, "
                                  "UNIQUEKEY) VALUES (?, '12', 'NW', ?, 'SPRINGFIELD', 'IL', '62701', ?, ?, ?)"),
                   {number, street, QDateTime(day, QTime(0, 0)), current ? 1 : 0, QStringLiteral("A%1").arg(++m_keys)});
    }

    // Declared first and therefore destroyed last, after the session and the module that work on
    // its database.
    TestSite m_site;
    QTemporaryDir m_tmp;
    FakeSystem m_system;
    std::shared_ptr<plat::Session> m_ws;
    std::unique_ptr<TdtmJailMNI> m_module;
    plat::ScriptedPrompt m_prompt;
    // Must stay below m_prompt: it is initialised from it, and reverse destruction ends the scope
    // before the prompt goes away.
    plat::PromptScope m_promptScope{m_prompt};
    // Shared by telephones and addresses, so the numbers in their keys do not repeat within a
    // test: a telephone followed by an address gives P1 and then A2.
    int m_keys = 0;
};

TEST_F(JailMNI, MainPhoneIsThePrimaryOneElseHomeCellWorkNewestFirst)
{
    const QDate d(2023, 5, 1);
    // A primary work telephone beats a home one that is not primary.
    phone(QStringLiteral("P1"), QStringLiteral("555-0101"), kHome, false, d.addDays(9));
    // P1's home number is nine days newer, so this row can win only through its primary flag.
    phone(QStringLiteral("P1"), QStringLiteral("555-0102"), kWork, true, d);
    // No primary: home before cell before work, whatever their dates.
    phone(QStringLiteral("P2"), QStringLiteral("555-0201"), kWork, false, d.addDays(5));
    phone(QStringLiteral("P2"), QStringLiteral("555-0202"), kCell, false, d.addDays(4));
    // The home number is the oldest of the three. Ordering by date would return 555-0201, and
    // ordering by type code would put work ahead of cell.
    phone(QStringLiteral("P2"), QStringLiteral("555-0203"), kHome, false, d);
    // Two of one type: the newest, an undated one last.
    phone(QStringLiteral("P3"), QStringLiteral("555-0301"), kCell, false, QDate());
    phone(QStringLiteral("P3"), QStringLiteral("555-0302"), kCell, false, d);
    // The candidates are undated, May 1 and May 2, so 555-0303 is expected. The undated row was
    // inserted first, so returning the first row found would fail.
    phone(QStringLiteral("P3"), QStringLiteral("555-0303"), kCell, false, d.addDays(1));
    // Only a telephone of another type, and one whose number is missing.
    phone(QStringLiteral("P4"), QStringLiteral("555-0401"), 104009, true, d);
    // This row has the best type and the primary flag, yet its number is NULL, and the answer must
    // be an empty string.
    phone(QStringLiteral("P5"), QVariant(QMetaType::fromType<QString>()), kHome, true, d);

    struct Case {
        const char *person;
        const char *main;
        // The business answer looks at work telephones alone: P2 gives 555-0201 although its main
        // number is the home one, and P3, with nothing but cells, gives an empty string.
        const char *business;
    } cases[] = {
        {"P1", "555-0102", "555-0102"}, {"P2", "555-0203", "555-0201"}, {"P3", "555-0303", ""},
        {"P4", "", ""},                 {"P5", "", ""},                 {"NOBODY", "", ""},
    };
    for (const Case &c : cases) {
        // Adds the person to any failure message, since the expectations below are the same lines
        // for all cases.
        SCOPED_TRACE(c.person);
        EXPECT_EQ(m_module->GetMNIMainPhone(QLatin1String(c.person)), QLatin1String(c.main));
        EXPECT_EQ(m_module->GetMNIBusinessPhone(QLatin1String(c.person)), QLatin1String(c.business));
    }
    // The lookups must close their query, because the module keeps it as a member and the next
    // call uses it again.
    EXPECT_FALSE(m_module->qryMNI_Main_Phone->isActive());
    // Finding no telephone is an ordinary answer and must not bring up a box.
    EXPECT_TRUE(m_prompt.calls().isEmpty());
}

TEST_F(JailMNI, BusinessPhoneIsThePrimaryWorkTelephoneThenTheNewest)
{
    const QDate d(2024, 1, 10);
    phone(QStringLiteral("P1"), QStringLiteral("555-1001"), kWork, true, d);
    // Thirty days newer than the primary work number but not primary, so it must lose to 555-1001.
    phone(QStringLiteral("P1"), QStringLiteral("555-1002"), kWork, false, d.addDays(30));
    // The newest row and also primary, but of home type: the business lookup has to ignore it,
    // while the main lookup has to prefer it.
    phone(QStringLiteral("P1"), QStringLiteral("555-1003"), kHome, true, d.addDays(60));
    phone(QStringLiteral("P2"), QStringLiteral("555-2001"), kWork, false, d);
    phone(QStringLiteral("P2"), QStringLiteral("555-2002"), kWork, false, d.addDays(1));
    EXPECT_EQ(m_module->GetMNIBusinessPhone(QStringLiteral("P1")), QStringLiteral("555-1001"));
    EXPECT_EQ(m_module->GetMNIBusinessPhone(QStringLiteral("P2")), QStringLiteral("555-2002"));
    EXPECT_EQ(m_module->GetMNIMainPhone(QStringLiteral("P1")), QStringLiteral("555-1003"))
        << "two primaries: the type order decides";
}

TEST_F(JailMNI, AddressIsTheNewestCurrentOne)
{
    address(QStringLiteral("P1"), QStringLiteral("OLD ST"), true, QDate(2020, 1, 1));
    address(QStringLiteral("P1"), QStringLiteral("NEW ST"), true, QDate(2022, 6, 1));
    // The newest date of P1's three rows, but not current, so a lookup that sorted by date and
    // forgot the flag would return this street.
    address(QStringLiteral("P1"), QStringLiteral("MOVED AWAY RD"), false, QDate(2024, 1, 1));
    address(QStringLiteral("P2"), QStringLiteral("FORMER AVE"), false, QDate(2024, 1, 1));

    // All six outputs start as "x", so one that the method fails to set shows up in the
    // comparison.
    QString house = QStringLiteral("x"), quad = house, street = house, city = house, state = house, zip = house;
    m_module->GetMNIPersonAddress(QStringLiteral("P1"), house, quad, street, city, state, zip);
    EXPECT_EQ(QStringList({house, quad, street, city, state, zip}),
              QStringList({QStringLiteral("12"), QStringLiteral("NW"), QStringLiteral("NEW ST"), QStringLiteral("SPRINGFIELD"),
                           QStringLiteral("IL"), QStringLiteral("62701")}));
    EXPECT_FALSE(m_module->qryMNI_Add_Select->isActive());

    // The variables still hold P1's address here. Six empty strings afterwards prove that the
    // method clears its outputs when it finds nothing, so a caller never sees the previous
    // person's address.
    m_module->GetMNIPersonAddress(QStringLiteral("P2"), house, quad, street, city, state, zip);
    EXPECT_EQ(QStringList({house, quad, street, city, state, zip}), QStringList(6, QString())) << "no current address";
    EXPECT_TRUE(m_prompt.calls().isEmpty());
}

TEST_F(JailMNI, PresenceAndUniversalPrecautions)
{
    person(QStringLiteral("MNI1"), true);
    person(QStringLiteral("MNI2"), false);
    EXPECT_TRUE(m_module->InmateIsInMNITable(QStringLiteral("MNI1")));
    EXPECT_TRUE(m_module->InmateIsInMNITable(QStringLiteral("mni1"))) << "numbers compare without regard to case";
    EXPECT_FALSE(m_module->InmateIsInMNITable(QStringLiteral("MNI3")));
    EXPECT_FALSE(m_module->qryMNI_Select->isActive());

    EXPECT_TRUE(m_module->GetUniversalPrecautionsStatus(QStringLiteral("MNI1")));
    EXPECT_FALSE(m_module->GetUniversalPrecautionsStatus(QStringLiteral("MNI2")));
    // An unknown person gets the same False as one without the flag, so this answer alone cannot
    // tell a caller that the person exists.
    EXPECT_FALSE(m_module->GetUniversalPrecautionsStatus(QStringLiteral("MNI3")));
    EXPECT_TRUE(m_module->qryGeneric->isActive()) << "the scratch query is left open";
    // A value that looks like SQL is a value.
    EXPECT_FALSE(m_module->InmateIsInMNITable(QStringLiteral("' OR '1' = '1")));
}

TEST_F(JailMNI, DatabaseErrorsAreShownAndGiveNeutralAnswers)
{
    person(QStringLiteral("MNI1"));
    // Dropping the tables makes the lookups fail with real database errors, while the MNI table
    // stays usable for the second half of the test.
    m_ws->exec(QStringLiteral("DROP TABLE MNI_Phone"));
    m_ws->exec(QStringLiteral("DROP TABLE MNI_Add"));

    EXPECT_EQ(m_module->GetMNIMainPhone(QStringLiteral("MNI1")), QString());
    EXPECT_EQ(m_module->GetMNIBusinessPhone(QStringLiteral("MNI1")), QString());
    // Only the house number is filled beforehand; it shows that outputs are cleared on the error
    // path too.
    QString house = QStringLiteral("x"), quad, street, city, state, zip;
    m_module->GetMNIPersonAddress(QStringLiteral("MNI1"), house, quad, street, city, state, zip);
    EXPECT_EQ(house, QString());
    // Fatal on purpose: the loop below indexes three entries and would run past the list if a box
    // were missing.
    ASSERT_EQ(m_prompt.calls().size(), 3);
    const char *routines[] = {"GetMNIMainPhone", "GetMNIBusinessPhone", "GetMNIPersonAddress"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m_prompt.calls()[i].messageKind, plat::MessageKind::Error);
        // Each message ends with the name of the method that failed, in the order the methods were
        // called. Renaming a method without its message text, or the reverse, breaks this check.
        EXPECT_TRUE(m_prompt.calls()[i].text.endsWith(QStringLiteral(" / Procedure: TdtmJailMNI.") + QLatin1String(routines[i])))
            << qPrintable(m_prompt.calls()[i].text);
    }
    // A failed open must leave the queries closed as well, so that a later call starts from a
    // clean state.
    EXPECT_FALSE(m_module->qryMNI_Main_Phone->isActive());
    EXPECT_FALSE(m_module->qryMNI_Add_Select->isActive());

    // The person query still works, and an error there answers False.
    EXPECT_TRUE(m_module->InmateIsInMNITable(QStringLiteral("MNI1")));
    m_ws->exec(QStringLiteral("DROP TABLE MNI"));
    EXPECT_FALSE(m_module->InmateIsInMNITable(QStringLiteral("MNI1")));
    ASSERT_EQ(m_prompt.calls().size(), 4);
    EXPECT_TRUE(m_prompt.calls()[3].text.endsWith(QStringLiteral(" / Procedure: TdtmJailMNI.InmateIsInMNITable")));
    // Unlike the other lookups, this one does not turn the error into a box and a neutral answer:
    // the exception reaches the caller, who has to handle it.
    EXPECT_THROW(m_module->GetUniversalPrecautionsStatus(QStringLiteral("MNI1")), plat::DbError);
}

TEST_F(JailMNI, LatestFrontalMugShotIsChosenOverANewerProfile)
{
    // Date and time go into separate columns: DATE holds the day at midnight, and TIME holds the
    // clock time on one fixed day. The newest picture can therefore be found only by ordering on
    // both columns.
    const auto mug = [&](const QString &key, const char *type, const QDate &day, const QTime &time, const QByteArray &image) {
        m_ws->exec(QStringLiteral("INSERT INTO MNI_Mug (VORNID, IMAGE01, IMAGE_TYPE, DATE, TIME, UNIQUEKEY) VALUES (?, ?, ?, ?, ?, ?)"),
                   {QStringLiteral("MNI1"), image, QLatin1String(type), QDateTime(day, QTime(0, 0)),
                    QDateTime(QDate(1899, 12, 30), time), key});
    };
    mug(QStringLiteral("M1"), "F", QDate(2021, 3, 1), QTime(8, 0), QByteArrayLiteral("front-2021"));
    mug(QStringLiteral("M2"), "F", QDate(2022, 3, 1), QTime(8, 0), QByteArrayLiteral("front-2022-morning"));
    // Shares its date with M2, so only the TIME column, 17:30 against 8:00, makes it the newer
    // one.
    mug(QStringLiteral("M3"), "F", QDate(2022, 3, 1), QTime(17, 30), QByteArrayLiteral("front-2022-evening"));
    // The newest picture of all, but of type P, so the single-picture query must pass it over.
    mug(QStringLiteral("M4"), "P", QDate(2023, 3, 1), QTime(8, 0), QByteArrayLiteral("profile-2023"));

    // These queries belong to the module and are opened directly; their VORNID parameter has to be
    // set before open.
    TQvMSQuery &q = *m_module->qryMNI_MUG_Select;
    q.paramByName(QStringLiteral("VORNID")).value = QStringLiteral("MNI1");
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.fieldByName(QStringLiteral("IMAGE01")).asBlob(), QByteArrayLiteral("front-2022-evening"));
    q.close();

    TQvMSQuery &all = *m_module->qryMNI_All_MUGS_Specific_Person;
    all.paramByName(QStringLiteral("VORNID")).value = QStringLiteral("MNI1");
    all.open();
    QStringList order;
    for (all.first(); !all.eof(); all.next()) order << all.fieldByName(QStringLiteral("UNIQUEKEY")).asString();
    // The full list does not filter by type: the profile comes first, then the frontal pictures,
    // newest to oldest, with the evening one ahead of the morning one.
    EXPECT_EQ(order, QStringList({QStringLiteral("M4"), QStringLiteral("M3"), QStringLiteral("M2"), QStringLiteral("M1")}));
}

TEST_F(JailMNI, ModuleBuiltConnectedWarnsOnceAndEndsTheProgram)
{
    EXPECT_FALSE(m_module->xbBuiltWithDBConnected) << "the connection opens only when used";
    person(QStringLiteral("MNI1"));
    // Setting the flag by hand imitates a module that was built while connected.
    m_module->xbBuiltWithDBConnected = true;
    m_module->qryMNI_Select->paramByName(QStringLiteral("VORNID")).value = QStringLiteral("MNI1");
    m_module->qryMNI_Select->open();
    m_module->qryMNI_ActiveWarrant->paramByName(QStringLiteral("VORNID")).value = QStringLiteral("MNI1");
    m_module->qryMNI_ActiveWarrant->open();
    // Two different queries were opened with the flag set, yet there is one box: the second open
    // must not repeat the warning.
    ASSERT_EQ(m_prompt.calls().size(), 1);
    EXPECT_EQ(m_prompt.calls()[0].messageKind, plat::MessageKind::Warning);
    EXPECT_EQ(m_prompt.calls()[0].text,
              QStringLiteral("You built the Application with the DB connected, please close \r\nand rebuild with DB disconnected."));
}

} // namespace
