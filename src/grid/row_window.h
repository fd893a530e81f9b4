// The rows an attached grid keeps in memory: the texts of consecutive data
// rows, one list per column, and where the next block goes when the view
// shows rows outside it.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace vux::grid {

// The data rows first..last-1 that the window is to hold after a cache hint
// for the visible grid rows rmin..rmax, and whether the move goes forward.
struct WindowPlacement {
    int64_t first = 0;
    int64_t last = 0;
    bool forward = true;
};

// Moving up, the first visible row lands three quarters of the way down a
// block of `size` rows; moving down, a quarter of the way down; a forward
// block never reaches past the last row (`count` rows in all). Divisions
// drop the fraction. The window then grows, where needed, to hold every
// visible row: a block placed for scrolling up leaves little room below its
// first visible row, and rows left out would show as empty lines.
WindowPlacement PlaceWindow(int64_t first, int64_t rmin, int64_t rmax, int64_t size, int64_t count);

class RowWindow {
  public:
    void Clear(int columns);
    int columns() const { return static_cast<int>(lists_.size()); }

    // The rows held: start .. start+count-1 (a block read can stop early at
    // an end of the table, so this may be less than the window).
    int64_t start() const { return start_; }
    int64_t end() const { return start_ + static_cast<int64_t>(count()); }
    size_t count() const { return held_; }

    // Empty outside the held rows or columns.
    const std::string& Text(int64_t row, int column) const;

    // Drops every held row outside [from, to); with none left the window is
    // empty and starts at `emptyStart`.
    void Keep(int64_t from, int64_t to, int64_t emptyStart);
    // `texts` has one entry per column.
    void Append(std::vector<std::string> texts);
    void Prepend(std::vector<std::string> texts);

  private:
    std::vector<std::deque<std::string>> lists_;
    int64_t start_ = 0;
    size_t held_ = 0;  // also counted when the grid has no columns
};

}  // namespace vux::grid
