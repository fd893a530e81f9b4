// The settings file read once into memory and looked up key by key
// (docs/formats/settings.md).
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/status.h"

namespace vux::state {

// Longest piece of a line looked at in one go; a longer line is read as
// several pieces, each treated as a line of its own.
inline constexpr size_t kIniPieceLength = 49;

// A settings file is a few hundred bytes; anything this large is not one.
inline constexpr uintmax_t kIniMaxBytes = 1 << 20;

class IniFile {
  public:
    // The whole file. NotFound when it does not exist; InvalidArgument when
    // it is not a regular file or is larger than kIniMaxBytes (checked
    // before anything is read, so a FIFO or a device never blocks the start);
    // IoError when it cannot be read.
    static Result<IniFile> Read(const std::filesystem::path& file);
    // The same rules on bytes already in memory.
    static IniFile FromBytes(std::string bytes);

    enum class Lookup { Found, Absent, NoEquals };
    // Finds the first piece whose first characters are exactly `key`
    // (case-sensitive, so a longer key that starts with `key` also matches)
    // and sets `value` to the 8-bit text after its first "=" up to the next
    // "=", the line end or the end of the piece. A CR before the line end is
    // not part of the value. NoEquals: the first matching piece has no "=".
    Lookup Find(std::string_view key, std::string& value) const;

  private:
    std::string bytes_;
};

}  // namespace vux::state
