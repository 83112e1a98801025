#pragma once

// Where a read puts its values, shared by the SQLite and the PostgreSQL
// reader (SessionSqlite.cpp, SessionPostgres.cpp): called for every value of
// a long list, so kept inline. Internal to platform/db.

#include "platform/db/DbError.h"
#include "platform/db/Session.h"

#include <cstring>

namespace plat::detail {

// The places of a read's columns: the caller's layout, or the columns in order.
inline Session::Layout layoutOf(const Session::Arrange &arrange, const QStringList &names, const QList<DataType> &types)
{
    Session::Layout layout;
    if (arrange) {
        layout = arrange(names, types);
        bool fits = layout.slot.size() == names.size() && (layout.to.isEmpty() || layout.to.size() == names.size()) &&
                    (layout.trim.isEmpty() || layout.trim.size() == names.size());
        for (qsizetype i = 0; fits && i < layout.slot.size(); ++i) fits = layout.slot[i] >= 0 && layout.slot[i] < layout.width;
        if (!fits) throw DbError(QStringLiteral("A read's layout does not fit its columns."));
    } else {
        layout.width = int(names.size());
        for (int i = 0; i < layout.width; ++i) layout.slot << i;
    }
    if (layout.to.isEmpty()) layout.to.fill(DataType::Unknown, names.size());
    if (layout.trim.isEmpty()) layout.trim.fill(false, names.size());
    return layout;
}

// A column's null as the layout asks for it: of its wanted type, else the engine's.
inline QVariant nullOf(const Session::Layout &layout, int i, DataType engineType)
{
    return Values::nullOf(layout.to[i] != DataType::Unknown ? layout.to[i] : engineType);
}

// A value made as the layout asks for it (trimmed, or of its wanted type).
inline void finishValue(QVariant &value, const Session::Layout &layout, int i)
{
    if (layout.trim[i] || layout.to[i] != DataType::Unknown)
        value = Values::fromDbForField(value, layout.to[i] != DataType::Unknown ? layout.to[i] : DataType::String, layout.trim[i]);
}

// Whether a place of an earlier read's block already holds what this read
// makes of a value, so that it is kept as it is: a null of the same type, a
// flag or an integer of the same value, a text of the same characters (found
// without making it; a text that is not plain ASCII is made anew). The
// variant is read in place: its own accessors are calls into the library,
// asked of every value of a long list.
template <typename T>
const T *heldValue(const QVariant &place)
{
    const QVariant::Private &d = place.data_ptr();
    return !d.is_null && d.typeInterface() == QMetaType::fromType<T>().iface() ? &d.get<T>() : nullptr;
}

inline bool holdsNull(const QVariant &place, const QVariant &null)
{
    const QVariant::Private &d = place.data_ptr();
    return d.is_null && d.typeInterface() == null.data_ptr().typeInterface();
}

inline bool holdsFlag(const QVariant &place, bool value)
{
    const bool *held = heldValue<bool>(place);
    return held && *held == value;
}

inline bool holdsInteger(const QVariant &place, qlonglong value)
{
    const qlonglong *held = heldValue<qlonglong>(place);
    return held && *held == value;
}

inline bool holdsText(const QVariant &place, const char *utf8, qsizetype bytes)
{
    const QString *held = heldValue<QString>(place);
    if (!held || held->size() != bytes) return false;
    if (bytes == 0) {
        // An empty text as a read makes it (null or not: callers may ask).
        static const bool madeNull = QString::fromUtf8("", 0).isNull();
        return held->isNull() == madeNull;
    }
    // Four characters at a time: four bytes below 0x80 against four UTF-16
    // units, each byte widened in place.
    const QChar *chars = held->constData();
    qsizetype k = 0;
    for (; Q_BYTE_ORDER == Q_LITTLE_ENDIAN && k + 4 <= bytes; k += 4) {
        quint32 b;
        quint64 u;
        std::memcpy(&b, utf8 + k, sizeof b);
        std::memcpy(&u, chars + k, sizeof u);
        if (b & 0x80808080u) return false;
        const quint64 widened = quint64(b & 0xffu) | (quint64((b >> 8) & 0xffu) << 16) | (quint64((b >> 16) & 0xffu) << 32) |
                                (quint64(b >> 24) << 48);
        if (u != widened) return false;
    }
    for (; k < bytes; ++k) {
        const auto b = static_cast<unsigned char>(utf8[k]);
        if (b >= 0x80 || chars[k].unicode() != b) return false;
    }
    return true;
}

// The places of a row that no column fills, left empty (a block read before
// may hold values there).
inline QList<int> unfilledSlots(const Session::Layout &layout)
{
    QList<bool> filled(layout.width, false);
    for (int s : layout.slot) filled[s] = true;
    QList<int> unfilled;
    for (int s = 0; s < layout.width; ++s)
        if (!filled[s]) unfilled << s;
    return unfilled;
}

inline void emptyPlaces(QVariant *row, const QList<int> &places)
{
    for (int s : places)
        if (row[s].isValid()) row[s] = QVariant();
}

} // namespace plat::detail
