#pragma once

#include <QString>

#include <utility>

// The progress window a long piece of booking work shows, as the booking
// module reaches it: the module links no widgets, so the program puts a
// window behind this (InstallHoldmarkWindows); without one the work runs
// without showing progress.
class IHoldmarkProgress {
public:
    virtual ~IHoldmarkProgress() = default;
    // Shows the window (a new one when none is open) with the caption and the
    // text, the bar from 0 to Maximum at Position with the step, and steps it
    // once.
    virtual void Show(const QString &Caption, const QString &Text, int Maximum, int Position, int Step) = 0;
    // The text under the bar of the open window.
    virtual void SetText(const QString &Text) = 0;
    virtual void StepIt() = 0;
    // Closes and frees the window; nothing when none is open.
    virtual void Close() = 0;
    virtual bool Showing() const = 0;
};

// The window's own caption, kept by work that names none.
inline const QString kHoldmarkProgressCaption = QStringLiteral("Loading Inmate Record...");

// One piece of work's hold on the progress window, when the program has one.
// A window this shows is closed again when the work ends, however it ends; a
// window a caller showed is only stepped, and closed only when asked.
class HoldmarkProgressWindow {
public:
    explicit HoldmarkProgressWindow(IHoldmarkProgress *window, QString caption = kHoldmarkProgressCaption)
        : m_window(window), m_caption(std::move(caption))
    {
    }
    ~HoldmarkProgressWindow()
    {
        if (m_shown) Close();
    }
    HoldmarkProgressWindow(const HoldmarkProgressWindow &) = delete;
    HoldmarkProgressWindow &operator=(const HoldmarkProgressWindow &) = delete;

    void Show(const QString &text, int maximum, int step, int position = 0)
    {
        if (!m_window) return;
        m_window->Show(m_caption, text, maximum, position, step);
        m_shown = true;
    }
    void SetText(const QString &text)
    {
        if (Showing()) m_window->SetText(text);
    }
    void StepIt()
    {
        if (Showing()) m_window->StepIt();
    }
    bool Showing() const { return m_window && m_window->Showing(); }
    // Closes whichever window is open, one a caller showed too.
    void Close() noexcept
    {
        m_shown = false;
        try {
            if (m_window) m_window->Close();
        } catch (...) {
        }
    }

private:
    IHoldmarkProgress *m_window;
    QString m_caption;
    bool m_shown = false;
};
