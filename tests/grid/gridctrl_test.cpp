/*
 * Drives CGridCtrl as a list view would and checks that row 0 holds headers and rows 1 and up show
 * records, read from an xbase table through a window of cached rows. A paint announces its range
 * with CacheHint(first, last), reads CellText for each row and ends with CacheHint(-1, -1); only
 * the hint moves the window, and CellText serves cached rows alone. The accessors rowsRead,
 * windowFirst, windowLast and cursorIndex let tests count table reads and see where a block was
 * placed and where the cursor was left. ReadRowField and WriteRowField must hit the record a row
 * shows under any tag, filter or linked table given to AttachTable.
 */
#include "grid/gridctrl.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "grid/grid_tables.h"
#include "state/settings.h"
#include "support/test_device.h"

namespace vux::grid {
namespace {

using testing::CodeOf;
using testing::DevicePath;

// Trims trailing blanks only, because fixed-width character fields come back padded to their
// width.
std::string Trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// As a view paints rows first..last: the hint, the texts, the end of the paint.
std::vector<std::string> Paint(CGridCtrl& grid, int first, int last, int col = 0) {
    std::vector<std::string> texts;
    // The hint must come first: CellText reads nothing itself, so without it the rows would come
    // back empty.
    grid.CacheHint(first, last);
    for (int r = first; r <= last; ++r) texts.push_back(Trimmed(grid.CellText(r, col)));
    // A hint with -1 first ends the paint and leaves the window as it is.
    grid.CacheHint(-1, -1);
    return texts;
}

class GridTest : public ::testing::Test {
  protected:
    void SetUp() override { state::SetCurrentSettings(state::Settings{}); }
    void TearDown() override { state::SetCurrentSettings(state::Settings{}); }
    vux::testing::TestDevice device_;
    // The id given here is the one the notifications below carry.
    CGridCtrl grid_{1003};
};

TEST_F(GridTest, ThreeRecordsAreReadInOneForwardPass) {
    testing::MakeNumberedTable("t", 3);
    ASSERT_TRUE(grid_.AttachTable(DevicePath("t")));
    // RowCount includes the header row, so three records give 4.
    EXPECT_EQ(grid_.RowCount(), 4);
    EXPECT_EQ(grid_.ColumnCount(), 3);
    EXPECT_EQ(Paint(grid_, 1, 3), (std::vector<std::string>{CodeOf(1), CodeOf(2), CodeOf(3)}));
    // Each record was read once, in a single forward pass from the first.
    EXPECT_EQ(grid_.rowsRead(), 3u);
    EXPECT_EQ(grid_.cursorIndex(), 3);  // after the last record
    EXPECT_TRUE(grid_.cursorForward());

    // ReadRowField reaches record 2 without moving the cursor the paint left after the last
    // record.
    EXPECT_EQ(grid_.ReadRowField(2, 1), CodeOf(2));
    EXPECT_EQ(grid_.cursorIndex(), 3);
    EXPECT_EQ(grid_.ReadRowField(3, 2), "name 3      ");  // stored width, blanks kept
    // Numeric fields come back formatted to the field: QTY 1/4 reads as "    0.25", width 8 with
    // two decimals.
    EXPECT_EQ(grid_.ReadRowField(1, 3), "    0.25");
    EXPECT_EQ(grid_.rowsRead(), 3u);  // reading fields does not touch the window
}

TEST_F(GridTest, OneRecordLeavesTheCursorAfterIt) {
    testing::MakeNumberedTable("t", 1);
    ASSERT_TRUE(grid_.AttachTable(DevicePath("t")));
    EXPECT_EQ(Paint(grid_, 1, 1), std::vector<std::string>{CodeOf(1)});
    EXPECT_EQ(grid_.ReadRowField(1, 1), CodeOf(1));
    // With a single record the cursor ends after it, at index 1, and reading row 1 again leaves it
    // there.
    EXPECT_EQ(grid_.cursorIndex(), 1);
    EXPECT_EQ(grid_.ReadRowField(2, 1), "");  // no such row
    EXPECT_EQ(grid_.ReadRowField(1, 1), CodeOf(1));
}

TEST_F(GridTest, HeadersAndCellsOfAnUnboundGridAreEmpty) {
    // An unbound grid has no rows at all, not even the header row.
    EXPECT_EQ(grid_.RowCount(), 0);
    EXPECT_EQ(grid_.CellText(0, 0), "");
    EXPECT_EQ(grid_.CellText(1, 0), "");
    // A display-text request is still answered on an unbound grid, and its stale text is replaced
    // by an empty one.
    GridNotification n{kGridGetDisplayText, 1003, 3, 1, -1, -1, "stale"};
    EXPECT_TRUE(grid_.HandleDataNotification(n));
    EXPECT_EQ(n.text, "");
    GridNotification click{kGridClick, 1003, 1, 1, -1, -1, ""};
    // A click is not a data request, so HandleDataNotification reports it as not handled.
    EXPECT_FALSE(grid_.HandleDataNotification(click));
    EXPECT_EQ(grid_.ReadRowField(1, 1), "");
    // A write to an unbound grid reports failure.
    EXPECT_FALSE(grid_.WriteRowField(1, 1, "X", 0));
}

TEST_F(GridTest, ScrollingDownOneRowAtATimeReadsOnlyTheNewRows) {
    testing::MakeNumberedTable("t", 30);
    ASSERT_TRUE(grid_.AttachTable(DevicePath("t")));
    // Eight visible rows against the default block of 10.
    const int visible = 8;
    uint64_t before = 0;
    // Each pass scrolls down by one row.
    for (int top = 1; top + visible - 1 <= 30; ++top) {
        const int64_t oldFirst = grid_.windowFirst(), oldLast = grid_.windowLast();
        std::vector<std::string> texts = Paint(grid_, top, top + visible - 1);
        for (int i = 0; i < visible; ++i) ASSERT_EQ(texts[i], CodeOf(top + i)) << "top " << top;
        const uint64_t read = grid_.rowsRead() - before;
        before = grid_.rowsRead();
        // The first paint and paints served entirely from the window are not compared.
        if (top == 1 || read == 0) continue;
        // kept is the overlap of the old and new windows; windowFirst is the slot before the first
        // cached row, so 7 or more means at most three rows were new, and read must agree.
        const int64_t kept =
            std::min(oldLast, grid_.windowLast()) - std::max(oldFirst, grid_.windowFirst());
        EXPECT_GE(kept, 7) << "top " << top;
        EXPECT_GE(read, 1u);
        EXPECT_LE(read, 3u) << "top " << top;
    }
    EXPECT_LE(grid_.rowsRead(), 30u);  // no row was read twice
}

TEST_F(GridTest, JumpFromTheEndToTheTopReadsBackwards) {
    testing::MakeNumberedTable("t", 100);
    ASSERT_TRUE(grid_.AttachTable(DevicePath("t")));
    // Forward placement puts the first visible row at the third place: cached rows are 91 to 100,
    // so windowFirst is 90, the slot before row 91.
    Paint(grid_, 93, 100);
    EXPECT_EQ(grid_.windowFirst(), 90);
    EXPECT_EQ(grid_.windowLast(), 100);
    EXPECT_EQ(grid_.cursorIndex(), 100);

    // Row 1 lies far outside the window, so a new block of rows 1 to 10 is read backwards, leaving
    // the cursor on the first record.
    EXPECT_EQ(Paint(grid_, 1, 8)[0], CodeOf(1));
    EXPECT_EQ(grid_.windowFirst(), 0);
    EXPECT_EQ(grid_.windowLast(), 10);
    EXPECT_FALSE(grid_.cursorForward());
    EXPECT_EQ(grid_.cursorIndex(), 0);  // on the first record
    // CachedCellText looks only at the window: rows 1 to 10 are in it and row 11 is not.
    for (int r = 1; r <= 10; ++r) EXPECT_EQ(Trimmed(grid_.CachedCellText(r, 0)), CodeOf(r));
    EXPECT_EQ(grid_.CachedCellText(11, 0), "");
    // ReadRowField still reaches row 5 from wherever the backward read left the cursor.
    EXPECT_EQ(grid_.ReadRowField(5, 1), CodeOf(5));
}

TEST_F(GridTest, BackwardScrollPlacesTheFirstVisibleRowAtTheSeventhPlace) {
    testing::MakeNumberedTable("t", 100);
    ASSERT_TRUE(grid_.AttachTable(DevicePath("t")));
    Paint(grid_, 50, 57);  // forward: row 50 at the third place
    // Row 50 at the third place makes row 48 the first cached row, so windowFirst is 47, and the
    // block of 10 ends at 57.
    EXPECT_EQ(grid_.windowFirst(), 47);
    EXPECT_EQ(grid_.windowLast(), 57);
    const uint64_t read = grid_.rowsRead();
    Paint(grid_, 49, 56);  // covered: nothing moves
    EXPECT_EQ(grid_.rowsRead(), read);
    // Row 47 isn't cached, so a block is placed for scrolling up with row 47 at the seventh place,
    // which makes row 41 its first row.
    EXPECT_EQ(Paint(grid_, 47, 54),
              (std::vector<std::string>{CodeOf(47), CodeOf(48), CodeOf(49), CodeOf(50), CodeOf(51),
                                        CodeOf(52), CodeOf(53), CodeOf(54)}));
    EXPECT_EQ(grid_.windowFirst(), 40);     // 46 - 7 + 1
    EXPECT_EQ(grid_.windowLast(), 54);      // and on to the last visible row
    EXPECT_EQ(grid_.rowsRead(), read + 7);  // rows 48..54 stayed
    EXPECT_EQ(grid_.cursorIndex(), 39);     // stepped back past the block's first row
    // cursorForward tells the direction of the last read: false after this backward one.
    EXPECT_FALSE(grid_.cursorForward());
    Paint(grid_, 41, 48);  // scrolling on upwards runs from memory
    EXPECT_EQ(grid_.rowsRead(), read + 7);
}

TEST_F(GridTest, EndOfPaintHintsChangeNothing) {
    testing::MakeNumberedTable("t", 30);
    ASSERT_TRUE(grid_.AttachTable(DevicePath("t")));
    // An end-of-paint hint before any paint reads nothing.
    grid_.CacheHint(-1, -1);
    EXPECT_EQ(grid_.rowsRead(), 0u);
    // CellText never reads on its own, so a row outside the window comes back empty.
    EXPECT_EQ(grid_.CellText(1, 0), "");
    Paint(grid_, 5, 12);
    const uint64_t read = grid_.rowsRead();
    const int64_t first = grid_.windowFirst(), cursor = grid_.cursorIndex();
    // A first value of -1 marks the end of a paint whatever the last value is, so the 20 is
    // ignored.
    grid_.CacheHint(-1, 20);
    EXPECT_EQ(grid_.rowsRead(), read);
    EXPECT_EQ(grid_.windowFirst(), first);
    EXPECT_EQ(grid_.cursorIndex(), cursor);
}

TEST_F(GridTest, AWindowGrowsToHoldEveryVisibleRow) {
    testing::MakeNumberedTable("t", 40);
    ASSERT_TRUE(grid_.AttachTable(DevicePath("t")));
    std::vector<std::string> texts = Paint(grid_, 1, 15);  // more rows than a block
    EXPECT_EQ(texts[14], CodeOf(15));
    // The window stretches to rows 1 to 15 instead of stopping at the block's 10.
    EXPECT_EQ(grid_.windowLast(), 15);
    // Row 20 goes at the third place: 20 - 10 / 4 = 18 is the first cached row, so windowFirst
    // becomes 17.
    texts = Paint(grid_, 20, 34);
    for (int i = 0; i < 15; ++i) EXPECT_EQ(texts[i], CodeOf(20 + i));
    EXPECT_EQ(grid_.windowFirst(), 17);  // a quarter of a block above
    // The first paint read 15 rows and the second read rows 18 to 34, 17 more, none of which was
    // cached before.
    EXPECT_EQ(grid_.rowsRead(), 15u + 17u);
}

TEST_F(GridTest, ScrollingUpOneRowAtATimeShowsEveryVisibleRow) {
    // A block placed for scrolling up has its first visible row at the
    // seventh place: the rows below it must still be there.
    testing::MakeNumberedTable("t", 30);
    ASSERT_TRUE(grid_.AttachTable(DevicePath("t")));
    const int visible = 8;
    // Starts on the last page, rows 23 to 30, and moves up by one row each pass.
    for (int top = 30 - visible + 1; top >= 1; --top) {
        std::vector<std::string> texts = Paint(grid_, top, top + visible - 1);
        for (int i = 0; i < visible; ++i) ASSERT_EQ(texts[i], CodeOf(top + i)) << "top " << top;
    }
    EXPECT_LE(grid_.rowsRead(), 30u);  // no row was read twice
}

TEST_F(GridTest, BlockSizeComesFromTheSettingsFile) {
    testing::MakeNumberedTable("t", 100);
    // BLOCKSIZE counts only once the file is loaded into the current settings, which happens
    // before AttachTable.
    device_.WriteSettings("BLOCKSIZE=20\n");
    state::SetCurrentSettings(state::LoadDeviceSettings());
    ASSERT_TRUE(grid_.AttachTable(DevicePath("t")));
    EXPECT_EQ(grid_.windowSize(), 20);
    EXPECT_EQ(Paint(grid_, 1, 15)[14], CodeOf(15));
    // With 15 visible rows the first paint still reads one whole block of 20.
    EXPECT_EQ(grid_.rowsRead(), 20u);
    state::Settings small;
    small.blockSize = 3;  // below one screen: the default stands
    state::SetCurrentSettings(small);
    // A block of 3 is refused and GridBlockSize gives 10.
    EXPECT_EQ(GridBlockSize(), 10);
}

// The record a row addresses is the one whose texts it shows, after any
// sequence of scrolls and jumps, in every way of walking a table.
struct WalkCase {
    const char* name;
    // An empty tag walks record order, and an empty filter adds no condition.
    const char* tag;
    const char* filter;
    // Record numbers marked deleted before the index is made and the table attached.
    std::vector<int> deleted;
};

void PrintTo(const WalkCase& c, std::ostream* os) {
    *os << c.name;
}

class GridAddressing : public GridTest, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(GridAddressing, ReadAndWriteHitTheRecordTheRowShows) {
    const WalkCase& c = GetParam();
    testing::MakeNumberedTable("t", 60);
    for (int recno : c.deleted) testing::DeleteRecord("t", recno);
    // The index is made after the deletes, so its FOR condition leaves the deleted records out.
    if (*c.tag) testing::MakeIndex("t", {{c.tag, "NAME"}});
    ASSERT_TRUE(grid_.AttachTable(DevicePath("t"), c.tag, c.filter));
    const int rows = grid_.RowCount() - 1;
    ASSERT_GT(rows, 10);
    // A plain count includes deleted records that a tag leaves out.
    const bool plainCount = *c.filter == 0;
    // With a tag but no filter the count takes every record while the tag reaches live ones only,
    // so the last rows stay empty, one for each deleted record: 60 records with 3 deleted leave
    // rows 58 to 60 empty.
    const int reachable = plainCount && *c.tag ? rows - static_cast<int>(c.deleted.size()) : rows;

    // A fixed seed makes every run take the same 300 steps.
    std::mt19937 random(7);
    for (int step = 0; step < 300; ++step) {
        const int visible = 1 + static_cast<int>(random() % 9);
        int top;
        // A quarter of the steps go to the top, a quarter to the last page and half to a random
        // row, which mixes long jumps with short scrolls.
        switch (random() % 4) {
            case 0:
                top = 1;
                break;
            case 1:
                top = std::max(1, rows - visible + 1);
                break;
            default:
                top = 1 + static_cast<int>(random() % rows);
        }
        const int bottom = std::min(rows, top + visible - 1);
        grid_.CacheHint(top, bottom);
        // After the hint, every visible row the order reaches must show a record.
        for (int r = top; r <= std::min(bottom, reachable); ++r)
            ASSERT_NE(Trimmed(grid_.CellText(r, 0)), "") << "row " << r << ", step " << step;
        const int row = top + static_cast<int>(random() % (bottom - top + 1));
        const std::string code = Trimmed(grid_.CellText(row, 0));
        grid_.CacheHint(-1, -1);
        if (code.empty()) continue;  // a row the order does not reach
        // Field 1 read through the row must be the very code that the row shows.
        ASSERT_EQ(Trimmed(grid_.ReadRowField(row, 1)), code) << "step " << step;
        if (step % 5 == 0) {
            const std::string name = "w" + std::to_string(step);
            ASSERT_TRUE(grid_.WriteRowField(row, 2, name, 0));
            // A code is R followed by the record number, so "R00042" gives record 42, and that
            // record's stored NAME must hold the text just written.
            const int recno = std::stoi(code.substr(1));
            ASSERT_EQ(Trimmed(testing::StoredField("t", recno, 2)), name) << "step " << step;
        }
    }
}

// The filter keeps QTY between 3 and 14, so i/4 gives records 13 to 55, 43 rows; FilterAndTag
// keeps codes whose last digit is even, 30 of 60, in NAME order, where "name 10" sorts before
// "name 2".
INSTANTIATE_TEST_SUITE_P(
    Walks, GridAddressing,
    ::testing::Values(WalkCase{"RecordOrder", "", "", {}},
                      WalkCase{"RecordOrderWithDeleted", "", "", {1, 30, 60}},
                      WalkCase{"Tag", "NAME_TAG", "", {}},
                      WalkCase{"TagLeavingOutDeleted", "NAME_TAG", "", {2, 3, 59}},
                      WalkCase{"Filter", "", "QTY > 3 .AND. QTY < 14", {}},
                      WalkCase{"FilterAndTag", "NAME_TAG", "SUBSTR(CODE, 6, 1) $ '02468'", {5}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GridTest, SurplusRowsOfAPlainCountStayEmptyAndDoNotMoveTheCursor) {
    // In plain mode the count includes deleted records, which the tag leaves out.
    testing::MakeNumberedTable("t", 12);
    testing::DeleteRecord("t", 4);
    testing::MakeIndex("t", {{"CODE_TAG", "CODE"}});
    ASSERT_TRUE(grid_.AttachTable(DevicePath("t"), "CODE_TAG"));
    // Without a filter the count is plain, so deleted record 4 is still counted.
    EXPECT_EQ(grid_.RecordCount(), 12);
    // Rows follow the tag, which skips record 4: row 5 shows record 6 and row 11 shows record 12,
    // leaving row 12 with nothing to show.
    std::vector<std::string> texts = Paint(grid_, 5, 12);
    EXPECT_EQ(texts[0], CodeOf(6));
    EXPECT_EQ(texts[6], CodeOf(12));
    EXPECT_EQ(texts[7], "");
    // A row past the end of the tag reads empty and takes no write.
    EXPECT_EQ(grid_.ReadRowField(12, 1), "");
    EXPECT_FALSE(grid_.WriteRowField(12, 2, "lost", 0));
    EXPECT_EQ(grid_.ReadRowField(3, 1), CodeOf(3));
    // Row 4 holds record 5: reads follow the order shown, not the record numbers.
    EXPECT_EQ(grid_.ReadRowField(4, 1), CodeOf(5));
    EXPECT_EQ(Paint(grid_, 1, 4),
              (std::vector<std::string>{CodeOf(1), CodeOf(2), CodeOf(3), CodeOf(5)}));
}

TEST_F(GridTest, WriteRowFieldTakesTheNumberWhenTheTextIsEmpty) {
    testing::MakeNumberedTable("t", 3);
    ASSERT_TRUE(grid_.AttachTable(DevicePath("t")));
    Paint(grid_, 1, 3);
    struct Case {
        int field;
        std::string text;
        double number;
        bool written;
        std::string stored;
    };
    // The cases run in order on record 2, and the last case expects the value that the first one
    // stored.
    const Case cases[] = {
        {3, "", 12.345, true, "   12.35"},
        {2, "", 7.5, true, "           8"},  // a character field: width 12, no decimals
        {2, "Čevlji", 0, true,
         "\xC8"
         "evlji      "},
        {3, "", 1e9, false, "   12.35"},  // does not fit: nothing written
    };
    for (const Case& c : cases) {
        // An empty text writes the number formatted to the field: 12.345 becomes "   12.35" in
        // N8.2, and 7.5 becomes a right-aligned "8" in the 12-wide character field; Č is stored as
        // one 8-bit byte.
        EXPECT_EQ(grid_.WriteRowField(2, c.field, c.text, c.number), c.written) << c.stored;
        EXPECT_EQ(testing::StoredField("t", 2, c.field), c.stored);
    }
    EXPECT_EQ(grid_.ReadRowField(2, 2), "Čevlji      ");
}

TEST_F(GridTest, ReadRowFieldsFillsEntriesOneToCount) {
    testing::MakeNumberedTable("t", 3);
    ASSERT_TRUE(grid_.AttachTable(DevicePath("t")));
    // Entry 0 is left untouched, and entries 1 to 3 receive the three fields of row 3.
    std::vector<std::string> texts{"kept"};
    EXPECT_TRUE(grid_.ReadRowFields(3, 3, texts));
    EXPECT_EQ(texts, (std::vector<std::string>{"kept", CodeOf(3), "name 3      ", "    0.75"}));
    // Row 4 doesn't exist among 3 records, so the call reports failure.
    EXPECT_FALSE(grid_.ReadRowFields(4, 3, texts));
}

TEST_F(GridTest, AMissingTableLeavesTheGridUnbound) {
    EXPECT_FALSE(grid_.AttachTable(DevicePath("nothing")));
    // A failed attach shows its message once.
    EXPECT_EQ(device_.Texts(), std::vector<std::string>{"Ne morem odpreti tabele"});
    EXPECT_FALSE(grid_.bound());
    EXPECT_EQ(grid_.RowCount(), 0);
    grid_.DetachTable();  // nothing to do
    // Detaching an unbound grid adds no message.
    EXPECT_EQ(device_.Texts().size(), 1u);
}

TEST_F(GridTest, UnusableTagFilterOrLinkFailLikeAMissingTable) {
    testing::MakeNumberedTable("t", 3);
    testing::MakeNumberedTable("u", 3);
    struct Case {
        const char* why;
        std::string tag, filter, linked, link;
    };
    // The cases cover a missing index, filters that don't compile, don't yield a condition or name
    // an unknown field, and linked tables that are missing, lack the link field or have no tag.
    const Case cases[] = {
        {"no index", "CODE_TAG", "", "", ""},
        {"filter does not compile", "", "CODE = ", "", ""},
        {"filter is no condition", "", "CODE", "", ""},
        {"unknown field", "", "NOSUCH = 'x'", "", ""},
        {"missing linked table", "", "", DevicePath("nothing"), "CODE"},
        {"link names nothing", "", "", DevicePath("u"), "NOSUCH"},
        {"linked table without the tag", "", "", DevicePath("u"), "CODE"},
    };
    for (const Case& c : cases) {
        // Messages are cleared so that each case must show exactly one.
        device_.messages().Clear();
        EXPECT_FALSE(grid_.AttachTable(DevicePath("t"), c.tag, c.filter, c.linked, c.link))
            << c.why;
        EXPECT_EQ(device_.Texts(), std::vector<std::string>{"Ne morem odpreti tabele"}) << c.why;
        EXPECT_EQ(grid_.RowCount(), 0) << c.why;
    }
}

// A damaged index is not trusted and the grid reads on without it: a tag
// of the program's table keeps its order and its FOR condition from keys
// computed by the program's definition. An unknown tag of a sound index
// still fails.
TEST_F(GridTest, ATagOfADamagedIndexIsReadFromTheProgramsDefinition) {
    // device_.MakeTable also leaves an index file beside the table, which is opened and damaged
    // further down.
    device_.MakeTable("kupci", {{{"KUPEC", "K3"}, {"NAZIV_K1", "Cvetka"}},
                                {{"KUPEC", "K1"}, {"NAZIV_K1", "Ana"}},
                                {{"KUPEC", "K4"}, {"NAZIV_K1", "Berta"}},
                                {{"KUPEC", "K2"}, {"NAZIV_K1", "Ajda"}}});
    testing::DeleteRecord("kupci", 4);
    // On a sound index an unknown tag fails.
    EXPECT_FALSE(grid_.AttachTable(DevicePath("kupci"), "NO_TAG"));
    {
        // Opening without truncation lets the write overwrite the first 24 bytes in place, so the
        // file stays but no longer holds together.
        std::fstream cdx(device_.DataFolder() / "kupci.cdx",
                         std::ios::binary | std::ios::in | std::ios::out);
        ASSERT_TRUE(cdx.is_open());
        cdx.write(std::string(24, '\xFF').data(), 24);  // the file header
    }
    device_.messages().Clear();
    // NAZIV_TAG is built from the program's own definition: it orders by name and leaves out
    // deleted record 4.
    ASSERT_TRUE(grid_.AttachTable(DevicePath("kupci"), "NAZIV_TAG"));
    // There are four records but record 4 is deleted, so the fourth row stays empty.
    EXPECT_EQ(Paint(grid_, 1, 4, 1), (std::vector<std::string>{"Ana", "Berta", "Cvetka", ""}));
    // Row 2, second by name, is record 3, whose code is K4.
    EXPECT_EQ(grid_.ReadRowField(2, 1), "K4    ");
    grid_.DetachTable();
    // Two names begin with A, but one of them belongs to deleted record 4, so a single record
    // matches.
    ASSERT_TRUE(grid_.AttachTable(DevicePath("kupci"), "KUPEC_TAG", "NAZIV_K1 = 'A'"));
    EXPECT_EQ(grid_.RecordCount(), 1);
    EXPECT_EQ(Paint(grid_, 1, 1, 1), std::vector<std::string>{"Ana"});
    // Reading on without the damaged index shows no message.
    EXPECT_TRUE(device_.Texts().empty());
}

TEST_F(GridTest, AFilterThatMatchesNothingLeavesTheHeaderRow) {
    testing::MakeNumberedTable("t", 5);
    ASSERT_TRUE(grid_.AttachTable(DevicePath("t"), "", "CODE = 'X'"));
    // Nothing matches, yet the header row stays and row 1 paints empty.
    EXPECT_EQ(grid_.RecordCount(), 0);
    EXPECT_EQ(grid_.RowCount(), 1);
    EXPECT_EQ(grid_.CellText(0, 1), "NAME");
    EXPECT_EQ(Paint(grid_, 1, 1), std::vector<std::string>{""});
}

TEST_F(GridTest, UserTextInAFilterStaysALiteral) {
    testing::MakeTable("t", {{"NAME", xbase::FieldType::Character, 20}},
                       {{"a' .OR. .T. .OR. 'b"}, {"plain"}});
    // What a search would build from hostile text (the quoted form of it).
    ASSERT_TRUE(grid_.AttachTable(DevicePath("t"), "", "NAME = [a' .OR. .T. .OR. 'b]"));
    // Square brackets delimit the literal, so the quotes inside it are text, and only the record
    // holding that exact text matches.
    EXPECT_EQ(grid_.RecordCount(), 1);
}

TEST_F(GridTest, DetachTwiceDoesNothingTheSecondTime) {
    testing::MakeNumberedTable("t", 5);
    ASSERT_TRUE(grid_.AttachTable(DevicePath("t")));
    Paint(grid_, 1, 5);
    grid_.DetachTable();
    EXPECT_FALSE(grid_.bound());
    // Detaching also clears the row and column counts and puts the cursor back at 0.
    EXPECT_EQ(grid_.RowCount(), 0);
    EXPECT_EQ(grid_.ColumnCount(), 0);
    EXPECT_EQ(grid_.CellText(1, 0), "");
    EXPECT_EQ(grid_.cursorIndex(), 0);
    grid_.DetachTable();
    EXPECT_FALSE(grid_.bound());
    // The tables are closed: the file can be replaced at once.
    testing::MakeNumberedTable("t", 2);
    ASSERT_TRUE(grid_.AttachTable(DevicePath("t")));
    EXPECT_EQ(grid_.RecordCount(), 2);
}

TEST_F(GridTest, FieldLayoutShapesColumnsAndSurvivesReattach) {
    testing::MakeNumberedTable("t", 4);
    // The layout is set before AttachTable and the attach keeps it.
    grid_.ResetFieldLayout();
    grid_.SetFieldShown(GridTable::Main, 1, false);
    ASSERT_TRUE(grid_.AttachTable(DevicePath("t")));
    // Hiding CODE leaves NAME and QTY, which move to columns 0 and 1.
    EXPECT_EQ(grid_.ColumnCount(), 2);
    EXPECT_EQ(grid_.CellText(0, 0), "NAME");
    EXPECT_EQ(grid_.CellText(0, 1), "QTY");
    // Row 2 holds QTY 2/4, formatted to the field.
    EXPECT_EQ(Paint(grid_, 2, 2, 1), std::vector<std::string>{"    0.50"});
    grid_.SetColumnWidth(0, 50);
    EXPECT_EQ(grid_.ColumnWidth(0), 50);
    // A column without a set width keeps the default.
    EXPECT_EQ(grid_.ColumnWidth(1), CGridCtrl::kDefaultColumnWidth);

    grid_.DetachTable();
    ASSERT_TRUE(grid_.AttachTable(DevicePath("t"), "", "CODE = 'R00003'"));
    EXPECT_EQ(grid_.CellText(0, 0), "NAME");
    EXPECT_EQ(Paint(grid_, 1, 1), std::vector<std::string>{"name 3"});
    // The width set earlier doesn't survive the reattach, but hiding CODE does.
    EXPECT_EQ(grid_.ColumnWidth(0), CGridCtrl::kDefaultColumnWidth);
    EXPECT_FALSE(grid_.editable());
    EXPECT_EQ(grid_.normalBackground(), CGridCtrl::kAttachedBackground);
}

TEST_F(GridTest, ResetLogFileCreatesOrEmptiesTheFile) {
    // Log names are taken relative to the device root.
    const auto path = device_.root() / "raadblock.log";
    std::ofstream(path) << "old lines";
    // An existing log with content is emptied to zero bytes.
    EXPECT_TRUE(grid_.ResetLogFile("raadblock.log"));
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(std::filesystem::file_size(path), 0u);
    std::filesystem::remove(path);
    // A missing log is created.
    EXPECT_TRUE(grid_.ResetLogFile("raadblock.log"));
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_TRUE(device_.Texts().empty());

    // A folder that doesn't exist can't hold the log, so the call fails and shows a message.
    EXPECT_FALSE(grid_.ResetLogFile("\\no such folder\\x.log"));
    EXPECT_EQ(device_.Texts(), std::vector<std::string>{"Ne morem odpreti loga!"});
}

}  // namespace
}  // namespace vux::grid

namespace vux::grid {
namespace {

// Each main record is one row; its linked record is the one the linked tag
// finds for the link value as a whole, and a missing one reads blank.
TEST_F(GridTest, LinkedFieldsFollowTheMainRecord) {
    // Main codes B, A, AB, C and X probe the lookup: A must find its own record rather than AB's,
    // and X must not find XY's.
    testing::MakeTable(
        "main", {{"CODE", xbase::FieldType::Character, 6}, {"QTY", xbase::FieldType::Numeric, 5}},
        {{"B", "1"}, {"A", "2"}, {"AB", "3"}, {"C", "4"}, {"X", "5"}});
    testing::MakeTable(
        "names",
        {{"CODE", xbase::FieldType::Character, 6}, {"NAME", xbase::FieldType::Character, 8}},
        {{"AB", "ab-name"}, {"A", "a-name"}, {"B", "b-name"}, {"XY", "xy-name"}});
    testing::MakeIndex("names", {{"CODE_TAG", "CODE"}});
    testing::DeleteRecord("main", 4);  // a relation without a filter shows it too
    grid_.ResetFieldLayout();
    // Linked field 2, NAME, is the only linked column, so the grid has CODE, QTY and NAME.
    grid_.SetFieldShown(GridTable::Linked, 2, true);
    ASSERT_TRUE(
        grid_.AttachTable(DevicePath("main"), "", "", DevicePath("names"), "CODE", "CODE_TAG"));
    // RecordCount includes deleted record 4, which is shown because there is no filter.
    EXPECT_EQ(grid_.RecordCount(), 5);
    EXPECT_EQ(Paint(grid_, 1, 5, 0), (std::vector<std::string>{"B", "A", "AB", "C", "X"}));
    ASSERT_EQ(grid_.ColumnCount(), 3);
    EXPECT_EQ(grid_.HeaderText(2), "NAME");
    // C and X find no linked record, so their names are blank.
    EXPECT_EQ(Paint(grid_, 1, 5, 2),
              (std::vector<std::string>{"b-name", "a-name", "ab-name", "", ""}));
    EXPECT_EQ(grid_.CachedCellText(4, 2), "        ");  // blanks of the field's width
    // Field numbers of ReadRowField address the main table: field 2 of row 3 is the QTY of AB.
    EXPECT_EQ(grid_.ReadRowField(3, 2), "    3");

    grid_.DetachTable();
    // A filter may name linked fields through names->, and since = on texts matches a beginning,
    // 'a' takes a-name and ab-name, the rows of A and AB.
    ASSERT_TRUE(grid_.AttachTable(DevicePath("main"), "", "names->NAME = 'a'", DevicePath("names"),
                                  "CODE", "CODE_TAG"));
    EXPECT_EQ(Paint(grid_, 1, 2, 0), (std::vector<std::string>{"A", "AB"}));
    // Row 2 of the filtered list is AB, still record 3 of the main table.
    EXPECT_EQ(grid_.ReadRowField(2, 2), "    3");
}

}  // namespace
}  // namespace vux::grid
