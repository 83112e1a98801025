#pragma once

#include <QString>
#include <QStringList>
#include <initializer_list>

namespace plat {
class Dataset;
}

// Leaving a window that edits records. A window always lets the officer out:
// with nothing changed it simply closes; changes are asked about (stored,
// dropped, or the window kept), and changes that cannot be stored because a
// required value is missing can always be dropped, the question naming the
// value. Required values are the rule of saving, never of leaving.

// The window as it stands when the officer leaves it.
struct TLeaveFacts {
    // The window holds changes that are not stored.
    bool Changed = false;
    // The messages of the required values the changes lack (each as the
    // window's save tells it, "Inmate Status is required."): as they stand
    // the changes cannot be stored.
    QStringList Missing;
    // The window has a save of its own to run on the way out.
    bool CanSave = true;
    // The window's own question about storing the changes, where it has one;
    // else kLeaveSaveQuestion.
    QString SaveQuestion;
    // The window's own question about dropping changes it cannot store, where
    // it has one; else the discard question of LeaveDiscardQuestion.
    QString DiscardQuestion;
};

enum class TLeaveAnswer {
    Close,   // nothing to keep: the window closes
    Save,    // the window's save, which closes it once the changes are stored
    Discard, // the changes dropped and the window closed
    Stay     // the window stays as it is
};

// "Would you like to save your changes?"
extern const QString kLeaveSaveQuestion;

// The question of changes that cannot be stored: the missing values' messages,
// then whether to drop the changes and close (the window's own question, where
// it has one).
QString LeaveDiscardQuestion(const QStringList &Missing, const QString &Question = {});

// Decides how the window is left, asking the officer (plat::Prompt) where
// there are changes: Yes stores (or, where nothing can be stored, drops), No
// drops, Cancel or a closed question keeps the window.
TLeaveAnswer AskLeave(const TLeaveFacts &Facts);

// The save of a leave whose post the database may refuse: posts `Row`; a
// refusal goes to the error log (at `Where`, "TfrmX.FormClose") and the
// officer is asked, in a question titled `Title` that ends with `NotSaved`:
// Retry posts again, Discard drops the changes. True once the row is posted
// or dropped; false when the question was closed (the window stays).
bool PostOrDiscardOnLeave(plat::Dataset &Row, const QString &Title, const QString &Where, const QString &NotSaved);

// Whether any of the datasets holds changes not stored: a new row, or a row in
// edit whose values changed (a row merely put in edit holds none).
bool HasPendingChanges(std::initializer_list<const plat::Dataset *> Datasets);
