// The Cases tab of the inmate record window: the state menu and its rules,
// sealed cases, adding a case with its first-appearance move, and the
// window's Close or Cancel button.
#include "tests/recordview/RecordSite.h"

#include "booking/BookingIniProvider.h"
#include "booking/faHMGenericGrid.h"
#include "recordview/CaseCommands.h"
#include "recordview/faHMInmRecView.h"
#include "recordview/tabs/faHMRecCasesTab.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QPushButton>
#include <gtest/gtest.h>

using plat::Button;

namespace {

// Booking BK1 of P1 with case C1 (active, bond satisfaction not set), C2
// (active, sentenced) and C3 (sealed). The officer may open, close and
// dismiss cases and add them, but not see sealed cases.
class CasesTab : public recordtest::RecordSite {
protected:
    void SetUp() override
    {
        RecordSite::SetUp();
        m_key = store({QStringLiteral("BK1"), QStringLiteral("P1"), QStringLiteral("ADAMS"), QStringLiteral("JOHN")});
        int n = 0;
        for (const char *c : {"C1|0|0", "C2|1|0", "C3|0|1"}) {
            const QStringList p = QString::fromLatin1(c).split(u'|');
            ++n;
            exec(QStringLiteral("INSERT INTO HMCASE (BOOKNO, VORNID, CASENO, CASEInt, CaseGroup, SEAL, UNIQUEKEY) "
                                "VALUES ('BK1', 'P1', :N, :I, :G, :S, :K)"),
                 {{QStringLiteral("N"), p[0]}, {QStringLiteral("I"), n}, {QStringLiteral("G"), p[1].toInt()}, {QStringLiteral("S"), p[2].toInt()},
                  {QStringLiteral("K"), p[0] + QStringLiteral("KEY")}});
        }
        exec(QStringLiteral("UPDATE HMCASE SET BONDSATISFIED = NULL WHERE CASENO = 'C1'"));
        for (const char *section : {"OPEN_CASES", "CLOSE_CASES", "CANCEL_CASES", "ADD_EDIT_CASES"}) grant("HOLDMARK", section);
        BookingIniProvider::SetAllowSealCase(true);
        view(QStringLiteral("BK1"), m_key);
    }
    int flag(const char *column, const char *caseNo)
    {
        return count(QStringLiteral("SELECT COALESCE(%1, -1) FROM HMCASE WHERE CASENO = :C").arg(QLatin1String(column)),
                     {{QStringLiteral("C"), QLatin1String(caseNo)}});
    }
    QString m_key;
};

} // namespace

// Bond Satisfied twice gives back the first value, and an unset value
// becomes satisfied; "Close" on a sentenced case asks, and No leaves it
// active. A sealed case shows only its "Sealed?" cell (also in what leaves
// the grid) and its menu does not open.
TEST_F(CasesTab, StateMenuAndSealedCases)
{
    TdtmHoldmark &m = module();
    QList<int> bond;
    QStringList sealedRow, openRow;
    bool viewable = true, menuOpened = true;
    m_prompt.answerButton(Button::No);
    inWindow([&](TfrmHMInmRecView &window) {
        window.NavigateTabs(tabCases);
        TfaHMRecCasesTab &tab = *window.fraHMInmRecView1->tbsCases;
        // The commands are enabled for the case in front once the window is idle.
        const auto onCase = [&m](const char *caseNo) {
            const bool found = m.qryCases->locate(QStringLiteral("CASENO"), QLatin1String(caseNo));
            QCoreApplication::processEvents();
            return found;
        };
        ASSERT_TRUE(onCase("C1"));
        tab.actBondSatisfied->trigger();
        bond << flag("BONDSATISFIED", "C1");
        ASSERT_TRUE(onCase("C1"));
        tab.actBondSatisfied->trigger();
        bond << flag("BONDSATISFIED", "C1");

        ASSERT_TRUE(onCase("C2"));
        tab.actCloseCase->trigger();

        plat::DataGrid *grid = tab.fraCasesGenericGrid->wwDBGrid1;
        const plat::TextTable shown = grid->shownTable(QString());
        for (const QStringList &row : shown.rows) {
            if (row.contains(QStringLiteral("C1"))) openRow = row;
            if (!row.contains(QStringLiteral("C1")) && !row.contains(QStringLiteral("C2"))) sealedRow = row;
        }
        ASSERT_TRUE(m.qryCases->locate(QStringLiteral("CASENO"), QStringLiteral("C3")));
        viewable = tab.CaseIsViewable();
        emit grid->customContextMenuRequested(QPoint(5, 5));
        menuOpened = QApplication::activePopupWidget() != nullptr;
        window.fraJailButton->click();
    });
    EXPECT_EQ(bond, (QList<int>{1, 0}));
    EXPECT_EQ(flag("ACTIVE", "C2"), 1);
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("A Sentence has already been set for this Case, Are you sure you want to Close it?")});
    ASSERT_FALSE(sealedRow.isEmpty());
    EXPECT_EQ(sealedRow.count(QString()), sealedRow.size() - 1) << sealedRow.join(u'|').toStdString();
    EXPECT_EQ(sealedRow.value(1), QStringLiteral("Yes")) << "the Sealed? cell";
    EXPECT_TRUE(openRow.contains(QStringLiteral("C1")));
    EXPECT_FALSE(viewable);
    EXPECT_FALSE(menuOpened);
}

// The View button follows the same rule as the case's menu: a sealed case
// is viewed only by an officer with VIEW_SEALED (levels are read once per
// sign-in, so each case is a test of its own).
class SealedCaseView : public CasesTab, public testing::WithParamInterface<bool> {};

TEST_P(SealedCaseView, OnlyWithTheRight)
{
    const bool right = GetParam();
    if (right) grant("HOLDMARK", "VIEW_SEALED");
    bool viewEnabled = !right;
    inWindow([&](TfrmHMInmRecView &window) {
        window.NavigateTabs(tabCases);
        ASSERT_TRUE(module().qryCases->locate(QStringLiteral("CASENO"), QStringLiteral("C3")));
        QCoreApplication::processEvents();
        viewEnabled = window.findChild<QPushButton *>(QStringLiteral("bbactViewCases"))->isEnabled();
        window.fraJailButton->click();
    });
    EXPECT_EQ(viewEnabled, right);
}

INSTANTIATE_TEST_SUITE_P(CasesTab, SealedCaseView, testing::Bool(),
                         [](const testing::TestParamInfo<bool> &info) { return info.param ? "WithViewSealed" : "WithoutViewSealed"; });

// A cancelled case frame adds no move; two cases added in a row give one
// pending first-appearance move, linked to the first, numbered within the
// booking, and one log row each.
TEST_F(CasesTab, AddingCasesGivesOneFirstAppearanceMove)
{
    TdtmHoldmark &m = module();
    TInmateRecord record(m);
    record.TakeBookingInView();
    record.LoadTabRights(tabCases);
    ReopenAllWithParam({m.qryCases}, QStringLiteral("BookNo"), QStringLiteral("BK1"));
    record.InstallCasesGuard();
    const auto moves = [this] {
        return count(QStringLiteral("SELECT COUNT(*) FROM HMMOVE WHERE BOOKNO = 'BK1' AND FIRSTAPPEAR = 1 AND COMPLETE = 0 AND MOVETYPE = 'F'"));
    };
    QStringList added;
    const auto frame = [&](int result) {
        return [&m, &added, result] {
            added << m.qryCases->fieldByName(QStringLiteral("UNIQUEKEY")).asString();
            if (result == 2) m.qryCases->cancel();
            else m.qryCases->post();
            return result;
        };
    };
    m_prompt.answerButton(Button::Yes).answerButton(Button::Yes).answerButton(Button::Yes);
    EXPECT_FALSE(TCaseCommands(record).AddCase(frame(2)));
    EXPECT_EQ(moves(), 0);
    EXPECT_TRUE(TCaseCommands(record).AddCase(frame(1)));
    EXPECT_TRUE(TCaseCommands(record).AddCase(frame(1)));
    ASSERT_EQ(added.size(), 3);
    EXPECT_EQ(moves(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT MOVELINK FROM HMMOVE WHERE BOOKNO = 'BK1' AND FIRSTAPPEAR = 1")).toString(), added[1]);
    EXPECT_EQ(scalar(QStringLiteral("SELECT DEST FROM HMMOVE WHERE BOOKNO = 'BK1' AND FIRSTAPPEAR = 1")).toString(),
              TCaseCommands::kFirstAppearanceDest);
    EXPECT_EQ(scalar(QStringLiteral("SELECT MOVENO FROM HMMOVE WHERE BOOKNO = 'BK1' AND FIRSTAPPEAR = 1")).toString(), QStringLiteral("MOV0001"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE NOTE2 = 'Add Case Record'")), 2);
    EXPECT_TRUE(record.CasesGuardInstalled());
}

// Typing into a booking field turns "Close" into "Cancel"; saving turns it back.
TEST_F(CasesTab, CloseButtonFollowsTheBookingRow)
{
    QStringList captions;
    inWindow([&](TfrmHMInmRecView &window) {
        QCoreApplication::processEvents();
        captions << window.fraJailButton->text();
        plat::Dataset &row = window.Record().Booking();
        row.edit();
        row.fieldByName(QStringLiteral("OCCUPATION")).setValue(QStringLiteral("Welder"));
        QCoreApplication::processEvents();
        captions << window.fraJailButton->text();
        window.actSaveInmateSoFar->trigger();
        QCoreApplication::processEvents();
        captions << window.fraJailButton->text();
        window.fraJailButton->click();
    });
    EXPECT_EQ(captions, (QStringList{QStringLiteral("&Close"), QStringLiteral("&Cancel"), QStringLiteral("&Close")}));
}
