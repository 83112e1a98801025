/*
 * Shows one special requirement for editing and hands the entered values back; it writes nothing
 * to the database itself. The values are put in with signals blocked and remembered as shown, so
 * later input can be told from the starting state. Changes by the officer enable saving, leaving a
 * date corrects the end date, and accepting runs the refusal check of the requirements object for
 * active rows. The flag for an active row and the row's key must be set before the dialog runs,
 * because the checks depend on them.
 */
#include "recordview/specials/fmSpecialRequirement.h"

#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/dmJAILCFG.h"
#include "platform/db/Dataset.h"
#include "platform/seam/Prompt.h"
#include "platform/ui/DateTimeEdit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// The same length to which TSpecialRequirements::Add and Edit cut the comment. Keep them equal, or
// text accepted here would be shortened silently on saving.
constexpr int kCommentsLength = 600;

// Empty input is allowed because an empty date is a real value here: it leaves the requirement
// open on that side.
plat::DateTimeEdit *datePicker(const char *Name, QWidget *Parent)
{
    auto *edit = new plat::DateTimeEdit(plat::DateTimeInput::Date, Parent);
    edit->setObjectName(QLatin1String(Name));
    edit->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    edit->setYearEpoch(1930);
    edit->setAllowEmpty(true);
    return edit;
}

} // namespace

TfrmSpecialRequirement::TfrmSpecialRequirement(const TSpecialRequirements &Requirements, QWidget *parent)
    : TQelThemeForm(parent), FRequirements(Requirements)
{
    setObjectName(QStringLiteral("frmSpecialRequirement"));
    setWindowTitle(QStringLiteral("Special Requirement"));
    SetPosition(TFormPosition::MainFormCenter);
    dcbSpecialRequirement = new QComboBox(this);
    dcbSpecialRequirement->setObjectName(QStringLiteral("dcbSpecialRequirement"));
    // The blank first row has an empty key and stands for "nothing chosen". SetValues falls back
    // to it, and saving stays disabled while it is selected.
    dcbSpecialRequirement->addItem(QString(), QString());
    // Without the configuration module only the blank row exists, so nothing can be chosen or
    // saved.
    if (dtmJAILCFG) {
        TQvMSTable &list = *dtmJAILCFG->tblCfgSpecialRequirements;
        SetTableOrderFields(list, QStringLiteral("MealService, Description"));
        if (!list.isActive()) list.open();
        // This walks the configuration module's own table, not a copy, and leaves its cursor at
        // the end.
        for (list.first(); !list.eof(); list.next()) {
            const QString description = list.fieldByName(QStringLiteral("Description")).asString().trimmed();
            const bool meal = list.fieldByName(QStringLiteral("MealService")).asBoolean();
            // The key travels as item data and is what Values() returns; the meal suffix is only
            // part of the caption.
            dcbSpecialRequirement->addItem(meal ? description + QStringLiteral("  (Meal Service)") : description,
                                           list.fieldByName(QStringLiteral("UniqueKey")).asString());
        }
    }
    dtpFromDate = datePicker("dtpFromDate", this);
    dtpToDate = datePicker("dtpToDate", this);
    dbmmComments = new QPlainTextEdit(this);
    dbmmComments->setObjectName(QStringLiteral("dbmmComments"));
    // Fills in both button pointers, so it must run before the handlers below and SetValues use
    // bbSave.
    QHBoxLayout *buttons = SaveCancelRow(bbSave, bbCancel);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Select Requirement"), this), 0, 0);
    grid->addWidget(dcbSpecialRequirement, 0, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Start Date"), this), 1, 0);
    grid->addWidget(dtpFromDate, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("End Date"), this), 1, 2);
    grid->addWidget(dtpToDate, 1, 3);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(new QLabel(QStringLiteral("Comment: "), this));
    layout->addWidget(dbmmComments, 1);
    layout->addLayout(buttons);
    resize(460, 320);

    // Any change enables saving; an empty requirement disables it.
    const auto changed = [this] {
        // This does not compare with the starting values: typing a letter and removing it leaves
        // Save enabled. LeaveFacts makes the real comparison.
        const bool chosen = !dcbSpecialRequirement->currentData().toString().isEmpty();
        bbSave->setEnabled(chosen);
        bbSave->setToolTip(chosen ? QString() : QStringLiteral("Choose the special requirement first."));
    };
    connect(dcbSpecialRequirement, &QComboBox::currentIndexChanged, this, changed);
    connect(dtpFromDate, &plat::DateTimeEdit::valueChanged, this, changed);
    connect(dtpToDate, &plat::DateTimeEdit::valueChanged, this, changed);
    connect(dbmmComments, &QPlainTextEdit::textChanged, this, [this, changed] {
        // The comment holds what its column holds.
        const QString text = dbmmComments->toPlainText();
        // Cutting happens at the end of the whole text, not where the officer typed: inserting 5
        // characters at the start of a full 600 drops the last 5. Signals are blocked because
        // setPlainText would otherwise call this handler again.
        if (text.size() > kCommentsLength) {
            const QSignalBlocker quiet(dbmmComments);
            dbmmComments->setPlainText(text.left(kCommentsLength));
            dbmmComments->moveCursor(QTextCursor::End);
        }
        changed();
    });
    // The end date is corrected only when a field is left, so a half-typed date is not moved while
    // the officer is still entering it.
    for (plat::DateTimeEdit *date : {dtpFromDate, dtpToDate})
        connect(date, &QAbstractSpinBox::editingFinished, this, [this] { dtpDateExit(); });
    // Escape and the close box: changed values are asked about.
    SetLeaveRule({[this] { return LeaveFacts(); }, [this] { accept(); }, [this] { QDialog::reject(); }, {}});
}

TLeaveFacts TfrmSpecialRequirement::LeaveFacts() const
{
    const TSpecialRequirementValues v = Values();
    TLeaveFacts facts;
    facts.Changed = v.Requirement != FShownValues.Requirement || v.StartDate != FShownValues.StartDate ||
                    v.EndDate != FShownValues.EndDate || v.Comments != FShownValues.Comments;
    // A blank requirement rules out saving on leaving, just as it disables the Save button.
    facts.CanSave = !v.Requirement.isEmpty();
    if (FActiveRequirement) {
        // For an active row this may query the database for a duplicate. The row's own key is
        // passed so that it does not count as a duplicate of itself.
        const QString refusal = FRequirements.CloseQueryRefusal(v, FRowKey);
        if (!refusal.isEmpty()) facts.Missing << refusal;
    }
    return facts;
}

void TfrmSpecialRequirement::SetValues(const TSpecialRequirementValues &Values)
{
    // Blocked until the method ends, so filling the fields does not count as a change and enable
    // Save.
    const QSignalBlocker combo(dcbSpecialRequirement), from(dtpFromDate), to(dtpToDate), comments(dbmmComments);
    // findData gives -1 for a key that is not in the list, and qMax turns that into 0, the blank
    // row.
    dcbSpecialRequirement->setCurrentIndex(qMax(0, dcbSpecialRequirement->findData(Values.Requirement)));
    dtpFromDate->setValue(Values.StartDate.isValid() ? QDateTime(Values.StartDate, QTime(0, 0)) : QDateTime());
    dtpToDate->setValue(Values.EndDate.isValid() ? QDateTime(Values.EndDate, QTime(0, 0)) : QDateTime());
    dbmmComments->setPlainText(Values.Comments);
    bbSave->setEnabled(false);
    bbSave->setToolTip(QStringLiteral("Nothing has changed to save."));
    // Read back from the fields instead of copied from the parameter, so a value the fields cannot
    // show, such as an unknown requirement, does not look like a change by the officer. The
    // "this->" is needed because the parameter hides the method.
    FShownValues = this->Values();
}

TSpecialRequirementValues TfrmSpecialRequirement::Values() const
{
    TSpecialRequirementValues v;
    v.Requirement = dcbSpecialRequirement->currentData().toString();
    // An empty field becomes an invalid QDate, the form in which the requirements object expects
    // an open side.
    v.StartDate = dtpFromDate->isNull() ? QDate() : dtpFromDate->value().date();
    v.EndDate = dtpToDate->isNull() ? QDate() : dtpToDate->value().date();
    v.Comments = dbmmComments->toPlainText();
    return v;
}

void TfrmSpecialRequirement::dtpDateExit()
{
    const TSpecialRequirementValues v = Values();
    const QDate end = TSpecialRequirements::EndNotBeforeStart(v.StartDate, v.EndDate);
    // The two differ only when the end was before a valid start, so the date set here is always
    // valid. With start May 10, an end of May 3 becomes May 10, while an empty end is not filled
    // in.
    if (end != v.EndDate) dtpToDate->setValue(QDateTime(end, QTime(0, 0)));
}

// Accepting and cancelling both end here. Returning without the base call keeps the dialog open
// with its entries, which is how a refused save lets the officer correct them; cancelling skips
// the checks.
void TfrmSpecialRequirement::done(int r)
{
    if (r == QDialog::Accepted) {
        // Repeated here so that the check and the returned values have the corrected end date even
        // if the dialog is accepted before the date field was left.
        dtpDateExit();
        if (FActiveRequirement) {
            const QString refusal = FRequirements.CloseQueryRefusal(Values(), FRowKey);
            if (!refusal.isEmpty()) {
                plat::Prompt::current().information(refusal);
                return;
            }
        }
    }
    TQelThemeForm::done(r);
}

std::optional<TSpecialRequirementValues> EditSpecialRequirement(const TSpecialRequirements &Requirements,
                                                                const TSpecialRequirementValues &Current, const QString &RowKey,
                                                                bool AllowChangeRequirement, bool ActiveRequirement)
{
    TfrmSpecialRequirement dialog(Requirements, DialogOwner());
    // Set before the dialog runs, since LeaveFacts and done() read both to decide whether and
    // against which row to check.
    dialog.FActiveRequirement = ActiveRequirement;
    dialog.FRowKey = RowKey;
    dialog.SetValues(Current);
    dialog.dcbSpecialRequirement->setEnabled(AllowChangeRequirement);
    // The dates are locked for an inactive row, matching TSpecialRequirements::Edit, which keeps
    // the stored dates in that case.
    dialog.dtpFromDate->setEnabled(ActiveRequirement);
    dialog.dtpToDate->setEnabled(ActiveRequirement);
    dialog.dcbSpecialRequirement->setFocus();
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    // The dialog is a local object and still exists after exec(), so its fields can be read here.
    // The comment comes back as typed, and the caller does the writing.
    return dialog.Values();
}
