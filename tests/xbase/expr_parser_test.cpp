// Syntax, precedence, operators and their type rules, errors with positions,
// and the nesting limit.
#include <gtest/gtest.h>

#include <string>

#include "expr_fake_record.h"
#include "xbase/expression.h"

namespace vux::xbase {
namespace {

// Compiles with no binder and evaluates with no record. Either failure is logged with its message
// and turns into a default Value, so the caller's EXPECT_EQ fails as well.
Value Eval(const std::string& text) {
    auto compiled = Expression::Compile(text);
    EXPECT_TRUE(compiled.ok()) << text << ": " << compiled.status().message();
    if (!compiled.ok()) return Value();
    auto value = compiled->Evaluate();
    EXPECT_TRUE(value.ok()) << text << ": " << value.status().message();
    return value.ok() ? value.value() : Value();
}

struct Case {
    const char* text;
    Value expected;
};

TEST(ExprOperatorsTest, PrecedenceAndAssociativity) {
    // Operators of one level group to the left, so 10-4-3 is 3 and 24/4/3 is 2, and unary signs
    // nest. In "1=1.AND.2=2." the point before AND is not taken into the number, while the final
    // "2." is a number ending in a point. .Y. and .N. are logical literals. Minus on text moves
    // the left operand's trailing blanks to the end. Text may be quoted with ', " or brackets, and
    // brackets can hold both other quotes.
    const Case cases[] = {
        {"1+2*3", Value::Numeric(7)},
        {"(1+2)*3", Value::Numeric(9)},
        {"10-4-3", Value::Numeric(3)},
        {"24/4/3", Value::Numeric(2)},
        {"-2*3", Value::Numeric(-6)},
        {"2*-3", Value::Numeric(-6)},
        {"--2", Value::Numeric(2)},
        {"+2", Value::Numeric(2)},
        {"1.5+.25", Value::Numeric(1.75)},
        {"2.*3.", Value::Numeric(6)},
        {"1=1.AND.2=2.", Value::Logical(true)},
        {"7/2", Value::Numeric(3.5)},
        {"1+2=3", Value::Logical(true)},
        {"2*3>5 .AND. 1<2", Value::Logical(true)},
        {".T. .OR. .F. .AND. .F.", Value::Logical(true)},  // .AND. binds tighter
        {"(.T. .OR. .F.) .AND. .F.", Value::Logical(false)},
        {".NOT. .T. .OR. .T.", Value::Logical(true)},  // .NOT. binds tighter than .OR.
        {".NOT. 1 = 2", Value::Logical(true)},         // and looser than =
        {"!.F..AND..T.", Value::Logical(true)},
        {".not.DELETED()", Value::Logical(true)},
        {".NOT. DELETED()", Value::Logical(true)},
        {".Y. .and. .n.", Value::Logical(false)},
        {"'ab'+'cd' = 'abcd'", Value::Logical(true)},
        {"'ab  '-'cd'", Value::Character("abcd  ")},
        {"'ab  '+'cd'", Value::Character("ab  cd")},
        {"\"x\"+[y]+'z'", Value::Character("xyz")},
        {"[it's \"so\"]", Value::Character("it's \"so\"")},
        {"'a'$'cat' .AND. .NOT. 'A'$'cat'", Value::Logical(true)},
        {"''$'cat'", Value::Logical(true)},
        {"'ab '$'cab'", Value::Logical(false)},  // $ looks for the text as it is
        {"  1 + 1  ", Value::Numeric(2)},
    };
    for (const Case& c : cases) EXPECT_EQ(Eval(c.text), c.expected) << c.text;
}

TEST(ExprOperatorsTest, TextComparisonRules) {
    // Under =, trailing blanks are ignored, and the right text then only has to match the start of
    // the left one, so an empty right side always matches. == also ignores trailing blanks but
    // needs equal text. Ordering ignores trailing blanks too, so "ab" and "ab " are equal: < is
    // false and <= true. Bytes compare unsigned and case-sensitively, so 'B' sorts before 'a'.
    const Case cases[] = {
        {"'IZD' = 'IZD   '", Value::Logical(true)},
        {"'IZD   ' = 'IZD'", Value::Logical(true)},
        {"'IZDAJA' = 'IZD'", Value::Logical(true)},  // longer left value by its beginning
        {"'IZD' = 'IZDAJA'", Value::Logical(false)},
        {"'IZD' = ''", Value::Logical(true)},
        {"'IZDAJA' == 'IZD'", Value::Logical(false)},
        {"'IZD  ' == 'IZD'", Value::Logical(true)},
        {"'IZDAJA' <> 'IZD'", Value::Logical(false)},  // the negation of =
        {"'IZDAJA' # 'IZX'", Value::Logical(true)},
        {"'IZD' != 'IZD '", Value::Logical(false)},
        {"'abc' < 'abd'", Value::Logical(true)},
        {"'ab' < 'ab '", Value::Logical(false)},
        {"'ab' <= 'ab '", Value::Logical(true)},
        {"'z' < '\xE8'", Value::Logical(true)},  // unsigned bytes
        {"'B' > 'a'", Value::Logical(false)},
        {"1 == 1.0", Value::Logical(true)},
        {"2 >= 3", Value::Logical(false)},
        {".T. = .T.", Value::Logical(true)},
        {".T. <> .F.", Value::Logical(true)},
    };
    for (const Case& c : cases) EXPECT_EQ(Eval(c.text), c.expected) << c.text;
}

TEST(ExprOperatorsTest, DateArithmetic) {
    const int32_t feb28 = JulianDay(2024, 2, 28);
    // A date plus or minus a number moves by whole days, with the fraction dropped: 1.9 adds 1.
    // Number plus date works in either order, while number minus date is rejected. Two dates
    // subtract to a signed day count. The empty date stays empty when a number is added,
    // subtracting it gives 0, and it sorts before any real date.
    const Case cases[] = {
        {"CTOD('28/02/2024') + 1", Value::Date(JulianDay(2024, 2, 29))},
        {"2 + CTOD('28/02/2024')", Value::Date(JulianDay(2024, 3, 1))},
        {"CTOD('01/03/2024') - 1", Value::Date(JulianDay(2024, 2, 29))},
        {"CTOD('01/03/2025') - CTOD('01/03/2024')", Value::Numeric(365)},
        {"CTOD('01/01/2024') - CTOD('31/12/2024')", Value::Numeric(-365)},
        {"CTOD('28/02/2024') + 1.9", Value::Date(feb28 + 1)},  // whole days
        {"CTOD('') + 5", Value::Date(kEmptyDate)},             // the empty date stays empty
        {"CTOD('01/03/2024') - CTOD('')", Value::Numeric(0)},
        {"CTOD('01/03/2024') > CTOD('29/02/2024')", Value::Logical(true)},
        {"CTOD('') < CTOD('01/01/1900')", Value::Logical(true)},
    };
    for (const Case& c : cases) EXPECT_EQ(Eval(c.text), c.expected) << c.text;
}

TEST(ExprOperatorsTest, TypeMismatchesAreCompileErrorsWithPosition) {
    struct Error {
        const char* text;
        // Types are checked at compile time, and the status is InvalidArgument. The message names
        // the operator, the operand type letters and the 1-based position of the operator, or of
        // the function name for argument, branch and count errors. Example: in "1 .AND. .T." the
        // operator starts at byte 3.
        const char* message;
    } cases[] = {
        {"'a' + 1", "operator + cannot combine types C and N at position 5"},
        {"1 = 'a'", "operator = cannot combine types N and C at position 3"},
        {"'a' * 'b'", "operator * cannot combine types C and C at position 5"},
        {"1 .AND. .T.", "operator .AND. cannot combine types N and L at position 3"},
        {".NOT. 'x'", "operator .NOT. needs type L, not C at position 1"},
        {"-'x'", "operator - needs type N, not C at position 1"},
        {".T. < .F.", "operator < cannot combine types L and L at position 5"},
        {"1 $ 'a'", "operator $ cannot combine types N and C at position 3"},
        {"DATE() + DATE()", "operator + cannot combine types D and D at position 8"},
        {"1 - DATE()", "operator - cannot combine types N and D at position 3"},
        {"UPPER(1)", "argument 1 of UPPER() must be of type C, not N at position 1"},
        {"IIF(.T., 1, 'a')", "IIF() branches differ in type: N and C at position 1"},
        {"SUBSTR('abc')", "SUBSTR() takes 2 to 3 arguments at position 1"},
        {"LEN('a', 'b')", "LEN() takes 1 argument at position 1"},
        {"NOSUCH(1)", "unknown function NOSUCH at position 1"},
    };
    for (const Error& c : cases) {
        auto compiled = Expression::Compile(c.text);
        ASSERT_FALSE(compiled.ok()) << c.text;
        EXPECT_TRUE(compiled.status().IsInvalidArgument());
        EXPECT_EQ(compiled.status().message(), c.message) << c.text;
    }
}

TEST(ExprParserTest, SyntaxErrorsSayWhatAndWhere) {
    struct Error {
        const char* text;
        // At end of input the position is one past the last byte: "1 +" reports 4 and "(1 + 2"
        // reports 7. Empty or blank-only text reports position 1. An unterminated literal points
        // at its opening quote, an unknown dotted word at its first point, and a control byte is
        // named by its numeric value.
        const char* message;
    } cases[] = {
        {"", "empty expression at position 1"},
        {"   ", "empty expression at position 1"},
        {"1 +", "unexpected end of expression at position 4"},
        {"(1 + 2", "expected ')' instead of end of expression at position 7"},
        {"1 + 2)", "unexpected ')' at position 6"},
        {"'abc", "unterminated text literal at position 1"},
        {"UPPER('a' 'b')", "expected ',' or ')' instead of text literal at position 11"},
        {"1 ? 2", "unexpected '?' at position 3"},
        {"1 .XOR. 2", "unexpected '.' at position 3"},
        {"artikli->", "expected a field name after artikli-> at position 10"},
        {"1 2", "unexpected number at position 3"},
        {"a\x01", "unexpected byte 1 at position 2"},
    };
    for (const Error& c : cases) {
        auto compiled = Expression::Compile(c.text);
        ASSERT_FALSE(compiled.ok()) << c.text;
        EXPECT_EQ(compiled.status().message(), c.message) << c.text;
    }
}

TEST(ExprParserTest, RuntimeErrorsAreStatusesNotCrashes) {
    // These texts compile and fail only at Evaluate, each as an error status. They cover division
    // by zero, CHR outside 0 to 255, a zero STR width, a SPACE of 70000 or a REPLICATE of 80000
    // bytes, and a day past the last supported date. REPLICATE('', 100000) elsewhere succeeds,
    // because its result is empty.
    for (const char* text : {"1/0", "1/(2-2)", "CHR(256)", "CHR(-1)", "STR(1, 0)", "SPACE(70000)",
                             "REPLICATE('ab', 40000)", "CTOD('31/12/9999') + 1"}) {
        auto compiled = Expression::Compile(text);
        ASSERT_TRUE(compiled.ok()) << text << ": " << compiled.status().message();
        auto value = compiled->Evaluate();
        EXPECT_FALSE(value.ok()) << text;
    }
    // A failing part that is never reached does not matter.
    EXPECT_EQ(Eval("IIF(.T., 1, 1/0)"), Value::Numeric(1));
    // .AND. stops at its false left side, so the division by zero never runs.
    EXPECT_EQ(Eval(".F. .AND. 1/0 = 1"), Value::Logical(false));
}

TEST(ExprParserTest, NestingIsBoundedNotAStackOverflow) {
    // Returns n copies of open, then core, then n copies of close.
    auto nested = [](const std::string& open, const std::string& core, const std::string& close,
                     int n) {
        std::string text;
        for (int i = 0; i < n; ++i) text += open;
        text += core;
        for (int i = 0; i < n; ++i) text += close;
        return text;
    };
    // 150 levels of parentheses or nested calls still compile and evaluate, so the depth limit
    // lies above that.
    EXPECT_EQ(Eval(nested("(", "1", ")", 150)), Value::Numeric(1));
    EXPECT_EQ(Eval(nested("ABS(", "-1", ")", 150)), Value::Numeric(1));
    // Every deep text fails with a "nested too deeply" status. The cases are parentheses, prefix
    // minus and .NOT. with nothing closing them, nested function calls, and IIF nested in its
    // first branch 5000 times.
    for (const std::string& deep :
         {nested("(", "1", ")", 20000), nested("-", "1", "", 20000),
          nested(".NOT.", ".T.", "", 20000), nested("UPPER(", "'a'", ")", 20000),
          nested("IIF(.T.,", "1", ",2)", 5000)}) {
        auto compiled = Expression::Compile(deep);
        ASSERT_FALSE(compiled.ok());
        EXPECT_NE(compiled.status().message().find("nested too deeply"), std::string::npos);
    }
    // A long chain of constants folds as it goes, so its length does not matter.
    std::string chain = "'a'";
    for (int i = 0; i < 5000; ++i) chain += "+'b'";
    auto compiled = Expression::Compile(chain);
    ASSERT_TRUE(compiled.ok()) << compiled.status().message();
    // The result holds one "a" and 5000 "b"s, 5001 bytes. The chain compiles, so a long
    // left-grouped chain is not counted against the nesting limit.
    EXPECT_EQ(compiled->Evaluate()->text().size(), 5001u);
}

TEST(ExprParserTest, FunctionNamesInAnyCaseAndAbbreviated) {
    // Function names match in any case, and the four-letter prefixes SUBS, ALLT and STRZ are
    // accepted. Blanks may sit between a name and its parenthesis.
    const Case cases[] = {
        {"upper('a')", Value::Character("A")},
        {"Upper('a')", Value::Character("A")},
        {"SUBS('abcdef', 2, 3)", Value::Character("bcd")},
        {"ALLT('  x  ')", Value::Character("x")},
        {"STRZ(5, 3)", Value::Character("005")},
        {"UPPER ( 'a' )", Value::Character("A")},
    };
    for (const Case& c : cases) EXPECT_EQ(Eval(c.text), c.expected) << c.text;
    // The three-letter SUB is rejected, even though it starts only SUBSTR among the names shown.
    EXPECT_FALSE(Expression::Compile("SUB('abc', 1)").ok());  // too short to abbreviate
}

}  // namespace
}  // namespace vux::xbase
