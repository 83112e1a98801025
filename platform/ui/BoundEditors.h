#pragma once

#include "platform/db/Dataset.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <functional>
#include <optional>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QTextEdit;

namespace plat {

class DateTimeEdit;

// Ties an editor to a field of a dataset, as a data-aware control: it shows the
// field of the current row, follows the row and the dataset's state, and a
// change by the user puts the dataset into edit and writes the field. The
// editor is read-only while the dataset is closed or empty, or the field or the
// dataset is read-only. Text that does not convert (letters in a number) stays
// in the editor: leaving the editor shows the error, and a post stops on it.
// The binding belongs to the editor and ends with it.
class FieldBinding : public QObject {
    Q_OBJECT
public:
    FieldBinding(QWidget *editor, Dataset *dataset, const QString &fieldName);
    ~FieldBinding() override;

    Dataset *dataset() const { return m_dataset; }
    QString fieldName() const { return m_fieldName; }
    QWidget *editor() const { return m_editor; }
    // The field as the screen names it for the officer: the editor's
    // accessible name, else the caption of its label (the label's buddy, or
    // its row's label in a form), else a button's own caption; empty where the screen names it
    // nowhere. What the officer is told about the record names the field so
    // (Dataset::shownFieldName).
    QString caption() const;
    // The field, or nullptr while the dataset is closed or has no such field.
    Field *field() const;
    // Read-only on top of what the field and the dataset allow.
    void setReadOnly(bool on);
    bool isReadOnly() const;
    // Shows the field's value again, dropping what was typed and not written.
    void refresh();

protected:
    // Called once the subclass has connected its editor.
    void start();
    virtual void showValue(const QVariant &value) = 0;
    virtual void setEditorReadOnly(bool readOnly) = 0;
    // The editor's value as it goes to the field.
    virtual QVariant editorValue() const = 0;
    // The user changed the editor.
    void userChanged();
    // The user left the editor: input that did not convert is reported now.
    void editingFinished();
    bool showing() const { return m_showing; }
    // Typed input that did not convert is waiting in the editor.
    bool hasPendingInput() const { return m_pending; }

private:
    bool write();
    void flushPending();
    void follow();

    QPointer<QWidget> m_editor;
    QPointer<Dataset> m_dataset;
    QString m_fieldName;
    bool m_readOnly = false;
    bool m_showing = false;
    bool m_writing = false;
    bool m_pending = false;
};

class LineEditBinding : public FieldBinding {
    Q_OBJECT
public:
    LineEditBinding(QLineEdit *edit, Dataset *dataset, const QString &fieldName);
    // Typing stops at this many characters, or at the column's length where
    // that is shorter (0: the column's length).
    void setMaxTyped(int chars);
    // The text a value shows while the editor does not have the focus (a
    // display format such as money's); with the focus it shows the field's
    // own text, which is what typing edits. Nulls show empty either way.
    void setShownText(std::function<QString(const Field &)> shown);

protected:
    void showValue(const QVariant &value) override;
    void setEditorReadOnly(bool readOnly) override;
    QVariant editorValue() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_edit;
    int m_maxTyped = 0;
    std::function<QString(const Field &)> m_shown;
};

// Checked when the field holds the checked value (true by default); a null
// value shows unchecked.
class CheckBoxBinding : public FieldBinding {
    Q_OBJECT
public:
    CheckBoxBinding(QCheckBox *box, Dataset *dataset, const QString &fieldName, const QVariant &checkedValue = true,
                    const QVariant &uncheckedValue = false);

protected:
    void showValue(const QVariant &value) override;
    void setEditorReadOnly(bool readOnly) override;
    QVariant editorValue() const override;

private:
    QCheckBox *m_box;
    QVariant m_checked, m_unchecked;
};

// The editor is nullable: a null field shows blank, and clearing writes null.
class DateTimeBinding : public FieldBinding {
    Q_OBJECT
public:
    DateTimeBinding(DateTimeEdit *edit, Dataset *dataset, const QString &fieldName);

protected:
    void showValue(const QVariant &value) override;
    void setEditorReadOnly(bool readOnly) override;
    QVariant editorValue() const override;

private:
    DateTimeEdit *m_edit;
};

// A memo: plain text, or for a QTextEdit optionally rich text stored as HTML.
class MemoBinding : public FieldBinding {
    Q_OBJECT
public:
    MemoBinding(QPlainTextEdit *edit, Dataset *dataset, const QString &fieldName);
    MemoBinding(QTextEdit *edit, Dataset *dataset, const QString &fieldName, bool richText = false);

protected:
    void showValue(const QVariant &value) override;
    void setEditorReadOnly(bool readOnly) override;
    QVariant editorValue() const override;

private:
    QPlainTextEdit *m_plain = nullptr;
    QTextEdit *m_text = nullptr;
    bool m_rich = false;
};

// A memo edited in a dialog of its own: the button opens the dialog on the
// field's text, read-only where the binding is, and text the dialog answers
// is written to the field. The button stays enabled so that a read-only memo
// can still be read. The dialog answers nullopt when cancelled.
class MemoDialogBinding : public FieldBinding {
    Q_OBJECT
public:
    using Dialog = std::function<std::optional<QString>(const QString &text, bool readOnly)>;
    MemoDialogBinding(QAbstractButton *button, Dataset *dataset, const QString &fieldName, Dialog dialog);
    // Opens the dialog as the button does.
    void open();

protected:
    void showValue(const QVariant &value) override;
    void setEditorReadOnly(bool) override {}
    QVariant editorValue() const override;

private:
    Dialog m_dialog;
    QString m_text;
};

// The field holds the chosen item's data (Qt::UserRole) when the items carry
// data, else its text; an editable combo also takes typed text.
class ComboBoxBinding : public FieldBinding {
    Q_OBJECT
public:
    ComboBoxBinding(QComboBox *combo, Dataset *dataset, const QString &fieldName);

protected:
    void showValue(const QVariant &value) override;
    void setEditorReadOnly(bool readOnly) override;
    QVariant editorValue() const override;

private:
    QComboBox *m_combo;
};

// A whole number within the spin box's range; a null field shows the
// box's minimum until the user sets a value.
class SpinBoxBinding : public FieldBinding {
    Q_OBJECT
public:
    SpinBoxBinding(QSpinBox *box, Dataset *dataset, const QString &fieldName);

protected:
    void showValue(const QVariant &value) override;
    void setEditorReadOnly(bool readOnly) override;
    QVariant editorValue() const override;

private:
    QSpinBox *m_box;
};

// Binds an editor; the binding is owned by the editor.
LineEditBinding *bindField(QLineEdit *edit, Dataset *dataset, const QString &fieldName);
CheckBoxBinding *bindField(QCheckBox *box, Dataset *dataset, const QString &fieldName, const QVariant &checkedValue = true,
                           const QVariant &uncheckedValue = false);
DateTimeBinding *bindField(DateTimeEdit *edit, Dataset *dataset, const QString &fieldName);
MemoBinding *bindField(QPlainTextEdit *edit, Dataset *dataset, const QString &fieldName);
MemoBinding *bindField(QTextEdit *edit, Dataset *dataset, const QString &fieldName, bool richText = false);
ComboBoxBinding *bindField(QComboBox *combo, Dataset *dataset, const QString &fieldName);
SpinBoxBinding *bindField(QSpinBox *box, Dataset *dataset, const QString &fieldName);
MemoDialogBinding *bindField(QAbstractButton *button, Dataset *dataset, const QString &fieldName, MemoDialogBinding::Dialog dialog);

} // namespace plat
