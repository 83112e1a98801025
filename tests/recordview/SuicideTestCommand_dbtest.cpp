/*
 * Runs the suicide test command of a booking's record, straight through TInmateRecord and once
 * through the record window's menu, and checks what is asked and what opens next. The fixture puts
 * recording functions in place of the two screens, so a test reads the outcome from the strings in
 * `opened`. Answers to the prompt are queued before the command runs, because the command asks
 * while it is running. The configured tests are plain database rows, added by each test as it
 * needs them.
 */
#include "recordview/InmateRecord.h"
#include "recordview/faHMInmRecView.h"
#include "recordview/fmHMInmRecView.h"
#include "recordview/tabs/faHMRecClassificationTab.h"
#include "tests/recordview/RecordSite.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QPushButton>

using plat::Button;

namespace {

// The record window's "Suicide Test" over booking B24-0001, the screens it
// opens noted instead of shown.
class SuicideTestCommand : public recordtest::RecordSite {
protected:
    void SetUp() override
    {
        RecordSite::SetUp();
        view(QStringLiteral("B24-0001"), store({QStringLiteral("B24-0001"), QStringLiteral("P1"), QStringLiteral("ADAMS"), QStringLiteral("JOHN"), {}}));
        module().xsHMAccessLevel = QStringLiteral("FA");
        TBookingNeighbours &n = BookingNeighbours();
        // Both functions write their arguments as text, a bool as 1 or 0: "choice 1" is the
        // options screen asked for a new test, "questionnaire 0 0" the questionnaire with id 0 and
        // not new.
        n.ViewSuicideTestOptions = [this](bool isNew) {
            opened << QStringLiteral("choice %1").arg(isNew);
            return 1;
        };
        n.ViewSuicidalQuestions = [this](qlonglong id, bool isNew) {
            opened << QStringLiteral("questionnaire %1 %2").arg(id).arg(isNew);
            return 2;
        };
    }
    // Kept out of SetUp so that a test can also start without an active row.
    void configureTest()
    {
        exec(QStringLiteral("INSERT INTO CFGSUICTEST (SUIC_TEST_DESC, HIGHRISK, POINTS, ACTIVE, UNIQUEKEY) VALUES ('Intake', 1, 0, 1, 'ST-1')"));
    }
    QStringList opened;
};

} // namespace

// Who may start a new test, and what each answer opens.
TEST_F(SuicideTestCommand, NewTestsAreOfferedOnlyWhereTheyMayBeGiven)
{
    configureTest();
    struct Case {
        const char *what;
        QString level;
        bool released, viewMode;
        int answer;
        QStringList buttons, opened;
    };
    // Answers count the buttons from 1 in this order, so the same number means different things: 2
    // is the new test among three buttons, but the previous results among two.
    const QStringList three{QStringLiteral("Cancel"), QStringLiteral("New Suicide Test"), QStringLiteral("View Previous Test Results")};
    const QStringList two{QStringLiteral("Cancel"), QStringLiteral("View Previous Test Results")};
    // The last three cases each change one condition of the first, which shows that each alone
    // takes the new test away.
    const QList<Case> cases{
        {"a new test", QStringLiteral("FA"), false, false, 2, three, {QStringLiteral("choice 1")}},
        {"the tests taken", QStringLiteral("FA"), false, false, 3, three, {QStringLiteral("questionnaire 0 0")}},
        {"cancelled", QStringLiteral("FA"), false, false, 1, three, {}},
        {"closed", QStringLiteral("FA"), false, false, 0, three, {}},
        {"limited module rights", QStringLiteral("LA"), false, false, 2, two, {QStringLiteral("questionnaire 0 0")}},
        {"a released booking", QStringLiteral("FA"), true, false, 2, two, {QStringLiteral("questionnaire 0 0")}},
        {"view mode", QStringLiteral("FA"), false, true, 2, two, {QStringLiteral("questionnaire 0 0")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TdtmHoldmark &m = module();
        m.xsHMAccessLevel = c.level;
        m.xbIsRelease = c.released;
        m.xbViewMode = c.viewMode;
        // Notes and prompts pile up over the cases; without clearing, the single prompt expected
        // below would fail from the second case on.
        opened.clear();
        m_prompt.clear();
        if (c.answer == 0) m_prompt.answerCancel();
        else m_prompt.answerChoice(c.answer);
        TInmateRecord record(m);
        record.SuicideTest();
        // Stops here if nothing was asked, since first() needs a non-empty list.
        ASSERT_EQ(m_prompt.calls().size(), 1);
        EXPECT_EQ(m_prompt.calls().first().caption, QStringLiteral("Suicide Test Options"));
        EXPECT_EQ(m_prompt.calls().first().choices, c.buttons);
        EXPECT_EQ(opened, c.opened);
        // The table must be closed again on every way out, cancelling included.
        EXPECT_FALSE(m_jailCfg->tblCFGSUICTEST->isActive());
    }
}

// With no active row the warning is the sole prompt: no buttons are offered, so no answer is
// queued.
TEST_F(SuicideTestCommand, WithoutConfiguredTestsOnlyAWarning)
{
    // An inactive test is not offered either.
    exec(QStringLiteral("INSERT INTO CFGSUICTEST (SUIC_TEST_DESC, HIGHRISK, POINTS, ACTIVE, UNIQUEKEY) VALUES ('Old', 1, 0, 0, 'ST-0')"));
    TInmateRecord record(module());
    record.SuicideTest();
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("No questionaries have been setup. Please contact your Supervisor.")});
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_FALSE(m_jailCfg->tblCFGSUICTEST->isActive());
}

// On the Classification tab the interviews and the suicide test share the
// "Classification Interview(s)" button: each item follows its own right, and
// the button stays open while any of its items may be run, so that the
// suicide test is reached without the interview right.
TEST_F(SuicideTestCommand, TheSuicideTestIsReachedWithoutTheInterviewRight)
{
    configureTest();
    grant("HOLDMARK", "SUICIDE_TEST");
    // Each flag starts opposite to its expected value, so a window callback that never ran fails
    // the test.
    bool button = false, suicide = false, interview = true;
    QStringList choices;
    // Three buttons are expected here, as the booking is neither released nor in view mode and the
    // level is "FA"; 3 is then the previous results.
    m_prompt.answerChoice(3);
    inWindow([&](TfrmHMInmRecView &w) {
        w.NavigateTabs(tabClassification);
        // The commands' states are worked out once the window is idle.
        QCoreApplication::processEvents();
        QPushButton *interviews = w.fraHMInmRecView1->tbsClassification->btnClassificationInterviews;
        // isVisibleTo asks whether the button would show with its window, so a hidden tab page or
        // parent in between counts against it.
        button = interviews->isEnabled() && interviews->isVisibleTo(&w) && interviews->menu() == w.fraHMInmRecView1->mnuClassificationInterviews;
        suicide = w.fraHMInmRecView1->miSuicideTest->isEnabled();
        interview = w.fraHMInmRecView1->miDefaultClassificationInterview->isEnabled();
        if (suicide) w.fraHMInmRecView1->miSuicideTest->trigger();
        w.fraJailButton->click();
    });
    EXPECT_TRUE(button);
    EXPECT_TRUE(suicide);
    EXPECT_FALSE(interview);
    EXPECT_EQ(opened, QStringList{QStringLiteral("questionnaire 0 0")});
}
