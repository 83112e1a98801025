// The statements of involved persons: the incident's (edited only at the
// incident level "FA" while the incident is open) and the event's (always),
// each stored with its log row in one transaction.
#include "foundation/utWindowLeave.h"
#include "foundation/QvDataSetLib.h"
#include "legal/events/faEvents.h"
#include "legal/events/fmEVNPerStatement.h"
#include "legal/incidents/fmIncStatement.h"
#include "platform/ui/DataGrid.h"
#include "recordview/detail/fmDetails.h"
#include "tests/legal/LegalSite.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>

using legaltest::LegalSite;

class Statements : public LegalSite {
protected:
    void SetUp() override
    {
        LegalSite::SetUp();
        DetailLegalFrames().CreateEventFrame = CreateEventFrame;
        TdtmHoldmark &m = module();
        m.xsHMAccessLevel = QStringLiteral("FA");
        m.xsHMINSIDAccessLevel = QStringLiteral("FA");
        // The visitor's names carry trailing blanks, as fixed-width columns hand them out.
        exec(QStringLiteral("UPDATE HMEVNPER SET LNAME = 'VANCE   ', FNAME = 'VERA ', MNAME = 'Q  ' WHERE PERVORNID = 'V7'"));
        ReopenAllWithParam({m.qryEvent}, QStringLiteral("BookNo"), QStringLiteral("B24-0001"));
        incident(QStringLiteral("JIN1"));
        exec(QStringLiteral("INSERT INTO HMINCPER (INCIDENTNO, PERSONTYPE, PERVORNID, LNAME, FNAME, MNAME, STATEMENT, UNIQUEKEY) "
                            "VALUES ('JIN1', 'V', 'V7', 'VANCE   ', 'VERA ', 'Q  ', 'I saw it.', 'IP-1')"));
    }
    void TearDown() override
    {
        DetailLegalFrames() = TDetailLegalFrames();
        LegalSite::TearDown();
    }

    int logRows(const char *note)
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE NOTE2 = :N"), {{QStringLiteral("N"), QLatin1String(note)}});
    }
    QString eventStatement() { return text(QStringLiteral("SELECT STATEMENT FROM HMEVNPER WHERE PERVORNID = 'V7'")); }
    QString incidentStatement() { return text(QStringLiteral("SELECT STATEMENT FROM HMINCPER WHERE UNIQUEKEY = 'IP-1'")); }

    // The incident JIN1 in work at that level, its statement window shown; answers its result.
    int incidentWindow(const QString &level, const std::function<void(TfrmIncStatement &)> &act)
    {
        TdtmHMIncident &inc = *dtmHMIncident();
        inc.xsUserName = QStringLiteral("POFFICER");
        inc.xsINSIDAccessLevel = level;
        inc.OpenIncident(QStringLiteral("JIN1"));
        if (!inc.qryIncPer->isActive()) inc.qryIncPer->open();
        uitest::onModal([act](QWidget *dialog) {
            auto *window = qobject_cast<TfrmIncStatement *>(dialog);
            ASSERT_NE(window, nullptr) << "the statement window is not shown";
            act(*window);
        });
        return ViewIncidentPersonStatement(inc);
    }
    // The visitor's statement opened by a double click in the event frame;
    // answers the statement window's result.
    int eventWindow(const std::function<void(TfrmEVNPerStatement &)> &act)
    {
        int result = -1;
        uitest::onModal([act, &result](QWidget *dialog) {
            auto *frame = dialog->findChild<TfraEvents *>();
            ASSERT_NE(frame, nullptr) << "no event frame";
            ASSERT_TRUE(dtmHoldmark->qryEvnPer->locate(QStringLiteral("PERVORNID"), QStringLiteral("V7")));
            uitest::onModal([act, &result](QWidget *statement) {
                auto *window = qobject_cast<TfrmEVNPerStatement *>(statement);
                ASSERT_NE(window, nullptr) << "the statement window is not shown";
                act(*window);
                result = window->result();
            });
            emit frame->dgrdEVNPer->rowActivated();
            frame->bbEXIT->click();
        });
        ViewDetails(tabEvents, false);
        return result;
    }
    static void escape(QWidget *to)
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(to, &press);
    }
};

// "FA" on an open incident: the names as stored in the caption, Edit opens
// the row, and the changed statement is stored with its log row; the window
// ends with Cancel. Edit and close without a change logs nothing.
TEST_F(Statements, IncidentStatementIsEditedAndLoggedOnlyWhenChanged)
{
    EXPECT_EQ(incidentWindow(QStringLiteral("FA"),
                             [this](TfrmIncStatement &w) {
                                 EXPECT_EQ(w.windowTitle(), QStringLiteral("STATEMENT FROM [ VANCE   , VERA  Q     ON INCIDENT NUMBER [JIN1 ]"));
                                 EXPECT_EQ(w.mmoStatement->toPlainText(), QStringLiteral("I saw it."));
                                 EXPECT_TRUE(w.mmoStatement->isReadOnly());
                                 EXPECT_EQ(w.btnSaveExit->text(), QStringLiteral("&Close"));
                                 ASSERT_TRUE(w.btnEdit->isEnabled());
                                 w.btnEdit->click();
                                 EXPECT_FALSE(w.mmoStatement->isReadOnly());
                                 EXPECT_FALSE(w.btnEdit->isEnabled());
                                 EXPECT_EQ(w.btnSaveExit->text(), QStringLiteral("Save && E&xit"));
                                 w.mmoStatement->setPlainText(QStringLiteral("I saw it from the yard."));
                                 // Escape asks about the change: Cancel keeps the window.
                                 m_prompt.answerButton(plat::Button::Cancel);
                                 escape(&w);
                                 EXPECT_TRUE(w.isVisible());
                                 EXPECT_EQ(m_prompt.texts().value(0), kLeaveSaveQuestion);
                                 w.btnSaveExit->click();
                             }),
              2);
    EXPECT_EQ(incidentStatement(), QStringLiteral("I saw it from the yard."));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE NOTE2 = 'Edit Statement Person Involved' AND KEY1 = 'JIN1' "
                                   "AND KEY2 = 'V7' AND EVENT_TABLE = 'HMIncident' AND NOTE1 = 'Jail Incident Module'")),
              1);

    incidentWindow(QStringLiteral("FA"), [](TfrmIncStatement &w) {
        w.btnEdit->click();
        w.btnSaveExit->click();
    });
    EXPECT_EQ(logRows("Edit Statement Person Involved"), 1);
    EXPECT_FALSE(dtmHMIncident()->qryIncPer->isEditing());
}

// A completed incident, or a level below "FA": the statement is read, never edited.
TEST_F(Statements, IncidentStatementIsReadOnlyWhenCompletedOrLimited)
{
    struct Case {
        const char *level;
        bool completed;
    };
    for (const Case &c : {Case{"FA", true}, Case{"LA", false}, Case{"XX", false}}) {
        exec(QStringLiteral("UPDATE HMINCIDE SET COMPLETED = :C"), {{QStringLiteral("C"), c.completed ? 1 : 0}});
        incidentWindow(QLatin1String(c.level), [&c](TfrmIncStatement &w) {
            EXPECT_EQ(w.mmoStatement->toPlainText(), QStringLiteral("I saw it.")) << c.level;
            EXPECT_FALSE(w.btnEdit->isEnabled()) << c.level << c.completed;
            EXPECT_FALSE(w.btnSpell->isEnabled()) << c.level;
            EXPECT_TRUE(w.mmoStatement->isReadOnly()) << c.level;
            EXPECT_EQ(w.btnSaveExit->text(), QStringLiteral("&Close")) << c.level;
            w.btnSaveExit->click();
        });
    }
    EXPECT_EQ(incidentStatement(), QStringLiteral("I saw it."));
    EXPECT_EQ(logRows("Edit Statement Person Involved"), 0);
}

// The event's statement from a double click on its persons: trimmed names in
// the caption, the editor closed until Edit, the row in edit with the first
// change; Escape asks about the change and Yes stores it with its log row.
// The frame logs the view.
TEST_F(Statements, EventStatementIsStoredWithItsLogRow)
{
    EXPECT_EQ(eventWindow([this](TfrmEVNPerStatement &w) {
                  EXPECT_EQ(w.windowTitle(), QStringLiteral("STATEMENT FROM VANCE, VERA Q . EVENT NUMBER [EVN0001 ]"));
                  EXPECT_FALSE(w.pnlStatement->isEnabled());
                  EXPECT_EQ(w.btnSaveExit->text(), QStringLiteral("&Close"));
                  w.btnEdit->click();
                  EXPECT_TRUE(w.pnlStatement->isEnabled());
                  EXPECT_FALSE(dtmHoldmark->qryEvnPer->isEditing());
                  w.mmoStatement->setPlainText(QStringLiteral("Nothing to add."));
                  EXPECT_TRUE(dtmHoldmark->qryEvnPer->isEditing());
                  EXPECT_EQ(w.btnSaveExit->text(), QStringLiteral("Save && E&xit"));
                  EXPECT_TRUE(w.btnSpell->isEnabled());
                  m_prompt.answerButton(plat::Button::Yes);
                  escape(&w);
              }),
              1);
    EXPECT_EQ(eventStatement(), QStringLiteral("Nothing to add."));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE NOTE2 = 'Update Event Person Statement' AND KEY1 = 'B24-0001' "
                                   "AND KEY2 = 'P1' AND KEY3 = 'V7' AND EVENT_TABLE = 'HMEVNPER'")),
              1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE NOTE2 = 'View Event Person Statement' AND KEY3 = 'V7'")), 1);
}

// Closing an event statement unchanged, with or without Edit, logs nothing
// but the frame's view.
TEST_F(Statements, EventStatementClosedUnchangedLogsNothing)
{
    for (bool edit : {false, true})
        EXPECT_EQ(eventWindow([edit](TfrmEVNPerStatement &w) {
                      if (edit) w.btnEdit->click();
                      w.btnSaveExit->click();
                  }),
                  1);
    EXPECT_EQ(logRows("Update Event Person Statement"), 0);
    EXPECT_EQ(logRows("View Event Person Statement"), 2);
    EXPECT_EQ(eventStatement(), QString());
}

// A save that fails (the log cannot be written) stores nothing, says so and
// keeps the window with the text typed; the next try stores both.
TEST_F(Statements, AFailedEventSaveKeepsTheWindowAndTheText)
{
    m_prompt.setAcknowledgeNotices(true);
    bool stayed = false;
    QString kept, warning;
    eventWindow([&](TfrmEVNPerStatement &w) {
        w.btnEdit->click();
        w.mmoStatement->setPlainText(QStringLiteral("Written twice."));
        exec(QStringLiteral("ALTER TABLE JAILTRANSLOG RENAME TO JAILTRANSLOG_AWAY"));
        w.btnSaveExit->click();
        stayed = w.isVisible();
        kept = w.mmoStatement->toPlainText();
        warning = m_prompt.texts().value(m_prompt.texts().size() - 1);
        EXPECT_TRUE(dtmHoldmark->qryEvnPer->isEditing());
        EXPECT_EQ(eventStatement(), QString());
        exec(QStringLiteral("ALTER TABLE JAILTRANSLOG_AWAY RENAME TO JAILTRANSLOG"));
        w.btnSaveExit->click();
    });
    EXPECT_TRUE(stayed);
    EXPECT_EQ(kept, QStringLiteral("Written twice."));
    EXPECT_TRUE(warning.endsWith(QStringLiteral(" / procedure: TfrmEVNPerStatement.btnSaveExitClick"))) << warning.toStdString();
    EXPECT_EQ(eventStatement(), QStringLiteral("Written twice."));
    EXPECT_EQ(logRows("Update Event Person Statement"), 1);
}

// Closing a statement window from the desktop (its close box), in both
// windows: an unchanged statement just closes; a changed one is asked about,
// and Yes stores it with its log row, the window ending as its button ends it.
TEST_F(Statements, TheCloseBoxAsksAboutAChangeAndSavesOnYes)
{
    struct Result {
        bool closed = false;
        int result = -1;
    };
    for (bool change : {false, true}) {
        SCOPED_TRACE(change ? "changed" : "unchanged");
        Result incident;
        incident.result = incidentWindow(QStringLiteral("FA"), [&](TfrmIncStatement &w) {
            w.btnEdit->click();
            if (change) w.mmoStatement->setPlainText(QStringLiteral("From the incident window."));
            if (change) m_prompt.answerButton(plat::Button::Yes);
            w.close();
            incident.closed = !w.isVisible();
        });
        EXPECT_TRUE(incident.closed);
        EXPECT_EQ(incident.result, 2);
        Result event;
        event.result = eventWindow([&](TfrmEVNPerStatement &w) {
            w.btnEdit->click();
            if (change) w.mmoStatement->setPlainText(QStringLiteral("From the event window."));
            if (change) m_prompt.answerButton(plat::Button::Yes);
            w.close();
            event.closed = !w.isVisible();
        });
        EXPECT_TRUE(event.closed);
        EXPECT_EQ(event.result, 1);
    }
    EXPECT_EQ(incidentStatement(), QStringLiteral("From the incident window."));
    EXPECT_EQ(eventStatement(), QStringLiteral("From the event window."));
    EXPECT_EQ(logRows("Edit Statement Person Involved"), 1);
    EXPECT_EQ(logRows("Update Event Person Statement"), 1);
}
