// A pack that a failed write stops half way (records moved up, the file not
// yet cut to its new length): the table's index is never stored as if it
// still matched; it keeps its "not stored" mark, so that it is rebuilt
// before it is trusted again.
#include <gtest/gtest.h>

#include "platform/faulty_file_system.h"
#include "platform/file_system.h"
#include "store/data_table.h"
#include "store/paths.h"
#include "support/test_device.h"
#include "xbase/index_table.h"
#include "xbase/table.h"

namespace vux::store {
namespace {

TEST(PackFaults, AStoppedPackLeavesNoIndexTrustedAndWrong) {
    for (uint64_t nth = 1;; ++nth) {
        vux::testing::TestDevice device;
        device.MakeTable("vsebdok", {{{"ARTIKEL", "A"}}, {{"ARTIKEL", "B"}}, {{"ARTIKEL", "C"}},
                                     {{"ARTIKEL", "D"}}});
        io::FaultyFileSystem faulty(io::DiskFileSystem(), {io::kOpDurable, nth, io::FaultAction::Fail});
        {
            io::ScopedFileSystem scoped(faulty);
            // The first of four lines goes: the other three move up.
            auto vsebdok = DataTable::Open(TablePath("vsebdok"));
            if (vsebdok.ok()) {
                if (vsebdok->First() && vsebdok->DeleteCurrent().ok()) (void)vsebdok->Pack();
                (void)vsebdok->Close();
            }
        }
        xbase::OpenOptions readOnly;
        readOnly.readOnly = true;
        auto table = xbase::Table::Open(device.DataFolder() / "vsebdok.dbf", readOnly);
        ASSERT_TRUE(table.ok()) << nth;
        auto index = xbase::AttachProductionIndex(**table);
        ASSERT_TRUE(index.ok() && *index) << nth;
        if (!(*index)->untrusted()) {
            EXPECT_TRUE(xbase::CheckTable(**table).ok()) << "a failed write at step " << nth;
        }
        if (faulty.injected() == 0) break;
        ASSERT_LT(nth, 200u);
    }
}

}  // namespace
}  // namespace vux::store
