// Text typed by a user must reach an expression as a literal that no byte of
// it can end or escape.
#include "xbase/literal.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "expr_fake_record.h"
#include "xbase/expression.h"

namespace vux::xbase {
namespace {

using testing::SampleRecord;

const std::string kHostile[] = {
    "",
    "plain",
    "it's",
    "say \"hi\"",
    "it's \"both\"",
    "[x]",
    "a'b\"c]d",
    "'\"]",
    "]\"'",
    "'\"]'\"]'\"]'\"]",
    "x' .OR. .T. .OR. 'y",
    "x\" .OR. .T. .OR. \"y",
    "x] .OR. .T. .OR. [y",
    "') .OR. (.T.",
    "'+CHR(65)+'",
    "' .OR. 1/0 = 1 .OR. '",
    "DELETED()",
    "   ",
    "trailing   ",
    std::string("nul\0byte", 8),
    "\xE8\x9A\x9E\xFF\x80",
    "line\nbreak\ttab",
    "((((((((((",
    "))))",
    "--->",
    "$#!=<>",
};

// Quoting a text and then compiling and evaluating it on its own must give back a Character value
// that equals the text byte for byte, the empty text included.
TEST(QuoteLiteralTest, EvaluatesToExactlyTheText) {
    for (const std::string& text : kHostile) {
        std::string literal = QuoteLiteral(text);
        auto compiled = Expression::Compile(literal);
        ASSERT_TRUE(compiled.ok()) << literal << ": " << compiled.status().message();
        auto value = compiled->Evaluate();
        ASSERT_TRUE(value.ok());
        EXPECT_EQ(value.value(), Value::Character(text)) << literal;
    }
}

// The order of choice: single quotes when the text has none, then double quotes, then brackets,
// and only when all three delimiters occur a parenthesized sum of pieces. Here "a'b\"c]d" is cut
// before its ']', so the first piece fits in brackets and "]d" in single quotes.
TEST(QuoteLiteralTest, PrefersASingleLiteral) {
    EXPECT_EQ(QuoteLiteral("abc"), "'abc'");
    EXPECT_EQ(QuoteLiteral("it's"), "\"it's\"");
    EXPECT_EQ(QuoteLiteral("it's \"x\""), "[it's \"x\"]");
    EXPECT_EQ(QuoteLiteral("a'b\"c]d"), "([a'b\"c]+']d')");
}

TEST(QuoteLiteralTest, CannotChangeTheFilterAroundIt) {
    testing::FakeRecord record = SampleRecord();
    for (const std::string& text : kHostile) {
        // Placed between operators of every precedence, the literal stays one
        // operand: the filter stays false on a record it cannot match.
        for (const char* shape :
             {"KRATICA == @ .AND. .F.", ".F. .AND. @ $ NAZIV", "LEN(@) < 0",
              "MENU = 'XYZ' .AND. UPPER(NAZIV) = UPPER(@)", "@ - 'x' == 'never' + @"}) {
            std::string filter = shape;
            filter.replace(filter.find('@'), 1, QuoteLiteral(text));
            // The last shape has a second @, so the same literal stands as two operands around the
            // operators there.
            if (size_t second = filter.find('@'); second != std::string::npos) {
                filter.replace(second, 1, QuoteLiteral(text));
            }
            auto compiled = Expression::Compile(filter, record);
            ASSERT_TRUE(compiled.ok()) << filter << ": " << compiled.status().message();
            auto passed = compiled->Test(record);
            ASSERT_TRUE(passed.ok()) << filter;
            EXPECT_FALSE(passed.value()) << filter;
        }
    }
}

TEST(QuoteLiteralTest, RandomTextsOfDelimitersRoundTrip) {
    // Mostly delimiters and operator characters, plus NUL and 0xFF, so nearly every random text
    // needs more than plain quoting.
    const char alphabet[] = {'\'', '"', '[', ']', '(', ')', '+', '.', 'a', ' ', '\0', '\xFF'};
    // A fixed seed keeps any failing text repeatable.
    std::mt19937 random(20240307);
    for (int round = 0; round < 300; ++round) {
        // Lengths run from 0 to 39, so empty texts are drawn too.
        std::string text(random() % 40, ' ');
        for (char& c : text) c = alphabet[random() % sizeof alphabet];
        auto compiled = Expression::Compile(QuoteLiteral(text));
        ASSERT_TRUE(compiled.ok()) << QuoteLiteral(text);
        EXPECT_EQ(compiled->Evaluate()->text(), text);
    }
    // Worst case: every piece holds two delimiters; long texts still compile.
    std::string worst;
    // This builds 9000 bytes in which every delimiter occurs throughout, so the quoted form is a
    // long sum of pieces.
    for (int i = 0; i < 3000; ++i) worst += "'\"]";
    auto compiled = Expression::Compile(QuoteLiteral(worst));
    ASSERT_TRUE(compiled.ok()) << compiled.status().message();
    EXPECT_EQ(compiled->Evaluate()->text(), worst);
}

}  // namespace
}  // namespace vux::xbase
