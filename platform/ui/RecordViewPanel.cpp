/*
 * Lays out a record's fields as rows of captioned cells from a list of text entries. For each
 * entry it uses the control registered under that field name, or builds an editor suited to the
 * field's type and binds it to the dataset. Cells belong to the panel and are thrown away at each
 * new layout, while registered controls are taken out first and used again. Controls and the
 * dataset must be in place before setFields(), which looks them up as it builds.
 */
#include "platform/ui/RecordViewPanel.h"

#include "platform/ui/BoundEditors.h"
#include "platform/ui/DateTimeEdit.h"
#include "platform/ui/NamedEditors.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

namespace plat {

RecordViewPanel::RecordViewPanel(QWidget *parent) : QWidget(parent), m_grid(new QGridLayout(this))
{
    m_grid->setContentsMargins(4, 4, 4, 4);
    m_grid->setHorizontalSpacing(8);
}

void RecordViewPanel::setControl(const QString &fieldName, QWidget *control)
{
    // Names are kept in upper case, so an entry finds its control however either is written. The
    // panel becomes the control's parent, and the control stays hidden until an entry places it.
    m_controls.insert(fieldName.toUpper(), control);
    control->setParent(this);
    control->hide();
}

void RecordViewPanel::clear()
{
    // The caller's controls outlive the cells they were placed in.
    for (QWidget *c : std::as_const(m_controls)) {
        c->hide();
        c->setParent(this);
    }
    // Deleting a cell deletes all its children, which is why the registered controls had to move
    // back to the panel first. Labels and built editors go with their cell and need no list.
    for (QWidget *w : std::as_const(m_built)) delete w;
    m_built.clear();
    m_editors.clear();
    m_readOnly.clear();
    while (QLayoutItem *item = m_grid->takeAt(0)) delete item;
}

void RecordViewPanel::setFields(const QStringList &entries)
{
    clear();
    m_entries = entries;
    int row = 0;
    // Entries of a row keep a gap, so that captions never run together.
    constexpr int kGap = 12;
    auto *line = new QHBoxLayout;
    line->setSpacing(kGap);
    // Widths count characters as wide as a digit (numbers fill these fields), at least the average.
    const int charWidth = std::max(fontMetrics().averageCharWidth(), fontMetrics().horizontalAdvance(QLatin1Char('0')) + 1);
    const auto endLine = [&] {
        // The stretch keeps the cells to the left at their own width. A new line is begun at once,
        // so two line breaks in a row leave an empty row in the grid.
        line->addStretch(1);
        m_grid->addLayout(line, row++, 0);
        line = new QHBoxLayout;
        line->setSpacing(kGap);
    };
    for (const QString &entry : entries) {
        if (entry == u"<New Line>") {
            endLine();
            continue;
        }
        // An entry is name, width, caption and a flag, parted by tabs. A name, 20, a caption and F
        // make an editable field 20 characters wide. Missing parts read as empty, so a name alone
        // gives no caption, no set width and a read-only field.
        const QStringList parts = entry.split(u'\t');
        const QString name = parts.value(0).trimmed();
        if (name.isEmpty()) continue;
        const int width = parts.value(1).toInt();
        const QString caption = parts.value(2);
        const bool readOnly = parts.value(3).trimmed().compare(QStringLiteral("F"), Qt::CaseInsensitive) != 0;
        const QString key = name.toUpper();
        const Field *field = m_dataSet ? m_dataSet->findField(name) : nullptr;

        auto *cell = new QWidget(this);
        m_built << cell;
        auto *box = new QVBoxLayout(cell);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(1);
        auto *label = new QLabel(caption, cell);
        box->addWidget(label);
        // A registered control goes before the field's type. It is neither bound nor made
        // read-only here; that stays with whoever registered it.
        QWidget *editor = m_controls.value(key);
        if (editor) {
            editor->setParent(cell);
            editor->show();
        } else if (field && field->type() == DataType::Boolean) {
            auto *check = new QCheckBox(cell);
            bindField(check, m_dataSet, name)->setReadOnly(readOnly);
            // A check box has no read-only state of its own in Qt, so it is disabled instead.
            check->setEnabled(!readOnly);
            editor = check;
        } else if (field && field->type() == DataType::DateTime) {
            auto *date = new DateTimeEdit(cell);
            date->setAllowEmpty(true);
            // A field shown as a date (a date of birth) is edited as one.
            if (!field->displayFormat().isEmpty()) date->setDisplayFormat(field->displayFormat());
            bindField(date, m_dataSet, name)->setReadOnly(readOnly);
            editor = date;
        } else {
            auto *edit = new QLineEdit(cell);
            if (m_dataSet) bindField(edit, m_dataSet, name)->setReadOnly(readOnly);
            else edit->setReadOnly(readOnly);
            editor = edit;
        }
        editor->setObjectName(QStringLiteral("rv") + name);
        // Date editors carry their clear and drop-down buttons besides the text.
        const int button = qobject_cast<QAbstractSpinBox *>(editor) ? 44 : 0;
        // With characters 8 wide, a width of 10 gives 80 + 12 = 92 pixels, and 136 for a date
        // editor.
        if (!qobject_cast<QCheckBox *>(editor) && width > 0) editor->setFixedWidth(charWidth * width + 12 + button);
        if (readOnly && !m_controls.contains(key)) setReadOnlyLook(editor);
        label->setBuddy(editor);
        box->addWidget(editor);
        line->addWidget(cell);
        m_editors.insert(key, editor);
        m_readOnly.insert(key, readOnly);
    }
    endLine();
    // endLine() always leaves a fresh line behind, and this last one was never added to the grid,
    // so nothing else would delete it.
    delete line;
    // row is now one past the last line, so this empty row takes the spare height and the fields
    // stay at the top.
    m_grid->setRowStretch(row, 1);
}

} // namespace plat
