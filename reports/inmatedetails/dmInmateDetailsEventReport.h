#pragma once

#include "reports/inmatedetails/dmHMInmateDetailsBase.h"

#include <QPointer>

// The event report ("Incident Report"): the events recorded on a booking, a
// section per event in event-number order with its dates, officers and
// comments and, for an event with use of force, the use-of-force details;
// signature report key "5". The inmate record window and the events frame
// print it.
class TdtmHMInmateDetailsEventReport : public TdtmHMInmateDetailsBase {
    Q_OBJECT
public:
    explicit TdtmHMInmateDetailsEventReport(QObject *Owner = nullptr);

    // Who prints: the record window reads the events into the scratch
    // queries; the events frame prints the rows its grid shows (the booking
    // module's dtsEvent), leaving their cursor where it was.
    enum class TCaller { RecordWindow, EventsFrame };
    // Prints the events of the booking the booking data module shows. A
    // booking not found, or without events, is told and nothing is printed
    // or logged. A failure is shown as a warning.
    void PrintEventReport(TCaller Caller = TCaller::RecordWindow);

    plat::report::Report &rptEvent;
    // The events under the booking; the event whose use-of-force details
    // print, one row under each event.
    plat::report::Pipeline ppEvent, ppEvent1;
    // The use-of-force details of an event, printed under it while its
    // "Use of Force" box is ticked.
    plat::report::Report ppsubreportevents;

    // --- handlers
    void varAgencyNameGetText(QString &Text) { dblblAgencyNameGetText(Text); }
    // Whether the event's use-of-force details print.
    bool dbchkUseOfForcePrint();
    void ppdrtxEventGetRichText(QString &Text);
    // The use-of-force texts of the event printed: its STAFFINJURIES,
    // INMATEINJURIES, PRIORINMATEINJURIES, MEDICALTREATMENTTYPE,
    // TREATMENTPERSONAL, USEOFFORCEJUSTIF and INMATEINTERVIEW.
    void ppDBRichText6GetRichText(QString &Text) { UseOfForceText("ppDBRichText6GetRichText", "STAFFINJURIES", Text); }
    void ppDBRichText7GetRichText(QString &Text) { UseOfForceText("ppDBRichText7GetRichText", "INMATEINJURIES", Text); }
    void ppDBRichText8GetRichText(QString &Text) { UseOfForceText("ppDBRichText8GetRichText", "PRIORINMATEINJURIES", Text); }
    void ppDBRichText10GetRichText(QString &Text) { UseOfForceText("ppDBRichText10GetRichText", "MEDICALTREATMENTTYPE", Text); }
    void ppDBRichText11GetRichText(QString &Text) { UseOfForceText("ppDBRichText11GetRichText", "TREATMENTPERSONAL", Text); }
    void ppDBRichText12GetRichText(QString &Text) { UseOfForceText("ppDBRichText12GetRichText", "USEOFFORCEJUSTIF", Text); }
    void ppDBRichText13GetRichText(QString &Text) { UseOfForceText("ppDBRichText13GetRichText", "INMATEINTERVIEW", Text); }

private:
    void BuildLayout();
    void UseOfForceText(const char *Handler, const char *Field, QString &Text);
};

// The module of the print under way.
inline QPointer<TdtmHMInmateDetailsEventReport> dtmHMInmateDetailsEventReport;
