/*
 * Builds the database and the booking module that the property screen tests start from. SetUp adds
 * rows to what the base site prepares, opens the module's datasets on them and leaves the module
 * standing on one property record. The helpers that add locations, containers and items write
 * straight to the tables with SQL, so items added after the set-up reach the module's item query
 * only when openGroup runs again. Counts and flags are read back by SQL too, independent of the
 * datasets the screens work on.
 */
#pragma once

#include "booking/dmHoldmark.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvUniqueID.h"
#include "foundation/dmMastCfg.h"
#include "tests/reports/InmateDetailsSite.h"

#include <QSqlQuery>

namespace propertytest {

// Booking B24-0001 of ADAMS, JOHN in hand of the booking module (officer
// POFFICER with every property right), its property record PROP0001 at the
// property room (containers 1, 2 and 3, the default location) received by
// PAT OFFICER, the annex cage (container C1) and the item types CASH
// (20001) and CLOTHING (20002).
class PropertySite : public inmatedetailstest::InmateDetailsSite {
protected:
    // Rows first, datasets second: the property record needs the key that location() returns, and
    // openGroup comes last because it takes the booking number from the module and looks for the
    // PROP0001 row inserted here.
    void SetUp() override
    {
        InmateDetailsSite::SetUp();
        exec(QStringLiteral("INSERT INTO CfgChoices (GroupID, CHOICEID, LongDescr, UniqueKey) VALUES "
                            "('20', '20001', 'CASH', 'CH1'), ('20', '20002', 'CLOTHING', 'CH2')"));
        room = location(QStringLiteral("PROP"), QStringLiteral("Property Room"), true);
        cage = location(QStringLiteral("CAGE"), QStringLiteral("Annex Property Cage"), false);
        // A room container's id is 100 plus its name, so container 3 has id 103. item() takes the
        // same 100 off again to get the location text, so it fits these containers only.
        for (int c = 1; c <= 3; ++c) container(room, 100 + c, QString::number(c));
        container(cage, 201, QStringLiteral("C1"));
        const QString bookingKey = store({QStringLiteral("B24-0001"), QStringLiteral("P1"), QStringLiteral("ADAMS"), QStringLiteral("JOHN"), {}});
        exec(QStringLiteral("INSERT INTO HMIPROP (BOOKNO, VORNID, PROPERTYNO, PROPERTYInt, RECOFFNAME, RECOFFNO, LOCATION, LOCATIONCODE, "
                            "LOCKEY, UNIQUEKEY) VALUES ('B24-0001', 'P1', 'PROP0001', 1, 'PAT OFFICER', 'E100', 'Property Room', "
                            "'PROP', :L, :K)"),
             {{QStringLiteral("L"), room}, {QStringLiteral("K"), GetUniqueID()}});
        TdtmHoldmark &m = module();
        m.xsHMNO = QStringLiteral("B24-0001");
        m.xsHMMNINO = QStringLiteral("P1");
        m.xsInmateFullName = QStringLiteral("ADAMS, JOHN");
        for (QString *level : {&m.xsHMAccessLevel, &m.xsAddProperty, &m.xsDeleteProperty, &m.xsReleaseProperty, &m.xsEditReleasedInmate})
            *level = QStringLiteral("FA");
        m.tblHoldmark->close();
        m.tblHoldmark->params().set(QStringLiteral("BOOKNO"), m.xsHMNO);
        m.tblHoldmark->params().set(QStringLiteral("UNIQUEKEY"), bookingKey);
        m.tblHoldmark->open();
        m.xsJailTableInUse = m.tblHoldmark;
        m.xsJailDataSourceInUse = m.tblHoldmark;
        m.TurnOnMastCFGTables();
        openGroup();
    }

    int location(const QString &code, const QString &name, bool isDefault)
    {
        exec(QStringLiteral("INSERT INTO CFGPROPL (LOCATIONCODE, LOCATION, ALLOW, ONLOC, AVAILABLE, DefaultLocation, UNIQUEKEY) "
                            "VALUES (:C, :N, 50, 0, 1, :D, :K)"),
             {{QStringLiteral("C"), code}, {QStringLiteral("N"), name}, {QStringLiteral("D"), isDefault ? 1 : 0}, {QStringLiteral("K"), GetUniqueID()}});
        // The insert gives no LOCKEY, so the key is read back by code; each code must therefore be
        // used once in a test.
        return scalar(QStringLiteral("SELECT LOCKEY FROM CFGPROPL WHERE LOCATIONCODE = :C"), {{QStringLiteral("C"), code}}).toInt();
    }
    void container(int locKey, int id, const QString &name)
    {
        exec(QStringLiteral("INSERT INTO CFGPROPC (CONTAINERID, LOCKEY, CONTAINER, AVAILABLE, UNIQUEKEY) VALUES (:I, :L, :N, 1, :K)"),
             {{QStringLiteral("I"), id}, {QStringLiteral("L"), locKey}, {QStringLiteral("N"), name}, {QStringLiteral("K"), GetUniqueID()}});
    }
    // An item of PROP0001 stored as the item window stores one; answers its key.
    QString item(int no, const QString &description, int containerId, bool cash = false, bool kept = false, bool released = false,
                 const QString &comments = {})
    {
        const QString key = GetUniqueID();
        // Cash and goods fill different columns: a cash item has a null quantity and an amount of
        // 12.50 (1250 cents), any other a quantity of 1 and a null amount. Container id 0 stands
        // for no container, with a null location and LOCKEY 0, while 101 gives location 1 in the
        // property room. Number 1 becomes PROPITEM0001.
        exec(QStringLiteral("INSERT INTO HMPITEMS (PROPITEMNO, PROPITEMInt, PROPERTYNO, BOOKNO, VORNID, GROUPID, QTY, DESCRIPTION, LOCATION, "
                            "LOCKEY, CONTAINERID, CASH, CASHAMOUNT, KeptByInmate, RELEASE, COMMENTS, UNIQUEKEY) VALUES (:NO, :N, "
                            "'PROP0001', 'B24-0001', 'P1', :G, :Q, :D, :LOC, :L, :C, :CASH, :A, :KB, :R, :CM, :K)"),
             {{QStringLiteral("NO"), QStringLiteral("PROPITEM%1").arg(no, 4, 10, QLatin1Char('0'))},
              {QStringLiteral("N"), no},
              {QStringLiteral("G"), cash ? QStringLiteral("20001") : QStringLiteral("20002")},
              {QStringLiteral("Q"), cash ? QVariant(QMetaType::fromType<int>()) : QVariant(1)},
              {QStringLiteral("D"), description},
              {QStringLiteral("LOC"), containerId ? QVariant(QString::number(containerId - 100)) : QVariant(QMetaType::fromType<QString>())},
              {QStringLiteral("L"), containerId ? room : 0},
              {QStringLiteral("C"), containerId},
              {QStringLiteral("CASH"), cash ? 1 : 0},
              {QStringLiteral("A"), cash ? QVariant::fromValue(plat::Money::fromCents(1250)) : QVariant(QMetaType::fromType<plat::Money>())},
              {QStringLiteral("KB"), kept ? 1 : 0},
              {QStringLiteral("R"), released ? 1 : 0},
              {QStringLiteral("CM"), comments.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(comments)},
              {QStringLiteral("K"), key}});
        return key;
    }
    // The booking module on PROP0001 with its items.
    void openGroup()
    {
        // Both queries are closed and reopened so that they read the tables afresh; a test that
        // adds items calls this again before it builds a screen on them. locate makes PROP0001 the
        // current record.
        TdtmHoldmark &m = module();
        m.qryProperty->close();
        m.qryProperty->params().set(QStringLiteral("BOOKNO"), m.xsHMNO);
        m.qryProperty->open();
        m.qryProperty->locate(QStringLiteral("PROPERTYNO"), QStringLiteral("PROP0001"));
        m.qryPropItems->close();
        m.qryPropItems->params().set(QStringLiteral("BookNo"), m.xsHMNO);
        m.qryPropItems->params().set(QStringLiteral("PropertyNo"), QStringLiteral("PROP0001"));
        m.qryPropItems->open();
    }
    // The record as the item window receives it.
    TPropertyGroup group() const
    {
        // The texts repeat what SetUp inserted and must change with it. The result is a copy, so a
        // test may alter one field, such as LocationId, for its own case.
        TPropertyGroup g;
        g.GroupNumber = QStringLiteral("PROP0001");
        g.BookingNumber = QStringLiteral("B24-0001");
        g.MniNumber = QStringLiteral("P1");
        g.LocationId = room;
        g.LocationCode = QStringLiteral("PROP");
        g.LocationDescription = QStringLiteral("Property Room");
        return g;
    }
    bool containerAvailable(int id)
    {
        return scalar(QStringLiteral("SELECT AVAILABLE FROM CFGPROPC WHERE CONTAINERID = :I"), {{QStringLiteral("I"), id}}).toInt() != 0;
    }
    int count(const QString &sql, const plat::ParamList &params = {}) { return scalar(sql, params).toInt(); }
    // Released items count too, as the condition names the property record alone.
    int items() { return count(QStringLiteral("SELECT COUNT(*) FROM HMPITEMS WHERE PROPERTYNO = 'PROP0001'")); }
    // Every write of `kind` to the table fails for the rows the condition (on OLD or NEW) names.
    void refuseWhere(const QString &table, const QString &kind, const QString &condition)
    {
        const QString name = QStringLiteral("Refuse_%1_%2_Where").arg(kind, table);
        // PostgreSQL needs a trigger function beside the trigger, replaced if an earlier call made
        // it; the other engine takes the RAISE in the trigger body. Both stop the write before it
        // happens with the same message, so a test can check one text on either engine.
        if (m_access.admin.engine() == plat::Engine::PostgreSQL) {
            exec(QStringLiteral("CREATE OR REPLACE FUNCTION refuse_write() RETURNS trigger LANGUAGE plpgsql AS "
                                "$$ BEGIN RAISE EXCEPTION 'row locked for audit'; END $$"));
            exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW WHEN (%4) EXECUTE FUNCTION refuse_write()")
                     .arg(name, kind, table, condition));
        } else {
            exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 WHEN %4 BEGIN SELECT RAISE(ABORT, 'row locked for audit'); END")
                     .arg(name, kind, table, condition));
        }
    }

    // Database keys of the two locations, 0 until SetUp has inserted them.
    int room = 0, cage = 0;
};

} // namespace propertytest
