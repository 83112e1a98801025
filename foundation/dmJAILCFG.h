#pragma once

#include "foundation/QvConfigInfo.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "platform/db/Value.h"
#include "platform/os/IniFile.h"
#include "platform/seam/LookupDialog.h"

#include <QObject>
#include <QString>
#include <memory>

namespace plat {
class Connection;
}

// The kind of suicide screening an inmate is given (set by the screening screens).
enum TSuicidalTestType { sttNone, sttHighRisk, sttPoints };

// The jail's configuration: facilities, dorms, cells and beds, booths,
// property locations and containers, and the code tables, on the JAIL and CFG
// connections; the site's date and time formats from JAILCONFIG.ini; and small
// services over them. Services show their own errors and answer a neutral
// value, except where a comment says the error reaches the caller.
class TdtmJAILCFG : public QObject {
    Q_OBJECT
public:
    // With no configuration object the module makes its own from the
    // workstation's settings file. Creation applies JAILCONFIG.ini's formats.
    explicit TdtmJAILCFG(QObject *owner = nullptr, TQvCustomConfigInfo *configInfo = nullptr);
    ~TdtmJAILCFG() override;

    // Opens the configuration tables the desk works with, in a fixed order;
    // the first error stops the sequence and reaches the caller.
    void TurnHMCFGTalesOn();

    // A value of JailConfig.Ini (or HoldmarkUISettings.ini) in the folder of
    // the workstation's settings file; the default when the file is missing.
    bool ReadJailConfigBoolean(const QString &Section, const QString &Key, bool DefaultValue);
    QString ReadJailConfigString(const QString &Section, const QString &Key, const QString &DefaultValue);
    int ReadJailConfigInteger(const QString &Section, const QString &Key, int DefaultValue);
    QString ReadJailUISettingsString(const QString &Section, const QString &Key, const QString &DefaultValue);

    // A fee of CFGGlobalFees by its column name (first row); 0 after an error.
    plat::Money GetFees(const QString &sFieldName);
    // Ends the current user's processes whose program file name, or full
    // program path, equals FileName (without regard to case). Non-zero when the
    // last one matched was ended, 0 when none matched.
    int KillTask(const QString &FileName);
    // Whether the key is held down now.
    bool CtrlDown();
    bool ShiftDown();
    bool AltDown();

    // LOCKEY of the property location with that code, 0 when none.
    int GetCurrentPropertyLocation_Key(const QString &sLocationCode);
    // True when the location has no available container.
    bool PropertyLocationFull(int iLocationKey);
    // Sets the container's AVAILABLE flag: in use for "INUSE", otherwise
    // available only when the booking has no unreleased item left in it. Runs
    // on aConnection when given, inside the caller's transaction. When the
    // check or the update fails the container is left as it was and the error
    // reaches the caller.
    void UpdateContainerStatus(int iLocationKey, int iContainerKey, const QString &sStatus, const QString &sBookNo,
                               plat::Connection *aConnection = nullptr);
    bool InmateIsUsingContainersOnThisLocation(const QString &sBookNo, int iLocKey);
    bool InmateIsUsingThisContainer(const QString &sBookNo, int iLocKey, int iContainerID);
    // Whether unreleased items of the booking remain in the container (on
    // aConnection when given). False after an error (shown).
    bool RemainingInmateItemsOnContainer(const QString &sBookNo, int iLocKey, plat::Connection *aConnection,
                                         int iContainerKey);
    // The jail's custom report text with that key, empty when none. Errors
    // reach the caller.
    QString GetCustomReportText(const QString &UniqueKey);
    QString GetPrimaryVendor();
    // Asks for facilities (several may be chosen) and answers the SQL
    // condition "AND ( FaciCode = 'A' OR FaciCode = 'B')"; empty when cancelled.
    // With none chosen the first facility counts.
    QString CreateFacilityString();

    // --- connections and configuration
    TQvCustomConfigInfo *QvConfigInfo = nullptr;
    TQvSQLDatabase *dbJail = nullptr;
    TQvSQLDatabase *dbCFG = nullptr;

    // --- state
    bool xbBuildIWthDBConnected = false;
    std::unique_ptr<plat::IniFile> xfJailCFGini;
    QString xsQVShortDateFormat, xsQVLongDateFormat, xsQVShortTimeFormat, xsQVLongTimeFormat;
    QString xsFacilityString;
    QString xsPerNo, xsAccessLevel, xsUserName;
    bool xbUserAbort = false, xbModified = false, xbHighRiskOrSuicidal = false;
    TSuicidalTestType xeSUICIDAL_TEST_TYPE = sttNone;
    bool xbIndigentAccounts = false, xbBasedOnZeroBalance = false, xbBasedOnNoDeposits = false,
         xbAllowOutstandingOrders = false;
    plat::Money xcIndigentBalanceAmt;
    QString xsBankAccount;

    // --- facilities, housing and visiting
    TQvMSTable *tblCFGFACI, *tblCFGDOORMS, *tblCFGBED, *tblCfgRelationship;
    TQvMSQuery *qryDorm, *tblCFGCELL, *QryCell, *qryGenericCellInfo, *qryBed, *qryCfgBooths;
    // --- charges, cases and courts
    TQvMSTable *tblCFGCASST, *tblCFGCHRST, *tblCFGGOC, *tblCFGCHARGECODES_FBI;
    TQvMSQuery *tblCFGINCHG;
    TQvMSSearchQuery *tblFSS_AFIS;
    TQvMSTable *tblCFGVEH, *tblCFGCOURT, *tblCFGCPR, *tblCFGJUDGE, *tblCFGCLASS;
    // --- property
    TQvMSTable *tblCFGPROPL;
    TQvMSQuery *tblCFGPROPC, *qryContainers, *qryPropertyLocations, *qryPropertyLocationFull;
    // --- movements, log codes, check-in/out reasons, vendors, medical
    TQvMSQuery *tblCFGMOVE;
    TQvMSTable *tblCFGLOGCODE, *tblCFGCHECKINOUTREASONS;
    TQvMSQuery *tblCheckedOutReasons;
    TQvMSTable *tblCFGVendor, *tblCFGMedication, *tblCFGMEDSVC, *tblCFGMedInteract, *tblCFGMedLab;
    // --- other code tables
    TQvMSTable *tblImateStatus, *tblINSCountryCodes, *tblCFGDispoCodes, *tblCFGFINGERPRINT, *tblCFGWORKREL, *tblCFGDLL,
        *tblCFGGlobalFees, *tblCFGEducationLevel, *tblCfgSpecialRequirements, *tblCfgKeepFromTypes, *tblCfgIssueProp,
        *tblCfgIssuePropSize, *tblCfgCustodyLevels, *tblCFGInmatesIDTemplates, *tblCFGSUICTEST, *tblCFGCTQ;
    TQvMSQuery *qrySelectedSuicideTest;
    TQvMSTable *tblCfgLabelPrinters;
    // --- lists of the assessment, incident, watch, trusty-program and consulate screens
    TQvMSQuery *qryCustAssessPoints, *qryCFGPopulationAssigment, *qryCfg_UserDef_Forms, *qryCfgIncidentTypes,
        *qryCfgConditionAttitude, *qryCfgWatchType;
    // All trusty statuses, and those still offered (active).
    TQvMSQuery *qryCFGTRUSTYSTATUS, *qryFilteredCFGTRUSTYSTATUS;
    // Skills, program types, and the employees supervising a program type
    // (ProgramTypeFKey) or free to (visible employees not yet assigned).
    TQvMSQuery *qryCfgProgramAvailableSkills, *qryAvailabileSupervisors, *qryAssignedSupervisors, *qryProgramTypes;
    // The consulate of a booking's country (BookNo): its country code mapped
    // to the state reporting code.
    TQvMSQuery *qryGetEmbassyInfo;
    // --- the facility lists (single and multiple choice) and the ID card layouts,
    // shown through plat::LookupDialog over tblCFGFACI and tblCFGInmatesIDTemplates
    plat::LookupRequest dlstSelectFaci, dlstSelectMultiFaci, dlgInmateIDTemplates;
    // --- texts and work queries
    TQvMSQuery *qryCFGCustomReportText, *qryCFGCount, *qryCFGGeneric, *QryGeneric;

private:
    void DataModuleCreate();
    void ApplyJailConfigFormats();
    // The folder of the workstation's settings file, with its separator.
    QString ConfigFolder() const;
    bool RemainingItems(const QString &sBookNo, int iLocKey, plat::Connection *aConnection, int iContainerKey);
};

// The application's instance, created at start-up after the master name index module.
extern TdtmJAILCFG *dtmJAILCFG;
