/*
 * Converts values on their way into and out of a dataset's fields. Writing goes through setValue,
 * which checks that the dataset and the field accept a value, converts it to the field's type and
 * passes it to the dataset's buffer. Reading starts from value(), and the typed getters turn what
 * it gives into the form asked for. Writing refuses what does not convert, while several getters
 * fall back to zero, false or empty text.
 */
#include "platform/db/Dataset.h"

#include "platform/db/DbError.h"
#include "platform/db/Value.h"

namespace plat {

namespace {

// A value convertForField would give back as it is.
bool ofOwnType(const QVariant &v, DataType type)
{
    switch (type) {
    case DataType::String: return v.metaType().id() == QMetaType::QString;
    case DataType::Integer: return v.metaType().id() == QMetaType::LongLong;
    case DataType::Float: return v.metaType().id() == QMetaType::Double;
    case DataType::Boolean: return v.metaType().id() == QMetaType::Bool;
    // Date-times, money, blobs and untyped values take the full conversion even when they already
    // fit.
    default: return false;
    }
}

// Converts a value written to a field into the field's type; false when it cannot be.
bool convertForField(const QVariant &in, DataType type, QVariant *out)
{
    // Null is accepted for every type and becomes that type's null, so clearing a field never
    // fails on conversion.
    if (in.isNull() || !in.isValid()) {
        *out = Values::nullOf(type);
        return true;
    }
    switch (type) {
    case DataType::String:
        // Bytes are no text: a text column never takes them, on either engine.
        if (in.metaType().id() == QMetaType::QByteArray) return false;
        *out = in.toString();
        return true;
    case DataType::Integer: {
        if (in.metaType().id() == QMetaType::Bool) { *out = qlonglong(in.toBool() ? 1 : 0); return true; }
        if (in.metaType().id() == QMetaType::LongLong || in.metaType().id() == QMetaType::Int) { *out = in.toLongLong(); return true; }
        bool ok = false;
        const qlonglong v = in.toString().trimmed().toLongLong(&ok);
        // Text that is no plain integer gets a second try as a decimal: "3.0" is stored as 3,
        // while "3.5" is refused because it differs from its whole part.
        if (!ok) {
            const double d = in.toDouble(&ok);
            if (!ok || d != double(qlonglong(d))) return false;
            *out = qlonglong(d);
            return true;
        }
        *out = v;
        return true;
    }
    case DataType::Float: {
        bool ok = false;
        const double v = in.toDouble(&ok);
        if (!ok) return false;
        *out = v;
        return true;
    }
    case DataType::Boolean: {
        const int id = in.metaType().id();
        if (id == QMetaType::Bool) { *out = in.toBool(); return true; }
        // Numbers are judged by their text too: 1 and -1 are true, 0 is false, and 2 is refused.
        const QString s = in.toString().trimmed().toLower();
        if (s == u"1" || s == u"-1" || s == u"true" || s == u"yes" || s == u"y" || s == u"t") { *out = true; return true; }
        if (s == u"0" || s == u"false" || s == u"no" || s == u"n" || s == u"f") { *out = false; return true; }
        return false;
    }
    case DataType::DateTime: {
        const int id = in.metaType().id();
        QDateTime dt;
        // A bare date becomes midnight of that day, and a bare time is put on the fixed day from
        // Values::timeOnlyDay().
        if (id == QMetaType::QDateTime) dt = in.toDateTime();
        else if (id == QMetaType::QDate) dt = QDateTime(in.toDate(), QTime(0, 0));
        else if (id == QMetaType::QTime) dt = QDateTime(Values::timeOnlyDay(), in.toTime());
        else dt = Values::parseDateTime(in.toString());
        if (!dt.isValid()) return false;
        *out = dt;
        return true;
    }
    case DataType::Money: {
        if (in.metaType().id() == qMetaTypeId<Money>()) { *out = in; return true; }
        const int id = in.metaType().id();
        // A whole number means whole currency units, so 5 is stored as 500 cents. Other types,
        // doubles included, are parsed from their text.
        if (id == QMetaType::Int || id == QMetaType::LongLong) {
            *out = QVariant::fromValue(Money::fromCents(in.toLongLong() * 100));
            return true;
        }
        bool ok = false;
        const Money m = Money::parse(in.toString(), &ok);
        if (!ok) return false;
        *out = QVariant::fromValue(m);
        return true;
    }
    case DataType::Blob: *out = in.toByteArray(); return true;
    case DataType::Unknown: *out = in; return true;
    }
    return false;
}


} // namespace

// ---------------------------------------------------------------- Field

void Field::setLookup(Dataset *source, const QString &sourceKeyFields, const QString &resultField, const QString &keyFields)
{
    // The source is held through a QPointer, which turns null when that dataset is destroyed.
    m_lookupSource = source;
    m_lookupKeyFields = sourceKeyFields;
    m_lookupResultField = resultField;
    m_keyFields = keyFields;
}

QVariant Field::value() const { return m_dataset->currentValue(m_index); }

bool Field::isNull() const
{
    const QVariant v = value();
    return v.isNull() || !v.isValid();
}

QString Field::asString() const
{
    const QVariant v = value();
    // Null and empty text look the same to the caller; isNull() tells them apart.
    if (v.isNull() || !v.isValid()) return {};
    if (v.metaType().id() == qMetaTypeId<Money>()) return v.value<Money>().toString();
    // A fixed format that ignores the display format, unlike displayText().
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().toString(QString::fromLatin1(Values::kSqliteDateTimeFormat));
    return v.toString();
}

qlonglong Field::asInteger() const
{
    const QVariant v = value();
    // Integer division drops the cents towards zero: 1999 cents give 19, and -1999 give -19.
    if (v.metaType().id() == qMetaTypeId<Money>()) return v.value<Money>().cents() / 100;
    // Text that is no whole number gives 0: " 42 " reads as 42, but "4.5" as 0.
    if (v.metaType().id() == QMetaType::QString) return v.toString().trimmed().toLongLong();
    return v.toLongLong();
}

double Field::asFloat() const
{
    const QVariant v = value();
    if (v.metaType().id() == qMetaTypeId<Money>()) return double(v.value<Money>().cents()) / 100.0;
    return v.toDouble();
}

bool Field::asBoolean() const
{
    const QVariant v = value();
    if (v.isNull() || !v.isValid()) return false;
    // The words for true match those accepted on writing, but other text reads as false instead of
    // being refused. QVariant::toBool would take "no" for true, hence the list.
    if (v.metaType().id() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toLower();
        return s == u"1" || s == u"-1" || s == u"true" || s == u"yes" || s == u"y" || s == u"t";
    }
    return v.toBool();
}

QDateTime Field::asDateTime() const
{
    return Values::fromDb(value(), DataType::DateTime).toDateTime();
}

Money Field::asMoney() const
{
    const QVariant v = value();
    if (v.isNull() || !v.isValid()) return {};
    if (v.metaType().id() == qMetaTypeId<Money>()) return v.value<Money>();
    // A whole number is read as cents here, so 250 gives 2.50, whereas convertForField takes a
    // whole number written to a money field as whole units.
    if (m_type == DataType::Integer || v.metaType().id() == QMetaType::LongLong) return Money::fromCents(v.toLongLong());
    return Money::parse(v.toString());
}

QByteArray Field::asBlob() const { return value().toByteArray(); }

QString Field::displayText() const
{
    const QVariant v = value();
    // Asked before the null check, so the handler can give null a text of its own.
    if (onGetText) return onGetText(v);
    if (v.isNull() || !v.isValid()) return {};
    // Handled ahead of asString(), which would not apply the field's display format.
    if (v.metaType().id() == QMetaType::QDateTime) {
        return Values::shownText(v.toDateTime(), m_displayFormat);
    }
    return asString();
}

QVariant Field::oldValue() const
{
    // Only an edit has earlier values to show; in browse or insert this is the current value. The
    // size check covers a field that lies past the end of the buffer taken when the edit began.
    if (m_dataset->m_state == Dataset::State::Edit && m_index < m_dataset->m_oldBuffer.size())
        return m_dataset->m_oldBuffer.at(m_index);
    return value();
}

void Field::setValue(const QVariant &v)
{
    Dataset *ds = m_dataset;
    // During a calculation only calculated and lookup fields may be written. Neither the editing
    // state nor the read-only flag is looked at, since rows are calculated while browsing too.
    if (ds->m_calculating) {
        if (m_kind == FieldKind::Data) throw DbError(QStringLiteral("Field '%1' cannot be modified").arg(m_name));
        // A value already of the field's own type goes in as it is: a list
        // calculates every row of every read.
        if (ofOwnType(v, m_type)) {
            ds->writeBufferValue(m_index, v);
            return;
        }
        QVariant converted;
        if (!convertForField(v, m_type, &converted))
            throw FieldValueError(QStringLiteral("'%1' is not a valid value for field '%2'").arg(v.toString(), m_name));
        ds->writeBufferValue(m_index, converted);
        return;
    }
    if (!ds->isEditing()) throw DbError(QStringLiteral("Dataset not in edit or insert mode"));
    if (m_kind != FieldKind::Data || m_readOnly)
        throw DbError(QStringLiteral("Field '%1' cannot be modified").arg(m_name));
    QVariant converted;
    // A refused value throws before the buffer is touched, so the field keeps what it held.
    if (!convertForField(v, m_type, &converted))
        throw FieldValueError(QStringLiteral("'%1' is not a valid value for field '%2'").arg(v.toString(), displayLabel()));
    // Checks the converted value, the one that would be stored, and does so before it reaches the
    // buffer.
    Session::checkText(converted, QStringLiteral("The value of %1").arg(displayLabel()));
    ds->writeBufferValue(m_index, converted);
}

} // namespace plat
