#include "legal/cases/CaseBondForms.h"
#include "legal/cases/faCases.h"
#include "legal/charges/fmChargeSelect.h"
#include "platform/ui/ActionList.h"
#include "platform/ui/DataGrid.h"
#include "reports/utQvReportList.h"
#include "tests/legal/CaseSite.h"
#include "tests/platform/UiDriver.h"
#include "tests/support/PdfText.h"

#include <QAction>
#include <QDialog>
#include <QItemSelectionModel>
#include <QLibrary>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

using legaltest::CaseSite;

namespace {

// Case CASE0001 (key CA-1) of booking B24-0001 with the charges THEFT (key
// K1), DRUGS (K2) and BATTERY (K3), bonded by ACE BAIL BONDING; HCS is the
// primary agency.
class BondForms : public CaseSite {
protected:
    void SetUp() override
    {
        CaseSite::SetUp();
        m_access.addAgency(QStringLiteral("HCS"), QStringLiteral("Harbor County Sheriff"), QStringLiteral("FL"), true);
        int no = 0;
        for (const auto &[fsn, desc] : QList<QPair<const char *, const char *>>{{"812.014", "THEFT"}, {"893.13", "DRUGS"}, {"784.03", "BATTERY"}}) {
            ++no;
            exec(QStringLiteral("INSERT INTO HMCHARGE (BOOKNO, VORNID, CASENO, CHARGENO, CHARGEInt, FSN, FSDESC, COUNTS, UNIQUEKEY) "
                                "VALUES ('B24-0001', 'P1', 'CASE0001', :NO, :N, :F, :D, 1, :K)"),
                 {{QStringLiteral("NO"), QStringLiteral("CHRG%1").arg(no, 4, 10, QLatin1Char('0'))},
                  {QStringLiteral("N"), no},
                  {QStringLiteral("F"), QLatin1String(fsn)},
                  {QStringLiteral("D"), QLatin1String(desc)},
                  {QStringLiteral("K"), QStringLiteral("K%1").arg(no)}});
        }
        exec(QStringLiteral("UPDATE HMCASE SET BondPaidByNo = 'PL15MBI000003', COURTCASENUM = '24-CF-0101' WHERE UNIQUEKEY = 'CA-1'"));
        openCases();
    }
    void TearDown() override
    {
        m_host.reset();
        CaseSite::TearDown();
    }
    // Answers that note what was asked: the court time entered (or the
    // default text), the county left as preset, the charges given.
    TBondFormDialogs scripted(std::optional<QDateTime> court, QStringList keys)
    {
        TBondFormDialogs d;
        d.CourtDateTime = [this, court](const QDateTime &proposed) {
            m_asked << QStringLiteral("court ") + proposed.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
            return court;
        };
        d.CourtCounty = [this](const QString &title, const QString &preset) {
            m_asked << title + QStringLiteral(": ") + preset;
            return preset;
        };
        d.SelectCharges = [this, keys](const QString &bookNo, const QString &caseNo) {
            m_asked << QStringLiteral("charges of ") + bookNo + u' ' + caseNo;
            return keys;
        };
        return d;
    }
    // The frame over the case in hand, set up on a window of its own.
    TfraCases &frame()
    {
        m_host = std::make_unique<QDialog>();
        new QVBoxLayout(m_host.get());
        auto *f = new TfraCases(module());
        m_host->layout()->addWidget(f);
        f->OnContainerSetup(m_host.get());
        f->OnContainerShow(false);
        f->Actions()->update();
        return *f;
    }
    void catalogue()
    {
        for (const auto &[title, file, type, params] :
             QList<std::tuple<const char *, const char *, const char *, const char *>>{
                 {"State Bond Form", "Reports\\StateBondForm.rpt", "STATEBONDFORM", "CaseKey;CourtDateTime;County;ChargeKeys"},
                 {"Superior Court Bond Form", "Reports\\SuperiorBondForm.rpt", "SUPERIORBONDFORM", "CaseKey;County;ChargeKeys"}}) {
            const QString key = GetUniqueID();
            exec(QStringLiteral("INSERT INTO CfgReports (UniqueKey, Title, FileName, SingleRecordRpt, ReportNumParamName) VALUES (:K, :T, :F, 1, :P)"),
                 {{QStringLiteral("K"), key}, {QStringLiteral("T"), QLatin1String(title)}, {QStringLiteral("F"), QLatin1String(file)},
                  {QStringLiteral("P"), QLatin1String(params)}});
            exec(QStringLiteral("INSERT INTO CfgReportApplicability (UniqueKey, ProgramGroup, ReportType, FK_Report, DefaultReport) "
                                "VALUES (:K, 'JAIL', :T, :R, 1)"),
                 {{QStringLiteral("K"), GetUniqueID()}, {QStringLiteral("T"), QLatin1String(type)}, {QStringLiteral("R"), key}});
        }
    }

    QStringList m_asked;
    std::unique_ptr<QDialog> m_host;
};

} // namespace

// At 23:30 the court time offered is midnight; the default text, the primary
// agency's county and the three keys each with its comma go to the form
// printed; the superior form after it asks under its own title and gets no
// court time; no charge chosen cancels.
TEST_F(BondForms, TheAnswersGoToTheFormPrinted)
{
    m_clock.set(QDateTime(QDate(2026, 12, 16), QTime(23, 30)));
    TCaseRules rules(module());
    TCaseBondForms forms(module(), rules);
    const QStringList keys{QStringLiteral("K1"), QStringLiteral("K2"), QStringLiteral("K3")};

    forms.Dialogs = scripted(std::nullopt, keys);
    EXPECT_EQ(forms.BeforePrint(TBondFormKind::State), (QStringList{"CA-1", "DEFAULT", "HCS", "K1,K2,K3,"}));
    EXPECT_EQ(m_asked, (QStringList{"court 2026-12-17 00:00", "State Bond Form Court County: HCS", "charges of B24-0001 CASE0001"}));

    m_asked.clear();
    forms.Dialogs = scripted(QDateTime(QDate(2026, 12, 18), QTime(9, 30)), {QStringLiteral("K3")});
    EXPECT_EQ(forms.BeforePrint(TBondFormKind::State), (QStringList{"CA-1", "2026-12-18 09:30", "HCS", "K3,"}));

    m_asked.clear();
    EXPECT_EQ(forms.BeforePrint(TBondFormKind::Superior), (QStringList{"CA-1", "HCS", "K3,"}));
    ASSERT_EQ(m_asked.size(), 2);
    EXPECT_TRUE(m_asked[0].startsWith(QStringLiteral("Superior"))) << m_asked[0].toStdString();

    forms.Dialogs = scripted(std::nullopt, {});
    EXPECT_EQ(forms.BeforePrint(TBondFormKind::Superior), std::nullopt);
}

// Printing saves the case only where the user may edit it and it has
// changes; a failed save cancels the print before anything is asked.
TEST_F(BondForms, PrintingSavesOnlyAPendingCaseTheUserMayEdit)
{
    TCaseRules rules(module());
    TCaseBondForms forms(module(), rules);
    forms.Dialogs = scripted(std::nullopt, {QStringLiteral("K1")});
    plat::Dataset &cases = *module().qryCases;
    auto change = [&cases](const char *court) {
        cases.edit();
        cases.fieldByName(QStringLiteral("COURTCASENUM")).setValue(QLatin1String(court));
    };
    auto stored = [this] { return caseValue("COURTCASENUM").toString().trimmed(); };

    module().xbViewMode = true;
    change("24-CF-0202");
    EXPECT_TRUE(forms.BeforePrint(TBondFormKind::Superior));
    EXPECT_EQ(stored(), QStringLiteral("24-CF-0101")) << "a view-only user's print writes nothing";
    cases.cancel();
    module().xbViewMode = false;

    // The right taken away meanwhile: the save refuses and the print stops.
    revoke("ADD_EDIT_CASES");
    change("24-CF-0303");
    m_asked.clear();
    EXPECT_FALSE(forms.BeforePrint(TBondFormKind::Superior));
    EXPECT_TRUE(m_asked.isEmpty());
    EXPECT_EQ(stored(), QStringLiteral("24-CF-0101"));
    cases.cancel();

    // Rights are read once per sign-in.
    grant("HOLDMARK", "ADD_EDIT_CASES");
    m_accessModule = std::make_unique<TdtmAccess>();
    dtmAccess = m_accessModule.get();
    m_accessModule->SetUserName(QStringLiteral("POFFICER"), true);
    change("24-CF-0404");
    EXPECT_TRUE(forms.BeforePrint(TBondFormKind::Superior));
    EXPECT_EQ(stored(), QStringLiteral("24-CF-0404"));
    EXPECT_FALSE(cases.isEditing());

}

// The command is hidden, with no report list, unless the site shows it; shown,
// it lists the catalogue's forms and needs charges and a bond poster.
TEST_F(BondForms, TheCommandFollowsTheSettingThePosterAndTheCharges)
{
    catalogue();
    {
        TfraCases &f = frame();
        EXPECT_TRUE(f.btnBondForms->isHidden());
        EXPECT_EQ(f.QvStateBondRpt, nullptr);
        EXPECT_FALSE(f.actBondForms->isEnabled());
    }
    setting("JailReports", "EnableCaseBondFormsButton", true);
    TfraCases &f = frame();
    EXPECT_FALSE(f.btnBondForms->isHidden());
    ASSERT_NE(f.pmBondForms, nullptr);
    QStringList items;
    for (QAction *a : f.pmBondForms->actions()) items << a->text();
    EXPECT_EQ(items, (QStringList{"State Bond Form", "Superior Court Bond Form"}));
    EXPECT_TRUE(f.actBondForms->isEnabled());

    exec(QStringLiteral("UPDATE HMCASE SET BondPaidByNo = NULL WHERE UNIQUEKEY = 'CA-1'"));
    module().qryCases->refresh();
    f.Actions()->update();
    EXPECT_FALSE(f.actBondForms->isEnabled()) << "no bond poster";
    EXPECT_EQ(f.btnBondForms->toolTip(), QStringLiteral("Pick who posted the bond first (Bond Options, Bond Posted By)."));

    exec(QStringLiteral("UPDATE HMCASE SET BondPaidByNo = 'PL15MBI000003' WHERE UNIQUEKEY = 'CA-1'"));
    exec(QStringLiteral("DELETE FROM HMCHARGE"));
    module().qryCases->refresh();
    openCases();
    f.Actions()->update();
    EXPECT_FALSE(f.actBondForms->isEnabled()) << "no charges";
    EXPECT_EQ(f.btnBondForms->toolTip(), QStringLiteral("The case has no charges."));
}

// The charge window: every row, none, rows chosen by the officer (in the
// list's order, shown ticked), and Cancel.
TEST_F(BondForms, TheChargeWindowAnswersTheChosenKeys)
{
    auto run = [this](const std::function<void(TfrmChargeSelect &)> &act) {
        uitest::onModal([&act](QWidget *w) {
            auto *window = qobject_cast<TfrmChargeSelect *>(w);
            ASSERT_NE(window, nullptr);
            act(*window);
        });
        return SelectCharges(module(), QStringLiteral("B24-0001"), QStringLiteral("CASE0001"));
    };
    EXPECT_EQ(run([](TfrmChargeSelect &w) {
                  EXPECT_EQ(w.windowTitle(), QStringLiteral("Select Charges to print"));
                  EXPECT_EQ(w.dbgrdHMChargeRecords->model()->rowCount(), 3);
                  w.btnSelectAll->click();
                  w.btnSubmit->click();
              }),
              (QStringList{"K1", "K2", "K3"}));
    EXPECT_EQ(run([](TfrmChargeSelect &w) {
                  w.btnSelectAll->click();
                  w.btnDeselectAll->click();
                  w.btnSubmit->click();
              }),
              QStringList{});
    EXPECT_EQ(run([](TfrmChargeSelect &w) {
                  QAbstractItemModel *m = w.dbgrdHMChargeRecords->model();
                  auto *selection = w.dbgrdHMChargeRecords->selectionModel();
                  selection->select(m->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
                  selection->select(m->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
                  EXPECT_EQ(m->index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
                  EXPECT_EQ(m->index(1, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
                  w.btnSubmit->click();
              }),
              (QStringList{"K1", "K3"}));
    EXPECT_EQ(run([](TfrmChargeSelect &w) {
                  w.btnSelectAll->click();
                  w.btnCancel->click();
              }),
              QStringList{});
    EXPECT_FALSE(module().qrySelectedCharges->isActive());
}

// The state form of the catalogue, printed from the frame's menu: the report
// engine receives the demo site's template with the case, the default court
// text, the county and the chosen charges; no charge chosen prints nothing.
TEST_F(BondForms, TheStateFormGoesToTheEngineWithTheAnswers)
{
    ASSERT_TRUE(QFile::copy(QString::fromUtf8(PARLANE_FAKE_CRYSTAL_FILE), m_lib + QStringLiteral("/libCrystal.so")));
    const QString reports = m_access.system.folder + QStringLiteral("/Reports");
    QDir().mkpath(reports);
    ASSERT_TRUE(QFile::copy(QStringLiteral(PARLANE_DEMO_REPORTS_DIR "/StateBondForm.rpt"), reports + QStringLiteral("/StateBondForm.rpt")));
    catalogue();
    setting("JailReports", "EnableCaseBondFormsButton", true);
    TfraCases &f = frame();
    emit f.pmBondForms->aboutToShow();
    auto calls = [this] {
        QLibrary lib(m_lib + QStringLiteral("/libCrystal.so"));
        auto take = reinterpret_cast<const char *(*)()>(lib.resolve("Fake_TakeCalls"));
        return take ? QString::fromUtf8(take()) : QStringLiteral("<not loaded>");
    };
    const QString pdf = m_access.tmp.path() + QStringLiteral("/state.pdf");

    f.BondForms().Dialogs = scripted(std::nullopt, {QStringLiteral("K1"), QStringLiteral("K3")});
    f.QvStateBondRpt->Report(0)->SaveToFile(pdf, AdobeAcrobatPDF);
    const QString printed = calls();
    EXPECT_TRUE(printed.contains(QStringLiteral("PassParametersAndExport ") + reports + QStringLiteral("/StateBondForm.rpt"))) << printed.toStdString();
    for (const char *value : {"CaseKey=CA-1", "CourtDateTime=DEFAULT", "County=HCS", "ChargeKeys=K1,K3,"})
        EXPECT_TRUE(printed.contains(QLatin1String(value))) << value << " in " << printed.toStdString();

    f.BondForms().Dialogs = scripted(std::nullopt, {});
    f.QvStateBondRpt->Report(0)->SaveToFile(pdf, AdobeAcrobatPDF);
    EXPECT_FALSE(calls().contains(QStringLiteral("PassParametersAndExport")));
    EXPECT_FALSE(f.QvStateBondRpt->CancelPrint()) << "the next print starts afresh";
}
