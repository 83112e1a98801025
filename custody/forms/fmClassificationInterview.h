#pragma once

#include "foundation/utThemeSupport.h"

#include <QPointer>
#include <functional>

class QAction;
class QComboBox;
class QMenuBar;
class QScrollArea;
class TQvUserFormPrint;
namespace plat {
class Dataset;
class Field;
} // namespace plat

// A stored user-defined form filled in by an officer: the form's window
// (built from its checked stored text) in the scroll box, its controls bound
// to the columns of the row being filled, its employee drop-downs (tag 1)
// listing the employees, and its menu "Print" > "Classification Interview
// Form" and "Exit". Read-only unless the officer may edit the row; printing
// only with the print right. The row is posted by ShowUserDefinedForm when
// the window closes, never for a reader.
class TfrmClassificationInterview : public TQelThemeForm {
    Q_OBJECT
public:
    // Takes the form's window (from LoadUserFormWindow).
    TfrmClassificationInterview(QWidget *form, bool MayEdit, bool MayPrint, QWidget *parent = nullptr);
    ~TfrmClassificationInterview() override;

    bool xbEdit = false;
    // How the form prints; not owned.
    TQvUserFormPrint *xqvPrintInfo = nullptr;
    // Called after a print to log it; may be empty.
    std::function<void()> xTransLogCall;
    // The employee table of the employee drop-downs; not owned.
    QPointer<plat::Dataset> dsEmpLookUpDataSet;

    QScrollArea *sbxClassificationForm;
    QWidget *Form;
    QMenuBar *MainMenu1;
    QAction *ClassificationInterviewForm1 = nullptr, *Exit1 = nullptr;

    // Binds every control of the form that names a column to DataSet, and the
    // employee drop-downs to the employee table; a column DataSet lacks is
    // refused (EUserFormError naming the form FormName).
    void Bind(plat::Dataset *DataSet, const QString &FormName);
    // The command "Classification Interview Form": posts the row, prints the
    // form's report, then logs the print.
    void ClassificationInterviewForm1Click();
    void Exit1Click() { reject(); }
    bool MayEdit() const { return FMayEdit; }
    bool MayPrint() const { return FMayPrint; }
    // Closing posts the row of an officer who may edit it; a post the
    // database refuses keeps the window open and offers Retry or Discard.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void FillEmployees(QComboBox *Combo);
    void ShowError(const QString &Method);
    bool PostOnClose();

    plat::Dataset *FDataSet = nullptr;
    bool FMayEdit, FMayPrint;
    bool FShown = false;
    bool FClosing = false;
};

// Shows the stored form of FormField's row (a cfg_userdef_forms row) over
// DataSet's current row, modally, and posts the row when it closes (only
// when MayEdit). Edit opens the form in the designer instead, for the
// designer's right only. A row without a stored form, or a form that breaks
// the form rules, is refused with a message naming the form; nothing opens.
// Answers the modal result, 0 when nothing opened.
int ShowUserDefinedForm(bool Edit, plat::Field &FormField, plat::Dataset &DataSet, plat::Dataset *EmpLookupTable, TQvUserFormPrint *PrintInfo,
                        const std::function<void()> &TransLogCall, bool MayEdit, bool MayPrint);
