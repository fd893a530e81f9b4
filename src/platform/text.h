// Small helpers on texts as bytes: table fields padded with blanks, and
// names compared without regard to case.
#pragma once

#include <string>
#include <string_view>

namespace vux::text {

// Without trailing blanks (' ', the padding of table fields).
std::string_view TrimRight(std::string_view text);
// Without leading and trailing blanks.
std::string_view Trim(std::string_view text);
// ASCII letters in upper case; every other byte as it is, whatever the
// process locale (code page letters and UTF-8 are never changed).
std::string Upper(std::string_view text);

}  // namespace vux::text
