/*
 * Holds a questionnaire's bindings, exclusive groups and dependencies as plain lists, and works
 * out from them what a released check box or an opened row changes. The Add methods fill the lists
 * without checking them; Problems examines the finished tables. Released and Opened only compute
 * an outcome and touch no data, while Apply writes the cleared columns of such an outcome into a
 * row. Enabling and disabling controls is left to the caller.
 */
#include "custody/QuestionnaireBinder.h"

#include "platform/db/Dataset.h"

#include <QSet>

void TQuestionnaireBinder::AddBinding(const QString &Control, const QString &Column, TQuestionKind Kind)
{
    FBindings.append({Control, Column, Kind});
}

void TQuestionnaireBinder::AddGroup(const QStringList &Columns) { FGroups.append(Columns); }

void TQuestionnaireBinder::AddDependency(const QString &Trigger, const QStringList &Dependents)
{
    FDependencies.append({Trigger, Dependents});
}

// Control names must match exactly, case included, unlike column names, which are compared without
// regard to case.
std::optional<TQuestionnaireBinder::TBinding> TQuestionnaireBinder::BindingOfControl(const QString &Control) const
{
    for (const TBinding &b : FBindings)
        if (b.Control == Control) return b;
    return std::nullopt;
}

// With a column bound twice the first binding wins.
std::optional<TQuestionnaireBinder::TBinding> TQuestionnaireBinder::BindingOfColumn(const QString &Column) const
{
    for (const TBinding &b : FBindings)
        if (Same(b.Column, Column)) return b;
    return std::nullopt;
}

QStringList TQuestionnaireBinder::GroupOf(const QString &Column) const
{
    for (const QStringList &g : FGroups)
        for (const QString &c : g)
            if (Same(c, Column)) return g;
    return {};
}

QStringList TQuestionnaireBinder::ColumnsOf(TQuestionKind Kind) const
{
    QStringList out;
    for (const TBinding &b : FBindings)
        if (b.Kind == Kind) out << b.Column;
    return out;
}

QStringList TQuestionnaireBinder::Others(const QStringList &Group, const QString &Column)
{
    QStringList out;
    for (const QString &c : Group)
        if (!Same(c, Column)) out << c;
    return out;
}

// Table mistakes are collected, not thrown, so one call reports them together. Columns are
// gathered in upper case to match the case-blind comparison used by the lookups.
QStringList TQuestionnaireBinder::Problems(const plat::Dataset *Row) const
{
    QStringList out;
    QSet<QString> controls, columns;
    for (const TBinding &b : FBindings) {
        if (b.Control.isEmpty() || b.Column.isEmpty()) out << QStringLiteral("a binding without a control or a column");
        if (controls.contains(b.Control)) out << QStringLiteral("control %1 is bound twice").arg(b.Control);
        if (columns.contains(b.Column.toUpper())) out << QStringLiteral("column %1 is bound twice").arg(b.Column);
        controls.insert(b.Control);
        columns.insert(b.Column.toUpper());
        if (Row && !Row->findField(b.Column)) out << QStringLiteral("column %1 is not in the row").arg(b.Column);
    }
    // Groups and dependencies name columns only, so each name is traced back to its binding to
    // make sure a check box stands behind it.
    auto checkBox = [&](const QString &column, const QString &where) {
        const std::optional<TBinding> b = BindingOfColumn(column);
        if (!b || b->Kind != TQuestionKind::Check) out << QStringLiteral("%1 of %2 is no bound check box").arg(column, where);
    };
    QSet<QString> grouped;
    for (const QStringList &g : FGroups) {
        const QString name = g.join(QLatin1Char('/'));
        if (g.size() < 2) out << QStringLiteral("group %1 has fewer than two boxes").arg(name);
        for (const QString &c : g) {
            checkBox(c, QStringLiteral("group ") + name);
            if (grouped.contains(c.toUpper())) out << QStringLiteral("column %1 is in two groups").arg(c);
            grouped.insert(c.toUpper());
        }
    }
    for (const TDependency &d : FDependencies) {
        checkBox(d.Trigger, QStringLiteral("a dependency"));
        for (const QString &c : d.Dependents) {
            checkBox(c, QStringLiteral("the dependency on ") + d.Trigger);
            if (Same(c, d.Trigger)) out << QStringLiteral("%1 depends on itself").arg(c);
        }
    }
    return out;
}

TQuestionnaireBinder::TOutcome TQuestionnaireBinder::Released(const QString &Column, TRelease How, bool NowChecked) const
{
    TOutcome out;
    // Space counts as checking even when the box ended unchecked; a mouse release counts only when
    // it left the box checked.
    const bool checks = How == TRelease::Space || (How == TRelease::Mouse && NowChecked);
    const QStringList group = GroupOf(Column);
    // In a group A, B, C a mouse release that checks A clears B and C. A column outside the groups
    // has an empty group and clears nothing here.
    if (checks) out.Cleared = Others(group, Column);
    for (const TDependency &d : FDependencies) {
        if (Same(d.Trigger, Column)) {
            if (checks) {
                // A dependent may also sit in the trigger's own group and be listed already; the
                // test keeps it from appearing twice.
                for (const QString &c : d.Dependents)
                    if (!out.Cleared.contains(c, Qt::CaseInsensitive)) out.Cleared << c;
                out.Disabled << d.Dependents;
            } else {
                // Enabling does not bring back an earlier answer: a dependent that was cleared
                // stays False until the user checks it.
                out.Enabled << d.Dependents;
            }
        } else if (checks && Others(GroupOf(d.Trigger), d.Trigger).contains(Column, Qt::CaseInsensitive)) {
            // Another box of the trigger's group checked: the dependents apply again.
            out.Enabled << d.Dependents;
        }
    }
    return out;
}

// A trigger that is null or absent from the row counts as unchecked, so its dependents are left
// alone.
TQuestionnaireBinder::TOutcome TQuestionnaireBinder::Opened(const plat::Dataset &Row) const
{
    TOutcome out;
    for (const TDependency &d : FDependencies) {
        const plat::Field *trigger = Row.findField(d.Trigger);
        if (!trigger || trigger->isNull() || !trigger->asBoolean()) continue;
        out.Disabled << d.Dependents;
        for (const QString &c : d.Dependents) {
            const plat::Field *f = Row.findField(c);
            // Only a stored True is listed. A null dependent stays null on opening, whereas a
            // release that clears it makes Apply write False.
            if (f && !f->isNull() && f->asBoolean()) out.Cleared << c;
        }
    }
    return out;
}

// The fields to change are collected first, so that a row with nothing to write is never put into
// edit. The row is left in edit afterwards; posting it is up to the caller.
bool TQuestionnaireBinder::Apply(plat::Dataset &Row, const TOutcome &Outcome)
{
    QList<plat::Field *> toWrite;
    for (const QString &c : Outcome.Cleared) {
        plat::Field &f = Row.fieldByName(c);
        // Null is written as well: for columns holding True, null and False, the first two are set
        // to False and the third is skipped.
        if (f.isNull() || f.asBoolean()) toWrite << &f;
    }
    if (toWrite.isEmpty()) return false;
    if (!Row.isEditing()) Row.edit();
    for (plat::Field *f : toWrite) f->setBoolean(false);
    return true;
}
