#pragma once

#include <QString>
#include <optional>

// A comment in a dialog of its own (561 by 396) under the caption given:
// edited, the text on OK and nullopt when cancelled; read-only, shown until closed.
std::optional<QString> EditMemoText(const QString &caption, const QString &text, bool readOnly = false);
