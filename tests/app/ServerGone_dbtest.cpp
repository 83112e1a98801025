#include "booking/dmHoldmark.h"
#include "foundation/QvMSAccess.h"
#include "platform/db/Dataset.h"
#include "recordview/InmateRecord.h"
#include "recordview/faHMInmRecView.h"
#include "recordview/fmHMInmRecView.h"
#include "recordview/fmHMMainMenu.h"
#include "recordview/tabs/faHMRecInfoTab.h"
#include "tests/app/DeskSite.h"
#include "tests/platform/UiDriver.h"
#include "visitation/dmVisit.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>

namespace {

using desktest::bookingWindow;
using desktest::DeskSite;

const QString kNotReached = QStringLiteral("The database server cannot be reached, so the command was not carried out. Nothing was saved; "
                                           "try again when the server is back.");

} // namespace

// The database server gone under a desk (stopped, or out of reach): a command
// that needs it, in any window, is told in one plain message what became of
// it, never as a fault of the program (the crash layer is not reached, so no
// report and no screenshot is made); what the officer entered stays in the
// window. Once the server is back the next command works, and the officer is
// told that the connection was restored and which records' locks lapsed
// meanwhile, named as their windows name them; the lists read again then show
// what they showed (the desk's visitor list stays its inmate's).
class ServerGone : public DeskSite {
protected:
    // Runs a command while the server is gone: what it told the officer.
    QStringList withServerGone(const std::function<void()> &command)
    {
        m_site->setServerGone(true);
        const qsizetype shown = m_prompt.calls().size();
        command();
        QCoreApplication::processEvents();
        const QStringList told = m_prompt.texts().mid(shown);
        m_site->setServerGone(false);
        return told;
    }
};

TEST_F(ServerGone, ACommandIsToldPlainlyInEveryWindowAndWorksOnceTheServerIsBack)
{
    if (testsupport::testEngine() != plat::Engine::PostgreSQL) GTEST_SKIP() << "a database server that can be gone";
    m_prompt.setAcknowledgeNotices(true);
    m_facilities.answers = {QStringLiteral("MAIN")};
    start({}, [&](TfrmPXMainMenu &w) {
        // The desk: viewing the selected visitor's record.
        w.UpdateActions();
        // Where the desk stands: the inmate, his visitors and the one in front.
        const auto where = [] {
            const TdtmVisit &v = *dtmVisit;
            return QStringList{v.xtTableInUse->fieldByName(QStringLiteral("BOOKNO")).asString(),
                               QString::number(v.tblVisit->recordCount()), v.tblVisit->fieldByName(QStringLiteral("VVORNID")).asString()};
        };
        const QStringList before = where();
        EXPECT_EQ(withServerGone([&] { w.PXViewVisitor->trigger(); }), QStringList{kNotReached});

        // The booking main window: reading its list again.
        w.actBookings->trigger();
        TfrmHMMainMenu *bookings = bookingWindow();
        if (!bookings) {
            ADD_FAILURE() << "the booking main window did not open";
            return 0;
        }
        EXPECT_EQ(withServerGone([&] { bookings->actRefresh->trigger(); }), QStringList{kNotReached});

        // The record window: saving a change keeps it in the window; saved once the server is back.
        QStringList toldAtSave, toldOnReturn;
        QString religionKept, caption;
        uitest::onModal([&](QWidget *dialog) {
            auto *record = qobject_cast<TfrmHMInmRecView *>(dialog);
            ASSERT_NE(record, nullptr);
            caption = record->windowTitle();
            auto *religion = qobject_cast<QLineEdit *>(record->fraHMInmRecView1->tbsInfo->Editor(QStringLiteral("RELIGION")));
            ASSERT_NE(religion, nullptr);
            religion->setText(QStringLiteral("QUAKER"));
            religion->textEdited(religion->text());
            QCoreApplication::processEvents();
            toldAtSave = withServerGone([&] { record->actSaveInmateSoFar->trigger(); });
            religionKept = record->Record().Value(QStringLiteral("RELIGION")).toString();
            const qsizetype shown = m_prompt.calls().size();
            record->actSaveInmateSoFar->trigger();
            // The reconnection's notices are queued, and each shows from a call of its own.
            for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
            toldOnReturn = m_prompt.texts().mid(shown);
            record->fraJailButton->click();
        });
        QCoreApplication::processEvents();
        bookings->actInmateRecord->trigger();
        EXPECT_EQ(toldAtSave, QStringList{kNotReached}) << toldAtSave.join(u'|').toStdString();
        EXPECT_EQ(religionKept, QStringLiteral("QUAKER"));
        // Told once the save that found the server back is over, in one message.
        EXPECT_EQ(toldOnReturn,
                  QStringList{QStringLiteral("The connection to the database server was lost and has been restored. The lists are read again."
                                             "\r\n\r\nThe locks of records you are working on lapsed meanwhile:"
                                             "\r\n     ") +
                              caption +
                              QStringLiteral("\r\n\r\nThey have been taken again, but another workstation may have changed these records "
                                             "meanwhile. Your changes to a record are saved only if nobody did; otherwise the save tells "
                                             "you what was changed there, and you make your changes again on the record as it is stored "
                                             "now.")})
            << toldOnReturn.join(u'|').toStdString();
        bookings->close();
        // The lists read again after the return show what they showed: the same inmate's visitors.
        EXPECT_EQ(where(), before);
        return 0;
    });
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HOLDMARK WHERE RELIGION = 'QUAKER'")), 1);
    EXPECT_EQ(m_crashes, QStringList());
}
