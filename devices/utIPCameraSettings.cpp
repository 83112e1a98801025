/*
 * Holds one agency's IP cameras in memory and writes changes back to CfgIPCamera. The constructor
 * loads the list; adding, deleting and editing then only mark entries, and CommitChanges turns the
 * marks into statements within one transaction. The rotation angle is the exception and is written
 * at once. Passwords are plain in the list and sealed in the table. The agency key is looked up
 * once and limits the camera statements to that agency's rows.
 */
#include "devices/utIPCameraSettings.h"

#include "foundation/QvSiteSecret.h"
#include "foundation/QvUniqueID.h"
#include "foundation/dmAccess.h"
#include "foundation/utJailDateTimeLib.h"
#include "platform/db/Connection.h"

#include <QSqlQuery>

namespace {

const QString kNoAgency = QStringLiteral("No agency was found for the IP cameras; they cannot be changed.");

// Used for the ignore list and for device names; GetIndexByName compares exactly, with case.
bool sameText(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

} // namespace

TQvIPCameraSettings::TQvIPCameraSettings(TdtmAccess *access) : m_access(access)
{
    if (!m_access) {
        // The global access object is created on first need and stays in place for later users.
        if (!dtmAccess) dtmAccess = new TdtmAccess(nullptr);
        m_access = dtmAccess;
    }
    // Must be set before GetCameras, which finds the agency through this name.
    FUserName = m_access->UserName();
    GetCameras();
}

TQvIPCameraSettings::~TQvIPCameraSettings() = default;

void TQvIPCameraSettings::FindAgencyKey()
{
    // The flag is set even when no agency was found, so the search runs once per object.
    if (m_agencyFound) return;
    plat::Connection &cfg = *m_access->dbCFG;
    const QString agency = m_access->GetUserPrimaryAgency(FUserName);
    QVariant key;
    if (!agency.isEmpty())
        key = cfg.scalar(QStringLiteral("SELECT UNIQUEKEY FROM CFGAGNCY WHERE ORG_ABBREV = :A ORDER BY UNIQUEKEY LIMIT 1"),
                         {{QStringLiteral("A"), agency}});
    // Falls back to the agency marked as primary, both when the user has none and when the user's
    // agency has no row here.
    if (!key.isValid() || key.isNull())
        key = cfg.scalar(QStringLiteral("SELECT UNIQUEKEY FROM CFGAGNCY WHERE \"PRIMARY\" = 1 ORDER BY UNIQUEKEY LIMIT 1"));
    FAgencyKey = key.isValid() && !key.isNull() ? key.toString() : QString();
    m_agencyFound = true;
}

const TQvSiteSecret &TQvIPCameraSettings::Secret()
{
    // Built on first use only, so a site whose cameras have no passwords can work without a
    // settings file.
    if (!m_secret) {
        if (!m_access->QvConfigInfo) throw EQvSecretError(QStringLiteral("The site has no settings file."));
        m_secret = std::make_unique<TQvSiteSecret>(TQvSiteSecret::FromSettings(*m_access->QvConfigInfo));
    }
    return *m_secret;
}

QString TQvIPCameraSettings::Sealed(const QString &password)
{
    // An empty password is stored empty and not sealed; GetCameras reads that back as no password
    // without needing the secret.
    if (password.isEmpty()) return {};
    return Secret().Seal(password);
}

void TQvIPCameraSettings::GetCameras()
{
    FindAgencyKey();
    QList<TQvIPCameraInfo> cameras;
    QSqlQuery q = m_access->dbCFG->exec(
        QStringLiteral("SELECT CameraName, CameraURL, UserName, Password, RotationAngle FROM CfgIPCamera "
                       "WHERE AgencyFKey = :AgencyFKey ORDER BY CameraName"),
        {{QStringLiteral("AgencyFKey"), FAgencyKey}});
    while (q.next()) {
        TQvIPCameraInfo info;
        info.FCameraName = q.value(0).toString();
        // Cameras put aside by CheckCameraConflict stay hidden on every reload until
        // RemoveIgnoredCamera takes their name off the list.
        if (TokenInDelimString(FIgnoreCameras.join(u'\n'), info.FCameraName)) continue;
        info.FCameraURL = q.value(1).toString();
        info.FUserName = q.value(2).toString();
        const QString stored = q.value(3).toString();
        if (!stored.isEmpty()) {
            try {
                // A missing settings file is handled here too, because Secret() reports it with
                // the same exception type.
                info.FPassword = Secret().Open(stored);
            } catch (const EQvSecretError &e) {
                // The camera is still listed; its password must be typed again.
                WriteErrorLog(FUserName.isEmpty() ? QStringLiteral("N/A") : FUserName,
                              QStringLiteral("IP camera \"%1\": %2").arg(info.FCameraName, e.message()), 0,
                              QStringLiteral("TQvIPCameraSettings.GetCameras"));
            }
        }
        info.FRotationAngle = q.value(4).isNull() ? 0 : q.value(4).toInt();
        cameras << info;
    }
    // Replaces the list only after all rows were read. Marks not yet committed are lost with the
    // old entries.
    FCameraSettings = cameras;
}

void TQvIPCameraSettings::CheckCameraConflict(const QString &VideoDevices)
{
    // Stops at the first conflict. The camera is taken out before the exception is thrown, so
    // calling again goes on to the next conflict.
    for (qsizetype i = 0; i < FCameraSettings.size(); ++i) {
        const QString name = FCameraSettings.at(i).FCameraName;
        if (!TokenInDelimString(VideoDevices, name)) continue;
        FIgnoreCameras << name;
        FCameraSettings.removeAt(i);
        throw EIPCameraError(QStringLiteral("A name conflict has been found between a camera connected to the computer and "
                                            "an IP Camera named [%1]. Please rename the IP Camera to make it available for use.")
                                 .arg(name));
    }
}

void TQvIPCameraSettings::RemoveIgnoredCamera(const QString &Name)
{
    // Only the ignore list changes here; the camera itself comes back with the next GetCameras.
    FIgnoreCameras.removeIf([&](const QString &n) { return sameText(n, Name); });
}

void TQvIPCameraSettings::UpdateCamera(const QString &CameraName, const QString &URL, const QString &UserName,
                                       const QString &Password)
{
    // Writes to the table only and leaves the list as it is; UpdateCameraInfo is the one that
    // changes an entry in memory.
    m_access->dbCFG->exec(QStringLiteral("UPDATE CfgIPCamera SET CameraURL = :URL, UserName = :UserName, Password = :Password "
                                         "WHERE CameraName = :CameraName AND AgencyFKey = :AgencyFKey"),
                          {{QStringLiteral("URL"), URL},
                           {QStringLiteral("UserName"), UserName},
                           {QStringLiteral("Password"), Sealed(Password)},
                           {QStringLiteral("CameraName"), CameraName},
                           {QStringLiteral("AgencyFKey"), FAgencyKey}});
}

void TQvIPCameraSettings::UpdateRotationAngle(const QString &CameraName, int NewAngle)
{
    const int i = GetIndexByName(CameraName);
    // An unknown camera or an unchanged angle writes nothing.
    if (i < 0 || FCameraSettings.at(i).FRotationAngle == NewAngle) return;
    FCameraSettings[i].FRotationAngle = NewAngle;
    m_access->dbCFG->exec(QStringLiteral("UPDATE CfgIPCamera SET RotationAngle = :NewAngle "
                                         "WHERE CameraName = :CameraName AND AgencyFKey = :AgencyFKey"),
                          {{QStringLiteral("NewAngle"), NewAngle},
                           {QStringLiteral("CameraName"), CameraName},
                           {QStringLiteral("AgencyFKey"), FAgencyKey}});
}

QString TQvIPCameraSettings::GetURL(int Index) const
{
    return Index >= 0 && Index < CameraCount() ? FCameraSettings.at(Index).FCameraURL : QString();
}

QString TQvIPCameraSettings::GetUserName(int Index) const
{
    return Index >= 0 && Index < CameraCount() ? FCameraSettings.at(Index).FUserName : QString();
}

QString TQvIPCameraSettings::GetPassword(int Index) const
{
    return Index >= 0 && Index < CameraCount() ? FCameraSettings.at(Index).FPassword : QString();
}

int TQvIPCameraSettings::GetRotationAngle(int Index) const
{
    return Index >= 0 && Index < CameraCount() ? FCameraSettings.at(Index).FRotationAngle : 0;
}

int TQvIPCameraSettings::GetIndexByName(const QString &CameraName) const
{
    // Entries marked as deleted are still found, since they stay in the list until the commit.
    for (int i = 0; i < CameraCount(); ++i)
        if (FCameraSettings.at(i).FCameraName == CameraName) return i;
    return -1;
}

QString TQvIPCameraSettings::CameraString() const
{
    QString s;
    // Leaves out entries marked as deleted, so a line's place need not be the camera's index. With
    // A, B and C and B marked, C is on the second line but has index 2; use GetIndexByName to get
    // the index.
    for (const TQvIPCameraInfo &c : FCameraSettings)
        if (!c.FIsDeleted) s += c.FCameraName + u'\n';
    return s;
}

void TQvIPCameraSettings::AddCameraAndMark(const QString &Name)
{
    TQvIPCameraInfo info;
    info.FCameraName = Name;
    info.FIsAdded = true;
    FCameraSettings << info;
}

void TQvIPCameraSettings::DeleteCameraAndMark(const QString &Name)
{
    const int i = GetIndexByName(Name);
    if (i < 0) return;
    // A camera that was only added has no row yet and can simply go. A stored one must keep its
    // entry, as CommitChanges needs its name to delete the row.
    if (FCameraSettings.at(i).FIsAdded) FCameraSettings.removeAt(i);
    else FCameraSettings[i].FIsDeleted = true;
}

void TQvIPCameraSettings::UpdateCameraInfo(const QString &Name, const QString &URL, const QString &UserName,
                                           const QString &Password)
{
    const int i = GetIndexByName(Name);
    if (i < 0) return;
    TQvIPCameraInfo &c = FCameraSettings[i];
    // Marked only when something changed, so that an untouched camera writes nothing.
    if (c.FCameraURL == URL && c.FUserName == UserName && c.FPassword == Password) return;
    c.FCameraURL = URL;
    c.FUserName = UserName;
    c.FPassword = Password;
    c.FIsUpdated = true;
}

void TQvIPCameraSettings::UpdateMarkedCameras()
{
    for (const TQvIPCameraInfo &c : FCameraSettings)
        if (c.FIsUpdated) UpdateCamera(c.FCameraName, c.FCameraURL, c.FUserName, c.FPassword);
}

bool TQvIPCameraSettings::HasPendingChanges() const
{
    // A changed rotation angle does not count, as UpdateRotationAngle has already written it.
    for (const TQvIPCameraInfo &c : FCameraSettings)
        if (c.FIsAdded || c.FIsDeleted || c.FIsUpdated) return true;
    return false;
}

void TQvIPCameraSettings::CommitChanges()
{
    if (!HasPendingChanges()) return;
    FindAgencyKey();
    // Rows without an agency would belong to nobody and show for nobody.
    if (FAgencyKey.isEmpty()) throw EIPCameraError(kNoAgency);
    // Sealed can throw as well as the statements; leaving before commit() keeps the inserts,
    // deletes and updates together as one change.
    plat::Transaction tx(*m_access->dbCFG);
    for (const TQvIPCameraInfo &c : FCameraSettings) {
        if (!c.FIsAdded || c.FIsDeleted) continue;
        m_access->dbCFG->exec(QStringLiteral("INSERT INTO CfgIPCamera (CameraName, CameraURL, UserName, Password, AgencyFKey, "
                                             "UniqueKey) VALUES (:CameraName, :URL, :UserName, :Password, :AgencyFKey, :Key)"),
                              {{QStringLiteral("CameraName"), c.FCameraName},
                               {QStringLiteral("URL"), c.FCameraURL},
                               {QStringLiteral("UserName"), c.FUserName},
                               {QStringLiteral("Password"), Sealed(c.FPassword)},
                               {QStringLiteral("AgencyFKey"), FAgencyKey},
                               {QStringLiteral("Key"), GetUniqueID()}});
    }
    for (const TQvIPCameraInfo &c : FCameraSettings) {
        if (!c.FIsDeleted) continue;
        m_access->dbCFG->exec(QStringLiteral("DELETE FROM CfgIPCamera WHERE CameraName = :CameraName AND AgencyFKey = :AgencyFKey"),
                              {{QStringLiteral("CameraName"), c.FCameraName}, {QStringLiteral("AgencyFKey"), FAgencyKey}});
    }
    // A camera added and then edited carries both marks: it is inserted above and then updated
    // here with the same values.
    UpdateMarkedCameras();
    tx.commit();
    // The marks are cleared only once the commit has gone through, so after a failure they are
    // still set and the commit can be tried again.
    for (TQvIPCameraInfo &c : FCameraSettings) c.FIsAdded = c.FIsUpdated = false;
    FCameraSettings.removeIf([](const TQvIPCameraInfo &c) { return c.FIsDeleted; });
}

bool TQvIPCameraSettings::TokenInDelimString(const QString &str, const QString &value)
{
    for (const QString &line : str.split(u'\n')) {
        QString l = line;
        // Splitting "Cam1\r\nCam2" leaves "Cam1\r", which would match nothing without this. Whole
        // lines are compared, so "Cam" does not match "Cam1" but "cam1" does.
        if (l.endsWith(u'\r')) l.chop(1);
        if (sameText(l, value)) return true;
    }
    return false;
}
