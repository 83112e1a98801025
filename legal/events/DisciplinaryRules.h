#pragma once

#include "legal/events/MinorWarningRules.h"

#include <QObject>
#include <QString>

class TdtmHoldmark;

// The disciplinary reports of the event in hand: the booking module's
// qryHMDispln, opened for the booking and the event by the event's detail
// window. No widgets, so the rules are tested without a screen.
//
// A report is stored as soon as it is added; the database gives it its
// number ("DSP" and the booking's next sequence) inside the storing
// transaction. Changing a report takes what adding one takes: booking and
// incident levels "FA", a current booking, not view only; anyone who may
// open the list may read and print.
class TDisciplinaryRules : public QObject {
    Q_OBJECT
public:
    explicit TDisciplinaryRules(TdtmHoldmark &Holdmark, QObject *owner = nullptr);

    // Add, delete, print from the list and change a report.
    static bool CanChange(const TWarningState &s);
    bool CanChange() const;
    // What would allow changing; empty when it is allowed.
    QString CanChangeWhy() const;

    // The site's wording of checklist items 3 and 6 (JailIncident /
    // DisciplinaryCheckListQuestion3 and 6, empty by default).
    static QString Question(int Number);
    // "3." or "6.", eight blanks and the wording.
    static QString ItemCaption(int Number, const QString &Wording);

    // --- the list
    // A new report of the booking row and the event, stored at once with the
    // incident's day and time of now; its log row ("Add Disciplinary Record")
    // follows once the report window closes.
    void AddReport();
    // Asks "Delete selected record? Are you sure?"; Yes logs and deletes.
    // False (told) when the list is empty, or when declined.
    bool DeleteReport();
    // A row of the list's log: Key1 and Key2 the booking's number and person.
    void LogList(const QString &Note, int Event, const QString &Key3 = {});

    // --- the report window
    // A row of the window's log: Key1 the report's booking, Key2 its event,
    // Key3 its number.
    void LogReport(const QString &Note, int Event);
    bool Pending() const;
    // The pending report stored with its log row (etUpdate, Note) in one
    // transaction; nothing pending: nothing written.
    void Save(const QString &Note);
    // Stores the report even unchanged (a print shows what is stored) with
    // the log row "Print Completed Form (Disciplinary Report)".
    void StoreForPrint();
    // The pending changes dropped with the log row "Cancel (Disciplinary
    // Report)"; nothing pending: nothing written.
    void Cancel();
    // A charge of the institutional charge types (code and description).
    void SetCharge(const QString &Code, const QString &Description);
    // The reporting officer chosen from the list: his number with him; an
    // empty name clears it.
    void SetReportingOfficer(const QString &Name, const QString &PerNo);

    QString CurrentNumber() const;

    static const QString kNoReportsToView, kNoReportsToDelete, kDeleteQuestion;

private:
    QString BookingText(const char *Field) const;
    void Edit();

    TdtmHoldmark &FHoldmark;
};
