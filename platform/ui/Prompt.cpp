/*
 * Hands out the installed prompt, which stays its installer's to delete, or an on-screen one built
 * when first needed.
 */
#include "platform/ui/Prompt.h"

#include "platform/ui/QtPrompt.h"

namespace plat {

namespace {
Prompt *g_prompt = nullptr;
}

Prompt &Prompt::current()
{
    if (g_prompt) return *g_prompt;
    static QtPrompt onScreen;
    return onScreen;
}

void Prompt::setCurrent(Prompt *prompt) { g_prompt = prompt; }

Prompt *Prompt::installed() { return g_prompt; }

} // namespace plat
