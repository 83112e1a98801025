/*
 * Holds camera settings in memory and leaves reading and writing them to a subclass. The setters
 * change only the fields; nothing is stored until Save is called, and Load is expected to replace
 * what was set. The fields are protected so that a subclass can fill them directly.
 */
#pragma once

#include <QString>

// The camera settings of one workstation, loaded and saved by a subclass.
class TQvVideoSettingsStorage {
public:
    // Virtual so that a subclass can be deleted through a pointer to this base.
    virtual ~TQvVideoSettingsStorage() = default;

    virtual void Load() = 0;
    virtual void Save() = 0;

    int RotationAngle() const { return FRotationAngle; }
    void SetRotationAngle(int value) { FRotationAngle = value; }
    QString VideoDeviceName() const { return FVideoDeviceName; }
    void SetVideoDeviceName(const QString &value) { FVideoDeviceName = value; }
    QString VideoInputName() const { return FVideoInputName; }
    void SetVideoInputName(const QString &value) { FVideoInputName = value; }
    QString VideoSizeName() const { return FVideoSizeName; }
    void SetVideoSizeName(const QString &value) { FVideoSizeName = value; }
    QString VideoSubtypeName() const { return FVideoSubtypeName; }
    void SetVideoSubtypeName(const QString &value) { FVideoSubtypeName = value; }

protected:
    // Until Load or a setter runs, the rotation is 0 and the names are empty; a subclass's
    // defaults do not apply yet.
    int FRotationAngle = 0;
    QString FVideoDeviceName;
    QString FVideoInputName;
    QString FVideoSizeName;
    QString FVideoSubtypeName;
};
