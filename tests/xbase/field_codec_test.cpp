// Number formatting and lenient reading, dates and Julian days.
#include "xbase/field_codec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace vux::xbase {
namespace {

// Each case is a value, a field width and a decimal count. The expected text fills exactly the
// width, right-aligned, or is nullptr when the rounded value cannot fit. For example, 99.995 at
// two decimals rounds to "100.00", which is six characters: it fits width 6 and fails width 5.
TEST(FieldCodecTest, FormatsNumbersAsStored) {
    struct Case {
        double value;
        int width, decimals;
        const char* expected;  // nullptr: too wide, an error
    } cases[] = {
        {0, 10, 2, "      0.00"},
        {12.5, 10, 3, "    12.500"},
        {-1.5, 5, 2, "-1.50"},
        {2.675, 10, 2, "      2.68"},  // half away from zero on the decimal value
        {1.005, 6, 2, "  1.01"},
        {-2.675, 10, 2, "     -2.68"},
        {0.125, 5, 2, " 0.13"},
        {0.5, 3, 0, "  1"},
        {-0.5, 3, 0, " -1"},
        {2.5, 1, 0, "3"},
        {-0.004, 6, 2, "  0.00"},  // no "-0.00"
        {99.995, 6, 2, "100.00"},  // carry into a new digit
        {99.995, 5, 2, nullptr},
        {123.45, 5, 2, nullptr},  // never silently drops decimals
        {12345, 4, 0, nullptr},
        {-999, 3, 0, nullptr},
        {0.5, 3, 2, ".50"},  // tight field: leading zero dropped
        {1234567.891, 10, 2, "1234567.89"},
        {0.1 + 0.2, 10, 2, "      0.30"},
        {1e15, 20, 0, "    1000000000000000"},
        {123456789012345678.0, 20, 0, "  123456789012346000"},  // 15 digits are all a double holds
        {7, 3, 0, "  7"},
        {0.0001, 5, 2, " 0.00"},
        {0.005, 4, 2, "0.01"},
    };
    for (const Case& c : cases) {
        auto text = FormatNumber(c.value, c.width, c.decimals);
        if (c.expected == nullptr) {
            // The stream prints any text that was wrongly produced, so an overflow that slipped
            // through shows what came out.
            EXPECT_FALSE(text.ok()) << c.value << " in " << c.width << "." << c.decimals
                                    << " gave '" << (text.ok() ? *text : "") << "'";
            if (!text.ok()) {
                // A value too wide for its field must be reported as an invalid argument, not as
                // some other kind of error.
                EXPECT_TRUE(text.status().IsInvalidArgument());
            }
        } else {
            ASSERT_TRUE(text.ok()) << c.value << ": " << text.status().message();
            EXPECT_EQ(*text, c.expected) << c.value << " in " << c.width << "." << c.decimals;
        }
    }
    // NaN and infinity have no digits to write, so they are refused even when there is plenty of
    // width.
    EXPECT_FALSE(FormatNumber(std::nan(""), 10, 2).ok());
    EXPECT_FALSE(FormatNumber(INFINITY, 10, 2).ok());
}

// With room for every digit nothing is rounded: the digits stored are the
// 15 significant digits of printf's "%.14e", for numbers read from short
// decimal texts and for doubles of every precision alike.
TEST(FieldCodecTest, StoresTheFifteenSignificantDigitsOfTheValue) {
    // A fixed seed makes the 6000 values the same on every run.
    std::mt19937_64 rng(18);
    std::vector<double> values;
    for (int i = 0; i < 3000; ++i) {
        const double tens[] = {1, 10, 100, 1000, 1e4, 1e5, 1e6};
        // An integer below 1e9 divided by a power of ten up to 1e6, like a value typed with up to
        // six decimals.
        values.push_back(double(rng() % 1000000000) / tens[rng() % 7]);           // a typed decimal
        // The top 53 bits of a random word, scaled by a power of two from 2^-70 to 2^19, so every
        // bit of the mantissa can be set. Both kinds of value are never negative, so sci[0] is
        // always a digit.
        values.push_back(std::ldexp(double(rng() >> 11), int(rng() % 90) - 70));  // any bits
    }
    for (double v : values) {
        char sci[40];
        std::snprintf(sci, sizeof sci, "%.14e", v);
        const int exponent = std::atoi(std::strchr(sci, 'e') + 1);
        // Values outside this range are skipped, because their fifteenth significant digit would
        // need negative decimals or more than 19 of them.
        if (exponent > 14 || exponent < -5) continue;
        // With 14 - exponent decimals the last decimal printed is the fifteenth significant digit.
        // For example, 123.456 has exponent 2, so it is printed with 12 decimals.
        auto text = FormatNumber(v, 40, 14 - exponent);
        ASSERT_TRUE(text.ok()) << sci;
        std::string digits;
        for (char c : *text)
            if (c >= '0' && c <= '9' && (!digits.empty() || c != '0')) digits.push_back(c);
        std::string want = std::string(1, sci[0]) + std::string(sci + 2, 14);
        // Zero has no nonzero digit, so nothing is collected for it.
        if (v == 0) want.clear();
        EXPECT_EQ(digits, want) << sci << " gave '" << *text << "'";
    }
}

// ParseNumber reads a leading number after blanks and ignores whatever follows. Text with no
// number, including "nan" and "inf", yields 0 rather than an error.
TEST(FieldCodecTest, ReadsNumbersLikeVal) {
    struct Case {
        const char* text;
        double expected;
    } cases[] = {
        {"      12.50", 12.5},
        {"0   .", 0},
        {"          ", 0},
        {"", 0},
        {"-3.25", -3.25},
        {" +7", 7},
        {".5", 0.5},
        {"5.", 5},
        {"12abc", 12},
        {"1.2.3", 1.2},
        {"1E3", 1000},
        {"2e", 2},
        {"-", 0},
        {".", 0},
        {"nan", 0},
        {"inf", 0},
        {"  -0.001", -0.001},
        {"***", 0},
    };
    // EXPECT_DOUBLE_EQ allows a few units of last-place error, so values such as 1.2 and -0.001
    // compare despite binary rounding.
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(ParseNumber(c.text), c.expected) << c.text;
}

TEST(FieldCodecTest, DatesAndJulianDays) {
    EXPECT_EQ(JulianDay(Date{2000, 1, 1}), 2451545);
    EXPECT_EQ(JulianDay(Date{1995, 1, 31}), 2449749);
    // Each day number must survive the round trip through a Date, from day 0 to far in the future.
    for (int64_t jd : {0, 1721426, 2299160, 2451545, 2460000, 5373484}) {
        EXPECT_EQ(JulianDay(DateFromJulianDay(jd)), jd);
    }
    EXPECT_EQ(ParseDate("20240229"), (Date{2024, 2, 29}));
    // These are rejected: February 29 of a non-leap year, blanks, seven characters, month 13,
    // separators and all zeros.
    for (const char* bad : {"20230229", "        ", "2024013", "20241301", "2024-1-1", "00000000"})
        EXPECT_FALSE(ParseDate(bad).has_value()) << bad;
    EXPECT_EQ(FormatDate(Date{2024, 3, 5}), "20240305");
    // An impossible date is written as eight blanks rather than as invalid digits.
    EXPECT_EQ(FormatDate(Date{2024, 2, 30}), "        ");
}

}  // namespace
}  // namespace vux::xbase
