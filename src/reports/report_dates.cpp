/*
 * Formats the device clock's current local time as texts for report headers. Each function reads
 * the clock on its own, so the date and the time of one report come from two separate reads.
 */
#include "reports/report_dates.h"

#include <cstdio>

#include "platform/clock.h"

namespace vux::reports {

std::string TodayText() {
    const LocalTime now = CurrentClock().Now();
    char text[32];
    std::snprintf(text, sizeof text, "%2d/%2d/%4d", now.day, now.month, now.year);
    return text;
}

std::string NowText() {
    const LocalTime now = CurrentClock().Now();
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", now.hour, now.minute, now.second);
    return text;
}

std::string DocumentDateToday() {
    const LocalTime now = CurrentClock().Now();
    char text[32];
    // Unpadded, unlike TodayText: the 7th of March 2005 gives 7/3/2005.
    std::snprintf(text, sizeof text, "%d/%d/%d", now.day, now.month, now.year);
    return text;
}

}  // namespace vux::reports
