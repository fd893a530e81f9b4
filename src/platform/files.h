// Small file operations on host paths (resolve device paths with DeviceRoot
// first). Each reports failure as a Status; none throws.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/status.h"

namespace vux::files {

bool Exists(const std::filesystem::path& path);
bool IsFolder(const std::filesystem::path& path);
Status CreateFolder(const std::filesystem::path& path);  // ok when it already exists
Status Copy(const std::filesystem::path& from, const std::filesystem::path& to);  // overwrites
Status Remove(const std::filesystem::path& path);  // ok when it does not exist

// Reads a whole file; fails when it is larger than `maxBytes`.
Result<std::string> ReadAll(const std::filesystem::path& path,
                            size_t maxBytes = 64u * 1024 * 1024);
// Writes a whole file and syncs it to disk.
Status WriteAll(const std::filesystem::path& path, const std::string& bytes);

// A small file that a crash must leave whole or not there, old or new (an
// intent record): written under a working name beside it, synced, renamed
// over `path`, and the folder synced.
Status StoreWhole(const std::filesystem::path& path, const std::string& bytes);
// Removes `path` (ok when it does not exist) and syncs its folder, so that
// the removal survives a power cut.
Status RemoveDurably(const std::filesystem::path& path);

// Entries of `folder` whose names match `pattern` ('*' and '?', ASCII case
// ignored), sorted by name.
std::vector<std::filesystem::path> Find(const std::filesystem::path& folder,
                                        const std::string& pattern);
bool MatchesPattern(const std::string& name, const std::string& pattern);

}  // namespace vux::files
