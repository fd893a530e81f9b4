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

// What the new table's memo file is to the old table's.
enum class NewMemo {
    Extends,   // the old memo's blocks and more (an import): the old table reads it
    Replaces,  // a memo of its own (create): only the new table may read it
};

// Renames the complete table `from` over `to`. Each rename is atomic, and
// the order leaves every mix a crash can leave readable and never trusts an
// index beside a table it was not built for: the old index is marked "not
// stored" first, then come the memo files the old table can live with, the
// table file, the other memo files and the new index last; the old
// companions the new table lacks are removed. The folder is synced between
// the steps that depend on each other.
vux::Status PutTableInPlace(const std::filesystem::path& from, const std::filesystem::path& to,
                            NewMemo memo);

}  // namespace vuxdb
