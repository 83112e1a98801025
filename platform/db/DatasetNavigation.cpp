/*
 * Keeps the list of rows that pass the filter and moves the current position through it. m_view
 * holds physical row numbers, m_pos is an index into m_view, and m_values is one flat block of
 * m_width values per row. A filter change rebuilds the view, emits reset and then goes through
 * moveTo, as first, last, next, prior and the searches do. The searches walk m_view, so a row the
 * filter hides is not found.
 */
#include "platform/db/Dataset.h"

#include "platform/db/DbError.h"

namespace plat {

// ---------------------------------------------------------------- view and moving

bool Dataset::rowPasses(int physical)
{
    if (!m_filtered || (m_filterExpr.isEmpty() && !onFilterRecord)) return true;
    const auto valueOf = [&](const QString &name) -> QVariant {
        const Field *f = findField(name);
        if (!f) throw DbError(QStringLiteral("Field '%1' not found").arg(name));
        return presented(f->m_index, stored(physical, f->m_index));
    };
    if (!m_filterExpr.matches(valueOf)) return false;
    if (onFilterRecord) {
        // The handler reads the row through the dataset's fields.
        const QList<int> savedView = m_view;
        const int savedPos = m_pos;
        // The view shrinks to the tested row, so that currentPhysical() gives this row while the
        // handler runs. Both exits restore the view and position, or the dataset would be left
        // showing one row.
        m_view = {physical};
        m_pos = 0;
        bool ok = true;
        try {
            ok = onFilterRecord(*this);
        } catch (...) {
            m_view = savedView;
            m_pos = savedPos;
            throw;
        }
        m_view = savedView;
        m_pos = savedPos;
        return ok;
    }
    return true;
}

void Dataset::rebuildView()
{
    // Built aside because rowPasses swaps m_view for the handler. If a row's test throws, the old
    // view stays.
    QList<int> view;
    const int rows = rowCount();
    view.reserve(rows);
    for (int i = 0; i < rows; ++i)
        if (rowPasses(i)) view.append(i);
    m_view = view;
}


int Dataset::currentPhysical() const
{
    if (m_pos < 0 || m_pos >= m_view.size()) return -1;
    return m_view.at(m_pos);
}

const QVariant &Dataset::stored(int physical, int fieldIndex) const
{
    static const QVariant none;
    if (fieldIndex < 0 || fieldIndex >= m_width) return none;
    // With m_width 20, field 4 of row 3 is at 3 * 20 + 4 = 64. The product is taken in qsizetype
    // so that a large block does not overflow int.
    return m_values[qsizetype(physical) * m_width + fieldIndex];
}


void Dataset::fireScroll()
{
    if (afterScroll) afterScroll(*this);
    // Disabled controls silence only currentChanged; afterScroll and scrolled still go out.
    if (!controlsDisabled()) emit currentChanged(m_pos);
    emit scrolled();
}

void Dataset::moveTo(int viewPos, bool fireEvents)
{
    if (m_view.isEmpty()) {
        // An empty dataset still tells its details and grids: there is no row now.
        m_pos = -1;
        m_eof = m_bof = true;
        if (fireEvents) fireScroll();
        return;
    }
    viewPos = qBound(0, viewPos, int(m_view.size()) - 1);
    // Asking for the current row fires nothing, leaves an edit open and keeps m_eof and m_bof, so
    // callers set those flags themselves afterwards.
    if (viewPos == m_pos) return;
    // A pending edit is ended while m_pos still points at its row.
    if (isEditing()) {
        if (m_modified) post();
        else cancel();
    }
    if (fireEvents && beforeScroll && m_pos >= 0) beforeScroll(*this);
    m_pos = viewPos;
    m_eof = m_bof = false;
    if (fireEvents) fireScroll();
}

void Dataset::first()
{
    requireActive();
    moveTo(0);
    m_bof = true;
    m_eof = m_view.isEmpty();
}

void Dataset::last()
{
    requireActive();
    moveTo(int(m_view.size()) - 1);
    m_eof = true;
    m_bof = m_view.isEmpty();
}

void Dataset::next()
{
    requireActive();
    // With three rows and m_pos 2, 3 < 3 fails: the position stays on the last row and only m_eof
    // tells the end.
    if (m_pos + 1 < m_view.size()) {
        moveTo(m_pos + 1);
        m_bof = false;
    } else {
        if (isEditing()) {
            if (m_modified) post();
            else cancel();
        }
        m_eof = true;
    }
}

void Dataset::prior()
{
    requireActive();
    if (m_pos > 0) {
        moveTo(m_pos - 1);
        m_eof = false;
    } else {
        m_bof = true;
    }
}

void Dataset::setRecNo(int recNo)
{
    requireActive();
    // Record numbers count from 1. With 10 rows, 50 becomes index 49 and moveTo clamps it to 9.
    moveTo(recNo - 1);
}


bool Dataset::locate(const QString &fields, const QVariantList &values, int options)
{
    requireActive();
    const QStringList names = splitFields(fields);
    if (names.size() != values.size()) throw DbError(QStringLiteral("Locate: the fields and values do not match"));
    QList<int> idx;
    for (const QString &n : names) idx << fieldByName(n).m_index;
    const bool ci = options & CaseInsensitive;
    const bool partial = options & PartialKey;
    for (int v = 0; v < m_view.size(); ++v) {
        const int row = m_view.at(v);
        bool match = true;
        for (int k = 0; k < idx.size() && match; ++k) {
            const QVariant a = presented(idx[k], stored(row, idx[k]));
            const QVariant &b = values.at(k);
            // A partial key applies to text only: "Sm" finds "Smith". Null fields and other types
            // are compared whole.
            if (partial && b.metaType().id() == QMetaType::QString && !(a.isNull() || !a.isValid())) {
                match = a.toString().startsWith(b.toString(), ci ? Qt::CaseInsensitive : Qt::CaseSensitive);
            } else {
                match = compareValues(a, b, ci) == 0;
            }
        }
        if (match) {
            moveTo(v);
            m_eof = m_bof = false;
            return true;
        }
    }
    return false;
}

// Reads without moving the position or firing events, and ignores case. The first matching row in
// view order wins.
QVariant Dataset::lookup(const QString &keyFields, const QVariantList &keyValues, const QString &resultField) const
{
    if (!isActive()) return {};
    const QStringList names = splitFields(keyFields);
    if (names.size() != keyValues.size()) return {};
    QList<int> idx;
    for (const QString &n : names) idx << fieldByName(n).m_index;
    const int result = fieldByName(resultField).m_index;
    for (int v = 0; v < m_view.size(); ++v) {
        const int row = m_view.at(v);
        bool match = true;
        for (int k = 0; k < idx.size() && match; ++k)
            match = compareValues(presented(idx[k], stored(row, idx[k])), keyValues.at(k), true) == 0;
        if (match) return presented(result, stored(row, result));
    }
    return {};
}

Dataset::Bookmark Dataset::bookmark() const
{
    const int r = currentPhysical();
    // A bookmark is the row's id, not its index, so it still fits after removeRow shifts later
    // rows. 0 means no row.
    return r >= 0 ? m_rowIds[size_t(r)] : 0;
}

bool Dataset::bookmarkValid(Bookmark b) const
{
    if (b == 0) return false;
    for (int v : m_view)
        if (m_rowIds[size_t(v)] == b) return true;
    return false;
}

bool Dataset::gotoBookmark(Bookmark b)
{
    requireActive();
    for (int v = 0; v < m_view.size(); ++v) {
        if (m_rowIds[size_t(m_view.at(v))] == b) {
            moveTo(v);
            m_eof = m_bof = false;
            return true;
        }
    }
    return false;
}

void Dataset::setFilter(const QString &text)
{
    m_filterExpr = FilterExpression::parse(text);
    m_filterText = text;
    if (isActive() && m_filtered) {
        rebuildView();
        m_pos = -1;
        emit reset();
        moveTo(0);
    }
}

void Dataset::setFiltered(bool on)
{
    if (m_filtered == on) return;
    m_filtered = on;
    if (isActive()) {
        if (isEditing()) cancel();
        rebuildView();
        // Without this, moveTo(0) would return early when the position was already 0, and no
        // scroll event would follow the new view.
        m_pos = -1;
        emit reset();
        moveTo(0);
    }
}

QVariant Dataset::valueAt(int viewRow, int fieldIndex) const
{
    // The row being edited shows its unsaved values from m_buffer.
    if (viewRow == m_pos && isEditing()) return presented(fieldIndex, m_buffer.value(fieldIndex));
    if (viewRow < 0 || viewRow >= m_view.size()) return {};
    return presented(fieldIndex, stored(m_view.at(viewRow), fieldIndex));
}

void Dataset::enableControls()
{
    // Calls nest: after two disables only the second enable emits. A surplus call does nothing.
    if (m_controlsDisabled > 0 && --m_controlsDisabled == 0) {
        emit reset();
        emit currentChanged(m_pos);
    }
}


} // namespace plat
