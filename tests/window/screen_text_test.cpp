/*
 * Tests DescribeWindow, which turns a window into the lines a person would read: a "screen of"
 * line with class and title, then each visible control indented in reading order. Edits show their
 * text, password edits show stars, buttons show their caption in brackets, hidden controls are
 * left out, grids print only a bounded number of rows, and list boxes mark the selected item.
 */
#include "window/screen_text.h"

#include <gtest/gtest.h>

#include "window/form.h"
#include "window/grid_source.h"
#include "window/window.h"

using namespace vux::window;

namespace {

// A grid of `rows` data rows that records which rows were read.
class CountingGrid : public GridSource {
  public:
    explicit CountingGrid(int rows) : rows_(rows) {}
    int ColumnCount() const override { return 2; }
    int RowCount() const override { return rows_ + 1; }
    std::string CellText(int row, int col) override {
        // Header reads are not counted, so reads measures only the data rows that were fetched.
        if (row > 0) ++reads;
        return row == 0 ? (col == 0 ? "NAZIV" : "KOL") : "r" + std::to_string(row) + "   ";
    }
    int reads = 0;

  private:
    int rows_;
};

}  // namespace

TEST(ScreenTextTest, ShowsWhatAPersonReadsInReadingOrderAndHidesPasswords) {
    Form form("Prijava");
    // The button is added first but listed last: lines follow position, and y = 200 is below
    // everything else.
    form.AddButton(3, "Vstopi", Rect{10, 200, 80, 20});
    form.AddLabel(1, "Uporabnik", Rect{10, 10, 80, 16});
    form.AddEdit(2, Rect{100, 10, 80, 16}).text = "janez";
    form.AddEdit(4, Rect{100, 40, 80, 16}, ControlKind::PasswordEdit).text = "1234";
    // The hidden label gets no line.
    form.AddLabel(5, "skrito", Rect{10, 60, 80, 16}).visible = false;
    Window window("CLoginDlg", form);

    const std::vector<std::string> expected = {
        "screen of CLoginDlg \"Prijava\"", "  Uporabnik", "  edit 2: \"janez\"",
        "  password 4: ****", "  [Vstopi]"};
    EXPECT_EQ(DescribeWindow(window), expected);
}

TEST(ScreenTextTest, GridShowsOnlyTheRowsAViewWouldPaint) {
    CountingGrid grid(1000000);
    Form form("Pregled");
    Control c;
    c.id = 7;
    c.kind = ControlKind::Grid;
    c.rect = Rect{0, 0, 240, 200};
    c.grid = &grid;
    form.Add(c);
    Window window("CStockDlg", form);

    // The limit of 3 prints the header and rows 1 to 3, then the remaining 1000000 - 3 = 999997
    // rows as one summary line.
    std::vector<std::string> lines = DescribeWindow(window, 3);
    const std::vector<std::string> expected = {"screen of CStockDlg \"Pregled\"",
                                               "  grid: NAZIV | KOL", "    r1 | r1", "    r2 | r2",
                                               "    r3 | r3", "    ... 999997 more rows"};
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(grid.reads, 6);  // 3 rows x 2 columns, never the whole table
}

TEST(ScreenTextTest, ListBoxShowsOneItemPerLineWithTheChosenOneMarked) {
    Form form("Predogled");
    Control c;
    c.id = 9;
    c.kind = ControlKind::ListBox;
    c.rect = Rect{4, 4, 232, 200};
    c.items = {"RACUN 1", "", "  1 Mleko"};
    // selected is the index, so "  1 Mleko" gets the ">" mark, and the empty item still prints as
    // an indented blank line.
    c.selected = 2;
    form.Add(c);
    Window window("CPreviewDlg", form);

    const std::vector<std::string> expected = {"screen of CPreviewDlg \"Predogled\"", "  list 9:",
                                               "    RACUN 1", "    ", "   >  1 Mleko"};
    EXPECT_EQ(DescribeWindow(window), expected);
}
