#include "store/append_record.h"

#include <gtest/gtest.h>

#include "platform/faulty_file_system.h"
#include "platform/file_system.h"
#include "store/data_table.h"
#include "store/paths.h"
#include "support/test_device.h"

namespace vux::store {
namespace {

using vux::testing::TestDevice;

class AppendRecordTest : public ::testing::Test {
  protected:
    void SetUp() override { device.MakeTable("prenos", {{{"ARTIKEL", "100"}, {"KOLICINA", "1"}}}); }
    Status Append(double quantity) {
        auto prenos = DataTable::Open(TablePath("prenos"));
        if (!prenos.ok()) return prenos.status();
        Status s = AppendRecord(*prenos, {{"ARTIKEL", "200"}, {"KOLICINA", quantity}});
        Status closed = prenos->Close();
        return s.ok() ? closed : s;
    }
    TestDevice device;
};

TEST_F(AppendRecordTest, WholeOrNotAtAll) {
    ASSERT_TRUE(Append(2.5).ok());
    EXPECT_EQ(device.Rows("prenos"), (std::vector<std::string>{"100|1.000", "200|2.500"}));
    // KOLICINA holds 10 characters: the record with the article alone goes.
    EXPECT_FALSE(Append(1e12).ok());
    EXPECT_EQ(device.RecordCount("prenos"), 2u);
    EXPECT_EQ(device.Rows("prenos"), (std::vector<std::string>{"100|1.000", "200|2.500"}));
}

// A disk that fills up at any step of the append or the close: a success
// has the whole record on disk; a failure leaves it whole or gone, unless
// the error says a partly written record stays.
TEST_F(AppendRecordTest, AFullDiskAtAnyStep) {
    for (uint64_t nth = 1;; ++nth) {
        SetUp();
        io::FaultyFileSystem faulty(io::DiskFileSystem(),
                                    {io::kOpDurable, nth, io::FaultAction::Fail, true});
        Status s;
        {
            io::ScopedFileSystem scoped(faulty);
            s = Append(2.5);
        }
        const std::vector<std::string> rows = device.Rows("prenos");
        if (s.ok()) {
            EXPECT_EQ(rows, (std::vector<std::string>{"100|1.000", "200|2.500"})) << nth;
        } else if (rows.size() > 1 && s.message().find("partly written") == std::string::npos) {
            EXPECT_EQ(rows.back(), "200|2.500") << "fault at operation " << nth;
        }
        if (faulty.injected() == 0) break;
        ASSERT_LT(nth, 100u);
    }
}

// A record's fields changed together (UpdateWhole): the program ending at
// any step leaves the record wholly as before or wholly changed, and a value
// that does not fit changes nothing.
TEST_F(AppendRecordTest, AnUpdateChangesEveryFieldOrNone) {
    auto update = [](double quantity) {
        auto prenos = DataTable::Open(TablePath("prenos"));
        if (!prenos.ok()) return prenos.status();
        Status s = prenos->First() ? prenos->UpdateWhole([&](DataTable& row) {
            Status set = row.SetText("ARTIKEL", "300");
            return set.ok() ? row.SetNumber("KOLICINA", quantity) : set;
        })
                                   : Status::NotFound("no record");
        Status closed = prenos->Close();
        return s.ok() ? closed : s;
    };
    EXPECT_FALSE(update(1e12).ok());
    EXPECT_EQ(device.Rows("prenos"), std::vector<std::string>{"100|1.000"});
    for (uint64_t nth = 1;; ++nth) {
        SetUp();
        io::FaultyFileSystem faulty(io::DiskFileSystem(),
                                    {io::kOpDurable, nth, io::FaultAction::Fail, true});
        {
            io::ScopedFileSystem scoped(faulty);
            (void)update(4);
        }
        const std::vector<std::string> rows = device.Rows("prenos");
        EXPECT_TRUE(rows == std::vector<std::string>{"100|1.000"} ||
                    rows == std::vector<std::string>{"300|4.000"})
            << "fault at operation " << nth << ": " << (rows.empty() ? "" : rows[0]);
        if (faulty.injected() == 0) break;
        ASSERT_LT(nth, 100u);
    }
}

}  // namespace
}  // namespace vux::store
