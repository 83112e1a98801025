/*
 * Asks the officer for the range a report command needs and returns it, or nothing on Cancel.
 * AskReportRange drives the dialog: the constructor builds the rows and loads the dorms, SetMode
 * hides the rows not needed, FormShow empties the data module's range fields, and OK checks the
 * input before the dialog closes. The result leaves in two forms, as text in those shared fields
 * and as typed dates, times and dorms from Range.
 */
#include "visitation/reports/fmDormPrntRange.h"

#include "foundation/QvDateTimeFormats.h"
#include "platform/db/Dataset.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"
#include "platform/ui/DateTimeEdit.h"
#include "foundation/QvMSAccess.h"
#include "visitation/dmVisit.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace {

// The picker starts empty and may stay so; the OK check relies on the null value to tell a field
// left unfilled from one that holds a date or time.
plat::DateTimeEdit *picker(QWidget *parent, const char *name, plat::DateTimeInput kind)
{
    auto *e = new plat::DateTimeEdit(kind, parent);
    e->setObjectName(QLatin1String(name));
    e->setAllowEmpty(true);
    e->setYearEpoch(1930);
    e->setValue(QDateTime());
    return e;
}

QComboBox *dormList(QWidget *parent, const char *name)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setEditable(false);
    return c;
}

} // namespace

TfrmDormPrntRange::TfrmDormPrntRange(QWidget *parent) : TQelThemeForm(parent)
{
    setObjectName(QStringLiteral("frmDormPrntRange"));
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("From"), this), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("To"), this), 0, 2);
    lblDate = new QLabel(QStringLiteral("Date:"), this);
    lblTime = new QLabel(QStringLiteral("Time:"), this);
    lblDorm = new QLabel(QStringLiteral("Dorm:"), this);
    edtFromDate = picker(this, "edtFromDate", plat::DateTimeInput::Date);
    edtToDate = picker(this, "edtToDate", plat::DateTimeInput::Date);
    FromTime = picker(this, "FromTime", plat::DateTimeInput::Time);
    ToTime = picker(this, "ToTime", plat::DateTimeInput::Time);
    edDormFrom = dormList(this, "edDormFrom");
    edDormTo = dormList(this, "edDormTo");
    grid->addWidget(lblDate, 1, 0);
    grid->addWidget(edtFromDate, 1, 1);
    grid->addWidget(edtToDate, 1, 2);
    grid->addWidget(lblTime, 2, 0);
    grid->addWidget(FromTime, 2, 1);
    grid->addWidget(ToTime, 2, 2);
    grid->addWidget(lblDorm, 3, 0);
    grid->addWidget(edDormFrom, 3, 1);
    grid->addWidget(edDormTo, 3, 2);
    layout->addLayout(grid);
    layout->addLayout(OkCancelRow(BitBtn1, BitBtn2, false));
    BitBtn1->setText(QStringLiteral("OK"));
    BitBtn1->setDefault(true);
    BitBtn2->setText(QStringLiteral("&Cancel"));
    // The dialog is accepted only when the check passes, so a refused range leaves it open with
    // the entries still in place.
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        if (BitBtn1Click()) accept();
    });
    // Needs the labels and editors above to exist, since it shows or hides them; AskReportRange
    // later replaces this mode with the caller's.
    SetMode(TPXRangeMode::DormDateTime);
    PopulateDormComboBox();
}

void TfrmDormPrntRange::SetMode(TPXRangeMode mode)
{
    FMode = mode;
    const bool dates = mode != TPXRangeMode::Dorm;
    const bool dorms = mode != TPXRangeMode::DateTime;
    for (QWidget *w : std::initializer_list<QWidget *>{lblDate, edtFromDate, edtToDate, lblTime, FromTime, ToTime}) w->setVisible(dates);
    for (QWidget *w : std::initializer_list<QWidget *>{lblDorm, edDormFrom, edDormTo}) w->setVisible(dorms);
    setWindowTitle(mode == TPXRangeMode::DateTime ? QStringLiteral("Select a Date/Time Range")
                   : mode == TPXRangeMode::Dorm   ? QStringLiteral("Select a Dorm Range")
                                                  : QStringLiteral("Select Date and Dorm Range"));
    adjustSize();
}

void TfrmDormPrntRange::PopulateDormComboBox()
{
    if (!dtmVisit) return;
    QStringList dorms;
    // A failed read closes the shared query and shows the message instead of throwing, so the
    // constructor still completes; the dorm lists then stay empty.
    try {
        dorms = FacilityDorms(*dtmVisit->qryGeneric, dtmVisit->xsFACICODE);
    } catch (const std::exception &) {
        dtmVisit->qryGeneric->close();
        plat::Prompt::current().information(plat::Uncaught::messageOf(std::current_exception()));
        return;
    }
    if (dorms.isEmpty()) {
        plat::Prompt::current().information(QStringLiteral("None of the active inmates on ") + dtmVisit->xsFACICODE +
                                            QStringLiteral(" have been assigned to dorms."));
        return;
    }
    for (QComboBox *list : {edDormFrom, edDormTo}) {
        list->clear();
        // An empty first entry: no dorm chosen yet.
        list->addItem(QString());
        list->addItems(dorms);
    }
}

// Called before the dialog is shown, so after a Cancel the shared fields are empty and do not hold
// the range of an earlier report.
void TfrmDormPrntRange::FormShow()
{
    if (!dtmVisit) return;
    for (QString *f : {&dtmVisit->xsDateStart, &dtmVisit->xsDateEnd, &dtmVisit->xsTimeStart, &dtmVisit->xsTimeEnd,
                       &dtmVisit->xsDormStart, &dtmVisit->xsDormEnd})
        f->clear();
}

bool TfrmDormPrntRange::BitBtn1Click()
{
    plat::Prompt &prompt = plat::Prompt::current();
    // Each row the mode shows is needed on both sides: a one-sided range has no meaning.
    if (FMode != TPXRangeMode::Dorm) {
        if (edtFromDate->isNull() || edtToDate->isNull()) {
            prompt.warning(QStringLiteral("A range of days must be entered."));
            return false;
        }
        if (FromTime->isNull() || ToTime->isNull()) {
            prompt.warning(QStringLiteral("Range of times must be entered."));
            return false;
        }
    }
    // The blank first entry and a list without entries both give an empty text, so either one is
    // refused here.
    if (FMode != TPXRangeMode::DateTime && (edDormFrom->currentText().isEmpty() || edDormTo->currentText().isEmpty())) {
        prompt.warning(QStringLiteral("A range of dorms must be entered."));
        return false;
    }
    // The fields of hidden rows are stored as well, whatever the mode; Range, in contrast, leaves
    // those at their defaults.
    if (dtmVisit) {
        dtmVisit->xsDormStart = edDormFrom->currentText();
        dtmVisit->xsDormEnd = edDormTo->currentText();
        dtmVisit->xsDateStart = edtFromDate->valueText();
        dtmVisit->xsDateEnd = edtToDate->valueText();
        dtmVisit->xsTimeStart = FromTime->valueText();
        dtmVisit->xsTimeEnd = ToTime->valueText();
    }
    return true;
}

TPXReportRange TfrmDormPrntRange::Range() const
{
    TPXReportRange r;
    if (FMode != TPXRangeMode::Dorm) {
        r.dateStart = edtFromDate->value().date();
        r.dateEnd = edtToDate->value().date();
        const QTime from = FromTime->value().time(), to = ToTime->value().time();
        // Seconds are dropped because the range holds whole minutes: 14:35:20 becomes 14:35:00.
        // How far the end minute reaches is left to the range rule of the query.
        r.timeStart = QTime(from.hour(), from.minute());
        r.timeEnd = QTime(to.hour(), to.minute());
    }
    if (FMode != TPXRangeMode::DateTime) {
        r.dormStart = edDormFrom->currentText();
        r.dormEnd = edDormTo->currentText();
    }
    return r;
}

std::optional<TPXReportRange> AskReportRange(TPXRangeMode mode)
{
    TfrmDormPrntRange dialog(DialogOwner());
    // The global pointer is set only while the dialog runs, because the dialog lives on this
    // function's stack.
    frmDormPrntRange = &dialog;
    dialog.SetMode(mode);
    dialog.FormShow();
    const bool ok = dialog.exec() == QDialog::Accepted;
    frmDormPrntRange = nullptr;
    if (!ok) return std::nullopt;
    // The editors keep their values once the dialog has closed, so the range is read from them
    // here, before the dialog is destroyed on return.
    return dialog.Range();
}
