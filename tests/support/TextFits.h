#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QWidget>

namespace testsupport {

// The size a window has on an officer's 1366x768 screen with a 40-pixel
// panel, less the window manager's frame and title bar.
inline QSize smallScreenWindow() { return {1246, 690}; }

// Whether a field shows its whole text as laid out now: the text is no wider
// than the space between its frame (a combo box: its edit field, left of the
// arrow) and, for a label, its lines no taller than the label.
inline bool showsWhole(const QLineEdit *edit)
{
    const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
    const QMargins margins = edit->textMargins();
    // QLineEdit keeps two pixels either side of its text.
    const int room = edit->width() - 2 * frame - margins.left() - margins.right() - 4;
    return edit->fontMetrics().horizontalAdvance(edit->text()) <= room;
}

inline bool showsWhole(const QComboBox *combo)
{
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.frame = combo->hasFrame();
    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    return combo->fontMetrics().horizontalAdvance(combo->currentText()) <= field.width();
}

inline bool showsWhole(const QLabel *label)
{
    const QRect room = label->contentsRect();
    const int flags = int(label->alignment()) | (label->wordWrap() ? int(Qt::TextWordWrap) : 0);
    const QRect needed = label->fontMetrics().boundingRect(room, flags, label->text());
    return needed.width() <= room.width() && needed.height() <= room.height();
}

} // namespace testsupport
