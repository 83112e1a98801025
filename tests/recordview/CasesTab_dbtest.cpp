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
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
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
// becomes satisfied, with the totals under the list exact; "Close" on a
// sentenced case asks, and No leaves it active. A sealed case shows only its
// "Sealed?" cell (also in what leaves the grid) and its menu does not open.
TEST_F(CasesTab, StateMenuAndSealedCases)
{
    TdtmHoldmark &m = module();
    const auto money = [](const char *amount) { return QVariant::fromValue(plat::Money::parse(QLatin1String(amount))); };
    exec(QStringLiteral("UPDATE HMCASE SET BONDLEOAMOUNT = :L, BONDJUDGEAMOUNT = :J, BONDAMOUNT = :T, BONDLEO = 1, BONDJUD = 1 "
                        "WHERE CASENO = 'C1'"),
         {{QStringLiteral("L"), money("100")}, {QStringLiteral("J"), money("250.5")}, {QStringLiteral("T"), money("350.5")}});
    QList<int> bond;
    QStringList sealedRow, openRow, totals;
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
        totals << tab.lblLEOBondTotal->text() << tab.lblJudgeBondTotal->text() << tab.lblBondTotal->text();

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
    EXPECT_EQ(totals, (QStringList{QStringLiteral("Officer Bonds: $100.00"), QStringLiteral("Judge Bonds: $250.50"),
                                   QStringLiteral("Total Bonds: $350.50")}));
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
              TdtmHoldmark::kFirstAppearanceDest);
    EXPECT_EQ(scalar(QStringLiteral("SELECT MOVENO FROM HMMOVE WHERE BOOKNO = 'BK1' AND FIRSTAPPEAR = 1")).toString(), QStringLiteral("MOV0001"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE NOTE2 = 'Add Case Record'")), 2);
    EXPECT_TRUE(record.CasesGuardInstalled());
}

// A case saved with "Save So Far" and then cancelled is a stored case: its
// log row and first-appearance move were written with it, in its save.
TEST_F(CasesTab, ACaseSavedThenCancelledKeepsItsLogRowAndMove)
{
    TdtmHoldmark &m = module();
    TInmateRecord record(m);
    record.TakeBookingInView();
    record.LoadTabRights(tabCases);
    ReopenAllWithParam({m.qryCases}, QStringLiteral("BookNo"), QStringLiteral("BK1"));
    record.InstallCasesGuard();
    m_prompt.answerButton(Button::Yes);
    const bool added = TCaseCommands(record).AddCase([&m] {
        m.qryCases->post();
        m.qryCases->edit();
        m.qryCases->fieldByName(QStringLiteral("COURTCASENUM")).setValue(QStringLiteral("DROPPED"));
        m.qryCases->cancel();
        return 2;
    });
    EXPECT_TRUE(added);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE NOTE2 = 'Add Case Record'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMMOVE WHERE BOOKNO = 'BK1' AND FIRSTAPPEAR = 1")), 1);
}

// Typing into a booking field turns "Close" into "Cancel"; saving turns it
// back. "&Close" ends the window with 3, "&Cancel" with 2, dropping the change.
TEST_F(CasesTab, CloseButtonFollowsTheBookingRow)
{
    QStringList captions;
    const int closed = inWindow([&](TfrmHMInmRecView &window) {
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
    EXPECT_EQ(closed, 3);

    const int cancelled = inWindow([&](TfrmHMInmRecView &window) {
        plat::Dataset &row = window.Record().Booking();
        row.edit();
        row.fieldByName(QStringLiteral("OCCUPATION")).setValue(QStringLiteral("Plumber"));
        QCoreApplication::processEvents();
        window.fraJailButton->click();
    });
    EXPECT_EQ(cancelled, 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT OCCUPATION FROM HOLDMARK WHERE BOOKNO = 'BK1'")).toString().trimmed(), QStringLiteral("Welder"));
    EXPECT_TRUE(m_prompt.failures().isEmpty()) << m_prompt.failures().join(u'|').toStdString();
}

// A column the officer widened keeps its width when the tab comes in front
// again (the list is read again, its columns stay); a bond option the site
// renames meanwhile shows under its new name.
TEST_F(CasesTab, WidthsStayAndRenamedColumnsShowWhenTheTabComesBack)
{
    int widened = -1, after = -1;
    QStringList titles;
    inWindow([&](TfrmHMInmRecView &window) {
        window.NavigateTabs(tabCases);
        plat::DataGrid *grid = window.fraHMInmRecView1->tbsCases->fraCasesGenericGrid->wwDBGrid1;
        const int column = int(grid->visibleFields().indexOf(QStringLiteral("CASENO")));
        widened = grid->columnWidth(column) + 40;
        grid->setColumnWidth(column, widened);
        window.NavigateTabs(tabInfo);
        window.NavigateTabs(tabCases);
        after = grid->columnWidth(column);
        m_shared->WriteStringValue(QStringLiteral("UserStrings"), QStringLiteral("BondByLabel"), QStringLiteral("Deputy"));
        window.NavigateTabs(tabInfo);
        window.NavigateTabs(tabCases);
        for (int c = 0; c < grid->model()->columnCount(); ++c) titles << grid->model()->headerData(c, Qt::Horizontal).toString();
        window.fraJailButton->click();
    });
    EXPECT_EQ(after, widened);
    EXPECT_TRUE(titles.contains(QStringLiteral("Deputy Amount"))) << titles.join(u'|').toStdString();
}

// The "Exclude From LiveScan" box turns over only for the case already in
// front: the click that picks a case changes nothing, nor does a click on
// another column or on a sealed case the officer may not see. Leaving C1 out
// leaves its charges out; taking it back leaves them as they are; a case
// without charges gets none. A failure half-way changes nothing and is shown.
TEST_F(CasesTab, LiveScanExclusionBox)
{
    for (int n : {1, 2})
        exec(QStringLiteral("INSERT INTO HMCHARGE (BOOKNO, VORNID, CASENO, CHARGENO, CHARGEInt, UNIQUEKEY) VALUES ('BK1', 'P1', 'C1', :N, :I, :K)"),
             {{QStringLiteral("N"), QStringLiteral("CHRG%1").arg(n, 4, 10, QLatin1Char('0'))}, {QStringLiteral("I"), n},
              {QStringLiteral("K"), QStringLiteral("CH%1").arg(n)}});
    const auto excludedCharges = [this] { return count(QStringLiteral("SELECT COUNT(*) FROM HMCHARGE WHERE ExcludeFromLiveScan = 1")); };
    // After each step: C1, C2, C3 and the charges left out.
    QStringList trace;
    const auto note = [&] {
        trace << QStringLiteral("%1%2%3/%4")
                     .arg(flag("ExcludeFromLiveScan", "C1"))
                     .arg(flag("ExcludeFromLiveScan", "C2"))
                     .arg(flag("ExcludeFromLiveScan", "C3"))
                     .arg(excludedCharges());
    };
    QString failure;
    m_prompt.setAcknowledgeNotices(true);
    inWindow([&](TfrmHMInmRecView &window) {
        window.NavigateTabs(tabCases);
        TfaHMRecCasesTab &tab = *window.fraHMInmRecView1->tbsCases;
        plat::DataGrid *grid = tab.fraCasesGenericGrid->wwDBGrid1;
        plat::Dataset &cases = *module().qryCases;
        const int box = grid->visibleFields().indexOf(QStringLiteral("ExcludeFromLiveScan"));
        const int caseNo = grid->visibleFields().indexOf(QStringLiteral("CASENO"));
        ASSERT_GE(box, 0);
        QHash<QString, int> rowOf;
        for (const char *c : {"C1", "C2", "C3"}) {
            ASSERT_TRUE(cases.locate(QStringLiteral("CASENO"), QLatin1String(c)));
            rowOf.insert(QLatin1String(c), cases.recNo() - 1);
        }
        const auto click = [&](const char *c, int column, bool noted = true) {
            const QPoint at = grid->visualRect(grid->model()->index(rowOf.value(QLatin1String(c)), column)).center();
            for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
                QMouseEvent e(type, QPointF(at), QPointF(grid->viewport()->mapToGlobal(at)), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
                QApplication::sendEvent(grid->viewport(), &e);
            }
            QCoreApplication::processEvents();
            if (noted) note();
        };
        ASSERT_TRUE(cases.locate(QStringLiteral("CASENO"), QStringLiteral("C1")));
        QCoreApplication::processEvents();
        click("C2", box);    // picks C2
        click("C2", box);    // C2 out, no charge made for it
        click("C1", box);    // picks C1
        click("C1", box);    // C1 out with its charges
        click("C1", box);    // C1 back, its charges stay out
        click("C1", caseNo); // another column
        click("C3", box);    // picks the sealed case
        click("C3", box);
        grid->setCurrentIndex(grid->model()->index(rowOf.value(QStringLiteral("C1")), box));
        QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QApplication::sendEvent(grid, &space);
        note();
        // Back in with every charge: the next exclusion fails on the charges.
        click("C1", box);
        exec(QStringLiteral("UPDATE HMCHARGE SET ExcludeFromLiveScan = 0"));
        exec(QStringLiteral("ALTER TABLE HMCHARGE RENAME TO HMCHARGE_AWAY"));
        m_prompt.clear();
        click("C1", box, false);
        if (!m_prompt.calls().isEmpty()) failure = m_prompt.last().text;
        exec(QStringLiteral("ALTER TABLE HMCHARGE_AWAY RENAME TO HMCHARGE"));
        note();
        window.fraJailButton->click();
    });
    // clang-format off
    EXPECT_EQ(trace, (QStringList{
        "000/0", "010/0",
        "010/0", "110/2", "010/2",
        "010/2",
        "010/2", "010/2",
        "110/2",
        "010/2", "010/0"}));
    // clang-format on
    EXPECT_TRUE(failure.contains(QStringLiteral(" / procedure: "))) << failure.toStdString();
}

// The totals under the list are the booking's cases in force: a cancelled
// case and a sealed one do not count, and the total takes only the bonds set
// (here the officer's bond of C1, not its judge's bond).
TEST_F(CasesTab, BondTotalsCountTheCasesInForce)
{
    const auto money = [](const char *amount) { return QVariant::fromValue(plat::Money::parse(QLatin1String(amount))); };
    exec(QStringLiteral("UPDATE HMCASE SET BONDLEOAMOUNT = :L, BONDJUDGEAMOUNT = :J, BONDLEO = 1, BONDJUD = 0"),
         {{QStringLiteral("L"), money("100")}, {QStringLiteral("J"), money("40.25")}});
    exec(QStringLiteral("UPDATE HMCASE SET CANCEL = 1 WHERE CASENO = 'C2'"));
    QStringList totals;
    inWindow([&](TfrmHMInmRecView &window) {
        window.NavigateTabs(tabCases);
        TfaHMRecCasesTab &tab = *window.fraHMInmRecView1->tbsCases;
        totals << tab.lblLEOBondTotal->text() << tab.lblJudgeBondTotal->text() << tab.lblBondTotal->text();
        window.fraJailButton->click();
    });
    EXPECT_EQ(totals, (QStringList{QStringLiteral("Officer Bonds: $100.00"), QStringLiteral("Judge Bonds: $40.25"),
                                   QStringLiteral("Total Bonds: $100.00")}));
}

// The totals follow a case stored while the tab is in front (its window
// bringing a second charge's bond into it), without leaving the tab; a case
// in edit shows its totals once stored.
TEST_F(CasesTab, TotalsFollowACaseStoredMeanwhile)
{
    const auto money = [](qint64 cents) { return QVariant::fromValue(plat::Money::fromCents(cents)); };
    exec(QStringLiteral("UPDATE HMCASE SET BONDLEOAMOUNT = :L, BONDLEO = 1 WHERE CASENO = 'C1'"), {{QStringLiteral("L"), money(50000)}});
    QStringList totals;
    inWindow([&](TfrmHMInmRecView &window) {
        window.NavigateTabs(tabCases);
        TfaHMRecCasesTab &tab = *window.fraHMInmRecView1->tbsCases;
        totals << tab.lblBondTotal->text();
        plat::Dataset &cases = *module().qryCases;
        ASSERT_TRUE(cases.locate(QStringLiteral("CASENO"), QStringLiteral("C1")));
        cases.edit();
        cases.fieldByName(QStringLiteral("BONDLEOAMOUNT")).setValue(money(175050));
        QCoreApplication::processEvents();
        totals << tab.lblBondTotal->text();
        cases.post();
        QCoreApplication::processEvents();
        totals << tab.lblBondTotal->text() << tab.lblLEOBondTotal->text();
        // Stored by another window and read again.
        exec(QStringLiteral("UPDATE HMCASE SET BONDLEOAMOUNT = :L WHERE CASENO = 'C2'"), {{QStringLiteral("L"), money(2500)}});
        exec(QStringLiteral("UPDATE HMCASE SET BONDLEO = 1 WHERE CASENO = 'C2'"));
        RefreshDataSet(cases);
        QCoreApplication::processEvents();
        totals << tab.lblBondTotal->text();
        window.fraJailButton->click();
    });
    const auto total = [](qint64 cents) { return QStringLiteral("Total Bonds: $") + plat::Money::fromCents(cents).toString(); };
    EXPECT_EQ(totals, (QStringList{total(50000), total(50000), total(175050), QStringLiteral("Officer Bonds: $") + plat::Money::fromCents(175050).toString(),
                                   total(177550)}));
}
