#include "recordview/InmateRecord.h"
#include "recordview/faHMInmRecView.h"
#include "recordview/tabs/faHMRecCasesTab.h"
#include "recordview/tabs/faHMRecClassificationTab.h"
#include "recordview/tabs/faHMRecInfoTab.h"
#include "recordview/tabs/faHMRecReleaseTab.h"
#include "booking/faHMGenericGrid.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DataGrid.h"
#include "tests/recordview/FakeCicService.h"
#include "tests/recordview/RecordSite.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QMenu>
#include <QTabWidget>

using plat::Button;
using recordtest::RecordSite;

using recordtest::FakeCicService;

// A current booking at the main jail, shown to change.
class RecordViewFrame : public RecordSite {
protected:
    void SetUp() override
    {
        RecordSite::SetUp();
        holdmarktest::HoldmarkSite::Booking b{QStringLiteral("B24-0001"), QStringLiteral("P1"), QStringLiteral("ADAMS"),
                                              QStringLiteral("JOHN"), {}};
        b.observation = 2; // Maximum
        m_key = store(b);
        view(QStringLiteral("B24-0001"), m_key);
    }
    QVariant column(const char *name) { return scalar(QStringLiteral("SELECT %1 FROM HOLDMARK").arg(QLatin1String(name))); }
    QString m_key;
};

// Custody level: checking Medium clears Maximum and Minimum; clearing Medium
// leaves the group with no level; the change is saved by Save So Far.
TEST_F(RecordViewFrame, CheckingABoxOfAnExclusiveGroupClearsTheOthers)
{
    QList<bool> afterMedium, afterClear;
    inWindow([&](TfrmHMInmRecView &w) {
        TfaHMRecClassificationTab &tab = *w.fraHMInmRecView1->tbsClassification;
        w.NavigateTabs(tabClassification);
        tab.chkMedium->click();
        afterMedium = {tab.chkMaximum->isChecked(), tab.chkMedium->isChecked(), tab.chkMinimum->isChecked()};
        // The commands follow the change once the window is idle.
        QCoreApplication::processEvents();
        w.actSaveInmateSoFar->trigger();
        tab.chkMedium->click();
        afterClear = {tab.chkMaximum->isChecked(), tab.chkMedium->isChecked(), tab.chkMinimum->isChecked()};
        QCoreApplication::processEvents();
        w.actSaveInmateSoFar->trigger();
        w.fraJailButton->click();
    });
    EXPECT_EQ(afterMedium, (QList<bool>{false, true, false}));
    EXPECT_EQ(afterClear, (QList<bool>{false, false, false}));
    EXPECT_EQ(column("HIGHOBSERVATION").toInt() + column("CLOSEOBSERVATION").toInt() + column("LOWOBSERVATION").toInt(), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE NOTE2 = 'Save So Far' AND KEY1 = 'B24-0001'")), 2);
}

// Clearing "Inmate Worker Cleared" asks for the reason: a cancelled memo
// leaves the box checked and the stamp as it was; a reason takes the inmate
// off the work program and the stamp goes.
TEST_F(RecordViewFrame, RevokingTheWorkerClearanceNeedsAReason)
{
    const QDateTime cleared(QDate(2024, 6, 2), QTime(8, 30));
    exec(QStringLiteral("UPDATE HOLDMARK SET TRUSTY = 1, ClearForWorkProgram = 1, ClearForWorkProgramTimeStamp = :T"),
         {{QStringLiteral("T"), cleared}});
    TdtmHoldmark &m = module();
    view(QStringLiteral("B24-0001"), m_key);
    m_prompt.answerCancel().answerText(QStringLiteral("Work release revoked"));
    bool checkedAfterCancel = false, checkedAfterReason = true;
    QDateTime stampAfterCancel;
    bool stampAfterReason = true;
    inWindow([&](TfrmHMInmRecView &w) {
        TfaHMRecClassificationTab &tab = *w.fraHMInmRecView1->tbsClassification;
        w.NavigateTabs(tabClassification);
        tab.chkbxTrusteeCleared->click();
        checkedAfterCancel = tab.chkbxTrusteeCleared->isChecked();
        stampAfterCancel = m.tblHoldmark->fieldByName(QStringLiteral("ClearForWorkProgramTimeStamp")).asDateTime();
        tab.chkbxTrusteeCleared->click();
        checkedAfterReason = tab.chkbxTrusteeCleared->isChecked();
        stampAfterReason = !m.tblHoldmark->fieldByName(QStringLiteral("ClearForWorkProgramTimeStamp")).isNull();
        QCoreApplication::processEvents();
        w.actSaveInmateSoFar->trigger();
        w.fraJailButton->click();
    });
    const QList<plat::ScriptedPrompt::Call> calls = m_prompt.calls();
    ASSERT_GE(calls.size(), 2);
    EXPECT_EQ(calls[0].caption, QStringLiteral("Clearance Released Memo"));
    EXPECT_EQ(calls[0].text, QStringLiteral("Reason for releasing cleared status:"));
    EXPECT_TRUE(checkedAfterCancel);
    EXPECT_EQ(stampAfterCancel, cleared);
    EXPECT_FALSE(checkedAfterReason);
    EXPECT_FALSE(stampAfterReason);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM InmateProgramRemoval WHERE RemovalReason = 'Work release revoked'")), 1);
    EXPECT_EQ(column("ClearForWorkProgram").toInt(), 0);
}

// The embassy of the booking in view, not of whichever row a booking list stands on.
TEST_F(RecordViewFrame, EmbassyContactIsTheBookingInViews)
{
    holdmarktest::HoldmarkSite::Booking other{QStringLiteral("B24-0002"), QStringLiteral("P2"), QStringLiteral("BAKER"), QStringLiteral("BOB"), {}};
    store(other);
    exec(QStringLiteral("UPDATE HOLDMARK SET INSCOUNTRYCODE = 'MX' WHERE BOOKNO = 'B24-0001'"));
    exec(QStringLiteral("UPDATE HOLDMARK SET INSCOUNTRYCODE = 'CA' WHERE BOOKNO = 'B24-0002'"));
    exec(QStringLiteral("INSERT INTO CfgSCAAPCountryCodes (FBICode, SCAAPCode) VALUES ('MX', 'MEX'), ('CA', 'CAN')"));
    exec(QStringLiteral("INSERT INTO CFGINSCOUNTRYCODE (COUNTRY, COUNTRYCODE, PhoneNumber, Email, FaxNumber, FirstName, MiddleName, LastName, "
                        "UNIQUEKEY) VALUES ('MEXICO', 'MEX', '555-0101', 'consul@mx.example', '555-0102', 'ANA', 'M', 'RUIZ', 'C1'), "
                        "('CANADA', 'CAN', '555-0201', 'consul@ca.example', '555-0202', 'TOM', '', 'LEE', 'C2')"));
    TdtmHoldmark &m = module();
    // The booking list stands on the other booking.
    m.SetMainGridUserFilter(QStringLiteral("AND BOOKNO = :B"), {{QStringLiteral("B"), QStringLiteral("B24-0002")}});
    m.qryHoldmark_MainGrid->open();
    m_prompt.setAcknowledgeNotices(true);
    inWindow([&](TfrmHMInmRecView &w) {
        w.fraHMInmRecView1->tbsInfo->BitBtn3->click();
        w.fraJailButton->click();
    });
    EXPECT_EQ(m_prompt.texts().value(0), QStringLiteral("Embassy contact information: \r\nMEXICO\r\nPhone: 555-0101\r\nEmail: consul@mx.example\r\n"
                                                         "Fax: 555-0102\r\nContact Name : ANA M RUIZ\r\n"))
        << m_prompt.texts().join(u'|').toStdString();
}

// The Arm Band menu has one item per label printer, named and captioned as
// configured, disabled while the program has no label print; without printers
// the menu is hidden. The Release tab's wanted page shows only with the state
// query link and the right, and a failing link disables the check.
TEST_F(RecordViewFrame, ArmBandPrintersAndTheWantedPageFollowTheProgramsServices)
{
    m_access.grant(QStringLiteral("E100"), QStringLiteral("CIC"), QStringLiteral("CIC"), QStringLiteral("RUN"), QStringLiteral("FA"));
    QStringList names, captions;
    bool armBandVisible = false, enabled = true;
    inWindow([&](TfrmHMInmRecView &w) {
        armBandVisible = w.mnuArmBand->menuAction()->isVisible();
        w.fraJailButton->click();
    });
    EXPECT_FALSE(armBandVisible);

    exec(QStringLiteral("INSERT INTO CfgLabelPrinters (Description, UniqueKey) VALUES ('Booking Desk', 'LP1'), ('Intake', 'LP2'), ('Annex', 'LP3')"));
    m_jailCfg->tblCfgLabelPrinters->close();
    inWindow([&](TfrmHMInmRecView &w) {
        armBandVisible = w.mnuArmBand->menuAction()->isVisible();
        for (QAction *a : w.mnuArmBand->actions()) {
            names << a->objectName();
            captions << a->text();
            enabled = enabled && a->isEnabled();
        }
        w.fraJailButton->click();
    });
    EXPECT_TRUE(armBandVisible);
    EXPECT_EQ(names, (QStringList{QStringLiteral("ArmBandPrinter0"), QStringLiteral("ArmBandPrinter1"), QStringLiteral("ArmBandPrinter2")}));
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Annex"), QStringLiteral("Booking Desk"), QStringLiteral("Intake")}));
    EXPECT_FALSE(enabled);

    // With the state query right: no link, a link that fails to come up, then one that does.
    bool pageWithoutLink = true, pageWithLink = false, runAfterFailure = true, runAfterLink = false;
    inWindow([&](TfrmHMInmRecView &w) {
        pageWithoutLink = w.fraHMInmRecView1->tbsRelease->CicPageAllowed();
        w.fraJailButton->click();
    });
    auto service = std::make_shared<FakeCicService>();
    int made = 0;
    BookingNeighbours().CreateCicService = [&]() -> std::shared_ptr<ICicService> {
        if (made++ == 0) throw std::runtime_error("no endpoint");
        return service;
    };
    BookingNeighbours().RunCicWantedCheck = [](ICicService &) { return true; };
    m_prompt.setAcknowledgeNotices(true);
    inWindow([&](TfrmHMInmRecView &w) {
        TfaHMRecReleaseTab &release = *w.fraHMInmRecView1->tbsRelease;
        pageWithLink = release.CicPageAllowed();
        w.NavigateTabs(tabRelease);
        runAfterFailure = release.btnCicWanted->isEnabled();
        w.NavigateTabs(tabInfo);
        w.NavigateTabs(tabRelease);
        runAfterLink = release.btnCicWanted->isEnabled();
        w.fraJailButton->click();
    });
    EXPECT_FALSE(pageWithoutLink);
    EXPECT_TRUE(pageWithLink);
    EXPECT_FALSE(runAfterFailure);
    EXPECT_TRUE(runAfterLink);
    EXPECT_TRUE(m_prompt.texts().contains(QStringLiteral("There was a problem establishing a link to the CIC Service. Please verify your Web "
                                                         "Services configuration is correct and try again.")));
}

// "&File > Identifications": the ID card items, the Arm Band menu, the card
// count and the property tag; each is disabled until the program has its
// print, and runs that print for the booking in view.
TEST_F(RecordViewFrame, IdentificationItemsRunTheProgramsPrints)
{
    QStringList ran;
    QList<bool> enabled;
    auto itemsOf = [](TfrmHMInmRecView &w) {
        return QList<QAction *>{w.ForIDCardPrinter2, w.ForDeskjetLaserPrinter2, w.CardCount1, w.PropertyTag1};
    };
    inWindow([&](TfrmHMInmRecView &w) {
        for (QAction *a : itemsOf(w)) enabled << a->isEnabled();
        EXPECT_TRUE(w.mnuIdentifications->actions().contains(w.mnuArmBand->menuAction()));
        w.fraJailButton->click();
    });
    EXPECT_EQ(enabled, (QList<bool>{false, false, false, false}));

    BookingNeighbours().PrintIDCard = [&](bool card) { ran << (card ? QStringLiteral("card printer") : QStringLiteral("desk printer")); };
    BookingNeighbours().PrintCardCount = [&] { ran << QStringLiteral("card count"); };
    BookingNeighbours().PrintPropertyTag = [&] { ran << QStringLiteral("property tag"); };
    QStringList captions;
    inWindow([&](TfrmHMInmRecView &w) {
        for (QAction *a : itemsOf(w)) {
            captions << a->text();
            a->trigger();
        }
        w.fraJailButton->click();
    });
    EXPECT_EQ(captions, (QStringList{QStringLiteral("For Card Printer"), QStringLiteral("For Deskjet/Laser Printer"), QStringLiteral("Card Count"),
                                     QStringLiteral("Property Tag")}));
    EXPECT_EQ(ran, (QStringList{QStringLiteral("card printer"), QStringLiteral("desk printer"), QStringLiteral("card count"),
                                QStringLiteral("property tag")}));
}

// "&File > Forms" and "Reports > Days Worked": disabled until the program
// has its prints, then each item prints its form for the booking in view.
TEST_F(RecordViewFrame, FormItemsAndDaysWorkedRunTheProgramsPrints)
{
    QList<TBookingForm> forms;
    int daysWorked = 0;
    bool enabledWithout = true;
    inWindow([&](TfrmHMInmRecView &w) {
        enabledWithout = w.ClassificationInterview1->isEnabled() || w.Administrative1->isEnabled() || w.miDaysWorked->isEnabled();
        w.fraJailButton->click();
    });
    EXPECT_FALSE(enabledWithout);

    BookingNeighbours().PrintBookingForm = [&](TBookingForm f) { forms << f; };
    BookingNeighbours().PrintDaysWorked = [&] { ++daysWorked; };
    QStringList captions;
    inWindow([&](TfrmHMInmRecView &w) {
        for (QAction *a : {w.ClassificationInterview1, w.InmateVisitorsForm1, w.PhisicalInfoForms1, w.MedicalReceivingScreening1,
                           w.IntakeReleaseInformation1, w.Protective1, w.Administrative1, w.miDaysWorked}) {
            captions << a->text();
            a->trigger();
        }
        w.fraJailButton->click();
    });
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Classification Interview"), QStringLiteral("Inmate Visitation Form"),
                                     QStringLiteral("Physical Information"), QStringLiteral("Medical Receiving Screening"),
                                     QStringLiteral("Intake/Release Information"), QStringLiteral("Protective"),
                                     QStringLiteral("Administrative"), QStringLiteral("Days Worked")}));
    EXPECT_EQ(forms, (QList<TBookingForm>{TBookingForm::ClassificationInterview, TBookingForm::InmateVisitation,
                                          TBookingForm::PhysicalInformation, TBookingForm::MedicalReceivingScreening,
                                          TBookingForm::IntakeReleaseInformation, TBookingForm::Protective, TBookingForm::Administrative}));
    EXPECT_EQ(daysWorked, 1);
}

// A bond option the site has not named has no column; a named one is titled
// "Judge " or "LEO " and the name.
TEST_F(RecordViewFrame, BondOptionColumnsFollowTheSitesNames)
{
    m_shared->WriteStringValue(QStringLiteral("UserStrings"), QStringLiteral("BondJudgeOption2"), QStringLiteral("Cash Only"));
    m_shared->WriteStringValue(QStringLiteral("UserStrings"), QStringLiteral("BondLEOOption2"), QStringLiteral("Own Recognizance"));
    m_shared->WriteStringValue(QStringLiteral("UserStrings"), QStringLiteral("BondByLabel"), QStringLiteral("Deputy"));
    QStringList titles;
    inWindow([&](TfrmHMInmRecView &w) {
        w.NavigateTabs(tabCases);
        for (const plat::GridColumn &c : w.fraHMInmRecView1->tbsCases->fraCasesGenericGrid->wwDBGrid1->columns()) titles << c.title;
        w.fraJailButton->click();
    });
    EXPECT_TRUE(titles.contains(QStringLiteral("Judge Cash Only")));
    EXPECT_TRUE(titles.contains(QStringLiteral("LEO Own Recognizance")));
    EXPECT_TRUE(titles.contains(QStringLiteral("Bond Deputy?")));
    EXPECT_TRUE(titles.contains(QStringLiteral("Deputy Amount")));
    // Unnamed options and, without sealed cases at the site, the sealed column.
    for (const QString &gone : {QStringLiteral("BONDANY"), QStringLiteral("LEO_OPTION3"), QStringLiteral("Sealed?")})
        EXPECT_FALSE(titles.contains(gone)) << gone.toStdString();
}

// "Reports": the items in the menu's order, each disabled until the program
// has its print; a booking level "XX" disables every one, the medical
// screening also needs VIEW_SCREENING, and an item runs its report's print.
TEST_F(RecordViewFrame, ReportItemsFollowTheirPrintsAndTheUsersRights)
{
    const QStringList order{QStringLiteral("Face Sheet"), QStringLiteral("Medical Screening"), QStringLiteral("Cases and Charges"),
                            QStringLiteral("Case Adjustment(s)"),
                            QStringLiteral("Movements"), QStringLiteral("Events"), QStringLiteral("Property"),
                            QStringLiteral("Issued Property"), QStringLiteral("Visitor List"), QStringLiteral("Classification"),
                            QStringLiteral("Release Sheet"), QStringLiteral("Related Officer Log"), QStringLiteral("Days Worked")};
    // The captions of the menu and the enabled ones, as shown after the window is idle.
    auto menu = [this](const std::function<void(TfrmHMInmRecView &)> &act = {}) {
        QPair<QStringList, QStringList> shown;
        inWindow([&](TfrmHMInmRecView &w) {
            QCoreApplication::processEvents();
            for (QAction *a : w.mnuReports->actions()) {
                shown.first << a->text();
                if (a->isEnabled()) shown.second << a->text();
            }
            if (act) act(w);
            w.fraJailButton->click();
        });
        return shown;
    };
    TdtmHoldmark &m = module();
    m.xsHMAccessLevel = QStringLiteral("LA");
    const auto without = menu();
    EXPECT_EQ(without.first, order);
    // The window's own commands need no module.
    EXPECT_EQ(without.second,
              (QStringList{QStringLiteral("Cases and Charges"), QStringLiteral("Release Sheet"), QStringLiteral("Related Officer Log")}));

    QList<TBookingReport> ran;
    for (TBookingReport r : {TBookingReport::FaceSheet, TBookingReport::MedicalScreening, TBookingReport::CaseAdjustments,
                             TBookingReport::Movements, TBookingReport::Events, TBookingReport::Property, TBookingReport::IssuedProperty,
                             TBookingReport::VisitorList, TBookingReport::Classification})
        BookingNeighbours().PrintBookingReport[r] = [&ran, r] { ran << r; };
    BookingNeighbours().PrintDaysWorked = [] {};
    const auto with = menu([](TfrmHMInmRecView &w) {
        for (const char *name : {"Movement1", "mmMedicalScreenPrint", "miFaceSheet"}) w.findChild<QAction *>(QLatin1String(name))->trigger();
    });
    EXPECT_EQ(with.second, order);
    EXPECT_EQ(ran, (QList<TBookingReport>{TBookingReport::Movements, TBookingReport::MedicalScreening, TBookingReport::FaceSheet}));

    // The window reads the screening right when it opens.
    m_access.admin.exec(QStringLiteral("DELETE FROM AccessV4 WHERE SECTION = 'VIEW_SCREENING'"));
    m_accessModule = std::make_unique<TdtmAccess>();
    dtmAccess = m_accessModule.get();
    m_accessModule->SetUserName(QStringLiteral("POFFICER"), true);
    QStringList withoutScreening = order;
    withoutScreening.removeOne(QStringLiteral("Medical Screening"));
    EXPECT_EQ(menu().second, withoutScreening);

    // No booking level: nothing prints, not even by the item's key or from code.
    m.xsHMAccessLevel = QStringLiteral("XX");
    ran.clear();
    const auto none = menu([](TfrmHMInmRecView &w) { w.findChild<QAction *>(QStringLiteral("Movement1"))->trigger(); });
    EXPECT_TRUE(none.second.isEmpty()) << none.second.join(u',').toStdString();
    EXPECT_TRUE(ran.isEmpty());
}
