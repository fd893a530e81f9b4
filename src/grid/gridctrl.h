// CGridCtrl: the table-bound grid, the one list control of the system. A
// dialog attaches it to a table (with an optional tag, filter and linked
// table); the grid then shows one record per row, reading only the rows a
// view paints, in blocks, by stepping the table from where it stands. No
// cells are stored: the texts of one block of rows are kept per column.
//
// It is the window layer's GridSource of its control: the view's text
// requests and cache hints arrive as get-display-text and cache-hint
// notifications (HandleDataNotification). Taps go to the owning dialog
// through the window layer (OnGridClick / OnGridDoubleClick, row 0 being
// the header); the grid never sorts and never edits.
//
// Texts given to and taken from the grid are UTF-8; table paths, tags,
// filters and link expressions are the tables' 8-bit texts. Table paths are
// device paths ("\My documents\vux\zaloga"), without extension.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "grid/field_layout.h"
#include "grid/grid_rows.h"
#include "grid/row_window.h"
#include "window/grid_source.h"
#include "xbase/table.h"

namespace vux::grid {

// Notification codes, as the platform's common controls number them.
enum GridNotificationCode : int {
    kGridClick = -2,
    kGridDoubleClick = -3,
    kGridCacheHint = -113,
    kGridGetDisplayText = -177,
};

struct GridNotification {
    int code = 0;
    int controlId = 0;
    int row = -1;  // click, double click, get display text
    int col = -1;
    int fromRow = -1;  // cache hint: visible data rows (grid rows), -1 at the end of a paint
    int toRow = -1;
    std::string text;  // get display text: filled by HandleDataNotification
};

// The rows a grid reads at a time: the setting BLOCKSIZE (state/settings.h).
// Values below 10 give 10.
int GridBlockSize();

class CGridCtrl : public window::GridSource {
  public:
    static constexpr int kDefaultColumnWidth = 60;
    static constexpr uint32_t kSystemBackground = 0xFFFFFF;
    static constexpr uint32_t kAttachedBackground = 0xFFFFE0;  // RGB(255,255,224)

    explicit CGridCtrl(int controlId = 0) : controlId_(controlId) {}
    ~CGridCtrl() override;
    CGridCtrl(const CGridCtrl&) = delete;
    CGridCtrl& operator=(const CGridCtrl&) = delete;

    int controlId() const { return controlId_; }

    // Field layout: set between ResetFieldLayout and AttachTable; it
    // survives DetachTable.
    void ResetFieldLayout();
    void SetFieldShown(GridTable table, int field, bool shown);
    // `column` counts from 1.
    void SetFieldColumn(GridTable table, int field, int column);

    // Binds the grid; empty texts mean none. A table that cannot be opened
    // (or a tag, filter or link that cannot be used) shows "Ne morem odpreti
    // tabele" and leaves the grid unbound; returns whether it is bound.
    bool AttachTable(const std::string& tablePath, const std::string& tag = {},
                     const std::string& filter = {}, const std::string& linkedTablePath = {},
                     const std::string& linkExpression = {}, const std::string& linkedTag = {});
    // Closes the tables and empties the grid; nothing when not bound.
    void DetachTable();
    bool bound() const { return bound_; }

    // Data rows of the attached table (0 when not bound).
    int RecordCount() const { return recordCount_; }
    void SetColumnWidth(int col, int width);

    // Answers get-display-text (fills `text`) and cache hints; true for
    // those two, false (nothing done) for every other notification.
    bool HandleDataNotification(GridNotification& notification);
    // The text shown in a cell of data row `row` (grid row, from 1); empty
    // outside the row window or when not bound.
    std::string CachedCellText(int row, int col) const;

    // Fields of the main-table record shown in data row `row` (grid row,
    // from 1), as stored (memo fields: their text). Empty when the row has
    // no record. The table is back where it was afterwards.
    std::string ReadRowField(int row, int field);
    // Fields 1..count into texts[1..count]; texts[0] is left alone (the
    // vector grows to count+1 when shorter). False when the row has no record.
    bool ReadRowFields(int row, int count, std::vector<std::string>& texts);
    // Writes `text` into the field when it is not empty, else `number`
    // formatted with the field's width and decimals. False (with nothing
    // written) when the row has no record or the value does not fit. The
    // rows are read afresh afterwards; in tag or filter order the table goes
    // back to the first row, since the record may have moved or left the
    // list (the row count stays until the next attach).
    bool WriteRowField(int row, int field, const std::string& text, double number);

    // Creates or empties the file (a device path; a bare name lies in the
    // root folder); "Ne morem odpreti loga!" when it cannot.
    bool ResetLogFile(const std::string& fileName);

    // GridSource, for the views: both go through HandleDataNotification.
    int ColumnCount() const override { return columnCount_; }
    int RowCount() const override { return rowCount_; }
    int ColumnWidth(int col) const override;
    std::string CellText(int row, int col) override;
    void CacheHint(int first, int last) override;

    // State, for dialogs and tests.
    int fixedRowCount() const { return bound_ ? 1 : 0; }
    bool editable() const { return editable_; }
    bool sortOnHeaderClick() const { return false; }
    uint32_t normalBackground() const { return background_; }
    const std::vector<ColumnSource>& columnMap() const { return columnMap_; }
    std::string HeaderText(int col) const;
    // The row window covers data indexes windowFirst()..windowLast()-1.
    int64_t windowFirst() const { return first_; }
    int64_t windowLast() const { return last_; }
    // The block size; a window also holds every visible row.
    int windowSize() const { return windowSize_; }
    // Data index the table stands on (RecordCount-ish after the last row),
    // and whether the last block was read forward.
    int64_t cursorIndex() const { return cursor_; }
    bool cursorForward() const { return forward_; }
    // Rows read into the window and rows the table was moved over since the
    // attach: what a scroll costs.
    uint64_t rowsRead() const { return rowsRead_; }
    uint64_t rowsMoved() const { return rows_ ? rows_->rowsMoved() : 0; }

  private:
    void Fetch(int rmin, int rmax);
    // Steps the table one record at a time to data index `target`; false
    // when an end of the table came first.
    bool MoveCursorTo(int64_t target);
    bool StepForward();
    bool StepBack();
    void ReadForward(int64_t from, int64_t to);
    void ReadBackward(int64_t from, int64_t downTo);
    std::vector<std::string> ReadRow();
    // Puts the table on the record of data row `row` (grid row); runs `use`
    // there and brings the table back. False when the row has no record.
    template <typename Use>
    bool AtRow(int row, Use use);
    void CloseTables();
    // After a write: the texts held may be old, and in an order that
    // follows the data the record may have moved.
    void ForgetRows();

    int controlId_;
    FieldLayout layout_;

    // Binding.
    bool bound_ = false;
    bool relationMode_ = false;
    bool orderFollowsData_ = false;  // a tag or a filter
    std::unique_ptr<xbase::Table> main_;
    std::unique_ptr<xbase::Table> linked_;
    std::unique_ptr<GridRows> rows_;
    int recordCount_ = 0;
    std::vector<ColumnSource> columnMap_;
    std::vector<std::string> headers_;

    // The general grid.
    int rowCount_ = 0;
    int columnCount_ = 0;
    std::vector<int> columnWidths_;
    bool editable_ = true;
    uint32_t background_ = kSystemBackground;

    // Row window and table cursor.
    RowWindow window_;
    int64_t first_ = 0;
    int64_t last_ = 0;
    int windowSize_ = 10;
    int64_t cursor_ = 0;
    bool forward_ = true;
    uint64_t rowsRead_ = 0;
};

}  // namespace vux::grid
