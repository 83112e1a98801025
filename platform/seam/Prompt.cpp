#include "platform/seam/Prompt.h"

#include <QtGlobal>

namespace plat {

namespace {

Prompt *g_prompt = nullptr;
Prompt *g_screenPrompt = nullptr;

// A program without a screen (a tool, a service) still has its messages read:
// they go to the log, and every question is answered as if closed.
class LogPrompt : public Prompt {
public:
    Button message(MessageKind, const QString &text, const QList<Button> &, Button, const QString &) override
    {
        qWarning("%s", qUtf8Printable(text));
        return Button::None;
    }
    int choose(MessageKind, const QString &, const QString &text, const QStringList &, int, bool) override
    {
        qWarning("%s", qUtf8Printable(text));
        return 0;
    }
    void timedMessage(MessageKind, const QString &, const QString &text, int) override
    {
        qWarning("%s", qUtf8Printable(text));
    }
    std::optional<QString> inputText(const QString &, const QString &, const QString &, bool, int) override
    {
        return std::nullopt;
    }
    std::optional<QDateTime> inputDateTime(const QString &, const QString &, DateTimeInput, const QDateTime &,
                                           bool) override
    {
        return std::nullopt;
    }
};

} // namespace

Prompt &Prompt::current()
{
    if (g_prompt) return *g_prompt;
    if (g_screenPrompt) return *g_screenPrompt;
    static LogPrompt log;
    return log;
}

void Prompt::setCurrent(Prompt *prompt) { g_prompt = prompt; }

Prompt *Prompt::installed() { return g_prompt; }

void Prompt::setScreenPrompt(Prompt *prompt) { g_screenPrompt = prompt; }

} // namespace plat
