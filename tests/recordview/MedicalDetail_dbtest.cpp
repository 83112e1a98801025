#include "custody/screening/MedicalScreeningSharedFrame.h"
#include "platform/ui/ActionList.h"
#include "recordview/detail/fmDetails.h"
#include "tests/recordview/RecordSite.h"

#include <QAction>
#include <QLineEdit>

using recordtest::RecordSite;

// The record window's medical screening tab opens its row in the detail
// window (kind 2) with the medical screening frame the installer gives it.
class MedicalDetail : public RecordSite {
protected:
    void SetUp() override
    {
        RecordSite::SetUp();
        view(QStringLiteral("B24-0001"), store({QStringLiteral("B24-0001"), QStringLiteral("P1"), QStringLiteral("ADAMS"), QStringLiteral("JOHN"), {}}));
        TdtmHoldmark &m = module();
        m.xsHMNO = QStringLiteral("B24-0001");
        m.xsHMMNINO = QStringLiteral("P1");
        m.xsInmateFullName = QStringLiteral("ADAMS JOHN");
        exec(QStringLiteral("INSERT INTO HMMEDI (BOOKNO, VORNID, MEDICALNO, MEDICALInt, INMATEDOCNAME, MEDICATIONINFO, UNIQUEKEY) "
                            "VALUES ('B24-0001', 'P1', 'MED0001', 1, 'DR GREGORY', 'SEEN AT INTAKE', 'K1')"));
        ReopenAllWithParam({m.qryMedical}, QStringLiteral("BookNo"), m.xsHMNO);
        InstallMedicalScreeningFrame();
    }
};

// The window shows the frame with the booking's medical right, titled with
// the record; Edit and Close work through it; the window closes with its
// result and the relationship list is closed again.
TEST_F(MedicalDetail, KindTwoShowsTheFrameWithTheBookingsRight)
{
    TdtmHoldmark &m = module();
    for (const bool access : {true, false}) {
        SCOPED_TRACE(access);
        m.xsAddMedicalScreening = access ? QStringLiteral("FA") : QStringLiteral("LA");
        QString title;
        bool confidentialShown = false, editEnabled = false;
        uitest::onModal([&](QWidget *dialog) {
            title = dialog->windowTitle();
            auto *frame = dialog->findChild<TfraMedicalScreeningShared *>();
            ASSERT_NE(frame, nullptr);
            confidentialShown = frame->grpMedicalInfo != nullptr;
            frame->Actions()->update();
            editEnabled = frame->actEditMedicalRecord->isEnabled();
            frame->actCloseMedicalForm->trigger();
        });
        EXPECT_EQ(ViewDetails(tabMedicalScreening, false), IDetailFrameControl::mrAbort);
        EXPECT_EQ(title, QStringLiteral("Medical Screening Record # [MED0001] / Inmate: [ADAMS JOHN] Book No # [B24-0001 ]"));
        EXPECT_EQ(confidentialShown, access);
        EXPECT_EQ(editEnabled, access);
        EXPECT_FALSE(dtmJAILCFG->tblCfgRelationship->isActive());
        EXPECT_EQ(m.xsHMMEDNO, QStringLiteral("MED0001"));
    }

    // An edit left open is asked about when the window closes; No drops it.
    m.xsAddMedicalScreening = QStringLiteral("FA");
    uitest::onModal([&](QWidget *dialog) {
        auto *frame = dialog->findChild<TfraMedicalScreeningShared *>();
        ASSERT_NE(frame, nullptr);
        frame->actEditMedicalRecord->trigger();
        m.qryMedical->fieldByName(QStringLiteral("INMATEDOCNAME")).setValue(QStringLiteral("DR CAMERON"));
        m_prompt.answerButton(plat::Button::No);
        frame->actCloseMedicalForm->trigger();
    });
    EXPECT_EQ(ViewDetails(tabMedicalScreening, false), IDetailFrameControl::mrAbort);
    EXPECT_FALSE(m.qryMedical->isEditing());
    EXPECT_EQ(scalar(QStringLiteral("SELECT INMATEDOCNAME FROM HMMEDI")).toString(), QStringLiteral("DR GREGORY"));
    EXPECT_TRUE(m_prompt.texts().contains(QStringLiteral("Would you like to save your changes?")));
}
