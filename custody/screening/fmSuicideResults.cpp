/*
 * Builds the results window, fills it once from a TSuicideResults, and gives the booking module's
 * answers back when the window goes. ShowResults constructs the form; the constructor lays out the
 * widgets and ends in FormCreate, which opens the results and reads both the totals and the
 * module's own datasets. From then on FOpen records that a Close is owed. Normally done() pays
 * that debt, and the destructor does so if done() did not manage it. In both places the grid lets
 * go of the dataset before the results are closed.
 */
#include "custody/screening/fmSuicideResults.h"

#include "booking/dmHoldmark.h"
#include "foundation/QvMSAccess.h"
#include "custody/screening/SuicideResults.h"
#include "foundation/QvDateTimeFormats.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/seam/BusyCursor.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"
#include "platform/ui/DataGrid.h"

#include <QColor>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Works only inside a catch block, because it asks for the exception being handled at that moment.
QString messageOf() { return plat::Uncaught::messageOf(std::current_exception()); }

// Formats one field of the current record as a time or as a short date. An empty dataset is tested
// first so that no value is read without a record, and both that case and a NULL field give an
// empty string. With time set, 13:05:09 becomes "1:05:09 PM".
QString shown(const plat::Dataset &d, const char *field, bool time)
{
    const QVariant v = d.isEmpty() ? QVariant() : d.value(QLatin1String(field));
    if (v.isNull()) return {};
    return time ? v.toDateTime().time().toString(QStringLiteral("h:mm:ss AP")) : v.toDateTime().date().toString(QvDateTimeFormats::ShortDate());
}

} // namespace

TfrmSuicideResults::TfrmSuicideResults(QWidget *parent) : TQelThemeForm(parent)
{
    setObjectName(QStringLiteral("frmSuicideResults"));
    // The title below and FResults both work on this module, so it has to stay alive as long as
    // the form does.
    TdtmHoldmark &m = OpenHoldmark();
    setWindowTitle(QStringLiteral("Suicide Results For Inmate: [") + m.xsInmateFullName + QStringLiteral("] Book No # [") + m.xsHMNO +
                   QStringLiteral(" ]"));
    FResults = std::make_unique<TSuicideResults>(m);

    // Every label starts as "0". FormCreate fills only the group that fits the test's rule, so the
    // labels of the other group keep that "0" inside a disabled box.
    auto label = [this](const char *name) {
        auto *l = new QLabel(QStringLiteral("0"), this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    lblBookNo = label("lblBookNo");
    lblMNINo = label("lblMNINo");
    lblSurveyDate = label("lblSurveyDate");
    lblStartTime = label("lblStartTime");
    lblEndTime = label("lblEndTime");
    lblHighRiskTest = label("lblHighRiskTest");
    lblTotQuestions = label("lblTotQuestions");
    lblCorrAnswer = label("lblCorrAnswer");
    Label1 = label("Label1");
    Label1->setText(QString());
    QFont bold = Label1->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() + 2);
    Label1->setFont(bold);
    lblHighRisk = label("lblHighRisk");
    lblHighRiskCorr = label("lblHighRiskCorr");
    lblTotPts = label("lblTotPts");
    lblLowRange = label("lblLowRange");
    lblHighRange = label("lblHighRange");

    auto *record = new QGroupBox(QStringLiteral("Test"), this);
    auto *recordLayout = new QGridLayout(record);
    const QList<std::pair<QString, QLabel *>> fields{{QStringLiteral("Book No"), lblBookNo},
                                                     {QStringLiteral("MNI No"), lblMNINo},
                                                     {QStringLiteral("Survey Date"), lblSurveyDate},
                                                     {QStringLiteral("Start Time"), lblStartTime},
                                                     {QStringLiteral("End Time"), lblEndTime},
                                                     {QStringLiteral("High Risk Test Type?"), lblHighRiskTest}};
    // Lays out three caption and value pairs per row: i / 3 is the row, (i % 3) * 2 the caption's
    // column, and the value sits one column to its right. End Time, i = 4, lands in row 1 with its
    // caption in column 2 and its value in column 3.
    for (int i = 0; i < fields.size(); ++i) {
        recordLayout->addWidget(new QLabel(fields[i].first, record), i / 3, (i % 3) * 2);
        recordLayout->addWidget(fields[i].second, i / 3, (i % 3) * 2 + 1);
    }

    // Created without columns, since the last one depends on the kind of test, which is known only
    // after FormCreate has opened the results.
    dbgrdSuicideQuestionResults = new plat::DataGrid(QStringLiteral("dbgrdSuicideQuestionResults"), {}, this);

    auto *totals = new QFormLayout;
    totals->addRow(QStringLiteral("Number of Questions:"), lblTotQuestions);
    totals->addRow(QStringLiteral("Total Of Trigger Question Answered:"), lblCorrAnswer);
    gbHighRisk = new QGroupBox(QStringLiteral("If test based on high risk"), this);
    gbHighRisk->setObjectName(QStringLiteral("gbHighRisk"));
    auto *high = new QFormLayout(gbHighRisk);
    high->addRow(QStringLiteral("Total of High Risk Questions :"), lblHighRisk);
    high->addRow(QStringLiteral("Total Number Answered Correctly :"), lblHighRiskCorr);
    gbPoints = new QGroupBox(QStringLiteral("If test based on points"), this);
    gbPoints->setObjectName(QStringLiteral("gbPoints"));
    auto *points = new QGridLayout(gbPoints);
    points->addWidget(new QLabel(QStringLiteral("Test Results :"), gbPoints), 0, 0);
    points->addWidget(lblTotPts, 0, 1, 1, 3);
    points->addWidget(new QLabel(QStringLiteral("Scores within this range indicate Suicidal tendencies :"), gbPoints), 1, 0);
    points->addWidget(lblLowRange, 1, 1);
    points->addWidget(new QLabel(QStringLiteral("to"), gbPoints), 1, 2);
    points->addWidget(lblHighRange, 1, 3);
    // Both groups start disabled; FormCreate enables exactly one of them.
    gbHighRisk->setEnabled(false);
    gbPoints->setEnabled(false);

    bbClose = new QPushButton(QStringLiteral("&Close"), this);
    bbClose->setObjectName(QStringLiteral("bbClose"));
    bbPrint = new QPushButton(QStringLiteral("&Print"), this);
    bbPrint->setObjectName(QStringLiteral("bbPrint"));
    // Leaves through done(), so the answers are given back before the window closes.
    connect(bbClose, &QPushButton::clicked, this, [this] { done(1); });
    connect(bbPrint, &QPushButton::clicked, this, [this] { bbPrintClick(); });

    auto *groups = new QHBoxLayout;
    groups->addWidget(gbHighRisk);
    groups->addWidget(gbPoints, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bbPrint);
    buttons->addWidget(bbClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(record);
    layout->addWidget(dbgrdSuicideQuestionResults, 1);
    layout->addWidget(Label1);
    layout->addLayout(totals);
    layout->addLayout(groups);
    layout->addLayout(buttons);
    resize(900, 620);
    // Has to come last, because it writes into the labels, grid and groups made above. What it
    // throws leaves the constructor, so the destructor body does not run for that form.
    FormCreate();
}

// Covers a form that is destroyed while the results are still open, for instance after a Close
// that failed in done(). Errors are swallowed because an exception leaving a destructor would end
// the program.
TfrmSuicideResults::~TfrmSuicideResults()
{
    if (FOpen) try {
            dbgrdSuicideQuestionResults->setDataSet(nullptr);
            FResults->Close();
        } catch (...) {
        }
}

void TfrmSuicideResults::FormCreate()
{
    plat::BusyCursor busy;
    // Used without a null test: the constructor's call to OpenHoldmark comes first, and the
    // pointer must be set by then.
    TdtmHoldmark &m = *dtmHoldmark;
    try {
        FResults->Open();
    } catch (...) {
        // The answers get their booking-wide condition back before the failure is shown.
        try {
            FResults->Close();
        } catch (...) {
        }
        // Passes on the failure of Open, not one from the Close above, whose own exception has
        // already been handled.
        throw;
    }
    // Set only after Open has succeeded, so that done() and the destructor do not close results
    // that were never opened.
    FOpen = true;
    const TSuicideTotals &t = FResults->Totals();
    const plat::Dataset &s = *m.qrySuiSummary;
    lblBookNo->setText(s.isEmpty() ? QString() : s.value(QStringLiteral("BOOKNO")).toString());
    lblMNINo->setText(s.isEmpty() ? QString() : s.value(QStringLiteral("VORNID")).toString());
    lblSurveyDate->setText(shown(s, "SURVEYDATE", false));
    lblStartTime->setText(shown(s, "SURVEYTIMESTART", true));
    lblEndTime->setText(shown(s, "SURVEYTIMEEND", true));
    lblHighRiskTest->setText(t.HighRiskTest ? QStringLiteral("Yes") : QStringLiteral("No"));

    using C = plat::GridColumn;
    // The question takes the room the answers leave, so that they stay in view.
    C question{QStringLiteral("QUESTDESC"), QStringLiteral("Question")};
    question.fill = true;
    QList<C> columns{question,
                     {QStringLiteral("ANSWER"), QStringLiteral("Yes?"), {}, C::Check}};
    // A high-risk test shows each question's flag, and a points test shows its points instead.
    if (t.HighRiskTest) columns << C{QStringLiteral("HIGHRISK"), QStringLiteral("High Risk"), {}, C::Check};
    else columns << C{QStringLiteral("POINTS"), QStringLiteral("Points")};
    dbgrdSuicideQuestionResults->setColumns(columns);
    plat::Dataset *answers = m.qryAnswer;
    // Colours only the background of ticked boxes: a nonzero ANSWER turns green and a nonzero
    // HIGHRISK red. Other roles, other columns, a missing field and a 0 or NULL value all return
    // nothing. The lambda keeps its own copy of the dataset pointer because it outlives this
    // method, and it reads by row number since the painted row need not be the current record.
    dbgrdSuicideQuestionResults->setCellLook([answers](int row, const QString &field, int role) -> std::optional<QVariant> {
        if (role != Qt::BackgroundRole) return std::nullopt;
        const bool yes = field.compare(QStringLiteral("ANSWER"), Qt::CaseInsensitive) == 0;
        const bool highRisk = field.compare(QStringLiteral("HIGHRISK"), Qt::CaseInsensitive) == 0;
        if (!yes && !highRisk) return std::nullopt;
        const plat::Field *f = answers->findField(field);
        if (!f || answers->valueAt(row, f->index()).toInt() == 0) return std::nullopt;
        return QVariant::fromValue(QColor(yes ? Qt::green : Qt::red));
    });
    dbgrdSuicideQuestionResults->setDataSet(answers);

    lblTotQuestions->setText(QString::number(t.Questions));
    // The trigger count the print shows: the answers to high-risk questions.
    lblCorrAnswer->setText(QString::number(t.TriggerQuestions));
    Label1->setText(FResults->TestTypeText());
    if (t.HighRiskTest) {
        lblHighRisk->setText(QString::number(t.Triggered));
        lblHighRiskCorr->setText(QString::number(t.TriggerQuestions));
        gbHighRisk->setEnabled(true);
    } else {
        lblTotPts->setText(QString::number(t.Score));
        lblLowRange->setText(FResults->RangeText(false));
        lblHighRange->setText(FResults->RangeText(true));
        gbPoints->setEnabled(true);
    }
}

// A failure to build or fill the form ends in a warning and no window. The exec() call stands
// outside the try block, so exceptions from there go on to the caller. The form is destroyed on
// return.
void TfrmSuicideResults::ShowResults(QWidget *Owner)
{
    std::unique_ptr<TfrmSuicideResults> form;
    try {
        form = std::make_unique<TfrmSuicideResults>(Owner);
    } catch (const std::exception &) {
        plat::Prompt::current().warning(messageOf() + QStringLiteral(" / procedure: TfrmSuicideResults.FormCreate"));
        return;
    }
    form->exec();
}

// An AbortError ends the print without a message. Its handler stands first because handlers are
// tried in order, and other standard exceptions become a warning.
void TfrmSuicideResults::bbPrintClick()
{
    try {
        FResults->Print();
    } catch (const plat::AbortError &) {
    } catch (const std::exception &) {
        plat::Prompt::current().warning(messageOf() + QStringLiteral(" / procedure: TfrmSuicideResults.bbPrintClick"));
    }
}

// Closes the results before the dialog ends. A failure is shown as a warning but does not keep the
// window open, since the base call stands after the try block.
void TfrmSuicideResults::done(int Result)
{
    try {
        if (FOpen) {
            dbgrdSuicideQuestionResults->setDataSet(nullptr);
            FResults->Close();
            // Reached only when Close has succeeded; after a failure FOpen stays true and the
            // destructor tries once more.
            FOpen = false;
        }
    } catch (const std::exception &) {
        plat::Prompt::current().warning(messageOf() + QStringLiteral(" / procedure: TfrmSuicideResults.FormClose"));
    }
    TQelThemeForm::done(Result);
}
