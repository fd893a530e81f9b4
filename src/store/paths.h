// Device paths of the data folder, its tables and the transfer lock file.
// Tables are named by path without extension; the engine adds ".DBF".
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/status.h"

namespace vux::store {

inline constexpr const char* kDataFolder = "\\My documents\\vux";
inline constexpr const char* kTransferFolder = "\\My documents\\vux\\prenos";
inline constexpr const char* kTransferLockFile = "\\My documents\\vux\\vux.rdy";

// "\My documents\vux\<table>".
std::string TablePath(std::string_view table);

// The host path of a device path under the current device root.
Result<std::filesystem::path> HostPath(std::string_view devicePath);

// Replaces the first "%S" of `text` by `value`.
std::string FillPlaceholder(std::string_view text, std::string_view value);

}  // namespace vux::store
