#pragma once

#include "foundation/QvConfigInfo.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/QvUserAccessLib.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>

// A failure of the access module that is not a database error.
class EQvAccessError : public std::runtime_error {
public:
    explicit EQvAccessError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// A handler told of an event; Sender is the module.
using TNotifyEvent = std::function<void(QObject *Sender)>;

// The access data module: the connections to the employee master, the
// user-access database and the configuration database; logs users in and out
// through the employee master's routines (QvLoginRoutines), answers questions
// about users, employees and rights, checks and changes passwords, and keeps
// the login state.
//
// Roads to a login:
//   - the dialog (Login): name and password checked by qvsp_Login;
//   - the operating-system user (Login, with [UserAccess] UseWindowsAuthentication):
//     a login whose WindowsUserName is the user running the program (from the
//     password database) and whose UseWindowsAuthentication is set;
//   - the command line (LoginFromCommandLine): honoured only for a login mapped
//     that way, else the dialog with the name filled in.
// SetUserName records a login without any check: it is the last step of the
// roads above, never a road of its own for outside input.
class TdtmAccess : public QObject {
    Q_OBJECT
public:
    explicit TdtmAccess(QObject *AOwner = nullptr);
    // The database login comes from the [SQL] Username and Password of
    // AFilename; when either is missing, from the settings file's [SQL]
    // DefaultUsername (default "kvagateway") and DefaultPassword.
    TdtmAccess(QObject *AOwner, const QString &AFilename);
    // The configuration is overridden and merged with the overlay.
    TdtmAccess(QObject *AOwner, const QString &ConnectionStringOverlay, bool RaiseProgramNameSetException);
    // Logs out; a failure goes to the crash reporter and stops nothing.
    ~TdtmAccess() override;

    // --- components
    TQvConfigInfo *QvConfigInfo = nullptr;
    TQvSQLDatabase *dbCFG = nullptr;
    TQvSQLDatabase *dbEmpMast = nullptr;
    TQvSQLDatabase *dbUserAccess = nullptr;
    TQvMSQuery *qryAccessV4_SelectAll = nullptr;
    TQvMSQuery *sqlUsers_SelectAll = nullptr;
    TQvMSQuery *sqlEmpMast_Select = nullptr;
    TQvMSQuery *qryFindEmployeeByUserName = nullptr;
    TQvMSQuery *qryFindUserByWindowsUserName = nullptr;
    TQvMSQuery *qryModules = nullptr;
    TQvMSQuery *qryCfgAgncy = nullptr;
    TQvMSStoredProc *qryCheckPassword = nullptr;
    TQvMSStoredProc *qryEncryptPassword = nullptr;
    TQvMSStoredProc *qvsp_CheckPasswordStrength = nullptr;
    TQvMSStoredProc *qvsp_Login = nullptr;
    TQvMSStoredProc *qvsp_Logout = nullptr;
    TQvMSStoredProc *qvsp_WriteLoginHistory = nullptr;

    // The users statement of the user look-ups.
    QString xsUsersSql;
    // The agency of the logged-in user.
    QString xsAgencyAbbrev;

    // --- login state
    QString UserName() const { return FUserName; }
    QString xsUserName() const { return FUserName; }
    // Never kept: always empty.
    QString Password() const { return {}; }
    QString LoginSessionKey() const { return FLoginSessionKey; }
    bool CanViewJuvenileInfo() const { return FCanViewJuvenileInfo; }
    bool AllowAllAgencyAccess() const { return FAllowAllAgencyAccess; }
    bool UseWindowsAuthentication() const { return FUseWindowsAuthentication; }
    QString LibPath() const { return GetLibPath(); }
    // The values the crash reports carry after a login (QVPerNo, QVUserName,
    // QVFullName, QVAgencyName, QVAgencyAbbrev, QVState), in that order.
    const QList<QPair<QString, QString>> &CrashReportFields() const { return FCrashReportFields; }

    // --- login and logout
    // The login name, or empty when nobody logged in (also after a failure,
    // which goes to the crash reporter).
    QString Login(const QString &ADialogCaption, bool APrimaryLogin);
    // Start-up with a login name (and a level) on the command line. The name
    // counts only when it is an existing, enabled login mapped to the
    // operating-system user running the program with UseWindowsAuthentication
    // set; it is then recorded as a primary login. Otherwise the login dialog
    // is shown with the name filled in. On a login, AAccessLevel becomes the
    // lower of the given level (none when missing or not a level) and the
    // login's level for suite, module and section. Answers the login name, or
    // empty (AAccessLevel then "XX").
    QString LoginFromCommandLine(const QString &ADialogCaption, const QString &ALoginName, QString &AAccessLevel,
                                 const QString &ASuite, const QString &AModule, const QString &ASection);
    // Records a login of that name without a dialog or password.
    void SetUserName(const QString &ACommandLineLoginName, bool APrimaryLogin);
    void Logout();
    // Handlers run after each successful login, in registration order.
    void AddAfterLoginEvent(const TNotifyEvent &AAfterLoginEvent) { FAfterLoginEvents.append(AAfterLoginEvent); }

    // --- users and employees (empty when nothing is found)
    QString GetLoginName(const QString &sPerno);
    QString GetLoginOFFNAME(const QString &sLoginName);
    QString GetLoginOFFRANK(const QString &sLoginName);
    QString GetLoginRank(const QString &sLoginName);
    QString GetLoginOFFBADGE(const QString &sLoginName);
    QString GetLoginSSN(const QString &sLoginName);
    QString GetUserUnit(const QString &sLoginName);
    QString GetUserLongName(const QString &sLoginName, bool bLastNameFirst);
    QString GetEmployeeNameByPerNo(const QString &APerNo);
    QString GetUserPrimaryAgency(const QString &sUserName);
    // These two answer empty on any failure.
    QString GetPrimaryAgency();
    QString GetAgencyNameFromAbrev(const QString &sAgencyAbrev);
    QString GetPrimaryAgencyState(const QString &sAgencyAbbrev);
    // The office number of the logged-in user, kept until logout.
    QString Telephone();
    // The operating-system user running the program (first 30 characters).
    QString GetWindowsUserName() const;
    QString GetLibPath() const;

    // --- passwords
    bool CheckUserExists(const QString &sLoginName);
    bool CheckUserPassWord(const QString &sLoginName, const QString &sPassWord);
    bool CheckPasswordStrength(const QString &LoginName, const QString &NewPassword, QString &ErrorMessage);
    bool UpdateUserPassword(const QString &LoginName, const QString &NewPassword, QString &ErrorMessage);

    // --- rights
    QString GetAccessLevel(const QString &ALoginName, const QString &ASuite, const QString &AModule,
                           const QString &ASection);
    QString GetAccessLevelByPerNo(const QString &APerNo, const QString &ASuite, const QString &AModule,
                                  const QString &ASection);
    QString GetLoginPERNO(const QString &ALoginName);
    QString GetAccessLevelByAgency(const QString &sLoginName, const QString &sSuite, const QString &sModule,
                                   const QString &sSection, const QString &sAgency);
    QString GetAccessLevelByReportNumber(const QString &sLoginName, const QString &sSuite, const QString &sModule,
                                         const QString &sSection, const QString &sReportNumber);
    void AddAccessLevel(const QString &sSuite, const QString &sModule, const QString &sSection, const QString &sLevel,
                        const QString &sModuleDesc, const QString &sSectionDesc, const QString &sLevelDesc);
    void DeleteAccessLevel(const QString &sSuite, const QString &sModule, const QString &sSection, const QString &sLevel);
    void AddUserAccess(const QString &sSuite, const QString &sModule, const QString &sSection, const QString &sLevel,
                       const QString &sPerNo);

    // The width of a column of USERS (0 when the server gives none).
    int UsersColumnWidth(const QString &AField);

private:
    void DataModuleCreate(bool RaiseProgramNameSetException);
    QString DoLogin(const QString &ADialogCaption, bool APrimaryLogin, const QString &AUserName, bool AllowWindowsUser);
    void AfterLogin(const QString &ALoginName);
    void RunAfterLoginEvents();
    void SetCanViewJuvenileInfo();
    void CallLogout(const QString &ALoginSessionKey);
    // Opens sqlEmpMast_Select at the employee of the login; false when there is none.
    bool OpenEmployeeOfLogin(const QString &sLoginName);
    QString EmployeeValue(const QString &sLoginName, const QString &AField);
    bool TrustedCommandLineLogin(const QString &ALoginName, QString &AStoredName);

    bool FCreateOverride = false;
    QString FConfigFileName;
    QString FConnectionStringOverlay;

    QString FUserName;
    QString FTelephone;
    QString FLoginSessionKey;
    bool FAllowAllAgencyAccess = true;
    bool FUseWindowsAuthentication = false;
    bool FPermissionCaching = true;
    bool FCanViewJuvenileInfo = false;
    QList<TNotifyEvent> FAfterLoginEvents;
    QList<QPair<QString, QString>> FCrashReportFields;
    std::unique_ptr<TUserAccessHelper> FUserAccessHelper;
};

// The program's access module, set by whoever creates it.
extern QPointer<TdtmAccess> dtmAccess;

// Plain routines over dtmAccess.
QString Login(const QString &Caption, bool Primary);
QString GetLoginPERNO(const QString &Name);
QString GetUserLongName(const QString &Name);

// The login windows as the access module reaches them: it includes no
// widgets. The program puts its windows in (InstallAccessDialogs of
// fmLoginDialog); a login asked for without them is an error.
struct TAccessDialogs {
    // The login window: UserName comes in as the name to show and goes out as
    // typed, with the password and the change-password box. True when the user
    // chose to log in.
    std::function<bool(const QString &Caption, bool AllowChangePassword, QString &UserName, bool &ChangePassword,
                       QString &Password)>
        Login;
    // The change-password window for an existing login on that module. True
    // when the password was changed.
    std::function<bool(TdtmAccess &Access, const QString &UserName, bool RequireOldPassword, const QString &Message)>
        ChangePassword;
};
TAccessDialogs &AccessDialogs();
