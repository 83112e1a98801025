#include "platform/ui/BoundEditors.h"

#include "platform/db/DbError.h"
#include "platform/db/Filter.h"
#include "platform/ui/DateTimeEdit.h"
#include "platform/seam/Uncaught.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTextEdit>

namespace plat {

namespace {
bool isNullValue(const QVariant &v) { return v.isNull() || !v.isValid(); }

// A caption as the officer reads it: without its Alt mark and closing colon.
QString readCaption(QString caption)
{
    caption = caption.remove(u'&').trimmed();
    if (caption.endsWith(u':')) caption.chop(1);
    return caption.trimmed();
}

// The name of the field as the officer sees it on the screen: the editor's
// accessible name, else the caption of the label that stands for it (its
// buddy), else a button's own caption (a check box's, or a memo button's);
// empty when the screen names it nowhere.
QString shownCaption(const QWidget *editor)
{
    if (!editor) return {};
    if (const QString name = readCaption(editor->accessibleName()); !name.isEmpty()) return name;
    for (const QLabel *label : editor->window()->findChildren<QLabel *>())
        if (label->buddy() == editor) {
            const QString caption = readCaption(label->text());
            if (!caption.isEmpty()) return caption;
        }
    // The label of the editor's row of a form.
    if (const QWidget *parent = editor->parentWidget())
        for (const QFormLayout *form : parent->findChildren<QFormLayout *>())
            if (const auto *label = qobject_cast<const QLabel *>(form->labelForField(const_cast<QWidget *>(editor)))) {
                const QString caption = readCaption(label->text());
                if (!caption.isEmpty()) return caption;
            }
    if (const auto *button = qobject_cast<const QAbstractButton *>(editor)) return readCaption(button->text());
    return {};
}

// The same, the field's label where the screen names it nowhere.
QString captionOfEditor(const QWidget *editor, const Field &field)
{
    const QString shown = shownCaption(editor);
    return shown.isEmpty() ? field.displayLabel() : shown;
}

// Writes typed input to its field; input that does not convert is refused
// naming the field as the editor shows it.
void writeTyped(Field &field, const QVariant &value, const QWidget *editor)
{
    try {
        field.setValue(value);
    } catch (const FieldValueError &) {
        throw FieldValueError(QStringLiteral("'%1' is not a valid value for field '%2'").arg(value.toString(), captionOfEditor(editor, field)));
    }
}
// Empty input means no value, as the program's data-aware controls store it.
QVariant textValue(const QString &text) { return text.isEmpty() ? QVariant() : QVariant(text); }
} // namespace

// ---------------------------------------------------------------- FieldBinding

FieldBinding::FieldBinding(QWidget *editor, Dataset *dataset, const QString &fieldName)
    : QObject(editor), m_editor(editor), m_dataset(dataset), m_fieldName(fieldName)
{
    if (!dataset) return;
    connect(dataset, &Dataset::reset, this, &FieldBinding::follow);
    connect(dataset, &Dataset::currentChanged, this, &FieldBinding::follow);
    connect(dataset, &Dataset::rowChanged, this, [this](int row) {
        if (m_writing || !m_dataset || row != m_dataset->currentViewRow()) return;
        // Another editor wrote the row: input of ours that did not convert stays.
        if (m_pending && m_dataset->isEditing()) return;
        refresh();
    });
    connect(dataset, &Dataset::stateChanged, this, [this] {
        if (m_writing || (m_dataset && m_dataset->controlsDisabled())) return;
        if (m_pending && m_dataset && m_dataset->isEditing()) return;
        refresh();
    });
    connect(dataset, &QObject::destroyed, this, [this] {
        m_dataset = nullptr;
        refresh();
    });
    dataset->addUpdateLink(this, [this] { flushPending(); });
    // What the officer is told about the record names the field by its label
    // here, and the record by this window's caption while it is shown.
    dataset->addCaptionLink(this, {[this](const QString &name) {
                                       return name.compare(m_fieldName, Qt::CaseInsensitive) == 0 ? caption() : QString();
                                   },
                                   [this] {
                                       const QWidget *window = m_editor ? m_editor->window() : nullptr;
                                       return window && window->isVisible() ? window->windowTitle() : QString();
                                   }});
}

FieldBinding::~FieldBinding()
{
    if (m_dataset) {
        m_dataset->removeUpdateLink(this);
        m_dataset->removeCaptionLink(this);
    }
}

Field *FieldBinding::field() const { return m_dataset ? m_dataset->findField(m_fieldName) : nullptr; }

QString FieldBinding::caption() const { return shownCaption(m_editor); }

void FieldBinding::setReadOnly(bool on)
{
    m_readOnly = on;
    refresh();
}

bool FieldBinding::isReadOnly() const
{
    if (m_readOnly || !m_dataset || !m_dataset->isActive() || m_dataset->isReadOnly()) return true;
    if (m_dataset->isEmpty() || m_dataset->currentViewRow() < 0) return true;
    const Field *f = field();
    return !f || f->kind() != FieldKind::Data || f->isReadOnly();
}

void FieldBinding::start() { refresh(); }

// While the dataset's controls are off (a refresh closes and opens it again)
// the editor waits and shows the row when they are on again.
void FieldBinding::follow()
{
    if (m_dataset && m_dataset->controlsDisabled()) return;
    refresh();
}

void FieldBinding::refresh()
{
    if (!m_editor) return;
    m_pending = false;
    m_showing = true;
    const Field *f = field();
    const bool haveRow = m_dataset && m_dataset->isActive() && m_dataset->currentViewRow() >= 0;
    showValue(f && haveRow ? f->value() : QVariant());
    setEditorReadOnly(isReadOnly());
    m_showing = false;
}

bool FieldBinding::write()
{
    Field *f = field();
    if (!f) return false;
    try {
        f->setValue(editorValue());
        m_pending = false;
        return true;
    } catch (const FieldValueError &) {
        m_pending = true;
        return false;
    }
}

void FieldBinding::userChanged()
{
    if (m_showing || m_writing) return;
    if (isReadOnly()) {
        refresh();
        return;
    }
    m_writing = true;
    try {
        if (!m_dataset->isEditing()) m_dataset->edit();
        write();
    } catch (...) {
        m_writing = false;
        Uncaught::handle(std::current_exception());
        refresh();
        return;
    }
    m_writing = false;
}

void FieldBinding::editingFinished()
{
    if (m_showing || m_writing || !m_pending) return;
    Field *f = field();
    if (!f || !m_dataset || !m_dataset->isEditing()) {
        refresh();
        return;
    }
    m_writing = true;
    try {
        writeTyped(*f, editorValue(), m_editor);
        m_pending = false;
    } catch (...) {
        // The message box takes the focus; guarded so that leaving again does not repeat it.
        Uncaught::handle(std::current_exception());
    }
    m_writing = false;
    if (!m_pending) refresh();
}

void FieldBinding::flushPending()
{
    if (!m_pending) return;
    Field *f = field();
    if (!f) return;
    m_writing = true;
    try {
        writeTyped(*f, editorValue(), m_editor);
    } catch (...) {
        m_writing = false;
        throw;
    }
    m_writing = false;
    m_pending = false;
}

// ---------------------------------------------------------------- line edit

LineEditBinding::LineEditBinding(QLineEdit *edit, Dataset *dataset, const QString &fieldName)
    : FieldBinding(edit, dataset, fieldName), m_edit(edit)
{
    connect(edit, &QLineEdit::textEdited, this, &LineEditBinding::userChanged);
    connect(edit, &QLineEdit::editingFinished, this, &LineEditBinding::editingFinished);
    start();
}

void LineEditBinding::showValue(const QVariant &value)
{
    const Field *f = field();
    QString text;
    if (!isNullValue(value) && f) text = m_shown && !m_edit->hasFocus() ? m_shown(*f) : f->displayText();
    if (m_edit->text() != text) m_edit->setText(text);
}

void LineEditBinding::setShownText(std::function<QString(const Field &)> shown)
{
    if (!m_shown) m_edit->installEventFilter(this);
    m_shown = std::move(shown);
    refresh();
}

bool LineEditBinding::eventFilter(QObject *watched, QEvent *event)
{
    // Entering shows the text to edit, leaving the display format again;
    // input that did not convert stays for the editor's own check.
    if (watched == m_edit && m_shown && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) && !hasPendingInput())
        refresh();
    return FieldBinding::eventFilter(watched, event);
}

void LineEditBinding::setEditorReadOnly(bool readOnly)
{
    m_edit->setReadOnly(readOnly);
    // Typing stops at what the column holds.
    if (!readOnly && dataset()) {
        int length = dataset()->columnLength(fieldName());
        if (m_maxTyped > 0 && (length <= 0 || m_maxTyped < length)) length = m_maxTyped;
        m_edit->setMaxLength(length > 0 ? length : 32767);
    }
}

void LineEditBinding::setMaxTyped(int chars)
{
    m_maxTyped = chars;
    refresh();
}

QVariant LineEditBinding::editorValue() const { return textValue(m_edit->text()); }

// ---------------------------------------------------------------- check box

CheckBoxBinding::CheckBoxBinding(QCheckBox *box, Dataset *dataset, const QString &fieldName, const QVariant &checkedValue,
                                 const QVariant &uncheckedValue)
    : FieldBinding(box, dataset, fieldName), m_box(box), m_checked(checkedValue), m_unchecked(uncheckedValue)
{
    connect(box, &QCheckBox::clicked, this, &CheckBoxBinding::userChanged);
    start();
}

void CheckBoxBinding::showValue(const QVariant &value)
{
    bool on = false;
    if (!isNullValue(value)) {
        if (m_checked.metaType().id() == QMetaType::Bool && m_checked.toBool()) on = field() && field()->asBoolean();
        else on = compareValues(value, m_checked, true) == 0;
    }
    m_box->setChecked(on);
}

void CheckBoxBinding::setEditorReadOnly(bool readOnly) { m_box->setEnabled(!readOnly); }

QVariant CheckBoxBinding::editorValue() const { return m_box->isChecked() ? m_checked : m_unchecked; }

// ---------------------------------------------------------------- memo dialog

MemoDialogBinding::MemoDialogBinding(QAbstractButton *button, Dataset *dataset, const QString &fieldName, Dialog dialog)
    : FieldBinding(button, dataset, fieldName), m_dialog(std::move(dialog))
{
    connect(button, &QAbstractButton::clicked, this, &MemoDialogBinding::open);
    start();
}

void MemoDialogBinding::open()
{
    if (!m_dialog) return;
    const Field *f = field();
    const QString text = f && !isNullValue(f->value()) ? f->asString() : QString();
    const bool readOnly = isReadOnly();
    const std::optional<QString> answer = m_dialog(text, readOnly);
    if (!answer || readOnly || *answer == text) return;
    m_text = *answer;
    userChanged();
}

void MemoDialogBinding::showValue(const QVariant &value) { m_text = isNullValue(value) ? QString() : value.toString(); }

QVariant MemoDialogBinding::editorValue() const { return textValue(m_text); }

// ---------------------------------------------------------------- date-time

DateTimeBinding::DateTimeBinding(DateTimeEdit *edit, Dataset *dataset, const QString &fieldName)
    : FieldBinding(edit, dataset, fieldName), m_edit(edit)
{
    edit->setAllowEmpty(true);
    connect(edit, &DateTimeEdit::valueChanged, this, &DateTimeBinding::userChanged);
    start();
}

void DateTimeBinding::showValue(const QVariant &value)
{
    const QDateTime v = isNullValue(value) ? QDateTime() : value.toDateTime();
    // A time being typed ends when the row is shown again (posted, cancelled,
    // another row): the editor then shows what the field holds.
    if (m_edit->isTypingTime() || m_edit->value() != v || m_edit->isNull() != !v.isValid()) m_edit->setValue(v);
}

void DateTimeBinding::setEditorReadOnly(bool readOnly) { m_edit->setReadOnly(readOnly); }

QVariant DateTimeBinding::editorValue() const
{
    // A typed time that reads as none goes as typed, so the field refuses it
    // and a save stops on it instead of storing the value before it.
    if (m_edit->typedTimeUnreadable()) return m_edit->typedTime();
    const QDateTime v = m_edit->value();
    return v.isValid() ? QVariant(v) : QVariant();
}

// ---------------------------------------------------------------- memo

namespace {
// A change of the text's look alone (a spell checker marking its words) is
// no edit: plain text equal to the field's leaves the row as it is.
bool sameText(const Field *f, const QString &now) { return f && now == (isNullValue(f->value()) ? QString() : f->value().toString()); }
} // namespace

MemoBinding::MemoBinding(QPlainTextEdit *edit, Dataset *dataset, const QString &fieldName)
    : FieldBinding(edit, dataset, fieldName), m_plain(edit)
{
    connect(edit, &QPlainTextEdit::textChanged, this, [this] {
        if (!showing() && sameText(field(), m_plain->toPlainText())) return;
        userChanged();
    });
    start();
}

MemoBinding::MemoBinding(QTextEdit *edit, Dataset *dataset, const QString &fieldName, bool richText)
    : FieldBinding(edit, dataset, fieldName), m_text(edit), m_rich(richText)
{
    edit->setAcceptRichText(richText);
    connect(edit, &QTextEdit::textChanged, this, [this] {
        if (!m_rich && !showing() && sameText(field(), m_text->toPlainText())) return;
        userChanged();
    });
    start();
}

void MemoBinding::showValue(const QVariant &value)
{
    const QString text = isNullValue(value) ? QString() : value.toString();
    if (m_plain) {
        if (m_plain->toPlainText() != text) m_plain->setPlainText(text);
        return;
    }
    if (!m_rich) {
        if (m_text->toPlainText() != text) m_text->setPlainText(text);
    } else if (text != m_text->toHtml()) {
        if (Qt::mightBeRichText(text)) m_text->setHtml(text);
        else m_text->setPlainText(text);
    }
}

void MemoBinding::setEditorReadOnly(bool readOnly)
{
    if (m_plain) m_plain->setReadOnly(readOnly);
    else m_text->setReadOnly(readOnly);
}

QVariant MemoBinding::editorValue() const
{
    if (m_plain) return textValue(m_plain->toPlainText());
    if (m_text->document()->isEmpty()) return {};
    return m_rich ? m_text->toHtml() : m_text->toPlainText();
}

// ---------------------------------------------------------------- combo box

ComboBoxBinding::ComboBoxBinding(QComboBox *combo, Dataset *dataset, const QString &fieldName)
    : FieldBinding(combo, dataset, fieldName), m_combo(combo)
{
    connect(combo, &QComboBox::activated, this, &ComboBoxBinding::userChanged);
    if (QLineEdit *edit = combo->lineEdit()) {
        connect(edit, &QLineEdit::textEdited, this, &ComboBoxBinding::userChanged);
        connect(edit, &QLineEdit::editingFinished, this, &ComboBoxBinding::editingFinished);
    }
    start();
}

namespace {
bool itemsCarryData(const QComboBox *combo)
{
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemData(i).isValid()) return true;
    return false;
}
} // namespace

void ComboBoxBinding::showValue(const QVariant &value)
{
    if (isNullValue(value)) {
        m_combo->setCurrentIndex(-1);
        if (m_combo->isEditable()) m_combo->clearEditText();
        return;
    }
    int index = -1;
    if (itemsCarryData(m_combo)) {
        for (int i = 0; i < m_combo->count() && index < 0; ++i)
            if (compareValues(m_combo->itemData(i), value, true) == 0) index = i;
    } else {
        index = m_combo->findText(value.toString(), Qt::MatchFixedString);
    }
    m_combo->setCurrentIndex(index);
    if (index < 0 && m_combo->isEditable()) m_combo->setEditText(value.toString());
}

void ComboBoxBinding::setEditorReadOnly(bool readOnly) { m_combo->setEnabled(!readOnly); }

QVariant ComboBoxBinding::editorValue() const
{
    const int index = m_combo->currentIndex();
    if (m_combo->isEditable() && (index < 0 || m_combo->currentText() != m_combo->itemText(index)))
        return textValue(m_combo->currentText());
    if (index < 0) return {};
    const QVariant data = m_combo->itemData(index);
    return data.isValid() ? data : QVariant(m_combo->itemText(index));
}

// ---------------------------------------------------------------- spin box

SpinBoxBinding::SpinBoxBinding(QSpinBox *box, Dataset *dataset, const QString &fieldName)
    : FieldBinding(box, dataset, fieldName), m_box(box)
{
    // Every step, typed or stepped, reaches the field; typing that leaves the
    // box's range is held by the box itself.
    connect(box, &QSpinBox::valueChanged, this, &SpinBoxBinding::userChanged);
    start();
}

void SpinBoxBinding::showValue(const QVariant &value)
{
    const int shown = isNullValue(value) ? m_box->minimum() : value.toInt();
    if (m_box->value() != shown) m_box->setValue(shown);
}

void SpinBoxBinding::setEditorReadOnly(bool readOnly) { m_box->setReadOnly(readOnly); }

QVariant SpinBoxBinding::editorValue() const { return m_box->value(); }

// ---------------------------------------------------------------- factories

LineEditBinding *bindField(QLineEdit *edit, Dataset *dataset, const QString &fieldName)
{
    return new LineEditBinding(edit, dataset, fieldName);
}

CheckBoxBinding *bindField(QCheckBox *box, Dataset *dataset, const QString &fieldName, const QVariant &checkedValue,
                           const QVariant &uncheckedValue)
{
    return new CheckBoxBinding(box, dataset, fieldName, checkedValue, uncheckedValue);
}

MemoDialogBinding *bindField(QAbstractButton *button, Dataset *dataset, const QString &fieldName, MemoDialogBinding::Dialog dialog)
{
    return new MemoDialogBinding(button, dataset, fieldName, std::move(dialog));
}

DateTimeBinding *bindField(DateTimeEdit *edit, Dataset *dataset, const QString &fieldName)
{
    return new DateTimeBinding(edit, dataset, fieldName);
}

MemoBinding *bindField(QPlainTextEdit *edit, Dataset *dataset, const QString &fieldName)
{
    return new MemoBinding(edit, dataset, fieldName);
}

MemoBinding *bindField(QTextEdit *edit, Dataset *dataset, const QString &fieldName, bool richText)
{
    return new MemoBinding(edit, dataset, fieldName, richText);
}

ComboBoxBinding *bindField(QComboBox *combo, Dataset *dataset, const QString &fieldName)
{
    return new ComboBoxBinding(combo, dataset, fieldName);
}

SpinBoxBinding *bindField(QSpinBox *box, Dataset *dataset, const QString &fieldName) { return new SpinBoxBinding(box, dataset, fieldName); }

} // namespace plat
