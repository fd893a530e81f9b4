/*
 * Number rules of the expression language, all independent of the locale because they use to_chars
 * and from_chars. RoundScaled detects halves with a tolerance, and RoundHalfAway scales by a power
 * of ten around it. FormatNumber calls RoundHalfAway once for each candidate count of decimals.
 * ParseLeadingNumber and ClampToInteger read and bound values on their own.
 */
#include "xbase/expr_numeric.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>

namespace vux::xbase::detail {

namespace {
// A fraction within tolerance of 0.5 counts as an exact half and moves away from zero. The
// tolerance is at least 1e-9 and grows with magnitude. Example: 2.675 * 100 gives
// 267.49999999999997, which differs from the half by about 3e-14, so the result is 268.
double RoundScaled(double scaled) {
    double whole = std::trunc(scaled);
    double fraction = std::fabs(scaled - whole);
    double tolerance = std::max(1e-9, std::fabs(scaled) * 4 * DBL_EPSILON);
    if (std::fabs(fraction - 0.5) <= tolerance) return whole + (scaled < 0 ? -1.0 : 1.0);
    return std::round(scaled);
}

constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8, 1e9,
                                   1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
}  // namespace

double RoundHalfAway(double value, int decimals) {
    if (!std::isfinite(value)) return value;
    // The clamp keeps the index inside the 19-entry table.
    decimals = std::clamp(decimals, -18, 18);
    double power = kPowersOfTen[std::abs(decimals)];
    if (decimals >= 0) {
        double scaled = value * power;
        // Above 2^53 every double is already whole, so scaling back down would only add error.
        if (!std::isfinite(scaled) || std::fabs(scaled) >= 1e17) return value;  // no fraction left
        return RoundScaled(scaled) / power;
    }
    // For RoundHalfAway(1250, -2), 12.5 rounds to 13 and the result is 1300.
    return RoundScaled(value / power) * power;
}

// Tries places from decimals down to 0, and the first text that fits wins. For 123.456 with width
// 5 and decimals 2: "123.46" is too long, so "123.5" is used. With width 2 nothing fits and the
// result is "**".
void FormatNumber(double value, int width, int decimals, bool zeros, std::string& out) {
    out.clear();
    if (width < 1) return;
    decimals = std::clamp(decimals, 0, 18);
    if (std::isfinite(value)) {
        // This is room for a fixed-format double near the top of its range, about 309 digits, plus
        // 18 decimals and a sign.
        char text[400];
        for (int places = decimals; places >= 0; --places) {
            double rounded = RoundHalfAway(value, places);
            if (rounded == 0) rounded = 0;  // no "-0"
            auto [end, error] =
                std::to_chars(text, text + sizeof text, rounded, std::chars_format::fixed, places);
            size_t length = static_cast<size_t>(end - text);
            if (error != std::errc() || length > static_cast<size_t>(width)) continue;
            size_t pad = width - length;
            bool negative = text[0] == '-';
            if (!zeros) {
                out.append(pad, ' ').append(text, length);
            } else {
                if (negative) out.push_back('-');
                // With zeros the sign comes before the padding: -5 with width 4 gives "-005".
                out.append(pad, '0').append(text + (negative ? 1 : 0), length - (negative ? 1 : 0));
            }
            return;
        }
    }
    out.assign(width, '*');
}

// " -12.5abc" gives -12.5 and "abc" gives 0. ".5" is rebuilt as "0.5".
double ParseLeadingNumber(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size() && text[pos] == ' ') ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) {
        negative = text[pos] == '-';
        ++pos;
    }
    size_t start = pos;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') ++pos;
    size_t intEnd = pos;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') ++pos;
    }
    // from_chars wants at least one digit and no lone '.'.
    std::string digits(text.substr(start, intEnd - start));
    if (digits.empty()) digits = "0";
    // The fraction is added only when a digit follows the dot, so "5." is read as "5".
    if (pos > intEnd + 1) digits.append(text.substr(intEnd, pos - intEnd));
    double value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    (void)end;
    if (error == std::errc::result_out_of_range) value = HUGE_VAL;
    return negative ? -value : value;
}

// Truncates toward zero inside the bounds, so -3.9 gives -3. Infinities hit the matching bound.
int64_t ClampToInteger(double value, int64_t low, int64_t high) {
    if (std::isnan(value)) return 0;
    if (value <= static_cast<double>(low)) return low;
    if (value >= static_cast<double>(high)) return high;
    return static_cast<int64_t>(value);
}

}  // namespace vux::xbase::detail
