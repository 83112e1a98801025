#pragma once

#include "platform/db/Dataset.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTime>
#include <QVariant>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <vector>

// Search criteria as a list of filters. Each filter is bound to one column and,
// usually, to the controls that show it; it writes its piece of the condition,
// a one-line summary and a state text it can be restored from. A filter list
// joins the pieces of its enabled filters, puts the condition into the line
// after "WHERE" of a dataset's SQL, limits the rows and saves or restores the
// state of all its filters as one text (what saved searches keep).
//
// What a user typed never reaches SQL as text: the condition that runs carries
// bound parameters (`:FLT_n`). FilterStr shows the same condition with the
// values written as quoted literals, for people and tests only. Summaries and
// state texts keep the workstation's date and time formats.

enum TQvFilterNullOptions { fnoIgnoreNulls, fnoIsNull_Only, fnoIsNotNull_Only, fnoIsNull_Or, fnoIsNotNull_Or };
enum TQvFilterType { ftGroup, ftFilter, ftSearch };
enum TQvFilterConjuction { fcAnd, fcOr };

// A set of filter types.
class TSetofFilterType {
public:
    TSetofFilterType(std::initializer_list<TQvFilterType> types = {})
    {
        for (TQvFilterType t : types) m_bits |= 1u << t;
    }
    bool contains(TQvFilterType t) const { return (m_bits >> t) & 1u; }

private:
    unsigned m_bits = 0;
};

// Dates as dates; an invalid date, or the day 30 December 1899, means "not set".
struct TDateRange {
    QDate FromDate;
    QDate ToDate;
    bool operator==(const TDateRange &o) const { return FromDate == o.FromDate && ToDate == o.ToDate; }
};
// Times of day; an invalid time means "not set".
struct TTimeRange {
    QTime FromTime;
    QTime ToTime;
    bool operator==(const TTimeRange &o) const { return FromTime == o.FromTime && ToTime == o.ToTime; }
};

TDateRange MakeDateRange(const QDate &FromDate, const QDate &ToDate);
TTimeRange MakeTimeRange(const QTime &FromTime, const QTime &ToTime);
// 1 January to 31 December of the year of today's date.
TDateRange DefaultDateRange();
// 00:00:00.001 to 23:59:59.999.
TTimeRange DefaultTimeRange();

// A filter's criteria that cannot go to the server (a number filter given letters).
class EFilterError : public std::runtime_error {
public:
    explicit EFilterError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The controls a filter is bound to, as the filter sees them. The search
// frames' units supply them for their widgets (QvFilterControls).
class TFilterControl {
public:
    virtual ~TFilterControl() = default;
    virtual void setEnabled(bool on) = 0;
};
// An edit, combo box or look-up combo.
class TFilterTextControl : public TFilterControl {
public:
    virtual QString text() const = 0;
    virtual void setText(const QString &text) = 0;
    // The chosen item's value of a look-up combo (its text for a plain edit).
    virtual QString lookupValue() const { return text(); }
    virtual void setLookupValue(const QString &value) { setText(value); }
};
class TFilterCheckControl : public TFilterControl {
public:
    virtual bool isChecked() const = 0;
    // Sets the box without running its click handler.
    virtual void setCheckedQuietly(bool on) = 0;
};
// A date or time picker that may be empty.
class TFilterDateTimeControl : public TFilterControl {
public:
    // Invalid when the picker is empty or holds no valid value.
    virtual QDateTime value() const = 0;
    virtual bool hasText() const = 0;
    // An invalid value empties the picker.
    virtual void setValue(const QDateTime &value) = 0;
};

class TBaseFilterList;

// The condition as it is written: with bound parameters, or with the values
// as quoted literals in the workstation's formats (FilterStr).
class TFilterSql {
public:
    enum class Mode { Literal, Bound };
    explicit TFilterSql(Mode mode) : m_mode(mode) {}
    Mode mode() const { return m_mode; }
    // A text value: quoted literal, or a bound parameter.
    QString text(const QString &value);
    // A number (already checked as one).
    QString number(const QVariant &value);
    // A date written in the short date format, bound as the day at midnight.
    QString date(const QDate &value);
    // A time on 30 December 1899, written in the long time format.
    QString time(const QTime &value);
    // The parameters made, in order: names without ':'.
    const QList<QPair<QString, QVariant>> &params() const { return m_params; }

private:
    QString bind(const QVariant &value);
    Mode m_mode;
    QList<QPair<QString, QVariant>> m_params;
};

// Any value: single quotes doubled, surrounded by single quotes.
QString QuotedFilterValue(const QString &value);

class TFilter {
public:
    explicit TFilter(const QString &sFieldName);
    virtual ~TFilter();
    TFilter(const TFilter &) = delete;
    TFilter &operator=(const TFilter &) = delete;

    QString FieldName() const { return FFieldName; }
    void SetFieldName(const QString &name);
    QString FieldTitle() const { return FFieldTitle; }
    void SetFieldTitle(const QString &title);

    virtual bool Modified() const { return FModified; }
    virtual void SetModified(bool value);
    virtual bool Enabled() const { return FEnabled; }
    virtual void SetEnabled(bool value);
    bool OldEnabled() const { return FOldEnabled; }
    bool DefaultEnabled = true;
    TFilterCheckControl *EnabledCheckBox() const { return FEnabledCheckBox.get(); }
    void SetEnabledCheckBox(std::unique_ptr<TFilterCheckControl> box) { FEnabledCheckBox = std::move(box); }

    TQvFilterNullOptions NullOption = fnoIgnoreNulls;
    TQvFilterType FilterType = ftFilter;
    // A masked filter is never reset by ResetAllValues.
    bool Mask = false;
    int GroupIndex = 0;
    TQvFilterConjuction Conjunction = fcAnd;
    // SQL of the program's own, put before and after the condition inside its parentheses.
    QString FilterStrPrefix;
    QString FilterStrSuffix;
    // The filter took part in the last restored state or was switched on from its check box.
    bool FilterInUse = false;
    bool LoadingState = false;
    std::function<void(TFilter *)> OnUpdateControls;
    std::function<void(TFilter *)> OnUpdateFromControls;

    // The condition with the values as literals; empty when it does not restrict.
    QString FilterStr()
    {
        TFilterSql sql(TFilterSql::Mode::Literal);
        return Condition(sql);
    }
    // The condition written through `sql` (bound or literal).
    virtual QString Condition(TFilterSql &sql) = 0;
    virtual QString StateStr() const;
    void SetStateStr(const QString &state);
    // One line "Title  : text", or empty when the filter does not restrict.
    virtual QString Summary() const = 0;
    virtual bool ReadStateValue(const QString &Name, const QString &Value);
    virtual QString DisplayText() const { return {}; }
    virtual void UndoChanges();
    virtual void ResetValue() = 0;
    virtual void UpdateFromControls();
    virtual void UpdateControls();
    virtual void SetEnabledToDefault() { SetEnabled(DefaultEnabled); }
    virtual void SetGroupsEnabledToDefault(const QList<int> &GroupIndexes);
    virtual void SetEnabledCheckBoxToDefault(bool UseDefault);

    // The longest field title set in this process: summaries align on it.
    static int MaxFieldTitleLength();

protected:
    // Title padded to two more than the longest title, ": " and the text.
    QString SummaryLine(const QString &text) const;
    // The null option applied to the condition C.
    QString ApplyNullOption(const QString &C) const;
    // The enabled state of the bound controls followed Enabled.
    virtual void EnableControls(bool) {}

    QString FFieldName;
    QString FFieldTitle;
    bool FEnabled = false;
    bool FOldEnabled = false;
    bool FModified = false;
    std::unique_ptr<TFilterCheckControl> FEnabledCheckBox;
};

class TBooleanFilter : public TFilter {
public:
    TBooleanFilter(const QString &sFieldName, bool bDefaultBoolean);

    bool FieldBoolean() const { return FFieldBoolean; }
    void SetFieldBoolean(bool value);
    bool DefaultBoolean;

    QString Condition(TFilterSql &sql) override;
    QString StateStr() const override;
    QString Summary() const override;
    bool ReadStateValue(const QString &Name, const QString &Value) override;
    QString DisplayText() const override;
    void UndoChanges() override;
    void ResetValue() override { SetFieldBoolean(DefaultBoolean); }
    void SetModified(bool value) override;

private:
    bool FFieldBoolean;
    bool FOldBoolean;
};

class TStringFilter : public TFilter {
public:
    TStringFilter(const QString &sFieldName, const QString &sDefaultString);

    QString FieldString() const { return FFieldString; }
    void SetFieldString(const QString &value);
    bool UseSoundex() const;
    void SetUseSoundex(bool value);
    QString DefaultString;
    bool DefaultUseSoundex = false;

    bool ExactMatch = true;
    // Off: the value must be a number and goes to the server as one.
    bool UseQuotes = true;
    // The value is a list: items separated by commas, text items in single quotes.
    bool MultipleValues = false;
    // A LIKE pattern in which every "[VALUE]" stands for the value.
    QString FormatMask;
    bool ExcludeIfEmpty = true;
    bool UseLookupValue = false;
    bool CanSetControlProperties = true;
    QString DisplayValue;
    TFilterTextControl *CustomEdit() const { return FCustomEdit.get(); }
    void SetCustomEdit(std::unique_ptr<TFilterTextControl> edit) { FCustomEdit = std::move(edit); }
    TFilterCheckControl *SoundexCheckBox() const { return FSoundexCheckBox.get(); }
    void SetSoundexCheckBox(std::unique_ptr<TFilterCheckControl> box) { FSoundexCheckBox = std::move(box); }

    QString Condition(TFilterSql &sql) override;
    QString StateStr() const override;
    QString Summary() const override;
    bool ReadStateValue(const QString &Name, const QString &Value) override;
    QString DisplayText() const override;
    void UndoChanges() override;
    void ResetValue() override;
    void UpdateFromControls() override;
    void UpdateControls() override;
    void SetModified(bool value) override;

protected:
    void EnableControls(bool on) override;

private:
    QString ValueOf(TFilterSql &sql, const QString &value);
    QString FFieldString, FOldString;
    bool FUseSoundex = false, FOldUseSoundex = false;
    std::unique_ptr<TFilterTextControl> FCustomEdit;
    std::unique_ptr<TFilterCheckControl> FSoundexCheckBox;
};

class TBaseDateRangeFilter : public TFilter {
public:
    explicit TBaseDateRangeFilter(const QString &sFieldName);
    TBaseDateRangeFilter(const QString &sFieldName, const TDateRange &drDefaultDateRange);

    virtual TDateRange GetDefaultDateRange() const { return FDefaultDateRange; }
    virtual void SetDefaultDateRange(const TDateRange &range) { FDefaultDateRange = range; }
    virtual TDateRange FieldDateRange() const { return FFieldDateRange; }
    // Keeps the range in order: the end the user changed wins.
    virtual void SetFieldDateRange(const TDateRange &range);
    // The column holds times of day: the range ends at the start of the day
    // after To (exclusive), so rows later on the To day are found.
    bool FieldHoldsTime = false;

    QString Condition(TFilterSql &sql) override;
    QString StateStr() const override;
    QString Summary() const override;
    bool ReadStateValue(const QString &Name, const QString &Value) override;
    QString DisplayText() const override;
    void UndoChanges() override;
    void ResetValue() override { SetFieldDateRange(FDefaultDateRange); }
    void SetModified(bool value) override;

protected:
    TDateRange FFieldDateRange, FOldDateRange, FDefaultDateRange;
};

class TDateRangeFilter : public TBaseDateRangeFilter {
public:
    using TBaseDateRangeFilter::TBaseDateRangeFilter;
    TFilterDateTimeControl *FromDatePicker() const { return FFromDatePicker.get(); }
    TFilterDateTimeControl *ToDatePicker() const { return FToDatePicker.get(); }
    void SetDatePickers(std::unique_ptr<TFilterDateTimeControl> from, std::unique_ptr<TFilterDateTimeControl> to)
    {
        FFromDatePicker = std::move(from);
        FToDatePicker = std::move(to);
    }
    void UpdateFromControls() override;
    void UpdateControls() override;

protected:
    void EnableControls(bool on) override;

private:
    std::unique_ptr<TFilterDateTimeControl> FFromDatePicker, FToDatePicker;
};

class TTimeRangeFilter : public TFilter {
public:
    explicit TTimeRangeFilter(const QString &sFieldName);
    TTimeRangeFilter(const QString &sFieldName, const TTimeRange &drDefaultTimeRange);

    TTimeRange FieldTimeRange() const { return FFieldTimeRange; }
    void SetFieldTimeRange(const TTimeRange &range);
    TTimeRange DefaultTimeRange;
    TFilterDateTimeControl *FromTimePicker() const { return FFromTimePicker.get(); }
    TFilterDateTimeControl *ToTimePicker() const { return FToTimePicker.get(); }
    void SetTimePickers(std::unique_ptr<TFilterDateTimeControl> from, std::unique_ptr<TFilterDateTimeControl> to)
    {
        FFromTimePicker = std::move(from);
        FToTimePicker = std::move(to);
    }
    // Puts the default back into one end and updates the controls.
    void ResetFromValue();
    void ResetToValue();

    QString Condition(TFilterSql &sql) override;
    QString StateStr() const override;
    QString Summary() const override;
    bool ReadStateValue(const QString &Name, const QString &Value) override;
    QString DisplayText() const override;
    void UndoChanges() override;
    void ResetValue() override { SetFieldTimeRange(DefaultTimeRange); }
    void UpdateFromControls() override;
    void UpdateControls() override;
    void SetModified(bool value) override;

protected:
    void EnableControls(bool on) override;

private:
    // Whether an end shows text: its picker's, or without a picker whether it is set.
    bool FromShown() const;
    bool ToShown() const;
    TTimeRange FFieldTimeRange, FOldTimeRange;
    std::unique_ptr<TFilterDateTimeControl> FFromTimePicker, FToTimePicker;
};

// The filters as a list that owns them.
class TBaseFilterList {
public:
    TBaseFilterList() = default;
    virtual ~TBaseFilterList();
    TBaseFilterList(const TBaseFilterList &) = delete;
    TBaseFilterList &operator=(const TBaseFilterList &) = delete;

    bool UpdatingControls = false;
    bool UpdatingFromControls = false;

    int Count() const { return int(FItems.size()); }
    TFilter *Items(int index) const { return FItems.at(size_t(index)).get(); }
    // Adds and owns the filter; answers it.
    template <class F>
    F *Add(std::unique_ptr<F> filter)
    {
        F *raw = filter.get();
        FItems.push_back(std::move(filter));
        return raw;
    }
    template <class F>
    F *Insert(int index, std::unique_ptr<F> filter)
    {
        F *raw = filter.get();
        FItems.insert(FItems.begin() + index, std::move(filter));
        return raw;
    }
    int IndexOf(const TFilter *filter) const;
    // Removes and frees the filter.
    void Remove(TFilter *filter);
    // The first filter of that field name (without regard to case), or none.
    TFilter *FindByFieldName(const QString &sFieldName) const;

    // The joined condition with values as literals ("" when nothing restricts).
    virtual QString FilterStr();
    // The joined condition written through `sql`.
    QString Condition(TFilterSql &sql);
    virtual QString StateStr();
    virtual void SetStateStr(const QString &state);
    // The summary lines of the enabled filters, joined by CR LF.
    virtual QString Summary() const;
    virtual bool Modified() const;
    virtual void SetModified(bool value);
    virtual bool Enabled() const;
    virtual void SetEnabled(bool value);

    bool IsFiltered(const TSetofFilterType &types) const;
    void ResetAllValues(const TSetofFilterType &AFilterTypes);
    void UndoAllChanges();
    void UpdateAllFromControls();
    void UpdateAllControls();
    bool GetGroupsEnabled(const QList<int> &GroupIndexes) const;
    void SetGroupsEnabled(const QList<int> &GroupIndexes, bool Value);
    void SetGroupsEnabledToDefault(const QList<int> &GroupIndexes);
    void ResetGroupsValues(const QList<int> &GroupIndexes);
    void SetAllEnabledCheckBoxToDefault(bool UseDefault);
    void SetAllEnabledToDefault();
    // The longest title among the enabled filters.
    int MaxFieldTitleWidth() const;

private:
    std::vector<std::unique_ptr<TFilter>> FItems;
};

class TSubQueryFilterList : public TBaseFilterList {
public:
    // The sub-query's lines; "&Where" (any case) stands for the nested condition.
    QStringList FSQL;
    QString FinalSQL;
};

// The column is one of the values a sub-query over the nested filters gives.
class TSubQueryFilter : public TFilter {
public:
    explicit TSubQueryFilter(const QString &sFieldName);

    TSubQueryFilterList &SubQueryFilterList() { return FSubQueryFilterList; }

    bool Modified() const override;
    void SetModified(bool value) override;
    bool Enabled() const override;
    void SetEnabled(bool value) override;
    QString Condition(TFilterSql &sql) override;
    QString StateStr() const override;
    QString Summary() const override;
    bool ReadStateValue(const QString &Name, const QString &Value) override;
    void UndoChanges() override;
    void ResetValue() override;
    void UpdateFromControls() override;
    void UpdateControls() override;
    void SetGroupsEnabledToDefault(const QList<int> &GroupIndexes) override;
    void SetEnabledCheckBoxToDefault(bool UseDefault) override;

private:
    mutable TSubQueryFilterList FSubQueryFilterList;
};

// The filter list of a search: it rewrites the SQL of its dataset.
class TFilterList : public TBaseFilterList {
public:
    plat::Dataset *DataSet() const { return FDataSet; }
    void SetDataSet(plat::Dataset *dataset);
    QString EntireDataSetCondition = QStringLiteral("1 = 1");
    QString EmptyDataSetCondition = QStringLiteral("1 = 2");
    // At most this many rows are read; 0 or less: no limit.
    int ResultsLimit = 1000;

    // EntireDataSetCondition when nothing restricts.
    QString FilterStr() override;
    // Puts the condition (bound) on the line after the SQL's "WHERE" line,
    // limits the rows and opens the dataset. SQL without that line is a
    // programming error (EFilterError): a search never runs unfiltered.
    void ApplyFilter();
    // An empty result with the right columns.
    void OpenEmptyDataSet();

private:
    void OpenWithCondition(const QString &condition, const QList<QPair<QString, QVariant>> &params, int limit);
    QPointer<plat::Dataset> FDataSet;
};
