// Every built-in function: normal use and the edges (empty, negative, too
// wide, out of range), and the result lengths index keys are sized by.
#include <gtest/gtest.h>

#include <string>

#include "expr_fake_record.h"
#include "platform/clock.h"
#include "xbase/expression.h"

namespace vux::xbase {
namespace {

struct Case {
    const char* text;
    Value expected;
};

// Compiles each case with no binder and evaluates with no record. ASSERT ends the test at the
// first compile or evaluation failure. A wrong value prints both the text and the number of the
// result, since the actual type may differ from the expected one.
void ExpectAll(std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
        auto compiled = Expression::Compile(c.text);
        ASSERT_TRUE(compiled.ok()) << c.text << ": " << compiled.status().message();
        auto value = compiled->Evaluate();
        ASSERT_TRUE(value.ok()) << c.text << ": " << value.status().message();
        EXPECT_EQ(value.value(), c.expected)
            << c.text << " gave '" << value->text() << "' " << value->number();
    }
}

// One-letter constructors for the four value types keep each case table row on one line.
Value C(const char* text) {
    return Value::Character(text);
}
Value N(double number) {
    return Value::Numeric(number);
}
Value L(bool flag) {
    return Value::Logical(flag);
}
Value D(int y, int m, int d) {
    return Value::Date(JulianDay(y, m, d));
}

TEST(ExprFunctionsTest, Trimming) {
    // TRIM and RTRIM drop trailing blanks, LTRIM leading ones, and ALLTRIM both while keeping
    // inner spaces. Text of only blanks becomes empty, and a tab made with CHR(9) is not a blank.
    ExpectAll({
        {"TRIM('ab  ')", C("ab")},
        {"RTRIM('  ab  ')", C("  ab")},
        {"LTRIM('  ab  ')", C("ab  ")},
        {"ALLTRIM('  a b  ')", C("a b")},
        {"ALLTRIM('    ')", C("")},
        {"LTRIM('')", C("")},
        {"TRIM('ab' + CHR(9))", C("ab\t")},  // only blanks are trimmed
    });
}

TEST(ExprFunctionsTest, LetterCaseFollowsWindows1250) {
    // Bytes above 127 change case through the default Windows-1250 table in both directions. Bytes
    // with no partner in the table come back unchanged.
    ExpectAll({
        {"UPPER('abc xyz 09')", C("ABC XYZ 09")},
        {"LOWER('ABC XYZ')", C("abc xyz")},
        // č š ž ć đ ł ą ľ ť ź
        {"UPPER('\xE8\x9A\x9E\xE6\xF0\xB3\xB9\xBE\x9D\x9F')",
         C("\xC8\x8A\x8E\xC6\xD0\xA3\xA5\xBC\x8D\x8F")},
        {"LOWER('\xC8\x8A\x8E\xC6\xD0\xA3\xA5\xBC\x8D\x8F')",
         C("\xE8\x9A\x9E\xE6\xF0\xB3\xB9\xBE\x9D\x9F")},
        // ß, the division sign and the dot above have no other case
        {"UPPER('\xDF\xF7\xFF')", C("\xDF\xF7\xFF")},
    });
}

TEST(ExprFunctionsTest, LetterCaseOfOtherCodePages) {
    Value out;
    // A caseMap in CompileOptions replaces the default table for that compilation only. For an
    // unrecognised code page name, only the ASCII letter is raised and the high byte passes
    // through. A recognised name returns the very table object of the named accessor, compared by
    // address.
    CompileOptions latin1;
    latin1.caseMap = &CaseMap::Windows1252();
    auto upper = Expression::Compile("UPPER('\xE9\xF6\xFF\x9A')", NoFields(), latin1);
    ASSERT_TRUE(upper.ok());
    EXPECT_EQ(upper->Evaluate()->text(), "\xC9\xD6\x9F\x8A");
    CompileOptions unknown;
    unknown.caseMap = &CaseMap::ForCodePage("KOI8-R");
    auto ascii = Expression::Compile("UPPER('a\xE8')", NoFields(), unknown);
    EXPECT_EQ(ascii->Evaluate()->text(), "A\xE8");
    EXPECT_EQ(&CaseMap::ForCodePage("windows-1250"), &CaseMap::Windows1250());
}

TEST(ExprFunctionsTest, StrAndStrzero) {
    // Default width is 10 with no decimals. Rounding goes half away from zero on the decimal
    // value, so 2.675 gives 2.68 even though its double lies just below. A number that cannot fit
    // at the asked decimals keeps fewer: 123.456 at width 5 keeps one. Only when the integer part
    // alone overflows is the width filled with asterisks. Negative decimals count as none, and
    // STRZERO puts its zeros after the sign.
    ExpectAll({
        {"STR(123)", C("       123")},
        {"STR(-123)", C("      -123")},
        {"STR(1234.5)", C("      1235")},  // default: width 10, no decimals, rounded
        {"STR(2.5)", C("         3")},
        {"STR(-2.5)", C("        -3")},
        {"STR(3.14159, 6, 2)", C("  3.14")},
        {"STR(2.675, 5, 2)", C(" 2.68")},  // half away from zero, despite binary noise
        {"STR(1.005, 4, 2)", C("1.01")},
        {"STR(-0.4, 3)", C("  0")},          // no "-0"
        {"STR(123.456, 5, 2)", C("123.5")},  // decimals give way first
        {"STR(123456, 5)", C("*****")},      // then asterisks
        {"STR(-1234, 4)", C("****")},
        {"STR(1/3, 10, 4)", C("    0.3333")},
        {"STR(5, 3, -2)", C("  5")},
        {"STR(7, 1)", C("7")},
        {"STRZERO(42, 5)", C("00042")},
        {"STRZERO(-42, 5)", C("-0042")},
        {"STRZERO(3.5, 6, 2)", C("003.50")},
        {"STRZERO(123456, 3)", C("***")},
        {"STRZERO(7)", C("0000000007")},
    });
}

TEST(ExprFunctionsTest, Val) {
    // After leading blanks, VAL reads an optional sign, digits and at most one decimal point, and
    // stops at the first other byte. With no digits at all the result is 0.
    ExpectAll({
        {"VAL('12')", N(12)},
        {"VAL('  -12.5abc')", N(-12.5)},
        {"VAL('+3')", N(3)},
        {"VAL('.5')", N(0.5)},
        {"VAL('7.')", N(7)},
        {"VAL('1,5')", N(1)},  // only a decimal point counts
        {"VAL('abc')", N(0)},
        {"VAL('')", N(0)},
        {"VAL('-')", N(0)},
        {"VAL(STR(3.25, 8, 2))", N(3.25)},
    });
}

TEST(ExprFunctionsTest, SubstringsAndPadding) {
    // Positions are 1-based, and a start of 0 or below reads from the first byte. A start past the
    // end gives empty text, even one too large for any integer, and a length reaching past the end
    // is cut. PADL and PADR keep the left part of text longer than the width. An empty fill falls
    // back to a blank, and a negative count gives empty text.
    ExpectAll({
        {"SUBSTR('abcdef', 2, 3)", C("bcd")},
        {"SUBSTR('abcdef', 4)", C("def")},
        {"SUBSTR('abcdef', 5, 10)", C("ef")},
        {"SUBSTR('abcdef', 7, 1)", C("")},
        {"SUBSTR('abcdef', 100)", C("")},
        {"SUBSTR('abcdef', 0, 2)", C("ab")},
        {"SUBSTR('abcdef', -5, 2)", C("ab")},
        {"SUBSTR('abcdef', 2, -1)", C("")},
        {"SUBSTR('', 1, 1)", C("")},
        {"SUBSTR('abc', 99999999999999999999, 1)", C("")},
        {"LEFT('abc', 2)", C("ab")},
        {"LEFT('abc', 10)", C("abc")},
        {"LEFT('abc', -1)", C("")},
        {"RIGHT('abc', 2)", C("bc")},
        {"RIGHT('abc', 10)", C("abc")},
        {"RIGHT('abc', 0)", C("")},
        {"PADL('7', 3)", C("  7")},
        {"PADR('7', 3)", C("7  ")},
        {"PADL('7', 3, '0')", C("007")},
        {"PADR('7', 3, '')", C("7  ")},
        {"PADL('abcdef', 3)", C("abc")},
        {"PADR('ab', -2)", C("")},
        {"SPACE(3)", C("   ")},
        {"SPACE(0)", C("")},
        {"SPACE(-4)", C("")},
        {"REPLICATE('ab', 3)", C("ababab")},
        {"REPLICATE('ab', 0)", C("")},
        {"REPLICATE('', 100000)", C("")},
    });
}

TEST(ExprFunctionsTest, TextInspection) {
    // AT is 1-based with 0 for no match, and an empty needle also gives 0, unlike $, where empty
    // text is contained. ASC reads the byte unsigned, so 0xE8 gives 232, and empty text gives 0.
    // CHR(0) is a one-byte text. EMPTY is true for blank-only text, zero, the empty date and .F.
    ExpectAll({
        {"LEN('ab  ')", N(4)},        {"LEN('')", N(0)},
        {"AT('c', 'abcabc')", N(3)},  {"AT('x', 'abc')", N(0)},
        {"AT('', 'abc')", N(0)},      {"ASC('A')", N(65)},
        {"ASC('\xE8')", N(232)},      {"ASC('')", N(0)},
        {"CHR(65)", C("A")},          {"CHR(0) == CHR(0)", L(true)},
        {"LEN(CHR(0))", N(1)},        {"EMPTY('   ')", L(true)},
        {"EMPTY('')", L(true)},       {"EMPTY(' x ')", L(false)},
        {"EMPTY(0)", L(true)},        {"EMPTY(0.01)", L(false)},
        {"EMPTY(CTOD(''))", L(true)}, {"EMPTY(CTOD('1/1/2000'))", L(false)},
        {"EMPTY(.F.)", L(true)},      {"EMPTY(.T.)", L(false)},
    });
}

TEST(ExprFunctionsTest, Numbers) {
    // INT cuts toward zero. ROUND goes half away from zero, and negative places round to tens or
    // hundreds: 1250 at -2 is 1300. Evaluated with no record, RECNO() is 0 and DELETED() is .F.
    ExpectAll({
        {"INT(3.9)", N(3)},
        {"INT(-3.9)", N(-3)},
        {"ABS(-2.5)", N(2.5)},
        {"ABS(2.5)", N(2.5)},
        {"ROUND(2.345, 2)", N(2.35)},
        {"ROUND(-2.345, 2)", N(-2.35)},
        {"ROUND(1234.5, 0)", N(1235)},
        {"ROUND(1250, -2)", N(1300)},
        {"ROUND(0.1 + 0.2, 2) = 0.3", L(true)},
        {"IIF(1 > 2, 'yes', 'no ')", C("no ")},
        {"IIF(.T., 1, 2)", N(1)},
        {"RECNO()", N(0)},
        {"DELETED()", L(false)},
    });
}

TEST(ExprFunctionsTest, Dates) {
    // CTOD reads day, then month, then year, with '/', '.' or '-' between them and blanks around.
    // A two-digit year below 50 falls in the 2000s, and 50 or above in the 1900s. An impossible
    // day, fewer than three parts or trailing text gives the empty date. DTOS shows the empty date
    // as eight blanks, DTOC as blanks keeping its slashes, and YEAR as 0. DTOC writes two digits
    // each for day, month and year.
    ExpectAll({
        {"DTOS(CTOD('7/3/2024'))", C("20240307")},
        {"DTOS(CTOD(''))", C("        ")},
        {"DTOC(CTOD('07/03/2024'))", C("07/03/24")},
        {"DTOC(CTOD(''))", C("  /  /  ")},
        {"CTOD('7.3.24')", D(2024, 3, 7)},
        {"CTOD('7-3-1924')", D(1924, 3, 7)},
        {"CTOD('1/1/49')", D(2049, 1, 1)},
        {"CTOD('1/1/50')", D(1950, 1, 1)},
        {"CTOD(' 29/02/2024 ')", D(2024, 2, 29)},
        {"CTOD('29/02/2023')", Value::Date(kEmptyDate)},
        {"CTOD('31/04/2024')", Value::Date(kEmptyDate)},
        {"CTOD('garbage')", Value::Date(kEmptyDate)},
        {"CTOD('1/2')", Value::Date(kEmptyDate)},
        {"CTOD('1/2/2024x')", Value::Date(kEmptyDate)},
        {"CTOD('')", Value::Date(kEmptyDate)},
        {"YEAR(CTOD('7/3/2024'))", N(2024)},
        {"MONTH(CTOD('7/3/2024'))", N(3)},
        {"DAY(CTOD('7/3/2024'))", N(7)},
        {"YEAR(CTOD(''))", N(0)},
    });
}

TEST(ExprFunctionsTest, DateComesFromTheInstalledClock) {
    // DATE() reads the installed clock at each evaluation: changing the fake clock's day between
    // two Evaluate calls changes the result. In the first result, DATE() + 1 rolls over into the
    // next year, shown by DTOC's two-digit year. The null at the end uninstalls the fake clock.
    FakeClock clock;
    clock.now = LocalTime{2025, 12, 31, 23, 59, 0};
    SetCurrentClock(&clock);
    auto today = Expression::Compile("DTOS(DATE()) + DTOC(DATE() + 1)");
    ASSERT_TRUE(today.ok());
    EXPECT_EQ(today->Evaluate()->text(), "2025123101/01/26");
    clock.now.day = 30;  // not folded at compile time
    EXPECT_EQ(today->Evaluate()->text(), "2025123031/12/25");
    SetCurrentClock(nullptr);
}

TEST(ExprFunctionsTest, ResultLengthsForIndexKeys) {
    // ResultLength is the width fixed at compile time, not the length of a particular result. TRIM
    // keeps its argument's 6, SUBSTR from position 3 of 6 bytes gives 4, and IIF takes its longer
    // branch. A width that depends on a runtime value such as RECNO() is not known and reports 0.
    // Numbers from RECNO() and dates report 8, and logicals 1.
    struct Length {
        const char* text;
        uint32_t length;
        bool known;
    } cases[] = {
        {"'abc'", 3, true},
        {"UPPER('abc') + 'de'", 5, true},
        {"TRIM('abc   ')", 6, true},  // trimming does not shrink the key
        {"STR(5)", 10, true},
        {"STR(5, 4)", 4, true},
        {"STR(5, 4, 1) + STRZERO(1, 3)", 7, true},
        {"SUBSTR('abcdef', 2, 3)", 3, true},
        {"SUBSTR('abcdef', 3)", 4, true},
        {"SUBSTR('abcdef', 5, 10)", 2, true},
        {"LEFT('abcdef', 2) + RIGHT('abcdef', 20)", 8, true},
        {"PADL('a', 12)", 12, true},
        {"SPACE(4)", 4, true},
        {"REPLICATE('ab', 3)", 6, true},
        {"DTOS(DATE()) + DTOC(DATE())", 16, true},
        {"IIF(DELETED(), 'ab', 'abcd')", 4, true},
        {"SPACE(RECNO())", 0, false},
        {"STR(1, RECNO())", 0, false},
        {"CHR(65)", 1, true},
        {"RECNO()", 8, true},
        {"DATE()", 8, true},
        {"DELETED()", 1, true},
    };
    for (const Length& c : cases) {
        auto compiled = Expression::Compile(c.text);
        ASSERT_TRUE(compiled.ok()) << c.text << ": " << compiled.status().message();
        EXPECT_EQ(compiled->ResultLength(), c.length) << c.text;
        EXPECT_EQ(compiled->ResultLengthKnown(), c.known) << c.text;
    }
}

}  // namespace
}  // namespace vux::xbase
