/*
 * Shows and edits the current row of the module's qryIncNar dataset. Type and text are bound to
 * their fields, while ShowRow fills the officer, the stamps and the finished label whenever the
 * dataset signals a change. The window opens read-only; actEditNarrativeExecute asks the rules and
 * then unlocks header and text through EnterEditMode. Whether editing, saving or undoing is
 * allowed, and the posting itself, is left to FRules. Closing through done checks type and officer
 * and posts what is pending, whereas leaving without saving cancels the row and goes past that
 * check.
 */
#include "legal/incidents/fmHMIncNarrative.h"

#include "booking/utHM_Lib.h"
#include "foundation/QvConfigInfo.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvDateTimeFormats.h"
#include "foundation/dmJAILCFG.h"
#include "foundation/dmSpellCheck.h"
#include "foundation/fmAbout.h"
#include "legal/incidents/IncidentNarratives.h"
#include "foundation/QvMSAccess.h"
#include "legal/incidents/dmHMIncident.h"
#include "legal/incidents/fmInstCharges.h"
#include "platform/db/Dataset.h"
#include "platform/seam/Prompt.h"
#include "platform/ui/ActionList.h"
#include "platform/ui/BoundEditors.h"
#include "platform/ui/NamedEditors.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTextCursor>
#include <QVBoxLayout>

namespace {

const QString kNarrativeForm = QStringLiteral("TfrmHMIncNarrative.");

// Text of one field of the current row, or an empty string if the dataset is closed, has no row or
// holds null there. With an empty format the value is taken as trimmed text, otherwise as a date
// and time in that format.
QString stampText(const plat::Dataset &row, const char *field, const QString &format)
{
    // A first narrative still being entered leaves the dataset empty but editing, and counts as a
    // row; an empty dataset that is only browsed does not.
    if (!row.isActive() || (row.isEmpty() && !row.isEditing())) return {};
    const plat::Field &f = row.fieldByName(QLatin1String(field));
    if (f.isNull()) return {};
    return format.isEmpty() ? f.asString().trimmed() : f.asDateTime().toString(format);
}

} // namespace

// Both Module and Rules are kept by reference and must outlive the window. Actions are made before
// the menus and buttons that show them, and the row is shown last, when the controls and the
// officer list are ready.
TfrmHMIncNarrative::TfrmHMIncNarrative(TdtmHMIncident &Module, TIncidentNarratives &Rules, QWidget *parent)
    : TQelThemeForm(parent), FModule(Module), FRules(Rules)
{
    setObjectName(QStringLiteral("frmHMIncNarrative"));
    setWindowTitle(QStringLiteral("Incident Narrative"));
    FActions = new plat::ActionList(this);
    actEditNarrative = FActions->add("actEditNarrative", QStringLiteral("&Edit Narrative"));
    actSaveSoFar = FActions->add("actSaveSoFar", QStringLiteral("Save So Far"), QKeySequence(Qt::CTRL | Qt::Key_F));
    actSaveDone = FActions->add("actSaveDone", QStringLiteral("Save / Done"), QKeySequence(Qt::CTRL | Qt::Key_D));
    actUndo = FActions->add("actUndo", QStringLiteral("Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    actSpellCheck = FActions->add("actSpellCheck", QStringLiteral("Spell Check"), QKeySequence(Qt::CTRL | Qt::Key_S));
    actClose = FActions->add("actClose", QStringLiteral("&Close"), QKeySequence(Qt::ALT | Qt::Key_X));
    miMarkFinished1 = FActions->add("miMarkFinished1", QStringLiteral("Mark Finished/Unfinished"), QKeySequence(Qt::ALT | Qt::Key_F));
    actHelp = FActions->add("actHelp", QStringLiteral("&Help"));
    actAbout = FActions->add("actAbout", QStringLiteral("About"));

    mnuMain = new QMenuBar(this);
    mnuMain->setObjectName(QStringLiteral("mnuMain"));
    // Alt+F marks the narrative and Alt+E is the Edit Narrative button: the
    // File and Edit menus open by letters of their own.
    QMenu *file = mnuMain->addMenu(QStringLiteral("F&ile"));
    file->addAction(actClose);
    QMenu *edit = mnuMain->addMenu(QStringLiteral("E&dit"));
    for (QAction *a : {actUndo, actSpellCheck, actSaveSoFar, actSaveDone, actEditNarrative}) edit->addAction(a);
    mnuMain->addMenu(QStringLiteral("&Narrative Status"))->addAction(miMarkFinished1);
    QMenu *help = mnuMain->addMenu(QStringLiteral("&Help"));
    help->addAction(actHelp);
    help->addAction(actAbout);

    // --- the header: type, reporting officer, finished state
    pnlHeader = new QWidget(this);
    pnlHeader->setObjectName(QStringLiteral("pnlHeader"));
    cboType = new QComboBox(pnlHeader);
    cboType->setObjectName(QStringLiteral("cboType"));
    // The caption is for the user and the item data holds the stored code; ShowRow looks a row's
    // type up by that code.
    cboType->addItem(QStringLiteral("INITIAL"), QStringLiteral("I"));
    cboType->addItem(QStringLiteral("SUPPLEMENT"), QStringLiteral("S"));
    dlstOfficer = new QComboBox(pnlHeader);
    dlstOfficer->setObjectName(QStringLiteral("dlstOfficer"));
    dlstOfficer->setMinimumContentsLength(28);
    dlstOfficer->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    lblFinished = new QLabel(pnlHeader);
    lblFinished->setObjectName(QStringLiteral("lblFinished"));
    auto *header = new QHBoxLayout(pnlHeader);
    header->addWidget(plat::labelFor(QStringLiteral("Narrative Type"), cboType));
    header->addWidget(cboType);
    header->addSpacing(16);
    header->addWidget(plat::labelFor(QStringLiteral("Reporting Officer"), dlstOfficer));
    header->addWidget(dlstOfficer);
    header->addStretch(1);
    header->addWidget(lblFinished);
    // Header off means not in edit mode: InEditMode reads this very state.
    pnlHeader->setEnabled(false);

    dmmHM_NAR = new QPlainTextEdit(this);
    dmmHM_NAR->setObjectName(QStringLiteral("dmmHM_NAR"));
    dmmHM_NAR->setAccessibleName(QStringLiteral("Narrative"));
    dmmHM_NAR->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    const auto button = [this](const char *name, const QString &caption, QAction *command) {
        return plat::ActionList::button(name, caption, command, this);
    };
    btnSpell = button("btnSpell", QStringLiteral("Spell [Ctrl+S]"), actSpellCheck);
    btnSaveDone = button("btnSaveDone", QStringLiteral("Save / Done [Ctrl+D]"), actSaveDone);
    btnSaveSoFar = button("btnSaveSoFar", QStringLiteral("Save So Far [Ctrl+F]"), actSaveSoFar);
    btnEdit = button("btnEdit", QStringLiteral("&Edit Narrative"), actEditNarrative);
    btnUndo = button("btnUndo", QStringLiteral("&Undo"), actUndo);
    btnClose = button("btnClose", QStringLiteral("&Close"), actClose);
    // Qt makes push buttons in a dialog auto-default, so Enter in a header field could press one
    // of them. That is turned off.
    for (QPushButton *b : {btnSpell, btnSaveDone, btnSaveSoFar, btnEdit, btnUndo, btnClose}) b->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {btnSpell, btnSaveDone, btnSaveSoFar, btnEdit, btnUndo}) buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(btnClose);

    stbNarrative = new QStatusBar(this);
    stbNarrative->setObjectName(QStringLiteral("stbNarrative"));
    stbNarrative->setSizeGripEnabled(false);
    // The list holds the addresses of the five label members, so the loop creates each label and
    // stores it in its member. Their order here is their order on the status bar.
    for (QLabel **l : {&lblAddDate, &lblAddTime, &lblRepTaker, &lblEditDate, &lblEditTime}) {
        *l = new QLabel(stbNarrative);
        stbNarrative->addWidget(*l, 1);
    }

    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(mnuMain);
    layout->addWidget(pnlHeader);
    layout->addWidget(dmmHM_NAR, 1);
    layout->addLayout(buttons);
    layout->addWidget(stbNarrative);

    // --- bindings
    plat::Dataset *narratives = Module.qryIncNar;
    plat::bindField(cboType, narratives, QStringLiteral("type"));
    // The binding is kept because it has a read-only flag of its own beside the editor's.
    // EnterEditMode has to lift both.
    FTextBinding = plat::bindField(dmmHM_NAR, narratives, QStringLiteral("narrative"));
    FTextBinding->setReadOnly(true);
    dmmHM_NAR->setReadOnly(true);
    // The dataset belongs to the module, not to this window. Passing this as the context makes Qt
    // drop the connections when the window is destroyed.
    connect(narratives, &plat::Dataset::reset, this, [this] { ShowRow(); });
    connect(narratives, &plat::Dataset::currentChanged, this, [this] { ShowRow(); });
    connect(narratives, &plat::Dataset::rowChanged, this, [this] { ShowRow(); });
    connect(narratives, &plat::Dataset::stateChanged, FActions, &plat::ActionList::scheduleUpdate);
    connect(narratives, &plat::Dataset::rowChanged, FActions, &plat::ActionList::scheduleUpdate);
    // activated comes only from a choice by the user, not from setCurrentIndex. ShowRow can
    // therefore select an officer without that being taken for a new choice and passed to the
    // rules.
    connect(dlstOfficer, &QComboBox::activated, this, [this] {
        plat::ActionList::guard([this] { FRules.OfficerChosen(dlstOfficer->currentData().toString()); },
                                kNarrativeForm + QStringLiteral("dlstOfficerCloseUp"));
    });
    for (QWidget *w : std::initializer_list<QWidget *>{cboType, dlstOfficer, dmmHM_NAR}) w->installEventFilter(this);

    // --- commands
    // Editing and marking need the incident level "FA"; a command that is
    // off says what would enable it.
    const auto editMode = [this] { return InEditMode(); };
    // Shared by Edit Narrative and Mark Finished/Unfinished, so the two go on and off together;
    // spell checking follows edit mode instead.
    const auto mayEdit = [this] { return FRules.EditEnabled(); };
    const auto editWhy = [this] { return FRules.EditWhy(); };
    FActions->bind(actEditNarrative, [this] { actEditNarrativeExecute(); }, mayEdit, kNarrativeForm + QStringLiteral("actEditNarrativeExecute"));
    FActions->explain(actEditNarrative, editWhy);
    FActions->bind(actSaveSoFar, [this] { actSaveSoFarExecute(); }, [this] { return FRules.SaveEnabled(); },
                   kNarrativeForm + QStringLiteral("actSaveSoFarExecute"));
    FActions->bind(actSaveDone, [this] { actSaveDoneExecute(); }, [this] { return FRules.SaveEnabled(); },
                   kNarrativeForm + QStringLiteral("actSaveDoneExecute"));
    for (QAction *save : {actSaveSoFar, actSaveDone}) FActions->explain(save, [this] { return FRules.SaveWhy(); });
    FActions->bind(actUndo, [this] { actUndoExecute(); }, [this] { return FRules.UndoEnabled(); }, kNarrativeForm + QStringLiteral("actUndoExecute"));
    FActions->explain(actUndo, [this] { return FRules.UndoWhy(); });
    FActions->bind(actSpellCheck, [this] { SpellCheck(); }, editMode, kNarrativeForm + QStringLiteral("btnSpellClick"));
    FActions->explain(actSpellCheck, [this] { return TIncidentNarratives::SpellWhy(InEditMode()); });
    // Close, Escape and the close box: changes are asked about; a narrative
    // without its type or officer may always be left without them.
    FActions->bind(actClose, [this] { Leave(); }, [] { return true; }, kNarrativeForm + QStringLiteral("btnCloseClick"));
    // The four callbacks are, in order: the facts about what is unsaved or missing, leaving with a
    // save, leaving without one, and pointing to the missing field.
    SetLeaveRule({[this] { return LeaveFacts(); }, [this] { done(QDialog::Accepted); },
                  [this] {
                      plat::ActionList::guard(
                          [this] {
                              if (FModule.qryIncNar->isEditing()) FModule.qryIncNar->cancel();
                          },
                          kNarrativeForm + QStringLiteral("FormClose"));
                      // The base class's done is called on purpose: the one of this class would
                      // run CloseQuery, which checks the fields and stamps and posts.
                      TQelThemeForm::done(QDialog::Rejected);
                  },
                  [this] {
                      const QString problem = CloseProblem();
                      if (!problem.isEmpty()) ShowCloseProblem(problem);
                  }});
    FActions->bind(miMarkFinished1, [this] { miMarkFinished1Click(); }, mayEdit, kNarrativeForm + QStringLiteral("miMarkFinished1Click"));
    FActions->explain(miMarkFinished1, editWhy);
    FActions->bind(actHelp, [this] { HelpClick(); }, [] { return true; }, kNarrativeForm + QStringLiteral("Help1Click"));
    FActions->bind(actAbout, [] { ShowAbout(); }, [] { return true; }, kNarrativeForm + QStringLiteral("About1Click"));

    // The size of the editor, within the screen; the officers as they are now.
    const QScreen *screen = QGuiApplication::primaryScreen();
    // On a screen with 1366 x 728 available the window becomes 1024 x 728, each dimension being
    // limited on its own. Without a screen the full size is used.
    resize(screen ? QSize(1024, 740).boundedTo(screen->availableGeometry().size()) : QSize(1024, 740));
    plat::ActionList::guard(
        [this] {
            // A table that is already open is read again, so that the list shows the employees of
            // this moment.
            if (FModule.tblEmpMast->isActive()) FModule.tblEmpMast->refresh();
            else FModule.tblEmpMast->open();
            FillOfficers();
        },
        kNarrativeForm + QStringLiteral("FormCreate"));
    // Must follow FillOfficers: the row's officer is looked up by name in the filled list, and one
    // not found there is appended.
    ShowRow();
}

// The panel's enabled state is the edit flag; there is no separate variable. Nothing here turns
// the panel off again, so edit mode lasts through Save So Far and Undo until the window closes.
bool TfrmHMIncNarrative::InEditMode() const { return pnlHeader->isEnabled(); }

// Fills the officer list from tblEmpMast, with four columns per employee. The walk moves that
// dataset's cursor and leaves it at the end. Employees without a name are skipped, and a missing
// column reads as empty text.
void TfrmHMIncNarrative::FillOfficers()
{
    auto *model = new QStandardItemModel(0, 4, dlstOfficer);
    model->setHorizontalHeaderLabels({QStringLiteral("NAME"), QStringLiteral("CALL NO"), QStringLiteral("RANK"), QStringLiteral("PERNO")});
    // The blank first row stands for no officer; ShowRow relies on it being at index 0.
    model->appendRow({new QStandardItem(), new QStandardItem(), new QStandardItem(), new QStandardItem()});
    plat::Dataset &employees = *FModule.tblEmpMast;
    const auto text = [&employees](const char *field) {
        const plat::Field *f = employees.findField(QLatin1String(field));
        return f ? f->asString().trimmed() : QString();
    };
    for (employees.first(); !employees.eof(); employees.next()) {
        if (text("NAME").isEmpty()) continue;
        auto *name = new QStandardItem(text("NAME"));
        // The number goes on the name item because currentData reads Qt::UserRole of the shown
        // column, and that value is what OfficerChosen receives.
        name->setData(text("PERNO"), Qt::UserRole);
        model->appendRow({name, new QStandardItem(text("CALLNO")), new QStandardItem(text("RANK")), new QStandardItem(text("PERNO"))});
    }
    ShowLookupColumns(dlstOfficer, model, 480);
}

// Copies the current row into the controls that have no binding and can be called at any time,
// since stampText gives empty strings when there is no row.
void TfrmHMIncNarrative::ShowRow()
{
    const plat::Dataset &row = *FModule.qryIncNar;
    // A type the list does not offer is still shown as it is stored.
    const QString type = stampText(row, "type", {}).toUpper();
    // A stored "x" is upper-cased to "X" and not found, so it is added after INITIAL and
    // SUPPLEMENT at index 2 and selected. The next time findData finds it, and no second entry
    // appears.
    if (!type.isEmpty() && cboType->findData(type) < 0) {
        cboType->addItem(TIncidentNarratives::TypeName(type), type);
        cboType->setCurrentIndex(cboType->count() - 1);
    }
    const QString officer = stampText(row, "officername", {});
    // MatchFixedString compares whole names without regard to case. A stored officer who is not
    // among the employees is appended with his stored number, so that the row still shows him.
    int at = dlstOfficer->findText(officer, Qt::MatchFixedString);
    if (at < 0 && !officer.isEmpty()) {
        dlstOfficer->addItem(officer, stampText(row, "officerperno", {}));
        at = dlstOfficer->count() - 1;
    }
    dlstOfficer->setCurrentIndex(officer.isEmpty() ? 0 : at);
    const QString date = QvDateTimeFormats::ShortDate(), time = QvDateTimeFormats::ShortTime();
    lblAddDate->setText(stampText(row, "adddate", date));
    lblAddTime->setText(stampText(row, "addtime", time));
    lblRepTaker->setText(stampText(row, "reptaker", {}));
    lblEditDate->setText(stampText(row, "editdate", date));
    lblEditTime->setText(stampText(row, "edittime", time));
    UpdateFinishedLabels();
}

// Qt sends a show event each time the window is shown again. FShown limits the opening steps to
// the first, so a later one cannot make the text read-only in the middle of an edit.
void TfrmHMIncNarrative::showEvent(QShowEvent *event)
{
    TQelThemeForm::showEvent(event);
    if (FShown) return;
    FShown = true;
    plat::ActionList::guard([this] { FormShow(); }, kNarrativeForm + QStringLiteral("FormShow"));
    FActions->update();
}

// Runs once, at the first showing, so xbNewNar has an effect only if it is set before then.
void TfrmHMIncNarrative::FormShow()
{
    dmmHM_NAR->setReadOnly(true);
    TdtmSpellCheck::InitializeSpellChecker(FModule.xsUserName, dmmHM_NAR);
    // Edit Narrative and Mark Finished/Unfinished follow the incident level (their rule).
    const bool full = FRules.EditEnabled();
    UpdateFinishedLabels();
    // The row is read anew only while it is browsed; a narrative being entered or changed is left
    // alone.
    if (FModule.qryIncNar->state() == plat::Dataset::State::Browse) RefreshDataSet(*FModule.qryIncNar);
    // A new narrative goes straight into edit mode, provided the rules allowed editing when asked
    // above.
    if (full && xbNewNar) actEditNarrativeExecute();
}

void TfrmHMIncNarrative::UpdateFinishedLabels()
{
    const bool finished = FRules.Finished();
    lblFinished->setText(finished ? TIncidentNarratives::kFinished : TIncidentNarratives::kUnfinished);
    lblFinished->setStyleSheet(finished ? QStringLiteral("color: green; font-weight: bold;") : QStringLiteral("color: fuchsia; font-weight: bold;"));
}

bool TfrmHMIncNarrative::CanEditNarrative() { return FRules.CanEditNarrative(); }

// Switches the controls only; the permission has to be settled before, as actEditNarrativeExecute
// does. The header is enabled before the focus is set, because a disabled control cannot take it,
// and before the actions are updated, because spell checking tests that state.
void TfrmHMIncNarrative::EnterEditMode()
{
    UpdateFinishedLabels();
    pnlHeader->setEnabled(true);
    dmmHM_NAR->setReadOnly(false);
    FTextBinding->setReadOnly(false);
    FActions->update();
    cboType->setFocus();
}

void TfrmHMIncNarrative::actEditNarrativeExecute()
{
    if (CanEditNarrative()) EnterEditMode();
    // Runs after a refusal too, so the controls show the row as it stands in either case.
    ShowRow();
}

void TfrmHMIncNarrative::StampAndPostNarrative() { FRules.StampAndPostNarrative(); }

// Saves and lets the writer go on at the same place. The caret is remembered before saving, since
// the text may be loaded again, and is put back only after setFocus, because the event filter
// moves it to the end when the text gains focus.
void TfrmHMIncNarrative::actSaveSoFarExecute()
{
    const int caret = dmmHM_NAR->textCursor().position();
    FRules.SaveSoFar();
    dmmHM_NAR->setFocus();
    QTextCursor cursor = dmmHM_NAR->textCursor();
    // characterCount includes the closing paragraph mark, so the last valid position is one less:
    // for "abc" it is 4 and the highest position 3. A caret beyond a shortened text lands at its
    // end.
    cursor.setPosition(qMin(caret, dmmHM_NAR->document()->characterCount() - 1));
    dmmHM_NAR->setTextCursor(cursor);
}

// done runs CloseQuery as well, which asks for type and officer only if the row is still being
// edited. If SaveDone throws, done is not reached and the window stays open.
void TfrmHMIncNarrative::actSaveDoneExecute()
{
    FRules.SaveDone();
    done(QDialog::Accepted);
}

void TfrmHMIncNarrative::actUndoExecute()
{
    FRules.Undo();
    // The officer list has no binding to the row, so it has to be set back to the restored values
    // here.
    ShowRow();
}

void TfrmHMIncNarrative::miMarkFinished1Click()
{
    FRules.MarkFinished();
    UpdateFinishedLabels();
}

// Does nothing while the text is read-only. Text of blanks and line breaks alone counts as empty
// and brings the message.
void TfrmHMIncNarrative::SpellCheck()
{
    if (dmmHM_NAR->isReadOnly()) return;
    if (dmmHM_NAR->toPlainText().trimmed().isEmpty()) {
        plat::Prompt::current().information(QStringLiteral("There are no comments to spell check."));
        return;
    }
    // The row is put into edit state first, so that corrections made by the checker fall into an
    // open edit.
    if (!FModule.qryIncNar->isEditing()) FModule.qryIncNar->edit();
    TdtmSpellCheck::CheckSpelling(dmmHM_NAR);
}

// Without a configuration or a help folder the command ends quietly. A folder "help" becomes
// "help/" before the file name is handed over, and one that already ends in a slash is left as it
// is.
void TfrmHMIncNarrative::HelpClick()
{
    const QString folder = dtmJAILCFG && dtmJAILCFG->QvConfigInfo ? dtmJAILCFG->QvConfigInfo->HelpFilePath() : QString();
    if (folder.trimmed().isEmpty()) return;
    ShowHelpFile(folder.endsWith(u'/') ? folder : folder + u'/', QStringLiteral("INCIDENT.HLP"));
}

// Yellow marks a field left empty. Since the whole style sheet is replaced, this also removes the
// red set by ShowCloseProblem once the user leaves the field.
void TfrmHMIncNarrative::Paint(QWidget *control, bool filled)
{
    control->setStyleSheet(filled ? QStringLiteral("background-color: white;") : QStringLiteral("background-color: yellow;"));
}

// An empty result means that nothing stands in the way of closing. The test looks at the texts the
// two lists show, not at the dataset's fields.
QString TfrmHMIncNarrative::CloseProblem() const
{
    // The type and the officer are asked of a narrative with something to store.
    if (!InEditMode() || !FModule.qryIncNar->isEditing()) return {};
    return TIncidentNarratives::CloseProblem(cboType->currentText(), dlstOfficer->currentText());
}

// Any problem other than kNoType is put down to the officer, so a new kind of problem would need a
// branch of its own here.
void TfrmHMIncNarrative::ShowCloseProblem(const QString &Problem)
{
    QWidget *control = Problem == TIncidentNarratives::kNoType ? static_cast<QWidget *>(cboType) : dlstOfficer;
    control->setStyleSheet(QStringLiteral("background-color: red;"));
    control->setFocus();
}

// Returns false to keep the window open. A missing type or officer stops it before anything is
// posted; otherwise the answer is that of the guarded post.
bool TfrmHMIncNarrative::CloseQuery()
{
    const QString problem = CloseProblem();
    if (!problem.isEmpty()) {
        plat::Prompt::current().error(problem);
        ShowCloseProblem(problem);
        return false;
    }
    // Pending edits reach the database with a new stamp.
    return plat::ActionList::guard([this] { StampAndPostNarrative(); }, kNarrativeForm + QStringLiteral("FormClose"));
}

// Gathers what the leave rule needs without changing anything. Missing receives at most one entry,
// because CloseProblem reports a single problem at a time.
TLeaveFacts TfrmHMIncNarrative::LeaveFacts() const
{
    TLeaveFacts facts;
    facts.Changed = HasPendingChanges({FModule.qryIncNar});
    facts.CanSave = FRules.SaveEnabled();
    const QString problem = CloseProblem();
    if (!problem.isEmpty()) facts.Missing << problem;
    return facts;
}

// QDialog's accept and reject both end in done, so the check applies whatever the result code is.
// Only the call to the base class in the leave rule goes past it.
void TfrmHMIncNarrative::done(int r)
{
    if (!CloseQuery()) return;
    TQelThemeForm::done(r);
}

bool TfrmHMIncNarrative::eventFilter(QObject *watched, QEvent *event)
{
    // Colours a list only when it loses the focus, so an empty field is not marked before the user
    // has been in it. The cast is sound because watched has just been compared with the two combo
    // boxes.
    if (event->type() == QEvent::FocusOut && (watched == cboType || watched == dlstOfficer)) {
        auto *combo = static_cast<QComboBox *>(watched);
        Paint(combo, !combo->currentText().trimmed().isEmpty());
    } else if (event->type() == QEvent::FocusIn && watched == dmmHM_NAR) {
        // Writing goes on at the end of the text.
        dmmHM_NAR->moveCursor(QTextCursor::End);
    }
    return TQelThemeForm::eventFilter(watched, event);
}
