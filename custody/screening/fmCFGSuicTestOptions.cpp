/*
 * Lets the user choose a configured suicide test and opens the questionnaire on it. The
 * constructor fills the combo box from the shared test list, keeping each test's id as item data,
 * and Button1Click passes the chosen id on. ViewSuicideTestOptions sets NewSuicidalTest between
 * construction and exec, and the flag is handed through unchanged.
 */
#include "custody/screening/fmCFGSuicTestOptions.h"

#include "custody/screening/fmSuiQuestions.h"
#include "foundation/dmJAILCFG.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Both the constructor and Button1Click come through here, so a jail configuration that is not
// open ends in a readable error and not in a null pointer.
plat::Dataset &Tests()
{
    if (!dtmJAILCFG) throw plat::DbError(QStringLiteral("The jail configuration is not open."));
    return *dtmJAILCFG->tblCFGSUICTEST;
}

} // namespace

TfrmCFGSuicTestOptions::TfrmCFGSuicTestOptions(QWidget *parent) : TQelThemeForm(parent)
{
    setObjectName(QStringLiteral("frmCFGSuicTestOptions"));
    setWindowTitle(QStringLiteral("Show Suicide Test"));
    try {
        plat::Dataset &tests = Tests();
        if (!tests.isActive()) tests.open();
        lblPrompt = new QLabel(this);
        lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
        dlcbTests = new QComboBox(this);
        dlcbTests->setObjectName(QStringLiteral("dlcbTests"));
        // The indexes are looked up once for the whole loop. The id travels as item data, so two
        // tests with the same description remain distinct choices.
        const int id = tests.fieldByName(QStringLiteral("SUIC_ID")).index();
        const int name = tests.fieldByName(QStringLiteral("SUIC_TEST_DESC")).index();
        for (int row = 0; row < tests.rowCountForView(); ++row)
            dlcbTests->addItem(tests.valueAt(row, name).toString(), tests.valueAt(row, id));
        dlcbTests->setMinimumContentsLength(40);
    } catch (const std::exception &e) {
        // Plain errors pass unchanged; others are thrown again with the procedure name added.
        // Either way the form is not built, and ViewSuicideTestOptions lets the error reach its
        // caller.
        if (plat::Uncaught::isPlainError(e)) throw;
        throw plat::DbError(plat::Uncaught::messageOf(std::current_exception()) +
                            QStringLiteral(" / procedure: TfrmCFGSuicTestOptions.FormCreate"));
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblPrompt);
    layout->addWidget(dlcbTests);
    layout->addStretch();
    // The two button pointers have no value before this call, so naming and connecting them must
    // come after it.
    layout->addLayout(OkCancelRow(Button1, Button2, false));
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2->setObjectName(QStringLiteral("Button2"));
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

TfrmCFGSuicTestOptions::~TfrmCFGSuicTestOptions()
{
    // The questions of the test given are not kept; the list of tests stays for its opener.
    try {
        // The module pointer is tested because it may be null. Errors are swallowed because an
        // exception that leaves a destructor ends the program.
        if (dtmJAILCFG && dtmJAILCFG->tblCFGCTQ->isActive()) dtmJAILCFG->tblCFGCTQ->close();
    } catch (...) {
    }
}

void TfrmCFGSuicTestOptions::showEvent(QShowEvent *event)
{
    lblPrompt->setText(QStringLiteral("Select a Suicide Questionnaire:"));
    TQelThemeForm::showEvent(event);
}

void TfrmCFGSuicTestOptions::Button1Click()
{
    try {
        // The index is -1 when the list is empty, and a row without an id is refused in the same
        // way. The early return leaves the dialog open.
        if (dlcbTests->currentIndex() < 0 || dlcbTests->currentData().isNull()) {
            plat::Prompt::current().warning(QStringLiteral("You must select a Questionaire to view."));
            return;
        }
        Tests().locate(QStringLiteral("SUIC_ID"), dlcbTests->currentData());
        // Returns once the questionnaire is closed, and accept closes this dialog after it. The
        // result is not looked at.
        TfrmSuiQuestions::ViewSuicidalQuestions(dlcbTests->currentData().toLongLong(), NewSuicidalTest);
        accept();
    } catch (const std::exception &) {
        plat::Prompt::current().warning(
            plat::Uncaught::toldText(std::current_exception(), QStringLiteral(" / procedure: TfrmCFGSuicTestOptions.Button1Click")));
    }
}

int ViewSuicideTestOptions(bool NewSuicidalTest)
{
    TfrmCFGSuicTestOptions form(DialogOwner());
    form.NewSuicidalTest = NewSuicidalTest;
    return form.exec();
}
