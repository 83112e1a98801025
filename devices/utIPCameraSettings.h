#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <stdexcept>

class TdtmAccess;
class TQvSiteSecret;

// A name conflict between a connected device and an IP camera, or a camera
// change refused (no agency).
class EIPCameraError : public std::runtime_error {
public:
    explicit EIPCameraError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// One IP camera in memory, with its change marks.
class TQvIPCameraInfo {
public:
    QString FCameraName;
    QString FCameraURL;
    QString FUserName;
    QString FPassword; // in memory only in clear; stored sealed
    int FRotationAngle = 0;
    bool FIsDeleted = false;
    bool FIsAdded = false;
    bool FIsUpdated = false;
};

// The IP cameras of the user's agency from CfgIPCamera: edited in memory and
// written on CommitChanges (one transaction); rotation angles are written at
// once. Cameras named like a connected local device are hidden. Passwords
// are sealed with the site's secret key before they reach the table and are
// never logged.
class TQvIPCameraSettings {
public:
    // Over the access module (the program's when none is given; made when
    // there is none yet). Loads the cameras.
    explicit TQvIPCameraSettings(TdtmAccess *access = nullptr);
    ~TQvIPCameraSettings();

    void GetCameras();
    // Hides the first camera named like a line of VideoDevices (any case) and
    // throws EIPCameraError saying so.
    void CheckCameraConflict(const QString &VideoDevices);
    void RemoveIgnoredCamera(const QString &Name);
    void UpdateCamera(const QString &CameraName, const QString &URL, const QString &UserName, const QString &Password);
    void UpdateRotationAngle(const QString &CameraName, int NewAngle);

    QString GetURL(int Index) const;
    QString GetUserName(int Index) const;
    QString GetPassword(int Index) const;
    int GetRotationAngle(int Index) const;
    int CameraCount() const { return int(FCameraSettings.size()); }
    // Exact name (case matters); cameras marked deleted are found too.
    int GetIndexByName(const QString &CameraName) const;
    QString CameraString() const;
    const QList<TQvIPCameraInfo> &CameraSettings() const { return FCameraSettings; }
    QString UserName() const { return FUserName; }
    QString AgencyKey() const { return FAgencyKey; }
    QStringList IgnoredCameras() const { return FIgnoreCameras; }

    void AddCameraAndMark(const QString &Name);
    void DeleteCameraAndMark(const QString &Name);
    void UpdateCameraInfo(const QString &Name, const QString &URL, const QString &UserName, const QString &Password);
    void UpdateMarkedCameras();
    // Inserts the added cameras, deletes the deleted ones and updates the
    // updated ones, all or nothing. Refused (EIPCameraError) without an agency.
    void CommitChanges();
    bool HasPendingChanges() const;

    static bool TokenInDelimString(const QString &str, const QString &value);

private:
    void FindAgencyKey();
    const TQvSiteSecret &Secret();
    QString Sealed(const QString &password);

    TdtmAccess *m_access = nullptr;
    QList<TQvIPCameraInfo> FCameraSettings;
    QStringList FIgnoreCameras;
    QString FUserName;
    QString FAgencyKey;
    bool m_agencyFound = false;
    std::unique_ptr<TQvSiteSecret> m_secret;
};
