// xbase internal: only the engine and its tests include this header (docs/xbase.md).
// Number rules of the expression language: rounding, STR() formatting, VAL()
// reading. Independent of the program's locale (always a decimal point).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vux::xbase::detail {

// Rounds half away from zero to `decimals` places (negative: tens, hundreds...),
// treating a value within rounding noise of a half as the half (2.675 -> 2.68).
double RoundHalfAway(double value, int decimals);

// STR(value, width, decimals): right-aligned in exactly `width` bytes. When it
// does not fit, decimals are dropped first; when the integer part does not
// fit either (or the value is not finite), the result is `width` asterisks.
// With `zeros` the padding is zeros after the sign (STRZERO). Writes into
// `out`, reusing its buffer.
void FormatNumber(double value, int width, int decimals, bool zeros, std::string& out);

// VAL(text): leading blanks, an optional sign, digits and one decimal point;
// reading stops at the first other byte; 0 when there is no number.
double ParseLeadingNumber(std::string_view text);

// A double as an integer within [low, high]; NaN gives 0.
int64_t ClampToInteger(double value, int64_t low, int64_t high);

}  // namespace vux::xbase::detail
