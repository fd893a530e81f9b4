// xbase internal: only the engine and its tests include this header (docs/xbase.md).
// Long field names of tables bound to a database container (.DBC): the DBF
// keeps names cut to 10 characters while index expressions use the long
// ones (docs/formats/cdx.md, "Long field names").
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/status.h"

namespace vux::xbase {

// The long names of the table's fields in field order, read from the
// container named in the table header's back-link; empty when the table is
// free (no back-link). An unreadable container is an error.
Result<std::vector<std::string>> LongFieldNames(const std::filesystem::path& tableFile);

}  // namespace vux::xbase
