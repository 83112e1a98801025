/*
 * Implements the base behaviour of a search filter and its yes/no, text and sub-query kinds, along
 * with the writer that turns their values into SQL. Values come in through setters, a restored
 * state text or bound controls. Condition() then writes them through a TFilterSql, whose mode
 * decides between bound parameters and quoted literals. SetModified(false) takes the snapshot that
 * UndoChanges() goes back to. Overrides call the base version first where both have work to do. A
 * process-wide longest title, shared by all filters, aligns the summary lines.
 */
#include "foundation/utFilter.h"

#include "foundation/utFilterInternal.h"
#include "platform/os/Clock.h"

#include <QRegularExpression>
#include <algorithm>

using namespace filterstate;

// --- ranges

TDateRange MakeDateRange(const QDate &FromDate, const QDate &ToDate) { return {normalDate(FromDate), normalDate(ToDate)}; }
TTimeRange MakeTimeRange(const QTime &FromTime, const QTime &ToTime) { return {FromTime, ToTime}; }

TDateRange DefaultDateRange()
{
    // The year is read once, so both ends fall in the same year even if the clock passes New Year
    // during the call.
    const int year = plat::Clock::current().now().date().year();
    return {QDate(year, 1, 1), QDate(year, 12, 31)};
}

TTimeRange DefaultTimeRange() { return {QTime(0, 0, 0, 1), QTime(23, 59, 59, 999)}; }

// --- SQL writing

QString QuotedFilterValue(const QString &value)
{
    QString v = value;
    // Doubling keeps a quote inside the literal: O'Neil becomes 'O''Neil'.
    v.replace(u'\'', QStringLiteral("''"));
    return u'\'' + v + u'\'';
}

QString TFilterSql::bind(const QVariant &value)
{
    // The number comes from the count of parameters made so far: the first is FLT_1, the next
    // FLT_2. Names are unique only within one TFilterSql, so all the pieces of a condition must be
    // written through the same object.
    const QString name = QStringLiteral("FLT_%1").arg(m_params.size() + 1);
    m_params.append({name, value});
    // The colon belongs to the SQL text only; the stored name goes without it.
    return u':' + name;
}

QString TFilterSql::text(const QString &value)
{
    return m_mode == Mode::Bound ? bind(value) : QuotedFilterValue(value);
}

QString TFilterSql::number(const QVariant &value)
{
    // The literal form has no quotes, so the caller must already have checked that the value is a
    // number, as ValueOf does through requireNumber.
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
    // Set directly rather than through SetEnabled, which also drives the controls; none are bound
    // yet.
    FEnabled = FOldEnabled = false;
}

TFilter::~TFilter() = default;

int TFilter::MaxFieldTitleLength() { return maxTitleLength(); }

void TFilter::SetFieldName(const QString &name)
{
    FFieldName = name;
    // The field name serves as title only while there is none. The constructor therefore gives
    // each filter a title, and a later change of field name leaves that title alone.
    if (FFieldTitle.isEmpty()) SetFieldTitle(name);
}

void TFilter::SetFieldTitle(const QString &title)
{
    FFieldTitle = title;
    // The maximum only grows: replacing a long title with a shorter one does not narrow the
    // summaries again.
    maxTitleLength() = std::max(maxTitleLength(), int(title.size()));
}

void TFilter::SetModified(bool value)
{
    FModified = value;
    // Marking the filter unmodified also makes the present state the one UndoChanges restores.
    // Derived filters extend this with their own values.
    if (!value) FOldEnabled = FEnabled;
}

void TFilter::SetEnabled(bool value)
{
    FEnabled = value;
    // Virtual, so each kind of filter can grey its own controls. Switching a filter on or off does
    // not set FModified.
    EnableControls(value);
}

QString TFilter::StateStr() const { return QStringLiteral("Enabled=") + bit(Enabled()); }

void TFilter::SetStateStr(const QString &state)
{
    LoadingState = true;
    // The destructor clears LoadingState on the way out, even when reading a value throws.
    struct Done {
        bool &flag;
        ~Done() { flag = false; }
    } done{LoadingState};
    for (const QString &item : splitTopLevel(state)) {
        if (item.isEmpty()) continue;
        // Only the first '=' separates, so a value may contain more of them: Name=a=b gives the
        // name Name and the value a=b. An item without '=' is read as a name with an empty value.
        const qsizetype eq = item.indexOf(u'=');
        // The answer is ignored: an item whose name no filter class knows is skipped and the rest
        // is still read.
        ReadStateValue(eq < 0 ? item : item.left(eq), eq < 0 ? QString() : item.mid(eq + 1));
    }
}

// Answers whether the name was recognised. Overrides ask their base first and handle their own
// names only when it answers false.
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
    // The handler runs before the check box is read, so when there is a box, its state decides
    // Enabled in the end.
    if (OnUpdateFromControls) OnUpdateFromControls(this);
    if (FEnabledCheckBox) {
        SetEnabled(FEnabledCheckBox->isChecked());
        FilterInUse = Enabled();
    }
}

void TFilter::UpdateControls()
{
    if (OnUpdateControls) OnUpdateControls(this);
    // The box is written only for a filter in use; otherwise it keeps what it shows. Setting it
    // quietly avoids running its click handler from here.
    if (FEnabledCheckBox && FilterInUse) FEnabledCheckBox->setCheckedQuietly(Enabled());
}

void TFilter::SetGroupsEnabledToDefault(const QList<int> &GroupIndexes)
{
    if (GroupIndexes.contains(GroupIndex)) SetEnabledToDefault();
}

void TFilter::SetEnabledCheckBoxToDefault(bool UseDefault)
{
    // Changes the box alone. The filter itself follows when UpdateFromControls next reads the box.
    if (FEnabledCheckBox) FEnabledCheckBox->setCheckedQuietly(UseDefault && DefaultEnabled);
}

QString TFilter::SummaryLine(const QString &text) const
{
    // With a longest title of 8 characters, "City" is padded to 10, so the colons of lines made
    // with the same maximum stand under each other.
    return FFieldTitle.leftJustified(maxTitleLength() + 2) + QStringLiteral(": ") + text;
}

QString TFilter::ApplyNullOption(const QString &C) const
{
    // The two "_Only" options replace C altogether, while the "_Or" options widen it: City =
    // :FLT_1 becomes (City = :FLT_1 OR (City IS NULL)). The added parentheses keep the OR together
    // when more conditions are joined to it.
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
    // Set even when the value is the same as before, unlike in TStringFilter::SetFieldString.
    FModified = true;
}

QString TBooleanFilter::Condition(TFilterSql &)
{
    // The value is written straight into the SQL in both modes. It comes from a bool and not from
    // typed text, so it needs no parameter.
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
    // Assigned directly, because SetFieldBoolean would mark the filter as modified.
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
    // An equal value leaves FModified alone, so reading unchanged controls back does not make the
    // filter look edited.
    if (value == FFieldString) return;
    FFieldString = value;
    FModified = true;
}

// A bound check box takes precedence over the field, so code that changes the field must also set
// the box for the change to show here.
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
        // The backslash is escaped as well, or a typed one would act on the character after it.
        // For example, 50%_a becomes 50\%\_a.
        if (c == u'\\' || c == u'%' || c == u'_') out += u'\\';
        out += c;
    }
    return out;
}
const QString kLikeEscape = QStringLiteral(" ESCAPE '\\'");
} // namespace

// Tries the forms in a fixed order: format mask, then value list, then single value. The first
// that applies decides, so a mask makes MultipleValues, soundex and ExactMatch irrelevant to the
// form of the comparison.
QString TStringFilter::Condition(TFilterSql &sql)
{
    const QString &V = FFieldString;
    const QString &F = FFieldName;
    // An empty value restricts only when ExactMatch is on and ExcludeIfEmpty is off. Summary makes
    // the same test, so both leave the filter out together.
    if (V.isEmpty() && (ExcludeIfEmpty || !ExactMatch)) return {};
    QString result;
    if (!FormatMask.isEmpty()) {
        QString pattern = FormatMask;
        // Only the value is escaped; wildcards in the mask itself keep working. Mask %[VALUE]%
        // with a_b gives %a\_b%. An empty value turns into a wildcard of its own.
        pattern.replace(QStringLiteral("[VALUE]"), V.isEmpty() ? QStringLiteral("%") : likeLiteral(V));
        result = F + QStringLiteral(" LIKE ") + sql.text(pattern) + kLikeEscape;
    } else if (MultipleValues) {
        QStringList items;
        // Each item is written separately, so three items make three parameters: IN (:FLT_1,
        // :FLT_2, :FLT_3) when nothing was bound before.
        for (const QVariant &v : splitValues(V, !UseQuotes))
            items << (v.metaType().id() == QMetaType::QString ? sql.text(v.toString()) : sql.number(v));
        // "IN ()" is not valid SQL, so a list without items does not restrict.
        if (items.isEmpty()) return {};
        result = F + QStringLiteral(" IN (") + items.join(QStringLiteral(", ")) + u')';
    } else {
        const bool soundex = UseSoundex();
        // Soundex takes precedence over the prefix search.
        const bool like = !soundex && !ExactMatch;
        if (V.isEmpty() && soundex) {
            // LIKE '%' finds the values that are not null and IS NULL finds the others, so an
            // empty soundex value lets every row through.
            result = u'(' + F + QStringLiteral(" LIKE '%') OR (") + F + QStringLiteral(" IS NULL)");
        } else if (V.isEmpty()) {
            // A text column can be empty in two ways, as '' or as null. A number has no empty
            // text, so only null is tested.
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
    // The outer parentheses are needed because some forms above hold a bare OR, which would
    // otherwise mix with the neighbouring conditions.
    return result.isEmpty() ? result : u'(' + FilterStrPrefix + result + FilterStrSuffix + u')';
}

QString TStringFilter::StateStr() const
{
    return TFilter::StateStr() + kSep + QStringLiteral("FieldString=") + stateValue(FFieldString) + kSep +
           QStringLiteral("UseSoundex=") + bit(UseSoundex());
}

QString TStringFilter::DisplayText() const
{
    // The edit's text comes first because with a look-up it can differ from the stored value.
    // DisplayValue counts only when there is no edit, and the stored value fills in when either is
    // empty.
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
        // The box must follow the restored field, since UseSoundex() reads the box when there is
        // one.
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
    // With UseLookupValue the chosen item's value is stored, not the text on screen;
    // UpdateControls writes it back the same way.
    if (FCustomEdit) SetFieldString(UseLookupValue ? FCustomEdit->lookupValue() : FCustomEdit->text());
    if (FSoundexCheckBox) SetUseSoundex(FSoundexCheckBox->isChecked());
}

void TStringFilter::UpdateControls()
{
    TFilter::UpdateControls();
    // The base call above has already run, so this switch holds back the edit and the soundex box
    // but not the enabled box.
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
// --- sub-queries

TSubQueryFilter::TSubQueryFilter(const QString &sFieldName) : TFilter(sFieldName) {}

// Only the nested filters count here; this filter's own FModified is not consulted.
bool TSubQueryFilter::Modified() const { return FSubQueryFilterList.Modified(); }
void TSubQueryFilter::SetModified(bool value)
{
    TFilter::SetModified(value);
    FSubQueryFilterList.SetModified(value);
}

// The nested list decides, so FEnabled can differ from the answer once a nested filter is switched
// by itself.
bool TSubQueryFilter::Enabled() const { return FSubQueryFilterList.Enabled(); }

void TSubQueryFilter::SetEnabled(bool value)
{
    FEnabled = value;
    // Switching on asks the nested filters for their defaults instead of turning all of them on;
    // switching off applies to the whole list.
    if (value) FSubQueryFilterList.SetAllEnabledToDefault();
    else FSubQueryFilterList.SetEnabled(false);
}

QString TSubQueryFilter::Condition(TFilterSql &sql)
{
    // The nested filters write through the same sql object, so their numbers continue the outer
    // ones: after FLT_1 outside, the first nested parameter is FLT_2.
    const QString nested = FSubQueryFilterList.Condition(sql);
    // Without a nested condition the whole filter drops out, rather than leaving &Where unfilled
    // in the sub-query.
    if (nested.isEmpty()) return {};
    static const QRegularExpression where(QStringLiteral("&Where"), QRegularExpression::CaseInsensitiveOption);
    QString text = FSubQueryFilterList.FSQL.join(u' ');
    text.replace(where, nested);
    // Keeps the text of the latest call, with placeholders or literals depending on the mode of
    // that call's sql.
    FSubQueryFilterList.FinalSQL = text.trimmed();
    return u'(' + FilterStrPrefix + FFieldName + QStringLiteral(" IN (") + FSubQueryFilterList.FinalSQL + u')' + FilterStrSuffix + u')';
}

QString TSubQueryFilter::StateStr() const
{
    // The nested list's whole state is stored as a single value. It comes after Enabled, and that
    // order matters on reading: Enabled sets the nested filters to their defaults or off, then
    // their own saved states are applied on top.
    return TFilter::StateStr() + kSep + QStringLiteral("SubQueryFilterList=") + FSubQueryFilterList.StateStr();
}

// The nested filters' lines stand for this filter; it adds no line with its own title.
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
    // The base goes first because a match on this filter's own group resets the entire nested
    // list; the nested filters' groups are handled after that.
    TFilter::SetGroupsEnabledToDefault(GroupIndexes);
    FSubQueryFilterList.SetGroupsEnabledToDefault(GroupIndexes);
}

void TSubQueryFilter::SetEnabledCheckBoxToDefault(bool UseDefault)
{
    TFilter::SetEnabledCheckBoxToDefault(UseDefault);
    FSubQueryFilterList.SetAllEnabledCheckBoxToDefault(UseDefault);
}
