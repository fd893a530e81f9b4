/*
 * Tests the value helpers: day-number conversion in both directions, rejection of impossible
 * dates, the eight-digit DTOS form, text comparison rules that ignore trailing blanks, and how
 * Value setters and equality treat type and content.
 */
#include "xbase/value.h"

#include <gtest/gtest.h>

namespace vux::xbase {
namespace {

// Each row is checked in both directions, so JulianDay and ToCivil must agree. The rows span year
// 1 to 9999; for example, 2000-01-01 is 2451545.
TEST(JulianDayTest, KnownDaysAndRoundTrip) {
    struct Case {
        int y, m, d;
        int32_t jd;
    } cases[] = {
        {2000, 1, 1, 2451545},   {1961, 5, 23, 2437443}, {1995, 1, 31, 2449749},
        {1900, 3, 1, 2415080},   {2024, 2, 29, 2460370}, {1, 1, 1, 1721426},
        {9999, 12, 31, 5373484},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.y << "-" << c.m << "-" << c.d);
        EXPECT_EQ(JulianDay(c.y, c.m, c.d), c.jd);
        auto civil = ToCivil(c.jd);
        ASSERT_TRUE(civil.has_value());
        EXPECT_EQ(civil->year, c.y);
        EXPECT_EQ(civil->month, c.m);
        EXPECT_EQ(civil->day, c.d);
    }
}

TEST(JulianDayTest, ImpossibleDatesAreEmpty) {
    // 1900 is divisible by 100 but not by 400, so it has no February 29. Years 0 and 10000 fall
    // outside the range covered above.
    int bad[][3] = {{2023, 2, 29}, {1900, 2, 29}, {2024, 4, 31}, {2024, 13, 1},
                    {2024, 0, 10}, {2024, 1, 0},  {0, 1, 1},     {10000, 1, 1}};
    for (auto& d : bad) EXPECT_EQ(JulianDay(d[0], d[1], d[2]), kEmptyDate);
    EXPECT_FALSE(ToCivil(kEmptyDate).has_value());
    EXPECT_FALSE(ToCivil(-5).has_value());
}

TEST(DtosTest, FormatsAndParses) {
    EXPECT_EQ(FormatDtos(JulianDay(2024, 3, 7)), "20240307");
    // The empty date formats as eight blanks, and both eight blanks and "" parse back to
    // kEmptyDate.
    EXPECT_EQ(FormatDtos(kEmptyDate), "        ");
    EXPECT_EQ(ParseDtos("20240307"), JulianDay(2024, 3, 7));
    EXPECT_EQ(ParseDtos("        "), kEmptyDate);
    EXPECT_EQ(ParseDtos(""), kEmptyDate);
    // Damaged date fields are reported, not guessed.
    for (const char* bad : {"2024030", "2024-3-7", "20241307", "20230229", "2024O307"}) {
        // ParseDtos returns an optional, so damaged text gives no value rather than the empty
        // date. The bad inputs include seven digits, separators, month 13, a nonexistent leap day,
        // and a letter O.
        EXPECT_FALSE(ParseDtos(bad).has_value()) << bad;
    }
}

TEST(TextRulesTest, TrailingBlanksNeverCount) {
    struct Case {
        const char* left;
        const char* right;
        bool exact;    // ==
        bool matches;  // =
        int order;     // CompareText
    } cases[] = {
        {"ABC", "ABC", true, true, 0},
        {"ABC   ", "ABC", true, true, 0},
        {"ABC", "ABC   ", true, true, 0},
        {"ABCD", "ABC", false, true, 1},  // = accepts a longer left value
        {"ABC", "ABCD", false, false, -1},
        {"ABC", "", false, true, 1},  // an empty right value matches all
        {"", "", true, true, 0},
        {"   ", "", true, true, 0},
        {"AB C", "AB", false, true, 1},
        {" ABC", "ABC", false, false, -1},  // leading blanks do count
        {"abc", "ABC", false, false, 1},
        {"AB\x01", "AB", false, true, -1},   // shorter one is padded with blanks
        {"AB\xE8", "ABz", false, false, 1},  // bytes compare unsigned
        {"AB\xE8", "AB", false, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.left << "' vs '" << c.right << "'");
        EXPECT_EQ(TextEquals(c.left, c.right), c.exact);
        EXPECT_EQ(TextMatches(c.left, c.right), c.matches);
        EXPECT_EQ(CompareText(c.left, c.right), c.order);
        // Swapping the operands must negate the order. TextMatches is only checked one way,
        // because it is not symmetric.
        EXPECT_EQ(CompareText(c.right, c.left), -c.order);
    }
}

TEST(ValueTest, SettersReplaceTypeAndContent) {
    Value v = Value::Character("abc");
    v.SetNumeric(2.5);
    EXPECT_TRUE(v.IsNumeric());
    EXPECT_EQ(v.text(), "");
    EXPECT_EQ(v, Value::Numeric(2.5));
    v.SetCharacter("x ");
    // In the second-to-last case, the right operand "AB" counts as "AB " for ordering, so 0x01
    // sorts below the blank and gives -1, yet it still matches.
    EXPECT_NE(v, Value::Character("x"));  // operator== is byte exact
    EXPECT_NE(Value::Date(5), Value::Numeric(5));
}

}  // namespace
}  // namespace vux::xbase
