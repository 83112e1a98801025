/*
 * Decides who may change an event's disciplinary reports and carries each change to the table and
 * the log. The rows live in the booking module's qryHMDispln, and its open, empty and editing
 * states steer the methods here. An edit starts in one of the setters, shows in Pending, and ends
 * in Save, StoreForPrint or Cancel. DeleteReport, Save and StoreForPrint write their log row in
 * the same transaction as the data, while AddReport leaves the logging to a later LogList call.
 */
#include "legal/events/DisciplinaryRules.h"

#include "booking/dmHoldmark.h"
#include "booking/dmJailGetNextNumber.h"
#include "foundation/FieldText.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/dmSharedINI.h"
#include "foundation/utTransLog.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Value.h"
#include "platform/os/Clock.h"
#include "platform/seam/Prompt.h"

const QString TDisciplinaryRules::kNoReportsToView = QStringLiteral("There are no reports to view.");
const QString TDisciplinaryRules::kNoReportsToDelete = QStringLiteral("There are no reports to delete.");
const QString TDisciplinaryRules::kDeleteQuestion = QStringLiteral("Delete selected record? Are you sure?");

TDisciplinaryRules::TDisciplinaryRules(TdtmHoldmark &Holdmark, QObject *owner) : QObject(owner), FHoldmark(Holdmark) {}

// Levels are trimmed first, so "FA " counts as "FA", but the comparison is case sensitive and "fa"
// is refused.
bool TDisciplinaryRules::CanChange(const TWarningState &s)
{
    return s.INSIDAccessLevel.trimmed() == u"FA" && s.HMAccessLevel.trimmed() == u"FA" && !s.IsRelease && !s.ViewMode;
}

namespace {
// Takes the four values from the module afresh at each call, so an answer follows the booking and
// mode set at that moment.
TWarningState disciplinaryState(const TdtmHoldmark &m)
{
    TWarningState s;
    s.HMAccessLevel = m.xsHMAccessLevel;
    s.INSIDAccessLevel = m.xsHMINSIDAccessLevel;
    s.IsRelease = m.xbIsRelease;
    s.ViewMode = m.xbViewMode;
    return s;
}
} // namespace

bool TDisciplinaryRules::CanChange() const { return CanChange(disciplinaryState(FHoldmark)); }

QString TDisciplinaryRules::CanChangeWhy() const
{
    if (CanChange()) return {};
    // The shared minor warning rule is asked first because it can name the exact obstacle. The
    // general text covers a refusal that rule has no words for, so a refused change is never left
    // without a reason.
    const QString why = TMinorWarningRules::CanSaveWhy(disciplinaryState(FHoldmark));
    return why.isEmpty() ? QStringLiteral("Changing disciplinary reports takes the HOLDMARK RUN and JAILINSID RUN rights at full access (FA).") : why;
}

QString TDisciplinaryRules::Question(int Number)
{
    // Without the settings object the wording is empty, just as when the entry is not set.
    // Otherwise 3 reads the entry "DisciplinaryCheckListQuestion3".
    if (!dtmSharedINI) return {};
    return dtmSharedINI->GetStringValue(QStringLiteral("JailIncident"), QStringLiteral("DisciplinaryCheckListQuestion%1").arg(Number), QString());
}

QString TDisciplinaryRules::ItemCaption(int Number, const QString &Wording)
{
    return QString::number(Number) + QStringLiteral(".        ") + Wording;
}

QString TDisciplinaryRules::BookingText(const char *Field) const
{
    // The table in use wins while it is set; tblHoldmark stands in otherwise. AddReport,
    // DeleteReport and LogList all take the booking's values through here.
    const plat::Dataset *booking = FHoldmark.xsJailTableInUse ? FHoldmark.xsJailTableInUse.data() : FHoldmark.tblHoldmark;
    return textOf(booking, Field);
}

// ---------------------------------------------------------------- the list

void TDisciplinaryRules::AddReport()
{
    plat::Dataset &reports = *FHoldmark.qryHMDispln;
    // Taken once, before the attempts, so a report stored on a second try still carries the time
    // it was first asked for.
    const QDateTime now = plat::Clock::current().now();
    if (!reports.isActive()) reports.open();
    // Kept as a function because a refused attempt cancels the row together with its values, so
    // each new row must be filled again.
    const auto fill = [&] {
        const auto set = [&reports](const char *field, const QVariant &value) { reports.fieldByName(QLatin1String(field)).setValue(value); };
        set("BOOKNO", BookingText("BOOKNO"));
        set("VORNID", BookingText("VORNID"));
        set("MNINO", BookingText("VORNID"));
        set("CELLNO", BookingText("CELLNO"));
        set("INCIDENT_DATE", QDateTime(now.date(), QTime(0, 0)));
        set("INCIDENT_TIME", QDateTime(plat::Values::timeOnlyDay(), QTime(now.time().hour(), now.time().minute(), now.time().second())));
        QString name = BookingText("LNAME") + QStringLiteral(", ") + BookingText("FNAME");
        // The blank comes only with a middle name: "DOE, JOHN A", but "DOE, JOHN" with nothing
        // trailing.
        if (const QString middle = BookingText("MNAME"); !middle.isEmpty()) name += u' ' + middle;
        set("INMATE_NAME", name);
        set("EVENTNO", textOf(FHoldmark.qryEvent, "EVENTNO"));
        set("LINKEVENT_UNIQUEKEY", textOf(FHoldmark.qryEvent, "UNIQUEKEY"));
    };
    // The database numbers the report inside this transaction; a number
    // another workstation took meanwhile is drawn again. The loop itself:
    // each refused attempt drops the row it added.
    StoreDrawingAgainWhenTaken(
        *FHoldmark.dbJAIL, kNumberAttempts,
        [&] {
            reports.append();
            fill();
            reports.post();
        },
        [&] { reports.cancel(); });
    // The number the database gave.
    reports.refresh();
}

bool TDisciplinaryRules::DeleteReport()
{
    plat::Dataset &reports = *FHoldmark.qryHMDispln;
    // Checked before the question, so nobody is asked to confirm a deletion that has no row.
    if (!reports.isActive() || reports.isEmpty()) {
        plat::Prompt::current().information(kNoReportsToDelete);
        return false;
    }
    if (!plat::Prompt::current().confirm(kDeleteQuestion)) return false;
    plat::Transaction transaction(*FHoldmark.dbJAIL);
    // Logged before the removal because CurrentNumber reads the report's number from the current
    // row, which is no longer this report once it is removed.
    FHoldmark.WriteHoldmarkTransLogInTransaction(BookingText("BOOKNO"), BookingText("VORNID"), CurrentNumber(),
                                                 QStringLiteral("Delete Disciplinary Record"), QStringLiteral("HMDISPLN"), etDelete);
    reports.remove();
    transaction.commit();
    return true;
}

// Event is cast to TqvTransEventType without a check, so callers must pass one of that type's
// values.
void TDisciplinaryRules::LogList(const QString &Note, int Event, const QString &Key3)
{
    FHoldmark.WriteHoldmarkTransLog(BookingText("BOOKNO"), BookingText("VORNID"), Key3, Note, QStringLiteral("HMDISPLN"),
                                    TqvTransEventType(Event));
}

// ---------------------------------------------------------------- the report window

void TDisciplinaryRules::LogReport(const QString &Note, int Event)
{
    const plat::Dataset *reports = FHoldmark.qryHMDispln;
    FHoldmark.WriteHoldmarkTransLog(textOf(reports, "BOOKNO"), textOf(reports, "EVENTNO"), CurrentNumber(), Note, QStringLiteral("HMDISPLN"),
                                    TqvTransEventType(Event));
}

bool TDisciplinaryRules::Pending() const
{
    const plat::Dataset *reports = FHoldmark.qryHMDispln;
    // The null and open checks come first, so this can be asked before the query exists or is
    // open. Save and Cancel rely on that to do nothing.
    return reports && reports->isActive() && reports->isEditing();
}

void TDisciplinaryRules::Save(const QString &Note)
{
    if (!Pending()) return;
    plat::Dataset &reports = *FHoldmark.qryHMDispln;
    plat::Transaction transaction(*FHoldmark.dbJAIL);
    FHoldmark.WriteHoldmarkTransLogInTransaction(textOf(&reports, "BOOKNO"), textOf(&reports, "EVENTNO"), CurrentNumber(), Note,
                                                 QStringLiteral("HMDISPLN"), etUpdate);
    reports.post();
    transaction.commit();
}

void TDisciplinaryRules::StoreForPrint()
{
    plat::Dataset &reports = *FHoldmark.qryHMDispln;
    // Thrown and not just shown, so the caller cannot go on to print as if a report had been
    // stored.
    if (!reports.isActive() || reports.isEmpty()) throw plat::DbError(kNoReportsToView);
    plat::Transaction transaction(*FHoldmark.dbJAIL);
    // A row already being edited keeps its pending changes and is posted with them; an untouched
    // row is put into edit mode so that there is something to post.
    if (!reports.isEditing()) reports.edit();
    reports.post();
    FHoldmark.WriteHoldmarkTransLogInTransaction(textOf(&reports, "BOOKNO"), textOf(&reports, "EVENTNO"), CurrentNumber(),
                                                 QStringLiteral("Print Completed Form (Disciplinary Report)"), QStringLiteral("HMDISPLN"),
                                                 etPrint);
    transaction.commit();
}

void TDisciplinaryRules::Cancel()
{
    if (!Pending()) return;
    // Logged while the pending row is still current, since the log keys are read from it and
    // cancelling may take that row away.
    LogReport(QStringLiteral("Cancel (Disciplinary Report)"), etCancel);
    FHoldmark.qryHMDispln->cancel();
}

void TDisciplinaryRules::Edit()
{
    plat::Dataset &reports = *FHoldmark.qryHMDispln;
    // Edit mode is entered just once, so several setters in a row gather their values in one
    // pending change.
    if (!reports.isEditing()) reports.edit();
}

void TDisciplinaryRules::SetCharge(const QString &Code, const QString &Description)
{
    // Changes only the pending row; nothing reaches the table until Save or StoreForPrint posts
    // it.
    Edit();
    FHoldmark.qryHMDispln->fieldByName(QStringLiteral("RULE_NUM")).setValue(Code);
    FHoldmark.qryHMDispln->fieldByName(QStringLiteral("RULE_CHARGE")).setValue(Description);
}

void TDisciplinaryRules::SetReportingOfficer(const QString &Name, const QString &PerNo)
{
    Edit();
    // The name decides for both columns: when it is empty both become null, even if a PerNo was
    // passed, so no number is left standing without its officer.
    FHoldmark.qryHMDispln->fieldByName(QStringLiteral("REPT_BY")).setValue(Name.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(Name));
    FHoldmark.qryHMDispln->fieldByName(QStringLiteral("REPT_BY_PERNO"))
        .setValue(Name.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(PerNo));
}

// The database fills this column when the row is stored, which is why AddReport refreshes before
// the number can be read here.
QString TDisciplinaryRules::CurrentNumber() const { return textOf(FHoldmark.qryHMDispln, "DISPLNNO"); }
