#pragma once

#include "platform/db/Dataset.h"

#include <QList>
#include <QString>
#include <functional>

namespace plat {

// A column of a lookup list: the field shown, its title and width in characters.
struct LookupColumn {
    QString field;
    QString title;
    int width = 0;
};

// A button of a lookup list beside OK and Cancel: its caption, its width in
// pixels (0: its own), and what it does, which may read the rows again (the
// list shows them afresh; nothing stays chosen).
struct LookupButton {
    QString caption;
    int width = 0;
    std::function<void()> clicked;
};

struct LookupRequest {
    QString caption;
    QList<LookupColumn> columns;
    // Several rows may be chosen.
    bool multiSelect = false;
    // The incremental search box has the focus when the list opens.
    bool focusSearch = false;
    // The search box turns what is typed into upper case.
    bool upperCase = false;
    // Without a Cancel button a row must be chosen (the close box still cancels).
    bool cancelButton = true;
    // Buttons of the list's own, in order.
    QList<LookupButton> buttons;
};

// A list of a dataset's rows to choose from, with an incremental search box
// over the columns shown (plat::findLookupRow; no match chooses nothing). Data
// modules use only this seam; on screen it is a Qt dialog (installed by the
// application object), in tests a fake that answers as scripted.
class LookupDialog {
public:
    struct Result {
        bool accepted = false;
        // The rows chosen, in the order they were chosen.
        QList<Dataset::Bookmark> selected;
    };

    virtual ~LookupDialog() = default;
    // Shows the rows of the open dataset; the dataset's current row is chosen
    // at first. The dataset is left on the last row chosen.
    virtual Result execute(Dataset &rows, const LookupRequest &request) = 0;

    // The program's lookup dialog: the one set, else the screen's. Without
    // either, nothing can be chosen: the list answers as cancelled.
    static LookupDialog &current();
    // Not owned; nullptr goes back to the screen's dialog.
    static void setCurrent(LookupDialog *dialog);
    // The screen's dialog (not owned), used when none is set.
    static void setScreenDialog(LookupDialog *dialog);
};

// Puts a lookup dialog in place for a scope (tests).
class LookupDialogScope {
public:
    explicit LookupDialogScope(LookupDialog &dialog) { LookupDialog::setCurrent(&dialog); }
    ~LookupDialogScope() { LookupDialog::setCurrent(nullptr); }
    LookupDialogScope(const LookupDialogScope &) = delete;
    LookupDialogScope &operator=(const LookupDialogScope &) = delete;
};

} // namespace plat
