// The date and time range filters.

#include "foundation/utFilter.h"
#include "foundation/utFilterInternal.h"

using namespace filterstate;

// --- date ranges

TBaseDateRangeFilter::TBaseDateRangeFilter(const QString &sFieldName)
    : TBaseDateRangeFilter(sFieldName, ::DefaultDateRange())
{
}

// All three ranges start equal, so an undo before the first change gives the default back.
TBaseDateRangeFilter::TBaseDateRangeFilter(const QString &sFieldName, const TDateRange &drDefaultDateRange)
    : TFilter(sFieldName)
{
    FDefaultDateRange = MakeDateRange(drDefaultDateRange.FromDate, drDefaultDateRange.ToDate);
    FFieldDateRange = FOldDateRange = FDefaultDateRange;
}

// Stores a range whose From is not after its To, and marks the filter modified. State text and
// pickers both come through here.
void TBaseDateRangeFilter::SetFieldDateRange(const TDateRange &range)
{
    TDateRange r = MakeDateRange(range.FromDate, range.ToDate);
    if (r.FromDate > r.ToDate) {
        // A reversed range shrinks to one day, at the end that was changed. With 1 to 5 March
        // stored, a new From of 10 March gives 10 to 10 March, while a new To of 28 February gives
        // 28 to 28 February. If both ends changed, From wins.
        if (r.ToDate == FFieldDateRange.ToDate || r.FromDate != FFieldDateRange.FromDate) r.ToDate = r.FromDate;
        else r.FromDate = r.ToDate;
    }
    FFieldDateRange = r;
    FModified = true;
}

// Builds one of three forms, depending on whether the field holds a time and whether the range has
// an end. With neither date set, only the null option can add anything.
QString TBaseDateRangeFilter::Condition(TFilterSql &sql)
{
    const TDateRange &r = FFieldDateRange;
    QString C;
    if (isSet(r.FromDate) || isSet(r.ToDate)) {
        const QString &F = FFieldName;
        // The values are bound in the order they appear.
        const QString from = sql.date(r.FromDate);
        // For plain dates BETWEEN includes both ends, so the To day needs no adjustment.
        if (!FieldHoldsTime) {
            const QString to = sql.date(r.ToDate);
            C = u'(' + FilterStrPrefix + F + QStringLiteral(" BETWEEN ") + from + QStringLiteral(" AND ") + to + FilterStrSuffix + u')';
        } else if (r.ToDate >= kMaxDate) {
            // No upper limit is written for an open range, which also avoids computing a day after
            // the largest date.
            C = u'(' + FilterStrPrefix + F + QStringLiteral(" >= ") + from + FilterStrSuffix + u')';
        } else {
            // Times on the To day count: the range ends where the next day starts.
            const QString next = sql.date(normalDate(r.ToDate).addDays(1));
            // 1 to 3 March becomes ">= 1 March AND < 4 March", so a value at 23:59 on 3 March
            // still matches.
            C = u'(' + FilterStrPrefix + F + QStringLiteral(" >= ") + from + QStringLiteral(" AND ") + F + QStringLiteral(" < ") + next +
                FilterStrSuffix + u')';
        }
    }
    return ApplyNullOption(C);
}

// An unset date is written as the zero date, which isSet treats as unset when it is read back. The
// comma divides the two dates for readDates.
QString TBaseDateRangeFilter::StateStr() const
{
    return TFilter::StateStr() + kSep + QStringLiteral("FieldDateRange=") + shortDate(FFieldDateRange.FromDate) + u',' +
           shortDate(FFieldDateRange.ToDate);
}

// The order of the tests matters: a single day is recognised before the open ranges, and a missing
// From before an open end.
QString TBaseDateRangeFilter::DisplayText() const
{
    const TDateRange &r = FFieldDateRange;
    if (!isSet(r.FromDate) && !isSet(r.ToDate)) return {};
    if (r.FromDate == r.ToDate) return shortDate(r.FromDate);
    if (!isSet(r.FromDate)) return QStringLiteral("Before ") + shortDate(r.ToDate);
    if (r.ToDate >= kMaxDate) return QStringLiteral("After ") + shortDate(r.FromDate);
    return shortDate(r.FromDate) + QStringLiteral(" to ") + shortDate(r.ToDate);
}

// An empty text means no line; the list's Summary leaves it out.
QString TBaseDateRangeFilter::Summary() const
{
    const QString text = DisplayText();
    return text.isEmpty() ? text : SummaryLine(text);
}

// The base class gets the first look at each name. A range without a comma counts as handled but
// leaves the stored range alone.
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

// Setting false makes the current range the one UndoChanges returns to; setting true leaves that
// undo point where it was.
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
    // An empty picker is a valid way to say "no date"; only text that does not form a date is
    // refused.
    if ((FFromDatePicker->hasText() && !from.isValid()) || (FToDatePicker->hasText() && !to.isValid())) {
        UpdateControls(); // an invalid picker value gives the previous range back
        return;
    }
    SetFieldDateRange({from.date(), to.date()});
}

// Unset dates are shown as empty pickers, not as the zero date.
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

// The default is kept apart from the current range because ResetFromValue and ResetToValue go back
// to it one end at a time.
TTimeRangeFilter::TTimeRangeFilter(const QString &sFieldName, const TTimeRange &drDefaultTimeRange)
    : TFilter(sFieldName), DefaultTimeRange(drDefaultTimeRange), FFieldTimeRange(drDefaultTimeRange), FOldTimeRange(drDefaultTimeRange)
{
}

// Where a picker exists, its text decides, not the stored time. UpdateFromControls leaves the
// stored range alone when both pickers are empty, and Condition relies on this test to add no time
// limit then.
bool TTimeRangeFilter::FromShown() const { return FFromTimePicker ? FFromTimePicker->hasText() : FFieldTimeRange.FromTime.isValid(); }
bool TTimeRangeFilter::ToShown() const { return FToTimePicker ? FToTimePicker->hasText() : FFieldTimeRange.ToTime.isValid(); }

void TTimeRangeFilter::SetFieldTimeRange(const TTimeRange &range)
{
    TTimeRange r = range;
    const bool bothSet = r.FromTime.isValid() && r.ToTime.isValid();
    // From filled in with To left empty is treated like a reversed range, so the search covers
    // that one time.
    const bool toMissing = FFromTimePicker && FToTimePicker && FFromTimePicker->hasText() && !FToTimePicker->hasText();
    if ((bothSet && r.FromTime > r.ToTime) || toMissing) {
        // The end that changed wins, as for dates. Typing 10:15 in From with To empty leaves the
        // stored To unchanged, so To becomes 10:15 as well.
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
    // A reference on purpose to note: the rounding below changes the stored range itself, so later
    // state and display texts show the rounded times.
    TTimeRange &r = FFieldTimeRange;
    QString C;
    if (r.FromTime.isValid() || r.ToTime.isValid()) {
        // Whole minutes: 10:15 to 10:15 is 10:15:00 to 10:15:59.999.
        if (r.FromTime.isValid()) r.FromTime = QTime(r.FromTime.hour(), r.FromTime.minute(), 0, 0);
        if (r.ToTime.isValid()) r.ToTime = QTime(r.ToTime.hour(), r.ToTime.minute(), 59, 999);
        if (FromShown() || ToShown()) {
            // A missing end takes the limit of the day: only From 10:15 gives 10:15:00 to
            // 23:59:59.999. From is bound before To, matching their order in the text.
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
    // With no time set the value stays empty and has no comma, so reading it back changes nothing.
    // With one time set the comma stays and the other side is empty, which readTimes turns into an
    // unset time.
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

// Names are compared without regard to case, after the base class has had its turn.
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
    // Keeps the last times while nothing is entered.
    if (!fromText && !toText) return;
    const QDateTime from = FFromTimePicker->value(), to = FToTimePicker->value();
    if ((fromText && !from.isValid()) || (toText && !to.isValid())) {
        UpdateControls();
        return;
    }
    // Starts from the stored range, so an empty picker keeps its stored end until
    // SetFieldTimeRange decides on it.
    TTimeRange r = FFieldTimeRange;
    if (fromText) r.FromTime = from.time();
    if (toText) r.ToTime = to.time();
    SetFieldTimeRange(r);
}

void TTimeRangeFilter::UpdateControls()
{
    TFilter::UpdateControls();
    // The pickers take a date with the time; the zero date only fills that place, since
    // UpdateFromControls reads back the time alone.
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
