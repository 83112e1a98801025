// The event frame's persons list: adding persons and copying the event to
// them, deleting one, a person's statement, and the list's look (each
// person's type, the event's own inmate, copies and incident take-overs).
#include "legal/events/faEvents.h"

#include "booking/dmHoldmark.h"
#include "foundation/QvMSAccess.h"
#include "foundation/utTransLog.h"
#include "legal/events/EventCopies.h"
#include "legal/events/fmEVNPerStatement.h"
#include "legal/events/fmEvnPersonsSelec.h"
#include "platform/db/Dataset.h"
#include "platform/seam/BusyCursor.h"
#include "platform/seam/Prompt.h"
#include "platform/ui/DataGrid.h"

#include <QColor>
#include <QFont>
#include <QStyle>

namespace {

const QString kNoRecords = QStringLiteral("There are no records available to view.");

// Reads a field by row number instead of from the current row, since the grid asks about rows
// other than the person in hand. The name is matched without regard to case. A field the query
// lacks gives an invalid QVariant, which reads as 0 or as empty text, so the look that depends on
// it stays away.
QVariant cellOf(const plat::Dataset &ds, int row, const QString &field)
{
    const QStringList names = ds.fieldNames();
    for (int i = 0; i < names.size(); ++i)
        if (names.at(i).compare(field, Qt::CaseInsensitive) == 0) return ds.valueAt(row, i);
    return {};
}

} // namespace

void TfraEvents::pbAddInc_PerClick()
{
    plat::Dataset &event = *FHoldmark.qryEvent;
    if (!event.isActive() || event.isEmpty()) {
        plat::Prompt::current().information(kNoRecords);
        return;
    }
    if (!EventHasMinimalInfo()) return;
    // Comes after the minimal details are confirmed and before the dialog opens, so that persons
    // are chosen for an event that has already been through the save.
    bbSaveEventClick();
    // The persons listed are those of the event this one was copied from, if any.
    const QString eventKey = FHoldmark.qryEvnPer->params().value(QStringLiteral("EVNT_UNIQUEKEY")).toString();
    ViewEventPersonsSelection(eventKey.isEmpty() ? event.fieldByName(QStringLiteral("UNIQUEKEY")).asString() : eventKey);
    FRules->Log(QStringLiteral("View Event Persons Involved"), QStringLiteral("HMEVNPER"), etView, FRules->CurrentPersonId());
    // Runs whatever the dialog answered, so a cancelled choice also saves the event and exports
    // the copies again.
    btnExptEventClick();
}

void TfraEvents::btnExptEventClick()
{
    bbSaveEventClick();
    plat::BusyCursor busy;
    TEventCopies(FHoldmark).Export();
    // PersonCell answers from FOwnerRows, so the set is read anew before the grid is told to
    // refresh. The other way round, the rows would be drawn by the old set.
    FOwnerRows = FRules->OwnerRows();
    dgrdEVNPer->refreshLook();
}

void TfraEvents::pbDelInc_PerClick()
{
    FRules->DeletePerson();
    // The deletion may have taken a row the set names, so it is rebuilt here too before the
    // refresh.
    FOwnerRows = FRules->OwnerRows();
    dgrdEVNPer->refreshLook();
}

void TfraEvents::pbIncStateClick()
{
    // The save precedes the checks, so pending changes of the event are put through even when
    // there is no person to show.
    bbSaveEventClick();
    // A statement is a person's: without a person there is none to show.
    if (!FHoldmark.qryEvent->isActive() || FHoldmark.qryEvent->isEmpty() || !FHoldmark.qryEvnPer->isActive() ||
        FHoldmark.qryEvnPer->isEmpty()) {
        plat::Prompt::current().information(kNoRecords);
        return;
    }
    ViewPersonStatement();
    FRules->Log(QStringLiteral("View Event Person Statement"), QStringLiteral("HMEVNPER"), etView, FRules->CurrentPersonId());
    dgrdEVNPer->refreshLook();
}

// Gives the look of one cell, or nullopt where this method has nothing of its own to say for that
// role. It works from the row's data and FOwnerRows alone and changes nothing.
std::optional<QVariant> TfraEvents::PersonCell(int Row, const QString &Field, int Role)
{
    const plat::Dataset &persons = *FHoldmark.qryEvnPer;
    if (!persons.isActive() || Row < 0 || Row >= persons.rowCountForView()) return std::nullopt;
    const bool owner = FOwnerRows.contains(cellOf(persons, Row, QStringLiteral("UNIQUEKEY")).toString());
    const bool entryDate = Field.compare(u"ST_DATE", Qt::CaseInsensitive) == 0;
    if (Field.compare(u"INCDNT_GENERATED", Qt::CaseInsensitive) == 0 && (Role == Qt::DecorationRole || Role == Qt::ToolTipRole)) {
        const bool incident = cellOf(persons, Row, QStringLiteral("INCDNT_GENERATED")).toInt() > 0;
        const bool copied = cellOf(persons, Row, QStringLiteral("EVNT_GENERATED")).toInt() > 0;
        // An empty value, not nullopt: the column is answered here, with neither icon nor hint.
        if (!incident && !copied) return QVariant();
        if (Role == Qt::ToolTipRole)
            return incident ? QStringLiteral("Taken over by an incident report") : QStringLiteral("The person's copy of the event was made");
        // An incident outranks a copy: with both counts at 1 the row shows the incident's icon and
        // hint.
        return style()->standardIcon(incident ? QStyle::SP_FileDialogDetailedView : QStyle::SP_FileLinkIcon);
    }
    switch (Role) {
    case Qt::BackgroundRole:
        if (entryDate && owner) return QColor(Qt::lightGray);
        return std::nullopt;
    case Qt::ForegroundRole: {
        // Tested before the person's type, so an owner row of type "I" shows ST_DATE in black on
        // grey and its other columns in red.
        if (entryDate && owner) return QColor(Qt::black);
        const QString type = cellOf(persons, Row, QStringLiteral("PERSONTYPE")).toString().trimmed();
        if (type == u"I") return QColor(Qt::red);
        if (type == u"O") return QColor(Qt::darkGreen);
        if (type == u"V") return QColor(0, 0, 128);
        return std::nullopt;
    }
    case Qt::FontRole: {
        if (cellOf(persons, Row, QStringLiteral("STATEMENT")).toString().isEmpty()) return std::nullopt;
        // Starts from the grid's own font, so that the slant is the one thing a stored statement
        // changes.
        QFont font = dgrdEVNPer->font();
        font.setItalic(true);
        return font;
    }
    default:
        return std::nullopt;
    }
}
