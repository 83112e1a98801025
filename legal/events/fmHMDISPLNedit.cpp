/*
 * Edits one disciplinary report, the current row of qryHMDispln, in a long scrolling form.
 * BuildForm creates the editors and binds each to a column, so input reaches the dataset through
 * the bindings and is stored by the rules object. Whether the user may change the report is asked
 * once; if not, the bindings are set read-only and the saving actions are barred. Saving,
 * cancelling and leaving with pending changes end in done() after FClosing is set, which keeps
 * reject() from asking again. The employee and charge tables must be open before the form is built
 * or used.
 */
#include "legal/events/fmHMDISPLNedit.h"

#include "booking/dmHoldmark.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvGeneralLib.h"
#include "foundation/dmJAILCFG.h"
#include "foundation/dmMastCfg.h"
#include "foundation/dmSpellCheck.h"
#include "foundation/utJailDateTimeLib.h"
#include "foundation/utTransLog.h"
#include "platform/db/DbError.h"
#include "platform/seam/BusyCursor.h"
#include "platform/seam/LookupDialog.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"
#include "platform/ui/ActionList.h"
#include "platform/ui/BoundEditors.h"
#include "platform/ui/DateTimeEdit.h"
#include "platform/ui/NamedEditors.h"
#include "reports/booking/fmHoldmarkForms.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// Put before the routine names given to the actions and guards, so that they name the class as
// well.
const QString kDisciplineEditClass = QStringLiteral("TfrmHMDISPLNedit.");
// The background of a memo while it is spell checked.
const QColor kSkyBlue(166, 202, 240);
const QString kUnsaved = QStringLiteral("There are unsaved changes on this report. Do you want to save them now?");

// Makes a bold label of the given size. The default of 10 points serves the section headings, 9
// the smaller ones within a section and 13 the title.
QLabel *heading(const QString &Text, QWidget *Parent, int Points = 10)
{
    auto *l = new QLabel(Text, Parent);
    QFont f = l->font();
    f.setBold(true);
    f.setPointSize(Points);
    l->setFont(f);
    return l;
}

// Long wordings break over several lines, so that they do not force the page wider than the
// window.
QLabel *wrapped(const QString &Text, QWidget *Parent)
{
    auto *l = new QLabel(Text, Parent);
    l->setWordWrap(true);
    return l;
}

// One checklist item: its wording and the columns of its answers.
struct TItem {
    // Shown before the wording, and also what BuildForm goes by to choose the site's wording and
    // to add the extra rows after some items.
    int number;
    const char *wording; // nullptr: the site's wording (items 3 and 6)
    // Columns of the report, one for each answer box. A null notApplicable leaves the item without
    // a third box.
    const char *yes, *no, *notApplicable;
};

// The order here is the order on the page. Items 3 and 6 have no wording of their own, and only
// items 8 and 14 offer "N/A". The numbers are used in BuildForm's switch, so renumbering an item
// means changing the cases 10, 12 and 13 with it.
const TItem kChecklist[] = {
    {1, "Is any member of the disciplinary committee a witness to, or was involved in the disciplinary action?  ", "MEMBER_COMM_INVOLVED",
     "MEMBER_COMM_INVOLVED_NO", nullptr},
    {2, "Has 24 hours expired since the inmate received, and signed for, their copy of the disciplinary report?", "24HRS_EXPIRED",
     "24HRS_EXPIRED_NO", nullptr},
    {3, nullptr, "HEARING_WITHIN5", "HEARING_WITHIN5_NO", nullptr},
    {4, "Has the inmate signed for their copy of the disciplinary report? ", "SIGNED_COPY", "SIGNED_COPY_NO", nullptr},
    {5, "If refused, was their refusal witnessed by a staff member?", "REFUSAL_WITNESSED", "REFUSAL_WITNESSED_NO", nullptr},
    {6, nullptr, "INVESTIGATE_WITHIN24HRS", "INVESTIGATE_WITHIN24HRS_NO", nullptr},
    {7, "Is there only one charge per disciplinary report?", "ONECHARGE_PERRPT", "ONECHARGE_PERRPT_NO", nullptr},
    {8,
     "If the inmate is not present, was their presence waived in writing, or did the inmate refuse to attend, or was their behavior such "
     "that they were restricted?",
     "INMATE_PRESENT", "INMATE_PRESENT_NO", "INMATE_PRESENT_NA"},
    {9, "Has the charge and statement of facts been read to the inmate?", "CHARGE_READ_INMATE", "CHARGE_READ_INMATE_NO", nullptr},
    {10, "Does the inmate need, or request staff assistance to understand the process?", "INMATE_ASSISTANCE", "INMATE_ASSISTANCE_NO", nullptr},
    {11, "Are witnesses being requested? ", "WITNESS_REQUESTED", "WITNESS_REQUESTED_NO", nullptr},
    {12, "Is any information being restricted?", "INFO_RESTRICTED", "INFO_RESTRICTED_NO", nullptr},
    {13, "Is the hearing being postponed?", "HEARING_POSTPONED", "HEARING_POSTPONED_NO", nullptr},
    {14, "Has the inmate been informed of the decision to postpone?", "HEARING_POSTPONED_INMATE", "HEARING_POSTPONED_INMATE_NO",
     "HEARING_POSTPONED_INMATE_NA"},
    {15, "Has the inmate signed for a completed copy of the disciplinary report? ", "INMATE_SIGNED_COMPCOPY", "INMATE_SIGNED_COMPCOPY_NO",
     nullptr},
};

// "1." to "9." take eight blanks after the point, "10." on six.
QString itemText(int Number, const QString &Wording)
{
    return Number < 10 ? TDisciplinaryRules::ItemCaption(Number, Wording) : QString::number(Number) + QStringLiteral(".      ") + Wording;
}

} // namespace

// The order of the steps matters: the tables are opened before BuildForm fills the name lists from
// them, and the form is built before the bindings can be made read-only. The actions come after
// the form and are updated at the very end.
TfrmHMDISPLNedit::TfrmHMDISPLNedit(TdtmHoldmark &Holdmark, const QString &Question3, const QString &Question6, QWidget *parent)
    : TQelThemeForm(parent), FHoldmark(Holdmark), FQuestion3(Question3), FQuestion6(Question6)
{
    setObjectName(QStringLiteral("frmHMDISPLNedit"));
    FRules = new TDisciplinaryRules(Holdmark, this);
    FActions = new plat::ActionList(this);
    // Fixed for the life of the window. The saving actions, the bindings, the charges button and
    // the leave rule go by this one value.
    FReadOnly = !FRules->CanChange();

    // The employees, for the name lists.
    if (dtmMastCfg) {
        plat::Dataset &employees = *dtmMastCfg->tblEmpMast;
        // A table left open by another window may hold old rows, so it is read again. A fresh open
        // needs no refresh.
        if (employees.isActive()) employees.refresh();
        else employees.open();
    }
    // Opened ahead of the charges lookup; ViewOrEditDisReport closes it again when the window has
    // ended.
    if (dtmJAILCFG && !dtmJAILCFG->tblCFGINCHG->isActive()) dtmJAILCFG->tblCFGINCHG->open();

    sbxForm = new QScrollArea(this);
    sbxForm->setObjectName(QStringLiteral("sbxForm"));
    sbxForm->setWidgetResizable(true);
    // The scroll area takes ownership of the page, which BuildForm returns without a parent.
    sbxForm->setWidget(BuildForm());

    actPrintCompleted = FActions->add("actPrintCompleted", QStringLiteral("Print Completed Form"), QKeySequence(Qt::SHIFT | Qt::Key_F1));
    actPrintBlank = FActions->add("actPrintBlank", QStringLiteral("Print Blank Form"));
    actSaveSoFar = FActions->add("actSaveSoFar", QStringLiteral("Save so Far"));
    actSaveAndExit = FActions->add("actSaveAndExit", QStringLiteral("Save and Exit"));
    actSpellCheck = FActions->add("actSpellCheck", QStringLiteral("Spell Chec&k"));
    actCancel = FActions->add("actCancel", QStringLiteral("Cancel"));
    mnuMain = new QMenuBar(this);
    mnuMain->setObjectName(QStringLiteral("mnuMain"));
    QMenu *print = mnuMain->addMenu(QStringLiteral("Print"));
    print->addAction(actPrintCompleted);
    print->addAction(actPrintBlank);
    for (QAction *a : {actSaveSoFar, actSaveAndExit, actSpellCheck, actCancel}) mnuMain->addAction(a);

    // Captures the window and reads FReadOnly at each call, instead of asking the rules again.
    const auto changing = [this] { return !FReadOnly; };
    // Printing and Cancel are bound with no condition, so FReadOnly does not bar them.
    FActions->bind(actPrintCompleted, [this] { PrintCompletedFormClick(); }, {}, kDisciplineEditClass + QStringLiteral("PrintCompletedForm1Click"));
    FActions->bind(actPrintBlank, [this] { PrintBlankFormClick(); }, {}, kDisciplineEditClass + QStringLiteral("PrintBlankForm1Click"));
    FActions->bind(actSaveSoFar, [this] { SaveSoFarClick(); }, changing, kDisciplineEditClass + QStringLiteral("SaveSoFar1Click"));
    FActions->bind(actSaveAndExit, [this] { SaveAndExitClick(); }, changing, kDisciplineEditClass + QStringLiteral("SaveAndExit1Click"));
    FActions->bind(actSpellCheck, [this] { SpellCheckClick(); }, changing, kDisciplineEditClass + QStringLiteral("SpellCheck1Click"));
    FActions->bind(actCancel, [this] { CancelClick(); }, {}, kDisciplineEditClass + QStringLiteral("Cancel1Click"));
    const QString changeWhy = FRules->CanChangeWhy();
    // The three actions that need the right to change are given the reason to show when it is
    // missing.
    for (QAction *change : {actSaveSoFar, actSaveAndExit, actSpellCheck}) FActions->explain(change, [changeWhy] { return changeWhy; });

    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(mnuMain);
    layout->addWidget(sbxForm);

    if (FReadOnly) {
        // This only ever sets read-only and never lifts it, so the fields Line() created as
        // read-only stay so for users who may change the rest.
        for (plat::FieldBinding *b : std::as_const(FBindings)) b->setReadOnly(true);
        // The button is no field binding, so the loop above does not reach it and it has to be
        // barred by itself.
        btnCharges->setEnabled(false);
        btnCharges->setToolTip(changeWhy);
    }
    setWindowTitle(QStringLiteral("Disciplinary Report # [") + FRules->CurrentNumber() + QStringLiteral("] / ") + QStringLiteral("Inmate: [") +
                   Holdmark.xsInmateFullName + QStringLiteral("] Book No # [") + Holdmark.xsHMNO + QStringLiteral(" ]"));
    InstallLeaveRule();
    FActions->update();
}

// ---------------------------------------------------------------- the form

void TfrmHMDISPLNedit::Bound(QWidget *Editor, const QString &Field, plat::FieldBinding *Binding)
{
    Editor->setObjectName(QStringLiteral("ed") + Field);
    FEditors.insert(Field.toUpper(), Editor);
    FBindings << Binding;
}

// Makes a line editor for a column. ReadOnly is meant for values that are shown but not typed,
// such as the report number or the charge, which SetCharge supplies. The editor has no parent
// until a layout on the page takes it.
QLineEdit *TfrmHMDISPLNedit::Line(const char *Field, bool ReadOnly)
{
    auto *edit = new QLineEdit;
    plat::FieldBinding *b = plat::bindField(edit, FHoldmark.qryHMDispln, QLatin1String(Field));
    if (ReadOnly) b->setReadOnly(true);
    Bound(edit, QLatin1String(Field), b);
    return edit;
}

QCheckBox *TfrmHMDISPLNedit::Check(const char *Field, const QString &Caption)
{
    auto *box = new QCheckBox(Caption);
    // A ticked box stands for 1 and an unticked one for 0. "Yes" and "No" are columns of their
    // own, so each gets its own box and binding.
    Bound(box, QLatin1String(Field), plat::bindField(box, FHoldmark.qryHMDispln, QLatin1String(Field), 1, 0));
    return box;
}

// Makes a date editor, or a time editor when Time is true. A day and its time are two columns, so
// a pair needs two calls.
plat::DateTimeEdit *TfrmHMDISPLNedit::Date(const char *Field, bool Time)
{
    auto *edit = new plat::DateTimeEdit(Time ? plat::DateTimeInput::Time : plat::DateTimeInput::Date);
    // A report is filled in step by step, so a day or time not yet known must be able to stay
    // blank.
    edit->setAllowEmpty(true);
    Bound(edit, QLatin1String(Field), plat::bindField(edit, FHoldmark.qryHMDispln, QLatin1String(Field)));
    return edit;
}

// Makes a text box for a long column. SpellCheckClick later changes its background for a while and
// puts back the palette set here.
QPlainTextEdit *TfrmHMDISPLNedit::Memo(const char *Field)
{
    auto *edit = new QPlainTextEdit;
    edit->setMinimumHeight(70);
    // The memos stand out from the white page in the scroll bars' colour.
    QPalette p = edit->palette();
    p.setColor(QPalette::Base, p.color(QPalette::Button));
    edit->setPalette(p);
    edit->setBackgroundVisible(false);
    Bound(edit, QLatin1String(Field), plat::bindField(edit, FHoldmark.qryHMDispln, QLatin1String(Field)));
    // After every change nothing stays selected.
    connect(edit, &QPlainTextEdit::textChanged, edit, [edit] {
        QTextCursor c = edit->textCursor();
        // Setting the cursor back leaves the text as it is, so textChanged is not sent again and
        // the handler does not call itself.
        if (c.hasSelection()) {
            c.clearSelection();
            edit->setTextCursor(c);
        }
    });
    return edit;
}

// Makes a list of employee names for a column and fills FPerNo, which leads from a name to its
// personnel number. Without the master data module the list holds just the blank entry. The walk
// moves the employee table's current row, so nobody may rely on that row across a call.
QComboBox *TfrmHMDISPLNedit::Employee(const char *Field)
{
    auto *combo = new QComboBox;
    // The blank entry lets an officer be left open or taken back.
    combo->addItem(QString());
    if (dtmMastCfg) {
        plat::Dataset &employees = *dtmMastCfg->tblEmpMast;
        for (employees.first(); !employees.eof(); employees.next()) {
            const QString name = employees.fieldByName(QStringLiteral("NAME")).asString().trimmed().toUpper();
            // MatchFixedString ignores case, and the names are already trimmed and in upper case.
            // Of rows reading "Doe " and "DOE" the second is skipped, so the list shows DOE once.
            if (name.isEmpty() || combo->findText(name, Qt::MatchFixedString) >= 0) continue;
            combo->addItem(name);
            // Reached for the first row of a name only, so FPerNo keeps that employee's number.
            // Each further list walks the table the same way and stores the same pairs again.
            FPerNo.insert(name, employees.fieldByName(QStringLiteral("PERNO")).asString().trimmed());
        }
    }
    Bound(combo, QLatin1String(Field), plat::bindField(combo, FHoldmark.qryHMDispln, QLatin1String(Field)));
    return combo;
}

// Builds the page from top to bottom and returns it. The layout grows in the order of the calls,
// so moving a block moves it on the page. Along the way it sets the members other methods use: the
// memos, the officer list, the charges button and the labels of items 3 and 6.
QWidget *TfrmHMDISPLNedit::BuildForm()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("pnlForm"));
    // Without this the page would not paint its own background, and the white set below would not
    // show.
    page->setAutoFillBackground(true);
    QPalette white = page->palette();
    white.setColor(QPalette::Window, Qt::white);
    page->setPalette(white);
    auto *form = new QVBoxLayout(page);
    form->setSpacing(6);

    // A grid of captions and editors, filled row by row.
    const auto grid = [form]() {
        auto *g = new QGridLayout;
        g->setHorizontalSpacing(8);
        // Added to the page at once, while still empty. grid() must therefore be called at the
        // place where its rows are to appear, after whatever stands above them.
        form->addLayout(g);
        return g;
    };
    // Puts a caption in the given column and its editor in the next one. Two pairs in a row
    // therefore start at columns 0 and 2. A span of 3 from column 0 lets the editor cover columns
    // 1 to 3, as for the incident's date and time.
    const auto pair = [](QGridLayout *g, int row, int column, const QString &caption, QWidget *editor, int span = 1) {
        g->addWidget(plat::labelFor(caption, editor), row, column);
        g->addWidget(editor, row, column + 1, 1, span);
        // The editors of a row under one caption (a date and its time) are named by it.
        for (QWidget *part : editor->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) part->setAccessibleName(caption);
    };
    // A memo under the caption that names it.
    const auto captionedMemo = [this, form](const QString &caption, const char *field) {
        // Made before its label, because labelFor needs the editor the caption belongs to.
        QPlainTextEdit *memo = Memo(field);
        form->addWidget(plat::labelFor(caption, memo));
        form->addWidget(memo);
        return memo;
    };
    // Puts the editors of a day and its time side by side in one box, so that pair() can treat
    // them as a single editor.
    const auto dateAndTime = [this, page](const char *date, const char *time) {
        auto *box = new QWidget(page);
        // Installed on the box straight away, which makes the box the parent of the editors added
        // below. pair() depends on that when it looks for direct children to name.
        auto *l = new QHBoxLayout(box);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(Date(date));
        // The second argument asks for a time editor; the column is bound in the same way as the
        // date's.
        l->addWidget(Date(time, true));
        l->addStretch(1);
        return box;
    };
    // Lines up any number of widgets from the left; the stretch at the end takes the spare width.
    // The widgets become children of the box.
    const auto row = [page](std::initializer_list<QWidget *> widgets) {
        auto *box = new QWidget(page);
        auto *l = new QHBoxLayout(box);
        l->setContentsMargins(0, 0, 0, 0);
        for (QWidget *w : widgets) l->addWidget(w);
        l->addStretch(1);
        return box;
    };

    // --- heading
    QLabel *title = heading(QStringLiteral("INMATE DISCIPLINARY REPORT"), page, 13);
    title->setAlignment(Qt::AlignCenter);
    form->addWidget(title);
    QGridLayout *g = grid();
    // The report's identity and the inmate's details are shown read-only here; the incident's date
    // and time are the first values of the page open to input.
    pair(g, 0, 0, QStringLiteral("REPORT #"), Line("DISPLNNO", true));
    pair(g, 0, 2, QStringLiteral("EVENT #"), Line("EVENTNO", true));
    pair(g, 1, 0, QStringLiteral("INMATE NAME"), Line("INMATE_NAME", true));
    pair(g, 1, 2, QStringLiteral("BOOKING NO"), Line("BOOKNO", true));
    pair(g, 2, 0, QStringLiteral("MNINO"), Line("MNINO", true));
    pair(g, 2, 2, QStringLiteral("HOUSING ASSIGNMENT"), Line("CELLNO", true));
    pair(g, 3, 0, QStringLiteral("INCIDENT DATE AND TIME"), dateAndTime("INCIDENT_DATE", "INCIDENT_TIME"), 3);

    // --- the charge and the facts
    form->addWidget(heading(QStringLiteral("Charge and Category - from the Current Edition of Inmate Rules and Regulations Booklet"), page));
    g = grid();
    btnCharges = new QPushButton(QStringLiteral("&Charges"), page);
    btnCharges->setObjectName(QStringLiteral("btnCharges"));
    // The button is not one of the window's actions, so it is put through the guard here, under
    // its own routine name.
    connect(btnCharges, &QPushButton::clicked, this,
            [this] { plat::ActionList::guard([this] { btnChargesClick(); }, kDisciplineEditClass + QStringLiteral("btnChargesClick")); });
    // Code and description are read-only because btnChargesClick fills both from one row of the
    // charge table, so that they stay a matching pair.
    pair(g, 0, 0, QStringLiteral("Charge Code:"), Line("RULE_NUM", true));
    g->addWidget(btnCharges, 0, 2);
    pair(g, 1, 0, QStringLiteral("Charge Description:"), Line("RULE_CHARGE", true), 2);
    form->addWidget(heading(QStringLiteral("Statement of Facts"), page, 9));
    form->addWidget(mmoStatementOfFacts = Memo("STMT_OF_FACTS"));
    // This memo stands under a heading and not under a label tied to it, so its accessible name is
    // given by hand.
    mmoStatementOfFacts->setAccessibleName(QStringLiteral("Statement of Facts"));
    g = grid();
    dlsReportingOfficer = Employee("REPT_BY");
    // Qt sends activated when the user picks an entry and not when code sets the list. Loading a
    // report therefore does not overwrite the officer ID stored with it.
    connect(dlsReportingOfficer, &QComboBox::activated, this, [this] {
        plat::ActionList::guard(
            [this] {
                const QString name = dlsReportingOfficer->currentText().trimmed();
                // The list's entries are the keys of FPerNo, so a picked name finds its number.
                // The blank entry has no key and gives an empty number.
                FRules->SetReportingOfficer(name, FPerNo.value(name));
            },
            kDisciplineEditClass + QStringLiteral("dlsReportingOfficerCloseUp"));
    });
    pair(g, 0, 0, QStringLiteral("Reporting Officer"), dlsReportingOfficer);
    // Filled along with the reporting officer but left open to input, unlike the charge fields.
    pair(g, 0, 2, QStringLiteral("Officer ID"), Line("REPT_BY_PERNO"));
    pair(g, 1, 0, QStringLiteral("Delivering Officer"), Employee("DELIV_BY_OFFNAME"));
    pair(g, 1, 2, QStringLiteral("Date and Time Delivered"), dateAndTime("DELIV_DATE", "DELIV_TIME"));
    // The delivery's day and time again, where the inmate signed.
    auto *signedDate = new plat::DateTimeEdit(plat::DateTimeInput::Date, page);
    auto *signedTime = new plat::DateTimeEdit(plat::DateTimeInput::Time, page);
    for (plat::DateTimeEdit *e : {signedDate, signedTime}) e->setAllowEmpty(true);
    // A second binding to columns that already have editors above. These go past Bound(), so
    // FEditors keeps the editors meant for input, and the read-only state has to be set here.
    plat::bindField(signedDate, FHoldmark.qryHMDispln, QStringLiteral("DELIV_DATE"))->setReadOnly(true);
    plat::bindField(signedTime, FHoldmark.qryHMDispln, QStringLiteral("DELIV_TIME"))->setReadOnly(true);
    pair(g, 2, 2, QStringLiteral("Date and Time Signed"), row({signedDate, signedTime}));
    g->addWidget(new QLabel(QStringLiteral("Reporting Officer Signature ______________________"), page), 3, 0, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Inmate Signature ______________________"), page), 3, 2, 1, 2);

    // --- the investigation
    g = grid();
    pair(g, 0, 0, QStringLiteral("Investigation - Date and Time Began"), dateAndTime("INVESTIGATE_DATE_BEGAN", "INVESTIGATE_TIME_BEGAN"));
    mmoInmateStatement = captionedMemo(QStringLiteral("Inmate Statement and Attitude: "), "INMATE_STATEMENT");
    mmoOtherFacts = captionedMemo(QStringLiteral("Other Facts about the Incident:"), "OTHER_FACTS");
    g = grid();
    pair(g, 0, 0, QStringLiteral("Investigating Officer"), Employee("INVESTIGATED_BY"));
    pair(g, 0, 2, QStringLiteral("Date and Time Completed"), dateAndTime("INVESTIGATE_DATE_COMP", "INVESTIGATE_TIME_COMP"));

    // --- the checklist
    form->addWidget(heading(QStringLiteral("DISCIPLINARY REPORT CHECKLIST:"), page));
    g = grid();
    // The wording in column 0 takes the spare width, so the answers in columns 1 to 3 stay narrow
    // and line up.
    g->setColumnStretch(0, 1);
    // Counts grid rows, not items, because items 10, 12 and 13 add rows of their own. Item 10
    // stands in row 9 and adds rows 10 and 11, so item 11 is in row 12, and item 15 ends up in row
    // 21.
    int r = 0;
    for (const TItem &item : kChecklist) {
        QLabel *wording = wrapped(QString(), page);
        // A null wording would give an empty caption, so the items that take the site's text are
        // sent down the other branch.
        if (item.wording) {
            wording->setText(itemText(item.number, QLatin1String(item.wording)));
        } else {
            // Both items are below 10, so ItemCaption serves directly without the choice itemText
            // makes. Anything other than 3 gets the wording of item 6, which holds while these two
            // are the only items with a null wording.
            wording->setText(TDisciplinaryRules::ItemCaption(item.number, item.number == 3 ? FQuestion3 : FQuestion6));
            (item.number == 3 ? lblQuestion3 : lblQuestion6) = wording;
            wording->setObjectName(item.number == 3 ? QStringLiteral("lblQuestion3") : QStringLiteral("lblQuestion6"));
        }
        g->addWidget(wording, r, 0);
        // The answers are named by their item, as the report numbers it.
        const auto answer = [&](const char *field, const QString &caption, int column) {
            // Check() binds the box and names the object after the column. The caption alone would
            // read the same for each item, which is why the accessible name carries the number.
            QCheckBox *box = Check(field, caption);
            box->setAccessibleName(QStringLiteral("Checklist item %1: %2").arg(item.number).arg(caption));
            g->addWidget(box, r, column);
        };
        answer(item.yes, QStringLiteral("Yes"), 1);
        answer(item.no, QStringLiteral("No"), 2);
        if (item.notApplicable) answer(item.notApplicable, QStringLiteral("N/A"), 3);
        // Moves on only after the answers are placed: the lambda takes r by reference and reads it
        // when called, so an earlier step would put the boxes a row too low.
        ++r;
        switch (item.number) {
        case 10: {
            // The span of 4 covers the wording and the three answer columns. r++ uses the present
            // row and leaves r at the next free one, which each added row must do to keep later
            // items from landing on top of it.
            g->addWidget(wrapped(QStringLiteral("(Assistance is to be provided in the event of a language barrier or if the inmate is illiterate.)"), page),
                         r++, 0, 1, 4);
            auto *who = new QWidget(page);
            auto *l = new QHBoxLayout(who);
            l->setContentsMargins(0, 0, 0, 0);
            QWidget *assistant = Employee("INMATE_ASSISTANCE_WHO");
            // The assistant's name is part of item 10 but sits in a box of its own, so that
            // caption and list share one line across the grid.
            l->addWidget(plat::labelFor(QStringLiteral("If assistance was provided, who assisted the inmate?"), assistant));
            l->addWidget(assistant, 1);
            g->addWidget(who, r++, 0, 1, 4);
            break;
        }
        case 12:
            g->addWidget(wrapped(QStringLiteral("List reasons for not calling witnesses, or restricting information: (ie, witnesses or "
                                                "information irrelevant)"),
                                 page),
                         r++, 0, 1, 4);
            {
                QLineEdit *reasons = Line("INFO_RESTRICTED_REASONS");
                // The text above is a plain label not tied to this editor, so the name is set
                // here, in a shorter form.
                reasons->setAccessibleName(QStringLiteral("Reasons for not calling witnesses, or restricting information"));
                g->addWidget(reasons, r++, 0, 1, 4);
            }
            break;
        case 13:
            g->addWidget(new QLabel(QStringLiteral("If yes, why?"), page), r++, 0);
            // The reasons for postponing are separate columns, so several can be ticked at once.
            g->addWidget(row({Check("HEARING_FURTHER_REVIEW", QStringLiteral("The incident was set aside for further review")),
                              Check("HEARING_INVESTIGATION", QStringLiteral("Investigation")),
                              Check("HEARING_CORRECTION", QStringLiteral("Correction"))}),
                         r++, 0, 1, 4);
            g->addWidget(Check("HEARING_INMATE_UNAVAIL", QStringLiteral("Due to inmate's illness or unavailability of inmate (on loan, etc)")),
                         r++, 0, 1, 4);
            break;
        default:
            break;
        }
    }

    // --- the committee's action
    form->addWidget(heading(QStringLiteral("COMMITTEE ACTION(S)"), page));
    // The memos assigned from here on, like the two of the investigation, are those
    // SpellCheckClick and ViewOrEditDisReport reach through their members.
    mmoInmateComments = captionedMemo(QStringLiteral("Inmate comments to Committee regarding the Incident:"), "INMATE_CMTS_TOCOMM");
    mmoCommitteeFindings =
        captionedMemo(QStringLiteral("Committee Findings are based on the following information:"), "COMMITTEE_FINDINGS");
    // The heading and its boxes share one line; each plea is a column of its own.
    form->addWidget(row({heading(QStringLiteral("INMATE'S PLEA:"), page, 9), Check("INMATE_PLEA_GUILTY", QStringLiteral("GUILTY")),
                         Check("INMATE_PLEA_NOTGUILTY", QStringLiteral("NOT GUILTY")), Check("INMATE_PLEA_NOCONTEST", QStringLiteral("NO CONTEST"))}));
    form->addWidget(row({heading(QStringLiteral("COMMITTEE FINDINGS:"), page, 9), Check("COMMITTEE_FIND_GUILTY", QStringLiteral("GUILTY")),
                         Check("COMMITTEE_FIND_CHARGEDISMISSED", QStringLiteral("CHARGE DISMISSED")),
                         Check("COMMITTEE_FIND_NOTGUILTY", QStringLiteral("NOT GUILTY"))}));
    form->addWidget(heading(QStringLiteral("CORRECTIVE ACTION(S):"), page, 9));
    g = grid();
    // The numbers of days here are bound as plain text lines, and this form sets no range for
    // them.
    pair(g, 0, 0, QStringLiteral("Privilege(s) to be Suspended"), Line("ACTIONS_PRIVILEGESUSP"));
    pair(g, 0, 2, QStringLiteral("Number of days suspended"), Line("ACTIONS_PRIVILEGESUSPDAYS"));
    pair(g, 1, 0, QStringLiteral("Disciplinary Confinement (Days)"), Line("ACTIONS_DISCIPLCONFINEDAYS"));
    pair(g, 1, 2, QStringLiteral("Credit for Time Served (Days)"), Line("ACTIONS_DISCIPLCONFINECREDITDAYS"));
    pair(g, 2, 0, QStringLiteral("DOJ Sentenced Inmates:     Current Number of Gain Time Days"), Line("DOJSENTINM_GAINTIMEDAYS"));
    pair(g, 2, 2, QStringLiteral(" Number of Gain Time Days Forfeited"), Line("DOJSENTINM_GAINTIME_FORTEITED"));
    pair(g, 3, 0, QStringLiteral("Additional Comments:"), Line("ADDITIONAL_CMTS"), 3);
    form->addWidget(row({heading(QStringLiteral("Director's Approval for Gain Time Forfeiture:"), page, 9),
                         Check("DIRECTOR_GAINTIMEFORT_APPROVED", QStringLiteral("Approved")),
                         Check("DIRECTOR_GAINTIMEFORT_NOTAPPROVED", QStringLiteral("Not Approved"))}));
    g = grid();
    pair(g, 0, 0, QStringLiteral("Comments/Modifications:"), Line("DIRECTOR_GAINTIMEFORT_CMTS"));
    // Lets the comment line take the spare width instead of the caption.
    g->setColumnStretch(1, 1);
    form->addWidget(wrapped(QStringLiteral("You have the right to a twenty four hour period from this date and time to prepare for your "
                                           "Disciplinary Hearing, however, you may waive this preparatory period.  If you waive this period, "
                                           "your Disciplinary") +
                                u' ' +
                                QStringLiteral("Hearing may be held at any time.  Do you wish to waive you twenty four hour preparatory period?"),
                            page));
    form->addWidget(row({Check("INMATE_WAIVE_24HRS", QStringLiteral("Yes")), Check("INMATE_WAIVE_24HRS_NO", QStringLiteral("No"))}));
    g = grid();
    pair(g, 0, 0, QStringLiteral("Completed report given to inmate on:"), Date("SERV_DATE"));
    // Column 2 holds nothing and takes the spare width, which keeps the date next to its caption.
    g->setColumnStretch(2, 1);
    form->addWidget(row({new QLabel(QStringLiteral("If the inmate was not present, check the following reason:"), page),
                         Check("REFUSED", QStringLiteral("Refused")), Check("WAIVED", QStringLiteral("Waived")),
                         Check("UNRULY", QStringLiteral("Unruly"))}));

    // --- the reviews
    form->addWidget(heading(QStringLiteral("COMMITTEE DR PROCESS REVIEW:"), page));
    g = grid();
    // Each reviewer has a date and a name in the same grid row, with the date left and the name
    // list right. The lists come from Employee(), so they offer the same names as the officers'
    // lists above.
    pair(g, 0, 0, QStringLiteral("Date:"), Date("CHAIRPERSON_DATE"));
    pair(g, 0, 2, QStringLiteral("Chairperson's Name:"), Employee("CHAIRPERSON_NAME"));
    pair(g, 1, 0, QStringLiteral("Date:"), Date("COMMITTEEMEMBER_DATE"));
    pair(g, 1, 2, QStringLiteral("Committee Member's Name:"), Employee("COMMITTEEMEMBER_NAME"));
    pair(g, 2, 0, QStringLiteral("Date:"), Date("COMMITTEEMEMBER2_DATE"));
    pair(g, 2, 2, QStringLiteral("Committee Member's Name:"), Employee("COMMITTEEMEMBER2_NAME"));
    // Column 3 holds the name lists, which grow with the window while the dates keep their width.
    g->setColumnStretch(3, 1);
    form->addWidget(row({heading(QStringLiteral("SHIFT COMMANDER DR PROCESS REVIEW:"), page),
                         Check("SHIFTCOMMREVIEW_APPROVED", QStringLiteral("APPROVED")),
                         Check("SHIFTCOMMREVIEW_DISAPPROVED", QStringLiteral("DISAPPROVED")),
                         Check("SHIFTCOMMREVIEW_MODIFIED", QStringLiteral("MODIFIED"))}));
    mmoShiftCommanderComments = captionedMemo(QStringLiteral("Comments:"), "SHIFTCOMMREVIEW_CMTS");
    g = grid();
    pair(g, 0, 0, QStringLiteral("Date:"), Date("SHIFTCOMMREVIEW_DATE"));
    pair(g, 0, 2, QStringLiteral("Shift Commander's Name:"), Employee("SHIFTCOMMREVIEW_NAME"));
    g->setColumnStretch(3, 1);
    // Takes up the height left over in a tall window, so that the rows stay together at the top.
    form->addStretch(1);
    return page;
}

// ---------------------------------------------------------------- commands

void TfrmHMDISPLNedit::btnChargesClick()
{
    // The button is disabled in the read-only case, and this check holds the same rule for a
    // direct call. Without the configuration module there is no table to choose from.
    if (FReadOnly || !dtmJAILCFG) return;
    plat::Dataset &charges = *dtmJAILCFG->tblCFGINCHG;
    if (!charges.isActive()) charges.open();
    plat::LookupRequest request;
    request.caption = QStringLiteral("Institutional Charges");
    request.columns = {{QStringLiteral("CHARGECODE"), QStringLiteral("Code"), 12},
                       {QStringLiteral("CHARGEDESC"), QStringLiteral("Description"), 40},
                       {QStringLiteral("PENALTY"), QStringLiteral("Penalty"), 20}};
    request.upperCase = true;
    request.focusSearch = true;
    const plat::LookupDialog::Result chosen = plat::LookupDialog::current().execute(charges, request);
    // The lookup answers with a bookmark, and the table has to be moved there before its fields
    // are read; otherwise the charge of some other row would be stored. If the bookmark is no
    // longer found, the report keeps the charge it has.
    if (!chosen.accepted || chosen.selected.isEmpty() || !charges.gotoBookmark(chosen.selected.first())) return;
    FRules->SetCharge(charges.fieldByName(QStringLiteral("CHARGECODE")).asString().trimmed(),
                      charges.fieldByName(QStringLiteral("CHARGEDESC")).asString().trimmed());
}

void TfrmHMDISPLNedit::PrintCompletedFormClick()
{
    plat::BusyCursor busy;
    // Every print stores the report first, so that it shows what is stored.
    FRules->StoreForPrint();
    // Comes after the store on purpose: if that throws, nothing is printed.
    JailForms().GoPrintDispReptWithData(FQuestion3, FQuestion6);
}

void TfrmHMDISPLNedit::PrintBlankFormClick()
{
    plat::BusyCursor busy;
    // Only the log is written here. The report's pending input is neither stored nor dropped, as a
    // blank form shows none of it. The entry precedes the print, so it stands even if printing
    // then fails.
    FRules->LogReport(QStringLiteral("Print Blank Form (Disciplinary Report)"), etPrint);
    JailForms().GoPrintDispRptBlank(FQuestion3, FQuestion6);
}

// Stores the report and leaves the window open. The text passed to Save names the command, which
// tells this save from the one that also leaves.
void TfrmHMDISPLNedit::SaveSoFarClick()
{
    plat::BusyCursor busy;
    FRules->Save(QStringLiteral("Save So Far (Disciplinary Report)"));
}

void TfrmHMDISPLNedit::SaveAndExitClick()
{
    {
        plat::BusyCursor busy;
        // If this throws, the lines below are not reached: FClosing stays false and the window
        // stays open with the input still in it.
        FRules->Save(QStringLiteral("Save and Exit (Disciplinary Report)"));
    }
    // Set before done(), so that a reject() arriving during the close does not raise the question
    // about unsaved changes.
    FClosing = true;
    done(3);
}

// Drops the changes without a question, since the command itself is the answer. Escape and the
// close box take the longer way through reject() and the leave rule.
void TfrmHMDISPLNedit::CancelClick()
{
    FRules->Cancel();
    FClosing = true;
    done(2);
}

// Does not close the window by itself. Leave() applies the rule set in InstallLeaveRule, and
// closing follows from the callback that rule chooses.
void TfrmHMDISPLNedit::reject()
{
    if (FClosing) return;
    Leave();
}

// Hands the base three callbacks: one gathers the facts, one saves and closes, one drops and
// closes. They are kept for later and capture the window, so they read the state at the time of
// leaving and not at the time of building.
void TfrmHMDISPLNedit::InstallLeaveRule()
{
    // Escape and the close box: pending changes are saved or dropped as the officer answers.
    SetLeaveRule({[this] {
                      TLeaveFacts facts;
                      facts.Changed = HasPendingChanges({FHoldmark.qryHMDispln});
                      // A read-only report cannot be saved, so saving must not be offered as a way
                      // out.
                      facts.CanSave = !FReadOnly;
                      facts.SaveQuestion = kUnsaved;
                      return facts;
                  },
                  [this] { plat::ActionList::guard([this] { SaveAndExitClick(); }, kDisciplineEditClass + QStringLiteral("FormClose")); },
                  [this] {
                      plat::ActionList::guard(
                          [this] {
                              // Cancels only what is pending, as this path also serves a window
                              // left without changes.
                              if (FRules->Pending()) FRules->Cancel();
                              FClosing = true;
                              done(2);
                          },
                          kDisciplineEditClass + QStringLiteral("FormClose"));
                  },
                  {}});
}

// Asks which memo to check and runs the spell checker on it, with the memo coloured meanwhile. The
// answer counts the buttons from 1, so the captions and the cases below must stay in the same
// order.
void TfrmHMDISPLNedit::SpellCheckClick()
{
    const int choice = VerticalButtonMessageDlg(QStringLiteral("Spell Check Options"), QStringLiteral("Select the text you would like to spell check:"),
                                                plat::MessageKind::Confirmation,
                                                {QStringLiteral(" Inmate Statement and Attitude "), QStringLiteral(" Other Facts "),
                                                 QStringLiteral(" Inmate Comments to Committee "), QStringLiteral(" Committee Findings "),
                                                 QStringLiteral(" Shift Commander Comments "), QStringLiteral(" Cancel ")});
    QPlainTextEdit *edit = nullptr;
    switch (choice) {
    case 1: edit = mmoInmateStatement; break;
    case 2: edit = mmoOtherFacts; break;
    case 3: edit = mmoInmateComments; break;
    case 4: edit = mmoCommitteeFindings; break;
    case 5: edit = mmoShiftCommanderComments; break;
    // Covers the sixth button, "Cancel", and any answer that is not a button of the list.
    default: return;
    }
    // Trimmed first, so a memo of nothing but blanks or line breaks counts as empty and gets the
    // message.
    if (edit->toPlainText().trimmed().isEmpty()) {
        plat::Prompt::current().information(QStringLiteral("There are no comments to spell check."));
        return;
    }
    // The checker may replace words in the memo, which must not happen where the user cannot type.
    if (edit->isReadOnly()) return;
    // Kept as a whole, because Memo() gave the box a background of its own; going back to a
    // default palette would lose it.
    const QPalette before = edit->palette();
    QPalette checking = before;
    checking.setColor(QPalette::Base, kSkyBlue);
    edit->setPalette(checking);
    try {
        TdtmSpellCheck::CheckSpelling(edit);
    } catch (...) {
        // The colour is put back on the failing path too, and the error goes on to whoever called
        // the command.
        edit->setPalette(before);
        throw;
    }
    edit->setPalette(before);
}

// Opens the editor on the current report and answers its result: 3 after "Save and Exit", 2 after
// a cancel or a dropped change. A failure is logged, shown and answered with 3 as well, so 3 alone
// does not prove that anything was saved.
int ViewOrEditDisReport(const QString &Question3, const QString &Question6)
{
    try {
        if (!dtmHoldmark) throw plat::DbError(QStringLiteral("The booking module is not open."));
        TfrmHMDISPLNedit window(*dtmHoldmark, Question3, Question6, DialogOwner());
        window.resize(800, 600);
        // The spell checker is set up for a named user, so without a name this step is left out.
        // The memos are those SpellCheckClick offers.
        if (!dtmHoldmark->xsHMUserName.isEmpty()) {
            for (QPlainTextEdit *memo : {window.mmoInmateStatement, window.mmoOtherFacts, window.mmoInmateComments, window.mmoCommitteeFindings,
                                         window.mmoShiftCommanderComments})
                TdtmSpellCheck::InitializeSpellChecker(dtmHoldmark->xsHMUserName, memo);
        }
        // Starts the form at its heading, wherever building and focusing may have left the scroll
        // bar.
        window.sbxForm->verticalScrollBar()->setValue(0);
        const int result = window.exec();
        // Closes the charge table the constructor or the charges button opened. The module is
        // tested again because the window also runs without it.
        if (dtmJAILCFG) dtmJAILCFG->tblCFGINCHG->close();
        return result;
    } catch (...) {
        const QString message = plat::Uncaught::messageOf(std::current_exception());
        WriteErrorLog(QStringLiteral("N/A"), message + QStringLiteral(" / procedure : TfrmHMDISPLNedit.ViewOrEditDisReport"));
        plat::Prompt::current().warning(message + QStringLiteral(" / procedure: TfrmHMDISPLNedit.ViewOrEditDisReport"));
        return 3;
    }
}
