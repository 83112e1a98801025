#pragma once

#include "foundation/utThemeSupport.h"
#include "visitation/commands/PXBanRules.h"

#include <QCheckBox>
#include <QPushButton>
#include <optional>

namespace plat {
class DateTimeEdit;
}

// How long a ban runs: until a date after today, or for good.
class TfrmPXBanVisitorsDur : public TQelThemeForm {
    Q_OBJECT
public:
    explicit TfrmPXBanVisitorsDur(QWidget *parent = nullptr);

    plat::DateTimeEdit *ddtpExpireDate;
    QCheckBox *cbxPermanentBan;
    QPushButton *bbOK, *bbCancel;

    // OK: a date or the permanent box is needed; a date must lie after today
    // unless the ban is permanent, which needs none (a date given is cleared).
    // True when the dialog may close; the terms are then in Terms().
    bool actOkExecute();
    TBanTerms Terms() const { return m_terms; }

private:
    TBanTerms m_terms;
};

// The ban's terms; nullopt when cancelled or closed.
std::optional<TBanTerms> ShowBanDuration();
