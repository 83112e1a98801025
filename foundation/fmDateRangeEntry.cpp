/*
 * Asks for a starting and an ending date in a modal dialog. GetDateRangeEntry sets the texts and
 * the dates it was given, runs the form and hands both dates back with the button pressed. The
 * form settles its final size in setVisible, so the caption and the instructions must be set
 * before it is shown.
 */
#include "foundation/fmDateRangeEntry.h"

#include "foundation/QvDateTimeEntry.h"
#include "foundation/QvDateTimeFormats.h"
#include "platform/os/Clock.h"
#include "platform/ui/QtPrompt.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>

namespace {

// Both editors are made alike, so they share one format and each starts at the current day.
plat::DateTimeEdit *dateEditor(QWidget *parent, const char *name)
{
    auto *edit = new plat::DateTimeEdit(parent);
    edit->setObjectName(name);
    edit->setDisplayFormat(QvDateTimeFormats::ShortDate());
    edit->setYearEpoch(1950);
    edit->setValue(plat::Clock::current().now());
    return edit;
}

} // namespace

TfrmDateRangeEntry::TfrmDateRangeEntry(QWidget *parent) : TQelThemeForm(parent)
{
    SetPosition(TFormPosition::ScreenCenter);

    lbInstructions = new QLabel(this);
    lbInstructions->setObjectName("lbInstructions");
    lbInstructions->setWordWrap(true);

    lbStartingDate = new QLabel(tr("Starting Date:"), this);
    lbStartingDate->setObjectName("lbStartingDate");
    lbEndingDate = new QLabel(tr("Ending Date:"), this);
    lbEndingDate->setObjectName("lbEndingDate");
    StartingDateControl = dateEditor(this, "StartingDateControl");
    EndingDateControl = dateEditor(this, "EndingDateControl");
    lbStartingDate->setBuddy(StartingDateControl);
    lbEndingDate->setBuddy(EndingDateControl);


    auto *fields = new QGridLayout;
    fields->addWidget(lbStartingDate, 0, 0);
    fields->addWidget(StartingDateControl, 0, 1);
    fields->addWidget(lbEndingDate, 1, 0);
    fields->addWidget(EndingDateControl, 1, 1);
    QHBoxLayout *buttons = OkCancelRow(bbOK, bbCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lbInstructions);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    // Room for the caption: setVisible sizes it once the caption is known.
    m_titleRoom = new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
    layout->addItem(m_titleRoom);
    // The form does not resize; its height follows the instructions.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    lbInstructions->setFixedWidth(260);
}

// exec() gets here through show(), after the caller has set the texts; in the constructor neither
// is known yet.
void TfrmDateRangeEntry::setVisible(bool visible)
{
    // No instructions take no room; the layout sizes the form before it shows.
    if (visible) {
        lbInstructions->setVisible(!lbInstructions->text().isEmpty());
        // The form is never narrower than its caption in a title bar, so the
        // caption, which names the report asked for, shows whole.
        const int margins = layout()->contentsMargins().left() + layout()->contentsMargins().right();
        // The spacer lies inside the margins, so they are taken off the width. If the caption
        // needs 320 and the margins are 11 on each side, the spacer gets 298 and the form comes to
        // 320; a need below 22 gives 0 and not a negative width.
        m_titleRoom->changeSize(std::max(0, plat::titleBarWidth(*this, windowTitle()) - margins), 0, QSizePolicy::Fixed,
                                QSizePolicy::Fixed);
        // A layout does not notice changeSize on a spacer by itself; without this it would keep
        // the size it worked out before.
        layout()->invalidate();
    }
    TQelThemeForm::setVisible(visible);
}

// The dates go in as presets and come back as results. They are written back after Cancel too, so
// the returned button tells whether to use them.
plat::Button GetDateRangeEntry(const QString &Caption, const QString &Instructions, QDate &StartDate, QDate &EndDate)
{
    QWidget *owner = DialogOwner();
    TfrmDateRangeEntry form(owner);
    form.setWindowTitle(Caption);
    form.lbInstructions->setText(Instructions);
    // Each date is preset on its own: an invalid one leaves its editor at today, and today is then
    // what comes back if the user changes nothing.
    if (StartDate.isValid()) form.StartingDateControl->setValue(StartDate.startOfDay());
    if (EndDate.isValid()) form.EndingDateControl->setValue(EndDate.startOfDay());
    const int result = form.exec();
    StartDate = form.StartingDateControl->value().date();
    EndDate = form.EndingDateControl->value().date();
    return result == QDialog::Accepted ? plat::Button::Ok : plat::Button::Cancel;
}
