// Reading one key from the settings file (docs/formats/settings.md).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vux::shell {

// Longest piece of a line looked at in one go; a longer line is read as
// several pieces, each treated as a line of its own.
inline constexpr size_t kIniPieceLength = 49;

// Finds the first line (piece) of `file` whose first characters are exactly
// `key` (case-sensitive, so a longer key that starts with `key` also matches)
// and sets `value` to the 8-bit text after its first "=" up to the next "=",
// the line end or the end of the piece. Returns false when the file or the
// key is missing; a matching line without "=" shows "Napaka v datoteki" and
// also returns false. A CR before the line end is not part of the value.
bool ReadIniValue(const std::filesystem::path& file, std::string_view key, std::string& value);

}  // namespace vux::shell
