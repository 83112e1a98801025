// The demo site's logins at their work: what each may do is what his work
// needs, through the windows an officer uses.

#include "booking/dmHoldmark.h"
#include "booking/fmChangeJurisdiction.h"
#include "foundation/utQVLinkDll.h"
#include "recordview/InmateRecord.h"
#include "recordview/faHMInmRecView.h"
#include "recordview/fmHMInmRecView.h"
#include "recordview/fmHMMainMenu.h"
#include "recordview/tabs/faHMRecClassificationTab.h"
#include "recordview/tabs/faHMRecInfoTab.h"
#include "tests/app/DeskSite.h"
#include "visitation/dialogs/fmScheduledVisits.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLibrary>
#include <QPushButton>
#include <QTimer>

namespace {

using desktest::DeskSite;
using plat::Button;

// Runs `act` on the next modal window of class Form, from inside its event
// loop, past any other modal window shown meanwhile; a window `act` leaves
// open is rejected. One that never comes fails once a minute has passed (a
// limit no loaded machine comes near).
template <class Form> void whenModalShown(std::function<void(Form &)> act)
{
    auto *timer = new QTimer;
    auto *clock = new QElapsedTimer;
    clock->start();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, clock, act] {
        auto *form = qobject_cast<Form *>(QApplication::activeModalWidget());
        if ((!form || !form->isVisible()) && clock->elapsed() < 60000) return;
        timer->stop();
        timer->deleteLater();
        delete clock;
        if (!form) {
            ADD_FAILURE() << Form::staticMetaObject.className() << " was not shown";
            return;
        }
        act(*form);
        if (form->isVisible()) QTimer::singleShot(0, form, [form] { form->reject(); });
    });
    timer->start();
}

// The booking main window open now, if any.
TfrmHMMainMenu *openBookingWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *b = qobject_cast<TfrmHMMainMenu *>(w); b && b->isVisible()) return b;
    return nullptr;
}

} // namespace

// The demo site with its own settings (a booking's jurisdiction and status
// required, the site's default) and the libraries scripts/run installs (the
// commissary vendor's; the person index's picker scripted), the workstation's
// user mapped to the login a test starts the desk as.
class DemoLogins : public DeskSite {
protected:
    void SetUp() override
    {
        DeskSite::SetUp();
        if (HasFatalFailure()) return;
        m_jail.exec(QStringLiteral("DELETE FROM SharedINI WHERE VariableGroup = 'Booking' "
                                   "AND VariableId IN ('InmateJurisdictionMandatory', 'InmateStatusMandatory')"));
        const QString lib = m_site->root() + QStringLiteral("/Quorvane.App/Lib/");
        for (const auto &[built, name] : {std::pair{PARLANE_SCRIPTED_MNILIB_FILE, "libMNILib.so"}, std::pair{PARLANE_SAMPLE_VENDOR_FILE, "libSampleVendor.so"}}) {
            QFile::remove(lib + QLatin1String(name));
            ASSERT_TRUE(QFile::copy(QString::fromUtf8(built), lib + QLatin1String(name))) << name;
        }
    }
    void TearDown() override
    {
        FreeLinkDll(hMNILinkDll);
        DeskSite::TearDown();
    }
    // The workstation's user logs in as `login` without a password, as the
    // site's settings allow for a mapped login.
    void workAs(const QString &login)
    {
        m_jail.exec(QStringLiteral("UPDATE Users SET WindowsUserName = CASE WHEN UserName = :L THEN :U ELSE NULL END, "
                                   "UseWindowsAuthentication = CASE WHEN UserName = :L THEN 1 ELSE 0 END"),
                    {{QStringLiteral("L"), login}, {QStringLiteral("U"), m_system.user}});
    }
    // The next pick of the person index answers this number.
    static void pick(const QString &number)
    {
        LoadLinkDll(hMNILinkDll, QStringLiteral("MNILib.dll"));
        auto set = reinterpret_cast<void (*)(const char *)>(hMNILinkDll->resolve("ScriptedPick_SetAnswer"));
        ASSERT_NE(set, nullptr);
        set(number.toUtf8().constData());
    }
};

// The scheduled visits window offers each login what his rights give: the
// supervisor schedules, changes and deletes; the booking officer schedules
// and changes but deletes nothing.
TEST_F(DemoLogins, TheScheduledVisitsWindowFollowsEachLoginsRights)
{
    const QString visitor = text(QStringLiteral("SELECT V.UNIQUEKEY FROM HMVISIT V JOIN HOLDMARK H ON H.BOOKNO = V.INM_BOOKNO "
                                                "ORDER BY V.UNIQUEKEY LIMIT 1"));
    ASSERT_FALSE(visitor.isEmpty());
    const struct {
        const char *login;
        bool add, edit, del;
    } logins[] = {{"JPRICE", true, true, true}, {"CMORGAN", true, true, false}};
    for (const auto &l : logins) {
        SCOPED_TRACE(l.login);
        workAs(QLatin1String(l.login));
        m_facilities.answers = {QStringLiteral("MAIN")};
        bool add = !l.add, edit = !l.edit, del = !l.del;
        start({QLatin1String(l.login), QStringLiteral("FA")}, [&](TfrmPXMainMenu &) {
            whenModalShown<TfrmScheduledVisits>([&](TfrmScheduledVisits &w) {
                add = w.bbAdd->isEnabled();
                edit = w.bbEdit->isEnabled();
                del = w.bbDelete->isEnabled();
            });
            ShowScheduledVisits(visitor, false);
            return 0;
        });
        EXPECT_EQ(add, l.add);
        EXPECT_EQ(edit, l.edit);
        EXPECT_EQ(del, l.del);
    }
}

// The booking officer books a person from the index: every value the new
// booking requires (the person, the jurisdiction, the inmate status) has an
// enabled way to fill it, and the booking is completed and saved with them.
TEST_F(DemoLogins, TheBookingOfficerCompletesANewBooking)
{
    workAs(QStringLiteral("CMORGAN"));
    const QString person = text(QStringLiteral("SELECT M.VORNID FROM MNI M WHERE M.DOB IS NOT NULL AND COALESCE(M.WARACT, 0) = 0 "
                                               "AND NOT EXISTS (SELECT 1 FROM HOLDMARK H WHERE H.VORNID = M.VORNID) "
                                               "ORDER BY M.VORNID LIMIT 1"));
    ASSERT_FALSE(person.isEmpty());
    m_facilities.answers = {QStringLiteral("MAIN")};
    // Add a booking? Yes; the arrival half an hour ago.
    m_prompt.answerButton(Button::Yes).answerDateTime(madeAt().addSecs(-1800));
    QStringList requiredAfterPerson, requiredAtSave;
    bool addPerson = false, pickJurisdiction = false, chooseAgency = false, chooseStatus = false, save = false, closed = false;
    QString agency, status;
    start({QStringLiteral("CMORGAN"), QStringLiteral("FA")}, [&](TfrmPXMainMenu &desk) {
        desk.actBookings->trigger();
        TfrmHMMainMenu *bookings = openBookingWindow();
        if (!bookings) {
            ADD_FAILURE() << "the booking main window did not open";
            return 0;
        }
        whenModalShown<TfrmHMInmRecView>([&](TfrmHMInmRecView &w) {
            QCoreApplication::processEvents();
            addPerson = w.acAddInmate->isEnabled();
            pick(person);
            w.acAddInmate->trigger();
            QCoreApplication::processEvents();
            requiredAfterPerson = w.Record().MissingRequiredValues();

            // The jurisdiction: the Info tab's Pick opens the jurisdiction window, where an agency is chosen and saved.
            QPushButton *pickButton = w.fraHMInmRecView1->tbsInfo->btnJurisdiction;
            pickJurisdiction = w.actChangeJurisdiction->isEnabled() && pickButton->isEnabled() && pickButton->text() == u"Pick";
            whenModalShown<TfrmChangeJurisdiction>([&](TfrmChangeJurisdiction &j) {
                chooseAgency = j.dblcAgency->isEnabled() && j.dblcAgency->count() > 1;
                if (!chooseAgency) return;
                j.dblcAgency->setCurrentIndex(1);
                agency = j.dblcAgency->currentText();
                QCoreApplication::processEvents();
                j.btnSave->click();
            });
            pickButton->click();

            // The inmate status: the Classification tab's Specials page.
            w.NavigateTabs(tabClassification);
            QComboBox *statuses = w.fraHMInmRecView1->tbsClassification->dlcInmateStatus;
            chooseStatus = statuses->isEnabled() && statuses->count() > 1;
            if (chooseStatus) {
                const int chosen = statuses->count() - 1;
                statuses->setCurrentIndex(chosen);
                statuses->activated(chosen);
                status = statuses->currentData().toString();
            }
            requiredAtSave = w.Record().MissingRequiredValues();

            QCoreApplication::processEvents();
            save = w.actSaveAndExit->isEnabled();
            w.actSaveAndExit->trigger();
            closed = !w.isVisible();
        });
        bookings->actNewBooking->trigger();
        bookings->close();
        return 0;
    });
    EXPECT_TRUE(addPerson);
    EXPECT_EQ(requiredAfterPerson,
              (QStringList{QStringLiteral("Inmate Jurisdiction is required."), QStringLiteral("Inmate Status is required.")}));
    EXPECT_TRUE(pickJurisdiction);
    EXPECT_TRUE(chooseAgency);
    EXPECT_TRUE(chooseStatus);
    EXPECT_TRUE(requiredAtSave.isEmpty()) << requiredAtSave.join(u'|').toStdString();
    EXPECT_TRUE(save);
    EXPECT_TRUE(closed);
    const plat::ParamList booked{{QStringLiteral("P"), person}};
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HOLDMARK WHERE VORNID = :P"), booked), 1);
    EXPECT_EQ(text(QStringLiteral("SELECT JURISDICTION FROM HOLDMARK WHERE VORNID = :P"), booked).trimmed(), agency);
    EXPECT_EQ(text(QStringLiteral("SELECT INMATESTATUS FROM HOLDMARK WHERE VORNID = :P"), booked).trimmed(), status);
    EXPECT_EQ(text(QStringLiteral("SELECT BOOKBY FROM HOLDMARK WHERE VORNID = :P"), booked).trimmed(), QStringLiteral("CASEY MORGAN"));
}
