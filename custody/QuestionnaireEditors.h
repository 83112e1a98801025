#pragma once

#include "custody/QuestionnaireBinder.h"

#include <QHash>
#include <QSet>
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

class QCheckBox;
class QWidget;

namespace plat {
class Dataset;
class FieldBinding;
} // namespace plat

// The editors of a questionnaire on screen (docs/questionnaires.md): binds
// the controls the binder names, found under a root widget by object name,
// to their columns of the row, and carries out the binder's answer rules on
// the check boxes as the mouse or the Space key releases them. Controls by
// kind: a QCheckBox for Check; a QLineEdit for Text, Number and Money; a
// plat::DateTimeEdit for Date, Time and DateTime; a QPlainTextEdit or
// QTextEdit for a Memo in place, or a button that opens the memo dialog; a
// QComboBox for Lookup.
class TQuestionnaireEditors : public QObject {
    Q_OBJECT
public:
    // The memo dialog a memo button opens: the column, its text, read-only or not.
    using TMemoDialog = std::function<std::optional<QString>(const QString &Column, const QString &Text, bool ReadOnly)>;

    TQuestionnaireEditors(const TQuestionnaireBinder &Binder, plat::Dataset *Row, QWidget *Root, TMemoDialog MemoDialog = {});

    // Binds every control of the binder found under the root; answers the
    // controls it did not find or could not bind, one line each.
    QStringList Bind();
    // Whether the user may change the row. Without it every editor is
    // read-only, a release changes nothing and the row is never put into
    // edit (a memo dialog still opens, to be read).
    void SetMayEdit(bool MayEdit);
    bool MayEdit() const { return FMayEdit; }
    // Columns shown and never typed into, whoever the user is.
    void SetShownOnly(const QStringList &Columns);
    // The rule of a row being opened: the dependents of a checked trigger
    // are disabled and shown unchecked; a user who may edit also has False
    // written into those of them that hold True, anyone else sees it only.
    void ApplyOpened();

    const TQuestionnaireBinder &Binder() const { return FBinder; }
    plat::FieldBinding *BindingOf(const QString &Column) const;
    QWidget *ControlOf(const QString &Column) const;
    // Whether a box is disabled by a dependency.
    bool IsDisabledByRule(const QString &Column) const;

private:
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void BoxClicked(QCheckBox *Box);
    void Carry(const QString &Column, TQuestionnaireBinder::TRelease How, bool NowChecked);
    void ShowEnabled(const QString &Column);

    const TQuestionnaireBinder &FBinder;
    QPointer<plat::Dataset> FRow;
    QPointer<QWidget> FRoot;
    TMemoDialog FMemoDialog;
    bool FMayEdit = true;
    QHash<QString, plat::FieldBinding *> FBindings; // upper-case column -> binding
    QHash<QString, QWidget *> FControls;            // upper-case column -> control
    QHash<QCheckBox *, QString> FBoxColumns;        // the boxes the rules watch
    QHash<QCheckBox *, TQuestionnaireBinder::TRelease> FReleasing;
    QSet<QString> FRuleDisabled; // upper-case columns
    QSet<QString> FShownOnly;    // upper-case columns
};
