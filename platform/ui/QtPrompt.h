#pragma once

#include "platform/seam/Prompt.h"

class QWidget;

namespace plat {

// How wide a window must be for its title bar to show `caption` whole: the
// caption in the window's bold face, a quarter more for a window manager that
// draws titles larger, and room beside it for the frame's icon and buttons.
int titleBarWidth(const QWidget &window, const QString &caption);

// The prompt on screen: Qt dialogs, modal over the active window. Texts are
// shown as plain text, never as markup. The dialogs carry object names
// ("promptMessage", "promptChoice", "promptTimed", "promptText", "promptDateTime")
// so that tests can find and drive them.
class QtPrompt : public Prompt {
public:
    Button message(MessageKind kind, const QString &text, const QList<Button> &buttons = {Button::Ok},
                   Button defaultButton = Button::Ok, const QString &caption = {}) override;
    int choose(MessageKind kind, const QString &caption, const QString &text, const QStringList &buttons,
               int defaultButton = 1, bool vertical = false) override;
    void timedMessage(MessageKind kind, const QString &caption, const QString &text, int seconds) override;
    std::optional<QString> inputText(const QString &caption, const QString &label, const QString &initial = {},
                                     bool password = false, int maxLength = 0) override;
    std::optional<QDateTime> inputDateTime(const QString &caption, const QString &label, DateTimeInput kind,
                                           const QDateTime &initial, bool allowEmpty = false) override;

    // The caption of a dialog given none: the application's name.
    static QString defaultCaption();
    // Whether one of these dialogs is on screen, waiting for its answer.
    static bool anyShown();
};

} // namespace plat
