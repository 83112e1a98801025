/*
 * Asks for one date in a modal dialog. GetDateEntry fills in the caption, the instructions and the
 * default before it runs the form, then reads the date back from the editor.
 */
#include "foundation/fmDateEntry.h"

#include "foundation/QvDateTimeEntry.h"
#include "foundation/QvDateTimeFormats.h"
#include "platform/os/Clock.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>

TfrmDateEntry::TfrmDateEntry(QWidget *parent) : TQelThemeForm(parent)
{
    SetPosition(TFormPosition::ScreenCenter);

    lbInstructions = new QLabel(this);
    lbInstructions->setObjectName("lbInstructions");
    lbInstructions->setAlignment(Qt::AlignCenter);
    lbInstructions->setWordWrap(true);

    lbDate = new QLabel(tr("Date:"), this);
    lbDate->setObjectName("lbDate");

    DateControl = new plat::DateTimeEdit(this);
    DateControl->setObjectName("DateControl");
    DateControl->setDisplayFormat(QvDateTimeFormats::ShortDate());
    DateControl->setYearEpoch(1950);
    // The preset for callers that pass no default; GetDateEntry overwrites it when it gets a valid
    // one.
    DateControl->setValue(plat::Clock::current().now());
    lbDate->setBuddy(DateControl);


    auto *fields = new QGridLayout;
    fields->addWidget(lbInstructions, 0, 0, 1, 2);
    fields->addWidget(lbDate, 1, 0);
    fields->addWidget(DateControl, 1, 1);
    QHBoxLayout *buttons = OkCancelRow(bbOK, bbCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // A wrapping label needs a set width here: the form takes its size from the layout, and the
    // label's height then follows from its text.
    lbInstructions->setFixedWidth(260);
}

QDate GetDateEntry(const QString &Caption, const QString &Instructions, const QDate &Default)
{
    QWidget *owner = DialogOwner();
    TfrmDateEntry form(owner);
    form.setWindowTitle(Caption);
    form.lbInstructions->setText(Instructions);
    if (Default.isValid()) form.DateControl->setValue(Default.startOfDay());
    // Cancel gives a null date, so callers test isValid() on the result.
    if (form.exec() != QDialog::Accepted) return {};
    return form.DateControl->value().date();
}
