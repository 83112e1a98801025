/*
 * Plays the user behind the Prompt interface: answers are queued beforehand and handed out first
 * in, first out. Each prompt method fills a Call with what it was asked, and take() records it and
 * fetches the next answer, checking that its kind fits. A mismatch ends in fail(), which keeps a
 * description and throws PromptScriptError. With m_acknowledgeNotices on, timed messages and
 * messages with a lone Ok button are recorded and pass without using up an answer.
 */
#include "platform/seam/ScriptedPrompt.h"

#include <algorithm>

namespace plat {

namespace {

QString kindName(MessageKind k)
{
    switch (k) {
    case MessageKind::Information: return QStringLiteral("Information");
    case MessageKind::Warning: return QStringLiteral("Warning");
    case MessageKind::Error: return QStringLiteral("Error");
    case MessageKind::Confirmation: return QStringLiteral("Confirmation");
    }
    return {};
}

QString buttonName(Button b)
{
    switch (b) {
    case Button::None: return QStringLiteral("None");
    case Button::Ok: return QStringLiteral("Ok");
    case Button::Cancel: return QStringLiteral("Cancel");
    case Button::Yes: return QStringLiteral("Yes");
    case Button::No: return QStringLiteral("No");
    case Button::Abort: return QStringLiteral("Abort");
    case Button::Retry: return QStringLiteral("Retry");
    case Button::Ignore: return QStringLiteral("Ignore");
    case Button::All: return QStringLiteral("All");
    case Button::YesToAll: return QStringLiteral("YesToAll");
    case Button::NoToAll: return QStringLiteral("NoToAll");
    case Button::Close: return QStringLiteral("Close");
    case Button::Help: return QStringLiteral("Help");
    }
    return {};
}

} // namespace

// Builds the one-line form used in failure texts, such as [Warning] Stock: Delete it? {Yes/No}.
// The four parts go into a single arg() call, so a %1 inside a caption or text is left as it is.
QString ScriptedPrompt::Call::describe() const
{
    QString what;
    QString extra;
    switch (kind) {
    case CallKind::Message: {
        what = kindName(messageKind);
        QStringList names;
        for (Button b : buttons) names << buttonName(b);
        extra = QStringLiteral(" {%1}").arg(names.join(u'/'));
        break;
    }
    case CallKind::Choose:
        what = QStringLiteral("Choose %1").arg(kindName(messageKind));
        extra = QStringLiteral(" {%1}").arg(choices.join(u'/'));
        break;
    case CallKind::TimedMessage: what = QStringLiteral("Timed %1").arg(kindName(messageKind)); break;
    case CallKind::InputText: what = QStringLiteral("Input text"); break;
    case CallKind::InputDateTime: what = QStringLiteral("Input date/time"); break;
    }
    return QStringLiteral("[%1] %2: %3%4").arg(what, caption, text, extra);
}

// Returning the object lets a script be chained in the order the prompts will come, as in
// answerButton(Button::Yes).answerText(name).
ScriptedPrompt &ScriptedPrompt::queue(Answer a)
{
    m_answers.append(std::move(a));
    return *this;
}

ScriptedPrompt &ScriptedPrompt::answerButton(Button button) { return queue({AnswerKind::Button, button}); }

ScriptedPrompt &ScriptedPrompt::answerChoice(int number)
{
    Answer a{AnswerKind::Choice};
    a.choice = number;
    return queue(a);
}

ScriptedPrompt &ScriptedPrompt::answerText(const QString &text)
{
    Answer a{AnswerKind::Text};
    a.text = text;
    return queue(a);
}

ScriptedPrompt &ScriptedPrompt::answerDateTime(const QDateTime &value)
{
    Answer a{AnswerKind::DateTime};
    a.dateTime = value;
    return queue(a);
}

ScriptedPrompt &ScriptedPrompt::answerCancel() { return queue({AnswerKind::Cancel}); }

ScriptedPrompt &ScriptedPrompt::acknowledge() { return queue({AnswerKind::Acknowledge}); }

const ScriptedPrompt::Call &ScriptedPrompt::last() const
{
    // This throws directly, not through fail(), so m_failures gains no entry.
    if (m_calls.isEmpty()) throw PromptScriptError(QStringLiteral("Nothing was shown"));
    return m_calls.last();
}

QStringList ScriptedPrompt::texts() const
{
    QStringList out;
    for (const Call &c : m_calls) out << c.text;
    return out;
}

// Drops unused answers as well as the records; m_acknowledgeNotices keeps its setting.
void ScriptedPrompt::clear()
{
    m_answers.clear();
    m_calls.clear();
    m_failures.clear();
}

// Does not return, and the callers rely on that: the code after a fail() call assumes the check
// held. The text stays in m_failures even where the exception is caught on the way up.
void ScriptedPrompt::fail(const Call &call, const QString &why)
{
    const QString text = QStringLiteral("%1: %2").arg(why, call.describe());
    m_failures << text;
    throw PromptScriptError(text);
}

ScriptedPrompt::Answer ScriptedPrompt::take(const Call &call, std::initializer_list<AnswerKind> fitting)
{
    // Recorded before the checks, so a prompt that fails is still among the calls.
    m_calls.append(call);
    if (m_answers.isEmpty()) fail(call, QStringLiteral("Unexpected prompt (no answer queued)"));
    // A copy, because removeFirst() below destroys the queued one. An answer of the wrong kind
    // stays in the queue.
    const Answer a = m_answers.first();
    if (std::find(fitting.begin(), fitting.end(), a.kind) == fitting.end())
        fail(call, QStringLiteral("The next scripted answer does not fit the prompt"));
    m_answers.removeFirst();
    return a;
}

Button ScriptedPrompt::message(MessageKind kind, const QString &text, const QList<Button> &buttons, Button defaultButton,
                               const QString &caption)
{
    Call c;
    c.kind = CallKind::Message;
    c.messageKind = kind;
    c.caption = caption;
    c.text = text;
    c.buttons = buttons.isEmpty() ? QList<Button>{Button::Ok} : buttons;
    c.defaultButton = defaultButton;
    if (m_acknowledgeNotices && c.buttons == QList<Button>{Button::Ok}) {
        m_calls.append(c);
        return Button::Ok;
    }
    const Answer a = take(c, {AnswerKind::Button, AnswerKind::Cancel, AnswerKind::Acknowledge});
    switch (a.kind) {
    case AnswerKind::Cancel: return Button::None;
    case AnswerKind::Acknowledge:
        // With {Yes, No} and the interface's default of Ok, which is not among them, the answer is
        // Yes.
        return c.buttons.contains(defaultButton) ? defaultButton : c.buttons.first();
    default:
        // The answer has already left the queue here, unlike one whose kind did not fit.
        if (!c.buttons.contains(a.button))
            fail(c, QStringLiteral("The scripted button %1 is not offered").arg(buttonName(a.button)));
        return a.button;
    }
}

int ScriptedPrompt::choose(MessageKind kind, const QString &caption, const QString &text, const QStringList &buttons,
                           int defaultButton, bool vertical)
{
    Call c;
    c.kind = CallKind::Choose;
    c.messageKind = kind;
    c.caption = caption;
    c.text = text;
    c.choices = buttons;
    c.defaultChoice = defaultButton;
    c.vertical = vertical;
    const Answer a = take(c, {AnswerKind::Choice, AnswerKind::Cancel, AnswerKind::Acknowledge});
    if (a.kind == AnswerKind::Cancel) return 0;
    // Numbers count from 1, so three buttons allow 1 to 3; 0 is returned only for Cancel, and a
    // scripted 0 fails. The default is held to the same range.
    const int n = a.kind == AnswerKind::Acknowledge ? defaultButton : a.choice;
    if (n < 1 || n > buttons.size()) fail(c, QStringLiteral("The scripted choice %1 is not offered").arg(n));
    return n;
}

void ScriptedPrompt::timedMessage(MessageKind kind, const QString &caption, const QString &text, int seconds)
{
    Call c;
    c.kind = CallKind::TimedMessage;
    c.messageKind = kind;
    c.caption = caption;
    c.text = text;
    c.seconds = seconds;
    if (m_acknowledgeNotices) {
        m_calls.append(c);
        return;
    }
    // A Cancel or button answer does not fit here and fails; the answer itself carries nothing to
    // return.
    take(c, {AnswerKind::Acknowledge});
}

std::optional<QString> ScriptedPrompt::inputText(const QString &caption, const QString &label, const QString &initial,
                                                 bool password, int maxLength)
{
    Call c;
    c.kind = CallKind::InputText;
    c.caption = caption;
    c.text = label;
    c.initialText = initial;
    c.password = password;
    c.maxLength = maxLength;
    // Acknowledge is not accepted, so keeping the initial text has to be scripted as that text.
    // The initial text and maxLength are only recorded and do not alter the answer.
    const Answer a = take(c, {AnswerKind::Text, AnswerKind::Cancel});
    if (a.kind == AnswerKind::Cancel) return std::nullopt;
    return a.text;
}

std::optional<QDateTime> ScriptedPrompt::inputDateTime(const QString &caption, const QString &label, DateTimeInput kind,
                                                       const QDateTime &initial, bool allowEmpty)
{
    Call c;
    c.kind = CallKind::InputDateTime;
    c.caption = caption;
    c.text = label;
    c.dateTimeKind = kind;
    c.initialDateTime = initial;
    c.allowEmpty = allowEmpty;
    const Answer a = take(c, {AnswerKind::DateTime, AnswerKind::Cancel, AnswerKind::Acknowledge});
    if (a.kind == AnswerKind::Cancel) return std::nullopt;
    const QDateTime v = a.kind == AnswerKind::Acknowledge ? initial : a.dateTime;
    // An invalid value stands for an empty box, whether it was scripted or came from initial, and
    // passes only with allowEmpty. Cancel gives nullopt instead.
    if (!v.isValid() && !allowEmpty) fail(c, QStringLiteral("An empty date/time is not allowed here"));
    return v;
}

} // namespace plat
