/*
 * Edits one visitation restriction in a modal window and hands the result back as a value.
 * ProgramVisitRestrictionDialogs wraps the window in a function object, so the restriction
 * routines call that instead of the class. The entry given fills the fields, Save passes through
 * FormCloseQuery before the window accepts, and only then is Entry read. Nothing here writes to a
 * table; storing the returned entry is left to the caller.
 */
#include "visitation/dialogs/fmVisitRestriction.h"

#include "foundation/QvDateTimeFormats.h"
#include "platform/os/Clock.h"
#include "platform/seam/Prompt.h"
#include "platform/ui/DateTimeEdit.h"

#include <QVBoxLayout>

TfrmVisitRestriction::TfrmVisitRestriction(const TVisitRestrictionEntry &entry, QWidget *parent)
    : TQelThemeForm(parent), FPreviousDate(entry.ExpireDate)
{
    setObjectName(QStringLiteral("frmVisitRestriction"));
    setWindowTitle(QStringLiteral("Inmate Visitation Restriction"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    resize(358, 285);
    auto *layout = new QVBoxLayout(this);
    auto *dateLabel = new QLabel(QStringLiteral("Select Expire Date (Leave blank for an indefinite restriction period.)"), this);
    dateLabel->setWordWrap(true);
    dtpExpireDate = new plat::DateTimeEdit(plat::DateTimeInput::Date, this);
    dtpExpireDate->setObjectName(QStringLiteral("dtpExpireDate"));
    dtpExpireDate->setAllowEmpty(true);
    dtpExpireDate->setDisplayFormat(QvDateTimeFormats::ShortDate());
    dtpExpireDate->setYearEpoch(1930);
    // An invalid date becomes a null date-time, which the field shows as blank because
    // setAllowEmpty was switched on above.
    dtpExpireDate->setValue(entry.ExpireDate.isValid() ? QDateTime(entry.ExpireDate, QTime(0, 0)) : QDateTime());
    dateLabel->setBuddy(dtpExpireDate);
    DBMemo1 = new QPlainTextEdit(this);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setPlainText(entry.Comment);
    auto *commentLabel = new QLabel(QStringLiteral("Comment"), this);
    commentLabel->setBuddy(DBMemo1);
    layout->addWidget(dateLabel);
    layout->addWidget(dtpExpireDate);
    layout->addWidget(commentLabel);
    layout->addWidget(DBMemo1, 1);
    // The two button pointers have no value until OkCancelRow fills them in, so everything done to
    // the buttons has to come after this line.
    layout->addLayout(OkCancelRow(btnSaveAndExit, btnCancel, false));
    btnSaveAndExit->setObjectName(QStringLiteral("btnSaveAndExit"));
    btnSaveAndExit->setText(QStringLiteral("&Save"));
    // Off until something changed, saying so.
    btnSaveAndExit->setEnabled(false);
    btnSaveAndExit->setToolTip(QStringLiteral("Nothing has changed to save."));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setText(QStringLiteral("&Cancel"));
    const auto changed = [this] {
        btnSaveAndExit->setEnabled(true);
        btnSaveAndExit->setToolTip(QString());
    };
    // Connected only after the fields were filled, so loading the entry does not count as a
    // change.
    connect(DBMemo1, &QPlainTextEdit::textChanged, this, changed);
    connect(dtpExpireDate, &plat::DateTimeEdit::valueChanged, this, [this, changed] {
        // Compared with the date the entry came with: from 10 May to 11 May enables Save. Going
        // back to 10 May does not disable it again, since nothing here switches it off.
        if (dtpExpireDate->value().date() != FPreviousDate) changed();
    });
    connect(btnSaveAndExit, &QPushButton::clicked, this, [this] {
        if (FormCloseQuery()) accept();
    });
}

void TfrmVisitRestriction::showEvent(QShowEvent *event)
{
    TQelThemeForm::showEvent(event);
    dtpExpireDate->setFocus();
}

TVisitRestrictionEntry TfrmVisitRestriction::Entry() const
{
    // A blank field is returned as an invalid QDate, the same form in which the constructor takes
    // an indefinite restriction.
    return {dtpExpireDate->isNull() ? QDate() : dtpExpireDate->value().date(), DBMemo1->toPlainText()};
}

bool TfrmVisitRestriction::FormCloseQuery()
{
    // An empty refusal text means the date is accepted. Otherwise the text is shown and the window
    // stays open with the user's input intact.
    const QString refusal = VisitRestrictionExpiryRefusal(Entry().ExpireDate, plat::Clock::current().today());
    if (refusal.isEmpty()) return true;
    plat::Prompt::current().information(refusal);
    return false;
}

TVisitRestrictionDialogs ProgramVisitRestrictionDialogs()
{
    TVisitRestrictionDialogs d;
    d.EditRestriction = [](const TVisitRestrictionEntry &entry) -> std::optional<TVisitRestrictionEntry> {
        TfrmVisitRestriction dialog(entry, DialogOwner());
        // Anything but Save gives nullopt, which the caller can tell apart from an entry with a
        // blank date and comment.
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        return dialog.Entry();
    };
    return d;
}
