/*
 * Adds rows for a commissary vendor, a cell hold and a bed reservation through the site's session.
 * The vendor insert and the hold stand on their own, while the reservation comes from three
 * lookups followed by two linked writes: a new HMMOVE row and an update of CFGBED that carries the
 * same move key. When a lookup finds nothing, the reservation is left out and the earlier writes
 * stay.
 */
#include "database/mksite/DemoHousing.h"

#include "foundation/QvUniqueID.h"
#include "platform/db/DbError.h"
#include "platform/os/Clock.h"

#include <QDir>
#include <QSqlQuery>

namespace parlane {

void demoHousing(OpenSite &site)
{
    plat::Session &s = *site.session;

    const QString vendorFolder = site.root + QStringLiteral("/Commissary/");
    // The folder comes before the insert, so a failure here stops the step before a row names it
    // in FILEPATH. mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(vendorFolder)) throw SiteError(QStringLiteral("Cannot make %1.").arg(vendorFolder));
    s.exec(QStringLiteral("INSERT INTO CFGVENDOR (VENDORNO, VENDORNAME, STREET, CITY, STATE, ZIP, PHONENO, EMAIL, PRIMARYVENDOR, "
                          "INTERFACETYPE, INTERFACE_DLL, ACTIVE, FILEPATH, UNIQUEKEY) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?, 1, ?, ?)"),
           {QStringLiteral("V001"), QStringLiteral("Harbor Commissary Services"), QStringLiteral("12 Dock Street"),
            QStringLiteral("Port Lakeside"), QStringLiteral("FL"), QStringLiteral("32000"), QStringLiteral("(555) 010-3100"),
            QStringLiteral("orders@harbor-commissary.example"), QStringLiteral("Synch"), QStringLiteral("libSampleVendor.so"),
            vendorFolder, GetUniqueID()});

    const QDateTime now = plat::Clock::current().now();
    s.exec(QStringLiteral("UPDATE CfgCell SET MaintenanceHold = 1, MaintenanceHoldBy = ?, MaintenanceHoldComment = ?, "
                          "MaintenanceHoldDateTime = ? WHERE FACILITYID = 'MAIN' AND CELLNO = 'B202'"),
           {QStringLiteral("OFFICER"), QStringLiteral("Broken sink"), now.addDays(-1)});

    // The first free bed of cell A102 for the first current inmate of the main
    // jail who has no cell there.
    QSqlQuery bed = s.exec(QStringLiteral("SELECT b.BEDNO, c.CELLKEY FROM CFGBED b JOIN CfgCell c ON c.CELLKEY = b.CELLKEY "
                                          "WHERE c.FACILITYID = 'MAIN' AND c.CELLNO = 'A102' AND b.AVAILABLE = 1 ORDER BY b.BEDNO"));
    // NULL is tested on its own because NULL NOT IN (...) is not true in SQL, so inmates without a
    // cell would otherwise drop out.
    QSqlQuery inmate = s.exec(QStringLiteral("SELECT BOOKNO, VORNID, UNIQUEKEY FROM HOLDMARK WHERE FACICODE = 'MAIN' "
                                             "AND (CELLKEY IS NULL OR CELLKEY NOT IN (SELECT CELLKEY FROM CfgCell WHERE CELLNO = 'A102')) "
                                             "ORDER BY BOOKNO"));
    QSqlQuery officer = s.exec(QStringLiteral("SELECT UNIQUEKEY FROM EmpMast ORDER BY PERNO"));
    if (!bed.next() || !inmate.next() || !officer.next()) return;
    const QString bookNo = inmate.value(0).toString();
    QSqlQuery last = s.exec(QStringLiteral("SELECT COALESCE(MAX(MOVEInt), 0) FROM HMMOVE WHERE BOOKNO = ?"), {bookNo});
    // COALESCE turns "no moves yet" into 0, so a first move gets 1 and the text MOV0001; after a
    // highest of 11 comes 12 and MOV0012.
    const int moveInt = last.next() ? last.value(0).toInt() + 1 : 1;
    const QString moveKey = GetUniqueID();
    // DATE holds the day at midnight, TIME the time of day on the fixed date 30 December 1899.
    s.exec(QStringLiteral("INSERT INTO HMMOVE (BOOKNO, VORNID, MOVENO, MOVEInt, DATE, TIME, DEST, MOVETYPE, COMPLETE, CANCELED, "
                          "CreatedByFKey, FACICODE, UNIQUEKEY) VALUES (?, ?, ?, ?, ?, ?, ?, 'C', 0, 0, ?, 'MAIN', ?)"),
           {bookNo, inmate.value(1), QStringLiteral("MOV%1").arg(moveInt, 4, 10, QChar(u'0')), moveInt, QDateTime(now.date(), QTime(0, 0)),
            QDateTime(QDate(1899, 12, 30), now.time()), QStringLiteral("Reserve Cell - A102"), officer.value(0), moveKey});
    s.exec(QStringLiteral("UPDATE CFGBED SET ReserveBookFKey = ?, ReserveMoveFKey = ?, ReservedByFKey = ?, ReserveDateTime = ? "
                          "WHERE BEDNO = ?"),
           {inmate.value(2), moveKey, officer.value(0), now, bed.value(0)});
}

} // namespace parlane
