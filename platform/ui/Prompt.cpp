#include "platform/ui/Prompt.h"

#include <stdexcept>

namespace plat {

namespace {
Prompt *g_prompt = nullptr;
}

Prompt &Prompt::current()
{
    if (!g_prompt) throw std::logic_error("No prompt is in place");
    return *g_prompt;
}

void Prompt::setCurrent(Prompt *prompt) { g_prompt = prompt; }

} // namespace plat
