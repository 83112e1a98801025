#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace plat {

enum class MessageKind { Information, Warning, Error, Confirmation };
enum class Button { None, Ok, Cancel, Yes, No, Abort, Retry, Ignore, All, YesToAll, NoToAll, Close, Help };
enum class DateTimeInput { Date, Time, DateTime };

// Every question, message and input box of the program goes through the
// current prompt: on screen a Qt dialog, in tests a script that answers in
// order and records what was shown. Data modules use only this, never a widget.
class Prompt {
public:
    virtual ~Prompt() = default;

    // A message with standard buttons; answers the button pressed (None when closed).
    virtual Button message(MessageKind kind, const QString &text, const QList<Button> &buttons = {Button::Ok},
                           Button defaultButton = Button::Ok, const QString &caption = {}) = 0;
    // A message with buttons of the caller's captions, side by side or one above the other;
    // answers the 1-based number of the button pressed, 0 when closed.
    virtual int choose(MessageKind kind, const QString &caption, const QString &text, const QStringList &buttons,
                       int defaultButton = 1, bool vertical = false) = 0;
    // A message that closes itself after `seconds` (or when the user closes it).
    virtual void timedMessage(MessageKind kind, const QString &caption, const QString &text, int seconds) = 0;
    // Text input; nullopt when cancelled. A maxLength above 0 stops the box at
    // that many characters (the length of the column the text goes to).
    virtual std::optional<QString> inputText(const QString &caption, const QString &label, const QString &initial = {},
                                             bool password = false, int maxLength = 0) = 0;
    // Date, time or date-time input; nullopt when cancelled, an invalid value when
    // `allowEmpty` and the user left it empty.
    virtual std::optional<QDateTime> inputDateTime(const QString &caption, const QString &label, DateTimeInput kind,
                                                   const QDateTime &initial, bool allowEmpty = false) = 0;

    void information(const QString &text) { message(MessageKind::Information, text); }
    void warning(const QString &text) { message(MessageKind::Warning, text); }
    void error(const QString &text) { message(MessageKind::Error, text); }
    // A Yes/No question; true for Yes.
    bool confirm(const QString &text, Button defaultButton = Button::Yes)
    {
        return message(MessageKind::Confirmation, text, {Button::Yes, Button::No}, defaultButton) == Button::Yes;
    }

    // The program's prompt: the one set, else the screen's (which the
    // application object installs), else one that writes to the log and
    // answers as if the question were closed.
    static Prompt &current();
    // Sets the prompt (not owned); nullptr goes back to the screen's.
    static void setCurrent(Prompt *prompt);
    // The prompt set, nullptr when none is.
    static Prompt *installed();
    // The screen's prompt (not owned), used when none is set.
    static void setScreenPrompt(Prompt *prompt);
};

// Puts a prompt in place for a scope (tests); the one before comes back after it.
class PromptScope {
public:
    explicit PromptScope(Prompt &prompt) : m_previous(Prompt::installed()) { Prompt::setCurrent(&prompt); }
    ~PromptScope() { Prompt::setCurrent(m_previous); }
    PromptScope(const PromptScope &) = delete;
    PromptScope &operator=(const PromptScope &) = delete;

private:
    Prompt *m_previous;
};

} // namespace plat
