/*
 * Adds a person to the event in hand: a list is opened for the person's type, its current row
 * becomes a filled person record, and that record is inserted into HMEVNPER. OpenSearch has to run
 * first, and with the same type as the calls that follow, because ChosenId and PersonFromSearch
 * read whatever row the list stands on. Officers come from the employee module's table, while
 * inmates and visitors share the booking module's qryEvntPersonSelect. The event is fixed by its
 * key at construction, but the link numbers are read from the booking module when the row is
 * written.
 */
#include "legal/events/EventPersons.h"

#include "booking/HoldmarkSupport.h"
#include "booking/dmHoldmark.h"
#include "booking/dmJailEmpMast.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/QvUniqueID.h"
#include "platform/db/Connection.h"
#include "platform/db/Params.h"
#include "platform/db/Value.h"
#include "platform/os/Clock.h"

const QString TEventPersons::kAlreadyOnList = QStringLiteral("This person is already on the list.  Please select another. \r\nONE");

namespace {

// A column the row lacks reads as empty text. The inmate and visitor queries load different
// columns into one dataset, so asking for VORNID on the visitor list gives an empty id.
QString str(const plat::Dataset &row, const char *field)
{
    const plat::Field *f = row.findField(QLatin1String(field));
    return f ? f->asString() : QString();
}

} // namespace

TEventPersons::TEventPersons(TdtmHoldmark &Holdmark, QString EventUniqueKey) : FHoldmark(Holdmark), FxsEvent_UniqueKey(std::move(EventUniqueKey)) {}

plat::Dataset &TEventPersons::OpenSearch(TPersonType Type)
{
    if (Type == TPersonType::Officer) {
        plat::Dataset &employees = *dtmJailEmpMast()->tblEmpMast;
        // The employee table belongs to its own module, so an open one is refreshed in place, and
        // CloseSearch leaves it open.
        if (employees.isActive()) employees.refresh();
        else employees.open();
        return employees;
    }
    plat::Dataset &search = *FHoldmark.qryEvntPersonSelect;
    // Closed before the SQL changes, since the previous search may have been for the other type,
    // with other columns.
    search.close();
    if (Type == TPersonType::Inmate) {
        search.setSql(QStringLiteral("SELECT BOOKNO, VORNID, FNAME, LNAME, MNAME, PHYSICALADDRESS, CITY, STATE, ZIP, PHONE, RACE, SEX, HEIGHT, "
                                     "WEIGHT, HAIR, EYES, SSN FROM HOLDMARK WHERE NAMERELEAS = 0 AND FACICODE = :FACICODE"));
        search.params().set(QStringLiteral("FACICODE"), FHoldmark.xsFacilityID.trimmed());
    } else {
        // DISTINCT covers the id and the three names together: ten visits under one spelling give
        // one row, but an id recorded under two spellings is listed twice.
        search.setSql(QStringLiteral("SELECT DISTINCT VVORNID, FNAME, LNAME, MNAME FROM HMVISIT ORDER BY LNAME"));
    }
    search.open();
    return search;
}

QString TEventPersons::ChosenId(TPersonType Type)
{
    switch (Type) {
    case TPersonType::Inmate:
        return str(*FHoldmark.qryEvntPersonSelect, "VORNID").trimmed();
    case TPersonType::Officer:
        return str(*dtmJailEmpMast()->tblEmpMast, "PERNO").trimmed();
    case TPersonType::Visitor:
        return str(*FHoldmark.qryEvntPersonSelect, "VVORNID").trimmed();
    }
    return QString();
}

TInvolvedPerson TEventPersons::PersonFromSearch(TPersonType Type)
{
    switch (Type) {
    case TPersonType::Inmate:
        return InvolvedInmate(*FHoldmark.qryEvntPersonSelect);
    case TPersonType::Officer: {
        plat::Dataset &officer = *dtmJailEmpMast()->qryEmpMast_Select;
        ReopenWithParam(officer, QStringLiteral("PERNO"), ChosenId(Type));
        // When the number finds no employee the person starts out blank, yet type "O" and the
        // number are still set, so the caller gets an id without a name.
        TInvolvedPerson p = officer.isEmpty() ? TInvolvedPerson() : InvolvedOfficer(officer);
        p.Type = QStringLiteral("O");
        p.Id = ChosenId(Type);
        officer.close();
        return p;
    }
    case TPersonType::Visitor:
        break;
    }
    return InvolvedVisitor(ChosenId(Type), true);
}

bool TEventPersons::PersonAlreadyOnList(const QString &PersonId) const
{
    return FHoldmark.dbJAIL
               ->scalar(QStringLiteral("SELECT COUNT(*) FROM HMEVNPER WHERE EVNT_UNIQUEKEY = :EVNT_UNIQUEKEY AND PERVORNID = :PERVORNID"),
                        {{QStringLiteral("EVNT_UNIQUEKEY"), FxsEvent_UniqueKey}, {QStringLiteral("PERVORNID"), PersonId.trimmed()}})
               .toInt() > 0;
}

bool TEventPersons::AddSelectedPerson(const TInvolvedPerson &Person)
{
    TdtmHoldmark &m = FHoldmark;
    {
        plat::Transaction transaction(*m.dbJAIL);
        // The event's row is held before the duplicate test, so two users adding the same person
        // take turns and the second one finds the first one's row.
        plat::holdRows(m.dbJAIL->session(), QStringLiteral("HMEVENT"), QStringLiteral("UNIQUEKEY"), FxsEvent_UniqueKey);
        if (PersonAlreadyOnList(Person.Id)) return false;
        const QDateTime now = plat::Clock::current().now();
        plat::ParamList row;
        BindInvolvedPerson(row, Person);
        if (!Person.IsInmate()) row.set(QStringLiteral("SSN"), QVariant(QMetaType::fromType<QString>()));
        if (Person.IsOfficer()) {
            for (const char *field : {"HEIGHT", "HAIR", "EYES"}) row.set(QLatin1String(field), QVariant(QMetaType::fromType<QString>()));
            row.set(QStringLiteral("WEIGHT"), QVariant(QMetaType::fromType<int>()));
        }
        row.set(QStringLiteral("UNIQUEKEY"), GetUniqueID());
        // The spelling INVOVLED_BOOKNO has to match the column and the placeholder in the INSERT
        // below.
        row.set(QStringLiteral("INVOVLED_BOOKNO"), Person.IsInmate() ? QVariant(Person.BookNo) : QVariant(QMetaType::fromType<QString>()));
        row.set(QStringLiteral("EVNT_UNIQUEKEY"), FxsEvent_UniqueKey);
        row.set(QStringLiteral("LINKTOEVN"), m.xsHMEVNNO);
        row.set(QStringLiteral("LINKTOHM"), m.xsHMNO);
        row.set(QStringLiteral("LINKINMNI"), m.xsHMMNINO);
        // Both values come from one clock reading, so they cannot fall on different days: at 14:35
        // ST_DATE gets that day at 00:00 and ST_TIME the same day at 14:35.
        row.set(QStringLiteral("ST_DATE"), QDateTime(now.date(), QTime(0, 0)));
        row.set(QStringLiteral("ST_TIME"), now);
        m.dbJAIL->exec(QStringLiteral("INSERT INTO HMEVNPER (UNIQUEKEY, PERSONTYPE, PERVORNID, INVOVLED_BOOKNO, EVNT_UNIQUEKEY, LINKTOEVN, LINKTOHM, "
                                      "LINKINMNI, LNAME, FNAME, MNAME, ST_DATE, ST_TIME, ADDRESS, CITY, STATE, ZIP, PHONE, RACE, SEX, HEIGHT, "
                                      "WEIGHT, HAIR, EYES, SSN) VALUES (:UNIQUEKEY, :PERSONTYPE, :PERVORNID, :INVOVLED_BOOKNO, :EVNT_UNIQUEKEY, "
                                      ":LINKTOEVN, :LINKTOHM, :LINKINMNI, :LNAME, :FNAME, :MNAME, :ST_DATE, :ST_TIME, :ADDRESS, :CITY, :STATE, "
                                      ":ZIP, :PHONE, :RACE, :SEX, :HEIGHT, :WEIGHT, :HAIR, :EYES, :SSN)"),
                       row);
        transaction.commit();
    }
    // Read again only after the transaction's block has ended, so the list shows the committed
    // row.
    if (m.qryEvnPer->isActive()) RefreshDataSet(*m.qryEvnPer);
    return true;
}

void TEventPersons::CloseSearch() { hmsupport::closeQuietly(FHoldmark.qryEvntPersonSelect); }
