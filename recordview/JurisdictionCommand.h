#pragma once

#include <QString>
#include <functional>

class TInmateRecord;

// The jurisdiction command of the record window (the button beside the Info
// tab's jurisdiction, Ctrl+J): the jurisdiction window over the booking in
// view, which writes the booking row itself, so changes the officer has not
// saved are stored first, after a question.
class TJurisdictionCommand {
public:
    static const QString SaveFirstQuestion;

    TJurisdictionCommand(TInmateRecord &Record, std::function<void()> ShowWindow);

    // Any CHANGE_JURIS level but "XX": the window applies its own rights.
    bool Enabled() const;
    // What would enable the command; empty while it is enabled.
    QString Why() const;
    // Shows the window; false when it was not shown (no right, Cancel on the
    // question, a new booking still without its person). A save that fails
    // throws, and the window stays closed.
    bool Run();

private:
    TInmateRecord &FRecord;
    std::function<void()> FShowWindow;
};
