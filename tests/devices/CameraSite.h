#pragma once

#include "devices/fmVideoCaptureConfig.h"
#include "devices/fmVideoFrameCapture.h"
#include "devices/utVideoSettingsSharedIni.h"
#include "foundation/QvSiteSecret.h"
#include "foundation/QvUniqueID.h"
#include "foundation/dmAccess.h"
#include "foundation/dmMastCfg.h"
#include "platform/seam/ScriptedPrompt.h"
#include "tests/foundation/AccessSite.h"

#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace cameratest {

// A workstation of a test site with its secret key, an officer of agency HCS
// logged in, the master configuration, a scripted prompt and generated cameras.
class CameraSite : public ::testing::Test {
protected:
    CameraSite()
    {
        // Every program database of the site, for the master configuration.
        for (const QString &db : plat::siteDatabases()) {
            if (s.admin.scalar(QStringLiteral("SELECT COUNT(*) FROM ConnectLib WHERE ProgramID = :P"), {{QStringLiteral("P"), db}})
                    .toInt() == 0)
                s.admin.exec(QStringLiteral("INSERT INTO ConnectLib (ProgramID, ConnString, UseInitial) VALUES (:P, :C, 0)"),
                             {{QStringLiteral("P"), db}, {QStringLiteral("C"), s.site.connectionString(db)}});
        }
        TQvSiteSecret::WriteNewKeyFile(s.tmp.path() + QStringLiteral("/Quorvane.Cfg/Site.key"));
        s.addAgency(QStringLiteral("HCS"), QStringLiteral("Harbor County Sheriff"), QStringLiteral("FL"), true);
        s.addAgency(QStringLiteral("MPD"), QStringLiteral("Marsh Police"), QStringLiteral("GA"), false);
        s.addEmployee({QStringLiteral("E100"), QStringLiteral("PAT"), {}, QStringLiteral("OFFICER"), {}, {}, {}, {}, {}, {},
                       QStringLiteral("HCS")});
        s.addLogin({QStringLiteral("POFFICER"), QStringLiteral("E100"), {}});
        access = std::make_unique<TdtmAccess>();
        access->SetUserName(QStringLiteral("POFFICER"), true);
        mastCfg = std::make_unique<TdtmMastCfg>(nullptr);
        prompt.setAcknowledgeNotices(true);
    }

    QString agencyKey(const QString &abbrev)
    {
        return s.admin.scalar(QStringLiteral("SELECT UNIQUEKEY FROM CFGAGNCY WHERE ORG_ABBREV = :A"), {{QStringLiteral("A"), abbrev}})
            .toString();
    }
    void storeCamera(const QString &name, const QString &url, const QString &user = {}, const QString &password = {},
                     const QVariant &rotation = QVariant(), const QString &agency = QStringLiteral("HCS"))
    {
        const TQvSiteSecret secret = TQvSiteSecret::FromFile(s.tmp.path() + QStringLiteral("/Quorvane.Cfg/Site.key"));
        s.admin.exec(QStringLiteral("INSERT INTO CfgIPCamera (CameraName, CameraURL, UserName, Password, RotationAngle, "
                                    "AgencyFKey, UniqueKey) VALUES (:N, :U, :L, :P, :R, :A, :K)"),
                     {{QStringLiteral("N"), name},
                      {QStringLiteral("U"), url},
                      {QStringLiteral("L"), user},
                      {QStringLiteral("P"), secret.Seal(password)},
                      {QStringLiteral("R"), rotation.isValid() ? rotation : QVariant(QMetaType(QMetaType::Int))},
                      {QStringLiteral("A"), agencyKey(agency)},
                      {QStringLiteral("K"), GetUniqueID()}});
    }
    void storeSetting(const QString &key, const QString &value, const QString &computer = QStringLiteral("VISIT-DESK-1"))
    {
        s.admin.exec(QStringLiteral("INSERT INTO SharedINI (VariableGroup, VariableId, VariableValue, UniqueKey) "
                                    "VALUES ('VideoCapture', :I, :V, :K)"),
                     {{QStringLiteral("I"), QStringLiteral("%1 (%2)").arg(key, computer)},
                      {QStringLiteral("V"), value},
                      {QStringLiteral("K"), GetUniqueID()}});
    }
    QString setting(const QString &key, const QString &computer = QStringLiteral("VISIT-DESK-1"))
    {
        return s.admin
            .scalar(QStringLiteral("SELECT VariableValue FROM SharedINI WHERE VariableGroup = 'VideoCapture' AND VariableId = :I"),
                    {{QStringLiteral("I"), QStringLiteral("%1 (%2)").arg(key, computer)}})
            .toString();
    }
    int cameraRows() { return s.count(QStringLiteral("SELECT COUNT(*) FROM CfgIPCamera")); }

    static plat::GeneratedVideoSystem::Device device(const QString &name, QSize size = QSize(640, 480), bool down = false)
    {
        return {name, {plat::VideoFormat{size, QStringLiteral("YUYV")}, plat::VideoFormat{QSize(320, 240), QStringLiteral("YUYV")}},
                down};
    }
    // A capture window over generated cameras; `system` points at them while the window lives.
    std::unique_ptr<TfrmVideoFrameCapture> window(QList<plat::GeneratedVideoSystem::Device> devices)
    {
        auto generated = std::make_unique<plat::GeneratedVideoSystem>(std::move(devices));
        system = generated.get();
        return std::make_unique<TfrmVideoFrameCapture>(nullptr, std::move(generated), access.get());
    }
    // The limit only keeps a camera that never gets there from hanging the run.
    static bool waitFor(const std::function<bool()> &done, int ms = 60000) { return QTest::qWaitFor(done, ms); }

    accesstest::AccessSite s{QStringLiteral("[Server]\nSecretKeyFile=Site.key")};
    plat::ScriptedPrompt prompt;
    plat::PromptScope promptScope{prompt};
    std::unique_ptr<TdtmAccess> access;
    std::unique_ptr<TdtmMastCfg> mastCfg;
    plat::GeneratedVideoSystem *system = nullptr;
};

} // namespace cameratest
