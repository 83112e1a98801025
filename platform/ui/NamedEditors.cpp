#include "platform/ui/NamedEditors.h"

#include "platform/ui/DateTimeEdit.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>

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
        if (text == text.toUpper()) return;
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
    return edit;
}

QCheckBox *checkBox(const char *name, const QString &caption, QWidget *parent)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    return box;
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
