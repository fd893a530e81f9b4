// The device's file system mapped under one root folder.
//
// Device paths ("\My documents\vux\glavedok", "/my documents/vux/tisk",
// "/printer_out.txt") are resolved under the root component by component,
// case-insensitively: an existing entry is found whatever its case, a missing
// one keeps the spelling given. A path that would leave the root ("..",
// symbolic links pointing outside) is refused, so nothing is ever read or
// written outside the root.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/status.h"

namespace vux {

class DeviceRoot {
public:
    explicit DeviceRoot(std::filesystem::path root);

    // The root chosen for a program: the --root argument when given, else the
    // environment variable VUX_ROOT, else the user's home folder.
    static DeviceRoot FromArguments(const std::string& rootArgument);

    const std::filesystem::path& root() const { return root_; }

    // Maps a device path to a host path under the root. Both separators are
    // accepted; a leading separator is optional.
    Result<std::filesystem::path> Resolve(std::string_view devicePath) const;

    // Resolve() for callers that only need a path or nothing: an empty path
    // on refusal.
    std::filesystem::path ResolveOrEmpty(std::string_view devicePath) const;

private:
    std::filesystem::path root_;
};

// The process-wide device root used by the programs; tests set their own.
const DeviceRoot& CurrentDeviceRoot();
void SetCurrentDeviceRoot(const DeviceRoot& root);

}  // namespace vux
