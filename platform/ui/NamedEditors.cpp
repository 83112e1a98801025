/*
 * Creates small editor widgets that belong to the parent they are given, and switches an editor
 * between its own background and the read-only one. That switch keeps its state on the editor
 * itself, as a dynamic property holding the earlier background colour. The property being there is
 * what says the look is on, so setting it and asking for it need no list of editors.
 */
#include "platform/ui/NamedEditors.h"

#include "platform/ui/DateTimeEdit.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QVariant>
#include <algorithm>

namespace plat {

QLineEdit *lineEdit(const char *name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

QLineEdit *upperCaseEdit(const char *name, QWidget *parent)
{
    QLineEdit *edit = lineEdit(name, parent);
    // Connected before any binding, so a binding reads the text already upper-cased.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString &text) {
        // setText emits textChanged but not textEdited, so this does not call itself. Text already
        // in capitals is left alone, because setText clears the undo history.
        if (text == text.toUpper()) return;
        // Read before setText, which moves the cursor to the end.
        const int at = edit->cursorPosition();
        edit->setText(text.toUpper());
        edit->setCursorPosition(at);
    });
    return edit;
}

QLineEdit *readOnlyEdit(const char *name, QWidget *parent)
{
    QLineEdit *edit = lineEdit(name, parent);
    edit->setReadOnly(true);
    setReadOnlyLook(edit);
    return edit;
}

int typedCharsWidth(const QFontMetrics &metrics, int chars)
{
    const int capitals = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    // The division rounds up: capitals 261 wide in all and 10 characters give (2610 + 25) / 26 =
    // 101, not 100.
    return std::max(metrics.averageCharWidth() * chars, (capitals * chars + 25) / 26);
}

namespace {
// The background an editor had before it took the read-only look.
constexpr const char *kOwnBase = "plat_ownBase";
} // namespace

void setReadOnlyLook(QWidget *editor, bool readOnly)
{
    // Without this return a second call would store the read-only colour as the editor's own.
    if (!editor || hasReadOnlyLook(editor) == readOnly) return;
    QPalette p = editor->palette();
    if (readOnly) {
        editor->setProperty(kOwnBase, p.color(QPalette::Base));
        p.setColor(QPalette::Base, p.color(QPalette::ToolTipBase));
    } else {
        const QColor own = editor->property(kOwnBase).value<QColor>();
        // Cleared before the colour is compared, so the look counts as ended even when the palette
        // is left alone.
        editor->setProperty(kOwnBase, QVariant());
        // A colour its window painted meanwhile (a field marked for attention) stays.
        if (p.color(QPalette::Base) != p.color(QPalette::ToolTipBase)) return;
        p.setColor(QPalette::Base, own);
    }
    editor->setPalette(p);
}

bool hasReadOnlyLook(const QWidget *editor) { return editor && editor->property(kOwnBase).isValid(); }

QCheckBox *checkBox(const char *name, const QString &caption, QWidget *parent)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

QLabel *labelFor(const QString &caption, QWidget *editor)
{
    auto *label = new QLabel(caption, editor->parentWidget());
    label->setBuddy(editor);
    return label;
}

QPlainTextEdit *memo(const char *name, QWidget *parent)
{
    auto *edit = new QPlainTextEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

DateTimeEdit *dateTimeEdit(const char *name, DateTimeInput kind, QWidget *parent)
{
    auto *edit = new DateTimeEdit(kind, parent);
    edit->setObjectName(QLatin1String(name));
    edit->setAllowEmpty(true);
    return edit;
}

} // namespace plat
