/*
 * Builds the jail configuration data module: two databases, the tables and queries over them,
 * their event handlers and the lookup lists. The constructor creates the datasets first and then
 * calls DataModuleCreate, which applies the date and time formats of the ini file and the sort
 * orders. The question methods further down borrow a few shared work queries, mostly through
 * readWith, which closes the query again, so a result must be taken out while the read runs. Many
 * of them show a message on failure and answer a neutral value. UpdateContainerStatus and
 * RemainingItems instead let the error reach the caller, because a wrong answer there would be
 * stored.
 */
#include "foundation/dmJAILCFG.h"

#include "foundation/QvDataSetLib.h"
#include "foundation/QvJailIniFile.h"
#include "foundation/QvQueryExec.h"
#include "foundation/QvUniqueID.h"
#include "foundation/utDateTimeFormat.h"
#include "platform/db/DbError.h"
#include "platform/db/Value.h"
#include "platform/os/FindPath.h"
#include "platform/seam/Prompt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

// The constructor does not fill this in; whoever creates the module does. The destructor clears
// it, so the pointer does not outlive the module it names.
TdtmJAILCFG *dtmJAILCFG = nullptr;

namespace {

// The column that stampKey fills in new rows, and by which the duplicate checks before a post
// leave the row being saved out of their search.
const QString kJailUniqueKey = QStringLiteral("UNIQUEKEY");

// A database error carries its text as a QString already, so that is preferred; the text of other
// exceptions is bytes and is decoded with the local encoding.
QString jailConfigMessage(const std::exception &e)
{
    if (const auto *db = dynamic_cast<const plat::DbError *>(&e)) return db->message();
    return QString::fromLocal8Bit(e.what());
}

// Puts a work query on another connection for one statement and back again,
// however the statement ends.
class ConnectionSwap {
public:
    // The query's own connection is remembered before anything is changed. A null connection means
    // "stay on your own", so callers can pass their optional connection straight in.
    ConnectionSwap(plat::Dataset &query, plat::Connection *other) : m_query(query), m_own(query.connection())
    {
        if (other && other != m_own) m_query.setConnection(other);
    }
    // Runs during exception unwinding too. Without it a failed statement would leave a shared work
    // query on a caller's connection, and the next, unrelated read would run there. When nothing
    // was swapped the comparison makes this a no-op.
    ~ConnectionSwap()
    {
        if (m_query.connection() != m_own) m_query.setConnection(m_own);
    }
    // Not copyable: two objects would both try to put the same query back, possibly at different
    // times.
    ConnectionSwap(const ConnectionSwap &) = delete;
    ConnectionSwap &operator=(const ConnectionSwap &) = delete;

private:
    // Held by reference, so the query has to outlive the swap.
    plat::Dataset &m_query;
    plat::Connection *m_own;
};

// Runs a read on a work query with fresh SQL and parameters; the query is
// closed again in every case.
template <class Read>
auto readWith(plat::Dataset &query, const QString &sql, const plat::ParamList &params, Read read)
{
    // Closed before its SQL is replaced, in case an earlier user left the query open.
    query.close();
    query.setSql(sql);
    for (const plat::Param &p : params) query.params().set(p.name, p.value);
    // Set up before open(), so the query is closed even when opening it or reading from it throws.
    struct Closer {
        plat::Dataset &q;
        ~Closer() { q.close(); }
    } closer{query};
    query.open();
    // The answer is computed before the closer runs, while the row can still be read. The read
    // must therefore return a plain value, not something that points into the query.
    return read(query);
}

// A time of day as the workstation shows it; nothing for none (NULL or 0).
QString visitingHourText(const QVariant &value)
{
    // A time without a date is kept on a fixed day, and 00:00 on that day stands for "no time".
    // 08:30 is shown as a time, while both NULL and a stored 00:00 give an empty text.
    const QDateTime dt = plat::Values::fromDb(value, plat::DataType::DateTime).toDateTime();
    if (!dt.isValid() || dt == QDateTime(plat::Values::timeOnlyDay(), QTime(0, 0))) return {};
    // The format is looked up at each display, so the handler follows formats that are set after
    // it was installed, as DataModuleCreate does.
    return dt.toString(QtDateTimeFormat(DateTimeFormats::current().ShortTimeFormat));
}

// Three outcomes: a flag that was never set shows as blank and is not taken for either state.
QString availableText(const QVariant &value)
{
    if (value.isNull() || !value.isValid()) return {};
    return value.toBool() ? QStringLiteral("Available") : QStringLiteral("In Use");
}

// Makes an SQL text literal by doubling inner quotes: O'Neil becomes 'O''Neil'. It serves
// CreateFacilityString, which hands out a condition as text and so cannot bind its values as
// parameters.
QString quoted(const QString &value)
{
    QString v = value;
    v.replace(u'\'', QStringLiteral("''"));
    return u'\'' + v + u'\'';
}

} // namespace

// The order inside matters: the databases come before the datasets that use them, tblCFGPROPL
// before the query that has it as master, and DataModuleCreate last, since it sorts datasets that
// must already exist.
TdtmJAILCFG::TdtmJAILCFG(QObject *owner, TQvCustomConfigInfo *configInfo) : QObject(owner)
{
    // A configuration passed in is used as it is; otherwise the module makes one with itself as
    // owner.
    QvConfigInfo = configInfo ? configInfo : new TQvConfigInfo(this);
    dbJail = new TQvSQLDatabase(this, QStringLiteral("dbJail"), QvConfigInfo, QStringLiteral("JAIL"));
    // Only the datasets that ask for it run on this database, namely tblCFGGOC and tblFSS_AFIS;
    // the table and query helpers below fall back to dbJail.
    dbCFG = new TQvSQLDatabase(this, QStringLiteral("dbCFG"), QvConfigInfo, QStringLiteral("CFG"));

    // Every dataset stamps a new row with its key, except those listed below.
    auto stampKey = [](plat::Dataset &ds) {
        // findField answers null for a dataset without the column, so the handler can be given to
        // every kind of dataset. It captures nothing, which lets the datasets keep it after the
        // constructor has ended. The key is there from the moment of insertion, so the checks
        // before a post can already compare with it.
        if (plat::Field *f = ds.findField(kJailUniqueKey)) f->setValue(GetUniqueID());
    };
    // No database means dbJail. With keyed false a new row gets no key from here; tblCFGDLL and
    // tblCFGInmatesIDTemplates are made that way.
    auto table = [&](const char *name, const QString &tableName, TQvSQLDatabase *db = nullptr, bool keyed = true) {
        TQvMSTable *t = newTable(this, name, db ? db : dbJail, tableName);
        if (keyed) t->afterInsert = stampKey;
        return t;
    };
    // Unlike table, this offers no way to leave the key stamping out.
    auto query = [&](const char *name, const QString &sql, TQvSQLDatabase *db = nullptr) {
        TQvMSQuery *q = newQuery(this, name, db ? db : dbJail, sql);
        q->afterInsert = stampKey;
        return q;
    };

    // --- facilities, housing and visiting
    tblCFGFACI = table("tblCFGFACI", QStringLiteral("CFGFACI"));
    tblCFGDOORMS = table("tblCFGDOORMS", QStringLiteral("CFGDORMS"));
    qryDorm = query("qryDorm", QStringLiteral("SELECT * FROM CFGDORMS WHERE FACILITYID = :FACILITYID ORDER BY DORMCODE"));
    // The outer join keeps cells that have no custody level; their LevelName is NULL. Three
    // datasets share this text, so each can be opened and positioned without moving the others.
    const QString cellSql = QStringLiteral("SELECT cc.*, cl.LevelName FROM CfgCell cc "
                                           "LEFT OUTER JOIN CfgCustodyLevels cl ON cc.CfgCustodyLevelsFKey = cl.UniqueKey "
                                           "ORDER BY FacilityID, DormCode");
    tblCFGCELL = query("tblCFGCELL", cellSql);
    QryCell = query("QryCell", cellSql);
    qryGenericCellInfo = query("qryGenericCellInfo", cellSql);
    // Joins day and end to the field names SUN_FROM, SUN_TO and so on to SAT_TO, 14 in all. Only
    // QryCell gets the time display; the two other cell queries show these columns without it.
    for (const char *day : {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"}) {
        for (const char *end : {"_FROM", "_TO"}) {
            plat::Field &f = QryCell->addField(QLatin1String(day) + QLatin1String(end), plat::DataType::DateTime);
            f.onGetText = visitingHourText;
        }
    }
    tblCFGBED = table("tblCFGBED", QStringLiteral("CFGBED"));
    qryBed = query("qryBed", QStringLiteral("SELECT * FROM CFGBED WHERE CELLKEY = :CELLKEY ORDER BY BEDNO"));
    // Only the displayed text changes to words; the field itself stays a Boolean for code that
    // reads or sets it.
    for (plat::Dataset *beds : std::initializer_list<plat::Dataset *>{tblCFGBED, qryBed})
        beds->addField(QStringLiteral("AVAILABLE"), plat::DataType::Boolean).onGetText = availableText;
    // The parameter takes the unique key of the facility, not its FACILITYID as qryDorm does.
    qryCfgBooths = query("qryCfgBooths", QStringLiteral("SELECT * FROM CfgBooths WHERE CfgFaciFKey = :CfgFaciUniqueKey "
                                                        "ORDER BY BoothName"));
    tblCfgRelationship = table("tblCfgRelationship", QStringLiteral("CFGRELATIONSHIP"));

    // --- charges, cases and courts
    tblCFGCASST = table("tblCFGCASST", QStringLiteral("CFGCASST"));
    tblCFGCHRST = table("tblCFGCHRST", QStringLiteral("CFGCHRST"));
    tblCFGGOC = table("tblCFGGOC", QStringLiteral("CFGGOC"), dbCFG);
    tblCFGCHARGECODES_FBI = table("tblCFGCHARGECODES_FBI", QStringLiteral("CFGCHARGECODES_FBI"));
    tblCFGINCHG = query("tblCFGINCHG", QStringLiteral("SELECT CHARGECODE, CHARGEDESC, PENALTY, UNIQUEKEY FROM CFGINCHG"));
    // Runs for new and for changed rows. The key comparison leaves out the row itself, so saving a
    // row with its code unchanged passes, while giving it the code of another row does not. A
    // comparison with NULL matches nothing in SQL, so the check depends on stampKey having filled
    // the key of a new row.
    tblCFGINCHG->beforePost = [this](plat::Dataset &ds) {
        // A charge code is used once: another row with the same code refuses the post.
        const QVariant other = ExecuteScalar(*dbJail,
                                             QStringLiteral("SELECT ChargeCode FROM CFGINCHG WHERE ChargeCode = :ChargeCode "
                                                            "AND UniqueKey <> :UniqueKey"),
                                             {ds.value(QStringLiteral("CHARGECODE")), ds.value(kJailUniqueKey)});
        // No value means that no other row has the code. The exception is what stops the post.
        if (!other.isNull() && other.isValid()) throw plat::DbError(QStringLiteral("Duplicate Charge Codes are not allowed!"));
    };
    // Made by hand because the helpers above do not create this class, so its name, connection and
    // key stamping are set one by one here.
    tblFSS_AFIS = new TQvMSSearchQuery(this);
    tblFSS_AFIS->setObjectName(QStringLiteral("tblFSS_AFIS"));
    // Rows whose INACTIVE is NULL are left out as well, since NULL = 0 is not true in SQL.
    tblFSS_AFIS->setSql(QStringLiteral("SELECT * FROM FSS_AFIS WHERE INACTIVE = 0"));
    // Named before the connection is set, so nothing connects while the module is made.
    tblFSS_AFIS->SetTableName(QStringLiteral("FSS_AFIS"));
    tblFSS_AFIS->setConnection(dbCFG);
    tblFSS_AFIS->afterInsert = stampKey;
    tblCFGVEH = table("tblCFGVEH", QStringLiteral("CFGVEH"));
    tblCFGCOURT = table("tblCFGCOURT", QStringLiteral("CFGCOURT"));
    tblCFGCPR = table("tblCFGCPR", QStringLiteral("CFGCPR"));
    tblCFGJUDGE = table("tblCFGJUDGE", QStringLiteral("CFGJUDGE"));
    tblCFGCLASS = table("tblCFGCLASS", QStringLiteral("CFGCLASS"));

    // --- property
    tblCFGPROPL = table("tblCFGPROPL", QStringLiteral("CFGPROPL"));
    tblCFGPROPC = query("tblCFGPROPC", QStringLiteral("SELECT * FROM CFGPROPC WHERE LOCKEY = :LOCKEY"));
    // Ties the containers to the current location: the LOCKEY of the row in tblCFGPROPL selects
    // the rows here, so moving in the master changes the list.
    tblCFGPROPC->setMaster(tblCFGPROPL, QStringLiteral("LOCKEY"));
    // The containers of a location that no current booking uses, and those the
    // given booking uses (in use when flagged so).
    qryContainers = query(
        "qryContainers",
        QStringLiteral("SELECT C.CONTAINERID, C.LOCKEY, C.LOCATIONCODE, C.CONTAINER, C.AVAILABLE, C.UNIQUEKEY, "
                       "'Available' AS Status FROM CFGPROPC C WHERE C.LOCKEY = :LOCKEY AND NOT EXISTS ("
                       "SELECT 1 FROM HMPITEMS I JOIN HOLDMARK H ON H.BOOKNO = I.BOOKNO WHERE I.LOCKEY = C.LOCKEY "
                       "AND I.CONTAINERID = C.CONTAINERID AND I.RELEASE = 0) "
                       "UNION SELECT C.CONTAINERID, C.LOCKEY, C.LOCATIONCODE, C.CONTAINER, C.AVAILABLE, C.UNIQUEKEY, "
                       "CASE WHEN C.AVAILABLE = 0 THEN 'Used By This Inmate' ELSE 'Available' END AS Status "
                       "FROM CFGPROPC C WHERE C.LOCKEY = :LOCKEY AND EXISTS (SELECT 1 FROM HMPITEMS I "
                       "WHERE I.LOCKEY = C.LOCKEY AND I.CONTAINERID = C.CONTAINERID AND I.BOOKNO = :BOOKNO) "
                       "ORDER BY CONTAINER"));
    // The used amount counts containers, not items: three items in container 7 add one. Items with
    // container 0 are not counted.
    qryPropertyLocations = query(
        "qryPropertyLocations",
        QStringLiteral("SELECT L.*, (SELECT COUNT(*) FROM CFGPROPC C WHERE C.LOCKEY = L.LOCKEY) AS ContainersOnLocation, "
                       "COALESCE((SELECT COUNT(DISTINCT I.CONTAINERID) FROM HMPITEMS I JOIN HOLDMARK H ON H.BOOKNO = I.BOOKNO "
                       "WHERE I.LOCKEY = L.LOCKEY AND I.CONTAINERID <> 0), 0) AS AmountUse2 "
                       "FROM CFGPROPL L ORDER BY L.LOCATION"));
    qryPropertyLocations->addField(QStringLiteral("Full"), plat::DataType::String, plat::FieldKind::Calculated);
    qryPropertyLocations->onCalcFields = [](plat::Dataset &ds) {
        // With 4 containers, 4 in use gives Yes and 3 gives No. A location without any container
        // compares 0 with 0 and is full, which agrees with PropertyLocationFull.
        const bool full = ds.fieldByName(QStringLiteral("AmountUse2")).asInteger() >=
                          ds.fieldByName(QStringLiteral("ContainersOnLocation")).asInteger();
        ds.fieldByName(QStringLiteral("Full")).setValue(full ? QStringLiteral("Yes") : QStringLiteral("No"));
    };
    // Has no statement of its own; PropertyLocationFull gives it one at each call.
    qryPropertyLocationFull = query("qryPropertyLocationFull", QString());

    // --- movements, log codes, check-in/out reasons, vendors, medical
    tblCFGMOVE = query("tblCFGMOVE", QStringLiteral("SELECT * FROM CFGMOVE WHERE 1 = 1 &Where ORDER BY Movement"));
    tblCFGLOGCODE = table("tblCFGLOGCODE", QStringLiteral("CFGLOG"));
    // Works only on the change from unset to set: an edited row that already had the flag is let
    // through, and so is a row without it. A new row with the flag set is always checked.
    tblCFGLOGCODE->beforePost = [this](plat::Dataset &ds) {
        // At most one log code is the consulate notification code.
        plat::Field &flag = ds.fieldByName(QStringLiteral("ConsulateNotificationLogCode"));
        if (!flag.asBoolean() || (ds.state() == plat::Dataset::State::Edit && plat::Values::fromDb(flag.oldValue(), plat::DataType::Boolean).toBool()))
            return;
        bool taken = false;
        try {
            // A missing key is replaced before it is compared. In SQL a comparison with NULL is
            // never true, so the query would find nothing and hide a code that already has the
            // flag.
            taken = !ExecuteScalar(*dbJail,
                                   QStringLiteral("SELECT LogCode FROM CFGLOG WHERE ConsulateNotificationLogCode = 1 "
                                                  "AND UniqueKey <> :UniqueKey"),
                                   {ds.value(kJailUniqueKey).isNull() ? QVariant(QStringLiteral("")) : ds.value(kJailUniqueKey)})
                          .isNull();
        } catch (const std::exception &e) {
            // A check that could not be made refuses the post too, since a second flagged code
            // might otherwise slip in. The edit stays open here, so the user's input is kept.
            plat::Prompt::current().error(jailConfigMessage(e) +
                                          QStringLiteral(": Error On : function TdtmJAILCFG.tblCFGLOGCODEConsulateNotificationLogCodeChange"));
            throw plat::AbortError();
        }
        if (taken) {
            plat::Prompt::current().error(QStringLiteral("There can only be one Consulate Notification Log Code"));
            // Drops the whole pending edit, not just the flag, so other changes to the row are
            // lost with it.
            ds.cancel();
            throw plat::AbortError();
        }
    };
    // The negative codes have fixed texts here, whatever the row itself says: -3 always shows "In
    // For Weekend". Another code, such as 12, shows the text stored in the row. The result goes to
    // a calculated field, so the stored text is not changed.
    auto translateReason = [](plat::Dataset &ds) {
        const qlonglong code = ds.fieldByName(QStringLiteral("CheckInOutReasonCode")).asInteger();
        QString text;
        switch (code) {
        case -1: text = QStringLiteral("Booked"); break;
        case -2: text = QStringLiteral("Released"); break;
        case -3: text = QStringLiteral("In For Weekend"); break;
        case -4: text = QStringLiteral("Out For Weekend"); break;
        default: text = ds.fieldByName(QStringLiteral("CheckInOutReasonString")).asString();
        }
        ds.fieldByName(QStringLiteral("CheckInOutReasonStringTranslation")).setValue(text);
    };
    tblCFGCHECKINOUTREASONS = table("tblCFGCHECKINOUTREASONS", QStringLiteral("CfgCheckInOutReasons"));
    tblCheckedOutReasons = query("tblCheckedOutReasons",
                                 QStringLiteral("SELECT * FROM CfgCheckInOutReasons WHERE ReasonIsForCheckIn = 0 "
                                                "ORDER BY CheckInOutReasonCode"));
    // Both lists get the same field and handler, so a reason reads the same in the full table and
    // in the check-out list.
    for (plat::Dataset *reasons : std::initializer_list<plat::Dataset *>{tblCFGCHECKINOUTREASONS, tblCheckedOutReasons}) {
        reasons->addField(QStringLiteral("CheckInOutReasonStringTranslation"), plat::DataType::String,
                          plat::FieldKind::Calculated);
        reasons->onCalcFields = translateReason;
    }
    tblCFGVendor = table("tblCFGVendor", QStringLiteral("CFGVENDOR"));
    tblCFGMedication = table("tblCFGMedication", QStringLiteral("CFGMedication"));
    tblCFGMEDSVC = table("tblCFGMEDSVC", QStringLiteral("CFGMEDSVC"));
    tblCFGMedInteract = table("tblCFGMedInteract", QStringLiteral("CFGMedInteract"));
    tblCFGMedLab = table("tblCFGMedLab", QStringLiteral("CFGMedLab"));

    // --- other code tables
    tblImateStatus = table("tblImateStatus", QStringLiteral("CFGINMATESTATUS"));
    tblINSCountryCodes = table("tblINSCountryCodes", QStringLiteral("CFGINSCOUNTRYCODE"));
    tblCFGDispoCodes = table("tblCFGDispoCodes", QStringLiteral("CFGDispoCodes"));
    tblCFGFINGERPRINT = table("tblCFGFINGERPRINT", QStringLiteral("CFGFINGERPRINT"));
    tblCFGWORKREL = table("tblCFGWORKREL", QStringLiteral("CFGWORKREL"));
    tblCFGDLL = table("tblCFGDLL", QStringLiteral("CFGDLL"), nullptr, false);
    tblCFGGlobalFees = table("tblCFGGlobalFees", QStringLiteral("CFGGlobalFees"));
    tblCFGEducationLevel = table("tblCFGEducationLevel", QStringLiteral("CFGEducationLevel"));
    tblCfgSpecialRequirements = table("tblCfgSpecialRequirements", QStringLiteral("CfgSpecialRequirements"));
    tblCfgKeepFromTypes = table("tblCfgKeepFromTypes", QStringLiteral("CfgKeepFromTypes"));
    tblCfgIssueProp = table("tblCfgIssueProp", QStringLiteral("CfgIssueProp"));
    tblCfgIssuePropSize = table("tblCfgIssuePropSize", QStringLiteral("CfgIssuePropSize"));
    tblCfgCustodyLevels = table("tblCfgCustodyLevels", QStringLiteral("CfgCustodyLevels"));
    tblCFGInmatesIDTemplates = table("tblCFGInmatesIDTemplates", QStringLiteral("CFGINMATEIDTEMPLATES"), nullptr, false);
    // The suicide tests offered (the active ones) and the questions of one test (TestId) in their order.
    tblCFGSUICTEST = table("tblCFGSUICTEST", QStringLiteral("CFGSUICTEST"));
    // These two tables get their own SELECT in place of the plain table. DataModuleCreate sets no
    // order for them, so the ORDER BY written here is the one that counts.
    tblCFGSUICTEST->setSql(QStringLiteral("SELECT * FROM CFGSUICTEST WHERE ACTIVE = 1 ORDER BY SUIC_ID"));
    tblCFGCTQ = table("tblCFGCTQ", QStringLiteral("CFGCTQ"));
    tblCFGCTQ->setSql(QStringLiteral("SELECT * FROM CFGCTQ WHERE MODULE_NUM = :TestId ORDER BY MODULE_NUM, QID"));
    // Has no ACTIVE condition, so a test that is no longer offered can still be looked up by its
    // number.
    qrySelectedSuicideTest = query("qrySelectedSuicideTest", QStringLiteral("SELECT * FROM CFGSUICTEST WHERE SUIC_ID = :TestId"));
    tblCfgLabelPrinters = table("tblCfgLabelPrinters", QStringLiteral("CfgLabelPrinters"));

    // --- assessment, incident, watch, trusty-program and consulate lists
    qryCustAssessPoints = query("qryCustAssessPoints", QStringLiteral("SELECT QUESTION, ANSWER, POINTS, UNIQUEKEY FROM CFGCUSTASSESSPOINTS "
                                                                      "ORDER BY QUESTION, POINTS"));
    qryCFGPopulationAssigment = query("qryCFGPopulationAssigment",
                                      QStringLiteral("SELECT * FROM CFGPOPULATIONASSIGMENT "
                                                     "ORDER BY POPULATION_ASSIGMENT_CODE, POPULATION_ASSIGMENT_DESC"));
    // FORM_TYPE has to be set before opening; one type of form is read at a time.
    qryCfg_UserDef_Forms = query("qryCfg_UserDef_Forms", QStringLiteral("SELECT * FROM CFG_USERDEF_FORMS WHERE FORM_TYPE = :FORM_TYPE"));
    qryCfg_UserDef_Forms->setUpdateTable(QStringLiteral("CFG_USERDEF_FORMS"));
    // Takes whatever connection tblCFGMOVE has at the moment of opening, not the one it had at
    // creation. Moving tblCFGMOVE to another connection therefore moves this query along.
    qryCfg_UserDef_Forms->beforeOpen = [this](plat::Dataset &ds) { ds.setConnection(tblCFGMOVE->connection()); };
    qryCfgIncidentTypes = query("qryCfgIncidentTypes", QStringLiteral("SELECT * FROM CfgIncidentTypes ORDER BY Description"));
    qryCfgConditionAttitude = query("qryCfgConditionAttitude", QStringLiteral("SELECT * FROM CfgConditionAttitude ORDER BY Description"));
    qryCfgWatchType = query("qryCfgWatchType", QStringLiteral("SELECT * FROM CfgWatchType ORDER BY Description"));
    qryCFGTRUSTYSTATUS = query("qryCFGTRUSTYSTATUS", QStringLiteral("SELECT * FROM CFGTRUSTYSTATUS ORDER BY TRUSTY_STATUS"));
    // The same list for choosing from: rows that are not marked active are left out, while the
    // query above keeps them for maintenance and for old records.
    qryFilteredCFGTRUSTYSTATUS = query("qryFilteredCFGTRUSTYSTATUS",
                                       QStringLiteral("SELECT * FROM CFGTRUSTYSTATUS WHERE Active = 1 ORDER BY TRUSTY_STATUS"));
    qryCfgProgramAvailableSkills = query("qryCfgProgramAvailableSkills",
                                         QStringLiteral("SELECT * FROM CfgProgramAvailableSkills ORDER BY AvailableSkills"));
    qryProgramTypes = query("qryProgramTypes", QStringLiteral("SELECT * FROM CfgProgramTypes ORDER BY Description"));
    qryAssignedSupervisors = query("qryAssignedSupervisors",
                                   QStringLiteral("SELECT S.UniqueKey, S.ProgramTypeFKey, S.SupervisorFKey, E.PERNO, E.NAME "
                                                  "FROM CfgProgramSupervisors S JOIN EmpMast E ON E.UNIQUEKEY = S.SupervisorFKey "
                                                  "WHERE S.ProgramTypeFKey = :ProgramTypeFKey ORDER BY E.LNAME, E.FNAME"));
    // The rows are joined with the employee table to show names, so the table that receives
    // changes has to be named; the employee columns are for display.
    qryAssignedSupervisors->setUpdateTable(QStringLiteral("CfgProgramSupervisors"));
    // The counterpart of the query above: employees not yet assigned to the same program type.
    // Someone assigned to type A is missing from the list for A but still appears for B. Both
    // queries need the same ProgramTypeFKey, and both must be reopened after an assignment for the
    // person to move from one list to the other.
    qryAvailabileSupervisors = query("qryAvailabileSupervisors",
                                     QStringLiteral("SELECT E.UNIQUEKEY, E.PERNO, E.NAME FROM EmpMast E WHERE E.HIDE = 0 AND E.ISAPPARATUS = 0 "
                                                    "AND NOT EXISTS (SELECT 1 FROM CfgProgramSupervisors S "
                                                    "WHERE S.SupervisorFKey = E.UNIQUEKEY AND S.ProgramTypeFKey = :ProgramTypeFKey) "
                                                    "ORDER BY E.LNAME, E.FNAME"));
    qryAvailabileSupervisors->setReadOnly(true);
    // The country is found in two steps: the booking's code is looked up as an FBICode, and the
    // SCAAPCode of that row leads to the country with its contact details. The joins are inner
    // ones, so a booking without a match at either step gives no row at all.
    qryGetEmbassyInfo = query("qryGetEmbassyInfo",
                              QStringLiteral("SELECT C.COUNTRY AS Country, C.COUNTRY AS DESCRIPT, C.PhoneNumber, C.Email, C.FaxNumber, "
                                             "C.FirstName, C.MiddleName, C.LastName FROM Holdmark_HMHisto_View H "
                                             "JOIN CfgSCAAPCountryCodes S ON S.FBICode = H.INSCOUNTRYCODE "
                                             "JOIN CFGINSCOUNTRYCODE C ON C.COUNTRYCODE = S.SCAAPCode WHERE H.BOOKNO = :BookNo"));
    qryGetEmbassyInfo->setReadOnly(true);

    // --- texts and work queries
    qryCFGCustomReportText =
        query("qryCFGCustomReportText",
              QStringLiteral("SELECT UniqueKey, ReportName, ReportSection, Pos, ReportText FROM CFG.CFGCustomReportText "
                             "WHERE OwnerModule = 'Jail' &Where ORDER BY ReportName, Pos"));
    qryCFGCount = query("qryCFGCount", QString());
    // Follows the connection of tblCFGMOVE at each opening, so counts are taken on the same
    // connection as that table.
    qryCFGCount->beforeOpen = [this](plat::Dataset &ds) { ds.setConnection(tblCFGMOVE->connection()); };
    // Work queries whose SQL is replaced at each use: GetFees and UpdateContainerStatus use the
    // first, most of the small look-ups the second. Nothing may rely on their contents between
    // calls, and a read must not start another read on the same query.
    qryCFGGeneric = query("qryCFGGeneric", QString());
    QryGeneric = query("QryGeneric", QString());

    // --- lookup lists
    const QList<plat::LookupColumn> facilityColumns = {{QStringLiteral("FACILITYID"), QStringLiteral("Facility"), 10},
                                                       {QStringLiteral("FACILITYDESC"), QStringLiteral("Description"), 45}};
    dlstSelectFaci = {QStringLiteral("Select Your Facility"), facilityColumns, false, true};
    // CreateFacilityString shows this list and takes all the rows chosen in it.
    dlstSelectMultiFaci = {QStringLiteral("Select Your Facility"), facilityColumns, true, false};
    dlgInmateIDTemplates = {QStringLiteral("Select an ID template layout"),
                            {{QStringLiteral("TITLE"), QStringLiteral("Title"), 0},
                             {QStringLiteral("IDLAYOUT"), QStringLiteral("Layout"), 0}},
                            false,
                            true};

    // Moving to a facility row sets off the check, not the creation of the module. exit only asks
    // the event loop to end with code 1, so the code that caused the move still runs on until
    // control is back in the loop.
    tblCFGFACI->afterScroll = [this](plat::Dataset &) {
        if (!xbBuildIWthDBConnected) return;
        plat::Prompt::current().warning(
            QStringLiteral("You build the Application with the DB connected, please close \r\nand rebuild with DB disconnected !!"));
        QCoreApplication::exit(1);
    };

    DataModuleCreate();
}

TdtmJAILCFG::~TdtmJAILCFG()
{
    // Another module may have been put in the pointer meanwhile; that one is left alone.
    if (dtmJAILCFG == this) dtmJAILCFG = nullptr;
}

// A failure is shown and not passed on, so the module is always constructed. The steps after the
// failing one are skipped, which leaves the remaining datasets without the order set here.
void TdtmJAILCFG::DataModuleCreate()
{
    try {
        // Has to be read before anything opens a connection. The constructor opens none itself, so
        // a database that is open at this point was connected some other way; the handler on
        // tblCFGFACI acts on this value.
        xbBuildIWthDBConnected = dbJail->isOpen() || dbCFG->isOpen();
        ApplyJailConfigFormats();
        // The hand-point cursor is the toolkit's own; the computer's clock is never set.
        // Tables by their order fields, queries by their ORDER BY.
        auto order = [](plat::Dataset *ds, const QString &fields) {
            // The class of the dataset decides, not its name: tblCFGPROPC and tblCFGINCHG, for
            // example, are made as queries despite their prefix.
            if (auto *t = qobject_cast<TQvMSTable *>(ds)) SetTableOrderFields(*t, fields);
            else SetDataSetOrderBy(*ds, fields);
        };
        order(tblCFGVendor, QStringLiteral("VENDORNO"));
        order(tblCFGFACI, QStringLiteral("FACILITYID"));
        order(tblCFGDOORMS, QStringLiteral("FACILITYID"));
        order(tblCFGBED, QStringLiteral("BEDDESC"));
        order(tblCFGCASST, QStringLiteral("CASE_STATUS_CODE"));
        order(tblCFGGOC, QStringLiteral("GOC"));
        order(tblCFGCHRST, QStringLiteral("CHARGE_STATUS_CODE"));
        order(tblCFGCHARGECODES_FBI, QStringLiteral("FBI_CHARGECODE"));
        order(tblCFGVEH, QStringLiteral("VEHICLE"));
        order(tblCFGCOURT, QStringLiteral("COURT"));
        order(tblCFGCPR, QStringLiteral("CLASS"));
        order(tblCFGPROPL, QStringLiteral("LOCATIONCODE"));
        order(tblCFGPROPC, QStringLiteral("LOCATIONCODE"));
        order(tblCFGJUDGE, QStringLiteral("JUDGE"));
        order(tblCFGINCHG, QStringLiteral("CHARGECODE"));
        order(tblCFGCLASS, QStringLiteral("CLASSDESC"));
        order(tblCFGLOGCODE, QStringLiteral("LOGCODE"));
        order(tblCFGCHECKINOUTREASONS, QStringLiteral("CheckInOutReasonString"));
        order(tblFSS_AFIS, QStringLiteral("FSN"));
        // Medications of the same name are put in order by their number.
        order(tblCFGMedication, QStringLiteral("MEDICATIONNAME, MEDICATIONNO"));
        order(tblINSCountryCodes, QStringLiteral("Country"));
        order(tblCfgLabelPrinters, QStringLiteral("Description"));
        // The issuable items and their sizes are offered by name.
        order(tblCfgIssueProp, QStringLiteral("Description"));
        order(tblCfgIssuePropSize, QStringLiteral("Description"));
    } catch (const std::exception &e) {
        plat::Prompt::current().error(jailConfigMessage(e) + QStringLiteral("\tOn: TdtmJAILCFG.DataModuleCreate"));
    }
}

// The folder of the main ini file with a slash at its end, because callers append a file name
// directly: /etc/app/main.ini gives /etc/app/. Empty when there is no configuration or it names no
// file.
QString TdtmJAILCFG::ConfigFolder() const
{
    const QString ini = QvConfigInfo ? QvConfigInfo->QuorvaneIni() : QString();
    if (ini.isEmpty()) return {};
    return QFileInfo(ini).absolutePath() + u'/';
}

// Reads the jail's own date and time formats and makes them the current ones. Without a folder or
// file it returns early and the formats stay as they were.
void TdtmJAILCFG::ApplyJailConfigFormats()
{
    const QString folder = ConfigFolder();
    if (folder.isEmpty()) return;
    // Found without regard to case, since the name is spelled differently here and in the readers
    // below, and file names on this platform are case-sensitive.
    const QString file = plat::findPathNoCase(folder + QStringLiteral("JAILCONFIG.ini"));
    if (file.isEmpty() || !plat::fileExistsNoCase(file)) return;
    xfJailCFGini = std::make_unique<plat::IniFile>(plat::IniFile::load(file));
    const QString section = QStringLiteral("SYSTEM");
    xsQVShortDateFormat = xfJailCFGini->readString(section, QStringLiteral("QVShortDateFormat"));
    xsQVLongDateFormat = xfJailCFGini->readString(section, QStringLiteral("QVLongDateFormat"));
    xsQVShortTimeFormat = xfJailCFGini->readString(section, QStringLiteral("QVShortTimeFormat"));
    xsQVLongTimeFormat = xfJailCFGini->readString(section, QStringLiteral("QVLongTimeFormat"));
    // Starts from a copy of the current formats and replaces only those the file gives. A file
    // with just QVShortTimeFormat changes the short time and keeps the other three.
    DateTimeFormats formats = DateTimeFormats::current();
    if (!xsQVShortDateFormat.isEmpty()) formats.ShortDateFormat = xsQVShortDateFormat;
    if (!xsQVLongDateFormat.isEmpty()) formats.LongDateFormat = xsQVLongDateFormat;
    if (!xsQVShortTimeFormat.isEmpty()) formats.ShortTimeFormat = xsQVShortTimeFormat;
    if (!xsQVLongTimeFormat.isEmpty()) formats.LongTimeFormat = xsQVLongTimeFormat;
    // From here on the formats apply to everything that asks for the current ones, including the
    // visiting hours.
    DateTimeFormats::setCurrent(formats);
}

// Opens the tables one after another. An error is not caught here: it goes to the caller, with the
// earlier tables open and the later ones still closed. tblCFGPROPL comes before tblCFGPROPC, which
// depends on its current row.
void TdtmJAILCFG::TurnHMCFGTalesOn()
{
    for (plat::Dataset *ds : std::initializer_list<plat::Dataset *>{
             tblCFGDOORMS, tblCFGCELL, tblCFGCASST, tblCFGCHRST, tblCFGVEH, tblCFGCOURT, tblCFGCPR, tblImateStatus,
             tblCFGPROPL, tblCFGPROPC, tblCFGJUDGE, tblCFGMOVE, tblCFGINCHG, tblCFGCLASS, tblCFGLOGCODE,
             tblCFGCHECKINOUTREASONS, tblCFGFACI, tblCFGGOC, tblCFGMEDSVC, tblCFGBED, tblCFGWORKREL, tblCFGMedication,
             tblCFGVendor, tblINSCountryCodes, tblCFGDispoCodes, tblCFGFINGERPRINT, tblCFGGOC, tblCFGDLL})
        ds->open();
}

// This and the readers below go through the ini file routines with the folder worked out at each
// call; they do not use the copy held in xfJailCFGini.
bool TdtmJAILCFG::ReadJailConfigBoolean(const QString &Section, const QString &Key, bool DefaultValue)
{
    return ReadJailIniFileBol(ConfigFolder(), QStringLiteral("JailConfig.Ini"), Section, Key, DefaultValue);
}

QString TdtmJAILCFG::ReadJailConfigString(const QString &Section, const QString &Key, const QString &DefaultValue)
{
    return ReadJailIniFileStr(ConfigFolder(), QStringLiteral("JailConfig.Ini"), Section, Key, DefaultValue);
}

int TdtmJAILCFG::ReadJailConfigInteger(const QString &Section, const QString &Key, int DefaultValue)
{
    return ReadJailIniFileInt(ConfigFolder(), QStringLiteral("JailConfig.Ini"), Section, Key, DefaultValue);
}

// Reads a different file in the same folder, the one for the user interface settings.
QString TdtmJAILCFG::ReadJailUISettingsString(const QString &Section, const QString &Key, const QString &DefaultValue)
{
    return ReadJailIniFileStr(ConfigFolder(), QStringLiteral("HoldmarkUISettings.ini"), Section, Key, DefaultValue);
}

// Answers an empty amount both when the table has no row and when the read fails. Only the warning
// shown to the user tells the two apart.
plat::Money TdtmJAILCFG::GetFees(const QString &sFieldName)
{
    try {
        // The fee is found among the table's own columns: the name never becomes SQL.
        return readWith(*qryCFGGeneric, QStringLiteral("SELECT * FROM CFGGlobalFees"), {}, [&](plat::Dataset &q) {
            // The field is looked up before the test for an empty table, so a wrong name is
            // reported even when there are no rows.
            plat::Field &fee = q.fieldByName(sFieldName.trimmed());
            return q.isEmpty() ? plat::Money() : fee.asMoney();
        });
    } catch (const std::exception &e) {
        plat::Prompt::current().warning(jailConfigMessage(e) + QStringLiteral(" TdtmJAILCFG.GetFees"));
        return {};
    }
}

// Ends processes by looking through /proc. FileName may be a bare file name or a full path and is
// compared without regard to case. The loop does not stop at the first hit: each match is
// signalled, and the answer, 1 or 0, tells whether the last match could be ended. No match gives
// 0.
int TdtmJAILCFG::KillTask(const QString &FileName)
{
    // Only this user's own processes are ever ended.
    const uid_t me = ::geteuid();
    const QString wanted = FileName.toUpper();
    int result = 0;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : pids) {
        bool ok = false;
        const qint64 pid = entry.toLongLong(&ok);
        // Entries that are not numbers are no processes. Process 1 is the system's first process,
        // and for kill a number of zero or below means a whole group, so neither may get through.
        if (!ok || pid <= 1) continue;
        const QByteArray procDir = QByteArray("/proc/") + entry.toLatin1();
        struct stat st{};
        // The owner of the directory stands for the owner of the process. A process that ended
        // since the listing fails the stat and is passed over.
        if (::stat(procDir.constData(), &st) != 0 || st.st_uid != me) continue;
        // The exe link leads to the program file itself, which a process cannot disguise by
        // changing its command line. It is empty for kernel threads and where it may not be read.
        const QString exe = QFileInfo(QString::fromLatin1(procDir) + QStringLiteral("/exe")).symLinkTarget();
        if (exe.isEmpty()) continue;
        const QString path = exe.toUpper();
        const QString name = QFileInfo(exe).fileName().toUpper();
        if (name != wanted && path != wanted) continue;
        // SIGKILL cannot be caught, so the process gets no chance to save anything.
        result = ::kill(pid_t(pid), SIGKILL) == 0 ? 1 : 0;
    }
    return result;
}

// These three ask the window system for the keys held down at this moment. The state of the last
// handled event could be out of date when no key event reached the program.
bool TdtmJAILCFG::CtrlDown() { return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier); }

bool TdtmJAILCFG::ShiftDown() { return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier); }

bool TdtmJAILCFG::AltDown() { return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier); }

// Answers 0 both for an unknown code and after a failed read, so callers must treat 0 as "no
// location".
int TdtmJAILCFG::GetCurrentPropertyLocation_Key(const QString &sLocationCode)
{
    try {
        return readWith(*QryGeneric, QStringLiteral("SELECT LOCKEY FROM CFGPROPL WHERE LOCATIONCODE = :LOCATIONCODE"),
                        {{QStringLiteral("LOCATIONCODE"), sLocationCode}},
                        [](plat::Dataset &q) { return q.isEmpty() ? 0 : int(q.field(0).asInteger()); });
    } catch (const std::exception &e) {
        plat::Prompt::current().warning(jailConfigMessage(e) + QStringLiteral(" TdtmJAILCFG.LaodPropertyLocations"));
        return 0;
    }
}

// Full means that no container is available, so a location without any containers counts as full.
// After a failed read the answer is false, that is, not full.
bool TdtmJAILCFG::PropertyLocationFull(int iLocationKey)
{
    try {
        // A container whose flag was never set counts as available.
        return readWith(*qryPropertyLocationFull,
                        QStringLiteral("SELECT CONTAINERID, LOCKEY, LOCATIONCODE, CONTAINER, AVAILABLE, UNIQUEKEY FROM CFGPROPC "
                                       "WHERE LOCKEY = :LOCKEY AND COALESCE(AVAILABLE, 1) = :AVAILABLE"),
                        {{QStringLiteral("LOCKEY"), iLocationKey}, {QStringLiteral("AVAILABLE"), true}},
                        [](plat::Dataset &q) { return q.isEmpty(); });
    } catch (const std::exception &e) {
        plat::Prompt::current().warning(jailConfigMessage(e) + QStringLiteral(" TdtmJAILCFG.PropertyLocationFull"));
        return false;
    }
}

// Counts the unreleased items of one booking in one container. Errors are not caught, because
// UpdateContainerStatus must be able to tell "none left" from "could not be checked".
bool TdtmJAILCFG::RemainingItems(const QString &sBookNo, int iLocKey, plat::Connection *aConnection, int iContainerKey)
{
    // The caller's connection is used so that its own uncommitted changes are counted as well. The
    // query is closed inside readWith, before this object puts the connection back.
    ConnectionSwap swap(*QryGeneric, aConnection);
    return readWith(*QryGeneric,
                    QStringLiteral("SELECT COUNT(*) FROM HMPITEMS WHERE BOOKNO = :BOOKNO AND LOCKEY = :LOCKEY "
                                   "AND CONTAINERID = :CONTAINERID AND RELEASE = 0"),
                    {{QStringLiteral("BOOKNO"), sBookNo},
                     {QStringLiteral("LOCKEY"), iLocKey},
                     {QStringLiteral("CONTAINERID"), iContainerKey}},
                    [](plat::Dataset &q) { return q.field(0).asInteger() > 0; });
}

// The form for callers that only want an answer: an error is shown and becomes false. It must not
// be used to decide that a container is free, since false can also mean that the check failed.
bool TdtmJAILCFG::RemainingInmateItemsOnContainer(const QString &sBookNo, int iLocKey, plat::Connection *aConnection,
                                                  int iContainerKey)
{
    try {
        return RemainingItems(sBookNo, iLocKey, aConnection, iContainerKey);
    } catch (const std::exception &e) {
        plat::Prompt::current().error(jailConfigMessage(e) + QStringLiteral(" On TdtmJailCFG.RemainingInmateItemsOnContainer"));
        return false;
    }
}

// Exactly "INUSE" marks the container as taken without looking. Any other status is not trusted to
// mean free; the booking's items decide. When two of its three items are released, one remains and
// the container stays in use; when the third goes, the count is 0 and it becomes available.
void TdtmJAILCFG::UpdateContainerStatus(int iLocationKey, int iContainerKey, const QString &sStatus, const QString &sBookNo,
                                        plat::Connection *aConnection)
{
    // A failed check must not mark a container that still holds items as free:
    // the error goes to the caller, whose transaction then rolls back.
    const bool available =
        sStatus == u"INUSE" ? false : !RemainingItems(sBookNo, iLocationKey, aConnection, iContainerKey);
    qryCFGGeneric->close();
    qryCFGGeneric->setSql(
        QStringLiteral("UPDATE CFGPROPC SET AVAILABLE = :AVAILABLE WHERE LOCKEY = :LOCKEY AND CONTAINERID = :CONTAINERID"));
    qryCFGGeneric->params().set(QStringLiteral("AVAILABLE"), available);
    qryCFGGeneric->params().set(QStringLiteral("LOCKEY"), iLocationKey);
    qryCFGGeneric->params().set(QStringLiteral("CONTAINERID"), iContainerKey);
    // The update runs on the same connection as the count before it, so it belongs to the caller's
    // transaction and is undone with it. The swap is needed again because the count used another
    // work query.
    ConnectionSwap swap(*qryCFGGeneric, aConnection);
    ExecQuerySQL(*qryCFGGeneric);
}

// Asks about the location as a whole: one unreleased item in some container is enough. Items with
// container 0 lie in no container and do not count.
bool TdtmJAILCFG::InmateIsUsingContainersOnThisLocation(const QString &sBookNo, int iLocKey)
{
    try {
        return readWith(*QryGeneric,
                        QStringLiteral("SELECT COUNT(LocKey) FROM HMPItems WHERE BookNo = :BookNo AND LocKey = :LocKey "
                                       "AND ContainerID <> 0 AND Release = 0"),
                        {{QStringLiteral("BookNo"), sBookNo}, {QStringLiteral("LocKey"), iLocKey}},
                        [](plat::Dataset &q) { return q.field(0).asInteger() > 0; });
    } catch (const std::exception &e) {
        plat::Prompt::current().warning(jailConfigMessage(e) +
                                        QStringLiteral(" / procedure: TdtmJAILCFG.InmateIsUsingContainersOnThisLocation"));
        return false;
    }
}

// The same question for a single container. Unlike RemainingItems it reads on the query's own
// connection, so changes a caller has not committed elsewhere are not part of the answer.
bool TdtmJAILCFG::InmateIsUsingThisContainer(const QString &sBookNo, int iLocKey, int iContainerID)
{
    try {
        return readWith(*QryGeneric,
                        QStringLiteral("SELECT COUNT(LocKey) FROM HMPItems WHERE BookNo = :BookNo AND LocKey = :LocKey "
                                       "AND ContainerID = :ContainerID AND Release = 0"),
                        {{QStringLiteral("BookNo"), sBookNo},
                         {QStringLiteral("LocKey"), iLocKey},
                         {QStringLiteral("ContainerID"), iContainerID}},
                        [](plat::Dataset &q) { return q.field(0).asInteger() > 0; });
    } catch (const std::exception &e) {
        plat::Prompt::current().warning(jailConfigMessage(e) +
                                        QStringLiteral(" / procedure: TdtmJAILCFG.InmateIsAlreadyUsingThisContainer"));
        return false;
    }
}

// Does not go through readWith, because the statement with its macro has to stay in place. Errors
// are not caught here and reach the caller. An unknown key gives an empty text.
QString TdtmJAILCFG::GetCustomReportText(const QString &UniqueKey)
{
    // The key is a bound value; the macro is the program's own text.
    qryCFGCustomReportText->close();
    // The macro keeps this condition after the call, so other code that opens the query has to set
    // Where for itself first.
    qryCFGCustomReportText->setMacro(QStringLiteral("Where"), QStringLiteral(" AND UniqueKey = :CustomTextKey"));
    qryCFGCustomReportText->params().set(QStringLiteral("CustomTextKey"), UniqueKey);
    qryCFGCustomReportText->open();
    // Copied out before the query is closed, as the row is gone afterwards.
    const QString text =
        qryCFGCustomReportText->isEmpty() ? QString() : qryCFGCustomReportText->fieldByName(QStringLiteral("ReportText")).asString();
    qryCFGCustomReportText->close();
    return text;
}

// Empty when no vendor is marked as primary. With several marked, the first row counts, and as the
// statement has no ORDER BY the database decides which that is.
QString TdtmJAILCFG::GetPrimaryVendor()
{
    try {
        return readWith(*QryGeneric, QStringLiteral("SELECT VENDORNO FROM CFGVENDOR WHERE PRIMARYVENDOR = 1"), {},
                        [](plat::Dataset &q) { return q.isEmpty() ? QString() : q.field(0).asString(); });
    } catch (const std::exception &e) {
        plat::Prompt::current().warning(jailConfigMessage(e) + QStringLiteral(" Error On Procedure: TdtmJAILCFG.GetPrimaryVendor"));
        return {};
    }
}

// Lets the user choose facilities and answers a condition to append to a WHERE clause. Choosing A
// and B gives AND ( FaciCode = 'A' OR FaciCode = 'B'). The parentheses keep the OR from loosening
// the conditions in front of it. A cancelled list or an error gives an empty text, which adds no
// restriction. The current row of tblCFGFACI moves along the way.
QString TdtmJAILCFG::CreateFacilityString()
{
    try {
        if (!tblCFGFACI->isActive()) tblCFGFACI->open();
        xsFacilityString = QStringLiteral("AND (");
        plat::LookupDialog::Result chosen = plat::LookupDialog::current().execute(*tblCFGFACI, dlstSelectMultiFaci);
        // Closing the list: with nothing chosen the first facility counts.
        if (chosen.selected.isEmpty() && !tblCFGFACI->isEmpty()) {
            tblCFGFACI->first();
            chosen.selected.append(tblCFGFACI->bookmark());
        }
        // Stays true until a row has really been added, so a skipped bookmark cannot leave the
        // condition starting with OR.
        bool firstOne = true;
        for (const plat::Dataset::Bookmark b : chosen.selected) {
            // A row that can no longer be found is passed over.
            if (!tblCFGFACI->gotoBookmark(b)) continue;
            const QString id = quoted(tblCFGFACI->fieldByName(QStringLiteral("FACILITYID")).asString());
            xsFacilityString += (firstOne ? QStringLiteral(" FaciCode = ") : QStringLiteral(" OR FaciCode = ")) + id;
            firstOne = false;
        }
        // Acceptance is tested only here, so a cancelled list goes through the loop as well and
        // its text is then not returned.
        return chosen.accepted ? xsFacilityString + u')' : QString();
    } catch (const std::exception &e) {
        plat::Prompt::current().warning(jailConfigMessage(e) + QStringLiteral(" Error On Procedure: TdtmJAILCFG.CreateFacilityString"));
        return {};
    }
}
