// Making a complete demo device under a folder: the settings file, every
// table with its index, and the printer definitions and templates.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <ostream>

#include "demo_data.h"
#include "platform/status.h"

namespace vux::vuxdb {

// Writes the device under `root` ("My Documents/vux.ini", "My
// Documents/vux/<table>.dbf" + ".cdx", "My Documents/vux/tisk/..." copied
// from `resources` when that folder exists). Progress lines go to `log`.
// `progress`, when given, hears of every 256th record written and of the
// last: the table's name, the records written and the table's size.
using DemoProgress = std::function<void(const std::string& table, size_t done, size_t total)>;
Status MakeDemoDevice(const std::filesystem::path& root, const DemoSizes& sizes,
                      const std::filesystem::path& resources, std::ostream& log,
                      const DemoProgress& progress = {});

}  // namespace vux::vuxdb
