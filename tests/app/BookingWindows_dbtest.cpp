#include "booking/dmHoldmark.h"
#include "foundation/QvMSAccess.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DataGrid.h"
#include "recordview/fmHMInmRecView.h"
#include "recordview/fmHMMainMenu.h"
#include "tests/app/DeskSite.h"
#include "tests/platform/UiDriver.h"
#include "visitation/dmVisit.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QRadioButton>
#include <QTabBar>

namespace {

using desktest::bookingWindow;
using desktest::DeskSite;

} // namespace

// The desk reaches the booking side: its Options menu opens the booking main
// window of its facility, and the inmate list's pop-up opens the selected
// booking, current or released, in the record window.
class DeskBookingWindows : public DeskSite {};

TEST_F(DeskBookingWindows, TheDeskOpensTheBookingsAndTheSelectedInmatesRecord)
{
    m_facilities.answers = {QStringLiteral("MAIN")};
    start({}, [&](TfrmPXMainMenu &w) {
        TdtmVisit &v = *dtmVisit;
        EXPECT_TRUE(w.actBookings->isEnabled());
        EXPECT_TRUE(w.ppmAllowOrDisallowInmate->actions().contains(w.actInmateRecord));
        w.actBookings->trigger();
        TfrmHMMainMenu *bookings = bookingWindow();
        EXPECT_NE(bookings, nullptr);
        if (bookings) {
            EXPECT_TRUE(bookings->tcInmates->tabText(0).startsWith(QStringLiteral("All Inmates In (")));
            EXPECT_EQ(bookings->grdInmates->model()->rowCount(),
                      count(QStringLiteral("SELECT COUNT(*) FROM HOLDMARK WHERE FACICODE = 'MAIN' AND NAMERELEAS = 0")));
            bookings->close();
        }

        // The selected current inmate.
        v.tblHoldmark->setRecNo(3);
        const QString current = v.tblHoldmark->fieldByName(QStringLiteral("BOOKNO")).asString().trimmed();
        QString caption;
        bool released = true;
        uitest::onModal([&](QWidget *dialog) {
            caption = dialog->windowTitle();
            released = dtmHoldmark->xbIsRelease;
            qobject_cast<TfrmHMInmRecView *>(dialog)->fraJailButton->click();
        });
        w.UpdateActions();
        EXPECT_TRUE(w.actInmateRecord->isEnabled());
        w.actInmateRecord->trigger();
        EXPECT_EQ(caption, QStringLiteral("Inmate Record [Book No # ") + current + QStringLiteral(" ]"));
        EXPECT_FALSE(released);

        // A released one from the released list.
        w.rbReleasedInmates->click();
        const QString old = v.qryJailHistory->fieldByName(QStringLiteral("BOOKNO")).asString().trimmed();
        uitest::onModal([&](QWidget *dialog) {
            caption = dialog->windowTitle();
            released = dtmHoldmark->xbIsRelease;
            qobject_cast<TfrmHMInmRecView *>(dialog)->fraJailButton->click();
        });
        w.UpdateActions();
        w.actInmateRecord->trigger();
        EXPECT_EQ(caption, QStringLiteral("Inmate Record [Book No # ") + old + QStringLiteral(" ]"));
        EXPECT_TRUE(released);
        EXPECT_FALSE(dtmHoldmark->xbInsertMode);
        EXPECT_FALSE(dtmHoldmark->xbViewMode);
        return 0;
    });
}

// "--bookings" on the command line opens the booking main window over the
// desk; the rest of the line is the login as ever.
TEST_F(DeskBookingWindows, TheBookingsSwitchOpensTheBookingMainWindow)
{
    m_facilities.answers = {QStringLiteral("MAIN")};
    bool shown = false;
    start({QStringLiteral("--bookings")}, [&](TfrmPXMainMenu &) {
        shown = bookingWindow() != nullptr;
        return 0;
    });
    EXPECT_TRUE(shown);
    EXPECT_EQ(bookingWindow(), nullptr);
}
