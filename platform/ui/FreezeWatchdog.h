#pragma once

#include "platform/ui/CrashReporter.h"

#include <QString>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <thread>

class QObject;

namespace plat {

// Watches the user-interface thread from a thread of its own. It asks that
// thread for a sign of life (an event the thread answers) every second, or
// four times per time-out when that is shorter. When a question stays
// unanswered for the time-out, the freeze is reported once through the crash
// reporter (CrashReporter::reportFreeze), with the stack of the thread that
// made the watchdog (the user-interface thread); after the next answer a new
// freeze is reported again. The watching thread never touches a widget: the
// report carries what the user-interface thread showed at its last answer. Times are
// taken from the monotonic clock, so neither a change of the clock nor a
// suspended machine looks like a freeze.
class FreezeWatchdog {
public:
    using Duration = std::chrono::milliseconds;
    static constexpr Duration defaultTimeout{60000};

    // Made, started and stopped on the user-interface thread.
    explicit FreezeWatchdog(Duration timeout = defaultTimeout);
    ~FreezeWatchdog();
    FreezeWatchdog(const FreezeWatchdog &) = delete;
    FreezeWatchdog &operator=(const FreezeWatchdog &) = delete;

    void start();
    // Ends the watching thread without waiting for its next question or for
    // the time-out; a report already being sent is finished first.
    void stop();
    bool running() const { return m_thread.joinable(); }
    Duration timeout() const { return m_timeout; }
    Duration interval() const { return m_interval; }

    // The message of a freeze report: "The program stopped responding for 60 seconds."
    static QString freezeMessage(Duration timeout);

private:
    using Steady = std::chrono::steady_clock;

    void watch();
    void answered(quint64 question);

    const Duration m_timeout;
    const Duration m_interval;
    std::unique_ptr<QObject> m_receiver; // lives in the user-interface thread and answers there
    pthread_t m_watched;                 // that thread
    std::thread m_thread;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    quint64 m_question = 0;      // the last question asked
    bool m_waiting = false;      // that question is not answered yet
    bool m_reported = false;     // the freeze of that question went out
    Steady::time_point m_askedAt;
    CrashScreenState m_lastSeen; // the screen at the last answer
};

} // namespace plat
