#pragma once

#include "foundation/utThemeSupport.h"

#include <memory>

class QScrollArea;
class TQvUserFormLookup;
class TQvUserFormLookupDisplay;
class TUserFormCanvas;
namespace plat {
class Dataset;
class DataSource;
} // namespace plat

// The window a user-defined form is designed in: the form's window in the
// scroll box, the form designer beside it, and the employee lookup that
// Save gives the employee drop-downs. Closing it closes the designer; what
// was not saved is lost.
class TfrmUserFormDesign : public TQelThemeForm {
    Q_OBJECT
public:
    // Takes the form's window; `formName` goes into the caption.
    TfrmUserFormDesign(QWidget *form, const QString &formName, QWidget *parent = nullptr);
    ~TfrmUserFormDesign() override;

    QScrollArea *sbxClassificationForm;
    QWidget *Form;
    TUserFormCanvas *cmpFormDesigner;
    plat::DataSource *dsDataSource;
    // The employee lookup: NAME (40, "NAME") and PERNO (15, "PER. NO.") over
    // the master configuration's employees.
    std::unique_ptr<TQvUserFormLookupDisplay> EmpName, EmpPerNo;
    std::unique_ptr<TQvUserFormLookup> EmpLookup;

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_opened = false;
};

// "Design Form...": for the booking user with the right to design forms,
// opens the stored form of the current row of FormRows (a row of
// cfg_userdef_forms), or a blank form with the host's parts, with the
// designer beside it; returns when the window closes. Without the right, or
// for a stored form that breaks the form rules, it says so and opens nothing.
void DesignUserDefinedForm(plat::Dataset &FormRows, QWidget *parent = nullptr);
// The message of a refused Design Form.
extern const char *const kNoDesignRight;
