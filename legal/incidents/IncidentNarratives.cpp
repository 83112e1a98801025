/*
 * Carries out the work on the narratives of one incident: adding, viewing, deleting, finishing,
 * saving and undoing, together with the questions asked on the way. The methods share the current
 * row of qryIncNar and its edit state; that state decides what may be saved or undone, and several
 * methods leave the row open for a later one to post. Changes that would contradict an approved
 * incident pass through WriteUnapproving, which puts the write and the unapproval into one
 * transaction. There the caller supplies two callbacks, one that asks and one that writes.
 * StampAndPostNarrative is the shared last step wherever the edit date and time must move.
 */
#include "legal/incidents/IncidentNarratives.h"

#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/dmAccess.h"
#include "foundation/utTransLog.h"
#include "legal/incidents/IncidentReportRules.h"
#include "legal/incidents/dmHMIncident.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Value.h"
#include "platform/os/Clock.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"

namespace {

// The full-access level, compared exactly and in this case, both for the approval right
// (xsApproveReport) and for the incident level (xsINSIDAccessLevel).
const QString kNarrativeFull = QStringLiteral("FA");

// A row being edited or added counts even if the dataset reports itself empty, so the first
// narrative is usable before it is posted.
bool hasRow(const plat::Dataset &d) { return d.isActive() && (d.isEditing() || !d.isEmpty()); }

} // namespace

const QString TIncidentNarratives::kNoneToView = QStringLiteral("There are no narratives to view.");
const QString TIncidentNarratives::kNoneToDelete = QStringLiteral("There are no narratives to delete.");
const QString TIncidentNarratives::kNotAuthorToEdit =
    QStringLiteral("A finished narrative can only be edited by its original author or by a user with supervisor rights.");
const QString TIncidentNarratives::kNotAuthorToDelete =
    QStringLiteral("A finished narrative can only be deleted by its original author or by a user with supervisor rights.");
const QString TIncidentNarratives::kApprovedQuestion =
    QStringLiteral("This report is APPROVED, Editing will require Re-approval") + QStringLiteral("\r\n") +
    QStringLiteral("Mark this report Unapproved?");
const QString TIncidentNarratives::kDeleteQuestion = QStringLiteral("Delete Selected Narrative record?");
const QString TIncidentNarratives::kSure = QStringLiteral("Are you Sure?");
const QString TIncidentNarratives::kNoType = QStringLiteral("Narrative type cannot be blank.");
const QString TIncidentNarratives::kNoOfficer = QStringLiteral("Officer Name cannot be blank.");
const QString TIncidentNarratives::kFinished = QStringLiteral("FINISHED");
const QString TIncidentNarratives::kUnfinished = QStringLiteral("UNFINISHED");

TIncidentNarratives::TIncidentNarratives(TdtmHMIncident &Module, TIncidentReportRules &Report) : FModule(Module), FReport(Report)
{
    // The default lets the class work without a window. An owner may replace it, but the
    // replacement must really take the approval back, because WriteUnapproving checks the stored
    // approval afterwards and undoes the write if it is still there.
    Unapprove = [this] { FReport.MarkIncidentApproved(false); };
}

// Ignores case and surrounding blanks, so " s " gives SUPPLEMENT. An unknown code comes back
// trimmed and in capitals, and a blank one as an empty string.
QString TIncidentNarratives::TypeName(const QString &Type)
{
    const QString t = Type.trimmed().toUpper();
    if (t == u"I") return QStringLiteral("INITIAL");
    if (t == u"S") return QStringLiteral("SUPPLEMENT");
    if (t == u"N") return QStringLiteral("INVESTIGATIVE");
    if (t == u"P") return QStringLiteral("PROBABLE CAUSE");
    return t;
}

// Prefers the number in the incident row and falls back to the module's xsIncidentNo when there is
// no such row.
QString TIncidentNarratives::IncidentNo() const
{
    const plat::Dataset &row = *FModule.tblIncide;
    return hasRow(row) ? row.fieldByName(QStringLiteral("INCIDENTNO")).asString().trimmed() : FModule.xsIncidentNo;
}

// Reads a field of the current narrative as trimmed text. Without a row it gives an empty string,
// so callers need no check of their own.
QString TIncidentNarratives::Value(const char *Field) const
{
    const plat::Dataset &row = *FModule.qryIncNar;
    return hasRow(row) ? row.fieldByName(QLatin1String(Field)).asString().trimmed() : QString();
}

void TIncidentNarratives::Log(const QString &Note, int Event)
{
    FModule.WriteJailIncidentTransLog(IncidentNo(), Value("uniquekey"), QString(), Note, QStringLiteral("HMINC_NAR"),
                                      static_cast<TqvTransEventType>(Event));
}

// The report taker's name is compared without regard to case or outer blanks, while the approval
// right must match "FA" exactly.
bool TIncidentNarratives::IsAuthorOrApprover() const
{
    return Value("reptaker").compare(FModule.xsUserName.trimmed(), Qt::CaseInsensitive) == 0 || FReport.xsApproveReport == kNarrativeFull;
}

bool TIncidentNarratives::AskUnapprove() const
{
    return plat::Prompt::current().confirm(kApprovedQuestion);
}

void TIncidentNarratives::DoUnapprove()
{
    if (Unapprove) Unapprove();
}

// Ask may run more than once and so must not change stored data; Write runs inside the
// transaction. Example: the incident is unapproved at first, so only Ask runs, but the second
// reading finds it approved. The transaction is rolled back, and the next round puts the approval
// question and then Ask again. An exception from Write skips the commit and reaches the caller.
bool TIncidentNarratives::WriteUnapproving(const std::function<bool(bool Approved)> &Ask, const std::function<void()> &Write)
{
    for (;;) {
        // Decided on the approval as stored, not as this window read it.
        const bool approved = FReport.ApprovedNow();
        if (approved && !AskUnapprove()) return false;
        if (!Ask(approved)) return false;
        plat::Transaction transaction(*FModule.dbJail);
        // The questions can stay open for a long time, so the answer counts only if the approval
        // is still what it was when they were asked.
        if (FReport.ApprovedNow() != approved) {
            // Approved or unapproved elsewhere since the question: asked afresh.
            transaction.rollback();
            continue;
        }
        Write();
        if (approved) {
            DoUnapprove();
            // The unapproval did not take effect, so the narrative's change is given up with it.
            // The list is read again because the dataset has already been through Write, whose
            // result the rollback has just undone.
            if (FReport.ApprovedNow()) {
                transaction.rollback();
                RefreshDataSet(*FModule.qryIncNar);
                return false;
            }
        }
        transaction.commit();
        return true;
    }
}

// ---------------------------------------------------------------- the page

void TIncidentNarratives::AddNarrative()
{
    plat::Dataset &narratives = *FModule.qryIncNar;
    if (!narratives.isActive()) narratives.open();
    // A pending row is posted first, which settles it before the append and lets it count in the
    // test for the first narrative.
    if (narratives.isEditing()) narratives.post();
    // Read before the append so that the new row cannot count itself: an empty list gives type
    // "I", a list with one or more rows gives "S".
    const bool first = narratives.isEmpty();
    const QDateTime now = plat::Clock::current().now();
    // Date and time go into separate fields. At 14:30 the date field gets today at midnight, and
    // the time field gets 14:30 on the fixed day that stands for a bare time.
    const QDateTime today(now.date(), QTime(0, 0));
    const QDateTime time(plat::Values::timeOnlyDay(), now.time());
    narratives.append();
    auto set = [&narratives](const char *field, const QVariant &value) { narratives.fieldByName(QLatin1String(field)).setValue(value); };
    set("incidentno", IncidentNo());
    set("reptakerperno", GetLoginPERNO(FModule.xsUserName));
    set("reptaker", FModule.xsUserName);
    set("adddate", today);
    set("editdate", today);
    set("addtime", time);
    set("edittime", time);
    set("type", first ? QStringLiteral("I") : QStringLiteral("S"));
    set("finished", false);
}

bool TIncidentNarratives::ViewNarrative()
{
    if (!HasNarrative()) {
        plat::Prompt::current().information(kNoneToView);
        return false;
    }
    Log(QStringLiteral("Edit/View Narrative"), etView);
    return true;
}

// The checks run from cheapest to most final: a row must exist, the user must be entitled, then
// come the approval question and the two delete questions. A No to any of them leaves the row
// alone.
bool TIncidentNarratives::DeleteNarrative()
{
    plat::Prompt &prompt = plat::Prompt::current();
    plat::Dataset &narratives = *FModule.qryIncNar;
    if (!HasNarrative()) {
        prompt.information(kNoneToDelete);
        return false;
    }
    if (!IsAuthorOrApprover()) {
        prompt.information(kNotAuthorToDelete);
        return false;
    }
    bool deleted = true;
    try {
        // The narrative goes with the incident's unapproval, or neither does.
        deleted = WriteUnapproving(
            [&prompt](bool) {
                return prompt.confirm(kDeleteQuestion) &&
                       prompt.message(plat::MessageKind::Warning, kSure, {plat::Button::Yes, plat::Button::No}) == plat::Button::Yes;
            },
            [&narratives] {
                if (narratives.isEditing()) narratives.cancel();
                narratives.remove();
            });
        // A refusal returns here without a refresh, since nothing was written. If the unapproval
        // failed, WriteUnapproving has already read the list again.
        if (!deleted) return false;
    } catch (...) {
        // The officer learns that the narrative is still there.
        prompt.error(plat::Uncaught::toldText(std::current_exception(), QStringLiteral(" / procedure: TfrmHMIncident.btnDelNarClick")));
        deleted = false;
    }
    // Reached after a deletion and also after an exception, so the list shows what is really
    // stored in both cases.
    RefreshDataSet(narratives);
    return deleted;
}

// ---------------------------------------------------------------- the editor

bool TIncidentNarratives::HasNarrative() const { return hasRow(*FModule.qryIncNar); }

bool TIncidentNarratives::EditEnabled() const { return FModule.xsINSIDAccessLevel == kNarrativeFull; }

bool TIncidentNarratives::SaveEnabled() const { return FModule.qryIncNar->isEditing(); }

// Narrower than SaveEnabled, which also holds for a row being added. Cancelling an added row would
// drop it altogether rather than bring back earlier text.
bool TIncidentNarratives::UndoEnabled() const { return FModule.qryIncNar->state() == plat::Dataset::State::Edit; }

QString TIncidentNarratives::EditWhy() const
{
    return EditEnabled() ? QString() : QStringLiteral("Changing narratives takes the JAILINSID RUN right at full access (FA).");
}

QString TIncidentNarratives::SaveWhy() const
{
    return SaveEnabled() ? QString() : QStringLiteral("Nothing to save: Edit Narrative opens the narrative for writing.");
}

// Follows UndoEnabled but separates two disabled cases: a new row, which has nothing stored to
// return to, and a row that is not being edited.
QString TIncidentNarratives::UndoWhy() const
{
    if (UndoEnabled()) return {};
    if (FModule.qryIncNar->state() == plat::Dataset::State::Insert)
        return QStringLiteral("A new narrative has no stored text to go back to: Close drops it.");
    return QStringLiteral("Nothing to undo: the narrative is not being edited.");
}

QString TIncidentNarratives::SpellWhy(bool EditMode)
{
    return EditMode ? QString() : QStringLiteral("Spell checking works on a narrative being edited (Edit Narrative).");
}

// Without a row the answer is false, and the field is not read.
bool TIncidentNarratives::Finished() const
{
    return HasNarrative() && FModule.qryIncNar->fieldByName(QStringLiteral("finished")).asBoolean();
}

// Gets the row ready but does not leave it open: if the narrative was finished, the change to
// unfinished is posted here. On an approved incident the unapproval goes through even when the
// narrative was already unfinished and the write has nothing to do.
bool TIncidentNarratives::CanEditNarrative()
{
    plat::Prompt &prompt = plat::Prompt::current();
    if (!IsAuthorOrApprover()) {
        prompt.information(kNotAuthorToEdit);
        return false;
    }
    // The narrative's own state as stored too: another workstation may have
    // finished or reopened it.
    plat::Dataset &narratives = *FModule.qryIncNar;
    // Skipped while the row is being edited, because it then holds changes that have not been
    // posted.
    if (!narratives.isEditing()) narratives.refreshCurrentRow();
    // Shared by the two callbacks below: the question sets it anew in each round, and the write
    // acts on the value from the last one.
    bool finished = false;
    // Unfinishing the narrative and unapproving the incident go together.
    return WriteUnapproving(
        [&](bool) {
            finished = Finished();
            return !finished || prompt.confirm(QStringLiteral("This narrative is marked Finished.") + QStringLiteral("\r\n") +
                                               QStringLiteral("Mark Unfinished?"));
        },
        [&] {
            if (!finished) return;
            if (!narratives.isEditing()) narratives.edit();
            narratives.fieldByName(QStringLiteral("finished")).setValue(false);
            StampAndPostNarrative();
        });
}

void TIncidentNarratives::MarkFinished()
{
    plat::Prompt &prompt = plat::Prompt::current();
    if (!HasNarrative()) return;
    plat::Dataset &narratives = *FModule.qryIncNar;
    // The stored state decides which way the toggle goes, so the row is read again first unless it
    // has pending changes.
    if (!narratives.isEditing()) narratives.refreshCurrentRow();
    if (Finished()) {
        if (!IsAuthorOrApprover()) {
            prompt.information(kNotAuthorToEdit);
            return;
        }
        // An approved incident keeps no unfinished narrative: it is unapproved
        // with it, after its own question.
        WriteUnapproving(
            [&prompt](bool) {
                return prompt.confirm(QStringLiteral("This narrative is marked Finished.") + QStringLiteral("\r\n") +
                                      QStringLiteral("Mark this narrative Unfinished?"));
            },
            [&] {
                if (!narratives.isEditing()) narratives.edit();
                narratives.fieldByName(QStringLiteral("finished")).setValue(false);
                // Logged before the post, because the log takes the narrative's key from the
                // current row and posting is followed by a new reading of the list.
                Log(QStringLiteral("Mark Narrative Unfinished"), etUnfinish);
                StampAndPostNarrative();
            });
        // The row was stamped and posted inside the transaction, or the officer said No; either
        // way the post at the end of the method is not for this branch.
        return;
    } else {
        // Finishing does not conflict with an approval, so this branch asks its one question and
        // writes without WriteUnapproving.
        if (!prompt.confirm(QStringLiteral("This narrative is marked Unfinished.") + QStringLiteral("\r\n") +
                            QStringLiteral("Mark this narrative Finished?")))
            return;
        if (!narratives.isEditing()) narratives.edit();
        narratives.fieldByName(QStringLiteral("finished")).setValue(true);
        Log(QStringLiteral("Mark Narrative Finished"), etFinish);
    }
    StampAndPostNarrative();
}

void TIncidentNarratives::StampAndPostNarrative()
{
    plat::Dataset &narratives = *FModule.qryIncNar;
    // Nothing is stamped unless the row is already open, so callers that change a field must call
    // edit() first.
    if (!narratives.isEditing()) return;
    const QDateTime now = plat::Clock::current().now();
    narratives.fieldByName(QStringLiteral("editdate")).setValue(QDateTime(now.date(), QTime(0, 0)));
    narratives.fieldByName(QStringLiteral("edittime")).setValue(QDateTime(plat::Values::timeOnlyDay(), now.time()));
    narratives.post();
    RefreshDataSet(narratives);
}

// Logs and stamps, then posts. The row is no longer in edit state afterwards, so further typing
// needs it opened again.
void TIncidentNarratives::SaveSoFar()
{
    Log(QStringLiteral("Save So Far Narrative"), etUpdate);
    StampAndPostNarrative();
}

void TIncidentNarratives::SaveDone()
{
    Log(QStringLiteral("Save/Done Narrative"), etUpdate);
    plat::Dataset &narratives = *FModule.qryIncNar;
    if (narratives.isEditing()) narratives.post();
}

void TIncidentNarratives::Undo()
{
    plat::Dataset &narratives = *FModule.qryIncNar;
    // Only an edit of a stored row is cancelled. A row being added is left as it is, in line with
    // UndoEnabled.
    if (narratives.state() == plat::Dataset::State::Edit) narratives.cancel();
}

// Changes the row but does not post it, so the choice is stored by the next save. A blank number,
// a closed employee table or an unknown number leaves the narrative untouched.
void TIncidentNarratives::OfficerChosen(const QString &PerNo)
{
    plat::Dataset &employees = *FModule.tblEmpMast;
    plat::Dataset &narratives = *FModule.qryIncNar;
    if (PerNo.trimmed().isEmpty() || !employees.isActive() || !employees.locate(QStringLiteral("PERNO"), QVariant(PerNo.trimmed()))) return;
    // The lookup has moved the employee table to the match, so the number and, below, the name
    // come from the same employee row.
    const QString perNo = employees.fieldByName(QStringLiteral("PERNO")).asString().trimmed();
    // The same officer again changes nothing.
    if (hasRow(narratives) && narratives.fieldByName(QStringLiteral("officerperno")).asString().trimmed() == perNo) return;
    if (!narratives.isEditing()) narratives.edit();
    narratives.fieldByName(QStringLiteral("officername")).setValue(employees.fieldByName(QStringLiteral("NAME")).asString().trimmed());
    narratives.fieldByName(QStringLiteral("officerperno")).setValue(perNo);
}

// The type is tested first, so with both blank the officer hears about the type alone. Text made
// up only of blanks counts as missing.
QString TIncidentNarratives::CloseProblem(const QString &Type, const QString &Officer)
{
    if (Type.trimmed().isEmpty()) return kNoType;
    if (Officer.trimmed().isEmpty()) return kNoOfficer;
    return {};
}
