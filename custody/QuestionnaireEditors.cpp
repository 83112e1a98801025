/*
 * Connects the widgets of a questionnaire window to the columns of a row and carries out the
 * binder's rules as the user works. Bind finds the widgets by name and comes first; ApplyOpened
 * then brings an opened row into line with the dependencies. After that a ruled check box reports
 * its release through the event filter, BoxClicked picks up how it happened, and Carry asks the
 * binder for the outcome, writes it and refreshes the controls. Whether a control accepts input is
 * settled in ShowEnabled from the edit right, the rules and the show-only list.
 */
#include "custody/QuestionnaireEditors.h"

#include "platform/db/Dataset.h"
#include "platform/seam/Uncaught.h"
#include "platform/ui/BoundEditors.h"
#include "platform/ui/DateTimeEdit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

using TRelease = TQuestionnaireBinder::TRelease;

// Root becomes the QObject parent, so this object is destroyed together with the window part it
// serves.
TQuestionnaireEditors::TQuestionnaireEditors(const TQuestionnaireBinder &Binder, plat::Dataset *Row, QWidget *Root,
                                             TMemoDialog MemoDialog)
    : QObject(Root), FBinder(Binder), FRow(Row), FRoot(Root), FMemoDialog(std::move(MemoDialog))
{
}

// A control that is missing or of the wrong sort is reported and skipped, and the rest are still
// bound. An empty list means that every binding found its editor.
QStringList TQuestionnaireEditors::Bind()
{
    QStringList missing;
    if (!FRoot || !FRow) return {QStringLiteral("no root or no row")};
    // Columns named in a group or dependency; only their boxes need the event filter and the click
    // handler, as the other boxes affect nothing but their own column.
    QSet<QString> ruled;
    for (const QStringList &g : FBinder.Groups())
        for (const QString &c : g) ruled.insert(c.toUpper());
    for (const TQuestionnaireBinder::TDependency &d : FBinder.Dependencies()) {
        ruled.insert(d.Trigger.toUpper());
        for (const QString &c : d.Dependents) ruled.insert(c.toUpper());
    }
    for (const TQuestionnaireBinder::TBinding &b : FBinder.Bindings()) {
        QWidget *w = FRoot->findChild<QWidget *>(b.Control);
        if (!w) {
            missing << QStringLiteral("%1 (%2) not found").arg(b.Control, b.Column);
            continue;
        }
        plat::FieldBinding *binding = nullptr;
        // The kind must agree too: a check box bound as Text, for example, matches none of the
        // branches and is reported as no editor for its kind.
        if (auto *box = qobject_cast<QCheckBox *>(w); box && b.Kind == TQuestionKind::Check) {
            binding = plat::bindField(box, FRow, b.Column);
            if (ruled.contains(b.Column.toUpper())) {
                FBoxColumns.insert(box, b.Column);
                box->installEventFilter(this);
                // After the box's own binding has written its column.
                connect(box, &QCheckBox::clicked, this, [this, box] { BoxClicked(box); });
            }
        } else if (auto *dt = qobject_cast<plat::DateTimeEdit *>(w)) {
            binding = plat::bindField(dt, FRow, b.Column);
        } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            binding = plat::bindField(edit, FRow, b.Column);
        } else if (auto *plain = qobject_cast<QPlainTextEdit *>(w)) {
            binding = plat::bindField(plain, FRow, b.Column);
        } else if (auto *text = qobject_cast<QTextEdit *>(w)) {
            binding = plat::bindField(text, FRow, b.Column);
        } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
            binding = plat::bindField(combo, FRow, b.Column);
        } else if (auto *button = qobject_cast<QAbstractButton *>(w); button && b.Kind == TQuestionKind::Memo) {
            const QString column = b.Column;
            binding = plat::bindField(button, FRow, column, [this, column](const QString &t, bool readOnly) -> std::optional<QString> {
                // Without a memo dialog the button returns no text at all, which is distinct from
                // returning an empty one.
                if (!FMemoDialog) return std::nullopt;
                return FMemoDialog(column, t, readOnly);
            });
        }
        if (!binding) {
            missing << QStringLiteral("%1 (%2) is no editor for its kind").arg(b.Control, b.Column);
            continue;
        }
        // Keys are stored in upper case, and the lookups below convert likewise, so callers may
        // spell a column in any case.
        FControls.insert(b.Column.toUpper(), w);
        FBindings.insert(b.Column.toUpper(), binding);
        // Applies limits that were set before the control was bound, such as a SetShownOnly called
        // ahead of Bind.
        ShowEnabled(b.Column);
    }
    return missing;
}

plat::FieldBinding *TQuestionnaireEditors::BindingOf(const QString &Column) const { return FBindings.value(Column.toUpper()); }

QWidget *TQuestionnaireEditors::ControlOf(const QString &Column) const { return FControls.value(Column.toUpper()); }

bool TQuestionnaireEditors::IsDisabledByRule(const QString &Column) const { return FRuleDisabled.contains(Column.toUpper()); }

void TQuestionnaireEditors::SetMayEdit(bool MayEdit)
{
    FMayEdit = MayEdit;
    for (auto it = FBindings.cbegin(); it != FBindings.cend(); ++it) ShowEnabled(it.key());
}

// The columns add to those named by earlier calls. One without a bound control is remembered and
// takes effect once Bind reaches it.
void TQuestionnaireEditors::SetShownOnly(const QStringList &Columns)
{
    for (const QString &c : Columns) {
        FShownOnly.insert(c.toUpper());
        ShowEnabled(c);
    }
}

// Any one of the three reasons makes the control read-only, so lifting one, say a dependency, does
// not open a control that is also show-only. A column that is not bound is passed over.
void TQuestionnaireEditors::ShowEnabled(const QString &Column)
{
    plat::FieldBinding *b = BindingOf(Column);
    if (b) b->setReadOnly(!FMayEdit || IsDisabledByRule(Column) || FShownOnly.contains(Column.toUpper()));
}

// Needs an open row with data, and bound controls to act on. Unchecking the boxes at the end uses
// setChecked, which does not emit clicked, so it does not set off BoxClicked and the rules again.
void TQuestionnaireEditors::ApplyOpened()
{
    if (!FRow || !FRow->isActive() || FRow->isEmpty()) return;
    const TQuestionnaireBinder::TOutcome outcome = FBinder.Opened(*FRow);
    for (const QString &c : outcome.Disabled) {
        FRuleDisabled.insert(c.toUpper());
        ShowEnabled(c);
    }
    // A reader's row is not put into edit; for such a user the dependents are only shown
    // unchecked.
    if (FMayEdit) {
        try {
            TQuestionnaireBinder::Apply(*FRow, outcome);
        } catch (...) {
            plat::Uncaught::handle(std::current_exception());
        }
    }
    // Shown unchecked, whatever the row holds for a reader.
    for (const QString &c : outcome.Disabled)
        if (auto *box = qobject_cast<QCheckBox *>(ControlOf(c))) box->setChecked(false);
}

// The filter sees the release before the box does, so it can only note the manner; the new check
// state is known when clicked follows. The event is passed on, because the box needs it to produce
// that click.
bool TQuestionnaireEditors::eventFilter(QObject *Watched, QEvent *Event)
{
    auto *box = qobject_cast<QCheckBox *>(Watched);
    if (box && FBoxColumns.contains(box)) {
        if (Event->type() == QEvent::MouseButtonRelease) {
            FReleasing.insert(box, TRelease::Mouse);
        } else if (Event->type() == QEvent::KeyRelease) {
            auto *key = static_cast<QKeyEvent *>(Event);
            // A key held down sends repeated releases; these are ignored so that one key press
            // carries the rules once.
            if (!key->isAutoRepeat()) {
                if (key->key() == Qt::Key_Space) {
                    FReleasing.insert(box, TRelease::Space);
                } else {
                    // No click follows another key: the box is as it was.
                    Carry(FBoxColumns.value(box), TRelease::OtherKey, box->isChecked());
                }
            }
        }
    }
    return QObject::eventFilter(Watched, Event);
}

// Taking the entry removes it, so it cannot colour a later click. When there is none, take gives
// the enum's zero value, which is Mouse because it is listed first in TRelease; reordering that
// enum would change how shortcuts are treated.
void TQuestionnaireEditors::BoxClicked(QCheckBox *Box)
{
    // A click that no release of ours announced (a shortcut) counts as the mouse's.
    const TRelease how = FReleasing.take(Box);
    Carry(FBoxColumns.value(Box), how, Box->isChecked());
}

// Does nothing without the edit right, a row or a column.
void TQuestionnaireEditors::Carry(const QString &Column, TRelease How, bool NowChecked)
{
    if (!FMayEdit || !FRow || Column.isEmpty()) return;
    const TQuestionnaireBinder::TOutcome outcome = FBinder.Released(Column, How, NowChecked);
    // Leaves before Apply when the release affects no other box.
    if (outcome.IsEmpty()) return;
    try {
        TQuestionnaireBinder::Apply(*FRow, outcome);
    } catch (...) {
        plat::Uncaught::handle(std::current_exception());
    }
    for (const QString &c : outcome.Disabled) FRuleDisabled.insert(c.toUpper());
    for (const QString &c : outcome.Enabled) FRuleDisabled.remove(c.toUpper());
    // Comes after both updates of the rule set, since ShowEnabled reads that set to decide.
    for (const QString &c : outcome.Disabled + outcome.Enabled) ShowEnabled(c);
}
