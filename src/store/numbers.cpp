#include "store/numbers.h"

#include <charconv>
#include <cmath>

namespace vux::store {

// from_chars rather than strtod: the windowing library switches the C locale
// to the user's, where the decimal point may be a comma.
bool ParseNumber(std::string_view text, double& number) {
    number = 0;
    if (text.empty()) return true;
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i == text.size() || text[i] == '+' || text[i] == '-') return false;
    double value = 0;
    auto [end, ec] = std::from_chars(text.data() + i, text.data() + text.size(), value,
                                     std::chars_format::general);
    // Infinity and NaN are not numbers a user can mean.
    if (ec != std::errc() || !std::isfinite(value)) return false;
    if (end != text.data() + text.size()) return false;
    number = negative ? -value : value;
    return true;
}

bool IsDecimalText(std::string_view text) {
    for (char c : text) {
        if (!(c >= '0' && c <= '9') && c != '.') return false;
    }
    return true;
}

}  // namespace vux::store
