// The end of a receiving dialog after an import: the receipt is finished,
// or cancelled without lines; a finish that cannot be done leaves nothing
// half-done; a receipt already closed by its buttons is left alone.
#include <gtest/gtest.h>

#include <filesystem>

#include "receiving/open_receiving.h"
#include "receiving/receiving_dlg.h"
#include "store/doc_types.h"
#include "support/test_device.h"

namespace vux::receiving {
namespace {

using testing::TestDevice;

class AfterDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        device_.MakeRequiredTables();
        device_.MakeTable("splosni", {{{"MENU", "PRE"}, {"KRATICA", "PRE"}, {"STEVILKA", "000007"},
                                       {"V_ZALOGO", "+"}}});
        device_.MakeTable("zaloga", {{{"ARTIKEL", "A"}, {"ZALOGA", "2"}}});
        device_.MakeTable("glavedok", {{{"STEVILKA", "PRE000008"}, {"KRATICA", "PRE"}}});
        device_.MakeTable("prenos", {{{"ARTIKEL", "A"}, {"KOLICINA", "5"}}});
        ASSERT_TRUE(store::LoadDocumentType("PRE"));
        dialog_.header().importDone = true;
    }
    TestDevice device_;
    CReceivingDlg dialog_;
};

TEST_F(AfterDialogTest, ImportedReceiptIsFinishedIntoArchiveAndStock) {
    device_.MakeTable("vsebdok", {{{"STEVILKA", "PRE000008"}, {"ARTIKEL", "A"}, {"KOLICINA", "5"}}});
    AfterReceivingDialog(dialog_);
    EXPECT_EQ(device_.Texts(), (std::vector<std::string>{"Dokument moram zapreti!"}));
    EXPECT_EQ(device_.Rows("zaloga"), (std::vector<std::string>{"A|7.000|"}));
    EXPECT_TRUE(device_.Rows("glavedok").empty());
    EXPECT_TRUE(device_.Rows("prenos").empty());
}

TEST_F(AfterDialogTest, FinishThatCannotBeDoneLeavesEverythingAsItWas) {
    device_.MakeTable("vsebdok", {{{"STEVILKA", "PRE000008"}, {"ARTIKEL", "A"}, {"KOLICINA", "5"}}});
    std::filesystem::remove(device_.DataFolder() / "zaloga.dbf");
    AfterReceivingDialog(dialog_);
    // The receipt stays open with its lines, nothing reached the archive,
    // and the host's delivery is kept for the next try.
    EXPECT_EQ(device_.Rows("glavedok").size(), 1u);
    EXPECT_EQ(device_.Rows("vsebdok").size(), 1u);
    EXPECT_TRUE(device_.Rows("glavearh").empty());
    EXPECT_TRUE(device_.Rows("vseb_arh").empty());
    EXPECT_EQ(device_.Rows("prenos").size(), 1u);
}

TEST_F(AfterDialogTest, ReceiptWithoutLinesIsCancelled) {
    AfterReceivingDialog(dialog_);
    EXPECT_EQ(device_.Texts(), (std::vector<std::string>{"Dokument preklicujem!"}));
    EXPECT_TRUE(device_.Rows("glavedok").empty());
    EXPECT_EQ(device_.Rows("prenos").size(), 1u);
}

TEST_F(AfterDialogTest, ReceiptClosedByItsButtonsIsLeftAlone) {
    device_.MakeTable("glavedok");
    AfterReceivingDialog(dialog_);
    EXPECT_TRUE(device_.Texts().empty());
}

}  // namespace
}  // namespace vux::receiving
