/*
 * Exercises the keep-from lists of TdtmHoldmark against a live database: the enemy check, adding
 * from the person index, adding from the list of other inmates, and the in-jail mark. The fixture
 * stores a few bookings and persons and puts one booking in hand; the tests then call the module
 * and compare HMKPFROM rows, the KPFROM mark, the recorded prompts and the state of shared
 * queries. User choices are scripted before the call: pick() feeds the picker library,
 * ChoosingLookup answers the inmate list, and m_prompt.answerButton() answers questions. When raw
 * SQL changes the booking in hand, inHand() runs again so that the open row matches the table.
 */
#include "booking/dmHoldmark.h"
#include "booking/dmJailMNI.h"
#include "foundation/QvErrorLog.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/QvUniqueID.h"
#include "foundation/utQVLinkDll.h"
#include "platform/seam/LookupDialog.h"
#include "tests/booking/HoldmarkSite.h"

#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QTemporaryDir>

using holdmarktest::HoldmarkSite;

namespace {

// Three different values, so that a picture found in a row tells where it came from: P1's booking,
// the person index, or P2's booking. A hex escape runs on as long as hex digits follow, so the
// text after \xd8 must not begin with 0-9 or a-f; "own", "mug" and "other" all end it at once.
const QByteArray kOwnPicture("\xff\xd8own");
const QByteArray kMugShot("\xff\xd8mug");
const QByteArray kOtherPicture("\xff\xd8other");

// The list of other inmates as an officer uses it: the row of one booking
// number is chosen (none when empty), then OK or Cancel.
class ChoosingLookup : public plat::LookupDialog {
public:
    QString bookNo;
    bool ok = true;
    int shown = 0;
    plat::LookupRequest request;
    QStringList offered;

    // Walks the whole dataset once, noting every number offered and bookmarking the rows that
    // match bookNo. The request is copied so that a test can look at caption and columns after the
    // call has returned.
    Result execute(plat::Dataset &rows, const plat::LookupRequest &r) override
    {
        ++shown;
        request = r;
        // Cleared on each call, so after two lookups offered holds the second list only.
        offered.clear();
        Result result;
        // A cancelled lookup still carries the matching bookmark in selected, so the Cancel test
        // shows that the caller goes by accepted and not by an empty selection.
        result.accepted = ok;
        for (rows.first(); !rows.eof(); rows.next()) {
            const QString b = rows.fieldByName(QStringLiteral("BOOKNO")).asString();
            offered << b;
            // Qt compares a null and an empty QString as equal, so an empty bookNo does choose a
            // row whose own BOOKNO is empty. The "empty value" case of the list path depends on
            // this.
            if (b == bookNo) result.selected << rows.bookmark();
        }
        return result;
    }
};

// One HMKPFROM row as rows() reads it back. VORNID is the person whose list the row is on,
// KPF_MNINO the person to be kept away.
struct Row {
    QString bookNo, vornid, kpfBookNo, kpfMnino, last, first, middle, facility, cellNo, addedBy;
    QByteArray picture;
    QDateTime addedOn;
    int vicUpdate = -1;
};

} // namespace

// Inmates P1 (in hand, cell A-101), P2 (cell B-201) and P3 (no cell) at the
// main jail, P1's earlier stay, and P9, a person of the index who is not
// booked. The officer POFFICER (E100, "PAT OFFICER") is signed in; the person
// picker is a library that answers as the test says.
class KeepFrom : public HoldmarkSite {
protected:
    void SetUp() override
    {
        // The base class goes first because the lines below already use m_access and its temporary
        // folder.
        HoldmarkSite::SetUp();
        const QString lib = m_access.tmp.path() + QStringLiteral("/Quorvane.App/Lib");
        QDir().mkpath(lib);
        // A fatal failure here ends SetUp and the test body is skipped, but googletest still runs
        // TearDown, which therefore has to cope with m_mni never having been made. The copy must
        // exist before pick() loads the library for the first time.
        ASSERT_TRUE(QFile::copy(QString::fromUtf8(PARLANE_SCRIPTED_MNILIB_FILE), lib + QStringLiteral("/libMNILib.so")));
        m_access.writeSettings(QStringLiteral("\n[Paths]\nLibPath=%1/\n").arg(lib));

        withAccessModule();
        // Cell keys 7 and 8 differ, so a plain add of P2 raises no same-cell question; tests that
        // want the question change a key first. P3's key 0 is stored as NULL by inmate().
        inmate(QStringLiteral("B24-0001"), QStringLiteral("P1"), QStringLiteral("ADAMS"), QStringLiteral("JOHN"), QStringLiteral("Q"), 7,
               QStringLiteral("A-101"), kOwnPicture);
        inmate(QStringLiteral("B24-0002"), QStringLiteral("P2"), QStringLiteral("BAKER"), QStringLiteral("AL"), QString(), 8,
               QStringLiteral("B-201"), kOtherPicture);
        inmate(QStringLiteral("B24-0003"), QStringLiteral("P3"), QStringLiteral("CRUZ"), QStringLiteral("ANA"), QString(), 0, QString(), {});
        // A released stay gives P1 a second HOLDMARK row. The key store() returns is not kept in
        // m_keys, so inHand() cannot open this booking.
        Booking earlier{QStringLiteral("B23-0100"), QStringLiteral("P1"), QStringLiteral("ADAMS"), QStringLiteral("JOHN"), QStringLiteral("Q")};
        earlier.bookDate = QDate(2023, 1, 10);
        earlier.released = QDateTime(QDate(2023, 2, 1), QTime(9, 0));
        store(earlier);
        person(QStringLiteral("P1"), QStringLiteral("ADAMS"), QStringLiteral("JOHN"));
        // The index says ALBERT where the booking of P2 says AL. A written first name thus shows
        // its source: ALBERT on the index path, AL on the list path.
        person(QStringLiteral("P2"), QStringLiteral("BAKER"), QStringLiteral("ALBERT"));
        person(QStringLiteral("P3"), QStringLiteral("CRUZ"), QStringLiteral("ANA"));
        person(QStringLiteral("P9"), QStringLiteral("VOSS"), QStringLiteral("IRIS"));
        // P1 gets no mug shot, so a picture on a row about P1 can only be the one of his booking.
        for (const QString &p : {QStringLiteral("P2"), QStringLiteral("P9")})
            exec(QStringLiteral("INSERT INTO MNI_Mug (VORNID, IMAGE01, IMAGE_TYPE, DATE, UNIQUEKEY) VALUES (:V, :I, 'F', :D, :K)"),
                 {{QStringLiteral("V"), p},
                  {QStringLiteral("I"), kMugShot},
                  {QStringLiteral("D"), QDateTime(QDate(2024, 1, 1), QTime(0, 0))},
                  {QStringLiteral("K"), GetUniqueID()}});

        TdtmHoldmark &m = module();
        // The signed-in officer supplies the E100 stamped on new rows, and both ways of adding
        // refuse without one, so this comes before any test adds something.
        m.SignIn(QStringLiteral("POFFICER"));
        m_mni = std::make_unique<TdtmJailMNI>();
        // The global only borrows the object; m_mni owns it. TearDown has to clear the pointer
        // before the object goes.
        dtmJailMNI = m_mni.get();
        inHand(QStringLiteral("B24-0001"));
    }
    void TearDown() override
    {
        // Cleared before m_mni is reset at the end, so the global never points at a destroyed
        // object. The object itself lives on through HoldmarkSite::TearDown().
        dtmJailMNI = nullptr;
        FreeLinkDll(hMNILinkDll);
        HoldmarkSite::TearDown();
        m_mni.reset();
    }

    void inmate(const QString &bookNo, const QString &vornid, const QString &last, const QString &first, const QString &middle,
                int cellKey, const QString &cellNo, const QByteArray &picture)
    {
        // Stores the booking first and sets the cell by a separate UPDATE. A cell key of 0 and an
        // empty cell number become typed NULLs, so P3 ends up with both columns NULL rather than 0
        // and an empty text.
        Booking b{bookNo, vornid, last, first, middle};
        b.picture = picture;
        // The unique key is kept because inHand() needs it together with the booking number to
        // open the row.
        m_keys.insert(bookNo, store(b));
        exec(QStringLiteral("UPDATE HOLDMARK SET CELLKEY = :C, CELLNO = :N WHERE BOOKNO = :B"),
             {{QStringLiteral("C"), cellKey ? QVariant(cellKey) : QVariant(QMetaType::fromType<int>())},
              {QStringLiteral("N"), cellNo.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(cellNo)},
              {QStringLiteral("B"), bookNo}});
    }
    // The booking the screens have in hand, as the inmate record window sets it.
    void inHand(const QString &bookNo)
    {
        TdtmHoldmark &m = module();
        // Closing before the parameters change and opening afterwards makes the query run again,
        // so a test that has just updated HOLDMARK sees the new cell values.
        m.tblHoldmark->close();
        m.tblHoldmark->params().set(QStringLiteral("BOOKNO"), bookNo);
        m.tblHoldmark->params().set(QStringLiteral("UNIQUEKEY"), m_keys.value(bookNo));
        m.tblHoldmark->open();
        m.xsHMNO = bookNo;
        // Read from the row just opened, so it must come after open(). A test that sets xsHMNO
        // alone keeps the person number from the last inHand().
        m.xsHMMNINO = m.tblHoldmark->fieldByName(QStringLiteral("VORNID")).asString();
        m.xsJailTableInUse = m.tblHoldmark;
    }
    // The person the next pick of the person index answers (empty: none).
    void pick(const QString &number)
    {
        // The library is loaded here and not left to the code under test, since the answer has to
        // be in place before the picker is called. It also means pickerCall() works only after a
        // pick().
        LoadLinkDll(hMNILinkDll, QStringLiteral("MNILib.dll"));
        auto set = reinterpret_cast<void (*)(const char *)>(hMNILinkDll->resolve("ScriptedPick_SetAnswer"));
        // ASSERT_NE needs a function that returns void, and on failure it leaves this helper only;
        // the calling test goes on.
        ASSERT_NE(set, nullptr);
        set(number.toUtf8().constData());
    }
    // What the picker library was given on its last call, and how many calls it has counted.
    struct PickerCall {
        int calls = 0;
        QString key, user, description;
    };
    PickerCall pickerCall()
    {
        auto last = reinterpret_cast<int (*)(char *, char *, char *, int)>(hMNILinkDll->resolve("ScriptedPick_LastCall"));
        // The length passed to the library below must stay equal to the size of these three
        // buffers.
        char key[64], user[64], description[64];
        PickerCall c;
        c.calls = last(key, user, description, 64);
        c.key = QString::fromUtf8(key);
        c.user = QString::fromUtf8(user);
        c.description = QString::fromUtf8(description);
        return c;
    }
    // Puts a single row straight into HMKPFROM, from owner to other: no mirror row and no KPFROM
    // mark, unlike an add from the index. Without kpfBookNo the column is NULL. The last name is
    // always 'X', so such a row cannot be mistaken for one the module wrote.
    void listed(const QString &owner, const QString &other, const QString &bookNo, const QString &kpfBookNo = {})
    {
        exec(QStringLiteral("INSERT INTO HMKPFROM (BOOKNO, VORNID, KPF_BOOKNO, KPF_MNINO, LNAME, UNIQUEKEY) VALUES (:B, :V, :KB, :KM, 'X', :K)"),
             {{QStringLiteral("B"), bookNo},
              {QStringLiteral("V"), owner},
              {QStringLiteral("KB"), kpfBookNo.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(kpfBookNo)},
              {QStringLiteral("KM"), other},
              {QStringLiteral("K"), GetUniqueID()}});
    }
    // Ordering by VORNID fixes the positions the tests rely on: with P1 in hand, his own row is at
    // 0 and the mirror row of P2 or P9 at 1.
    QList<Row> rows()
    {
        QList<Row> out;
        QSqlQuery q = m_access.admin.exec(
            QStringLiteral("SELECT BOOKNO, VORNID, KPF_BOOKNO, KPF_MNINO, LNAME, FNAME, MNAME, FACILITY, CELLNO, AddedByPerno, "
                           "KPFROM_INM_PIC, AddedOn, VIC_UPDATE FROM HMKPFROM ORDER BY VORNID"));
        while (q.next()) {
            Row r;
            // The pointers must stand in the order of the first ten columns of the SELECT, and
            // picture, AddedOn and VIC_UPDATE follow as 10, 11 and 12. A column added in the
            // middle shifts all of them.
            QString *texts[] = {&r.bookNo, &r.vornid, &r.kpfBookNo, &r.kpfMnino, &r.last, &r.first, &r.middle, &r.facility, &r.cellNo, &r.addedBy};
            // Trimming drops any padding, and a NULL becomes an empty string, so expectations can
            // compare with QString() for "no value".
            for (int i = 0; i < 10; ++i) *texts[i] = q.value(i).toString().trimmed();
            r.picture = q.value(10).toByteArray();
            // Converted through plat::Values because the tests run on more than one engine and
            // compare the result with a QDateTime from the test clock.
            r.addedOn = plat::Values::fromDb(q.value(11), plat::DataType::DateTime).toDateTime();
            r.vicUpdate = q.value(12).toInt();
            out << r;
        }
        return out;
    }
    int keepFromFlag(const QString &bookNo)
    {
        // COALESCE makes a booking whose mark was never set read as 0, the same as one explicitly
        // cleared.
        return scalar(QStringLiteral("SELECT COALESCE(KPFROM, 0) FROM HOLDMARK WHERE BOOKNO = :B"), {{QStringLiteral("B"), bookNo}}).toInt();
    }
    // The text goes into the FROM clause as it is, so a caller may add a condition: "HOLDMARK
    // WHERE KPFROM = 1" counts marked bookings.
    int count(const QString &table) { return scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt(); }

    QHash<QString, QString> m_keys;
    std::unique_ptr<TdtmJailMNI> m_mni;
};

// The test reads the inmate's own list, whichever booking a row was written
// in, and one direction only.
TEST_F(KeepFrom, EnemyTestReadsTheInmatesOwnListInEveryBooking)
{
    TdtmHoldmark &m = module();
    // P1's row hangs on his earlier booking B23-0100 while B24-0001 is in hand, and P8 lists P1
    // but not the other way round. A check limited to the booking in hand would miss the first;
    // one that looked both ways would wrongly report the second.
    listed(QStringLiteral("P1"), QStringLiteral("P9"), QStringLiteral("B23-0100"));
    listed(QStringLiteral("P8"), QStringLiteral("P1"), QStringLiteral("B20-0001"));
    struct Case {
        const char *inmate, *enemy;
        bool expected;
    };
    // P1/P9 is found, and also in lower case. P9/P1 and P1/P8 are only listed in the opposite
    // direction, and P1/P2 not at all, so these three are false.
    for (const Case &c : {Case{"P1", "P9", true}, Case{"p1", "p9", true}, Case{"P9", "P1", false}, Case{"P1", "P8", false},
                          Case{"P1", "P2", false}})
        EXPECT_EQ(m.EnemyExistOnInmateKeepFromList(QLatin1String(c.inmate), QLatin1String(c.enemy)), c.expected)
            << c.inmate << " / " << c.enemy;
    // qryGeneric is shared by the module's methods, so a check has to leave it closed for the next
    // user.
    EXPECT_FALSE(m.qryGeneric->isActive());
    EXPECT_TRUE(m_prompt.calls().isEmpty());
}

// A failed read is never "not on the list": the error is shown and the
// calling command is aborted.
TEST_F(KeepFrom, EnemyTestFailsClosedOnADatabaseError)
{
    TdtmHoldmark &m = module();
    listed(QStringLiteral("P1"), QStringLiteral("P9"), QStringLiteral("B24-0001"));
    // Renaming the table makes the next read fail with a genuine database error instead of an
    // empty result.
    m.dbJAIL->exec(QStringLiteral("ALTER TABLE HMKPFROM RENAME TO HMKPFROM_GONE"));
    m_prompt.clear();
    EXPECT_THROW(m.EnemyExistOnInmateKeepFromList(QStringLiteral("P1"), QStringLiteral("P2")), plat::AbortError);
    ASSERT_EQ(m_prompt.calls().size(), 1);
    EXPECT_EQ(m_prompt.last().messageKind, plat::MessageKind::Warning);
    EXPECT_TRUE(m_prompt.last().text.endsWith(QStringLiteral(" On : TdtmHoldmark.EnemyExistOnInmateKeepFromList")))
        << m_prompt.last().text.toStdString();
    // Longer than the suffix alone, so the message carries some text of the error before the
    // procedure name.
    EXPECT_GT(m_prompt.last().text.size(), QStringLiteral(" On : TdtmHoldmark.EnemyExistOnInmateKeepFromList").size());
    EXPECT_FALSE(m.qryGeneric->isActive());

    // Adding from the index stops there too, with the one warning and nothing written.
    m_prompt.clear();
    // P2 is on nobody's list, so a check that answered "not listed" on failure would go on to
    // write. The abort must also end inside AddKpFromFromMNI: if it escaped, the test would fail,
    // and a second message would break the count of one.
    pick(QStringLiteral("P2"));
    m.AddKpFromFromMNI();
    ASSERT_EQ(m_prompt.calls().size(), 1);
    EXPECT_TRUE(m_prompt.last().text.endsWith(QStringLiteral(" On : TdtmHoldmark.EnemyExistOnInmateKeepFromList")));
    // HMKPFROM has been renamed and cannot be counted, so the mark on P2's booking is what shows
    // that nothing was written.
    EXPECT_EQ(keepFromFlag(QStringLiteral("B24-0002")), 0);
}

// A booked person from the index: a row on each list and the person's
// booking marked, the added-by and time alike on both rows.
TEST_F(KeepFrom, AddingABookedPersonFromTheIndexWritesBothRowsAndTheMark)
{
    TdtmHoldmark &m = module();
    pick(QStringLiteral("P2"));
    m.AddKpFromFromMNI();
    EXPECT_TRUE(m_prompt.calls().isEmpty()) << m_prompt.texts().join(u'|').toStdString();
    const PickerCall call = pickerCall();
    EXPECT_EQ(call.calls, 1);
    EXPECT_EQ(call.key, QString());
    EXPECT_EQ(call.user, QStringLiteral("POFFICER"));
    EXPECT_EQ(call.description, QStringLiteral("Inmate Keep From List"));
    EXPECT_NE(hMNILinkDll, nullptr) << "the library stays loaded";

    const QList<Row> written = rows();
    ASSERT_EQ(written.size(), 2);
    // P1 sorts before P2, so the inmate's own row comes first.
    const Row &own = written.at(0), &mirror = written.at(1);
    EXPECT_EQ(own.vornid, QStringLiteral("P1"));
    EXPECT_EQ(own.bookNo, QStringLiteral("B24-0001"));
    EXPECT_EQ(own.kpfMnino, QStringLiteral("P2"));
    EXPECT_EQ(own.kpfBookNo, QStringLiteral("B24-0002"));
    EXPECT_EQ(QStringList({own.last, own.first, own.middle}), QStringList({QStringLiteral("BAKER"), QStringLiteral("ALBERT"), QString()}))
        << "names from the person index";
    EXPECT_EQ(own.cellNo, QStringLiteral("B-201"));
    EXPECT_EQ(own.facility, QStringLiteral("Main Jail"));
    // The mug shot of the index wins over kOtherPicture, which is stored with P2's booking.
    EXPECT_EQ(own.picture, kMugShot);
    EXPECT_EQ(own.addedBy, QStringLiteral("E100"));
    // Equality works because the stamp is taken from the test's clock, which does not advance
    // between the write and this line.
    EXPECT_EQ(own.addedOn, m_clock.now());
    EXPECT_EQ(own.vicUpdate, 0);

    EXPECT_EQ(mirror.vornid, QStringLiteral("P2"));
    EXPECT_EQ(mirror.bookNo, QStringLiteral("B24-0002"));
    EXPECT_EQ(mirror.kpfMnino, QStringLiteral("P1"));
    // Only the row on the inmate's own list names the other booking; the mirror row leaves
    // KPF_BOOKNO empty.
    EXPECT_EQ(mirror.kpfBookNo, QString());
    // P1 was put into the index without a middle name, so the Q can only come from his booking.
    EXPECT_EQ(QStringList({mirror.last, mirror.first, mirror.middle}),
              QStringList({QStringLiteral("ADAMS"), QStringLiteral("JOHN"), QStringLiteral("Q")}))
        << "names from the booking in hand";
    EXPECT_EQ(mirror.cellNo, QStringLiteral("A-101"));
    EXPECT_EQ(mirror.facility, QStringLiteral("Main Jail"));
    EXPECT_EQ(mirror.picture, kOwnPicture);
    EXPECT_EQ(mirror.addedBy, QStringLiteral("E100"));
    EXPECT_EQ(mirror.addedOn, own.addedOn);

    // The mark goes to the booking of the person picked, not to the booking in hand.
    EXPECT_EQ(keepFromFlag(QStringLiteral("B24-0002")), 1);
    EXPECT_EQ(keepFromFlag(QStringLiteral("B24-0001")), 0);

    // The list in hand shows the new row, with the officer's name and the in-jail mark.
    ASSERT_TRUE(m.qryKpFrom->isActive());
    EXPECT_EQ(m.qryKpFrom->recordCount(), 1);
    EXPECT_EQ(m.qryKpFrom->fieldByName(QStringLiteral("KPF_MNINO")).asString(), QStringLiteral("P2"));
    EXPECT_EQ(m.qryKpFrom->fieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("PAT OFFICER"));
    EXPECT_TRUE(m.qryKpFrom->fieldByName(QStringLiteral("calcInJail")).asBoolean());
    EXPECT_FALSE(m.qryGeneric->isActive());
    EXPECT_FALSE(m_mni->qryMNI_Select->isActive());
    // Both directions hold after one add, because the check reads one list at a time and each
    // person now has a row of their own.
    EXPECT_TRUE(m.EnemyExistOnInmateKeepFromList(QStringLiteral("P1"), QStringLiteral("P2")));
    EXPECT_TRUE(m.EnemyExistOnInmateKeepFromList(QStringLiteral("P2"), QStringLiteral("P1")));
}

// A person who is not booked: no booking, cell or facility on the inmate's
// row, no booking number on the person's, and nothing marked.
TEST_F(KeepFrom, AddingAPersonWhoIsNotBooked)
{
    TdtmHoldmark &m = module();
    pick(QStringLiteral("P9"));
    m.AddKpFromFromMNI();
    EXPECT_TRUE(m_prompt.calls().isEmpty()) << m_prompt.texts().join(u'|').toStdString();
    const QList<Row> written = rows();
    ASSERT_EQ(written.size(), 2);
    EXPECT_EQ(written.at(0).vornid, QStringLiteral("P1"));
    EXPECT_EQ(written.at(0).kpfMnino, QStringLiteral("P9"));
    EXPECT_EQ(QStringList({written.at(0).kpfBookNo, written.at(0).cellNo, written.at(0).facility}),
              QStringList({QString(), QString(), QString()}));
    EXPECT_EQ(written.at(0).last, QStringLiteral("VOSS"));
    EXPECT_EQ(written.at(1).vornid, QStringLiteral("P9"));
    EXPECT_EQ(written.at(1).bookNo, QString());
    EXPECT_EQ(written.at(1).kpfMnino, QStringLiteral("P1"));
    // With no booking of P9 to mark, no booking at all may carry the mark, so the whole table is
    // counted.
    EXPECT_EQ(count(QStringLiteral("HOLDMARK WHERE KPFROM = 1")), 0);
    EXPECT_FALSE(m.qryKpFrom->fieldByName(QStringLiteral("calcInJail")).asBoolean());
}

// Nothing is written when the person is the inmate himself, is listed
// already, is not chosen, or when nobody is signed in.
TEST_F(KeepFrom, AddingFromTheIndexRefuses)
{
    TdtmHoldmark &m = module();
    // The seeded row makes 1 the expected count throughout this test. It belongs to P1's earlier
    // booking, so refusing P3 shows that the duplicate check spans bookings.
    listed(QStringLiteral("P1"), QStringLiteral("P3"), QStringLiteral("B23-0100"));
    struct Case {
        const char *name, *picked;
        QString message;
    };
    const QList<Case> cases = {
        {"himself", "P1", QStringLiteral("You can't add Inmate to themself as an enemy.")},
        {"listed in an earlier booking", "P3", QStringLiteral("Enemy is already on Keep From list of Inmate.")},
        {"nothing chosen", "", QString()},
        {"blank", "   ", QString()},
    };
    for (const Case &c : cases) {
        m_prompt.clear();
        pick(QLatin1String(c.picked));
        m.AddKpFromFromMNI();
        // An empty message stands for a silent return: when nobody is picked, or the answer is
        // only blanks, the officer gets no prompt.
        if (c.message.isEmpty()) {
            EXPECT_TRUE(m_prompt.calls().isEmpty()) << c.name;
        } else {
            ASSERT_EQ(m_prompt.calls().size(), 1) << c.name;
            EXPECT_EQ(m_prompt.last().messageKind, plat::MessageKind::Information) << c.name;
            EXPECT_EQ(m_prompt.last().text, c.message) << c.name;
        }
        EXPECT_EQ(count(QStringLiteral("HMKPFROM")), 1) << c.name;
        EXPECT_FALSE(m.qryGeneric->isActive()) << c.name;
    }

    // The released stay in hand: the inmate is still himself.
    store({QStringLiteral("B22-0001"), QStringLiteral("P1"), QStringLiteral("ADAMS"), QStringLiteral("JOHN"), QStringLiteral("Q"),
           QStringLiteral("MAIN"), QDate(2022, 1, 1), 1, 0, QDate(1990, 1, 1), 0, {}, QDateTime(QDate(2022, 2, 1), QTime(8, 0))});
    // Only the booking number and the table in use change; xsHMMNINO still holds P1 from inHand(),
    // so the person is the same although the booking is another.
    m.xsHMNO = QStringLiteral("B22-0001");
    m.xsJailTableInUse = m.qryHMHisto;
    m_prompt.clear();
    pick(QStringLiteral("P1"));
    m.AddKpFromFromMNI();
    EXPECT_EQ(m_prompt.texts(), QStringList({QStringLiteral("You can't add Inmate to themself as an enemy.")}));
    EXPECT_EQ(count(QStringLiteral("HMKPFROM")), 1);

    // No user: refused before anyone is picked.
    inHand(QStringLiteral("B24-0001"));
    // B24-0001 was put back in hand first, so the missing user is the only thing left that can
    // stop this add.
    m.SignOut();
    m_prompt.clear();
    pick(QStringLiteral("P2"));
    m.AddKpFromFromMNI();
    ASSERT_EQ(m_prompt.calls().size(), 1);
    EXPECT_TRUE(m_prompt.last().text.endsWith(QStringLiteral(" / Procedure : TdtmHoldmark.AddKpFromFromMNI")));
    // Earlier cases of this test did reach the picker, so a count of 0 relies on pick() starting
    // the count afresh.
    EXPECT_EQ(pickerCall().calls, 0);
    EXPECT_EQ(count(QStringLiteral("HMKPFROM")), 1);
}

// A failure between the writes leaves neither row nor the mark, and the list
// in hand shows what is stored.
TEST_F(KeepFrom, AddingFromTheIndexIsAllOrNothing)
{
    TdtmHoldmark &m = module();
    // The trigger refuses rows with VORNID P2, which hits the mirror row and lets P1's own row
    // through. PostgreSQL needs the body in a separate function and the table name when the
    // trigger is dropped; the other branch uses SQLite's RAISE(ABORT).
    if (testsupport::testEngine() == plat::Engine::PostgreSQL) {
        m.dbJAIL->exec(QStringLiteral("CREATE FUNCTION keepfrom_refused() RETURNS trigger LANGUAGE plpgsql AS $$ "
                                      "BEGIN IF NEW.VORNID = 'P2' THEN RAISE EXCEPTION 'mirror row refused'; END IF; RETURN NEW; END $$"));
        m.dbJAIL->exec(QStringLiteral("CREATE TRIGGER keepfrom_refused BEFORE INSERT ON HMKPFROM FOR EACH ROW "
                                      "EXECUTE FUNCTION keepfrom_refused()"));
    } else {
        m.dbJAIL->exec(QStringLiteral("CREATE TRIGGER keepfrom_refused BEFORE INSERT ON HMKPFROM WHEN NEW.VORNID = 'P2' "
                                      "BEGIN SELECT RAISE(ABORT, 'mirror row refused'); END"));
    }
    pick(QStringLiteral("P2"));
    m.AddKpFromFromMNI();
    ASSERT_EQ(m_prompt.calls().size(), 1);
    EXPECT_EQ(m_prompt.last().messageKind, plat::MessageKind::Warning);
    EXPECT_TRUE(m_prompt.last().text.contains(QStringLiteral("mirror row refused"))) << m_prompt.last().text.toStdString();
    EXPECT_TRUE(m_prompt.last().text.endsWith(QStringLiteral(" / Procedure : TdtmHoldmark.AddKpFromFromMNI")));
    EXPECT_EQ(count(QStringLiteral("HMKPFROM")), 0);
    EXPECT_EQ(keepFromFlag(QStringLiteral("B24-0002")), 0);
    // A transaction left open here would hold up or swallow the later writes, including the second
    // try below.
    EXPECT_FALSE(m.dbJAIL->inTransaction());
    ASSERT_TRUE(m.qryKpFrom->isActive());
    // The list must be out of insert mode and read again: a row left over from the failed add
    // would show as a record that the table does not hold.
    EXPECT_FALSE(m.qryKpFrom->isEditing());
    EXPECT_EQ(m.qryKpFrom->recordCount(), 0);
    EXPECT_FALSE(m.qryGeneric->isActive());

    // Once the refusal is gone the same pick goes through.
    m.dbJAIL->exec(QStringLiteral("DROP TRIGGER keepfrom_refused") +
                   (testsupport::testEngine() == plat::Engine::PostgreSQL ? QStringLiteral(" ON HMKPFROM") : QString()));
    m_prompt.clear();
    pick(QStringLiteral("P2"));
    m.AddKpFromFromMNI();
    EXPECT_TRUE(m_prompt.calls().isEmpty()) << m_prompt.texts().join(u'|').toStdString();
    EXPECT_EQ(count(QStringLiteral("HMKPFROM")), 2);
    EXPECT_EQ(keepFromFlag(QStringLiteral("B24-0002")), 1);
}

// The index path asks about a shared cell only when both cell keys are the
// same and not zero; No writes nothing.
TEST_F(KeepFrom, IndexPathAsksAboutTheSameCell)
{
    TdtmHoldmark &m = module();
    // Only the key changes; P2's cell number stays B-201 while P1's is A-101. The question still
    // comes, so the keys decide and the numbers are merely shown in the text.
    exec(QStringLiteral("UPDATE HOLDMARK SET CELLKEY = 7 WHERE BOOKNO = 'B24-0002'"));
    inHand(QStringLiteral("B24-0001"));
    m_prompt.answerButton(plat::Button::No);
    pick(QStringLiteral("P2"));
    m.AddKpFromFromMNI();
    ASSERT_EQ(m_prompt.calls().size(), 1);
    EXPECT_EQ(m_prompt.last().messageKind, plat::MessageKind::Information);
    EXPECT_EQ(m_prompt.last().buttons, (QList<plat::Button>{plat::Button::Yes, plat::Button::No}));
    // Compared character for character. P2 has no middle name, which leaves the blank after
    // ALBERT, and the name is the one from the index.
    EXPECT_EQ(m_prompt.last().text,
              QStringLiteral("Inmate [BAKER, ALBERT ] is actually living in Cell [B-201] which is the same\r\n"
                             " Cell where Inmate [ ADAMS, JOHN Q] is actually living.\r\n\r\n"
                             "NOTE: If you continue be sure you take necessary considerations \r\n"
                             "to either reassign new cell to Inmate [BAKER, ALBERT ] or Inmate [ADAMS, JOHN Q].\r\n\r\n"
                             "Do You Want To Continue ?"));
    EXPECT_EQ(count(QStringLiteral("HMKPFROM")), 0);
    EXPECT_EQ(keepFromFlag(QStringLiteral("B24-0002")), 0);

    m_prompt.clear();
    m_prompt.answerButton(plat::Button::Yes);
    pick(QStringLiteral("P2"));
    m.AddKpFromFromMNI();
    // The question is asked again on the second try, as the No left nothing behind; Yes then
    // writes both rows.
    EXPECT_EQ(m_prompt.calls().size(), 1);
    EXPECT_EQ(count(QStringLiteral("HMKPFROM")), 2);

    // Cell key 0 on both sides is no shared cell here.
    exec(QStringLiteral("UPDATE HOLDMARK SET CELLKEY = 0 WHERE BOOKNO IN ('B24-0001', 'B24-0003')"));
    // Needed because the UPDATE changed the cell key of the booking in hand, too. P1 and P3 now
    // both have key 0, equal but not counted as a cell.
    inHand(QStringLiteral("B24-0001"));
    m_prompt.clear();
    pick(QStringLiteral("P3"));
    m.AddKpFromFromMNI();
    EXPECT_TRUE(m_prompt.calls().isEmpty()) << m_prompt.texts().join(u'|').toStdString();
    // Two rows from the confirmed add of P2 and two from P3.
    EXPECT_EQ(count(QStringLiteral("HMKPFROM")), 4);
}

// Another current inmate chosen from the list: one row on the list in hand,
// stamped like the index path's rows.
TEST_F(KeepFrom, AddingAnotherInmateFromTheList)
{
    TdtmHoldmark &m = module();
    ChoosingLookup lookup;
    // Puts the scripted lookup in place of the real dialog while scope exists; lookup is declared
    // first so that it outlives scope.
    plat::LookupDialogScope scope(lookup);
    lookup.bookNo = QStringLiteral("B24-0002");
    EXPECT_TRUE(m.AppendToKPFROMList());
    EXPECT_TRUE(m_prompt.calls().isEmpty()) << m_prompt.texts().join(u'|').toStdString();
    // B24-0001 is missing because it is in hand, and P1's released stay B23-0100 because it is not
    // current. P9 has no booking to offer.
    EXPECT_EQ(lookup.offered, QStringList({QStringLiteral("B24-0002"), QStringLiteral("B24-0003")}));
    EXPECT_EQ(lookup.request.caption, QStringLiteral("Select Inmate For Keep From List"));
    EXPECT_TRUE(lookup.request.upperCase);
    EXPECT_TRUE(lookup.request.cancelButton);
    QStringList columns;
    // Each column is flattened to field/width/title, so one list comparison covers order, widths
    // and headings.
    for (const plat::LookupColumn &c : lookup.request.columns) columns << QStringLiteral("%1/%2/%3").arg(c.field).arg(c.width).arg(c.title);
    EXPECT_EQ(columns, QStringList({QStringLiteral("BOOKNO/17/Book No"), QStringLiteral("VORNID/17/MNI No"),
                                    QStringLiteral("FNAME/15/First Name"), QStringLiteral("LNAME/15/Last Name"),
                                    QStringLiteral("MNAME/15/Middle Name")}));
    EXPECT_FALSE(m.qryHoldmarkInm->isActive());

    const QList<Row> written = rows();
    ASSERT_EQ(written.size(), 1) << "no mirror row on this path";
    const Row &r = written.at(0);
    EXPECT_EQ(QStringList({r.bookNo, r.vornid, r.kpfBookNo, r.kpfMnino}),
              QStringList({QStringLiteral("B24-0001"), QStringLiteral("P1"), QStringLiteral("B24-0002"), QStringLiteral("P2")}));
    // AL and kOtherPicture come from P2's booking; the index path would give ALBERT and the mug
    // shot for the same person.
    EXPECT_EQ(QStringList({r.last, r.first, r.cellNo, r.facility}),
              QStringList({QStringLiteral("BAKER"), QStringLiteral("AL"), QStringLiteral("B-201"), QStringLiteral("Main Jail")}))
        << "from the booking row";
    EXPECT_EQ(r.picture, kOtherPicture);
    EXPECT_EQ(r.vicUpdate, 0);
    EXPECT_EQ(r.addedBy, QStringLiteral("E100"));
    EXPECT_EQ(r.addedOn, m_clock.now());
    // Unlike the index path, this one leaves the other booking unmarked.
    EXPECT_EQ(keepFromFlag(QStringLiteral("B24-0002")), 0);
    EXPECT_EQ(m.qryKpFrom->recordCount(), 1);

    // Cancel adds nothing.
    lookup.ok = false;
    lookup.bookNo = QStringLiteral("B24-0003");
    // True does not mean that a row was added: Cancel returns it as well, and so do the refusals
    // tested further down. The count is what tells.
    EXPECT_TRUE(m.AppendToKPFROMList());
    EXPECT_EQ(count(QStringLiteral("HMKPFROM")), 1);
}

// The list path's refusals, and its same-cell question, which takes two
// inmates without a cell key as cellmates once the inmate in hand has a cell.
TEST_F(KeepFrom, ListPathRefusesAndAsksAboutTheSameCell)
{
    TdtmHoldmark &m = module();
    ChoosingLookup lookup;
    plat::LookupDialogScope scope(lookup);

    // Already on the list by booking number.
    listed(QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("B24-0001"), QStringLiteral("B24-0002"));
    // The seeded row names booking B24-0002, which is what this path compares, and it already
    // belongs to P1.
    lookup.bookNo = QStringLiteral("B24-0002");
    EXPECT_TRUE(m.AppendToKPFROMList());
    EXPECT_EQ(m_prompt.texts(), QStringList({QStringLiteral("This person is already on the Keep From List. Can't be added.")}));
    EXPECT_EQ(m_prompt.last().messageKind, plat::MessageKind::Warning);

    // A booking row without a number.
    store({QStringLiteral(""), QStringLiteral("P5"), QStringLiteral("DOE"), QStringLiteral("JAN"), QString()});
    m_prompt.clear();
    // Matches the row of P5 just stored, whose BOOKNO is empty. The row can be chosen but is
    // refused, so no listing without a booking number comes about.
    lookup.bookNo = QString();
    EXPECT_TRUE(m.AppendToKPFROMList());
    EXPECT_EQ(m_prompt.texts(), QStringList({QStringLiteral("An empty value is not allowed.")}));

    // No cell key on either side, a cell number in hand: asked; No answers False.
    exec(QStringLiteral("UPDATE HOLDMARK SET CELLKEY = NULL WHERE BOOKNO = 'B24-0001'"));
    // P1 now has no cell key but still the number A-101, and P3 has had no key from the start. Two
    // missing keys count as equal on this path, whereas the index path ignores equal keys of 0.
    inHand(QStringLiteral("B24-0001"));
    m_prompt.clear();
    m_prompt.answerButton(plat::Button::No);
    lookup.bookNo = QStringLiteral("B24-0003");
    // Answering No is reported as False, while a plain Cancel of the list gives True.
    EXPECT_FALSE(m.AppendToKPFROMList());
    ASSERT_EQ(m_prompt.calls().size(), 1);
    EXPECT_EQ(m_prompt.last().messageKind, plat::MessageKind::Information);
    // The brackets after Cell are empty because P3 has no cell number. Wording and spacing are not
    // those of the index path's question, so the two expected texts cannot be shared.
    EXPECT_EQ(m_prompt.last().text,
              QStringLiteral("Inmate [CRUZ, ANA ] is actually living in Cell [] wich is the same\r\n"
                             " Cell where Inmate [ ADAMS, JOHN Q] is actually living.\r\n\r\n"
                             "NOTE: If you continue be sure you take necesary considerations \r\n"
                             "            to either reassign new cell to Inmate [CRUZ, ANA ] or Inmate [ADAMS, JOHN Q].\r\n\r\n"
                             "                                          Do You Want To Continue ?"));
    // Still only the row seeded at the start; the confirmed add of P3 below makes it two.
    EXPECT_EQ(count(QStringLiteral("HMKPFROM")), 1);
    m_prompt.clear();
    m_prompt.answerButton(plat::Button::Yes);
    EXPECT_TRUE(m.AppendToKPFROMList());
    EXPECT_EQ(count(QStringLiteral("HMKPFROM")), 2);

    // Without a cell number in hand nobody shares the cell.
    exec(QStringLiteral("UPDATE HOLDMARK SET CELLNO = NULL WHERE BOOKNO = 'B24-0001'"));
    exec(QStringLiteral("UPDATE HOLDMARK SET CELLKEY = NULL WHERE BOOKNO = 'B24-0002'"));
    // P2 has to come off the list first, or the duplicate check would refuse him before the cell
    // is looked at. This leaves P3's row, so the add below brings the count back to 2.
    exec(QStringLiteral("DELETE FROM HMKPFROM WHERE KPF_MNINO = 'P2'"));
    inHand(QStringLiteral("B24-0001"));
    // The list was changed behind the module's back, so the open query is closed to keep its old
    // rows from being used.
    m.qryKpFrom->close();
    m_prompt.clear();
    lookup.bookNo = QStringLiteral("B24-0002");
    EXPECT_TRUE(m.AppendToKPFROMList());
    // Both keys are NULL again, as in the case that asked, but P1 no longer has a cell number, and
    // that alone drops the question.
    EXPECT_TRUE(m_prompt.calls().isEmpty()) << m_prompt.texts().join(u'|').toStdString();
    EXPECT_EQ(count(QStringLiteral("HMKPFROM")), 2);

    // Nobody else in jail; nobody signed in.
    exec(QStringLiteral("DELETE FROM HOLDMARK WHERE BOOKNO <> 'B24-0001'"));
    m_prompt.clear();
    // The DELETE also removed P5's row with the empty number, so only the booking in hand is left
    // and there is nothing to offer.
    EXPECT_TRUE(m.AppendToKPFROMList());
    EXPECT_EQ(m_prompt.texts(), QStringList({QStringLiteral("There are no inmates, other than this one, available to show.")}));
    m.SignOut();
    m_prompt.clear();
    // A missing user gives False, whereas an empty list gives True with a message.
    EXPECT_FALSE(m.AppendToKPFROMList());
    ASSERT_EQ(m_prompt.calls().size(), 1);
    EXPECT_TRUE(m_prompt.last().text.endsWith(QStringLiteral(" On: TdtmHoldmark.AppendToKPFROMList")));
    EXPECT_EQ(count(QStringLiteral("HMKPFROM")), 2);
}

// The in-jail mark of both lists follows the other person's current booking;
// a failing read while rows are calculated goes to the error log, never to a
// dialog. The other lists of the keep-from screens open as well.
TEST_F(KeepFrom, ListsAndTheirInJailMark)
{
    TdtmHoldmark &m = module();
    // P2 is listed with a booking number and P9 without one, in two different bookings of P1. Both
    // rows must appear, as the list is opened by person alone.
    listed(QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("B24-0001"), QStringLiteral("B24-0002"));
    listed(QStringLiteral("P1"), QStringLiteral("P9"), QStringLiteral("B23-0100"));
    exec(QStringLiteral("INSERT INTO KeepFromHistory (BOOKNO, VORNID, KPF_MNINO, LNAME, DeletedByPerno, DeletedByName, Comment, "
                        "DeleteDate, UNIQUEKEY) VALUES ('B24-0001', 'P1', 'P3', 'CRUZ', 'E100', 'PAT OFFICER', 'moved', :D, 'H1')"),
         {{QStringLiteral("D"), QDateTime(QDate(2024, 6, 10), QTime(8, 0))}});

    m.qryKpFrom->params().set(QStringLiteral("VORNID"), QStringLiteral("P1"));
    m.qryKpFrom->open();
    QHash<QString, bool> inJail;
    for (m.qryKpFrom->first(); !m.qryKpFrom->eof(); m.qryKpFrom->next())
        inJail.insert(m.qryKpFrom->fieldByName(QStringLiteral("KPF_MNINO")).asString(),
                      m.qryKpFrom->fieldByName(QStringLiteral("calcInJail")).asBoolean());
    EXPECT_EQ(inJail, (QHash<QString, bool>{{QStringLiteral("P2"), true}, {QStringLiteral("P9"), false}}));
    // The first argument matches no booking, yet P3 counts as in jail: the person number decides.
    EXPECT_TRUE(m.CurrentlyInJail(QStringLiteral("any"), QStringLiteral("P3")));
    EXPECT_FALSE(m.CurrentlyInJail(QString(), QStringLiteral("P9")));

    m.qryDeletedKeepFrom->params().set(QStringLiteral("VORNID"), QStringLiteral("P1"));
    m.qryDeletedKeepFrom->open();
    ASSERT_EQ(m.qryDeletedKeepFrom->recordCount(), 1);
    // The history row is about P3, who has a current booking, so the mark works for deleted
    // entries as well.
    EXPECT_TRUE(m.qryDeletedKeepFrom->fieldByName(QStringLiteral("calcInJail")).asBoolean());
    EXPECT_EQ(m.qryDeletedKeepFrom->fieldByName(QStringLiteral("DeleteDate")).asDateTime(), QDateTime(QDate(2024, 6, 10), QTime(8, 0)));
    EXPECT_EQ(m.qryDeletedKeepFrom->fieldByName(QStringLiteral("DeletedByName")).displayLabel(), QStringLiteral("Deleted By Name"));
    EXPECT_FALSE(m.qryDeletedKeepFrom->fieldByName(QStringLiteral("JUVENILE")).asBoolean());

    m.qryKeepFromTypes->open();
    // Only the description is given; key, entry date and entry time must be filled in by the time
    // the row is posted.
    m.qryKeepFromTypes->append();
    m.qryKeepFromTypes->fieldByName(QStringLiteral("Description")).setValue(QStringLiteral("Co-defendant"));
    m.qryKeepFromTypes->post();
    EXPECT_EQ(scalar(QStringLiteral("SELECT LENGTH(UniqueKey) FROM CfgKeepFromTypes WHERE Description = 'Co-defendant'")).toInt(), 22);
    // Date and time are stored apart: the date column holds the day at midnight, and the time
    // column holds 10:00 on the fixed day used for pure times. Neither SELECT has a condition, so
    // both rely on this being the table's only row.
    EXPECT_EQ(plat::Values::fromDb(scalar(QStringLiteral("SELECT ENTRYDATE FROM CfgKeepFromTypes")), plat::DataType::DateTime).toDateTime(),
              QDateTime(QDate(2024, 6, 15), QTime(0, 0)));
    EXPECT_EQ(plat::Values::fromDb(scalar(QStringLiteral("SELECT ENTRYTIME FROM CfgKeepFromTypes")), plat::DataType::DateTime).toDateTime(),
              QDateTime(plat::Values::timeOnlyDay(), QTime(10, 0)));
    EXPECT_TRUE(m_prompt.calls().isEmpty()) << m_prompt.texts().join(u'|').toStdString();

    // The bookings cannot be read: the list still opens, marked not in jail, silently.
    QTemporaryDir dir;
    // The log is redirected before the failure is provoked, so that its entry lands in the test's
    // own folder.
    QvErrorLog::setFilePath(dir.filePath(QStringLiteral("error.log")));
    // The mark is worked out while rows are read, so the list has to be opened anew after HOLDMARK
    // has become unreadable.
    m.qryKpFrom->close();
    m.dbJAIL->exec(QStringLiteral("ALTER TABLE HOLDMARK RENAME TO HOLDMARK_GONE"));
    m.qryKpFrom->open();
    // Both rows still arrive, since the failure concerns the calculated mark and not the list
    // itself. P2, true before, now reads false.
    EXPECT_EQ(m.qryKpFrom->recordCount(), 2);
    for (m.qryKpFrom->first(); !m.qryKpFrom->eof(); m.qryKpFrom->next())
        EXPECT_FALSE(m.qryKpFrom->fieldByName(QStringLiteral("calcInJail")).asBoolean());
    EXPECT_TRUE(m_prompt.calls().isEmpty()) << m_prompt.texts().join(u'|').toStdString();
    QFile log(dir.filePath(QStringLiteral("error.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains(" / Procedure : TdtmHoldmark.qryKpFromCalcFields"));
    // Takes the log off the temporary folder, which is deleted when dir goes out of scope at the
    // end of the test.
    QvErrorLog::setFilePath(QString());

    // Asked directly, the same failure is shown.
    EXPECT_FALSE(m.CurrentlyInJail(QString(), QStringLiteral("P2")));
    // No prompt had been recorded up to here, so the single one belongs to the direct call; it
    // answers False and shows the error, where the calculated field only logs it.
    ASSERT_EQ(m_prompt.calls().size(), 1);
    EXPECT_TRUE(m_prompt.last().text.endsWith(QStringLiteral(" / Procedure : TdtmHoldmark.CurrentlyInJail")));
}
