/*
 * Puts a small set of cells and beds into the configuration tables on top of the booking site,
 * signs an officer in and creates a cell module for the tests that derive from it. The global
 * dtmHoldmark borrows the module the base class hands out, while dtmCell points into m_cell, which
 * the fixture owns. Rows are written with plain SQL, and onCell, bedFree and housing read single
 * columns back the same way, so a test compares what the tables hold and not what a module
 * remembers.
 */
#pragma once

#include "booking/dmCell.h"
#include "booking/dmHoldmark.h"
#include "foundation/QvUniqueID.h"
#include "tests/booking/HoldmarkSite.h"

namespace holdmarktest {

// The main jail's dorm D1 with cells A (key 1: beds 11 "A1" and 12 "A2") and
// B (key 2: bed 21 without a label), and dorm D2 with cell C (key 3: bed 31).
// Officer POFFICER (E100) is signed in at the main jail.
class CellSite : public HoldmarkSite {
protected:
    void SetUp() override
    {
        HoldmarkSite::SetUp();
        withAccessModule();
        TdtmHoldmark &m = module();
        m.SignIn(QStringLiteral("POFFICER"));
        m.xsFacilityID = QStringLiteral("MAIN");
        m.xsFacilityDesc = QStringLiteral("Main Jail");
        dtmHoldmark = &m;
        cell(1, "D1", "A101", "1", "2", "A", "P1");
        cell(2, "D1", "B201", "1", "2", "B", "");
        cell(3, "D2", "C301", "2", "", "", "");
        bed(11, 1, "A1");
        bed(12, 1, "A2");
        bed(21, 2, "");
        bed(31, 3, "C1");
        // Created last, when dtmHoldmark is set and the cells and beds are in the tables.
        m_cell = std::make_unique<TdtmCell>();
        dtmCell = m_cell.get();
    }
    void TearDown() override
    {
        // The cell module goes first, while dtmHoldmark and the base site still stand.
        m_cell.reset();
        dtmHoldmark = nullptr;
        HoldmarkSite::TearDown();
    }
    void cell(int key, const char *dorm, const char *no, const char *phase, const char *floor, const char *tower, const char *pod)
    {
        exec(QStringLiteral("INSERT INTO CfgCell (CELLKEY, FACILITYID, DORMCODE, CELLNO, PHASE, FLOOR, TOWER, POD, ALLOW, ONCELL, "
                            "UNIQUEKEY) VALUES (:K, 'MAIN', :D, :N, :PH, :FL, :TO, :PO, 2, 0, :U)"),
             {{QStringLiteral("K"), key},
              {QStringLiteral("D"), QLatin1String(dorm)},
              {QStringLiteral("N"), QLatin1String(no)},
              {QStringLiteral("PH"), QLatin1String(phase)},
              {QStringLiteral("FL"), QLatin1String(floor)},
              {QStringLiteral("TO"), QLatin1String(tower)},
              {QStringLiteral("PO"), QLatin1String(pod)},
              {QStringLiteral("U"), GetUniqueID()}});
    }
    void bed(int no, int cellKey, const char *desc)
    {
        // An empty description is bound as a typed null, so bed 21 has no BEDDESC at all, while
        // "A1" is bound as text.
        exec(QStringLiteral("INSERT INTO CFGBED (BEDNO, CELLKEY, BEDDESC, AVAILABLE, UNIQUEKEY) VALUES (:B, :C, :D, 1, :U)"),
             {{QStringLiteral("B"), no},
              {QStringLiteral("C"), cellKey},
              {QStringLiteral("D"), *desc ? QVariant(QLatin1String(desc)) : QVariant(QMetaType::fromType<QString>())},
              {QStringLiteral("U"), GetUniqueID()}});
    }
    int onCell(int key) { return scalar(QStringLiteral("SELECT ONCELL FROM CfgCell WHERE CELLKEY = :K"), {{QStringLiteral("K"), key}}).toInt(); }
    int bedFree(int no) { return scalar(QStringLiteral("SELECT AVAILABLE FROM CFGBED WHERE BEDNO = :B"), {{QStringLiteral("B"), no}}).toInt(); }
    QString housing(const QString &bookNo, const char *column)
    {
        // A bind value cannot stand for a column name, so the name goes into the SQL text and has
        // to be a literal of the test.
        return scalar(QStringLiteral("SELECT %1 FROM HOLDMARK WHERE BOOKNO = :B").arg(QLatin1String(column)), {{QStringLiteral("B"), bookNo}})
            .toString();
    }
    // A person on P1's keep-from list.
    void enemyOf(const QString &vornid, const QString &enemy)
    {
        // One row is one direction: enemyOf("P1", "P2") puts P2 on the list of P1 and adds nothing
        // to the list of P2.
        exec(QStringLiteral("INSERT INTO HMKPFROM (VORNID, KPF_MNINO, UNIQUEKEY) VALUES (:V, :E, :K)"),
             {{QStringLiteral("V"), vornid}, {QStringLiteral("E"), enemy}, {QStringLiteral("K"), GetUniqueID()}});
    }
    std::unique_ptr<TdtmCell> m_cell;
};

} // namespace holdmarktest
