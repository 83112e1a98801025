#pragma once

#include <QString>
#include <optional>

// A visit comment in the memo dialog: edited (checked as it is written, with
// the officer's learned words), the text on OK and nullopt when cancelled;
// read-only, shown until closed.
std::optional<QString> EditMemoText(const QString &caption, const QString &text, bool readOnly = false);
