/*
 * Tests the store's number-text helpers. ParseNumber accepts a whole text of leading blanks, an
 * optional single minus, digits and at most one point, and reads empty text as zero. It refuses
 * trailing blanks, commas, hex, infinities, NaN and out-of-range values. A locale test shows that
 * the point stays the decimal separator under a comma locale. IsDecimalText only checks which
 * characters are present.
 */
#include "store/numbers.h"

#include <gtest/gtest.h>

#include <clocale>

namespace vux::store {
namespace {

TEST(ParseNumber, WholeTextMustBeANumber) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    const Case cases[] = {
        {"", true, 0},     {"12", true, 12},  {"12.5", true, 12.5}, {"  3.25", true, 3.25},
        {".5", true, 0.5}, {"7.", true, 7},   {"-2", true, -2},     {"12,5", false, 0},
        {"12 ", false, 0}, {"abc", false, 0}, {"   ", false, 0},    {"1.2.3", false, 0},
        {"inf", false, 0}, {"nan", false, 0}, {"0x10", false, 0},   {"1e999", false, 0},
        {"--1", false, 0}, {"-", false, 0},
    };
    for (const Case& c : cases) {
        // Only cases that succeed check the value, so what a refused parse leaves in value is not
        // tested.
        double value = -99;
        EXPECT_EQ(ParseNumber(c.text, value), c.ok) << "'" << c.text << "'";
        if (c.ok) {
            EXPECT_DOUBLE_EQ(value, c.value) << "'" << c.text << "'";
        }
    }
}

TEST(ParseNumber, DecimalPointWhateverTheLocale) {
    // The windowing library switches to the user's locale; some use a comma.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied at once, because a later setlocale call may overwrite the text that the returned
    // pointer refers to.
    std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_NUMERIC, "sl_SI.UTF-8") && !std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
        GTEST_SKIP() << "no locale with a decimal comma installed";
    }
    double value = 0;
    EXPECT_TRUE(ParseNumber("1.5", value));
    EXPECT_DOUBLE_EQ(value, 1.5);
    EXPECT_FALSE(ParseNumber("1,5", value));
    // Restored after EXPECTs, which do not return on failure, so the locale is reset even when a
    // check fails.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(IsDecimalText, DigitsAndPointsOnly) {
    struct Case {
        const char* text;
        bool ok;
    };
    // "1..5" passes here although ParseNumber refuses "1.2.3": only the characters are checked,
    // and empty text is accepted.
    const Case cases[] = {{"", true},    {"123", true},  {"1.5", true}, {"1..5", true},
                          {"-1", false}, {"1,5", false}, {"1 ", false}, {"a", false}};
    for (const Case& c : cases) EXPECT_EQ(IsDecimalText(c.text), c.ok) << "'" << c.text << "'";
}

}  // namespace
}  // namespace vux::store
