/*
 * Shows one assessment record as a scrolling, paper-like form whose labels and editors are created
 * from a questionnaire description and then bound to the record's columns. The constructor reads
 * the edit right first, then calls Build, and offers the record for prefilling once the controls
 * are bound. The record belongs to the booking module, and Row looks it up on each call. The first
 * show resets the scroll position and lets the editors react to the opened record. Leaving goes
 * through reject, which asks the officer and then posts the record or cancels the edit. A derived
 * form supplies another questionnaire, class name, width and print layouts through the protected
 * constructor.
 */
#include "custody/classification/fmHMInmateAssessment.h"

#include "booking/dmHoldmark.h"
#include "custody/QuestionnaireEditors.h"
#include "custody/classification/AssessmentQuestionnaire.h"
#include "custody/classification/InmateAssessment.h"
#include "foundation/dmMastCfg.h"
#include "foundation/fmMemoDialog.h"
#include "foundation/utJailDateTimeLib.h"
#include "foundation/utWindowLeave.h"
#include "platform/db/DbError.h"
#include "platform/os/Clock.h"
#include "platform/seam/BusyCursor.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"
#include "platform/ui/BoundEditors.h"
#include "platform/ui/DateTimeEdit.h"
#include "platform/ui/ActionList.h"

#include <QAction>
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

using K = TQItem::TKind;

namespace {

// Build calls this just for Date, Time and DateTime, so the default branch stands for Date there.
plat::DateTimeInput inputOf(TQuestionKind Kind)
{
    switch (Kind) {
    case TQuestionKind::Time: return plat::DateTimeInput::Time;
    case TQuestionKind::DateTime: return plat::DateTimeInput::DateTime;
    default: return plat::DateTimeInput::Date;
    }
}

// The caption of a memo dialog: the question it explains.
QString memoCaption(const QString &Column)
{
    // Built once, on the first call. The keys are upper case because the lookup upper-cases the
    // column name, so a new key in lower case would not be found. A column without an entry is its
    // own caption.
    static const QHash<QString, QString> captions{
        {QStringLiteral("MEDPROBLEMSEXPLAIN"), QStringLiteral("Explain Medical Problems")},
        {QStringLiteral("MEDSTAKEN_LIST"), QStringLiteral("Current Medications")},
        {QStringLiteral("HEADINJURY_EXPLAIN"), QStringLiteral("Seizures Or Head Injury")},
        {QStringLiteral("PHYSICALIMPAIRED_LIST"), QStringLiteral("Physical Impairments")},
    };
    return captions.value(Column.toUpper(), Column);
}

// The dialog names of the memo buttons.
QString memoDialogName(const QString &Column)
{
    // Takes the same upper-case keys as memoCaption. A column without an entry gets the prefix
    // before its name as passed in: NOTES gives mmdlgNOTES.
    static const QHash<QString, QString> names{
        {QStringLiteral("MEDPROBLEMSEXPLAIN"), QStringLiteral("mmdlgExplainMedicalProblems")},
        {QStringLiteral("MEDSTAKEN_LIST"), QStringLiteral("mmdlgCurrentMedications")},
        {QStringLiteral("HEADINJURY_EXPLAIN"), QStringLiteral("mmdlgSeizuresOrHeadInjury")},
        {QStringLiteral("PHYSICALIMPAIRED_LIST"), QStringLiteral("mmdlgPhysicalImpairments")},
    };
    return names.value(Column.toUpper(), QStringLiteral("mmdlg") + Column);
}

} // namespace

// Delegates to the protected constructor with the default questionnaire. The last two texts end up
// in FFilled and FBlank, which both print handlers pass on.
TfrmHMInmateAssessment::TfrmHMInmateAssessment(QWidget *parent)
    : TfrmHMInmateAssessment(TAssessmentQuestionnaire::Default(), QStringLiteral("TfrmHMInmateAssessment"), 800, QStringLiteral("Inmate Assessment"),
                             QStringLiteral("Inmate Assessment (Blank)"), parent)
{
}

// FQuestionnaire is a reference and not a copy, so the questionnaire must outlive the form. A
// missing assessment or a failed binding throws out of this constructor, and ViewInmateAssessment
// turns that into a message.
TfrmHMInmateAssessment::TfrmHMInmateAssessment(const TAssessmentQuestionnaire &Questionnaire, const QString &ClassName, int Width,
                                               const QString &Filled, const QString &Blank, QWidget *parent)
    : TQelThemeForm(parent), FQuestionnaire(Questionnaire), FClassName(ClassName), FFilled(Filled), FBlank(Blank)
{
    // Drops the leading T: TfrmHMInmateAssessment becomes frmHMInmateAssessment. FClassName keeps
    // the T for the error texts.
    setObjectName(ClassName.mid(1));
    setWindowTitle(QStringLiteral("Inmate Assessment For - Housing/Needs/Worker"));
    TdtmHoldmark &m = OpenHoldmark();
    // Must be known before Build, which hands it to the editors.
    FMayEdit = TInmateAssessment::MayEdit(m);
    Build();
    // Comes after Build, so the editors are already bound when values arrive, and runs just with
    // the edit right, so a reader's record is not filled in by opening it.
    if (FMayEdit) TInmateAssessment::Prefill(Row(), m.xsHMNO, m.xsHMMNINO, plat::Clock::current().now());
    // The menu is switched as a whole, so the blank report needs the same right as the filled one.
    // The next line attaches the reason to the menu.
    mnuPrint->setEnabled(TInmateAssessment::MayPrint(m));
    plat::ActionList::setState(mnuPrint->menuAction(), TInmateAssessment::MayPrintWhy(m));
    setWindowTitle(TInmateAssessment::Caption(m.xsInmateFullName, m.xsHMNO));
    resize(Width, 768);
}

TfrmHMInmateAssessment::~TfrmHMInmateAssessment() = default;

// Throws when the dataset does not exist, but does not check that it is open or holds a record. A
// caller that reads values on opening tests that itself, as FillInterviewers does.
plat::Dataset &TfrmHMInmateAssessment::Row() const
{
    TdtmHoldmark &m = OpenHoldmark();
    if (!m.qryAsses) throw plat::DbError(QStringLiteral("The assessments are not open."));
    return *m.qryAsses;
}

// Works in stages: the menu, the paper with one row of controls for each questionnaire line, the
// interviewer list, and last the binding. The binding is handed just the panel and the record, so
// the controls must exist and carry their object names before it starts.
void TfrmHMInmateAssessment::Build()
{
    MainMenu = new QMenuBar(this);
    MainMenu->setObjectName(QStringLiteral("MainMenu"));
    mnuPrint = MainMenu->addMenu(QStringLiteral("&Print"));
    mnuPrint->setObjectName(QStringLiteral("mnuPrint"));
    mnuPrintAsseesRpt = mnuPrint->addAction(QStringLiteral("&Inmate Assessment Report"));
    mnuPrintAsseesRpt->setObjectName(QStringLiteral("mnuPrintAsseesRpt"));
    BlankInmateAssessmentReport1 = mnuPrint->addAction(QStringLiteral("&Blank Inmate Assessment Report"));
    BlankInmateAssessmentReport1->setObjectName(QStringLiteral("BlankInmateAssessmentReport1"));
    actExit = MainMenu->addAction(QStringLiteral("E&xit"));
    actExit->setObjectName(QStringLiteral("actExit"));
    connect(mnuPrintAsseesRpt, &QAction::triggered, this, [this] { mnuPrintAsseesRptClick(); });
    connect(BlankInmateAssessmentReport1, &QAction::triggered, this, [this] { BlankInmateAssessmentReport1Click(); });
    // Exit takes the same way as Escape, so unsaved answers are asked about here too.
    connect(actExit, &QAction::triggered, this, [this] { reject(); });

    // The paper: white, the sections one under the other.
    pnlQuestionnaire = new QWidget;
    pnlQuestionnaire->setObjectName(QStringLiteral("pnlQuestionnaire"));
    // Without this the panel would not paint its own background, and the white set in the palette
    // would not show.
    pnlQuestionnaire->setAutoFillBackground(true);
    QPalette paper = pnlQuestionnaire->palette();
    paper.setColor(QPalette::Window, Qt::white);
    pnlQuestionnaire->setPalette(paper);
    auto *page = new QVBoxLayout(pnlQuestionnaire);
    page->setSpacing(3);
    auto *title = new QLabel(FQuestionnaire.Title, pnlQuestionnaire);
    title->setObjectName(QStringLiteral("lblTitle"));
    QFont big = title->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() + 3);
    title->setFont(big);
    title->setAlignment(Qt::AlignCenter);
    page->addWidget(title);
    // The widths of the editors are counted in average characters of the form's font, so they grow
    // with the font.
    const int charWidth = fontMetrics().averageCharWidth();
    // Collects the read-only columns while the controls are made. They can be given to the editors
    // just after Bind.
    QStringList shownOnly;
    for (const TQSection &s : FQuestionnaire.Sections) {
        if (!s.Title.isEmpty()) {
            auto *heading = new QLabel(s.Title, pnlQuestionnaire);
            QFont bold = heading->font();
            bold.setBold(true);
            heading->setFont(bold);
            heading->setStyleSheet(QStringLiteral("border-bottom: 1px solid black; padding-top: 6px;"));
            page->addWidget(heading);
        }
        for (const TQLine &line : s.Lines) {
            auto *row = new QHBoxLayout;
            row->setSpacing(6);
            // Set by a memo, and decides at the end of the line whether a stretch is added.
            bool memoLine = false;
            // A field's own caption names it (its buddy). A field without one
            // after a box is that box's explanation, named by the line's
            // caption and the box; any other by its column (the paper's
            // captions may stand before or after their blank).
            QLabel *caption = nullptr;
            // Both start empty for each line. The first holds the first caption on the line that
            // is not empty, the second the text of the latest check box.
            QString lineCaption, boxCaption;
            // Also remembers the new label in caption, so that the editor made next becomes its
            // buddy.
            const auto captionLabel = [&](const QString &text) {
                caption = new QLabel(text, pnlQuestionnaire);
                return caption;
            };
            for (const TQItem &i : line) {
                const QString name = TAssessmentQuestionnaire::ControlName(i);
                QWidget *w = nullptr;
                // Check boxes, memo buttons and fields leave their control in w for the shared
                // steps after the switch. The other kinds add themselves to the row and leave w
                // null.
                switch (i.Kind) {
                case K::Caption:
                    row->addWidget(new QLabel(i.Caption, pnlQuestionnaire));
                    if (lineCaption.isEmpty()) lineCaption = i.Caption;
                    break;
                case K::Note: {
                    auto *note = new QLabel(i.Caption, pnlQuestionnaire);
                    note->setWordWrap(true);
                    row->addWidget(note, 1);
                    break;
                }
                case K::SignLine: {
                    row->addWidget(new QLabel(i.Caption, pnlQuestionnaire));
                    auto *line = new QLabel(pnlQuestionnaire);
                    line->setFixedWidth(30 * charWidth);
                    line->setStyleSheet(QStringLiteral("border-bottom: 1px solid black;"));
                    row->addWidget(line);
                    break;
                }
                case K::Box:
                    w = new QCheckBox(i.Caption, pnlQuestionnaire);
                    // Kept for a field further along the line that has no caption of its own.
                    boxCaption = i.Caption;
                    break;
                case K::MemoButton: w = new QPushButton(i.Caption, pnlQuestionnaire); break;
                // A memo is finished here because its label stands above it, in a layout of its
                // own. The caption is cleared by hand, since the shared steps that clear it are
                // skipped.
                case K::Memo: {
                    auto *box = new QVBoxLayout;
                    box->addWidget(captionLabel(i.Caption));
                    auto *memo = new QPlainTextEdit(pnlQuestionnaire);
                    memo->setObjectName(name);
                    caption->setBuddy(memo);
                    caption = nullptr;
                    // Room for three lines of text and 10 pixels more.
                    memo->setFixedHeight(3 * fontMetrics().lineSpacing() + 10);
                    box->addWidget(memo);
                    row->addLayout(box, 1);
                    memoLine = true;
                    break;
                }
                case K::Field: {
                    if (!i.Caption.isEmpty()) row->addWidget(captionLabel(i.Caption));
                    if (i.Editor == TQuestionKind::Lookup) {
                        auto *combo = new QComboBox(pnlQuestionnaire);
                        // Four characters wider than the item's width: a width of 20 gives at
                        // least 24.
                        combo->setMinimumWidth((i.Width + 4) * charWidth);
                        w = combo;
                    } else if (i.Editor == TQuestionKind::Date || i.Editor == TQuestionKind::Time || i.Editor == TQuestionKind::DateTime) {
                        w = new plat::DateTimeEdit(inputOf(i.Editor), pnlQuestionnaire);
                    } else {
                        auto *edit = new QLineEdit(pnlQuestionnaire);
                        // A quarter more than the item's width in whole numbers, plus two
                        // characters, and never counted from less than three. A width of 10 gives
                        // 10 * 5 / 4 + 2 = 14 characters; a width of 1 is raised to 3 and gives 5.
                        edit->setFixedWidth((std::max(i.Width, 3) * 5 / 4 + 2) * charWidth);
                        // Shown only: it looks like the paper around it.
                        if (i.ReadOnly) edit->setStyleSheet(QStringLiteral("background: #f0f0f0;"));
                        w = edit;
                    }
                    if (i.ReadOnly) shownOnly << i.Column;
                    break;
                }
                }
                // The steps shared by boxes, buttons and fields: the name, the place in the row
                // and the text that identifies the control.
                if (w) {
                    w->setObjectName(name);
                    row->addWidget(w);
                    // Buttons and check boxes carry their own text. Any other editor is tied to
                    // its label or, without one, gets an accessible name.
                    if (!qobject_cast<QAbstractButton *>(w)) {
                        if (caption) {
                            caption->setBuddy(w);
                        } else {
                            // With the line caption "Injury" and the box "Yes" the field is named
                            // "Injury Yes". With no box before it on the line, the column name is
                            // used.
                            w->setAccessibleName(boxCaption.isEmpty() ? i.Column : (lineCaption + u' ' + boxCaption).trimmed());
                        }
                    }
                    // A label names one editor only. If it were kept, a later field without a
                    // caption would take over the label of the field before it.
                    caption = nullptr;
                }
            }
            // A memo takes the whole line; anything else keeps to the left.
            if (!memoLine) row->addStretch(1);
            page->addLayout(row);
        }
    }
    // Takes up the spare height, so the lines stay together at the top in a tall window.
    page->addStretch(1);

    sbQuestionnaire = new QScrollArea(this);
    sbQuestionnaire->setObjectName(QStringLiteral("sbQuestionnaire"));
    sbQuestionnaire->setWidgetResizable(true);
    // The scroll area takes ownership of the panel, which was created without a parent.
    sbQuestionnaire->setWidget(pnlQuestionnaire);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setMenuBar(MainMenu);
    layout->addWidget(sbQuestionnaire, 1);

    // Null when the questionnaire has no such control. FillInterviewers then returns at once and
    // no handler is connected.
    dbedtInterviewedBy = pnlQuestionnaire->findChild<QComboBox *>(QStringLiteral("dblcbINTERVIEWEDBY"));
    // Runs before Bind, so the stored interviewer is already in the list when the editors are tied
    // to the record.
    FillInterviewers();

    Editors = new TQuestionnaireEditors(FQuestionnaire.Binder, &Row(), pnlQuestionnaire,
                                        [](const QString &Column, const QString &Text, bool ReadOnly) {
                                            return ShowMemoDialog(memoDialogName(Column), memoCaption(Column), Text, ReadOnly);
                                        });
    Editors->SetMayEdit(FMayEdit);
    // Bind answers what it could not bind. A single entry is enough to stop the form from opening,
    // so nobody answers a question that has no column behind it.
    const QStringList missing = Editors->Bind();
    if (!missing.isEmpty()) throw plat::DbError(QStringLiteral("The questionnaire could not be bound: ") + missing.join(QStringLiteral("; ")));
    Editors->SetShownOnly(shownOnly);
    // Needs the bindings made by Bind. A MaxTyped of zero or less sets no limit, and a column
    // whose binding is not a line edit is passed over.
    for (const TQSection &s : FQuestionnaire.Sections)
        for (const TQLine &line : s.Lines)
            for (const TQItem &i : line)
                if (i.MaxTyped > 0)
                    if (auto *b = qobject_cast<plat::LineEditBinding *>(Editors->BindingOf(i.Column))) b->setMaxTyped(i.MaxTyped);
    // The activated signal comes from the user's choice and not from code that sets the index, so
    // showing a record does not write the interviewer back.
    if (dbedtInterviewedBy) connect(dbedtInterviewedBy, &QComboBox::activated, this, [this] { dbedtInterviewedByCloseUp(); });
}

// The employees by name, with their personnel numbers beside them.
void TfrmHMInmateAssessment::FillInterviewers()
{
    if (!dbedtInterviewedBy) return;
    // Column 0 is the name and column 1 the personnel number; dbedtInterviewedByCloseUp reads them
    // by these positions. The combo box owns the model.
    auto *model = new QStandardItemModel(0, 2, dbedtInterviewedBy);
    model->setHorizontalHeaderLabels({QStringLiteral("NAME"), QStringLiteral("PER. NO.")});
    // The blank first row lets the officer take the interviewer out again: choosing it hands on an
    // empty name and number.
    model->appendRow({new QStandardItem(QString()), new QStandardItem(QString())});
    QStringList names;
    // Without the employee table the list still has the blank row and, where there is one, the
    // stored interviewer.
    if (dtmMastCfg && dtmMastCfg->tblEmpMast) {
        plat::Dataset &emp = *dtmMastCfg->tblEmpMast;
        // An open table is read again, so that employees added since then are offered.
        if (emp.isActive()) emp.refresh();
        else emp.open();
        // The field positions are looked up once, ahead of the loop over the rows.
        const int nameAt = emp.fieldByName(QStringLiteral("NAME")).index(), perNoAt = emp.fieldByName(QStringLiteral("PERNO")).index();
        for (int r = 0; r < emp.rowCountForView(); ++r) {
            const QString name = emp.valueAt(r, nameAt).toString().trimmed();
            if (name.isEmpty()) continue;
            names << name;
            model->appendRow({new QStandardItem(name), new QStandardItem(emp.valueAt(r, perNoAt).toString().trimmed())});
        }
    }
    // An interviewer no longer in the list still shows.
    const plat::Dataset &a = Row();
    const QString stored = a.isActive() && !a.isEmpty() ? a.value(QStringLiteral("INTERVIEWEDBY")).toString().trimmed() : QString();
    // Compared without regard to case, so a stored "DOE, J" adds no second row when the list has
    // "Doe, J". The number beside an added name comes from the assessment itself.
    if (!stored.isEmpty() && !names.contains(stored, Qt::CaseInsensitive))
        model->appendRow({new QStandardItem(stored), new QStandardItem(a.value(QStringLiteral("INTERVIEWEDBY_OFFICERID")).toString())});
    auto *view = new QTableView(dbedtInterviewedBy);
    view->verticalHeader()->hide();
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setShowGrid(false);
    const int charWidth = fontMetrics().averageCharWidth();
    // The two columns take 40 and 15 characters, which leaves 3 over.
    view->setMinimumWidth(58 * charWidth);
    // The model is set before the view, and the column widths after both: the view has no columns
    // to size until setView has given it the combo box's model.
    dbedtInterviewedBy->setModel(model);
    dbedtInterviewedBy->setView(view);
    view->setColumnWidth(0, 40 * charWidth);
    view->setColumnWidth(1, 15 * charWidth);
}

// Qt sends a show event each time the window is shown. FShown lets FormShow run for the first one
// only.
void TfrmHMInmateAssessment::showEvent(QShowEvent *event)
{
    TQelThemeForm::showEvent(event);
    if (FShown) return;
    FShown = true;
    FormShow();
}

// A failure here is reported and the window stays open.
void TfrmHMInmateAssessment::FormShow()
{
    try {
        sbQuestionnaire->verticalScrollBar()->setValue(0);
        Editors->ApplyOpened();
    } catch (const std::exception &) {
        ShowError(QStringLiteral("FormShow"));
    }
}

void TfrmHMInmateAssessment::dbedtInterviewedByCloseUp()
{
    try {
        // A reader can reach this by picking from the list, but the record is left alone.
        if (!FMayEdit || !dbedtInterviewedBy) return;
        const int row = dbedtInterviewedBy->currentIndex();
        const auto *model = dbedtInterviewedBy->model();
        // No index gives empty texts, the same as the blank first row.
        const QString name = row < 0 ? QString() : model->index(row, 0).data().toString();
        const QString perNo = row < 0 ? QString() : model->index(row, 1).data().toString();
        TInmateAssessment::InterviewerChosen(Row(), name, perNo);
    } catch (const std::exception &) {
        ShowError(QStringLiteral("dbedtInterviewedByCloseUp"));
    }
}

// An abort ends the print without a message, which is why it has a handler of its own ahead of the
// general one. The busy cursor ends with the try block, so it is gone before ShowError opens its
// message.
void TfrmHMInmateAssessment::mnuPrintAsseesRptClick()
{
    try {
        plat::BusyCursor busy;
        TInmateAssessment::PrintFilled(OpenHoldmark(), Row(), FQuestionnaire, FFilled, FBlank);
    } catch (const plat::AbortError &) {
    } catch (const std::exception &) {
        ShowError(QStringLiteral("mnuPrintAsseesRptClick"));
    }
}

// Receives the same record and both layout names as the filled report, and treats an abort the
// same way.
void TfrmHMInmateAssessment::BlankInmateAssessmentReport1Click()
{
    try {
        plat::BusyCursor busy;
        TInmateAssessment::PrintBlank(OpenHoldmark(), Row(), FQuestionnaire, FFilled, FBlank);
    } catch (const plat::AbortError &) {
    } catch (const std::exception &) {
        ShowError(QStringLiteral("BlankInmateAssessmentReport1Click"));
    }
}

// Answers whether the window may close. It looks at the booking module directly and not through
// Row, so a missing module or dataset means there is nothing to post and raises no error.
bool TfrmHMInmateAssessment::PostOnClose()
{
    plat::Dataset *a = dtmHoldmark ? dtmHoldmark->qryAsses : nullptr;
    // A reader never put the row into edit, and nothing of a reader's is posted.
    if (!FMayEdit || !a || !a->isActive() || !a->isEditing()) return true;
    return PostOrDiscardOnLeave(*a, windowTitle(), FClassName + QStringLiteral(".FormClose"),
                                QStringLiteral("\n\nThe assessment was not saved. Retry saves it again; Discard drops the changes."));
}

void TfrmHMInmateAssessment::reject()
{
    // A second call while the window is already closing must not ask again.
    if (FClosing) return;
    // Exit, Escape and the close box: the answers are saved or dropped as
    // the officer answers; an assessment without changes just closes.
    plat::Dataset *a = dtmHoldmark ? dtmHoldmark->qryAsses : nullptr;
    TLeaveFacts facts;
    // Always false for a reader, who therefore has no changes to be asked about.
    facts.Changed = FMayEdit && HasPendingChanges({a});
    switch (AskLeave(facts)) {
    case TLeaveAnswer::Stay:
        return;
    case TLeaveAnswer::Save:
        // The window stays open and FClosing stays false, so the officer can go on editing and
        // leave later.
        if (!PostOnClose()) return;
        break;
    default:
        // Any answer other than Stay and Save comes here. Cancelling also takes a record out of
        // edit that was opened for editing and not changed.
        if (FMayEdit && a && a->isActive() && a->isEditing()) a->cancel();
    }
    FClosing = true;
    TQelThemeForm::reject();
}

// Must be called from inside a catch block, because it reads the current exception. FClassName
// makes a derived form report under its own name, such as TfrmHMInmateAssessment_PREA.FormShow.
void TfrmHMInmateAssessment::ShowError(const QString &Method)
{
    const QString message = plat::Uncaught::messageOf(std::current_exception());
    const QString where = FClassName + u'.' + Method;
    WriteErrorLog(QStringLiteral("N/A"), message + QStringLiteral(" / procedure : ") + where, 0);
    plat::Prompt::current().warning(plat::Uncaught::toldText(std::current_exception(), QStringLiteral(" / procedure: ") + where));
}

// The window is built inside the try block, so a failure while opening is shown as well. Saving
// leaves through reject too, so the result does not tell saved answers from dropped ones.
int fmHMInmateAssessment::ViewInmateAssessment()
{
    try {
        TfrmHMInmateAssessment window(DialogOwner());
        return window.exec();
    } catch (const std::exception &) {
        plat::Prompt::current().warning(plat::Uncaught::toldText(
            std::current_exception(), QStringLiteral(" / procedure: TfrmHMInmateAssessment.ViewInmateAssessment")));
        return 3;
    }
}
