/*
 * Runs the inmate record window modally over a test database and checks what it shows, stores and
 * leaves behind. Most tests write rows with SQL, name the booking with view and pass inWindow a
 * callback that works the window while it is up. The callback ends by clicking fraJailButton,
 * which closes the window and lets the waiting call return. What the callback sees is mostly
 * copied into locals and checked after closing, together with the tables and the module's own
 * state, which outlives the window.
 */
#include "booking/faHMGenericGrid.h"
#include "devices/faAttachments.h"
#include "foundation/fmJail_Progress.h"
#include "platform/db/DataSource.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/RecordViewPanel.h"
#include "recordview/InmateRecord.h"
#include "recordview/faHMInmRecView.h"
#include "recordview/tabs/faHMRecAttachmentsTab.h"
#include "recordview/tabs/faHMRecCasesTab.h"
#include "recordview/tabs/faHMRecClassificationTab.h"
#include "recordview/tabs/faHMRecEventsTab.h"
#include "recordview/tabs/faHMRecIncidentsTab.h"
#include "recordview/tabs/faHMRecInfoTab.h"
#include "recordview/tabs/faHMRecMedicalTab.h"
#include "recordview/tabs/faHMRecOfficerLogTab.h"
#include "recordview/tabs/faHMRecPropertyTab.h"
#include "recordview/tabs/faHMRecReleaseTab.h"
#include "recordview/tabs/faHMRecSpecialRequirementsTab.h"
#include "recordview/tabs/faHMRecTransportationTab.h"
#include "recordview/tabs/faHMRecVictimsTab.h"
#include "recordview/tabs/faHMRecVisitorsTab.h"
#include "tests/recordview/RecordSite.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <algorithm>

using plat::Button;
using recordtest::RecordSite;

namespace {

// Answers -1 for a grid that has no model, so a list that was not set up cannot pass for an empty
// one, which answers 0.
int rows(const plat::DataGrid *grid) { return grid->model() ? grid->model()->rowCount() : -1; }

// Gives the tests the tab widget itself, so they can change tabs through its tab bar as a click
// would, beside the window's own NavigateTabs.
QTabWidget *tabs(TfrmHMInmRecView &w) { return w.fraHMInmRecView1->pgctrlInmateRecView; }

} // namespace

// Every test starts with one current booking, B24-0001 of person P1. Checks that count all of
// HOLDMARK or update it without a condition rely on that row being the only one there.
class InmateRecordWindow : public RecordSite {
protected:
    void SetUp() override
    {
        // The base set-up goes first, because store writes the booking into the site that it
        // prepares.
        RecordSite::SetUp();
        m_key = store({QStringLiteral("B24-0001"), QStringLiteral("P1"), QStringLiteral("ADAMS"), QStringLiteral("JOHN"), {}});
    }
    // The key that store answered for the booking. Rows such as skills and special requirements
    // link to the booking by this key and not by its number.
    QString m_key;
};

// A new booking runs through the record window: the officer picks the
// person, the booking is stored with its check-in and restriction, and the
// window closes normally. The progress windows are gone while the record
// window is up and after it.
TEST_F(InmateRecordWindow, NewBookingIsCompletedInTheRecordWindow)
{
    TdtmHoldmark &m = module();
    person(QStringLiteral("P5"), QStringLiteral("EVANS"), QStringLiteral("EVE"));
    // The choice is prepared before the window opens, since the add action asks for the person in
    // the middle of the callback.
    pick(QStringLiteral("P5"));
    // Add? Yes; no date of birth: continue? Yes; the arrival.
    const QDateTime arrival(QDate(2024, 6, 15), QTime(9, 15));
    // The answers are used up in the order they are queued, so a question added to or dropped from
    // the booking flow shifts the ones after it.
    m_prompt.answerButton(Button::Yes).answerButton(Button::Yes).answerDateTime(arrival);
    QString titleAfter, nameAfter, bookNoBefore;
    // These start at the value that fails the check, so a callback that did not run cannot let the
    // test pass.
    bool progressUnderWindow = true, addAfter = true, saveAfter = true;
    uitest::onModal([&](QWidget *dialog) {
        auto *window = qobject_cast<TfrmHMInmRecView *>(dialog);
        // ASSERT_NE returns from this callback only; the checks after AddInmateRecord still run.
        ASSERT_NE(window, nullptr);
        progressUnderWindow = !frmJail_Progress.isNull();
        // The number is read before the person is added. Comparing it later with the stored row
        // shows that the booking kept the number the window opened with.
        bookNoBefore = m.xsHMNO;
        window->acAddInmate->trigger();
        titleAfter = window->windowTitle();
        nameAfter = m.tblHoldmark->fieldByName(QStringLiteral("FullName")).asString();
        addAfter = window->acAddInmate->isEnabled();
        saveAfter = window->actSaveInmateSoFar->isEnabled();
        window->fraJailButton->click();
    });
    // Returns only when the window has closed, so the callback above must be registered before
    // this call and must close the window itself.
    EXPECT_TRUE(m.AddInmateRecord());
    EXPECT_TRUE(m_prompt.failures().isEmpty()) << m_prompt.failures().join(u'|').toStdString();
    EXPECT_FALSE(progressUnderWindow);
    EXPECT_TRUE(bookNoBefore.startsWith(QStringLiteral("HCS24HMN")));
    EXPECT_TRUE(frmJail_Progress.isNull());
    // The booking is looked up by person, as P5 has no other; this also proves that the row
    // reached the table and not just the dataset.
    const QString bookNo = scalar(QStringLiteral("SELECT BOOKNO FROM HOLDMARK WHERE VORNID = 'P5'")).toString().trimmed();
    EXPECT_EQ(bookNo, bookNoBefore);
    EXPECT_EQ(titleAfter, QStringLiteral("Inmate Record [Booking No # ") + bookNo + QStringLiteral(" ]"));
    // simplified() trims the name and turns each run of blanks into one, so the check does not
    // depend on how the name parts are spaced.
    EXPECT_EQ(nameAfter.simplified(), QStringLiteral("EVANS EVE"));
    EXPECT_FALSE(addAfter);
    EXPECT_FALSE(saveAfter);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CheckInOut WHERE BookNo = :B"), {{QStringLiteral("B"), bookNo}}), 1);
    // The flag belongs to the module and outlives the window, so a finished booking has to leave
    // it down for the next record opened.
    EXPECT_FALSE(m.xbInsertMode);
}

// A new booking without its person: every way off the Info tab is refused with
// the warning, closing is allowed and leaves no booking; a person already in
// jail is refused.
TEST_F(InmateRecordWindow, NewBookingWithoutPersonStaysOnInfoAndClosesWithoutBooking)
{
    TdtmHoldmark &m = module();
    // P1 already holds B24-0001 from the set-up, which is what makes the add further down end in a
    // refusal.
    pick(QStringLiteral("P1"));
    m_prompt.answerButton(Button::Yes);
    int shownTab = -1;
    QStringList warnings;
    uitest::onModal([&](QWidget *dialog) {
        auto *window = qobject_cast<TfrmHMInmRecView *>(dialog);
        ASSERT_NE(window, nullptr);
        // Three different roads off the Info tab are tried in turn: the tab bar, NavigateTabs and
        // the jump action. Each has to be stopped and has to give its own warning, which makes the
        // count of three below.
        tabs(*window)->tabBar()->setCurrentIndex(tabClassification);
        window->NavigateTabs(tabCases);
        window->TabJumps[tabProperty]->trigger();
        // Read before the add is tried, so it shows where the three refused moves left the window.
        shownTab = tabs(*window)->currentIndex();
        window->acAddInmate->trigger();
        // Copied before the window closes, so a prompt raised by closing could not take the place
        // of the last text.
        warnings = m_prompt.texts();
        window->fraJailButton->click();
    });
    EXPECT_TRUE(m.AddInmateRecord());
    EXPECT_EQ(shownTab, int(tabInfo));
    EXPECT_EQ(warnings.count(TInmateRecord::NoInmateWarning), 3);
    EXPECT_EQ(warnings.last(), QStringLiteral("This person is already in jail."));
    // The one row is the booking from the set-up; a second would mean that the abandoned booking
    // was stored.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HOLDMARK")), 1);
    // Counts cannot be negative, so a sum of 0 means that both tables are empty.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CheckInOut")) + count(QStringLiteral("SELECT COUNT(*) FROM HMVisitRestrictionLog")), 0);
    // The row begun for the new booking must be given up too, or the module's dataset would still
    // hold a half-made booking after the window is gone.
    EXPECT_FALSE(m.tblHoldmark->isEditing());
}

// Each tab shows the booking's rows, and shows them again as the server has
// them when it comes in front again: a row another workstation added meanwhile
// is there.
TEST_F(InmateRecordWindow, EachTabShowsItsRowsAndRereadsThemWhenActivatedAgain)
{
    // The rows added below point at these by key: the n-th skill link uses SK1 or SK2, and both
    // special requirements use SR1.
    exec(QStringLiteral("INSERT INTO CfgProgramAvailableSkills (AvailableSkills, UniqueKey) VALUES ('COOK', 'SK1'), ('WELDER', 'SK2')"));
    exec(QStringLiteral("INSERT INTO CfgSpecialRequirements (UniqueKey, Description, MealService) VALUES ('SR1', 'DIABETIC', 1)"));
    // Another workstation's rows of each list: the n-th row of a list.
    struct Tab {
        int index;
        // Found through the window at each use, because the window does not exist yet when the
        // table below is filled and a tab's grids are made only when the tab is first shown.
        std::function<plat::DataGrid *(TfrmHMInmRecView &)> grid;
        // Writes straight to the table with SQL, past the window's datasets, so the window can
        // learn of the row only by reading again.
        std::function<void(int n)> add;
    };
    // Builds a key from a prefix and the row number: key("PR", 2) gives PR-2. The prefix tells the
    // lists apart and the number tells the two rows of one list apart.
    const auto key = [](const char *what, int n) { return QStringLiteral("%1-%2").arg(QLatin1String(what)).arg(n); };
    const QString bookingKey = m_key;
    // One entry for each list and not for each tab: the property tab has two entries and the
    // classification tab four, so every list of such a tab has to show its own new rows.
    const QList<Tab> lists{
        {tabProperty, [](TfrmHMInmRecView &w) { return w.fraHMInmRecView1->tbsProperties->fraHMGenericGrid5->wwDBGrid1; },
         [&](int n) {
             exec(QStringLiteral("INSERT INTO HMIPROP (BOOKNO, VORNID, PROPERTYNO, PROPERTYInt, UNIQUEKEY) VALUES ('B24-0001', 'P1', :N, :I, :K)"),
                  {{QStringLiteral("N"), QStringLiteral("PROP%1").arg(n)}, {QStringLiteral("I"), n}, {QStringLiteral("K"), key("PR", n)}});
         }},
        {tabProperty, [](TfrmHMInmRecView &w) { return w.fraHMInmRecView1->tbsProperties->fraHMGenericGrid10->wwDBGrid1; },
         [&](int n) {
             // The day of the month is the row number, so the two rows are issued on 1 and 2 June.
             exec(QStringLiteral("INSERT INTO HMIssuedProp (BookNo, Quantity, Returned, IssuedOn, UniqueKey) VALUES ('B24-0001', 1, 0, :D, :K)"),
                  {{QStringLiteral("D"), QDateTime(QDate(2024, 6, n), QTime(8, 0))}, {QStringLiteral("K"), key("IP", n)}});
         }},
        {tabMedicalScreening, [](TfrmHMInmRecView &w) { return w.fraHMInmRecView1->tbsMedicalScreening->fraHMGenericGrid2->wwDBGrid1; },
         [&](int n) {
             exec(QStringLiteral("INSERT INTO HMMEDI (BOOKNO, VORNID, MEDICALNO, MEDICALInt, UNIQUEKEY) VALUES ('B24-0001', 'P1', :N, :I, :K)"),
                  {{QStringLiteral("N"), QStringLiteral("MED%1").arg(n)}, {QStringLiteral("I"), n}, {QStringLiteral("K"), key("MD", n)}});
         }},
        {tabClassification, [](TfrmHMInmRecView &w) { return w.fraHMInmRecView1->tbsClassification->dgrKeepFrom; },
         [&](int n) {
             // The row number is put behind P9, which gives the persons P91 and P92.
             exec(QStringLiteral("INSERT INTO HMKPFROM (BOOKNO, VORNID, KPF_MNINO, LNAME, UNIQUEKEY) VALUES ('B24-0001', 'P1', :P, 'KEEP', :K)"),
                  {{QStringLiteral("P"), QStringLiteral("P9%1").arg(n)}, {QStringLiteral("K"), key("KF", n)}});
         }},
        {tabClassification, [](TfrmHMInmRecView &w) { return w.fraHMInmRecView1->tbsClassification->grdWatches; },
         [&](int n) {
             exec(QStringLiteral("INSERT INTO HMWatchLog (BookNo, VornId, WatchStart, UniqueKey) VALUES ('B24-0001', 'P1', :S, :K)"),
                  {{QStringLiteral("S"), QDateTime(QDate(2024, 6, n), QTime(9, 0))}, {QStringLiteral("K"), key("WL", n)}});
         }},
        {tabClassification, [](TfrmHMInmRecView &w) { return w.fraHMInmRecView1->tbsClassification->wwDBGrid1; },
         [&](int n) {
             // The two restrictions differ in their key alone, so the list must not merge rows
             // that are otherwise equal.
             exec(QStringLiteral("INSERT INTO HMVisitRestrictionLog (BookNo, Status, Comment, UniqueKey) VALUES ('B24-0001', 2, 'OLD', :K)"),
                  {{QStringLiteral("K"), key("VR", n)}});
         }},
        {tabClassification, [](TfrmHMInmRecView &w) { return w.fraHMInmRecView1->tbsClassification->dbgInmateCurrentSkills; },
         [&](int n) {
             // The link names the booking by its key; with the booking number in InmateFKey the
             // list would not find it.
             exec(QStringLiteral("INSERT INTO InmateSkillsXRef (UniqueKey, SkillFKey, InmateFKey) VALUES (:K, :S, :I)"),
                  {{QStringLiteral("K"), key("SX", n)}, {QStringLiteral("S"), QStringLiteral("SK%1").arg(n)}, {QStringLiteral("I"), bookingKey}});
         }},
        {tabVisitors, [](TfrmHMInmRecView &w) { return w.fraHMInmRecView1->tbsVisitors->fraHMGenericGrid6->wwDBGrid1; },
         [&](int n) {
             // The test stores no person V1 or V2, and the visitor rows have to be listed all the
             // same.
             exec(QStringLiteral("INSERT INTO HMVISIT (INM_BOOKNO, INM_VORNID, VVORNID, LNAME, STATUS, UNIQUEKEY) "
                                 "VALUES ('B24-0001', 'P1', :V, 'VISITOR', 1, :K)"),
                  {{QStringLiteral("V"), QStringLiteral("V%1").arg(n)}, {QStringLiteral("K"), key("VI", n)}});
         }},
        {tabCases, [](TfrmHMInmRecView &w) { return w.fraHMInmRecView1->tbsCases->fraCasesGenericGrid->wwDBGrid1; },
         [&](int n) {
             exec(QStringLiteral("INSERT INTO HMCASE (BOOKNO, VORNID, CASENO, CASEInt, UNIQUEKEY) VALUES ('B24-0001', 'P1', :N, :I, :K)"),
                  {{QStringLiteral("N"), QStringLiteral("CASE%1").arg(n)}, {QStringLiteral("I"), n}, {QStringLiteral("K"), key("CA", n)}});
         }},
        {tabEvents, [](TfrmHMInmRecView &w) { return w.fraHMInmRecView1->tbsEvents->fraHMGenericGrid4->wwDBGrid1; },
         [&](int n) {
             exec(QStringLiteral("INSERT INTO HMEVENT (BOOKNO, VORNID, EVENTNO, EVENTInt, UNIQUEKEY) VALUES ('B24-0001', 'P1', :N, :I, :K)"),
                  {{QStringLiteral("N"), QStringLiteral("EVN%1").arg(n)}, {QStringLiteral("I"), n}, {QStringLiteral("K"), key("EV", n)}});
         }},
        {tabTransportation, [](TfrmHMInmRecView &w) { return w.fraHMInmRecView1->tbsTrasportation->fraHMGenericGrid1->wwDBGrid1; },
         [&](int n) {
             exec(QStringLiteral("INSERT INTO HMMOVE (BOOKNO, VORNID, MOVENO, MOVEInt, UNIQUEKEY) VALUES ('B24-0001', 'P1', :N, :I, :K)"),
                  {{QStringLiteral("N"), QStringLiteral("MOV%1").arg(n)}, {QStringLiteral("I"), n}, {QStringLiteral("K"), key("MV", n)}});
         }},
        {tabOfficerLog, [](TfrmHMInmRecView &w) { return w.fraHMInmRecView1->tbsOfficerLogRelatedToInmate->fraHMGenericGrid7->wwDBGrid1; },
         [&](int n) {
             // Only the cross reference is written, with no officer log entry behind it, and the
             // row still has to count.
             exec(QStringLiteral("INSERT INTO JL_HM_XREF (JAILOGNO, MNINO, BOOKNO, UNIQUEKEY) VALUES (:L, 'P1', 'B24-0001', :K)"),
                  {{QStringLiteral("L"), QStringLiteral("JLG%1").arg(n)}, {QStringLiteral("K"), key("XR", n)}});
         }},
        {tabAttachments, [](TfrmHMInmRecView &w) { return w.fraHMInmRecView1->tbsAttachments->fraAttachments1->wdgrAttachments; },
         [&](int n) {
             // Attachments hang on the booking number although the column is named as a key,
             // unlike the skills and special requirements.
             exec(QStringLiteral("INSERT INTO HMAttachments (UniqueKey, AttachedToFKey, FileName, DateAdded, AttachmentSize) "
                                 "VALUES (:K, 'B24-0001', :F, :D, 0)"),
                  {{QStringLiteral("K"), key("AT", n)}, {QStringLiteral("F"), QStringLiteral("file%1.txt").arg(n)},
                   {QStringLiteral("D"), QDateTime(QDate(2024, 6, n), QTime(8, 0))}});
         }},
        {tabAllVictims, [](TfrmHMInmRecView &w) { return w.fraHMInmRecView1->tbsAllVictims->fraHMGenericGrid8->wwDBGrid1; },
         [&](int n) {
             exec(QStringLiteral("INSERT INTO HMVICTIM (BOOKNO, VORNID, CASENO, VICVORNID, UNIQUEKEY) VALUES ('B24-0001', 'P1', 'CASE1', :V, :K)"),
                  {{QStringLiteral("V"), QStringLiteral("V%1").arg(n)}, {QStringLiteral("K"), key("VC", n)}});
         }},
        {tabSpecialRequirements, [](TfrmHMInmRecView &w) { return w.fraHMInmRecView1->tbsSpecialRequirements->fraHMGenericGrid9->wwDBGrid1; },
         [&](int n) {
             // Both rows ask for the same requirement SR1 and differ only in their own key, so the
             // list has to show two lines.
             exec(QStringLiteral("INSERT INTO HMSpecialRequirements (FK_HMUniqueKey, FK_SRUniqueKey, UniqueKey) VALUES (:B, 'SR1', :K)"),
                  {{QStringLiteral("B"), bookingKey}, {QStringLiteral("K"), key("RQ", n)}});
         }},
        {tabIncidents, [](TfrmHMInmRecView &w) { return w.fraHMInmRecView1->tsIncidents->fraHMGenericGrid11->wwDBGrid1; },
         [&](int n) {
             exec(QStringLiteral("INSERT INTO HMINCIDE (INCIDENTNO, VORNID, BOOKNO, REPTONDATE, UNIQUEKEY) VALUES (:N, 'P1', 'B24-0001', :D, :K)"),
                  {{QStringLiteral("N"), QStringLiteral("JIN%1").arg(n)}, {QStringLiteral("D"), QDateTime(QDate(2024, 6, n), QTime(0, 0))},
                   {QStringLiteral("K"), key("IN", n)}});
         }},
    };
    view(QStringLiteral("B24-0001"), m_key);
    QStringList wrong;
    inWindow([&](TfrmHMInmRecView &w) {
        for (const Tab &t : lists) {
            t.add(1);
            // For the second and later lists of a tab, this names the tab that is already in
            // front. The row just added has to show even so, which means that NavigateTabs reads
            // the lists again in that case too.
            w.NavigateTabs(t.index);
            const int first = rows(t.grid(w));
            t.add(2);
            // Leaving for Info and coming back is what puts the tab in front a second time; the
            // row added just before can only be seen if the list is read again then.
            w.NavigateTabs(tabInfo);
            w.NavigateTabs(t.index);
            const int again = rows(t.grid(w));
            // Failures are collected and the loop goes on, so one run names every list that is
            // wrong. An entry ending in "1 then 1" is a list that was not read again.
            if (first != 1 || again != 2)
                wrong << QStringLiteral("%1 %2: %3 then %4").arg(t.index).arg(t.grid(w)->objectName()).arg(first).arg(again);
        }
        w.fraJailButton->click();
    });
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'|').toStdString();
    EXPECT_TRUE(m_prompt.failures().isEmpty()) << m_prompt.failures().join(u'|').toStdString();
}

// Opening the window makes the header and the Info tab: every other tab, its
// lists and their statements wait until it first comes in front, where it
// shows whole and with the booking row as it is then. A value another
// workstation stored after the window opened shows on a tab first shown
// after it, and on a tab shown before once it comes back.
TEST_F(InmateRecordWindow, TabsAreMadeWhenFirstShownWithTheBookingAsItIsThen)
{
    view(QStringLiteral("B24-0001"), m_key);
    QStringList madeAtOpen, notShowing;
    bool visitorsReadAtOpen = true;
    QString releaseComment, keepFromComment;
    inWindow([&](TfrmHMInmRecView &w) {
        TfraHMInmRecView &f = *w.fraHMInmRecView1;
        QTabWidget *pages = f.pgctrlInmateRecView;
        // Asks for all tabs before any is visited, since visiting one would build it.
        for (int tab = 0; tab < kRecordTabCount; ++tab)
            if (f.Tab(tab)->IsBuilt()) madeAtOpen << pages->tabText(tab);
        // An inactive dataset shows that the statement behind the visitors list has not been run,
        // which an unbuilt tab alone would not prove.
        visitorsReadAtOpen = module().qryVisit->isActive();
        // Classification is shown before the update and Release is not, so the two comments read
        // later cover both a tab that comes back and a tab shown for the first time.
        w.NavigateTabs(tabClassification);
        // Needs no condition because the table holds one booking. It goes past the window's
        // dataset, as a change from another workstation does.
        exec(QStringLiteral("UPDATE HOLDMARK SET RELCOMMENT = 'To the county', KPFROMCOMMENTS = 'Away from P9'"));
        for (int tab = tabProperty; tab < kRecordTabCount; ++tab) {
            // Sentence is left out because showing it calls the sentencing library and ends on
            // Info, and hidden tabs cannot come in front.
            if (tab == tabSentence || !pages->isTabVisible(tab)) continue;
            w.NavigateTabs(tab);
            const QList<QWidget *> children = f.Tab(tab)->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
            // isVisible() is true only when all parents are visible too, so one visible direct
            // child means that the page is in front and has its content. A tab that came up empty
            // has none.
            if (std::none_of(children.cbegin(), children.cend(), [](const QWidget *c) { return c->isVisible(); }))
                notShowing << pages->tabText(tab);
        }
        releaseComment = f.tbsRelease->dbmmReleaseComments->toPlainText();
        w.NavigateTabs(tabClassification);
        keepFromComment = f.tbsClassification->dbmmKeepFromProperties->toPlainText();
        w.fraJailButton->click();
    });
    // Compares the whole list, so it fails both when Info is missing and when some other tab was
    // built too early.
    EXPECT_EQ(madeAtOpen, QStringList{QStringLiteral("Info")});
    EXPECT_FALSE(visitorsReadAtOpen);
    EXPECT_TRUE(notShowing.isEmpty()) << notShowing.join(u'|').toStdString();
    EXPECT_EQ(releaseComment, QStringLiteral("To the county"));
    EXPECT_EQ(keepFromComment, QStringLiteral("Away from P9"));
    EXPECT_TRUE(m_prompt.failures().isEmpty()) << m_prompt.failures().join(u'|').toStdString();
}

// The days booked count to today: a tab brought in front on a later day
// shows one day more, though nothing was written meanwhile.
TEST_F(InmateRecordWindow, DaysBookedCountToTheDayATabIsShown)
{
    view(QStringLiteral("B24-0001"), m_key);
    int before = 0, after = 0;
    inWindow([&](TfrmHMInmRecView &w) {
        w.NavigateTabs(tabProperty);
        before = module().tblHoldmark->fieldByName(QStringLiteral("ConfinmentDays")).asInteger();
        // Moving the clock is the only change between the two readings. The count has to go from
        // 15 to 16 by being worked out again when the tab is shown, not by a write to the booking.
        m_clock.set(QDateTime(QDate(2024, 6, 16), QTime(8, 0)));
        w.NavigateTabs(tabInfo);
        after = module().tblHoldmark->fieldByName(QStringLiteral("ConfinmentDays")).asInteger();
        w.fraJailButton->click();
    });
    EXPECT_EQ(before, 15);
    EXPECT_EQ(after, 16);
}

// The Sentence tab hands the sample sentencing library the booking and person
// number, the name, the booking time stamp, the user and both flags, and ends
// on Info; without the library it ends on Info too.
TEST_F(InmateRecordWindow, SentenceTabCallsTheLibraryAndReturnsToInfo)
{
    TdtmHoldmark &m = module();
    // Sets a fixed time stamp before the window opens, so the day number handed to the library can
    // be checked to its decimals.
    exec(QStringLiteral("UPDATE HOLDMARK SET BOOKTIMESTAMP = :T"), {{QStringLiteral("T"), QDateTime(QDate(2024, 6, 1), QTime(12, 0))}});
    view(QStringLiteral("B24-0001"), m_key);
    int afterForm = -1, afterMissing = -1;
    QString call;
    inWindow([&](TfrmHMInmRecView &w) {
        w.NavigateTabs(tabSentence);
        // NavigateTabs comes back only after the library call is done and the window has returned
        // to Info.
        afterForm = tabs(w)->currentIndex();
        // Taken before the second try, so it holds what the first call passed on.
        call = lastSentencingCall();
        // The library named by the site's setting is not in the library folder.
        m_shared->WriteStringValue(QStringLiteral("Sentencing"), QStringLiteral("DLLName"), QStringLiteral("NoSuchSentencing.dll"));
        // Switched on only now: the missing library is told with a notice, while the first call is
        // expected to go through without one.
        m_prompt.setAcknowledgeNotices(true);
        // Uses the tab bar this time, so the way back to Info is checked for both roads to the
        // tab.
        tabs(w)->tabBar()->setCurrentIndex(tabSentence);
        afterMissing = tabs(w)->currentIndex();
        w.fraJailButton->click();
    });
    EXPECT_EQ(afterForm, int(tabInfo));
    EXPECT_EQ(afterMissing, int(tabInfo));
    // 1 June 2024 12:00 is day 45444.5 after 30 December 1899.
    EXPECT_EQ(call, QStringLiteral("ShowSentenceForm|B24-0001|P1|ADAMS JOHN|45444.5000|POFFICER|0|0"));
    // The Sentence tab must not leave the module in view mode, or the next record would open
    // unable to change.
    EXPECT_FALSE(m.xbViewMode);
}

// The Incidents tab lists every incident of the person: as primary person of
// this booking, as an involved person of an earlier booking's incident, as a
// linked person; not another person's incident.
TEST_F(InmateRecordWindow, IncidentsTabListsIncidentsOfEarlierBookingsNamingTheInmate)
{
    // Writes one incident with its primary person; the description repeats the number, and the day
    // in May sets its place in the list.
    const auto incident = [this](const char *no, const char *person, const char *bookNo, int day) {
        exec(QStringLiteral("INSERT INTO HMINCIDE (INCIDENTNO, VORNID, BOOKNO, REPTONDATE, SHORTDESC, UNIQUEKEY) VALUES (:N, :P, :B, :D, :S, :K)"),
             {{QStringLiteral("N"), QLatin1String(no)}, {QStringLiteral("P"), QLatin1String(person)}, {QStringLiteral("B"), QLatin1String(bookNo)},
              {QStringLiteral("D"), QDateTime(QDate(2024, 5, day), QTime(0, 0))}, {QStringLiteral("S"), QLatin1String(no)},
              {QStringLiteral("K"), GetUniqueID()}});
    };
    // Adds a further person to an incident. An empty link is stored as NULL and not as empty text:
    // "" becomes NULL and "P1" stays as it is.
    const auto involved = [this](const char *no, const char *person, const char *link) {
        // All rows carry the same event key, which belongs to no incident here, so they can be
        // matched to their incident only by IncidentNo.
        exec(QStringLiteral("INSERT INTO HMINCPER (EVNT_UNIQUEKEY, IncidentNo, PERVORNID, LINKINMNI, UNIQUEKEY) VALUES ('E', :N, :P, :L, :K)"),
             {{QStringLiteral("N"), QLatin1String(no)}, {QStringLiteral("P"), QLatin1String(person)},
              {QStringLiteral("L"), *link ? QVariant(QLatin1String(link)) : QVariant(QMetaType::fromType<QString>())},
              {QStringLiteral("K"), GetUniqueID()}});
    };
    incident("HCS24JIN000001", "P1", "B24-0001", 10);
    incident("HCS23JIN000007", "P7", "B23-0042", 3);  // an earlier booking's, P1 involved
    involved("HCS23JIN000007", "P1", "");
    incident("HCS23JIN000009", "P8", "B23-0050", 2);  // P1 linked
    // P1 is neither the primary person P8 nor the involved person P9, so this incident can come
    // into the list only through the link.
    involved("HCS23JIN000009", "P9", "P1");
    incident("HCS23JIN000011", "P7", "B23-0042", 1);  // somebody else's
    involved("HCS23JIN000011", "P7", "");
    view(QStringLiteral("B24-0001"), m_key);
    QStringList listed;
    inWindow([&](TfrmHMInmRecView &w) {
        w.NavigateTabs(tabIncidents);
        plat::Dataset *list = w.fraHMInmRecView1->tsIncidents->fraHMGenericGrid11->wwDBGrid1->dataSet();
        // Walks the dataset behind the grid and so gets the rows in the order in which the tab
        // lists them.
        for (list->first(); !list->eof(); list->next()) listed << list->fieldByName(QStringLiteral("INCIDENTNO")).asString();
        w.fraJailButton->click();
    });
    // The order counts as well: the three are of 10, 3 and 2 May, newest first. The fourth
    // incident, of 1 May, does not name P1 and has to be missing.
    EXPECT_EQ(listed, (QStringList{QStringLiteral("HCS24JIN000001"), QStringLiteral("HCS23JIN000007"), QStringLiteral("HCS23JIN000009")}));
}

// Closing a released booking whose row holds unsaved edits: HMHISTO stays as
// it was, the released row is no longer being edited, the cases list has its
// own handler back and the bond totals are cleared.
TEST_F(InmateRecordWindow, ClosingAReleasedBookingDropsItsEditsAndRestoresTheCases)
{
    TdtmHoldmark &m = module();
    holdmarktest::HoldmarkSite::Booking released{QStringLiteral("B23-0042"), QStringLiteral("P1"), QStringLiteral("ADAMS"),
                                                 QStringLiteral("JOHN"), {}};
    // The release date makes this a released booking, whose row lies in HMHISTO and is worked on
    // through qryHMHisto.
    released.released = QDateTime(QDate(2023, 12, 1), QTime(9, 0));
    const QString key = store(released);
    // One case serves two checks: it is sealed, so the guard on the list has something to refuse,
    // and its bond of 10000 cents, which is 100.00, makes a total that closing has to clear.
    exec(QStringLiteral("INSERT INTO HMCASE (BOOKNO, VORNID, CASENO, CASEInt, SEAL, BONDLEOAMOUNT, UNIQUEKEY) "
                        "VALUES ('B23-0042', 'P1', 'CASE0001', 1, 1, :BOND, 'C1')"),
         {{QStringLiteral("BOND"), QVariant::fromValue(plat::Money::fromCents(10000))}});
    // The right is given before the window opens, because the edit of the released row further
    // down depends on it.
    grant("HOLDMARK", "EDIT_RELEASED");
    view(QStringLiteral("B23-0042"), key, true);
    bool sealedRefused = false, totalsBefore = false;
    inWindow([&](TfrmHMInmRecView &w) {
        // The Cases tab has to come in front first, as the bond totals and the cases list are read
        // there.
        w.NavigateTabs(tabCases);
        totalsBefore = m.xcBONLEOAMOUNTTOTAL.cents() != 0;
        // The sealed case cannot be edited while the window guards the list.
        try {
            // The refusal comes as an AbortError. It is caught here so that the callback can go on
            // and close the window.
            m.qryCases->edit();
        } catch (const plat::AbortError &) {
            sealedRefused = true;
        }
        // An unsaved change of the released row.
        w.Record().Booking().edit();
        // Changed but not posted, so the new value exists only in the dataset and closing has to
        // throw it away.
        w.Record().Booking().fieldByName(QStringLiteral("RELIGION")).setValue(QStringLiteral("CHANGED"));
        w.fraJailButton->click();
    });
    EXPECT_TRUE(sealedRefused);
    EXPECT_TRUE(totalsBefore);
    // The column was empty when the booking was stored, so NULL shows that CHANGED did not reach
    // the table.
    EXPECT_TRUE(scalar(QStringLiteral("SELECT RELIGION FROM HMHISTO WHERE BOOKNO = 'B23-0042'")).isNull());
    EXPECT_FALSE(m.qryHMHisto->isEditing());
    EXPECT_EQ(m.xcBONLEOAMOUNTTOTAL.cents(), 0);
    // The module's own handler: the sealed case may be edited again.
    EXPECT_NO_THROW(m.qryCases->edit());
    // Gives the edit up again, so the test does not leave the cases list in edit state for the
    // tear-down.
    m.qryCases->cancel();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE NOTE2 = 'Close Booking Record'")), 1);
}

// The skills of the inmate: three chosen skills become three links with keys
// of their own and the choice is cleared; on a view-only record nothing is linked.
TEST_F(InmateRecordWindow, ChosenSkillsAreLinkedOnceEachOnlyWhenTheRecordMayChange)
{
    TdtmHoldmark &m = module();
    exec(QStringLiteral("INSERT INTO CfgProgramAvailableSkills (AvailableSkills, UniqueKey) VALUES ('BAKER', 'SK1'), ('COOK', 'SK2'), "
                        "('PAINTER', 'SK3'), ('WELDER', 'SK4')"));
    view(QStringLiteral("B24-0001"), m_key);
    int selectedAfter = -1, available = -1;
    inWindow([&](TfrmHMInmRecView &w) {
        TfaHMRecClassificationTab &tab = *w.fraHMInmRecView1->tbsClassification;
        w.NavigateTabs(tabClassification);
        QItemSelectionModel *selection = tab.dbgInmateAvailableSkills->selectionModel();
        // Rows 0, 2 and 3 are BAKER, PAINTER and WELDER. The gap at COOK makes the choice more
        // than one block of rows, so adding just the first block or everything in between would be
        // noticed.
        for (int row : {0, 2, 3})
            selection->select(tab.dbgInmateAvailableSkills->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        tab.btnAddSkillToInmate->click();
        // The selection model is asked for again, since a Qt view gets a new one whenever its
        // model is set anew and the earlier pointer may then be out of date.
        selectedAfter = int(tab.dbgInmateAvailableSkills->selectionModel()->selectedRows().size());
        available = rows(tab.dbgInmateAvailableSkills);
        w.fraJailButton->click();
    });
    EXPECT_EQ(selectedAfter, 0);
    // Of the four skills only COOK is left, as linked skills drop out of the available list.
    EXPECT_EQ(available, 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM InmateSkillsXRef WHERE InmateFKey = :K AND SkillFKey IN ('SK1', 'SK3', 'SK4')"),
                    {{QStringLiteral("K"), m_key}}),
              3);
    // Three different keys for three links: a key made once and used for the whole choice would
    // give 1 here.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT UniqueKey) FROM InmateSkillsXRef")), 3);

    // Set on the module between the two windows, so the second one opens the same booking for
    // viewing only.
    m.xbViewMode = true;
    bool addEnabled = true;
    inWindow([&](TfrmHMInmRecView &w) {
        TfaHMRecClassificationTab &tab = *w.fraHMInmRecView1->tbsClassification;
        w.NavigateTabs(tabClassification);
        addEnabled = tab.btnAddSkillToInmate->isEnabled();
        // Chooses the remaining skill, so there is something that could be linked and the count
        // below means something.
        tab.dbgInmateAvailableSkills->selectAll();
        // Calls the handler directly, because a click on a disabled button does nothing in Qt.
        // This checks that the handler refuses by itself and does not lean on the button.
        tab.btnAddSkillToInmateClick();
        w.fraJailButton->click();
    });
    // Put back before the checks, as the flag belongs to the module and not to the window.
    m.xbViewMode = false;
    EXPECT_FALSE(addEnabled);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM InmateSkillsXRef")), 3);
}

// A record whose showing fails closes after the error, quietly: it was never
// worked on, so the checks of a record shown (its required jurisdiction and
// status) ask nothing of it.
TEST_F(InmateRecordWindow, AWindowWhoseShowingFailsClosesQuietly)
{
    // With both settings on, a closing check that still ran would ask for a missing value and add
    // a second text, which the count of one prompt below would catch.
    m_shared->WriteBooleanValue(QStringLiteral("Booking"), QStringLiteral("InmateJurisdictionMandatory"), true);
    m_shared->WriteBooleanValue(QStringLiteral("Booking"), QStringLiteral("InmateStatusMandatory"), true);
    view(QStringLiteral("B24-0001"), m_key);
    // The trusty statuses the window reads as it is shown cannot be read.
    dtmJAILCFG->qryFilteredCFGTRUSTYSTATUS->close();
    // The dataset is closed before the rename, so the window has to read the table afresh and
    // meets the error while it is being shown.
    exec(QStringLiteral("ALTER TABLE CFGTRUSTYSTATUS RENAME TO CFGTRUSTYSTATUS_GONE"));
    bool stayedOpen = false;
    // A window that stays open is closed after a while, so the failure shows.
    QTimer safety;
    safety.setInterval(3000);
    // Timer events are still delivered while a modal window waits. Hiding a modal dialog ends its
    // wait, so a window that wrongly stays open makes this test fail and does not hang the run.
    QObject::connect(&safety, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TfrmHMInmRecView *>(w) && w->isVisible()) {
                stayedOpen = true;
                w->hide();
            }
    });
    safety.start();
    // Called directly and not through inWindow, because the window has to close without any help
    // from a callback.
    const int result = ViewInmateRecord();
    safety.stop();
    // Renamed back before the first check: a failing ASSERT would leave the test at once, and the
    // table would still be missing for whatever runs next.
    exec(QStringLiteral("ALTER TABLE CFGTRUSTYSTATUS_GONE RENAME TO CFGTRUSTYSTATUS"));
    EXPECT_FALSE(stayedOpen);
    EXPECT_EQ(result, 3);
    ASSERT_EQ(m_prompt.texts().size(), 1) << m_prompt.texts().join(u'\n').toStdString();
    // Only the end of the message is compared, which names the place of the failure; the words
    // before it are left open.
    EXPECT_TRUE(m_prompt.texts().first().endsWith(QStringLiteral(" / procedure: TfrmHMInmRecView.FormShow / function: ViewInmateRecord")));
}

// A field the officer cannot change looks it, on every booking: the
// identification numbers and the header's weight wear the read-only look and
// typing into them changes nothing; on a released booking the personal fields
// join them, while on a current one they look and work as editors.
TEST_F(InmateRecordWindow, FieldsThatCannotBeTypedIntoLookReadOnly)
{
    // The two bookings belong to different persons, so what the second window shows cannot come
    // from the first.
    holdmarktest::HoldmarkSite::Booking current{QStringLiteral("B24-0007"), QStringLiteral("P1"), QStringLiteral("ADAMS"),
                                                QStringLiteral("JOHN"), {}};
    holdmarktest::HoldmarkSite::Booking released{QStringLiteral("B23-0042"), QStringLiteral("P2"), QStringLiteral("BAKER"),
                                                 QStringLiteral("SAM"), {}};
    released.released = QDateTime(QDate(2023, 12, 1), QTime(9, 0));
    const QString currentKey = store(current), releasedKey = store(released);
    struct Case {
        const char *what;
        QString bookNo, key;
        bool isReleased;
        // What the religion field is expected to do; in both cases it follows isReleased.
        bool religionReadOnly;
    };
    for (const Case &c : {Case{"current", QStringLiteral("B24-0007"), currentKey, false, false},
                          Case{"released", QStringLiteral("B23-0042"), releasedKey, true, true}}) {
        // Puts the name of the case into each failure message, since both cases run through the
        // same checks.
        SCOPED_TRACE(c.what);
        view(c.bookNo, c.key, c.isReleased);
        inWindow([&](TfrmHMInmRecView &w) {
            // Takes a field as read-only in looks when its background has the palette's tooltip
            // colour. The test tells the two looks apart only as long as the palette gives Base
            // and ToolTipBase different colours.
            const auto looksReadOnly = [](QWidget *edit) {
                return edit->palette().color(QPalette::Base) == edit->palette().color(QPalette::ToolTipBase);
            };
            auto *weight = w.fraHMInmRecView1->wwRecordViewPanel2->findChild<QLineEdit *>(QStringLiteral("rvWEIGHT"));
            ASSERT_NE(weight, nullptr);
            EXPECT_TRUE(weight->isReadOnly());
            EXPECT_TRUE(looksReadOnly(weight));
            TfaHMRecInfoTab &info = *w.fraHMInmRecView1->tbsInfo;
            // Info is built when the window opens, so its fields can be found without going to a
            // tab first.
            auto *fbi = info.findChild<QLineEdit *>(QStringLiteral("edtFBI_ID"));
            auto *religion = info.findChild<QLineEdit *>(QStringLiteral("edtRELIGION"));
            ASSERT_NE(fbi, nullptr);
            ASSERT_NE(religion, nullptr);
            EXPECT_TRUE(looksReadOnly(fbi));
            const QString fbiBefore = fbi->text();
            // Sends key events as typing does, so the field itself has to turn them away; the text
            // is compared and not just a flag.
            QTest::keyClicks(fbi, QStringLiteral("123"));
            EXPECT_EQ(fbi->text(), fbiBefore);
            EXPECT_EQ(religion->isReadOnly(), c.religionReadOnly);
            // Look and behaviour are checked one after the other, so a field that is locked but
            // still looks like an editor fails, and so does the reverse.
            EXPECT_EQ(looksReadOnly(religion), c.religionReadOnly);
            w.fraJailButton->click();
        });
    }
}
