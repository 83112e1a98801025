#include "foundation/QvMSAccess.h"
#include "foundation/QvUniqueID.h"
#include "platform/ui/DataGrid.h"
#include "tests/app/DeskSite.h"
#include "tests/platform/UiDriver.h"
#include "tests/support/Mnemonics.h"
#include "visitation/desk/PXDeskPanels.h"
#include "visitation/desk/faPXInmateSearch.h"
#include "visitation/dmVisit.h"

#include <QApplication>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>

// The desk by keyboard alone: an officer at the counter finds the inmate,
// picks the visitor, checks him in, chooses the booth and checks him out
// with keys only, each key going to the field that has the focus, which is
// always one the officer can see; and no two things on a window answer the
// same Alt letter.
namespace {

using desktest::DeskSite;
using testsupport::p;

// The key to whatever has the focus now (in a dialog, the dialog's field).
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // What the desk does once its keys are handled (the commands' enabling) comes first, as between two keystrokes.
    QCoreApplication::processEvents();
    QWidget *focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr) << "no field has the focus";
    ASSERT_TRUE(focused->isVisible()) << focused->objectName().toStdString() << " has the focus unseen";
    // While a dialog is up the keys are its own.
    const QWidget *modal = QApplication::activeModalWidget();
    ASSERT_TRUE(!modal || modal->isAncestorOf(focused)) << focused->objectName().toStdString() << " is behind the dialog";
    QTest::keyClick(focused, key, modifiers);
}
void type(const QString &text)
{
    QCoreApplication::processEvents();
    QWidget *focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    QTest::keyClicks(focused, text);
}
// The window (a dialog) has come up and its field has the keys (the window system activates it after it shows).
bool dialogHasTheKeys(QWidget *dialog)
{
    return QTest::qWaitFor([dialog] { return dialog->isAncestorOf(QApplication::focusWidget()); });
}
std::string focusName() { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : std::string("<none>"); }
QString currentText(const plat::Dataset *ds, const QString &field)
{
    return ds && ds->isActive() && !ds->isEmpty() ? ds->fieldByName(field).asString().trimmed() : QString();
}

class DeskKeyboard : public DeskSite {
protected:
    void SetUp() override
    {
        DeskSite::SetUp();
        if (HasFatalFailure()) return;
        m_facilities.answers = {QStringLiteral("MAIN")};
        m_prompt.setAcknowledgeNotices(true);
        // No visit open, nobody waiting, two plain booths.
        m_jail.exec(QStringLiteral("UPDATE HMVSTLOG SET COMPLETED = 1, ACTIVE = 0 WHERE COMPLETED = 0"));
        m_jail.exec(QStringLiteral("UPDATE HMVISIT SET ACTIVE = 0"));
        m_jail.exec(QStringLiteral("DELETE FROM HMVisitWaiting"));
        const QString faci = text(QStringLiteral("SELECT UNIQUEKEY FROM CFGFACI WHERE FACILITYID = 'MAIN'"));
        m_jail.exec(QStringLiteral("DELETE FROM CfgBooths WHERE CfgFaciFKey = :K"), p(QStringLiteral("K"), faci));
        for (const char *booth : {"Booth A", "Booth B"})
            m_jail.exec(QStringLiteral("INSERT INTO CfgBooths (BoothName, MaxVisitors, PassesUsed, MultipleInmates, CfgFaciFKey, UniqueKey) "
                                       "VALUES (:N, 2, 0, 0, :F, :K)"),
                        {{QStringLiteral("N"), QLatin1String(booth)}, {QStringLiteral("F"), faci}, {QStringLiteral("K"), GetUniqueID()}});
        // An allowed visitor of an adult inmate of the main jail, with no keep-from, victim or scheduled visit in the way.
        QSqlQuery q = m_jail.exec(QStringLiteral("SELECT V.UNIQUEKEY, V.INM_BOOKNO, V.VVORNID, H.LNAME, H.CELLKEY "
                                                 "FROM HMVISIT V JOIN HOLDMARK H ON H.BOOKNO = V.INM_BOOKNO "
                                                 "WHERE H.FACICODE = 'MAIN' AND V.STATUS = 1 AND H.ALLOWVISIT = 1 AND H.JUVENILE = 0 "
                                                 "AND NOT EXISTS (SELECT 1 FROM HMKPFROM K WHERE K.VORNID = V.INM_VORNID AND K.KPF_MNINO = V.VVORNID) "
                                                 "AND NOT EXISTS (SELECT 1 FROM HMVICTIM I WHERE I.BOOKNO = V.INM_BOOKNO AND I.VICVORNID = V.VVORNID) "
                                                 "AND NOT EXISTS (SELECT 1 FROM HMVisitScheduled S WHERE S.HMVisitFKey = V.UNIQUEKEY) "
                                                 "ORDER BY V.INM_BOOKNO, V.UNIQUEKEY"));
        ASSERT_TRUE(q.next());
        m_visitorRow = q.value(0).toString();
        m_bookNo = q.value(1).toString();
        m_visitorNo = q.value(2).toString();
        m_lastName = q.value(3).toString().trimmed();
        // Visiting hours all day long.
        m_jail.exec(QStringLiteral("UPDATE CFGCELL SET THU_FROM = :A, THU_TO = :B WHERE CELLKEY = :K"),
                    {{QStringLiteral("A"), QDateTime(QDate(1899, 12, 30), QTime(0, 0))},
                     {QStringLiteral("B"), QDateTime(QDate(1899, 12, 30), QTime(23, 59))},
                     {QStringLiteral("K"), q.value(4)}});
    }

    QString openBooth()
    {
        return text(QStringLiteral("SELECT BOOTH FROM HMVSTLOG WHERE BOOKNO = :B AND VVORNID = :V AND COMPLETED = 0"),
                    {{QStringLiteral("B"), m_bookNo}, {QStringLiteral("V"), m_visitorNo}});
    }

    // Down the grid that has the focus until the dataset's field reads the value; false when the end comes first.
    static bool downTo(const plat::Dataset *ds, const QString &field, const QString &value)
    {
        for (int i = 0; i <= (ds ? ds->recordCount() : 0) && QApplication::focusWidget(); ++i) {
            if (currentText(ds, field) == value) return true;
            press(Qt::Key_Down);
        }
        return currentText(ds, field) == value;
    }
    // Tab through the window until the named field has the focus; false when the way round ends first.
    static bool tabTo(const QString &name)
    {
        for (int i = 0; i < 60 && QApplication::focusWidget() && focusName() != name.toStdString(); ++i) press(Qt::Key_Tab);
        return focusName() == name.toStdString();
    }

    QString m_visitorRow, m_bookNo, m_visitorNo, m_lastName;
};

// From the inmate's name to the visit's end, by keys alone.
TEST_F(DeskKeyboard, ACheckInAndCheckOutByKeyboardAlone)
{
    start({}, [&](TfrmPXMainMenu &w) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        EXPECT_TRUE(dialogHasTheKeys(&w));
        TdtmVisit &v = *dtmVisit;
        EXPECT_EQ(focusName(), "dbgActiveInmates");

        // Alt+F goes to the search; Enter searches and hands the keys to the inmate list.
        press(Qt::Key_F, Qt::AltModifier);
        EXPECT_EQ(focusName(), "edtLastName");
        if (HasFailure()) return 0;
        type(m_lastName);
        press(Qt::Key_Return);
        EXPECT_EQ(focusName(), "dbgActiveInmates");
        EXPECT_TRUE(downTo(v.xtTableInUse, QStringLiteral("BOOKNO"), m_bookNo));
        if (HasFailure()) return 0;

        // Tab leaves the inmate list and reaches the inmate's visitors.
        EXPECT_TRUE(tabTo(QStringLiteral("dbgrdVisitors1")));
        EXPECT_TRUE(downTo(v.tblVisit, QStringLiteral("UNIQUEKEY"), m_visitorRow));
        if (HasFailure()) return 0;

        // Alt+I checks in: the booth window takes the arrows and Enter, the time window Enter.
        QStringList windows;
        uitest::onModal([&](QWidget *booth) {
            windows << booth->windowTitle();
            EXPECT_TRUE(dialogHasTheKeys(booth));
            EXPECT_EQ(testsupport::mnemonicClashes(booth).join(u'\n').toStdString(), "");
            QCoreApplication::processEvents();
            EXPECT_EQ(focusName(), "dblcBooth");
            uitest::onModal([&](QWidget *time) {
                windows << time->windowTitle();
                EXPECT_TRUE(dialogHasTheKeys(time));
                EXPECT_EQ(testsupport::mnemonicClashes(time).join(u'\n').toStdString(), "");
                press(Qt::Key_Return);

            });
            press(Qt::Key_Down);
            press(Qt::Key_Return);
        });
        press(Qt::Key_I, Qt::AltModifier);
        EXPECT_EQ(windows, (QStringList{QStringLiteral("Select Booth"), QStringLiteral("Check In Visitor")}));
        EXPECT_EQ(openBooth(), QStringLiteral("Booth B"));
        // The desk is the active window again, the focus where the officer left it.
        EXPECT_TRUE(QTest::qWaitFor([&w] { return w.isAncestorOf(QApplication::focusWidget()); }));
        EXPECT_EQ(focusName(), "dbgrdVisitors1");

        // Ctrl+Tab turns the desk's pages; the page in front takes the keys.
        for (int page = TfrmPXMainMenu::pgAllVisitors; page <= TfrmPXMainMenu::pgCurrentlyVisiting; ++page) {
            press(Qt::Key_Tab, Qt::ControlModifier);
            EXPECT_EQ(w.pgeInmatesAndAllVisitors->currentIndex(), page);
        }
        EXPECT_EQ(focusName(), "dbgCurrentlyVisiting");
        EXPECT_TRUE(downTo(v.qryCurrentlyVisiting, QStringLiteral("BOOKNO"), m_bookNo));

        // Alt+O checks the visitor out at the time entered.
        m_clock.set(madeAt().addSecs(45 * 60));
        windows.clear();
        uitest::onModal([&](QWidget *time) {
            windows << time->windowTitle();
            EXPECT_TRUE(dialogHasTheKeys(time));
            press(Qt::Key_Return);
        });
        press(Qt::Key_O, Qt::AltModifier);
        EXPECT_EQ(windows, QStringList{QStringLiteral("Check Out Visitor")});
        EXPECT_EQ(openBooth(), QString());
        EXPECT_EQ(text(QStringLiteral("SELECT TOTALTIME FROM HMVSTLOG WHERE BOOKNO = :B AND VVORNID = :V AND BOOTH = 'Booth B'"),
                       {{QStringLiteral("B"), m_bookNo}, {QStringLiteral("V"), m_visitorNo}}),
                  QStringLiteral("00:45:00"));
        return 0;
    });
}

// Ctrl+PgDn and Ctrl+PgUp turn the pages both ways round, from inside a
// grid too; Tab leaves a grid; the grid with the keys wears a frame.
TEST_F(DeskKeyboard, PagesTurnAndTabLeavesTheGrids)
{
    start({}, [&](TfrmPXMainMenu &w) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        EXPECT_TRUE(dialogHasTheKeys(&w));
        QTabWidget &pages = *w.pgeInmatesAndAllVisitors;
        EXPECT_EQ(focusName(), "dbgActiveInmates");
        press(Qt::Key_PageUp, Qt::ControlModifier);
        EXPECT_EQ(pages.currentIndex(), TfrmPXMainMenu::pgWaitingList) << "round the first page to the last";
        EXPECT_EQ(focusName(), "dbgWaitingList");
        press(Qt::Key_PageDown, Qt::ControlModifier);
        EXPECT_EQ(pages.currentIndex(), TfrmPXMainMenu::pgInmates);
        press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(pages.currentIndex(), TfrmPXMainMenu::pgWaitingList);
        press(Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(pages.currentIndex(), TfrmPXMainMenu::pgInmates);

        // Tab and Shift+Tab go out of the grid, not along its cells.
        press(Qt::Key_Tab);
        EXPECT_NE(focusName(), "dbgActiveInmates");
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(focusName(), "dbgActiveInmates");

        // The frame: the grid's corner in the selection colour while it has the keys, not after.
        plat::DataGrid &grid = *w.dbgActiveInmates;
        const QColor frame = grid.palette().color(QPalette::Active, QPalette::Highlight);
        const auto corner = [&grid] { return grid.viewport()->grab().toImage().pixelColor(0, grid.viewport()->height() / 2); };
        EXPECT_EQ(corner(), frame);
        press(Qt::Key_Tab);
        EXPECT_NE(corner(), frame);
        return 0;
    });
}

// Every page of the desk, and the desk with each page in front: no Alt
// letter has two owners, so each one does what its underline says.
TEST_F(DeskKeyboard, NoAltLetterHasTwoOwners)
{
    start({}, [&](TfrmPXMainMenu &w) {
        for (int page = 0; page < w.pgeInmatesAndAllVisitors->count(); ++page) {
            w.pgeInmatesAndAllVisitors->setCurrentIndex(page);
            w.UpdateActions();
            EXPECT_EQ(testsupport::mnemonicClashes(&w).join(u'\n').toStdString(), "") << w.pgeInmatesAndAllVisitors->tabText(page).toStdString();
        }
        return 0;
    });
}

} // namespace
