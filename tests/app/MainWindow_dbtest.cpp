/*
 * Drives the desk's main window on the demo site and compares what its grids, tabs, buttons and
 * menus show with counts and values read from the database by separate SQL. Each test sets the
 * facility to be chosen, and any rows it needs, before start() hands the running window to a
 * callback, which works it with clicks and keys. The window and the tests share the datasets of
 * dtmVisit, so moving a record there moves the grids and the queries that follow it. Where an
 * action opens a modal window, its answer or closing timer is set beforehand, because the action
 * does not return until that window is gone.
 */
#include "booking/dmHoldmark.h"
#include "foundation/QvConfigInfo.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvHtmlHelp.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvUniqueID.h"
#include "tests/app/DeskSite.h"
#include "tests/platform/UiDriver.h"
#include "platform/os/DocumentViewer.h"
#include "visitation/desk/PXDeskHelp.h"
#include "visitation/dialogs/fmSelectBooth.h"
#include "visitation/dmVisit.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QSet>

// The desk's window on the demo site: its pages and tabs with their lists,
// current and released inmates, and the change of facility.
namespace {

using desktest::DeskSite;

using testsupport::p;

// The distinct values of one field over every row of an open dataset.
QSet<QString> distinct(plat::Dataset &ds, const QString &field)
{
    // Values are trimmed, so codes that differ only in padding count as one. Comparing the result
    // with a one-element set proves two things at once: the dataset has rows, and none belongs to
    // another facility.
    QSet<QString> out;
    // The walk moves the dataset's current record, which the grids and the dependent queries
    // follow, so the position is kept here and put back afterwards.
    const int keep = ds.recNo();
    for (ds.first(); !ds.eof(); ds.next()) out << ds.fieldByName(field).asString().trimmed();
    // Record numbers start at 1. A dataset without a current record has no position to go back to
    // and is left where the walk ended.
    if (keep > 0) ds.setRecNo(keep);
    return out;
}

// A grid without a model counts as zero rows, so a list that was not attached fails a comparison
// instead of crashing the test.
int rowsShown(plat::DataGrid *grid) { return grid->model() ? grid->model()->rowCount() : 0; }

// A booking of the facility with a visitor who has visits, and that visitor.
struct InmateWithVisits {
    // The visitor is looked up from the booking number, so it is the field to test: if no booking
    // qualifies, it comes back empty too.
    QString bookNo, visitor;
};

// Finds test data and expected counts by SQL of its own, so an error in the desk's queries cannot
// hide in the numbers they are compared with.
class DeskWindow : public DeskSite {
protected:
    // Takes the lowest booking number that qualifies, then the lowest visitor number within that
    // booking. MIN makes the choice the same on each run over the same data. The tests check the
    // visitor for emptiness before they go on.
    InmateWithVisits inmateWithVisits(const QString &facility)
    {
        InmateWithVisits r;
        // The join to HMVISIT demands that the logged visitor is also on the inmate's visitor
        // list. A log row alone would not do, because the tests must find the visitor in the
        // visitors grid before they look at his visits.
        r.bookNo = text(QStringLiteral("SELECT MIN(L.BOOKNO) FROM HMVSTLOG L JOIN HOLDMARK H ON H.BOOKNO = L.BOOKNO "
                                       "JOIN HMVISIT V ON V.INM_BOOKNO = L.BOOKNO AND V.VVORNID = L.VVORNID "
                                       "WHERE H.FACICODE = :F"),
                        p(QStringLiteral("F"), facility));
        r.visitor = text(QStringLiteral("SELECT MIN(L.VVORNID) FROM HMVSTLOG L JOIN HMVISIT V ON V.INM_BOOKNO = L.BOOKNO "
                                        "AND V.VVORNID = L.VVORNID WHERE L.BOOKNO = :B"),
                         p(QStringLiteral("B"), r.bookNo));
        return r;
    }
    // A visit counts as open while COMPLETED is 0. The facility is the one of the booking in
    // HOLDMARK, so a log row whose booking is not in that table is left out.
    int openVisits(const QString &facility)
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM HMVSTLOG L JOIN HOLDMARK H ON H.BOOKNO = L.BOOKNO "
                                    "WHERE L.COMPLETED = 0 AND H.FACICODE = :F"),
                     p(QStringLiteral("F"), facility));
    }
    // Here the facility comes from the visitor's row, unlike openVisits, which takes it from the
    // booking. The join to HOLDMARK adds no condition on the facility but drops entries whose
    // booking is not in that table.
    int waiting(const QString &facility)
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM HMVisitWaiting W JOIN HMVISIT V ON V.UNIQUEKEY = W.HMVisitFKey "
                                    "JOIN HOLDMARK H ON H.BOOKNO = V.INM_BOOKNO WHERE V.FACICODE = :F"),
                     p(QStringLiteral("F"), facility));
    }
};

// Every page and detail tab shows its own list, with the detail area and
// the page's buttons as the page wants them.
TEST_F(DeskWindow, PagesAndTabsShowTheirLists)
{
    m_facilities.answers = {QStringLiteral("MAIN")};
    const InmateWithVisits chosen = inmateWithVisits(QStringLiteral("MAIN"));
    // Stops before the window is started: with no suitable booking, the comparisons below would
    // have nothing to work on.
    ASSERT_FALSE(chosen.visitor.isEmpty());
    start({}, [&](TfrmPXMainMenu &w) {
        TdtmVisit &v = *dtmVisit;
        // --- the inmates, the selected inmate's visitors, his visit log and restrictions
        EXPECT_EQ(w.pgeInmatesAndAllVisitors->currentIndex(), 0);
        EXPECT_EQ(w.dbgActiveInmates->dataSet(), v.tblHoldmark);
        EXPECT_EQ(w.dbgActiveInmates->visibleFields().first(), QStringLiteral("LNAME"));
        // Makes the chosen booking current, which also loads its visitors. ASSERT macros need a
        // function returning void and this callback returns int, so failures that make the rest
        // pointless are added by hand and followed by a return.
        if (!v.tblHoldmark->locate(QStringLiteral("BOOKNO"), chosen.bookNo)) {
            ADD_FAILURE() << "no booking " << chosen.bookNo.toStdString();
            return 0;
        }
        // Record numbers start at 1 and grid rows at 0, so record 5 has to be the grid's row 4.
        EXPECT_EQ(w.dbgActiveInmates->currentIndex().row(), v.tblHoldmark->recNo() - 1);
        EXPECT_EQ(rowsShown(w.dbgrdVisitors1),
                  count(QStringLiteral("SELECT COUNT(*) FROM HMVISIT WHERE INM_BOOKNO = :B"), p(QStringLiteral("B"), chosen.bookNo)));
        // Besides checking that the visitor is listed, this makes him the current one, and the
        // visit log tab opened below lists the visits of the current visitor.
        EXPECT_TRUE(v.qryFilteredVisit->locate(QStringLiteral("VVORNID"), chosen.visitor));
        // isHidden() reads the widget's own flag, while isVisible() would also depend on its
        // parents being shown.
        EXPECT_FALSE(w.pgctrlVisitorsAndLog->isHidden());

        // With the variable set to a file path, the window is saved there as a picture. Unset or
        // empty, it changes nothing in the test.
        if (const QString shot = qEnvironmentVariable("PARLANE_DESK_SCREENSHOT"); !shot.isEmpty()) w.grab().save(shot);

        w.pgctrlVisitorsAndLog->setCurrentIndex(TfrmPXMainMenu::dtVisitorLog);
        EXPECT_EQ(rowsShown(w.DBgrdHistoricalVisits),
                  count(QStringLiteral("SELECT COUNT(*) FROM HMVSTLOG WHERE BOOKNO = :B AND VVORNID = :V"),
                        {{QStringLiteral("B"), chosen.bookNo}, {QStringLiteral("V"), chosen.visitor}}));
        // Keeps the comparison above from passing on an empty log, where both sides would be 0.
        EXPECT_GT(rowsShown(w.DBgrdHistoricalVisits), 0);
        // The Visitors menu goes off with the visit log in front and comes back with the visitors
        // tab, which is checked a few lines down.
        EXPECT_FALSE(w.mnuVisitors->menuAction()->isEnabled());
        w.pgctrlVisitorsAndLog->setCurrentIndex(TfrmPXMainMenu::dtRestrictionLog);
        EXPECT_EQ(rowsShown(w.dgrInmateVisitationRestrictionLog),
                  count(QStringLiteral("SELECT COUNT(*) FROM HMVisitRestrictionLog WHERE BookNo = :B"), p(QStringLiteral("B"), chosen.bookNo)));
        w.pgctrlVisitorsAndLog->setCurrentIndex(TfrmPXMainMenu::dtInmateVisitors);
        EXPECT_TRUE(w.mnuVisitors->menuAction()->isEnabled());

        // --- all visitors of the facility; no detail area
        w.pgeInmatesAndAllVisitors->setCurrentIndex(TfrmPXMainMenu::pgAllVisitors);
        // tblVisit points to the visitor dataset of the page in front, so the pointers themselves
        // are compared: all visitors here, the banned ones on the next page, and the filtered ones
        // on the currently visiting page.
        EXPECT_EQ(v.tblVisit, v.qryAllVisitors);
        EXPECT_EQ(w.dbgrdVisitors2->dataSet(), v.qryAllVisitors);
        EXPECT_GT(rowsShown(w.dbgrdVisitors2), 0);
        EXPECT_EQ(distinct(*v.qryAllVisitors, QStringLiteral("FACICODE")), QSet<QString>{QStringLiteral("MAIN")});
        EXPECT_TRUE(w.pgctrlVisitorsAndLog->isHidden());
        // The tab's own state is asked for because the whole detail area is hidden on this page
        // and the tab could not be seen either way.
        EXPECT_FALSE(w.pgctrlVisitorsAndLog->isTabVisible(TfrmPXMainMenu::dtRestrictionLog));
        EXPECT_TRUE(w.pbSort->isEnabled());

        // --- banned visitors
        w.pgeInmatesAndAllVisitors->setCurrentIndex(TfrmPXMainMenu::pgBanVisitors);
        EXPECT_EQ(v.tblVisit, v.qryBanVisitors);
        EXPECT_EQ(rowsShown(w.dbgrdBanVisitors), v.qryBanVisitors->recordCount());
        EXPECT_GT(rowsShown(w.dbgrdBanVisitors), 0);
        EXPECT_TRUE(w.pgctrlVisitorsAndLog->isHidden());

        // --- currently visiting: the visiting visitors of the inmate in the booth
        w.pgeInmatesAndAllVisitors->setCurrentIndex(TfrmPXMainMenu::pgCurrentlyVisiting);
        EXPECT_EQ(rowsShown(w.dbgCurrentlyVisiting), openVisits(QStringLiteral("MAIN")));
        EXPECT_GT(rowsShown(w.dbgCurrentlyVisiting), 0);
        EXPECT_FALSE(w.pgctrlVisitorsAndLog->isHidden());
        EXPECT_EQ(v.tblVisit, v.qryFilteredVisit);
        // Without rows the loop below would check nothing and still pass.
        EXPECT_GT(v.qryFilteredVisit->recordCount(), 0);
        for (v.qryFilteredVisit->first(); !v.qryFilteredVisit->eof(); v.qryFilteredVisit->next())
            EXPECT_TRUE(v.qryFilteredVisit->fieldByName(QStringLiteral("ACTIVE")).asBoolean());
        // The loop has left the dataset past its last record, so it goes back to the first before
        // the booking number is read.
        v.qryFilteredVisit->first();
        EXPECT_EQ(v.qryFilteredVisit->fieldByName(QStringLiteral("INM_BOOKNO")).asString(),
                  v.qryCurrentlyVisiting->fieldByName(QStringLiteral("BOOKNO")).asString());
        EXPECT_FALSE(w.pbCheckOutAllVisitors->isHidden());
        // The blink timer belongs to this page: it has to run here and to be stopped again on the
        // waiting list below.
        EXPECT_TRUE(w.tmrBlinkVisitTimeToday->isActive());
        EXPECT_FALSE(w.pbSort->isEnabled());

        // --- the waiting list and its count
        w.pgeInmatesAndAllVisitors->setCurrentIndex(TfrmPXMainMenu::pgWaitingList);
        EXPECT_EQ(rowsShown(w.dbgWaitingList), waiting(QStringLiteral("MAIN")));
        // The tab's caption carries the number of waiting entries: with 3 of them it reads
        // "Waiting List [ 3 ]".
        EXPECT_EQ(w.pgeInmatesAndAllVisitors->tabText(TfrmPXMainMenu::pgWaitingList),
                  QStringLiteral("Waiting List [ %1 ]").arg(waiting(QStringLiteral("MAIN"))));
        EXPECT_TRUE(w.pgctrlVisitorsAndLog->isHidden());
        EXPECT_FALSE(w.pbSelectAllWaitingList->isHidden());
        EXPECT_TRUE(w.pbCheckOutAllVisitors->isHidden());
        EXPECT_FALSE(w.tmrBlinkVisitTimeToday->isActive());

        // --- back on the inmates: the current inmate's visitors, none filtered out
        w.pgeInmatesAndAllVisitors->setCurrentIndex(TfrmPXMainMenu::pgInmates);
        EXPECT_FALSE(w.pgctrlVisitorsAndLog->isHidden());
        EXPECT_TRUE(w.pgctrlVisitorsAndLog->isTabVisible(TfrmPXMainMenu::dtRestrictionLog));
        EXPECT_TRUE(w.pbSelectAllWaitingList->isHidden());
        // The currently visiting page limits this same query to active visitors. If the macro kept
        // its text after the page change, the inmate's other visitors would be absent from the
        // list.
        EXPECT_TRUE(v.qryFilteredVisit->macro(QStringLiteral("IsVisitingFilter")).isEmpty());
        // The booking is read again from the dataset, so the count below fits whichever inmate is
        // current after the tour of the pages.
        const QString bookNo = v.tblHoldmark->fieldByName(QStringLiteral("BOOKNO")).asString();
        EXPECT_EQ(rowsShown(w.dbgrdVisitors1),
                  count(QStringLiteral("SELECT COUNT(*) FROM HMVISIT WHERE INM_BOOKNO = :B"), p(QStringLiteral("B"), bookNo)));
        return 0;
    });
    // The expectations above sit in a callback, and one that was not called would report no
    // failure, so the number of runs is checked as well.
    EXPECT_EQ(m_runs, 1);
}

// Enter on a visitor of the all-visitors page, or a double click on one of
// the selected inmate's visitors, opens the visitor record window as View
// does; a double click on a visit shows the inmate's restriction comment.
TEST_F(DeskWindow, EnterOnAVisitorOpensTheVisitorWindow)
{
    m_facilities.answers = {QStringLiteral("MAIN")};
    const InmateWithVisits chosen = inmateWithVisits(QStringLiteral("MAIN"));
    ASSERT_FALSE(chosen.visitor.isEmpty());
    // Clears the inmate's restriction log first, so that the comment shown by the double click at
    // the end can come only from the row inserted next.
    m_jail.exec(QStringLiteral("DELETE FROM HMVisitRestrictionLog WHERE BookNo = :B"), p(QStringLiteral("B"), chosen.bookNo));
    m_jail.exec(QStringLiteral("INSERT INTO HMVisitRestrictionLog (BookNo, Status, Comment, EnteredOn, UniqueKey) "
                               "VALUES (:B, 2, 'Fought in the yard', :T, :K)"),
                {{QStringLiteral("B"), chosen.bookNo}, {QStringLiteral("T"), madeAt()}, {QStringLiteral("K"), GetUniqueID()}});
    start({}, [&](TfrmPXMainMenu &w) {
        TdtmVisit &v = *dtmVisit;
        QStringList opened;
        // The next modal window is noted and closed.
        const auto closeNextWindow = [&] {
            QTimer::singleShot(0, [&] {
                QWidget *modal = QApplication::activeModalWidget();
                opened << (modal ? modal->objectName() : QStringLiteral("<none>"));
                if (modal) modal->close();
            });
        };

        w.pgeInmatesAndAllVisitors->setCurrentIndex(TfrmPXMainMenu::pgAllVisitors);
        QAbstractItemModel *all = w.dbgrdVisitors2->model();
        if (!all || all->rowCount() == 0) {
            ADD_FAILURE() << "no visitors";
            return 0;
        }
        w.dbgrdVisitors2->setFocus();
        // Selecting the grid's first row makes that visitor the dataset's current record, and his
        // number is read from there before the window opens.
        w.dbgrdVisitors2->setCurrentIndex(all->index(0, 0));
        const QString first = v.qryAllVisitors->fieldByName(QStringLiteral("VVORNID")).asString();
        closeNextWindow();
        QTest::keyClick(w.dbgrdVisitors2, Qt::Key_Return);
        EXPECT_EQ(opened, QStringList{QStringLiteral("frmPXVisitLog")});
        // Opening the visitor also writes a log entry. Exactly one is expected, so neither a view
        // left unlogged nor one logged twice passes.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE NOTE2 = 'View Visitor' AND KEY1 = :V"),
                        p(QStringLiteral("V"), first)),
                  1);

        w.pgeInmatesAndAllVisitors->setCurrentIndex(TfrmPXMainMenu::pgInmates);
        // The inmate is located first because the visitor list follows him; in the other order the
        // visitor would be sought among another inmate's.
        if (!v.tblHoldmark->locate(QStringLiteral("BOOKNO"), chosen.bookNo) ||
            !v.qryFilteredVisit->locate(QStringLiteral("VVORNID"), chosen.visitor)) {
            ADD_FAILURE() << "no booking " << chosen.bookNo.toStdString();
            return 0;
        }
        // Lets pending events run, so the current cell's rectangle is up to date before the mouse
        // is aimed at its centre.
        QCoreApplication::processEvents();
        const QModelIndex row = w.dbgrdVisitors1->currentIndex();
        closeNextWindow();
        uitest::doubleClick(w.dbgrdVisitors1->viewport(), w.dbgrdVisitors1->visualRect(row).center());
        EXPECT_EQ(opened.size(), 2);
        // value(1) gives an empty string when no second window was noted, so the test fails here
        // instead of reading past the list.
        EXPECT_EQ(opened.value(1), QStringLiteral("frmPXVisitLog"));

        w.pgctrlVisitorsAndLog->setCurrentIndex(TfrmPXMainMenu::dtVisitorLog);
        QCoreApplication::processEvents();
        QAbstractItemModel *visits = w.DBgrdHistoricalVisits->model();
        if (!visits || visits->rowCount() == 0) {
            ADD_FAILURE() << "no visits";
            return 0;
        }
        QString comment;
        // Reads the memo's text before closing the window, so it needs its own timer in place of
        // closeNextWindow. With no modal window, or none with a memo, the comment stays empty and
        // the comparison fails.
        QTimer::singleShot(0, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *memo = modal ? modal->findChild<QPlainTextEdit *>() : nullptr) comment = memo->toPlainText();
            if (modal) modal->close();
        });
        uitest::doubleClick(w.DBgrdHistoricalVisits->viewport(), w.DBgrdHistoricalVisits->visualRect(visits->index(0, 0)).center());
        EXPECT_EQ(comment, QStringLiteral("Fought in the yard"));
        return 0;
    });
}

// Every command is there with its caption and keys; those whose work comes
// later stay disabled whatever the page, and the pop-ups and menus carry them.
TEST_F(DeskWindow, CommandsCarryTheirCaptionsAndKeys)
{
    m_facilities.answers = {QStringLiteral("MAIN")};
    start({}, [&](TfrmPXMainMenu &w) {
        // One command with its caption, the & of the Alt letter included, and its full list of
        // shortcuts. An empty list means that the command must have no shortcut at all.
        struct Expected {
            QAction *action;
            const char *caption;
            QList<QKeySequence> keys;
        };
        const auto alt = [](Qt::Key k) { return QKeySequence(Qt::ALT | k); };
        const QList<Expected> expected{
            {w.PXViewVisitor, "View", {alt(Qt::Key_V)}},
            {w.PXAddVisitor, "Add Visitor", {alt(Qt::Key_A)}},
            {w.PXDeleteVisitor, "Delete Visitor", {alt(Qt::Key_D)}},
            {w.PXCheckIn, "Check In", {alt(Qt::Key_I)}},
            {w.PXCheckOut, "Check Out", {alt(Qt::Key_O)}},
            {w.actCheckOutAll, "Check Out A&ll", {}},
            {w.actAllowVisitorToVisit, "Allow Visitor", {}},
            {w.actDisallowVisitor, "Disallow Visitor", {}},
            {w.actAllowInmateVisit, "Allow Visits", {}},
            {w.actDisallowInamteVisits, "Disallow Visits", {}},
            {w.actEditLogCommentOrInmateRestriction, "Edit Log Comment", {}},
            {w.actAddToWaitList, "&Add to Waiting List", {}},
            {w.actRemoveFromWaitList, "&Remove from Waiting List", {}},
            {w.actReports, "Reports", {}},
            {w.PXHelp, "Visitation Help", {alt(Qt::Key_H)}},
            {w.PXAbout, "About..", {}},
            {w.actFind, "&Find", {QKeySequence(Qt::Key_Space), alt(Qt::Key_F)}},
            {w.actSortByEntryDate, "By Entry Date", {}},
        };
        // Runs from the last page down to the first, so it ends on the inmates page, where the
        // grid that the pop-up checks below work on is in front.
        for (int page = 4; page >= 0; --page) {
            w.pgeInmatesAndAllVisitors->setCurrentIndex(page);
            for (const Expected &e : expected) {
                EXPECT_EQ(e.action->text(), QString::fromLatin1(e.caption));
                // The lists are compared in order, so for Find the space bar has to come before
                // Alt+F. The first entry is the one Qt treats as the primary shortcut.
                EXPECT_EQ(e.action->shortcuts(), e.keys) << e.caption;
                // The commands built follow the rows and rights (their own tests), Reports
                // the juvenile right; help, About and Find are always there, and so are the sort commands.
                if (QList<QAction *>{w.PXViewVisitor, w.PXAddVisitor, w.PXCheckIn, w.PXCheckOut, w.actCheckOutAll, w.PXDeleteVisitor,
                                     w.actAllowVisitorToVisit, w.actDisallowVisitor, w.actAllowInmateVisit, w.actDisallowInamteVisits,
                                     w.actEditLogCommentOrInmateRestriction, w.actAddToWaitList,
                                     w.actRemoveFromWaitList, w.actReports}
                        .contains(e.action))
                    continue;
                // Of the 18 commands in the table, 14 are skipped above. The other four are the
                // ones named here, so each has to be enabled on all five pages. A command added to
                // the table and not to the skip list is expected to be disabled.
                EXPECT_EQ(e.action->isEnabled(),
                          e.action == w.PXHelp || e.action == w.PXAbout || e.action == w.actSortByEntryDate || e.action == w.actFind)
                    << e.caption << " on page " << page;
            }
        }
        EXPECT_EQ(w.PXCloseMainForm->text(), QStringLiteral("Close"));
        EXPECT_EQ(w.PXCloseMainForm->shortcut(), alt(Qt::Key_C));
        EXPECT_TRUE(w.PXCloseMainForm->isEnabled());
        EXPECT_EQ(w.btnClose->text(), QStringLiteral("Exit"));
        EXPECT_TRUE(w.btnClose->isEnabled());
        // View follows the visitor row of the page (the desk's enabling rules).
        EXPECT_EQ(w.btnView->isEnabled(), w.PXViewVisitor->isEnabled());
        EXPECT_EQ(w.miExit->shortcut(), alt(Qt::Key_X));
        EXPECT_TRUE(w.PXChangeFacility->isEnabled()) << "the demo site has two facilities";
        EXPECT_TRUE(w.mnuOptions->menuAction()->isEnabled());
        // The Reports menu and its commands follow their own rules (tests/app/ReportsMenu_dbtest.cpp,
        // tests/app/DeskReports_dbtest.cpp).
        EXPECT_TRUE(w.mnuReports->menuAction()->isEnabled()) << "JPRICE sees juveniles (VIEWJUV FA)";
        EXPECT_TRUE(w.mnuExportInmatesGridData->menuAction()->isEnabled()) << "JPRICE sees juveniles (VIEWJUV FA)";
        QStringList popup;
        for (QAction *a : w.ppmAllowOrDisallowInmate->actions()) popup << a->text();
        // The empty string stands for the separator, whose text is empty.
        EXPECT_EQ(popup, (QStringList{QStringLiteral("Cancel Visitation Restriction (Allow Visits)"),
                                      QStringLiteral("Add Visitation Restriction (Disallow Visits)"), QString(),
                                      QStringLiteral("Inmate Record")}));
        EXPECT_EQ(w.PpmVisitorStatus->actions().size(), 6);
        // The keyboard opens a list's pop-up: Shift+F10 and the Menu key.
        for (const auto &[key, modifiers] : {std::pair{Qt::Key_F10, Qt::ShiftModifier}, std::pair{Qt::Key_Menu, Qt::NoModifier}}) {
            // Focus is set again for each key, and the pop-up is hidden after each check, so the
            // second key cannot pass on a menu the first one left open.
            w.dbgActiveInmates->setFocus();
            QTest::keyClick(w.dbgActiveInmates, key, modifiers);
            EXPECT_TRUE(w.ppmAllowOrDisallowInmate->isVisible()) << key;
            w.ppmAllowOrDisallowInmate->hide();
        }
        EXPECT_EQ(w.pmSort->actions().size(), 12);
        // Allow and Disallow (and the restriction commands) are in the menu as well as the pop-ups.
        QStringList visitors;
        for (QAction *a : w.mnuVisitors->actions()) visitors << a->text();
        for (const char *c : {"Allow Visitor", "Disallow Visitor", "Cancel Visitation Restriction (Allow Visits)",
                              "Add Visitation Restriction (Disallow Visits)"})
            EXPECT_TRUE(visitors.contains(QLatin1String(c))) << c;

        // Every key is bound once (F1 by the Help menu item alone), and the menu
        // titles' Alt letters are none of the desk's Alt commands.
        QMap<QKeySequence, int> bound;
        // Collects the letters already taken with Alt, both by the shortcuts of actions and by the
        // & letters of buttons, to compare them with the menu titles further down.
        QSet<QChar> altKeys;
        for (QAction *a : w.findChildren<QAction *>()) {
            // The search frames not shown keep their keys to themselves.
            if (a->shortcutContext() == Qt::WidgetShortcut || a->shortcutContext() == Qt::WidgetWithChildrenShortcut) continue;
            for (const QKeySequence &k : a->shortcuts()) {
                ++bound[k];
                // Looks at single key presses with Alt as the only modifier: Alt+V adds V, while
                // F1 or a key with Shift adds nothing.
                if (k.count() == 1 && k[0].keyboardModifiers() == Qt::AltModifier) altKeys << QChar(int(k[0].key())).toUpper();
            }
        }
        for (auto it = bound.cbegin(); it != bound.cend(); ++it) EXPECT_EQ(it.value(), 1) << it.key().toString().toStdString();
        // A key bound nowhere gives 0 here, so this also fails when F1 is absent, which the loop
        // above would not notice.
        EXPECT_EQ(bound.value(QKeySequence(Qt::Key_F1)), 1);
        for (QPushButton *b : w.findChildren<QPushButton *>()) {
            // The letter after the & is the button's Alt letter. The length check covers a text
            // that ends in &.
            const qsizetype amp = b->text().indexOf(u'&');
            if (amp >= 0 && amp + 1 < b->text().size()) altKeys << b->text().at(amp + 1).toUpper();
        }
        QStringList titles;
        for (QAction *a : w.menuBar()->actions()) {
            titles << a->text();
            const qsizetype amp = a->text().indexOf(u'&');
            EXPECT_GE(amp, 0) << a->text().toStdString() << " has an Alt letter";
            if (amp >= 0) {
                // In "Fil&e" the & is at index 3, so the letter is the E at index 4. The five
                // titles use E, W, T, R and P, and no command or button may use one of these with
                // Alt.
                EXPECT_FALSE(altKeys.contains(a->text().at(amp + 1).toUpper())) << a->text().toStdString();
            }
        }
        EXPECT_EQ(titles, (QStringList{"Fil&e", "Vie&w", "Op&tions", "&Reports", " Hel&p "}));
        return 0;
    });
    EXPECT_EQ(m_runs, 1);
}

// An officer who may not see juveniles in full finds the export menu disabled,
// and every disabled command of the menus says what would enable it.
TEST_F(DeskWindow, TheExportMenuNeedsFullJuvenileRights)
{
    // The user rights are changed over a connection of the test's own and before the start, so the
    // desk finds them when it signs the officer in.
    plat::Connection access;
    access.setConnectionString(TQvConfigInfo().GetConnectString(QStringLiteral("EMPMAST")));
    access.setPrivateSession(true);
    // Takes the Windows name from all users first, so that the one given it by the next statement
    // is the only user it can match.
    access.exec(QStringLiteral("UPDATE Users SET WindowsUserName = NULL, UseWindowsAuthentication = 0"));
    access.exec(QStringLiteral("UPDATE Users SET WindowsUserName = 'deskofficer', UseWindowsAuthentication = 1 "
                               "WHERE UserName = 'CMORGAN'"));
    m_facilities.answers = {QStringLiteral("MAIN")};
    start({}, [&](TfrmPXMainMenu &w) {
        // Makes sure the intended officer is signed in before his rights are tested. His check-in
        // level is FA, so the disabled export menu is not simply the mark of an account without
        // rights.
        EXPECT_EQ(dtmVisit->xsPXLoginName, QStringLiteral("CMORGAN"));
        EXPECT_EQ(dtmVisit->xsHMViewJuvenileInfoAccessLevel, QStringLiteral("XX"));
        EXPECT_EQ(dtmVisit->xsCheckInVisitorsAccess, QStringLiteral("FA"));
        EXPECT_EQ(w.EditInmateVisitRestrictionAccess(), QStringLiteral("LA"));
        EXPECT_FALSE(w.mnuExportInmatesGridData->menuAction()->isEnabled());
        EXPECT_EQ(w.mnuExportInmatesGridData->menuAction()->statusTip(),
                  QStringLiteral("Your access level does not allow full access to juvenile records, and so the export of the "
                                 "inmate list.")) << "a disabled command says what would enable it";
        QCoreApplication::processEvents();
        EXPECT_FALSE(w.mnuReports->menuAction()->isEnabled()) << "no Reports menu without the juvenile right";
        // Every command of the menus that is disabled says what would enable it.
        {
            QStringList silent;
            // A std::function, because the lambda has to call itself for submenus. Separators are
            // passed over, and a disabled submenu is still entered, so its own commands need their
            // reasons too.
            std::function<void(const QList<QAction *> &)> walk = [&](const QList<QAction *> &items) {
                for (QAction *a : items) {
                    if (a->isSeparator()) continue;
                    if (!a->isEnabled() && a->statusTip().isEmpty()) silent << a->text();
                    if (a->menu()) walk(a->menu()->actions());
                }
            };
            walk(w.menuBar()->actions());
            EXPECT_TRUE(silent.isEmpty()) << "disabled without a reason: " << silent.join(QStringLiteral(" | ")).toStdString();
        }
        return 0;
    });
    EXPECT_EQ(m_runs, 1);
}

// The released inmates of the facility, never more than the first 1000, and back.
TEST_F(DeskWindow, ReleasedInmatesAreListedUpTo1000)
{
    // The recursive query counts from 1 to 1100, as the last step is taken from 1099, and adds
    // that many released bookings with distinct numbers and keys. This puts the facility over the
    // limit of 1000.
    m_jail.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1100) "
                               "INSERT INTO HMHISTO (BOOKNO, VORNID, LNAME, FNAME, FACICODE, UNIQUEKEY) "
                               "SELECT 'R' || i, 'P' || i, 'RELEASED', 'NUMBER' || i, 'MAIN', 'RELEASEDKEY' || i FROM n"));
    // With 1000 rows or fewer the limit would not show, and the test would prove nothing about it.
    ASSERT_GT(count(QStringLiteral("SELECT COUNT(*) FROM HMHISTO WHERE FACICODE = 'MAIN'")), 1000);
    m_facilities.answers = {QStringLiteral("MAIN")};
    start({}, [&](TfrmPXMainMenu &w) {
        TdtmVisit &v = *dtmVisit;
        // The number of current inmates is kept to check that the same list returns at the end.
        const int current = rowsShown(w.dbgActiveInmates);
        // The inmate search runs on the released inmates and says where it stopped.
        m_prompt.acknowledge();
        // The answer to the message is set before the click, because the search runs and reports
        // its limit while click() is still at work.
        w.rbReleasedInmates->click();
        EXPECT_EQ(m_prompt.last().text, QStringLiteral("Requested search was limited to the first 1000 matches.\n\t     Please be more specific."));
        EXPECT_FALSE(w.ActiveInmatesSelected());
        EXPECT_EQ(w.dbgActiveInmates->dataSet(), v.qryJailHistory);
        EXPECT_EQ(v.xtTableInUse.data(), v.qryJailHistory);
        EXPECT_EQ(rowsShown(w.dbgActiveInmates), 1000);
        EXPECT_EQ(distinct(*v.qryJailHistory, QStringLiteral("FACICODE")), QSet<QString>{QStringLiteral("MAIN")});
        EXPECT_EQ(w.lblYouAreLookingTO->text(), QStringLiteral("Currently Viewing Released Inmates (Results Limited To 1000)"));
        EXPECT_FALSE(w.tmrVisitorsAndInmates->isActive());
        // The visitors and the restrictions follow the released booking shown,
        // also after a visit to another page.
        auto followsReleased = [&] {
            // Compares the values bound to the two queries instead of their rows. The released
            // bookings added above have no visitors or restrictions, so row counts could not tell
            // one booking from another.
            const QString bookNo = v.qryJailHistory->fieldByName(QStringLiteral("BOOKNO")).asString();
            EXPECT_EQ(v.qryFilteredVisit->params().find(QStringLiteral("INM_BOOKNO"))->value.toString(), bookNo);
            EXPECT_EQ(dtmHoldmark->qryHMVisitRestrictionLog->params().find(QStringLiteral("BookNo"))->value.toString(), bookNo);
        };
        followsReleased();
        // Moves off the first record. That shows the queries follow a move, and that the trip to
        // another page below returns to record 5 instead of starting over.
        v.qryJailHistory->setRecNo(5);
        followsReleased();
        w.pgeInmatesAndAllVisitors->setCurrentIndex(TfrmPXMainMenu::pgAllVisitors);
        w.pgeInmatesAndAllVisitors->setCurrentIndex(TfrmPXMainMenu::pgInmates);
        EXPECT_EQ(v.qryJailHistory->recNo(), 5);
        followsReleased();

        w.rbAllActiveInmates->click();
        EXPECT_TRUE(w.ActiveInmatesSelected());
        EXPECT_EQ(w.dbgActiveInmates->dataSet(), v.tblHoldmark);
        EXPECT_EQ(rowsShown(w.dbgActiveInmates), current);
        EXPECT_EQ(w.lblYouAreLookingTO->text(), QStringLiteral("Currently Viewing Active Inmates"));
        // Back on the active inmates, the visitor query has to be bound to the current booking
        // again and no longer to the released one.
        EXPECT_EQ(v.qryFilteredVisit->params().find(QStringLiteral("INM_BOOKNO"))->value.toString(),
                  v.tblHoldmark->fieldByName(QStringLiteral("BOOKNO")).asString());
        return 0;
    });
}

// Change Facility moves every list to the new facility; cancelled, nothing moves.
TEST_F(DeskWindow, ChangeFacilityReloadsEveryList)
{
    m_facilities.answers = {QStringLiteral("MAIN")};
    start({}, [&](TfrmPXMainMenu &w) {
        TdtmVisit &v = *dtmVisit;
        EXPECT_TRUE(w.PXChangeFacility->isEnabled());
        // Released inmates and the all visitors page are chosen first, so the change of facility
        // is tested away from the starting state. Both choices are expected to survive it.
        w.rbReleasedInmates->click();
        w.pgeInmatesAndAllVisitors->setCurrentIndex(TfrmPXMainMenu::pgAllVisitors);

        // An empty answer stands for a cancelled choice, after which the facility and the window
        // title have to be the old ones.
        m_facilities.answers = {QString()};
        w.PXChangeFacility->trigger();
        EXPECT_EQ(v.xsFACICODE, QStringLiteral("MAIN"));
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Parlane Visitors [ MAIN - Main Jail ]"));

        m_facilities.answers = {QStringLiteral("ANNEX")};
        w.PXChangeFacility->trigger();
        const QSet<QString> annex{QStringLiteral("ANNEX")};
        EXPECT_EQ(v.xsFACICODE, QStringLiteral("ANNEX"));
        EXPECT_EQ(v.xsFACIUKey, text(QStringLiteral("SELECT UNIQUEKEY FROM CFGFACI WHERE FACILITYID = 'ANNEX'")));
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Parlane Visitors [ ANNEX - North Annex ]"));
        // The progress window has to be gone once the change is done.
        EXPECT_TRUE(frmJail_Progress.isNull());
        // The page's visitor list...
        EXPECT_EQ(w.dbgrdVisitors2->dataSet(), v.qryAllVisitors);
        // The visitor list is reloaded and not merely emptied: it has rows, and all of them belong
        // to the new facility.
        EXPECT_GT(v.qryAllVisitors->recordCount(), 0);
        EXPECT_EQ(distinct(*v.qryAllVisitors, QStringLiteral("FACICODE")), annex);
        // ... the current and released inmates...
        EXPECT_EQ(v.tblHoldmark->recordCount(), count(QStringLiteral("SELECT COUNT(*) FROM HOLDMARK WHERE FACICODE = 'ANNEX'")));
        EXPECT_EQ(distinct(*v.tblHoldmark, QStringLiteral("FACICODE")), annex);
        EXPECT_EQ(distinct(*v.qryJailHistory, QStringLiteral("FACICODE")), annex);
        EXPECT_EQ(w.dbgActiveInmates->dataSet(), v.qryJailHistory);
        // ... the currently visiting and the waiting list.
        EXPECT_EQ(v.qryCurrentlyVisiting->recordCount(), openVisits(QStringLiteral("ANNEX")));
        EXPECT_EQ(w.pgeInmatesAndAllVisitors->tabText(TfrmPXMainMenu::pgWaitingList),
                  QStringLiteral("Waiting List [ %1 ]").arg(waiting(QStringLiteral("ANNEX"))));

        w.pgeInmatesAndAllVisitors->setCurrentIndex(TfrmPXMainMenu::pgBanVisitors);
        // Takes the new facility out of the set and expects nothing to be left. A facility without
        // banned visitors passes as well, which a direct comparison with the set would refuse.
        EXPECT_EQ(distinct(*v.qryBanVisitors, QStringLiteral("FACICODE")) - annex, QSet<QString>{});
        w.pgeInmatesAndAllVisitors->setCurrentIndex(TfrmPXMainMenu::pgInmates);
        // The released inmates are still the ones shown, so the visitors have to follow the new
        // facility's released booking and not its active one.
        EXPECT_EQ(v.qryFilteredVisit->params().find(QStringLiteral("INM_BOOKNO"))->value.toString(),
                  v.qryJailHistory->fieldByName(QStringLiteral("BOOKNO")).asString());
        return 0;
    });
    EXPECT_EQ(m_facilities.asked.value(1).caption, QStringLiteral("Select Your Facility"));
}

} // namespace

namespace {
// Notes each file the help asks to open instead of starting a program for it, so the test can
// compare paths and nothing appears on the screen.
class HelpViewer : public plat::DocumentViewer {
public:
    QStringList opened;
    qint64 open(const QString &fileName) override
    {
        opened << fileName;
        return 0;
    }
};
} // namespace

// The Help menu shows the contents of the desk's help, from the help folder
// of the settings file (a missing help is named in an error); F1 shows the
// page of the list page in front. Every page the desk names is installed, and
// every link between the pages leads to one.
TEST_F(DeskWindow, F1OpensThePageOfTheScreenInUse)
{
    const QDir pages(QStringLiteral(PARLANE_HELP_PAGES_DIR));
    for (int page = 0; page < 5; ++page)
        EXPECT_TRUE(pages.exists(TPXDeskHelp::PageTopic(page) + QStringLiteral(".html"))) << page;
    for (const char *topic : {TPXDeskHelp::kRestrictions, TPXDeskHelp::kReports})
        EXPECT_TRUE(pages.exists(QLatin1String(topic) + QStringLiteral(".html"))) << topic;
    // Captures the target of a link without a # part: href="a.html" gives a.html, while
    // href="#top" and href="a.html#top" do not match at all.
    static const QRegularExpression link(QStringLiteral("href=\"([^\"#]+)\""));
    for (const QString &name : pages.entryList({QStringLiteral("*.html")})) {
        QFile f(pages.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(f.readAll());
        EXPECT_TRUE(html.contains(QStringLiteral("<title>"))) << name.toStdString();
        for (auto it = link.globalMatch(html); it.hasNext();) {
            const QString target = it.next().captured(1);
            // The target is looked up as a file in the pages folder, so a link to a place outside
            // the help would fail here as well.
            EXPECT_TRUE(pages.exists(target)) << name.toStdString() << " links to " << target.toStdString();
        }
    }
    // The contents reach every page, the booking side's too, link by link.
    {
        // Follows the links from the contents page outward. The list is both the work queue and
        // the record of what was seen: each page is added once, so pages that link to each other
        // do not loop for ever.
        QStringList reached{QStringLiteral("Belvatori_Visit.html")};
        // Goes by index because the list grows while it is read, which could invalidate an
        // iterator.
        for (qsizetype i = 0; i < reached.size(); ++i) {
            QFile f(pages.filePath(reached.at(i)));
            if (!f.open(QIODevice::ReadOnly)) continue;
            const QString html = QString::fromUtf8(f.readAll());
            for (auto it = link.globalMatch(html); it.hasNext();) {
                const QString target = it.next().captured(1);
                if (target.endsWith(QLatin1String(".html")) && !reached.contains(target)) reached << target;
            }
        }
        for (const QString &name : pages.entryList({QStringLiteral("*.html")}))
            EXPECT_TRUE(reached.contains(name)) << name.toStdString() << " is reached from no page of the contents";
    }

    m_facilities.answers = {QStringLiteral("MAIN")};
    HelpViewer viewer;
    // The recorder is a local variable, so it has to be taken out again at the end of the test,
    // before it is destroyed. The help is started after it and ended before it is removed.
    plat::DocumentViewer::setCurrent(&viewer);
    InitHtmlHelp();
    start({}, [&](TfrmPXMainMenu &w) {
        const QString folder = dtmVisit->QvConfigInfo->HelpFilePath();
        EXPECT_FALSE(folder.isEmpty());
        // The file name is joined to the folder without a slash, so the folder from the settings
        // has to end in one. The desk asks for a .chm file; once the pages are installed, the
        // .html page of the same name is what opens.
        const QString help = QFileInfo(folder + QStringLiteral("Belvatori_Visit.chm")).absoluteFilePath();
        // The first request comes before the pages are copied, on purpose: it has to end in the
        // error that names the file, and the message needs its answer beforehand.
        m_prompt.acknowledge();
        w.PXHelp->trigger();
        EXPECT_EQ(m_prompt.last().text, QStringLiteral("Help file '") + help + QStringLiteral("' not found."));

        // The pages as installed.
        QDir().mkpath(folder);
        // QFile::copy does not overwrite, so a file already in the folder would be left as it is.
        for (const QString &name : pages.entryList({QStringLiteral("*.html"), QStringLiteral("*.css")}))
            QFile::copy(pages.filePath(name), folder + name);
        w.PXHelp->trigger();
        EXPECT_EQ(viewer.opened.value(0), QFileInfo(folder + QStringLiteral("Belvatori_Visit.html")).absoluteFilePath());

        // One list for each page, in the order of the page numbers, because the loop uses the same
        // index for both.
        const QList<QWidget *> inFront = {w.dbgActiveInmates, w.dbgrdVisitors2, w.dbgrdBanVisitors, w.dbgCurrentlyVisiting,
                                          w.dbgWaitingList};
        for (int page = 0; page < 5; ++page) {
            w.pgeInmatesAndAllVisitors->setCurrentIndex(page);
            // Emptied before each key, so the comparison shows that this one press opened exactly
            // one page.
            viewer.opened.clear();
            inFront.at(page)->setFocus();
            QTest::keyClick(inFront.at(page), Qt::Key_F1);
            EXPECT_EQ(viewer.opened, QStringList{QFileInfo(folder + TPXDeskHelp::PageTopic(page) + QStringLiteral(".html")).absoluteFilePath()})
                << page;
            // Outside the pages the page in front counts.
            viewer.opened.clear();
            QTest::keyClick(w.btnFind, Qt::Key_F1);
            EXPECT_EQ(viewer.opened.size(), 1);
            EXPECT_TRUE(viewer.opened.value(0).endsWith(TPXDeskHelp::PageTopic(page) + QStringLiteral(".html"))) << page;
        }
        // A dialog of the desk opens its own page, whatever page is in front.
        {
            // Shown with show() and not run as a modal dialog, so the test keeps control and can
            // send the key itself. The block ends the dialog's life before the main window's.
            TfrmSelectBooth booth(&w, nullptr);
            booth.show();
            // The dialog is made the active window so that the field can take the focus. The
            // waiting list is still in front on the desk, so its page would open if the dialog did
            // not name its own.
            QApplication::setActiveWindow(&booth);
            booth.dblcBooth->setFocus();
            viewer.opened.clear();
            QTest::keyClick(booth.dblcBooth, Qt::Key_F1);
            EXPECT_EQ(viewer.opened, QStringList{QFileInfo(folder + QStringLiteral("select-booth.html")).absoluteFilePath()});
        }
        return 0;
    });
    // Undoes the set-up in reverse order, while the recorder still exists.
    DoneHtmlHelp();
    plat::DocumentViewer::setCurrent(nullptr);
}
