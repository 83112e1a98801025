/*
 * Runs the property, display text and inmate count methods of TdtmHoldmark against a stored
 * booking site. A test writes its rows with plain SQL through exec(), calls the module or opens
 * one of its datasets, then checks what came out: table values read back, field display texts, or
 * messages caught by m_prompt. PropertyTextsCounts signs an officer in and puts one booking in
 * hand; InmateCounts builds on it with an agency, a TdtmMastCfg and a view that records captions.
 * Rows must be stored before a dataset is opened or reopened, because the display texts are read
 * from the rows it then holds.
 */
#include "booking/dmHoldmark.h"
#include "booking/dmJailMNI.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/QvUniqueID.h"
#include "foundation/dmJAILCFG.h"
#include "foundation/dmMastCfg.h"
#include "platform/db/Value.h"
#include "platform/db/Session.h"
#include "tests/booking/HoldmarkSite.h"

#include <QMap>

using holdmarktest::HoldmarkSite;

namespace {

// A null that still carries the QDateTime type, so it binds as a missing date-time and not as an
// untyped value.
QVariant noTime() { return QVariant(QMetaType::fromType<QDateTime>()); }

// The booking window's tabs and status bar as the counts write them.
class RecordingCountView : public IInmateCountView {
public:
    // Keyed by tab index: a later count overwrites the caption of the same tab, so the map holds
    // the latest text for each.
    void SetTabCaption(int Index, const QString &Caption) override { tabs[Index] = Caption; }
    void SetStatusPanelText(int Index, const QString &Text) override { panels[Index] = Text; }
    void SelectTab(int Index) override { selected = Index; }
    QMap<int, QString> tabs, panels;
    // Stays -1 until SelectTab is called, which no real tab index can be mistaken for.
    int selected = -1;
};

} // namespace

// The officer POFFICER is signed in; booking B24-0001 (P1) is in hand.
class PropertyTextsCounts : public HoldmarkSite {
protected:
    // The base site comes first, then the access module, and only then the booking and the
    // sign-in. m_key keeps the booking's unique key, which DisplayTexts needs to open tblHoldmark.
    // The three members set last are what makes B24-0001 the booking in hand.
    void SetUp() override
    {
        HoldmarkSite::SetUp();
        withAccessModule();
        m_key = store({QStringLiteral("B24-0001"), QStringLiteral("P1"), QStringLiteral("ADAMS"), QStringLiteral("JOHN"), {}});
        TdtmHoldmark &m = module();
        m.SignIn(QStringLiteral("POFFICER"));
        m.xsHMNO = QStringLiteral("B24-0001");
        m.xsHMMNINO = QStringLiteral("P1");
    }
    // toInt() turns a null into 0, so use scalar() directly where null and 0 must be told apart,
    // as location() does for ONLOC.
    int count(const QString &sql, const plat::ParamList &params = {}) { return scalar(sql, params).toInt(); }
    // ONLOC/AVAILABLE of a location ("null" for no count).
    QString location(const QString &code)
    {
        // A location with 3 on it and no room left reads "3/0"; one without a count but available
        // reads "null/1".
        const QVariant onLoc = scalar(QStringLiteral("SELECT ONLOC FROM CFGPROPL WHERE LOCATIONCODE = :C"), {{QStringLiteral("C"), code}});
        return QStringLiteral("%1/%2")
            .arg(onLoc.isNull() ? QStringLiteral("null") : QString::number(onLoc.toInt()))
            .arg(count(QStringLiteral("SELECT AVAILABLE FROM CFGPROPL WHERE LOCATIONCODE = :C"), {{QStringLiteral("C"), code}}));
    }
    // The inserts give no LOCKEY, so the key has to be looked up by code after the row is stored.
    int locKey(const QString &code)
    {
        return count(QStringLiteral("SELECT LOCKEY FROM CFGPROPL WHERE LOCATIONCODE = :C"), {{QStringLiteral("C"), code}});
    }
    // Item n becomes ITEMn with unique key ITEM-n and sort number n, in property record PROP0001
    // of the booking in hand. A released item is stamped 2 June 2024 09:15, well before the test
    // clock's day, so an overwritten stamp would show. A held item gets typed nulls for name and
    // time, and the name argument is then ignored.
    void addItem(int n, bool released = false, const QString &name = {})
    {
        exec(QStringLiteral("INSERT INTO HMPITEMS (PROPITEMNO, PROPITEMInt, PROPERTYNO, BOOKNO, RELEASE, RELEASENAME, ReleasedDateTime, "
                            "UNIQUEKEY) VALUES (:N, :I, 'PROP0001', 'B24-0001', :R, :RN, :RT, :K)"),
             {{QStringLiteral("N"), QStringLiteral("ITEM%1").arg(n)},
              {QStringLiteral("I"), n},
              {QStringLiteral("R"), released ? 1 : 0},
              {QStringLiteral("RN"), released ? QVariant(name) : QVariant(QMetaType::fromType<QString>())},
              {QStringLiteral("RT"), released ? QVariant(QDateTime(QDate(2024, 6, 2), QTime(9, 15))) : noTime()},
              {QStringLiteral("K"), QStringLiteral("ITEM-%1").arg(n)}});
    }
    QString m_key;
};

// Adds and removals keep the count within 0..ALLOW and the availability with it.
TEST_F(PropertyTextsCounts, LocationCountStaysWithinItsCapacity)
{
    // SHELF has room for one more (2 of 3), BIN is empty yet marked unavailable, and NOCOUNT has a
    // capacity but no count.
    exec(QStringLiteral("INSERT INTO CFGPROPL (LOCATIONCODE, LOCATION, ALLOW, ONLOC, AVAILABLE, UNIQUEKEY) VALUES "
                        "('SHELF', 'Shelf A', 3, 2, 1, 'L1'), ('BIN', 'Bin B', 2, 0, 0, 'L2'), ('NOCOUNT', 'Floor', 3, NULL, 1, 'L3')"));
    exec(QStringLiteral("UPDATE CFGPROPL SET ONLOC = NULL WHERE LOCATIONCODE = 'NOCOUNT'"));
    TdtmHoldmark &m = module();
    const int shelf = locKey(QStringLiteral("SHELF"));

    // 2 + 1 = 3 reaches ALLOW, so AVAILABLE drops to 0 along with the addition.
    EXPECT_TRUE(m.AddToNewPropertyLocation(shelf));
    EXPECT_EQ(location(QStringLiteral("SHELF")), QStringLiteral("3/0"));
    EXPECT_FALSE(m.AddToNewPropertyLocation(shelf)) << "a full location takes nothing";
    // This path obeys the same limit: at 3 of 3 the call leaves both values alone.
    m.IncrementContainersInUse(shelf);
    EXPECT_EQ(location(QStringLiteral("SHELF")), QStringLiteral("3/0"));
    // 3 - 1 = 2 is below ALLOW again, which brings AVAILABLE back to 1.
    EXPECT_TRUE(m.SubtractFromLocation(shelf));
    EXPECT_EQ(location(QStringLiteral("SHELF")), QStringLiteral("2/1"));

    // Taking from an empty location still reports success. The count stays at 0, while the flag
    // goes from 0 to 1.
    EXPECT_TRUE(m.SubtractFromLocation(locKey(QStringLiteral("BIN"))));
    EXPECT_EQ(location(QStringLiteral("BIN")), QStringLiteral("0/1")) << "never below empty; available again";

    // A null count means the location is not counted: adding and subtracting both succeed and
    // neither turns the null into a number.
    EXPECT_TRUE(m.AddToNewPropertyLocation(locKey(QStringLiteral("NOCOUNT"))));
    EXPECT_TRUE(m.SubtractFromLocation(locKey(QStringLiteral("NOCOUNT"))));
    EXPECT_EQ(location(QStringLiteral("NOCOUNT")), QStringLiteral("null/1"));
    // A full location is reported through the return value alone, without a message to the user.
    EXPECT_TRUE(m_prompt.calls().isEmpty());

}

// Count and availability change together: a failing availability update leaves the count as it was.
TEST_F(PropertyTextsCounts, LocationCountAndAvailabilityChangeTogether)
{
    exec(QStringLiteral("INSERT INTO CFGPROPL (LOCATIONCODE, LOCATION, ALLOW, ONLOC, AVAILABLE, UNIQUEKEY) VALUES "
                        "('SHELF', 'Shelf A', 3, 2, 1, 'L1')"));
    // Each engine needs its own trigger syntax, but the effect is the same: an update is refused
    // only if it really changes AVAILABLE. The comparisons treat null as a value, so a null flag
    // would not slip past them. An update of ONLOC alone goes through, which is what makes a
    // half-done change possible and worth testing.
    if (m_access.admin.engine() == plat::Engine::PostgreSQL) {
        exec(QStringLiteral("CREATE OR REPLACE FUNCTION refuse_available() RETURNS trigger LANGUAGE plpgsql AS "
                            "$$ BEGIN IF NEW.AVAILABLE IS DISTINCT FROM OLD.AVAILABLE THEN RAISE EXCEPTION 'refused'; END IF; "
                            "RETURN NEW; END $$"));
        exec(QStringLiteral("CREATE TRIGGER refuse_available BEFORE UPDATE ON CFGPROPL FOR EACH ROW EXECUTE FUNCTION refuse_available()"));
    } else {
        exec(QStringLiteral("CREATE TRIGGER refuse_available BEFORE UPDATE OF AVAILABLE ON CFGPROPL "
                            "WHEN NEW.AVAILABLE IS NOT OLD.AVAILABLE BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    }
    TdtmHoldmark &m = module();
    // SHELF must start at 2 of 3 for this to fail: the third container switches AVAILABLE from 1
    // to 0, and that is the change the trigger refuses. An addition that stayed below ALLOW would
    // not alter the flag.
    EXPECT_FALSE(m.AddToNewPropertyLocation(locKey(QStringLiteral("SHELF"))));
    ASSERT_EQ(m_prompt.calls().size(), 1);
    // Only the tail of the message is compared, so the test does not depend on how the engine
    // words the refusal.
    EXPECT_TRUE(m_prompt.last().text.endsWith(QStringLiteral(" Procedure : TdtmHoldmark.AddToNewPropertyLocation")));
    EXPECT_EQ(location(QStringLiteral("SHELF")), QStringLiteral("2/1"));
}

// A second release of the same record marks only the items still held.
TEST_F(PropertyTextsCounts, ReleasingTwiceKeepsTheFirstRelease)
{
    // Two items still held and one released earlier to someone else; the first call may touch only
    // the first two, the second call none.
    addItem(1);
    addItem(2);
    addItem(3, true, QStringLiteral("EARLIER PERSON"));
    TdtmHoldmark &m = module();
    m.GoReleasePropertyItems(QStringLiteral("B24-0001"), QStringLiteral("PROP0001"), QStringLiteral("SMITH ANN"), QStringLiteral("P7"));
    // The clock moves to the next day between the calls, so a second stamping would show in the
    // time as well as in the name.
    m_clock.set(QDateTime(QDate(2024, 6, 16), QTime(11, 30)));
    m.GoReleasePropertyItems(QStringLiteral("B24-0001"), QStringLiteral("PROP0001"), QStringLiteral("JONES BOB"), QStringLiteral("P8"));
    QStringList rows;
    // Sorted by item number so that the rows line up with the expected list.
    QSqlQuery q = m_access.admin.exec(
        QStringLiteral("SELECT RELEASE, RELEASENAME, RELEASETOMNI, ReleasedDateTime FROM HMPITEMS ORDER BY PROPITEMInt"));
    // The time goes through Values::fromDb because the raw column value may differ in form between
    // the engines.
    while (q.next())
        rows << QStringLiteral("%1 %2 %3 %4")
                    .arg(q.value(0).toInt())
                    .arg(q.value(1).toString(), q.value(2).toString(),
                         plat::Values::fromDb(q.value(3), plat::DataType::DateTime).toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    // The first two rows keep the name, number and time of the first call. The double space in the
    // third row is an empty RELEASETOMNI, which addItem() never fills.
    EXPECT_EQ(rows, QStringList({QStringLiteral("1 SMITH ANN P7 2024-06-15 10:00"), QStringLiteral("1 SMITH ANN P7 2024-06-15 10:00"),
                                 QStringLiteral("1 EARLIER PERSON  2024-06-02 09:15")}));
    EXPECT_TRUE(m_prompt.calls().isEmpty());
}

// Only a user with full booking and add-property rights is held to a complete item.
TEST_F(PropertyTextsCounts, IncompleteItemIsToldOnlyToFullAccess)
{
    exec(QStringLiteral("INSERT INTO HMIPROP (BOOKNO, VORNID, PROPERTYNO, PROPERTYInt, UNIQUEKEY) VALUES ('B24-0001', 'P1', 'PROP0001', 1, 'PR1')"));
    addItem(1);
    TdtmHoldmark &m = module();
    // Both datasets are opened on the stored record first; the lambda below can edit qryPropItems
    // only while it stands on ITEM1.
    ReopenWithParam(*m.qryProperty, QStringLiteral("BOOKNO"), QStringLiteral("B24-0001"));
    ReopenWithParam(*m.qryPropItems, QStringLiteral("BookNo;PropertyNo"), QVariantList{QStringLiteral("B24-0001"), QStringLiteral("PROP0001")});
    // Puts the given values into the item without posting them, runs the check and cancels the
    // edit, so each call starts from the stored row again. The answer is "ok" or "no", followed by
    // the last message if one was shown. xsAddProperty is FA throughout, so the booking level
    // alone decides whether the user is held to a complete item.
    auto check = [&](const QString &level, bool cash, int qty, const char *location, const char *group) {
        m.xsHMAccessLevel = level;
        m.xsAddProperty = QStringLiteral("FA");
        m.qryPropItems->edit();
        m.qryPropItems->fieldByName(QStringLiteral("CASH")).setValue(cash);
        m.qryPropItems->fieldByName(QStringLiteral("LOCATION")).setValue(QLatin1String(location));
        m.qryPropItems->fieldByName(QStringLiteral("GROUPID")).setValue(QLatin1String(group));
        // Cleared before each check so that the text returned belongs to this call and not to an
        // earlier one.
        m_prompt.clear();
        const bool ok = m.CheckForCompletePropertyItemInformation(qty, QString());
        m.qryPropItems->cancel();
        return (ok ? QStringLiteral("ok") : QStringLiteral("no")) + (m_prompt.calls().isEmpty() ? QString() : u' ' + m_prompt.last().text);
    };
    // Everything is empty here and the check still passes, because LA is not full access.
    EXPECT_EQ(check(QStringLiteral("LA"), false, 0, "", ""), QStringLiteral("ok"));
    // For a cash item the amount is asked for first, although container, type and quantity are
    // missing too.
    EXPECT_EQ(check(QStringLiteral("FA"), true, 0, "", ""), QStringLiteral("no You must enter a Cash Amount."));
    // From here each refused case leaves out exactly one value, so its message can come only from
    // that gap.
    EXPECT_EQ(check(QStringLiteral("FA"), false, 1, "", "CLOTHES"), QStringLiteral("no You must enter a Container."));
    EXPECT_EQ(check(QStringLiteral("FA"), false, 1, "BIN 4", ""), QStringLiteral("no You must enter an Item Type."));
    EXPECT_EQ(check(QStringLiteral("FA"), false, 0, "BIN 4", "CLOTHES"), QStringLiteral("no You must enter a Quantity."));
    EXPECT_EQ(check(QStringLiteral("FA"), false, 2, "BIN 4", "CLOTHES"), QStringLiteral("ok"));
}

// Durations as whole days, zero times as words, sealed numbers hidden without the right.
TEST_F(PropertyTextsCounts, DisplayTexts)
{
    // Rounded to the nearest day, not cut off: 2.99999 becomes 3 and 12.25 becomes 12.
    EXPECT_EQ(TdtmHoldmark::DaysText(2.99999), QStringLiteral("3d"));
    EXPECT_EQ(TdtmHoldmark::DaysText(12.25), QStringLiteral("12d"));
    EXPECT_EQ(TdtmHoldmark::CellNoText(QVariant(QMetaType::fromType<QString>())), QStringLiteral("NOT ASSIGNED"));
    EXPECT_EQ(TdtmHoldmark::WarrantText(QVariant(true)), QStringLiteral("WAR"));
    EXPECT_EQ(TdtmHoldmark::WarrantText(QVariant(false)), QStringLiteral("N/A"));

    // Midnight on the day used for values that are a time only, so it stands for a zero time and
    // not for a real date.
    const QDateTime zero(plat::Values::timeOnlyDay(), QTime(0, 0));
    exec(QStringLiteral("UPDATE HOLDMARK SET InmateReleaseTime = :Z, InmateTimeServed = 2.99999, InmateTimeWorked = 0.5, RELDATE = :Z"),
         {{QStringLiteral("Z"), zero}});
    TdtmHoldmark &m = module();
    ReopenWithParam(*m.QryHoldmark_SelectOne, QStringLiteral("BookNo"), QStringLiteral("B24-0001"));
    EXPECT_EQ(m.QryHoldmark_SelectOne->fieldByName(QStringLiteral("InmateReleaseTime")).displayText(), QStringLiteral("Unknown/Unsentenced"));
    EXPECT_EQ(m.QryHoldmark_SelectOne->fieldByName(QStringLiteral("InmateTimeServed")).displayText(), QStringLiteral("3d"));
    // 0.5 shows as 0d: a half does not go up here.
    EXPECT_EQ(m.QryHoldmark_SelectOne->fieldByName(QStringLiteral("InmateTimeWorked")).displayText(), QStringLiteral("0d"));
    // The same zero value reads "0" in RELDATE but as words in InmateReleaseTime, so the text
    // depends on the field and not just on the value.
    ReopenWithParam(*m.tblHoldmark, QStringLiteral("BOOKNO;UNIQUEKEY"), QVariantList{QStringLiteral("B24-0001"), m_key});
    EXPECT_EQ(m.tblHoldmark->fieldByName(QStringLiteral("RELDATE")).displayText(), QStringLiteral("0"));
    // A null release time must read the same as a zero one, this time through the main grid's own
    // query.
    exec(QStringLiteral("UPDATE HOLDMARK SET InmateReleaseTime = NULL, RELDATE = NULL"));
    m.qryHoldmark_MainGrid->open();
    ASSERT_FALSE(m.qryHoldmark_MainGrid->isEmpty());
    EXPECT_EQ(m.qryHoldmark_MainGrid->fieldByName(QStringLiteral("InmateReleaseTime")).displayText(), QStringLiteral("Unknown/Unsentenced"));
    // Booked 1 June, today 15 June.
    EXPECT_EQ(m.qryHoldmark_MainGrid->fieldByName(QStringLiteral("daysserve")).asInteger(), 14);

    // A sealed case: the number only with full access to sealed records.
    exec(QStringLiteral("INSERT INTO HMCASE (BOOKNO, VORNID, CASENO, CASEInt, SEAL, CaseLength, UNIQUEKEY) VALUES "
                        "('B24-0001', 'P1', 'CASE0001', 1, 1, 30.0, 'C1'), ('B24-0001', 'P1', 'CASE0002', 2, 0, NULL, 'C2')"));
    // PSUPER holds full access to sealed records; POFFICER does not.
    m_access.addEmployee({QStringLiteral("E200"), QStringLiteral("SUE"), QString(), QStringLiteral("SUPER"), QString(), QString(),
                          QString(), QString(), QString(), QString(), QString()});
    // The login PSUPER leads to employee E200, and the right is granted to that employee number,
    // not to the login.
    m_access.addLogin({QStringLiteral("PSUPER"), QStringLiteral("E200"), QString()});
    m_access.grant(QStringLiteral("E200"), QStringLiteral("JAIL"), QStringLiteral("HOLDMARK"), QStringLiteral("VIEW_SEALED"), QStringLiteral("FA"));
    // Switches the access module to the officer without the right before the first reading of the
    // cases.
    dtmAccess->SetUserName(QStringLiteral("POFFICER"), true);
    auto caseTexts = [&] {
        // Reopened on each call so that the texts are made for the user set just before it.
        ReopenWithParam(*m.qryCases, QStringLiteral("BookNo"), QStringLiteral("B24-0001"));
        QStringList texts;
        for (m.qryCases->first(); !m.qryCases->eof(); m.qryCases->next())
            texts << m.qryCases->fieldByName(QStringLiteral("CASENO")).displayText() + u' ' +
                         m.qryCases->fieldByName(QStringLiteral("CaseLength")).displayText();
        return texts;
    };
    // Sealing hides the number only; the length of 30 days stays readable. A null length gives an
    // empty text, hence the space at the end of the second entry.
    EXPECT_EQ(caseTexts(), QStringList({QStringLiteral("Sealed 30d"), QStringLiteral("CASE0002 ")}));
    dtmAccess->SetUserName(QStringLiteral("PSUPER"), true);
    EXPECT_EQ(caseTexts(), QStringList({QStringLiteral("CASE0001 30d"), QStringLiteral("CASE0002 ")}));
}

// The five tab captions and the status text for the facility in use.
class InmateCounts : public PropertyTextsCounts {
protected:
    // The settings, the connection rows and the agency are stored before TdtmMastCfg is created.
    // The view is attached to the module last, as a plain pointer to a member of this fixture.
    void SetUp() override
    {
        PropertyTextsCounts::SetUp();
        m_access.writeSettings(QStringLiteral("\n[Server]\nServerKey=0TestServerKey00000001\n"));
        // Adds a connection row only for a database not listed yet; the names are compared without
        // regard to case, so no second row appears for a different spelling.
        for (const QString &db : plat::siteDatabases())
            if (scalar(QStringLiteral("SELECT COUNT(*) FROM ConnectLib WHERE UPPER(ProgramID) = UPPER(:P)"), {{QStringLiteral("P"), db}}).toInt() == 0)
                exec(QStringLiteral("INSERT INTO ConnectLib (ProgramID, ConnString, UseInitial) VALUES (:P, :C, 0)"),
                     {{QStringLiteral("P"), db}, {QStringLiteral("C"), m_access.site.connectionString(db)}});
        m_access.addAgency(QStringLiteral("HCS"), QStringLiteral("Harbor County Sheriff"), QStringLiteral("FL"), true);
        m_mastCfg = std::make_unique<TdtmMastCfg>();
        dtmMastCfg = m_mastCfg.get();
        module().InmateCountView = &m_view;
    }
    // The global pointer is cleared first and the object destroyed last, so nothing that runs
    // during the base teardown can reach a destroyed TdtmMastCfg through it.
    void TearDown() override
    {
        dtmMastCfg = nullptr;
        PropertyTextsCounts::TearDown();
        m_mastCfg.reset();
    }
    // A current booking at NORTH with the flags given.
    void north(const QString &bookNo, const char *flags, const char *jurisdiction = "CITY")
    {
        // The person number is made from the booking number (P-B24-0101), so every booking gets a
        // person of its own.
        store({bookNo, QStringLiteral("P-") + bookNo, QStringLiteral("NORTH"), QStringLiteral("INMATE"), {}, QStringLiteral("NORTH")});
        // Each letter in flags sets one column, and a missing letter clears it: "CW" is a
        // weekender who is checked in, "W" one who is out.
        exec(QStringLiteral("UPDATE HOLDMARK SET NAMERELEAS = 0, CHECKEDIN = :C, WEEKENER = :W, FEDERAL = :F, OTHERCOUNTY = :O, "
                            "JURISDICTIONCODE = :J WHERE BOOKNO = :B"),
             {{QStringLiteral("C"), QByteArray(flags).contains('C') ? 1 : 0},
              {QStringLiteral("W"), QByteArray(flags).contains('W') ? 1 : 0},
              {QStringLiteral("F"), QByteArray(flags).contains('F') ? 1 : 0},
              {QStringLiteral("O"), QByteArray(flags).contains('O') ? 1 : 0},
              {QStringLiteral("J"), QLatin1String(jurisdiction)},
              {QStringLiteral("B"), bookNo}});
    }
    // QMap returns its values in key order, so the captions come in tab order however they were
    // written.
    QStringList captions() const { return m_view.tabs.values(); }
    RecordingCountView m_view;
    std::unique_ptr<TdtmMastCfg> m_mastCfg;
};

// Counts two facilities in turn with the same module, so figures left over from the first would
// show up in the second.
TEST_F(InmateCounts, CaptionsOfTheFacilityInUse)
{
    // MAIN: no current inmate there (B24-0001 moves away), two released bookings.
    exec(QStringLiteral("UPDATE HOLDMARK SET FACICODE = 'NORTH', CHECKEDIN = 1, NAMERELEAS = 0, FEDERAL = 0, OTHERCOUNTY = 0, WEEKENER = 0"));
    // No facility is given for these two; the count of 2 under MAIN below relies on where store()
    // puts such a booking.
    for (const char *bookNo : {"B23-0001", "B23-0002"}) {
        HoldmarkSite::Booking b{QLatin1String(bookNo), QStringLiteral("P9"), QStringLiteral("OLD"), QStringLiteral("ONE"), {}};
        b.released = QDateTime(QDate(2024, 1, 2), QTime(8, 0));
        store(b);
    }
    TdtmHoldmark &m = module();
    m.xsFacilityID = QStringLiteral("MAIN");
    // The argument is the tab to select, as the recorded index shows; all five captions are
    // written whichever tab it is.
    m.UpdateTabsInmatesCountCaption(2);
    EXPECT_EQ(captions(), QStringList({QStringLiteral("All Inmates In (0) / Out (0)"), QStringLiteral("Weekenders In (0) / Weekenders Out (0)"),
                                       QStringLiteral("Federal Inmates(0)"), QStringLiteral("Other Jurisdictions Inmates(0)"),
                                       QStringLiteral("Released Inmates(2)")}));
    EXPECT_EQ(m_view.panels.value(4), QStringLiteral("Inmates In Jail [ 0 ]"));
    EXPECT_EQ(m_view.selected, 2);
    EXPECT_EQ(m.xiInmatesOnJail, 0);

    // NORTH: B24-0001 in; in and out weekenders; a federal inmate; two other
    // jurisdictions' inmates, one of them with the agency's own code.
    north(QStringLiteral("B24-0101"), "CW");
    north(QStringLiteral("B24-0102"), "W");
    north(QStringLiteral("B24-0103"), "CF");
    north(QStringLiteral("B24-0104"), "CO", "TPD");
    north(QStringLiteral("B24-0105"), "CO", "HCS");
    // Changing the facility does nothing to the captions until the next update call.
    m.xsFacilityID = QStringLiteral("NORTH");
    m.UpdateTabsInmatesCountCaption(0);
    // In are B24-0001, 0101, 0103, 0104 and 0105, out is 0102. Of the two inmates flagged for
    // another county only the one under TPD counts, since HCS is the agency's own code. The
    // released bookings belong to MAIN, so none show here.
    EXPECT_EQ(captions(), QStringList({QStringLiteral("All Inmates In (5) / Out (1)"), QStringLiteral("Weekenders In (1) / Weekenders Out (1)"),
                                       QStringLiteral("Federal Inmates(1)"), QStringLiteral("Other Jurisdictions Inmates(1)"),
                                       QStringLiteral("Released Inmates(0)")}));
    EXPECT_EQ(m_view.panels.value(4), QStringLiteral("Inmates In Jail [ 5 ]"));
    EXPECT_EQ(m.xiInmatesOnJail, 5);
    EXPECT_TRUE(m_prompt.calls().isEmpty());
}
