// Damaged table files: every mutation gives a clear error naming the file or
// opens and walks without a crash.
#include <gtest/gtest.h>

#include <functional>

#include "table_test_util.h"
#include "walk_table.h"
#include "xbase/field_codec.h"
#include "xbase/table.h"

namespace vux::xbase {
namespace {

using testing::ReadFile;
using testing::WalkEverything;
using testing::TempDir;
using testing::WriteFile;

// Two fields (C5, D8) and a memo, two records.
std::string GoodTable(const TempDir& dir) {
    // Record length is 1 deletion byte + 5 + 8 + a 10-byte memo pointer = 24, which the tests
    // below recompute.
    auto t = Table::Create(dir / "good", {{"NAME", FieldType::Character, 5, 0},
                                          {"DAY", FieldType::Date, 0, 0},
                                          {"TEXT", FieldType::Memo, 0, 0}});
    EXPECT_TRUE(t.ok());
    for (const char* name : {"one", "two"}) {
        EXPECT_TRUE((*t)->AppendBlank().ok());
        EXPECT_TRUE((*t)->SetStr("NAME", name).ok());
        EXPECT_TRUE((*t)->SetDate("DAY", Date{2024, 1, 2}).ok());
        EXPECT_TRUE((*t)->SetMemo("TEXT", name).ok());
    }
    EXPECT_TRUE((*t)->Close().ok());
    // Returns the raw .dbf bytes; good.fpt stays on disk beside them.
    return ReadFile(dir / "good.dbf");
}

TEST(DbfDamageTest, BrokenHeadersAreErrorsNamingTheFileAndProblem) {
    TempDir dir;
    const std::string good = GoodTable(dir);
    // Field descriptors start at byte 32 and are 32 bytes each; the cases change offset 11 as the
    // type and 16 as the width.
    const size_t fieldStart = 32;
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
        const char* problem;  // a word of the message
    } cases[] = {
        {"empty file", [](std::string& b) { b.clear(); }, "short"},
        {"truncated header", [](std::string& b) { b.resize(20); }, "short"},
        {"unknown table type", [](std::string& b) { b[0] = 0x7F; }, "type"},
        {"header length beyond the file", [](std::string& b) { StoreLe16(b.data() + 8, 60000); },
         "beyond"},
        {"header length too small", [](std::string& b) { StoreLe16(b.data() + 8, 40); },
         "header length"},
        {"record length disagrees", [](std::string& b) { StoreLe16(b.data() + 10, 30); },
         "record length"},
        {"record length zero", [](std::string& b) { StoreLe16(b.data() + 10, 0); },
         "record length"},
        {"unknown field type", [=](std::string& b) { b[fieldStart + 11] = 'Z'; }, "unknown type"},
        {"date of wrong width", [=](std::string& b) { b[fieldStart + 32 + 16] = 6; }, "width"},
        {"field of width zero", [=](std::string& b) { b[fieldStart + 16] = 0; }, "width"},
        {"memo of odd width", [=](std::string& b) { b[fieldStart + 64 + 16] = 7; }, "memo"},
        {"descriptor past the header end",
         [=](std::string& b) {
             b[fieldStart + 96] = 'X';  // the terminator is gone
             // The header length is set so the header ends 16 bytes into a fourth, unterminated
             // descriptor.
             StoreLe16(b.data() + 8, static_cast<uint16_t>(fieldStart + 96 + 16));
         },
         "past the end"},
        {"no fields", [=](std::string& b) { b[fieldStart] = 0x0D; }, "no fields"},
        {"nameless field", [=](std::string& b) { b[fieldStart] = 0; }, "no name"},
        {"header length one byte more", [](std::string& b) { b[8] = static_cast<char>(b[8] + 1); },
         "header length"},
        {"header length one byte less", [](std::string& b) { b[8] = static_cast<char>(b[8] - 1); },
         "header length"},
    };
    // Each case writes bad.dbf and opens it read-only; the message must name the file and contain
    // the problem word.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = good;
        c.damage(bytes);
        WriteFile(dir / "bad.dbf", bytes);
        auto t = Table::Open(dir / "bad", OpenOptions{true});
        ASSERT_FALSE(t.ok());
        EXPECT_NE(t.status().message().find("bad.dbf"), std::string::npos) << t.status().message();
        EXPECT_NE(t.status().message().find(c.problem), std::string::npos) << t.status().message();
    }
}

TEST(DbfDamageTest, BrokenMemoPointersAndFilesAreErrors) {
    TempDir dir;
    std::string good = GoodTable(dir);
    // Bytes 8-9 hold the header length, little-endian, which is where record 1 begins.
    const size_t record1 = static_cast<size_t>((good[8] & 0xFF) | (good[9] & 0xFF) << 8);
    // The memo pointer follows the deletion byte, NAME (5) and DAY (8).
    const size_t memoAt = record1 + 1 + 5 + 8;
    struct Case {
        const char* what;
        std::string pointer;
    } cases[] = {
        {"beyond the memo file", "    999999"},
        {"into the memo header", "         1"},
        {"not a number", "     12x34"},
        {"too large", "9999999999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = good;
        bytes.replace(memoAt, 10, c.pointer);
        // Overwrites good.dbf, so the damaged table still pairs with the existing good.fpt.
        WriteFile(dir / "good.dbf", bytes);
        auto t = Table::Open(dir / "good", OpenOptions{true});
        // Opening succeeds; the pointer only fails once the memo is read.
        ASSERT_TRUE(t.ok());
        auto memo = (*t)->Memo("TEXT");
        EXPECT_FALSE(memo.ok());
        EXPECT_TRUE(memo.status().IsCorruption()) << memo.status().message();
    }
    // a memo whose length runs past the end of the file
    WriteFile(dir / "good.dbf", good);
    std::string fpt = ReadFile(dir / "good.fpt");
    // The big-endian word at 512 + 4 in the memo file becomes 1 MiB, the length this case treats
    // as running past the file end.
    StoreBe32(fpt.data() + 512 + 4, 1u << 20);
    WriteFile(dir / "good.fpt", fpt);
    {
        auto t = Table::Open(dir / "good", OpenOptions{true});
        ASSERT_TRUE(t.ok());
        EXPECT_TRUE((*t)->Memo("TEXT").status().IsCorruption());
    }
    // the memo file is missing: the table opens, memo reads say so
    std::filesystem::remove(dir / "good.fpt");
    // The table opens without its memo file; other fields still read, NAME padded to its width of
    // 5.
    auto t = Table::Open(dir / "good", OpenOptions{true});
    ASSERT_TRUE(t.ok());
    EXPECT_EQ((*t)->Str("NAME"), "one  ");
    auto memo = (*t)->Memo("TEXT");
    EXPECT_TRUE(memo.status().IsNotFound());
    EXPECT_NE(memo.status().message().find("memo file is missing"), std::string::npos);
}

TEST(DbfDamageTest, DeletionFlagOtherThanBlankOrStarIsDamage) {
    TempDir dir;
    std::string bytes = GoodTable(dir);
    const size_t record1 = static_cast<size_t>((bytes[8] & 0xFF) | (bytes[9] & 0xFF) << 8);
    const size_t recordLength = 1 + 5 + 8 + 10;
    // Record 2's deletion flag becomes a byte that is neither blank nor star.
    bytes[record1 + recordLength] = 'X';  // record 2
    WriteFile(dir / "good.dbf", bytes);
    auto t = Table::Open(dir / "good", OpenOptions{true});
    ASSERT_TRUE(t.ok());
    EXPECT_TRUE((*t)->Go(1));
    // Go reports the damage by returning false, leaving a corruption status naming the record in
    // lastError.
    EXPECT_FALSE((*t)->Go(2));
    EXPECT_TRUE((*t)->lastError().IsCorruption());
    EXPECT_NE((*t)->lastError().message().find("record 2"), std::string::npos);
}

// Every header byte set to a few values: never a crash or a sanitizer report.
TEST(DbfDamageTest, EveryHeaderByteMutatedOpensOrFailsCleanly) {
    TempDir dir;
    const std::string good = GoodTable(dir);
    const size_t headerLength =
        static_cast<unsigned char>(good[8]) | static_cast<unsigned char>(good[9]) << 8;
    int opened = 0, refused = 0;
    // Every header byte and the first four bytes of record 1 get each of five values.
    for (size_t pos = 0; pos < headerLength + 4; ++pos) {
        for (unsigned char value : {0x00, 0x0D, 0x20, 0x7F, 0xFF}) {
            std::string bytes = good;
            bytes[pos] = static_cast<char>(value);
            WriteFile(dir / "m.dbf", bytes);
            auto t = Table::Open(dir / "m", OpenOptions{true});
            if (!t.ok()) {
                ++refused;
                EXPECT_NE(t.status().message().find("m.dbf"), std::string::npos);
                continue;
            }
            ++opened;
            // Opened tables are walked fully, so damage that gets past Open must not crash later
            // reads.
            WalkEverything(**t);
        }
    }
    // Both outcomes must occur, so the loop covers acceptance as well as refusal.
    EXPECT_GT(opened, 0);
    EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace vux::xbase
