/*
 * Sets up the query behind a person's incident list and the data source that shows it. The
 * constructor defines the statement and its fields without opening the query; Open binds the
 * person number and reads the rows, and a further call replaces the person.
 */
#include "recordview/IncidentList.h"

#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/utDateTimeFormat.h"
#include "platform/db/DataSource.h"

// The involved persons are sought through a subquery, not a join, so an incident appears once even
// when HMINCPER names the person on several rows or the person is also its VORNID. PersonNo stands
// in three places of the statement and is bound once by name.
THMIncidentList::THMIncidentList(plat::Connection *Jail, QObject *parent) : QObject(parent)
{
    // Dates and times as the day and the time of day; HasDispln: a
    // disciplinary report names the incident's event.
    qryMainGridIncidents = newQuery(
        this, "qryMainGridIncidents", Jail,
        QStringLiteral("SELECT I.INCIDENTNO, I.UNIQUEKEY, I.VORNID, I.BOOKNO, I.PRIMARYTYPE, I.LINK_EVNTNO, I.EVNT_UNIQUEKEY, "
                       "I.FACICODE, I.FACILITY, I.INCLOCATION, I.SHORTDESC, JustTheDate(I.INCDATE) AS INCDATE, "
                       "JustTheTime(I.INCTIME) AS INCTIME, JustTheDate(I.INCDATE2) AS INCDATE2, JustTheTime(I.INCTIMETO) AS INCTIMETO, "
                       "I.REPTONDATE, I.REPORTONTIME, I.RPTCOMPDATE, I.RPTCOMPTIME, I.INCIDENTDATE, I.INMATELNAME, I.INMATEFNAME, "
                       "I.INMATEMNAME, I.INMATEALLNAME, I.REPOFFICERALLNAME, I.REPOFFNAME, I.OFFPERNO, I.REPTOFFLNAME, "
                       "I.REPTOFFFNAME, I.REPTOFFMNAME, I.COMPLETED, I.SUPAPPROVE, I.CASENO, "
                       "CASE WHEN EXISTS (SELECT 1 FROM HMDISPLN D WHERE D.LINKEVENT_UNIQUEKEY = I.EVNT_UNIQUEKEY) THEN 1 ELSE 0 END "
                       "AS HasDispln "
                       "FROM HMINCIDE I "
                       "WHERE I.INCIDENTNO IS NOT NULL AND (I.VORNID = :PersonNo OR I.INCIDENTNO IN "
                       "(SELECT P.IncidentNo FROM HMINCPER P WHERE P.PERVORNID = :PersonNo OR P.LINKINMNI = :PersonNo)) "
                       "ORDER BY I.REPTONDATE DESC, I.REPORTONTIME DESC"));
    qryMainGridIncidents->setReadOnly(true);
    // REPTONDATE, RPTCOMPDATE and INCIDENTDATE are selected as stored, so the display format is
    // what keeps a time part out of sight; INCDATE and INCDATE2 are cut in the statement already.
    for (const char *name : {"INCDATE", "INCDATE2", "REPTONDATE", "RPTCOMPDATE", "INCIDENTDATE"})
        qryMainGridIncidents->addField(QLatin1String(name), plat::DataType::DateTime).setDisplayFormat(QtDateTimeFormat(QStringLiteral("ddddd")));
    for (const char *name : {"INCTIME", "INCTIMETO", "REPORTONTIME", "RPTCOMPTIME"})
        qryMainGridIncidents->addField(QLatin1String(name), plat::DataType::DateTime).setDisplayFormat(QtDateTimeFormat(QStringLiteral("t")));
    // The CASE gives 1 or 0 for an incident, hence an integer field.
    qryMainGridIncidents->addField(QStringLiteral("HasDispln"), plat::DataType::Integer);
    qryMainGridIncidents->addField(QStringLiteral("COMPLETED"), plat::DataType::Boolean);
    dtsMainGridIncidents = new plat::DataSource(qryMainGridIncidents, this);
    dtsMainGridIncidents->setObjectName(QStringLiteral("dtsMainGridIncidents"));
}

void THMIncidentList::Open(const QString &PersonNo)
{
    ReopenWithParam(*qryMainGridIncidents, QStringLiteral("PersonNo"), PersonNo);
}
