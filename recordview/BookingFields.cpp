/*
 * Keeps the columns of the booking row that depend on each other in step when the user changes a
 * field. The changes go through setField, which gathers them in one open edit of the shared row.
 * The officer, work-release and code methods leave that edit open for a later post, while the age
 * class and the public-record mark post at once through postOrCancel. Descriptions and colours are
 * looked up in the jail configuration tables, which are opened when first needed.
 */
#include "recordview/BookingFields.h"

#include "booking/HoldmarkSupport.h"
#include "booking/dmHoldmark.h"
#include "foundation/dmJAILCFG.h"
#include "platform/db/Dataset.h"
#include "platform/seam/Prompt.h"
#include "recordview/InmateRecord.h"

namespace {

// Starts an edit only when none is open and does not post, so successive calls add to the same
// edit.
void setField(plat::Dataset &row, const QString &name, const QVariant &value)
{
    if (!row.isEditing()) row.edit();
    row.fieldByName(name).setValue(value);
}

// Posts the row under the booking right, or drops the change when the post
// fails (the caller shows why).
void postOrCancel(TInmateRecord &record)
{
    try {
        record.PostBooking();
    } catch (...) {
        hmsupport::cancelQuietly(&record.Booking());
        throw;
    }
}

} // namespace

bool TBookingFields::Editable() const
{
    const plat::Dataset &row = FRecord.Booking();
    return row.isActive() && !row.isEmpty() && FRecord.RecordEditable();
}

bool TBookingFields::JuvenileByBirth() const
{
    const plat::Dataset &row = FRecord.Booking();
    if (!row.isActive() || row.isEmpty()) return false;
    const plat::Field &dob = row.fieldByName(QStringLiteral("DOB"));
    // A null date is ruled out first, so CheckIfJuvenile is asked only about a date that is there.
    return !dob.isNull() && FRecord.Module().CheckIfJuvenile(dob.asDateTime());
}

bool TBookingFields::AgeClassChosen(bool AdultBox, bool Checked)
{
    if (!Editable()) return false;
    const bool juvenile = JuvenileByBirth();
    // The two boxes are opposites: the Juvenile box ticked and the Adult box cleared both give
    // adult = false.
    bool adult = AdultBox ? Checked : !Checked;
    // A choice against the date of birth is asked about; No keeps the class the date gives.
    QString question;
    if (adult && juvenile) question = AdultBox ? QStringLiteral("This person is not an adult. ") : QStringLiteral("This person is a juvenile. ");
    if (!adult && !juvenile) question = AdultBox ? QStringLiteral("This person is an adult. ") : QStringLiteral("This person is not a juvenile. ");
    // Example: the Juvenile box is ticked for an adult, so adult is false and juvenile is false,
    // and the question is asked. No sets adult to true. The columns are written after either
    // answer, so the method returns true after No as well.
    if (!question.isEmpty() &&
        !plat::Prompt::current().confirm(question + QStringLiteral("\r\n\r\nDo you still want to change the age classification?")))
        adult = !juvenile;
    plat::Dataset &row = FRecord.Booking();
    setField(row, QStringLiteral("ADULT"), adult);
    setField(row, QStringLiteral("JUVENILE"), !adult);
    postOrCancel(FRecord);
    return true;
}

// An empty Name sets both columns to null whatever PerNo holds, so no number is left without its
// name.
void TBookingFields::OfficerChosen(const QString &NameField, const QString &NumberField, const QString &Name, const QString &PerNo)
{
    if (!Editable()) return;
    plat::Dataset &row = FRecord.Booking();
    setField(row, NameField, Name.isEmpty() ? QVariant() : QVariant(Name));
    setField(row, NumberField, Name.isEmpty() ? QVariant() : QVariant(PerNo));
}

void TBookingFields::WorkReleaseChanged(bool Checked)
{
    // Ticking the box writes nothing; only clearing it empties the type.
    if (Checked || !Editable()) return;
    setField(FRecord.Booking(), QStringLiteral("WORKRELTYPE"), QVariant());
}

bool TBookingFields::TogglePublicRecord()
{
    plat::Dataset &row = FRecord.Booking();
    if (!row.isActive() || row.isEmpty()) return false;
    const bool now = row.fieldByName(QStringLiteral("PublicRecord")).asBoolean();
    setField(row, QStringLiteral("PublicRecord"), !now);
    postOrCancel(FRecord);
    return true;
}

// Writes the description only; the code column itself is not set here.
void TBookingFields::ClassCodeChosen(const QString &Code)
{
    if (!Editable()) return;
    // Stays invalid when the code is cleared or the configuration module is absent, and the column
    // is then emptied, so the description of an earlier code does not remain.
    QVariant description;
    if (!Code.isEmpty() && dtmJAILCFG) {
        plat::Dataset &codes = *dtmJAILCFG->tblCFGCLASS;
        if (!codes.isActive()) codes.open();
        description = codes.lookup(QStringLiteral("CODE"), {Code}, QStringLiteral("CLASSDESC"));
    }
    setField(FRecord.Booking(), QStringLiteral("CLASSCODEDESC"), Code.isEmpty() ? QVariant() : description);
}

// Follows the same steps as ClassCodeChosen, with the inmate-status table.
void TBookingFields::InmateStatusChosen(const QString &Code)
{
    if (!Editable()) return;
    QVariant description;
    if (!Code.isEmpty() && dtmJAILCFG) {
        plat::Dataset &statuses = *dtmJAILCFG->tblImateStatus;
        if (!statuses.isActive()) statuses.open();
        description = statuses.lookup(QStringLiteral("INMATESTATUS"), {Code}, QStringLiteral("DESCRIPTION"));
    }
    setField(FRecord.Booking(), QStringLiteral("INMATESTATUSDESC"), Code.isEmpty() ? QVariant() : description);
}

QVariant TBookingFields::WorkReleaseColor(const QString &Type) const
{
    if (Type.isEmpty() || !dtmJAILCFG) return {};
    plat::Dataset &types = *dtmJAILCFG->tblCFGWORKREL;
    if (!types.isActive()) types.open();
    return types.lookup(QStringLiteral("WORKRELTYPE"), {Type}, QStringLiteral("WORKRELCOLOR"));
}

bool TBookingFields::MugTypeChosen(const QString &Code, const QString &Text)
{
    const plat::Dataset &row = FRecord.Booking();
    if (!row.isActive() || row.isEmpty() || !Editable()) return false;
    TdtmHoldmark &m = FRecord.Module();
    return m.Synch_MUG_W_MNI(row.fieldByName(QStringLiteral("VORNID")).asString().trimmed(), Code, Text, true);
}

bool TBookingFields::ShowWarningLabels()
{
    // Without the configuration module the labels are shown, the same as the default passed to the
    // setting.
    return dtmJAILCFG ? dtmJAILCFG->ReadJailConfigBoolean(QStringLiteral("GUI"), QStringLiteral("ShowWarningLabels"), true) : true;
}
