/*
 * Creates the tables, queries and stored procedures over the shared configuration, employee,
 * geography, offense and paging databases, and answers lookups built on them. Construction has two
 * stages: Build creates the objects without opening them, then DataModuleCreate sets the login
 * where needed, reads settings and captions, and fixes the sort orders. The lookups reuse these
 * datasets, so a call can move a cursor or reset parameters that other code on the same module
 * sees. How failures show differs by method: agency information and number draws answer with
 * marker texts, writing a shared setting shows its own error, and reads of shared settings let the
 * error through.
 */
#include "foundation/dmMastCfg.h"

#include "foundation/QvDataSetLib.h"
#include "foundation/QvErrorLog.h"
#include "foundation/QvQueryExec.h"
#include "foundation/QvReadTogether.h"
#include "foundation/QvStrConvert.h"
#include "foundation/QvUniqueID.h"
#include "foundation/dmAccess.h"
#include "platform/db/DbError.h"
#include "platform/db/Session.h"
#include "platform/os/Clock.h"
#include "platform/os/IniFile.h"
#include "platform/os/Picture.h"
#include "platform/seam/Prompt.h"

#include <QGuiApplication>

// Cleared by the destructor of the instance it points to; the free GetAgencyInfo tests it before
// use.
TdtmMastCfg *dtmMastCfg = nullptr;
// Program-wide captions, refilled by DataModuleCreate each time a TdtmMastCfg is built, so the
// latest instance decides them.
TGeoAreaCaptions GeoAreaCaptions;

// GetAgencyInfo's answer for an unknown key, an agency that is not found, or an error. Callers
// can't tell these cases apart.
const QString TdtmMastCfg::kNoAgencyInfo = QStringLiteral("XXXX");
// GetNextNumber returns this in place of a number after a failure. GetNextNumberOrAbort compares
// against it, so both must use this constant.
const QString TdtmMastCfg::kNextNumberError = QStringLiteral("ERRORERRORERROR");

namespace {

// Database errors carry their text as a QString, so it is taken directly; other exceptions give
// bytes, which are decoded in the local encoding.
QString masterConfigMessage(const std::exception &e)
{
    if (const auto *db = dynamic_cast<const plat::DbError *>(&e)) return db->message();
    return QString::fromLocal8Bit(e.what());
}

// Gives a freshly inserted row its key. It runs as an afterInsert handler, and the search with
// findField lets it be attached to datasets without that column: qryConfig, for example, selects
// groupid and comment, so nothing is stamped there.
void stampKey(plat::Dataset &ds)
{
    if (plat::Field *f = ds.findField(QStringLiteral("UNIQUEKEY"))) f->setValue(GetUniqueID());
}

// Fills the calculated CALLNOTRIM, for example " 12 " becomes "12". A dataset without CALLNO gets
// an empty text, but CALLNOTRIM itself must exist, which Build sees to before it attaches this
// handler.
void trimCallNo(plat::Dataset &ds)
{
    const plat::Field *callNo = ds.findField(QStringLiteral("CALLNO"));
    ds.fieldByName(QStringLiteral("CALLNOTRIM")).setValue(callNo ? callNo->asString().trimmed() : QString());
}

// A column absent from the dataset counts as blank, and so does a text of spaces alone.
bool blank(const plat::Dataset &ds, const char *field)
{
    const plat::Field *f = ds.findField(QLatin1String(field));
    return !f || f->asString().trimmed().isEmpty();
}

// The column of CFGAGNCY that answers a key of GetAgencyInfo.
QString agencyColumn(const QString &key)
{
    // Keys are matched without regard to case. Several names differ by one letter: STATE and
    // ORG_STATEA both lead to the column ORG_STATEA, while ORGSTATE leads to ORG_STATE.
    static const QList<QPair<QString, QString>> columns = {
        {QStringLiteral("NAME"), QStringLiteral("ORG")},
        {QStringLiteral("ABBREV"), QStringLiteral("ORG_ABBREV")},
        {QStringLiteral("ORGCOUNTY"), QStringLiteral("ORG_COUNTY")},
        {QStringLiteral("ORGSTATE"), QStringLiteral("ORG_STATE")},
        {QStringLiteral("ORG_STATEA"), QStringLiteral("ORG_STATEA")},
        {QStringLiteral("BOSS"), QStringLiteral("ORG_HEAD")},
        {QStringLiteral("BOSS_TITLE"), QStringLiteral("ORG_TITLE")},
        {QStringLiteral("STREET"), QStringLiteral("ORG_ADD")},
        {QStringLiteral("CITY"), QStringLiteral("ORG_CITY")},
        {QStringLiteral("STATE"), QStringLiteral("ORG_STATEA")},
        {QStringLiteral("ZIP"), QStringLiteral("ORG_ZIP")},
        {QStringLiteral("MSTREET"), QStringLiteral("ORG_MADD")},
        {QStringLiteral("MCITY"), QStringLiteral("ORG_MCITY")},
        {QStringLiteral("MSTATE"), QStringLiteral("ORG_MSTATE")},
        {QStringLiteral("MZIP"), QStringLiteral("ORG_MZIP")},
        {QStringLiteral("PHONE"), QStringLiteral("ORG_PHONE")},
        {QStringLiteral("ORI"), QStringLiteral("ORI")},
        {QStringLiteral("UNIQUEKEY"), QStringLiteral("UNIQUEKEY")},
        {QStringLiteral("POPULATION"), QStringLiteral("Pop_Served")},
    };
    for (const auto &[k, column] : columns)
        if (k.compare(key, Qt::CaseInsensitive) == 0) return column;
    // The empty name tells GetAgencyInfo to keep its marker instead of asking the table for a
    // column.
    return {};
}

} // namespace

// The configuration object must exist before Build, which hands it to the database objects, and
// Build must precede DataModuleCreate, which uses the datasets. A configuration made here has this
// module as its QObject parent and is deleted with it.
TdtmMastCfg::TdtmMastCfg(QObject *owner, TQvCustomConfigInfo *configInfo) : QObject(owner)
{
    QvConfigInfo = configInfo ? configInfo : new TQvConfigInfo(this);
    Build();
    DataModuleCreate();
}

// Takes the SQL login from the settings file AFilename. The override flag and file name are set
// before DataModuleCreate, because that method applies the login ahead of its first query.
TdtmMastCfg::TdtmMastCfg(QObject *owner, const QString &AFilename, TQvCustomConfigInfo *configInfo) : QObject(owner)
{
    QvConfigInfo = configInfo ? configInfo : new TQvConfigInfo(this);
    Build();
    FOverride = true;
    FConfigFilename = AFilename;
    DataModuleCreate();
}

TdtmMastCfg::~TdtmMastCfg()
{
    // The test matters when a second instance is destroyed: the global then keeps pointing to the
    // application's one.
    if (dtmMastCfg == this) dtmMastCfg = nullptr;
}

void TdtmMastCfg::Build()
{
    // The objects get this module as owner. dbCAD and dbCADMain are two separate database objects
    // for the same program name, CAD.
    auto database = [this](const char *name, const char *program) {
        return new TQvSQLDatabase(this, QLatin1String(name), QvConfigInfo, QLatin1String(program));
    };
    dbCFG = database("dbCFG", "CFG");
    dbEmpMast = database("dbEmpMast", "EMPMAST");
    dbCAD = database("dbCAD", "CAD");
    dbCADMain = database("dbCADMain", "CAD");
    dbOffense = database("dbOffense", "OFFENSE");
    dbKVA_WEB = database("dbKVA_WEB", "KVA_WEB");

    // Tables stamp a UNIQUEKEY on insert unless the last argument is false, as for tblCFGGEND_FBI
    // and tblIBRSXRef. For the query helper below the default is the opposite: stamping must be
    // asked for.
    auto table = [this](const char *name, const QString &tableName, TQvSQLDatabase *db, bool keyed = true) {
        TQvMSTable *t = newTable(this, name, db, tableName);
        if (keyed) t->afterInsert = stampKey;
        return t;
    };
    auto query = [this](const char *name, const QString &sql, TQvSQLDatabase *db, bool keyed = false) {
        TQvMSQuery *q = newQuery(this, name, db, sql);
        if (keyed) q->afterInsert = stampKey;
        return q;
    };

    // --- agencies, numbers, units
    tblCFGAGNCY = table("tblCFGAGNCY", QStringLiteral("CFGAGNCY"), dbCFG);
    // The condition on A in the WHERE clause drops logos without a matching agency, so despite the
    // LEFT JOIN the result holds just the primary agency's logos. PRIMARY is a reserved word in
    // SQL and needs its quotes.
    tblCFGLOGO = query("tblCFGLOGO",
                       QStringLiteral("SELECT L.* FROM CFGLOGO L LEFT JOIN CFGAGNCY A ON L.AGENCY = A.UNIQUEKEY "
                                      "WHERE A.\"PRIMARY\" = 1"),
                       dbCFG, true);
    // CurrentAgency is set by tblCFGAGNCYAfterScroll, which reopens the query for the agency row
    // then current.
    qryCFGLOGOList = query("qryCFGLOGOList", QStringLiteral("SELECT * FROM CFGLOGO WHERE AGENCY = :CurrentAgency"), dbCFG, true);
    tblNextNumber = table("tblNextNumber", QStringLiteral("CfgNextNumber"), dbCFG);
    tblCFGUNIT = table("tblCFGUNIT", QStringLiteral("CFGUNIT"), dbCFG);
    // InUseByEmployee reads 'In Use' when at least one employee with HIDE = 0 has the same agency
    // and unit, and is null otherwise. EXISTS keeps one row per unit however many employees match.
    qryCFGUnits = query("qryCFGUnits",
                        QStringLiteral("SELECT U.*, CASE WHEN EXISTS (SELECT 1 FROM EMPMAST.EmpMast E WHERE E.HIDE = 0 "
                                       "AND E.AGENCY = U.ORG_ABBREV AND E.UNIT = U.ORG_UNIT) THEN 'In Use' END AS InUseByEmployee "
                                       "FROM CFGUNIT U ORDER BY ORG_ABBREV, ORG_UNIT, GEO_PRIMARY_AREA"),
                        dbCFG, true);
    tblCFGRANK = table("tblCFGRANK", QStringLiteral("CFGRANK"), dbCFG);
    tblCFGPUNIT = table("tblCFGPUNIT", QStringLiteral("CFGPUNIT"), dbCFG);
    tblCFGPOSIT = table("tblCFGPOSIT", QStringLiteral("CFGPOSIT"), dbCFG);

    // --- person descriptions, places, vehicles and other codes
    tblCFGRACE = table("tblCFGRACE", QStringLiteral("CFGRACE"), dbCFG);
    tblCFGGEND = table("tblCFGGEND", QStringLiteral("CFGGEND"), dbCFG);
    tblCFGHAIR = table("tblCFGHAIR", QStringLiteral("CFGHAIR"), dbCFG);
    tblCFGEYES = table("tblCFGEYES", QStringLiteral("CFGEYES"), dbCFG);
    // The person codes, each with its incident-based reporting code's text.
    qryCFGRace = query("qryCFGRace",
                       QStringLiteral("SELECT R.*, C.Description AS NIBRSDescription FROM CFGRACE R "
                                      "LEFT JOIN CFGIBRS X ON X.GroupID = 'RACE' AND X.LOCALCODE = R.CODE "
                                      "LEFT JOIN CFGIBRSChoices C ON C.GroupID = X.GroupID AND C.CODE = X.CODE ORDER BY R.CODE"),
                       dbCFG, true);
    // Works as the race query above, with the group 'SEX'. Because of the left joins a code
    // without a reporting match still appears, with a null NIBRSDescription; a code matched twice
    // would appear twice.
    qryCfgGEND = query("qryCfgGEND",
                       QStringLiteral("SELECT G.*, C.Description AS NIBRSDescription FROM CFGGEND G "
                                      "LEFT JOIN CFGIBRS X ON X.GroupID = 'SEX' AND X.LOCALCODE = G.CODE "
                                      "LEFT JOIN CFGIBRSChoices C ON C.GroupID = X.GroupID AND C.CODE = X.CODE ORDER BY G.CODE"),
                       dbCFG, true);
    tblCFGRACE_FBI = table("tblCFGRACE_FBI", QStringLiteral("CFGRACE_FBI"), dbCFG);
    tblCFGHAIR_FBI = table("tblCFGHAIR_FBI", QStringLiteral("CFGHAIR_FBI"), dbCFG);
    tblCFGEYES_FBI = table("tblCFGEYES_FBI", QStringLiteral("CFGEYES_FBI"), dbCFG);
    tblCFGGEND_FBI = table("tblCFGGEND_FBI", QStringLiteral("CFGGEND_FBI"), dbCFG, false);
    tblCFGSTATE = table("tblCFGSTATE", QStringLiteral("CFGSTATE"), dbCFG);
    tblCfgStates = table("tblCfgStates", QStringLiteral("CfgStates"), dbCFG);
    qryCfgCountry = query("qryCfgCountry", QStringLiteral("SELECT * FROM CfgCountry ORDER BY Country"), dbCFG, true);
    tblNCICCode = table("tblNCICCode", QStringLiteral("NCICCODE"), dbCFG);
    tblGANGCFG = table("tblGANGCFG", QStringLiteral("GANGCFG"), dbCFG);
    tblVehClr = table("tblVehClr", QStringLiteral("VEHCLR"), dbCFG);
    tblVehStyle = table("tblVehStyle", QStringLiteral("VEHSTYLE"), dbCFG);
    tblCFGINTEL = table("tblCFGINTEL", QStringLiteral("CFGINTEL"), dbCFG);
    tblCFGGNXTN = table("tblCFGGNXTN", QStringLiteral("CFGGNXTN"), dbCFG);
    tblAREACODE = table("tblAREACODE", QStringLiteral("AREACODE"), dbCFG);
    tblCfgChoices = table("tblCfgChoices", QStringLiteral("CfgChoices"), dbCFG);
    qryConfig = query("qryConfig", QStringLiteral("SELECT DISTINCT groupid, comment FROM cfgchoices"), dbCFG, true);
    tblCFGServer = table("tblCFGServer", QStringLiteral("CfgServer"), dbCFG);
    qryCfgServer = query("qryCfgServer", QStringLiteral("SELECT * FROM CfgServer WHERE UNIQUEKEY = :ServerKey"), dbCFG);
    tblCfgApp = table("tblCfgApp", QStringLiteral("CfgAGNCYAPP"), dbCFG);
    qryIBRSCfg = query("qryIBRSCfg", QStringLiteral("SELECT * FROM CFGIBRSChoices WHERE GroupID = :GroupID ORDER BY CODE"), dbCFG);
    tblIBRSXRef = table("tblIBRSXRef", QStringLiteral("CFGIBRS"), dbCFG, false);
    qryIsNIBRS = query("qryIsNIBRS", QStringLiteral("SELECT UseNIBRS FROM CFGAGNCY WHERE \"PRIMARY\" = 1"), dbCFG);
    qryGetOrgFromOrg_Abbrev =
        query("qryGetOrgFromOrg_Abbrev", QStringLiteral("SELECT ORG FROM CfgAgncy WHERE Org_Abbrev = :Org_Abbrev"), dbCFG, true);
    tblCFGDivisions = table("tblCFGDivisions", QStringLiteral("CFGDIVISIONS"), dbCFG);
    qryCfgCourt = query("qryCfgCourt", QStringLiteral("SELECT UniqueKey, CourtDesc, CourtCode, Include FROM CfgCourtTypes"), dbCFG);
    // Checks both columns first so that the user gets one message naming everything that is blank.
    // The exception after the message stops the post; it carries no text of its own because the
    // user has already been told.
    qryCfgCourt->beforePost = [](plat::Dataset &ds) {
        const bool noCode = blank(ds, "CourtCode");
        const bool noName = blank(ds, "CourtDesc");
        QString message;
        if (noCode && noName) message = QStringLiteral("Court Code and Court Name cannot be blank");
        else if (noCode) message = QStringLiteral("Court Code cannot be blank");
        else if (noName) message = QStringLiteral("Court Name cannot be blank");
        if (message.isEmpty()) return;
        plat::Prompt::current().information(message);
        throw plat::AbortError();
    };
    qryProperty = query("qryProperty", QStringLiteral("SELECT * FROM CfgPropertyType WHERE UniqueKey = :UniqueKey"), dbCFG, true);
    // Records time and user on each post. Access() is asked at that moment rather than when Build
    // runs, so a module given later through SetAccess is used. Without one, ModifiedBy becomes
    // empty.
    qryProperty->beforePost = [this](plat::Dataset &ds) {
        ds.fieldByName(QStringLiteral("LastModified")).setValue(plat::Clock::current().now());
        TdtmAccess *access = Access();
        ds.fieldByName(QStringLiteral("ModifiedBy")).setValue(access ? access->GetLoginPERNO(access->UserName()) : QString());
    };
    spPropertyConfig = newProc(this, "spPropertyConfig", dbCFG, QStringLiteral("qvsp_GetPropertyItemUCRConfiguration"));
    qryCfgSRR = query("qryCfgSRR",
                      QStringLiteral("SELECT * FROM CfgSubjectResistanceChoices WHERE Category = :Category ORDER BY Include, Description"),
                      dbCFG);
    qryCfgBusinessTypeStandard =
        query("qryCfgBusinessTypeStandard", QStringLiteral("SELECT * FROM CfgBusinessType WHERE Standard = 1 ORDER BY Description"), dbCFG);
    // &Where is a place for extra conditions. The constant 1 = 1 lets such a text begin with AND,
    // and keeps the statement valid when nothing is put there.
    qryCfgBusinessType =
        query("qryCfgBusinessType", QStringLiteral("SELECT * FROM CfgBusinessType WHERE 1 = 1 &Where ORDER BY Description"), dbCFG);
    tblCfgTerminateReason = table("tblCfgTerminateReason", QStringLiteral("CfgTerminateReason"), dbCFG);

    // --- shared settings
    qrySharedIni = query("qrySharedIni",
                         QStringLiteral("SELECT VariableValue FROM SHAREDINI WHERE VariableGroup = :VariableGroup "
                                        "AND VariableId = :VariableId"),
                         dbCFG);
    // SharedIniWriteString relies on the number of rows this changes: zero means that the setting
    // does not exist yet and must be inserted.
    qryUpdateSharedIni = query("qryUpdateSharedIni",
                               QStringLiteral("UPDATE SharedINI SET VariableGroup = :VariableGroup, VariableId = :VariableId, "
                                              "VariableValue = :VariableValue WHERE VariableGroup = :VariableGroup "
                                              "AND VariableId = :VariableId"),
                               dbCFG);
    // The database function supplies the key here, since the row is written by a statement and
    // does not pass through a dataset's afterInsert handler.
    qryInsertSharedIni = query("qryInsertSharedIni",
                               QStringLiteral("INSERT INTO SharedINI (VariableGroup, VariableId, VariableValue, UniqueKey) "
                                              "VALUES (:VariableGroup, :VariableId, :VariableValue, fnqv_GetUniqueID())"),
                               dbCFG);
    qryOffSectionCfg = query("qryOffSectionCfg",
                             QStringLiteral("SELECT VariableGroup, VariableId, VariableValue, UNIQUEKEY FROM SHAREDINI "
                                            "WHERE VariableGroup = 'RMS_SectionCfg' ORDER BY VariableId"),
                             dbCFG);
    scsp_GetNextNum = newProc(this, "scsp_GetNextNum", dbCFG, QStringLiteral("qvsp_GetNextNumber"));

    // --- employee master
    tblEmpMast = table("tblEmpMast", QStringLiteral("EMPMAST"), dbEmpMast);
    qryEmpMast = query("qryEmpMast",
                       QStringLiteral("SELECT UNIQUEKEY, NAME, CALLNO, UNIT, PERNO, HIDE, LNAME, FNAME, MNAME, AGENCY, TITLE, "
                                      "ISAPPARATUS FROM EMPMAST"),
                       dbEmpMast, true);
    tblCFG_EMPMAST_ID_TYPE = table("tblCFG_EMPMAST_ID_TYPE", QStringLiteral("CFG_EMPMAST_ID_TYPE"), dbEmpMast);
    tblCfgEmpMastHistType = table("tblCfgEmpMastHistType", QStringLiteral("CfgEmpMastHistType"), dbEmpMast);
    tblCfgEmpMastHistFields = table("tblCfgEmpMastHistFields", QStringLiteral("CfgEmpMastHistFields"), dbEmpMast);
    // The employee fields whose history is not recorded yet.
    qryEmpMastHistoryAvailableFields =
        query("qryEmpMastHistoryAvailableFields",
              QStringLiteral("SELECT V.FieldName FROM vwqv_EmpMastFields V WHERE NOT EXISTS (SELECT 1 FROM CfgEmpMastHistFields F "
                             "WHERE F.FieldName = V.FieldName) ORDER BY V.FieldOrder"),
              dbEmpMast);
    // These three get the trimmed call number. The field is added before the handler is set and
    // before the datasets are opened, because trimCallNo writes to it for each calculated row.
    for (plat::Dataset *ds : std::initializer_list<plat::Dataset *>{tblEmpMast, tblCFG_EMPMAST_ID_TYPE, qryEmpMast}) {
        ds->addField(QStringLiteral("CALLNOTRIM"), plat::DataType::String, plat::FieldKind::Calculated);
        ds->onCalcFields = trimCallNo;
    }

    // --- geography and paging
    tblCADGEO = table("tblCADGEO", QStringLiteral("CADGEO"), dbCAD);
    qryCADGEO = query("qryCADGEO", QStringLiteral("SELECT * FROM CADGEO ORDER BY STREET"), dbCAD);
    tblCFG_CAD = table("tblCFG_CAD", QStringLiteral("vwqv_CfgGeoAreaNames"), dbCAD);
    tblCFG_PGEO = table("tblCFG_PGEO", QStringLiteral("CFG_PGEO"), dbCAD);

    // --- case solvability, roles and activities of the offense reports
    tblCfgSolvabilityQuestions = table("tblCfgSolvabilityQuestions", QStringLiteral("CfgSolvabilityQuestions"), dbOffense);
    // The recommendation for a case's score.
    qryCfgSolvabilityCheck = query("qryCfgSolvabilityCheck",
                                   QStringLiteral("SELECT * FROM CfgSolvabilityRecommendations "
                                                  "WHERE :Score BETWEEN LowScore AND HighScore ORDER BY LowScore"),
                                   dbOffense);
    // Points is the score range as text: a LowScore of 10 and a HighScore of 20 give "10 - 20". If
    // either bound is null, Points is null too, as with any SQL concatenation by ||.
    qryCfgSolvabilityRecommendations =
        query("qryCfgSolvabilityRecommendations",
              QStringLiteral("SELECT R.*, CAST(R.LowScore AS VARCHAR(10)) || ' - ' || CAST(R.HighScore AS VARCHAR(10)) AS Points "
                             "FROM CfgSolvabilityRecommendations R ORDER BY R.LowScore, R.HighScore"),
              dbOffense);
    // Rows with Include set come first, then by Priority. The comparison with <> also leaves out
    // rows whose ChoiceID is null.
    qryCfgCaseRoles = query("qryCfgCaseRoles",
                            QStringLiteral("SELECT * FROM CfgCaseRoles WHERE ChoiceID <> 111001 "
                                           "ORDER BY Include DESC, Priority, Description"),
                            dbOffense);
    qryCfgCaseActivity = query("qryCfgCaseActivity", QStringLiteral("SELECT * FROM CfgCaseActivity ORDER BY Description"), dbOffense);

    tblPAGE_GTW = table("tblPAGE_GTW", QStringLiteral("PAGE_GTW"), dbKVA_WEB);
    tblPAGE_TXQ = table("tblPAGE_TXQ", QStringLiteral("PAGE_TXQ"), dbKVA_WEB);
}

// Needs the datasets from Build and a reachable database, because it reads settings while the
// module is being constructed. An error in here leaves the constructor and so reaches whoever
// creates the module.
void TdtmMastCfg::DataModuleCreate()
{
    if (FOverride) {
        // The SQL login of the settings file; it goes into the overlay only, never into a message.
        const plat::IniFile ini = plat::IniFile::load(FConfigFilename);
        // Has to come before the SharedIniReadInteger calls below, which are the first here to
        // open a query; otherwise they would run without this login.
        QvConfigInfo->SetConnectionStringOverlay(
            QStringLiteral("Integrated Security=;") +
            plat::connectionStringItem(QStringLiteral("User ID"), ini.readString(QStringLiteral("SQL"), QStringLiteral("Username"))) + u';' +
            plat::connectionStringItem(QStringLiteral("Password"), ini.readString(QStringLiteral("SQL"), QStringLiteral("Password"))));
    }
    // Each of the three ages falls back to 18 when its row is missing or its text is not a whole
    // number.
    FJuvenileSuspectAge = SharedIniReadInteger(QStringLiteral("JuvenileAges"), QStringLiteral("S"), 18);
    FJuvenileVictimAge = SharedIniReadInteger(QStringLiteral("JuvenileAges"), QStringLiteral("V"), 18);
    FJuvenileAge = SharedIniReadInteger(QStringLiteral("JuvenileAges"), QStringLiteral("General"), 18);
    tblEMPMAST_TableName = tblEmpMast->TableName();

    // A reserved word as a column: the agency order is written as SQL.
    SetDataSetOrderBy(*tblCFGAGNCY, QStringLiteral("\"PRIMARY\", ORG_ABBREV"));
    SetTableOrderFields(*tblNextNumber, QStringLiteral("TYPE"));
    SetTableOrderFields(*tblCFGUNIT, QStringLiteral("ORG_ABBREV, ORG_UNIT, GEO_PRIMARY_AREA"));
    SetTableOrderFields(*tblCFG_PGEO, QStringLiteral("GEO_PRIMARY_AREA"));
    SetTableOrderFields(*tblCFGRANK, QStringLiteral("RANK"));
    SetTableOrderFields(*tblCFGPUNIT, QStringLiteral("UNITPOS"));
    SetTableOrderFields(*tblCFGPOSIT, QStringLiteral("POSITION"));
    // In mobile mode neither the area code table nor the geography view is opened during start-up,
    // so FAreaCode is not set here and the captions take the fixed words further down.
    const bool mobile = QvConfigInfo->IsMobile();
    if (!mobile) {
        tblAREACODE->open();
        // Takes the first row the table delivers; an empty table gives an empty area code.
        FAreaCode = tblAREACODE->isEmpty() ? QString() : tblAREACODE->fieldByName(QStringLiteral("AREACODE")).asString();
        tblAREACODE->close();
    }
    SetTableOrderFields(*tblCfgTerminateReason, QStringLiteral("Description"));
    SetTableOrderFields(*tblCfgEmpMastHistType, QStringLiteral("Description"));
    SetTableOrderFields(*tblCFGHAIR, QStringLiteral("CODE"));
    SetTableOrderFields(*tblCFGEYES, QStringLiteral("CODE"));
    SetTableOrderFields(*tblCFGSTATE, QStringLiteral("CODE"));
    SetTableOrderFields(*tblCfgStates, QStringLiteral("State"));
    SetTableOrderFields(*tblCFGRACE_FBI, QStringLiteral("FBI_RACECODE"));
    SetTableOrderFields(*tblCFGHAIR_FBI, QStringLiteral("FBI_HAIRCODE"));
    SetTableOrderFields(*tblCFGEYES_FBI, QStringLiteral("FBI_EYESCODE"));
    SetTableOrderFields(*tblNCICCode, QStringLiteral("DESCRIPT"));
    SetTableOrderFields(*tblGANGCFG, QStringLiteral("NAME"));
    SetTableOrderFields(*tblVehClr, QStringLiteral("DESCRIPT"));
    SetTableOrderFields(*tblVehStyle, QStringLiteral("BODYSTYLE"));
    SetTableOrderFields(*tblCADGEO, QStringLiteral("STREET"));

    // Starts from empty captions so that names read by an earlier instance do not linger in the
    // global, above all in mobile mode, where just three of them are assigned.
    GeoAreaCaptions = TGeoAreaCaptions();
    if (!mobile) tblCFG_CAD->open();
    // The choice depends on whether the view is open, not on whether it has rows. An open view
    // without rows gives empty captions; the words ZONE, DIST and GRID apply when it was not
    // opened.
    if (tblCFG_CAD->isActive()) {
        auto caption = [this](const char *field) {
            return tblCFG_CAD->isEmpty() ? QString() : tblCFG_CAD->fieldByName(QLatin1String(field)).asString();
        };
        GeoAreaCaptions.GEO_PRIMARY_NAME = caption("GEO_PRIMARY_NAME");
        GeoAreaCaptions.GEO_LAW_SUB1_NAME = caption("GEO_LAW_SUB1_NAME");
        GeoAreaCaptions.GEO_LAW_SUB2_NAME = caption("GEO_LAW_SUB2_NAME");
        GeoAreaCaptions.GEO_LAW_SUB3_NAME = caption("GEO_LAW_SUB3_NAME");
        GeoAreaCaptions.GEO_FIRE_SUB1_NAME = caption("GEO_FIRE_SUB1_NAME");
        GeoAreaCaptions.GEO_FIRE_SUB2_NAME = caption("GEO_FIRE_SUB2_NAME");
        GeoAreaCaptions.GEO_FIRE_SUB3_NAME = caption("GEO_FIRE_SUB3_NAME");
        GeoAreaCaptions.GEO_EMS_SUB1_NAME = caption("GEO_EMS_SUB1_NAME");
        GeoAreaCaptions.GEO_EMS_SUB2_NAME = caption("GEO_EMS_SUB2_NAME");
        GeoAreaCaptions.GEO_EMS_SUB3_NAME = caption("GEO_EMS_SUB3_NAME");
        // The three general captions repeat the primary area and the first two law areas, so they
        // must be copied after those have been read.
        GeoAreaCaptions.ZoneCaption = GeoAreaCaptions.GEO_PRIMARY_NAME;
        GeoAreaCaptions.DistrictCaption = GeoAreaCaptions.GEO_LAW_SUB1_NAME;
        GeoAreaCaptions.GridCaption = GeoAreaCaptions.GEO_LAW_SUB2_NAME;
        tblCFG_CAD->close();
    } else {
        GeoAreaCaptions.ZoneCaption = QStringLiteral("ZONE");
        GeoAreaCaptions.DistrictCaption = QStringLiteral("DIST");
        GeoAreaCaptions.GridCaption = QStringLiteral("GRID");
    }

    // qryEmpMast is a query and has its order written into its SQL, whereas tblEmpMast below takes
    // a list of order fields; both end up sorted by call number.
    SetDataSetOrderBy(*qryEmpMast, QStringLiteral("CALLNO"));
    SetTableOrderFields(*tblEmpMast, QStringLiteral("CALLNO"));
    SetTableOrderFields(*tblPAGE_GTW, QStringLiteral("GATEWAY"));
    SetTableOrderFields(*tblCfgChoices, QStringLiteral("GroupID, Priority, LongDescr"));
}

// Finds the one agency that applies, by a temporary filter on the shared tblCFGAGNCY, then reads
// the column that agencyColumn gives for Key. The table stays open afterwards and its cursor has
// moved, so callers must not count on their position in it.
QString TdtmMastCfg::GetAgencyInfo(const QString &Key)
{
    QString result = kNoAgencyInfo;
    try {
        // An open table is refreshed so that the answer reflects changes made since it was opened.
        // This costs a trip to the database on each call.
        if (tblCFGAGNCY->isActive()) tblCFGAGNCY->refresh();
        else tblCFGAGNCY->open();

        // Which agency: the workstation's in mobile mode, else the user's
        // primary one, else the primary agency. Compared in code: the
        // abbreviation never becomes filter text.
        QString abbreviation;
        if (QvConfigInfo->IsMobile()) {
            abbreviation = QvConfigInfo->UserDataAgency().trimmed();
        } else if (TdtmAccess *access = Access()) {
            const QString user = access->UserName();
            if (!user.isEmpty()) abbreviation = access->GetUserPrimaryAgency(user).trimmed();
        }
        // The abbreviation is captured by value, so the handler does not depend on the local
        // variable. Without an abbreviation the primary agency matches. With one, " pd1" matches
        // "PD1"; if no agency matches, the search does not fall back to the primary one and the
        // marker is returned.
        tblCFGAGNCY->onFilterRecord = [abbreviation](plat::Dataset &ds) {
            if (abbreviation.isEmpty()) return ds.fieldByName(QStringLiteral("PRIMARY")).asBoolean();
            return ds.fieldByName(QStringLiteral("ORG_ABBREV")).asString().trimmed().compare(abbreviation, Qt::CaseInsensitive) == 0;
        };
        // Removes the filter on every way out of the try block, including an exception. It is
        // declared before the filter is switched on, so a failure while switching it on is covered
        // as well. Left in place, the filter would hide the other agencies from users of this
        // table.
        struct FilterOff {
            plat::Dataset &ds;
            ~FilterOff()
            {
                ds.setFiltered(false);
                ds.onFilterRecord = nullptr;
            }
        } filterOff{*tblCFGAGNCY};
        tblCFGAGNCY->setFiltered(true);
        tblCFGAGNCY->first();
        const QString column = agencyColumn(Key);
        if (!tblCFGAGNCY->isEmpty() && !column.isEmpty()) {
            const plat::Field &f = tblCFGAGNCY->fieldByName(column);
            // The population goes through an integer so that it comes out as plain digits; the
            // other columns are returned as their text.
            result = column == u"Pop_Served" ? QString::number(f.asInteger()) : f.asString();
        }
    } catch (const std::exception &) {
        // The error is neither shown nor logged here; the caller sees the marker alone.
        result = kNoAgencyInfo;
    }
    return result;
}

void TdtmMastCfg::SetAccess(TdtmAccess *access) { m_access = access; }

// An access module set through SetAccess takes precedence over the application's global one. The
// result can be null, so callers test it on each use.
TdtmAccess *TdtmMastCfg::Access() const { return m_access ? m_access.data() : dtmAccess.data(); }

// Reloads the logo list for the agency now current. With no agency the parameter is null, and
// since AGENCY = NULL is not true for a row in SQL, the list comes out empty.
void TdtmMastCfg::tblCFGAGNCYAfterScroll(plat::Dataset &DataSet)
{
    qryCFGLOGOList->close();
    qryCFGLOGOList->params().set(QStringLiteral("CurrentAgency"),
                                 DataSet.isEmpty() ? QVariant() : DataSet.value(QStringLiteral("UNIQUEKEY")));
    qryCFGLOGOList->open();
}

QString TdtmMastCfg::GetAgencyName() { return GetAgencyInfo(QStringLiteral("NAME")); }

std::optional<QByteArray> TdtmMastCfg::ReadLogoBytes()
{
    // In a read-together scope an agency without a logo is read once; one
    // with a logo is kept by the caller.
    std::optional<QByteArray> read;
    bool readNow = false;
    // The module's address is part of the key, so two modules in one scope do not take each
    // other's answer. The function records whether it ran, which the last line needs to know.
    const std::optional<TQvReadTogether::Rows> together = TQvReadTogether::rows(QStringLiteral("CFGLOGO %1").arg(quintptr(this)), [&] {
        read = ReadLogoBytesNow();
        readNow = true;
        // What is remembered is a marker row and not the picture: one row means that there is a
        // logo, no rows means none.
        return read ? TQvReadTogether::Rows{{QStringLiteral("logo"), QStringLiteral("1")}} : TQvReadTogether::Rows{};
    });
    if (together && together->isEmpty()) return std::nullopt;
    // Bytes read just now are returned directly. If the marker came from an earlier read, or the
    // function did not run, the logo is read from the table here.
    return readNow ? read : ReadLogoBytesNow();
}

// Answers nothing when there is no logo row or its picture is null; a picture that is present but
// empty still counts as a value.
std::optional<QByteArray> TdtmMastCfg::ReadLogoBytesNow()
{
    const bool wasOpen = tblCFGLOGO->isActive();
    // Leaves the table as it was found, also after an exception: one opened here is closed again,
    // one that was already open stays open.
    struct CloseAgain {
        plat::Dataset &ds;
        bool wasOpen;
        ~CloseAgain()
        {
            if (!wasOpen) ds.close();
        }
    } closeAgain{*tblCFGLOGO, wasOpen};
    if (!wasOpen) tblCFGLOGO->open();
    tblCFGLOGO->first();
    if (tblCFGLOGO->isEmpty()) return std::nullopt;
    const plat::Field &logo = tblCFGLOGO->fieldByName(QStringLiteral("AgencyLogo"));
    if (logo.isNull()) return std::nullopt;
    return logo.asBlob();
}

// The image is decoded once and kept, so a logo changed later is not picked up after the first
// success. The module owns it: callers must not delete the pointer or keep it beyond the module's
// life. Null means no logo, and that answer is not kept.
const plat::JpegImage *TdtmMastCfg::GetLogoAsJpeg()
{
    if (FPrimaryAgencyLogo) return FPrimaryAgencyLogo.get();
    const std::optional<QByteArray> bytes = ReadLogoBytes();
    if (!bytes) return nullptr;
    auto image = std::make_unique<plat::JpegImage>();
    image->loadFromData(*bytes);
    // Stored after loading, so an exception from the decoder leaves the cache empty and the next
    // call tries again.
    FPrimaryAgencyLogo = std::move(image);
    return FPrimaryAgencyLogo.get();
}

// Keeps its own decoded copy, independent of the one in GetLogoAsJpeg, so asking for both forms
// reads the logo bytes separately for each.
QImage TdtmMastCfg::GetLogoPicture()
{
    if (!FPrimaryAgencyLogoPicture) {
        const std::optional<QByteArray> bytes = ReadLogoBytes();
        // No logo is asked for again next time; a logo that cannot be drawn stays empty.
        if (!bytes) return {};
        FPrimaryAgencyLogoPicture = plat::decodePicture(*bytes);
    }
    return *FPrimaryAgencyLogoPicture;
}

// Draws a number through the stored procedure for a type, an agency and this workstation's server
// key. Failures do not reach the caller as exceptions: the user sees a message and the caller gets
// kNextNumberError, which it must check for before using the result.
QString TdtmMastCfg::GetNextNumber(const QString &sWhatType, const QString &sAgency)
{
    QString agency = sAgency;
    // A workstation without a server key draws from the counters of the empty
    // key: the key is never NULL.
    const QString serverKey = QvConfigInfo && !QvConfigInfo->ServerKey().isNull() ? QvConfigInfo->ServerKey() : QStringLiteral("");
    const QString crlf = QStringLiteral("\r\n");
    // Every failed draw is shown: a caller that stops on the marker says nothing more.
    const auto show = [&](const QString &code, const QString &description) {
        // The agency is captured by reference, so the message shows the abbreviation filled in
        // below and not the empty text that was passed in.
        plat::Prompt::current().error(
            QStringLiteral("Could not obtain next number for ") + QGuiApplication::applicationDisplayName() + QStringLiteral(".  ") +
            crlf + QStringLiteral("Please contact your administrator with the following information:  ") + crlf +
            QStringLiteral("Error returned by qvsp_GetNextNumber.  ") + crlf + QStringLiteral("Code: ") + code + crlf +
            QStringLiteral("Description: ") + description + crlf + QStringLiteral("Number Type: ") + sWhatType + crlf +
            QStringLiteral("Agency: ") + agency + crlf + QStringLiteral("Server Key: ") + serverKey);
    };
    try {
        // Inside the try block so that an error here is reported like a failed draw.
        if (agency.isEmpty()) agency = GetAgencyInfo(QStringLiteral("ABBREV"));
        scsp_GetNextNum->params().set(QStringLiteral("NumberType"), sWhatType);
        scsp_GetNextNum->params().set(QStringLiteral("Agency"), agency);
        scsp_GetNextNum->params().set(QStringLiteral("ServerKey"), serverKey);
        // This parameter goes in empty and comes back with the answer: the number when the return
        // code is 0, otherwise the description shown to the user. Clearing it keeps an earlier
        // answer from being taken for a new one.
        scsp_GetNextNum->params().set(QStringLiteral("NextNumber"), QString());
        scsp_GetNextNum->execProc();
        const int code = scsp_GetNextNum->returnValue().toInt();
        const QString answer = scsp_GetNextNum->params().value(QStringLiteral("NextNumber")).toString();
        if (code == 0) return answer.trimmed();
        show(QString::number(code), answer);
        return kNextNumberError;
    } catch (const std::exception &e) {
        TdtmAccess *access = Access();
        // Exceptions are logged as well as shown; a non-zero code from the procedure is shown
        // only. The log is written first, before the message waits for the user.
        QvErrorLog::append(access ? access->UserName() : QString(), QStringLiteral("TdtmMastCfg.GetNextNumber"), masterConfigMessage(e));
        show(QStringLiteral("none"), masterConfigMessage(e));
        return kNextNumberError;
    }
}

// For callers that cannot go on without a number. GetNextNumber has already shown the reason, so
// the exception thrown here adds no message.
QString TdtmMastCfg::GetNextNumberOrAbort(const QString &sWhatType, const QString &sAgency)
{
    const QString number = GetNextNumber(sWhatType, sAgency);
    if (number == kNextNumberError) throw plat::AbortError();
    return number;
}

// With an abbreviation, a missing key is an error that reaches the caller. Without one, the
// primary agency's key is read and a missing key gives an empty text.
QString TdtmMastCfg::GetServerKey(const QString &AAgencyAbbrev)
{
    if (!AAgencyAbbrev.isEmpty()) {
        const QVariant key = dbCFG->scalar(QStringLiteral("SELECT ServerKey FROM CfgAgncy WHERE Org_Abbrev = :AgencyAbbrev LIMIT 1"),
                                           {{QStringLiteral("AgencyAbbrev"), AAgencyAbbrev}});
        // Reached both when no row matches and when the agency's ServerKey is null.
        if (key.isNull() || !key.isValid())
            throw plat::DbError(QStringLiteral("Agency '%1' does not exist in table CfgAgncy.").arg(AAgencyAbbrev));
        return key.toString();
    }
    const QVariant key = dbCFG->scalar(QStringLiteral("SELECT ServerKey FROM CfgAgncy WHERE \"PRIMARY\" = 1 LIMIT 1"));
    return key.isNull() ? QString() : key.toString();
}

// Needs two reads because employees and divisions lie on different connections: DIVISION in
// EMPMAST holds the UNIQUEKEY of a CFGDivisions row, whose own DIVISION is the answer. The query
// object is local, so the module's shared datasets are not disturbed. Errors reach the caller.
QString TdtmMastCfg::GetEmployeeDivision(const QString &sPerno)
{
    TQvMSQuery query;
    query.setConnection(dbEmpMast);
    query.setSql(QStringLiteral("SELECT DIVISION FROM EMPMAST WHERE PERNO = :PERNO"));
    query.params().set(QStringLiteral("PERNO"), sPerno);
    query.open();
    const QString division = query.isEmpty() ? QString() : query.field(0).asString();
    // Closed before the same object is moved to the other connection and given a new statement.
    query.close();
    // An unknown employee and one without a division both end here, with an empty answer.
    if (division.isEmpty()) return {};
    query.setConnection(dbCFG);
    query.setSql(QStringLiteral("SELECT DIVISION FROM CFGDivisions WHERE UNIQUEKEY = :DIVISIONFOREIGNKEY"));
    query.params().set(QStringLiteral("DIVISIONFOREIGNKEY"), division);
    query.open();
    return query.isEmpty() ? QString() : query.field(0).asString();
}

// The default stands in for a missing row alone: a setting stored with an empty value returns that
// empty value. Closing first matters because an exception in an earlier call can leave the shared
// query open with the old parameters.
QString TdtmMastCfg::SharedIniReadString(const QString &ASection, const QString &AIdent, const QString &ADefault)
{
    qrySharedIni->close();
    qrySharedIni->params().set(QStringLiteral("VariableGroup"), ASection);
    qrySharedIni->params().set(QStringLiteral("VariableId"), AIdent);
    qrySharedIni->open();
    const QString value = qrySharedIni->isEmpty() ? ADefault : qrySharedIni->fieldByName(QStringLiteral("VariableValue")).asString();
    qrySharedIni->close();
    return value;
}

// The default serves twice, for a missing row and for text that is no integer. With a default of
// 18, a stored "21" gives 21, while "abc" or an empty value gives 18.
int TdtmMastCfg::SharedIniReadInteger(const QString &ASection, const QString &AIdent, int ADefault)
{
    return StrToIntDef(SharedIniReadString(ASection, AIdent, QString::number(ADefault)), ADefault);
}

// The default travels as text, "-1" for true and "0" for false, so that stored values and defaults
// pass through the same StrToBool conversion.
bool TdtmMastCfg::SharedIniReadBool(const QString &ASection, const QString &AIdent, bool ADefault)
{
    return StrToBool(SharedIniReadString(ASection, AIdent, ADefault ? QStringLiteral("-1") : QStringLiteral("0")));
}

// Tells a setting stored as empty from one that is not there, which SharedIniReadString with an
// empty default cannot do.
bool TdtmMastCfg::SharedIniCheckIfExist(const QString &ASection, const QString &AIdent)
{
    qrySharedIni->close();
    qrySharedIni->params().set(QStringLiteral("VariableGroup"), ASection);
    qrySharedIni->params().set(QStringLiteral("VariableId"), AIdent);
    qrySharedIni->open();
    const bool exists = !qrySharedIni->isEmpty();
    qrySharedIni->close();
    return exists;
}

// Updates the setting or adds it when missing. An error is shown here and not passed on, so the
// caller does not learn that the value was not saved.
void TdtmMastCfg::SharedIniWriteString(const QString &VariableGroup, const QString &VariableId, const QString &VariableValue)
{
    try {
        for (TQvMSQuery *q : {qryUpdateSharedIni, qryInsertSharedIni}) {
            q->params().set(QStringLiteral("VariableGroup"), VariableGroup);
            q->params().set(QStringLiteral("VariableId"), VariableId);
            // A null QString would be bound as SQL NULL, so an empty text is stored instead.
            q->params().set(QStringLiteral("VariableValue"), VariableValue.isNull() ? QStringLiteral("") : VariableValue);
        }
        // One transaction: an UPDATE that finds no row is followed by the INSERT.
        plat::Transaction tx(*dbCFG);
        // Tries the UPDATE again after a failed INSERT. For example, the first UPDATE finds no
        // row, another session adds the setting, and the INSERT is refused; on the second round
        // the UPDATE finds that row and the loop ends.
        for (int attempt = 1;; ++attempt) {
            if (ExecQuerySQL(*qryUpdateSharedIni) > 0) break;
            try {
                // The INSERT has an inner transaction of its own so that its failure can be undone
                // separately and the outer one can carry on with the next attempt.
                plat::Transaction insert(*dbCFG);
                ExecQuerySQL(*qryInsertSharedIni);
                insert.commit();
                break;
            } catch (const plat::DbError &) {
                // The third failed INSERT is passed on. It skips the commit of the outer
                // transaction and ends in the message below.
                if (attempt >= 3) throw;
            }
        }
        tx.commit();
    } catch (const std::exception &e) {
        plat::Prompt::current().error(masterConfigMessage(e) + QStringLiteral(" / Procedure : TdtmMastCfg.SharedIniWriteString"));
    }
}

// Can be called while no module exists, before start-up has created it or after it was destroyed,
// and then answers with the marker.
QString GetAgencyInfo(const QString &Key)
{
    return dtmMastCfg ? dtmMastCfg->GetAgencyInfo(Key) : TdtmMastCfg::kNoAgencyInfo;
}
