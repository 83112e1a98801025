/*
 * Measures how long the thread that made the object takes to answer questions posted to its event
 * loop. watch() runs on a second thread, posts a numbered question and sleeps on m_wake;
 * answered() runs on the watched thread, stores the current screen and wakes the sleeper. A
 * question left open for m_timeout leads to one report. m_mutex guards the state both threads use.
 */
#include "platform/ui/FreezeWatchdog.h"

#include "platform/os/NativeCrash.h"

#include <QCoreApplication>
#include <QObject>

#include <algorithm>
#include <exception>

namespace plat {

// The default 60000 ms gives an interval of 1000 ms, and 2000 ms gives 500. A time-out of 3 ms
// divides to 0 and is raised to 1, so the loop never asks without a pause.
FreezeWatchdog::FreezeWatchdog(Duration timeout)
    : m_timeout(std::max(timeout, Duration(1))),
      m_interval(std::clamp(m_timeout / 4, Duration(1), Duration(1000))),
      m_receiver(std::make_unique<QObject>()),
      m_watched(::pthread_self())
{
}

FreezeWatchdog::~FreezeWatchdog() { stop(); }

QString FreezeWatchdog::freezeMessage(Duration timeout)
{
    const qint64 ms = timeout.count();
    const QString amount = ms % 1000 == 0 ? QString::number(ms / 1000) : QString::number(double(ms) / 1000.0, 'g', 6);
    return QStringLiteral("The program stopped responding for %1 %2.")
        .arg(amount, ms == 1000 ? QStringLiteral("second") : QStringLiteral("seconds"));
}

void FreezeWatchdog::start()
{
    if (running()) return;
    {
        std::lock_guard lock(m_mutex);
        // m_question is not reset here: an answer still queued from an earlier run then carries a
        // lower number and cannot pass for one of this run.
        m_stop = false;
        m_waiting = false;
        m_reported = false;
        m_lastSeen = CrashReporter::screenState();
    }
    m_thread = std::thread(&FreezeWatchdog::watch, this);
}

void FreezeWatchdog::stop()
{
    if (!running()) return;
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

// On the user-interface thread: it is alive. What it shows now stands in a
// later report for what it showed when it stopped.
void FreezeWatchdog::answered(quint64 question)
{
    CrashScreenState screen = CrashReporter::screenState();
    {
        std::lock_guard lock(m_mutex);
        m_lastSeen = std::move(screen);
        if (question != m_question) return; // a question of an earlier run
        m_waiting = false;
        m_reported = false;
    }
    m_wake.notify_all();
}

void FreezeWatchdog::watch()
{
    std::unique_lock lock(m_mutex);
    bool asked = false; // a question of this run went out
    while (!m_stop) {
        const Steady::time_point now = Steady::now();
        Steady::time_point wakeAt;
        if (!m_waiting) {
            if (!asked || now >= m_askedAt + m_interval) {
                const quint64 question = ++m_question;
                m_waiting = true;
                m_askedAt = now;
                asked = true;
                QMetaObject::invokeMethod(m_receiver.get(), [this, question] { answered(question); }, Qt::QueuedConnection);
                wakeAt = now + m_timeout;
            } else {
                wakeAt = m_askedAt + m_interval;
            }
        } else if (m_reported) {
            // Once per freeze: the next answer starts the watching again.
            wakeAt = now + m_timeout;
        } else if (now - m_askedAt >= m_timeout) {
            m_reported = true;
            // Copied under the lock, because answered() may replace m_lastSeen while the report is
            // made. The lock is then released so that answered() and stop() need not wait for
            // m_mutex during the stack capture and the sending.
            const CrashScreenState screen = m_lastSeen;
            lock.unlock();
            try {
                // Where the thread stands: its stack, taken by a signal it answers even while busy.
                const QString stack = stackText(threadStack(m_watched, std::chrono::milliseconds(2000)));
                CrashReporter::reportFreeze(freezeMessage(m_timeout), screen, stack);
            } catch (const std::exception &e) {
                qWarning("The freeze could not be reported: %s", e.what());
            } catch (...) {
                qWarning("The freeze could not be reported.");
            }
            lock.lock();
            continue;
        } else {
            wakeAt = m_askedAt + m_timeout;
        }
        // An early or spurious wake does no harm: each round works out its step afresh from the
        // flags and the clock.
        m_wake.wait_until(lock, wakeAt);
    }
}

} // namespace plat
