/*
 * Wraps Qt widgets in small adapters behind the filter control interfaces, so a filter can read,
 * set and enable a control without knowing its widget class. The factory functions at the end hand
 * each adapter to the caller, who owns it but not the widget. Each adapter holds its widget in a
 * QPointer, which Qt clears when the widget is destroyed; from then on setters do nothing and
 * getters return an empty or false value.
 */
#include "foundation/QvFilterControls.h"

#include "platform/ui/DateTimeEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>

namespace {

class EditControl : public TFilterTextControl {
public:
    explicit EditControl(QLineEdit *edit) : m_edit(edit) {}
    void setEnabled(bool on) override
    {
        if (m_edit) m_edit->setEnabled(on);
    }
    QString text() const override { return m_edit ? m_edit->text() : QString(); }
    void setText(const QString &text) override
    {
        if (m_edit) m_edit->setText(text);
    }

private:
    QPointer<QLineEdit> m_edit;
};

class ComboControl : public TFilterTextControl {
public:
    explicit ComboControl(QComboBox *combo) : m_combo(combo) {}
    void setEnabled(bool on) override
    {
        if (m_combo) m_combo->setEnabled(on);
    }
    QString text() const override { return m_combo ? m_combo->currentText() : QString(); }
    void setText(const QString &text) override
    {
        if (!m_combo) return;
        // MatchFixedString compares the whole text without regard to case, so "open" selects
        // "Open". Unknown text goes into the edit field of an editable combo; otherwise the
        // selection is cleared, so that an earlier choice does not stay behind.
        const int i = m_combo->findText(text, Qt::MatchFixedString);
        if (i >= 0) m_combo->setCurrentIndex(i);
        else if (m_combo->isEditable()) m_combo->setEditText(text);
        else m_combo->setCurrentIndex(-1);
    }
    QString lookupValue() const override
    {
        if (!m_combo) return {};
        // The data is also invalid when no item is chosen, so an editable combo then returns the
        // typed text.
        const QVariant data = m_combo->currentData();
        return data.isValid() ? data.toString() : m_combo->currentText();
    }
    void setLookupValue(const QString &value) override
    {
        if (!m_combo) return;
        // Data is tried before text. The fallback to setText lets a value that lookupValue took
        // from an item without data find that item again.
        const int i = m_combo->findData(value);
        if (i >= 0) m_combo->setCurrentIndex(i);
        else setText(value);
    }

private:
    QPointer<QComboBox> m_combo;
};

class CheckControl : public TFilterCheckControl {
public:
    explicit CheckControl(QCheckBox *box) : m_box(box) {}
    void setEnabled(bool on) override
    {
        if (m_box) m_box->setEnabled(on);
    }
    bool isChecked() const override { return m_box && m_box->isChecked(); }
    void setCheckedQuietly(bool on) override
    {
        if (!m_box) return;
        // Blocks the box's signals until the function returns, so setChecked changes the state
        // without emitting toggled.
        const QSignalBlocker quiet(m_box);
        m_box->setChecked(on);
    }

private:
    QPointer<QCheckBox> m_box;
};

class PickerControl : public TFilterDateTimeControl {
public:
    explicit PickerControl(plat::DateTimeEdit *picker) : m_picker(picker) {}
    void setEnabled(bool on) override
    {
        if (m_picker) m_picker->setEnabled(on);
    }
    QDateTime value() const override { return m_picker ? m_picker->value() : QDateTime(); }
    // Goes by the picker's null state and not by what it displays.
    bool hasText() const override { return m_picker && !m_picker->isNull(); }
    void setValue(const QDateTime &value) override
    {
        if (m_picker) m_picker->setValue(value);
    }

private:
    QPointer<plat::DateTimeEdit> m_picker;
};

} // namespace

std::unique_ptr<TFilterTextControl> FilterEdit(QLineEdit *edit) { return std::make_unique<EditControl>(edit); }
std::unique_ptr<TFilterTextControl> FilterCombo(QComboBox *combo) { return std::make_unique<ComboControl>(combo); }
std::unique_ptr<TFilterCheckControl> FilterCheckBox(QCheckBox *box) { return std::make_unique<CheckControl>(box); }
std::unique_ptr<TFilterDateTimeControl> FilterPicker(plat::DateTimeEdit *picker) { return std::make_unique<PickerControl>(picker); }
