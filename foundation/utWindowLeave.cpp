/*
 * Settles what happens to unsaved edits when a window is left. AskLeave turns the caller's facts
 * into one answer and changes no data, while PostOrDiscardOnLeave acts on a row directly, posting
 * it or cancelling it. HasPendingChanges only reads dataset state, which suits it to filling the
 * Changed fact before AskLeave runs.
 */
#include "foundation/utWindowLeave.h"

#include "platform/db/Dataset.h"
#include "foundation/utJailDateTimeLib.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"

const QString kLeaveSaveQuestion = QStringLiteral("Would you like to save your changes?");

QString LeaveDiscardQuestion(const QStringList &Missing, const QString &Question)
{
    // One missing message gives that message, a blank line, then the question; an empty list adds
    // no leading blank lines.
    const QString why = Missing.isEmpty() ? QString() : Missing.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n\r\n");
    return why + (Question.isEmpty() ? QStringLiteral("The changes cannot be saved. Discard the changes and close?") : Question);
}

TLeaveAnswer AskLeave(const TLeaveFacts &Facts)
{
    if (!Facts.Changed) return TLeaveAnswer::Close;
    plat::Prompt &prompt = plat::Prompt::current();
    // A missing value leads here even when CanSave is true, so Save is never the answer for an
    // incomplete record.
    if (!Facts.Missing.isEmpty() || !Facts.CanSave) {
        // The window is kept unless the officer drops the changes.
        const plat::Button answer = prompt.message(plat::MessageKind::Warning, LeaveDiscardQuestion(Facts.Missing, Facts.DiscardQuestion),
                                                   {plat::Button::Yes, plat::Button::No}, plat::Button::No);
        return answer == plat::Button::Yes ? TLeaveAnswer::Discard : TLeaveAnswer::Stay;
    }
    const QString question = Facts.SaveQuestion.isEmpty() ? kLeaveSaveQuestion : Facts.SaveQuestion;
    switch (prompt.message(plat::MessageKind::Confirmation, question, {plat::Button::Yes, plat::Button::No, plat::Button::Cancel},
                           plat::Button::Yes)) {
    case plat::Button::Yes: return TLeaveAnswer::Save;
    case plat::Button::No: return TLeaveAnswer::Discard;
    // Cancel and any other answer land here, so nothing is stored or dropped without a plain Yes
    // or No.
    default: return TLeaveAnswer::Stay;
    }
}

bool HasPendingChanges(std::initializer_list<const plat::Dataset *> Datasets)
{
    // Null pointers are skipped. A row in Insert counts even before a value is typed, whereas an
    // edited row must also be modified.
    for (const plat::Dataset *ds : Datasets)
        if (ds && ds->isEditing() && (ds->state() == plat::Dataset::State::Insert || ds->isModified())) return true;
    return false;
}

bool PostOrDiscardOnLeave(plat::Dataset &Row, const QString &Title, const QString &Where, const QString &NotSaved)
{
    // Runs until a return: a retry that is refused again is logged and asked about again.
    for (;;) {
        try {
            Row.post();
            return true;
        } catch (const std::exception &e) {
            const QString message = plat::Uncaught::messageOf(e);
            WriteErrorLog(QStringLiteral("N/A"), message + QStringLiteral(" / procedure : ") + Where, 0);
            const int answer = plat::Prompt::current().choose(
                plat::MessageKind::Warning, Title, plat::Uncaught::toldText(e, QStringLiteral(" / procedure: ") + Where) + NotSaved,
                {QStringLiteral("&Retry"), QStringLiteral("&Discard")});
            // Answers count from 1 in button order, so reordering the captions would swap Retry
            // and Discard.
            if (answer == 1) continue;
            if (answer == 2) {
                // This runs inside the handler, so an exception from cancel leaves the function
                // instead of asking again.
                Row.cancel();
                return true;
            }
            return false;
        }
    }
}
