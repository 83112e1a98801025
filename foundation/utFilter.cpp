#include "foundation/utFilter.h"

#include "foundation/utDateTimeFormat.h"
#include "platform/os/Clock.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

const QChar kStart(2);
const QChar kEnd(3);
const QChar kSep(31);
const QDate kZeroDate(1899, 12, 30);
// The largest date a range may end on: a range to it is "After From".
const QDate kMaxDate(9999, 12, 31);

int &maxTitleLength()
{
    static int width = 0;
    return width;
}

bool isSet(const QDate &d) { return d.isValid() && d > kZeroDate; }
QDate normalDate(const QDate &d) { return isSet(d) ? d : kZeroDate; }

QString shortDate(const QDate &d)
{
    return FormatDateTime(DateTimeFormats::current().ShortDateFormat, QDateTime(normalDate(d), QTime(0, 0)));
}
QString longTime(const QTime &t)
{
    return t.isValid() ? FormatDateTime(DateTimeFormats::current().LongTimeFormat, QDateTime(kZeroDate, t)) : QString();
}

QString bit(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }

// "1"/"0" and "True"/"False"; anything else leaves the value as it was.
bool readBoolean(const QString &text, bool current)
{
    const QString t = text.trimmed();
    if (t == u"1" || t.compare(u"true", Qt::CaseInsensitive) == 0) return true;
    if (t == u"0" || t.compare(u"false", Qt::CaseInsensitive) == 0) return false;
    return current;
}

// The markers of the state text cannot be part of a value.
QString stateValue(QString value)
{
    value.remove(kStart);
    value.remove(kEnd);
    value.remove(kSep);
    return value;
}

// The text cut at every separator at nesting depth 0 (start and end markers
// of deeper items stay inside their piece).
QStringList splitTopLevel(const QString &text)
{
    QStringList out;
    QString piece;
    int depth = 0;
    for (const QChar c : text) {
        if (c == kStart) ++depth;
        else if (c == kEnd) --depth;
        if (c == kSep && depth == 0) {
            out << piece;
            piece.clear();
        } else {
            piece += c;
        }
    }
    out << piece;
    return out;
}

// The texts between a start marker at depth 0 and its matching end marker.
QStringList stateItems(const QString &text)
{
    QStringList out;
    QString item;
    int depth = 0;
    for (const QChar c : text) {
        if (c == kStart) {
            if (depth++ == 0) {
                item.clear();
                continue;
            }
        } else if (c == kEnd) {
            if (depth == 0) continue;
            if (--depth == 0) {
                out << item;
                continue;
            }
        }
        if (depth > 0) item += c;
    }
    return out;
}

QPair<QDate, QDate> readDates(const QString &value, bool &ok)
{
    const qsizetype comma = value.indexOf(u',');
    ok = comma >= 0;
    if (!ok) return {};
    auto dateOf = [](const QString &t) { return t.trimmed().isEmpty() ? kZeroDate : StrToDateTime(t).date(); };
    return {dateOf(value.left(comma)), dateOf(value.mid(comma + 1))};
}

QPair<QTime, QTime> readTimes(const QString &value, bool &ok)
{
    const qsizetype comma = value.indexOf(u',');
    ok = comma >= 0;
    if (!ok) return {};
    auto timeOf = [](const QString &t) { return t.trimmed().isEmpty() ? QTime() : StrToDateTime(t).time(); };
    return {timeOf(value.left(comma)), timeOf(value.mid(comma + 1))};
}

// A number as the user wrote it, or invalid.
QVariant numberOf(const QString &text)
{
    const QString t = text.trimmed();
    bool ok = false;
    const qlonglong i = t.toLongLong(&ok);
    if (ok) return i;
    static const QRegularExpression decimal(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    if (decimal.match(t).hasMatch()) return t.toDouble();
    return {};
}

QVariant requireNumber(const QString &text)
{
    const QVariant n = numberOf(text);
    if (!n.isValid()) throw EFilterError(QStringLiteral("'%1' is not a valid number.").arg(text));
    return n;
}

// The items of a multiple-value text: values in single quotes (a doubled
// quote inside stands for one) or plain values, separated by commas. Plain
// items are text, or numbers when `numbers`; quoted ones are text.
QList<QVariant> splitValues(const QString &text, bool numbers)
{
    QList<QVariant> out;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        while (i < n && text[i].isSpace()) ++i;
        QString item;
        bool quoted = false;
        if (i < n && text[i] == u'\'') {
            quoted = true;
            ++i;
            while (i < n) {
                if (text[i] == u'\'') {
                    if (i + 1 < n && text[i + 1] == u'\'') {
                        item += u'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
            while (i < n && text[i] != u',') {
                if (!text[i].isSpace()) throw EFilterError(QStringLiteral("'%1' is not a valid list of values.").arg(text));
                ++i;
            }
        } else {
            while (i < n && text[i] != u',') item += text[i++];
            item = item.trimmed();
        }
        if (i < n) ++i; // the comma
        if (!quoted && item.isEmpty()) continue;
        if (numbers) {
            if (quoted) throw EFilterError(QStringLiteral("'%1' is not a valid number.").arg(item));
            out << requireNumber(item);
        } else {
            out << (quoted ? QVariant(item) : QVariant(item));
        }
    }
    return out;
}

} // namespace

// --- ranges

TDateRange MakeDateRange(const QDate &FromDate, const QDate &ToDate) { return {normalDate(FromDate), normalDate(ToDate)}; }
TTimeRange MakeTimeRange(const QTime &FromTime, const QTime &ToTime) { return {FromTime, ToTime}; }

TDateRange DefaultDateRange()
{
    const int year = plat::Clock::current().now().date().year();
    return {QDate(year, 1, 1), QDate(year, 12, 31)};
}

TTimeRange DefaultTimeRange() { return {QTime(0, 0, 0, 1), QTime(23, 59, 59, 999)}; }

// --- SQL writing

QString QuotedFilterValue(const QString &value)
{
    QString v = value;
    v.replace(u'\'', QStringLiteral("''"));
    return u'\'' + v + u'\'';
}

QString TFilterSql::bind(const QVariant &value)
{
    const QString name = QStringLiteral("FLT_%1").arg(m_params.size() + 1);
    m_params.append({name, value});
    return u':' + name;
}

QString TFilterSql::text(const QString &value)
{
    return m_mode == Mode::Bound ? bind(value) : QuotedFilterValue(value);
}

QString TFilterSql::number(const QVariant &value)
{
    return m_mode == Mode::Bound ? bind(value) : value.toString();
}

QString TFilterSql::date(const QDate &value)
{
    const QDate d = normalDate(value);
    return m_mode == Mode::Bound ? bind(QDateTime(d, QTime(0, 0))) : QuotedFilterValue(shortDate(d));
}

QString TFilterSql::time(const QTime &value)
{
    return m_mode == Mode::Bound ? bind(QDateTime(kZeroDate, value))
                                 : QuotedFilterValue(QStringLiteral("1899-12-30 ") + longTime(value));
}

// --- TFilter

TFilter::TFilter(const QString &sFieldName)
{
    SetFieldName(sFieldName);
    FEnabled = FOldEnabled = false;
}

TFilter::~TFilter() = default;

int TFilter::MaxFieldTitleLength() { return maxTitleLength(); }

void TFilter::SetFieldName(const QString &name)
{
    FFieldName = name;
    if (FFieldTitle.isEmpty()) SetFieldTitle(name);
}

void TFilter::SetFieldTitle(const QString &title)
{
    FFieldTitle = title;
    maxTitleLength() = std::max(maxTitleLength(), int(title.size()));
}

void TFilter::SetModified(bool value)
{
    FModified = value;
    if (!value) FOldEnabled = FEnabled;
}

void TFilter::SetEnabled(bool value)
{
    FEnabled = value;
    EnableControls(value);
}

QString TFilter::StateStr() const { return QStringLiteral("Enabled=") + bit(Enabled()); }

void TFilter::SetStateStr(const QString &state)
{
    LoadingState = true;
    struct Done {
        bool &flag;
        ~Done() { flag = false; }
    } done{LoadingState};
    for (const QString &item : splitTopLevel(state)) {
        if (item.isEmpty()) continue;
        const qsizetype eq = item.indexOf(u'=');
        ReadStateValue(eq < 0 ? item : item.left(eq), eq < 0 ? QString() : item.mid(eq + 1));
    }
}

bool TFilter::ReadStateValue(const QString &Name, const QString &Value)
{
    if (Name.toUpper() == u"ENABLED") {
        SetEnabled(readBoolean(Value, Enabled()));
        return true;
    }
    return false;
}

void TFilter::UndoChanges() { SetEnabled(FOldEnabled); }

void TFilter::UpdateFromControls()
{
    if (OnUpdateFromControls) OnUpdateFromControls(this);
    if (FEnabledCheckBox) {
        SetEnabled(FEnabledCheckBox->isChecked());
        FilterInUse = Enabled();
    }
}

void TFilter::UpdateControls()
{
    if (OnUpdateControls) OnUpdateControls(this);
    if (FEnabledCheckBox && FilterInUse) FEnabledCheckBox->setCheckedQuietly(Enabled());
}

void TFilter::SetGroupsEnabledToDefault(const QList<int> &GroupIndexes)
{
    if (GroupIndexes.contains(GroupIndex)) SetEnabledToDefault();
}

void TFilter::SetEnabledCheckBoxToDefault(bool UseDefault)
{
    if (FEnabledCheckBox) FEnabledCheckBox->setCheckedQuietly(UseDefault && DefaultEnabled);
}

QString TFilter::SummaryLine(const QString &text) const
{
    return FFieldTitle.leftJustified(maxTitleLength() + 2) + QStringLiteral(": ") + text;
}

QString TFilter::ApplyNullOption(const QString &C) const
{
    switch (NullOption) {
    case fnoIgnoreNulls: return C;
    case fnoIsNull_Only: return u'(' + FFieldName + QStringLiteral(" IS NULL)");
    case fnoIsNotNull_Only: return u'(' + FFieldName + QStringLiteral(" IS NOT NULL)");
    // An empty C does not restrict: "C OR null" would be broken SQL.
    case fnoIsNull_Or: return C.isEmpty() ? C : u'(' + C + QStringLiteral(" OR (") + FFieldName + QStringLiteral(" IS NULL))");
    case fnoIsNotNull_Or:
        return C.isEmpty() ? C : u'(' + C + QStringLiteral(" OR (") + FFieldName + QStringLiteral(" IS NOT NULL))");
    }
    return C;
}

// --- TBooleanFilter

TBooleanFilter::TBooleanFilter(const QString &sFieldName, bool bDefaultBoolean)
    : TFilter(sFieldName), DefaultBoolean(bDefaultBoolean), FFieldBoolean(bDefaultBoolean), FOldBoolean(bDefaultBoolean)
{
}

void TBooleanFilter::SetFieldBoolean(bool value)
{
    FFieldBoolean = value;
    FModified = true;
}

QString TBooleanFilter::Condition(TFilterSql &)
{
    return ApplyNullOption(u'(' + FilterStrPrefix + FFieldName + QStringLiteral(" = ") + bit(FFieldBoolean) + FilterStrSuffix + u')');
}

QString TBooleanFilter::StateStr() const { return TFilter::StateStr() + kSep + QStringLiteral("FieldBoolean=") + bit(FFieldBoolean); }

QString TBooleanFilter::Summary() const { return SummaryLine(DisplayText()); }

QString TBooleanFilter::DisplayText() const { return FFieldBoolean ? QStringLiteral("Yes") : QStringLiteral("No"); }

bool TBooleanFilter::ReadStateValue(const QString &Name, const QString &Value)
{
    if (TFilter::ReadStateValue(Name, Value)) return true;
    if (Name.toUpper() == u"FIELDBOOLEAN") {
        SetFieldBoolean(readBoolean(Value, FFieldBoolean));
        return true;
    }
    return false;
}

void TBooleanFilter::UndoChanges()
{
    TFilter::UndoChanges();
    FFieldBoolean = FOldBoolean;
}

void TBooleanFilter::SetModified(bool value)
{
    TFilter::SetModified(value);
    if (!value) FOldBoolean = FFieldBoolean;
}

// --- TStringFilter

TStringFilter::TStringFilter(const QString &sFieldName, const QString &sDefaultString)
    : TFilter(sFieldName), DefaultString(sDefaultString), FFieldString(sDefaultString), FOldString(sDefaultString)
{
}

void TStringFilter::SetFieldString(const QString &value)
{
    if (value == FFieldString) return;
    FFieldString = value;
    FModified = true;
}

bool TStringFilter::UseSoundex() const { return FSoundexCheckBox ? FSoundexCheckBox->isChecked() : FUseSoundex; }

void TStringFilter::SetUseSoundex(bool value)
{
    if (value != FUseSoundex) FModified = true;
    FUseSoundex = value;
}

QString TStringFilter::ValueOf(TFilterSql &sql, const QString &value)
{
    return UseQuotes ? sql.text(value) : sql.number(requireNumber(value));
}

namespace {
// A typed value inside a LIKE pattern matches itself: its '%', '_' and the
// escape character are escaped (the pattern then ends in " ESCAPE '\\'").
QString likeLiteral(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        if (c == u'\\' || c == u'%' || c == u'_') out += u'\\';
        out += c;
    }
    return out;
}
const QString kLikeEscape = QStringLiteral(" ESCAPE '\\'");
} // namespace

QString TStringFilter::Condition(TFilterSql &sql)
{
    const QString &V = FFieldString;
    const QString &F = FFieldName;
    if (V.isEmpty() && (ExcludeIfEmpty || !ExactMatch)) return {};
    QString result;
    if (!FormatMask.isEmpty()) {
        QString pattern = FormatMask;
        pattern.replace(QStringLiteral("[VALUE]"), V.isEmpty() ? QStringLiteral("%") : likeLiteral(V));
        result = F + QStringLiteral(" LIKE ") + sql.text(pattern) + kLikeEscape;
    } else if (MultipleValues) {
        QStringList items;
        for (const QVariant &v : splitValues(V, !UseQuotes))
            items << (v.metaType().id() == QMetaType::QString ? sql.text(v.toString()) : sql.number(v));
        if (items.isEmpty()) return {};
        result = F + QStringLiteral(" IN (") + items.join(QStringLiteral(", ")) + u')';
    } else {
        const bool soundex = UseSoundex();
        const bool like = !soundex && !ExactMatch;
        if (V.isEmpty() && soundex) {
            result = u'(' + F + QStringLiteral(" LIKE '%') OR (") + F + QStringLiteral(" IS NULL)");
        } else if (V.isEmpty()) {
            result = UseQuotes ? u'(' + F + QStringLiteral(" = '') or (") + F + QStringLiteral(" IS NULL)")
                               : F + QStringLiteral(" IS NULL");
        } else if (soundex) {
            result = QStringLiteral("SOUNDEX(") + F + QStringLiteral(") = SOUNDEX(") + ValueOf(sql, V) + u')';
        } else if (like) {
            // A number filter compares as a number: no pattern.
            result = UseQuotes ? F + QStringLiteral(" LIKE ") + sql.text(likeLiteral(V) + u'%') + kLikeEscape
                               : F + QStringLiteral(" = ") + ValueOf(sql, V);
        } else {
            result = F + QStringLiteral(" = ") + ValueOf(sql, V);
        }
        result = ApplyNullOption(result);
    }
    return result.isEmpty() ? result : u'(' + FilterStrPrefix + result + FilterStrSuffix + u')';
}

QString TStringFilter::StateStr() const
{
    return TFilter::StateStr() + kSep + QStringLiteral("FieldString=") + stateValue(FFieldString) + kSep +
           QStringLiteral("UseSoundex=") + bit(UseSoundex());
}

QString TStringFilter::DisplayText() const
{
    QString text = FCustomEdit ? FCustomEdit->text() : DisplayValue;
    if (text.isEmpty()) text = FFieldString;
    if (UseSoundex()) text += QStringLiteral(" (soundex)");
    return text;
}

QString TStringFilter::Summary() const
{
    if (FFieldString.isEmpty() && (ExcludeIfEmpty || !ExactMatch)) return {};
    return SummaryLine(DisplayText());
}

bool TStringFilter::ReadStateValue(const QString &Name, const QString &Value)
{
    if (TFilter::ReadStateValue(Name, Value)) return true;
    const QString n = Name.toUpper();
    if (n == u"FIELDSTRING") {
        SetFieldString(Value);
        return true;
    }
    if (n == u"USESOUNDEX") {
        SetUseSoundex(readBoolean(Value, FUseSoundex));
        if (FSoundexCheckBox) FSoundexCheckBox->setCheckedQuietly(FUseSoundex);
        return true;
    }
    return false;
}

void TStringFilter::UndoChanges()
{
    TFilter::UndoChanges();
    FFieldString = FOldString;
    FUseSoundex = FOldUseSoundex;
}

void TStringFilter::ResetValue()
{
    SetFieldString(DefaultString);
    SetUseSoundex(DefaultUseSoundex);
    if (FSoundexCheckBox) FSoundexCheckBox->setCheckedQuietly(DefaultUseSoundex);
}

void TStringFilter::SetModified(bool value)
{
    TFilter::SetModified(value);
    if (!value) {
        FOldString = FFieldString;
        FOldUseSoundex = FUseSoundex;
    }
}

void TStringFilter::UpdateFromControls()
{
    TFilter::UpdateFromControls();
    if (FCustomEdit) SetFieldString(UseLookupValue ? FCustomEdit->lookupValue() : FCustomEdit->text());
    if (FSoundexCheckBox) SetUseSoundex(FSoundexCheckBox->isChecked());
}

void TStringFilter::UpdateControls()
{
    TFilter::UpdateControls();
    if (!CanSetControlProperties) return;
    if (FCustomEdit) {
        if (UseLookupValue) FCustomEdit->setLookupValue(FFieldString);
        else FCustomEdit->setText(FFieldString);
    }
    if (FSoundexCheckBox) FSoundexCheckBox->setCheckedQuietly(FUseSoundex);
}

void TStringFilter::EnableControls(bool on)
{
    if (CanSetControlProperties && FCustomEdit) FCustomEdit->setEnabled(on);
}

// --- date ranges

TBaseDateRangeFilter::TBaseDateRangeFilter(const QString &sFieldName)
    : TBaseDateRangeFilter(sFieldName, ::DefaultDateRange())
{
}

TBaseDateRangeFilter::TBaseDateRangeFilter(const QString &sFieldName, const TDateRange &drDefaultDateRange)
    : TFilter(sFieldName)
{
    FDefaultDateRange = MakeDateRange(drDefaultDateRange.FromDate, drDefaultDateRange.ToDate);
    FFieldDateRange = FOldDateRange = FDefaultDateRange;
}

void TBaseDateRangeFilter::SetFieldDateRange(const TDateRange &range)
{
    TDateRange r = MakeDateRange(range.FromDate, range.ToDate);
    if (r.FromDate > r.ToDate) {
        if (r.ToDate == FFieldDateRange.ToDate || r.FromDate != FFieldDateRange.FromDate) r.ToDate = r.FromDate;
        else r.FromDate = r.ToDate;
    }
    FFieldDateRange = r;
    FModified = true;
}

QString TBaseDateRangeFilter::Condition(TFilterSql &sql)
{
    const TDateRange &r = FFieldDateRange;
    QString C;
    if (isSet(r.FromDate) || isSet(r.ToDate)) {
        const QString &F = FFieldName;
        // The values are bound in the order they appear.
        const QString from = sql.date(r.FromDate);
        if (!FieldHoldsTime) {
            const QString to = sql.date(r.ToDate);
            C = u'(' + FilterStrPrefix + F + QStringLiteral(" BETWEEN ") + from + QStringLiteral(" AND ") + to + FilterStrSuffix + u')';
        } else if (r.ToDate >= kMaxDate) {
            C = u'(' + FilterStrPrefix + F + QStringLiteral(" >= ") + from + FilterStrSuffix + u')';
        } else {
            // Times on the To day count: the range ends where the next day starts.
            const QString next = sql.date(normalDate(r.ToDate).addDays(1));
            C = u'(' + FilterStrPrefix + F + QStringLiteral(" >= ") + from + QStringLiteral(" AND ") + F + QStringLiteral(" < ") + next +
                FilterStrSuffix + u')';
        }
    }
    return ApplyNullOption(C);
}

QString TBaseDateRangeFilter::StateStr() const
{
    return TFilter::StateStr() + kSep + QStringLiteral("FieldDateRange=") + shortDate(FFieldDateRange.FromDate) + u',' +
           shortDate(FFieldDateRange.ToDate);
}

QString TBaseDateRangeFilter::DisplayText() const
{
    const TDateRange &r = FFieldDateRange;
    if (!isSet(r.FromDate) && !isSet(r.ToDate)) return {};
    if (r.FromDate == r.ToDate) return shortDate(r.FromDate);
    if (!isSet(r.FromDate)) return QStringLiteral("Before ") + shortDate(r.ToDate);
    if (r.ToDate >= kMaxDate) return QStringLiteral("After ") + shortDate(r.FromDate);
    return shortDate(r.FromDate) + QStringLiteral(" to ") + shortDate(r.ToDate);
}

QString TBaseDateRangeFilter::Summary() const
{
    const QString text = DisplayText();
    return text.isEmpty() ? text : SummaryLine(text);
}

bool TBaseDateRangeFilter::ReadStateValue(const QString &Name, const QString &Value)
{
    if (TFilter::ReadStateValue(Name, Value)) return true;
    if (Name.toUpper() != u"FIELDDATERANGE") return false;
    bool ok = false;
    const auto [from, to] = readDates(Value, ok);
    if (ok) SetFieldDateRange({from, to});
    return true;
}

void TBaseDateRangeFilter::UndoChanges()
{
    TFilter::UndoChanges();
    FFieldDateRange = FOldDateRange;
}

void TBaseDateRangeFilter::SetModified(bool value)
{
    TFilter::SetModified(value);
    if (!value) FOldDateRange = FFieldDateRange;
}

void TDateRangeFilter::UpdateFromControls()
{
    TFilter::UpdateFromControls();
    if (!FFromDatePicker || !FToDatePicker) return;
    const QDateTime from = FFromDatePicker->value(), to = FToDatePicker->value();
    if ((FFromDatePicker->hasText() && !from.isValid()) || (FToDatePicker->hasText() && !to.isValid())) {
        UpdateControls(); // an invalid picker value gives the previous range back
        return;
    }
    SetFieldDateRange({from.date(), to.date()});
}

void TDateRangeFilter::UpdateControls()
{
    TFilter::UpdateControls();
    auto show = [](TFilterDateTimeControl *picker, const QDate &d) {
        if (picker) picker->setValue(isSet(d) ? QDateTime(d, QTime(0, 0)) : QDateTime());
    };
    show(FFromDatePicker.get(), FFieldDateRange.FromDate);
    show(FToDatePicker.get(), FFieldDateRange.ToDate);
}

void TDateRangeFilter::EnableControls(bool on)
{
    if (FFromDatePicker) FFromDatePicker->setEnabled(on);
    if (FToDatePicker) FToDatePicker->setEnabled(on);
}

// --- time ranges

TTimeRangeFilter::TTimeRangeFilter(const QString &sFieldName) : TTimeRangeFilter(sFieldName, ::DefaultTimeRange()) {}

TTimeRangeFilter::TTimeRangeFilter(const QString &sFieldName, const TTimeRange &drDefaultTimeRange)
    : TFilter(sFieldName), DefaultTimeRange(drDefaultTimeRange), FFieldTimeRange(drDefaultTimeRange), FOldTimeRange(drDefaultTimeRange)
{
}

bool TTimeRangeFilter::FromShown() const { return FFromTimePicker ? FFromTimePicker->hasText() : FFieldTimeRange.FromTime.isValid(); }
bool TTimeRangeFilter::ToShown() const { return FToTimePicker ? FToTimePicker->hasText() : FFieldTimeRange.ToTime.isValid(); }

void TTimeRangeFilter::SetFieldTimeRange(const TTimeRange &range)
{
    TTimeRange r = range;
    const bool bothSet = r.FromTime.isValid() && r.ToTime.isValid();
    const bool toMissing = FFromTimePicker && FToTimePicker && FFromTimePicker->hasText() && !FToTimePicker->hasText();
    if ((bothSet && r.FromTime > r.ToTime) || toMissing) {
        if (r.ToTime == FFieldTimeRange.ToTime || r.FromTime != FFieldTimeRange.FromTime) r.ToTime = r.FromTime;
        else r.FromTime = r.ToTime;
    }
    FFieldTimeRange = r;
    FModified = true;
}

void TTimeRangeFilter::ResetFromValue()
{
    FFieldTimeRange.FromTime = DefaultTimeRange.FromTime;
    UpdateControls();
}

void TTimeRangeFilter::ResetToValue()
{
    FFieldTimeRange.ToTime = DefaultTimeRange.ToTime;
    UpdateControls();
}

QString TTimeRangeFilter::Condition(TFilterSql &sql)
{
    TTimeRange &r = FFieldTimeRange;
    QString C;
    if (r.FromTime.isValid() || r.ToTime.isValid()) {
        // Whole minutes: 10:15 to 10:15 is 10:15:00 to 10:15:59.999.
        if (r.FromTime.isValid()) r.FromTime = QTime(r.FromTime.hour(), r.FromTime.minute(), 0, 0);
        if (r.ToTime.isValid()) r.ToTime = QTime(r.ToTime.hour(), r.ToTime.minute(), 59, 999);
        if (FromShown() || ToShown()) {
            const QString from = sql.time(r.FromTime.isValid() ? r.FromTime : QTime(0, 0));
            const QString to = sql.time(r.ToTime.isValid() ? r.ToTime : QTime(23, 59, 59, 999));
            C = u'(' + FilterStrPrefix + FFieldName + QStringLiteral(" BETWEEN ") + from + QStringLiteral(" AND ") + to + FilterStrSuffix + u')';
        }
    }
    return ApplyNullOption(C);
}

QString TTimeRangeFilter::StateStr() const
{
    QString s = TFilter::StateStr() + kSep + QStringLiteral("FieldTimeRange=");
    if (FFieldTimeRange.FromTime.isValid() || FFieldTimeRange.ToTime.isValid())
        s += longTime(FFieldTimeRange.FromTime) + u',' + longTime(FFieldTimeRange.ToTime);
    return s;
}

QString TTimeRangeFilter::DisplayText() const
{
    if (!FFieldTimeRange.FromTime.isValid() || !FFieldTimeRange.ToTime.isValid()) return {};
    return longTime(FFieldTimeRange.FromTime) + QStringLiteral(" to ") + longTime(FFieldTimeRange.ToTime);
}

QString TTimeRangeFilter::Summary() const
{
    const QString text = DisplayText();
    return text.isEmpty() ? text : SummaryLine(text);
}

bool TTimeRangeFilter::ReadStateValue(const QString &Name, const QString &Value)
{
    if (TFilter::ReadStateValue(Name, Value)) return true;
    if (Name.toUpper() != u"FIELDTIMERANGE") return false;
    bool ok = false;
    const auto [from, to] = readTimes(Value, ok);
    if (ok) SetFieldTimeRange({from, to});
    return true;
}

void TTimeRangeFilter::UndoChanges()
{
    TFilter::UndoChanges();
    FFieldTimeRange = FOldTimeRange;
}

void TTimeRangeFilter::SetModified(bool value)
{
    TFilter::SetModified(value);
    if (!value) FOldTimeRange = FFieldTimeRange;
}

void TTimeRangeFilter::UpdateFromControls()
{
    TFilter::UpdateFromControls();
    if (!FFromTimePicker || !FToTimePicker) return;
    const bool fromText = FFromTimePicker->hasText(), toText = FToTimePicker->hasText();
    if (!fromText && !toText) return;
    const QDateTime from = FFromTimePicker->value(), to = FToTimePicker->value();
    if ((fromText && !from.isValid()) || (toText && !to.isValid())) {
        UpdateControls();
        return;
    }
    TTimeRange r = FFieldTimeRange;
    if (fromText) r.FromTime = from.time();
    if (toText) r.ToTime = to.time();
    SetFieldTimeRange(r);
}

void TTimeRangeFilter::UpdateControls()
{
    TFilter::UpdateControls();
    auto show = [](TFilterDateTimeControl *picker, const QTime &t) {
        if (picker) picker->setValue(t.isValid() ? QDateTime(kZeroDate, t) : QDateTime());
    };
    show(FFromTimePicker.get(), FFieldTimeRange.FromTime);
    show(FToTimePicker.get(), FFieldTimeRange.ToTime);
}

void TTimeRangeFilter::EnableControls(bool on)
{
    if (FFromTimePicker) FFromTimePicker->setEnabled(on);
    if (FToTimePicker) FToTimePicker->setEnabled(on);
}

// --- sub-queries

TSubQueryFilter::TSubQueryFilter(const QString &sFieldName) : TFilter(sFieldName) {}

bool TSubQueryFilter::Modified() const { return FSubQueryFilterList.Modified(); }
void TSubQueryFilter::SetModified(bool value)
{
    TFilter::SetModified(value);
    FSubQueryFilterList.SetModified(value);
}

bool TSubQueryFilter::Enabled() const { return FSubQueryFilterList.Enabled(); }

void TSubQueryFilter::SetEnabled(bool value)
{
    FEnabled = value;
    if (value) FSubQueryFilterList.SetAllEnabledToDefault();
    else FSubQueryFilterList.SetEnabled(false);
}

QString TSubQueryFilter::Condition(TFilterSql &sql)
{
    const QString nested = FSubQueryFilterList.Condition(sql);
    if (nested.isEmpty()) return {};
    static const QRegularExpression where(QStringLiteral("&Where"), QRegularExpression::CaseInsensitiveOption);
    QString text = FSubQueryFilterList.FSQL.join(u' ');
    text.replace(where, nested);
    FSubQueryFilterList.FinalSQL = text.trimmed();
    return u'(' + FilterStrPrefix + FFieldName + QStringLiteral(" IN (") + FSubQueryFilterList.FinalSQL + u')' + FilterStrSuffix + u')';
}

QString TSubQueryFilter::StateStr() const
{
    return TFilter::StateStr() + kSep + QStringLiteral("SubQueryFilterList=") + FSubQueryFilterList.StateStr();
}

QString TSubQueryFilter::Summary() const { return FSubQueryFilterList.Summary(); }

bool TSubQueryFilter::ReadStateValue(const QString &Name, const QString &Value)
{
    if (TFilter::ReadStateValue(Name, Value)) return true;
    if (Name.toUpper() != u"SUBQUERYFILTERLIST") return false;
    FSubQueryFilterList.SetStateStr(Value);
    return true;
}

void TSubQueryFilter::UndoChanges() { FSubQueryFilterList.UndoAllChanges(); }
void TSubQueryFilter::ResetValue() { FSubQueryFilterList.ResetAllValues({ftFilter}); }

void TSubQueryFilter::UpdateFromControls()
{
    TFilter::UpdateFromControls();
    FSubQueryFilterList.UpdateAllFromControls();
}

void TSubQueryFilter::UpdateControls()
{
    TFilter::UpdateControls();
    FSubQueryFilterList.UpdateAllControls();
}

void TSubQueryFilter::SetGroupsEnabledToDefault(const QList<int> &GroupIndexes)
{
    TFilter::SetGroupsEnabledToDefault(GroupIndexes);
    FSubQueryFilterList.SetGroupsEnabledToDefault(GroupIndexes);
}

void TSubQueryFilter::SetEnabledCheckBoxToDefault(bool UseDefault)
{
    TFilter::SetEnabledCheckBoxToDefault(UseDefault);
    FSubQueryFilterList.SetAllEnabledCheckBoxToDefault(UseDefault);
}

// --- lists

TBaseFilterList::~TBaseFilterList() = default;

int TBaseFilterList::IndexOf(const TFilter *filter) const
{
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].get() == filter) return int(i);
    return -1;
}

void TBaseFilterList::Remove(TFilter *filter)
{
    const int i = IndexOf(filter);
    if (i >= 0) FItems.erase(FItems.begin() + i);
}

TFilter *TBaseFilterList::FindByFieldName(const QString &sFieldName) const
{
    for (const auto &f : FItems)
        if (f->FieldName().compare(sFieldName, Qt::CaseInsensitive) == 0) return f.get();
    return nullptr;
}

QString TBaseFilterList::FilterStr()
{
    TFilterSql sql(TFilterSql::Mode::Literal);
    return Condition(sql);
}

QString TBaseFilterList::Condition(TFilterSql &sql)
{
    QString out;
    int lastGroup = -9999;
    for (size_t i = 0; i < FItems.size(); ++i) {
        TFilter *f = FItems[i].get();
        if (!f->Enabled()) continue;
        const QString c = f->Condition(sql);
        if (c.isEmpty()) continue;
        QString close, conjunction, open;
        if (f->GroupIndex != lastGroup) {
            open = QStringLiteral("(");
            if (!out.isEmpty()) close = QStringLiteral(")");
        }
        if (!out.isEmpty())
            conjunction = (f->Conjunction == fcOr || (i == 1 && FItems[0]->Conjunction == fcOr)) ? QStringLiteral(" OR ")
                                                                                                : QStringLiteral(" AND ");
        out += close + conjunction + open + c;
        lastGroup = f->GroupIndex;
    }
    if (!out.isEmpty()) out += u')';
    return out;
}

QString TBaseFilterList::StateStr()
{
    QString out;
    for (const auto &f : FItems) {
        if (!f->Enabled()) continue;
        bool restricts = true;
        try {
            restricts = !f->FilterStr().isEmpty();
        } catch (const EFilterError &) {
            // Criteria that cannot run are still the user's criteria.
        }
        if (!restricts) continue;
        out += kStart + f->FieldName() + kSep + f->StateStr() + kEnd;
    }
    return out;
}

void TBaseFilterList::SetStateStr(const QString &state)
{
    const QStringList items = stateItems(state);
    ResetAllValues({ftFilter});
    for (const QString &item : items) {
        const qsizetype sep = item.indexOf(kSep);
        const QString name = sep < 0 ? item : item.left(sep);
        TFilter *f = FindByFieldName(name);
        if (!f) continue;
        f->FilterInUse = true;
        f->SetStateStr(sep < 0 ? QString() : item.mid(sep + 1));
    }
}

QString TBaseFilterList::Summary() const
{
    QStringList lines;
    for (const auto &f : FItems) {
        if (!f->Enabled()) continue;
        const QString s = f->Summary();
        if (!s.isEmpty()) lines << s;
    }
    return lines.join(QStringLiteral("\r\n"));
}

bool TBaseFilterList::Modified() const
{
    return std::any_of(FItems.begin(), FItems.end(), [](const auto &f) { return f->Modified(); });
}

void TBaseFilterList::SetModified(bool value)
{
    for (auto &f : FItems) f->SetModified(value);
}

bool TBaseFilterList::Enabled() const
{
    return std::any_of(FItems.begin(), FItems.end(), [](const auto &f) { return f->Enabled(); });
}

void TBaseFilterList::SetEnabled(bool value)
{
    for (auto &f : FItems) f->SetEnabled(value);
}

bool TBaseFilterList::IsFiltered(const TSetofFilterType &types) const
{
    return std::any_of(FItems.begin(), FItems.end(), [&](const auto &f) { return f->Enabled() && types.contains(f->FilterType); });
}

void TBaseFilterList::ResetAllValues(const TSetofFilterType &AFilterTypes)
{
    for (auto &f : FItems) {
        if (!AFilterTypes.contains(f->FilterType) || f->Mask) continue;
        f->ResetValue();
        f->FilterInUse = false;
    }
}

void TBaseFilterList::UndoAllChanges()
{
    for (auto &f : FItems) f->UndoChanges();
}

void TBaseFilterList::UpdateAllFromControls()
{
    if (UpdatingControls || UpdatingFromControls) return;
    UpdatingFromControls = true;
    struct Done {
        bool &flag;
        ~Done() { flag = false; }
    } done{UpdatingFromControls};
    for (auto &f : FItems) f->UpdateFromControls();
}

void TBaseFilterList::UpdateAllControls()
{
    if (UpdatingControls || UpdatingFromControls) return;
    UpdatingControls = true;
    struct Done {
        bool &flag;
        ~Done() { flag = false; }
    } done{UpdatingControls};
    for (auto &f : FItems) f->UpdateControls();
}

bool TBaseFilterList::GetGroupsEnabled(const QList<int> &GroupIndexes) const
{
    return std::any_of(FItems.begin(), FItems.end(),
                       [&](const auto &f) { return f->Enabled() && GroupIndexes.contains(f->GroupIndex); });
}

void TBaseFilterList::SetGroupsEnabled(const QList<int> &GroupIndexes, bool Value)
{
    for (auto &f : FItems)
        if (GroupIndexes.contains(f->GroupIndex)) f->SetEnabled(Value);
}

void TBaseFilterList::SetGroupsEnabledToDefault(const QList<int> &GroupIndexes)
{
    for (auto &f : FItems) f->SetGroupsEnabledToDefault(GroupIndexes);
}

void TBaseFilterList::ResetGroupsValues(const QList<int> &GroupIndexes)
{
    for (auto &f : FItems)
        if (GroupIndexes.contains(f->GroupIndex)) f->ResetValue();
}

void TBaseFilterList::SetAllEnabledCheckBoxToDefault(bool UseDefault)
{
    for (auto &f : FItems) f->SetEnabledCheckBoxToDefault(UseDefault);
}

void TBaseFilterList::SetAllEnabledToDefault()
{
    for (auto &f : FItems) f->SetEnabledToDefault();
}

int TBaseFilterList::MaxFieldTitleWidth() const
{
    int width = 0;
    for (const auto &f : FItems)
        if (f->Enabled()) width = std::max(width, int(f->FieldTitle().size()));
    return width;
}

// --- TFilterList

void TFilterList::SetDataSet(plat::Dataset *dataset) { FDataSet = dataset; }

QString TFilterList::FilterStr()
{
    const QString s = TBaseFilterList::FilterStr();
    return s.isEmpty() ? EntireDataSetCondition : s;
}

void TFilterList::ApplyFilter()
{
    TFilterSql sql(TFilterSql::Mode::Bound);
    QString condition = Condition(sql);
    if (condition.isEmpty()) condition = EntireDataSetCondition;
    OpenWithCondition(condition, sql.params(), ResultsLimit);
}

void TFilterList::OpenEmptyDataSet() { OpenWithCondition(EmptyDataSetCondition, {}, ResultsLimit); }

void TFilterList::OpenWithCondition(const QString &condition, const QList<QPair<QString, QVariant>> &params, int limit)
{
    if (!FDataSet) throw EFilterError(QStringLiteral("The filter list has no dataset."));
    QStringList lines = FDataSet->sql().split(u'\n');
    qsizetype where = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].trimmed().compare(u"WHERE", Qt::CaseInsensitive) == 0) {
            where = i;
            break;
        }
    }
    if (where < 0 || where + 1 >= lines.size())
        throw EFilterError(QStringLiteral("The search's SQL has no line \"WHERE\" followed by a line for the condition."));
    // The condition stays on its one line, so the next search finds it there.
    QString line = condition;
    line.replace(u'\r', u' ');
    line.replace(u'\n', u' ');
    lines[where + 1] = line;
    FDataSet->close();
    // The dataset's own parameters stay, those its macros name among them
    // (a facility bound through a macro), which the new SQL text does not list.
    QList<QPair<QString, QVariant>> own;
    for (const plat::Param &p : std::as_const(FDataSet->params()))
        if (!p.name.startsWith(QStringLiteral("FLT_"), Qt::CaseInsensitive)) own.append({p.name, p.value});
    FDataSet->setSql(lines.join(u'\n'));
    for (const auto &[name, value] : own) FDataSet->params().set(name, value);
    for (const auto &[name, value] : params) FDataSet->params().set(name, value);
    FDataSet->setRowLimit(limit > 0 ? limit : 0);
    FDataSet->open();
}
