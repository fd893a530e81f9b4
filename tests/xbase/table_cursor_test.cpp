// The cursor rules at both ends of a table, in physical order and through a
// plugged-in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "table_test_util.h"
#include "xbase/table.h"

namespace vux::xbase {
namespace {

using testing::TempDir;

std::unique_ptr<Table> MakeTable(const TempDir& dir, int records) {
    auto t = Table::Create(dir / "t", {{"N", FieldType::Numeric, 5, 0}});
    EXPECT_TRUE(t.ok()) << t.status().message();
    for (int i = 1; i <= records; ++i) {
        EXPECT_TRUE((*t)->AppendBlank().ok());
        EXPECT_TRUE((*t)->SetNumber("N", i).ok());
    }
    return std::move(*t);
}

TEST(TableCursorTest, EmptyTable) {
    TempDir dir;
    auto t = MakeTable(dir, 0);
    EXPECT_FALSE(t->Top());
    EXPECT_TRUE(t->Eof());
    EXPECT_TRUE(t->Bof());
    EXPECT_TRUE(t->lastError().ok());
    EXPECT_EQ(t->RecNo(), 1u);
    EXPECT_FALSE(t->Bottom());
    EXPECT_FALSE(t->Skip(1));
    EXPECT_FALSE(t->Skip(-1));
    EXPECT_TRUE(t->Eof());
    EXPECT_FALSE(t->Go(1));
    EXPECT_EQ(t->Str("N"), "     ");  // off a record every field reads blank
    EXPECT_FALSE(t->SetNumber("N", 1).ok());
    EXPECT_FALSE(t->Delete().ok());
}

// Walks of Skip(n) from a start position: where the cursor ends and its flags.
TEST(TableCursorTest, SkipByNFromBothEnds) {
    struct Case {
        int records;
        int start;  // 0 = Top, -1 = Bottom, else Go(start)
        int64_t n;
        bool moved;
        uint32_t recno;
        bool eof, bof;
    } cases[] = {
        {1, 0, 1, false, 2, true, false},   // past the only record
        {1, 0, -1, false, 1, false, true},  // back from the first stays on it
        {1, 0, 0, true, 1, false, false},    {3, 0, 2, true, 3, false, false},
        {3, 0, 3, false, 4, true, false},  // one past the last
        {3, 0, 99, false, 4, true, false},   {3, -1, -2, true, 1, false, false},
        {3, -1, -3, false, 1, false, true},  // would pass the first: stays on it
        {3, -1, -99, false, 1, false, true}, {3, 2, -1, true, 1, false, false},
        {3, 2, 1, true, 3, false, false},    {5, 2, 3, true, 5, false, false},
    };
    for (const Case& c : cases) {
        TempDir dir;
        auto t = MakeTable(dir, c.records);
        if (c.start == 0)
            ASSERT_TRUE(t->Top());
        else if (c.start == -1)
            ASSERT_TRUE(t->Bottom());
        else
            ASSERT_TRUE(t->Go(static_cast<uint32_t>(c.start)));
        SCOPED_TRACE(::testing::Message()
                     << c.records << " records, start " << c.start << ", skip " << c.n);
        EXPECT_EQ(t->Skip(c.n), c.moved);
        EXPECT_EQ(t->RecNo(), c.recno);
        EXPECT_EQ(t->Eof(), c.eof);
        EXPECT_EQ(t->Bof(), c.bof);
        if (!c.eof) {
            EXPECT_EQ(t->Integer("N"), c.recno);
        }
    }
}

TEST(TableCursorTest, BackFromEofReturnsToLast) {
    TempDir dir;
    auto t = MakeTable(dir, 3);
    t->Bottom();
    EXPECT_FALSE(t->Skip(1));
    EXPECT_TRUE(t->Eof());
    EXPECT_FALSE(t->Skip(1));  // stays at eof
    EXPECT_EQ(t->RecNo(), 4u);
    EXPECT_TRUE(t->Skip(-1));
    EXPECT_EQ(t->RecNo(), 3u);
    EXPECT_EQ(t->Integer("N"), 3);
    EXPECT_FALSE(t->Eof());
    t->Skip(5);
    EXPECT_TRUE(t->Skip(-3));  // from eof: last, then two more
    EXPECT_EQ(t->RecNo(), 1u);
    EXPECT_FALSE(t->Bof());
}

TEST(TableCursorTest, GoOutsideTheTableIsRefusedWithoutMoving) {
    TempDir dir;
    auto t = MakeTable(dir, 3);
    ASSERT_TRUE(t->Go(2));
    for (uint32_t bad : {0u, 4u, 1000000u}) {
        EXPECT_FALSE(t->Go(bad));
        EXPECT_FALSE(t->lastError().ok());
        EXPECT_EQ(t->RecNo(), 2u);
    }
}

TEST(TableCursorTest, CountIncludesDeletedRecordsAndCursorVisitsThem) {
    TempDir dir;
    auto t = MakeTable(dir, 4);
    t->Go(2);
    ASSERT_TRUE(t->Delete().ok());
    EXPECT_TRUE(t->Deleted());
    EXPECT_EQ(t->RecordCount(), 4u);
    int seen = 0;
    for (bool on = t->Top(); on; on = t->Skip()) ++seen;
    EXPECT_EQ(seen, 4);
}

// An order that walks the records backwards, standing in for an index tag.
class ReverseOrder : public RecordOrder {
  public:
    explicit ReverseOrder(uint32_t count) : count_(count) {}
    uint32_t First() override { return count_; }
    uint32_t Last() override { return count_ ? 1 : 0; }
    uint32_t Next(uint32_t r) override { return r > 1 ? r - 1 : 0; }
    uint32_t Prev(uint32_t r) override { return r < count_ ? r + 1 : 0; }
    Result<SeekResult> Seek(std::string_view key) override {
        int want = std::atoi(std::string(key).c_str());
        // keys descend along this order: the first not below in order terms
        if (want > static_cast<int>(count_)) return SeekResult{count_, false};
        if (want < 1) return SeekResult{0, false};
        return SeekResult{static_cast<uint32_t>(want), true};
    }

  private:
    uint32_t count_;
};

TEST(TableCursorTest, MovesFollowAPluggedInOrder) {
    TempDir dir;
    auto t = MakeTable(dir, 3);
    t->SetOrder(std::make_unique<ReverseOrder>(3));
    std::vector<int64_t> seen;
    for (bool on = t->Top(); on; on = t->Skip()) seen.push_back(t->Integer("N"));
    EXPECT_EQ(seen, (std::vector<int64_t>{3, 2, 1}));
    EXPECT_TRUE(t->Eof());
    EXPECT_TRUE(t->Skip(-1));
    EXPECT_EQ(t->RecNo(), 1u);  // last in this order
    ASSERT_TRUE(t->Top());
    EXPECT_FALSE(t->Skip(-1));
    EXPECT_TRUE(t->Bof());
    EXPECT_EQ(t->RecNo(), 3u);

    auto found = t->Seek("2");
    ASSERT_TRUE(found.ok());
    EXPECT_TRUE(*found);
    EXPECT_EQ(t->RecNo(), 2u);
    found = t->Seek("0");
    ASSERT_TRUE(found.ok());
    EXPECT_FALSE(*found);
    EXPECT_TRUE(t->Eof());

    t->SetOrder(nullptr);
    EXPECT_TRUE(t->Seek("1").status().code() == Status::Code::NotSupported);
    t->Top();
    EXPECT_EQ(t->RecNo(), 1u);
}

}  // namespace
}  // namespace vux::xbase
