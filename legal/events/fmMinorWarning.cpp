/*
 * Builds and runs the modal window for one warning, the current row of qryHMTickets, whose columns
 * are bound straight to the editors. The constructor lays out the widgets, binds them and ties
 * each command to a handler and an enabling test; the rules object then decides what is allowed
 * and does the saving, cancelling and logging. The dataset's pending state drives it all: a state
 * change re-evaluates the commands, and leaving with changes leads to a save or a discard.
 * ViewTickets is the way in and turns an exception into a logged message and a result.
 */
#include "legal/events/fmMinorWarning.h"

#include "booking/dmHoldmark.h"
#include "foundation/QvMSAccess.h"
#include "foundation/dmSpellCheck.h"
#include "foundation/utJailDateTimeLib.h"
#include "foundation/utTransLog.h"
#include "platform/db/DbError.h"
#include "platform/seam/BusyCursor.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"
#include "platform/ui/ActionList.h"
#include "platform/ui/BoundEditors.h"
#include "platform/ui/DateTimeEdit.h"
#include "platform/ui/QtPrompt.h"
#include "platform/ui/NamedEditors.h"
#include "reports/inmatedetails/SignedReportRunner.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QValidator>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Put before a procedure name to label a handler when it is guarded or bound. The suffix need not
// match the method here: "Report1Click" goes with ReportClick, so search for both.
const QString kWarningClass = QStringLiteral("TfrmMinorWarning.");

// Typing goes in in upper case.
class UpperCase : public QValidator {
public:
    using QValidator::QValidator;
    // Rewrites the text in place and accepts it whatever it holds, so it never blocks a key:
    // "Dayroom b" becomes "DAYROOM B". The cursor position is left as it was.
    State validate(QString &input, int &) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

// Makes a named line edit owned by its parent, so nobody has to delete it. With readOnly the text
// can still be selected and copied.
QLineEdit *warningEdit(const char *name, QWidget *parent, bool readOnly)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setReadOnly(readOnly);
    return edit;
}

} // namespace

// The order matters: the rules and the action list come first because later steps use them, the
// widgets must exist before they are bound, and the commands are bound before the closing update
// evaluates their tests.
TfrmMinorWarning::TfrmMinorWarning(TdtmHoldmark &Holdmark, QWidget *parent) : TQelThemeForm(parent), FHoldmark(Holdmark)
{
    setObjectName(QStringLiteral("frmMinorWarning"));
    setWindowTitle(QStringLiteral("Minor Infraction Warning"));
    FRules = new TMinorWarningRules(Holdmark, this);
    FActions = new plat::ActionList(this);
    plat::Dataset *tickets = Holdmark.qryHMTickets;
    // The captured signatures go to this window's two datasets.
    try {
        // The hook may be unset, in which case no datasets are registered and the window opens as
        // usual.
        if (const auto &add = SignedReportRunner().AddSignatureDataSets) add(FReport.SignatureDataSets());
    } catch (const std::exception &) {
        // The signatures module reports its own failure; the window is made all the same.
    }

    // --- who got the warning
    auto *header = new QGroupBox(this);
    edtInstitution = warningEdit("edtInstitution", header, true);
    edtLastName = warningEdit("edtLastName", header, true);
    edtFirstName = warningEdit("edtFirstName", header, true);
    edtMiddleName = warningEdit("edtMiddleName", header, true);
    edtHousing = warningEdit("edtHousing", header, true);
    auto *headerLayout = new QGridLayout(header);
    headerLayout->addWidget(plat::labelFor(QStringLiteral("Institution"), edtInstitution), 0, 0);
    headerLayout->addWidget(edtInstitution, 0, 1, 1, 3);
    headerLayout->addWidget(plat::labelFor(QStringLiteral("Last Name"), edtLastName), 1, 0);
    headerLayout->addWidget(edtLastName, 1, 1);
    headerLayout->addWidget(plat::labelFor(QStringLiteral("First Name"), edtFirstName), 1, 2);
    headerLayout->addWidget(edtFirstName, 1, 3);
    headerLayout->addWidget(plat::labelFor(QStringLiteral("Middle Name"), edtMiddleName), 2, 0);
    headerLayout->addWidget(edtMiddleName, 2, 1);
    headerLayout->addWidget(plat::labelFor(QStringLiteral("Housing Assignment"), edtHousing), 2, 2);
    headerLayout->addWidget(edtHousing, 2, 3);

    // --- the warning
    pnlEdit = new QWidget(this);
    pnlEdit->setObjectName(QStringLiteral("pnlEdit"));
    edtViolationNo = warningEdit("edtViolationNo", pnlEdit, true);
    dtpDate = new plat::DateTimeEdit(plat::DateTimeInput::Date, pnlEdit);
    dtpDate->setObjectName(QStringLiteral("dtpDate"));
    // Date and time may both be blank, so a row without them need not show a made-up value.
    dtpDate->setAllowEmpty(true);
    dtpTime = new plat::DateTimeEdit(plat::DateTimeInput::Time, pnlEdit);
    dtpTime->setObjectName(QStringLiteral("dtpTime"));
    dtpTime->setAllowEmpty(true);
    dtpTime->setCalendarPopup(false);
    edtLocation = warningEdit("edtLocation", pnlEdit, false);
    edtLocation->setValidator(new UpperCase(edtLocation));
    mmoRemarks = new QPlainTextEdit(pnlEdit);
    mmoRemarks->setObjectName(QStringLiteral("mmoRemarks"));
    auto *editLayout = new QGridLayout(pnlEdit);
    editLayout->addWidget(plat::labelFor(QStringLiteral("Violation Number:"), edtViolationNo), 0, 0);
    editLayout->addWidget(edtViolationNo, 0, 1);
    editLayout->addWidget(plat::labelFor(QStringLiteral("Date:"), dtpDate), 1, 0);
    editLayout->addWidget(dtpDate, 1, 1);
    editLayout->addWidget(plat::labelFor(QStringLiteral("Time:"), dtpTime), 1, 2);
    editLayout->addWidget(dtpTime, 1, 3);
    editLayout->addWidget(plat::labelFor(QStringLiteral("Location of Violation:"), edtLocation), 2, 0);
    editLayout->addWidget(edtLocation, 2, 1, 1, 3);
    editLayout->addWidget(plat::labelFor(QStringLiteral("Remarks:"), mmoRemarks), 3, 0, Qt::AlignTop);
    editLayout->addWidget(mmoRemarks, 3, 1, 1, 3);
    // The remarks row takes the spare height here, and the panel takes the window's below, so
    // enlarging the window enlarges the memo.
    editLayout->setRowStretch(3, 1);
    // Disabling the panel disables every editor in it at once. It is opened again by the Edit
    // command, or at the end of this constructor for a row being inserted.
    pnlEdit->setEnabled(false);

    // --- commands
    actEdit = FActions->add("actEdit", QStringLiteral("&Edit"));
    actSpellCheck = FActions->add("actSpellCheck", QStringLiteral("Spell Chec&k"));
    actSaveSoFar = FActions->add("actSaveSoFar", QStringLiteral("&Save So Far"));
    actSaveAndExit = FActions->add("actSaveAndExit", QStringLiteral("Save And E&xit"));
    actClose = FActions->add("actClose", QStringLiteral("&Close"));
    btnEdit = plat::ActionList::button("btnEdit", actEdit->text(), actEdit, this);
    btnSpellCheck = plat::ActionList::button("btnSpellCheck", actSpellCheck->text(), actSpellCheck, this);
    btnSaveSoFar = plat::ActionList::button("btnSaveSoFar", actSaveSoFar->text(), actSaveSoFar, this);
    btnSaveAndExit = plat::ActionList::button("btnSaveAndExit", actSaveAndExit->text(), actSaveAndExit, this);
    btnClose = plat::ActionList::button("btnClose", actClose->text(), actClose, this);
    // The enabling test of actClose changes the action's caption; this copies it to the button, so
    // both read Close or Cancel together.
    connect(actClose, &QAction::changed, btnClose, [this] { btnClose->setText(actClose->text()); });
    mnuMain = new QMenuBar(this);
    QMenu *print = mnuMain->addMenu(QStringLiteral("&Print"));
    mniReport = print->addAction(QStringLiteral("Report"));
    mniReport->setObjectName(QStringLiteral("mniReport"));
    mniBlankForm = print->addAction(QStringLiteral("Blank Form"));
    mniBlankForm->setObjectName(QStringLiteral("mniBlankForm"));
    // The two print items are plain menu actions outside the action list, so they have no enabling
    // test and need their own guard here.
    connect(mniReport, &QAction::triggered, this,
            [this] { plat::ActionList::guard([this] { ReportClick(); }, kWarningClass + QStringLiteral("Report1Click")); });
    connect(mniBlankForm, &QAction::triggered, this,
            [this] { plat::ActionList::guard([this] { BlankFormClick(); }, kWarningClass + QStringLiteral("BlankForm1Click")); });

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {btnEdit, btnSpellCheck, btnSaveSoFar, btnSaveAndExit}) buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    // Placed through the layout because a dialog, unlike a main window, has no menu bar area of
    // its own.
    layout->setMenuBar(mnuMain);
    layout->addWidget(header);
    layout->addWidget(pnlEdit, 1);
    layout->addLayout(buttons);

    // --- bindings
    for (auto [edit, field] : {std::pair{edtInstitution, "FACILITY"}, {edtLastName, "LNAME"}, {edtFirstName, "FNAME"},
                               {edtMiddleName, "MNAME"}, {edtHousing, "CELLNO"}, {edtViolationNo, "TICKETNO"}})
        plat::bindField(edit, tickets, QLatin1String(field))->setReadOnly(true);
    // These four bindings stay writable, unlike the six above, which are set read-only on the
    // binding as well as on the edit.
    plat::bindField(dtpDate, tickets, QStringLiteral("DATE"));
    plat::bindField(dtpTime, tickets, QStringLiteral("TIME"));
    plat::bindField(edtLocation, tickets, QStringLiteral("LOCATION"));
    plat::bindField(mmoRemarks, tickets, QStringLiteral("COMMENTS"));
    // After every change nothing stays selected.
    connect(mmoRemarks, &QPlainTextEdit::textChanged, mmoRemarks, [this] {
        // textCursor() returns a copy, so the cleared cursor has to be set back. That changes no
        // text and so does not raise textChanged again.
        QTextCursor c = mmoRemarks->textCursor();
        if (c.hasSelection()) {
            c.clearSelection();
            mmoRemarks->setTextCursor(c);
        }
    });

    // Edit needs no pending changes while both saves need some, so Edit and the saves are never
    // enabled together. Each also depends on the module state; spell checking depends on pending
    // changes alone.
    FActions->bind(actEdit, [this] { actEditExecute(); },
                   [this] { return !FRules->Pending() && TMinorWarningRules::CanEdit(FRules->ModuleState()); },
                   kWarningClass + QStringLiteral("actEditExecute"));
    FActions->bind(actSaveSoFar, [this] { actSaveSoFarExecute(); },
                   [this] { return FRules->Pending() && TMinorWarningRules::CanSave(FRules->ModuleState()); },
                   kWarningClass + QStringLiteral("actSaveSoFarExecute"));
    FActions->bind(actSaveAndExit, [this] { actSaveAndExitExecute(); },
                   [this] { return FRules->Pending() && TMinorWarningRules::CanSave(FRules->ModuleState()); },
                   kWarningClass + QStringLiteral("actSaveAndExitExecute"));
    FActions->bind(actSpellCheck, [this] { actSpellCheckExecute(); }, [this] { return FRules->Pending(); },
                   kWarningClass + QStringLiteral("actSpellCheckExecute"));
    FActions->bind(actClose, [this] { actCloseExecute(); },
                   [this] {
                       // The test is used for its side effect: it sets the caption on each
                       // evaluation, then leaves the command enabled whatever the state.
                       actClose->setText(FRules->Pending() ? QStringLiteral("&Cancel") : QStringLiteral("&Close"));
                       return true;
                   },
                   kWarningClass + QStringLiteral("actCloseExecute"));
    // A disabled command says what would enable it.
    FActions->explain(actEdit, [this] { return TMinorWarningRules::EditWhy(FRules->ModuleState(), FRules->Pending()); });
    for (QAction *save : {actSaveSoFar, actSaveAndExit, actSpellCheck})
        FActions->explain(save, [this] { return TMinorWarningRules::SaveWhy(FRules->ModuleState(), FRules->Pending()); });
    // Starting, saving or cancelling an edit changes the dataset's state, and this has the enabled
    // commands and the Close/Cancel caption worked out again.
    connect(tickets, &plat::Dataset::stateChanged, FActions, &plat::ActionList::scheduleUpdate);

    // A new warning can be typed at once; an existing one waits for Edit.
    if (tickets->state() == plat::Dataset::State::Insert) pnlEdit->setEnabled(true);
    setWindowTitle(QStringLiteral("Minor Infraction Warning For Inmate: [") + Holdmark.xsInmateFullName + QStringLiteral("] Book No # [") +
                   Holdmark.xsHMNO + QStringLiteral(" ]"));
    // Wide enough for the caption, which names the inmate and the booking, to
    // show whole in the title bar, as far as the screen allows.
    const int available = screen() ? screen()->availableGeometry().width() : 560;
    // The final caption must be set before this, as it is what gets measured. A caption needing
    // 900 gives 900 on a 1280-wide screen and 800 on an 800-wide one. On a 480-wide screen the
    // upper bound is raised to 560, because std::clamp requires that it not lie below the lower
    // one.
    resize(std::clamp(plat::titleBarWidth(*this, windowTitle()), 560, std::max(560, available)), 420);
    InstallLeaveRule();
    FActions->update();
}

// A window can be shown more than once, so the flag limits the spell checker's set-up to the first
// time. It is set last: if the set-up throws, the next show tries again.
void TfrmMinorWarning::showEvent(QShowEvent *event)
{
    TQelThemeForm::showEvent(event);
    if (FSpellChecking) return;
    TdtmSpellCheck::InitializeSpellChecker(FHoldmark.xsHMUserName, mmoRemarks);
    FSpellChecking = true;
}

// Hands the base form three callbacks: the facts to decide on, what to do on save and what to do
// on discard. The facts are gathered when asked for, not fixed here.
void TfrmMinorWarning::InstallLeaveRule()
{
    // Close, Escape and the close box: changes are saved or dropped as the officer answers.
    SetLeaveRule({[this] { return LeaveFacts(); },
                  [this] { plat::ActionList::guard([this] { SaveOnClose(); }, kWarningClass + QStringLiteral("actCloseExecute")); },
                  [this] { plat::ActionList::guard([this] { DiscardOnClose(); }, kWarningClass + QStringLiteral("actCloseExecute")); }, {}});
}

// Goes on only if the access level, trimmed of spaces, is exactly "FA"; otherwise it returns with
// the panel unchanged and nothing logged.
void TfrmMinorWarning::actEditExecute()
{
    if (FHoldmark.xsHMCLASSIAccessLevel.trimmed() != u"FA") return;
    pnlEdit->setEnabled(true);
    dtpDate->setFocus();
    FRules->LogWarning(QStringLiteral("Edit (Minor Infraction Warning)"), etUpdate);
}

void TfrmMinorWarning::actSaveSoFarExecute()
{
    plat::BusyCursor busy;
    FRules->Save(QStringLiteral("Save So Far (Minor Infraction Warning)"));
}

// The inner block ends the busy cursor before the window closes. If Save throws, the lines after
// it are skipped, so the window stays open and FClosing stays false.
void TfrmMinorWarning::actSaveAndExitExecute()
{
    {
        plat::BusyCursor busy;
        FRules->Save(QStringLiteral("Save and Exit (Minor Infraction Warning)"));
    }
    FClosing = true;
    done(3);
}

void TfrmMinorWarning::actCloseExecute() { Leave(); }

// Only the tickets dataset counts as changed here. CanSave is the same rule that enables the save
// commands, so leaving cannot offer more than they do.
TLeaveFacts TfrmMinorWarning::LeaveFacts() const
{
    TLeaveFacts facts;
    facts.Changed = HasPendingChanges({FHoldmark.qryHMTickets});
    facts.CanSave = TMinorWarningRules::CanSave(FRules->ModuleState());
    facts.SaveQuestion = TMinorWarningRules::kUnsavedChanges;
    return facts;
}

void TfrmMinorWarning::SaveOnClose()
{
    // A failed save keeps the window and the changes.
    FRules->Save(QStringLiteral("Close/Save changes (Minor Infraction Warning)"));
    FClosing = true;
    done(3);
}

// The changes are cancelled before the window closes. The result is 3, as after a save, so the
// caller cannot tell the two apart by it.
void TfrmMinorWarning::DiscardOnClose()
{
    FRules->Cancel();
    FClosing = true;
    done(3);
}

// Qt calls this for Escape and the close box. It goes through the same leave rule as the Close
// command, and the base reject() is not called here. Once FClosing is set the matter is settled,
// and a further call does nothing.
void TfrmMinorWarning::reject()
{
    if (FClosing) return;
    Leave();
}

void TfrmMinorWarning::ReportClick()
{
    // The question appears only when changes are pending. Yes saves first, and a save that throws
    // stops the printing; No goes on to print with the changes still pending.
    if (FRules->Pending() &&
        plat::Prompt::current().message(plat::MessageKind::Warning, TMinorWarningRules::kSaveBeforePrint, {plat::Button::Yes, plat::Button::No},
                                        plat::Button::Yes) == plat::Button::Yes)
        FRules->Save(QStringLiteral("Save So Far (Minor Infraction Warning)"));
    const bool signed_ = FRules->SignedPrint();
    plat::BusyCursor busy;
    FReport.PrintCompleted(signed_, FHoldmark.xsHMNO);
}

void TfrmMinorWarning::BlankFormClick()
{
    plat::BusyCursor busy;
    FReport.PrintBlank();
}

void TfrmMinorWarning::actSpellCheckExecute()
{
    // Remarks of nothing but spaces or line breaks count as empty and bring up the notice instead
    // of the checker.
    if (mmoRemarks->toPlainText().trimmed().isEmpty()) {
        plat::Prompt::current().information(TMinorWarningRules::kNoComments);
        return;
    }
    if (!mmoRemarks->isReadOnly()) TdtmSpellCheck::CheckSpelling(mmoRemarks);
}

// Runs the window until it closes and returns its modal result. The missing-module check sits
// inside the try, so it is logged and shown like any other exception, including one from the
// constructor.
int ViewTickets()
{
    try {
        if (!dtmHoldmark) throw plat::DbError(QStringLiteral("The booking module is not open."));
        TfrmMinorWarning window(*dtmHoldmark, DialogOwner());
        return window.exec();
    } catch (...) {
        const QString message = plat::Uncaught::messageOf(std::current_exception());
        WriteErrorLog(QStringLiteral("N/A"), message + QStringLiteral(" / procedure : TfrmMinorWarning.ViewTickets"));
        plat::Prompt::current().warning(message + QStringLiteral(" / procedure: TfrmMinorWarning.ViewTickets"));
        // The same number the window's own save and discard paths give, so 3 alone does not tell a
        // failure from a normal close.
        return 3;
    }
}
