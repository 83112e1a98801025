#pragma once

#include "foundation/utThemeSupport.h"
#include "visitation/commands/PXVisitorCommands.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace plat {
class DateTimeEdit;
}

// When a disallowed visitor may visit again: a date after today, a time and a comment.
class TfrmPXDisallowedExpiration : public TQelThemeForm {
    Q_OBJECT
public:
    explicit TfrmPXDisallowedExpiration(QWidget *parent = nullptr);

    plat::DateTimeEdit *edtDisallowedExpirationDate, *edtExpirationTime;
    QPlainTextEdit *dbREDisallowedComment;
    QPushButton *btnOK, *btnCancel;

    // OK closes only with a date and a time, the date after today; each
    // refusal is shown.
    bool CloseQuery();
};

// Shows the dialog prefilled from Props; on OK the date, time and comment
// are written back, otherwise Cancelled is set.
void ShowDisallowedExpiration(TDisallowProperties &Props, bool &Cancelled);

// The program's windows of the visitor commands.
TVisitorCommandDialogs ProgramVisitorCommandDialogs();
