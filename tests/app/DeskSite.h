#pragma once

#include "app/Parlane.h"
#include "database/mksite/Site.h"
#include "foundation/QvConfigInfo.h"
#include "foundation/QvUniqueID.h"
#include "foundation/QvVersionInfo.h"
#include "platform/db/Connection.h"
#include "platform/os/Clock.h"
#include "platform/os/System.h"
#include "platform/seam/LookupDialog.h"
#include "platform/seam/ScriptedPrompt.h"
#include "platform/seam/Uncaught.h"
#include "recordview/fmHMMainMenu.h"
#include "tests/support/DemoSite.h"
#include "visitation/desk/fmPXMainMenu.h"

#include <QApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace desktest {

// The booking main window open now, if any.
inline TfrmHMMainMenu *bookingWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *b = qobject_cast<TfrmHMMainMenu *>(w); b && b->isVisible()) return b;
    return nullptr;
}

// The officer at the facility lists: chooses the facilities given, in order
// (an empty text cancels), and records what was asked.
class FacilityChoice : public plat::LookupDialog {
public:
    QStringList answers;
    QList<plat::LookupRequest> asked;
    Result execute(plat::Dataset &rows, const plat::LookupRequest &request) override
    {
        asked << request;
        Result r;
        if (answers.isEmpty()) {
            ADD_FAILURE() << "unexpected list \"" << request.caption.toStdString() << '"';
            return r;
        }
        const QString code = answers.takeFirst();
        if (code.isEmpty()) return r;
        for (rows.first(); !rows.eof(); rows.next()) {
            if (rows.fieldByName(QStringLiteral("FACILITYID")).asString().trimmed() == code.trimmed()) {
                r.accepted = true;
                r.selected << rows.bookmark();
                return r;
            }
        }
        ADD_FAILURE() << "no facility " << code.toStdString();
        return r;
    }
};

// The demo site as the generator makes it (on a Thursday morning), with the
// desk installed on it; the operating-system user is mapped to the supervisor
// JPRICE, whose logins need no password.
class DeskSite : public testsupport::DemoSiteTest {
protected:
    static QDateTime madeAt() { return QDateTime(QDate(2024, 5, 16), QTime(10, 30)); }

    void SetUp() override
    {
        // The workstation: who runs the program.
        m_system.user = QStringLiteral("deskofficer");
        m_system.computer = QStringLiteral("VISIT-DESK-1");
        makeDemoSite();
        if (HasFatalFailure()) return;
        m_jail.setPrivateSession(true);
        // The supervisor may close the demo's bookings without their jurisdiction and status.
        for (const char *id : {"InmateJurisdictionMandatory", "InmateStatusMandatory"})
            m_jail.exec(QStringLiteral("INSERT INTO SharedINI (VariableGroup, VariableId, VariableValue, UniqueKey) VALUES ('Booking', :I, 'FALSE', :K)"),
                        {{QStringLiteral("I"), QLatin1String(id)}, {QStringLiteral("K"), GetUniqueID()}});

        m_savedVersion = ProgramVersionBlock();
        TQvVersionBlock version;
        version.FileDescription = QStringLiteral("Parlane");
        version.ProductName = QStringLiteral("Jail Visitation");
        version.FileVersion = QStringLiteral("3.4.5");
        SetProgramVersionBlock(version);
        m_previousHook = plat::Uncaught::setCrashHook([this](std::exception_ptr, const QString &message) { m_crashes << message; });
    }
    void TearDown() override
    {
        plat::Uncaught::setCrashHook(m_previousHook);
        SetProgramVersionBlock(m_savedVersion);
        EXPECT_TRUE(m_prompt.failures().isEmpty()) << m_prompt.failures().join(u'\n').toStdString();
        EXPECT_EQ(m_prompt.pendingAnswers(), 0);
        EXPECT_TRUE(m_crashes.isEmpty()) << m_crashes.join(u'\n').toStdString();
        DemoSiteTest::TearDown();
    }

    // Starts the desk; `run` stands in for the event loop while the window is up.
    int start(const QStringList &parameters, std::function<int(TfrmPXMainMenu &)> run)
    {
        parlane::DeskStart desk;
        desk.parameters = parameters;
        desk.run = [this, run](TfrmPXMainMenu &window) {
            ++m_runs;
            return run ? run(window) : 0;
        };
        desk.splashShown = m_splashShown;
        return parlane::StartDesk(desk);
    }

    int logRows(const QString &note)
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE NOTE2 = :N"), {{QStringLiteral("N"), note}});
    }
    // Rows written by the desk for its log-in and log-out.
    int loginRows() { return count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE EVENT = 24")); }
    int logoutRows() { return count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE EVENT = 25")); }

    plat::FixedClock m_clock{madeAt()};
    plat::ClockScope m_clockScope{m_clock};
    plat::ScriptedPrompt m_prompt;
    plat::PromptScope m_promptScope{m_prompt};
    FacilityChoice m_facilities;
    plat::LookupDialogScope m_lookupScope{m_facilities};
    TQvVersionBlock m_savedVersion;
    plat::Uncaught::CrashHook m_previousHook;
    QStringList m_crashes;
    std::function<void(TfrmSplash &)> m_splashShown;
    int m_runs = 0;
};

} // namespace desktest
