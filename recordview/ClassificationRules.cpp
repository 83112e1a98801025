/*
 * Applies the side effects of classification check boxes to the booking row in view and builds two
 * texts, the revoke memo's opening and the embassy contact. The changes go through the one dataset
 * that the record's Booking() returns, which is put into edit only if it isn't editing already.
 * Only the inmate worker change posts the row; the group and clearance changes leave it in edit,
 * so storing them is up to the caller. The embassy text reads a separate query and leaves the
 * booking row alone.
 */
#include "recordview/ClassificationRules.h"

#include "booking/dmHoldmark.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/dmAccess.h"
#include "foundation/dmJAILCFG.h"
#include "platform/db/Dataset.h"
#include "platform/os/Clock.h"
#include "recordview/InmateRecord.h"

TClassificationRules::TClassificationRules(TInmateRecord &Record) : m_record(Record) {}

const QList<QStringList> &TClassificationRules::ExclusiveGroups()
{
    static const QList<QStringList> groups{{QStringLiteral("SPECIALSEGREGATION"), QStringLiteral("GENERALPOPULATION")},
                                           {QStringLiteral("HIGHOBSERVATION"), QStringLiteral("CLOSEOBSERVATION"),
                                            QStringLiteral("LOWOBSERVATION")}};
    return groups;
}

// Checking HIGHOBSERVATION, for example, sets CLOSEOBSERVATION and LOWOBSERVATION to false and
// leaves the SPECIALSEGREGATION pair alone. The checked column itself is not written here, and a
// field in no group changes nothing.
void TClassificationRules::CheckBoxSetGroupState(const QString &Field, bool bChecked)
{
    if (!bChecked) return;
    plat::Dataset &row = m_record.Booking();
    for (const QStringList &group : ExclusiveGroups()) {
        if (!group.contains(Field, Qt::CaseInsensitive)) continue;
        for (const QString &other : group) {
            if (other.compare(Field, Qt::CaseInsensitive) == 0) continue;
            if (!row.isEditing()) row.edit();
            row.fieldByName(other).setBoolean(false);
        }
    }
}

// When Checked is true nothing is written here, so the post happens only if the row was already in
// edit.
void TClassificationRules::InmateWorkerChanged(bool Checked)
{
    plat::Dataset &row = m_record.Booking();
    if (!Checked) {
        if (!row.isEditing()) row.edit();
        row.fieldByName(QStringLiteral("TRUSTYSTATUS")).clear();
    }
    // Stored at once; a new booking is stored with its person.
    if (row.state() == plat::Dataset::State::Edit) m_record.PostBooking();
}

QString TClassificationRules::RevokeMemoPreset() const
{
    const QString login = m_record.Module().xsHMUserName;
    // Without the access module the login stands in for the long name and the parentheses stay
    // empty.
    const QString name = dtmAccess ? dtmAccess->GetUserLongName(login, false) : login;
    const QString perNo = dtmAccess ? dtmAccess->GetLoginPERNO(login) : QString();
    return QStringLiteral("Inmate clearance status removed by: ") + name + QStringLiteral(" (") + perNo + QStringLiteral(")");
}

void TClassificationRules::InmateWorkerClearedChanged(bool Checked,
                                                      const std::function<std::optional<QString>(const QString &Preset)> &AskReason)
{
    plat::Dataset &row = m_record.Booking();
    const QString preset = RevokeMemoPreset();
    if (!row.isEditing()) row.edit();
    if (Checked) {
        row.fieldByName(QStringLiteral("ClearForWorkProgramTimeStamp")).setDateTime(plat::Clock::current().now());
        return;
    }
    const std::optional<QString> reason = AskReason ? AskReason(preset) : std::nullopt;
    // Only a missing value counts as cancelled; an empty reason still revokes. Without an
    // AskReason callback the revoke is treated as cancelled too.
    if (!reason) {
        row.fieldByName(QStringLiteral("ClearForWorkProgram")).setBoolean(true);
        return;
    }
    // A released inmate left every program at the release.
    if (m_record.IsCurrent()) m_record.Module().CallProgramUnassignJMS(*reason);
    // Cleared only after the unassign call returns, so an exception from it leaves flag and stamp
    // untouched by these lines.
    row.fieldByName(QStringLiteral("ClearForWorkProgram")).setBoolean(false);
    row.fieldByName(QStringLiteral("ClearForWorkProgramTimeStamp")).clear();
}

QString TClassificationRules::EmbassyContactText() const
{
    // Without the configuration module the whole text is empty, headings included.
    if (!dtmJAILCFG) return QString();
    plat::Dataset &embassy = *dtmJAILCFG->qryGetEmbassyInfo;
    // The booking in view, not whichever row a booking list stands on.
    ReopenWithParam(embassy, QStringLiteral("BookNo"), m_record.Module().xsHMNO);
    // A country without an embassy row shows the headings with no values.
    auto text = [&embassy](const char *field) {
        return embassy.isEmpty() ? QString() : embassy.fieldByName(QLatin1String(field)).asString().trimmed();
    };
    return QStringLiteral("Embassy contact information: \r\n") + text("Country") + QStringLiteral("\r\n") + QStringLiteral("Phone: ") +
           text("PhoneNumber") + QStringLiteral("\r\n") + QStringLiteral("Email: ") + text("Email") + QStringLiteral("\r\n") +
           QStringLiteral("Fax: ") + text("FaxNumber") + QStringLiteral("\r\n") + QStringLiteral("Contact Name : ") + text("FirstName") +
           QStringLiteral(" ") + text("MiddleName") + QStringLiteral(" ") + text("LastName") + QStringLiteral("\r\n");
}
