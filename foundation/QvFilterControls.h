#pragma once

#include "foundation/utFilter.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace plat {
class DateTimeEdit;
}

// The widgets of a search page as its filters see them. A filter owns the
// adapter; the adapter follows its widget and does nothing once it is gone.

// A line edit.
std::unique_ptr<TFilterTextControl> FilterEdit(QLineEdit *edit);
// A combo box: its text, and as look-up value the chosen item's data
// (Qt::UserRole), or its text for items without data.
std::unique_ptr<TFilterTextControl> FilterCombo(QComboBox *combo);
// A check box; setting it from the filter runs none of its handlers.
std::unique_ptr<TFilterCheckControl> FilterCheckBox(QCheckBox *box);
// A date or time picker that may be empty.
std::unique_ptr<TFilterDateTimeControl> FilterPicker(plat::DateTimeEdit *picker);
