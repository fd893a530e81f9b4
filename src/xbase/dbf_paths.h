// xbase internal: only the engine and its tests include this header (docs/xbase.md).
// Finding a table file and its companions on a case-sensitive file system.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace vux::xbase {

// The table file for `path`, given with or without ".dbf": the path itself
// when it names a file, else <path>.dbf, else a file in the same folder whose
// name matches <name>.dbf ignoring case. nullopt when none exists.
std::optional<std::filesystem::path> FindTableFile(const std::filesystem::path& path);

// The file beside `tableFile` with the same stem and extension `extension`
// (".cdx", ".fpt", ".dbt"), the exact spelling preferred, else any case.
std::optional<std::filesystem::path> FindCompanion(const std::filesystem::path& tableFile,
                                                   std::string_view extension);

// The path a new table is created at: `path` with ".dbf" added unless it ends
// in ".dbf" (any case).
std::filesystem::path TableFileForCreate(const std::filesystem::path& path);

}  // namespace vux::xbase
