// Dates and times of documents as the device writes them: "5/3/2002" and
// "9:5" (no leading zeros), from the device clock.
#pragma once

#include <string>

namespace vux::sales {

std::string DocumentDateNow();
std::string DocumentTimeNow();

}  // namespace vux::sales
