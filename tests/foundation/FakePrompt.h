/*
 * Answers prompts without opening a window, so code under test never waits for a user, and keeps
 * the message, choice and timed calls in order for later checks. The test fills chooseAnswers
 * before it runs the code and reads shown afterwards.
 */
#pragma once

#include "platform/ui/Prompt.h"

#include <QList>
#include <QStringList>

// Records what was shown; choose() answers from a list given in advance.
class FakePrompt : public plat::Prompt {
public:
    struct Shown {
        QString kind; // "message", "choose", "timed"
        plat::MessageKind messageKind = plat::MessageKind::Information;
        QString caption;
        QString text;
        QStringList buttons;
        bool vertical = false;
        int defaultButton = 0;
        int seconds = 0;
    };

    QList<Shown> shown;
    QList<int> chooseAnswers;

    // Answers Ok whatever buttons are offered, and the offered buttons are not recorded.
    plat::Button message(plat::MessageKind kind, const QString &text, const QList<plat::Button> &, plat::Button,
                         const QString &caption) override
    {
        shown.append({QStringLiteral("message"), kind, caption, text, {}, false, 0, 0});
        return plat::Button::Ok;
    }
    int choose(plat::MessageKind kind, const QString &caption, const QString &text, const QStringList &buttons,
               int defaultButton, bool vertical) override
    {
        shown.append({QStringLiteral("choose"), kind, caption, text, buttons, vertical, defaultButton, 0});
        // Answers are used up from the front; once the list is empty, 0, the first button, is
        // chosen.
        return chooseAnswers.isEmpty() ? 0 : chooseAnswers.takeFirst();
    }
    void timedMessage(plat::MessageKind kind, const QString &caption, const QString &text, int seconds) override
    {
        shown.append({QStringLiteral("timed"), kind, caption, text, {}, false, 0, seconds});
    }
    // Both input calls behave as cancelled: they return no value and leave no record in shown.
    std::optional<QString> inputText(const QString &, const QString &, const QString &, bool) override { return {}; }
    std::optional<QDateTime> inputDateTime(const QString &, const QString &, plat::DateTimeInput, const QDateTime &,
                                           bool) override
    {
        return {};
    }
};
