/*
 * Holds which lookup dialog is in force; current() reads the two pointers on every call, so a
 * change counts from the next call on.
 */
#include "platform/seam/LookupDialog.h"

namespace plat {

namespace {

LookupDialog *g_dialog = nullptr;
LookupDialog *g_screenLookup = nullptr;

class NoLookupDialog : public LookupDialog {
public:
    // The default Result is not accepted and holds no rows.
    Result execute(Dataset &, const LookupRequest &) override { return {}; }
};

} // namespace

LookupDialog &LookupDialog::current()
{
    if (g_dialog) return *g_dialog;
    if (g_screenLookup) return *g_screenLookup;
    static NoLookupDialog none;
    return none;
}

void LookupDialog::setCurrent(LookupDialog *dialog) { g_dialog = dialog; }

void LookupDialog::setScreenDialog(LookupDialog *dialog) { g_screenLookup = dialog; }

} // namespace plat
