#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace plat {
class Dataset;
}

// What kind of editor a questionnaire control is, so that a window binds it
// (and a printed form shows it) the right way.
enum class TQuestionKind {
    Check,    // a check box over a Boolean column
    Text,     // a one-line text
    Number,   // a whole number
    Money,    // an amount
    Date,     // a date picker
    Time,     // a time picker
    DateTime, // a date-time picker
    Memo,     // a multi-line text, in place or in a memo dialog
    Lookup,   // a drop-down whose chosen text is stored
};

// A questionnaire as tables, without a window (docs/questionnaires.md): which
// control edits which column, which check boxes exclude each other, and which
// boxes a "Yes" makes not apply. The windows make or find their controls by
// the control names and ask the binder what a released box changes; the
// rules are tested here as tables without a screen.
//
// The exclusive groups: checking a box of a group with the mouse leaves it
// alone checked and writes False into the others; unchecking it with the
// mouse changes nothing else, so a question may be left unanswered. The
// Space key clears the others whether the box ended checked or not. Any
// other key changes nothing.
//
// A dependency (the diploma "Yes" and the ESE question): while its trigger
// is checked its dependents do not apply, so they are disabled and False is
// written into them. Checking the trigger (mouse with the box checked, or
// Space) disables and clears them; releasing the mouse over the unchecked
// trigger, or any other key on it, enables them again, as does checking
// another box of the trigger's group (mouse with it checked, or Space).
class TQuestionnaireBinder {
public:
    struct TBinding {
        QString Control;
        QString Column;
        TQuestionKind Kind = TQuestionKind::Text;
    };
    struct TDependency {
        QString Trigger;
        QStringList Dependents;
    };
    // How a check box was released.
    enum class TRelease { Mouse, Space, OtherKey };
    // What a release changes beyond the box's own column: the boxes unchecked
    // with False written into their columns, and the boxes disabled or
    // enabled. Columns, in the order of their tables.
    struct TOutcome {
        QStringList Cleared, Disabled, Enabled;
        bool IsEmpty() const { return Cleared.isEmpty() && Disabled.isEmpty() && Enabled.isEmpty(); }
    };

    // --- the tables
    void AddBinding(const QString &Control, const QString &Column, TQuestionKind Kind);
    // A group of check boxes of which at most one stays checked, by column.
    void AddGroup(const QStringList &Columns);
    // While Trigger is checked the Dependents do not apply.
    void AddDependency(const QString &Trigger, const QStringList &Dependents);

    const QList<TBinding> &Bindings() const { return FBindings; }
    const QList<QStringList> &Groups() const { return FGroups; }
    const QList<TDependency> &Dependencies() const { return FDependencies; }
    std::optional<TBinding> BindingOfControl(const QString &Control) const;
    std::optional<TBinding> BindingOfColumn(const QString &Column) const;
    // The group holding the column (empty when the box is independent).
    QStringList GroupOf(const QString &Column) const;
    // The columns of a kind, in table order.
    QStringList ColumnsOf(TQuestionKind Kind) const;

    // Mistakes in the tables, one line each (empty when sound): a control or
    // a column bound twice, a group or dependency column that is no bound
    // check box, a column in two groups, a group of fewer than two boxes, and,
    // given a row, a bound column the row's dataset does not have.
    QStringList Problems(const plat::Dataset *Row = nullptr) const;

    // --- the rules
    // What releasing the box of Column changes, the box now checked or not.
    TOutcome Released(const QString &Column, TRelease How, bool NowChecked) const;
    // What a row shows when it is opened: the dependents of a checked
    // trigger are disabled and shown unchecked; Cleared holds those of them
    // that hold True, which a user who may edit writes False into.
    TOutcome Opened(const plat::Dataset &Row) const;
    // Writes False into the cleared columns that do not hold False yet,
    // putting the row into edit first; a row with nothing to write is left
    // as it is. Answers whether anything was written.
    static bool Apply(plat::Dataset &Row, const TOutcome &Outcome);

private:
    static bool Same(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
    static QStringList Others(const QStringList &Group, const QString &Column);

    QList<TBinding> FBindings;
    QList<QStringList> FGroups;
    QList<TDependency> FDependencies;
};
