#pragma once

#include <QString>
#include <optional>

// A comment in a dialog of its own (561 by 396) under the caption given:
// edited, the text on OK and nullopt when cancelled, checked for spelling with
// the learned words of SpellLogin when one is given; read-only, shown until
// closed. Name is the dialog's object name.
std::optional<QString> ShowMemoDialog(const QString &Name, const QString &caption, const QString &text, bool readOnly,
                                      const QString &SpellLogin = {});
