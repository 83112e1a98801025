/*
 * Runs the visitor and visit restriction commands of the record on the datasets of its booking
 * module. Allow, disallow and schedule work on the current row of qryVisit, the restriction
 * commands on the current row of qryHMVisitRestrictionLog, so the list cursor decides what a
 * command touches. A command goes on only when its security rule agrees, and a refusal by the rule
 * is silent. The restriction commands hand TVisitRestrictions a callback made by Logged, which
 * writes the log row once the restriction's key is known.
 */
#include "recordview/VisitorCommands.h"

#include "booking/dmHoldmark.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/dmAccess.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/seam/Prompt.h"
#include "recordview/InmateRecord.h"

namespace {

const QString kNoRecords = QStringLiteral("There are no records available to view.");
const QString kRestrictionTable = QStringLiteral("HMVisitRestrictionLog");

// A null, closed or empty list counts as having no row. The restriction log is tested with it too.
bool hasVisitorRow(const plat::Dataset *list) { return list && list->isActive() && !list->isEmpty(); }

} // namespace

const QString TRecordVisitorCommands::BannedVisitorWarning =
    QStringLiteral("This person is banned from visiting anyone in the Jail and cannot be scheduled for a visit.");
const QString TRecordVisitorCommands::DisallowedVisitorWarning =
    QStringLiteral("This person has been disallowed from visiting this Inmate and cannot be schedule for a visit.");

// Module() is dereferenced here, so its connection and restriction log must exist before this
// object is built.
TRecordVisitorCommands::TRecordVisitorCommands(TInmateRecord &Record, TVisitRestrictionDialogs Dialogs)
    : FRecord(Record),
      FRestrictions(std::make_unique<TVisitRestrictions>(*Record.Module().dbJAIL, *Record.Module().qryHMVisitRestrictionLog,
                                                         std::move(Dialogs)))
{
}

TRecordVisitorCommands::~TRecordVisitorCommands() = default;

TVisitorRow TRecordVisitorCommands::CurrentVisitor() const
{
    const plat::Dataset *visitors = FRecord.Module().qryVisit;
    TVisitorRow row;
    // A row being edited does not count as current. Visiting and Allowed then keep their defaults,
    // and the security rules get a row without Current.
    row.Current = hasVisitorRow(visitors) && !visitors->isEditing();
    if (!row.Current) return row;
    row.Visiting = visitors->fieldByName(QStringLiteral("ACTIVE")).asBoolean();
    row.Allowed = visitors->fieldByName(QStringLiteral("ALLOWED")).asBoolean();
    return row;
}

bool TRecordVisitorCommands::ActiveRestrictionCurrent() const
{
    const plat::Dataset *log = FRecord.Module().qryHMVisitRestrictionLog;
    // Status 0 is the active state. The row test comes first, so the field is not read from an
    // empty list.
    return hasVisitorRow(log) && log->fieldByName(QStringLiteral("Status")).asInteger() == 0;
}

QString TRecordVisitorCommands::OfficerPerNo() const
{
    // Without the access module the number is empty, and the restriction commands go on with it.
    return dtmAccess ? dtmAccess->GetLoginPERNO(FRecord.Module().xsHMUserName) : QString();
}

void TRecordVisitorCommands::AllowVisitor()
{
    // Tested before the security rule, so that an empty list gets a message and not the rule's
    // silent refusal.
    if (!hasVisitorRow(FRecord.Module().qryVisit)) {
        plat::Prompt::current().information(kNoRecords);
        return;
    }
    if (!FRecord.Security().AllowVisitor(CurrentVisitor())) return;
    // 0 allows the visitor, 1 disallows him.
    FRecord.Module().AllowOrDisallowVisitor(0);
}

void TRecordVisitorCommands::DisallowVisitor()
{
    if (!hasVisitorRow(FRecord.Module().qryVisit)) {
        plat::Prompt::current().information(kNoRecords);
        return;
    }
    if (!FRecord.Security().DisallowVisitor(CurrentVisitor())) return;
    FRecord.Module().AllowOrDisallowVisitor(1);
}

void TRecordVisitorCommands::ScheduleVisits()
{
    if (!FRecord.Security().ScheduleVisits()) return;
    TdtmHoldmark &m = FRecord.Module();
    plat::Dataset &visitors = *m.qryVisit;
    if (!hasVisitorRow(&visitors)) return;
    plat::Prompt &prompt = plat::Prompt::current();
    // The ban belongs to the person (VVORNID), ALLOWED to this list row. A visitor with both is
    // told only of the ban.
    if (m.VisitorIsBanned(visitors.fieldByName(QStringLiteral("VVORNID")).asString())) {
        prompt.warning(BannedVisitorWarning);
        return;
    }
    if (!visitors.fieldByName(QStringLiteral("ALLOWED")).asBoolean()) {
        prompt.warning(DisallowedVisitorWarning);
        return;
    }
    // Taken before the window opens, because the refresh below can leave the list on another row.
    const QString key = visitors.fieldByName(QStringLiteral("UNIQUEKEY")).asString();
    if (ShowScheduledVisits) ShowScheduledVisits(key, false);
    // The next scheduled visit shown in the list may have changed; the list stays on the visitor.
    RefreshDataSet(visitors);
    if (visitors.fieldByName(QStringLiteral("UNIQUEKEY")).asString() != key) visitors.locate(QStringLiteral("UNIQUEKEY"), key);
}

// The booking and inmate numbers are read now and copied into the callback, so the log row names
// the booking in view when the command began. The module is held by reference and must outlive the
// callback.
TRestrictionWork TRecordVisitorCommands::Logged(const QString &Note, int Event) const
{
    TdtmHoldmark &m = FRecord.Module();
    const QString bookNo = FRecord.Value(QStringLiteral("BOOKNO")).toString();
    const QString inmateNo = FRecord.Value(QStringLiteral("VORNID")).toString();
    return [&m, bookNo, inmateNo, Note, Event](const QString &key) {
        m.WriteHoldmarkTransLogInTransaction(bookNo, inmateNo, key, Note, kRestrictionTable, TqvTransEventType(Event));
        return true;
    };
}

bool TRecordVisitorCommands::AddVisitRestriction()
{
    if (!FRecord.Security().AddVisitRestriction()) return false;
    TdtmHoldmark &m = FRecord.Module();
    plat::Prompt &prompt = plat::Prompt::current();
    const QString activeVisitors =
        QStringLiteral("The inmate has active visitors.  Visits cannot be restricted while an inmate has active visitors");
    // Asked before the dialog opens, so the officer does not fill in a restriction that cannot be
    // added.
    if (m.InmateVisitorsAreCurrentlyVisiting(m.xsHMNO)) {
        prompt.information(activeVisitors);
        return false;
    }
    const TRestrictionWork log = Logged(QStringLiteral("Add Visit Restriction"), etAdd);
    bool visiting = false;
    // The callback repeats the visitor check against HMVISIT and answers false, without a log row,
    // when a visit has begun. It only sets a flag; the message waits until AddVisitRestriction has
    // returned, so no prompt is open inside the callback.
    const int added = FRestrictions->AddVisitRestriction(*m.tblHoldmark, OfficerPerNo(), [&](const QString &key) {
        // A visitor checked in while the dialog was open.
        if (m.dbJAIL->scalar(QStringLiteral("SELECT COUNT(*) FROM HMVISIT WHERE INM_BOOKNO = :B AND ACTIVE = 1"), {{QStringLiteral("B"), m.xsHMNO}})
                .toInt() > 0) {
            visiting = true;
            return false;
        }
        return log(key);
    });
    if (visiting) prompt.information(activeVisitors);
    return added != 0;
}

bool TRecordVisitorCommands::EditVisitRestriction()
{
    // The rule is told whether the log stands on an active restriction; cancelling asks the same
    // question.
    if (!FRecord.Security().ChangeVisitRestriction(ActiveRestrictionCurrent())) return false;
    return FRestrictions->EditVisitRestriction(Logged(QStringLiteral("Edit Visit Restriction"), etUpdate)) != 0;
}

bool TRecordVisitorCommands::CancelVisitRestriction()
{
    if (!FRecord.Security().ChangeVisitRestriction(ActiveRestrictionCurrent())) return false;
    TdtmHoldmark &m = FRecord.Module();
    return FRestrictions->CancelVisitRestriction(*m.tblHoldmark, OfficerPerNo(), Logged(QStringLiteral("Cancel Visit Restriction"), etCancel));
}
