/*
 * Works out which data rows the grid's row window should hold after a cache hint, and keeps the
 * texts of a run of consecutive data rows, one deque per column. PlaceWindow only computes the
 * range. Keep then trims the held rows to it, and Append or Prepend fill it at either end while
 * start_ and held_ track the held data indexes.
 */
#include "grid/row_window.h"

#include <algorithm>

namespace vux::grid {

WindowPlacement PlaceWindow(int64_t first, int64_t rmin, int64_t rmax, int64_t size,
                            int64_t count) {
    const int64_t a = rmin - 1;  // data index of the first visible row
    WindowPlacement p;
    if (a < first) {
        p.forward = false;
        // Example with size 40 and a = 100: first = 100 - 30 + 1 = 71 and last = 111, so the first
        // visible row sits 29 rows into the block.
        p.first = std::max<int64_t>(0, a - 3 * size / 4 + 1);
        p.last = p.first + size;
    } else {
        p.first = std::max<int64_t>(0, a - size / 4);
        p.last = p.first + size;
        // Example with size 40, a = 100 and count 120: the block would be 90..129, which passes
        // the end, so it becomes 80..119.
        if (p.last > count) {
            p.last = count;
            p.first = std::max<int64_t>(0, count - size);
        }
    }
    p.first = std::min(p.first, a);
    // last is exclusive, so grid row rmax, which is data index rmax-1, is held when last reaches
    // rmax.
    p.last = std::max(p.last, rmax);
    // Rows past the end do not exist: nothing to hold there.
    p.last = std::max(p.first, std::min(p.last, count));
    return p;
}

void RowWindow::Clear(int columns) {
    lists_.assign(static_cast<size_t>(std::max(0, columns)), {});
    start_ = 0;
    held_ = 0;
}

const std::string& RowWindow::Text(int64_t row, int column) const {
    static const std::string kEmpty;
    if (column < 0 || column >= columns() || row < start_ || row >= end()) return kEmpty;
    return lists_[static_cast<size_t>(column)][static_cast<size_t>(row - start_)];
}

void RowWindow::Keep(int64_t from, int64_t to, int64_t emptyStart) {
    int64_t keepFrom = std::max(from, start_);
    int64_t keepTo = std::min(to, end());
    if (keepFrom >= keepTo) {
        for (auto& list : lists_) list.clear();
        start_ = emptyStart;
        held_ = 0;
        return;
    }
    for (auto& list : lists_) {
        // The tail is cut first so that keepTo - start_ still counts from the old start; cutting
        // the head first would shift every later index.
        list.erase(list.begin() + (keepTo - start_), list.end());
        list.erase(list.begin(), list.begin() + (keepFrom - start_));
    }
    start_ = keepFrom;
    held_ = static_cast<size_t>(keepTo - keepFrom);
}

void RowWindow::Append(std::vector<std::string> texts) {
    for (size_t c = 0; c < lists_.size(); ++c)
        lists_[c].push_back(c < texts.size() ? std::move(texts[c]) : std::string());
    ++held_;
}

void RowWindow::Prepend(std::vector<std::string> texts) {
    for (size_t c = 0; c < lists_.size(); ++c)
        lists_[c].push_front(c < texts.size() ? std::move(texts[c]) : std::string());
    --start_;
    ++held_;
}

}  // namespace vux::grid
