// The print date and time of the reports, from the device clock.
#pragma once

#include <string>

namespace vux::reports {

// " 7/ 3/2005": day and month right-aligned in two characters, the year in four.
std::string TodayText();
// "09:05:07".
std::string NowText();
// "7/3/2005": today as the document headers write DAT_VNOS.
std::string DocumentDateToday();

}  // namespace vux::reports
