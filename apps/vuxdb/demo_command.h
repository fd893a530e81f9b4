// vuxdb demo DIR [--articles N] [--customers N] [--promotions N]
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace vux::vuxdb {

// `args` are the words after "demo". Exit codes: 0 made, 64 usage, 2 the
// device could not be written.
int RunDemoCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

extern const char* const kDemoUsage;

}  // namespace vux::vuxdb
