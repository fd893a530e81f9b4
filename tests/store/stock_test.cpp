/*
 * Tests stock changes on a zaloga table that is rebuilt for each case. AdjustStock returns true
 * when the article's row exists; for an unknown article it returns false and appends a row holding
 * the quantity only when zalogaMinus is set. MoveStock's StockMove result tells a missing row
 * apart from a write that failed. That failure is forced by a FaultyFileSystem made current around
 * the call. A last test deletes the index to show that exact lookups still work and that
 * DataTable::RebuildIndex brings the index back.
 */
#include "store/stock.h"

#include <gtest/gtest.h>

#include "platform/faulty_file_system.h"
#include "platform/file_system.h"
#include "store/catalogue.h"
#include "store/data_table.h"
#include "store/paths.h"
#include "state/settings.h"
#include "support/test_device.h"

namespace vux::store {
namespace {

void SetNegativeStock(bool allowed) {
    state::Settings s;
    s.zalogaMinus = allowed;
    state::SetCurrentSettings(s);
}

using vux::testing::TestDevice;

class Stock : public ::testing::Test {
  protected:
    void SetUp() override {
        // "12" is a prefix of "123": changing one must never touch the other.
        device.MakeTable("zaloga", {{{"ARTIKEL", "123"}, {"ZALOGA", "10"}},
                                    {{"ARTIKEL", "A-7"}, {"ZALOGA", "2.5"}}});
    }
    // Restores default settings so that zalogaMinus set by a case does not carry into later tests.
    void TearDown() override { state::SetCurrentSettings(state::Settings{}); }
    TestDevice device;
};

TEST_F(Stock, AdjustStock) {
    struct Case {
        bool zalogaMinus;
        const char* artikel;
        double quantity;
        bool result;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {false, "123", -2, true, {"123|8.000|", "A-7|2.500|"}},
        {false, "A-7", 1.25, true, {"123|10.000|", "A-7|3.750|"}},
        {false, "123", -15, true, {"123|-5.000|", "A-7|2.500|"}},  // may go negative
        {false, "123", 0, true, {"123|10.000|", "A-7|2.500|"}},
        {false, "12", 3, false, {"123|10.000|", "A-7|2.500|"}},
        {true, "12", 3, false, {"123|10.000|", "A-7|2.500|", "12|3.000|"}},
        {true, "12", -4, false, {"123|10.000|", "A-7|2.500|", "12|-4.000|"}},
        {true, "1234", 1, false, {"123|10.000|", "A-7|2.500|", "1234|1.000|"}},
    };
    for (const Case& c : cases) {
        // SetUp is run again so each case starts from the two rows 123=10 and A-7=2.5, as the
        // expected rows show.
        SetUp();
        SetNegativeStock(c.zalogaMinus);
        EXPECT_EQ(AdjustStock(c.artikel, c.quantity), c.result) << c.artikel;
        EXPECT_EQ(device.Rows("zaloga"), c.rows) << c.artikel << " " << c.quantity;
    }
    EXPECT_TRUE(device.Texts().empty());
}

// A row that cannot be written is not "no stock row": the change is
// refused, said, and leaves the table as it was (no half-made row).
TEST_F(Stock, AFailedWriteIsToldApartFromAMissingRow) {
    struct Case {
        bool zalogaMinus;
        const char* artikel;
        bool fail;
        StockMove move;
        std::vector<std::string> messages;
        std::vector<std::string> rows;
    };
    const std::vector<std::string> unchanged = {"123|10.000|", "A-7|2.500|"};
    const Case cases[] = {
        {false, "123", true, StockMove::Failed, {"Ne morem zapisati zaloge"}, unchanged},
        {true, "12", true, StockMove::Failed, {"Ne morem zapisati zaloge"}, unchanged},
        {false, "12", true, StockMove::NoRow, {}, unchanged},  // nothing to write
        {false, "12", false, StockMove::NoRow, {}, unchanged},
        {false, "123", false, StockMove::Moved, {}, {"123|11.000|", "A-7|2.500|"}},
    };
    for (const Case& c : cases) {
        SetUp();
        SetNegativeStock(c.zalogaMinus);
        device.messages().Clear();
        {
            // With fail set, the first write operation fails. With 0, no write fails in these
            // cases, as the Moved case (10+1=11) shows.
            io::FaultyFileSystem faulty(io::DiskFileSystem(),
                                        {io::kOpWrite, c.fail ? 1u : 0u, io::FaultAction::Fail, true});
            io::ScopedFileSystem scoped(faulty);
            EXPECT_EQ(MoveStock(c.artikel, 1), c.move) << c.artikel;
        }
        EXPECT_EQ(device.Texts(), c.messages) << c.artikel;
        EXPECT_EQ(device.Rows("zaloga"), c.rows) << c.artikel;
    }
}

TEST_F(Stock, WithoutTheTable) {
    std::filesystem::remove(device.DataFolder() / "zaloga.dbf");
    std::filesystem::remove(device.DataFolder() / "zaloga.cdx");
    EXPECT_TRUE(AdjustStock("123", 0));  // nothing to do, nothing opened
    EXPECT_TRUE(device.Texts().empty());
    // With no table, a real change fails and puts up a message that names no table.
    EXPECT_FALSE(AdjustStock("123", 1));
    EXPECT_EQ(device.Texts(), std::vector<std::string>{"Ne morem odpreti tabele"});
}

}  // namespace
}  // namespace vux::store

namespace vux::store {
namespace {

TEST(StockIndex, LostIndexIsRebuiltFromTheCatalogue) {
    vux::testing::TestDevice device;
    device.MakeTable("zaloga", {{{"ARTIKEL", "123"}, {"ZALOGA", "10"}}});
    const auto cdx = device.DataFolder() / "zaloga.cdx";
    ASSERT_TRUE(std::filesystem::remove(cdx));
    EXPECT_TRUE(AdjustStock("123", -1));  // found by a scan
    // Builds zaloga.cdx again from the catalogue layout of zaloga.
    ASSERT_TRUE(DataTable::RebuildIndex(TablePath("zaloga"), *FindLayout("zaloga")).ok());
    EXPECT_TRUE(std::filesystem::exists(cdx));
    EXPECT_TRUE(AdjustStock("123", -2));
    // "12" must not match "123" now that the index is back.
    EXPECT_FALSE(AdjustStock("12", -2));
    // 10, less 1, less 2, gives 7. The refused "12" left no row, since zalogaMinus is at its
    // default here.
    EXPECT_EQ(device.Rows("zaloga"), std::vector<std::string>{"123|7.000|"});
    EXPECT_TRUE(device.Texts().empty());
}

}  // namespace
}  // namespace vux::store
