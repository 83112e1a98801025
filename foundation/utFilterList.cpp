// The filter lists: the conditions, state and summary of their filters, and
// the dataset a search list opens with them.

#include "foundation/utFilter.h"
#include "foundation/utFilterInternal.h"

#include <algorithm>

using namespace filterstate;

// --- lists

TBaseFilterList::~TBaseFilterList() = default;

// Matches by address, so a null pointer or a filter from another list gives -1.
int TBaseFilterList::IndexOf(const TFilter *filter) const
{
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].get() == filter) return int(i);
    return -1;
}

// The filters after the removed one move down one index, which matters to Condition, where index 0
// and 1 have a special part. A filter that is not in the list changes nothing.
void TBaseFilterList::Remove(TFilter *filter)
{
    const int i = IndexOf(filter);
    if (i >= 0) FItems.erase(FItems.begin() + i);
}

// The first match in list order wins. SetStateStr finds its filters this way, so field names that
// differ only in case count as the same filter.
TFilter *TBaseFilterList::FindByFieldName(const QString &sFieldName) const
{
    for (const auto &f : FItems)
        if (f->FieldName().compare(sFieldName, Qt::CaseInsensitive) == 0) return f.get();
    return nullptr;
}

// Literal mode is for reading the condition as text; ApplyFilter uses Bound mode and passes the
// values as parameters instead.
QString TBaseFilterList::FilterStr()
{
    TFilterSql sql(TFilterSql::Mode::Literal);
    return Condition(sql);
}

// Joins the filters' conditions, with one pair of parentheses around each run of neighbours that
// have the same GroupIndex. Conditions A and B in group 1 and C in group 2, all with And, give "(A
// AND B) AND (C)". No contributing filter gives an empty text.
QString TBaseFilterList::Condition(TFilterSql &sql)
{
    QString out;
    // Must differ from the GroupIndex of the first contributing filter, or its opening parenthesis
    // would be missing.
    int lastGroup = -9999;
    for (size_t i = 0; i < FItems.size(); ++i) {
        TFilter *f = FItems[i].get();
        if (!f->Enabled()) continue;
        const QString c = f->Condition(sql);
        if (c.isEmpty()) continue;
        QString close, conjunction, open;
        // Only neighbours share parentheses: groups 1, 2, 1 give three pairs. The closing one
        // belongs to the previous run, so the first run has none to write here.
        if (f->GroupIndex != lastGroup) {
            open = QStringLiteral("(");
            if (!out.isEmpty()) close = QStringLiteral(")");
        }
        // A filter's Conjunction stands before its own condition. The first filter has nothing
        // before it, so its Or is used between it and the filter at index 1 instead.
        if (!out.isEmpty())
            conjunction = (f->Conjunction == fcOr || (i == 1 && FItems[0]->Conjunction == fcOr)) ? QStringLiteral(" OR ")
                                                                                                : QStringLiteral(" AND ");
        out += close + conjunction + open + c;
        // Set only after a condition was added, so a disabled or empty filter between two members
        // of a group does not split the group.
        lastGroup = f->GroupIndex;
    }
    if (!out.isEmpty()) out += u')';
    return out;
}

// Each filter becomes one item: start marker, field name, separator, its own state, end marker.
// SetStateStr takes the items apart in the same way, so the two must change together.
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

// Restores what StateStr wrote. Items whose field name is not in this list are skipped.
void TBaseFilterList::SetStateStr(const QString &state)
{
    const QStringList items = stateItems(state);
    // Clears the ftFilter filters first, so those the text does not name end up without old
    // criteria. Filters of other types, and masks, keep their values unless an item names them.
    ResetAllValues({ftFilter});
    for (const QString &item : items) {
        const qsizetype sep = item.indexOf(kSep);
        const QString name = sep < 0 ? item : item.left(sep);
        TFilter *f = FindByFieldName(name);
        if (!f) continue;
        // The reset above cleared this flag, so it is set again for each filter the text names.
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

// Looks at enabled state and type only; an enabled filter counts even if it adds no condition.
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

// The two flags keep the directions apart: while controls are being filled or read, a change event
// that calls either method returns at once instead of starting a second pass.
void TBaseFilterList::UpdateAllFromControls()
{
    if (UpdatingControls || UpdatingFromControls) return;
    UpdatingFromControls = true;
    // Clears the flag when the method is left, also by an exception from a filter; otherwise later
    // updates would all be ignored.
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

// Unlike ResetAllValues, this neither skips masks nor clears FilterInUse.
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

// Counted in characters, over the enabled filters; 0 when there are none.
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

// The condition must be built before the parameters are read, because building it is what fills
// them.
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
    // Checked before the dataset is touched, so a failure here leaves it open with its old SQL.
    if (where < 0 || where + 1 >= lines.size())
        throw EFilterError(QStringLiteral("The search's SQL has no line \"WHERE\" followed by a line for the condition."));
    // The condition stays on its one line, so the next search finds it there.
    QString line = condition;
    line.replace(u'\r', u' ');
    line.replace(u'\n', u' ');
    // Replaces the whole line after WHERE; later lines, such as an ORDER BY, stay as they are.
    lines[where + 1] = line;
    FDataSet->close();
    // The dataset's own parameters stay, those its macros name among them
    // (a facility bound through a macro), which the new SQL text does not list.
    QList<QPair<QString, QVariant>> own;
    // Copied out before setSql. FLT_ parameters are not carried over, since the new condition
    // brings its own values.
    for (const plat::Param &p : std::as_const(FDataSet->params()))
        if (!p.name.startsWith(QStringLiteral("FLT_"), Qt::CaseInsensitive)) own.append({p.name, p.value});
    FDataSet->setSql(lines.join(u'\n'));
    for (const auto &[name, value] : own) FDataSet->params().set(name, value);
    for (const auto &[name, value] : params) FDataSet->params().set(name, value);
    FDataSet->setRowLimit(limit > 0 ? limit : 0);
    FDataSet->open();
}
