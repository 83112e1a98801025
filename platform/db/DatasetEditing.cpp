/*
 * Takes a dataset through browse, edit and insert, and brings the values typed back to the update
 * table and the rows in memory. Starting an edit or insert fills two buffers, one for the fields
 * to write into and one that keeps the starting values. Posting writes the buffer to the table,
 * works out the computed fields and stores the row; cancelling drops the buffers. The overridable
 * internal steps do the table work, which a dataset without a connection skips. Links registered
 * by editors and windows supply pending input and captions.
 */
#include "platform/db/Dataset.h"

#include <algorithm>

#include "platform/db/DbError.h"

namespace plat {

// ---------------------------------------------------------------- editing

void Dataset::edit()
{
    requireActive();
    if (isEditing()) return;
    if (m_view.isEmpty()) throw DbError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    if (m_readOnly) throw DbError(QStringLiteral("Cannot modify a read-only dataset"));
    // A throw here or in internalEdit leaves the dataset in browse, as the state changes only
    // after both.
    if (beforeEdit) beforeEdit(*this);
    internalEdit();
    setState(State::Edit);
    if (!controlsDisabled()) emit rowChanged(m_pos);
    if (afterEdit) afterEdit(*this);
}

void Dataset::internalEdit()
{
    // Must come before the buffers are filled: the old values have to be those now stored, since
    // writeUpdate is handed them beside the new ones. The state is still browse here, which
    // refreshCurrentRow needs.
    if (m_refreshBeforeEdit && !isInMemory()) refreshCurrentRow();
    m_buffer = rowValues(currentPhysical());
    m_oldBuffer = m_buffer;
    m_modified = false;
}

void Dataset::insert()
{
    requireActive();
    if (m_readOnly) throw DbError(QStringLiteral("Cannot modify a read-only dataset"));
    // A changed row is posted and an untouched one dropped. If that post throws, no new row is
    // started.
    if (isEditing()) {
        if (m_modified) post();
        else cancel();
    }
    if (beforeInsert) beforeInsert(*this);
    if (beforeScroll && m_pos >= 0) beforeScroll(*this);
    // append() leaves the place past the last row in m_insertAt; otherwise the new row goes in
    // front of the current one. With five rows and the third current (m_pos 2), insert() takes
    // place 2 and append() place 5. An empty view gives 0.
    const int at = m_insertAt >= 0 ? m_insertAt : qMax(0, m_pos);
    m_insertAt = -1;
    QList<QVariant> values;
    values.reserve(qsizetype(m_fields.size()));
    for (const auto &f : m_fields) values.append(Values::nullOf(f->m_type));
    appendRow(values);
    // The values sit at the end of the stored rows, and only the view puts the row where it is
    // shown.
    m_view.insert(at, rowCount() - 1);
    m_pos = at;
    m_eof = m_bof = false;
    m_buffer = values;
    m_oldBuffer = values;
    m_modified = false;
    // The state must be Insert before onNewRecord runs, or Field::setValue would refuse the
    // defaults it sets.
    setState(State::Insert);
    if (!controlsDisabled()) {
        emit rowInserted(at);
        emit currentChanged(at);
    }
    if (onNewRecord) onNewRecord(*this);
    if (afterInsert) afterInsert(*this);
    if (afterScroll) afterScroll(*this);
}

void Dataset::append()
{
    requireActive();
    m_insertAt = int(m_view.size());
    if (isEditing()) {
        if (m_modified) post();
        else cancel();
        // Counted again because cancelling an untouched insert takes its row out of the view: five
        // rows with such a row among them become four.
        m_insertAt = int(m_view.size());
    }
    insert();
}

void Dataset::post()
{
    requireActive();
    if (!isEditing()) throw DbError(QStringLiteral("Dataset not in edit or insert mode"));
    // A copy, so a write that adds or removes links does not disturb the loop.
    const QList<UpdateLink> links = m_updateLinks;
    for (const UpdateLink &l : links)
        if (l.owner) l.write();
    for (const auto &f : m_fields) {
        // Checked after the editors have written their input but before beforePost, so a value
        // that handler fills in comes too late for this check.
        if (f->m_required && f->m_kind == FieldKind::Data) {
            const QVariant v = m_buffer.value(f->m_index);
            if (v.isNull() || !v.isValid()) throw DbError(QStringLiteral("Field '%1' must have a value").arg(f->displayLabel()));
        }
    }
    if (beforePost) beforePost(*this);
    // A throw skips all the steps below, so the dataset stays in edit or insert and the user can
    // correct and post again.
    internalPost();
    // The write is given the buffer itself and may change it, so computed fields are worked out
    // only afterwards.
    calculate(m_buffer);
    storeRow(m_view.at(m_pos), m_buffer);
    m_modified = false;
    setState(State::Browse);
    if (!controlsDisabled()) emit rowChanged(m_pos);
    if (afterPost) afterPost(*this);
}

void Dataset::internalPost()
{
    if (isInMemory()) return;
    if (m_state == State::Insert) {
        // The closure reads m_buffer at each run, so values the handler changes between two runs
        // go into the next INSERT.
        if (onInsertWrite) onInsertWrite(*this, [this] { writeInsert(m_buffer); });
        else writeInsert(m_buffer);
    } else if (m_modified) {
        writeUpdate(m_oldBuffer, m_buffer);
    }
}

void Dataset::cancel()
{
    if (!isEditing()) return;
    if (beforeCancel) beforeCancel(*this);
    internalCancel();
    const bool wasInsert = m_state == State::Insert;
    m_buffer.clear();
    m_oldBuffer.clear();
    m_modified = false;
    if (wasInsert) {
        const int physical = m_view.at(m_pos);
        const int removedAt = m_pos;
        // The view holds physical row numbers, so it has to be rebuilt once a row is gone.
        removeRow(physical);
        rebuildView();
        m_pos = -1;
        setState(State::Browse);
        if (!controlsDisabled()) emit rowRemoved(removedAt);
        // Goes to the row that moved up into the gap, or to the last one: cancelling at place 4 of
        // five rows gives min(4, 3) = 3. An empty view gives -1.
        moveTo(qMin(removedAt, int(m_view.size()) - 1));
    } else {
        setState(State::Browse);
        if (!controlsDisabled()) emit rowChanged(m_pos);
    }
    if (afterCancel) afterCancel(*this);
}

void Dataset::internalCancel() {}

void Dataset::remove()
{
    requireActive();
    // A row not yet posted is not in the table, so dropping it is enough; the delete events do not
    // run.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_view.isEmpty()) throw DbError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    if (m_readOnly) throw DbError(QStringLiteral("Cannot modify a read-only dataset"));
    if (m_state == State::Edit) cancel();
    if (beforeDelete) beforeDelete(*this);
    // The table comes first: if its delete throws, the row is still in memory and in the view.
    internalDelete();
    const int removedAt = m_pos;
    removeRow(m_view.at(m_pos));
    rebuildView();
    m_pos = -1;
    if (!controlsDisabled()) emit rowRemoved(removedAt);
    // Runs while there is no current row (m_pos is -1); the move to a neighbour follows.
    if (afterDelete) afterDelete(*this);
    moveTo(qMin(removedAt, int(m_view.size()) - 1));
}

void Dataset::internalDelete()
{
    if (!isInMemory()) writeDelete(rowValues(currentPhysical()));
}

void Dataset::appendRecord(const QVariantList &values)
{
    append();
    try {
        int i = 0;
        for (const auto &f : m_fields) {
            // Values go to the data fields in order, passing over computed ones: for data,
            // calculated, data, the list {1, 2} fills the first and third. Surplus values are
            // ignored, and fields left without one keep what they had.
            if (f->m_kind != FieldKind::Data) continue;
            if (i >= values.size()) break;
            f->setValue(values.at(i++));
        }
        post();
    } catch (...) {
        // Takes the unfinished row out again. If the throw came from afterPost, the dataset is
        // already back in browse, cancel() does nothing and the posted row stays.
        cancel();
        throw;
    }
}


void Dataset::addUpdateLink(QObject *owner, std::function<void()> write)
{
    // Keeps one link per owner, and clears out links whose owner has been destroyed.
    removeUpdateLink(owner);
    m_updateLinks.append({owner, std::move(write)});
}

void Dataset::removeUpdateLink(QObject *owner)
{
    m_updateLinks.removeIf([owner](const UpdateLink &l) { return !l.owner || l.owner == owner; });
}

void Dataset::addCaptionLink(QObject *owner, CaptionLink link)
{
    removeCaptionLink(owner);
    m_captionLinks.append({owner, std::move(link)});
}

void Dataset::removeCaptionLink(QObject *owner)
{
    m_captionLinks.removeIf([owner](const OwnedCaptionLink &l) { return !l.owner || l.owner == owner; });
}

bool Dataset::hasCaptionLinks() const
{
    return std::any_of(m_captionLinks.cbegin(), m_captionLinks.cend(), [](const OwnedCaptionLink &l) { return !l.owner.isNull(); });
}

QString Dataset::shownFieldName(const QString &fieldName) const
{
    // Links answer in the order they were added, and the first text that is not blank wins.
    for (const OwnedCaptionLink &l : m_captionLinks) {
        if (!l.owner || !l.link.field) continue;
        const QString name = l.link.field(fieldName).trimmed();
        if (!name.isEmpty()) return name;
    }
    return {};
}

QString Dataset::shownRecordName() const
{
    for (const OwnedCaptionLink &l : m_captionLinks) {
        if (!l.owner || !l.link.record) continue;
        const QString name = l.link.record().trimmed();
        if (!name.isEmpty()) return name;
    }
    return {};
}


} // namespace plat
