/*
 * Runs a holdmark module against a test database and checks what its methods leave in the victim,
 * visitor, disposition and movement tables and on the booking. The Victims fixture seeds one
 * booking, opens it in the module and replaces the two places where an officer would choose:
 * pick() fixes the person that the picker library returns, and ChoosingList answers lookup lists.
 * Both must be set before the method under test is called. Message texts and button answers go
 * through m_prompt, which a test clears before it compares a whole list of texts. Results are
 * mostly read back with SQL, so they show what was stored and not just what a dataset holds. The
 * expected values take 15 June 2024 as today.
 */
#include "booking/dmHoldmark.h"
#include "booking/dmJailMNI.h"
#include "foundation/QvConfigInfo.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvUniqueID.h"
#include "foundation/dmJAILCFG.h"
#include "foundation/utQVLinkDll.h"
#include "platform/seam/LookupDialog.h"
#include "tests/booking/HoldmarkSite.h"

#include <QDir>
#include <QFile>
#include <QLibrary>

using holdmarktest::HoldmarkSite;
using plat::Button;

namespace {

// A lookup list as an officer uses it: the row whose field holds the value
// chosen, or Cancel when nothing is to be chosen. Queued choices go first.
class ChoosingList : public plat::LookupDialog {
public:
    // Column that the choice is compared with. It must exist in the list being shown, so the
    // facility test changes it to FACILITYID.
    QString field = QStringLiteral("RELATIONSHIP");
    // Used whenever the queue is empty, and stays in force for later lists. Empty means Cancel.
    QString choose;
    // Answers for lists shown one after another, each used once.
    QStringList queued;
    // Counts cancelled lists too, so 0 proves that no list was opened at all.
    int shown = 0;
    QString caption;

    // Accepts or cancels by the chosen value alone, without asking whether a row matched: a value
    // that is in no row gives an accepted result with nothing selected. Field values are trimmed
    // before the comparison, so a padded column still matches, but the choice itself must be
    // written without padding.
    Result execute(plat::Dataset &rows, const plat::LookupRequest &request) override
    {
        ++shown;
        caption = request.caption;
        // Once the queue is used up the answer falls back to choose. With NODESC and WEST queued
        // and choose empty, a third list would be cancelled, so a method that keeps asking still
        // comes to an end.
        const QString value = queued.isEmpty() ? choose : queued.takeFirst();
        Result result;
        result.accepted = !value.isEmpty();
        // Runs through the whole list without stopping at the first match, so rows sharing the
        // value are all selected.
        for (rows.first(); !rows.eof(); rows.next())
            if (rows.fieldByName(field).asString().trimmed() == value) result.selected << rows.bookmark();
        return result;
    }
};

// Midnight at the start of the day, for columns and results that are compared as whole days.
QDateTime day(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)); }

} // namespace

// P1 (B24-0001) is in hand; P5 is on his visitor list; the person index knows
// P5, P6 and P7. The person picker is a library that answers as the test says.
class Victims : public HoldmarkSite {
protected:
    // The order matters: the base fixture comes first because the library goes below its temporary
    // directory, and the library path is in the settings before the access module is set up. The
    // booking is stored before the module opens it, since its key is needed for that.
    void SetUp() override
    {
        HoldmarkSite::SetUp();
        const QString lib = m_access.tmp.path() + QStringLiteral("/Quorvane.App/Lib");
        QDir().mkpath(lib);
        // A failed copy ends SetUp here, and the test body is then not run. QFile::copy does not
        // overwrite, so the directory must not hold the file yet.
        ASSERT_TRUE(QFile::copy(QString::fromUtf8(PARLANE_SCRIPTED_MNILIB_FILE), lib + QStringLiteral("/libMNILib.so")));
        m_access.writeSettings(QStringLiteral("\n[Paths]\nLibPath=%1/\n").arg(lib));
        withAccessModule();

        Booking b{QStringLiteral("B24-0001"), QStringLiteral("P1"), QStringLiteral("ADAMS"), QStringLiteral("JOHN"), QStringLiteral("Q")};
        b.picture = QByteArray("\xff\xd8old");
        m_key = store(b);
        person(QStringLiteral("P1"), QStringLiteral("ADAMS"), QStringLiteral("JOHN"));
        person(QStringLiteral("P5"), QStringLiteral("EVANS"), QStringLiteral("EVE"));
        person(QStringLiteral("P6"), QStringLiteral("FOX"), QStringLiteral("FRED"));
        person(QStringLiteral("P7"), QStringLiteral("GRAY"), QStringLiteral("GUS"));
        // P5 is the only person who starts on the visitor list, with STATUS 1. The ban test uses
        // STATUS 2 for its bans.
        exec(QStringLiteral("INSERT INTO HMVISIT (INM_BOOKNO, INM_VORNID, VVORNID, LNAME, FNAME, STATUS, UNIQUEKEY) "
                            "VALUES ('B24-0001', 'P1', 'P5', 'EVANS', 'EVE', 1, 'VISIT-P5')"));
        exec(QStringLiteral("INSERT INTO CFGRELATIONSHIP (RELATIONSHIP, UNIQUEKEY) VALUES ('FRIEND', 'REL1'), ('SPOUSE', 'REL2')"));

        m_mni = std::make_unique<TdtmJailMNI>();
        // The global is only a borrowed pointer; the fixture owns the object and has to clear the
        // global again in TearDown.
        dtmJailMNI = m_mni.get();
        m_jailCfg = std::make_unique<TdtmJAILCFG>();
        dtmJAILCFG = m_jailCfg.get();
        TdtmHoldmark &m = module();
        m.SignIn(QStringLiteral("POFFICER"));
        // The values are given in the order of the column names, booking number first and then the
        // key.
        ReopenWithParam(*m.tblHoldmark, QStringLiteral("BOOKNO;UNIQUEKEY"), QVariantList{QStringLiteral("B24-0001"), m_key});
        // From here on the module is given by hand the state its methods work with: the booking,
        // the inmate, the table in use and the case. Tests override single fields after this.
        m.xsHMNO = QStringLiteral("B24-0001");
        m.xsHMMNINO = QStringLiteral("P1");
        m.xsJailTableInUse = m.tblHoldmark;
        m.xsHMCASENO = QStringLiteral("CASE0001");
        m.SetVictimsWhere(m.xsHMNO);
    }
    // The globals are cleared first, so nothing can reach the two modules through them during the
    // teardown. The objects themselves are released last and so still exist while the base fixture
    // closes down.
    void TearDown() override
    {
        dtmJailMNI = nullptr;
        dtmJAILCFG = nullptr;
        FreeLinkDll(hMNILinkDll);
        HoldmarkSite::TearDown();
        m_jailCfg.reset();
        m_mni.reset();
    }
    // Sets the person number that the picker will return; an empty string means nobody was picked.
    // The answer holds until the next call, so one pick can serve several attempts. The library is
    // loaded here because the function that sets the answer is looked up in it.
    void pick(const QString &number)
    {
        LoadLinkDll(hMNILinkDll, QStringLiteral("MNILib.dll"));
        auto set = reinterpret_cast<void (*)(const char *)>(hMNILinkDll->resolve("ScriptedPick_SetAnswer"));
        // A failed assertion leaves only this helper, not the test that called it, which then goes
        // on without the answer set.
        ASSERT_NE(set, nullptr);
        set(number.toUtf8().constData());
    }
    // Counts the stored rows of all bookings, so a row that is still being edited in a dataset
    // does not show up.
    int victims() { return scalar(QStringLiteral("SELECT COUNT(*) FROM HMVICTIM")).toInt(); }
    // Adds one picture to the person index. Type and date are what the tests vary, because the
    // newest picture of type F has to win over a newer one of type P.
    void mug(const QString &vornid, const QByteArray &picture, const char *type, const QDateTime &date)
    {
        exec(QStringLiteral("INSERT INTO MNI_Mug (VORNID, IMAGE01, IMAGE_TYPE, DATE, UNIQUEKEY) VALUES (:V, :I, :T, :D, :K)"),
             {{QStringLiteral("V"), vornid}, {QStringLiteral("I"), picture}, {QStringLiteral("T"), QLatin1String(type)},
              {QStringLiteral("D"), date}, {QStringLiteral("K"), GetUniqueID()}});
    }

    QString m_key;
    ChoosingList m_list;
    // Must stay declared after m_list: members are destroyed in reverse order, so the scope ends
    // while the list it refers to still exists.
    plat::LookupDialogScope m_listScope{m_list};
    std::unique_ptr<TdtmJailMNI> m_mni;
    std::unique_ptr<TdtmJAILCFG> m_jailCfg;
};

// A person of the visitor list becomes a victim only with full rights and after a Yes.
TEST_F(Victims, VisitorBecomesVictimOnlyWithFullRightsAndAYes)
{
    TdtmHoldmark &m = module();
    m_list.choose = QStringLiteral("SPOUSE");
    pick(QStringLiteral("P5"));

    // LA is not enough: the attempt ends with the refusal, before any relationship list is shown.
    m.xsAddVisitorAsVictim = QStringLiteral("LA");
    EXPECT_FALSE(m.AddVictimFromMNI());
    EXPECT_EQ(m_prompt.last().text, QStringLiteral("This person is on the visitor list of the inmate.\r\n You do not have access rights "
                                                   "to add a Visitor to the Victims list."));
    EXPECT_EQ(m_list.shown, 0);

    // With FA the refusal turns into a question. Answering No must leave the table as empty as the
    // refusal did.
    m.xsAddVisitorAsVictim = QStringLiteral("FA");
    m_prompt.answerButton(Button::No);
    EXPECT_FALSE(m.AddVictimFromMNI());
    EXPECT_EQ(m_prompt.last().text,
              QStringLiteral("This person is on the visitors list of the inmate.  Do\r\nyou still wish to add this person as a victim?"));
    EXPECT_EQ(victims(), 0);

    // The pick of P5 and the choice SPOUSE still hold from the start of the test, so only the
    // answer differs from the attempt before.
    m_prompt.answerButton(Button::Yes);
    EXPECT_TRUE(m.AddVictimFromMNI());
    EXPECT_EQ(m_list.caption, QStringLiteral("Select Relationship To Inmate"));
    // VORNID is the inmate and VICVORNID the person picked, so mixing up the two would show here
    // as P1 and P5 exchanged.
    QSqlQuery q = m_access.admin.exec(QStringLiteral(
        "SELECT BOOKNO, VORNID, CASENO, VICVORNID, RELATIONSHIP, VIC_UPDATE, NOTIFYOFREL, ENTRYDATE FROM HMVICTIM"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString().trimmed(), QStringLiteral("B24-0001"));
    EXPECT_EQ(q.value(1).toString().trimmed(), QStringLiteral("P1"));
    EXPECT_EQ(q.value(2).toString().trimmed(), QStringLiteral("CASE0001"));
    EXPECT_EQ(q.value(3).toString().trimmed(), QStringLiteral("P5"));
    EXPECT_EQ(q.value(4).toString().trimmed(), QStringLiteral("SPOUSE"));
    EXPECT_EQ(q.value(5).toInt(), 1);
    EXPECT_EQ(q.value(6).toInt(), 0);
    // The entry date is today without a time of day.
    EXPECT_EQ(plat::Values::fromDb(q.value(7), plat::DataType::DateTime).toDateTime(), day(2024, 6, 15));
    // Exactly one row: neither the refused attempt nor the one answered No left anything behind.
    EXPECT_FALSE(q.next());
}

// A victim already listed is refused; a cancelled relationship list adds nobody; no pick, no question.
TEST_F(Victims, DuplicateOrCancelledVictimAddsNoRow)
{
    TdtmHoldmark &m = module();
    // With nobody picked the method has to return before it asks or reports anything.
    pick(QString());
    EXPECT_FALSE(m.AddVictimFromMNI());
    EXPECT_TRUE(m_prompt.calls().isEmpty());

    // P6 is not on the visitor list, so the visitor question does not come up and the relationship
    // list is the first thing shown.
    pick(QStringLiteral("P6"));
    m_list.choose.clear();
    EXPECT_FALSE(m.AddVictimFromMNI());
    EXPECT_EQ(m_list.shown, 1);
    EXPECT_EQ(victims(), 0);
    // A row begun for the new victim must not be left open after Cancel, or the next attempt would
    // start on a dataset still in edit.
    EXPECT_FALSE(m.qryVictims->isEditing());

    m_list.choose = QStringLiteral("FRIEND");
    EXPECT_TRUE(m.AddVictimFromMNI());
    EXPECT_EQ(victims(), 1);
    // After the insert the dataset stands on the new victim.
    EXPECT_EQ(m.qryVictims->fieldByName(QStringLiteral("VICVORNID")).asString().trimmed(), QStringLiteral("P6"));

    m_prompt.clear();
    // P6 is still the picked person and FRIEND still the choice, so the row just added is the only
    // reason to refuse.
    EXPECT_FALSE(m.AddVictimFromMNI());
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("This person is already on the victims list.")});
    EXPECT_EQ(victims(), 1);
}

// A permanent ban always counts; another counts until its expiry day.
TEST_F(Victims, BanCountsUntilItsExpiryDayPermanentAlways)
{
    // One ban row together with the answer expected for that person.
    struct Ban {
        const char *vornid;
        int permanent;
        QDateTime expires;
        bool banned;
    };
    // With 15 June as today, B1 ran out on 1 June but is permanent and counts. B2 runs out today
    // and no longer counts, while B3 runs out tomorrow and does. B4 ended yesterday, and B5 has
    // neither a date nor the permanent mark, so both are free.
    const QList<Ban> bans = {
        {"B1", 1, day(2024, 6, 1), true},   {"B2", 0, day(2024, 6, 15), false}, {"B3", 0, day(2024, 6, 16), true},
        {"B4", 0, day(2024, 6, 14), false}, {"B5", 0, QDateTime(), false},
    };
    // A missing expiry is bound as a typed null, so that B5 gets NULL in the column and not some
    // date.
    for (const Ban &b : bans)
        exec(QStringLiteral("INSERT INTO HMVISIT (VVORNID, STATUS, PERMANENTBAN, EXPIRED, UNIQUEKEY) VALUES (:V, 2, :P, :E, :K)"),
             {{QStringLiteral("V"), QLatin1String(b.vornid)},
              {QStringLiteral("P"), b.permanent},
              {QStringLiteral("E"), b.expires.isValid() ? QVariant(b.expires) : QVariant(QMetaType::fromType<QDateTime>())},
              {QStringLiteral("K"), GetUniqueID()}});
    // An allowed row of a banned person is no ban; the latest of two bans counts.
    exec(QStringLiteral("INSERT INTO HMVISIT (VVORNID, STATUS, UNIQUEKEY) VALUES ('B4', 1, 'ALLOWED-B4')"));
    // The older ban is inserted after the newer one, so taking the row added last would give 1
    // January and make B3 look free.
    exec(QStringLiteral("INSERT INTO HMVISIT (VVORNID, STATUS, PERMANENTBAN, EXPIRED, UNIQUEKEY) VALUES ('B3', 2, 0, :E, 'OLD-B3')"),
         {{QStringLiteral("E"), day(2024, 1, 1)}});
    TdtmHoldmark &m = module();
    for (const Ban &b : bans) EXPECT_EQ(m.VisitorIsBanned(QLatin1String(b.vornid)), b.banned) << b.vornid;
    // P5 has a visitor row, but with STATUS 1, so being on the list does not amount to a ban.
    EXPECT_FALSE(m.VisitorIsBanned(QStringLiteral("P5")));

    // Starting values that no ban here has, so it can be seen whether the call wrote to them.
    // Without a ban both must stay as they are.
    QDateTime expires = day(2000, 1, 1);
    bool permanent = true;
    EXPECT_FALSE(m.ExistOnBanList(QStringLiteral("P5"), expires, permanent));
    EXPECT_EQ(expires, day(2000, 1, 1));
    EXPECT_TRUE(permanent);
    // Here both must be overwritten: the date with the later of B3's two bans, and permanent from
    // true to false.
    EXPECT_TRUE(m.ExistOnBanList(QStringLiteral("B3"), expires, permanent));
    EXPECT_EQ(expires.date(), QDate(2024, 6, 16));
    EXPECT_FALSE(permanent);
}

// The visitor row takes the person's new name, newest current address and
// newest frontal mug shot; without an address the address columns empty.
TEST_F(Victims, VisitorRowFollowsThePersonIndex)
{
    // Born on 16 June 1990, P5 turns 34 the day after the test's today, so the age expected below
    // is 33. Subtracting the years alone would give 34.
    exec(QStringLiteral("UPDATE MNI SET LNAME = 'EVANS-MORGAN', FNAME = 'EVELYN', MNAME = 'R', DOB = :D, WEIGHT = '140', "
                        "HENRY_TOP = 'AB', HENRY_BOT = 'CD', IDNO = 'D1234' WHERE VORNID = 'P5'"),
         {{QStringLiteral("D"), day(1990, 6, 16)}});
    // ADD3 has the latest date but is not current, and ADD1 is current but older, so ADD2 is the
    // one to be taken. Choosing by date alone or by the current mark alone could give a wrong row.
    exec(QStringLiteral("INSERT INTO MNI_Add (VORNID, HouseNu, Quad, Street, City, State, Zip, Date, CurrentAdd, UNIQUEKEY) VALUES "
                        "('P5', '1', 'NW', 'OLD RD', 'OLDTOWN', 'FL', '32000', :D1, 1, 'ADD1'), "
                        "('P5', '22', 'SE', 'NORTHWEST MAGNOLIA BOULEVARD', 'NEWTOWN', 'FL', '32100', :D2, 1, 'ADD2'), "
                        "('P5', '333', 'NE', 'GONE AVE', 'NOWHERE', 'FL', '32200', :D3, 0, 'ADD3')"),
         {{QStringLiteral("D1"), day(2020, 1, 1)}, {QStringLiteral("D2"), day(2023, 1, 1)}, {QStringLiteral("D3"), day(2024, 1, 1)}});
    // The literal is split because a hex escape takes in as many hex digits as follow: without the
    // break the f of front would become part of the second byte.
    mug(QStringLiteral("P5"), QByteArray("\xff\xd8" "front-old"), "F", day(2020, 1, 1));
    mug(QStringLiteral("P5"), QByteArray("\xff\xd8" "front-new"), "F", day(2023, 1, 1));
    // The newest picture of all is of type P and must be passed over.
    mug(QStringLiteral("P5"), QByteArray("\xff\xd8" "profile"), "P", day(2024, 1, 1));

    TdtmHoldmark &m = module();
    // The visitor list has to be open on the booking first; its only row is P5's, so the dataset
    // already stands on the row to be updated.
    ReopenWithParam(*m.qryVisit, QStringLiteral("BOOKNO"), QStringLiteral("B24-0001"));
    pick(QString());
    m.UpdateVisitorRecordWithMNIData(QStringLiteral("P5"), QStringLiteral("POFFICER"));
    EXPECT_TRUE(m_prompt.failures().isEmpty());
    QSqlQuery q = m_access.admin.exec(QStringLiteral(
        "SELECT LNAME, FNAME, MNAME, PHYSICALADDRESS, CITY, ZIP, VPICTURE, AGE, WEIGHT, HENRY, DRIVERLICENSENO FROM HMVISIT "
        "WHERE UNIQUEKEY = 'VISIT-P5'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString().trimmed(), QStringLiteral("EVANS-MORGAN"));
    EXPECT_EQ(q.value(1).toString().trimmed(), QStringLiteral("EVELYN"));
    EXPECT_EQ(q.value(2).toString().trimmed(), QStringLiteral("R"));
    // The list keeps 45 characters of an address.
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("22 SE NORTHWEST MAGNOLIA BOULEVARD NEWTOWN FL"));
    EXPECT_EQ(q.value(4).toString().trimmed(), QStringLiteral("NEWTOWN"));
    // The 45 characters kept of the address end exactly after FL, so the zip code is checked in
    // its own column.
    EXPECT_EQ(q.value(5).toString().trimmed(), QStringLiteral("32100"));
    EXPECT_EQ(q.value(6).toByteArray(), QByteArray("\xff\xd8" "front-new"));
    EXPECT_EQ(q.value(7).toString().trimmed(), QStringLiteral("33"));
    EXPECT_EQ(q.value(8).toInt(), 140);
    // The two HENRY parts of the person index are joined with a slash into one column.
    EXPECT_EQ(q.value(9).toString().trimmed(), QStringLiteral("AB/CD"));
    EXPECT_EQ(q.value(10).toString().trimmed(), QStringLiteral("D1234"));

    // Gives up the result of the read before the tables are changed again.
    q.finish();

    // Moved away: no current address left; the picture stays without a frontal one.
    exec(QStringLiteral("UPDATE MNI_Add SET CurrentAdd = 0"));
    // The profile picture is still there, so the check below also shows that it does not stand in
    // for a frontal one.
    exec(QStringLiteral("DELETE FROM MNI_Mug WHERE IMAGE_TYPE = 'F'"));
    // Puts the dataset back on P5's row before the second update.
    ASSERT_TRUE(m.qryVisit->locate(QStringLiteral("VVORNID"), QStringLiteral("P5")));
    m.UpdateVisitorRecordWithMNIData(QStringLiteral("P5"), QStringLiteral("POFFICER"));
    // Neither the missing address nor the missing picture is worth a message here, unlike in
    // Synch_MUG_W_MNI, which reports a missing one.
    EXPECT_TRUE(m_prompt.calls().isEmpty()) << m_prompt.texts().join(u'|').toStdString();
    // COALESCE lets the check accept NULL as well as an empty text, since either counts as an
    // emptied column.
    q = m_access.admin.exec(QStringLiteral("SELECT COALESCE(PHYSICALADDRESS, ''), COALESCE(CITY, ''), VPICTURE FROM HMVISIT "
                                           "WHERE UNIQUEKEY = 'VISIT-P5'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString().trimmed(), QString());
    EXPECT_EQ(q.value(1).toString().trimmed(), QString());
    EXPECT_EQ(q.value(2).toByteArray(), QByteArray("\xff\xd8" "front-new"));
}

// The booking's picture follows the newest frontal mug shot, and is not
// written again when it already is that one.
TEST_F(Victims, MugShotFollowsTheNewestFrontalOne)
{
    TdtmHoldmark &m = module();
    // P1 has no picture in the person index yet. The third argument is the wording that appears in
    // the message, while the second is the type searched for.
    EXPECT_FALSE(m.Synch_MUG_W_MNI(QStringLiteral("P1"), QStringLiteral("F"), QStringLiteral("Frontal"), true));
    EXPECT_EQ(m_prompt.last().text, QStringLiteral("There is no mugshot of Type [ Frontal ] available."));

    mug(QStringLiteral("P1"), QByteArray("\xff\xd8" "front-2022"), "F", day(2022, 1, 1));
    mug(QStringLiteral("P1"), QByteArray("\xff\xd8" "front-2024"), "F", day(2024, 1, 1));
    // Later than both frontal pictures, so a search that ignored the type would pick it.
    mug(QStringLiteral("P1"), QByteArray("\xff\xd8" "profile-2024"), "P", day(2024, 3, 1));
    EXPECT_TRUE(m.Synch_MUG_W_MNI(QStringLiteral("P1"), QStringLiteral("F"), QStringLiteral("Frontal"), true));
    auto stored = [&] {
        return scalar(QStringLiteral("SELECT INMPICTURE FROM HOLDMARK WHERE BOOKNO = 'B24-0001'")).toByteArray();
    };
    EXPECT_EQ(stored(), QByteArray("\xff\xd8" "front-2024"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT IMAGE_TYPE FROM HOLDMARK WHERE BOOKNO = 'B24-0001'")).toString().trimmed(), QStringLiteral("F"));

    // The same picture: nothing written, the row not left in edit.
    exec(QStringLiteral("UPDATE HOLDMARK SET LASTUPDUSERNAME = 'NOBODY'"));
    // NOBODY was written past the module as a marker: saving the booking under the signed-in user
    // would replace it. The call still returns true, because the picture is already the right one.
    EXPECT_TRUE(m.Synch_MUG_W_MNI(QStringLiteral("P1"), QStringLiteral("F"), QStringLiteral("Frontal"), true));
    EXPECT_FALSE(m.tblHoldmark->isEditing());
    EXPECT_EQ(scalar(QStringLiteral("SELECT LASTUPDUSERNAME FROM HOLDMARK")).toString().trimmed(), QStringLiteral("NOBODY"));

    m_prompt.clear();
    // A single blank counts as no person, just as an empty number would, and is reported before
    // any picture is looked for.
    EXPECT_FALSE(m.Synch_MUG_W_MNI(QStringLiteral(" "), QStringLiteral("F"), QStringLiteral("Frontal"), true));
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("An inmate has not been assigned to this Booking Record.")});
}

// A booking without a facility asks for one until a whole one is chosen;
// cancelling adds no movement.
TEST_F(Victims, DispositionMoveAsksForAFacilityUntilOneIsChosen)
{
    // NODESC has no description, which makes it an incomplete facility that must not be accepted.
    exec(QStringLiteral("INSERT INTO CFGFACI (FACILITYID, FACILITYDESC, UNIQUEKEY) VALUES ('WEST', 'West Annex', 'FAC-W'), "
                        "('NODESC', NULL, 'FAC-N')"));
    exec(QStringLiteral("INSERT INTO HMCASE (BOOKNO, VORNID, CASENO, CASEInt, UNIQUEKEY) VALUES ('B24-0001', 'P1', 'CASE0001', 1, 'CASE-1')"));
    exec(QStringLiteral("INSERT INTO HMDISPO (BOOKNO, CASENO, DISPODESC, DISPOCOMMENTS, NEXTDISPODAY, UNIQUEKEY) "
                        "VALUES ('B24-0001', 'CASE0001', 'ARRAIGNMENT', 'Bring file', :D, 'DISPO1')"),
         {{QStringLiteral("D"), day(2024, 7, 1)}});
    // The seeded booking is stripped of its facility, so that the method has to ask for one.
    exec(QStringLiteral("UPDATE HOLDMARK SET FACILITY = NULL, FACICODE = NULL"));
    TdtmHoldmark &m = module();
    // The change was made directly in the database, so the open row has to be read again or it
    // would still show the old facility.
    RefreshDataSet(*m.tblHoldmark);
    // Opens the single disposition of the case, the row the movement is made from.
    ReopenWithParam(*m.qryHMDispo, QStringLiteral("BookNo;CaseNo"), QVariantList{QStringLiteral("B24-0001"), QStringLiteral("CASE0001")});
    m_list.field = QStringLiteral("FACILITYID");

    // Nothing is queued and choose is empty, so the list is cancelled. One message and no
    // movement: Cancel ends the asking instead of repeating it.
    EXPECT_FALSE(m.AddDispositionMove(QStringLiteral("B24-0001"), QStringLiteral("P1")));
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("This inmate has not been assigned to a facility.  Please select one.")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM HMMOVE")).toInt(), 0);

    m_prompt.clear();
    // The first choice lacks a description and brings up the second message; WEST then ends the
    // loop.
    m_list.queued = {QStringLiteral("NODESC"), QStringLiteral("WEST")};
    EXPECT_TRUE(m.AddDispositionMove(QStringLiteral("B24-0001"), QStringLiteral("P1")));
    EXPECT_EQ(m_prompt.texts(), QStringList({QStringLiteral("This inmate has not been assigned to a facility.  Please select one."),
                                             QStringLiteral("Select a facility.")}));
    // The movement takes its date and comments from the disposition and carries the disposition's
    // key in both MOVELINK and FK_DISPO, which ties the two rows together.
    QSqlQuery q = m_access.admin.exec(QStringLiteral(
        "SELECT MOVENO, FACICODE, FACILITY, DEST, COURT, MOVETYPE, MOVELINK, FK_DISPO, COMMENTS, SCHMOVDATE, CreatedByFKey FROM HMMOVE"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString().trimmed(), QStringLiteral("MOV0001"));
    EXPECT_EQ(q.value(1).toString().trimmed(), QStringLiteral("WEST"));
    EXPECT_EQ(q.value(2).toString().trimmed(), QStringLiteral("West Annex"));
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("Disposition Move"));
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("NONE"));
    EXPECT_EQ(q.value(5).toString().trimmed(), QStringLiteral("D"));
    EXPECT_EQ(q.value(6).toString(), QStringLiteral("DISPO1"));
    EXPECT_EQ(q.value(7).toString(), QStringLiteral("DISPO1"));
    EXPECT_EQ(q.value(8).toString(), QStringLiteral("Bring file"));
    EXPECT_EQ(plat::Values::fromDb(q.value(9), plat::DataType::DateTime).toDateTime(), day(2024, 7, 1));
    EXPECT_FALSE(q.value(10).toString().isEmpty());
    q.finish();
    // The booking row in hand takes the facility too.
    EXPECT_EQ(m.tblHoldmark->fieldByName(QStringLiteral("FACICODE")).asString().trimmed(), QStringLiteral("WEST"));

    // Deleting the disposition takes its movement along, after two Yes.
    m_prompt.clear();
    // Two answers, used in order: one for the question naming the disposition and one for the
    // confirmation.
    m_prompt.answerButton(Button::Yes).answerButton(Button::Yes);
    EXPECT_TRUE(m.DeleteDispo());
    EXPECT_EQ(m_prompt.texts(), QStringList({QStringLiteral("Delete Disposition: ARRAIGNMENT from the list?"), QStringLiteral("Are you sure?")}));
    // Counts cannot be negative, so a sum of 0 means that both tables are empty.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM HMMOVE")).toInt() + scalar(QStringLiteral("SELECT COUNT(*) FROM HMDISPO")).toInt(), 0);
}

// Adding a visitor hands the desk the inmate, the facility, the user's rights and the person picked.
TEST_F(Victims, AddingAVisitorHandsTheDeskWhatItNeeds)
{
    TdtmHoldmark &m = module();
    m.xsInmateFullName = QStringLiteral("ADAMS, JOHN Q");
    m.xsFacilityID = QStringLiteral("MAIN");
    m.xsFacilityDesc = QStringLiteral("Main Jail");
    // The two rights are set differently on purpose: if they were exchanged on the way, both flags
    // checked at the end would be wrong.
    m.xsAddVisitorAsVictim = QStringLiteral("FA");
    m.xsAllowOrDisallowAccess = QStringLiteral("LA");
    int calls = 0;
    THMVisitorToAdd handed;
    QString visitor;
    // The handler stands in for the visitor desk and records what it is given. It refers to local
    // variables of this test, so the module must not call it after the test has returned.
    m.AddVisitorService = [&](const THMVisitorToAdd &request, TQvSQLDatabase *, TQvSQLDatabase *jail, const QString &picked) {
        ++calls;
        handed = request;
        visitor = picked;
        EXPECT_EQ(jail, m.dbJAIL);
    };
    // Without a person picked the desk must not be called at all.
    pick(QString());
    m.AddVisitorRec(QStringLiteral("X"), QStringLiteral("POFFICER"), QStringLiteral("Inmate Visitation List"), QStringLiteral("P1"));
    EXPECT_EQ(calls, 0);
    // The blanks around the number have to be trimmed off before it is handed on.
    pick(QStringLiteral(" P6 "));
    m.AddVisitorRec(QStringLiteral("X"), QStringLiteral("POFFICER"), QStringLiteral("Inmate Visitation List"), QStringLiteral("P1"));
    // Stops here if the desk was not called, since the recorded request would then be empty and
    // the checks below would mean nothing.
    ASSERT_EQ(calls, 1);
    EXPECT_EQ(visitor, QStringLiteral("P6"));
    EXPECT_EQ(handed.BookingNumber, QStringLiteral("B24-0001"));
    EXPECT_EQ(handed.Mni, QStringLiteral("P1"));
    EXPECT_EQ(handed.FullName, QStringLiteral("ADAMS, JOHN Q"));
    EXPECT_EQ(handed.FacilityCode, QStringLiteral("MAIN"));
    // FA gives the right and LA does not, for each of the two flags from its own field.
    EXPECT_TRUE(handed.CanAddVictimAsVisitor);
    EXPECT_FALSE(handed.CanAllowOrDisallowVisitor);
}
