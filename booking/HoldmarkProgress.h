#pragma once

#include <QString>

// The progress window a long piece of booking work shows, as the booking
// module reaches it: the module links no widgets, so the program puts a
// window behind this (InstallHoldmarkWindows); without one the work runs
// without showing progress.
class IHoldmarkProgress {
public:
    virtual ~IHoldmarkProgress() = default;
    // Shows the window (a new one when none is open) with the caption and the
    // text, the bar from 0 to 100 at the step, and steps it once.
    virtual void Show(const QString &Caption, const QString &Text, int Step) = 0;
    virtual void StepIt() = 0;
    // Closes and frees the window; nothing when none is open.
    virtual void Close() = 0;
    virtual bool Showing() const = 0;
};
