/*
 * Asks for a range of dates and times and leaves the answer as text in the form's public strings.
 * Showing the form empties those strings, and only an accepted OK fills them, so they stay empty
 * after Cancel. SetDatesOnly both hides the time fields and lifts the check on them.
 */
#include "foundation/fmDateTimeEntry.h"

#include "foundation/QvDateTimeFormats.h"
#include "platform/seam/Prompt.h"

#include <QGridLayout>
#include <QHBoxLayout>

namespace {

// The editors start empty and may stay so, which lets btnOKClick tell a field not filled in from a
// chosen value.
plat::DateTimeEdit *rangeEditor(QWidget *parent, const char *name, const QString &format)
{
    auto *edit = new plat::DateTimeEdit(parent);
    edit->setObjectName(name);
    edit->setDisplayFormat(format);
    edit->setYearEpoch(1930);
    edit->setAllowEmpty(true);
    edit->clearValue();
    return edit;
}

QLabel *label(QWidget *parent, const char *name, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

} // namespace

// With these flags the title bar carries the caption but no close button.
TfrmDateTimeEntry::TfrmDateTimeEntry(QWidget *parent)
    : TQelThemeForm(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    SetPosition(TFormPosition::MainFormCenter);
    setWindowTitle(tr("Select a Date and Time Range"));

    lblFrom = label(this, "lblFrom", tr("From:"));
    lblTo = label(this, "lblTo", tr("To:"));
    Label1 = label(this, "Label1", tr("Date:"));
    Label2 = label(this, "Label2", tr("Date:"));
    Label3 = label(this, "Label3", tr("Time:"));
    Label4 = label(this, "Label4", tr("Time:"));
    edtFromDate = rangeEditor(this, "edtFromDate", QvDateTimeFormats::ShortDate());
    edtToDate = rangeEditor(this, "edtToDate", QvDateTimeFormats::ShortDate());
    edtFromTime = rangeEditor(this, "edtFromTime", QvDateTimeFormats::ShortTime());
    edtToTime = rangeEditor(this, "edtToTime", QvDateTimeFormats::ShortTime());

    btnOK = new QPushButton(tr("Ok"), this);
    btnOK->setObjectName("btnOK");
    btnOK->setDefault(true);
    btnCancel = new QPushButton(tr("Cancel"), this);
    btnCancel->setObjectName("btnCancel");
    connect(btnOK, &QPushButton::clicked, this, &TfrmDateTimeEntry::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmDateTimeEntry::btnCancelClick);

    auto *fields = new QGridLayout;
    fields->addWidget(lblFrom, 0, 0);
    fields->addWidget(Label1, 0, 1);
    fields->addWidget(edtFromDate, 0, 2);
    fields->addWidget(Label3, 0, 3);
    fields->addWidget(edtFromTime, 0, 4);
    fields->addWidget(lblTo, 1, 0);
    fields->addWidget(Label2, 1, 1);
    fields->addWidget(edtToDate, 1, 2);
    fields->addWidget(Label4, 1, 3);
    fields->addWidget(edtToTime, 1, 4);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// The flag is also read by btnOKClick; without it the dialog would ask for times in fields nobody
// can see.
void TfrmDateTimeEntry::SetDatesOnly(bool on)
{
    m_datesOnly = on;
    // The casts give the labels and the editors one pointer type, which the braced list needs.
    for (QWidget *w : {static_cast<QWidget *>(Label3), static_cast<QWidget *>(Label4),
                       static_cast<QWidget *>(edtFromTime), static_cast<QWidget *>(edtToTime)})
        w->setVisible(!on);
}

// Results of an earlier showing must not pass for new ones when this one is cancelled. The editors
// themselves are not cleared and keep what was entered.
void TfrmDateTimeEntry::showEvent(QShowEvent *event)
{
    xsDateStart.clear();
    xsDateEnd.clear();
    xsTimeStart.clear();
    xsTimeEnd.clear();
    TQelThemeForm::showEvent(event);
    edtFromDate->setFocus();
}

void TfrmDateTimeEntry::btnOKClick()
{
    // Both ends are needed: a range with one date open is refused, and the entries stay for
    // correction.
    if (edtFromDate->isNull() || edtToDate->isNull()) {
        plat::Prompt::current().warning(tr("Range of days must be entered."));
        return;
    }
    // Refused only when both times are empty: From 08:00 with no To time passes.
    if (!m_datesOnly && edtFromTime->isNull() && edtToTime->isNull()) {
        plat::Prompt::current().warning(tr("Range of times must be entered."));
        return;
    }
    // The dates are written in the range format, which need not be the one the editors show, while
    // the times are taken as displayed. All four are set before accept(), so they are ready when
    // exec() returns.
    xsDateStart = edtFromDate->value().date().toString(QvDateTimeFormats::RangeDate());
    xsDateEnd = edtToDate->value().date().toString(QvDateTimeFormats::RangeDate());
    xsTimeStart = edtFromTime->valueText();
    xsTimeEnd = edtToTime->valueText();
    accept();
}

void TfrmDateTimeEntry::btnCancelClick() { reject(); }
