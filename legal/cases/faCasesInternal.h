#pragma once

#include <QString>

class QComboBox;
class QWidget;

// What the case frame's units (faCases*.cpp) share.
namespace casesframe {

// The frame's name before a handler's in the error log.
inline const QString kFrame = QStringLiteral("TfraCases.");

// A pick list whose typed text finds an item but never adds one.
QComboBox *comboBox(const char *name, QWidget *parent);

} // namespace casesframe
