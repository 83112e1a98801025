#include "booking/dmCell.h"
#include "foundation/QvDataSetLib.h"
#include "recordview/InmateRecord.h"
#include "recordview/PropertyRecordRelease.h"
#include "tests/custody/PropertySite.h"

#include <QSqlQuery>
#include <QSqlRecord>

using propertytest::PropertySite;

// Property record PROP0001 of ADAMS, JOHN (B24-0001), received on 1 June 2024
// at 15:00, holding a wallet and jeans in container 1, a watch in container 2
// and 12.50 in cash; a shirt of another record shares container 2. The
// record window's Property tab has the record selected; the release dialog
// answers m_recipient and keeps what it was shown.
class PropertyRecordRelease : public PropertySite {
protected:
    void SetUp() override
    {
        PropertySite::SetUp();
        exec(QStringLiteral("UPDATE HMIPROP SET RECDATE = :D, RECTIME = :T, PROPRELEASE = 0 WHERE PROPERTYNO = 'PROP0001'"),
             {{QStringLiteral("D"), QDateTime(QDate(2024, 6, 1), QTime(0, 0))},
              {QStringLiteral("T"), QDateTime(plat::Values::timeOnlyDay(), QTime(15, 0))}});
        m_wallet = item(1, QStringLiteral("WALLET"), 101);
        m_jeans = item(2, QStringLiteral("BLUE JEANS"), 101);
        m_watch = item(3, QStringLiteral("WATCH"), 102);
        m_cash = item(4, QStringLiteral("CASH"), 0, true);
        exec(QStringLiteral("INSERT INTO HMIPROP (BOOKNO, VORNID, PROPERTYNO, PROPERTYInt, PROPRELEASE, UNIQUEKEY) "
                            "VALUES ('B24-0001', 'P1', 'PROP0002', 2, 0, 'PRP2')"));
        exec(QStringLiteral("INSERT INTO HMPITEMS (PROPITEMNO, PROPITEMInt, PROPERTYNO, BOOKNO, VORNID, QTY, DESCRIPTION, LOCKEY, CONTAINERID, "
                            "RELEASE, UNIQUEKEY) VALUES ('PROPITEM0001', 1, 'PROP0002', 'B24-0001', 'P1', 1, 'SHIRT', :L, 102, 0, 'SHIRT')"),
             {{QStringLiteral("L"), room}});
        exec(QStringLiteral("UPDATE CFGPROPC SET AVAILABLE = 0 WHERE CONTAINERID IN (101, 102)"));
        openGroup();
        m_record = std::make_unique<TInmateRecord>(module());
        m_release = std::make_unique<TPropertyRecordRelease>(*m_record);
        m_dialog = [this](const QString &inmate, const QList<TItemForRelease> &items, IUserInformation *) {
            m_shownInmate = inmate;
            m_shown = items;
            return m_recipient;
        };
    }
    void TearDown() override
    {
        m_release.reset();
        m_record.reset();
        delete dtmCell;
        PropertySite::TearDown();
    }
    // Everything a release writes, as one text.
    QString state()
    {
        QString text;
        for (const char *sql : {"SELECT PROPERTYNO, PROPRELEASE, RETDATE, RETOFFNAME, RELEASETONAME, RELEASETOMNINO FROM HMIPROP ORDER BY PROPERTYNO",
                                "SELECT UNIQUEKEY, RELEASE, RELEASENAME, RELEASETOMNI FROM HMPITEMS ORDER BY UNIQUEKEY",
                                "SELECT CONTAINERID, AVAILABLE FROM CFGPROPC ORDER BY CONTAINERID", "SELECT COUNT(*) FROM JAILTRANSLOG"}) {
            QSqlQuery q = m_access.admin.exec(QLatin1String(sql));
            while (q.next())
                for (int i = 0; i < q.record().count(); ++i) text += q.value(i).toString() + u'|';
            text += u'\n';
        }
        return text;
    }
    QVariant record(const QString &column)
    {
        return scalar(QStringLiteral("SELECT %1 FROM HMIPROP WHERE PROPERTYNO = 'PROP0001'").arg(column));
    }
    QString itemColumn(const QString &key, const QString &column)
    {
        return scalar(QStringLiteral("SELECT %1 FROM HMPITEMS WHERE UNIQUEKEY = :K").arg(column), {{QStringLiteral("K"), key}}).toString();
    }
    int available(int container)
    {
        return scalar(QStringLiteral("SELECT AVAILABLE FROM CFGPROPC WHERE CONTAINERID = :C"), {{QStringLiteral("C"), container}}).toInt();
    }

    std::unique_ptr<TInmateRecord> m_record;
    std::unique_ptr<TPropertyRecordRelease> m_release;
    TPropertyRecipientDialog m_dialog;
    TMniResult m_recipient{QStringLiteral("P9"), QStringLiteral("ADAMS, MARY")};
    QString m_shownInmate;
    QList<TItemForRelease> m_shown;
    QString m_wallet, m_jeans, m_watch, m_cash;
};

// To a relative: the dialog lists every item (the cash with why it stays
// here); then the record is returned now by the officer and names the
// recipient, every item goes to her, the container left empty is free again
// (the one still holding another record's shirt is not), and one log row
// names the record and the recipient.
TEST_F(PropertyRecordRelease, ToARelativeReleasesTheRecordAndItsItemsTogether)
{
    m_prompt.answerButton(plat::Button::Yes);
    ASSERT_TRUE(m_release->ReleaseToRelative(m_dialog)) << m_prompt.texts().join(u'\n').toStdString();
    EXPECT_EQ(m_prompt.texts(), QStringList{TPropertyRecordRelease::kConfirm});
    EXPECT_EQ(m_shownInmate, QStringLiteral("ADAMS, JOHN"));
    ASSERT_EQ(m_shown.size(), 4);
    EXPECT_EQ(m_shown[3].ErrorMessage, QStringLiteral("Money can't be returned or released from here."));
    EXPECT_EQ(m_shown[0].BookMark, m_wallet);

    EXPECT_EQ(record(QStringLiteral("PROPRELEASE")).toInt(), 1);
    EXPECT_EQ(plat::Values::fromDb(record(QStringLiteral("RETDATE")), plat::DataType::DateTime).toDateTime().date(), QDate(2024, 6, 15));
    EXPECT_EQ(plat::Values::fromDb(record(QStringLiteral("RETTIME")), plat::DataType::DateTime).toDateTime().time(), QTime(10, 0));
    EXPECT_EQ(record(QStringLiteral("RETOFFNO")).toString(), QStringLiteral("E100"));
    EXPECT_FALSE(record(QStringLiteral("RETOFFNAME")).toString().trimmed().isEmpty());
    EXPECT_EQ(record(QStringLiteral("RELEASETONAME")).toString(), QStringLiteral("ADAMS, MARY"));
    EXPECT_EQ(record(QStringLiteral("RELEASETOMNINO")).toString(), QStringLiteral("P9"));
    for (const QString &key : {m_wallet, m_jeans, m_watch, m_cash}) {
        EXPECT_EQ(itemColumn(key, QStringLiteral("RELEASE")).toInt(), 1);
        EXPECT_EQ(itemColumn(key, QStringLiteral("RELEASENAME")), QStringLiteral("ADAMS, MARY"));
        EXPECT_EQ(itemColumn(key, QStringLiteral("RELEASETOMNI")), QStringLiteral("P9"));
    }
    EXPECT_EQ(itemColumn(QStringLiteral("SHIRT"), QStringLiteral("RELEASE")).toInt(), 0);
    EXPECT_EQ(available(101), 1);
    EXPECT_EQ(available(102), 0);
    QSqlQuery log = m_access.admin.exec(QStringLiteral("SELECT KEY1, KEY2, KEY3, NOTE2, EVENT_TABLE FROM JAILTRANSLOG"));
    ASSERT_TRUE(log.next());
    EXPECT_EQ(QStringList({log.value(0).toString(), log.value(1).toString(), log.value(2).toString(), log.value(3).toString(),
                           log.value(4).toString()}),
              (QStringList{QStringLiteral("B24-0001"), QStringLiteral("PROP0001"), QStringLiteral("P9"), QStringLiteral("Release Property"),
                           QStringLiteral("HMIPROP")}));
    EXPECT_FALSE(log.next());
    // The list shows the record released; a second release is refused.
    EXPECT_TRUE(module().qryProperty->fieldByName(QStringLiteral("PROPRELEASE")).asBoolean());
    const QString after = state();
    m_prompt.clear();
    EXPECT_FALSE(m_release->ReleaseToInmate());
    EXPECT_EQ(m_prompt.texts(), QStringList{TPropertyRecordRelease::kAlreadyReleased});
    EXPECT_EQ(state(), after);
}

// To the inmate: his name and person number on the record and the items.
TEST_F(PropertyRecordRelease, ToTheInmateNamesHim)
{
    m_prompt.answerButton(plat::Button::Yes);
    ASSERT_TRUE(m_release->ReleaseToInmate()) << m_prompt.texts().join(u'\n').toStdString();
    EXPECT_EQ(record(QStringLiteral("RELEASETONAME")).toString(), QStringLiteral("ADAMS, JOHN"));
    EXPECT_EQ(record(QStringLiteral("RELEASETOMNINO")).toString(), QStringLiteral("P1"));
    EXPECT_EQ(itemColumn(m_watch, QStringLiteral("RELEASETOMNI")), QStringLiteral("P1"));
}

// What stops a release before anything is written: no record, an incomplete
// receipt, a record released already (also by another desk since the list
// was read), No to the question, a cancelled dialog, an item locked at
// another workstation, a write refused half way. Nothing is logged.
TEST_F(PropertyRecordRelease, RefusalsAndFailuresWriteNothing)
{
    const QString before = state();
    plat::Connection other;
    other.setConnectionString(m_access.site.connectionString(QStringLiteral("JAIL")));
    other.setPrivateSession(true);
    const TQvColumnValues watch{{QStringLiteral("UNIQUEKEY"), m_watch}};
    const struct Case {
        const char *name;
        std::function<void()> arrange, undo;
        QList<plat::Button> answers;
        QString shown; // the message, or its start; empty: nothing but the question
    } cases[] = {
        {"no record", [&] { module().qryProperty->close(); }, [&] { openGroup(); }, {}, TPropertyRecordRelease::kNoRecords},
        {"incomplete", [&] { exec(QStringLiteral("UPDATE HMIPROP SET RECOFFNO = NULL")); openGroup(); },
         [&] { exec(QStringLiteral("UPDATE HMIPROP SET RECOFFNO = 'E100'")); openGroup(); }, {}, TPropertyRecordRelease::kIncomplete},
        {"released", [&] { exec(QStringLiteral("UPDATE HMIPROP SET PROPRELEASE = 1 WHERE PROPERTYNO = 'PROP0001'")); openGroup(); },
         [&] { exec(QStringLiteral("UPDATE HMIPROP SET PROPRELEASE = 0")); openGroup(); }, {}, TPropertyRecordRelease::kAlreadyReleased},
        {"released elsewhere", [&] { exec(QStringLiteral("UPDATE HMIPROP SET PROPRELEASE = 1 WHERE PROPERTYNO = 'PROP0001'")); },
         [&] { exec(QStringLiteral("UPDATE HMIPROP SET PROPRELEASE = 0")); openGroup(); }, {plat::Button::Yes},
         TPropertyRecordRelease::kAlreadyReleased},
        {"answered No", [] {}, [] {}, {plat::Button::No}, QString()},
        {"dialog cancelled", [&] { m_recipient = {}; }, [&] { m_recipient = {QStringLiteral("P9"), QStringLiteral("ADAMS, MARY")}; },
         {plat::Button::Yes}, QString()},
        // A refused lock is the officer's to act on: told as it stands, without where it happened.
        {"item locked", [&] { LockRecordsWhere(other, QStringLiteral("HMPITEMS"), watch); },
         [&] { UnlockRecordsWhere(other, QStringLiteral("HMPITEMS"), watch); }, {},
         QStringLiteral("The requested lock could not be granted.\r\n\r\nThe record is already being edited.")},
        {"items refused", [&] { refuse(QStringLiteral("HMPITEMS")); }, [&] { allow(QStringLiteral("HMPITEMS")); }, {plat::Button::Yes},
         QStringLiteral("")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        m_prompt.clear();
        for (plat::Button b : c.answers) m_prompt.answerButton(b);
        EXPECT_FALSE(m_release->ReleaseToRelative(m_dialog));
        c.undo();
        EXPECT_TRUE(m_prompt.failures().isEmpty()) << m_prompt.failures().join(u'|').toStdString();
        QStringList texts = m_prompt.texts();
        texts.removeAll(TPropertyRecordRelease::kConfirm);
        if (c.shown.isNull()) {
            EXPECT_TRUE(texts.isEmpty()) << texts.join(u'|').toStdString();
        } else if (c.shown.isEmpty()) {
            // A failure is shown with where it happened.
            ASSERT_EQ(texts.size(), 1);
            EXPECT_TRUE(texts.first().endsWith(QStringLiteral(" / procedure: TfrmHMInmRecView.ReleaseProperty"))) << texts.first().toStdString();
        } else {
            EXPECT_TRUE(texts.value(0).startsWith(c.shown)) << texts.join(u'|').toStdString();
        }
        EXPECT_EQ(state(), before);
        EXPECT_FALSE(module().qryProperty->isEditing());
    }
    // The record is still there to release, and the items' locks are gone.
    m_prompt.clear();
    m_prompt.answerButton(plat::Button::Yes);
    EXPECT_TRUE(m_release->ReleaseToRelative(m_dialog)) << m_prompt.texts().join(u'\n').toStdString();
}

// Both commands need the property release and add-property rights in full, a
// current booking not shown for viewing and a record in the list.
TEST_F(PropertyRecordRelease, EnabledRule)
{
    TdtmHoldmark &m = module();
    const struct Case {
        const char *name;
        std::function<void()> change;
        bool enabled;
    } cases[] = {
        {"as set up", [] {}, true},
        {"release right limited", [&] { m.xsReleaseProperty = QStringLiteral("LA"); }, false},
        {"add right none", [&] { m.xsAddProperty = QStringLiteral("XX"); }, false},
        {"released booking", [&] { m.xbIsRelease = true; }, false},
        {"view only", [&] { m.xbViewMode = true; }, false},
        {"no record", [&] { m.qryProperty->close(); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m.xsReleaseProperty = m.xsAddProperty = QStringLiteral("FA");
        m.xbIsRelease = m.xbViewMode = false;
        openGroup();
        c.change();
        EXPECT_EQ(m_release->Enabled(), c.enabled);
    }
}
