#pragma once

#include <QString>
#include <QVariant>

class TInmateRecord;

// The fields of the booking row that carry rules of their own in the inmate
// record window: the age class against the date of birth, the officers named
// with their personnel numbers, work release and its type, the public-record
// mark, the code look-ups with their descriptions and the mug-shot type. Each
// writes the booking row in use; the age class and the public-record mark
// post it at once. Nothing is written on a record that may not change.
class TBookingFields {
public:
    explicit TBookingFields(TInmateRecord &Record) : FRecord(Record) {}

    // The person is a juvenile by the date of birth (none: not a juvenile).
    bool JuvenileByBirth() const;
    // The user chose an age class through a box: the Adult box (AdultBox) or
    // the Juvenile box, taking the state Checked. A choice against the date
    // of birth is asked about; No keeps the class the date gives. Both
    // columns are written and the row posted. False when nothing was written.
    bool AgeClassChosen(bool AdultBox, bool Checked);
    // An officer chosen in a look-up: the name column takes the name, the
    // number column the officer's personnel number (empty with no name).
    void OfficerChosen(const QString &NameField, const QString &NumberField, const QString &Name, const QString &PerNo);
    // "Work Release?" changed: cleared, the type goes too.
    void WorkReleaseChanged(bool Checked);
    // The public-record mark turned over and posted.
    bool TogglePublicRecord();
    // A code chosen (empty: cleared): its description beside it.
    void ClassCodeChosen(const QString &Code);
    void InmateStatusChosen(const QString &Code);
    // The colour of the work-release type (invalid when none).
    QVariant WorkReleaseColor(const QString &Type) const;
    // The person's newest picture of the type into the booking; false when the
    // person index has none (the type shown goes back to what it was).
    bool MugTypeChosen(const QString &Code, const QString &Text);

    // The warning labels of the header are shown at all (GUI / ShowWarningLabels).
    static bool ShowWarningLabels();

private:
    bool Editable() const;
    TInmateRecord &FRecord;
};
