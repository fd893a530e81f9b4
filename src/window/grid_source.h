// What a grid control paints through. The grid's model (a table-bound grid,
// or any list) implements it; the Qt view and the headless backend only ask.
//
// Rows are grid rows: row 0 is the fixed header row, data rows are
// 1..RowCount()-1. A view asks only for the cells it paints, and before each
// paint says which data rows it is about to paint (CacheHint), then ends the
// paint with CacheHint(-1, -1). Taps are not sent here: they go to the dialog
// that owns the grid, which hands them on as it needs.
#pragma once

#include <string>

namespace vux::window {

class GridSource {
  public:
    virtual ~GridSource() = default;

    virtual int ColumnCount() const = 0;
    // Total grid rows, the header row included (0 = not even a header).
    virtual int RowCount() const = 0;
    // Width of a column in form pixels (the 240-pixel layout).
    virtual int ColumnWidth(int col) const {
        (void)col;
        return 60;
    }
    // Text of a cell; row 0 gives the column's header text.
    virtual std::string CellText(int row, int col) = 0;
    // The visible data rows first..last are about to be painted; (-1, -1)
    // follows each paint.
    virtual void CacheHint(int first, int last) {
        (void)first;
        (void)last;
    }
};

}  // namespace vux::window
