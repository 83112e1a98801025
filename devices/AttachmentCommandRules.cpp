/*
 * Decides from a set of plain facts whether an attachment command can be used, answering with the
 * reason it cannot, or an empty string when it can. Adding, commenting and deleting share one
 * check for a stored record and editing permission; opening and saving depend on there being a
 * row.
 */
#include "devices/AttachmentCommandRules.h"

namespace {

QString attachmentEditingWhy(const TAttachmentFacts &f)
{
    // Tested before editing, so an unstored record gives the advice to store it first even when
    // the host has a reason of its own.
    if (!f.listOpen) return QStringLiteral("Attachments are kept with a stored record: store the record first.");
    if (!f.editing) return f.editingWhy.isEmpty() ? QStringLiteral("Attachments cannot be added or changed here.") : f.editingWhy;
    return {};
}

} // namespace

QString AttachmentRightWhy(const QString &right)
{
    return QStringLiteral("Adding and changing attachments takes the %1 right at full access (FA).").arg(right);
}

QString AttachmentCommandWhy(const TAttachmentFacts &f, TAttachmentCommand command)
{
    switch (command) {
    case TAttachmentCommand::Add: return attachmentEditingWhy(f);
    case TAttachmentCommand::Open: return f.rows ? QString() : QStringLiteral("There is no attachment to open.");
    case TAttachmentCommand::SaveAs: return f.rows ? QString() : QStringLiteral("There is no attachment to save.");
    case TAttachmentCommand::EditComments: {
        const QString why = attachmentEditingWhy(f);
        if (!why.isEmpty()) return why;
        return f.rows ? QString() : QStringLiteral("There is no attachment to comment on.");
    }
    case TAttachmentCommand::Delete: {
        const QString why = attachmentEditingWhy(f);
        if (!why.isEmpty()) return why;
        if (!f.rows) return QStringLiteral("There is no attachment to delete.");
        // Full access deletes any row, limited access just the officer's own, and every other
        // level falls to the refusal below.
        if (f.deleteLevel == salFull) return {};
        if (f.deleteLevel == salLimited)
            return f.ownRow ? QString() : QStringLiteral("At limited access (LA) to DEL_ATTACHMENTS only the attachments you added may be deleted.");
        return QStringLiteral("Deleting attachments takes the DEL_ATTACHMENTS right at full access (FA).");
    }
    // With the list closed, the shared check answers with its first sentence, so Refresh gives the
    // same advice as Add.
    case TAttachmentCommand::Refresh: return f.listOpen ? QString() : attachmentEditingWhy(f);
    }
    return {};
}
