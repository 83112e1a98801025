#pragma once

#include <QDateTime>

namespace plat {

// The time the program works with. Tests put a fixed clock in place.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const { return QDateTime::currentDateTime(); }
    QDate today() const { return now().date(); }
    // The same moment in UTC: what workstations compare across time zones
    // (a login's lock) is stored and compared so.
    QDateTime nowUtc() const { return now().toUTC(); }

    static const Clock &current();
    // Not owned; nullptr goes back to the system clock.
    static void setCurrent(const Clock *clock);
};

// A clock that stands still until moved.
class FixedClock : public Clock {
public:
    explicit FixedClock(QDateTime at) : m_at(std::move(at)) {}
    QDateTime now() const override { return m_at; }
    void set(const QDateTime &at) { m_at = at; }
    void advanceSecs(qint64 secs) { m_at = m_at.addSecs(secs); }

private:
    QDateTime m_at;
};

class ClockScope {
public:
    explicit ClockScope(const Clock &clock) { Clock::setCurrent(&clock); }
    ~ClockScope() { Clock::setCurrent(nullptr); }
    ClockScope(const ClockScope &) = delete;
    ClockScope &operator=(const ClockScope &) = delete;
};

} // namespace plat
