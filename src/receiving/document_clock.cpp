/*
 * Builds document date and time texts from one current clock reading each, joining unpadded
 * decimal numbers with "/" and ":".
 */
#include "receiving/document_clock.h"

#include "platform/clock.h"

namespace vux::receiving {

std::string DocumentDateNow() {
    const LocalTime now = CurrentClock().Now();
    return std::to_string(now.day) + "/" + std::to_string(now.month) + "/" +
           std::to_string(now.year);
}

std::string DocumentTimeNow() {
    const LocalTime now = CurrentClock().Now();
    return std::to_string(now.hour) + ":" + std::to_string(now.minute);
}

}  // namespace vux::receiving
