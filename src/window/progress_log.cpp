/*
 * Keeps two per-bar logs of progress values in function-local maps. RecordProgress appends to the
 * current step, NextProgressStep moves the current log into the previous step's place, and
 * ProgressOfPreviousStep reads from there.
 */
#include "window/progress_log.h"

#include <map>

namespace vux::window {

namespace {
// One program, one user: the window layer runs on one thread.
std::map<int, std::vector<int>>& Current() {
    static std::map<int, std::vector<int>> values;
    return values;
}
std::map<int, std::vector<int>>& Previous() {
    static std::map<int, std::vector<int>> values;
    return values;
}
}  // namespace

void RecordProgress(int id, int value) {
    std::vector<int>& values = Current()[id];
    // Only changes are kept: setting 0, 50, 50, 100 records 0, 50, 100.
    if (values.empty() || values.back() != value) values.push_back(value);
}

void NextProgressStep() {
    // The map is cleared after the move because a moved-from map's state is not specified.
    Previous() = std::move(Current());
    Current().clear();
}

std::vector<int> ProgressOfPreviousStep(int id) {
    auto it = Previous().find(id);
    // A bar that was never set gives an empty list.
    return it == Previous().end() ? std::vector<int>{} : it->second;
}

}  // namespace vux::window
