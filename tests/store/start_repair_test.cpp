#include "store/start_repair.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "store/doc_types.h"
#include "support/test_device.h"

namespace vux::store {
namespace {

namespace fs = std::filesystem;
using vux::testing::TestDevice;

// What a crash inside a finish can leave: the document archived while its
// type's counter was not advanced, and the lock file of the finished
// document still there (or an open document without its lock).
TEST(RepairAfterCrash, CounterAndLockAgreeWithTheDocuments) {
    TestDevice device;
    device.MakeRequiredTables();
    device.MakeTable("splosni", {{{"MENU", "IZD"}, {"KRATICA", "RAC"}, {"PREDPONA", "05"}, {"STEVILKA", "000123"}},
                                 {{"MENU", "PRE"}, {"KRATICA", "PRE"}, {"PREDPONA", "05"}, {"STEVILKA", "0009"}}});
    // 05RAC000124 finished without its counter; 05PRE0001 is an old receipt.
    device.MakeTable("glavearh", {{{"STEVILKA", "05RAC000124"}, {"KRATICA", "RAC"}},
                                  {{"STEVILKA", "05PRE0001"}, {"KRATICA", "PRE"}}});
    std::ofstream(device.DataFolder() / "vux.rdy") << "LOCK";

    const std::vector<std::string> repaired = RepairAfterCrash();
    EXPECT_EQ(repaired, (std::vector<std::string>{"vux.rdy", "splosni RAC"}));
    ASSERT_TRUE(LoadDocumentType("RAC"));
    EXPECT_EQ(CurrentDocType().nextNumber, "125");
    ASSERT_TRUE(LoadDocumentType("PRE"));
    EXPECT_EQ(CurrentDocType().nextNumber, "10");
    EXPECT_FALSE(fs::exists(device.DataFolder() / "vux.rdy"));

    // An open document without its lock gets it back; a second start finds nothing.
    device.MakeTable("glavedok", {{{"STEVILKA", "05RAC000125"}, {"KRATICA", "RAC"}}});
    EXPECT_EQ(RepairAfterCrash(), std::vector<std::string>{"vux.rdy"});
    EXPECT_TRUE(fs::exists(device.DataFolder() / "vux.rdy"));
    EXPECT_TRUE(RepairAfterCrash().empty());
}

// A print that a crash interrupted leaves its scratch tables half made (a
// table too short for its header, an index without its table): they go
// quietly, and the working tables stay.
TEST(RepairAfterCrash, APrintsScratchTablesGo) {
    TestDevice device;
    device.MakeRequiredTables();
    std::ofstream(device.DataFolder() / "glavatmp.dbf") << "x";
    std::ofstream(device.DataFolder() / "vsebtmp.cdx") << "";
    device.MakeTable("prodaja_tmp");
    EXPECT_TRUE(RepairAfterCrash().empty());
    for (const char* name : {"glavatmp.dbf", "vsebtmp.cdx", "prodaja_tmp.dbf", "prodaja_tmp.cdx"}) {
        EXPECT_FALSE(fs::exists(device.DataFolder() / name)) << name;
    }
    EXPECT_TRUE(fs::exists(device.DataFolder() / "glavedok.dbf"));
}

}  // namespace
}  // namespace vux::store
