#pragma once

#include "booking/HoldmarkProgress.h"

#include <QStringList>
#include <functional>

namespace holdmarktest {

// A progress window that notes what it is asked, and passes it on to the
// program's window when given one. Events: "show Caption|Text|max/pos/step",
// "text Text", "step" and "close".
class NotingProgress : public IHoldmarkProgress {
public:
    explicit NotingProgress(IHoldmarkProgress *window = nullptr) : m_window(window) {}

    void Show(const QString &Caption, const QString &Text, int Maximum, int Position, int Step) override
    {
        if (m_window) m_window->Show(Caption, Text, Maximum, Position, Step);
        if (!m_open) m_messagesAtShow = messageCount ? messageCount() : 0;
        m_open = true;
        events << QStringLiteral("show %1|%2|%3/%4/%5").arg(Caption, Text).arg(Maximum).arg(Position).arg(Step);
        shown << (m_window && !m_window->Showing() ? QStringLiteral("not shown") : Caption + u'|' + Text);
    }
    void SetText(const QString &Text) override
    {
        if (m_window) m_window->SetText(Text);
        events << QStringLiteral("text ") + Text;
    }
    void StepIt() override
    {
        if (m_window) m_window->StepIt();
        events << QStringLiteral("step");
    }
    void Close() override
    {
        if (m_window) m_window->Close();
        if (!m_open) return;
        m_open = false;
        if (messageCount) messagesWhileShown += messageCount() - m_messagesAtShow;
        events << QStringLiteral("close");
    }
    bool Showing() const override { return m_window ? m_window->Showing() : m_open; }

    // The events with each run of steps as one "step xN".
    QStringList summary() const
    {
        QStringList out;
        int steps = 0;
        const auto flush = [&] {
            if (steps) out << QStringLiteral("step x%1").arg(steps);
            steps = 0;
        };
        for (const QString &e : events) {
            if (e == u"step") {
                ++steps;
                continue;
            }
            flush();
            out << e;
        }
        flush();
        return out;
    }
    void clear()
    {
        events.clear();
        shown.clear();
        messagesWhileShown = 0;
    }

    QStringList events;
    // Caption and text of each showing ("not shown" when the program's window
    // did not come up).
    QStringList shown;
    // The messages of the prompt so far, when given: messages shown while the
    // window was up are counted.
    std::function<qsizetype()> messageCount;
    qsizetype messagesWhileShown = 0;

private:
    IHoldmarkProgress *m_window;
    bool m_open = false;
    qsizetype m_messagesAtShow = 0;
};

} // namespace holdmarktest
