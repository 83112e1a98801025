/*
 * Works out which facility a booking row is at and lends it to the booking module for a while.
 * FacilityOfBooking prefers the configured description over the row's own name; a scope object
 * writes such a pair into the module's fields, and its destructor writes the earlier pair back.
 */
#include "booking/HoldmarkFacility.h"

#include "booking/dmHoldmark.h"
#include "foundation/QvSQLDatabase.h"
#include "platform/db/Dataset.h"
#include "platform/db/Session.h"

THoldmarkFacility FacilityOfBooking(TdtmHoldmark &Module, const plat::Dataset &Row)
{
    if (!Row.isActive() || Row.isEmpty()) return {};
    THoldmarkFacility facility;
    if (const plat::Field *code = Row.findField(QStringLiteral("FACICODE"))) facility.Code = code->asString().trimmed();
    if (const plat::Field *name = Row.findField(QStringLiteral("FACILITY"))) facility.Name = name->asString().trimmed();
    if (facility.Code.isEmpty() || !Module.dbJAIL) return facility;
    const plat::Session::Rows configured = Module.dbJAIL->session().fetchAll(
        QStringLiteral("SELECT FACILITYDESC FROM CFGFACI WHERE FACILITYID = ?"), {facility.Code});
    if (!configured.rows.isEmpty()) {
        const QString name = configured.rows.at(0).value(0).toString().trimmed();
        // A blank description in the configuration does not wipe out the name taken from the row.
        if (!name.isEmpty()) facility.Name = name;
    }
    return facility;
}

THoldmarkFacilityScope::THoldmarkFacilityScope(TdtmHoldmark &Module)
    : m_module(&Module), m_before{Module.xsFacilityID, Module.xsFacilityDesc}
{
}

// The delegated constructor saves the old pair before the body overwrites it, so the two steps
// must stay in this order.
THoldmarkFacilityScope::THoldmarkFacilityScope(TdtmHoldmark &Module, const THoldmarkFacility &Facility) : THoldmarkFacilityScope(Module)
{
    Module.xsFacilityID = Facility.Code;
    Module.xsFacilityDesc = Facility.Name;
}

THoldmarkFacilityScope::~THoldmarkFacilityScope()
{
    if (!m_module) return;
    m_module->xsFacilityID = m_before.Code;
    m_module->xsFacilityDesc = m_before.Name;
}
