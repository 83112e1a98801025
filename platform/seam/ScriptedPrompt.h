#pragma once

#include "platform/seam/Prompt.h"

#include <QList>
#include <stdexcept>

namespace plat {

// A prompt call that the script did not expect, or whose answer does not fit.
class PromptScriptError : public std::logic_error {
public:
    explicit PromptScriptError(const QString &message) : std::logic_error(message.toStdString()) {}
};

// The prompt of tests: answers queued in order, every call recorded. A call
// with no fitting answer throws PromptScriptError carrying what was shown (and
// is recorded in failures()), so a test never blocks on a dialog.
class ScriptedPrompt : public Prompt {
public:
    enum class CallKind { Message, Choose, TimedMessage, InputText, InputDateTime };

    struct Call {
        CallKind kind = CallKind::Message;
        MessageKind messageKind = MessageKind::Information;
        QString caption;
        QString text; // the message, or the input's label
        QList<Button> buttons;
        Button defaultButton = Button::None;
        QStringList choices;
        int defaultChoice = 0;
        bool vertical = false;
        int seconds = 0;
        QString initialText;
        bool password = false;
        int maxLength = 0;
        DateTimeInput dateTimeKind = DateTimeInput::DateTime;
        QDateTime initialDateTime;
        bool allowEmpty = false;
        // One line for failure messages: "[Error] Caption: text".
        QString describe() const;
    };

    // --- the script, used in order
    ScriptedPrompt &answerButton(Button button); // a message: one of its buttons
    ScriptedPrompt &answerChoice(int number);    // choose: the 1-based button
    ScriptedPrompt &answerText(const QString &text);
    ScriptedPrompt &answerDateTime(const QDateTime &value); // invalid: left empty
    ScriptedPrompt &answerCancel();  // inputs: cancelled; a message: closed (None); choose: 0
    ScriptedPrompt &acknowledge();   // a message: its default button; a timed message: seen
    // Messages with only an OK button and timed messages pass without an answer
    // (still recorded). Off by default: every call needs its answer.
    void setAcknowledgeNotices(bool on) { m_acknowledgeNotices = on; }
    qsizetype pendingAnswers() const { return m_answers.size(); }

    // --- what was shown
    const QList<Call> &calls() const { return m_calls; }
    const Call &last() const;
    // The text of every call, in order.
    QStringList texts() const;
    // The calls that found no fitting answer, described.
    const QStringList &failures() const { return m_failures; }
    void clear();

    Button message(MessageKind kind, const QString &text, const QList<Button> &buttons = {Button::Ok},
                   Button defaultButton = Button::Ok, const QString &caption = {}) override;
    int choose(MessageKind kind, const QString &caption, const QString &text, const QStringList &buttons,
               int defaultButton = 1, bool vertical = false) override;
    void timedMessage(MessageKind kind, const QString &caption, const QString &text, int seconds) override;
    std::optional<QString> inputText(const QString &caption, const QString &label, const QString &initial = {},
                                     bool password = false, int maxLength = 0) override;
    std::optional<QDateTime> inputDateTime(const QString &caption, const QString &label, DateTimeInput kind,
                                           const QDateTime &initial, bool allowEmpty = false) override;

private:
    enum class AnswerKind { Button, Choice, Text, DateTime, Cancel, Acknowledge };
    struct Answer {
        AnswerKind kind;
        Button button = Button::None;
        int choice = 0;
        QString text;
        QDateTime dateTime;
    };
    ScriptedPrompt &queue(Answer a);
    // Records the call and takes the next answer, which must be of one of the kinds.
    Answer take(const Call &call, std::initializer_list<AnswerKind> fitting);
    [[noreturn]] void fail(const Call &call, const QString &why);

    QList<Answer> m_answers;
    QList<Call> m_calls;
    QStringList m_failures;
    bool m_acknowledgeNotices = false;
};

} // namespace plat
