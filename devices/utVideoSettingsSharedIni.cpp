/*
 * Keeps five camera settings in the shared configuration under ids that carry the computer name.
 * Load and Save must build the same ids, so both go through Id() and the key methods. The computer
 * name is read once, at construction, and between the two calls the values live in the base
 * class's fields.
 */
#include "devices/utVideoSettingsSharedIni.h"

#include "foundation/dmMastCfg.h"
#include "foundation/utJailDateTimeLib.h"
#include "platform/os/System.h"

TQvVideoSettingsSharedIni::TQvVideoSettingsSharedIni(TdtmMastCfg *mastCfg)
    : FComputerName(plat::System::current().computerName()), m_mastCfg(mastCfg)
{
}

// Looked up at each call, so the global module is created only when settings are first loaded or
// saved. A module passed to the constructor is not owned and must outlive this object.
TdtmMastCfg &TQvVideoSettingsSharedIni::MastCfg()
{
    if (m_mastCfg) return *m_mastCfg;
    // The master configuration module is the application's, made on first use.
    if (!dtmMastCfg) dtmMastCfg = new TdtmMastCfg(nullptr);
    return *dtmMastCfg;
}

void TQvVideoSettingsSharedIni::Load()
{
    TdtmMastCfg &cfg = MastCfg();
    // The default is passed as text, so a missing entry yields "90" and follows the same path as a
    // stored one.
    const QString rotation =
        cfg.SharedIniReadString(FIniSection, Id(RotationAngleKey()), QString::number(RotationAngleDefault())).trimmed();
    bool ok = false;
    FRotationAngle = rotation.toInt(&ok);
    if (!ok) {
        // toInt leaves 0 behind on failure, so the default has to be put back. An empty entry and
        // a number too large for int also end here.
        FRotationAngle = RotationAngleDefault();
        WriteErrorLog(QStringLiteral("N/A"),
                      QStringLiteral("The stored camera rotation \"%1\" is not a number; %2 is used.")
                          .arg(rotation)
                          .arg(FRotationAngle),
                      0, QStringLiteral("TQvVideoSettingsSharedIni.Load"));
    }
    FVideoDeviceName = cfg.SharedIniReadString(FIniSection, Id(VideoDeviceNameKey()), VideoDeviceNameDefault());
    FVideoInputName = cfg.SharedIniReadString(FIniSection, Id(VideoInputKey()), VideoInputDefault());
    FVideoSizeName = cfg.SharedIniReadString(FIniSection, Id(VideoSizeKey()), VideoSizeDefault());
    FVideoSubtypeName = cfg.SharedIniReadString(FIniSection, Id(VideoSubtypeKey()), VideoSubtypeDefault());
}

// Writes all five values, changed or not. Without an earlier Load or setters, that stores rotation
// 0 and empty names over the workstation's entries.
void TQvVideoSettingsSharedIni::Save()
{
    TdtmMastCfg &cfg = MastCfg();
    cfg.SharedIniWriteString(FIniSection, Id(RotationAngleKey()), QString::number(FRotationAngle));
    cfg.SharedIniWriteString(FIniSection, Id(VideoDeviceNameKey()), FVideoDeviceName);
    cfg.SharedIniWriteString(FIniSection, Id(VideoInputKey()), FVideoInputName);
    cfg.SharedIniWriteString(FIniSection, Id(VideoSizeKey()), FVideoSizeName);
    cfg.SharedIniWriteString(FIniSection, Id(VideoSubtypeKey()), FVideoSubtypeName);
}
