// Which fields of the main and the linked table an attached grid shows, and
// in which columns. Dialogs set it up before attaching; it survives
// detaching and attaching again, only Reset clears it.
#pragma once

#include <array>
#include <vector>

namespace vux::grid {

enum class GridTable { Main, Linked };

// One column of the grid: the table and the field number (from 1) it shows.
struct ColumnSource {
    GridTable table = GridTable::Main;
    int field = 0;  // 0: the column shows nothing
    bool operator==(const ColumnSource&) const = default;
};

class FieldLayout {
  public:
    // At most this many fields per table are laid out and columns shown.
    static constexpr int kMaxFields = 20;

    FieldLayout() { Reset(); }

    // Main fields shown, linked fields hidden, no positions.
    void Reset();
    // Out-of-range field numbers are ignored.
    void SetShown(GridTable table, int field, bool shown);
    // `column` counts from 1; 0 clears the position.
    void SetColumn(GridTable table, int field, int column);

    bool Shown(GridTable table, int field) const;

    // The column map for tables with these field counts (the linked count
    // is 0 when no linked table is open): explicit positions when any is
    // set, otherwise the shown main fields and then the shown linked fields
    // from the second on, each in field order. Column i shows entry i.
    std::vector<ColumnSource> ColumnMap(int mainFields, int linkedFields) const;
    // Columns of the grid: main fields minus the hidden ones plus the shown
    // linked fields.
    int ColumnCount(int mainFields, int linkedFields) const;

  private:
    struct Slots {
        std::array<bool, kMaxFields + 1> shown{};
        std::array<int, kMaxFields + 1> column{};
    };
    const Slots& Of(GridTable t) const { return t == GridTable::Main ? main_ : linked_; }
    Slots& Of(GridTable t) { return t == GridTable::Main ? main_ : linked_; }

    Slots main_;
    Slots linked_;
};

}  // namespace vux::grid
