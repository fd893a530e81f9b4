// Dates and times of documents as the device writes them, from the device
// clock: "5/3/2002" (day/month/year) and "9:5" (hour:minute), no leading zeros.
#pragma once

#include <string>

namespace vux::receiving {

std::string DocumentDateNow();
std::string DocumentTimeNow();

}  // namespace vux::receiving
