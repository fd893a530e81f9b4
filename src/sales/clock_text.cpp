/*
 * Formats the device clock's local time as day/month/year and hour:minute through std::to_string,
 * so no field gets leading zeros.
 */
#include "sales/clock_text.h"

#include "platform/clock.h"

namespace vux::sales {

std::string DocumentDateNow() {
    LocalTime t = CurrentClock().Now();
    return std::to_string(t.day) + "/" + std::to_string(t.month) + "/" + std::to_string(t.year);
}

std::string DocumentTimeNow() {
    LocalTime t = CurrentClock().Now();
    return std::to_string(t.hour) + ":" + std::to_string(t.minute);
}

}  // namespace vux::sales
