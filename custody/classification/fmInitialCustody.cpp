/*
 * Runs the custody classification of one inmate over four tabs that share the booking module's
 * current assessment record. The constructor reads rights, thresholds and the earlier decision,
 * builds the pages and actions, connects the controls and ends with FormShow, which fills them. An
 * answer updates the record's points, then the score, then the custody level, and override and
 * approval clicks feed the same level calculation. Save So Far posts and stays, Save and Exit
 * first checks completeness and may update the booking's housing flags, and leaving otherwise
 * cancels the edit. FLoading and FCanceling keep filling and leaving from being taken for the
 * officer's input.
 */
#include "custody/classification/fmInitialCustody.h"

#include "booking/dmHoldmark.h"
#include "booking/dmJailEmpMast.h"
#include "custody/classification/dmCustodyAssessReport.h"
#include "custody/classification/faCustodyAssessment.h"
#include "custody/classification/faCustodyComments.h"
#include "custody/classification/faCustodyPreAssessment.h"
#include "custody/classification/faCustodySummary.h"
#include "custody/classification/fmHousingUnitSelection.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/dmJAILCFG.h"
#include "foundation/dmSharedINI.h"
#include "foundation/dmSpellCheck.h"
#include "foundation/utJailDateTimeLib.h"
#include "platform/db/DbError.h"
#include "platform/seam/BusyCursor.h"
#include "platform/seam/LookupDialog.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"
#include "platform/ui/ActionList.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Ends with the dot, so ShowError can put the method name straight after it.
const QString kCustodyClass = QStringLiteral("TfrmInitialCustody.");

// Only FA counts, with blanks around it ignored. The comparison is case-sensitive, so "fa" or an
// empty level gives no right.
bool fullRight(const QString &Level) { return Level.trimmed() == u"FA"; }

// A null value of text type. Clearing a column with it stores null and not an empty text.
QVariant noCustodyText() { return QVariant(QMetaType::fromType<QString>()); }

// A control that wants the officer's attention, or no longer. A read-only
// entry (filled by its button) keeps the read-only look, which is as pale.
void highlight(QWidget *Control, bool On)
{
    if (auto *line = qobject_cast<QLineEdit *>(Control); line && line->isReadOnly()) return;
    Control->setStyleSheet(On ? QStringLiteral("background-color: #ffffd0;") : QString());
}

// The highlight needs the control to be enabled, so switching a control off also takes its colour
// away.
void enable(QWidget *Control, bool On, bool Highlighted = false)
{
    Control->setEnabled(On);
    highlight(Control, On && Highlighted);
}

// Shows Value in a list of fixed choices, adding it when the list lacks it.
void showChoice(QComboBox *Combo, const QString &Value)
{
    // The search ignores case but needs the whole text, so a stored "maximum" finds "MAXIMUM". An
    // empty value that is not found falls to entry 0, which is the blank one in the lists filled
    // here. An entry added here has no data behind it.
    int at = Combo->findText(Value, Qt::MatchFixedString);
    if (at < 0 && !Value.isEmpty()) {
        Combo->addItem(Value);
        at = Combo->count() - 1;
    }
    Combo->setCurrentIndex(std::max(0, at));
}

} // namespace

// FormShow must stay the last step, since it needs the pages, the actions and the status labels.
// Row throws when no assessment is current, and ViewInitialCustody shows that error.
TfrmInitialCustody::TfrmInitialCustody(QWidget *parent) : TQelThemeForm(parent)
{
    setObjectName(QStringLiteral("frmInitialCustody"));
    setWindowTitle(QStringLiteral("Initial Custody Classification"));
    TdtmHoldmark &m = OpenHoldmark();
    plat::Dataset &a = Row();
    // Fixed for the life of the window. It decides which question codes FillLists looks up.
    FReclass = m.xbCustodyReClass;
    // Without the settings module the thresholds keep their initial values, and FormShow tells the
    // officer when they are not configured.
    if (dtmSharedINI) FThresholds = TCustodyThresholds::Read(*dtmSharedINI);
    // Taken before anything on the form can change the record. actSaveAndExitExecute compares the
    // finished record with it to see whether the override decision changed.
    FPrior = TCustodyPrior::Of(a);
    FMayEdit = TCustodyClassification::MayEdit(m.xbViewMode, m.xbIsRelease, m.xsAddEditCustodyAssess, m.xsEditReleasedInmate);

    pgcInitialCustody = new QTabWidget(this);
    pgcInitialCustody->setObjectName(QStringLiteral("pgcInitialCustody"));
    // May be null. The same test is made again before the housing flags are considered on saving.
    plat::Dataset *booking = m.xsJailTableInUse ? m.xsJailTableInUse.data() : nullptr;
    tsPreAssessment = new TfaCustodyPreAssessment(&a, booking, FReclass, pgcInitialCustody);
    tsAssessment = new TfaCustodyAssessment(&a, FReclass, pgcInitialCustody);
    tsSummary = new TfaCustodySummary(&a, pgcInitialCustody);
    tsComments = new TfaCustodyComments(&a, pgcInitialCustody);
    // The order of the tabs must match the values of TCustodyPage, because page numbers are cast
    // to that type and back.
    pgcInitialCustody->addTab(tsPreAssessment, QStringLiteral("Pre-Assessment"));
    pgcInitialCustody->addTab(tsAssessment, QStringLiteral("Assessment"));
    pgcInitialCustody->addTab(tsSummary, QStringLiteral("Summary"));
    pgcInitialCustody->addTab(tsComments, QStringLiteral("Comments"));
    // The maximum-custody note names the site's high custody score.
    tsAssessment->lblHighCustodyScore->setText(
        QStringLiteral("If score XX or higher, assign to maximum custody. (Complete remaining items, even if the inmate already assigned to "
                       "maximum custody)")
            .replace(QStringLiteral("XX"), QString::number(FThresholds.HighCustodyScore)));

    lblCustodyLevel = new QLabel(this);
    lblCustodyLevel->setObjectName(QStringLiteral("lblCustodyLevel"));
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    // Must come before the button bar, whose buttons are made from these actions.
    BuildActions();
    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("Custody Level:"), this));
    bar->addWidget(lblCustodyLevel);
    bar->addSpacing(16);
    bar->addWidget(new QLabel(QStringLiteral("Status:"), this));
    bar->addWidget(lblStatus);
    bar->addStretch();
    bar->addWidget(plat::ActionList::button("btnViewSummary", QStringLiteral("&View Summary"), actViewSummary, this));
    bar->addWidget(plat::ActionList::button("btnPrintAssessment", QStringLiteral("Print &Assessment"), actPrintAssessment, this));
    bar->addWidget(plat::ActionList::button("btnSaveSoFar", QStringLiteral("&Save So Far"), actSaveSoFar, this));
    bar->addWidget(plat::ActionList::button("btnSaveAndExit", QStringLiteral("Save and E&xit"), actSaveAndExit, this));
    bar->addWidget(plat::ActionList::button("btnCancel", QStringLiteral("&Cancel"), actCancel, this));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pgcInitialCustody, 1);
    layout->addLayout(bar);

    // What the officer does on the pages.
    connect(pgcInitialCustody, &QTabWidget::currentChanged, this, [this](int i) { PageChanged(i); });
    // The activated and clicked signals come from the user only, so filling a list or ticking a
    // box from code writes nothing to the record.
    for (size_t i = 0; i < tsAssessment->cbAnswer.size(); ++i)
        connect(tsAssessment->cbAnswer[i], &QComboBox::activated, this, [this, i] { cbAnswerCloseUp(int(i)); });
    connect(tsPreAssessment->btnViewCharges, &QPushButton::clicked, this, [this] { btnViewChargesClick(); });
    connect(tsPreAssessment->btnViewPriorConvictions, &QPushButton::clicked, this, [this] { btnViewPriorConvictionsClick(); });
    connect(tsSummary->btnHousingUnit, &QPushButton::clicked, this, [this] { btnHousingUnitClick(); });
    connect(tsComments->btnSpellCheck, &QPushButton::clicked, this, [this] { btnSpellCheckClick(); });
    connect(tsSummary->ckOverride, &QCheckBox::clicked, this, [this] { ckOverrideClick(); });
    connect(tsSummary->rgApproval, &QButtonGroup::idClicked, this, [this](int id) { rgApprovalClick(id); });
    connect(tsSummary->cbRecommendedLevel, &QComboBox::activated, this, [this] { cbRecommendedLevelChange(); });
    connect(tsSummary->ckOther, &QCheckBox::clicked, this, [this] {
        enable(tsSummary->memOtherExplain, FMayEdit && tsSummary->ckOther->isChecked(), true);
    });
    // Puts the record in edit before setting the field. The handlers below hold copies of this
    // lambda, because they run long after the constructor's locals are gone.
    auto write = [this](const char *Field, const QVariant &Value) {
        plat::Dataset &r = Row();
        if (!r.isEditing()) r.edit();
        r.fieldByName(QLatin1String(Field)).setValue(Value);
    };
    connect(tsSummary->cbFinalLevel, &QComboBox::activated, this, [this, write] {
        plat::ActionList::guard([&] {
            const QString level = tsSummary->cbFinalLevel->currentText();
            write("FINALCUSTODYLEVEL", level.isEmpty() ? noCustodyText() : QVariant(level));
            // The final level can decide the level shown in the bar, so it is worked out again.
            UpdateCustodyAssesmentLevel();
        });
    });
    // A person chosen from the employees: the name and his number; none clears both.
    auto person = [this, write](QComboBox *Combo, const char *Name, const char *Number, bool Upper) {
        connect(Combo, &QComboBox::activated, this, [Combo, Name, Number, Upper, write] {
            plat::ActionList::guard([&] {
                const QString name = Combo->currentText().trimmed();
                // The assessing officer is stored in upper case and the supervisor as listed. The
                // stored name still finds its entry, since showChoice ignores case.
                write(Name, name.isEmpty() ? noCustodyText() : QVariant(Upper ? name.toUpper() : name));
                // A name that showChoice added, because no employee has it, carries no number.
                // Choosing it clears the number, so that the one of the person chosen before does
                // not stay beside it.
                write(Number, name.isEmpty() || Combo->currentData().isNull() ? noCustodyText() : Combo->currentData());
            });
        });
    };
    person(tsAssessment->cbOfficer, "ASSESSOFFICERNAME", "ASSESSOFFICERNO", true);
    person(tsSummary->cbSupervisor, "SUPERVISORNAME", "SUPERVISORNO", false);
    // A population assignment chosen: its code and description; none clears both.
    auto population = [this, write](QComboBox *Combo, const char *Code, const char *Description) {
        connect(Combo, &QComboBox::activated, this, [Combo, Code, Description, write] {
            plat::ActionList::guard([&] {
                const QString code = Combo->currentText().trimmed();
                write(Code, code.isEmpty() ? noCustodyText() : QVariant(code));
                // The description travels as the entry's data, so code and description come from
                // the same row of the list.
                write(Description, code.isEmpty() ? noCustodyText() : Combo->currentData());
            });
        });
    };
    population(tsSummary->cbRecommendedPopulation, "RECOMMENDEDPOPULATIONCODE", "RECOMMENDEDPOPULATIONDESC");
    population(tsSummary->cbFinalPopulation, "FINALRECOMMENDEDPOPULATIONCODE", "FINALRECOMMENDEDPOPULATIONDESC");

    resize(1000, 700);
    // Called from here and not from a show event, so it runs once, before the window appears.
    FormShow();
}

// Closes the two configuration queries that FillLists opens, so the next window reads them afresh.
// When the configuration module is already gone there is nothing to close.
TfrmInitialCustody::~TfrmInitialCustody()
{
    if (!dtmJAILCFG) return;
    dtmJAILCFG->qryCustAssessPoints->close();
    dtmJAILCFG->qryCFGPopulationAssigment->close();
}

// Throws unless there is an open dataset with a record, so the methods that use it need no such
// check of their own. LeaveQuestion avoids it, because closing must work without a record.
plat::Dataset &TfrmInitialCustody::Row() const
{
    plat::Dataset *a = OpenHoldmark().qryHMCUSTODYASSESS;
    if (!a || !a->isActive() || a->isEmpty()) throw plat::DbError(QStringLiteral("No custody assessment is current."));
    return *a;
}

// The override is passed as the check box shows it, next to the values of the record.
TCustodyRecordState TfrmInitialCustody::State() const { return TCustodyRecordState::Of(Row(), tsSummary->ckOverride->isChecked()); }

// Relies on the tabs being added in the order of TCustodyPage.
TCustodyPage TfrmInitialCustody::CurrentPage() const { return TCustodyPage(pgcInitialCustody->currentIndex()); }

QString TfrmInitialCustody::CustodyLevelText() const { return lblCustodyLevel->text(); }

QString TfrmInitialCustody::StatusText() const { return lblStatus->text(); }

// ---------------------------------------------------------------- showing

void TfrmInitialCustody::BuildActions()
{
    // The conditions and reasons bound below are lambdas that read the record and the lists when
    // they run, not now. They can therefore be set up before FormShow has filled anything.
    alInitialCustody = new plat::ActionList(this);
    actViewSummary = alInitialCustody->add("actViewSummary", QStringLiteral("&View Summary"));
    actPrintAssessment = alInitialCustody->add("actPrintAssessment", QStringLiteral("Print &Assessment"));
    actSaveSoFar = alInitialCustody->add("actSaveSoFar", QStringLiteral("&Save So Far"));
    actSaveAndExit = alInitialCustody->add("actSaveAndExit", QStringLiteral("Save and E&xit"));
    actCancel = alInitialCustody->add("actCancel", QStringLiteral("&Cancel"));
    // Every question and the assessing officer must be filled in. PageChanged makes the same test,
    // because a click on the tab does not pass through this action.
    auto answered = [this] {
        QStringList answers;
        for (QComboBox *c : tsAssessment->cbAnswer) answers << c->currentText();
        return TCustodyClassification::AllQuestionsAnswered(answers, Row().value(QStringLiteral("ASSESSOFFICERNAME")).toString());
    };
    alInitialCustody->bind(actViewSummary, [this] { actViewSummaryExecute(); }, answered);
    // Tells the officer what is still open, from the same answers and officer name that the
    // condition looks at.
    alInitialCustody->explain(actViewSummary, [this] {
        QStringList answers;
        for (QComboBox *c : tsAssessment->cbAnswer) answers << c->currentText();
        return TCustodyClassification::UnansweredWhy(answers, Row().value(QStringLiteral("ASSESSOFFICERNAME")).toString());
    });
    alInitialCustody->bind(actPrintAssessment, [this] { actPrintAssessmentExecute(); });
    // The record must also be in edit: without an edit under way there is nothing to post.
    alInitialCustody->bind(actSaveSoFar, [this] { actSaveSoFarExecute(); }, [this] {
        const TdtmHoldmark &m = OpenHoldmark();
        return FMayEdit && Row().isEditing() && !m.xbIsRelease && !m.xbViewMode;
    });
    // Save and Exit changes the record and may change the booking: only for a user who may edit it.
    alInitialCustody->bind(actSaveAndExit, [this] { actSaveAndExitExecute(); }, [this] { return FMayEdit; });
    // The right is explained first. When nothing speaks against editing, the remaining reason is
    // that there are no changes.
    for (QAction *save : {actSaveSoFar, actSaveAndExit})
        alInitialCustody->explain(save, [this] {
            const TdtmHoldmark &m = OpenHoldmark();
            const QString why = TCustodyClassification::MayEditWhy(m.xbViewMode, m.xbIsRelease, m.xsAddEditCustodyAssess, m.xsEditReleasedInmate);
            return why.isEmpty() ? QStringLiteral("The assessment holds no changes to save.") : why;
        });
    // Goes through reject, so Cancel asks the same question as the window's close box.
    alInitialCustody->bind(actCancel, [this] { reject(); });
}

// While FLoading is set, the page, override and approval handlers return at once, so showing
// stored values cannot write them back. It is cleared before the level is worked out.
void TfrmInitialCustody::FormShow()
{
    FLoading = true;
    TdtmHoldmark &m = OpenHoldmark();
    plat::Dataset &a = Row();
    // Only a user who may edit puts the row in edit; a view leaves it as it is.
    if (FMayEdit && !a.isEditing()) a.edit();
    else if (!FMayEdit && a.state() == plat::Dataset::State::Edit && !a.isModified()) a.cancel();

    QString prefix = QStringLiteral("Initial Custody Classification For Inmate: [");
    // The later test wins: a reclassification gets its own title even when the modify flag is set
    // as well.
    if (m.xbNewAssessmentModify) prefix = QStringLiteral("Modified Initial Custody Classification For Inmate: [");
    if (m.xbCustodyReClass) prefix = QStringLiteral("Custody Reclassification For Inmate: [");
    setWindowTitle(prefix + m.xsInmateFullName + QStringLiteral("] Book No # [") + m.xsHMNO + QStringLiteral(" ]"));

    // Must come before ApplyRights, which opens the approval fields according to the button
    // checked here.
    ShowApproval(a.value(QStringLiteral("SUPERVISORAPPROVAL")).toString());
    ColourSubtotal1(4);
    FillLists();
    pgcInitialCustody->setCurrentIndex(int(TCustodyPage::PreAssessment));
    FOldTab = 0;
    ApplyRights();
    TdtmSpellCheck::InitializeSpellChecker(m.xsHMUserName, tsComments->memComments);
    FLoading = false;
    // With the edit right this may already write CUSTODYRESULT, when the stored level differs from
    // the one the score gives now.
    UpdateCustodyAssesmentLevel();
    alInitialCustody->update();
    // Shown after everything is filled, so the message does not interrupt a half-built form.
    if (!FThresholds.Configured)
        plat::Prompt::current().information(QStringLiteral("The site has no custody score thresholds (CustodyAssesment): every assessment scores "
                                                           "MAXIMUM until they are set."));
}

void TfrmInitialCustody::FillLists()
{
    plat::Dataset &a = Row();
    // The answers and the population assignments come from this module, so without it the window
    // does not open.
    if (!dtmJAILCFG) throw plat::DbError(QStringLiteral("The jail configuration is not open."));
    plat::Dataset &points = *dtmJAILCFG->qryCustAssessPoints;
    plat::Dataset &populations = *dtmJAILCFG->qryCFGPopulationAssigment;
    // Opened only when closed, and left open until the destructor closes them.
    if (!points.isActive()) points.open();
    if (!populations.isActive()) populations.open();

    // Each question offers the answers of its own code.
    const QList<TCustodyQuestion> &questions = TCustodyClassification::Questions();
    // Question i belongs to combo box i. The question list and cbAnswer must therefore keep the
    // same order, and there must be a box for each question.
    for (int i = 0; i < questions.size(); ++i) {
        QComboBox *c = tsAssessment->cbAnswer[size_t(i)];
        c->clear();
        c->addItem(QString(), QVariant());
        // The code depends on whether this is a reclassification, so the same question can offer
        // other answers there.
        const QString code = questions.at(i).CodeFor(FReclass);
        // The points of an answer travel as the data of its entry. cbAnswerCloseUp writes them to
        // the record from there, without another look at this table.
        for (int row = 0; row < points.rowCountForView(); ++row)
            if (points.valueAt(row, points.fieldByName(QStringLiteral("QUESTION")).index()).toString().trimmed().compare(code, Qt::CaseInsensitive) == 0)
                c->addItem(points.valueAt(row, points.fieldByName(QStringLiteral("ANSWER")).index()).toString(),
                           points.valueAt(row, points.fieldByName(QStringLiteral("POINTS")).index()));
        // A stored answer that is no longer offered is added to the list, so the officer sees what
        // the record holds.
        showChoice(c, a.value(questions.at(i).AnswerColumn).toString());
    }

    TdtmJailEmpMast *employees = dtmJailEmpMast();
    plat::Dataset &emp = *employees->tblEmpMast;
    // An open employee table is read again, so both person lists below start from its current
    // rows.
    if (emp.isActive()) emp.refresh();
    else emp.open();
    // Officer and supervisor are offered the same employees, with the personnel number as the data
    // of each entry.
    for (QComboBox *c : {tsAssessment->cbOfficer, tsSummary->cbSupervisor}) {
        c->clear();
        c->addItem(QString(), QVariant());
        for (int row = 0; row < emp.rowCountForView(); ++row) {
            const QString name = emp.valueAt(row, emp.fieldByName(QStringLiteral("NAME")).index()).toString().trimmed();
            // Employees without a name are left out; they would look like the blank entry that
            // clears the choice.
            if (!name.isEmpty()) c->addItem(name, emp.valueAt(row, emp.fieldByName(QStringLiteral("PERNO")).index()));
        }
    }
    showChoice(tsAssessment->cbOfficer, a.value(QStringLiteral("ASSESSOFFICERNAME")).toString().trimmed());
    showChoice(tsSummary->cbSupervisor, a.value(QStringLiteral("SUPERVISORNAME")).toString().trimmed());

    // The entry shows just the code. The description is its data, which the population handlers in
    // the constructor store.
    for (QComboBox *c : {tsSummary->cbRecommendedPopulation, tsSummary->cbFinalPopulation}) {
        c->clear();
        c->addItem(QString(), QVariant());
        for (int row = 0; row < populations.rowCountForView(); ++row)
            c->addItem(populations.valueAt(row, populations.fieldByName(QStringLiteral("POPULATION_ASSIGMENT_CODE")).index()).toString().trimmed(),
                       populations.valueAt(row, populations.fieldByName(QStringLiteral("POPULATION_ASSIGMENT_DESC")).index()));
    }
    showChoice(tsSummary->cbRecommendedPopulation, a.value(QStringLiteral("RECOMMENDEDPOPULATIONCODE")).toString().trimmed());
    showChoice(tsSummary->cbFinalPopulation, a.value(QStringLiteral("FINALRECOMMENDEDPOPULATIONCODE")).toString().trimmed());

    tsSummary->cbFinalLevel->clear();
    tsSummary->cbFinalLevel->addItem(QString());
    tsSummary->cbFinalLevel->addItems(TCustodyClassification::Levels());
    showChoice(tsSummary->cbFinalLevel, a.value(QStringLiteral("FINALCUSTODYLEVEL")).toString().trimmed());
    // Fills the list of recommended levels, which no step above has done.
    AfterPageChange();
}

// Sets the wide areas first and the single controls after them, so the narrower rules have the
// last word. SetOverrideAreas comes at the end because it depends on the override box.
void TfrmInitialCustody::ApplyRights()
{
    TdtmHoldmark &m = OpenHoldmark();
    for (QWidget *area : {tsPreAssessment->pnlPreAssessment, tsAssessment->pnlItemsAE, tsAssessment->pnlItemsFJ,
                          static_cast<QWidget *>(tsAssessment->cbOfficer), tsSummary->pnlSummary, static_cast<QWidget *>(tsSummary->btnHousingUnit),
                          static_cast<QWidget *>(tsComments->memComments)})
        area->setEnabled(FMayEdit);
    tsComments->memComments->setReadOnly(!FMayEdit);
    // Enabled for a reader as well: the read-only state set above stops typing, while the text can
    // still be scrolled and copied.
    tsComments->memComments->setEnabled(true);
    // Overriding takes a full right of its own on top of the edit right.
    tsSummary->ckOverride->setEnabled(FMayEdit && fullRight(m.xsOverrideRecommendedCustodyLevel));
    enable(tsSummary->memOtherExplain, FMayEdit && tsSummary->ckOther->isChecked());
    SetOverrideAreas(tsSummary->ckOverride->isChecked());
}

// An unknown or empty code checks no button and leaves the status text as it was.
void TfrmInitialCustody::ShowApproval(const QString &Code)
{
    const QString c = Code.trimmed().toUpper();
    const int choice = TfaCustodySummary::ApprovalChoice(c);
    // Checking a button from code does not emit idClicked, so rgApprovalClick does not run and
    // nothing is written.
    if (choice >= 0) tsSummary->rgApproval->button(choice)->setChecked(true);
    if (!TCustodyClassification::StatusText(c).isEmpty()) FStatus = TCustodyClassification::StatusText(c);
    lblStatus->setText(FStatus);
    // The id is -1 when no button is checked. rgApprovalClick compares the next choice with it.
    xiRecommendedLevelPreviousState = tsSummary->rgApproval->checkedId();
}

// Switches the controls without clearing what they hold; ckOverrideClick does the clearing. With
// the override on, the approval fields follow the current choice; with it off they are all
// disabled.
void TfrmInitialCustody::SetOverrideAreas(bool On)
{
    const bool approve = fullRight(OpenHoldmark().xsApproveDisapproveOverride);
    enable(tsSummary->memOverrideExplain, FMayEdit && On, true);
    enable(tsSummary->cbRecommendedLevel, FMayEdit && On, true);
    enable(tsSummary->cbRecommendedPopulation, FMayEdit && On, true);
    // Needs a third condition: the user may edit and recommend an override and still lack the
    // right to approve one.
    tsSummary->grpSupervisorApproval->setEnabled(FMayEdit && On && approve);
    if (On) {
        SetApprovalAreas(tsSummary->rgApproval->checkedId());
    } else {
        for (QWidget *w : {static_cast<QWidget *>(tsSummary->memApprovalExplain), static_cast<QWidget *>(tsSummary->cbFinalLevel),
                           static_cast<QWidget *>(tsSummary->cbFinalPopulation), static_cast<QWidget *>(tsSummary->cbSupervisor)})
            enable(w, false);
    }
}

// A disapproval opens the explanation, the final level, the final population and the supervisor.
// An approval opens the supervisor only. Pending, or no choice (-1), closes all four.
void TfrmInitialCustody::SetApprovalAreas(int Choice)
{
    const bool disapproved = Choice == TfaCustodySummary::Disapproved;
    for (QWidget *w : {static_cast<QWidget *>(tsSummary->memApprovalExplain), static_cast<QWidget *>(tsSummary->cbFinalLevel),
                       static_cast<QWidget *>(tsSummary->cbFinalPopulation)})
        enable(w, FMayEdit && disapproved, true);
    enable(tsSummary->cbSupervisor, FMayEdit && (disapproved || Choice == TfaCustodySummary::Approved), true);
}

void TfrmInitialCustody::ColourSubtotal1(int Items)
{
    // The score is read from the record, so points must be written before this is called.
    const bool alarm = TCustodyClassification::Subtotal1Alarm(TCustodyClassification::Score(Row()), FThresholds.HighCustodyScore, Items);
    // The empty style sheet brings back the normal look when the score no longer raises the alarm.
    tsAssessment->edtSubtotal1->setStyleSheet(alarm ? QStringLiteral("background-color: red; color: white;") : QString());
}

// Works out the level from the score and the site's thresholds, stores it when it may, and shows
// both the scored level and the final one. Anything that changes points, override, approval or a
// chosen level must call it afterwards.
void TfrmInitialCustody::UpdateCustodyAssesmentLevel()
{
    try {
        plat::Dataset &a = Row();
        const QString stored = a.value(QStringLiteral("CUSTODYRESULT")).toString().trimmed();
        const QString level = TCustodyClassification::LevelOf(TCustodyClassification::Score(a), FThresholds, stored);
        // Written only by a user who may edit; a view shows the level it would have.
        if (FMayEdit && !FCanceling && level != stored) {
            if (!a.isEditing()) a.edit();
            a.fieldByName(QStringLiteral("CUSTODYRESULT")).setValue(level.isEmpty() ? noCustodyText() : QVariant(level));
        }
        // The computed level replaces the stored one in this copy. For a reader the record may
        // still hold an older level, and the label must follow the computed one.
        TCustodyRecordState state = State();
        state.CustodyResult = level;
        tsSummary->edtCustodyResult->setText(level);
        lblCustodyLevel->setText(TCustodyClassification::GetFinalCustodyResult(state));
    } catch (const std::exception &) {
        plat::Prompt::current().warning(plat::Uncaught::toldText(
            std::current_exception(), QStringLiteral(" / Procedure : TfrmInitialCustody.UpdateCustodyAssesmentLevel")));
    }
    // Stands after the handler, so the actions are looked at again even when the calculation
    // failed.
    alInitialCustody->scheduleUpdate();
}

// ---------------------------------------------------------------- pages

void TfrmInitialCustody::PageChanged(int Index)
{
    // FormShow turns to the first page itself, and that is not a choice of the officer.
    if (FLoading) return;
    try {
        if (Index == int(TCustodyPage::Summary) && !actViewSummary->isEnabled()) {
            alInitialCustody->update();
        }
        QStringList answers;
        for (QComboBox *c : tsAssessment->cbAnswer) answers << c->currentText();
        if (Index == int(TCustodyPage::Summary) &&
            !TCustodyClassification::AllQuestionsAnswered(answers, Row().value(QStringLiteral("ASSESSOFFICERNAME")).toString())) {
            // The summary is for a finished assessment: the page shown before comes back.
            const QSignalBlocker block(pgcInitialCustody);
            // The signals are blocked because setting the index would otherwise call this method
            // again. FOldTab still names the page before, since it changes only once a page has
            // been accepted.
            pgcInitialCustody->setCurrentIndex(FOldTab);
            plat::Prompt::current().information(QStringLiteral("All questions on the Assessment tab must be answered before viewing summary."));
            return;
        }
        // Stops repainting while the recommended levels are rebuilt, which would flicker. The
        // handler switches it on again too, or the window would stay frozen after an error.
        setUpdatesEnabled(false);
        FOldTab = Index;
        AfterPageChange();
        setUpdatesEnabled(true);
    } catch (const std::exception &) {
        setUpdatesEnabled(true);
        ShowError(QStringLiteral("pgcInitialCustodyChange"), OpenHoldmark().xsHMUserName);
    }
}

// Runs on each page change because an answer given on the Assessment page can change
// CUSTODYRESULT, and with it the levels that may be recommended.
void TfrmInitialCustody::AfterPageChange()
{
    TdtmHoldmark &m = OpenHoldmark();
    plat::Dataset &a = Row();
    // The levels an override may recommend: never the one scored.
    QComboBox *recommended = tsSummary->cbRecommendedLevel;
    // Clearing the list also loses the selection, so the stored level is chosen again below.
    recommended->clear();
    recommended->addItem(QString());
    recommended->addItems(TCustodyClassification::RecommendedLevels(a.value(QStringLiteral("CUSTODYRESULT")).toString()));
    showChoice(recommended, a.value(QStringLiteral("RECOMMENDEDLEVEL")).toString().trimmed());
    tsSummary->ckOverride->setEnabled(FMayEdit && fullRight(m.xsOverrideRecommendedCustodyLevel));
    if (FMayEdit && tsSummary->ckOverride->isChecked() && fullRight(m.xsApproveDisapproveOverride)) {
        const int choice = tsSummary->rgApproval->checkedId();
        // SetApprovalAreas keeps the final level closed while the approval is pending; a user with
        // the approval right gets it opened here.
        if (choice == TfaCustodySummary::Pending) enable(tsSummary->cbFinalLevel, true, true);
        if (choice == TfaCustodySummary::Disapproved) enable(tsSummary->edtHousingUnit, true, true);
    }
}

// Turning the page fires currentChanged, so PageChanged still checks the answers and rebuilds the
// lists.
void TfrmInitialCustody::actViewSummaryExecute() { pgcInitialCustody->setCurrentIndex(int(TCustodyPage::Summary)); }

// Takes the officer to what a refused save complains about. The page turns first, so the control
// is visible when it gets the focus. For a control not listed in the switch only the page turns.
void TfrmInitialCustody::TurnTo(TCustodyPage Page, TCustodyControl Control)
{
    pgcInitialCustody->setCurrentIndex(int(Page));
    QWidget *target = nullptr;
    switch (Control) {
    case TCustodyControl::OfficerLookup: target = tsAssessment->cbOfficer; break;
    case TCustodyControl::OverrideReason: target = tsSummary->memOverrideExplain; break;
    case TCustodyControl::ApprovalExplain: target = tsSummary->memApprovalExplain; break;
    case TCustodyControl::FinalLevel: target = tsSummary->cbFinalLevel; break;
    case TCustodyControl::SupervisorLookup: target = tsSummary->cbSupervisor; break;
    }
    if (target) target->setFocus();
}

// ---------------------------------------------------------------- answers, override, approval

void TfrmInitialCustody::cbAnswerCloseUp(int Index)
{
    try {
        plat::Dataset &a = Row();
        // The index is the position of the combo box, and the question at the same position names
        // the answer and points columns.
        const TCustodyQuestion &q = TCustodyClassification::Questions().at(Index);
        QComboBox *c = tsAssessment->cbAnswer[size_t(Index)];
        if (!a.isEditing()) a.edit();
        const QString answer = c->currentText();
        a.fieldByName(q.AnswerColumn).setValue(answer.isEmpty() ? noCustodyText() : QVariant(answer));
        // An empty answer keeps the points given before.
        if (!answer.trimmed().isEmpty()) a.fieldByName(q.PointsColumn).setValue(c->currentData());
        // The order matters: the score is summed from the points just written, the subtotal's
        // colour reads the score, and the level is worked out last.
        TCustodyClassification::CalculateCustodyScore(a);
        ColourSubtotal1(5);
        UpdateCustodyAssesmentLevel();
    } catch (const std::exception &) {
        ShowError(QStringLiteral("cbAnswerCloseUp"), OpenHoldmark().xsHMUserName);
    }
}

// Ticking the box starts a pending approval; clearing it removes the recommendation and its
// explanation from the record and leaves no approval selected. Either way the level is worked out
// again at the end.
void TfrmInitialCustody::ckOverrideClick()
{
    // While the edit is being dropped, a write here would put the record back in edit.
    if (FLoading || FCanceling) return;
    try {
        plat::Dataset &a = Row();
        const bool on = tsSummary->ckOverride->isChecked();
        if (!a.isEditing()) a.edit();
        a.fieldByName(QStringLiteral("OVERRIDERECOMMENDED")).setValue(on);
        SetOverrideAreas(on);
        if (on) {
            tsSummary->rbPending->setChecked(true);
            // Checking the button from code does not emit idClicked, so the handler is called
            // directly to store the approval code and the status.
            rgApprovalClick(TfaCustodySummary::Pending);
        } else {
            // The columns are cleared in the record, and the two lists below are set back to their
            // blank entry to match.
            for (const char *f : {"RECOMMENDEDLEVEL", "RECOMMENDEDPOPULATIONCODE", "RECOMMENDEDPOPULATIONDESC", "OVERRIDE_EXPLAIN"})
                a.fieldByName(QLatin1String(f)).setValue(noCustodyText());
            showChoice(tsSummary->cbRecommendedLevel, QString());
            showChoice(tsSummary->cbRecommendedPopulation, QString());
            // No choice is left selected.
            tsSummary->rgApproval->setExclusive(false);
            // An exclusive group does not let its checked button be unchecked, so the group is not
            // exclusive during this loop.
            for (QAbstractButton *b : tsSummary->rgApproval->buttons()) b->setChecked(false);
            tsSummary->rgApproval->setExclusive(true);
            // The same value that checkedId gives when nothing is checked, so the next tick does
            // not compare with the choice just removed.
            xiRecommendedLevelPreviousState = -1;
        }
        UpdateCustodyAssesmentLevel();
    } catch (const std::exception &) {
        ShowError(QStringLiteral("ckOverrideClick"), OpenHoldmark().xsHMUserName);
    }
}

// Stores the approval choice and opens the fields that belong to it. Leaving a completed
// disapproval would lose what was entered for it, so the officer is asked first.
void TfrmInitialCustody::rgApprovalClick(int Choice)
{
    if (FLoading) return;
    try {
        plat::Dataset &a = Row();
        // The buttons have already moved when the click arrives, so the choice before it is known
        // only from this member.
        const int previous = xiRecommendedLevelPreviousState;
        auto filled = [&a](const char *f) { return !a.value(QLatin1String(f)).toString().trimmed().isEmpty(); };
        // Asks only on the way out of Disapproved, with the override stored and explanation, final
        // level and supervisor all filled in.
        if (Choice != previous && previous == TfaCustodySummary::Disapproved && a.value(QStringLiteral("OVERRIDERECOMMENDED")).toInt() != 0 &&
            filled("APPROVALEXPLAIN") && filled("FINALCUSTODYLEVEL") && filled("SUPERVISORNAME")) {
            if (!plat::Prompt::current().confirm(QStringLiteral("Changing the Status will clear the Explanation of Disapproval, Final Custody "
                                                                "Level, and Supervisor Name. Continue?"))) {
                // The disapproval stays as it was.
                QAbstractButton *back = tsSummary->rgApproval->button(previous);
                // Setting the button from code does not call this method again. The return leaves
                // the record and the remembered choice untouched.
                back->setChecked(true);
                back->setFocus();
                return;
            }
            if (!a.isEditing()) a.edit();
            // The supervisor's number goes with the name, so no number is left without its person.
            for (const char *f : {"APPROVALEXPLAIN", "FINALCUSTODYLEVEL", "SUPERVISORNAME", "SUPERVISORNO"})
                a.fieldByName(QLatin1String(f)).setValue(noCustodyText());
            showChoice(tsSummary->cbFinalLevel, QString());
            showChoice(tsSummary->cbSupervisor, QString());
            FStatus = QStringLiteral("Approved");
        }
        if (!a.isEditing()) a.edit();
        a.fieldByName(QStringLiteral("SUPERVISORAPPROVAL")).setValue(TfaCustodySummary::ApprovalCode(Choice));
        SetApprovalAreas(Choice);
        // A pending approval has no supervisor yet, so name and number are taken out and the list
        // goes back to blank.
        if (Choice == TfaCustodySummary::Pending) {
            a.fieldByName(QStringLiteral("SUPERVISORNAME")).setValue(noCustodyText());
            a.fieldByName(QStringLiteral("SUPERVISORNO")).setValue(noCustodyText());
            showChoice(tsSummary->cbSupervisor, QString());
        }
        FStatus = TCustodyClassification::StatusText(TfaCustodySummary::ApprovalCode(Choice));
        lblStatus->setText(FStatus);
        // Remembered only after the choice has been stored; the next click takes it as the
        // previous one.
        xiRecommendedLevelPreviousState = Choice;
        UpdateCustodyAssesmentLevel();
    } catch (const std::exception &) {
        ShowError(QStringLiteral("rgApprovalClick"), OpenHoldmark().xsHMUserName);
    }
}

void TfrmInitialCustody::cbRecommendedLevelChange()
{
    try {
        plat::Dataset &a = Row();
        // A stored final level was chosen against the old recommendation, so the officer is asked
        // before it is cleared. With none stored, the new recommendation is written without a
        // question.
        if (!a.value(QStringLiteral("FINALCUSTODYLEVEL")).toString().trimmed().isEmpty() &&
            plat::Prompt::current().confirm(QStringLiteral("Changing the Recommended Level will clear the Final Custody Level and you will have to "
                                                           "re-enter it. Continue?"))) {
            if (!a.isEditing()) a.edit();
            a.fieldByName(QStringLiteral("FINALCUSTODYLEVEL")).setValue(noCustodyText());
            showChoice(tsSummary->cbFinalLevel, QString());
        }
        if (!a.isEditing()) a.edit();
        const QString level = tsSummary->cbRecommendedLevel->currentText();
        a.fieldByName(QStringLiteral("RECOMMENDEDLEVEL")).setValue(level.isEmpty() ? noCustodyText() : QVariant(level));
        // Works out the final level again, now that the recommendation has changed.
        UpdateCustodyAssesmentLevel();
    } catch (const std::exception &) {
        ShowError(QStringLiteral("cbRecommendedLevelChange"), OpenHoldmark().xsHMUserName);
    }
}

// ---------------------------------------------------------------- commands

void TfrmInitialCustody::actSaveAndExitExecute()
{
    // The order is: finish the record, check it, ask about the booking, post, and close. An error
    // or an abort on the way leaves the window open.
    try {
        if (!FMayEdit) return;
        TdtmHoldmark &m = OpenHoldmark();
        plat::Dataset &a = Row();
        if (!tsSummary->ckOverride->isChecked()) {
            // No override: the assessment is finished.
            if (!a.isEditing()) a.edit();
            a.fieldByName(QStringLiteral("SUPERVISORAPPROVAL")).setValue(QStringLiteral("F"));
        }
        // Taken after the F has been written, so the check below judges the record as it will be
        // posted.
        const TCustodyRecordState state = State();
        // A refusal carries its message together with the page and the control to correct. The
        // record stays in edit and nothing has been posted.
        if (const auto refusal = TCustodyClassification::SaveAndExitRefusal(state)) {
            plat::Prompt::current().information(refusal->Message);
            TurnTo(refusal->Page, refusal->Control);
            return;
        }
        const QString level = TCustodyClassification::GetFinalCustodyResult(state);
        // Stays empty unless the officer agrees to the change. PostAssessment then gets no flags,
        // just as from Save So Far.
        std::optional<THousingFlags> flags;
        plat::Dataset *booking = m.xsJailTableInUse ? m.xsJailTableInUse.data() : nullptr;
        // The booking comes into question only when it has a current record, the level has housing
        // flags, and the override decision differs from the one read on opening.
        if (booking && booking->isActive() && !booking->isEmpty() && TCustodyClassification::HousingFlagsFor(level) &&
            TCustodyClassification::OverrideStateChanged(FNewRecord, fullRight(m.xsApproveDisapproveOverride), FPrior, state)) {
            auto on = [booking](const char *f) { return booking->value(QLatin1String(f)).toInt() != 0; };
            const THousingFlags now{on("LOWOBSERVATION"), on("CLOSEOBSERVATION"), on("HIGHOBSERVATION")};
            // A booking whose flags already match the level needs no question.
            if (!TCustodyClassification::HousingFlagSet(level, now)) {
                // A later assessment saved and exited holds the booking's level.
                if (const QDateTime newer = TCustodyAssessments::NewerDecidedAssessment(m, a); newer.isValid())
                    plat::Prompt::current().information(TCustodyAssessments::NewerAssessmentText(newer));
                else if (plat::Prompt::current().confirm(QStringLiteral("Would you like to update the Security Housing level of the booking to "
                                                                        "correspond with this assessment result [") +
                                                         level + QStringLiteral("]?")))
                    flags = TCustodyClassification::HousingFlagsFor(level);
            }
        }
        {
            // The inner block ends the busy cursor before the next message appears.
            plat::BusyCursor busy;
            TCustodyAssessments::PostAssessment(m, a, flags);
        }
        if (flags) plat::Prompt::current().information(QStringLiteral("Update completed."));
        // Reached only after a successful post, so a failed save still counts as a new assessment.
        m.xbNewAssessment = false;
        a.refresh();
        // Set before the window closes, so a reject that follows does not ask about leaving.
        FClosing = true;
        accept();
    } catch (const plat::AbortError &) {
    } catch (const std::exception &) {
        ShowError(QStringLiteral("actSaveAndExitExecute"), dtmHoldmark ? dtmHoldmark->xsHMUserName : QString());
    }
}

// Posts the record as far as it is filled in, without the completeness check of Save and Exit and
// without touching the booking's housing flags. The window stays open.
void TfrmInitialCustody::actSaveSoFarExecute()
{
    try {
        plat::Dataset &a = Row();
        // With no edit under way there is nothing to post.
        if (!a.isEditing()) return;
        TCustodyAssessments::PostAssessment(OpenHoldmark(), a, std::nullopt);
        a.refresh();
    } catch (const plat::AbortError &) {
    } catch (const std::exception &) {
        const QString message = plat::Uncaught::messageOf(std::current_exception());
        WriteErrorLog(QStringLiteral("N/A"), message + QStringLiteral(" / Procedure : TfrmInitialCustody.actSaveSoFarExecute"), 0);
        plat::Prompt::current().warning(message + QStringLiteral(" / procedure: TfrmInitialCustody.actSaveSoFarExecute"));
    }
    // Runs after success and failure alike, since Save So Far depends on whether the record is in
    // edit.
    alInitialCustody->scheduleUpdate();
}

// Passes on the current record as it stands; nothing is posted first.
void TfrmInitialCustody::actPrintAssessmentExecute() { TdtmCustodyAssessReport::PrintCustodyAssessment(Row()); }

// The query is run again with the booking number on each click, so charges entered meanwhile
// appear. The list is for viewing: the dialog's answer is not used.
void TfrmInitialCustody::btnViewChargesClick()
{
    try {
        TdtmHoldmark &m = OpenHoldmark();
        plat::Dataset &charges = *m.qryAllCurrentCharges;
        ReopenWithParam(charges, QStringLiteral("BookNo"), m.xsHMNO);
        // A message takes the place of an empty list.
        if (charges.isEmpty()) {
            plat::Prompt::current().information(QStringLiteral("No Current Charges have been entered for this inmate"));
            return;
        }
        plat::LookupRequest request;
        request.caption = QStringLiteral("Current Charges");
        request.columns = {{QStringLiteral("CHARGENO"), QStringLiteral("Charge No."), 12},
                           {QStringLiteral("FSN"), QStringLiteral("Statute"), 14},
                           {QStringLiteral("FSDESC"), QStringLiteral("Charge Description"), 40},
                           {QStringLiteral("FCICCODEV"), QStringLiteral("Charge Code"), 12}};
        plat::LookupDialog::current().execute(charges, request);
    } catch (const std::exception &) {
        plat::Prompt::current().error(
            plat::Uncaught::toldText(std::current_exception(), QStringLiteral(" / Procedure: TfrmInitialCustody.btnViewChargesClick")));
    }
}

void TfrmInitialCustody::btnViewPriorConvictionsClick()
{
    try {
        TdtmHoldmark &m = OpenHoldmark();
        plat::Dataset &convictions = *m.qryPriorConvictions;
        // Looks up by xsHMMNINO, while the current charges above use the booking number xsHMNO.
        ReopenWithParam(convictions, QStringLiteral("VORNID"), m.xsHMMNINO);
        if (convictions.isEmpty()) {
            plat::Prompt::current().information(QStringLiteral("Inmate has no prior convictions"));
            return;
        }
        // Answers the rows to be shown, with juvenile rows masked according to the user's access
        // level. The dialog must be given this result and not the query itself, or the masking
        // would be lost.
        const auto shown = TCustodyAssessments::PriorConvictionsShown(
            convictions, TCustodyClassification::MaskJuvenileRows(m.xsHMViewJuvenileInfoAccessLevel));
        plat::LookupRequest request;
        request.caption = QStringLiteral("Prior Convictions");
        request.columns = {{QStringLiteral("BOOKDATE"), QStringLiteral("Booking Date"), 12},
                           {QStringLiteral("RELDATE"), QStringLiteral("Release Date"), 12},
                           {QStringLiteral("CASENO"), QStringLiteral("Case No."), 12},
                           {QStringLiteral("CHARGENO"), QStringLiteral("Charge No."), 12},
                           {QStringLiteral("FCICCODEV"), QStringLiteral("Charge Code"), 12},
                           {QStringLiteral("FSDESC"), QStringLiteral("Charge Description"), 40},
                           {QStringLiteral("FSN"), QStringLiteral("Statute"), 14}};
        plat::LookupDialog::current().execute(*shown, request);
    } catch (const std::exception &) {
        plat::Prompt::current().error(plat::Uncaught::toldText(
            std::current_exception(), QStringLiteral(" / Procedure: TfrmInitialCustody.btnViewPriorConvictionsClick")));
    }
}

void TfrmInitialCustody::btnHousingUnitClick()
{
    try {
        TdtmHoldmark &m = OpenHoldmark();
        plat::Dataset &a = Row();
        // The dialog opens on this assessment's unit; Cancel leaves it.
        m.xsHousingUnit = a.value(QStringLiteral("HOUSINGUNIT")).toString();
        // Returns before the record is put in edit, so a cancelled selection leaves no edit
        // behind.
        if (!ShowHousingUnitSelection()) return;
        if (!a.isEditing()) a.edit();
        // An empty unit is stored as null.
        a.fieldByName(QStringLiteral("HOUSINGUNIT")).setValue(m.xsHousingUnit.isEmpty() ? noCustodyText() : QVariant(m.xsHousingUnit));
    } catch (const std::exception &) {
        const QString message = plat::Uncaught::messageOf(std::current_exception());
        const QString where = QStringLiteral("TfrmiInitailCustody.deedtHousingUnitButtonClick");
        WriteErrorLog(QStringLiteral("N/A"), message + QStringLiteral(" / Procedure : ") + where, 0);
        plat::Prompt::current().warning(plat::Uncaught::toldText(std::current_exception(), QStringLiteral(" / procedure: ") + where));
    }
}

void TfrmInitialCustody::btnSpellCheckClick()
{
    plat::ActionList::guard([this] {
        // Looks at the memo as well as the column, because text just typed may not have reached
        // the record yet.
        if (Row().value(QStringLiteral("COMMENTS")).toString().trimmed().isEmpty() && tsComments->memComments->toPlainText().trimmed().isEmpty())
            plat::Prompt::current().information(QStringLiteral("There are no comments to spell check."));
        else
            TdtmSpellCheck::CheckSpelling(tsComments->memComments);
    });
}

// ---------------------------------------------------------------- leaving

bool TfrmInitialCustody::LeaveQuestion()
{
    // Answers true when the window may close. It reads the booking module directly, since Row
    // would throw when there is no record to leave.
    plat::Dataset *a = dtmHoldmark ? dtmHoldmark->qryHMCUSTODYASSESS : nullptr;
    if (!a || !a->isActive() || !a->isEditing()) return true;
    // Leaving drops the changes, after the officer's word; an assessment
    // merely put in edit is left as it was.
    TLeaveFacts facts;
    facts.Changed = HasPendingChanges({a});
    // Saving is not offered here, so the officer chooses only between staying and dropping the
    // changes.
    facts.CanSave = false;
    facts.DiscardQuestion = QStringLiteral("Are you sure you want to exit without saving? Any changes you made will not be saved.");
    if (AskLeave(facts) == TLeaveAnswer::Stay) return false;
    // Set before the cancel, which changes the record under the bound controls. Handlers that run
    // because of it must not put the record back in edit.
    FCanceling = true;
    a->cancel();
    return true;
}

// FClosing skips the question when the window is already on its way out. It is set only after the
// officer has agreed, so staying leaves the question in place for the next time.
void TfrmInitialCustody::reject()
{
    if (!FClosing && !LeaveQuestion()) return;
    FClosing = true;
    TQelThemeForm::reject();
}

void TfrmInitialCustody::keyPressEvent(QKeyEvent *event)
{
    // Esc in a memo stays in the memo.
    if (event->key() == Qt::Key_Escape && qobject_cast<QPlainTextEdit *>(focusWidget())) {
        // Marked as handled and not passed on, since the dialog would take Escape as a wish to
        // close.
        event->accept();
        return;
    }
    TQelThemeForm::keyPressEvent(event);
}

// Must be called from inside a catch block, because it reads the current exception. An empty user
// is logged as N/A.
void TfrmInitialCustody::ShowError(const QString &Method, const QString &User)
{
    const QString message = plat::Uncaught::messageOf(std::current_exception());
    WriteErrorLog(User.trimmed().isEmpty() ? QStringLiteral("N/A") : User, message + QStringLiteral(" / Procedure : ") + kCustodyClass + Method, 0);
    plat::Prompt::current().warning(
        plat::Uncaught::toldText(std::current_exception(), QStringLiteral(" / procedure: ") + kCustodyClass + Method));
}

// Answers Accepted after Save and Exit, Rejected after leaving without it, and 3 when the window
// could not be opened or run.
int ViewInitialCustody()
{
    try {
        TfrmInitialCustody window(DialogOwner());
        // Set before the window runs, because saving passes it on when it decides whether the
        // override state changed.
        window.FNewRecord = false;
        return window.exec();
    } catch (const std::exception &) {
        plat::Prompt::current().warning(
            plat::Uncaught::toldText(std::current_exception(), QStringLiteral(" / procedure: ViewInitialCustody")));
        return 3;
    }
}
