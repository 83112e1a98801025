/*
 * Links an event to incident reports and to the sentencing library. AddIncident posts the event,
 * gathers its facts and the inmate's into one record, hands that to the incident module and then
 * checks whether a link really exists. ViewIncident passes the keys for opening the reports, and
 * both leave a log row whether they succeed or fail. For sentence adjustments, one pair of
 * functions decides and explains the rights, and AdjustGainDays calls the library for the booking
 * in use.
 */
#include "legal/events/EventLinks.h"

#include "booking/dmHoldmark.h"
#include "booking/utHMLibraryLinks.h"
#include "foundation/FieldText.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/dmSharedINI.h"
#include "platform/db/Dataset.h"
#include "platform/seam/BusyCursor.h"
#include "platform/seam/Prompt.h"

#include <QTextDocument>

const QString TEventLinks::kAddQuestion = QStringLiteral("Add New Incident Report To Global Incidents?");
const QString TEventLinks::kViewNote = QStringLiteral("View Incident Reports");
const QString TEventLinks::kNoInmate = QStringLiteral("In order to make an Adjustment, you must first select an Inmate.");

namespace {

// A null column gives an invalid QDateTime, so a date that was never entered can be told from a
// real one.
QDateTime stampOf(const plat::Dataset &ds, const char *field)
{
    const QVariant v = ds.fieldByName(QLatin1String(field)).value();
    return v.isNull() ? QDateTime() : v.toDateTime();
}

// A null column converts to 0 and so counts as not ticked.
bool ticked(const plat::Dataset &ds, const char *field) { return ds.fieldByName(QLatin1String(field)).value().toInt() != 0; }

} // namespace

TEventLinks::TEventLinks(TdtmHoldmark &Holdmark) : FHoldmark(Holdmark) {}

QString TEventLinks::PlainText(const QString &Stored)
{
    // Text without markup is returned untouched; sending it through setHtml would run its line
    // breaks together.
    if (!Qt::mightBeRichText(Stored)) return Stored;
    QTextDocument document;
    document.setHtml(Stored);
    return document.toPlainText();
}

// The first ticked place wins in this fixed order: with both EMS and HospitalER set the answer is
// "E.M.S.".
QString TEventLinks::TreatmentPlace(bool JailHospital, bool EMS, bool HospitalER, bool MedicalClinic)
{
    if (JailHospital) return QStringLiteral("JAIL HOSPITAL");
    if (EMS) return QStringLiteral("E.M.S.");
    if (HospitalER) return QStringLiteral("HOSPITAL_ER");
    if (MedicalClinic) return QStringLiteral("MEDICAL CLINIC");
    return QStringLiteral("N/A");
}

QString TEventLinks::IncidentNarrative(const plat::Dataset &Event)
{
    const auto memo = [&Event](const char *field) { return PlainText(Event.fieldByName(QLatin1String(field)).asString()); };
    // The order here is the order in the finished narrative. A section stays in even when its
    // value is empty, so the reader sees that nothing was entered.
    const QList<std::pair<const char *, QString>> sections{
        {"INJURIES SUFFERED BY STAFF: ", memo("STAFFINJURIES")},
        {"INJURIES SUSTAINED BY THE INMATE DURING THE INCIDENT: ", memo("INMATEINJURIES")},
        {"INJURIES NOTED ON INMATE PRIOR TO USE OF FORCE: ", memo("PRIORINMATEINJURIES")},
        {"MEDICAL TREATMENT OFFERED TO INMATE: ", memo("MEDICALTREATMENTOFFERED")},
        {"WHERE WAS TREATMENT RECEIVED?: ",
         TreatmentPlace(ticked(Event, "JAILHOSPITAL"), ticked(Event, "EMS"), ticked(Event, "HOSPITAL_ER"), ticked(Event, "MEDICALCLINIC"))},
        {"TYPE OF TREATMENT INMATE RECEIVED: ", memo("MEDICALTREATMENTTYPE")},
        {"LIST MEDICAL PERSONNEL ADMINISTERING MEDICAL TREATMENT: ", memo("TREATMENTPERSONAL")},
        {"NARRATIVE JUSTIFICATION FOR THE USE OF FORCE: ", memo("USEOFFORCEJUSTIF")},
        {"ORAL INTERVIEW WITH INMATE INVOLVED: ", memo("INMATEINTERVIEW")},
        {"EVENT COMMENTS: ", memo("COMMENTS")}};
    QStringList parts;
    for (const auto &[heading, value] : sections) parts << QLatin1String(heading) + value;
    // Sections are parted by an empty line, with none after the last.
    return parts.join(QStringLiteral("\r\n\r\n"));
}

// Draws on three sources: the event row, the booking row for the inmate's name, and the module's
// own values for numbers, user and facility. qryEvent must be set, as it is dereferenced without a
// check.
TIncidentFromEvent TEventLinks::IncidentFromEvent() const
{
    const TdtmHoldmark &m = FHoldmark;
    const plat::Dataset &event = *m.qryEvent;
    const plat::Dataset *booking = m.xsJailTableInUse ? m.xsJailTableInUse.data() : m.tblHoldmark;
    // Address and description come from tblHoldmark even when another table is in use; only the
    // name follows the table in use.
    const plat::Dataset *current = m.tblHoldmark;
    TIncidentFromEvent e;
    e.EventUniqueKey = event.fieldByName(QStringLiteral("UNIQUEKEY")).asString();
    e.BookNo = m.xsHMNO;
    e.MNINo = m.xsHMMNINO;
    e.EventNo = m.xsHMEVNNO;
    e.INSIDAccessLevel = m.xsHMINSIDAccessLevel;
    e.UserName = m.xsHMUserName;
    e.InmateLName = textOf(booking, "LNAME");
    e.InmateFName = textOf(booking, "FNAME");
    e.InmateMName = textOf(booking, "MNAME");
    e.Location = textOf(&event, "LOCATION");
    e.LocationKey = textOf(&event, "FK_CFGMOVE");
    e.ReportingOfficerName = textOf(&event, "REPOFFNAME");
    e.ReportingOfficerNo = textOf(&event, "REPOFFNO");
    e.SupervisorName = textOf(&event, "SUPOFFNAME");
    e.SupervisorNo = textOf(&event, "SUPOFFNO");
    e.Address = textOf(current, "PHYSICALADDRESS");
    e.City = textOf(current, "CITY");
    e.State = textOf(current, "STATE");
    e.Zip = textOf(current, "ZIP");
    e.Phone = textOf(current, "PHONE");
    e.Race = textOf(current, "RACE");
    e.Sex = textOf(current, "SEX");
    e.Height = textOf(current, "HEIGHT");
    e.Hair = textOf(current, "HAIR");
    e.Eyes = textOf(current, "EYES");
    e.SSN = textOf(current, "SSN");
    e.FacilityID = m.xsFacilityID;
    e.FacilityName = m.xsFacilityDesc;
    e.Narrative = IncidentNarrative(event);
    // Text that is not a whole number gives 0: "180" becomes 180, while an empty field or "180
    // lbs" becomes 0.
    e.Weight = textOf(current, "WEIGHT").toInt();
    // Day and time are separate columns, so each is handed over as a stamp of its own and not
    // combined.
    e.ReportDate = stampOf(event, "REPORTDATE");
    e.ReportTime = stampOf(event, "REPORTTIME");
    e.FromDate = stampOf(event, "OCCURFROMD");
    e.FromTime = stampOf(event, "OCCURFROMT");
    e.ToDate = stampOf(event, "OCCURTOD");
    e.ToTime = stampOf(event, "OCCURTOT");
    return e;
}

bool TEventLinks::IncidentLinked() const
{
    const QString key = textOf(FHoldmark.qryEvent, "UNIQUEKEY");
    QString incidentNo;
    // Without an event key the incident module is not asked at all. The incident number it fills
    // in is not needed here.
    return !key.isEmpty() && dtmHMIncident()->CheckIfInmateEventIsLinkToAInmate(key, incidentNo);
}

void TEventLinks::Log(const QString &Note, const QString &Table, int Event, const QString &Key3)
{
    TEventRecordRules(FHoldmark).Log(Note, Table, Event, Key3);
}

bool TEventLinks::AddIncident()
{
    // The answer tells whether the event has an incident report, not whether one was just added.
    // Declining therefore still gives true for an event linked earlier.
    if (!plat::Prompt::current().confirm(kAddQuestion)) return IncidentLinked();
    TdtmHMIncident &incidents = *dtmHMIncident();
    try {
        {
            plat::BusyCursor busy;
            plat::Dataset &event = *FHoldmark.qryEvent;
            // Pending changes are posted first, so the incident is built from what the event has
            // stored.
            if (event.isEditing()) event.post();
            incidents.AddIncidentFromOutside(IncidentFromEvent());
        }
        // What the incident module answered may not be what it stored: the link is asked afresh.
        const bool linked = IncidentLinked();
        Log(QStringLiteral("Add Incident Report"), QStringLiteral("HMINCIDE"), etAdd, incidents.xsIncidentNo);
        if (FHoldmark.qryEvnPer->isActive()) RefreshDataSet(*FHoldmark.qryEvnPer);
        return linked;
    } catch (...) {
        // A failed attempt is logged as well, and the exception then goes on to the caller
        // unchanged.
        Log(QStringLiteral("Add Incident Report"), QStringLiteral("HMINCIDE"), etAdd, incidents.xsIncidentNo);
        // The incident step may have marked persons before it failed.
        if (FHoldmark.qryEvnPer->isActive()) RefreshDataSet(*FHoldmark.qryEvnPer);
        throw;
    }
}

void TEventLinks::ViewIncident()
{
    const TdtmHoldmark &m = FHoldmark;
    try {
        {
            plat::BusyCursor busy;
            dtmHMIncident()->ViewIncidentFromOutside(m.xsHMUserName, m.xsHMNO, m.xsHMMNINO, m.xsFacilityID, m.xsHMINSIDAccessLevel,
                                                     textOf(m.qryEvent, "UNIQUEKEY"), QString());
        }
        Log(kViewNote, QString(), etView);
    } catch (...) {
        // The same row as after a success, so the log shows each attempt to view and not just
        // those that worked.
        Log(kViewNote, QString(), etView);
        throw;
    }
}

bool TEventLinks::AdjustmentAllowed(const TEventFrameState &State, const QString &EditReleasedLevel, const QString &AdjustSentenceLevel)
{
    if (State.ViewMode) return false;
    const bool adjust = AdjustSentenceLevel.trimmed() == u"FA" && State.HMAccessLevel.trimmed() == u"FA";
    // A released booking needs the third right on top of the other two. With both of those at "FA"
    // and an empty EditReleasedLevel, a current booking is allowed and a released one is not.
    return State.IsRelease ? adjust && EditReleasedLevel.trimmed() == u"FA" : adjust;
}

QString TEventLinks::AdjustmentWhy(const TEventFrameState &State, const QString &EditReleasedLevel, const QString &AdjustSentenceLevel)
{
    // The reasons follow in the order of the checks above. The last one is reached only by a
    // released booking without the edit right, because the other refusals have been answered by
    // then.
    if (AdjustmentAllowed(State, EditReleasedLevel, AdjustSentenceLevel)) return {};
    if (State.ViewMode) return QStringLiteral("The booking is shown for viewing only.");
    if (State.HMAccessLevel.trimmed() != u"FA") return QStringLiteral("Adjusting a sentence takes the HOLDMARK RUN right at full access (FA).");
    if (AdjustSentenceLevel.trimmed() != u"FA") return QStringLiteral("Adjusting a sentence takes the SENTENCING ADJUST_SENTENCE right at full access (FA).");
    return QStringLiteral("Adjusting a released inmate's sentence takes the EDIT_RELEASED right at full access (FA).");
}

bool TEventLinks::AdjustGainDays()
{
    plat::BusyCursor busy;
    const plat::Dataset *booking = FHoldmark.xsJailTableInUse.data();
    // Only the table in use counts here, with no falling back to tblHoldmark, so a booking must
    // really be open and on a row.
    if (!booking || !booking->isActive() || booking->isEmpty()) {
        plat::Prompt::current().information(kNoInmate);
        return false;
    }
    // The site can name another library; the same default applies when the entry or the whole
    // settings object is absent.
    const QString library = dtmSharedINI ? dtmSharedINI->GetStringValue(QStringLiteral("Sentencing"), QStringLiteral("DLLName"),
                                                                         QStringLiteral("SentencingVersion2.dll"))
                                         : QStringLiteral("SentencingVersion2.dll");
    // The library must load and its function must be found. If either fails the answer is false,
    // with no message from here.
    if (!LoadSentencingDll(library) || !::AddAdjustment) return false;
    // Held in named strings because utf16() points into the string's own memory, which has to stay
    // alive and unchanged during the call.
    const QString bookNo = textOf(booking, "BOOKNO"), caseNo = QStringLiteral(""), user = FHoldmark.xsHMUserName;
    ::AddAdjustment(0, reinterpret_cast<const QvWideChar *>(bookNo.utf16()), reinterpret_cast<const QvWideChar *>(caseNo.utf16()),
                    reinterpret_cast<const QvWideChar *>(user.utf16()));
    // True says that the library function was called, not that an adjustment was stored.
    return true;
}
