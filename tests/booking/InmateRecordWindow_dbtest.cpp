/*
 * Drives the inmate record window through the calls the program uses, AddInmateRecord and
 * ViewInmateRecord, against a test database. Those calls block while the window is open, so a test
 * first hands uitest::onModal a callback that works the window, then makes the call, then checks
 * the values the callback kept and the rows stored. The fixture sets the global module pointers
 * that the windows rely on and puts a noting object around the program's progress window. Scripted
 * prompt answers and the person to pick must be set before the call.
 */
#include "booking/HMWindows.h"
#include "booking/dmHoldmark.h"
#include "booking/dmJailMNI.h"
#include "booking/faHMCases.h"
#include "booking/fmHMInmRecView.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvUniqueID.h"
#include "foundation/dmMastCfg.h"
#include "foundation/fmJail_Progress.h"
#include "foundation/utQVLinkDll.h"
#include "platform/db/Session.h"
#include "platform/ui/DataGrid.h"
#include "tests/booking/HoldmarkSite.h"
#include "tests/booking/NotingProgress.h"
#include "tests/platform/UiDriver.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLibrary>

using holdmarktest::HoldmarkSite;
using holdmarktest::NotingProgress;
using plat::Button;

namespace {

// The expectation only records a failure and does not stop the test, so a caller must check for
// null and return before using the window.
TfrmHMInmRecView *recordWindow(QWidget *dialog)
{
    auto *window = qobject_cast<TfrmHMInmRecView *>(dialog);
    EXPECT_NE(window, nullptr) << "the inmate record window is not shown";
    return window;
}

} // namespace

// The officer POFFICER at the main jail, 15 June 2024 10:00, with the
// program's record and progress windows; the person picker answers as the
// test says and P5 is a person of the index without a date of birth.
class InmateRecordWindow : public HoldmarkSite {
protected:
    void SetUp() override
    {
        HoldmarkSite::SetUp();
        const QString lib = m_access.tmp.path() + QStringLiteral("/Quorvane.App/Lib");
        QDir().mkpath(lib);
        // Stored under the name that pick() loads as MNILib.dll. If the copy fails, SetUp ends
        // here and the test body is not run.
        ASSERT_TRUE(QFile::copy(QString::fromUtf8(PARLANE_SCRIPTED_MNILIB_FILE), lib + QStringLiteral("/libMNILib.so")));
        m_access.writeSettings(QStringLiteral("\n[Server]\nServerKey=0TestServerKey00000001\n[Paths]\nLibPath=%1/\n").arg(lib));
        // The access module, the connection rows and the two modules below must stand before
        // module() makes the booking module.
        withAccessModule();
        connectEveryDatabase();
        m_access.addAgency(QStringLiteral("HCS"), QStringLiteral("Harbor County Sheriff"), QStringLiteral("FL"), true);
        person(QStringLiteral("P5"), QStringLiteral("EVANS"), QStringLiteral("EVE"));
        m_mastCfg = std::make_unique<TdtmMastCfg>();
        dtmMastCfg = m_mastCfg.get();
        m_mni = std::make_unique<TdtmJailMNI>();
        dtmJailMNI = m_mni.get();
        TdtmHoldmark &m = module();
        dtmHoldmark = &m;
        // The login was stored by withAccessModule(), so signing in before that would find no such
        // officer.
        m.SignIn(QStringLiteral("POFFICER"));
        m.xsFacilityID = QStringLiteral("MAIN");
        m.xsFacilityDesc = QStringLiteral("Main Jail");
        InstallHoldmarkWindows(m);
        // The progress object in place after the windows are installed is handed to the noting
        // one, which then takes its place in the module.
        m_windowProgress = std::make_unique<NotingProgress>(m.HoldmarkProgress);
        m.HoldmarkProgress = m_windowProgress.get();
    }
    void TearDown() override
    {
        FreeLinkDll(hMNILinkDll);
        dtmHoldmark = nullptr;
        dtmJailMNI = nullptr;
        dtmMastCfg = nullptr;
        // Destroys the booking module while m_mni, m_mastCfg and m_windowProgress still exist; the
        // module holds a plain pointer to the last of these. Only then are the other two released,
        // in reverse order of their making.
        HoldmarkSite::TearDown();
        m_mni.reset();
        m_mastCfg.reset();
    }
    // Sets the answer inside the loaded picker library, which hMNILinkDll keeps until TearDown, so
    // it is still there when the window asks for a person.
    void pick(const QString &number)
    {
        LoadLinkDll(hMNILinkDll, QStringLiteral("MNILib.dll"));
        auto set = reinterpret_cast<void (*)(const char *)>(hMNILinkDll->resolve("ScriptedPick_SetAnswer"));
        ASSERT_NE(set, nullptr);
        set(number.toUtf8().constData());
    }
    // A table name cannot be bound as a parameter, so it is put into the text; pass literals only.
    int count(const char *table) { return scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toInt(); }

    std::unique_ptr<TdtmMastCfg> m_mastCfg;
    std::unique_ptr<TdtmJailMNI> m_mni;
    std::unique_ptr<NotingProgress> m_windowProgress;
};

// A new booking runs through the record window: the officer picks the
// person, the booking is stored with its check-in and restriction, and the
// window closes done. The progress windows show while the booking is made
// and are gone when the record window is up and after it.
TEST_F(InmateRecordWindow, NewBookingIsCompletedInTheRecordWindow)
{
    TdtmHoldmark &m = module();
    pick(QStringLiteral("P5"));
    // Add? Yes; no date of birth: continue? Yes; the arrival.
    const QDateTime arrival(QDate(2024, 6, 15), QTime(9, 15));
    // The answers are given in this order. The second Yes is needed only because P5 has no date of
    // birth.
    m_prompt.answerButton(Button::Yes).answerButton(Button::Yes).answerDateTime(arrival);
    QString titleAfter, nameAfter;
    // Each flag starts at the opposite of what is expected below, so the test fails if the
    // callback never runs.
    bool okBefore = true, cancelBefore = false, progressUnderWindow = true;
    uitest::onModal([&](QWidget *dialog) {
        TfrmHMInmRecView *window = recordWindow(dialog);
        if (!window) return;
        progressUnderWindow = !frmJail_Progress.isNull();
        okBefore = window->bbOK->isEnabled();
        cancelBefore = window->bbCancel->isEnabled();
        // A number is shown before a person is picked; its start matches the agency code HCS from
        // SetUp and the year of the fixed clock.
        EXPECT_TRUE(window->edtBookNo->text().startsWith(QStringLiteral("HCS24HMN")));
        // Picking and the questions run inside this call, so the title and name read next are
        // those of the new booking. Afterwards the command is off: one window adds one person.
        window->acAddInmate->trigger();
        titleAfter = window->windowTitle();
        nameAfter = window->edtName->text();
        EXPECT_FALSE(window->acAddInmate->isEnabled());
        EXPECT_TRUE(window->bbOK->isEnabled());
        window->bbOK->click();
    });
    EXPECT_TRUE(m.AddInmateRecord());
    EXPECT_TRUE(m_prompt.failures().isEmpty()) << m_prompt.failures().join(u'|').toStdString();
    EXPECT_FALSE(okBefore);
    EXPECT_TRUE(cancelBefore);
    EXPECT_FALSE(progressUnderWindow);
    // The whole list is compared, so a further, missing or reordered progress text fails.
    EXPECT_EQ(m_windowProgress->shown, (QStringList{QStringLiteral("Loading Inmate Record...|Please wait while preparing to add."),
                                              QStringLiteral("Loading Inmate Record...|Please wait while processing information for new Inmate Record.")}));
    EXPECT_TRUE(frmJail_Progress.isNull());
    const QString bookNo = scalar(QStringLiteral("SELECT BOOKNO FROM HOLDMARK WHERE VORNID = 'P5'")).toString().trimmed();
    EXPECT_EQ(titleAfter, QStringLiteral("Inmate Record [Booking No # ") + bookNo + QStringLiteral(" ]"));
    EXPECT_EQ(nameAfter, QStringLiteral("EVANS, EVE"));
    // The arrival is 09:15 while the clock stands at 10:00, which shows that the officer's answer
    // is stored and not the current time.
    EXPECT_EQ(plat::Values::fromDb(scalar(QStringLiteral("SELECT BOOKTIMESTAMP FROM HOLDMARK")), plat::DataType::DateTime).toDateTime(), arrival);
    EXPECT_EQ(scalar(QStringLiteral("SELECT DOB FROM HOLDMARK")).isNull(), true);
    EXPECT_EQ(count("CheckInOut"), 1);
    EXPECT_EQ(count("HMVisitRestrictionLog"), 1);
    EXPECT_FALSE(m.xbInsertMode);
}

// Cancelled before a person is picked, the window leaves no booking, and a
// person already in jail is refused.
TEST_F(InmateRecordWindow, CancelledWindowLeavesNoBookingAndAPersonInJailIsRefused)
{
    TdtmHoldmark &m = module();
    // Stored without a release, so the row is in HOLDMARK and P1 counts as being in jail.
    store({QStringLiteral("B24-0001"), QStringLiteral("P1"), QStringLiteral("ADAMS"), QStringLiteral("JOHN"), {}});
    pick(QStringLiteral("P1"));
    // One answer is enough, as the refusal comes before any further question.
    m_prompt.answerButton(Button::Yes);
    uitest::onModal([&](QWidget *dialog) {
        TfrmHMInmRecView *window = recordWindow(dialog);
        if (!window) return;
        window->acAddInmate->trigger();
        EXPECT_TRUE(window->bbCancel->isEnabled());
        window->bbCancel->click();
    });
    // True even though nothing was booked: the result does not tell whether a booking was stored.
    EXPECT_TRUE(m.AddInmateRecord());
    EXPECT_EQ(m_prompt.texts().last(), QStringLiteral("This person is already in jail."));
    // The one row is the booking stored above.
    EXPECT_EQ(count("HOLDMARK"), 1);
    EXPECT_EQ(count("CheckInOut") + count("HMVisitRestrictionLog"), 0);
    // Cancel must also end the edit on the table, or a half-filled record could still be posted
    // later.
    EXPECT_FALSE(m.tblHoldmark->isEditing());
    EXPECT_TRUE(frmJail_Progress.isNull());
}

// The cases of a stored booking in the record window: a command of the case
// frame changes the case, and the totals under the grid are exact.
TEST_F(InmateRecordWindow, CaseFrameChangesCasesAndShowsExactTotals)
{
    TdtmHoldmark &m = module();
    const QString key = store({QStringLiteral("B24-0001"), QStringLiteral("P1"), QStringLiteral("ADAMS"), QStringLiteral("JOHN"), {}});
    // The amounts are bound as Money, not as floating point: 100 + 250.5 = 350.5, shown below as
    // $350.50.
    exec(QStringLiteral("INSERT INTO HMCASE (BOOKNO, VORNID, CASENO, CASEInt, CaseGroup, BONDLEOAMOUNT, BONDJUDGEAMOUNT, BONDAMOUNT, "
                        "UNIQUEKEY) VALUES ('B24-0001', 'P1', 'CASE0001', 1, 0, :L, :J, :T, 'C1')"),
         {{QStringLiteral("L"), QVariant::fromValue(plat::Money::parse(QStringLiteral("100")))},
          {QStringLiteral("J"), QVariant::fromValue(plat::Money::parse(QStringLiteral("250.5")))},
          {QStringLiteral("T"), QVariant::fromValue(plat::Money::parse(QStringLiteral("350.5")))}});
    // ViewInmateRecord takes no arguments. The booking to show comes from the module's state, so
    // the table is opened on the row and the fields below are set first.
    ReopenWithParam(*m.tblHoldmark, QStringLiteral("BOOKNO;UNIQUEKEY"), QVariantList{QStringLiteral("B24-0001"), key});
    m.xsJailTableInUse = m.tblHoldmark;
    m.xsHMNO = QStringLiteral("B24-0001");
    m.xsHMMNINO = QStringLiteral("P1");
    QString total, name;
    uitest::onModal([&](QWidget *dialog) {
        TfrmHMInmRecView *window = recordWindow(dialog);
        if (!window) return;
        name = window->edtName->text();
        EXPECT_FALSE(window->acAddInmate->isEnabled());
        EXPECT_EQ(window->fraCases->grdCases->model()->rowCount(), 1);
        window->fraCases->actBondSatisfied->trigger();
        // Read after the command: a satisfied bond still counts in the total.
        total = window->fraCases->lblBondTotal->text();
        window->bbOK->click();
    });
    EXPECT_EQ(ViewInmateRecord(), int(QDialog::Accepted));
    EXPECT_EQ(name, QStringLiteral("ADAMS, JOHN"));
    EXPECT_EQ(total, QStringLiteral("Total Bonds: $350.50"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT BONDSATISFIED FROM HMCASE")).toInt(), 1);
}

// No booking module: the window cannot be made and the result is abort.
TEST_F(InmateRecordWindow, WindowWithoutTheModuleAnswersAbort)
{
    // Only the global is cleared; the module object lives on in the fixture and is destroyed in
    // TearDown. No callback is registered, as no window opens.
    dtmHoldmark = nullptr;
    // Neither QDialog::Accepted (1) nor QDialog::Rejected (0), so a caller can tell this from a
    // closed window.
    EXPECT_EQ(ViewInmateRecord(), 3);
    EXPECT_EQ(m_prompt.last().text, QStringLiteral("The booking module is not open. / function: ViewInmateRecord"));
}
