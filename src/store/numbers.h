// Checks of numbers typed by the user: digits and a decimal point only.
#pragma once

#include <string_view>

namespace vux::store {

// True when the whole text is a decimal number (leading blanks allowed, no
// trailing characters); an empty text gives 0 and true. A decimal comma or
// a trailing blank gives false.
bool ParseNumber(std::string_view text, double& number);

// True when every character is a digit or "."; empty gives true.
bool IsDecimalText(std::string_view text);

}  // namespace vux::store
