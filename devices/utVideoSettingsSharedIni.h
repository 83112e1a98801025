#pragma once

#include "devices/utVideoSettingsStorage.h"

class TdtmMastCfg;

// The workstation's camera choice in the shared settings: group
// "VideoCapture", each id the key name followed by the computer name in
// brackets ("VideoSize (DESK-1)"), so that workstations keep their own.
class TQvVideoSettingsSharedIni : public TQvVideoSettingsStorage {
public:
    // Over the master configuration module (the program's when none is given).
    explicit TQvVideoSettingsSharedIni(TdtmMastCfg *mastCfg = nullptr);

    // A rotation that is not a number is taken as missing (the default, 90)
    // and noted in the error log: one bad row must not keep the camera shut.
    void Load() override;
    void Save() override;

    QString IniSection() const { return FIniSection; }
    QString ComputerName() const { return FComputerName; }
    QString RotationAngleKey() const { return QStringLiteral("RotationAngle"); }
    int RotationAngleDefault() const { return 90; }
    QString VideoDeviceNameKey() const { return QStringLiteral("VideoDeviceName"); }
    QString VideoDeviceNameDefault() const { return {}; }
    QString VideoInputKey() const { return QStringLiteral("VideoInput"); }
    QString VideoInputDefault() const { return {}; }
    QString VideoSizeKey() const { return QStringLiteral("VideoSize"); }
    QString VideoSizeDefault() const { return QStringLiteral("640x480"); }
    QString VideoSubtypeKey() const { return QStringLiteral("VideoSubtype"); }
    QString VideoSubtypeDefault() const { return {}; }

private:
    QString Id(const QString &key) const { return QStringLiteral("%1 (%2)").arg(key, FComputerName); }
    TdtmMastCfg &MastCfg();

    QString FIniSection = QStringLiteral("VideoCapture");
    QString FComputerName;
    TdtmMastCfg *m_mastCfg = nullptr;
};
