/*
 * Drives the booking main window against a small seeded jail and checks its tabs, counts, commands
 * and the record window it opens. SetUp stores six bookings and then sets their status flags in
 * SQL; a test builds the window after that, so the first load already sees those rows. The window,
 * the record window and the tests share state through module(), while m_prompt supplies dialog
 * answers and collects failures. A handler for a modal window has to be registered before the
 * action that opens it, because that action does not return until the window closes.
 */
#include "recordview/faHMInmateSearch.h"
#include "recordview/fmHMMainMenu.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DataGrid.h"
#include "tests/recordview/RecordSite.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTabBar>

using plat::Button;
using recordtest::RecordSite;

// The main jail with two current inmates in (one a weekender), one out, a
// federal inmate of another jurisdiction, one at the annex and one released.
class BookingMainWindow : public RecordSite {
protected:
    void SetUp() override
    {
        // The base site comes first: store and exec below work on what it sets up.
        RecordSite::SetUp();
        using B = holdmarktest::HoldmarkSite::Booking;
        m_adams = store(B{QStringLiteral("B24-0001"), QStringLiteral("P1"), QStringLiteral("ADAMS"), QStringLiteral("JOHN"), {}});
        store(B{QStringLiteral("B24-0002"), QStringLiteral("P2"), QStringLiteral("BAKER"), QStringLiteral("BOB"), {}});
        store(B{QStringLiteral("B24-0003"), QStringLiteral("P3"), QStringLiteral("CARTER"), QStringLiteral("CARL"), {}});
        store(B{QStringLiteral("B24-0004"), QStringLiteral("P4"), QStringLiteral("DAVIS"), QStringLiteral("DAN"), {}});
        B annex{QStringLiteral("B24-0005"), QStringLiteral("P5"), QStringLiteral("EVANS"), QStringLiteral("EVE"), {}};
        annex.facility = QStringLiteral("ANNEX");
        store(annex);
        B released{QStringLiteral("B23-0042"), QStringLiteral("P6"), QStringLiteral("FOX"), QStringLiteral("FRED"), {}};
        // The release time has to be in the struct before store, which is handed the finished
        // booking.
        released.released = QDateTime(QDate(2024, 5, 1), QTime(9, 0));
        m_released = store(released);
        // B24-0003 is left out on purpose: CARTER is the one current inmate counted as out.
        exec(QStringLiteral("UPDATE HOLDMARK SET CHECKEDIN = 1 WHERE BOOKNO IN ('B24-0001', 'B24-0002', 'B24-0004', 'B24-0005')"));
        exec(QStringLiteral("UPDATE HOLDMARK SET WEEKENER = 1 WHERE BOOKNO = 'B24-0002'"));
        // Both flags go on the same row, so DAVIS is expected on the federal tab and the other
        // jurisdictions tab as well as under all inmates.
        exec(QStringLiteral("UPDATE HOLDMARK SET FEDERAL = 1, OTHERCOUNTY = 1, JURISDICTIONCODE = 'USM' WHERE BOOKNO = 'B24-0004'"));
    }
    // Reads the booking numbers of the tab now showing by walking the grid's own dataset. This
    // moves the grid's cursor and leaves it at the end, so a caller that depends on the selected
    // row must select it again. Values are trimmed so that padding cannot break a comparison.
    QStringList listed(TfrmHMMainMenu &w)
    {
        QStringList out;
        plat::Dataset *list = w.grdInmates->dataSet();
        for (list->first(); !list->eof(); list->next()) out << list->fieldByName(QStringLiteral("BOOKNO")).asString().trimmed();
        return out;
    }
    QString m_adams, m_released;
};

// The five tabs carry their counts; each lists the facility's inmates of its
// kind; Enter opens the chosen booking in the record window, released ones too.
TEST_F(BookingMainWindow, TabsCountAndListTheFacilitysInmatesAndEnterOpensTheRecord)
{
    TfrmHMMainMenu w(QStringLiteral("MAIN"), QStringLiteral("Main Jail"));
    QStringList captions;
    for (int i = 0; i < 5; ++i) captions << w.tcInmates->tabText(i);
    // Four bookings are checked in, but EVANS sits at ANNEX, which leaves ADAMS, BAKER and DAVIS:
    // In (3). CARTER gives Out (1), and BAKER alone gives Weekenders In (1) / Out (0).
    EXPECT_EQ(captions, (QStringList{QStringLiteral("All Inmates In (3) / Out (1)"), QStringLiteral("Weekenders In (1) / Weekenders Out (0)"),
                                     QStringLiteral("Federal Inmates(1)"), QStringLiteral("Other Jurisdictions Inmates(1)"),
                                     QStringLiteral("Released Inmates(1)")}));
    EXPECT_EQ(w.barHMMainMenu->findChild<QLabel *>(QStringLiteral("StatusPanel4"))->text(), QStringLiteral("Inmates In Jail [ 3 ]"));
    EXPECT_EQ(listed(w), (QStringList{QStringLiteral("B24-0001"), QStringLiteral("B24-0002"), QStringLiteral("B24-0003"), QStringLiteral("B24-0004")}));
    const QList<std::pair<int, QStringList>> tabs{{TfrmHMMainMenu::tabWeekenders, {QStringLiteral("B24-0002")}},
                                                  {TfrmHMMainMenu::tabFederal, {QStringLiteral("B24-0004")}},
                                                  {TfrmHMMainMenu::tabOtherJurisdictions, {QStringLiteral("B24-0004")}},
                                                  {TfrmHMMainMenu::tabReleased, {QStringLiteral("B23-0042")}}};
    // The released tab is last in the list, so the window stays on it and the Enter key below acts
    // on its single row, B23-0042.
    for (const auto &[tab, expected] : tabs) {
        w.tcInmates->setCurrentIndex(tab);
        EXPECT_EQ(listed(w), expected) << tab;
    }

    // Enter on a released booking: the record window shows it, released.
    QString caption;
    bool released = false;
    uitest::onModal([&](QWidget *dialog) {
        caption = dialog->windowTitle();
        // The flag is copied while the record window is open, since module() is shared state that
        // later steps can change.
        released = module().xbIsRelease;
        qobject_cast<TfrmHMInmRecView *>(dialog)->fraJailButton->click();
    });
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // sendEvent delivers the key synchronously, so caption and released are filled in by the time
    // it returns.
    QApplication::sendEvent(w.grdInmates, &enter);
    EXPECT_EQ(caption, QStringLiteral("Inmate Record [Book No # B23-0042 ]"));
    EXPECT_TRUE(released);

    // A double click on a current one.
    w.tcInmates->setCurrentIndex(TfrmHMMainMenu::tabAllInmates);
    uitest::onModal([&](QWidget *dialog) {
        caption = dialog->windowTitle();
        released = module().xbIsRelease;
        qobject_cast<TfrmHMInmRecView *>(dialog)->fraJailButton->click();
    });
    emit w.grdInmates->doubleClicked(w.grdInmates->model()->index(0, 0));
    EXPECT_EQ(caption, QStringLiteral("Inmate Record [Book No # B24-0001 ]"));
    // released still held true from the first window, so false here also proves that the second
    // handler ran.
    EXPECT_FALSE(released);
    EXPECT_TRUE(m_prompt.failures().isEmpty()) << m_prompt.failures().join(u'|').toStdString();
}

// "New Booking" opens the record window in insert mode; the booking it makes
// is in the list and counted afterwards.
TEST_F(BookingMainWindow, NewBookingOpensTheRecordWindowInInsertMode)
{
    // P7 is a person without a booking, so a fifth row in the list can only come from the insert.
    person(QStringLiteral("P7"), QStringLiteral("GRAY"), QStringLiteral("GUS"));
    TfrmHMMainMenu w(QStringLiteral("MAIN"), QStringLiteral("Main Jail"));
    ASSERT_TRUE(w.actNewBooking->isEnabled());
    pick(QStringLiteral("P7"));
    // The answers are queued before the trigger because the prompts come up while the modal
    // handler is running.
    m_prompt.answerButton(Button::Yes).answerButton(Button::Yes).answerDateTime(QDateTime(QDate(2024, 6, 15), QTime(9, 30)));
    bool insertMode = false;
    uitest::onModal([&](QWidget *dialog) {
        auto *record = qobject_cast<TfrmHMInmRecView *>(dialog);
        // Taken before acAddInmate is triggered, so it describes the state in which the window
        // opened.
        insertMode = module().xbInsertMode && record->acAddInmate->isEnabled();
        record->acAddInmate->trigger();
        record->fraJailButton->click();
    });
    w.actNewBooking->trigger();
    EXPECT_TRUE(insertMode);
    EXPECT_EQ(listed(w).size(), 5);
    // The new booking counts as in: 3 becomes 4, while CARTER keeps Out at 1.
    EXPECT_EQ(w.tcInmates->tabText(0), QStringLiteral("All Inmates In (4) / Out (1)"));
    EXPECT_TRUE(m_prompt.failures().isEmpty()) << m_prompt.failures().join(u'|').toStdString();
}

// A release points the window at the released booking: the released tab,
// searched for its booking number.
TEST_F(BookingMainWindow, AReleaseShowsTheReleasedBooking)
{
    TfrmHMMainMenu w(QStringLiteral("MAIN"), QStringLiteral("Main Jail"));
    // Copy before delete, as the SELECT needs the row to be still in HOLDMARK. The window already
    // exists, so it loaded its list while B24-0003 was a current booking.
    exec(QStringLiteral("INSERT INTO HMHISTO SELECT * FROM HOLDMARK WHERE BOOKNO = 'B24-0003'"));
    exec(QStringLiteral("DELETE FROM HOLDMARK WHERE BOOKNO = 'B24-0003'"));
    exec(QStringLiteral("UPDATE HMHISTO SET NAMERELEAS = 1 WHERE BOOKNO = 'B24-0003'"));
    ASSERT_TRUE(module().ShowReleasedBooking);
    module().ShowReleasedBooking(QStringLiteral("B24-0003"));
    EXPECT_EQ(w.tcInmates->currentIndex(), int(TfrmHMMainMenu::tabReleased));
    // B23-0042 is released too, so a single row shows that the search narrowed the tab and not
    // just that the tab changed.
    EXPECT_EQ(listed(w), QStringList{QStringLiteral("B24-0003")});
    EXPECT_EQ(w.fraHMInmateSearch->edtHoldmarkNo->text(), QStringLiteral("B24-0003"));
}

// The booking main window's disabled commands say what would enable them:
// an empty list, and an officer who may not book inmates.
TEST_F(BookingMainWindow, DisabledCommandsSayWhatWouldEnableThem)
{
    // Set before the window is built, so its commands are never evaluated with another access
    // value.
    module().xsBookInmateAccess = QStringLiteral("LA");
    TfrmHMMainMenu w(QStringLiteral("MAIN"), QStringLiteral("Main Jail"));
    w.tcInmates->setCurrentIndex(TfrmHMMainMenu::tabFederal);
    // Clearing the flag empties the federal tab, which held only B24-0004; the refresh then makes
    // the window read the change.
    exec(QStringLiteral("UPDATE HOLDMARK SET FEDERAL = 0"));
    w.actRefresh->trigger();
    // Lets pending events run before the enabled states and tooltips are read.
    QCoreApplication::processEvents();
    EXPECT_FALSE(w.actNewBooking->isEnabled());
    EXPECT_FALSE(w.actInmateRecord->isEnabled());
    EXPECT_EQ(w.btnNewBooking->toolTip(), QStringLiteral("Your access level does not allow booking an inmate."));
    // Covers the window's other disabled commands too, and the failure message names those that
    // give no reason.
    const QStringList silent = uitest::silentDisabledCommands(w);
    EXPECT_TRUE(silent.isEmpty()) << "disabled without a reason: " << silent.join(QStringLiteral(" | ")).toStdString();
}
