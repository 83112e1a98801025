#pragma once

#include "booking/BookingNeighbours.h"
#include "booking/HMWindows.h"
#include "booking/dmCell.h"
#include "booking/dmHoldmark.h"
#include "booking/dmJailMNI.h"
#include "booking/utHMLibraryLinks.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvUniqueID.h"
#include "foundation/dmJAILCFG.h"
#include "foundation/dmMastCfg.h"
#include "foundation/dmSharedINI.h"
#include "foundation/utQVLinkDll.h"
#include "platform/db/Session.h"
#include "recordview/RecordViewWindows.h"
#include "recordview/fmHMInmRecView.h"
#include "tests/booking/HoldmarkSite.h"
#include "tests/platform/UiDriver.h"

#include <QDir>
#include <QFile>
#include <QLibrary>
#include <dlfcn.h>
#include <functional>

namespace recordtest {

// The booking side of a desk's workstation, ready to show the inmate record
// window: officer POFFICER (E100) of agency HCS signed in at the main jail on
// 15 June 2024 10:00, with the configuration modules, the person index, the
// program's record and progress windows, a library folder holding the
// scripted person picker and the sample sentencing library, and empty
// booking neighbours. Person P1 (ADAMS, JOHN) is in the index.
class RecordSite : public holdmarktest::HoldmarkSite {
protected:
    void SetUp() override
    {
        HoldmarkSite::SetUp();
        m_lib = m_access.tmp.path() + QStringLiteral("/Quorvane.App/Lib");
        QDir().mkpath(m_lib);
        ASSERT_TRUE(QFile::copy(QString::fromUtf8(PARLANE_SCRIPTED_MNILIB_FILE), m_lib + QStringLiteral("/libMNILib.so")));
        ASSERT_TRUE(QFile::copy(QString::fromUtf8(PARLANE_SENTENCING_FILE), m_lib + QStringLiteral("/libSentencingVersion2.so")));
        m_access.writeSettings(QStringLiteral("\n[Server]\nServerKey=0TestServerKey00000001\n[Paths]\nLibPath=%1/\n").arg(m_lib));
        withAccessModule();
        connectEveryDatabase();
        m_access.addAgency(QStringLiteral("HCS"), QStringLiteral("Harbor County Sheriff"), QStringLiteral("FL"), true);
        person(QStringLiteral("P1"), QStringLiteral("ADAMS"), QStringLiteral("JOHN"));
        for (const char *section : {"RUN", "BOOKINMATE", "VIEW_SCREENING"}) grant("HOLDMARK", section);
        grant("JAILCLASSI", "RUN");
        m_mastCfg = std::make_unique<TdtmMastCfg>();
        dtmMastCfg = m_mastCfg.get();
        m_shared = std::make_unique<TdtmSharedINI>();
        dtmSharedINI = m_shared.get();
        // Closing a booking asks for no jurisdiction or status unless a test requires them.
        m_shared->WriteBooleanValue(QStringLiteral("Booking"), QStringLiteral("InmateJurisdictionMandatory"), false);
        m_shared->WriteBooleanValue(QStringLiteral("Booking"), QStringLiteral("InmateStatusMandatory"), false);
        m_mni = std::make_unique<TdtmJailMNI>();
        dtmJailMNI = m_mni.get();
        m_jailCfg = std::make_unique<TdtmJAILCFG>();
        dtmJAILCFG = m_jailCfg.get();
        TdtmHoldmark &m = module();
        dtmHoldmark = &m;
        // The officer signed in to the program (the access module's own user) and to the booking side.
        m_accessModule->SetUserName(QStringLiteral("POFFICER"), true);
        m.SignIn(QStringLiteral("POFFICER"));
        m.xsFacilityID = QStringLiteral("MAIN");
        m.xsFacilityDesc = QStringLiteral("Main Jail");
        InstallHoldmarkWindows(m);
        InstallRecordViewWindows(m);
        m_windowProgress = std::make_unique<holdmarktest::NotingProgress>(m.HoldmarkProgress);
        m.HoldmarkProgress = m_windowProgress.get();
        BookingNeighbours() = TBookingNeighbours();
    }
    void TearDown() override
    {
        // The record window makes the cell module on first use, on this test's site.
        delete dtmCell;
        BookingNeighbours() = TBookingNeighbours();
        FreeSentencingDll();
        FreeLinkDll(hMNILinkDll);
        dtmHoldmark = nullptr;
        dtmJAILCFG = nullptr;
        dtmJailMNI = nullptr;
        dtmSharedINI = nullptr;
        dtmMastCfg = nullptr;
        HoldmarkSite::TearDown();
        m_jailCfg.reset();
        m_mni.reset();
        m_shared.reset();
        m_mastCfg.reset();
    }

    // A right of the officer, full.
    void grant(const char *module, const char *section, const QString &level = QStringLiteral("FA"))
    {
        m_access.grant(QStringLiteral("E100"), QStringLiteral("JAIL"), QLatin1String(module), QLatin1String(section), level);
    }
    // The booking in view of the window to come: current, or released.
    void view(const QString &bookNo, const QString &key, bool released = false)
    {
        ASSERT_TRUE(TInmateRecord::OpenBooking(module(), bookNo, key, released));
    }
    // Shows the record window over the booking in view, runs `act` in it and closes it.
    int inWindow(const std::function<void(TfrmHMInmRecView &)> &act)
    {
        uitest::onModal([act](QWidget *dialog) {
            auto *window = qobject_cast<TfrmHMInmRecView *>(dialog);
            ASSERT_NE(window, nullptr) << "the inmate record window is not shown";
            act(*window);
        });
        return ViewInmateRecord();
    }
    // The person picker's next answer.
    void pick(const QString &number)
    {
        LoadLinkDll(hMNILinkDll, QStringLiteral("MNILib.dll"));
        auto set = reinterpret_cast<void (*)(const char *)>(hMNILinkDll->resolve("ScriptedPick_SetAnswer"));
        ASSERT_NE(set, nullptr);
        set(number.toUtf8().constData());
    }
    // The last call the sample sentencing library kept, through a handle of its own.
    QString lastSentencingCall()
    {
        void *handle = dlopen((m_lib + QStringLiteral("/libSentencingVersion2.so")).toUtf8().constData(), RTLD_NOW);
        if (!handle) return QStringLiteral("<not loadable>");
        auto read = reinterpret_cast<int (*)(char *, int)>(dlsym(handle, "SampleLastCall"));
        char buffer[512] = {};
        if (read) read(buffer, int(sizeof buffer));
        dlclose(handle);
        return QString::fromUtf8(buffer);
    }
    int count(const QString &sql, const plat::ParamList &params = {}) { return scalar(sql, params).toInt(); }

    QString m_lib;
    std::unique_ptr<TdtmMastCfg> m_mastCfg;
    std::unique_ptr<TdtmSharedINI> m_shared;
    std::unique_ptr<TdtmJailMNI> m_mni;
    std::unique_ptr<TdtmJAILCFG> m_jailCfg;
    std::unique_ptr<holdmarktest::NotingProgress> m_windowProgress;
};

} // namespace recordtest
