/*
 * Real TfrmPXVisitLog windows are opened over a prepared database row, worked through their
 * widgets, handlers and key presses, and judged by what the tables hold afterwards. Rows are
 * written by SQL through m_jail, so inFront() or bannedPage() has to follow to reload the dataset
 * before a window is built on it. What a window may write depends on two values in visit(), the
 * access level and the table in use, which SetUp sets to full access on current inmates and single
 * tests change. Answers to questions are queued in m_prompt before the action that asks them.
 */
#include "booking/dmJailMNI.h"
#include "foundation/QvDBImage.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvUniqueID.h"
#include "foundation/dmAccess.h"
#include "foundation/dmSpellCheck.h"
#include "platform/os/JpegImage.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateTimeEdit.h"
#include "platform/ui/RecordViewPanel.h"
#include "tests/platform/UiDriver.h"
#include "tests/visitation/VisitSite.h"
#include "visitation/commands/PXVisitorRecord.h"
#include "visitation/dialogs/fmPXVisitLog.h"

#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

// The visitor record window on the demo site of both engines: the picture
// refreshed from the person index, the rights that gate every write, the
// comments checked as they are written, and the ban changed on the banned
// page for every row of the person.
namespace {

using visittest::VisitSite;

using testsupport::p;

// A small picture in one colour. Different colours give different bytes, so a stored picture can
// be traced back to the mug shot it came from.
QByteArray jpeg(QColor colour)
{
    QImage image(6, 6, QImage::Format_RGB32);
    image.fill(colour);
    return plat::JpegImage::encode(image);
}

// Built before main runs and so before there is an application object; QImage can work without
// one, unlike QPixmap.
const QByteArray kOldFrontal = jpeg(Qt::red), kNewFrontal = jpeg(Qt::green), kNewestProfile = jpeg(Qt::blue);

// Adds the two global data modules the window works with, and helpers that set up mug shots, bans
// and the row in front.
class VisitorRecord : public VisitSite {
protected:
    void SetUp() override
    {
        VisitSite::SetUp();
        // A fatal failure in the base's SetUp does not stop this one by itself.
        if (HasFatalFailure()) return;
        m_access = std::make_unique<TdtmAccess>();
        // This global and dtmJailMNI below only borrow the fixture's objects; TearDown sets each
        // to null before its object is destroyed.
        dtmAccess = m_access.get();
        m_mni = std::make_unique<TdtmJailMNI>();
        dtmJailMNI = m_mni.get();
        visit().xsPXLoginName = QStringLiteral("CMORGAN");
        // "FA" is the level that may change rows. The tests for limited users replace it before
        // they build the window.
        visit().xsPXAccessLevel = QStringLiteral("FA");
        // The table in use tells current inmates from released ones: tblHoldmark stands for
        // current, and the rights test switches to qryJailHistory for released.
        visit().xtTableInUse = visit().tblHoldmark;
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp, each pointer before the object it points to.
        dtmJailMNI = nullptr;
        m_mni.reset();
        dtmAccess = nullptr;
        m_access.reset();
        EXPECT_TRUE(m_prompt.failures().isEmpty()) << m_prompt.failures().join(u'\n').toStdString();
        VisitSite::TearDown();
    }

    QString anAllowedVisitor()
    {
        return text(QStringLiteral("SELECT V.UNIQUEKEY FROM HMVISIT V JOIN HOLDMARK H ON H.BOOKNO = V.INM_BOOKNO "
                                   "WHERE V.FACICODE = 'MAIN' AND V.STATUS = 1 AND V.ACTIVE = 0 ORDER BY V.UNIQUEKEY LIMIT 1"));
    }
    // Mug shots and bans belong to the person, while a visitor-list row belongs to one person and
    // one inmate. This leads from the row to the person.
    QString personOf(const QString &key) { return text(QStringLiteral("SELECT VVORNID FROM HMVISIT WHERE UNIQUEKEY = :K"), p(QStringLiteral("K"), key)); }
    // The visitor-list row in front on the inmate page.
    void inFront(const QString &key)
    {
        // The inmate's booking number is read from the visitor row, the list is reopened for that
        // inmate, and the cursor is set on the row.
        TdtmVisit &v = visit();
        v.SetTblVisit(v.qryFilteredVisit);
        ReopenAllWithParam({v.qryFilteredVisit}, QStringLiteral("INM_BOOKNO"),
                           text(QStringLiteral("SELECT INM_BOOKNO FROM HMVISIT WHERE UNIQUEKEY = :K"), p(QStringLiteral("K"), key)));
        ASSERT_TRUE(v.qryFilteredVisit->locate(QStringLiteral("UNIQUEKEY"), key));
    }
    // Replaces all mug shots of the person with the given ones. The time is 09:00 for each, so the
    // day alone decides which is the newest.
    void mugShots(const QString &person, const QList<std::tuple<QByteArray, QString, QDate>> &mugs)
    {
        m_jail.exec(QStringLiteral("DELETE FROM MNI_Mug WHERE VORNID = :V"), p(QStringLiteral("V"), person));
        for (const auto &[picture, type, day] : mugs)
            m_jail.exec(QStringLiteral("INSERT INTO MNI_Mug (VORNID, IMAGE01, IMAGE_TYPE, DATE, TIME, UNIQUEKEY) VALUES (:V, :I, :T, :D, :TM, :K)"),
                        {{QStringLiteral("V"), person},
                         {QStringLiteral("I"), picture},
                         {QStringLiteral("T"), type},
                         {QStringLiteral("D"), QDateTime(day, QTime(0, 0))},
                         {QStringLiteral("TM"), QDateTime(plat::Values::timeOnlyDay(), QTime(9, 0))},
                         {QStringLiteral("K"), GetUniqueID()}});
    }
    // A column name cannot be a bound parameter, so it is put into the text; the key is bound. A
    // NULL column comes back as an empty array.
    QByteArray stored(const QString &key, const char *column)
    {
        return m_jail.scalar(QStringLiteral("SELECT %1 FROM HMVISIT WHERE UNIQUEKEY = :K").arg(QLatin1String(column)), p(QStringLiteral("K"), key))
            .toByteArray();
    }
    int events(const QString &note) { return count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE NOTE2 = :N"), p(QStringLiteral("N"), note)); }
    // Every visitor-list row of the person as "status expired permanent comment", in key order.
    QStringList banRows(const QString &person)
    {
        // A banned row reads "2 x 0 fought", and the same row after lifting "1 - 0 fought". The
        // expiry is reduced to x or -, so a test can compare whole rows without knowing the date.
        QStringList out;
        QSqlQuery q = m_jail.exec(QStringLiteral("SELECT STATUS, EXPIRED, PERMANENTBAN, BANCOMMENT FROM HMVISIT WHERE VVORNID = :V ORDER BY UNIQUEKEY"),
                                  p(QStringLiteral("V"), person));
        while (q.next())
            out << QStringLiteral("%1 %2 %3 %4").arg(q.value(0).toString(), q.value(1).isNull() ? QStringLiteral("-") : QStringLiteral("x"),
                                                     q.value(2).toString(), q.value(3).toString());
        return out;
    }
    // Bans the person on every list with the comment 'fought', replaces the history with two open
    // rows, and brings the banned page to the person. Each call starts afresh, whatever an earlier
    // window changed.
    void bannedPage(const QString &person, const QVariant &expires, bool permanent)
    {
        m_jail.exec(QStringLiteral("UPDATE HMVISIT SET STATUS = 2, EXPIRED = :E, PERMANENTBAN = :P, BANCOMMENT = 'fought' WHERE VVORNID = :V"),
                    {{QStringLiteral("E"), expires}, {QStringLiteral("P"), permanent ? 1 : 0}, {QStringLiteral("V"), person}});
        m_jail.exec(QStringLiteral("DELETE FROM BannedVisitorHistory WHERE VisitorMni = :V"), p(QStringLiteral("V"), person));
        for (int i = 0; i < 2; ++i)
            m_jail.exec(QStringLiteral("INSERT INTO BannedVisitorHistory (UniqueKey, VisitorMni, Started, StartedBy) VALUES (:K, :V, :S, 'JDOE')"),
                        {{QStringLiteral("K"), GetUniqueID()}, {QStringLiteral("V"), person}, {QStringLiteral("S"), madeAt().addDays(-i - 1)}});
        TdtmVisit &v = visit();
        v.SetTblVisit(v.qryBanVisitors);
        v.qryBanVisitors->params().set(QStringLiteral("FACICODE"), QStringLiteral("MAIN"));
        // The refresh comes after the updates and the parameter; without it the page would still
        // hold the rows from before the ban.
        RefreshQuery(*v.qryBanVisitors, true);
        ASSERT_TRUE(v.qryBanVisitors->locate(QStringLiteral("VVORNID"), person));
    }
    QString personOnSeveralLists()
    {
        // Two or more rows are needed to show that a change reaches beyond the row in front.
        return text(QStringLiteral("SELECT VVORNID FROM HMVISIT WHERE FACICODE = 'MAIN' AND VVORNID IS NOT NULL GROUP BY VVORNID "
                                   "HAVING COUNT(*) >= 2 AND MAX(ACTIVE) = 0 ORDER BY VVORNID LIMIT 1"));
    }

    std::unique_ptr<TdtmAccess> m_access;
    std::unique_ptr<TdtmJailMNI> m_mni;
};

// Opening stores the person's newest frontal mug shot in the row and shows it;
// without one the row's picture is cleared and the panel says so. A user who
// may not change the row sees the picture, and nothing is written.
TEST_F(VisitorRecord, OpeningShowsTheNewestFrontalMugShotOrSaysThereIsNone)
{
    const QString key = anAllowedVisitor();
    const QString person = personOf(key);
    // The newest picture of all is a profile, and the older frontal comes first in the list. Only
    // a choice by both type and date ends at kNewFrontal.
    mugShots(person, {{kOldFrontal, QStringLiteral("F"), QDate(2020, 1, 1)},
                      {kNewestProfile, QStringLiteral("P"), QDate(2024, 3, 1)},
                      {kNewFrontal, QStringLiteral("F"), QDate(2023, 6, 1)}});
    // Both pictures are emptied, so whatever the row holds later was put there by opening the
    // window.
    m_jail.exec(QStringLiteral("UPDATE HMVISIT SET VPICTURE = NULL, DLIMAGE = NULL WHERE UNIQUEKEY = :K"), p(QStringLiteral("K"), key));

    visit().xsPXAccessLevel = QStringLiteral("LA");
    inFront(key);
    {
        // The second argument is false for the inmate page and true for the banned page. The block
        // destroys this window before the row is reloaded for the next one.
        TfrmPXVisitLog form(visit(), false);
        form.show();
        // The picture is shown although the row has none, so it is taken from the mug shots and
        // not from VPICTURE.
        EXPECT_TRUE(form.imgPhoto->HasPicture());
        EXPECT_TRUE(stored(key, "VPICTURE").isEmpty()) << "a limited user writes nothing";
        EXPECT_EQ(visit().xsPXVISMNI, person);
        EXPECT_EQ(form.pnlNoPhoto2->text(), QStringLiteral("There is not a driver license image available."));
        // isVisibleTo asks about the widget's own state relative to the form, so the answer does
        // not depend on the form being on screen.
        EXPECT_FALSE(form.imgPhotoDL->isVisibleTo(&form));
        form.close();
    }

    visit().xsPXAccessLevel = QStringLiteral("FA");
    inFront(key);
    {
        TfrmPXVisitLog form(visit(), false);
        form.show();
        // Compared byte for byte: the mug shot is stored as it is, not encoded again.
        EXPECT_EQ(stored(key, "VPICTURE"), kNewFrontal);
        EXPECT_TRUE(form.imgPhoto->HasPicture());
        EXPECT_TRUE(form.pnlNoPhoto1->text().isEmpty());
        form.close();
    }

    // The row still holds kNewFrontal from the window before. With only a profile left, opening
    // must clear it and not keep the old picture.
    mugShots(person, {{kNewestProfile, QStringLiteral("P"), QDate(2024, 3, 1)}});
    inFront(key);
    TfrmPXVisitLog form(visit(), false);
    form.show();
    EXPECT_TRUE(stored(key, "VPICTURE").isEmpty());
    EXPECT_FALSE(form.imgPhoto->isVisibleTo(&form));
    EXPECT_EQ(form.pnlNoPhoto1->text(), QStringLiteral("There is no frontal mugshot available."));
    form.close();
}

// "LA", or released inmates in front: the picture, licence and edit buttons are
// disabled and closing writes nothing. "FA" on current inmates has them.
TEST_F(VisitorRecord, ButtonsThatChangeTheRowNeedFullAccessOnCurrentInmates)
{
    const QString key = anAllowedVisitor();
    // "ZZ" is a level none of the other tests use and must count as no right to change. Only "FA"
    // together with current inmates enables the buttons.
    const struct {
        const char *level;
        bool released;
        bool enabled;
    } cases[] = {{"LA", false, false}, {"FA", true, false}, {"ZZ", false, false}, {"FA", false, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.level) + (c.released ? " released" : ""));
        visit().xsPXAccessLevel = QLatin1String(c.level);
        // The cast gives both branches of the conditional one common pointer type.
        visit().xtTableInUse = c.released ? static_cast<plat::Dataset *>(visit().qryJailHistory) : visit().tblHoldmark;
        inFront(key);
        // Taken before the window is built, so a log row written on opening would be noticed as
        // well.
        const int logRows = count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG"));
        TfrmPXVisitLog form(visit(), false);
        form.show();
        for (QPushButton *b : {form.bbChangeMNIMug, form.bbLoadDLPic, form.bbEditVisitorRecord, form.BitBtnedtViewVisitorMNIRecord})
            EXPECT_EQ(b->isEnabled(), c.enabled) << b->objectName().toStdString();
        // Save stays enabled even without the right to write, so the rights have to hold inside
        // the handler. That is why it is called below.
        EXPECT_TRUE(form.BitBtnSavePropertiesRecord->isEnabled());
        if (!c.enabled) {
            // Whatever reaches the row is dropped on close.
            visit().tblVisit->edit();
            // The edit goes straight into the dataset, past the disabled buttons, to show that
            // those are not the only barrier.
            visit().tblVisit->fieldByName(QStringLiteral("COMMENT")).setValue(QStringLiteral("not kept"));
            form.BitBtnSavePropertiesRecordClick();
            form.btnEXITClick();
            // The demo comment is not known here, so the test only asks that the new text did not
            // arrive.
            EXPECT_NE(text(QStringLiteral("SELECT COMMENT FROM HMVISIT WHERE UNIQUEKEY = :K"), p(QStringLiteral("K"), key)),
                      QStringLiteral("not kept"));
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG")), logRows);
        }
        form.close();
    }
}

// A full-access officer edits the comments: a misspelt word is underlined,
// Spell Check is offered only on a comments page while editing, and Save So
// far posts before it logs.
TEST_F(VisitorRecord, CommentsAreSpellCheckedAndSavedWithTheirLogRow)
{
    const QString key = anAllowedVisitor();
    inFront(key);
    TfrmPXVisitLog form(visit(), false);
    form.show();
    EXPECT_FALSE(form.actSpellCheck->isEnabled()) << "not while viewing";
    form.bbEditVisitorRecordClick();
    // Page 0 is the record, 1 the visitation comments and 2 the ban comments.
    form.PgctrlVisitLog->setCurrentIndex(1);
    form.mmoVisitationComments->setPlainText(QStringLiteral("The vistor was calm"));
    // Lets Qt handle the events queued by the new page and text before the underlining and the
    // action's state are read.
    QCoreApplication::processEvents();
    QStringList underlined;
    const QTextBlock block = form.mmoVisitationComments->document()->firstBlock();
    // The underline is not part of the text or its own formatting. It lies in the extra format
    // ranges of the block's layout, where a syntax highlighter puts it.
    for (const QTextLayout::FormatRange &r : block.layout()->formats())
        if (r.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline) underlined << block.text().mid(r.start, r.length);
    EXPECT_EQ(underlined, QStringList{QStringLiteral("vistor")});
    EXPECT_TRUE(form.actSpellCheck->isEnabled());
    form.PgctrlVisitLog->setCurrentIndex(0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(form.actSpellCheck->isEnabled()) << "not on the record page";

    // The check offers the word with a suggestion; the answer replaces it.
    form.PgctrlVisitLog->setCurrentIndex(1);
    // Queued first, because the check asks for the replacement while it runs.
    m_prompt.answerText(QStringLiteral("visitor"));
    form.actSpellCheckExecute();
    EXPECT_EQ(form.mmoVisitationComments->toPlainText(), QStringLiteral("The visitor was calm"));

    form.BitBtnSavePropertiesRecordClick();
    // Read from the table and not from the memo, so the text must really have been posted.
    EXPECT_EQ(text(QStringLiteral("SELECT COMMENT FROM HMVISIT WHERE UNIQUEKEY = :K"), p(QStringLiteral("K"), key)),
              QStringLiteral("The visitor was calm"));
    EXPECT_EQ(events(QStringLiteral("Save So Far")), 1);
    form.close();
}

// The window fits the screen, names the visitor, keeps its captions apart and
// shows the date of birth as a date; Escape with edits not yet saved asks:
// Cancel stays, No drops them, Yes saves them.
TEST_F(VisitorRecord, TheWindowFitsNamesTheVisitorAndAsksBeforeEscapeLeavesEdits)
{
    const QString key = anAllowedVisitor();
    // Trimmed, since trailing blanks in the column would break the comparison with the window
    // title.
    const QString last = text(QStringLiteral("SELECT LNAME FROM HMVISIT WHERE UNIQUEKEY = :K"), p(QStringLiteral("K"), key)).trimmed();
    // Kept to prove that No leaves exactly the old comment.
    const QString before = text(QStringLiteral("SELECT COMMENT FROM HMVISIT WHERE UNIQUEKEY = :K"), p(QStringLiteral("K"), key));
    inFront(key);
    {
        TfrmPXVisitLog form(visit(), false);
        form.show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(form.windowTitle().startsWith(QStringLiteral("Visitation Entry For ") + last)) << form.windowTitle().toStdString();
        // availableGeometry leaves out space taken by task bars, and frameGeometry below includes
        // the title bar, so the whole frame is measured.
        const QRect screen = form.screen()->availableGeometry();
        // Its bottom stays on the screen (the test screen is narrower than the window's content).
        EXPECT_GE(form.frameGeometry().top(), screen.top());
        EXPECT_LE(form.frameGeometry().bottom(), screen.bottom());
        // The control is found in the panel by its object name. The ASSERT that follows protects
        // the dereference after it.
        auto *dob = form.wwRecordViewPanel1->findChild<plat::DateTimeEdit *>(QStringLiteral("rvDOB"));
        ASSERT_NE(dob, nullptr);
        EXPECT_EQ(dob->kind(), plat::DateTimeInput::Date) << "a date of birth has no time";
        // Captions of one row never touch.
        QList<QRect> captions;
        // Labels may sit in different parents, so each place is converted to the panel's
        // coordinates. Hidden and empty ones take no visible room and are left out.
        for (QLabel *l : form.wwRecordViewPanel1->findChildren<QLabel *>())
            if (l->isVisible() && !l->text().isEmpty()) captions << QRect(l->mapTo(form.wwRecordViewPanel1, QPoint(0, 0)), l->size());
        for (const QRect &a : captions) {
            for (const QRect &b : captions) {
                if (a != b) {
                    // Widened by 2 pixels on both sides: if one caption's last pixel is at x = 50,
                    // a neighbour starting at 52 fails and one starting at 53 passes. Captions on
                    // different rows do not meet, since the height is unchanged.
                    EXPECT_FALSE(a.adjusted(-2, 0, 2, 0).intersects(b)) << "captions run together";
                }
            }
        }

        form.bbEditVisitorRecordClick();
        form.PgctrlVisitLog->setCurrentIndex(1);
        form.mmoVisitationComments->setPlainText(QStringLiteral("Came with a lawyer"));
        QCoreApplication::processEvents();
        // Cancel comes first because it must leave both window and edits as they were, so that the
        // second Escape has the same edits to ask about.
        m_prompt.answerButton(plat::Button::Cancel);
        QTest::keyClick(&form, Qt::Key_Escape);
        EXPECT_TRUE(form.isVisible()) << "Cancel stays";
        EXPECT_EQ(m_prompt.last().text, QStringLiteral("Do you want to save the changes to this visitor?"));
        m_prompt.answerButton(plat::Button::No);
        QTest::keyClick(&form, Qt::Key_Escape);
        EXPECT_FALSE(form.isVisible());
    }
    // Checked after the window is destroyed, so nothing it does on its way out is missed.
    EXPECT_EQ(text(QStringLiteral("SELECT COMMENT FROM HMVISIT WHERE UNIQUEKEY = :K"), p(QStringLiteral("K"), key)), before) << "No drops";

    // A new window on a reloaded row, so the Yes round does not start from the edits dropped
    // above.
    inFront(key);
    {
        TfrmPXVisitLog form(visit(), false);
        form.show();
        form.bbEditVisitorRecordClick();
        form.PgctrlVisitLog->setCurrentIndex(1);
        form.mmoVisitationComments->setPlainText(QStringLiteral("Came with a lawyer"));
        QCoreApplication::processEvents();
        m_prompt.answerButton(plat::Button::Yes);
        form.close();
        EXPECT_FALSE(form.isVisible());
    }
    EXPECT_EQ(text(QStringLiteral("SELECT COMMENT FROM HMVISIT WHERE UNIQUEKEY = :K"), p(QStringLiteral("K"), key)),
              QStringLiteral("Came with a lawyer"))
        << "Yes saves, the close box as Escape";
}

// On the banned page: clearing the expiry of a ban that is not permanent lifts
// it on every row of the person with the history closed; a changed comment
// alone goes to every row; nothing changed writes nothing.
TEST_F(VisitorRecord, BanChangesOnTheBannedPageReachEveryRowOfThePerson)
{
    const QString person = personOnSeveralLists();
    ASSERT_FALSE(person.isEmpty());
    // Every expected list below has this many equal entries, one for each row of the person.
    const int rows = count(QStringLiteral("SELECT COUNT(*) FROM HMVISIT WHERE VVORNID = :V"), p(QStringLiteral("V"), person));
    const QDateTime until = madeAt().addDays(20);

    // Nothing changed: nothing written.
    bannedPage(person, until, false);
    QStringList before = banRows(person);
    {
        TfrmPXVisitLog form(visit(), true);
        form.show();
        EXPECT_TRUE(form.PgctrlVisitLog->isTabVisible(2));
        // Editing is switched on and the window left without a change, so entering edit mode alone
        // must not count as one.
        form.bbEditVisitorRecordClick();
        EXPECT_FALSE(form.chkPermanentBan->isEnabled()) << "a ban with an expiry is not made permanent here";
        form.btnEXITClick();
    }
    EXPECT_EQ(banRows(person), before);

    // Only the comment.
    {
        // The ban is still the one set up above, because the first window wrote nothing.
        TfrmPXVisitLog form(visit(), true);
        form.show();
        form.bbEditVisitorRecordClick();
        form.PgctrlVisitLog->setCurrentIndex(2);
        form.mmoBanVisitationComments->setPlainText(QStringLiteral("threatened staff"));
        // No answer is queued for this exit although an edit is pending; unlike Escape, the button
        // is expected to save without a question.
        form.btnEXITClick();
    }
    // The new comment is on every row while status, expiry and the permanent flag stay. The two
    // history rows checked next must still be open, as the ban goes on.
    EXPECT_EQ(banRows(person), QStringList(rows, QStringLiteral("2 x 0 threatened staff")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BannedVisitorHistory WHERE VisitorMni = :V AND Cleared IS NULL"),
                    p(QStringLiteral("V"), person)),
              2);

    // A limited user cannot lift it.
    visit().xsPXAccessLevel = QStringLiteral("LA");
    // Sets the comment back to 'fought' after the step before changed it, so the snapshot below is
    // of a fresh ban.
    bannedPage(person, until, false);
    before = banRows(person);
    {
        TfrmPXVisitLog form(visit(), true);
        form.show();
        form.bbEditVisitorRecordClick();
        visit().tblVisit->edit();
        // Clears the expiry in the dataset itself, so the right is tested at the point of saving
        // and not only in the date control.
        visit().tblVisit->fieldByName(QStringLiteral("EXPIRED")).clear();
        form.btnEXITClick();
    }
    EXPECT_EQ(banRows(person), before);

    // The expiry cleared: lifted everywhere, history closed, one log row.
    visit().xsPXAccessLevel = QStringLiteral("FA");
    bannedPage(person, until, false);
    {
        TfrmPXVisitLog form(visit(), true);
        form.show();
        form.bbEditVisitorRecordClick();
        // Goes through the date control this time. Once the expiry is gone the permanent box must
        // become available at once, as the next line checks.
        form.wwdtBanExpiration->clearValue();
        EXPECT_TRUE(form.chkPermanentBan->isEnabled());
        form.btnEXITClick();
        EXPECT_FALSE(form.isVisible());
    }
    // Status 1, no expiry, not permanent, on every row; lifting the ban leaves the comment in
    // place.
    EXPECT_EQ(banRows(person), QStringList(rows, QStringLiteral("1 - 0 fought")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BannedVisitorHistory WHERE VisitorMni = :V AND Cleared IS NULL"),
                    p(QStringLiteral("V"), person)),
              0);
    // One log row for the person however many rows were lifted. It also shows that the limited
    // user's attempt logged no lifting.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE NOTE2 = 'Remove Ban from Visitor' AND KEY1 = :V AND EVENT = 2"),
                    p(QStringLiteral("V"), person)),
              1);
}

// The licence picture: a file that is not a picture is refused with the reason
// and nothing stored; a picture is stored as JPEG and shown.
TEST_F(VisitorRecord, LicencePictureFromAFileIsCheckedBeforeItIsStored)
{
    const QString key = anAllowedVisitor();
    // Emptied first, so the later checks see only what LoadDLPicture stored.
    m_jail.exec(QStringLiteral("UPDATE HMVISIT SET DLIMAGE = NULL WHERE UNIQUEKEY = :K"), p(QStringLiteral("K"), key));
    inFront(key);
    QTemporaryDir dir;
    // The name ends in .jpg but the content is plain text, so judging by the extension would let
    // it through.
    QFile script(dir.filePath(QStringLiteral("licence.jpg")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("not a picture at all");
    // Closing writes the buffered text to disk before the window reads the file.
    script.close();
    TfrmPXVisitLog form(visit(), false);
    form.show();
    form.LoadDLPicture(script.fileName());
    EXPECT_EQ(m_prompt.last().messageKind, plat::MessageKind::Error);
    EXPECT_TRUE(stored(key, "DLIMAGE").isEmpty());

    // The source is a PNG on purpose: only a real conversion can make the stored bytes begin like
    // a JPEG.
    const QString png = dir.filePath(QStringLiteral("licence.png"));
    QImage card(30, 20, QImage::Format_RGB32);
    card.fill(Qt::yellow);
    ASSERT_TRUE(card.save(png));
    form.LoadDLPicture(png);
    // FF D8 is the marker every JPEG file starts with; a PNG copied unchanged would begin
    // differently.
    EXPECT_TRUE(stored(key, "DLIMAGE").startsWith("\xff\xd8"));
    EXPECT_TRUE(form.imgPhotoDL->HasPicture());
    EXPECT_TRUE(form.pnlNoPhoto2->text().isEmpty());
    form.close();
}

// Visitor History lists the visitor's visits to the inmate, the latest first,
// completed ones in silver and struck out, open ones in green.
TEST_F(VisitorRecord, VisitorHistoryListsTheVisitsLatestFirst)
{
    const QString key = anAllowedVisitor();
    // Removes the person's visits to any inmate, so the history holds only the three rows below.
    m_jail.exec(QStringLiteral("DELETE FROM HMVSTLOG WHERE VVORNID = :V"), p(QStringLiteral("V"), personOf(key)));
    // Given out of order, with two visits on one day: sorting by day alone would not settle 15:00
    // before 10:00.
    const struct {
        QDate day;
        int hour;
        bool completed;
    } visits[] = {{QDate(2024, 5, 1), 9, true}, {QDate(2024, 5, 14), 15, false}, {QDate(2024, 5, 14), 10, true}};
    // The inmate and the person are copied from the visitor row, so the visits belong to the pair
    // in front. ACTIVE is 0 for all three, which leaves COMPLETED as the only difference for the
    // colours.
    for (const auto &c : visits)
        m_jail.exec(QStringLiteral("INSERT INTO HMVSTLOG (UNIQUEKEY, BOOKNO, VORNID, VVORNID, BOOTH, LOGENTRYDATE, LOGENTRYTIME, TIMEIN, "
                                   "COMPLETED, ACTIVE, FACICODE) SELECT :L, INM_BOOKNO, INM_VORNID, VVORNID, 'Booth 1', :D, :T, :T, :C, 0, "
                                   "'MAIN' FROM HMVISIT WHERE UNIQUEKEY = :K"),
                    {{QStringLiteral("L"), GetUniqueID()},
                     {QStringLiteral("D"), QDateTime(c.day, QTime(0, 0))},
                     {QStringLiteral("T"), QDateTime(plat::Values::timeOnlyDay(), QTime(c.hour, 0))},
                     {QStringLiteral("C"), c.completed ? 1 : 0},
                     {QStringLiteral("K"), key}});
    inFront(key);
    TfrmPXVisitLog form(visit(), false);
    // The history is opened through the form's record object; the form itself is never shown here.
    form.Record().OpenVisitHistory();
    plat::Dataset &history = *form.Record().qryVisitHistory;
    QStringList order;
    for (history.first(); !history.eof(); history.next())
        order << history.fieldByName(QStringLiteral("TIMEIN")).asDateTime().time().toString(QStringLiteral("hh"));
    EXPECT_EQ(order, (QStringList{QStringLiteral("15"), QStringLiteral("10"), QStringLiteral("09")}));
    TfrmVisHistLog window(history);
    window.show();
    QAbstractItemModel *model = window.dbgrdVisHisLog->model();
    // Row 0 is the open visit at 15:00 and row 1 the completed one at 10:00, following the order
    // checked above.
    EXPECT_EQ(model->data(model->index(0, 0), Qt::BackgroundRole).value<QColor>(), QColor(Qt::green));
    EXPECT_EQ(model->data(model->index(1, 0), Qt::BackgroundRole).value<QColor>(), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_TRUE(model->data(model->index(1, 0), Qt::FontRole).value<QFont>().strikeOut());
    // Times are shown on the 12-hour clock, so 15:00 reads 03:00 PM.
    EXPECT_EQ(model->data(model->index(0, 2), Qt::DisplayRole).toString(), QStringLiteral("03:00 PM"));
}

// The desk's View: without a row it says so; with one the window shows and the
// view is logged after it closes.
TEST_F(VisitorRecord, ViewCommandShowsTheWindowAndLogsTheView)
{
    TdtmVisit &v = visit();
    v.SetTblVisit(v.qryFilteredVisit);
    // A closed query has no row in front, which is the case the message is for.
    v.qryFilteredVisit->close();
    ViewVisitorRecord(v, false);
    EXPECT_EQ(m_prompt.last().text, QStringLiteral("There are no records to view."));

    const QString key = anAllowedVisitor();
    inFront(key);
    bool shown = false;
    // Set up before the call, because ViewVisitorRecord returns only once its window is closed.
    // The handler notes which window came up and then presses Close.
    uitest::onModal([&](QWidget *dialog) {
        // qobject_cast gives null for any other kind of window, so `shown` is true only for the
        // visitor record.
        shown = qobject_cast<TfrmPXVisitLog *>(dialog) != nullptr;
        uitest::clickButton(dialog, QStringLiteral("Close"));
    });
    ViewVisitorRecord(v, false);
    EXPECT_TRUE(shown);
    // Filtered by the person, so the first call without a row cannot account for this entry.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE NOTE2 = 'View Visitor' AND EVENT = 19 AND KEY1 = :V"),
                    p(QStringLiteral("V"), personOf(key))),
              1);
}

} // namespace
