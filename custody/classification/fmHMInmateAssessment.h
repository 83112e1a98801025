#pragma once

#include "foundation/utThemeSupport.h"

#include <QString>

class QAction;
class QComboBox;
class QMenu;
class QMenuBar;
class QScrollArea;
class QWidget;
class TAssessmentQuestionnaire;
class TQuestionnaireEditors;
namespace plat {
class Dataset;
}

// "Inmate Assessment For - Housing/Needs/Worker": the classification
// interview on the booking module's current qryAsses row, a long paper-like
// questionnaire made from the interview's question lists
// (TAssessmentQuestionnaire) with its answer rules (TQuestionnaireBinder).
// Without the add/edit right the row is only shown and never put into edit;
// "&Print" needs the print right. Closing posts the row; a post the database
// refuses keeps the window open and offers Retry or Discard.
class TfrmHMInmateAssessment : public TQelThemeForm {
    Q_OBJECT
public:
    explicit TfrmHMInmateAssessment(QWidget *parent = nullptr);
    ~TfrmHMInmateAssessment() override;

    QMenuBar *MainMenu;
    QMenu *mnuPrint;
    QAction *mnuPrintAsseesRpt, *BlankInmateAssessmentReport1, *actExit;
    QScrollArea *sbQuestionnaire;
    QWidget *pnlQuestionnaire;
    QComboBox *dbedtInterviewedBy;
    TQuestionnaireEditors *Editors = nullptr;

    // The handlers, as the menu and the drop-down run them.
    void mnuPrintAsseesRptClick();
    void BlankInmateAssessmentReport1Click();
    void dbedtInterviewedByCloseUp();

    bool MayEdit() const { return FMayEdit; }
    // Closing: the row is posted first; a refused post asks Retry or Discard.
    void reject() override;

protected:
    // The PREA version: its questionnaire, class name, width and layouts.
    TfrmHMInmateAssessment(const TAssessmentQuestionnaire &Questionnaire, const QString &ClassName, int Width, const QString &Filled,
                           const QString &Blank, QWidget *parent);
    void showEvent(QShowEvent *event) override;

private:
    void Build();
    void FillInterviewers();
    void FormShow();
    bool PostOnClose();
    void ShowError(const QString &Method);
    plat::Dataset &Row() const;

    const TAssessmentQuestionnaire &FQuestionnaire;
    QString FClassName, FFilled, FBlank;
    bool FMayEdit = false;
    bool FShown = false;
    bool FClosing = false;
};

namespace fmHMInmateAssessment {
// Shows the window modally on the current qryAsses row and answers its
// modal result; 3 after a failure, which is shown.
int ViewInmateAssessment();
} // namespace fmHMInmateAssessment
