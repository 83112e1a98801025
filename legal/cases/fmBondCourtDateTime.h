#pragma once

#include "foundation/utThemeSupport.h"

#include <QDateTime>
#include <optional>

class QLabel;
class QPushButton;
namespace plat {
class DateTimeEdit;
}

// "State Bond Form Court Date and Time": the court date and time a state bond
// form prints, or the form's default text.
class TfrmBondCourtDateTime : public TQelThemeForm {
    Q_OBJECT
public:
    TfrmBondCourtDateTime(const QDateTime &Proposed, QWidget *parent = nullptr);

    // The result of "Use Entered Date/Time".
    static constexpr int mrUseEntered = 100;

    QLabel *lblContent;
    plat::DateTimeEdit *dtBondFormCourtDateTime;
    QPushButton *btnUseEntered, *btnUseDefault;
};

// The date and time entered, or nullopt for the default text (also when the
// dialog is closed).
std::optional<QDateTime> AskBondCourtDateTime(const QDateTime &Proposed, QWidget *parent = nullptr);
