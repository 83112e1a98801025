#pragma once

#include "foundation/QvConfigInfo.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "platform/os/JpegImage.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QImage>
#include <memory>
#include <optional>

// What report code that holds the master configuration only as this interface
// gets: the primary agency's logo (nullptr without one) and name.
class IPrimaryAgencyInfoProvider {
public:
    virtual ~IPrimaryAgencyInfoProvider() = default;
    virtual const plat::JpegImage *GetLogoAsJpeg() = 0;
    virtual QString GetAgencyName() = 0;
};

// The captions of the geographic area levels, read when the master
// configuration is created; zone, district and grid repeat the first three
// ("ZONE", "DIST" and "GRID" when the captions cannot be read).
struct TGeoAreaCaptions {
    QString GEO_PRIMARY_NAME, GEO_LAW_SUB1_NAME, GEO_LAW_SUB2_NAME, GEO_LAW_SUB3_NAME;
    QString GEO_FIRE_SUB1_NAME, GEO_FIRE_SUB2_NAME, GEO_FIRE_SUB3_NAME;
    QString GEO_EMS_SUB1_NAME, GEO_EMS_SUB2_NAME, GEO_EMS_SUB3_NAME;
    QString ZoneCaption, DistrictCaption, GridCaption;
};
extern TGeoAreaCaptions GeoAreaCaptions;

// The agency-wide configuration shared by all programs of the product: the
// agencies and their logo, the code tables of the configuration database,
// the employee master, next numbers, the server key, juvenile ages and the
// shared-settings operations.
class TdtmAccess;

class TdtmMastCfg : public QObject, public IPrimaryAgencyInfoProvider {
    Q_OBJECT
public:
    // The marker results callers compare with.
    static const QString kNoAgencyInfo;   // "XXXX"
    static const QString kNextNumberError; // "ERRORERRORERROR"

    // With no configuration object the module makes its own from the
    // workstation's settings file. Creation reads the juvenile ages and the
    // area captions; its errors reach the caller.
    explicit TdtmMastCfg(QObject *owner = nullptr, TQvCustomConfigInfo *configInfo = nullptr);
    // The same, with the SQL user and password of section [SQL] of AFilename
    // laid over every connection string.
    TdtmMastCfg(QObject *owner, const QString &AFilename, TQvCustomConfigInfo *configInfo = nullptr);
    ~TdtmMastCfg() override;

    // The access module whose logged-in user counts (not owned); until one is
    // set, the program's dtmAccess.
    void SetAccess(TdtmAccess *access);
    TdtmAccess *Access() const;

    // One value of the current agency: the user's primary agency, in mobile
    // mode the workstation's, else the primary one. Keys (any case): NAME,
    // ABBREV, ORGCOUNTY, ORGSTATE, ORG_STATEA, BOSS, BOSS_TITLE, STREET, CITY,
    // STATE, ZIP, MSTREET, MCITY, MSTATE, MZIP, PHONE, ORI, UNIQUEKEY,
    // POPULATION. "XXXX" when the value cannot be read.
    QString GetAgencyInfo(const QString &Key);
    QString GetAgencyName() override;
    // The primary agency's logo, read once and kept; nullptr while it has none.
    const plat::JpegImage *GetLogoAsJpeg() override;
    // The same logo stored in any picture format the program draws (JPEG,
    // PNG, BMP, GIF, metafile ...), as printed reports show it; empty when
    // there is none or it cannot be read. Read once and kept.
    QImage GetLogoPicture();
    // The next number of the type ("HMN", "JIN", "JLG") for the agency (the
    // current one when empty), drawn with the workstation's server key (the
    // empty key when it has none). On failure "ERRORERRORERROR", and the
    // failure (a refusal of the server or an error) is shown.
    QString GetNextNumber(const QString &sWhatType, const QString &sAgency = {});
    // GetNextNumber for callers that store the number: on failure it stops the
    // caller with a silent abort (plat::AbortError) instead of answering the marker.
    QString GetNextNumberOrAbort(const QString &sWhatType, const QString &sAgency = {});
    // The agency's server key; without an abbreviation the primary agency's
    // (empty when none). Throws for an abbreviation not in CfgAgncy.
    QString GetServerKey(const QString &AAgencyAbbrev);
    // The name of the employee's division, empty when none.
    QString GetEmployeeDivision(const QString &sPerno);

    // --- shared settings (errors reach the caller, except the write's)
    QString SharedIniReadString(const QString &ASection, const QString &AIdent, const QString &ADefault);
    int SharedIniReadInteger(const QString &ASection, const QString &AIdent, int ADefault);
    // "0" false, any other integer true, "True"/"False" in any case; anything
    // else raises EConvertError.
    bool SharedIniReadBool(const QString &ASection, const QString &AIdent, bool ADefault);
    bool SharedIniCheckIfExist(const QString &ASection, const QString &AIdent);
    void SharedIniWriteString(const QString &VariableGroup, const QString &VariableId, const QString &VariableValue);

    // Reopens the logo list on the agency table's current agency. Not bound to
    // the table: a screen that lists an agency's logos binds it.
    void tblCFGAGNCYAfterScroll(plat::Dataset &DataSet);

    int JuvenileSuspectAge() const { return FJuvenileSuspectAge; }
    int JuvenileVictimAge() const { return FJuvenileVictimAge; }
    int JuvenileAge() const { return FJuvenileAge; }
    QString AreaCode() const { return FAreaCode; }

    // --- configuration and connections
    TQvCustomConfigInfo *QvConfigInfo = nullptr;
    TQvSQLDatabase *dbCFG, *dbEmpMast, *dbCAD, *dbCADMain, *dbOffense, *dbKVA_WEB;

    // --- agencies, numbers, units
    TQvMSTable *tblCFGAGNCY, *tblNextNumber, *tblCFGUNIT, *tblCFGRANK, *tblCFGPUNIT, *tblCFGPOSIT;
    TQvMSQuery *tblCFGLOGO, *qryCFGLOGOList, *qryCFGUnits;
    // --- person descriptions, places, vehicles and other codes
    TQvMSTable *tblCFGRACE, *tblCFGGEND, *tblCFGHAIR, *tblCFGEYES, *tblCFGRACE_FBI, *tblCFGHAIR_FBI, *tblCFGEYES_FBI,
        *tblCFGGEND_FBI, *tblCFGSTATE, *tblCfgStates, *tblNCICCode, *tblGANGCFG, *tblVehClr, *tblVehStyle, *tblCFGINTEL,
        *tblCFGGNXTN, *tblAREACODE, *tblCfgChoices, *tblCFGServer, *tblCfgApp, *tblIBRSXRef, *tblCFGDivisions,
        *tblCfgTerminateReason;
    TQvMSQuery *qryCFGRace, *qryCfgGEND, *qryCfgCountry, *qryConfig, *qryCfgServer, *qryIBRSCfg, *qryIsNIBRS,
        *qryGetOrgFromOrg_Abbrev, *qryCfgCourt, *qryProperty, *qryCfgSRR, *qryCfgBusinessTypeStandard,
        *qryCfgBusinessType;
    TQvMSStoredProc *spPropertyConfig, *scsp_GetNextNum;
    // --- shared settings
    TQvMSQuery *qrySharedIni, *qryUpdateSharedIni, *qryInsertSharedIni, *qryOffSectionCfg;
    // --- employee master
    TQvMSTable *tblEmpMast, *tblCFG_EMPMAST_ID_TYPE, *tblCfgEmpMastHistType, *tblCfgEmpMastHistFields;
    TQvMSQuery *qryEmpMast, *qryEmpMastHistoryAvailableFields;
    QString tblEMPMAST_TableName;
    // --- geography and paging
    TQvMSTable *tblCADGEO, *tblCFG_CAD, *tblCFG_PGEO, *tblPAGE_GTW, *tblPAGE_TXQ;
    TQvMSQuery *qryCADGEO;
    // --- case solvability, roles and activities of the offense reports
    TQvMSTable *tblCfgSolvabilityQuestions;
    TQvMSQuery *qryCfgSolvabilityCheck, *qryCfgSolvabilityRecommendations, *qryCfgCaseRoles, *qryCfgCaseActivity;

private:
    void Build();
    void DataModuleCreate();

    QString FConfigFilename;
    bool FOverride = false;
    int FJuvenileSuspectAge = 18;
    int FJuvenileVictimAge = 18;
    int FJuvenileAge = 18;
    QString FAreaCode;
    std::unique_ptr<plat::JpegImage> FPrimaryAgencyLogo;
    std::optional<QImage> FPrimaryAgencyLogoPicture;
    QPointer<TdtmAccess> m_access;

private:
    // The stored bytes of the primary agency's logo; nullopt when it has none.
    std::optional<QByteArray> ReadLogoBytes();
    std::optional<QByteArray> ReadLogoBytesNow();
};

// The application's instance, created at start-up right after the access module.
extern TdtmMastCfg *dtmMastCfg;

// GetAgencyInfo of the application's instance ("XXXX" without one).
QString GetAgencyInfo(const QString &Key);
