#include "booking/BookingNeighbours.h"
#include "custody/classification/fmAssesSelection.h"
#include "custody/classification/fmInitialCustody.h"
#include "platform/ui/ActionList.h"
#include "recordview/faHMInmRecView.h"
#include "recordview/fmHMInmRecView.h"
#include "recordview/tabs/faHMRecClassificationTab.h"
#include "tests/recordview/RecordSite.h"
#include "tests/support/TextFits.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QApplication>
#include <QLabel>

using recordtest::RecordSite;

namespace {

// The record window over booking B24-0001; the assessment selection notes
// how it was asked for and what the booking module held then.
class AssessmentCommands : public RecordSite {
protected:
    void SetUp() override
    {
        RecordSite::SetUp();
        view(QStringLiteral("B24-0001"), store({QStringLiteral("B24-0001"), QStringLiteral("P1"), QStringLiteral("ADAMS"), QStringLiteral("JOHN"), {}}));
        exec(QStringLiteral("INSERT INTO HMCUSTODYASSESS (BOOKNO, MNINO, CUSTASSESSDATETIME, CLASSIFICATIONTYPE, HOUSINGUNIT, UNIQUEKEY) "
                            "VALUES ('B24-0001', 'P1', :D, 'I', '', 'C1')"),
             {{QStringLiteral("D"), QDateTime(QDate(2024, 6, 2), QTime(9, 0))}});
    }
    void TearDown() override
    {
        BookingNeighbours().ViewAssessmentSelection = {};
        RecordSite::TearDown();
    }
};

} // namespace

// Without the selection the interview commands are off. With it, the default
// interview, its PREA version and the custody assessment open it in their
// modes on the booking's lists; the custody mode and its lists end with the
// selection, and a recommendation saved meanwhile shows at once.
TEST_F(AssessmentCommands, InterviewAndCustodyCommandsOpenTheSelection)
{
    grant("HOLDMARK", "VIEW_ASSESSMENT");
    bool enabledWithout = true;
    inWindow([&](TfrmHMInmRecView &w) {
        enabledWithout = w.fraHMInmRecView1->miDefaultClassificationInterview->isEnabled() ||
                         w.fraHMInmRecView1->miCustodyAssessment->isEnabled();
        w.fraJailButton->click();
    });
    EXPECT_FALSE(enabledWithout);

    TdtmHoldmark &m = module();
    QStringList asked;
    BookingNeighbours().ViewAssessmentSelection = [&](bool UseDefForm, bool PREA) {
        const bool custody = m.xbCustodyAssessment;
        plat::Dataset &list = custody ? static_cast<plat::Dataset &>(*m.qryHMCUSTODYASSESS) : *m.qryAsses;
        asked << QStringLiteral("%1 %2 %3 %4").arg(UseDefForm).arg(PREA).arg(custody).arg(list.isActive() ? list.recordCount() : -1);
        // A custody assessment saved with its housing unit.
        if (custody) exec(QStringLiteral("UPDATE HMCUSTODYASSESS SET HOUSINGUNIT = 'F1*A*12' WHERE UNIQUEKEY = 'C1'"));
        return 3;
    };
    QString recommended;
    bool custodyOpenAfter = true, modeAfter = true;
    inWindow([&](TfrmHMInmRecView &w) {
        w.NavigateTabs(tabClassification);
        QApplication::processEvents();
        TfraHMInmRecView &frame = *w.fraHMInmRecView1;
        EXPECT_EQ(frame.miCustodyAssessment->text(), QStringLiteral("Custody Assessment"));
        for (QAction *a : {frame.miDefaultClassificationInterview, frame.miDefaultClassificationInterviewPREA, frame.miCustodyAssessment}) {
            EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
            a->trigger();
        }
        recommended = frame.tbsClassification->lblRecommendedLocation->text();
        custodyOpenAfter = m.qryHMCUSTODYASSESS->isActive();
        modeAfter = m.xbCustodyAssessment;
        w.fraJailButton->click();
    });
    EXPECT_EQ(asked, (QStringList{QStringLiteral("1 0 0 0"), QStringLiteral("1 1 0 0"), QStringLiteral("1 0 1 1")}));
    EXPECT_EQ(recommended, QStringLiteral("F1*A*12"));
    EXPECT_FALSE(custodyOpenAfter);
    EXPECT_FALSE(modeAfter);
}

// The program's own selection, for an officer without VIEW_ASSESSMENT: the
// default interviews are off, the custody assessment is offered (the
// selection applies its own rights). It opens the selection on the booking's
// custody assessments (the one there recommends nothing: its unit is empty);
// an initial assessment added there and saved with its housing unit is the
// recommendation as soon as the selection closes.
TEST_F(AssessmentCommands, ACustodyAssessmentAddedInTheSelectionRecommendsItsHousingUnit)
{
    InstallAssessmentSelection();
    grant("JAILCLASSI", "AddEditCustRecs");
    grant("JAILCLASSI", "ViewCustRecs");
    TdtmHoldmark &m = module();
    // The kind of the new assessment: " &Initial ".
    m_prompt.answerChoice(1);
    QString before = QStringLiteral("?"), after, shownFor;
    int listed = -1;
    QList<bool> offered;
    inWindow([&](TfrmHMInmRecView &w) {
        w.NavigateTabs(tabClassification);
        QApplication::processEvents();
        TfraHMInmRecView &frame = *w.fraHMInmRecView1;
        offered = {frame.miDefaultClassificationInterview->isEnabled(), frame.miDefaultClassificationInterviewPREA->isEnabled(),
                   frame.miCustodyAssessment->isEnabled(), frame.tbsClassification->btnClassificationInterviews->isEnabled()};
        const QLabel *recommended = w.fraHMInmRecView1->tbsClassification->lblRecommendedLocation;
        before = recommended->text();
        uitest::onModal([&](QWidget *dialog) {
            auto *selection = qobject_cast<TfrmAssesSelection *>(dialog);
            ASSERT_NE(selection, nullptr);
            listed = m.qryHMCUSTODYASSESS->recordCount();
            uitest::onModal([&](QWidget *window) {
                auto *custody = qobject_cast<TfrmInitialCustody *>(window);
                ASSERT_NE(custody, nullptr);
                shownFor = custody->windowTitle();
                m.qryHMCUSTODYASSESS->fieldByName(QStringLiteral("HOUSINGUNIT")).setValue(QStringLiteral("F1*B*07"));
                custody->actSaveSoFarExecute();
                custody->reject();
            });
            selection->alSelection->update();
            selection->actAddCustodyAssessRec->trigger();
            selection->reject();
        });
        w.fraHMInmRecView1->miCustodyAssessment->trigger();
        after = recommended->text();
        w.fraJailButton->click();
    });
    EXPECT_TRUE(m_prompt.failures().isEmpty()) << m_prompt.failures().join(u'|').toStdString();
    EXPECT_EQ(offered, (QList<bool>{false, false, true, true}));
    EXPECT_EQ(before, QString());
    EXPECT_EQ(listed, 1);
    EXPECT_TRUE(shownFor.startsWith(QStringLiteral("Initial Custody Classification For Inmate: ["))) << shownFor.toStdString();
    EXPECT_EQ(after, QStringLiteral("F1*B*07"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMCUSTODYASSESS WHERE BOOKNO = 'B24-0001'")), 2);
}

// On an officer's small screen the housing page shows the booking's
// classification code and the captions of the locations whole.
TEST_F(AssessmentCommands, TheHousingPageShowsItsCodeAndCaptionsWholeOnASmallScreen)
{
    exec(QStringLiteral("INSERT INTO CFGCLASS (CODE, CLASSDESC, UNIQUEKEY) VALUES ('MIN', 'Minimum', 'CC-MIN')"));
    exec(QStringLiteral("UPDATE HOLDMARK SET CLASSCODE = 'MIN', CLASSCODEDESC = 'Minimum' WHERE BOOKNO = 'B24-0001'"));
    exec(QStringLiteral("UPDATE HMCUSTODYASSESS SET HOUSINGUNIT = 'F1*A*12' WHERE UNIQUEKEY = 'C1'"));
    QString code;
    QStringList cut;
    inWindow([&](TfrmHMInmRecView &w) {
        // The record window's own width, held to the height of the screen.
        w.resize(1020, testsupport::smallScreenWindow().height());
        w.NavigateTabs(tabClassification);
        QApplication::processEvents();
        TfaHMRecClassificationTab &tab = *w.fraHMInmRecView1->tbsClassification;
        code = tab.dlcClassCode->currentText();
        if (!testsupport::showsWhole(tab.dlcClassCode)) cut << code;
        for (const QLabel *l : tab.findChild<QGroupBox *>(QStringLiteral("grpLocations"))->findChildren<QLabel *>())
            if (!testsupport::showsWhole(l)) cut << l->text();
        w.fraJailButton->click();
    });
    EXPECT_TRUE(code.startsWith(QStringLiteral("MIN"))) << code.toStdString();
    EXPECT_EQ(cut, QStringList()) << cut.join(u'|').toStdString();
}
