#pragma once

#include "foundation/utThemeSupport.h"
#include "visitation/reports/PXReportQueries.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <optional>

namespace plat {
class DateTimeEdit;
}

// The range of a report command: a date and time range, a dorm range, or
// both. The dorm lists hold the dorms of the facility's current inmates.
class TfrmDormPrntRange : public TQelThemeForm {
    Q_OBJECT
public:
    explicit TfrmDormPrntRange(QWidget *parent = nullptr);

    plat::DateTimeEdit *edtFromDate, *edtToDate, *FromTime, *ToTime;
    QComboBox *edDormFrom, *edDormTo;
    QLabel *lblDate, *lblTime, *lblDorm;
    QPushButton *BitBtn1, *BitBtn2;

    // The rows shown and the caption follow the mode.
    void SetMode(TPXRangeMode mode);
    TPXRangeMode Mode() const { return FMode; }
    // Fills both dorm lists; a facility without dorms says so and leaves them empty.
    void PopulateDormComboBox();
    // Clears the data module's range fields.
    void FormShow();
    // OK: the rows of the mode must be filled on both sides (each refusal is
    // shown and the dialog stays); then the range is stored.
    bool BitBtn1Click();

    TPXReportRange Range() const;

private:
    TPXRangeMode FMode = TPXRangeMode::DormDateTime;
};

// Shows the dialog in the mode; the range on OK, nothing on Cancel.
std::optional<TPXReportRange> AskReportRange(TPXRangeMode mode);

inline QPointer<TfrmDormPrntRange> frmDormPrntRange;
