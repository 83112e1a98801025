#include "booking/BookingIniProvider.h"
#include "booking/dmJailArrest.h"
#include "foundation/faJailButton.h"
#include "legal/cases/faCases.h"
#include "legal/cases/fmHMVictimsList.h"
#include "platform/ui/ActionList.h"
#include "platform/ui/DataGrid.h"
#include "tests/legal/CaseSite.h"
#include "tests/platform/TimeEditorDriver.h"
#include "tests/platform/UiDriver.h"
#include "tests/support/TextFits.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using legaltest::CaseSite;

namespace {

// A detail window as the record window's: it asks the frame before it closes.
class Host : public QDialog {
public:
    Host() { new QVBoxLayout(this); }
    void done(int r) override
    {
        if (frame && !frame->OnContainerCloseQuery(r)) return;
        closedWith = r;
        QDialog::done(r);
    }
    IDetailFrameControl *frame = nullptr;
    int closedWith = -1;
};

} // namespace

class CaseFrame : public CaseSite {
protected:
    // The frame over the current case, set up on its window.
    TfraCases &open(bool addMode = false)
    {
        m_host = std::make_unique<Host>();
        m_frame = new TfraCases(module());
        m_host->frame = m_frame;
        m_frame->OnContainerSetup(m_host.get());
        m_frame->OnContainerShow(addMode);
        m_frame->Actions()->update();
        return *m_frame;
    }
    void TearDown() override
    {
        m_host.reset();
        CaseSite::TearDown();
    }
    int cases() { return count(QStringLiteral("SELECT COUNT(*) FROM HMCASE")); }

    std::unique_ptr<Host> m_host;
    TfraCases *m_frame = nullptr;
};

// The window's caption names the case, the inmate and the booking, with a
// blank only before the last bracket; the frame opens read-only on its first page.
TEST_F(CaseFrame, OpensReadOnlyUnderItsCaption)
{
    TfraCases &f = open();
    EXPECT_EQ(m_host->windowTitle(), QStringLiteral("Case Record # [CASE0001] / Inmate: [ADAMS, JOHN] Book No # [B24-0001 ]"));
    EXPECT_EQ(f.pgctrlCaseRecordEdit->currentIndex(), 0);
    EXPECT_FALSE(f.grpGeneral->isEnabled());
    EXPECT_TRUE(f.actEditCaseRecord->isEnabled());
    EXPECT_EQ(f.fraJailCloseCancelBtn->bbButton->text(), QStringLiteral("&Close"));
    f.actEditCaseRecord->trigger();
    EXPECT_TRUE(f.grpGeneral->isEnabled());
    EXPECT_TRUE(f.chkFAD->isEnabled());
    // The bond option captions follow the site's word for its officers.
    EXPECT_EQ(f.chkBondLeo->text(), QStringLiteral("Bond By LEO"));
    EXPECT_EQ(f.grpLeoOptions->title(), QStringLiteral("BOND LEO OPTIONS"));
}

// A case opened again shows what it holds in its drop-downs, whether or not
// the lists offer it: the arresting agency, the officers and the bond's judge.
TEST_F(CaseFrame, AStoredCaseShowsItsValuesInTheLists)
{
    exec(QStringLiteral("INSERT INTO CFGAGNCY (ORG, ORG_ABBREV, \"PRIMARY\", UNIQUEKEY) VALUES ('Port Lakeside Police Department', 'PLPD', 0, 'AG-9')"));
    exec(QStringLiteral("UPDATE HMCASE SET AGENCYNAME = 'Port Lakeside Police Department', AGENCY = 'PLPD', ADDBY = 'PAT OFFICER', "
                        "ADDBYNO = 'E100', ARROFFNAME = 'DEP MARTIN', PRINTBY = 'PAT OFFICER', BONJUDNAME = 'SMITH'"));
    openCases();
    TfraCases &f = open();
    const QList<std::pair<QComboBox *, const char *>> shown{{f.cmbAgencyName, "Port Lakeside Police Department"},
                                                            {f.cmbAddBy, "PAT OFFICER"},
                                                            {f.cmbArrOffName, "DEP MARTIN"},
                                                            {f.cmbPrintBy, "PAT OFFICER"},
                                                            {f.cmbJudgeName, "SMITH"}};
    for (const auto &[combo, value] : shown) EXPECT_EQ(combo->currentText(), QLatin1String(value)) << combo->objectName().toStdString();
    EXPECT_GT(f.cmbAgencyName->count(), 1) << "the agencies are offered";
}

// Picking from the lists stores names where the case keeps names and the
// numbers beside them: the agency's name and its abbreviation, the officer's
// name and personnel number (never the number in the name's place).
TEST_F(CaseFrame, APickedAgencyAndOfficerAreStoredByName)
{
    exec(QStringLiteral("INSERT INTO CFGAGNCY (ORG, ORG_ABBREV, \"PRIMARY\", UNIQUEKEY) VALUES ('Port Lakeside Police Department', 'PLPD', 0, 'AG-9')"));
    TfraCases &f = open();
    f.actEditCaseRecord->trigger();
    const auto pick = [](QComboBox *combo, const QString &text) {
        const int at = combo->findText(text);
        ASSERT_GE(at, 0) << text.toStdString();
        combo->setCurrentIndex(at);
        emit combo->activated(at);
    };
    pick(f.cmbAgencyName, QStringLiteral("Port Lakeside Police Department"));
    pick(f.cmbArrOffName, QStringLiteral("PAT OFFICER"));
    pick(f.cmbPrintBy, QStringLiteral("PAT OFFICER"));
    f.Actions()->update();
    f.actSaveSoFar->trigger();
    const QList<std::pair<const char *, const char *>> stored{{"AGENCYNAME", "Port Lakeside Police Department"}, {"AGENCY", "PLPD"},
                                                             {"ARROFFNAME", "PAT OFFICER"}, {"ARROFFNO", "E100"},
                                                             {"PRINTBY", "PAT OFFICER"}, {"PRINTBYNO", "E100"}};
    for (const auto &[column, value] : stored)
        EXPECT_EQ(caseValue(column).toString().trimmed(), QLatin1String(value)) << column;
    // Opened again, the lists show what was picked.
    openCases();
    TfraCases &again = open();
    EXPECT_EQ(again.cmbAgencyName->currentText(), QStringLiteral("Port Lakeside Police Department"));
    EXPECT_EQ(again.cmbArrOffName->currentText(), QStringLiteral("PAT OFFICER"));
}

// The booking right alone is not enough: with the cases level "LA" the case is
// read-only and the first appearance closed; a released booking needs
// EDIT_RELEASED besides.
TEST_F(CaseFrame, TheRightsDecideWhetherTheCaseMayChange)
{
    module().xsAdd_EditCasesAccess = QStringLiteral("LA");
    {
        TfraCases &f = open();
        EXPECT_FALSE(f.actEditCaseRecord->isEnabled());
        EXPECT_FALSE(f.chkFAD->isEnabled());
        f.SetCasesEdit();
        EXPECT_FALSE(f.grpGeneral->isEnabled());
        EXPECT_FALSE(f.grpHMBondInfo->isEnabled());
    }
    module().xsAdd_EditCasesAccess = QStringLiteral("FA");
    module().xbIsRelease = true;
    module().xsEditReleasedInmate = QStringLiteral("LA");
    EXPECT_FALSE(open().actEditCaseRecord->isEnabled());
    module().xsEditReleasedInmate = QStringLiteral("FA");
    TfraCases &f = open();
    EXPECT_TRUE(f.actEditCaseRecord->isEnabled());
    EXPECT_FALSE(f.chkFAD->isEnabled());
}

// Without a case level a case without charges saves and closes; with a
// charge the level is required to save it (told, the case kept in the
// window), never to leave: Cancel drops the change and closes.
TEST_F(CaseFrame, ACaseWithChargesNeedsItsLevel)
{
    ASSERT_TRUE(BookingIniProvider::GetCaseLevelMandatory(true));
    {
        TfraCases &f = open();
        f.actEditCaseRecord->trigger();
        f.edtCourtCaseNum->setText(QStringLiteral("24-CF-1"));
        emit f.edtCourtCaseNum->textEdited(f.edtCourtCaseNum->text());
        f.Actions()->update();
        f.actSaveAndExit->trigger();
        EXPECT_EQ(m_host->closedWith, 3);
        EXPECT_EQ(caseValue("COURTCASENUM").toString().trimmed(), QStringLiteral("24-CF-1"));
    }
    charge(1, QStringLiteral("812.014"), 0);
    TfraCases &f = open();
    f.actEditCaseRecord->trigger();
    module().qryCases->edit();
    module().qryCases->fieldByName(QStringLiteral("OFFENSENO")).setValue(QStringLiteral("O-1"));
    f.Actions()->update();
    EXPECT_EQ(f.fraJailCloseCancelBtn->bbButton->text(), QStringLiteral("&Cancel"));
    m_prompt.clear();
    f.actSaveAndExit->trigger();
    EXPECT_EQ(m_host->closedWith, -1);
    EXPECT_EQ(m_prompt.texts(), QStringList{TCaseRules::kCaseLevelRequired});
    EXPECT_TRUE(caseValue("OFFENSENO").isNull());
    // Another page is refused as well.
    f.pgctrlCaseRecordEdit->setCurrentIndex(TfraCases::pgBondOptions);
    EXPECT_EQ(f.pgctrlCaseRecordEdit->currentIndex(), TfraCases::pgCaseRecord);
    f.fraJailCloseCancelBtn->bbButton->click();
    EXPECT_EQ(m_host->closedWith, 2);
    EXPECT_TRUE(caseValue("OFFENSENO").isNull());
    // With a case in hand that nothing changed, Close just closes.
    {
        TfraCases &again = open();
        again.Actions()->update();
        EXPECT_EQ(again.fraJailCloseCancelBtn->bbButton->text(), QStringLiteral("&Close"));
        m_prompt.clear();
        again.fraJailCloseCancelBtn->bbButton->click();
        EXPECT_EQ(m_host->closedWith, 3);
        EXPECT_EQ(m_prompt.texts(), QStringList());
    }
    // Where the site does not require the level, the change is saved.
    setting("Booking", "CaseLevelMandatory", false);
    TfraCases &saved = open();
    saved.actEditCaseRecord->trigger();
    module().qryCases->edit();
    module().qryCases->fieldByName(QStringLiteral("OFFENSENO")).setValue(QStringLiteral("O-2"));
    saved.Actions()->update();
    saved.actSaveAndExit->trigger();
    EXPECT_EQ(m_host->closedWith, 3);
    EXPECT_EQ(caseValue("OFFENSENO").toString().trimmed(), QStringLiteral("O-2"));
}

// A new case: Cancel leaves no row; Save So Far keeps it.
TEST_F(CaseFrame, ANewCaseIsKeptOnlyWhenSaved)
{
    m_prompt.answerButton(plat::Button::Yes);
    ASSERT_TRUE(module().AddCaseRec());
    {
        TfraCases &f = open(true);
        EXPECT_TRUE(f.grpGeneral->isEnabled());
        EXPECT_EQ(f.fraJailCloseCancelBtn->bbButton->text(), QStringLiteral("&Cancel"));
        f.fraJailCloseCancelBtn->bbButton->click();
        EXPECT_EQ(m_host->closedWith, 2);
    }
    EXPECT_EQ(cases(), 1);
    m_prompt.answerButton(plat::Button::Yes);
    ASSERT_TRUE(module().AddCaseRec());
    TfraCases &f = open(true);
    f.actSaveSoFar->trigger();
    EXPECT_EQ(cases(), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COURTCASENUM FROM HMCASE WHERE CASENO = 'CASE0002'")).toString().trimmed(), QStringLiteral("000-0000"));
    f.Actions()->update();
    EXPECT_EQ(f.fraJailCloseCancelBtn->bbButton->text(), QStringLiteral("&Close"));
}

// Saving: an officer name emptied drops its number; the court case number stays.
TEST_F(CaseFrame, SavingClearsTheNumbersOfEmptyOfficerNames)
{
    exec(QStringLiteral("UPDATE HMCASE SET ARROFFNAME = 'PAT OFFICER', ARROFFNO = 'E100', COURTCASENUM = '24-1'"));
    openCases();
    TfraCases &f = open();
    f.actEditCaseRecord->trigger();
    module().qryCases->edit();
    module().qryCases->fieldByName(QStringLiteral("ARROFFNAME")).setValue(QString());
    EXPECT_TRUE(f.Rules()->SaveCaseRecord()) << m_prompt.texts().join(u'|').toStdString();
    EXPECT_TRUE(caseValue("ARROFFNO").isNull());
    EXPECT_EQ(caseValue("COURTCASENUM").toString().trimmed(), QStringLiteral("24-1"));
}

// The cases right is asked again inside the save: taken away since the frame
// opened, nothing is stored and the edits stay.
TEST_F(CaseFrame, SavingAsksTheRightAgain)
{
    TfraCases &f = open();
    f.actEditCaseRecord->trigger();
    module().qryCases->edit();
    module().qryCases->fieldByName(QStringLiteral("OFFENSENO")).setValue(QStringLiteral("O-9"));
    revoke("ADD_EDIT_CASES");
    EXPECT_FALSE(f.Rules()->SaveCaseRecord());
    EXPECT_EQ(m_prompt.texts().last(), QStringLiteral("Your rights to change this case have changed. The case was not saved."));
    EXPECT_TRUE(module().qryCases->isEditing());
    EXPECT_EQ(module().qryCases->fieldByName(QStringLiteral("OFFENSENO")).asString(), QStringLiteral("O-9"));
    EXPECT_TRUE(caseValue("OFFENSENO").isNull());
}

// Picking a case level saves the case at once; sealing turns the button over.
TEST_F(CaseFrame, ACaseLevelSavesAtOnceAndSealingShows)
{
    setting("Booking", "Seal Cases", true);
    grant("HOLDMARK", "SEAL");
    TfraCases &f = open();
    f.actEditCaseRecord->trigger();
    f.cmbCaseLevel->setCurrentIndex(f.cmbCaseLevel->findData(QStringLiteral("MIS")));
    emit f.cmbCaseLevel->activated(f.cmbCaseLevel->currentIndex());
    EXPECT_EQ(caseValue("STATUS").toString().trimmed(), QStringLiteral("MIS"));
    EXPECT_EQ(caseValue("STATUSDESC").toString().trimmed(), QStringLiteral("MISDEMEANOR CASE"));
    EXPECT_FALSE(f.btnSealCase->isHidden());
    EXPECT_EQ(f.btnSealCase->text(), QStringLiteral("Seal Case"));
    f.actSealCase->trigger();
    EXPECT_EQ(f.btnSealCase->text(), QStringLiteral("Unseal Case"));
    EXPECT_FALSE(f.lblSealed->isHidden());
    f.actSealCase->trigger();
    EXPECT_EQ(f.btnSealCase->text(), QStringLiteral("Seal Case"));
    EXPECT_TRUE(f.lblSealed->isHidden());
}

// The attorney and the probable-cause boxes exclude each other; the attorney
// name is open only with a private attorney or the public defender.
TEST_F(CaseFrame, ExclusiveFirstAppearanceBoxes)
{
    TfraCases &f = open();
    f.actEditCaseRecord->trigger();
    f.pgctrlCaseRecordEdit->setCurrentIndex(TfraCases::pgFirstAppearance);
    EXPECT_FALSE(f.edtAttorneyName->isEnabled());
    f.chkRetainPrivate->click();
    EXPECT_TRUE(f.edtAttorneyName->isEnabled());
    f.chkPublicDefender->click();
    EXPECT_FALSE(f.chkRetainPrivate->isChecked());
    EXPECT_TRUE(f.chkPublicDefender->isChecked());
    f.chkProbable->click();
    f.chkNoProbable->click();
    EXPECT_FALSE(module().qryCases->fieldByName(QStringLiteral("PROBABLECAUSE")).asBoolean());
    EXPECT_TRUE(module().qryCases->fieldByName(QStringLiteral("NOPROBABLECAUSE")).asBoolean());
}

// The bond page: a kind box runs its rule and the amounts show its verdict.
TEST_F(CaseFrame, TheBondPagePaintsTheAmounts)
{
    charge(1, QStringLiteral("812.014"), 50000);
    TfraCases &f = open();
    f.actEditCaseRecord->trigger();
    f.pgctrlCaseRecordEdit->setCurrentIndex(TfraCases::pgBondOptions);
    f.chkBondLeo->click();
    EXPECT_TRUE(f.grpLeoOptions->isEnabled());
    f.edtLeoAmount->setText(QStringLiteral("400.00"));
    emit f.edtLeoAmount->textEdited(f.edtLeoAmount->text());
    emit f.edtLeoAmount->editingFinished();
    f.Bonds().CheckAndSetCaseBond(TCaseBonds::kLeo);
    f.ShowBondState();
    EXPECT_TRUE(f.edtLeoAmount->styleSheet().contains(QStringLiteral("#FF0000")));
    EXPECT_FALSE(module().xbCaseBond);
    f.edtLeoAmount->setText(QStringLiteral("-0.50"));
    emit f.edtLeoAmount->textEdited(f.edtLeoAmount->text());
    emit f.edtLeoAmount->editingFinished();
    EXPECT_EQ(m_prompt.texts().last(), QStringLiteral("Negative values are not allowed"));
    EXPECT_EQ(caseMoney("BONDLEOAMOUNT"), plat::Money());
}

// The arrest reports of the inmate's person from the case: none, then two.
TEST_F(CaseFrame, ScanningForArrestReports)
{
    connectEveryDatabase();
    TdtmJailArrest arrest;
    dtmJailArrest = &arrest;
    const auto forget = qScopeGuard([] { dtmJailArrest = nullptr; });
    module().xsImportArrestChargesAccess = QStringLiteral("FA");
    {
        TfraCases &f = open();
        // The silent look at opening found none.
        EXPECT_EQ(f.btnImportArrestCharges->text(), QStringLiteral("No Arrest Charges"));
        EXPECT_FALSE(f.actImportArrestCharges->isEnabled());
        ASSERT_TRUE(f.actScanArrestReports->isEnabled());
        m_prompt.answerButton(plat::Button::Yes);
        f.actScanArrestReports->trigger();
        EXPECT_EQ(m_prompt.texts(), (QStringList{QStringLiteral("Do you want to continue with arrest reports scanning?"),
                                                 QStringLiteral("No Arrest Reports Found !")}));
        EXPECT_FALSE(f.actImportArrestCharges->isEnabled());
    }
    for (const char *arrestNo : {"A-1", "A-2"}) {
        exec(QStringLiteral("INSERT INTO Arrest (ARRESTNO, REPORTTYPE, FINISHED, VORNID, UNIQUEKEY) VALUES (:A, 'A', 'X', 'P1', :K)"),
             {{QStringLiteral("A"), QLatin1String(arrestNo)}, {QStringLiteral("K"), GetUniqueID()}});
        exec(QStringLiteral("INSERT INTO Arr_Per (ARRESTNO, Code, VORNID, UNIQUEKEY) VALUES (:A, 'A', 'P1', :K)"),
             {{QStringLiteral("A"), QLatin1String(arrestNo)}, {QStringLiteral("K"), GetUniqueID()}});
    }
    m_prompt.clear();
    TfraCases &f = open();
    m_prompt.answerButton(plat::Button::Yes).answerButton(plat::Button::No);
    f.actScanArrestReports->trigger();
    ASSERT_EQ(m_prompt.calls().size(), 3);
    EXPECT_EQ(m_prompt.calls().at(1).text,
              QStringLiteral("           [2] Arrest Reports Found ! \r\n\r\nDo You Want To Select One Now For Importing ?"));
    EXPECT_EQ(m_prompt.calls().at(2).text, QStringLiteral("You have selected not to import now. If you want to import later, you \r\ncan "
                                                          "press the [Import Arrest Reports] button'"));
    EXPECT_EQ(f.btnImportArrestCharges->text(), QStringLiteral("Import Arrest Charges"));
    EXPECT_TRUE(f.actImportArrestCharges->isEnabled());

    // A cancelled case saves, is told it cannot change, and opens no window.
    exec(QStringLiteral("UPDATE HMCASE SET CANCEL = 1 WHERE CASENO = 'CASE0001'"));
    openCases();
    m_prompt.clear();
    f.actImportArrestCharges->trigger();
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("A change can't be made to a canceled, closed or dismissed case. To do so, "
                                                           "contact \r\nyour Supervisor.")});
}

// Add Charge on a cancelled case warns and opens no editor; Delete Charge
// without charges says so.
TEST_F(CaseFrame, ChargesOfACancelledCase)
{
    exec(QStringLiteral("UPDATE HMCASE SET CANCEL = 1, STATUS = 'FEL' WHERE CASENO = 'CASE0001'"));
    openCases();
    TfraCases &f = open();
    ASSERT_TRUE(f.actAddCharge->isEnabled());
    f.actAddCharge->trigger();
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("A change can't be made to a canceled, closed or dismissed case. To do so, "
                                                           "contact \r\nyour Supervisor.")});
    EXPECT_EQ(charges(), 0);
    EXPECT_FALSE(f.actDeleteCharge->isEnabled());
    m_prompt.clear();
    f.actDeleteChargeExecute();
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("No records to delete.")});
}

// The case's "Exclude From Livescan" marks every charge at once; a click that
// takes a charge back into the submission clears the case's mark.
TEST_F(CaseFrame, LivescanMarks)
{
    charge(1, QStringLiteral("812.014"), 0);
    charge(2, QStringLiteral("893.13"), 0);
    exec(QStringLiteral("INSERT INTO HMCHARGE (BOOKNO, VORNID, CASENO, CHARGENO, CHARGEInt, UNIQUEKEY) "
                        "VALUES ('B24-0001', 'P1', 'CASE0002', 'CHRG0001', 1, 'OTHER')"));
    openCases();
    TfraCases &f = open();
    f.actEditCaseRecord->trigger();
    f.chkExcludeLivescan->click();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMCHARGE WHERE ExcludeFromLiveScan = 1")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMCHARGE WHERE UNIQUEKEY = 'OTHER' AND ExcludeFromLiveScan = 0")), 1);
    EXPECT_TRUE(module().qryCases->fieldByName(QStringLiteral("ExcludeFromLiveScan")).asBoolean());

    ASSERT_TRUE(module().qryCharges->locate(QStringLiteral("CHARGENO"), QStringLiteral("CHRG0002")));
    f.ChargeClicked(f.dbgCharges->model()->index(module().qryCharges->recNo() - 1, 0));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMCHARGE WHERE CHARGENO = 'CHRG0002' AND CASENO = 'CASE0001' "
                                   "AND ExcludeFromLiveScan = 0")),
              1);
    EXPECT_FALSE(module().qryCases->fieldByName(QStringLiteral("ExcludeFromLiveScan")).asBoolean());
    EXPECT_FALSE(f.chkExcludeLivescan->isChecked());
}

// The case's victims: a juvenile one seen without the juvenile right reads
// "[JUVENILE]" but Sex (empty), also in what leaves the list, and cannot be
// viewed or deleted; an adult one can be deleted only with the juvenile
// right "FA"; the phone type is stored as 0 or 1; the PIN stays hidden.
TEST_F(CaseFrame, VictimsOfTheCase)
{
    for (auto [vornid, last, born] : {std::tuple{"V-AD", "BAKER", 1980}, std::tuple{"V-JU", "CRUZ", 2012}}) {
        exec(QStringLiteral("INSERT INTO MNI (VORNID, LNAME, FNAME, DOB, UNIQUEKEY) VALUES (:V, :L, 'ANN', :D, :K)"),
             {{QStringLiteral("V"), QLatin1String(vornid)},
              {QStringLiteral("L"), QLatin1String(last)},
              {QStringLiteral("D"), QDateTime(QDate(born, 3, 1), QTime(0, 0))},
              {QStringLiteral("K"), GetUniqueID()}});
        exec(QStringLiteral("INSERT INTO HMVICTIM (BOOKNO, VORNID, CASENO, VICVORNID, VICLNAME, VICFNAME, SEX, ENTRYDATE, VICTIMPINCODE, "
                            "UNIQUEKEY) VALUES ('B24-0001', 'P1', 'CASE0001', :V, :L, 'ANN', 'F', :E, '1234', :K)"),
             {{QStringLiteral("V"), QLatin1String(vornid)},
              {QStringLiteral("L"), QLatin1String(last)},
              {QStringLiteral("E"), QDateTime(QDate(2024, 6, 1), QTime(0, 0))},
              {QStringLiteral("K"), GetUniqueID()}});
    }
    for (const char *section : {"VIEW_VICTIM", "ADD_VICTIM", "DELETE_VICTIM"}) grant("HOLDMARK", section);
    grant("ALL_APPS", "VIEWJUV", QStringLiteral("XX"));
    TfraCases &f = open();
    f.actEditCaseRecord->trigger();
    f.pgctrlCaseRecordEdit->setCurrentIndex(TfraCases::pgVictims);
    plat::Dataset &victims = *module().qryVictims;
    ASSERT_EQ(victims.recordCount(), 2);
    const plat::TextTable shown = f.dbgVictims->shownTable(QStringLiteral("Victims"));
    ASSERT_EQ(shown.rows.size(), 2);
    EXPECT_EQ(shown.rows.at(0).mid(3, 5), (QStringList{QStringLiteral("BAKER"), QStringLiteral("ANN"), QString(), QString(), QStringLiteral("F")}));
    EXPECT_EQ(shown.rows.at(1).mid(2, 6), (QStringList{QStringLiteral("[JUVENILE]"), QStringLiteral("[JUVENILE]"), QStringLiteral("[JUVENILE]"),
                                                       QStringLiteral("[JUVENILE]"), QStringLiteral("[JUVENILE]"), QString()}));

    ASSERT_TRUE(victims.locate(QStringLiteral("VICVORNID"), QStringLiteral("V-JU")));
    f.Actions()->update();
    EXPECT_FALSE(f.actViewFormMNI->isEnabled());
    EXPECT_FALSE(f.actDeleteVictim->isEnabled());
    EXPECT_TRUE(f.actAddVictimFromMNI->isEnabled());
    EXPECT_EQ(f.findChild<QLineEdit *>(QStringLiteral("edtVictim_VICLNAME"))->text(), QStringLiteral("[JUVENILE]"));
    EXPECT_EQ(f.findChild<QLineEdit *>(QStringLiteral("edtVictim_SEX"))->text(), QString());
    EXPECT_EQ(f.edtVictimPinCode->text(), QStringLiteral("[JUVENILE]"));
    EXPECT_FALSE(f.edtVictimEmail->isEnabled());
    // Only what is shown changed.
    EXPECT_FALSE(victims.isEditing());
    EXPECT_EQ(victims.fieldByName(QStringLiteral("VICTIMPINCODE")).asString(), QStringLiteral("1234"));

    // The adult: viewed, but deleted only with the juvenile right.
    ASSERT_TRUE(victims.locate(QStringLiteral("VICVORNID"), QStringLiteral("V-AD")));
    f.Actions()->update();
    EXPECT_TRUE(f.actViewFormMNI->isEnabled());
    EXPECT_FALSE(f.actDeleteVictim->isEnabled());
    EXPECT_EQ(f.edtVictimPinCode->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(f.btnRevealPin->isVisibleTo(&f));
    module().xsHMViewJuvenileInfoAccessLevel = QStringLiteral("FA");
    f.Actions()->update();
    EXPECT_TRUE(f.actDeleteVictim->isEnabled());

    f.cmbVictimPhoneType->setCurrentIndex(1);
    emit f.cmbVictimPhoneType->activated(1);
    EXPECT_EQ(victims.fieldByName(QStringLiteral("VICTIMPHONETYPE")).asString(), QStringLiteral("1"));
    victims.post();
    EXPECT_EQ(scalar(QStringLiteral("SELECT VICTIMPHONETYPE FROM HMVICTIM WHERE VICVORNID = 'V-AD'")).toString(), QStringLiteral("1"));

    m_prompt.answerButton(plat::Button::Yes).answerButton(plat::Button::Yes);
    f.actDeleteVictim->trigger();
    EXPECT_EQ(m_prompt.calls().first().text, QStringLiteral("Delete victim: BAKER, ANN  from the list?"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMVICTIM")), 1);
}

// The victims window edits only for who may edit victims, never for viewing,
// and logs the edit; a juvenile victim is masked and not edited by a user
// without the juvenile right.
TEST_F(CaseFrame, VictimsWindowEditsByRight)
{
    exec(QStringLiteral("INSERT INTO MNI (VORNID, LNAME, FNAME, DOB, UNIQUEKEY) VALUES ('V-JU', 'CRUZ', 'LIA', :D, 'M-JU')"),
         {{QStringLiteral("D"), QDateTime(QDate(2012, 3, 1), QTime(0, 0))}});
    exec(QStringLiteral("INSERT INTO HMVICTIM (BOOKNO, VORNID, CASENO, VICVORNID, VICLNAME, VICFNAME, ENTRYDATE, UNIQUEKEY) "
                        "VALUES ('B24-0001', 'P1', 'CASE0001', 'V-JU', 'CRUZ', 'LIA', :E, 'VI-1')"),
         {{QStringLiteral("E"), QDateTime(QDate(2024, 6, 1), QTime(0, 0))}});
    TdtmHoldmark &m = module();
    m.SetVictimsWhere(m.xsHMNO);
    m.qryVictims->open();
    struct Row {
        const char *addVictim, *viewJuvenile;
        bool viewMode, edits;
        const char *lastName;
    };
    const QList<Row> rows = {{"FA", "FA", false, true, "CRUZ"}, {"LA", "FA", false, false, "CRUZ"}, {"FA", "FA", true, false, "CRUZ"},
                             {"FA", "XX", false, false, "[JUVENILE]"}};
    for (const Row &r : rows) {
        m.xsAddVictimAccessLevel = QLatin1String(r.addVictim);
        m.xsHMViewJuvenileInfoAccessLevel = QLatin1String(r.viewJuvenile);
        m.xsViewVictimAccessLevel = QStringLiteral("FA");
        m.xbViewMode = r.viewMode;
        TfrmHMVictimsList w(m);
        w.show();
        EXPECT_EQ(w.findChild<QLineEdit *>(QStringLiteral("edt_VICLNAME"))->text(), QLatin1String(r.lastName));
        EXPECT_EQ(w.bbEdit->isEnabled(), r.edits) << r.addVictim << r.viewJuvenile << r.viewMode;
        w.bbEditClick();
        EXPECT_EQ(w.dbpnlVictimInfo->isEnabled(), r.edits);
        EXPECT_EQ(m.qryVictims->isEditing(), r.edits);
        w.done(3);
        EXPECT_FALSE(m.qryVictims->isEditing());
    }
    m.xbViewMode = false;
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE NOTE2 = 'Edit Victim Record' AND KEY2 = 'V-JU' AND KEY3 = 'CASE0001'")), 1);
}

// Every time editor of the case stores exactly the time typed, in each form an
// officer types one ("0730" is morning, "730p" evening, "1200" noon).
TEST_F(CaseFrame, EveryTimeEditorStoresTheTimeTyped)
{
    TfraCases &f = open();
    QList<uitest::BoundTimeEditor> editors;
    for (const uitest::BoundTimeEditor &e : uitest::boundTimeEditors(&f))
        if (e.dataset == module().qryCases) editors << e;
    QStringList fields;
    for (const uitest::BoundTimeEditor &e : editors) fields << e.field.toUpper();
    EXPECT_TRUE(fields.contains(QStringLiteral("ARR_TIME"))) << fields.join(u',').toStdString();
    for (const auto &[typed, time] : uitest::typedTimeForms()) {
        SCOPED_TRACE(typed.toStdString());
        if (f.actEditCaseRecord->isEnabled()) f.actEditCaseRecord->trigger();
        for (const uitest::BoundTimeEditor &e : editors) uitest::typeTime(e.edit, typed);
        f.Actions()->update();
        f.actSaveSoFar->trigger();
        for (const QString &field : fields)
            EXPECT_EQ(plat::Values::fromDb(caseValue(field.toLatin1().constData()), plat::DataType::DateTime).toDateTime(),
                      QDateTime(plat::Values::timeOnlyDay(), time))
                << field.toStdString();
    }
}

// Every command of the frame that is off, on every page, says what would
// enable it: for a clerk who may only read, a booking shown for viewing, a
// released booking without EDIT_RELEASED, full rights before and in edit
// mode, and while a disposition is being written.
TEST_F(CaseFrame, ItsDisabledCommandsSayWhatWouldEnableThem)
{
    setting("Booking", "Seal Cases", true);
    setting("JailReports", "EnableCaseBondFormsButton", true);
    exec(QStringLiteral("UPDATE HMCASE SET STATUS = 'FEL', STATUSDESC = 'FELONY CASE'"));
    charge(1, QStringLiteral("812.014"), 0);
    openCases();
    struct Row {
        const char *who;
        std::function<void(TdtmHoldmark &)> set;
        std::function<void(TfraCases &)> act;
    };
    const auto editMode = [](TfraCases &f) { f.actEditCaseRecord->trigger(); };
    const QList<Row> rows{
        {"a clerk who may only read",
         [](TdtmHoldmark &m) {
             for (QString *level : {&m.xsHMAccessLevel, &m.xsAdd_EditCasesAccess, &m.xsAdd_EditChargesAccess, &m.xsDeleteChargesAccess,
                                    &m.xsImportArrestChargesAccess})
                 *level = QStringLiteral("LA");
         },
         {}},
        {"a booking shown for viewing", [](TdtmHoldmark &m) { m.xbViewMode = true; }, {}},
        {"a released booking without EDIT_RELEASED",
         [](TdtmHoldmark &m) {
             m.xbIsRelease = true;
             m.xsEditReleasedInmate = QStringLiteral("LA");
         },
         {}},
        {"full rights", {}, {}},
        {"full rights in edit mode", {}, editMode},
        {"a disposition being written", {},
         [this, editMode](TfraCases &f) {
             editMode(f);
             m_prompt.answerButton(plat::Button::Yes);
             f.actAddNewDisposition->trigger();
             // The officer is set, so that the other pages may be shown.
             module().qryHMDispo->fieldByName(QStringLiteral("ENTRYBYOFF")).setValue(QStringLiteral("PAT OFFICER"));
         }},
    };
    QStringList silent;
    for (const Row &r : rows) {
        TdtmHoldmark &m = module();
        m.xbViewMode = m.xbIsRelease = false;
        for (QString *level : {&m.xsHMAccessLevel, &m.xsAdd_EditCasesAccess, &m.xsAdd_EditChargesAccess, &m.xsDeleteChargesAccess,
                               &m.xsEditReleasedInmate, &m.xsImportArrestChargesAccess})
            *level = QStringLiteral("FA");
        if (r.set) r.set(m);
        TfraCases &f = open();
        if (r.act) r.act(f);
        for (int page = 0; page < f.pgctrlCaseRecordEdit->count(); ++page) {
            f.pgctrlCaseRecordEdit->setCurrentIndex(page);
            EXPECT_EQ(f.pgctrlCaseRecordEdit->currentIndex(), page) << r.who;
            f.Actions()->update();
            for (const QString &command : uitest::silentDisabledCommands(f))
                silent << QStringLiteral("%1, page %2: %3").arg(QLatin1String(r.who)).arg(page).arg(command);
        }
        if (module().qryHMDispo->isEditing()) module().qryHMDispo->cancel();
    }
    EXPECT_TRUE(silent.isEmpty()) << "disabled without a reason: " << silent.join(QStringLiteral(" | ")).toStdString();
}

// Spell Check works on the memo of the page shown: the disposition comments
// and a victim's message too, not only the bond conditions and the case
// comments.
TEST_F(CaseFrame, SpellCheckWalksTheMemoOfThePageShown)
{
    TfraCases &f = open();
    f.actEditCaseRecord->trigger();
    m_prompt.answerButton(plat::Button::Yes);
    f.actAddNewDisposition->trigger();
    ASSERT_TRUE(module().qryHMDispo->isEditing());
    f.mmoDispoComments->setPlainText(QStringLiteral("The vistor came"));
    f.pgctrlCaseRecordEdit->setCurrentIndex(TfraCases::pgDisposition);
    f.Actions()->update();
    ASSERT_TRUE(f.actSpellCheck->isEnabled());
    m_prompt.clear();
    m_prompt.answerCancel();
    f.actSpellCheck->trigger();
    EXPECT_EQ(m_prompt.texts().join(QStringLiteral(" | ")).toStdString(), "Not in the dictionary: \"vistor\"");
}

// A clerk without the cases right: the disposition's comments are not walked,
// so no replaced word changes them.
TEST_F(CaseFrame, SpellCheckLeavesAMemoTheOfficerMayNotChange)
{
    exec(QStringLiteral("INSERT INTO HMDISPO (BOOKNO, CASENO, DISPODESC, DISPOCOMMENTS, UNIQUEKEY) VALUES "
                        "('B24-0001', 'CASE0001', 'HEARING', 'The vistor came', 'DI-1')"));
    module().xsAdd_EditCasesAccess = QStringLiteral("LA");
    TfraCases &f = open();
    f.pgctrlCaseRecordEdit->setCurrentIndex(TfraCases::pgDisposition);
    f.Actions()->update();
    ASSERT_FALSE(f.grpDispoRecPanel->isEnabled());
    ASSERT_TRUE(f.actSpellCheck->isEnabled());
    m_prompt.clear();
    f.actSpellCheck->trigger();
    EXPECT_EQ(m_prompt.texts(), QStringList());
    EXPECT_FALSE(module().qryHMDispo->isEditing());
}

// The option boxes a site names sit inside their groups, below the group's
// caption and frame, the first one too.
TEST_F(CaseFrame, TheNamedBondOptionsSitBelowTheirGroupsCaption)
{
    for (const auto &[key, caption] : {std::pair{"BondLEOOption2", "Own Recognizance"}, {"BondLEOOption5", "Cash Only"},
                                       {"BondJudgeOption2", "Cash Only"}})
        m_shared->WriteStringValue(QStringLiteral("UserStrings"), QLatin1String(key), QLatin1String(caption));
    TfraCases &f = open();
    m_host->resize(testsupport::smallScreenWindow());
    m_host->show();
    f.pgctrlCaseRecordEdit->setCurrentIndex(TfraCases::pgBondOptions);
    QApplication::processEvents();
    QStringList placed;
    for (QGroupBox *group : {f.grpLeoType, f.grpJudgeType})
        for (const QCheckBox *box : group->findChildren<QCheckBox *>())
            if (box->isVisible())
                placed << QStringLiteral("%1 %2").arg(box->text()).arg(box->y() >= group->contentsRect().top() ? "inside" : "on the caption");
    EXPECT_EQ(placed, (QStringList{QStringLiteral("Own Recognizance inside"), QStringLiteral("Cash Only inside"),
                                   QStringLiteral("Cash Only inside")}))
        << placed.join(u'|').toStdString();
    m_host->hide();
}
