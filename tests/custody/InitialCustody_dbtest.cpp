#include "booking/dmJailEmpMast.h"
#include "custody/classification/CustodyClassification.h"
#include "custody/classification/faCustodyAssessment.h"
#include "custody/classification/faCustodySummary.h"
#include "custody/classification/fmInitialCustody.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "tests/reports/InmateDetailsSite.h"
#include "tests/support/TextFits.h"
#include "tests/support/WindowAudit.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>

using inmatedetailstest::InmateDetailsSite;

// Booking B24-0001 of ADAMS, JOHN in hand, flagged for close observation
// (MEDIUM), with the officer POFFICER (PAT OFFICER, E100) and the supervisor
// SAM SERGEANT (E200). Every question code offers "<code> low" (0 points)
// and "<code> high" (3); the thresholds: A to E 7 or a total of 15 MAXIMUM,
// 8 to 14 MEDIUM, up to 5 MINIMUM. The user may edit, override and approve.
class InitialCustody : public InmateDetailsSite {
protected:
    void SetUp() override
    {
        InmateDetailsSite::SetUp();
        m_access.addEmployee({QStringLiteral("E200"), QStringLiteral("SAM"), QString(), QStringLiteral("SERGEANT"), QString(), QString(),
                              QString(), QString(), QString(), QString(), QString()});
        Booking b{QStringLiteral("B24-0001"), QStringLiteral("P1"), QStringLiteral("ADAMS"), QStringLiteral("JOHN"), {}};
        b.observation = 1;
        const QString key = store(b);
        TdtmHoldmark &m = module();
        m.tblHoldmark->params().set(QStringLiteral("BOOKNO"), b.bookNo);
        m.tblHoldmark->params().set(QStringLiteral("UNIQUEKEY"), key);
        m.tblHoldmark->open();
        m.xsJailTableInUse = m.tblHoldmark;
        m.xsJailDataSourceInUse = m.tblHoldmark;
        m.xsHMNO = b.bookNo;
        m.xsHMMNINO = b.vornid;
        m.xsInmateFullName = QStringLiteral("ADAMS, JOHN");
        m.xsAddEditCustodyAssess = m.xsOverrideRecommendedCustodyLevel = m.xsApproveDisapproveOverride = QStringLiteral("FA");
        for (const char *code : {"A", "B", "C", "D", "EE", "E", "F", "G", "H", "I", "Aa", "EEa", "Ea", "Fa"})
            for (const auto &[level, points] : QList<QPair<const char *, int>>{{"low", 0}, {"high", 3}})
                exec(QStringLiteral("INSERT INTO CFGCUSTASSESSPOINTS (QUESTION, ANSWER, POINTS, UNIQUEKEY) VALUES (:Q, :A, :P, :K)"),
                     {{QStringLiteral("Q"), QLatin1String(code)},
                      {QStringLiteral("A"), QLatin1String(code) + u' ' + QLatin1String(level)},
                      {QStringLiteral("P"), points},
                      {QStringLiteral("K"), GetUniqueID()}});
        for (const auto &[id, value] : QList<QPair<const char *, int>>{{"HighCustodyScore", 7},
                                                                       {"TotalCustodyScoreMax", 15},
                                                                       {"HighCustodyScoreMed1", 8},
                                                                       {"HighCustodyScoreMed2", 14},
                                                                       {"HighCustodyScoreMin1", 5}})
            m_shared->WriteIntegerValue(QStringLiteral("CustodyAssesment"), QLatin1String(id), value);
    }
    void TearDown() override
    {
        // The employee module is the program's; the next test has another site.
        delete dtmJailEmpMast();
        InmateDetailsSite::TearDown();
    }

    // A stored assessment of the booking, current in the module's list: the
    // columns given, the rest as a fresh initial one leaves them.
    void stored(const QList<QPair<QString, QVariant>> &columns = {})
    {
        QStringList names{QStringLiteral("BOOKNO"), QStringLiteral("MNINO"), QStringLiteral("CUSTASSESSDATETIME"),
                          QStringLiteral("CLASSIFICATIONTYPE"), QStringLiteral("UNIQUEKEY")};
        plat::ParamList params{{QStringLiteral("BOOKNO"), QStringLiteral("B24-0001")},
                               {QStringLiteral("MNINO"), QStringLiteral("P1")},
                               {QStringLiteral("CUSTASSESSDATETIME"), QDateTime(QDate(2024, 6, 12), QTime(14, 15))},
                               {QStringLiteral("CLASSIFICATIONTYPE"), QStringLiteral("I")},
                               {QStringLiteral("UNIQUEKEY"), GetUniqueID()}};
        for (const auto &[name, value] : columns) {
            names << name;
            params.set(name, value);
        }
        QStringList marks;
        for (const QString &n : names) marks << u':' + n;
        exec(QStringLiteral("INSERT INTO HMCUSTODYASSESS (%1) VALUES (%2)").arg(names.join(u','), marks.join(u',')), params);
        ReopenWithParam(*module().qryHMCUSTODYASSESS, QStringLiteral("BookNo"), QStringLiteral("B24-0001"));
    }
    // Every question answered with its "low" or "high" answer (high for the
    // items listed, by index) and the officer chosen.
    static void answerAll(TfrmInitialCustody &w, const QList<int> &high = {})
    {
        for (int i = 0; i < 10; ++i) choose(w.tsAssessment->cbAnswer[size_t(i)], high.contains(i) ? 2 : 1);
        choose(w.tsAssessment->cbOfficer, w.tsAssessment->cbOfficer->findText(QStringLiteral("PAT OFFICER")));
    }
    // An entry chosen from a list as the officer chooses it.
    static void choose(QComboBox *c, int index)
    {
        c->setCurrentIndex(index);
        emit c->activated(index);
    }
    QVariant column(const char *name)
    {
        return scalar(QStringLiteral("SELECT %1 FROM HMCUSTODYASSESS").arg(QLatin1String(name)));
    }
    QString flags()
    {
        const auto row = m_access.admin.session()
                             .fetchAll(QStringLiteral("SELECT LOWOBSERVATION, CLOSEOBSERVATION, HIGHOBSERVATION FROM HOLDMARK"))
                             .rows.value(0);
        return QStringLiteral("%1%2%3").arg(row.value(0).toInt()).arg(row.value(1).toInt()).arg(row.value(2).toInt());
    }
};

// Each item offers its own code's answers (item F those of "E", item E those
// of "EE"; a reclassification the "a" codes); an answer writes its points and
// the totals, an empty one keeps the points; the level follows the scale.
TEST_F(InitialCustody, AnswersScoreTheAssessment)
{
    stored();
    {
        TfrmInitialCustody w;
        EXPECT_EQ(w.tsAssessment->cbAnswer[5]->itemText(1), QStringLiteral("E low"));
        EXPECT_EQ(w.tsAssessment->cbAnswer[4]->itemText(2), QStringLiteral("EE high"));
        EXPECT_EQ(w.tsAssessment->cbAnswer[4]->count(), 3);
        // Under items A to E, the note names the site's score of maximum custody.
        EXPECT_EQ(w.tsAssessment->lblHighCustodyScore->text(),
                  QStringLiteral("If score 7 or higher, assign to maximum custody. (Complete remaining items, even if the inmate already "
                                 "assigned to maximum custody)"));
        EXPECT_TRUE(w.tsAssessment->pnlItemsAE->isAncestorOf(w.tsAssessment->lblHighCustodyScore));
        plat::Dataset &a = *module().qryHMCUSTODYASSESS;
        EXPECT_EQ(w.CustodyLevelText(), QStringLiteral("Not Calculated Yet"));
        choose(w.tsAssessment->cbAnswer[0], 2);
        EXPECT_EQ(a.value(QStringLiteral("CUSTODYRESULT")).toString(), QStringLiteral("MINIMUM")) << "3 in all";
        choose(w.tsAssessment->cbAnswer[5], 2);
        EXPECT_EQ(a.value(QStringLiteral("ANSWERQUESTION1")).toString(), QStringLiteral("A high"));
        EXPECT_EQ(a.value(QStringLiteral("POINTSQUESTION1")).toInt(), 3);
        EXPECT_EQ(a.value(QStringLiteral("SUBTOTAL1")).toInt(), 3);
        EXPECT_EQ(a.value(QStringLiteral("SUBTOTAL2")).toInt(), 3);
        EXPECT_EQ(a.value(QStringLiteral("COMPTOTAL")).toInt(), 6);
        EXPECT_EQ(a.value(QStringLiteral("CUSTODYRESULT")).toString(), QStringLiteral("MINIMUM")) << "6 is in the gap: the level stays";
        EXPECT_EQ(w.CustodyLevelText(), QStringLiteral("MINIMUM"));
        choose(w.tsAssessment->cbAnswer[0], 0);
        EXPECT_EQ(a.value(QStringLiteral("POINTSQUESTION1")).toInt(), 3) << "an empty answer keeps the points";
        choose(w.tsAssessment->cbAnswer[1], 2);
        EXPECT_EQ(a.value(QStringLiteral("CUSTODYRESULT")).toString(), QStringLiteral("MEDIUM"));
        EXPECT_EQ(w.CustodyLevelText(), QStringLiteral("MEDIUM"));
        choose(w.tsAssessment->cbAnswer[2], 2);
        EXPECT_EQ(a.value(QStringLiteral("CUSTODYRESULT")).toString(), QStringLiteral("MAXIMUM")) << "A to E at 9";
        m_prompt.answerButton(plat::Button::Yes);
        w.reject();
    }
    module().xbCustodyReClass = true;
    TfrmInitialCustody reclass;
    EXPECT_EQ(reclass.tsAssessment->cbAnswer[5]->itemText(1), QStringLiteral("Ea low"));
    EXPECT_EQ(reclass.tsAssessment->cbAnswer[4]->itemText(1), QStringLiteral("EEa low"));
    EXPECT_TRUE(reclass.windowTitle().startsWith(QStringLiteral("Custody Reclassification For Inmate: [ADAMS, JOHN]")));
    m_prompt.answerButton(plat::Button::Yes);
    reclass.reject();
}

// The scored points, the subtotals and totals, the level indicated by the
// scale and the other values the window works out are read-only and look it
// on both pages, for the officer who edits the assessment.
TEST_F(InitialCustody, TheComputedFieldsLookReadOnly)
{
    stored();
    TfrmInitialCustody w;
    ASSERT_TRUE(w.MayEdit());
    w.show();
    const auto infoLook = [](const QWidget *e) { return e->palette().color(QPalette::Base) == e->palette().color(QPalette::ToolTipBase); };
    for (QLineEdit *computed : {w.tsSummary->edtCustodyResult, w.tsSummary->edtCompTotal}) {
        SCOPED_TRACE(computed->objectName().toStdString());
        EXPECT_TRUE(computed->isReadOnly());
        EXPECT_TRUE(infoLook(computed));
    }
    // Every page's, whichever is in front.
    EXPECT_EQ(testsupport::readOnlyFieldsThatLookEditable(w), QStringList());
    m_prompt.answerButton(plat::Button::Yes);
    w.reject();
}

// The summary opens only once every question is answered and an officer named;
// Save and Exit stops at the first missing part, on its page.
TEST_F(InitialCustody, TheSummaryAndSaveAndExitStopWhereSomethingIsMissing)
{
    stored();
    TfrmInitialCustody w;
    w.show();
    w.pgcInitialCustody->setCurrentIndex(int(TCustodyPage::Assessment));
    w.pgcInitialCustody->setCurrentIndex(int(TCustodyPage::Summary));
    EXPECT_EQ(w.CurrentPage(), TCustodyPage::Assessment) << "the page before comes back";
    EXPECT_EQ(m_prompt.texts().last(), QStringLiteral("All questions on the Assessment tab must be answered before viewing summary."));

    // An override without an officer: the Assessment page and the officer's list.
    w.tsSummary->ckOverride->click();
    w.actSaveAndExitExecute();
    EXPECT_NE(w.result(), QDialog::Accepted);
    EXPECT_EQ(m_prompt.texts().last(), QStringLiteral("You must enter an Officer for this assessment!"));
    EXPECT_EQ(w.CurrentPage(), TCustodyPage::Assessment);
    EXPECT_EQ(w.focusWidget(), w.tsAssessment->cbOfficer);

    answerAll(w);
    w.actViewSummaryExecute();
    EXPECT_EQ(w.CurrentPage(), TCustodyPage::Summary);
    // Disapproved without an explanation: the explanation.
    w.tsSummary->memOverrideExplain->setPlainText(QStringLiteral("Known to staff"));
    choose(w.tsSummary->cbRecommendedLevel, w.tsSummary->cbRecommendedLevel->findText(QStringLiteral("MEDIUM")));
    w.tsSummary->rbDisapproved->click();
    EXPECT_EQ(w.StatusText(), QStringLiteral("Disapproved"));
    w.pgcInitialCustody->setCurrentIndex(int(TCustodyPage::Comments));
    w.actSaveAndExitExecute();
    EXPECT_TRUE(m_prompt.texts().last().endsWith(QStringLiteral("You must enter a reason for the disapproval AND a Final Custody Level!")));
    EXPECT_EQ(w.CurrentPage(), TCustodyPage::Summary);
    EXPECT_EQ(w.focusWidget(), w.tsSummary->memApprovalExplain);
    EXPECT_EQ(scalar(QStringLiteral("SELECT OVERRIDERECOMMENDED FROM HMCUSTODYASSESS")).toInt(), 0) << "nothing saved";
    m_prompt.answerButton(plat::Button::Yes);
    w.reject();
}

// Without an override the assessment is finished ("F") even with questions
// open; an override left pending stores "P" without a supervisor.
TEST_F(InitialCustody, SaveAndExitStoresTheDecision)
{
    stored();
    {
        TfrmInitialCustody w;
        w.FNewRecord = false;
        w.actSaveAndExitExecute();
        EXPECT_EQ(w.result(), QDialog::Accepted);
        EXPECT_EQ(column("SUPERVISORAPPROVAL").toString(), QStringLiteral("F"));
        EXPECT_TRUE(m_prompt.texts().isEmpty()) << m_prompt.texts().join(u'\n').toStdString();
    }
    TfrmInitialCustody w;
    w.FNewRecord = false;
    answerAll(w, {5});
    w.tsSummary->ckOverride->click();
    EXPECT_EQ(w.StatusText(), QStringLiteral("Pending"));
    w.tsSummary->memOverrideExplain->setPlainText(QStringLiteral("Known to staff"));
    choose(w.tsSummary->cbRecommendedLevel, w.tsSummary->cbRecommendedLevel->findText(QStringLiteral("MEDIUM")));
    module().xsApproveDisapproveOverride = QStringLiteral("LA");
    w.actSaveAndExitExecute();
    EXPECT_EQ(w.result(), QDialog::Accepted) << m_prompt.texts().join(u'\n').toStdString();
    EXPECT_EQ(column("SUPERVISORAPPROVAL").toString(), QStringLiteral("P"));
    EXPECT_TRUE(column("SUPERVISORNAME").isNull());
    EXPECT_EQ(column("OVERRIDE_EXPLAIN").toString(), QStringLiteral("Known to staff"));
    EXPECT_EQ(column("RECOMMENDEDLEVEL").toString(), QStringLiteral("MEDIUM"));
    EXPECT_EQ(column("CUSTODYRESULT").toString(), QStringLiteral("MINIMUM"));
}

// On an officer's small screen the supervisor's approval shows the names and
// personnel numbers chosen whole.
TEST_F(InitialCustody, TheApprovalShowsItsChoicesWholeOnASmallScreen)
{
    stored();
    TfrmInitialCustody w;
    w.FNewRecord = false;
    w.resize(testsupport::smallScreenWindow());
    w.show();
    answerAll(w);
    w.actViewSummaryExecute();
    w.tsSummary->ckOverride->click();
    w.tsSummary->memOverrideExplain->setPlainText(QStringLiteral("Known to staff"));
    choose(w.tsSummary->cbRecommendedLevel, w.tsSummary->cbRecommendedLevel->findText(QStringLiteral("MEDIUM")));
    w.tsSummary->rbApproved->click();
    choose(w.tsSummary->cbSupervisor, w.tsSummary->cbSupervisor->findText(QStringLiteral("SAM SERGEANT")));
    QApplication::processEvents();
    EXPECT_EQ(w.tsSummary->edtSupervisorNo->text(), QStringLiteral("E200"));
    EXPECT_TRUE(testsupport::showsWhole(w.tsSummary->edtSupervisorNo)) << w.tsSummary->edtSupervisorNo->width();
    EXPECT_TRUE(testsupport::showsWhole(w.tsSummary->cbSupervisor)) << w.tsSummary->cbSupervisor->width();
    EXPECT_TRUE(testsupport::showsWhole(w.tsSummary->cbRecommendedLevel));
    m_prompt.answerButton(plat::Button::No);
    w.reject();
}

// The housing flags are offered only when the override state changed, the
// user may approve and the booking's flag differs; Yes sets exactly the one
// flag of the result, in one transaction with the assessment.
TEST_F(InitialCustody, TheHousingFlagsFollowTheResult)
{
    struct Case {
        const char *what;
        bool newRecord;
        const char *approve;
        QList<int> high; // the items answered high
        bool asked;
        QString flagsAfter;
    };
    const QList<Case> cases{
        {"a new record scored MINIMUM: asked, Yes sets LOW alone", true, "FA", {5}, true, QStringLiteral("100")},
        {"without the approve right: never asked", true, "LA", {5}, false, QStringLiteral("010")},
        {"an old record whose result did not change: not asked", false, "FA", {0, 1, 5}, false, QStringLiteral("010")},
        {"the booking already flagged MEDIUM: not asked", true, "FA", {0, 1, 5}, false, QStringLiteral("010")},
        {"an old record scored MAXIMUM now: asked", false, "FA", {0, 1, 2}, true, QStringLiteral("001")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        exec(QStringLiteral("DELETE FROM HMCUSTODYASSESS"));
        exec(QStringLiteral("UPDATE HOLDMARK SET LOWOBSERVATION = 0, CLOSEOBSERVATION = 1, HIGHOBSERVATION = 0"));
        module().tblHoldmark->refresh();
        m_prompt.clear();
        stored({{QStringLiteral("SUPERVISORAPPROVAL"), QStringLiteral("F")}, {QStringLiteral("CUSTODYRESULT"), QStringLiteral("MEDIUM")}});
        module().xsApproveDisapproveOverride = QLatin1String(c.approve);
        TfrmInitialCustody w;
        w.FNewRecord = c.newRecord;
        answerAll(w, c.high);
        if (c.asked) m_prompt.answerButton(plat::Button::Yes);
        w.actSaveAndExitExecute();
        EXPECT_EQ(w.result(), QDialog::Accepted) << m_prompt.texts().join(u'\n').toStdString();
        const bool asked = m_prompt.texts().join(u'\n').contains(QStringLiteral("Would you like to update the Security Housing level"));
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(flags(), c.flagsAfter);
        if (c.asked) {
            EXPECT_EQ(m_prompt.texts().last(), QStringLiteral("Update completed."));
            EXPECT_EQ(module().tblHoldmark->value(QStringLiteral("LOWOBSERVATION")).toInt() * 100 +
                          module().tblHoldmark->value(QStringLiteral("CLOSEOBSERVATION")).toInt() * 10 +
                          module().tblHoldmark->value(QStringLiteral("HIGHOBSERVATION")).toInt(),
                      c.flagsAfter.toInt())
                << "the booking row shows them";
        }
    }
}

// An older assessment approved after a later one was finished never sets the
// booking's level: the later one holds it. The window says so instead of
// asking, and the post refuses such flags inside its transaction too (another
// workstation may finish a later assessment after the question).
TEST_F(InitialCustody, ALaterFinishedAssessmentHoldsTheBookingsLevel)
{
    exec(QStringLiteral("UPDATE HOLDMARK SET LOWOBSERVATION = 0, CLOSEOBSERVATION = 0, HIGHOBSERVATION = 0"));
    module().tblHoldmark->refresh();
    stored({{QStringLiteral("SUPERVISORAPPROVAL"), QStringLiteral("P")},
            {QStringLiteral("OVERRIDERECOMMENDED"), 1},
            {QStringLiteral("OVERRIDE_EXPLAIN"), QStringLiteral("Known to staff")},
            {QStringLiteral("RECOMMENDEDLEVEL"), QStringLiteral("MEDIUM")},
            {QStringLiteral("CUSTODYRESULT"), QStringLiteral("MINIMUM")}});
    const QString initial = scalar(QStringLiteral("SELECT UNIQUEKEY FROM HMCUSTODYASSESS")).toString();
    const auto reclassification = [this, &initial](const char *approval) {
        exec(QStringLiteral("DELETE FROM HMCUSTODYASSESS WHERE CLASSIFICATIONTYPE = 'R'"));
        exec(QStringLiteral("INSERT INTO HMCUSTODYASSESS (BOOKNO, MNINO, CUSTASSESSDATETIME, CLASSIFICATIONTYPE, SUPERVISORAPPROVAL, "
                            "CUSTODYRESULT, UNIQUEKEY) VALUES ('B24-0001', 'P1', :T, 'R', :A, 'MAXIMUM', :K)"),
             {{QStringLiteral("T"), QDateTime(QDate(2024, 6, 13), QTime(9, 30))},
              {QStringLiteral("A"), QLatin1String(approval)},
              {QStringLiteral("K"), GetUniqueID()}});
        ReopenWithParam(*module().qryHMCUSTODYASSESS, QStringLiteral("BookNo"), QStringLiteral("B24-0001"));
        ASSERT_TRUE(module().qryHMCUSTODYASSESS->locate(QStringLiteral("UNIQUEKEY"), initial));
    };
    const QString told = QStringLiteral("The Security Housing level of the booking follows the later custody assessment of "
                                        "6/13/2024 9:30 AM; this assessment does not change it.");

    // A later reclassification still being filled in (saved so far) does not count.
    reclassification("");
    {
        TfrmInitialCustody w;
        w.FNewRecord = false;
        answerAll(w);
        w.tsSummary->rbApproved->click();
        choose(w.tsSummary->cbSupervisor, w.tsSummary->cbSupervisor->findText(QStringLiteral("SAM SERGEANT")));
        m_prompt.answerButton(plat::Button::No);
        w.actSaveAndExitExecute();
        EXPECT_EQ(w.result(), QDialog::Accepted) << m_prompt.texts().join(u'\n').toStdString();
        EXPECT_TRUE(m_prompt.texts().join(u'\n').contains(QStringLiteral("[MEDIUM]?")));
    }

    // A finished one does: told, not asked, the approval stored, the level left.
    exec(QStringLiteral("UPDATE HMCUSTODYASSESS SET SUPERVISORAPPROVAL = 'P', SUPERVISORNAME = NULL, SUPERVISORNO = NULL WHERE UNIQUEKEY = :K"),
         {{QStringLiteral("K"), initial}});
    reclassification("F");
    m_prompt.clear();
    {
        TfrmInitialCustody w;
        w.FNewRecord = false;
        answerAll(w);
        w.tsSummary->rbApproved->click();
        choose(w.tsSummary->cbSupervisor, w.tsSummary->cbSupervisor->findText(QStringLiteral("SAM SERGEANT")));
        w.actSaveAndExitExecute();
        EXPECT_EQ(w.result(), QDialog::Accepted) << m_prompt.texts().join(u'\n').toStdString();
        EXPECT_EQ(m_prompt.texts(), QStringList{told});
        EXPECT_EQ(flags(), QStringLiteral("000"));
        EXPECT_EQ(scalar(QStringLiteral("SELECT SUPERVISORAPPROVAL FROM HMCUSTODYASSESS WHERE UNIQUEKEY = :K"), {{QStringLiteral("K"), initial}})
                      .toString(),
                  QStringLiteral("A"));
    }

    // Flags asked for regardless are refused inside the write's transaction: nothing is written.
    exec(QStringLiteral("UPDATE HMCUSTODYASSESS SET SUPERVISORAPPROVAL = 'P' WHERE UNIQUEKEY = :K"), {{QStringLiteral("K"), initial}});
    reclassification("F");
    plat::Dataset &a = *module().qryHMCUSTODYASSESS;
    a.edit();
    a.fieldByName(QStringLiteral("SUPERVISORAPPROVAL")).setValue(QStringLiteral("A"));
    try {
        TCustodyAssessments::PostAssessment(module(), a, THousingFlags{false, true, false});
        ADD_FAILURE() << "the later assessment's level was overwritten";
    } catch (const plat::DbError &e) {
        EXPECT_EQ(e.message(), told);
    }
    EXPECT_EQ(flags(), QStringLiteral("000"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT SUPERVISORAPPROVAL FROM HMCUSTODYASSESS WHERE UNIQUEKEY = :K"), {{QStringLiteral("K"), initial}})
                  .toString(),
              QStringLiteral("P"));
    a.cancel();
}

// A database error on the assessment's post: the booking's flags stay as
// they were, the window stays open with what was entered, the error shows.
TEST_F(InitialCustody, AFailedSaveLeavesTheFlagsAsTheyWere)
{
    stored({{QStringLiteral("SUPERVISORAPPROVAL"), QStringLiteral("F")}});
    if (m_access.admin.engine() == plat::Engine::PostgreSQL) {
        exec(QStringLiteral("CREATE OR REPLACE FUNCTION refuse_assessment() RETURNS trigger LANGUAGE plpgsql AS "
                            "$$ BEGIN RAISE EXCEPTION 'assessment on hold'; END $$"));
        exec(QStringLiteral("CREATE TRIGGER RefuseAssessment BEFORE UPDATE ON HMCUSTODYASSESS FOR EACH ROW EXECUTE FUNCTION refuse_assessment()"));
    } else {
        exec(QStringLiteral("CREATE TRIGGER RefuseAssessment BEFORE UPDATE ON HMCUSTODYASSESS BEGIN SELECT RAISE(ABORT, 'assessment on hold'); END"));
    }
    TfrmInitialCustody w;
    answerAll(w, {5});
    m_prompt.answerButton(plat::Button::Yes);
    w.actSaveAndExitExecute();
    EXPECT_NE(w.result(), QDialog::Accepted);
    EXPECT_TRUE(m_prompt.texts().join(u'\n').contains(QStringLiteral("Would you like to update the Security Housing level")));
    EXPECT_TRUE(m_prompt.texts().last().contains(QStringLiteral("assessment on hold"))) << m_prompt.texts().last().toStdString();
    EXPECT_TRUE(m_prompt.texts().last().endsWith(QStringLiteral(" / procedure: TfrmInitialCustody.actSaveAndExitExecute")));
    EXPECT_EQ(flags(), QStringLiteral("010"));
    EXPECT_EQ(module().tblHoldmark->value(QStringLiteral("CLOSEOBSERVATION")).toInt(), 1);
    plat::Dataset &a = *module().qryHMCUSTODYASSESS;
    EXPECT_TRUE(a.isEditing());
    EXPECT_EQ(a.value(QStringLiteral("ANSWERQUESTION1")).toString(), QStringLiteral("A low"));
    EXPECT_TRUE(column("ANSWERQUESTION1").isNull());
    m_prompt.answerButton(plat::Button::Yes);
    w.reject();
}

// In view mode, or without the edit right, the row is never put into edit,
// nothing is written and closing asks nothing; the level is still shown.
TEST_F(InitialCustody, AViewNeverEdits)
{
    stored({{QStringLiteral("POINTSQUESTION1"), 3}, {QStringLiteral("POINTSQUESTION2"), 3}, {QStringLiteral("POINTSQUESTION3"), 3},
            {QStringLiteral("CUSTODYRESULT"), QStringLiteral("MEDIUM")}, {QStringLiteral("SUPERVISORAPPROVAL"), QStringLiteral("F")}});
    for (int viewOnly : {0, 1}) {
        SCOPED_TRACE(viewOnly ? "view mode" : "no edit right");
        module().xbViewMode = viewOnly == 1;
        module().xsAddEditCustodyAssess = viewOnly ? QStringLiteral("FA") : QStringLiteral("LA");
        m_prompt.clear();
        TfrmInitialCustody w;
        EXPECT_FALSE(w.MayEdit());
        EXPECT_FALSE(module().qryHMCUSTODYASSESS->isEditing());
        EXPECT_EQ(w.CustodyLevelText(), QStringLiteral("MAXIMUM")) << "shown as scored";
        EXPECT_EQ(w.StatusText(), QStringLiteral("Finished"));
        EXPECT_FALSE(w.actSaveAndExit->isEnabled());
        EXPECT_FALSE(w.actSaveSoFar->isEnabled());
        EXPECT_FALSE(w.tsAssessment->pnlItemsAE->isEnabled());
        w.reject();
        EXPECT_TRUE(m_prompt.texts().isEmpty()) << m_prompt.texts().join(u'\n').toStdString();
        EXPECT_EQ(column("CUSTODYRESULT").toString(), QStringLiteral("MEDIUM"));
    }
}

// Leaving a filled disapproval asks first: No keeps it, Yes clears the
// explanation, the final level and the supervisor.
TEST_F(InitialCustody, LeavingAFilledDisapprovalAsks)
{
    stored({{QStringLiteral("OVERRIDERECOMMENDED"), 1}, {QStringLiteral("SUPERVISORAPPROVAL"), QStringLiteral("D")},
            {QStringLiteral("APPROVALEXPLAIN"), QStringLiteral("Too recent")}, {QStringLiteral("FINALCUSTODYLEVEL"), QStringLiteral("MAXIMUM")},
            {QStringLiteral("SUPERVISORNAME"), QStringLiteral("SAM SERGEANT")}, {QStringLiteral("SUPERVISORNO"), QStringLiteral("E200")},
            {QStringLiteral("RECOMMENDEDLEVEL"), QStringLiteral("MINIMUM")}});
    TfrmInitialCustody w;
    EXPECT_EQ(w.StatusText(), QStringLiteral("Disapproved"));
    EXPECT_TRUE(w.tsSummary->rbDisapproved->isChecked());
    plat::Dataset &a = *module().qryHMCUSTODYASSESS;
    m_prompt.answerButton(plat::Button::No);
    w.tsSummary->rbApproved->click();
    EXPECT_TRUE(m_prompt.texts().last().startsWith(QStringLiteral("Changing the Status will clear the Explanation of Disapproval")));
    EXPECT_TRUE(w.tsSummary->rbDisapproved->isChecked()) << "No puts the choice back";
    EXPECT_EQ(a.value(QStringLiteral("SUPERVISORAPPROVAL")).toString(), QStringLiteral("D"));
    EXPECT_EQ(a.value(QStringLiteral("SUPERVISORNAME")).toString(), QStringLiteral("SAM SERGEANT"));

    m_prompt.answerButton(plat::Button::Yes);
    w.tsSummary->rbApproved->click();
    EXPECT_EQ(a.value(QStringLiteral("SUPERVISORAPPROVAL")).toString(), QStringLiteral("A"));
    for (const char *f : {"APPROVALEXPLAIN", "FINALCUSTODYLEVEL", "SUPERVISORNAME", "SUPERVISORNO"})
        EXPECT_TRUE(a.value(QLatin1String(f)).isNull()) << f;
    EXPECT_EQ(w.StatusText(), QStringLiteral("Approved"));
    m_prompt.answerButton(plat::Button::No);
    w.reject();
    EXPECT_TRUE(m_prompt.texts().last().startsWith(QStringLiteral("Are you sure you want to exit without saving?")));
    EXPECT_TRUE(a.isEditing()) << "No to the leave question keeps the window and the changes";
    m_prompt.answerButton(plat::Button::Yes);
    w.reject();
    EXPECT_FALSE(a.isEditing());
}

// Without any threshold the window says once that everything scores MAXIMUM.
TEST_F(InitialCustody, NoThresholdsAreToldOnce)
{
    exec(QStringLiteral("DELETE FROM SharedINI WHERE VariableGroup = 'CustodyAssesment'"));
    stored();
    TfrmInitialCustody w;
    ASSERT_EQ(m_prompt.texts().size(), 1);
    EXPECT_TRUE(m_prompt.texts().first().contains(QStringLiteral("every assessment scores MAXIMUM")));
    choose(w.tsAssessment->cbAnswer[0], 1);
    EXPECT_EQ(m_prompt.texts().size(), 1);
    EXPECT_EQ(w.CustodyLevelText(), QStringLiteral("MAXIMUM"));
    m_prompt.answerButton(plat::Button::Yes);
    w.reject();
}

// A new assessment as the records selection adds it: the kind chosen, the
// booking's marks, its highest flagged level and the latest assessment's date.
TEST_F(InitialCustody, ANewAssessmentIsPrefilled)
{
    exec(QStringLiteral("UPDATE HOLDMARK SET FEDERAL = 1, LOWOBSERVATION = 1, HIGHOBSERVATION = 1"));
    module().tblHoldmark->refresh();
    TdtmHoldmark &m = module();
    m_prompt.answerChoice(4);
    EXPECT_EQ(TCustodyAssessments::ChooseAssessmentType(m), QString());
    EXPECT_FALSE(m.xbNewAssessment || m.xbNewAssessmentModify || m.xbCustodyReClass);

    ReopenWithParam(*m.qryHMCUSTODYASSESS, QStringLiteral("BookNo"), m.xsHMNO);
    TCustodyAssessments::AppendCustodyAssessRec(m, QStringLiteral("I"));
    EXPECT_EQ(m.qryHMCUSTODYASSESS->value(QStringLiteral("LASTCLASSIFICATIONDATETIME")).toDateTime(), QDateTime(QDate(2024, 6, 15), QTime(10, 0)))
        << "the first one: now";
    m.qryHMCUSTODYASSESS->cancel();

    stored();
    m_prompt.answerChoice(3);
    EXPECT_EQ(TCustodyAssessments::ChooseAssessmentType(m), QStringLiteral("R"));
    EXPECT_TRUE(m.xbCustodyReClass);
    TCustodyAssessments::AppendCustodyAssessRec(m, QStringLiteral("R"));
    plat::Dataset &a = *m.qryHMCUSTODYASSESS;
    EXPECT_EQ(a.state(), plat::Dataset::State::Insert);
    EXPECT_EQ(a.value(QStringLiteral("CLASSIFICATIONTYPE")).toString(), QStringLiteral("R"));
    EXPECT_EQ(a.value(QStringLiteral("BOOKNO")).toString(), QStringLiteral("B24-0001"));
    EXPECT_EQ(a.value(QStringLiteral("MNINO")).toString(), QStringLiteral("P1"));
    EXPECT_EQ(a.value(QStringLiteral("FEDERAL")).toInt(), 1);
    EXPECT_EQ(a.value(QStringLiteral("DOC")).toInt(), 0);
    EXPECT_EQ(a.value(QStringLiteral("CURRENTCLASSIFICATION")).toString(), QStringLiteral("Maximum")) << "the highest flag";
    EXPECT_EQ(a.value(QStringLiteral("LASTCLASSIFICATIONDATETIME")).toDateTime(), QDateTime(QDate(2024, 6, 12), QTime(14, 15)));
    EXPECT_EQ(a.value(QStringLiteral("UNIQUEKEY")).toString().size(), 22);

    // Leaving the new one with Yes drops it; nothing was stored.
    {
        TfrmInitialCustody w;
        m_prompt.answerButton(plat::Button::Yes);
        w.reject();
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM HMCUSTODYASSESS")).toInt(), 1);
}
