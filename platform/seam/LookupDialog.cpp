#include "platform/seam/LookupDialog.h"

namespace plat {

namespace {

LookupDialog *g_dialog = nullptr;
LookupDialog *g_screen = nullptr;

class NoLookupDialog : public LookupDialog {
public:
    Result execute(Dataset &, const LookupRequest &) override { return {}; }
};

} // namespace

LookupDialog &LookupDialog::current()
{
    if (g_dialog) return *g_dialog;
    if (g_screen) return *g_screen;
    static NoLookupDialog none;
    return none;
}

void LookupDialog::setCurrent(LookupDialog *dialog) { g_dialog = dialog; }

void LookupDialog::setScreenDialog(LookupDialog *dialog) { g_screen = dialog; }

} // namespace plat
