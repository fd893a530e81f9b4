// Making a complete demo device under a folder: the settings file, every
// table with its index, and the printer definitions and templates.
#pragma once

#include <filesystem>
#include <ostream>

#include "demo_data.h"
#include "platform/status.h"

namespace vux::vuxdb {

// Writes the device under `root` ("My Documents/vux.ini", "My
// Documents/vux/<table>.dbf" + ".cdx", "My Documents/vux/tisk/..." copied
// from `resources` when that folder exists). Progress lines go to `log`.
Status MakeDemoDevice(const std::filesystem::path& root, const DemoSizes& sizes,
                      const std::filesystem::path& resources, std::ostream& log);

}  // namespace vux::vuxdb
