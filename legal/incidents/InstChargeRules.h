#pragma once

#include <QString>

class TdtmHMIncident;

// The rules of the "Institutional Charges" page over the incident in work
// (tblIncide) and its charges (qryIncChrg): adding, viewing and deleting a
// charge around its record dialog, and a charge type from CFGINCHG
// (tblCFGINCHRG) filling the charge's text and penalty. Add, view and delete
// are logged before the officer decides. No widgets, so they are tested
// without a screen.
class TInstChargeRules {
public:
    explicit TInstChargeRules(TdtmHMIncident &Module);

    // A new charge row of the incident, logged; the dialog opens on it.
    void BeginAdd();
    // The add dialog closed: with OK a charge with a type is stored and one
    // without is dropped; a cancelled dialog drops the new row, so no blank
    // charge is stored later. The list is placed on the first charge of the type.
    void EndAdd(bool Accepted);
    // A charge to view and edit: false with an empty list (told); else logged.
    bool BeginEdit();
    // The edit dialog closed: OK stores the changes, Cancel drops them; the
    // list is placed on the first charge of the row's type.
    void EndEdit(bool Accepted);
    // The current charge deleted after the question (logged before it).
    // Answers whether a row was deleted.
    bool DeleteCharge();
    // A charge type chosen while the row is being edited: its description and
    // penalty overwrite what the row holds.
    void ChargeTypeChosen(const QString &ChargeCode);

    static const QString kNoneToView, kNoneToDelete;

private:
    QString IncidentNo() const;
    void ShowType(const QString &Type);

    TdtmHMIncident &FModule;
};
