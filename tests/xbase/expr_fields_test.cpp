// Binding names to fields (any case, alias->field, alias.field) and
// evaluating against a record, as filters, index keys and queries do.
#include <gtest/gtest.h>

#include <string>

#include "expr_fake_record.h"
#include "xbase/expression.h"

namespace vux::xbase {
namespace {

using testing::FakeRecord;
using testing::SampleRecord;

// Compiles with the record as binder, then evaluates with it as context. A failure at either step
// is logged with its message and yields a default Value, so the caller's comparison also fails
// instead of reading a bad result.
Value EvalOn(const FakeRecord& record, const std::string& text) {
    auto compiled = Expression::Compile(text, record);
    EXPECT_TRUE(compiled.ok()) << text << ": " << compiled.status().message();
    if (!compiled.ok()) return Value();
    auto value = compiled->Evaluate(record);
    EXPECT_TRUE(value.ok()) << text << ": " << value.status().message();
    return value.ok() ? value.value() : Value();
}

struct Case {
    const char* text;
    Value expected;
};

TEST(ExprFieldsTest, NamesInAnyCaseAndQualified) {
    FakeRecord record = SampleRecord();
    // Expression names differ in case from field names throughout. "glave.menu" resolves through
    // Bind's default alias for unaliased fields, and blanks around -> are accepted. "datum + 1"
    // crosses into the leap day, and the product multiplies fields from both sources.
    const Case cases[] = {
        {"menu", Value::Character("IZD")},
        {"Kratica", Value::Character("RAC  ")},  // blank padded as stored
        {"artikli->naziv", Value::Character("Sir       ")},
        {"ARTIKLI->NAZIV", Value::Character("Sir       ")},
        {"artikli -> naziv", Value::Character("Sir       ")},
        {"artikli.cena", Value::Numeric(3.2)},
        {"glave.menu", Value::Character("IZD")},
        {"kolicina * artikli->cena", Value::Numeric(12.5 * 3.2)},
        {"datum + 1", Value::Date(JulianDay(2024, 2, 29))},
        {"DTOS(datum)", Value::Character("20240228")},
        {"placano .AND. .NOT. DELETED()", Value::Logical(true)},
        {"opomba", Value::Character("memo text")},
        {"UPPER(naziv)", Value::Character("\xC8"
                                          "EBULA RDE"
                                          "\xC8"
                                          "A        ")},
    };
    for (const Case& c : cases) EXPECT_EQ(EvalOn(record, c.text), c.expected) << c.text;
}

TEST(ExprFieldsTest, PaddedFieldsMatchTrimmedSearchValues) {
    FakeRecord record = SampleRecord();
    // The stored "RAC  " equals "RAC" under both = and ==, so trailing blanks never count. Under
    // =, the shorter "RA" also matches as a prefix. "RACUN" is longer than the field's text and
    // fails. The STR/VAL round trip returns 12.5 exactly, because width 10 with 3 decimals holds
    // it.
    const Case cases[] = {
        {"MENU='IZD' .AND. KRATICA='RAC'", Value::Logical(true)},
        {"MENU='IZD' .AND. KRATICA=='RAC'", Value::Logical(true)},
        {"KRATICA='RA'", Value::Logical(true)},    // = matches by the beginning
        {"KRATICA=='RA'", Value::Logical(false)},  // == never does
        {"KRATICA='RACUN'", Value::Logical(false)},
        {"ALLTRIM(artikli->naziv) == 'Sir'", Value::Logical(true)},
        {"'ebula' $ naziv", Value::Logical(true)},
        {"kolicina > 12 .AND. kolicina < 13", Value::Logical(true)},
        {"VAL(STR(kolicina, 10, 3)) = kolicina", Value::Logical(true)},
    };
    for (const Case& c : cases) EXPECT_EQ(EvalOn(record, c.text), c.expected) << c.text;
}

TEST(ExprFieldsTest, BindingErrorsNameTheField) {
    FakeRecord record = SampleRecord();
    // Positions are 1-based byte offsets of the offending name. NOSUCH starts at byte 20 in the
    // first text. For a qualified name the position points at the field name after the arrow, byte
    // 10 in artikli->menu, which fails because menu exists only in source 0. A G field binds but
    // is rejected at compile time.
    struct Error {
        const char* text;
        const char* message;
    } cases[] = {
        {"MENU = 'IZD' .AND. NOSUCH = 1", "unknown field NOSUCH at position 20"},
        {"zaloga->kolicina > 0", "unknown field zaloga->kolicina at position 9"},
        {"artikli->menu", "unknown field artikli->menu at position 10"},
        {"slika", "field slika of type G cannot be used in an expression at position 1"},
        {"MENU + 1", "operator + cannot combine types C and N at position 6"},
    };
    for (const Error& c : cases) {
        auto compiled = Expression::Compile(c.text, record);
        ASSERT_FALSE(compiled.ok()) << c.text;
        EXPECT_EQ(compiled.status().message(), c.message);
    }
    // Without a binder nothing is a field.
    EXPECT_EQ(Expression::Compile("MENU").status().message(), "unknown field MENU at position 1");
}

TEST(ExprFieldsTest, EvaluationFollowsTheRecord) {
    FakeRecord record = SampleRecord();
    // Compiled once, then tested against four record states changed in place, so every Test call
    // must read the current flag, number and MENU. Only the second step passes all three
    // conditions. The first fails RECNO() > 1, the third is deleted, and the fourth has MENU
    // "PRN".
    auto filter =
        Expression::Compile(".NOT. DELETED() .AND. MENU = 'IZD' .AND. RECNO() > 1", record);
    ASSERT_TRUE(filter.ok());
    EXPECT_TRUE(filter->IsLogical());
    struct Step {
        bool deleted;
        uint32_t recNo;
        const char* menu;
        bool expected;
    } steps[] = {
        {false, 1, "IZD", false},
        {false, 2, "IZD", true},
        {true, 2, "IZD", false},
        {false, 3, "PRN", false},
    };
    for (const Step& s : steps) {
        record.deleted = s.deleted;
        record.recNo = s.recNo;
        // Field returns a reference into fields, so this assignment changes what FieldValue later
        // returns for MENU.
        record.Field("MENU") = Value::Character(s.menu);
        auto passed = filter->Test(record);
        ASSERT_TRUE(passed.ok());
        EXPECT_EQ(passed.value(), s.expected) << s.recNo << " " << s.menu;
    }
}

TEST(ExprFieldsTest, ZeroCopyFieldTextGivesTheSameResults) {
    FakeRecord record = SampleRecord();
    // With the text path offered, the whole key is built from FieldText views, and FieldValue is
    // never called. The length 15 comes from the bound widths, 10 for artikli->naziv plus 5 for
    // kratica, and the output is that many bytes.
    record.offerFieldText = true;
    auto key = Expression::Compile("UPPER(artikli->naziv) + kratica", record);
    ASSERT_TRUE(key.ok());
    Value out;
    ASSERT_TRUE(key->EvaluateInto(record, out).ok());
    EXPECT_EQ(out.text(), "SIR       RAC  ");
    EXPECT_EQ(record.fieldValueCalls, 0);
    EXPECT_EQ(key->ResultLength(), 15u);
}

TEST(ExprFieldsTest, ContextGivingTheWrongTypeIsAnError) {
    FakeRecord record = SampleRecord();
    auto compiled = Expression::Compile("kolicina > 1", record);
    ASSERT_TRUE(compiled.ok());
    // The expression was compiled against type N, so evaluation checks the type the context
    // returns and fails with a status naming the field. It does not convert the text.
    record.Field("KOLICINA") = Value::Character("12.5");  // a broken table side
    auto value = compiled->Evaluate(record);
    ASSERT_FALSE(value.ok());
    EXPECT_EQ(value.status().message(), "field kolicina gave a value of type C, expected N");
    // Test on a non-logical expression is an error status, not a conversion to true or false.
    EXPECT_FALSE(Expression::Compile("MENU", record)->Test(record).ok());  // not logical
}

// Key expressions of the kind real index files carry.
TEST(ExprFieldsTest, IndexKeyExpressionsAndTheirLengths) {
    FakeRecord record;
    // Widths here are large enough that keys reach 240 bytes. The last field is only reachable
    // through its alias Table1, written with a dot.
    record.Add("", "tclass", 'C', 110, 0, Value::Character(std::string(110, 'c')))
        .Add("", "tname", 'C', 130, 0, Value::Character(std::string(130, 'n')))
        .Add("", "location", 'N', 5, 0, Value::Numeric(42))
        .Add("", "ACCOUNTID", 'C', 20, 0, Value::Character("acc                 "))
        .Add("", "PATH", 'C', 200, 0, Value::Character("c:\\data" + std::string(193, ' ')))
        .Add("", "TABLE", 'C', 30, 0, Value::Character("t1" + std::string(28, ' ')))
        .Add("Table1", "bin1", 'C', 4, 0, Value::Character("ab  "));
    struct Key {
        const char* text;
        uint32_t length;
        const char* start;  // of the evaluated key
    } cases[] = {
        {"UPPER(tclass)+UPPER(tname)", 240, "CCC"},
        {"UPPER(tclass)+STR(location)", 120, "CCC"},
        {"STR(location)", 10, "        42"},
        {"UPPER(TRIM(ACCOUNTID)+','+SUBSTR(TRIM(PATH)+'\\'+TRIM(TABLE),1,219))", 240,
         "ACC,C:\\DATA\\T1"},
        {"Table1.bin1", 4, "ab  "},
        {"RECNO()", 8, ""},
        {"  LASTNAME_IS_NOT_HERE_BUT_BLANKS_ARE  ", 0, nullptr},
    };
    // A null start marks a text that must fail to compile: once the blanks are trimmed, the name
    // binds to no field. For the rest, only the first strlen(start) bytes of the result are
    // compared. Example: 110 + 10 = 120 for UPPER(tclass)+STR(location). The long key is 20 + 1 +
    // 219 = 240, because TRIM keeps its argument's width and SUBSTR takes 219 of the 231 it is
    // given. RECNO() has an empty start, so only its length 8 is checked.
    for (const Key& c : cases) {
        auto compiled = Expression::Compile(c.text, record);
        if (!c.start) {
            EXPECT_FALSE(compiled.ok());
            continue;
        }
        ASSERT_TRUE(compiled.ok()) << c.text << ": " << compiled.status().message();
        EXPECT_EQ(compiled->ResultLength(), c.length) << c.text;
        auto value = compiled->Evaluate(record);
        ASSERT_TRUE(value.ok());
        EXPECT_EQ(value->text().substr(0, std::string(c.start).size()), c.start) << c.text;
    }
    // Stored expressions may carry blanks around them.
    auto padded = Expression::Compile("tname" + std::string(52, ' '), record);
    ASSERT_TRUE(padded.ok());
    // The stored form of the expression drops the trailing blanks as well, not only the parse.
    EXPECT_EQ(padded->text(), "tname");
}

TEST(ExprFieldsTest, CopiesShareTheCompiledTree) {
    FakeRecord record = SampleRecord();
    auto original = Expression::Compile("TRIM(menu) + '/' + TRIM(kratica)", record);
    ASSERT_TRUE(original.ok());
    // Copy-constructs from the compiled result. Both the copy and the original must still evaluate
    // afterwards, so the copy leaves the original usable.
    Expression copy = original.value();
    EXPECT_EQ(copy.Evaluate(record)->text(), "IZD/RAC");
    EXPECT_EQ(original->Evaluate(record)->text(), "IZD/RAC");
}

}  // namespace
}  // namespace vux::xbase
