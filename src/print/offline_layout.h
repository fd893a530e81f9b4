// Laying out a printout without a device: a printer definition, the five
// template files and a file of values in, the exact bytes a print job would
// send out. Used by the vuxprint tool and by tests of the templates.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/status.h"

namespace vux::print {

struct OfflineLayoutRequest {
    std::filesystem::path printer;
    std::filesystem::path header, continuation, labels, row, footer;
    std::filesystem::path values;
    int rows = 0;
};

// The bytes of the printout (the definition's `init` first). A failure
// carries the messages the job showed.
Result<std::string> LayOutOffline(const OfflineLayoutRequest& request);

// Reads "name=value" lines in order (names lower-cased, a carriage return
// before the line feed dropped, empty lines skipped) into calls of `add`.
Status ReadValuesFile(std::string_view bytes,
                      const std::function<void(std::string, std::string)>& add);

// The printout for a reader: control bytes named (<ESC>, <NUL>, <CR>, ...),
// a line break after every line feed and a marked end of every page; other
// bytes as text in the device code page.
std::string ShowReadable(std::string_view bytes);

}  // namespace vux::print
