#pragma once

#include <QString>
#include <functional>
#include <optional>

class TInmateRecord;
class TdtmHoldmark;

// The state of a watch as the list shows it (StatusFlag).
enum class TWatchStatus : int { Active = -1, Suspended = 1, Complete = 2 };

// What the watch commands of the Housing page depend on: the record's state,
// the booking user's levels and the watch the list stands on.
struct TWatchRulesInput {
    QString Module;   // xsHMAccessLevel
    QString Suspend;  // SUSPEND_WATCH
    QString Complete; // COMPLETE_WATCH
    bool Released = false;
    bool ViewMode = false;
    // A watch is current in the list, and its state.
    bool HasWatch = false;
    TWatchStatus Status = TWatchStatus::Active;
};

// The enabling of the watch commands. A completed watch is final: it can only
// be printed; a released booking or a window in view mode leaves only Print.
struct TWatchRules {
    TWatchRulesInput In;

    bool AddWatch() const;
    bool EditWatch() const;
    bool SuspendWatch() const;
    bool CompleteWatch() const;
    bool PrintWatch() const { return In.HasWatch; }
    // "UnS&uspend" while the command may run on a suspended watch, else "S&uspend".
    QString SuspendCaption() const;
    // What would enable each command; empty while it is enabled.
    QString AddWatchWhy() const;
    QString EditWatchWhy() const;
    QString SuspendWatchWhy() const;
    QString CompleteWatchWhy() const;
    QString PrintWatchWhy() const;
};

// The watches of the booking in view (qryHMWatchLog of the booking module):
// adding one of a type, changing its type, suspending and resuming it with
// its officer-log entry, and completing it. Each change is one transaction on
// the jail connection with its transaction-log row; the list is read again
// afterwards, standing on the watch changed. The rule that enables a command
// is asked again when it runs: a refused command does nothing.
class TWatchCommands {
public:
    // The questions the commands ask on screen: the watch type (the current
    // one preset; nullopt when cancelled) and the reason of a suspension
    // (nullopt when cancelled).
    std::function<std::optional<QString>(const QString &CurrentTypeKey)> ChooseWatchType;
    std::function<std::optional<QString>()> AskSuspendReason;

    explicit TWatchCommands(const TInmateRecord &Record);

    // The rules for the watch the list stands on, with the window's own
    // suspend and complete levels.
    TWatchRules Rules(const QString &SuspendLevel, const QString &CompleteLevel) const;

    // Each answers whether it changed anything.
    bool AddWatch(const TWatchRules &Rules);
    bool EditWatch(const TWatchRules &Rules);
    // Suspends an active watch (after the reason) or resumes a suspended one
    // (no text), with an officer-log entry of the log code the shared setting
    // Holdmark / WatchSuspendLogCodeKey or WatchUnsuspendLogCodeKey names. No
    // such code: the configuration message, nothing written. No log number:
    // nothing written.
    bool SuspendOrResume(const TWatchRules &Rules);
    bool CompleteWatch(const TWatchRules &Rules);

    // The current watch's key; empty without one.
    QString CurrentWatchKey() const;

    static const QString NoLogCodeMessage;

private:
    void Reread(const QString &WatchKey);
    QString OfficerPerNo() const;
    QString OfficerName() const;

    const TInmateRecord &m_record;
    TdtmHoldmark &m_module;
};
