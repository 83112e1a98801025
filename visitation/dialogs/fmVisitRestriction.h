#pragma once

#include "foundation/utThemeSupport.h"
#include "visitation/commands/PXVisitRestrictions.h"

#include <QDate>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace plat {
class DateTimeEdit;
}

// One visitation restriction: its last day (empty for an indefinite
// restriction) and the reason. Save is enabled once the comment changes or the
// date differs from the one the row had.
class TfrmVisitRestriction : public TQelThemeForm {
    Q_OBJECT
public:
    explicit TfrmVisitRestriction(const TVisitRestrictionEntry &entry, QWidget *parent = nullptr);

    plat::DateTimeEdit *dtpExpireDate;
    QPlainTextEdit *DBMemo1;
    QPushButton *btnSaveAndExit, *btnCancel;

    TVisitRestrictionEntry Entry() const;
    // Closing with Save: an expire date today or earlier is refused (shown).
    bool FormCloseQuery();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QDate FPreviousDate;
};

// The dialog as the restriction routines reach it.
TVisitRestrictionDialogs ProgramVisitRestrictionDialogs();
