/*
 * Builds the device paths of tables under the data folder, turns device paths into host paths
 * through the current device root, and fills the first %S of a message.
 */
#include "store/paths.h"

#include "platform/device_root.h"

namespace vux::store {

std::string TablePath(std::string_view table) {
    return std::string(kDataFolder) + "\\" + std::string(table);
}

Result<std::filesystem::path> HostPath(std::string_view devicePath) {
    return CurrentDeviceRoot().Resolve(devicePath);
}

std::string FillPlaceholder(std::string_view text, std::string_view value) {
    std::string out(text);
    // A text without %S comes back unchanged; a second %S is left as it is.
    if (size_t at = out.find("%S"); at != std::string::npos) out.replace(at, 2, value);
    return out;
}

}  // namespace vux::store
