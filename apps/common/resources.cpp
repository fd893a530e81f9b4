/*
 * Builds an ordered list of folders where a resource may lie and returns the first one that
 * exists. The executable's own folder comes first when /proc/self/exe can be read. The compiled-in
 * install path comes next, and the source folder is added only when VUX_SOURCE_RESOURCES is
 * defined.
 */
#include "resources.h"

#include <system_error>

namespace fs = std::filesystem;

namespace vux::cli {

std::vector<fs::path> ResourceCandidates(const std::string& sub) {
    std::vector<fs::path> candidates;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) candidates.push_back((exe.parent_path() / VUX_BIN_TO_RESOURCES / sub).lexically_normal());
    candidates.push_back(fs::path(VUX_INSTALLED_RESOURCES) / sub);
#ifdef VUX_SOURCE_RESOURCES
    candidates.push_back(fs::path(VUX_SOURCE_RESOURCES) / sub);
#endif
    return candidates;
}

fs::path FindResources(const std::string& sub) {
    for (const fs::path& p : ResourceCandidates(sub)) {
        std::error_code ec;
        // An error such as missing permission counts as not a folder, and the search goes on to
        // the next candidate.
        if (fs::is_directory(p, ec)) return p;
    }
    return {};
}

}  // namespace vux::cli
