/*
 * Runs the main window on the demo site and compares what its search bars find with plain SQL
 * asked of the same database. The search tests work out their expected rows, hand start() a body
 * that fills the fields and applies the search, and then read the datasets of dtmVisit. Refresh
 * and blink ticks are called directly, so no test waits for a timer. Checks that hang on focus
 * need the window shown and active, and settle() between the focus change and the check.
 */
#include "database/mksite/DemoAliases.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvUniqueID.h"
#include "foundation/faSavedSearches.h"
#include "platform/db/DbError.h"
#include "tests/app/DeskSite.h"
#include "visitation/desk/PXDeskPanels.h"
#include "visitation/desk/PXDeskRefresh.h"
#include "visitation/desk/PXGridLook.h"
#include "visitation/dmVisit.h"
#include "visitation/desk/faPXInmateSearch.h"
#include "visitation/desk/faPXVisitingSearch.h"
#include "visitation/desk/faPXVisitorSearch.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>

// The desk's search bars on the demo site: name, soundex and AKA searches,
// the visitor search's limit, the cell-number edit, dorms and pods and saved
// searches; the panels, Find and the re-reads of the lists.
namespace {

using desktest::DeskSite;

using testsupport::p;

// Neither side of a comparison need come in a fixed order, so both are sorted. Duplicates stay in,
// and a row found twice still makes the lists differ.
QStringList sorted(QStringList l)
{
    l.sort();
    return l;
}

// Walks the dataset itself and leaves it at its end, so a caller that needs the current row must
// read it beforehand. Values are trimmed as in column(), so padding cannot make equal keys differ.
QStringList valuesOf(plat::Dataset &ds, const QString &field)
{
    QStringList out;
    for (ds.first(); !ds.eof(); ds.next()) out << ds.fieldByName(field).asString().trimmed();
    return out;
}

// Adds to the desk fixture the facility MAIN, notices that need no queued answer, and helpers for
// the expected side of a comparison.
class DeskSearch : public DeskSite {
protected:
    void SetUp() override
    {
        DeskSite::SetUp();
        m_facilities.answers = {QStringLiteral("MAIN")};
        // Notices are acknowledged without an entry queued for each. They are still recorded,
        // which the re-read test relies on when it counts the calls.
        m_prompt.setAcknowledgeNotices(true);
    }
    // Gives the first column of the result, one entry per row, in the order the query returns
    // them.
    QStringList column(const QString &sql, const plat::ParamList &params = {})
    {
        QStringList out;
        QSqlQuery q = m_jail.exec(sql, params);
        while (q.next()) out << q.value(0).toString().trimmed();
        return out;
    }
    // Lets queued focus handlers run.
    static void settle()
    {
        // Handlers run in one round may post further events; the extra rounds give those a turn
        // too.
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
};

// A partial last name finds the facility's inmates whose name starts with it;
// soundex finds those that sound alike; with "Include AKAs" the names an
// inmate has gone by count too.
TEST_F(DeskSearch, InmateNamesFindTheirRowsPartlyBySoundAndByAlias)
{
    // MIN picks a name that surely exists and is the same on each run. Its first three letters
    // serve as the partial name: ADAMS would give ADA, searched as ADA%.
    const QString someone = text(QStringLiteral("SELECT MIN(LNAME) FROM HOLDMARK WHERE FACICODE = 'MAIN'"));
    const QString prefix = someone.left(3);
    const QStringList partial = column(QStringLiteral("SELECT BOOKNO FROM HOLDMARK WHERE FACICODE = 'MAIN' AND LNAME LIKE :L"),
                                       p(QStringLiteral("L"), prefix + QStringLiteral("%")));
    const QStringList alike = column(QStringLiteral("SELECT BOOKNO FROM HOLDMARK WHERE FACICODE = 'MAIN' AND SOUNDEX(LNAME) = SOUNDEX(:L)"),
                                     p(QStringLiteral("L"), someone));
    // The alias comes from the list the demo data offers, so the test need not repeat a name of
    // its own.
    const QString alias = parlane::demoAliasLastNames().first();
    const QStringList aliased = column(QStringLiteral("SELECT H.BOOKNO FROM HOLDMARK H JOIN MNI_AKA A ON A.VORNID = H.VORNID "
                                                      "WHERE H.FACICODE = 'MAIN' AND A.LNAME = :L"),
                                       p(QStringLiteral("L"), alias));
    // With an empty expected list a search that finds nothing would pass, so the test stops here
    // instead.
    ASSERT_FALSE(partial.isEmpty());
    ASSERT_FALSE(aliased.isEmpty()) << "the demo site gives some inmates of MAIN the alias " << alias.toStdString();
    start({}, [&](TfrmPXMainMenu &w) {
        TfraPXInmateSearch &s = *w.Panels()->fraPXInmateSearch;
        TdtmVisit &v = *dtmVisit;
        EXPECT_FALSE(s.isHidden());
        s.edtLastName->setText(prefix.toLower());
        EXPECT_EQ(s.edtLastName->text(), prefix.toUpper()) << "search edits are upper case";
        s.actApplyExecute();
        EXPECT_EQ(sorted(valuesOf(*v.tblHoldmark, QStringLiteral("BOOKNO"))), sorted(partial));
        EXPECT_EQ(s.lblResultCount->text(), QString::number(partial.size()));

        s.edtLastName->setText(someone);
        // click() toggles the box: this one switches soundex on, and the one after the next search
        // switches it off again before the alias is tried.
        s.ckSoundex->click();
        s.actApplyExecute();
        EXPECT_EQ(sorted(valuesOf(*v.tblHoldmark, QStringLiteral("BOOKNO"))), sorted(alike));

        s.ckSoundex->click();
        s.edtLastName->setText(alias);
        s.actApplyExecute();
        // Zero rows here show that the rows found after the next click come through the alias
        // alone.
        EXPECT_EQ(v.tblHoldmark->recordCount(), 0) << "nobody bears the alias as his own name";
        s.ckIncludeAKAs->click();
        s.actApplyExecute();
        EXPECT_EQ(sorted(valuesOf(*v.tblHoldmark, QStringLiteral("BOOKNO"))), sorted(aliased));
        return 0;
    });
}

// Enter in a search field searches as F8 does; the counter beside the
// buttons tells the rows of the list shown, however the list was read.
TEST_F(DeskSearch, EnterSearchesAndTheCountFollowsTheList)
{
    const QString someone = text(QStringLiteral("SELECT MIN(LNAME) FROM HOLDMARK WHERE FACICODE = 'MAIN'"));
    // Built with the same trailing % as a partial search, so longer names that begin with this one
    // are counted as well.
    const int named = count(QStringLiteral("SELECT COUNT(*) FROM HOLDMARK WHERE FACICODE = 'MAIN' AND LNAME LIKE :L"),
                            p(QStringLiteral("L"), someone + QStringLiteral("%")));
    start({}, [&](TfrmPXMainMenu &w) {
        TfraPXInmateSearch &s = *w.Panels()->fraPXInmateSearch;
        TdtmVisit &v = *dtmVisit;
        // The count is right before any search was applied, so it cannot hang on the Apply command
        // alone.
        EXPECT_EQ(s.lblResultCount->text(), QString::number(v.tblHoldmark->recordCount())) << "the list as it opened";
        s.edtLastName->setFocus();
        // The name is typed key by key and Return goes to the edit itself; no action is called, so
        // the search must come from the key.
        QTest::keyClicks(s.edtLastName, someone);
        QTest::keyClick(s.edtLastName, Qt::Key_Return);
        EXPECT_EQ(v.tblHoldmark->recordCount(), named);
        EXPECT_EQ(s.lblResultCount->text(), QString::number(named));

        // Here the lists are read by changing the page, not by a search, and each page has its own
        // counter in the frame SearchFrameOf gives.
        for (const int page : {TfrmPXMainMenu::pgCurrentlyVisiting, TfrmPXMainMenu::pgWaitingList}) {
            w.pgeInmatesAndAllVisitors->setCurrentIndex(page);
            settle();
            // The casts give both branches of the conditional one pointer type.
            const plat::Dataset *list = page == TfrmPXMainMenu::pgWaitingList ? static_cast<plat::Dataset *>(v.qryWaitingList)
                                                                              : static_cast<plat::Dataset *>(v.qryCurrentlyVisiting);
            // Without rows the label check would compare 0 with 0 and prove little.
            EXPECT_GT(list->recordCount(), 0) << "the demo site has visits and waiting visitors";
            EXPECT_EQ(w.Panels()->SearchFrameOf(page)->lblResultCount->text(), QString::number(list->recordCount())) << page;
        }
        return 0;
    });
}

// The visitor search opens empty and reads at most 1000 rows; the
// currently-visiting search with only a visitor's middle name looks at the
// visitor and not at the inmate.
TEST_F(DeskSearch, VisitorSearchIsLimitedAndVisitingSearchTellsVisitorFromInmate)
{
    // The join leaves out visitors whose inmate's booking number is not in the view, so the
    // expected number counts just those with a matching inmate.
    const int visitors = count(QStringLiteral("SELECT COUNT(*) FROM HMVISIT V JOIN Holdmark_HMHisto_View J ON J.BOOKNO = V.INM_BOOKNO "
                                              "WHERE V.FACICODE = 'MAIN'"));
    start({}, [&](TfrmPXMainMenu &w) {
        TdtmVisit &v = *dtmVisit;
        TfraPXVisitorSearch &s = *w.Panels()->fraPXVisitorSearch;
        EXPECT_EQ(s.FilterList()->ResultsLimit, 1000);
        w.pgeInmatesAndAllVisitors->setCurrentIndex(TfrmPXMainMenu::pgAllVisitors);
        EXPECT_FALSE(s.isHidden());
        EXPECT_TRUE(w.Panels()->fraPXInmateSearch->isHidden());
        // With 300 visitors the list holds 300, with 1500 it holds 1000; the minimum makes the
        // check fit a demo site of either size.
        EXPECT_EQ(v.qryAllVisitors->recordCount(), std::min(visitors, 1000));
        EXPECT_LE(v.qryAllVisitors->recordCount(), 1000);
        s.edtLastName->setText(QStringLiteral("ZZZNOBODY"));
        s.actApplyExecute();
        EXPECT_EQ(v.qryAllVisitors->recordCount(), 0);

        // Banned visitors: the same bar on the banned list.
        w.pgeInmatesAndAllVisitors->setCurrentIndex(TfrmPXMainMenu::pgBanVisitors);
        // The page change points the one visitor frame at another dataset, so what the frame
        // searches depends on the page in front.
        EXPECT_EQ(s.DataSet(), v.qryBanVisitors);

        w.pgeInmatesAndAllVisitors->setCurrentIndex(TfrmPXMainMenu::pgCurrentlyVisiting);
        TfraPXVisitingSearch &visiting = *w.Panels()->fraPXVisitingSearch;
        EXPECT_FALSE(visiting.isHidden());
        const QString middle = text(QStringLiteral("SELECT MIN(V.VMNAME) FROM HMVSTLOG V JOIN HOLDMARK H ON H.BOOKNO = V.BOOKNO "
                                                   "WHERE V.COMPLETED = 0 AND H.FACICODE = 'MAIN' AND V.VMNAME <> ''"));
        // With no visitor's middle name to search for, the rest has nothing to compare and the
        // body ends here.
        if (middle.isEmpty()) return 0;
        // The second tab holds the visitor's fields; it is brought to the front before its edit is
        // filled.
        visiting.pcSearch->setCurrentIndex(1);
        visiting.edtVisitorMiddleName->setText(middle);
        visiting.actApplyExecute();
        // The condition names the visitor's middle name and no inmate column. A search that looked
        // at the inmate's middle name instead would bring other rows and fail the comparison.
        const QStringList expected = column(QStringLiteral("SELECT V.UNIQUEKEY FROM HMVSTLOG V JOIN HOLDMARK H ON H.BOOKNO = V.BOOKNO "
                                                           "WHERE V.COMPLETED = 0 AND H.FACICODE = 'MAIN' AND V.VMNAME LIKE :M"),
                                            p(QStringLiteral("M"), middle + QStringLiteral("%")));
        EXPECT_EQ(sorted(valuesOf(*v.qryCurrentlyVisiting, QStringLiteral("UNIQUEKEY"))), sorted(expected));
        return 0;
    });
}

// The empty cell-number edit shows the facility code and four stars, the
// stars selected; left unchanged it is empty again. A dorm limits the pods;
// without one there are none.
TEST_F(DeskSearch, CellNumberEditAndDormPods)
{
    const QString dorm = text(QStringLiteral("SELECT MIN(DORMCODE) FROM CFGDORMS WHERE FACILITYID = 'MAIN'"));
    // DISTINCT and ORDER BY matter here: the box's entries are compared with this list as they
    // stand, unsorted, so each pod must come once and in this order.
    const QStringList pods = column(QStringLiteral("SELECT DISTINCT POD FROM CFGCELL WHERE FACILITYID = 'MAIN' AND DORMCODE = :D "
                                                   "AND POD IS NOT NULL ORDER BY POD"),
                                    p(QStringLiteral("D"), dorm));
    ASSERT_FALSE(pods.isEmpty());
    start({}, [&](TfrmPXMainMenu &w) {
        TfraPXInmateSearch &s = *w.Panels()->fraPXInmateSearch;
        // Focus events reach the edit when its window is shown and active, and the pattern appears
        // in answer to them.
        w.show();
        w.activateWindow();
        s.pcSearch->setCurrentIndex(3);
        s.edtCellNo->setFocus();
        settle();
        EXPECT_EQ(s.edtCellNo->text(), QStringLiteral("MAIN****"));
        EXPECT_EQ(s.edtCellNo->selectedText(), QStringLiteral("****"));
        // MAIN takes positions 0 to 3, so the selection starts at 4. The first key typed replaces
        // the stars and leaves the facility code standing.
        EXPECT_EQ(s.edtCellNo->selectionStart(), 4);
        // Moving the focus to the grid makes the edit drop its unchanged pattern. If it stayed, it
        // could act as a criterion in the pod search below.
        w.dbgActiveInmates->setFocus();
        settle();
        EXPECT_EQ(s.edtCellNo->text(), QString());

        // Skips the blank entry, so that an empty list means no pod is offered.
        const auto podsOffered = [&] {
            QStringList out;
            for (int i = 0; i < s.wdlcPod->count(); ++i)
                if (!s.wdlcPod->itemText(i).isEmpty()) out << s.wdlcPod->itemText(i);
            return out;
        };
        EXPECT_TRUE(podsOffered().isEmpty()) << "no dorm, no pods";
        // The dorm is found by the code stored with the entry, whatever text the box shows for it.
        s.wdlcDorm->setCurrentIndex(s.wdlcDorm->findData(dorm));
        EXPECT_EQ(podsOffered(), pods);
        // Entry 0 is the blank one, so index 1 is pods.first(), the pod the SQL below asks for.
        s.wdlcPod->setCurrentIndex(1);
        s.actApplyExecute();
        const QStringList inPod = column(QStringLiteral("SELECT H.BOOKNO FROM HOLDMARK H JOIN CFGCELL C ON C.CELLKEY = H.CELLKEY "
                                                        "WHERE H.FACICODE = 'MAIN' AND C.DORMCODE = :D AND C.POD = :P"),
                                         {{QStringLiteral("D"), dorm}, {QStringLiteral("P"), pods.first()}});
        EXPECT_EQ(sorted(valuesOf(*dtmVisit->tblHoldmark, QStringLiteral("BOOKNO"))), sorted(inPod));
        // Back to the entry without a dorm: the pods filled in for the earlier choice must go
        // again.
        s.wdlcDorm->setCurrentIndex(0);
        EXPECT_TRUE(podsOffered().isEmpty());
        return 0;
    });
}

// A saved search keeps its criteria: opened later it restores them and the result.
TEST_F(DeskSearch, ASavedSearchRestoresCriteriaAndResult)
{
    const QString someone = text(QStringLiteral("SELECT MIN(LNAME) FROM HOLDMARK WHERE FACICODE = 'MAIN'"));
    start({}, [&](TfrmPXMainMenu &w) {
        TfraPXInmateSearch &s = *w.Panels()->fraPXInmateSearch;
        TfraSavedSearches &saved = *w.Panels()->fraInmateSavedSearches;
        TdtmVisit &v = *dtmVisit;
        EXPECT_EQ(saved.gbSavedSearches->title(), QStringLiteral("Inmate Saved Searches"));
        EXPECT_EQ(saved.ProgramName(), QStringLiteral("PXINMATE"));
        s.edtLastName->setText(someone);
        s.actApplyExecute();
        // Kept in the list's own order; the reopened search is compared without sorting, so it
        // must bring the same rows in the same order.
        const QStringList found = valuesOf(*v.tblHoldmark, QStringLiteral("BOOKNO"));
        s.actSaveExecute();
        // An ASSERT returns without a value and would not compile in a body that returns int, so
        // the failure is added by hand. Going on would read item 0 of an empty list.
        if (saved.lvSavedSearches->count() != 1) {
            ADD_FAILURE() << "the search was not saved";
            return 0;
        }
        EXPECT_EQ(saved.lvSavedSearches->item(0)->text(), QStringLiteral("Search 1"));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SavedSearches WHERE ProgramName = 'PXINMATE'")), 1);

        // Clearing the fields does not yet read the list; the search applied next does. The larger
        // count then proves that both criteria and result are gone before the saved search is
        // opened.
        s.ClearAll();
        s.actApplyExecute();
        EXPECT_GT(v.tblHoldmark->recordCount(), found.size());
        w.Panels()->SetSearchBarVisible(false);
        // The open command works on the current entry, so the row is chosen first.
        saved.lvSavedSearches->setCurrentRow(0);
        saved.miSavedSearchOpenClick();
        EXPECT_TRUE(w.SearchBarVisible()) << "opening a saved search shows the search bar";
        EXPECT_EQ(s.edtLastName->text(), someone);
        EXPECT_EQ(valuesOf(*v.tblHoldmark, QStringLiteral("BOOKNO")), found);
        // Writes a picture of the window when the variable names a path; unset, it does nothing.
        if (const QString shot = qEnvironmentVariable("PARLANE_DESK_SEARCH_SCREENSHOT"); !shot.isEmpty()) w.grab().save(shot);
        return 0;
    });
}

// The View menu's captions follow the panels; Space runs Find outside the
// search panels and types a blank inside them.
TEST_F(DeskSearch, PanelsAndFind)
{
    start({}, [&](TfrmPXMainMenu &w) {
        // Ties a menu item to the setter and getter of its panel, with the caption for either
        // state. A caption names what the next click does, so a visible panel reads "Hide".
        struct Panel {
            QAction *item;
            std::function<void(bool)> set;
            std::function<bool()> get;
            const char *shown, *hidden;
        };
        TPXDeskPanels &panels = *w.Panels();
        const QList<Panel> list = {
            {w.miShowHideSearchBar, [&](bool b) { panels.SetSearchBarVisible(b); }, [&] { return w.SearchBarVisible(); },
             "Hide &Search Bar", "Show &Search Bar"},
            {w.miShowHideSavedSearches, [&](bool b) { panels.SetSavedSearchesVisible(b); }, [&] { return w.SavedSearchesVisible(); },
             "Hide Saved Sea&rches", "Show Saved Sea&rches"},
            {w.miShowHideInmateVisitors, [&](bool b) { panels.SetInmateVisitorsVisible(b); }, [&] { return w.InmateVisitorsVisible(); },
             "Hide &Inmate Visitors", "Show &Inmate Visitors"},
        };
        // A round hides the panel through the menu and shows it again through the setter, so the
        // caption must follow both ways, and the next round starts with everything shown.
        for (const Panel &panel : list) {
            EXPECT_EQ(panel.item->text(), QLatin1String(panel.shown));
            EXPECT_TRUE(panel.item->isEnabled());
            panel.item->trigger();
            EXPECT_FALSE(panel.get());
            EXPECT_EQ(panel.item->text(), QLatin1String(panel.hidden));
            panel.set(true);
            EXPECT_EQ(panel.item->text(), QLatin1String(panel.shown));
        }
        // isVisibleTo asks whether the bar would show along with its window; isVisible would be
        // false while the window itself is not shown.
        EXPECT_TRUE(w.gbSearch->isVisibleTo(&w));
        // The detail area collapsed by hand: its caption follows.
        w.SplitInmateVisitors->setSizes({w.SplitInmateVisitors->height(), 0});
        // setSizes does not emit the signal a dragged splitter does, so the handler is called by
        // hand.
        panels.SplitInmateVisitorsChange();
        EXPECT_EQ(w.miShowHideInmateVisitors->text(), QStringLiteral("Show &Inmate Visitors"));
        panels.SetInmateVisitorsVisible(true);

        w.show();
        w.activateWindow();
        w.dbgActiveInmates->setFocus();
        settle();
        EXPECT_TRUE(w.actFind->shortcuts().contains(QKeySequence(Qt::Key_Space)));
        TfraPXInmateSearch &s = *panels.fraPXInmateSearch;
        s.edtLastName->setFocus();
        settle();
        EXPECT_FALSE(w.actFind->shortcuts().contains(QKeySequence(Qt::Key_Space))) << "a blank in a search field is a blank";
        EXPECT_TRUE(w.actFind->shortcuts().contains(QKeySequence(Qt::ALT | Qt::Key_F)));
        w.dbgActiveInmates->setFocus();
        settle();
        // The whole list is compared, order included: Space comes back as the first shortcut and
        // Alt+F is not doubled by the focus going to and fro.
        EXPECT_EQ(w.actFind->shortcuts(), (QList<QKeySequence>{QKeySequence(Qt::Key_Space), QKeySequence(Qt::ALT | Qt::Key_F)}));

        // Space in a search field types a blank; in the inmate grid it runs Find.
        s.edtLastName->setFocus();
        settle();
        QTest::keyClick(s.edtLastName, Qt::Key_A);
        QTest::keyClick(s.edtLastName, Qt::Key_Space);
        EXPECT_EQ(s.edtLastName->text(), QStringLiteral("A "));
        // The typed text is removed so that it does not stay behind as a criterion.
        s.edtLastName->clear();
        w.dbgActiveInmates->setFocus();
        settle();
        // Brings the actions up to date with the new focus before the key arrives.
        w.UpdateActions();
        QTest::keyClick(w.dbgActiveInmates, Qt::Key_Space);
        settle();
        EXPECT_EQ(QApplication::focusWidget(), s.edtLastName) << "Space in the grid runs Find";
        w.dbgActiveInmates->setFocus();
        settle();

        // Find must stay usable with its bar hidden: it shows the bar and then puts the focus in
        // the last name.
        panels.SetSearchBarVisible(false);
        w.UpdateActions();
        EXPECT_TRUE(w.actFind->isEnabled());
        w.actFind->trigger();
        settle();
        EXPECT_TRUE(w.SearchBarVisible());
        EXPECT_EQ(QApplication::focusWidget(), s.edtLastName);
        return 0;
    });
}

// A visitor added by another workstation shows after one re-read while the
// inmate and the visitor in front of the officer stay current; a re-read
// that fails tells the officer once per outage.
TEST_F(DeskSearch, TheRereadFollowsOtherWorkstationsAndKeepsTheCurrentRows)
{
    start({}, [&](TfrmPXMainMenu &w) {
        TdtmVisit &v = *dtmVisit;
        // A list read anew tends to stand on its first row. From the last row, a position lost in
        // the re-read shows up as another booking number.
        v.tblHoldmark->last();
        const QString bookNo = v.tblHoldmark->fieldByName(QStringLiteral("BOOKNO")).asString();
        const QString inmateNo = v.tblHoldmark->fieldByName(QStringLiteral("VORNID")).asString();
        // Counts the visitors of the inmate just made current, so it has to be read after the
        // move.
        const int before = v.qryFilteredVisit->recordCount();
        if (before > 1) v.qryFilteredVisit->last();
        const QString visitor = before > 0 ? v.qryFilteredVisit->fieldByName(QStringLiteral("UNIQUEKEY")).asString() : QString();
        // Picks a person who is not yet anybody's visitor, so the new row repeats no existing
        // visitor.
        const QString newcomer = text(QStringLiteral("SELECT MIN(VORNID) FROM MNI WHERE VORNID NOT IN (SELECT VVORNID FROM HMVISIT)"));
        // Written past the window's datasets, as another workstation would do it; the list cannot
        // know of it until it is read again.
        m_jail.exec(QStringLiteral("INSERT INTO HMVISIT (INM_BOOKNO, INM_VORNID, VVORNID, LNAME, FNAME, STATUS, FACICODE, UNIQUEKEY) "
                                   "VALUES (:B, :I, :V, 'AANEWCOMER', 'ANN', 1, 'MAIN', :K)"),
                    {{QStringLiteral("B"), bookNo}, {QStringLiteral("I"), inmateNo}, {QStringLiteral("V"), newcomer},
                     {QStringLiteral("K"), GetUniqueID()}});

        // Forgets earlier prompts, so the empty list checked below speaks of this tick alone.
        m_prompt.clear();
        w.Refresh()->VisitorsAndInmatesTick();
        EXPECT_EQ(v.tblHoldmark->fieldByName(QStringLiteral("BOOKNO")).asString(), bookNo);
        EXPECT_EQ(v.qryFilteredVisit->recordCount(), before + 1);
        if (!visitor.isEmpty()) {
            EXPECT_EQ(v.qryFilteredVisit->fieldByName(QStringLiteral("UNIQUEKEY")).asString(), visitor);
        }
        EXPECT_TRUE(m_prompt.calls().isEmpty());

        // The database gone for two ticks, then back.
        int failing = 2;
        // The counter falls at each tick: 2 and 1 throw, and at 0 the third tick reads again and
        // leaves it at -1.
        TPXRefreshDesk desk;
        // The refresher hands its re-read to this function, so throwing before calling it looks
        // like a lost server while the database stays up.
        desk.KeepingView = [&](const std::function<void()> &reread) {
            if (failing-- > 0) throw plat::DbError(QStringLiteral("server closed the connection"));
            reread();
        };
        // A second refresher on the same datasets, with its own outage state; the window's own one
        // is not disturbed.
        TPXDeskRefresh refresh(v, desk);
        refresh.VisitorsAndInmatesTick();
        refresh.VisitorsAndInmatesTick();
        // Two ticks failed but one prompt came: the second failure belongs to the outage already
        // told.
        EXPECT_EQ(m_prompt.calls().size(), 1);
        EXPECT_TRUE(m_prompt.last().text.contains(QStringLiteral("server closed the connection")));
        refresh.VisitorsAndInmatesTick();
        EXPECT_FALSE(refresh.InOutage());
        // The function holds this variable by reference, so setting it to 1 makes just the next
        // tick fail. The good tick before it ended the first outage, hence the second prompt.
        failing = 1;
        refresh.VisitorsAndInmatesTick();
        EXPECT_EQ(m_prompt.calls().size(), 2) << "a new outage is told again";
        return 0;
    });
}

// On the currently-visiting page a "Currently" cell without time left
// alternates sky blue and red each tick; the list is read again every 59 ticks.
TEST_F(DeskSearch, UsedUpVisitTimeBlinks)
{
    // One minute a day: every visit going on this morning has used them up.
    m_jail.exec(QStringLiteral("UPDATE SharedINI SET VariableValue = '1' WHERE VariableGroup = 'PARLANE' AND VariableId = 'VisitMinutesPerDay'"));
    start({}, [&](TfrmPXMainMenu &w) {
        TdtmVisit &v = *dtmVisit;
        w.pgeInmatesAndAllVisitors->setCurrentIndex(TfrmPXMainMenu::pgCurrentlyVisiting);
        if (v.qryCurrentlyVisiting->recordCount() == 0) {
            ADD_FAILURE() << "nobody is visiting";
            return 0;
        }
        EXPECT_TRUE(w.tmrBlinkVisitTimeToday->isActive());
        QAbstractItemModel *model = w.dbgCurrentlyVisiting->model();
        int column = -1;
        // The column is looked up by field name, since its place depends on which fields the grid
        // shows.
        for (int c = 0; c < model->columnCount(); ++c)
            if (w.dbgCurrentlyVisiting->visibleFields().value(c) == u"TimeRemainToday") column = c;
        if (column < 0) {
            ADD_FAILURE() << "no Currently column";
            return 0;
        }
        // Reads the background of the first row's cell through the grid's model, so it sees the
        // colour the grid is given to paint.
        const auto colour = [&] { return model->data(model->index(0, column), Qt::BackgroundRole).value<QColor>(); };
        QList<QColor> seen;
        // Four ticks cover two full changes: ticks 1 and 3 must match, as must 2 and 4. Which
        // colour comes first is left open, so the checks below accept either order.
        for (int tick = 0; tick < 4; ++tick) {
            w.Refresh()->BlinkVisitTimeTodayTick();
            seen << colour();
        }
        EXPECT_NE(seen[0], seen[1]);
        EXPECT_EQ(seen[0], seen[2]);
        EXPECT_EQ(seen[1], seen[3]);
        EXPECT_TRUE(QList<QColor>({seen[0], seen[1]}).contains(pxlook::clRed));
        EXPECT_TRUE(QList<QColor>({seen[0], seen[1]}).contains(pxlook::clSkyBlue));

        // The 59th tick reads the list again: a visit closed elsewhere leaves it.
        const QString first = v.qryCurrentlyVisiting->fieldByName(QStringLiteral("UNIQUEKEY")).asString();
        // Closes the visit in the database behind the list's back; the loaded rows still hold it
        // until the next read.
        m_jail.exec(QStringLiteral("UPDATE HMVSTLOG SET COMPLETED = 1 WHERE UNIQUEKEY = :K"), p(QStringLiteral("K"), first));
        // The loop goes by the counter, not by a fixed number, because the colour ticks above have
        // already moved it. At 58 the list must still have its old rows; one more tick reads it
        // and sets the counter to 0.
        const int rows = v.qryCurrentlyVisiting->recordCount();
        while (w.RefreshVisitTabCounter() < 58) w.Refresh()->BlinkVisitTimeTodayTick();
        EXPECT_EQ(v.qryCurrentlyVisiting->recordCount(), rows);
        w.Refresh()->BlinkVisitTimeTodayTick();
        EXPECT_EQ(v.qryCurrentlyVisiting->recordCount(), rows - 1);
        EXPECT_EQ(w.RefreshVisitTabCounter(), 0);
        return 0;
    });
}

} // namespace
