// The order of keys computed in memory against the tag an index file keeps
// for the same expressions: the same walk both ways, the same seeks, and
// both following changes made through another handle.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "table_test_util.h"
#include "xbase/index_table.h"
#include "xbase/key_order.h"
#include "xbase/table.h"

namespace vux::xbase {
namespace {

using testing::TempDir;

// Skip(1) past the last record returns false or sets Eof; either one ends the walk.
std::vector<uint32_t> Forward(Table& t) {
    std::vector<uint32_t> seen;
    for (bool on = t.Top(); on && !t.Eof(); on = t.Skip(1)) seen.push_back(t.RecNo());
    return seen;
}

std::vector<uint32_t> Backward(Table& t) {
    std::vector<uint32_t> seen;
    // Inserting at the front leaves the list in forward order, so it compares directly with
    // Forward. The Bof check ends the walk after the first record.
    for (bool on = t.Bottom(); on; on = t.Skip(-1)) {
        seen.insert(seen.begin(), t.RecNo());
        if (t.Bof()) break;
    }
    return seen;
}

// eof is kept apart from recno so that a miss past every key and a miss landing on a record
// compare differently.
struct Probe {
    uint32_t recno;
    bool found;
    bool eof;
    bool operator==(const Probe&) const = default;
};

Probe SeekOf(Table& t, const std::string& value) {
    auto r = t.Seek(value);
    EXPECT_TRUE(r.ok()) << r.status().ToString();
    // found is false when the seek itself failed, as well as when it missed.
    return {t.Eof() ? 0 : t.RecNo(), r.ok() && *r, t.Eof()};
}

// The writer uses the tags stored in the index file, while the reader computes the same
// expressions in memory; both must agree.
TEST(KeyOrderTest, WalksAndSeeksAsTheTagDoes) {
    TempDir dir;
    auto made = Table::Create(dir / "artikli", {{"ARTIKEL", FieldType::Character, 6, 0},
                                                {"NAZIV", FieldType::Character, 10, 0},
                                                {"CENA", FieldType::Numeric, 8, 2}});
    ASSERT_TRUE(made.ok());
    Table& writer = **made;
    std::mt19937 random(7);
    const char* names[] = {"mleko", "Kruh", "SIR", "kruh beli", "", "\xC8" "aj", "jogurt"};
    for (int i = 0; i < 300; ++i) {
        ASSERT_TRUE(writer.AppendBlank().ok());
        // Fields are set here by their 1-based position in the schema.
        ASSERT_TRUE(writer.SetStr(1, "A" + std::to_string(random() % 90)).ok());
        ASSERT_TRUE(writer.SetStr(2, names[random() % 7]).ok());
        ASSERT_TRUE(writer.SetNumber(3, double(random() % 2000) / 4 - 100).ok());
        if (random() % 5 == 0) ASSERT_TRUE(writer.Delete().ok());
    }
    struct Tag {
        const char* name;
        const char* key;
        const char* forExpr;
        std::vector<std::string> seeks;
    };
    // Seek values include an empty text, values below every key and values above every key, to
    // test both ends.
    const Tag tags[] = {
        {"NAZ", "UPPER(NAZIV)", ".NOT. DELETED()", {"KRUH", "KRUH B", "", "A", "\xC8", "ZZ", "MLEKO"}},
        {"ART", "ARTIKEL", "", {"A1", "A10", "A9", "A", "B", "A89"}},
        {"CENA", "CENA", "CENA > 0", {"0", "12.5", "-100", "500", "1e9"}},
    };
    std::vector<IndexTagSpec> specs;
    for (const Tag& tag : tags) specs.push_back({tag.name, tag.key, tag.forExpr});
    ASSERT_TRUE(CreateIndex(writer, specs).ok());

    auto opened = Table::Open(dir / "artikli");
    ASSERT_TRUE(opened.ok());
    Table& reader = **opened;
    // The second round repeats every walk and seek after the writer's changes, with the reader
    // left on its computed order.
    for (int round = 0; round < 2; ++round) {
        for (const Tag& tag : tags) {
            SCOPED_TRACE(tag.name);
            ASSERT_TRUE(SelectTag(writer, tag.name).ok());
            ASSERT_TRUE(SelectKeyOrder(reader, tag.key, tag.forExpr).ok());
            EXPECT_EQ(Forward(reader), Forward(writer));
            EXPECT_EQ(Backward(reader), Backward(writer));
            for (const std::string& value : tag.seeks) {
                SCOPED_TRACE(value);
                EXPECT_EQ(SeekOf(reader, value), SeekOf(writer, value));
            }
        }
        // Changes through the other handle: both orders follow them.
        ASSERT_TRUE(SelectTag(writer, "").ok());
        for (uint32_t r = 1; r <= 40; ++r) {
            // Go(r * 7) reaches at most record 280, within the 300 appended.
            ASSERT_TRUE(writer.Go(r * 7));
            ASSERT_TRUE(writer.SetStr(2, names[r % 7]).ok());
            // Every third record is deleted and the rest are recalled, so membership in the NAZ
            // tag, which leaves out deleted records, shifts.
            ASSERT_TRUE((r % 3 ? writer.Recall() : writer.Delete()).ok());
        }
        ASSERT_TRUE(writer.AppendBlank().ok());
        ASSERT_TRUE(writer.SetStr(2, "Kruh").ok());
    }
}

TEST(KeyOrderTest, AnExpressionThatDoesNotFitIsAnError) {
    TempDir dir;
    auto made = Table::Create(dir / "t", {{"CODE", FieldType::Character, 4, 0}});
    ASSERT_TRUE(made.ok());
    EXPECT_FALSE(SelectKeyOrder(**made, "NOSUCH").ok());
    EXPECT_FALSE(SelectKeyOrder(**made, "CODE", "CODE +").ok());
    // The failed selections leave the order physical, where a seek has no key order to use and
    // fails.
    EXPECT_FALSE((**made).Seek("x").ok());  // the order stayed physical
}

}  // namespace
}  // namespace vux::xbase
