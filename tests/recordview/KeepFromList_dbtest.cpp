// The keep-from list of the record window: viewing an entry, adding a person
// and deleting an entry together with its mirror on the other person's list,
// with the history, the "Enable Keep From" marks and the log rows.
#include "booking/BookingIniProvider.h"
#include "foundation/QvDataSetLib.h"
#include "platform/db/Dataset.h"
#include "platform/ui/ActionList.h"
#include "recordview/ChildRecordActions.h"
#include "recordview/InmateRecord.h"
#include "recordview/KeepFromList.h"
#include "recordview/faHMInmRecView.h"
#include "recordview/tabs/faHMRecClassificationTab.h"
#include "tests/recordview/RecordSite.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTextEdit>

using plat::Button;
using recordtest::RecordSite;

// Inmates ADAMS (P1, B24-0001, in view), BAKER (P2, B24-0002) and CRUZ (P3,
// B24-0003), each with "Enable Keep From" set; VOSS (P9) is in the person
// index and not booked. The officer holds every keep-from right.
class KeepFromList : public RecordSite {
protected:
    void SetUp() override
    {
        RecordSite::SetUp();
        m_key = store({QStringLiteral("B24-0001"), QStringLiteral("P1"), QStringLiteral("ADAMS"), QStringLiteral("JOHN"), QStringLiteral("Q")});
        store({QStringLiteral("B24-0002"), QStringLiteral("P2"), QStringLiteral("BAKER"), QStringLiteral("AL"), {}});
        store({QStringLiteral("B24-0003"), QStringLiteral("P3"), QStringLiteral("CRUZ"), QStringLiteral("ANA"), {}});
        exec(QStringLiteral("UPDATE HOLDMARK SET KPFROM = 1"));
        person(QStringLiteral("P9"), QStringLiteral("VOSS"), QStringLiteral("IRIS"));
        for (const char *section : {"ADD_KEEP_FROM", "DELETE_KEEPFROM", "EDIT_KEEP_FROM", "ENABLE_KEEPFROM"}) grant("HOLDMARK", section);
    }
    void TearDown() override
    {
        m_record.reset();
        RecordSite::TearDown();
    }
    // The officer signs in (the rights granted so far count) and the record
    // window's booking and lists are read: ADAMS in view, his list open.
    void open()
    {
        m_accessModule = std::make_unique<TdtmAccess>();
        dtmAccess = m_accessModule.get();
        m_accessModule->SetUserName(QStringLiteral("POFFICER"), true);
        TdtmHoldmark &m = module();
        m.SignIn(QStringLiteral("POFFICER"));
        view(QStringLiteral("B24-0001"), m_key);
        m_record = std::make_unique<TInmateRecord>(m);
        m_record->TakeBookingInView();
        m_record->LoadTabRights(tabClassification);
        ReopenAllWithParam({m.qryKpFrom, m.qryDeletedKeepFrom}, QStringLiteral("VORNID"), QStringLiteral("P1"));
    }
    // An entry of Owner's list naming Other (Other's booking when booked).
    void entry(const char *key, const char *ownerBook, const char *owner, const char *otherBook, const char *other, const char *last)
    {
        const auto orNull = [](const char *v) { return *v ? QVariant(QLatin1String(v)) : QVariant(QMetaType::fromType<QString>()); };
        exec(QStringLiteral("INSERT INTO HMKPFROM (BOOKNO, VORNID, KPF_BOOKNO, KPF_MNINO, LNAME, FNAME, UNIQUEKEY) "
                            "VALUES (:B, :V, :KB, :KM, :L, 'X', :K)"),
             {{QStringLiteral("B"), orNull(ownerBook)},
              {QStringLiteral("V"), QLatin1String(owner)},
              {QStringLiteral("KB"), orNull(otherBook)},
              {QStringLiteral("KM"), QLatin1String(other)},
              {QStringLiteral("L"), QLatin1String(last)},
              {QStringLiteral("K"), QLatin1String(key)}});
    }
    // ADAMS and BAKER keep each other apart.
    void mutual()
    {
        entry("KA", "B24-0001", "P1", "B24-0002", "P2", "BAKER");
        entry("KB", "B24-0002", "P2", "B24-0001", "P1", "ADAMS");
    }
    // Runs the command as its action does: a failure is shown with its label.
    bool run(const char *name)
    {
        TChildRecordHost host;
        host.ViewKeepFrom = [this](const QString &key, bool viewOnly) { m_viewed << key + (viewOnly ? QStringLiteral(" view only") : QString()); };
        host.ShowBusy = [this]() -> std::shared_ptr<void> {
            ++m_busyShown;
            return std::shared_ptr<void>(nullptr, [this](void *) { ++m_busyHidden; });
        };
        TChildRecordActions actions(*m_record, host);
        const TChildRecordAction *row = TChildRecordActions::Find(QLatin1String(name));
        EXPECT_NE(row, nullptr) << name;
        bool done = false;
        if (row)
            plat::ActionList::guard([&] { done = actions.Run(*row); },
                                    QStringLiteral("TfrmHMInmRecView.") + QLatin1String(name) + QStringLiteral("Execute"));
        return done;
    }
    // The officer confirms ADAMS's current entry's deletion and gives the reason.
    bool deleteWith(const QString &reason)
    {
        m_prompt.answerButton(Button::Yes).answerText(reason);
        return run("actDeleteKeepFrom");
    }
    QStringList column(const QString &sql)
    {
        QStringList values;
        QSqlQuery q = m_access.admin.exec(sql);
        while (q.next()) values << q.value(0).toString().trimmed();
        return values;
    }
    QStringList flags() { return column(QStringLiteral("SELECT BOOKNO || '=' || CAST(KPFROM AS VARCHAR(5)) FROM HOLDMARK ORDER BY BOOKNO")); }
    QStringList keys() { return column(QStringLiteral("SELECT UNIQUEKEY FROM HMKPFROM ORDER BY UNIQUEKEY")); }
    QStringList logged(const char *note)
    {
        return column(QStringLiteral("SELECT KEY1 || ' ' || KEY2 || ' ' || COALESCE(KEY3, '') FROM JAILTRANSLOG WHERE NOTE2 = '%1' "
                                     "ORDER BY KEY1")
                          .arg(QLatin1String(note)));
    }

    QString m_key;
    std::unique_ptr<TInmateRecord> m_record;
    QStringList m_viewed;
    int m_busyShown = 0, m_busyHidden = 0;
};

// A mutual entry: both rows go to the history with the officer, the same
// reason and the same time; both bookings lose "Enable Keep From" and a log
// row names each side. The question names the person; the busy display is
// shown once and gone after.
TEST_F(KeepFromList, DeletingAMutualEntryTakesBothSidesIntoTheHistory)
{
    mutual();
    open();
    ASSERT_TRUE(deleteWith(QStringLiteral("moved to another county"))) << m_prompt.texts().join(u'\n').toStdString();
    EXPECT_EQ(m_prompt.calls().first().text, QStringLiteral("Delete BAKER, X from Keep From list?"));
    EXPECT_EQ(m_prompt.calls().at(1).text, TKeepFromList::kReasonInstruction);
    EXPECT_TRUE(keys().isEmpty());
    EXPECT_EQ(column(QStringLiteral("SELECT UNIQUEKEY || ' ' || DeletedByPerno || ' ' || Comment FROM KeepFromHistory ORDER BY UNIQUEKEY")),
              QStringList({"KA E100 moved to another county", "KB E100 moved to another county"}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT DeleteDate) FROM KeepFromHistory")), 1);
    EXPECT_EQ(flags(), QStringList({"B24-0001=0", "B24-0002=0", "B24-0003=1"}));
    EXPECT_EQ(logged("Delete Keep From Record"), QStringList({"B24-0001 P1 B24-0002", "B24-0002 P2 B24-0001"}));
    EXPECT_EQ(m_busyShown, 1);
    EXPECT_EQ(m_busyHidden, 1);
    // The lists and the booking row show what is stored.
    TdtmHoldmark &m = module();
    EXPECT_TRUE(m.qryKpFrom->isEmpty());
    EXPECT_EQ(m.qryDeletedKeepFrom->recordCount(), 1);
    EXPECT_FALSE(m_record->Flag(QStringLiteral("KPFROM")));
}

// Whose "Enable Keep From" goes: only the owner of a list left empty. BAKER
// still naming CRUZ keeps his; a person who is not booked (no booking number
// on his row) loses his row and no booking is touched for him; ADAMS keeps
// his while another entry remains; an entry without its mirror goes alone.
TEST_F(KeepFromList, OnlyAListLeftEmptyClearsItsBookingsMark)
{
    struct Case {
        const char *what;
        std::function<void()> rows;
        QStringList flags, keysLeft;
    };
    const QList<Case> cases{
        {"BAKER still names CRUZ",
         [this] {
             mutual();
             entry("KC", "B24-0002", "P2", "B24-0003", "P3", "CRUZ");
         },
         {"B24-0001=0", "B24-0002=1", "B24-0003=1"}, {"KC"}},
        {"VOSS is not booked",
         [this] {
             entry("KA", "B24-0001", "P1", "", "P9", "VOSS");
             entry("KV", "", "P9", "B24-0001", "P1", "ADAMS");
         },
         {"B24-0001=0", "B24-0002=1", "B24-0003=1"}, {}},
        {"ADAMS also names CRUZ",
         [this] {
             mutual();
             entry("KZ", "B24-0001", "P1", "B24-0003", "P3", "CRUZ");
         },
         {"B24-0001=1", "B24-0002=0", "B24-0003=1"}, {"KZ"}},
        {"no mirror entry",
         [this] { entry("KA", "B24-0001", "P1", "B24-0002", "P2", "BAKER"); },
         {"B24-0001=0", "B24-0002=1", "B24-0003=1"}, {}},
        {"the entry was written before ADAMS was booked",
         [this] {
             entry("KN", "", "P1", "", "P9", "VOSS");
             entry("KV", "", "P9", "", "P1", "ADAMS");
         },
         {"B24-0001=0", "B24-0002=1", "B24-0003=1"}, {}},
    };
    for (const Case &c : cases) {
        exec(QStringLiteral("DELETE FROM HMKPFROM"));
        exec(QStringLiteral("DELETE FROM KeepFromHistory"));
        exec(QStringLiteral("UPDATE HOLDMARK SET KPFROM = 1"));
        c.rows();
        open();
        // The entry named first in the list (BAKER before CRUZ, or VOSS).
        ASSERT_TRUE(deleteWith(QStringLiteral("released"))) << c.what << ": " << m_prompt.texts().join(u'\n').toStdString();
        EXPECT_EQ(flags(), c.flags) << c.what;
        EXPECT_EQ(keys(), c.keysLeft) << c.what;
        m_prompt.clear();
    }
}

// The reason: 8000 characters are taken whole, 8001 are refused with the
// message, and neither a refused, an empty nor a cancelled reason deletes
// anything. A site that does not ask for one stores an empty comment.
TEST_F(KeepFromList, TheReasonIsAtMost8000CharactersAndMandatoryWhereTheSiteSays)
{
    struct Case {
        const char *what;
        bool mandatory;
        std::optional<QString> reason;
        bool deleted;
        QString stored;
    };
    const QString full(8000, u'r');
    const QList<Case> cases{
        {"8000 characters", true, full, true, full},
        {"8001 characters", true, full + u'r', false, {}},
        {"empty", true, QString(), false, {}},
        {"cancelled", true, std::nullopt, false, {}},
        {"not mandatory", false, std::nullopt, true, QString()},
    };
    for (const Case &c : cases) {
        exec(QStringLiteral("DELETE FROM HMKPFROM"));
        exec(QStringLiteral("DELETE FROM KeepFromHistory"));
        mutual();
        BookingIniProvider::SetKeepFromDeleteCommentMandatory(c.mandatory);
        open();
        m_prompt.clear();
        m_prompt.answerButton(Button::Yes);
        if (c.mandatory) {
            if (c.reason) m_prompt.answerText(*c.reason);
            else m_prompt.answerCancel();
        }
        EXPECT_EQ(run("actDeleteKeepFrom"), c.deleted) << c.what;
        EXPECT_EQ(m_prompt.pendingAnswers(), 0) << c.what;
        EXPECT_EQ(m_prompt.texts().contains(TKeepFromList::kReasonTooLong), c.reason && c.reason->size() > 8000) << c.what;
        EXPECT_EQ(keys().isEmpty(), c.deleted) << c.what;
        if (c.deleted)
            EXPECT_EQ(column(QStringLiteral("SELECT COALESCE(Comment, '') FROM KeepFromHistory")), QStringList({c.stored, c.stored})) << c.what;
        else
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KeepFromHistory")), 0) << c.what;
    }
}

// A failure on the mirror's side, after ADAMS's entry has gone: both entries
// are back, nothing is in the history, the marks stand, no log row stays,
// and the error is shown with the command's label. No is the end as well.
TEST_F(KeepFromList, AFailureOrANoLeavesBothEntries)
{
    mutual();
    if (m_access.admin.engine() == plat::Engine::PostgreSQL) {
        exec(QStringLiteral("CREATE OR REPLACE FUNCTION refuse_mirror() RETURNS trigger LANGUAGE plpgsql AS "
                            "$$ BEGIN RAISE EXCEPTION 'row locked for audit'; END $$"));
        exec(QStringLiteral("CREATE TRIGGER RefuseMirror BEFORE DELETE ON HMKPFROM FOR EACH ROW WHEN (OLD.VORNID = 'P2') "
                            "EXECUTE FUNCTION refuse_mirror()"));
    } else {
        exec(QStringLiteral("CREATE TRIGGER RefuseMirror BEFORE DELETE ON HMKPFROM WHEN OLD.VORNID = 'P2' "
                            "BEGIN SELECT RAISE(ABORT, 'row locked for audit'); END"));
    }
    open();
    EXPECT_FALSE(deleteWith(QStringLiteral("fought")));
    EXPECT_TRUE(m_prompt.texts().last().contains(QStringLiteral("row locked for audit")));
    EXPECT_TRUE(m_prompt.texts().last().endsWith(QStringLiteral(" / procedure: TfrmHMInmRecView.actDeleteKeepFromExecute")));
    EXPECT_EQ(keys(), QStringList({"KA", "KB"}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KeepFromHistory")), 0);
    EXPECT_EQ(flags(), QStringList({"B24-0001=1", "B24-0002=1", "B24-0003=1"}));
    EXPECT_TRUE(logged("Delete Keep From Record").isEmpty());
    EXPECT_EQ(module().qryKpFrom->recordCount(), 1);
    EXPECT_EQ(m_busyHidden, m_busyShown);

    m_prompt.clear();
    m_prompt.answerButton(Button::No);
    EXPECT_FALSE(run("actDeleteKeepFrom"));
    EXPECT_EQ(keys(), QStringList({"KA", "KB"}));
    EXPECT_EQ(m_prompt.pendingAnswers(), 0);
}

// Viewing: the entry's key to the keep-from window, to change only with the
// booking level, after its log row. An entry written before its owner was
// booked has no booking number and is viewed all the same; an empty list
// offers nothing to view, and nothing is logged or shown.
TEST_F(KeepFromList, ViewingAnEntryLogsItAndOpensTheKeepFromWindow)
{
    open();
    EXPECT_FALSE(run("actViewKeepFromRec"));
    EXPECT_TRUE(m_viewed.isEmpty());
    EXPECT_TRUE(logged("View Keep From Record").isEmpty());

    entry("KN", "", "P1", "", "P9", "VOSS");
    open();
    ASSERT_TRUE(run("actViewKeepFromRec"));
    EXPECT_EQ(m_viewed, QStringList{QStringLiteral("KN")});
    EXPECT_EQ(logged("View Keep From Record"), QStringList{QStringLiteral("B24-0001 P1")});

    m_viewed.clear();
    exec(QStringLiteral("DELETE FROM HMKPFROM"));
    exec(QStringLiteral("DELETE FROM JAILTRANSLOG"));
    mutual();
    open();
    ASSERT_TRUE(run("actViewKeepFromRec"));
    EXPECT_EQ(m_viewed, QStringList{QStringLiteral("KA")});
    EXPECT_EQ(logged("View Keep From Record"), QStringList{QStringLiteral("B24-0001 P1 B24-0002")});

    module().xsHMAccessLevel = QStringLiteral("LA");
    ASSERT_TRUE(run("actViewKeepFromRec"));
    EXPECT_EQ(m_viewed.last(), QStringLiteral("KA view only"));
}

// Adding with the add right but not the edit right: the person is on the
// list, the add is logged, and "Enable Keep From" follows the list (set,
// since it has entries), whatever the edit right says.
TEST_F(KeepFromList, AddingSetsEnableKeepFromFromTheListNotFromTheEditRight)
{
    exec(QStringLiteral("UPDATE AccessV4 SET LEVEL = 'LA' WHERE SECTION = 'EDIT_KEEP_FROM'"));
    exec(QStringLiteral("UPDATE HOLDMARK SET KPFROM = 0 WHERE BOOKNO = 'B24-0001'"));
    open();
    pick(QStringLiteral("P9"));
    ASSERT_TRUE(run("actAddKeepFrom")) << m_prompt.texts().join(u'\n').toStdString();
    EXPECT_EQ(column(QStringLiteral("SELECT VORNID || '>' || KPF_MNINO FROM HMKPFROM ORDER BY VORNID")), QStringList({"P1>P9", "P9>P1"}));
    EXPECT_EQ(logged("Add Keep From Record"), QStringList{QStringLiteral("B24-0001 P1")});
    EXPECT_EQ(flags().first(), QStringLiteral("B24-0001=1"));
    EXPECT_FALSE(m_record->Booking().isEditing());
}

// Adding stores the entries and the booking's mark in one transaction and
// nothing else of the booking row: the officer's other pending changes stay
// pending and unsaved. A released booking takes an entry only with
// EDIT_RELEASED, asked again inside the add.
TEST_F(KeepFromList, AddingStoresOnlyWhatTheAddWrites)
{
    exec(QStringLiteral("UPDATE HOLDMARK SET KPFROM = 0, OCCUPATION = 'CLERK' WHERE BOOKNO = 'B24-0001'"));
    open();
    plat::Dataset &row = m_record->Booking();
    row.edit();
    row.fieldByName(QStringLiteral("OCCUPATION")).setValue(QStringLiteral("WELDER"));
    pick(QStringLiteral("P9"));
    ASSERT_TRUE(run("actAddKeepFrom")) << m_prompt.texts().join(u'\n').toStdString();
    EXPECT_EQ(flags().first(), QStringLiteral("B24-0001=1"));
    EXPECT_EQ(column(QStringLiteral("SELECT OCCUPATION FROM HOLDMARK WHERE BOOKNO = 'B24-0001'")), QStringList{QStringLiteral("CLERK")});
    EXPECT_TRUE(row.isEditing()) << "the officer's change is his to save";
    EXPECT_EQ(row.fieldByName(QStringLiteral("OCCUPATION")).asString(), QStringLiteral("WELDER"));
    EXPECT_TRUE(row.fieldByName(QStringLiteral("KPFROM")).asBoolean());
    row.cancel();
    m_record.reset();

    // Released, without EDIT_RELEASED: nothing is added, and nothing marked.
    exec(QStringLiteral("DELETE FROM HMKPFROM"));
    const QString released = store({QStringLiteral("B23-0009"), QStringLiteral("P1"), QStringLiteral("ADAMS"), QStringLiteral("JOHN"),
                                    QStringLiteral("Q"), QStringLiteral("MAIN"), QDate(2023, 1, 5), 1, 0, QDate(1990, 1, 1), 0, {},
                                    QDateTime(QDate(2023, 2, 1), QTime(9, 0))});
    exec(QStringLiteral("UPDATE HMHISTO SET KPFROM = 0"));
    TdtmHoldmark &m = module();
    view(QStringLiteral("B23-0009"), released, true);
    m_record = std::make_unique<TInmateRecord>(m);
    m_record->TakeBookingInView();
    m_record->LoadTabRights(tabClassification);
    pick(QStringLiteral("P9"));
    m_prompt.clear();
    TKeepFromList(*m_record).AddKeepFrom();
    EXPECT_TRUE(m_prompt.texts().value(0).startsWith(QStringLiteral("Insufficient rights to add Keep From records."))) << m_prompt.texts().join(u'\n').toStdString();
    EXPECT_TRUE(keys().isEmpty());
    EXPECT_EQ(column(QStringLiteral("SELECT KPFROM FROM HMHISTO WHERE BOOKNO = 'B23-0009'")), QStringList{QStringLiteral("0")});
}

// On the record window's Keep From List page: the add button's caption, the
// "Enable Keep From" box open while the list has an entry and closed, cleared,
// once its last entry is deleted there; a comment as it stood when its editor
// was entered counts as unchanged before a print.
TEST_F(KeepFromList, OnTheWindowTheBoxFollowsTheList)
{
    mutual();
    open();
    QString addCaption;
    bool boxBefore = false, boxAfter = true, checkedAfter = true, viewAfter = true;
    int askedOnUnchanged = -1;
    inWindow([&](TfrmHMInmRecView &w) {
        w.NavigateTabs(tabClassification);
        TfaHMRecClassificationTab &tab = *w.fraHMInmRecView1->tbsClassification;
        tab.pgctrlClassification->setCurrentWidget(tab.tsKeepFromList);
        QCoreApplication::processEvents();
        addCaption = tab.findChild<QPushButton *>(QStringLiteral("bbactAddKeepFrom"))->text();
        boxBefore = tab.chkEnableKeepFrom->isEnabled();

        plat::Dataset &booking = w.Record().Booking();
        booking.edit();
        booking.fieldByName(QStringLiteral("KPFROMCOMMENTS")).setValue(QStringLiteral("Fought in B pod"));
        QFocusEvent entered(QEvent::FocusIn);
        QCoreApplication::sendEvent(tab.dbmmKeepFromProperties, &entered);
        const qsizetype before = m_prompt.calls().size();
        w.CheckUnsavedKeepFromComment();
        askedOnUnchanged = int(m_prompt.calls().size() - before);

        m_prompt.answerButton(Button::Yes).answerText(QStringLiteral("moved"));
        tab.ChildAction(QStringLiteral("actDeleteKeepFrom"))->trigger();
        QCoreApplication::processEvents();
        boxAfter = tab.chkEnableKeepFrom->isEnabled();
        checkedAfter = tab.chkEnableKeepFrom->isChecked();
        viewAfter = tab.ChildAction(QStringLiteral("actViewKeepFromRec"))->isEnabled();
        w.fraJailButton->click();
    });
    EXPECT_EQ(addCaption, QStringLiteral("&Add Keep From Inmate"));
    EXPECT_TRUE(boxBefore);
    EXPECT_EQ(askedOnUnchanged, 0);
    EXPECT_FALSE(boxAfter);
    EXPECT_FALSE(checkedAfter);
    EXPECT_FALSE(viewAfter);
    EXPECT_EQ(flags().first(), QStringLiteral("B24-0001=0"));
    EXPECT_TRUE(keys().isEmpty());
}
