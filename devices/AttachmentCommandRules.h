#pragma once

#include "foundation/QvUserAccessLib.h"

#include <QString>

// What the attachments frame's commands depend on, and why a command is off.
struct TAttachmentFacts {
    // The record's list is open (the record is stored and has its key).
    bool listOpen = false;
    // The host lets the officer add and change attachments; why not when it does not.
    bool editing = false;
    QString editingWhy;
    bool rows = false;
    TQvAccessLevel deleteLevel = salNone;
    // The attachment in front was added by the officer himself.
    bool ownRow = false;
};

enum class TAttachmentCommand { Add, Open, SaveAs, EditComments, Delete, Refresh };

// The reason a host gives when a right keeps attachments from being added or changed.
QString AttachmentRightWhy(const QString &right);

// Why the command cannot be used now, in the officer's words; empty when it can.
QString AttachmentCommandWhy(const TAttachmentFacts &facts, TAttachmentCommand command);
