/*
 * Serves the system clock unless SetCurrentClock has installed another; both are function-local
 * statics.
 */
#include "platform/clock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace vux {

LocalTime SystemClock::Now() const {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    // tm counts years from 1900 and months from 0, so tm_mon 0 becomes month 1.
    return LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

int64_t SystemClock::TickMs() const {
    using namespace std::chrono;
    // A steady clock, so time-outs ignore changes to the wall time.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void SystemClock::SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

namespace {
SystemClock& TheSystemClock() {
    static SystemClock clock;
    return clock;
}
Clock*& Installed() {
    static Clock* clock = nullptr;
    return clock;
}
}  // namespace

Clock& CurrentClock() { return Installed() ? *Installed() : TheSystemClock(); }
void SetCurrentClock(Clock* clock) { Installed() = clock; }

}  // namespace vux
