/*
 * Tests the layout of the main view that CMainFrame builds over a CVuxDoc, with LOGIN=NE so it
 * opens without a login. Two fixed buttons share the first row. Below them, splosni records become
 * buttons captioned with MENU and KRATICA, two to a row. Records with an empty KRATICA, or with a
 * MENU like XYZ, get no button and take no slot. Company text lines sit at fixed line positions.
 */
#include <gtest/gtest.h>

#include <string>

#include "shell/main_frame.h"
#include "shell/vux_doc.h"
#include "support/test_device.h"

namespace vux::shell {
namespace {

using vux::testing::TestDevice;
using window::Rect;

class MainView : public ::testing::Test {
  protected:
    void SetUp() override { device.MakeRequiredTables(); }

    // The frame after its first update (no login).
    void Start(const std::string& settings) {
        // LOGIN=NE comes first so the frame opens straight onto the main view; each test's own
        // settings follow it.
        device.WriteSettings("LOGIN=NE\n" + settings);
        doc = std::make_unique<CVuxDoc>();
        frame = std::make_unique<CMainFrame>(*doc);
        frame->Create();
        ASSERT_FALSE(frame->closed());
    }
    const window::Control* Find(int id) const { return frame->form().Find(id); }

    TestDevice device;
    std::unique_ptr<CVuxDoc> doc;
    std::unique_ptr<CMainFrame> frame;
};

TEST_F(MainView, ButtonsFillRowsOfTwoBelowTheFixedOnes) {
    device.MakeTable("splosni", {{{"MENU", "IZD"}, {"KRATICA", "RAC"}},
                                 {{"MENU", "IZD"}, {"KRATICA", ""}},  // no button, no slot
                                 {{"MENU", "XYZ"}, {"KRATICA", "DRU"}},
                                 {{"MENU", "PRE"}, {"KRATICA", "PRE"}},
                                 {{"MENU", "PRN"}, {"KRATICA", "DOB"}}});
    Start("BUTTON_HEIGHT=20\n");
    struct Case {
        int id;
        const char* caption;
        Rect rect;
    };
    // Columns start at 10 and 121 (10 + 110 wide + 1 gap). Rows are one button height plus 1
    // apart: 50, 71, then 92 with height 20. Skipped records leave no gap, so PRE fills the right
    // half of the first type row.
    const Case cases[] = {
        {3002, "Zaloga", {10, 50, 110, 20}},  {3003, "Prenos", {121, 50, 110, 20}},
        {3010, "IZD RAC", {10, 71, 110, 20}}, {3011, "PRE PRE", {121, 71, 110, 20}},
        {3012, "PRN DOB", {10, 92, 110, 20}},
    };
    for (const Case& c : cases) {
        const window::Control* b = Find(c.id);
        ASSERT_NE(b, nullptr) << c.id;
        EXPECT_EQ(b->kind, window::ControlKind::Button);
        EXPECT_EQ(b->text, c.caption);
        EXPECT_EQ(b->rect, c.rect) << c.caption;
    }
    EXPECT_EQ(Find(3013), nullptr);
    // Five records, but only three of them made buttons.
    EXPECT_EQ(frame->view().typeButtons().size(), 3u);
    EXPECT_TRUE(device.Texts().empty());
}

TEST_F(MainView, ButtonHeightOutsideItsRangeGivesFifteen) {
    device.MakeTable("splosni", {{{"MENU", "IZD"}, {"KRATICA", "RAC"}}});
    for (const char* setting : {"BUTTON_HEIGHT=10\n", "BUTTON_HEIGHT=50\n", ""}) {
        Start(setting);
        // Heights outside 11 to 49, or none at all, fall back to 15, so the first type row sits at
        // 50 + 15 + 1 = 66.
        EXPECT_EQ(Find(3010)->rect, (Rect{10, 66, 110, 15})) << setting;
    }
    Start("BUTTON_HEIGHT=49\n");
    // 49 is taken, so the first type row is at 50 + 49 + 1 = 100.
    EXPECT_EQ(Find(3010)->rect, (Rect{10, 100, 110, 49}));
}

TEST_F(MainView, TenTypeButtonsAtMost) {
    std::vector<TestDevice::Row> rows;
    for (int k = 0; k < 12; ++k)
        rows.push_back({{"MENU", "IZD"}, {"KRATICA", "T" + std::to_string(k)}});
    device.MakeTable("splosni", rows);
    Start("");
    // Twelve records, but only the first ten make buttons.
    EXPECT_EQ(frame->view().typeButtons().size(), 10u);
    EXPECT_EQ(Find(3019)->text, "IZD T9");
    // The tenth button ends the right column's fifth row; with height 15 the rows are at 66, 82,
    // 98, 114 and 130.
    EXPECT_EQ(Find(3019)->rect, (Rect{121, 130, 110, 15}));
    EXPECT_EQ(Find(3020), nullptr);
}

TEST_F(MainView, TextsAtTheirLines) {
    device.MakeTable("splosni");
    Start("OURCOMP1=Prvi\nCUSTCOMP6=Sesti\nCUSTCOMP2=Kupec\n");
    const int t = CVuxView::kLineHeight;
    EXPECT_EQ(Find(2000)->text, "Pelorna prodaja v2.1.11");
    EXPECT_EQ(Find(2000)->rect.left, 50);
    EXPECT_EQ(Find(2000)->rect.top, 20);
    EXPECT_EQ(Find(2001)->text, "Prvi");
    // Our company line n sits at 120 + (n + 1) line heights, 200 wide at left 40.
    EXPECT_EQ(Find(2001)->rect, (Rect{40, 120 + 2 * t, 200, t}));
    EXPECT_EQ(Find(2006)->text, "Sesti");
    // CUSTCOMP6 also fills our sixth line, which is what this field shows.
    EXPECT_EQ(Find(2006)->rect.top, 120 + 7 * t);
    EXPECT_EQ(Find(2008)->text, "Kupec");
    EXPECT_EQ(Find(2008)->rect.top, 120 + 9 * t);
    EXPECT_EQ(Find(2009), nullptr);  // customer lines 3 to 6 are not drawn
}

TEST_F(MainView, UnreadableSplosniLeavesTheFixedButtons) {
    device.MakeTable("splosni");
    // Removing every file named splosni, whatever its extension, leaves the other tables in place
    // but makes splosni unreadable.
    for (const auto& entry : std::filesystem::directory_iterator(device.DataFolder()))
        if (entry.path().stem() == "splosni") std::filesystem::remove(entry.path());
    Start("");
    EXPECT_NE(Find(3002), nullptr);
    EXPECT_NE(Find(3003), nullptr);
    EXPECT_EQ(Find(3010), nullptr);
    ASSERT_FALSE(device.Texts().empty());
    // The failure is reported first, and only the two fixed buttons are made.
    EXPECT_EQ(device.Texts()[0], "Ne morem odpreti tabele Splosni");
}

}  // namespace
}  // namespace vux::shell
