#pragma once

#include "platform/seam/Prompt.h"

#include <QString>

class QCheckBox;
class QFontMetrics;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace plat {

class DateTimeEdit;

// The plain editors a record frame is built of, each made with its object
// name: tests, style sheets and the field bindings' owners find it by that
// name. A maker with a look or behaviour of one screen's own (a combo box's
// width, a caption's colour) stays with that screen.

QLineEdit *lineEdit(const char *name, QWidget *parent);
// Typed text turns upper case as it is typed, the cursor kept where it was.
QLineEdit *upperCaseEdit(const char *name, QWidget *parent);
QLineEdit *readOnlyEdit(const char *name, QWidget *parent);
QCheckBox *checkBox(const char *name, const QString &caption, QWidget *parent);
QPlainTextEdit *memo(const char *name, QWidget *parent);
// A date or time editor that may be left empty.
DateTimeEdit *dateTimeEdit(const char *name, DateTimeInput kind, QWidget *parent);
// The label that stands for an editor (its buddy), beside it in the editor's
// parent: the caption the officer reads, by which what he is told about the
// record names the editor's field (FieldBinding::caption).
QLabel *labelFor(const QString &caption, QWidget *editor);

// The width of `chars` characters of a name or a code as people type them
// (upper case, wider than the font's average): what a field, a list's
// column or a box sized by a count of characters is given.
int typedCharsWidth(const QFontMetrics &metrics, int chars);

// The look of an editor the officer cannot type into: the info background
// (every read-only field of every screen looks alike), or the editor's own
// background again when it becomes editable.
void setReadOnlyLook(QWidget *editor, bool readOnly = true);
bool hasReadOnlyLook(const QWidget *editor);

} // namespace plat
