#pragma once

#include "foundation/utThemeSupport.h"
#include "legal/incidents/faPersonType.h"
#include "legal/incidents/IncidentPersons.h"

class QPushButton;
class TdtmHMIncident;

// "Persons": one person added to the incident in work. The officer picks the
// type of person and a person of that type from its list; an inmate may be
// made the report's primary person, and a person added to an incident linked
// to an event is mirrored into it (TIncidentPersons). The inmates' list holds
// the current bookings; its own buttons add the released ones, or take them
// off again.
class TfrmPersonsSelection : public TQelThemeForm {
    Q_OBJECT
public:
    explicit TfrmPersonsSelection(TdtmHMIncident &Incident, QWidget *parent = nullptr);

    void btnOkClick();
    void btnCancelClick();
    // Escape is "&Cancel".
    void reject() override { btnCancelClick(); }

    TfraPersonType *rgTypeOfPerson;
    QPushButton *btnOk, *btnCancel;
    // The key of the person row added last.
    QString FKeyOfAddedPerson;

    // The inmate list's own buttons and their questions.
    static const QString kShowActive, kShowActiveAndReleased, kRemoveReleasedQuestion, kAddReleasedQuestion;
    // The inmate list read again, with or without the released inmates, once the officer agrees.
    void ShowInmates(bool IncludeReleased);

private:
    TdtmHMIncident &FIncident;
    TIncidentPersons FPersons;
};

// Shows the dialog over the incident in work; Key is the added person's row
// key when it closes with OK, else empty.
int ViewPersonsSelection(QString &Key);
