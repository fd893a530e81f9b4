// The device clock, replaceable so that dates, times and time-outs are
// deterministic in tests and scenarios.
#pragma once

#include <cstdint>
#include <functional>

namespace vux {

struct LocalTime {
    int year = 2000, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual LocalTime Now() const = 0;
    // Milliseconds from an arbitrary start, for time-outs.
    virtual int64_t TickMs() const = 0;
    // Waits; a fake clock just advances.
    virtual void SleepMs(int ms) = 0;
};

class SystemClock : public Clock {
public:
    LocalTime Now() const override;
    int64_t TickMs() const override;
    void SleepMs(int ms) override;
};

// A clock that stands still until told to move; SleepMs advances it.
class FakeClock : public Clock {
public:
    LocalTime now;
    int64_t tick = 0;
    LocalTime Now() const override { return now; }
    int64_t TickMs() const override { return tick; }
    void SleepMs(int ms) override { tick += ms; }
};

// The clock in force for the program (the system clock unless replaced).
Clock& CurrentClock();
void SetCurrentClock(Clock* clock);  // nullptr restores the system clock

}  // namespace vux
