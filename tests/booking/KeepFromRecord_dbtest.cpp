/*
 * Tests the keep-from record at two levels: through the window TfrmKPFROM, and directly through
 * TKeepFromRecord. SetUp stores four HMKPFROM rows and three mug shots and points the globals
 * dtmHoldmark and dtmJailMNI at live modules before a test opens anything. A test then opens the
 * row whose key is in m_row, changes or tries to change it, and closes it. The outcome is read
 * back by SQL, often by comparing table() with a snapshot taken beforehand, so a write to a row
 * that should stay as it was shows up as well.
 */
#include "booking/dmJailMNI.h"
#include "booking/fmKPFROM.h"
#include "booking/fmSelectMugShot.h"
#include "booking/utKeepFromRecord.h"
#include "foundation/QvDBImage.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/QvUniqueID.h"
#include "foundation/utDateTimeFormat.h"
#include "platform/db/Dataset.h"
#include "platform/os/JpegImage.h"
#include "platform/ui/DataGrid.h"
#include "tests/booking/HoldmarkSite.h"
#include "tests/platform/UiDriver.h"

#include <QApplication>

using holdmarktest::HoldmarkSite;

// The keep-from record window: the picture chosen among the other person's
// mug shots, the comments copied to the mirror row, deleted records, and a
// user without the right who changes nothing.
namespace {

QByteArray jpeg(QColor colour)
{
    QImage image(8, 8, QImage::Format_RGB32);
    // A QImage made from a size alone has undefined pixels, so it has to be filled before it is
    // encoded.
    image.fill(colour);
    return plat::JpegImage::encode(image);
}

// Encoded once during static initialisation, so jpeg() must not rely on a QApplication object. The
// tests compare stored bytes with these same arrays, and the three colours tell which mug shot was
// stored.
const QByteArray kOld = jpeg(Qt::red), kNewest = jpeg(Qt::green), kMiddle = jpeg(Qt::blue);

class KeepFromRecord : public HoldmarkSite {
protected:
    void SetUp() override
    {
        // The base goes first, because the lines below already use its m_access, exec and
        // module().
        HoldmarkSite::SetUp();
        withAccessModule();
        m_access.addEmployee({QStringLiteral("E200"), QStringLiteral("LEE"), QString(), QStringLiteral("CLERK"), QString(), QString(),
                              QString(), QString(), QString(), QString(), QString()});
        // Rights are granted by employee number while the tests pass a login name; this row links
        // LCLERK to E200.
        m_access.addLogin({QStringLiteral("LCLERK"), QStringLiteral("E200"), QString()});
        // POFFICER is employee E100 and gets "FA", which makes the record editable. The clerk E200
        // gets "LA" on the same item, so the two users differ in nothing but the level of the
        // right.
        m_access.grant(QStringLiteral("E100"), QStringLiteral("JAIL"), QStringLiteral("HOLDMARK"), QStringLiteral("ADD_KEEP_FROM"),
                       QStringLiteral("FA"));
        m_access.grant(QStringLiteral("E200"), QStringLiteral("JAIL"), QStringLiteral("HOLDMARK"), QStringLiteral("ADD_KEEP_FROM"),
                       QStringLiteral("LA"));
        dtmHoldmark = &module();
        m_mni = std::make_unique<TdtmJailMNI>();
        dtmJailMNI = m_mni.get();

        // Two types are needed: listed() stores TYPE-GANG in each row, so a later change to
        // TYPE-WIT can be seen arriving in the mirror row.
        exec(QStringLiteral("INSERT INTO CfgKeepFromTypes (Description, UniqueKey) VALUES ('Gang', 'TYPE-GANG'), ('Witness', 'TYPE-WIT')"));
        // P1's row naming P2, its mirror, and rows that must never be touched.
        m_row = listed(QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("first comment"));
        // The mirror is the same pair with owner and other person swapped. Its comment differs
        // from the first row's, so a copy between the two cannot go unnoticed.
        m_mirror = listed(QStringLiteral("P2"), QStringLiteral("P1"), QStringLiteral("mirror comment"));
        // Shares the owner P2 with the mirror row: an update that matched on the owner alone would
        // change this row too.
        listed(QStringLiteral("P2"), QStringLiteral("P3"), QStringLiteral("other comment"));
        // Shares the owner P1 with the row under test, for the same reason.
        listed(QStringLiteral("P1"), QStringLiteral("P3"), QStringLiteral("other comment"));
        // P2's mug shots, stored out of order: a profile between two frontal ones.
        mug(QStringLiteral("P2"), kOld, QStringLiteral("F"), QDate(2020, 3, 1), QTime(9, 0));
        // Stored as 2020-03-01, 2024-05-02, 2024-05-01. Neither this order nor its reverse is
        // newest first, so the picker passes only if it really sorts.
        mug(QStringLiteral("P2"), kNewest, QStringLiteral("F"), QDate(2024, 5, 2), QTime(8, 15));
        mug(QStringLiteral("P2"), kMiddle, QStringLiteral("P"), QDate(2024, 5, 1), QTime(16, 40));
    }
    void TearDown() override
    {
        // The globals are cleared before the object behind dtmJailMNI is destroyed, so they never
        // point at a dead module. The base, which SetUp started first, is taken down last.
        dtmJailMNI = nullptr;
        dtmHoldmark = nullptr;
        m_mni.reset();
        HoldmarkSite::TearDown();
    }

    // Stores one row for owner>other and returns its new UNIQUEKEY. Book numbers are built from
    // the person, so P1 gets B-P1, which is what pictureLogRows() looks for. No picture is stored,
    // so the row starts with a picture size of 0 in table().
    QString listed(const QString &owner, const QString &other, const QString &comment)
    {
        const QString key = GetUniqueID();
        exec(QStringLiteral("INSERT INTO HMKPFROM (BOOKNO, VORNID, KPF_BOOKNO, KPF_MNINO, LNAME, FNAME, KPFROM_COMMENTS, KeepFromType, "
                            "UNIQUEKEY) VALUES (:B, :V, :KB, :KM, 'DOE', 'JO', :C, 'TYPE-GANG', :K)"),
             {{QStringLiteral("B"), QStringLiteral("B-") + owner},
              {QStringLiteral("V"), owner},
              {QStringLiteral("KB"), QStringLiteral("B-") + other},
              {QStringLiteral("KM"), other},
              {QStringLiteral("C"), comment},
              {QStringLiteral("K"), key}});
        return key;
    }
    // Date and time go into separate columns: DATE holds the day at midnight, TIME holds the clock
    // time on the fixed day timeOnlyDay().
    void mug(const QString &person, const QByteArray &picture, const QString &type, QDate day, QTime time)
    {
        exec(QStringLiteral("INSERT INTO MNI_Mug (VORNID, IMAGE01, IMAGE_TYPE, DATE, TIME, UNIQUEKEY) VALUES (:V, :I, :T, :D, :TM, :K)"),
             {{QStringLiteral("V"), person},
              {QStringLiteral("I"), picture},
              {QStringLiteral("T"), type},
              {QStringLiteral("D"), QDateTime(day, QTime(0, 0))},
              {QStringLiteral("TM"), QDateTime(plat::Values::timeOnlyDay(), time)},
              {QStringLiteral("K"), GetUniqueID()}});
    }
    // Every keep-from row as "owner>other comment type picture-bytes".
    QStringList table()
    {
        QStringList out;
        // Read by SQL and not from the record under test, so only what was really stored counts,
        // not values still waiting in a dataset. The fixed sort order makes two snapshots
        // comparable as plain lists.
        QSqlQuery q = m_access.admin.exec(QStringLiteral(
            "SELECT VORNID, KPF_MNINO, KPFROM_COMMENTS, KeepFromType, KPFROM_INM_PIC FROM HMKPFROM ORDER BY VORNID, KPF_MNINO"));
        while (q.next())
            out << QStringLiteral("%1>%2 %3 %4 %5").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                                        q.value(3).toString(), QString::number(q.value(4).toByteArray().size()));
        return out;
    }
    QByteArray pictureOf(const QString &key, const QString &table = QStringLiteral("HMKPFROM"))
    {
        // A table name cannot be a bound parameter, so it is put into the text and only the key is
        // bound. A NULL picture comes back as an empty array.
        return scalar(QStringLiteral("SELECT KPFROM_INM_PIC FROM %1 WHERE UNIQUEKEY = :K").arg(table), {{QStringLiteral("K"), key}})
            .toByteArray();
    }
    int pictureLogRows()
    {
        // Every column is part of the condition, so a log row with a wrong user, key or note is
        // not counted and the expected number is missed. The keys fit only a change by POFFICER on
        // the row P1>P2.
        return scalar(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE EVENT = 1 AND EVENT_TABLE = 'HMKPFROM' AND "
                                     "NOTE1 = 'Holdmark Module' AND NOTE2 = 'Change MNI Picture (Keep From Details)' AND "
                                     "USER_ID = 'POFFICER' AND USER_KEY = 'E100' AND KEY1 = 'B-P1' AND KEY2 = 'B-P2' AND KEY3 = 'P2'"))
            .toInt();
    }
    void setComments(TKeepFromRecord &record, const QString &text)
    {
        plat::Dataset *r = record.Record();
        // Works whether or not Open left the dataset editing, so a test can also type into a
        // record its user may not change.
        if (!r->isEditing()) r->edit();
        r->fieldByName(QStringLiteral("KPFROM_COMMENTS")).setValue(text);
    }

    QString m_row, m_mirror;
    // Owns the module; the global dtmJailMNI only borrows the pointer.
    std::unique_ptr<TdtmJailMNI> m_mni;
};

// The picker lists the other person's mug shots newest first; the one chosen
// is stored with one log row; closing the picker without Ok changes nothing;
// a person without mug shots empties the picture.
TEST_F(KeepFromRecord, ChangeMNIPictureStoresTheChosenMugShotWithOneLogRow)
{
    // The last two arguments are view-only and deleted, as in the TKeepFromRecord constructor.
    TfrmKPFROM form(m_row, QStringLiteral("POFFICER"), false, false);
    ASSERT_TRUE(form.actChangePicture->isEnabled());
    QStringList offered;
    // The handler is set before the action runs, because actChangePictureExecute does not return
    // until the picker is closed. That is why each handler in this test ends by clicking Ok or
    // rejecting the dialog.
    uitest::onModal([&](QWidget *dialog) {
        auto *picker = qobject_cast<TfrmSelectMugShot *>(dialog);
        ASSERT_NE(picker, nullptr);
        plat::Dataset *mugs = picker->DBGridMNI_MUG->dataSet();
        for (mugs->first(); !mugs->eof(); mugs->next())
            offered << mugs->fieldByName(QStringLiteral("DATE")).asDateTime().date().toString(Qt::ISODate);
        // The loop above left the dataset at its end, so the choice has to be made explicitly.
        // Records count from 1: number 2 in the newest-first list is 2024-05-01, which is kMiddle.
        mugs->setRecNo(2);
        uitest::clickButton(dialog, QStringLiteral("Ok"));
    });
    form.actChangePictureExecute();
    // The list includes the "P" shot between the two "F" ones, so the picker does not filter by
    // image type.
    EXPECT_EQ(offered, (QStringList{QStringLiteral("2024-05-02"), QStringLiteral("2024-05-01"), QStringLiteral("2020-03-01")}));
    EXPECT_EQ(pictureOf(m_row), kMiddle);
    EXPECT_EQ(pictureLogRows(), 1);
    EXPECT_TRUE(form.imgPicture->HasPicture());

    // The close box: nothing stored, nothing logged.
    uitest::onModal([](QWidget *dialog) { qobject_cast<QDialog *>(dialog)->reject(); });
    form.actChangePictureExecute();
    EXPECT_EQ(pictureOf(m_row), kMiddle);
    EXPECT_EQ(pictureLogRows(), 1);

    // A person without mug shots: Ok empties the picture.
    exec(QStringLiteral("DELETE FROM MNI_Mug WHERE VORNID = 'P2'"));
    uitest::onModal([](QWidget *dialog) {
        EXPECT_TRUE(dialog->findChild<QLabel *>(QStringLiteral("pnlNoPhoto"))->isVisibleTo(dialog));
        uitest::clickButton(dialog, QStringLiteral("Ok"));
    });
    form.actChangePictureExecute();
    EXPECT_TRUE(pictureOf(m_row).isEmpty());
    // Emptying the picture is logged like any other change: one row from the first choice, none
    // from the close box, one from this.
    EXPECT_EQ(pictureLogRows(), 2);
    EXPECT_FALSE(form.imgPicture->HasPicture());
    // The form is never shown here, so isVisible() would be false in any case; isVisibleTo() tells
    // whether the label would appear if the form did.
    EXPECT_TRUE(form.pnlNoPhoto->isVisibleTo(&form));
}

// A full-access close copies changed comments and the type to exactly the
// mirror row; unchanged or empty comments leave it alone.
TEST_F(KeepFromRecord, FullAccessCloseUpdatesExactlyTheMirrorRow)
{
    const QStringList before = table();
    {
        // The inner block destroys both of its records before the same row is opened again below.
        TKeepFromRecord unchanged(module().dbJAIL, QStringLiteral("POFFICER"), false, false);
        unchanged.Open(m_row);
        unchanged.Close();
        EXPECT_EQ(table(), before) << "nothing changed, nothing copied";

        TKeepFromRecord emptied(module().dbJAIL, QStringLiteral("POFFICER"), false, false);
        emptied.Open(m_row);
        setComments(emptied, QString());
        emptied.Close();
        EXPECT_EQ(table().value(1), before.value(1)) << "empty comments leave the mirror alone";
    }
    TKeepFromRecord record(module().dbJAIL, QStringLiteral("POFFICER"), false, false);
    record.Open(m_row);
    ASSERT_TRUE(record.Editable());
    setComments(record, QStringLiteral("Separate at meals"));
    record.Record()->fieldByName(QStringLiteral("KeepFromType")).setValue(QStringLiteral("TYPE-WIT"));
    record.Close();
    // Both rows of the pair P1 and P2 carry the new comment and type, while the two rows naming P3
    // are as SetUp stored them.
    EXPECT_EQ(table(), (QStringList{QStringLiteral("P1>P2 Separate at meals TYPE-WIT 0"), QStringLiteral("P1>P3 other comment TYPE-GANG 0"),
                                    QStringLiteral("P2>P1 Separate at meals TYPE-WIT 0"), QStringLiteral("P2>P3 other comment TYPE-GANG 0")}));
}

// Without "FA", or in a view-only window, nothing is written: not the picture,
// not the comments, not the mirror row.
TEST_F(KeepFromRecord, ViewOnlyOrLimitedUserChangesNothing)
{
    const QStringList before = table();
    const struct {
        const char *login;
        bool viewOnly;
    } cases[] = {{"LCLERK", false}, {"POFFICER", true}, {"NOBODY", false}};
    // Each case lacks the right in another way: LCLERK has only "LA", POFFICER has "FA" but opens
    // view-only, and NOBODY has neither login nor grant in SetUp.
    for (const auto &c : cases) {
        // The same checks run three times, so a failure message needs the login to tell which case
        // it came from.
        SCOPED_TRACE(c.login);
        TKeepFromRecord record(module().dbJAIL, QLatin1String(c.login), c.viewOnly, false);
        record.Open(m_row);
        EXPECT_FALSE(record.Editable());
        // The text is not empty, so a refusal cannot come from having nothing to check.
        EXPECT_FALSE(record.SpellCheckEnabled(QStringLiteral("some words")));
        EXPECT_FALSE(record.ChangePicture(kNewest));
        // Typed straight into the dataset, past the window's read-only box, so that Close has a
        // pending change it must not store.
        setComments(record, QStringLiteral("typed without the right"));
        record.Close();
        EXPECT_EQ(table(), before);
        EXPECT_EQ(pictureLogRows(), 0);
    }
    TfrmKPFROM form(m_row, QStringLiteral("LCLERK"), false, false);
    EXPECT_FALSE(form.actChangePicture->isEnabled());
    EXPECT_FALSE(form.actSpellCheck->isEnabled());
    EXPECT_TRUE(form.mmoComments->isReadOnly());
}

// A deleted record shows the reason and the date of its deletion; its picture
// may still be changed, and its comments never reach a live mirror row.
TEST_F(KeepFromRecord, DeletedRecordOpensWithTheDeletionReasonAndDate)
{
    const QString key = GetUniqueID();
    // The deleted row names the same pair as the live row P1>P2, so a live mirror P2>P1 exists. If
    // Close copied the comments there, the snapshot comparison below would fail.
    exec(QStringLiteral("INSERT INTO KeepFromHistory (BOOKNO, VORNID, KPF_BOOKNO, KPF_MNINO, LNAME, KPFROM_COMMENTS, Comment, DeleteDate, "
                        "UNIQUEKEY) VALUES ('B-P1', 'P1', 'B-P2', 'P2', 'DOE', 'old', 'Transferred out', :D, :K)"),
         {{QStringLiteral("D"), QDateTime(QDate(2024, 6, 3), QTime(14, 5))}, {QStringLiteral("K"), key}});
    const QStringList before = table();
    // The date shows in the site's formats, as every other window shows dates.
    const DateTimeFormats siteFormats = DateTimeFormats::current();
    DateTimeFormats dayFirst = siteFormats;
    dayFirst.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    dayFirst.ShortTimeFormat = QStringLiteral("hh:nn");
    // The formats are shared by the whole program. The window takes its date text while it is
    // constructed, so they are put back right after that and before any check, and a failed check
    // cannot leave them changed for later tests.
    DateTimeFormats::setCurrent(dayFirst);
    TfrmKPFROM form(key, QStringLiteral("POFFICER"), false, true);
    DateTimeFormats::setCurrent(siteFormats);
    EXPECT_TRUE(form.pnlDeletion->isVisibleTo(&form));
    EXPECT_EQ(form.mmoDeleteReason->toPlainText(), QStringLiteral("Transferred out"));
    // 3 June tells the order apart: day first gives 03/06, month first would give 06/03.
    EXPECT_EQ(form.edtDeleteDate->text(), QStringLiteral("03/06/2024 14:05"));
    // With the deletion panel showing, the comments box is limited to 312; the live window at the
    // end of this test has no panel and allows 608.
    EXPECT_EQ(form.mmoComments->maximumWidth(), 312);
    EXPECT_TRUE(form.actChangePicture->isEnabled());
    ASSERT_TRUE(form.Record().ChangePicture(kOld));
    // The picture of a deleted record goes to KeepFromHistory under the record's own key, not to
    // HMKPFROM.
    EXPECT_EQ(pictureOf(key, QStringLiteral("KeepFromHistory")), kOld);

    setComments(form.Record(), QStringLiteral("changed after deletion"));
    form.btnCloseClick();
    EXPECT_EQ(form.result(), 3);
    EXPECT_EQ(table(), before);
    EXPECT_EQ(scalar(QStringLiteral("SELECT KPFROM_COMMENTS FROM KeepFromHistory WHERE UNIQUEKEY = :K"), {{QStringLiteral("K"), key}}).toString(),
              QStringLiteral("changed after deletion"));

    TfrmKPFROM live(m_row, QStringLiteral("POFFICER"), false, false);
    EXPECT_FALSE(live.pnlDeletion->isVisibleTo(&live));
    EXPECT_EQ(live.mmoComments->maximumWidth(), 608);
}

} // namespace

// A keep-from record a clerk may only read: its commands that are off say
// what would enable them.
TEST_F(KeepFromRecord, ItsDisabledCommandsSayWhatWouldEnableThem)
{
    TfrmKPFROM form(m_row, QStringLiteral("LCLERK"), false, false);
    // Lets events already queued by opening the window run, so the commands are examined in their
    // settled state.
    QCoreApplication::processEvents();
    const QStringList silent = uitest::silentDisabledCommands(form);
    EXPECT_TRUE(silent.isEmpty()) << "disabled without a reason: " << silent.join(QStringLiteral(" | ")).toStdString();
}
