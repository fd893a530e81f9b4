/*
 * Turns a window into text lines in reading order. DescribeWindow takes the visible controls of
 * the window's form, sorts them by top and then left, and hands each to a describer. Grids go to
 * DescribeGrid and list boxes to DescribeList, which may add several lines. Every other kind goes
 * to DescribeControl, whose empty result is dropped. Grid row 0 is read as the header, so data
 * rows start at 1.
 */
#include "window/screen_text.h"

#include <algorithm>

#include "platform/text.h"
#include "window/form.h"
#include "window/grid_source.h"
#include "window/window.h"

namespace vux::window {
namespace {

// Cells are joined with " | " and lose their trailing blanks, so column padding in the source does
// not show.
std::string GridRow(GridSource& grid, int row) {
    std::string line;
    for (int col = 0; col < grid.ColumnCount(); ++col) {
        if (col > 0) line += " | ";
        line += text::TrimRight(grid.CellText(row, col));
    }
    return line;
}

// One line per item, as the box shows them; the chosen one is marked.
void DescribeList(const Control& c, std::vector<std::string>& lines) {
    lines.push_back("  list " + std::to_string(c.id) + ":");
    for (size_t i = 0; i < c.items.size(); ++i)
        lines.push_back((static_cast<int>(i) == c.selected ? "   >" : "    ") + c.items[i]);
}

void DescribeGrid(GridSource& grid, int gridRows, std::vector<std::string>& lines) {
    lines.push_back("  grid: " + GridRow(grid, 0));
    // Data rows are 1 to RowCount()-1, capped at gridRows. With 12 rows and gridRows 8, last is 8:
    // rows 1–8 are printed, then "... 3 more rows". A header-only grid, or gridRows 0, gives "(no
    // rows)".
    const int last = std::min(grid.RowCount() - 1, gridRows);
    if (last < 1) {
        lines.push_back("    (no rows)");
        return;
    }
    // The hint covers exactly the rows read below, and it is reset to -1,-1 once they have been
    // read.
    grid.CacheHint(1, last);  // as a view would before painting
    for (int row = 1; row <= last; ++row) lines.push_back("    " + GridRow(grid, row));
    grid.CacheHint(-1, -1);
    if (grid.RowCount() - 1 > last) {
        lines.push_back("    ... " + std::to_string(grid.RowCount() - 1 - last) + " more rows");
    }
}

std::string DescribeControl(const Control& c) {
    switch (c.kind) {
        case ControlKind::Button: return "  [" + c.text + "]";
        case ControlKind::Edit: return "  edit " + std::to_string(c.id) + ": \"" + c.text + "\"";
        case ControlKind::PasswordEdit:
            // One star is written per byte of the text, so the real password never reaches the
            // transcript.
            return "  password " + std::to_string(c.id) + ": " + std::string(c.text.size(), '*');
        case ControlKind::Combo:
            return "  combo " + std::to_string(c.id) + ": " + c.SelectedItem();
        case ControlKind::CheckBox:
        case ControlKind::Radio: return std::string("  (") + (c.checked ? "x" : " ") + ") " + c.text;
        case ControlKind::TabControl: {
            std::string line = "  tabs:";
            for (size_t i = 0; i < c.items.size(); ++i) {
                line += static_cast<int>(i) == c.selected ? " [" + c.items[i] + "]" : " " + c.items[i];
            }
            return line;
        }
        case ControlKind::ProgressBar: return "  progress " + std::to_string(c.value);
        // Icons yield an empty line, which DescribeWindow drops.
        case ControlKind::Icon: return "";
        default: return c.text.empty() ? "" : "  " + c.text;
    }
}

}  // namespace

std::vector<std::string> DescribeWindow(Window& window, int gridRows) {
    std::vector<std::string> lines{"screen of " + window.className() + " \"" +
                                   window.form().caption() + "\""};
    std::vector<const Control*> shown;
    for (const Control& c : window.form().controls()) {
        if (c.visible) shown.push_back(&c);
    }
    // The sort is stable, so controls at the same top-left keep their form order.
    std::stable_sort(shown.begin(), shown.end(), [](const Control* a, const Control* b) {
        return a->rect.top != b->rect.top ? a->rect.top < b->rect.top : a->rect.left < b->rect.left;
    });
    for (const Control* c : shown) {
        if (c->kind == ControlKind::Grid) {
            // A grid with no source adds no line at all.
            if (c->grid) DescribeGrid(*c->grid, gridRows, lines);
            continue;
        }
        if (c->kind == ControlKind::ListBox) {
            DescribeList(*c, lines);
            continue;
        }
        std::string line = DescribeControl(*c);
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

}  // namespace vux::window
