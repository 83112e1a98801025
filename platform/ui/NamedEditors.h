#pragma once

#include "platform/seam/Prompt.h"

#include <QString>

class QCheckBox;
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

} // namespace plat
