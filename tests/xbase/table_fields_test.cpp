// Round trips of every field type through a closed and reopened table, the
// header bytes of created tables, and field errors.
#include <gtest/gtest.h>

#include <cstring>

#include "table_test_util.h"
#include "xbase/field_codec.h"
#include "xbase/table.h"

namespace vux::xbase {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

TEST(TableFieldsTest, DbaseTypesRoundTrip) {
    TempDir dir;
    {
        auto t = Table::Create(dir / "types", {{"NAME", FieldType::Character, 8, 0},
                                               {"QTY", FieldType::Numeric, 10, 3},
                                               {"RATE", FieldType::Float, 8, 2},
                                               {"DAY", FieldType::Date, 0, 0},
                                               {"OK", FieldType::Logical, 0, 0}});
        ASSERT_TRUE(t.ok()) << t.status().message();
        Table& tb = **t;
        ASSERT_TRUE(tb.AppendBlank().ok());
        // The name is upper-case in the schema and lower-case here, so field names are matched
        // without regard to case; "Cebula rdeca" is 12 characters and NAME is 8 wide.
        EXPECT_TRUE(tb.SetStr("name", "Cebula rdeca").ok());  // cut to the width
        // QTY keeps three decimals, so -12.3456 is stored as "-12.346", right-aligned in its ten
        // characters as "   -12.346".
        EXPECT_TRUE(tb.SetNumber("QTY", -12.3456).ok());
        // Field 3 is RATE, with two decimals. The test expects "    1.01", although the double
        // nearest 1.005 lies just below it, where a plain two-decimal print would give 1.00.
        EXPECT_TRUE(tb.SetNumber(3, 1.005).ok());
        EXPECT_TRUE(tb.SetDate("DAY", Date{2024, 2, 29}).ok());
        EXPECT_TRUE(tb.SetLogical("OK", true).ok());
        ASSERT_TRUE(tb.AppendBlank().ok());
        // Only NAME is set on the second record, so its other fields are read back below in their
        // blank forms.
        EXPECT_TRUE(tb.SetStr(1, "ab").ok());
        ASSERT_TRUE(tb.Close().ok());
    }
    auto t = Table::Open(dir / "TYPES.DBF");  // extension and case found on disk
    ASSERT_TRUE(t.ok()) << t.status().message();
    Table& tb = **t;
    EXPECT_EQ(tb.RecordCount(), 2u);
    ASSERT_TRUE(tb.Top());
    EXPECT_EQ(tb.Str("NAME"), "Cebula r");
    // Raw gives the stored text as it is, while Number and Integer parse it.
    EXPECT_EQ(tb.Raw("QTY"), "   -12.346");
    EXPECT_DOUBLE_EQ(tb.Number("QTY"), -12.346);
    EXPECT_EQ(tb.Integer("qty"), -12);
    EXPECT_EQ(tb.Raw("RATE"), "    1.01");
    EXPECT_EQ(tb.DateValue("DAY"), (Date{2024, 2, 29}));
    EXPECT_TRUE(tb.Logical("OK"));
    ASSERT_TRUE(tb.Skip());
    EXPECT_EQ(tb.Str("NAME"), "ab      ");
    // A blank numeric field stays all spaces and reads as 0. A blank date reads as no value, and a
    // blank logical reads as false.
    EXPECT_EQ(tb.Raw("QTY"), "          ");
    EXPECT_EQ(tb.Number("QTY"), 0);
    EXPECT_FALSE(tb.DateValue("DAY").has_value());
    EXPECT_FALSE(tb.Logical("OK"));

    // The file keeps the lower-case name given at creation, with ".dbf" added, even though it was
    // opened as TYPES.DBF.
    std::string bytes = ReadFile(dir / "types.dbf");
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x03);
    EXPECT_EQ(static_cast<unsigned char>(bytes[29]), 0xC8);
    EXPECT_EQ(bytes.back(), '\x1A');
    // The file holds 32 header bytes, five 32-byte field descriptors and the 0x0D terminator, then
    // two records of 1 deletion byte plus 8+10+8+8+1 field bytes, then one end byte: 32+160+1+72+1
    // = 266.
    size_t expected = 32 + 5 * 32 + 1 + 2 * (1 + 8 + 10 + 8 + 8 + 1) + 1;
    EXPECT_EQ(bytes.size(), expected);
}

// Memo writes on three records. A shorter text keeps the record's memo pointer, a longer one gets
// a new pointer, and every text survives a close and a reopen.
TEST(TableFieldsTest, MemoRoundTripReuseAndGrowth) {
    TempDir dir;
    std::string big(5000, 'x');
    {
        auto t = Table::Create(dir / "notes",
                               {{"ID", FieldType::Numeric, 4, 0}, {"TEXT", FieldType::Memo, 0, 0}});
        ASSERT_TRUE(t.ok()) << t.status().message();
        Table& tb = **t;
        for (int i = 1; i <= 3; ++i) {
            ASSERT_TRUE(tb.AppendBlank().ok());
            ASSERT_TRUE(tb.SetNumber("ID", i).ok());
        }
        tb.Go(1);
        ASSERT_TRUE(tb.SetMemo("TEXT", "first note").ok());
        // Str on a memo field returns the pointer text kept in the record, not the memo itself, so
        // comparing it shows whether the memo moved.
        std::string pointer = tb.Str("TEXT");
        ASSERT_TRUE(tb.SetMemo("TEXT", "short").ok());  // fits: same block
        EXPECT_EQ(tb.Str("TEXT"), pointer);
        tb.Go(2);
        ASSERT_TRUE(tb.SetMemo("TEXT", big).ok());
        tb.Go(3);
        ASSERT_TRUE(tb.SetMemo("TEXT", "third").ok());
        tb.Go(1);
        ASSERT_TRUE(tb.SetMemo("TEXT", big + "y").ok());  // grows: moves to new blocks
        EXPECT_NE(tb.Str("TEXT"), pointer);
        ASSERT_TRUE(tb.Close().ok());
    }
    std::string header = ReadFile(dir / "notes.dbf");
    // These header checks are for a table that has a memo field.
    EXPECT_EQ(static_cast<unsigned char>(header[0]), 0xF5);
    EXPECT_EQ(header[28] & 0x02, 0x02);
    auto t = Table::Open(dir / "notes");
    ASSERT_TRUE(t.ok());
    Table& tb = **t;
    tb.Go(1);
    EXPECT_EQ(tb.Memo("TEXT").value(), big + "y");
    tb.Go(2);
    EXPECT_EQ(tb.Memo(2).value(), big);
    tb.Go(3);
    EXPECT_EQ(tb.Memo("text").value(), "third");
    // Writing an empty memo blanks the ten-character pointer, and reading it afterwards gives an
    // empty text rather than an error.
    ASSERT_TRUE(tb.SetMemo("TEXT", "").ok());
    EXPECT_EQ(tb.Str("TEXT"), "          ");
    EXPECT_EQ(tb.Memo("TEXT").value(), "");
    // Reading a memo from the numeric field ID is an error.
    EXPECT_FALSE(tb.Memo("ID").ok());
}

// The binary FoxPro types take no width or decimals in the schema. The blank second record reads
// as zero, as no value and as an empty memo.
TEST(TableFieldsTest, FoxProTypesRoundTrip) {
    TempDir dir;
    // The time of day in milliseconds is 13 h 5 min 7 s: 46,800,000 + 300,000 + 7,000 =
    // 47,107,000.
    DateTime when{Date{1995, 1, 31}, 13 * 3600000 + 5 * 60000 + 7000};
    {
        auto t = Table::Create(dir / "fox", {{"COUNT", FieldType::Integer, 0, 0},
                                             {"AT", FieldType::DateTime, 0, 0},
                                             {"PRICE", FieldType::Currency, 0, 0},
                                             {"RATIO", FieldType::Double, 0, 0},
                                             {"NOTE", FieldType::Memo, 0, 0}});
        ASSERT_TRUE(t.ok()) << t.status().message();
        Table& tb = **t;
        ASSERT_TRUE(tb.AppendBlank().ok());
        EXPECT_TRUE(tb.SetNumber("COUNT", -123456).ok());
        EXPECT_TRUE(tb.SetDateTime("AT", when).ok());
        EXPECT_TRUE(tb.SetNumber("PRICE", 1000.1234).ok());
        EXPECT_TRUE(tb.SetNumber("RATIO", 0.1).ok());
        EXPECT_TRUE(tb.SetMemo("NOTE", "binary pointer").ok());
        // 3e9 is above 2,147,483,647, the largest signed 32-bit value, and the four-byte Integer
        // field refuses it.
        EXPECT_FALSE(tb.SetNumber("COUNT", 3e9).ok());
        ASSERT_TRUE(tb.AppendBlank().ok());
        ASSERT_TRUE(tb.Close().ok());
    }
    std::string bytes = ReadFile(dir / "fox.dbf");
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x30);
    // The second descriptor, for AT, begins at 32+32, and its four bytes at 12 hold AT's offset in
    // the record: 1 deletion byte plus 4 bytes of COUNT gives 5.
    EXPECT_EQ(LoadLe32(bytes.data() + 32 + 32 + 12), 5u);  // field offset stored for 0x30
    auto t = Table::Open(dir / "fox");
    ASSERT_TRUE(t.ok()) << t.status().message();
    Table& tb = **t;
    tb.Top();
    EXPECT_EQ(tb.Integer("COUNT"), -123456);
    EXPECT_EQ(tb.DateTimeValue("AT"), when);
    // DateValue on a DateTime field gives the date part.
    EXPECT_EQ(tb.DateValue("AT"), when.date);
    EXPECT_DOUBLE_EQ(tb.Number("PRICE"), 1000.1234);
    EXPECT_DOUBLE_EQ(tb.Number("RATIO"), 0.1);
    EXPECT_EQ(tb.Memo("NOTE").value(), "binary pointer");
    tb.Skip();
    EXPECT_EQ(tb.Number("COUNT"), 0);
    EXPECT_FALSE(tb.DateTimeValue("AT").has_value());
    EXPECT_EQ(tb.Memo("NOTE").value(), "");
}

// A FoxPro table with two NULL-capable fields and the hidden _NullFlags.
std::string NullableTable() {
    // Builds a 32-byte field descriptor: the name from byte 0, the type letter at 11, the
    // little-endian offset in the record at 12, the width at 16 and the flag byte at 18.
    auto field = [](const char* name, char type, int offset, int width, int flags) {
        std::string d(32, '\0');
        std::memcpy(d.data(), name, std::strlen(name));
        d[11] = type;
        StoreLe32(d.data() + 12, static_cast<uint32_t>(offset));
        d[16] = static_cast<char>(width);
        d[18] = static_cast<char>(flags);
        return d;
    };
    // The header stores a record count of 3 at offset 4. The header length at 8 is 32+3*32+1+263 =
    // 392, covering the descriptors, the 0x0D terminator and the 263 zero bytes after it. The
    // record length at 10 is 1+5+4+1 = 11.
    std::string h(32, '\0');
    h[0] = 0x30;
    StoreLe32(h.data() + 4, 3);
    StoreLe16(h.data() + 8, 32 + 3 * 32 + 1 + 263);
    StoreLe16(h.data() + 10, 1 + 5 + 4 + 1);
    h += field("NAME", 'C', 1, 5, 0x02);
    h += field("QTY", 'I', 6, 4, 0x06);
    h += field("_NullFlags", '0', 10, 1, 0x05);
    h += '\x0D';
    h += std::string(263, '\0');
    // Each record is a space as the deletion byte, five name characters, QTY as four little-endian
    // bytes, then the _NullFlags byte.
    auto rec = [](const char* name, int qty, char flags) {
        std::string r = " ";
        r += name;
        char q[4];
        StoreLe32(q, static_cast<uint32_t>(qty));
        r.append(q, 4);
        r += flags;
        return r;
    };
    // The flag bytes 0x00, 0x01 and 0x02 are expected below to read as no NULL, NULL NAME and NULL
    // QTY. Bit 0 stands for the first NULL-capable field and bit 1 for the second.
    return h + rec("abc  ", 7, 0x00) + rec("     ", 0, 0x01) + rec("x    ", 0, 0x02) + "\x1A";
}

TEST(TableFieldsTest, NullFlagsReadPerField) {
    TempDir dir;
    WriteFile(dir / "nulls.dbf", NullableTable());
    auto t = Table::Open(dir / "nulls");
    ASSERT_TRUE(t.ok()) << t.status().message();
    Table& tb = **t;
    EXPECT_EQ(tb.FieldCount(), 2);  // _NullFlags is hidden
    EXPECT_EQ(tb.FieldNumber("_NullFlags"), 0);
    const bool expected[3][2] = {{false, false}, {true, false}, {false, true}};
    int r = 0;
    // r counts records from 0 so that it can index expected. The loop step raises it after each
    // body.
    for (bool on = tb.Top(); on; on = tb.Skip(), ++r) {
        EXPECT_EQ(tb.IsNull("NAME"), expected[r][0]) << "record " << r + 1;
        EXPECT_EQ(tb.IsNull("QTY"), expected[r][1]) << "record " << r + 1;
    }
    EXPECT_EQ(r, 3);
    tb.Go(2);
    ASSERT_TRUE(tb.SetStr("NAME", "set").ok());  // a value written is no longer NULL
    EXPECT_FALSE(tb.IsNull("NAME"));
    // Record 2's flag byte had only the NAME bit set, so QTY stays non-NULL.
    EXPECT_FALSE(tb.IsNull("QTY"));
}

// Fields are reached by name in any case or by position from 1, and a refused write leaves the
// record as it was.
TEST(TableFieldsTest, FieldsByNameOrPositionAndTheirErrors) {
    TempDir dir;
    auto t = Table::Create(dir / "lines", testing::LinesSchema());
    ASSERT_TRUE(t.ok());
    Table& tb = **t;
    ASSERT_EQ(tb.FieldCount(), 10);
    EXPECT_EQ(tb.FieldNumber("kolicina"), 4);
    EXPECT_EQ(tb.FieldAt(4).name, "KOLICINA");
    EXPECT_EQ(tb.FieldAt(10).width, 3u);
    ASSERT_TRUE(tb.AppendBlank().ok());
    EXPECT_TRUE(tb.SetStr(4, "  12.5 ").ok());  // numeric text is stored right-aligned
    EXPECT_EQ(tb.Raw(4), "      12.5");
    // POZICIJA is three characters wide, as the blank read below shows. "1234" and 1000 are
    // refused rather than cut, unlike the character field in the first test.
    EXPECT_FALSE(tb.SetStr("POZICIJA", "1234").ok());
    EXPECT_FALSE(tb.SetNumber("POZICIJA", 1000).ok());
    EXPECT_EQ(tb.Raw("POZICIJA"), "   ");  // nothing written by the failed calls
    Status s = tb.SetNumber("NOSUCH", 1);
    EXPECT_FALSE(s.ok());
    // The error message names both the field and the table file.
    EXPECT_NE(s.message().find("NOSUCH"), std::string::npos);
    EXPECT_NE(s.message().find("lines.dbf"), std::string::npos);
    // Positions run from 1 to FieldCount, so 0 and 11 are refused. A read at 11 gives an empty
    // string and leaves an error in lastError.
    EXPECT_FALSE(tb.SetStr(0, "x").ok());
    EXPECT_FALSE(tb.SetStr(11, "x").ok());
    EXPECT_EQ(tb.Str(11), "");
    EXPECT_FALSE(tb.lastError().ok());
    // Writes of these kinds to CENA are expected to be refused.
    EXPECT_FALSE(tb.SetLogical("CENA", true).ok());
    EXPECT_FALSE(tb.SetMemo("CENA", "x").ok());
}

// Field names are upper-cased and cut to ten characters at creation. Every bad schema below must
// be rejected as InvalidArgument.
TEST(TableFieldsTest, SchemaErrorsAndNameCut) {
    TempDir dir;
    auto t = Table::Create(dir / "cut", {{"tip_artikla", FieldType::Character, 8, 0}});
    ASSERT_TRUE(t.ok());
    EXPECT_EQ((*t)->FieldAt(1).name, "TIP_ARTIKL");
    EXPECT_EQ((*t)->FieldNumber("TIP_ARTIKL"), 1);
    // The cases are an empty schema, an empty name, a space in a name, a leading digit, zero
    // width, character width 255, numeric width 21, four decimals in width 5, two names that
    // become LONGNAME_A once cut to ten characters, and a General field.
    const Schema bad[] = {
        {},
        {{"", FieldType::Character, 5, 0}},
        {{"A B", FieldType::Character, 5, 0}},
        {{"1A", FieldType::Character, 5, 0}},
        {{"A", FieldType::Character, 0, 0}},
        {{"A", FieldType::Character, 255, 0}},
        {{"A", FieldType::Numeric, 21, 0}},
        {{"A", FieldType::Numeric, 5, 4}},
        {{"LONGNAME_A1", FieldType::Character, 5, 0}, {"LONGNAME_A2", FieldType::Character, 5, 0}},
        {{"A", FieldType::General, 10, 0}},
    };
    for (const Schema& s : bad) {
        auto created = Table::Create(dir / "bad", s);
        // The failure message names the case by its first field, or "empty" for the empty schema.
        EXPECT_FALSE(created.ok()) << (s.empty() ? "empty" : s[0].name);
        if (!created.ok()) {
            EXPECT_TRUE(created.status().IsInvalidArgument());
        }
    }
}

}  // namespace
}  // namespace vux::xbase
