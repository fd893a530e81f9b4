// A table's files as one unit: the .dbf and its companions (.cdx index,
// .fpt or .dbt memo). create and import-csv build a new table beside the
// old one under a temporary name and put it in place only when it is
// complete, so a failure never leaves a half-written table behind.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/status.h"

namespace vuxdb {

// The table file and the companions that exist beside it.
std::vector<std::filesystem::path> TableFiles(const std::filesystem::path& dbf);

// "<folder>/<stem>~<purpose>.dbf": a working name beside `dbf`.
std::filesystem::path WorkingName(const std::filesystem::path& dbf, const std::string& purpose);

// Copies the table file and its companions to the name `to` (a .dbf path).
vux::Status CopyTableFiles(const std::filesystem::path& from, const std::filesystem::path& to);

// Removes the table file and its companions; missing files are no error.
void RemoveTableFiles(const std::filesystem::path& dbf);

// Renames the complete table `from` over `to`: companions first, the table
// file last (each rename is atomic; the old table stays whole until its
// .dbf is replaced), then removes the companions of the old table that the
// new one lacks, and syncs the folder.
vux::Status PutTableInPlace(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace vuxdb
