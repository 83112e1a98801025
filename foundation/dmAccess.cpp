/*
 * Signs users in and out, looks up their employee records and answers which rights they have, over
 * three database connections that share one settings object. DataModuleCreate wires the
 * connections, queries and stored procedures, and the other methods depend on it. Login and
 * LoginFromCommandLine lead to DoLogin or SetUserName, which set the state of the current login
 * that Logout clears. Questions about rights turn a login name into a personnel number and go to
 * FUserAccessHelper. Several methods share one query object and change its text or parameters, so
 * a value has to be read before the next lookup reuses the query.
 */
#include "foundation/dmAccess.h"

#include "foundation/QvErrorReporting.h"
#include "foundation/QvGeneralLib.h"
#include "foundation/QvUniqueID.h"
#include "foundation/utDateTimeFormat.h"
#include "platform/db/DbError.h"
#include "platform/db/Session.h"
#include "platform/os/Clock.h"
#include "platform/os/IniFile.h"
#include "platform/os/System.h"
#include "platform/seam/Uncaught.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSqlQuery>

// A QPointer turns null by itself when the module is destroyed, so the plain routines at the end
// can test it instead of reaching a deleted object. The constructors do not set it; whoever
// creates the module has to.
QPointer<TdtmAccess> dtmAccess;

namespace {

const QString kDefaultSqlUser = QStringLiteral("kvagateway");
// Must stay open at its end: OpenEmployeeOfLogin and GetLoginName append a where clause of their
// own to this text, which they reach through xsUsersSql.
const QString kUsersSql = QStringLiteral("SELECT /* 000042-000000 */ UserName, PerNo FROM USERS");
// The hash, its time and PwdChangeNow change in one statement, so no reader finds a new hash
// beside an old time. An unknown name matches no row, which UpdateUserPassword reports.
const QString kUpdatePasswordSql = QStringLiteral(
    "UPDATE Users SET EncryptedPassword = :EncryptedPassword, PwdLastChanged = :PwdLastChanged, PwdChangeNow = 0 "
    "WHERE UserName = :UserName");

// A null column and a blank one both come back as empty text, so callers need no more than
// isEmpty().
QString trimmedText(const plat::Field &f) { return f.isNull() ? QString() : f.asString().trimmed(); }

QString moduleName() { return plat::System::current().programName(); }
QString moduleVersion() { return QCoreApplication::applicationVersion(); }

// The access module only reads through its queries.
TQvMSQuery *newReadQuery(QObject *owner, const char *name, TQvSQLDatabase *db, const QString &sql)
{
    TQvMSQuery *q = newQuery(owner, name, db, sql);
    q->setReadOnly(true);
    return q;
}

// Runs a stored procedure with these input values; its outputs come back in its params.
void execProc(TQvMSStoredProc &proc, const QList<QPair<QString, QVariant>> &inputs)
{
    proc.prepare();
    // Wipes what the previous call left, so a procedure that does not set an output cannot show an
    // earlier session key or message. This has to come before the inputs are filled in: a
    // parameter that works in both directions would otherwise lose the value just given to it.
    for (plat::Param &p : proc.params())
        if (p.direction != plat::ParamDirection::Input) p.clear();
    for (const auto &[name, value] : inputs) proc.paramByName(name).value = value;
    proc.execProc();
}

// A failure nobody asked for: the crash reporter's.
void reportFailure() { plat::Uncaught::handle(std::current_exception()); }

} // namespace

// ---------------------------------------------------------------- creation

TdtmAccess::TdtmAccess(QObject *AOwner) : QObject(AOwner)
{
    DataModuleCreate(false);
}

// The member initialisers run before the constructor body, so DataModuleCreate already sees
// FCreateOverride and the file name. Set after the call, they would have no part in the login it
// builds.
TdtmAccess::TdtmAccess(QObject *AOwner, const QString &AFilename)
    : QObject(AOwner), FCreateOverride(true), FConfigFileName(AFilename)
{
    DataModuleCreate(false);
}

TdtmAccess::TdtmAccess(QObject *AOwner, const QString &ConnectionStringOverlay, bool RaiseProgramNameSetException)
    : QObject(AOwner), FConnectionStringOverlay(ConnectionStringOverlay)
{
    DataModuleCreate(RaiseProgramNameSetException);
}

// Builds the module in one pass, and the order counts: the overlay and the database login go into
// QvConfigInfo before the connections receive it, and the connections exist before the queries
// that are created on them. The rights helper comes last because its kind depends on a setting.
void TdtmAccess::DataModuleCreate(bool RaiseProgramNameSetException)
{
    setObjectName(QStringLiteral("dtmAccess"));
    QvConfigInfo = new TQvConfigInfo(this);
    QvConfigInfo->setObjectName(QStringLiteral("QvConfigInfo"));
    dbCFG = new TQvSQLDatabase(this);
    dbCFG->setObjectName(QStringLiteral("dbCFG"));
    dbEmpMast = new TQvSQLDatabase(this);
    dbEmpMast->setObjectName(QStringLiteral("dbEmpMast"));
    dbUserAccess = new TQvSQLDatabase(this);
    dbUserAccess->setObjectName(QStringLiteral("dbUserAccess"));

    // A program name must come from here, never from a stored form.
    if (RaiseProgramNameSetException) {
        // Has to run before the SetProgramName calls further down, since after them none of the
        // names is empty and the check would throw each time.
        for (TQvSQLDatabase *db : {dbCFG, dbEmpMast, dbUserAccess})
            if (!db->ProgramName().isEmpty())
                throw EQvAccessError(QStringLiteral("One of the dmAccess.TQvSQLDatabase components has the ProgramName "
                                                    "field set at Design Time.  Please remove."));
    }
    // The caller's overlay goes on top of the settings.
    if (!FConnectionStringOverlay.isEmpty()) {
        QvConfigInfo->SetOverrideSettings(true);
        QvConfigInfo->SetConnectionStringOverlay(FConnectionStringOverlay);
    }
    // The database login of the override file, else the site's default login.
    // Neither value is ever logged or shown.
    if (FCreateOverride) {
        QString user, password;
        bool ok = false;
        // When the load reports failure through `ok`, both texts stay empty and the settings file
        // below supplies the login.
        const plat::IniFile overrideFile = plat::IniFile::load(FConfigFileName, &ok);
        if (ok) {
            user = overrideFile.readString(QStringLiteral("SQL"), QStringLiteral("Username"));
            password = overrideFile.readString(QStringLiteral("SQL"), QStringLiteral("Password"));
        }
        // Name and password are replaced as a pair. An override file that gives a Username but no
        // Password loses its name too, so a name from one file is not joined to a password from
        // the other.
        if (user.isEmpty() || password.isEmpty()) {
            const plat::IniFile &settings = QvConfigInfo->SettingsFile();
            user = settings.readString(QStringLiteral("SQL"), QStringLiteral("DefaultUsername"), kDefaultSqlUser);
            password = settings.readString(QStringLiteral("SQL"), QStringLiteral("DefaultPassword"));
        }
        // Quoted where needed: a value holding ";" names no other key.
        QvConfigInfo->SetConnectionStringOverlay(QStringLiteral("Integrated Security=;") + plat::connectionStringItem(QStringLiteral("User ID"), user) +
                                                 u';' + plat::connectionStringItem(QStringLiteral("Password"), password));
    }
    // The three connections read the same settings.
    for (TQvSQLDatabase *db : {dbCFG, dbEmpMast, dbUserAccess}) db->SetQvConfigInfo(QvConfigInfo);
    dbCFG->SetProgramName(QStringLiteral("Cfg"));
    dbEmpMast->SetProgramName(QStringLiteral("EmpMast"));
    dbUserAccess->SetProgramName(QStringLiteral("UserAccess"));

    // newReadQuery makes the query read-only and the next statement lifts that again, because
    // AddUserAccess appends and edits rows through it.
    qryAccessV4_SelectAll = newReadQuery(this, "qryAccessV4_SelectAll", dbUserAccess, QStringLiteral("SELECT * FROM ACCESSv4"));
    qryAccessV4_SelectAll->setReadOnly(false);
    sqlUsers_SelectAll = newReadQuery(this, "sqlUsers_SelectAll", dbEmpMast, kUsersSql);
    sqlEmpMast_Select = newReadQuery(this, "sqlEmpMast_Select", dbEmpMast,
                                 QStringLiteral("SELECT PERNO, SSN, FNAME, MNAME, LNAME, UNIT, RANK, NAME, EMPID, "
                                                "BADGE_NUMBER FROM EMPMAST WHERE PERNO = :PerNo"));
    qryFindEmployeeByUserName = newReadQuery(this, "qryFindEmployeeByUserName", dbEmpMast,
                                         QStringLiteral("SELECT Users.UserName, EmpMast.* FROM Users LEFT JOIN EmpMast "
                                                        "ON EmpMast.PerNo = Users.PerNo WHERE Users.UserName = :UserName"));
    // The password hash stays on the server: it is not among the columns.
    qryFindUserByWindowsUserName = newQuery(
        this, "qryFindUserByWindowsUserName", dbEmpMast,
        QStringLiteral("SELECT UserName, PerNo, WindowsUserName, UseWindowsAuthentication, Enabled FROM Users "
                       "WHERE WindowsUserName = :WindowsUserName ORDER BY UseWindowsAuthentication DESC, UserName"));
    // Made writable like the query on ACCESSv4, here because AddAccessLevel appends rows through
    // it.
    qryModules = newReadQuery(this, "qryModules", dbUserAccess, QStringLiteral("SELECT * FROM UAMODULES"));
    qryModules->setReadOnly(false);
    qryCfgAgncy = newReadQuery(this, "qryCfgAgncy", dbCFG,
                           QStringLiteral("SELECT ORG_STATEA FROM CFGAGNCY WHERE ORG_ABBREV = :AGCY_ABBREVIATION"));
    qryCheckPassword = newProc(this, "qryCheckPassword", dbEmpMast, QStringLiteral("fnqv_CheckPassword"));
    qryEncryptPassword = newProc(this, "qryEncryptPassword", dbEmpMast, QStringLiteral("fnqv_EncryptPassword"));
    qvsp_CheckPasswordStrength = newProc(this, "qvsp_CheckPasswordStrength", dbEmpMast, QStringLiteral("qvsp_CheckPasswordStrength"));
    qvsp_Login = newProc(this, "qvsp_Login", dbEmpMast, QStringLiteral("qvsp_Login"));
    qvsp_Logout = newProc(this, "qvsp_Logout", dbEmpMast, QStringLiteral("qvsp_Logout"));
    qvsp_WriteLoginHistory = newProc(this, "qvsp_WriteLoginHistory", dbEmpMast, QStringLiteral("qvsp_WriteLoginHistory"));

    // Nobody is logged in yet.
    FAfterLoginEvents.clear();
    FCanViewJuvenileInfo = false;
    FUserName.clear();
    // These switches are copied when the module is created, so a later change in the settings file
    // does not reach a module that already exists.
    FAllowAllAgencyAccess = QvConfigInfo->AllowAllAgencyAccess();
    FUseWindowsAuthentication = QvConfigInfo->UseWindowsAuthentication();
    FPermissionCaching = QvConfigInfo->PermissionCaching();
    // Rights read once per login, or at every question.
    if (FPermissionCaching) FUserAccessHelper = std::make_unique<TUserAccessCachingHelper>(*dbEmpMast, *dbUserAccess);
    else FUserAccessHelper = std::make_unique<TUserAccessHelper>(*dbEmpMast, *dbUserAccess);
    xsUsersSql = kUsersSql;
}

TdtmAccess::~TdtmAccess()
{
    // An exception that leaves a destructor ends the program, so a server logout that fails is
    // reported here and goes no further.
    try {
        Logout();
    } catch (...) {
        reportFailure();
    }
    FAfterLoginEvents.clear();
    // The helper was built on two of the connections, so it is released while they still exist.
    FUserAccessHelper.reset();
}

// ---------------------------------------------------------------- login and logout

QString TdtmAccess::GetWindowsUserName() const { return plat::System::current().userName().left(30); }

QString TdtmAccess::GetLibPath() const { return QvConfigInfo->LibPath(); }

// Finds how many characters a Users column may hold, or 0 when no limit is found, which DoLogin
// takes as "do not cut the name". SQLite has only the declared type text to go by. For the other
// engine the PostgreSQL catalogue is asked, first for a plain column length and then for a check
// constraint.
int TdtmAccess::UsersColumnWidth(const QString &AField)
{
    if (dbEmpMast->engine() == plat::Engine::SQLite) {
        const QString type = dbEmpMast->scalar(QStringLiteral("SELECT type FROM pragma_table_info('Users', 'EMPMAST') "
                                                              "WHERE name = :Field COLLATE NOCASE"),
                                               {{QStringLiteral("Field"), AField}})
                                 .toString();
        // A type text of VARCHAR(30) gives 30. TEXT has no brackets, and in DECIMAL(10,2) the
        // digits are not followed directly by the closing bracket, so both give 0.
        static const QRegularExpression width(QStringLiteral("\\(\\s*(\\d+)\\s*\\)"));
        const auto m = width.match(type);
        return m.hasMatch() ? m.captured(1).toInt() : 0;
    }
    const QVariant declared = dbEmpMast->scalar(
        QStringLiteral("SELECT character_maximum_length FROM information_schema.columns WHERE table_schema = 'empmast' "
                       "AND table_name = 'users' AND column_name = lower(:Field)"),
        {{QStringLiteral("Field"), AField}});
    // The catalogue holds null here for a type that has no length of its own, such as text; the
    // search then goes on to the constraints.
    if (!declared.isNull() && declared.toInt() > 0) return declared.toInt();
    // A name column (citext) carries its width as a check constraint.
    QSqlQuery q = dbEmpMast->exec(QStringLiteral("SELECT pg_get_constraintdef(oid) FROM pg_constraint "
                                                 "WHERE conrelid = 'empmast.users'::regclass AND contype = 'c'"));
    // PostgreSQL prints brackets and casts of its own, so both are optional in the pattern. "check
    // ((char_length((username)::text) <= 30))" matches with "::text" as group 1 and "30" as group
    // 2. The field name is lower-cased because the constraint text is too, and escaped so that it
    // is matched literally.
    const QRegularExpression check(QStringLiteral("char_length\\(\\(?%1\\)?(::\\w+)?\\)\\s*<=\\s*(\\d+)")
                                       .arg(QRegularExpression::escape(AField.toLower())));
    // The first constraint that limits this column decides; those on other columns do not match
    // and are passed over.
    while (q.next()) {
        const auto m = check.match(q.value(0).toString().toLower());
        if (m.hasMatch()) return m.captured(2).toInt();
    }
    return 0;
}

// Hands out one shared object by reference, which the program has to fill with its windows before
// a login needs them. A static inside a function is built at its first use, so the start-up order
// of the source files does not matter.
TAccessDialogs &AccessDialogs()
{
    static TAccessDialogs dialogs;
    return dialogs;
}

namespace {

// Runs `work` on a module query lent for one statement of its own: the
// query's own statement is put back, closed, however the work ends.
template <class Work> void WithLentStatement(TQvMSQuery &q, const QString &sql, Work &&work)
{
    // Taken before setSql replaces it, since this copy is what puts the query back afterwards.
    // `work` has to set its parameters itself, after the switch, because they are those of the
    // lent text.
    const QString ownSql = q.sql();
    q.close();
    q.setSql(sql);
    try {
        work(q);
    } catch (...) {
        // `work` may have failed with the query still open or in the middle of an edit, so it is
        // closed before its own text returns. The exception then goes on to the caller unchanged.
        q.close();
        q.setSql(ownSql);
        throw;
    }
    q.close();
    q.setSql(ownSql);
}

// Asks for both windows even when just one is about to be used. A missing password window
// therefore shows before the server has opened a session, not after. DoLogin catches the
// exception, reports it and returns empty text.
const TAccessDialogs &installedAccessDialogs()
{
    const TAccessDialogs &dialogs = AccessDialogs();
    if (!dialogs.Login || !dialogs.ChangePassword) throw std::logic_error("No login window is installed.");
    return dialogs;
}

} // namespace

QString TdtmAccess::Login(const QString &ADialogCaption, bool APrimaryLogin)
{
    return DoLogin(ADialogCaption, APrimaryLogin, QString(), true);
}

// Returns the name that logged in, or empty text after a cancel, a password change that did not go
// through, or a failure; exceptions are reported here and do not reach the caller. The
// operating-system user is tried first, where allowed. Otherwise the window comes back until the
// server accepts an attempt or the user gives up. AfterLogin then runs for whoever came through.
QString TdtmAccess::DoLogin(const QString &ADialogCaption, bool APrimaryLogin, const QString &AUserName,
                            bool AllowWindowsUser)
{
    QString result;
    try {
        const QString windowsUserName = GetWindowsUserName();
        // The old session ends before the outcome of the new login is known, so a cancelled
        // primary login leaves nobody logged in.
        if (APrimaryLogin) Logout();

        // The operating-system user, when the workstation allows it and the
        // login mapped to that user says so.
        if (AllowWindowsUser && APrimaryLogin && FUseWindowsAuthentication && !windowsUserName.isEmpty()) {
            // More than one login may be mapped to the same system user. The query sorts those
            // with UseWindowsAuthentication set ahead of those with it cleared, and only the first
            // row is looked at.
            TQvMSQuery &q = *qryFindUserByWindowsUserName;
            q.close();
            q.paramByName(QStringLiteral("WindowsUserName")).value = windowsUserName;
            q.open();
            // The test for a row comes first, so the fields are read only when there is one. If
            // any of the three conditions fails, `result` stays empty and the login window
            // follows.
            const bool mapped = !q.isEmpty() && q.fieldByName(QStringLiteral("UseWindowsAuthentication")).asBoolean() &&
                                q.fieldByName(QStringLiteral("Enabled")).asBoolean();
            const QString name = mapped ? trimmedText(q.fieldByName(QStringLiteral("UserName"))) : QString();
            q.close();
            if (mapped && !name.isEmpty()) {
                SetUserName(name, false);
                result = name;
            }
        }

        if (result.isEmpty()) {
            const int width = UsersColumnWidth(QStringLiteral("USERNAME"));
            QString name = AUserName;
            // `name` lives outside the loop and `password` inside it: after a refused attempt the
            // window receives the last name again, but an empty password.
            for (;;) {
                QString password;
                bool changePassword = false;
                if (!installedAccessDialogs().Login(ADialogCaption, true, name, changePassword, password)) break;
                // Cuts the entry to what the column can hold: with a width of 30, a name of 34
                // characters loses its last 4. A width of 0 means no known limit and leaves the
                // name as typed.
                if (width > 0) name = name.left(width);
                execProc(*qvsp_Login, {{QStringLiteral("UserName"), name},
                                       {QStringLiteral("Password"), password},
                                       {QStringLiteral("PrimaryLogin"), APrimaryLogin},
                                       {QStringLiteral("ModuleName"), moduleName()},
                                       {QStringLiteral("ModuleVersion"), moduleVersion()}});
                // Takes the clear password out of the procedure's parameters once the call has
                // returned. The outputs read below are separate parameters and keep their values.
                qvsp_Login->paramByName(QStringLiteral("Password")).clear();
                // Zero means the server refused, and a null return value reads as 0 too, so no
                // answer counts as a refusal. The server's own message is shown before the window
                // returns.
                if (qvsp_Login->returnValue().toInt() == 0) {
                    ShowTimedMessage(QStringLiteral("Invalid Login Attempt"),
                                     qvsp_Login->paramByName(QStringLiteral("ErrorMessage")).asString(),
                                     plat::MessageKind::Warning, 5);
                    continue;
                }
                // Copied out at once: the password window is given this module and may run its
                // procedures, and the key is still needed afterwards, either to keep the session
                // or to close it.
                const QString sessionKey = qvsp_Login->paramByName(QStringLiteral("LoginSessionKey")).asString();
                // Stays true when no change of password is called for. An expired password goes
                // before the user's own wish to change it, so the window opens once, with the
                // reason. If it answers false, the login does not count although the server
                // accepted it.
                bool holds = true;
                try {
                    if (qvsp_Login->paramByName(QStringLiteral("PasswordExpired")).asBoolean())
                        holds = installedAccessDialogs().ChangePassword(
                            *this, name, false, QStringLiteral("Your password has expired and must be changed."));
                    else if (changePassword)
                        holds = installedAccessDialogs().ChangePassword(*this, name, false, QString());
                } catch (...) {
                    // No session may outlive a login that failed half-way.
                    if (!sessionKey.isEmpty()) {
                        // A second failure is swallowed here because the `throw` below has to pass
                        // on the first one, which tells what really went wrong.
                        try {
                            CallLogout(sessionKey);
                        } catch (...) {
                        }
                    }
                    throw;
                }
                if (holds) {
                    // A primary login becomes the module's current user. After a secondary one,
                    // FUserName and FLoginSessionKey still belong to the user who was there
                    // before.
                    if (APrimaryLogin) {
                        FUserName = name;
                        FLoginSessionKey = sessionKey;
                    }
                    result = name;
                } else if (!sessionKey.isEmpty()) {
                    // The server opened a session for a login that does not hold.
                    CallLogout(sessionKey);
                }
                // Also reached when the password change did not go through: `result` is then empty
                // and the window is not shown again.
                break;
            }
        }

        if (!result.isEmpty()) AfterLogin(result);
    } catch (...) {
        // Has to be called inside the catch block. Outside one, std::current_exception() is null
        // and the report would have nothing to describe.
        reportFailure();
        result.clear();
    }
    return result;
}

// Gathers what a crash report says about the user, then settles the VIEWJUV right and runs the
// registered handlers. In that order the handlers already find the agency and the right in place.
// The fields are emptied first, so a lookup that throws does not leave the previous user's values
// in FCrashReportFields.
void TdtmAccess::AfterLogin(const QString &ALoginName)
{
    FCrashReportFields.clear();
    xsAgencyAbbrev = GetUserPrimaryAgency(ALoginName);
    // A user without an agency is counted under the site's primary one. If that is unknown as
    // well, the abbreviation stays empty and GetPrimaryAgencyState answers empty without a query.
    if (xsAgencyAbbrev.isEmpty()) xsAgencyAbbrev = GetPrimaryAgency();
    const QString agencyName = GetAgencyNameFromAbrev(xsAgencyAbbrev);
    FCrashReportFields = {{QStringLiteral("QVPerNo"), GetLoginPERNO(ALoginName)},
                          {QStringLiteral("QVUserName"), ALoginName},
                          {QStringLiteral("QVFullName"), GetUserLongName(ALoginName, false)},
                          {QStringLiteral("QVAgencyName"), agencyName},
                          {QStringLiteral("QVAgencyAbbrev"), xsAgencyAbbrev},
                          {QStringLiteral("QVState"), GetPrimaryAgencyState(xsAgencyAbbrev)}};
    SetErrorReportFields(FCrashReportFields);
    SetCanViewJuvenileInfo();
    RunAfterLoginEvents();
}

// Asks about FUserName and not about a name passed in, so after a secondary login through the
// window the answer is still that of the current user. Nothing but the exact text "FA" grants the
// right; with no user logged in, GetAccessLevel answers with the text for no access and the flag
// is false.
void TdtmAccess::SetCanViewJuvenileInfo()
{
    FCanViewJuvenileInfo = GetAccessLevel(FUserName, QStringLiteral("RMS"), QStringLiteral("ALL_APPS"),
                                          QStringLiteral("VIEWJUV")) == QStringLiteral("FA");
}

void TdtmAccess::RunAfterLoginEvents()
{
    // A handler may register another; it runs from the next login.
    const QList<TNotifyEvent> handlers = FAfterLoginEvents;
    // Walks the copy because a handler that registers another one changes FAfterLoginEvents, which
    // would upset a loop running over that list itself. Empty handlers are passed over.
    for (const TNotifyEvent &handler : handlers)
        if (handler) handler(this);
}

// Accepts a login name without a password when the operating-system user is the one stored for it.
// The names must agree, ignoring case, and both UseWindowsAuthentication and Enabled must be set.
// AStoredName receives the spelling kept in Users and may be filled even when the answer is false,
// so it is to be used only after true.
bool TdtmAccess::TrustedCommandLineLogin(const QString &ALoginName, QString &AStoredName)
{
    const QString windowsUserName = GetWindowsUserName();
    // An empty system user has to stop here. A login with no WindowsUserName reads as empty text
    // as well, and the two would compare equal below.
    if (ALoginName.isEmpty() || windowsUserName.isEmpty()) return false;
    QSqlQuery q = dbEmpMast->exec(QStringLiteral("SELECT UserName, WindowsUserName, UseWindowsAuthentication, Enabled "
                                                 "FROM Users WHERE UserName = :UserName"),
                                  {{QStringLiteral("UserName"), ALoginName}});
    if (!q.next()) return false;
    AStoredName = q.value(0).toString().trimmed();
    return q.value(1).toString().trimmed().compare(windowsUserName, Qt::CaseInsensitive) == 0 && q.value(2).toInt() != 0 &&
           q.value(3).toInt() != 0;
}

// AAccessLevel goes in as the level the caller offers and comes out as the level granted, which is
// the smaller of the offer and the user's stored level in the order of TQvAccessLevel. A command
// line can thus reduce a user's rights but not raise them: "FA" offered to a user whose stored
// level is none still gives none. A level text that cannot be read counts as none, on either side.
QString TdtmAccess::LoginFromCommandLine(const QString &ADialogCaption, const QString &ALoginName, QString &AAccessLevel,
                                         const QString &ASuite, const QString &AModule, const QString &ASection)
{
    const QString name = ALoginName.trimmed();
    TQvAccessLevel given = salNone;
    try {
        given = StrToAccessLevel(AAccessLevel.trimmed());
    } catch (const EConvertError &) {
        given = salNone;
    }
    // The offer has been parsed by now, so the parameter may be overwritten. From here on, each
    // early return leaves it at none.
    AAccessLevel = AccessLevelToStr(salNone);
    if (name.isEmpty()) return {};

    QString result;
    try {
        QString storedName;
        if (TrustedCommandLineLogin(name, storedName)) {
            // Uses the stored spelling, not the one typed on the command line. `result` is read
            // back from FUserName, which stays empty if the stored name is blank, and the method
            // then ends without a login.
            SetUserName(storedName, true);
            result = FUserName;
        } else {
            // The name goes into the window as a proposal. The last argument shuts out the
            // operating-system user, who has just failed to match this name, so a password is
            // needed.
            result = DoLogin(ADialogCaption, true, name, false);
        }
        if (result.isEmpty()) return {};
        TQvAccessLevel stored = salNone;
        try {
            // Asks for the rights of `result` and not of `name`, since the user may have entered
            // another name in the window.
            stored = StrToAccessLevel(GetAccessLevel(result, ASuite, AModule, ASection));
        } catch (const EConvertError &) {
            stored = salNone;
        }
        AAccessLevel = AccessLevelToStr(std::min(given, stored));
    } catch (...) {
        reportFailure();
        AAccessLevel = AccessLevelToStr(salNone);
        return {};
    }
    return result;
}

// Makes a name the current user without asking for a password, so the caller must have established
// who it is. The history entry is written before FUserName is set; if the procedure throws, the
// name is not taken over. An empty name with APrimaryLogin amounts to a plain logout.
void TdtmAccess::SetUserName(const QString &ACommandLineLoginName, bool APrimaryLogin)
{
    if (APrimaryLogin) Logout();
    if (ACommandLineLoginName.isEmpty()) return;
    execProc(*qvsp_WriteLoginHistory, {{QStringLiteral("UserName"), ACommandLineLoginName},
                                       {QStringLiteral("Success"), true},
                                       {QStringLiteral("PrimaryLogin"), APrimaryLogin},
                                       {QStringLiteral("ModuleName"), moduleName()},
                                       {QStringLiteral("ModuleVersion"), moduleVersion()}});
    // The key returned for a primary login is kept so that Logout can hand it back and have the
    // session closed. Otherwise FLoginSessionKey is left untouched.
    if (APrimaryLogin)
        FLoginSessionKey = qvsp_WriteLoginHistory->paramByName(QStringLiteral("LoginSessionKey")).asString();
    FUserName = ACommandLineLoginName;
    SetCanViewJuvenileInfo();
    RunAfterLoginEvents();
}

void TdtmAccess::CallLogout(const QString &ALoginSessionKey)
{
    execProc(*qvsp_Logout, {{QStringLiteral("LoginSessionKey"), ALoginSessionKey}});
}

void TdtmAccess::Logout()
{
    // Copied first, because the clearing below would lose the key before the server has been told.
    const QString key = FLoginSessionKey;
    // The local state goes whatever the server says.
    FLoginSessionKey.clear();
    FUserName.clear();
    // Telephone() keeps the number it found for FUserName, so it must not outlast that user.
    FTelephone.clear();
    FCanViewJuvenileInfo = false;
    // Comes last because it may throw, and by then the local state is already gone. Without a key,
    // as on a second call in a row, the server is not contacted.
    if (!key.isEmpty()) CallLogout(key);
}

// ---------------------------------------------------------------- users and employees

bool TdtmAccess::OpenEmployeeOfLogin(const QString &sLoginName)
{
    // Goes from login name to PERNO and from there to the employee, and leaves sqlEmpMast_Select
    // open on that row for the caller to read. The where clause is put on anew each time because
    // GetLoginName uses the same query with a different one. After a false for an unknown login,
    // sqlEmpMast_Select may still hold the employee of an earlier call, so its fields must not be
    // read then.
    sqlUsers_SelectAll->close();
    sqlUsers_SelectAll->setSql(xsUsersSql + QStringLiteral("\nwhere USERNAME = :UserName"));
    sqlUsers_SelectAll->paramByName(QStringLiteral("UserName")).value = sLoginName;
    sqlUsers_SelectAll->open();
    if (sqlUsers_SelectAll->isEmpty()) return false;
    const QString perNo = trimmedText(sqlUsers_SelectAll->fieldByName(QStringLiteral("PERNO")));
    sqlEmpMast_Select->close();
    sqlEmpMast_Select->paramByName(QStringLiteral("PerNo")).value = perNo;
    sqlEmpMast_Select->open();
    return !sqlEmpMast_Select->isEmpty();
}

// Runs both queries again for each field. To read several fields of one person, call
// OpenEmployeeOfLogin once and take them from the open row, as GetUserLongName does.
QString TdtmAccess::EmployeeValue(const QString &sLoginName, const QString &AField)
{
    if (!OpenEmployeeOfLogin(sLoginName)) return {};
    return trimmedText(sqlEmpMast_Select->fieldByName(AField));
}

// Goes the other way from GetLoginPERNO. If several logins carry the same personnel number, the
// first row is taken, and the query sets no order among them.
QString TdtmAccess::GetLoginName(const QString &sPerno)
{
    sqlUsers_SelectAll->close();
    sqlUsers_SelectAll->setSql(xsUsersSql + QStringLiteral("\nwhere PERNO = :PerNo"));
    sqlUsers_SelectAll->paramByName(QStringLiteral("PerNo")).value = sPerno;
    sqlUsers_SelectAll->open();
    if (sqlUsers_SelectAll->isEmpty()) return {};
    return trimmedText(sqlUsers_SelectAll->fieldByName(QStringLiteral("USERNAME")));
}

QString TdtmAccess::GetLoginOFFNAME(const QString &sLoginName) { return EmployeeValue(sLoginName, QStringLiteral("NAME")); }
QString TdtmAccess::GetLoginOFFRANK(const QString &sLoginName) { return EmployeeValue(sLoginName, QStringLiteral("RANK")); }
// Reads the same column as GetLoginOFFRANK, so the two must be changed together if their result is
// to stay the same.
QString TdtmAccess::GetLoginRank(const QString &sLoginName) { return EmployeeValue(sLoginName, QStringLiteral("RANK")); }
QString TdtmAccess::GetLoginSSN(const QString &sLoginName) { return EmployeeValue(sLoginName, QStringLiteral("SSN")); }
QString TdtmAccess::GetUserUnit(const QString &sLoginName) { return EmployeeValue(sLoginName, QStringLiteral("UNIT")); }

// The slash is written whatever the fields hold: EMPID 12 with badge 407 gives "12/407", and an
// employee with neither gives a lone "/". Empty text therefore means that the login or its
// employee was not found.
QString TdtmAccess::GetLoginOFFBADGE(const QString &sLoginName)
{
    if (!OpenEmployeeOfLogin(sLoginName)) return {};
    return trimmedText(sqlEmpMast_Select->fieldByName(QStringLiteral("EMPID"))) + u'/' +
           trimmedText(sqlEmpMast_Select->fieldByName(QStringLiteral("BADGE_NUMBER")));
}

// With first name A, middle name B and last name C the result is "C, A B" when the last name goes
// first and "A B C" otherwise. Without a middle name these become "C, A" and "A C", with no double
// space left behind.
QString TdtmAccess::GetUserLongName(const QString &sLoginName, bool bLastNameFirst)
{
    if (!OpenEmployeeOfLogin(sLoginName)) return {};
    const QString first = trimmedText(sqlEmpMast_Select->fieldByName(QStringLiteral("FNAME")));
    const QString middle = trimmedText(sqlEmpMast_Select->fieldByName(QStringLiteral("MNAME")));
    const QString last = trimmedText(sqlEmpMast_Select->fieldByName(QStringLiteral("LNAME")));
    if (bLastNameFirst) return middle.isEmpty() ? last + QStringLiteral(", ") + first : last + QStringLiteral(", ") + first + u' ' + middle;
    return middle.isEmpty() ? first + u' ' + last : first + u' ' + middle + u' ' + last;
}

// Looks in EmpMast directly, so it also serves employees who have no login. Unlike the lookups by
// login name, it returns the text as stored, without trimming it.
QString TdtmAccess::GetEmployeeNameByPerNo(const QString &APerNo)
{
    const QVariant v = dbEmpMast->scalar(QStringLiteral("SELECT NAME FROM EmpMast WHERE PerNo = :PerNo LIMIT 1"),
                                         {{QStringLiteral("PerNo"), APerNo}});
    return v.isNull() ? QString() : v.toString();
}

// The query's left join yields a row even for a login that has no employee. The agency is then
// null and comes back empty, the same answer as for an unknown login. A blank name is answered
// without a query.
QString TdtmAccess::GetUserPrimaryAgency(const QString &sUserName)
{
    if (sUserName.trimmed().isEmpty()) return {};
    TQvMSQuery &q = *qryFindEmployeeByUserName;
    q.close();
    q.paramByName(QStringLiteral("UserName")).value = sUserName;
    q.open();
    const QString agency = q.isEmpty() ? QString() : trimmedText(q.fieldByName(QStringLiteral("PrimaryAgency")));
    q.close();
    return agency;
}

QString TdtmAccess::GetPrimaryAgency()
{
    try {
        // PRIMARY is a reserved word in SQL, hence the quotes around the column name. A failure is
        // turned into empty text, so AfterLogin can carry on without an agency.
        return dbCFG->scalar(QStringLiteral("SELECT ORG_ABBREV FROM CFGAGNCY WHERE \"PRIMARY\" = 1")).toString().trimmed();
    } catch (...) {
        return {};
    }
}

// Like GetPrimaryAgency, answers a failed query with empty text, so callers cannot tell a failure
// from an abbreviation that is not listed.
QString TdtmAccess::GetAgencyNameFromAbrev(const QString &sAgencyAbrev)
{
    try {
        return dbCFG->scalar(QStringLiteral("SELECT ORG FROM CFGAGNCY WHERE ORG_ABBREV = :Abbrev"),
                             {{QStringLiteral("Abbrev"), sAgencyAbrev}})
            .toString()
            .trimmed();
    } catch (...) {
        return {};
    }
}

QString TdtmAccess::GetPrimaryAgencyState(const QString &sAgencyAbbrev)
{
    if (sAgencyAbbrev.isEmpty()) return {};
    TQvMSQuery &q = *qryCfgAgncy;
    q.close();
    q.paramByName(QStringLiteral("AGCY_ABBREVIATION")).value = sAgencyAbbrev;
    q.open();
    // The text is copied out while the query is open, because the row is gone once it has been
    // closed.
    const QString state = q.isEmpty() ? QString() : trimmedText(q.fieldByName(QStringLiteral("ORG_STATEA")));
    q.close();
    return state;
}

// Looks the number up at the first call and keeps it until Logout. COALESCE turns both a missing
// employee and a null Office_No into empty text; an empty result does not count as kept, so such a
// user is looked up again at each call.
QString TdtmAccess::Telephone()
{
    if (FTelephone.isEmpty()) {
        FTelephone = dbEmpMast
                         ->scalar(QStringLiteral("SELECT COALESCE((SELECT Office_No FROM EmpMast JOIN Users ON "
                                                 "Users.PerNo = EmpMast.PerNo WHERE UserName = :UserName LIMIT 1), '')"),
                                  {{QStringLiteral("UserName"), FUserName}})
                         .toString();
    }
    return FTelephone;
}

// ---------------------------------------------------------------- passwords

bool TdtmAccess::CheckUserExists(const QString &sLoginName)
{
    return dbEmpMast->scalar(QStringLiteral("SELECT COUNT(*) FROM Users WHERE UserName = :UserName"),
                             {{QStringLiteral("UserName"), sLoginName}})
               .toInt() > 0;
}

// The comparison is made by the database function, so the stored hash does not have to be read
// into the program. A null return value reads as false.
bool TdtmAccess::CheckUserPassWord(const QString &sLoginName, const QString &sPassWord)
{
    execProc(*qryCheckPassword, {{QStringLiteral("UserName"), sLoginName}, {QStringLiteral("Password"), sPassWord}});
    qryCheckPassword->paramByName(QStringLiteral("Password")).clear();
    return qryCheckPassword->returnValue().toBool();
}

// ErrorMessage is written only on a refusal; after a true it still holds whatever the caller had
// in it.
bool TdtmAccess::CheckPasswordStrength(const QString &LoginName, const QString &NewPassword, QString &ErrorMessage)
{
    execProc(*qvsp_CheckPasswordStrength, {{QStringLiteral("UserName"), LoginName}, {QStringLiteral("Password"), NewPassword}});
    qvsp_CheckPasswordStrength->paramByName(QStringLiteral("Password")).clear();
    if (qvsp_CheckPasswordStrength->returnValue().toBool()) return true;
    ErrorMessage = qvsp_CheckPasswordStrength->paramByName(QStringLiteral("ErrorMessage")).asString();
    return false;
}

// Checks the strength first, so a refused password is neither hashed nor stored, and ErrorMessage
// then carries the server's reason. The hash comes from the database function, while the time of
// the change comes from the program's clock.
bool TdtmAccess::UpdateUserPassword(const QString &LoginName, const QString &NewPassword, QString &ErrorMessage)
{
    if (!CheckPasswordStrength(LoginName, NewPassword, ErrorMessage)) return false;
    execProc(*qryEncryptPassword, {{QStringLiteral("Password"), NewPassword}});
    qryEncryptPassword->paramByName(QStringLiteral("Password")).clear();
    const QString hash = qryEncryptPassword->returnValue().toString();
    QSqlQuery q = dbEmpMast->exec(kUpdatePasswordSql, {{QStringLiteral("EncryptedPassword"), hash},
                                                       {QStringLiteral("PwdLastChanged"), plat::Clock::current().now()},
                                                       {QStringLiteral("UserName"), LoginName}});
    // The count is 0 for a login name without a row, and Qt gives -1 when it cannot be determined.
    // Both are treated as a failed update.
    if (q.numRowsAffected() > 0) return true;
    ErrorMessage = QStringLiteral("Unable to update password.");
    return false;
}

// ---------------------------------------------------------------- rights

QString TdtmAccess::GetAccessLevel(const QString &ALoginName, const QString &ASuite, const QString &AModule,
                                   const QString &ASection)
{
    // Without a name there is nobody to look up, so the answer is none and the helper is not
    // asked.
    if (ALoginName.isEmpty()) return AccessLevelToStr(salNone);
    return GetAccessLevelByPerNo(GetLoginPERNO(ALoginName), ASuite, AModule, ASection);
}

QString TdtmAccess::GetAccessLevelByPerNo(const QString &APerNo, const QString &ASuite, const QString &AModule,
                                          const QString &ASection)
{
    // Trims and upper-cases the number and all three keys, so " rms" and "RMS" ask the same
    // question. The other rights lookups in this class pass through here.
    return FUserAccessHelper->GetAccessLevelByPerNo(APerNo.trimmed().toUpper(), ASuite.trimmed().toUpper(),
                                                    AModule.trimmed().toUpper(), ASection.trimmed().toUpper());
}

QString TdtmAccess::GetLoginPERNO(const QString &ALoginName)
{
    return FUserAccessHelper->GetLoginPerNo(ALoginName.trimmed().toUpper());
}

// The user's level holds in full for their own agency, for a blank agency, or everywhere when the
// site allows it. For another agency it is replaced: a user of agency A with "FA" gets the limited
// level on a record of agency B, while a user with no access keeps none and is not lifted to
// limited.
QString TdtmAccess::GetAccessLevelByAgency(const QString &sLoginName, const QString &sSuite, const QString &sModule,
                                           const QString &sSection, const QString &sAgency)
{
    const QString level = GetAccessLevel(sLoginName, sSuite, sModule, sSection);
    const QString primary = GetUserPrimaryAgency(sLoginName);
    if (FAllowAllAgencyAccess) return level;
    if (sAgency.trimmed().isEmpty() || sAgency.compare(primary, Qt::CaseInsensitive) == 0) return level;
    return level == AccessLevelToStr(salNone) ? level : AccessLevelToStr(salLimited);
}

// The prefix of the report number stands for the agency that the record belongs to. A blank number
// names no agency, so the user's plain level applies.
QString TdtmAccess::GetAccessLevelByReportNumber(const QString &sLoginName, const QString &sSuite,
                                                 const QString &sModule, const QString &sSection,
                                                 const QString &sReportNumber)
{
    if (sReportNumber.trimmed().isEmpty()) return GetAccessLevel(sLoginName, sSuite, sModule, sSection);
    return GetAccessLevelByAgency(sLoginName, sSuite, sModule, sSection, GetReportNumberPrefix(sReportNumber));
}

// Registers one level of a section unless the same suite, module, section and level are already
// there; a repeated call changes nothing, not even the descriptions. The keys are stored exactly
// as passed, whereas GetAccessLevelByPerNo asks in trimmed upper case.
void TdtmAccess::AddAccessLevel(const QString &sSuite, const QString &sModule, const QString &sSection,
                                const QString &sLevel, const QString &sModuleDesc, const QString &sSectionDesc,
                                const QString &sLevelDesc)
{
    const QString sql =
        QStringLiteral("SELECT SUITE, MODULE, SECTION, LEVEL, MODULEDESC, SECTIONDESC, LEVELDESC, AVAILABLE, UNIQUEKEY "
                       "FROM UAMODULES WHERE SUITE = :Suite AND MODULE = :Module AND SECTION = :Section AND LEVEL = :Level");
    WithLentStatement(*qryModules, sql, [&](TQvMSQuery &q) {
        q.paramByName(QStringLiteral("Suite")).value = sSuite;
        q.paramByName(QStringLiteral("Module")).value = sModule;
        q.paramByName(QStringLiteral("Section")).value = sSection;
        q.paramByName(QStringLiteral("Level")).value = sLevel;
        q.open();
        if (q.isEmpty()) {
            q.append();
            q.fieldByName(QStringLiteral("SUITE")).setValue(sSuite);
            q.fieldByName(QStringLiteral("MODULE")).setValue(sModule);
            q.fieldByName(QStringLiteral("SECTION")).setValue(sSection);
            q.fieldByName(QStringLiteral("LEVEL")).setValue(sLevel);
            q.fieldByName(QStringLiteral("MODULEDESC")).setValue(sModuleDesc);
            q.fieldByName(QStringLiteral("SECTIONDESC")).setValue(sSectionDesc);
            q.fieldByName(QStringLiteral("LEVELDESC")).setValue(sLevelDesc);
            q.fieldByName(QStringLiteral("AVAILABLE")).setValue(1);
            // Each new row gets a fresh key of its own; the four columns searched above are what
            // keeps a level from being entered twice.
            q.fieldByName(QStringLiteral("UNIQUEKEY")).setValue(GetUniqueID());
            q.post();
        }
    });
}

void TdtmAccess::DeleteAccessLevel(const QString &sSuite, const QString &sModule, const QString &sSection,
                                   const QString &sLevel)
{
    const plat::ParamList params = {{QStringLiteral("Suite"), sSuite},
                                    {QStringLiteral("Module"), sModule},
                                    {QStringLiteral("Section"), sSection},
                                    {QStringLiteral("Level"), sLevel}};
    // The level and the grants made at it go in one transaction, committed after both deletes, so
    // no grant is left pointing at a level that is no longer listed. Grants at another level of
    // the same section stay.
    plat::Transaction tx(*dbUserAccess);
    dbUserAccess->exec(QStringLiteral("DELETE FROM UAMODULES WHERE SUITE = :Suite AND MODULE = :Module AND SECTION = :Section "
                                      "AND LEVEL = :Level"),
                       params);
    dbUserAccess->exec(QStringLiteral("DELETE FROM ACCESSv4 WHERE SUITE = :Suite AND MODULE = :Module AND SECTION = :Section "
                                      "AND LEVEL = :Level"),
                       params);
    tx.commit();
}

// Keeps one grant per person and section. LEVEL is left out of the search on purpose: a person who
// already has a row for this section gets the new level in it, where a search with the level would
// miss that row and add a second one.
void TdtmAccess::AddUserAccess(const QString &sSuite, const QString &sModule, const QString &sSection,
                               const QString &sLevel, const QString &sPerNo)
{
    const QString sql = QStringLiteral("SELECT SUITE, MODULE, SECTION, LEVEL, PERNO, UNIQUEKEY FROM ACCESSv4 "
                                       "WHERE SUITE = :Suite AND MODULE = :Module AND SECTION = :Section AND PERNO = :PerNo");
    WithLentStatement(*qryAccessV4_SelectAll, sql, [&](TQvMSQuery &q) {
        q.paramByName(QStringLiteral("Suite")).value = sSuite;
        q.paramByName(QStringLiteral("Module")).value = sModule;
        q.paramByName(QStringLiteral("Section")).value = sSection;
        q.paramByName(QStringLiteral("PerNo")).value = sPerNo;
        q.open();
        if (!q.isEmpty()) {
            // Only LEVEL changes, so the row keeps its UNIQUEKEY.
            q.edit();
            q.fieldByName(QStringLiteral("LEVEL")).setValue(sLevel);
            q.post();
        } else {
            q.append();
            q.fieldByName(QStringLiteral("SUITE")).setValue(sSuite);
            q.fieldByName(QStringLiteral("MODULE")).setValue(sModule);
            q.fieldByName(QStringLiteral("SECTION")).setValue(sSection);
            q.fieldByName(QStringLiteral("LEVEL")).setValue(sLevel);
            q.fieldByName(QStringLiteral("PERNO")).setValue(sPerNo);
            q.fieldByName(QStringLiteral("UNIQUEKEY")).setValue(GetUniqueID());
            q.post();
        }
    });
}

// ---------------------------------------------------------------- plain routines

QString Login(const QString &Caption, bool Primary)
{
    // Without a module the answer is empty text, the same as for a cancelled login, so callers of
    // these routines need not test dtmAccess themselves.
    if (!dtmAccess) return {};
    return dtmAccess->Login(Caption, Primary);
}

QString GetLoginPERNO(const QString &Name)
{
    if (!dtmAccess) return {};
    return dtmAccess->GetLoginPERNO(Name);
}

QString GetUserLongName(const QString &Name)
{
    if (!dtmAccess) return {};
    return dtmAccess->GetUserLongName(Name, false);
}
