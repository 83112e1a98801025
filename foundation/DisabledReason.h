#pragma once

#include <QString>

#include <functional>
#include <initializer_list>

// One thing that may stand against a command: whether it does now, how the
// state would look were it changed, and what the officer is told.
template <class State>
struct TDisabledCondition {
    bool Against;
    std::function<void(State &)> Change;
    const char *Why;
};

// What would enable a disabled command, told as the first thing that must
// change: each condition that stands against it now is tried alone, and the
// first whose change alone would enable the command is said; when only
// several together would, the first of them without whose change it stays
// disabled. Empty when nothing listed would enable it. The caller asks it
// only of a command that is disabled.
template <class State, class Rule>
QString FirstDisabledReason(const State &now, const Rule &enabled, std::initializer_list<TDisabledCondition<State>> conditions)
{
    for (const auto &c : conditions) {
        if (!c.Against) continue;
        State s = now;
        c.Change(s);
        if (enabled(s)) return QLatin1String(c.Why);
    }
    const auto allBut = [&](const TDisabledCondition<State> *skipped) {
        State s = now;
        for (const auto &c : conditions)
            if (c.Against && &c != skipped) c.Change(s);
        return enabled(s);
    };
    if (!allBut(nullptr)) return {};
    for (const auto &c : conditions)
        if (c.Against && !allBut(&c)) return QLatin1String(c.Why);
    return {};
}
