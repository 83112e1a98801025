/*
 * Decides which commands and editors of a booking are open, from the rights and booking state held
 * in m, and words the reason when one is closed. A Why method first asks its matching predicate
 * and returns an empty text when that allows the command; otherwise it repeats the conditions one
 * by one, and its last return stands for the one condition left over. A condition added to a
 * predicate therefore needs its own text in the Why method, or the last text will be shown for it.
 * The methods are const and change nothing, so they may be called in any order.
 */
#include "recordview/RecordSecurity.h"

// The base rule that several other predicates build on. A released booking needs EditReleased at
// full access on top of Module; for one not released EditReleased plays no part.
bool TRecordSecurity::RecordEditable() const
{
    if (m.ViewMode || !Full(m.Module)) return false;
    return !m.Released || Full(m.EditReleased);
}

QString TRecordSecurity::RecordEditableWhy() const
{
    if (RecordEditable()) return {};
    if (m.ViewMode) return QStringLiteral("The booking is open for viewing only.");
    if (!Full(m.Module)) return QStringLiteral("Your login may not change bookings.");
    // Reached only for a released booking whose user lacks EditReleased, since the two tests above
    // cover the other refusals.
    return QStringLiteral("Your access level does not allow changing a released inmate's booking.");
}

// Stricter than RecordEditable: once the inmate is released these editors close, even for a user
// with full EditReleased.
bool TRecordSecurity::InfoEditors() const { return !m.ViewMode && !m.Released && Full(m.Module); }

bool TRecordSecurity::JurisdictionEditors() const { return RecordEditable(); }

QString TRecordSecurity::JurisdictionCaption() const
{
    return JurisdictionEditors() ? QStringLiteral("Pick") : QStringLiteral("View");
}

bool TRecordSecurity::ChangeBookingDate() const { return InfoEditors() && Full(m.CanEditBookDate); }

// BookingGroup, SaveCommands and PrintInmateRecord use the opposite of this to hold their commands
// back until the person is added, so a change here moves those as well.
bool TRecordSecurity::AddInmateFromMNI() const
{
    if (m.ViewMode || m.Released) return false;
    return Full(m.BookInmate) && Full(m.Module) && m.InsertState;
}

QString TRecordSecurity::AddInmateFromMNIWhy() const
{
    if (AddInmateFromMNI()) return {};
    if (m.ViewMode) return QStringLiteral("The booking is open for viewing only.");
    if (m.Released) return QStringLiteral("The inmate is released already.");
    // Tested before the rights, so on an existing booking the user reads that it has its person,
    // whatever his access level.
    if (!m.InsertState) return QStringLiteral("The booking has its person already; only a new booking takes one from the MNI.");
    return QStringLiteral("Your access level does not allow booking an inmate.");
}

QString TRecordSecurity::ViewInmateMNIWhy() const
{
    if (ViewInmateMNI()) return {};
    if (!AnyButNone(m.Module)) return QStringLiteral("Your access level does not allow looking at bookings.");
    return QStringLiteral("Add the inmate from the MNI first.");
}

QString TRecordSecurity::RecordPrintsWhy() const
{
    return RecordPrints() ? QString() : QStringLiteral("Your access level does not allow looking at bookings.");
}

QString TRecordSecurity::ScreeningPrintsWhy() const
{
    if (ScreeningPrints()) return {};
    if (!RecordPrints()) return RecordPrintsWhy();
    return QStringLiteral("Your access level does not allow viewing medical screenings.");
}

QString TRecordSecurity::PrintInmateRecordWhy() const
{
    if (PrintInmateRecord()) return {};
    if (!AnyButNone(m.Module)) return RecordPrintsWhy();
    return QStringLiteral("Add the inmate from the MNI first.");
}

// The refusals shared by commands that need an open booking, full Module and one further right;
// Denied is the text for that further right. An empty result means none of these four applies, and
// a caller with more conditions then gives its own reason.
QString TRecordSecurity::ChangeWhy(const QString &Right, const QString &Denied) const
{
    if (m.ViewMode) return QStringLiteral("The booking is open for viewing only.");
    if (m.Released) return QStringLiteral("The inmate is released already.");
    if (!Full(m.Module)) return QStringLiteral("Your login may not change bookings.");
    if (!Full(Right)) return Denied;
    return {};
}

QString TRecordSecurity::AssignCellWhy() const
{
    return AssignCell() ? QString() : ChangeWhy(m.CellAssignments, QStringLiteral("Your access level does not allow assigning cells."));
}

QString TRecordSecurity::ReserveCellWhy() const
{
    return ReserveCell() ? QString() : ChangeWhy(m.ReserveCell, QStringLiteral("Your access level does not allow reserving cells."));
}

QString TRecordSecurity::UnreserveCellWhy() const
{
    return UnreserveCell() ? QString()
                           : ChangeWhy(m.UnreserveCell, QStringLiteral("Your access level does not allow cancelling cell reservations."));
}

QString TRecordSecurity::TransferToFacilityWhy() const
{
    if (TransferToFacility()) return {};
    // With full rights and Facilities at 1, ChangeWhy finds nothing to object to and returns an
    // empty text, so the count of facilities is the cause that remains.
    const QString why = ChangeWhy(m.TransferInmate, QStringLiteral("Your access level does not allow transferring inmates."));
    return why.isEmpty() ? QStringLiteral("The agency has no other facility.") : why;
}

// A released booking follows RecordEditable. One not released is open unless it still waits for
// its person, and the Module right is not looked at on that path.
bool TRecordSecurity::BookingGroup() const
{
    if (m.ViewMode) return false;
    if (m.Released) return RecordEditable();
    return !AddInmateFromMNI();
}

bool TRecordSecurity::PublicRecordLabel() const
{
    if (!BookingGroup()) return false;
    // Module is tested here because BookingGroup does not test it for a booking that is not
    // released.
    return Full(m.Module) && Full(m.MakeRecordPublic);
}

// Stays open on a released booking for a user with full EditReleased, as RecordEditable allows it,
// whereas EnableKeepFrom closes at release. Both need rows in the list.
bool TRecordSecurity::KeepFromComments() const
{
    return RecordEditable() && Full(m.EditKeepFrom) && m.KeepFromRows;
}

bool TRecordSecurity::EnableKeepFrom() const { return Full(m.EnableKeepFrom) && !m.Released && !m.ViewMode && m.KeepFromRows; }

bool TRecordSecurity::ClassificationGroups() const { return RecordEditable() && Full(m.Classification); }

// Viewing mode gives no answer at all, which a caller can tell apart from a plain false. Otherwise
// the result is the right itself, with EditReleased needed as well after release.
std::optional<bool> TRecordSecurity::ClassificationInterview() const
{
    if (m.ViewMode) return std::nullopt;
    return Full(m.ViewAssessment) && (!m.Released || Full(m.EditReleased));
}

std::optional<bool> TRecordSecurity::SuicideTest() const
{
    if (m.ViewMode) return std::nullopt;
    return Full(m.SuicideTest) && (!m.Released || Full(m.EditReleased));
}

QString TRecordSecurity::ClassificationInterviewWhy() const
{
    // value_or(false) treats the missing answer of viewing mode as a refusal, and the next test
    // then gives its reason.
    if (ClassificationInterview().value_or(false)) return {};
    if (m.ViewMode) return QStringLiteral("The booking is open for viewing only.");
    if (!Full(m.ViewAssessment)) return QStringLiteral("Classification interviews take the VIEW_ASSESSMENT right at full access (FA).");
    return QStringLiteral("Your access level does not allow changing a released inmate's booking.");
}

QString TRecordSecurity::SuicideTestWhy() const
{
    if (SuicideTest().value_or(false)) return {};
    if (m.ViewMode) return QStringLiteral("The booking is open for viewing only.");
    if (!Full(m.SuicideTest)) return QStringLiteral("The suicide screening takes the SUICIDE_TEST right at full access (FA).");
    return QStringLiteral("Your access level does not allow changing a released inmate's booking.");
}

// Needs both Release and Module at full access. It can stay true after the release, so that a user
// with full EditReleased may still correct the details; ReleaseButton adds the test that ends the
// release command itself.
bool TRecordSecurity::ReleaseInformation() const
{
    if (m.ViewMode || !Full(m.Release) || !Full(m.Module)) return false;
    return !m.Released || Full(m.EditReleased);
}

QString TRecordSecurity::ReleaseInformationWhy() const
{
    if (ReleaseInformation()) return {};
    if (m.ViewMode) return QStringLiteral("The booking is open for viewing only.");
    if (!Full(m.Release) || !Full(m.Module)) return QStringLiteral("Your access level does not allow changing release information.");
    return QStringLiteral("Your access level does not allow changing a released inmate's booking.");
}

bool TRecordSecurity::ReleaseButton() const { return ReleaseInformation() && !m.Released; }

QString TRecordSecurity::ReleaseButtonWhy() const
{
    if (ReleaseButton()) return {};
    if (m.ViewMode) return QStringLiteral("The booking is open for viewing only.");
    // Comes before the rights text because a released booking refuses the button even to a user
    // who may still edit its release information.
    if (m.Released) return QStringLiteral("The inmate is released already.");
    return QStringLiteral("Your access level does not allow releasing an inmate.");
}

QString TRecordSecurity::ChangeBookingDateWhy() const
{
    if (ChangeBookingDate()) return {};
    if (m.ViewMode) return QStringLiteral("The booking is open for viewing only.");
    if (m.Released) return QStringLiteral("A released booking keeps its booking date.");
    return QStringLiteral("Your access level does not allow changing the booking date.");
}

// Four conditions together: a change pending, full Module, no person still to be added, and not in
// insert mode.
bool TRecordSecurity::SaveCommands() const
{
    // A new booking without its person cannot be saved from these commands.
    return m.BookingEditing && Full(m.Module) && !AddInmateFromMNI() && !m.InsertMode;
}

QString TRecordSecurity::SaveCommandsWhy() const
{
    if (SaveCommands()) return {};
    if (!Full(m.Module)) return QStringLiteral("Your login may not change bookings.");
    if (AddInmateFromMNI() || m.InsertMode) return QStringLiteral("Add the inmate from the MNI first.");
    // The earlier tests rule out the right and the missing person, so BookingEditing being false
    // is what is left.
    return QStringLiteral("Nothing has been changed.");
}

// Printing asks for less than changing: any Module level above none will do, and neither viewing
// mode nor release closes it.
bool TRecordSecurity::PrintInmateRecord() const { return AnyButNone(m.Module) && !AddInmateFromMNI(); }

bool TRecordSecurity::ScheduleVisits() const
{
    return Full(m.AddVisitors) && Full(m.Module) && !m.Released && !m.ViewMode && m.AllowVisit && m.VisitorRows;
}

QString TRecordSecurity::ScheduleVisitsWhy() const
{
    if (ScheduleVisits()) return {};
    // Rights and booking state are reported first, then the inmate's visiting permission, then the
    // empty visitor list. An inmate with visits forbidden and no visitors gets the text about the
    // permission.
    const QString why = ChangeWhy(m.AddVisitors, QStringLiteral("Your access level does not allow scheduling visits."));
    if (!why.isEmpty()) return why;
    if (!m.AllowVisit) return QStringLiteral("Visits are not allowed for this inmate (Classification tab, Specials).");
    return QStringLiteral("The inmate has no visitor on the list.");
}

QString TRecordSecurity::AddCaseWhy() const
{
    if (AddCase()) return {};
    if (m.ViewMode) return QStringLiteral("The booking is open for viewing only.");
    if (!Full(m.Module)) return QStringLiteral("Your login may not change bookings.");
    // Release alone is no refusal here; it becomes one only without full EditReleased, so the
    // shared ChangeWhy, which refuses any released booking, does not fit.
    if (m.Released && !Full(m.EditReleased)) return QStringLiteral("Your access level does not allow changing a released inmate's booking.");
    return QStringLiteral("Your access level does not allow adding cases.");
}

bool TRecordSecurity::AddSpecialRequirement() const
{
    return Full(m.AddSpecialRequirements) && Full(m.Module) && !m.Released && !m.ViewMode;
}

bool TRecordSecurity::TransferToFacility() const
{
    // The count has to reach 2 because the inmate's present facility is one of them: a count of 1
    // leaves nowhere to go.
    return m.Facilities >= 2 && Full(m.TransferInmate) && Full(m.Module) && !m.Released && !m.ViewMode;
}

bool TRecordSecurity::AssignCell() const { return !m.ViewMode && !m.Released && Full(m.CellAssignments) && Full(m.Module); }

bool TRecordSecurity::ReserveCell() const { return !m.ViewMode && !m.Released && Full(m.ReserveCell) && Full(m.Module); }

bool TRecordSecurity::UnreserveCell() const { return !m.ViewMode && !m.Released && Full(m.UnreserveCell) && Full(m.Module); }

// The check is skipped for a new booking in insert mode, for a released or viewed one, and for a
// user without full Module and Classification.
bool TRecordSecurity::RequiredFieldsChecked() const
{
    return !m.Released && !m.InsertMode && !m.ViewMode && Full(m.Module) && Full(m.Classification);
}

// Viewing mode, an empty list, a sealed case and a released booking without EditReleased refuse
// every command before the switch. After that each command needs its own right, and some also need
// a fitting state of the case.
bool TRecordSecurity::CaseCommand(TCaseCommand Command, const TCaseRow &Case) const
{
    if (m.ViewMode || !Case.Current || !Case.Viewable) return false;
    if (m.Released && !Full(m.EditReleased)) return false;
    switch (Command) {
    case TCaseCommand::Active: return Full(m.OpenCases) && !Case.Active;
    // Upper-casing makes the comparison ignore case: a State of "Close" becomes "CLOSE" and is
    // refused as closed already.
    case TCaseCommand::Close: return Full(m.CloseCases) && Case.State.toUpper() != QLatin1String("CLOSE");
    case TCaseCommand::Dismissed: return Full(m.CancelCases) && Case.Active && !Case.Cancel;
    // The two satisfied commands depend on the right alone, so they stay available whatever the
    // case's flags say.
    case TCaseCommand::BondSatisfied:
    case TCaseCommand::FineSatisfied: return Full(m.Classification);
    case TCaseCommand::FirstAppearanceDone: return Full(m.Classification) && Case.Active && !Case.FirstAppearanceDone;
    }
    return false;
}

QString TRecordSecurity::CaseCommandWhy(TCaseCommand Command, const TCaseRow &Case) const
{
    // The tests below follow the order in CaseCommand, so the text names the first condition that
    // failed there. Keep the two in step.
    if (CaseCommand(Command, Case)) return {};
    if (m.ViewMode) return QStringLiteral("The booking is open for viewing only.");
    if (!Case.Current) return QStringLiteral("The list has no case.");
    if (!Case.Viewable) return QStringLiteral("The case is sealed.");
    if (m.Released && !Full(m.EditReleased)) return QStringLiteral("Your access level does not allow changing a released inmate's booking.");
    const auto takes = [](const char *right) { return QStringLiteral("This takes the %1 right at full access (FA).").arg(QLatin1String(right)); };
    switch (Command) {
    case TCaseCommand::Active:
        return Full(m.OpenCases) ? QStringLiteral("The case is active already.") : takes("OPEN_CASES");
    case TCaseCommand::Close:
        return Full(m.CloseCases) ? QStringLiteral("The case is closed already.") : takes("CLOSE_CASES");
    case TCaseCommand::Dismissed:
        if (!Full(m.CancelCases)) return takes("CANCEL_CASES");
        // With the right present, an active case can only have been refused because Cancel is set;
        // an inactive one was refused for being inactive.
        return Case.Active ? QStringLiteral("The case is dismissed already.") : QStringLiteral("Only an active case is dismissed.");
    case TCaseCommand::BondSatisfied:
    // No state of the case is involved in these two, so the missing right is the only cause left.
    case TCaseCommand::FineSatisfied: return takes("JAILCLASSI RUN");
    case TCaseCommand::FirstAppearanceDone:
        if (!Full(m.Classification)) return takes("JAILCLASSI RUN");
        return Case.Active ? QStringLiteral("The first appearance is done already.") : QStringLiteral("Only an active case has its first appearance.");
    }
    return {};
}

// Mirrors DisallowVisitor with the Allowed flag turned round, so at most one of the two is open
// for a visitor. Any AllowDisallow level above none is enough, and a visitor who is visiting now
// can be changed by neither.
bool TRecordSecurity::AllowVisitor(const TVisitorRow &Visitor) const
{
    return Visitor.Current && !Visitor.Visiting && !Visitor.Allowed && AnyButNone(m.AllowDisallow) && !m.Released && !m.ViewMode;
}

bool TRecordSecurity::DisallowVisitor(const TVisitorRow &Visitor) const
{
    return Visitor.Current && !Visitor.Visiting && Visitor.Allowed && AnyButNone(m.AllowDisallow) && !m.Released && !m.ViewMode;
}

// The refusals that allowing and disallowing share. An empty result leaves the Allowed flag as the
// cause, which each caller words for its own direction.
QString TRecordSecurity::VisitorChangeWhy(const TVisitorRow &Visitor) const
{
    if (m.ViewMode) return QStringLiteral("The booking is open for viewing only.");
    if (m.Released) return QStringLiteral("The inmate is released already.");
    if (!AnyButNone(m.AllowDisallow)) return QStringLiteral("Your access level does not allow allowing or disallowing visitors.");
    if (!Visitor.Current) return QStringLiteral("The list has no visitor.");
    if (Visitor.Visiting) return QStringLiteral("The visitor is visiting now.");
    return {};
}

QString TRecordSecurity::AllowVisitorWhy(const TVisitorRow &Visitor) const
{
    if (AllowVisitor(Visitor)) return {};
    const QString why = VisitorChangeWhy(Visitor);
    return why.isEmpty() ? QStringLiteral("The visitor is allowed already.") : why;
}

QString TRecordSecurity::DisallowVisitorWhy(const TVisitorRow &Visitor) const
{
    if (DisallowVisitor(Visitor)) return {};
    const QString why = VisitorChangeWhy(Visitor);
    return why.isEmpty() ? QStringLiteral("The visitor is disallowed already.") : why;
}

QString TRecordSecurity::AddVisitRestrictionWhy() const
{
    if (AddVisitRestriction()) return {};
    // Module is passed as the further right too, so ChangeWhy's last test repeats the one before
    // it and the empty Denied text is never used. The choice between two rights does not fit its
    // single Right parameter and is answered on the next line.
    const QString why = ChangeWhy(m.Module, QString());
    return why.isEmpty() ? QStringLiteral("Your access level does not allow restricting visits.") : why;
}

QString TRecordSecurity::ChangeVisitRestrictionWhy(bool ActiveRestrictionCurrent) const
{
    if (ChangeVisitRestriction(ActiveRestrictionCurrent)) return {};
    // Whatever blocks adding a restriction blocks changing one as well, so that reason comes
    // first; the selected row is blamed only when adding would be allowed.
    if (!AddVisitRestriction()) return AddVisitRestrictionWhy();
    return QStringLiteral("Only an active restriction may be changed: choose one in the list.");
}

bool TRecordSecurity::AddVisitRestriction() const
{
    // Either Classification or EditRestriction at full access is enough, but Module is needed with
    // both.
    return !m.Released && !m.ViewMode && Full(m.Module) && (Full(m.Classification) || Full(m.EditRestriction));
}

bool TRecordSecurity::ChangeVisitRestriction(bool ActiveRestrictionCurrent) const
{
    return ActiveRestrictionCurrent && AddVisitRestriction();
}
