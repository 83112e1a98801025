#pragma once

#include "foundation/utThemeSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class QAction;
class TfaHMCases;
namespace plat {
class ActionList;
} // namespace plat

// The inmate record window over the booking row in hand of dtmHoldmark. A new
// booking (the module in insert mode) is completed here: the officer picks
// the person in the person index and the module fills and stores the booking
// from the index; Cancel before that leaves no booking. Once stored, the
// booking's cases are shown.
class TfrmHMInmRecView : public TQelThemeForm {
    Q_OBJECT
public:
    explicit TfrmHMInmRecView(QWidget *parent = nullptr);

    QLineEdit *edtBookNo, *edtFacility, *edtBookTime, *edtMNINo, *edtName, *edtDOB;
    QAction *acAddInmate;
    QPushButton *bbHMAddFromMNI, *bbOK, *bbCancel;
    TfaHMCases *fraCases;

    // "Add Inmate From MNI": picks the person and completes the new booking from the index.
    void acAddInmateExecute();
    // Whether the booking in hand is stored (a new one once its person was taken).
    bool Booked() const { return FBooked; }

public slots:
    // A stored booking is not undone: closing then counts as done.
    void reject() override;

private:
    void ShowRecord();
    plat::ActionList *FActions;
    bool FBooked = false;
};

// Shows the inmate record window modally over the booking in hand and
// answers its result (QDialog::Accepted once a new booking was stored), or 3
// after an error (shown with " / function: ViewInmateRecord").
int ViewInmateRecord();
