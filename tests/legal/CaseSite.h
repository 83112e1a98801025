/*
 * Builds the booking, case and configuration state that the legal tests start from, on top of the
 * general booking fixture. Configuration modules are created here and published through global
 * pointers, so code under test finds them as it would in the running program. Tests write rows
 * straight to the tables with helpers such as charge, then call openCases so that the module's
 * open datasets see them. Results are read either from the stored row or from the open dataset,
 * and the two agree only after a save and a reopen.
 */
#pragma once

#include "booking/dmHoldmark.h"
#include "booking/dmJailGetNextNumber.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvUniqueID.h"
#include "foundation/dmJAILCFG.h"
#include "foundation/dmMastCfg.h"
#include "foundation/dmSharedINI.h"
#include "foundation/utQVLinkDll.h"
#include "tests/booking/HoldmarkSite.h"

#include <QDir>
#include <QFile>
#include <QLibrary>

namespace legaltest {

// Booking B24-0001 of ADAMS, JOHN in hand of the booking module, officer
// POFFICER (E100) signed in with full rights to the booking, its cases and
// charges, its case CASE0001 (no level, no charges) current in qryCases, the
// configuration modules, the case levels FEL and MIS, the judges SMITH and
// JONES, the statutes 812.014 (theft, F/C) and 893.13 (drugs, F/B), and a
// library folder whose person and business pickers answer as scripted.
class CaseSite : public holdmarktest::HoldmarkSite {
protected:
    void SetUp() override
    {
        HoldmarkSite::SetUp();
        m_lib = m_access.tmp.path() + QStringLiteral("/Quorvane.App/Lib");
        QDir().mkpath(m_lib);
        // The same scripted library is copied under two names, so the person and business pickers
        // load as separate files; pick therefore has to give its answer to both. A failed copy
        // ends SetUp here, and the test body does not run.
        for (const char *name : {"/libMNILib.so", "/libMBILib.so"})
            ASSERT_TRUE(QFile::copy(QString::fromUtf8(PARLANE_SCRIPTED_MNILIB_FILE), m_lib + QLatin1String(name)));
        m_access.writeSettings(QStringLiteral("\n[Server]\nServerKey=0TestServerKey00000001\n[Paths]\nLibPath=%1/\n").arg(m_lib));
        withAccessModule();
        connectEveryDatabase();
        person(QStringLiteral("P1"), QStringLiteral("ADAMS"), QStringLiteral("JOHN"));
        person(QStringLiteral("PL08MNI000007"), QStringLiteral("BAKER"), QStringLiteral("BETTY"));
        exec(QStringLiteral("INSERT INTO MBI (MBINO, NAME, BusinessTypeKey, UNIQUEKEY) VALUES "
                            "('PL15MBI000003', 'ACE BAIL BONDING', '6VhpchvTb5ejmm6YokLhRJ', 'MB-1')"));
        for (const char *section : {"RUN", "ADD_EDIT_CASES", "ADD_EDIT_CHARGE", "DELETE_CHARGES", "EDIT_RELEASED"})
            grant("HOLDMARK", section);
        exec(QStringLiteral("INSERT INTO CFGCASST (CASE_STATUS_CODE, CASE_STATUS_DESC, UNIQUEKEY) VALUES "
                            "('FEL', 'FELONY CASE', 'CS-1'), ('MIS', 'MISDEMEANOR CASE', 'CS-2')"));
        exec(QStringLiteral("INSERT INTO CFGJUDGE (JUDGE, NAME, UNIQUEKEY) VALUES ('SMITH', 'ANN SMITH', 'JU-1'), "
                            "('JONES', 'BOB JONES', 'JU-2')"));
        // A picked statute supplies the charge's code and wording: choosing 893.13 puts 3599 in
        // FCICCODEV, and its F and B show in the editor as FELONY and SECOND DEGREE.
        exec(QStringLiteral("INSERT INTO FSS_AFIS (REF_NUM, ChargeNum, FSN, AON, ACL, ACD, FCICCODEV, FSDESC, INACTIVE, UNIQUEKEY) VALUES "
                            "(1, '2301', '812.014', 'A', 'F', 'C', '2399', 'THEFT', 0, 'FS-1'), "
                            "(2, '3501', '893.13', 'A', 'F', 'B', '3599', 'POSSESSION OF CONTROLLED SUBSTANCE', 0, 'FS-2')"));
        m_mastCfg = std::make_unique<TdtmMastCfg>();
        dtmMastCfg = m_mastCfg.get();
        m_shared = std::make_unique<TdtmSharedINI>();
        dtmSharedINI = m_shared.get();
        m_jailCfg = std::make_unique<TdtmJAILCFG>();
        dtmJAILCFG = m_jailCfg.get();
        // The returned key is kept because tblHoldmark is opened below by booking number and
        // unique key together.
        m_bookingKey = store({QStringLiteral("B24-0001"), QStringLiteral("P1"), QStringLiteral("ADAMS"), QStringLiteral("JOHN"), {}});
        exec(QStringLiteral("INSERT INTO HMCASE (BOOKNO, VORNID, CASENO, CASEInt, UNIQUEKEY) VALUES ('B24-0001', 'P1', 'CASE0001', 1, 'CA-1')"));
        TdtmHoldmark &m = module();
        dtmHoldmark = &m;
        m_accessModule->SetUserName(QStringLiteral("POFFICER"), true);
        m.SignIn(QStringLiteral("POFFICER"));
        m.xsHMNO = QStringLiteral("B24-0001");
        m.xsHMMNINO = QStringLiteral("P1");
        m.xsInmateFullName = QStringLiteral("ADAMS, JOHN");
        // Set after SignIn, so these levels hold whatever it assigned. A test can lower one later:
        // with xsMakeRecordPublic at LA, an editor opened afterwards has its public-record label
        // disabled.
        for (QString *level : {&m.xsHMAccessLevel, &m.xsAdd_EditCasesAccess, &m.xsAdd_EditChargesAccess, &m.xsDeleteChargesAccess,
                               &m.xsEditReleasedInmate, &m.xsMakeRecordPublic})
            *level = QStringLiteral("FA");
        m.tblHoldmark->close();
        m.tblHoldmark->params().set(QStringLiteral("BOOKNO"), m.xsHMNO);
        m.tblHoldmark->params().set(QStringLiteral("UNIQUEKEY"), m_bookingKey);
        m.tblHoldmark->open();
        // Both in-use references name the same dataset, so the module works on the booking just
        // opened.
        m.xsJailTableInUse = m.tblHoldmark;
        m.xsJailDataSourceInUse = m.tblHoldmark;
        // Comes last because it takes the booking number from xsHMNO.
        openCases();
    }
    // The global pointers are cleared before the base fixture is torn down, while the
    // configuration modules they named are destroyed only after it.
    void TearDown() override
    {
        FreeLinkDll(hMNILinkDll);
        FreeLinkDll(hMBILinkDll);
        delete dtmJailGetNextNumber;
        dtmHoldmark = nullptr;
        dtmJAILCFG = nullptr;
        dtmSharedINI = nullptr;
        dtmMastCfg = nullptr;
        HoldmarkSite::TearDown();
        m_jailCfg.reset();
        m_shared.reset();
        m_mastCfg.reset();
    }

    void grant(const char *module, const char *section, const QString &level = QStringLiteral("FA"))
    {
        m_access.grant(QStringLiteral("E100"), QStringLiteral("JAIL"), QLatin1String(module), QLatin1String(section), level);
    }
    void revoke(const char *section)
    {
        // Removes the officer's rows for this section under every module name. The levels SetUp
        // placed directly on the booking module are not touched.
        exec(QStringLiteral("DELETE FROM AccessV4 WHERE PERNO = 'E100' AND SECTION = :S"), {{QStringLiteral("S"), QLatin1String(section)}});
    }
    // The module's cases of the booking, on CASE0001, and its charges.
    void openCases(const QString &caseNo = QStringLiteral("CASE0001"))
    {
        TdtmHoldmark &m = module();
        ReopenAllWithParam({m.qryCases}, QStringLiteral("BookNo"), m.xsHMNO);
        // The result is not checked: xsHMCASENO and the charges below follow caseNo even when no
        // such case row is found.
        m.qryCases->locate(QStringLiteral("CASENO"), caseNo);
        m.xsHMCASENO = caseNo;
        // The names separated by the semicolon pair in order with the list, so BookNo gets the
        // booking and CaseNo the case.
        ReopenAllWithParam({m.qryCharges}, QStringLiteral("BookNo;CaseNo"), QVariantList{m.xsHMNO, caseNo});
    }
    // A stored charge of CASE0001.
    void charge(int no, const QString &fsn, qint64 bondCents, const QVariant &counts = 1, const QString &caseNo = QStringLiteral("CASE0001"))
    {
        // The number is padded to four digits, so 2 is stored as CHRG0002 with CHARGEInt 2, and
        // 150025 cents is a bond of 1500.25. A null counts value stores an empty count. FSDESC and
        // FCICCODEV are not filled, even when a statute is given. Open datasets do not show the
        // row until openCases runs.
        exec(QStringLiteral("INSERT INTO HMCHARGE (BOOKNO, VORNID, CASENO, CHARGENO, CHARGEInt, FSN, BondChargeAmount, COUNTS, UNIQUEKEY) "
                            "VALUES ('B24-0001', 'P1', :C, :NO, :N, :F, :B, :CT, :K)"),
             {{QStringLiteral("C"), caseNo},
              {QStringLiteral("NO"), QStringLiteral("CHRG%1").arg(no, 4, 10, QLatin1Char('0'))},
              {QStringLiteral("N"), no},
              {QStringLiteral("F"), fsn},
              {QStringLiteral("B"), QVariant::fromValue(plat::Money::fromCents(bondCents))},
              {QStringLiteral("CT"), counts},
              {QStringLiteral("K"), GetUniqueID()}});
    }
    void setting(const char *group, const char *id, bool value)
    {
        // Goes through the shared settings module, so a change reaches an editor that is already
        // open: turning ChargeCountsMandatory off lets the same window's next save succeed.
        m_shared->WriteBooleanValue(QLatin1String(group), QLatin1String(id), value);
    }
    QVariant caseValue(const char *column)
    {
        // Reads the stored row, so edits not yet posted are not seen. The column name is placed in
        // the text because SQL parameters can carry only values.
        return scalar(QStringLiteral("SELECT %1 FROM HMCASE WHERE CASENO = 'CASE0001'").arg(QLatin1String(column)));
    }
    // Reads the current row of the open dataset, unlike caseValue; call openCases first to see
    // amounts as stored.
    plat::Money caseMoney(const char *column) { return module().qryCases->fieldByName(QLatin1String(column)).asMoney(); }
    int count(const QString &sql, const plat::ParamList &params = {}) { return scalar(sql, params).toInt(); }
    // Counts stored rows of CASE0001 only, so a charge added in the editor and then cancelled
    // leaves the number unchanged.
    int charges() { return count(QStringLiteral("SELECT COUNT(*) FROM HMCHARGE WHERE CASENO = 'CASE0001'")); }
    // The picker's next answer.
    void pick(const QString &number)
    {
        LoadLinkDll(hMNILinkDll, QStringLiteral("MNILib.dll"));
        // The function is found by name at run time, so the cast must match the library's own
        // signature. The assertion that follows leaves only this helper, and the calling test
        // carries on.
        auto set = reinterpret_cast<void (*)(const char *)>(hMNILinkDll->resolve("ScriptedPick_SetAnswer"));
        ASSERT_NE(set, nullptr);
        set(number.toUtf8().constData());
        LoadLinkDll(hMBILinkDll, QStringLiteral("MBILib.dll"));
        set = reinterpret_cast<void (*)(const char *)>(hMBILinkDll->resolve("ScriptedPick_SetAnswer"));
        ASSERT_NE(set, nullptr);
        set(number.toUtf8().constData());
    }

    QString m_lib, m_bookingKey;
    // These own the modules; the globals of similar name only borrow them, which is why TearDown
    // clears the globals first.
    std::unique_ptr<TdtmMastCfg> m_mastCfg;
    std::unique_ptr<TdtmSharedINI> m_shared;
    std::unique_ptr<TdtmJAILCFG> m_jailCfg;
};

} // namespace legaltest
