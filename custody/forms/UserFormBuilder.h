#pragma once

#include "custody/forms/utUserFormRules.h"

class QWidget;

// User-defined forms as widgets: a checked stored form read into widgets
// (Qt's form builder, allowed only the classes and properties of the form
// rules, with no connections, plugins or resources), the tree of a designed
// window to save, a blank window with the host's parts, and a new control of
// a kind.

// The form's window built from a stored form, checked first; raises
// EUserFormError naming what was refused.
QWidget *LoadUserFormWindow(const QString &formName, const QString &text, const TUserFormColumns &columns, QWidget *parent = nullptr);
// A window with the host's parts and no questions: the menu "Print" >
// "Classification Interview Form" and "Exit", and the heading
// "CLASSIFICATION INTERVIEW".
QWidget *NewUserFormWindow(QWidget *parent = nullptr);
// The tree of a form's window: its menu, its actions and every control that
// has a kind, in stacking order.
TUserFormTree UserFormTreeOf(QWidget *window);
// One control of a form with the controls inside it.
TUserFormNode UserFormNodeOf(QWidget *control);
// A new control of a kind with its default look, named `name`.
QWidget *NewUserFormControl(const QString &kind, const QString &name, QWidget *parent);
// Items of a combo box or radio group shown from its `items` property.
void ShowUserFormItems(QWidget *control);
// The kind of a control of a form (its `kind` property), empty for anything else.
QString UserFormKindOf(const QObject *object);
