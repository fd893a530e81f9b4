#include "xbase/field_codec.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace vux::xbase {

namespace {

// The 15 significant digits printf's "%.14e" gives for `a` (finite, not
// negative), and the decimal exponent of the first. When the shortest text
// that reads back as `a` has 15 digits or fewer, those are the digits: a
// normal double lies closer to it than half a unit of the 15th digit. That
// text is much cheaper to make than one rounded to a precision, and it is
// what numbers typed or read from text have.
void SignificantDigits(double a, std::string& digits, int& exponent) {
    char text[48];
    auto scan = [&](const char* end) {
        digits.clear();
        const char* p = text;
        for (; p < end && *p != 'e'; ++p)
            if (*p != '.') digits.push_back(*p);
        bool negative = false;
        exponent = 0;
        if (p < end) ++p;  // 'e'
        if (p < end && (*p == '-' || *p == '+')) negative = *p++ == '-';
        for (; p < end; ++p) exponent = exponent * 10 + (*p - '0');
        if (negative) exponent = -exponent;
    };
    if (a == 0 || a >= std::numeric_limits<double>::min()) {
        auto done = std::to_chars(text, text + sizeof text, a, std::chars_format::scientific);
        scan(done.ptr);
        if (digits.size() <= 15) {
            digits.resize(15, '0');
            return;
        }
    }
    auto done = std::to_chars(text, text + sizeof text, a, std::chars_format::scientific, 14);
    scan(done.ptr);
}

// The parts of `a` (finite, not negative) when it is a whole number of
// units of the last decimal below 10^15 units, as numbers typed or read as
// text are: n / 10^decimals reads back as `a`, so n's digits are the 15
// significant digits "%.14e" gives (see SignificantDigits) and nothing is
// rounded. False otherwise.
bool WholeUnits(double a, int decimals, std::string& intPart, std::string& fracPart) {
    static constexpr double kTens[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (decimals > 15) return false;
    const double unit = kTens[decimals];
    const double scaled = a * unit;
    if (!(scaled < 1e15)) return false;
    const uint64_t n = static_cast<uint64_t>(std::llround(scaled));
    if (static_cast<double>(n) / unit != a) return false;
    char text[24];
    char* end = std::to_chars(text, text + sizeof text, n).ptr;
    const size_t length = static_cast<size_t>(end - text);
    const size_t d = static_cast<size_t>(decimals);
    if (length <= d) {
        intPart = "0";
        fracPart.assign(d - length, '0');
        fracPart.append(text, length);
    } else {
        intPart.assign(text, length - d);
        fracPart.assign(text + length - d, d);
    }
    return true;
}

void RoundedParts(double a, int decimals, std::string& intPart, std::string& fracPart);

}  // namespace

Result<std::string> FormatNumber(double value, int width, int decimals) {
    if (width <= 0 || decimals < 0 || decimals > width)
        return Status::InvalidArgument("bad numeric field size " + std::to_string(width) + "." +
                                       std::to_string(decimals));
    if (!std::isfinite(value)) return Status::InvalidArgument("value is not a finite number");

    std::string intPart, fracPart;
    if (!WholeUnits(std::fabs(value), decimals, intPart, fracPart))
        RoundedParts(std::fabs(value), decimals, intPart, fracPart);
    bool isZero = intPart.find_first_not_of('0') == std::string::npos &&
                  fracPart.find_first_not_of('0') == std::string::npos;
    std::string sign = (value < 0 && !isZero) ? "-" : "";
    std::string text = sign + intPart + (decimals > 0 ? "." + fracPart : "");
    if (static_cast<int>(text.size()) > width && intPart == "0" && decimals > 0)
        text = sign + "." + fracPart;  // tight fields drop the leading zero, as xBase tools do
    if (static_cast<int>(text.size()) > width) {
        return Status::InvalidArgument("value " + sign + intPart +
                                       (decimals > 0 ? "." + fracPart : "") +
                                       " does not fit a numeric field of width " +
                                       std::to_string(width) + "." + std::to_string(decimals));
    }
    return std::string(static_cast<size_t>(width) - text.size(), ' ') + text;
}

namespace {

// `a` (finite, not negative) as the integer and decimal digits of a field
// with `decimals` decimals: its 15 significant digits are all a double
// holds, and rounding is done on them in decimal, so that the stored text
// matches what the user saw.
void RoundedParts(double a, int decimals, std::string& intPart, std::string& fracPart) {
    std::string digits;
    int exponent = 0;
    SignificantDigits(a, digits, exponent);
    if (digits[0] == '0') exponent = 0;  // the value is zero

    // keep = digits before the rounding position
    long keep = static_cast<long>(exponent) + 1 + decimals;
    if (keep < 0) {
        digits = "0";
        exponent = 0;
        keep = 1 + decimals;
    } else if (keep < static_cast<long>(digits.size())) {
        bool up = digits[static_cast<size_t>(keep)] >= '5';
        digits.resize(static_cast<size_t>(keep));
        if (up) {
            long i = keep - 1;
            for (; i >= 0; --i) {
                if (digits[static_cast<size_t>(i)] == '9') {
                    digits[static_cast<size_t>(i)] = '0';
                } else {
                    ++digits[static_cast<size_t>(i)];
                    break;
                }
            }
            if (i < 0) {
                digits.insert(digits.begin(), '1');
                ++exponent;
                ++keep;
            }
        }
    }
    if (static_cast<long>(digits.size()) < keep)
        digits.append(static_cast<size_t>(keep) - digits.size(), '0');

    // digits now holds the value * 10^decimals, with exponent+1 integer digits
    long intDigits = static_cast<long>(exponent) + 1;
    if (intDigits <= 0) {
        intPart = "0";
        fracPart.assign(static_cast<size_t>(-intDigits), '0');
        fracPart += digits;
    } else {
        intPart = digits.substr(0, static_cast<size_t>(intDigits));
        fracPart = digits.substr(static_cast<size_t>(intDigits));
    }
    fracPart.resize(static_cast<size_t>(decimals), '0');
}

}  // namespace

double ParseNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    size_t start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    }
    size_t mantissaEnd = i;
    if (mantissaEnd == start || (mantissaEnd == start + 1 && text[start] == '.')) return 0.0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '-' || text[j] == '+')) ++j;
        if (j < text.size() && text[j] >= '0' && text[j] <= '9') {
            while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
            i = j;
        }
    }
    double value = 0;
    auto result = std::from_chars(text.data() + start, text.data() + i, value);
    if (result.ec == std::errc::result_out_of_range)
        value = HUGE_VAL;
    else if (result.ec != std::errc())
        value = 0;
    return negative ? -value : value;
}

static bool IsLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

bool IsValidDate(const Date& d) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (d.year < 1 || d.year > 9999 || d.month < 1 || d.month > 12 || d.day < 1) return false;
    int days = kDays[d.month - 1] + (d.month == 2 && IsLeap(d.year) ? 1 : 0);
    return d.day <= days;
}

std::optional<Date> ParseDate(std::string_view text) {
    if (text.size() != 8) return std::nullopt;
    int parts[3] = {0, 0, 0};
    const int lengths[3] = {4, 2, 2};
    size_t pos = 0;
    for (int k = 0; k < 3; ++k) {
        for (int n = 0; n < lengths[k]; ++n, ++pos) {
            char c = text[pos];
            if (c < '0' || c > '9') return std::nullopt;
            parts[k] = parts[k] * 10 + (c - '0');
        }
    }
    Date d{parts[0], parts[1], parts[2]};
    if (!IsValidDate(d)) return std::nullopt;
    return d;
}

std::string FormatDate(const Date& d) {
    if (!IsValidDate(d)) return std::string(8, ' ');
    // Room for any three ints, so the size never depends on the check above.
    char buf[3 * 12];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", d.year, d.month, d.day);
    return buf;
}

// Days since 1970-01-01 of a proleptic Gregorian date (civil-from-days algorithm).
static int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

static constexpr int64_t kJulianDayOf1970 = 2440588;

int64_t JulianDay(const Date& date) {
    return DaysFromCivil(date.year, static_cast<unsigned>(date.month),
                         static_cast<unsigned>(date.day)) +
           kJulianDayOf1970;
}

Date DateFromJulianDay(int64_t julianDay) {
    int64_t z = julianDay - kJulianDayOf1970 + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return Date{static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

std::optional<bool> ParseLogical(char c) {
    switch (c) {
        case 'T':
        case 't':
        case 'Y':
        case 'y':
            return true;
        case 'F':
        case 'f':
        case 'N':
        case 'n':
            return false;
        default:
            return std::nullopt;
    }
}

uint32_t LoadLe32(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return uint32_t(u[0]) | uint32_t(u[1]) << 8 | uint32_t(u[2]) << 16 | uint32_t(u[3]) << 24;
}

int64_t LoadLe64(const char* p) {
    uint64_t lo = LoadLe32(p), hi = LoadLe32(p + 4);
    return static_cast<int64_t>(lo | hi << 32);
}

uint32_t LoadBe32(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return uint32_t(u[3]) | uint32_t(u[2]) << 8 | uint32_t(u[1]) << 16 | uint32_t(u[0]) << 24;
}

void StoreLe16(char* p, uint16_t v) {
    p[0] = static_cast<char>(v & 0xFF);
    p[1] = static_cast<char>(v >> 8);
}

void StoreLe32(char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

void StoreLe64(char* p, int64_t v) {
    auto u = static_cast<uint64_t>(v);
    for (int i = 0; i < 8; ++i) p[i] = static_cast<char>((u >> (8 * i)) & 0xFF);
}

void StoreBe32(char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[3 - i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace vux::xbase
