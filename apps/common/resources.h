// Where the programs' read-only resources are (demo printer definitions,
// templates, the help file): installed under "<prefix>/share/vux", or the
// source tree's resources/ folder for a program run from its build folder.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vux::cli {

// The places looked at for `sub` (for example "demo"), first match wins:
//   1. beside the executable: "<bin>/../share/vux/<sub>", so an installed
//      or merely unpacked program finds its own files wherever it lies;
//   2. the install prefix the program was built for;
//   3. the source tree's "resources/<sub>", in builds that allow it.
std::vector<std::filesystem::path> ResourceCandidates(const std::string& sub);

// The first candidate that is a folder, or an empty path.
std::filesystem::path FindResources(const std::string& sub);

}  // namespace vux::cli
