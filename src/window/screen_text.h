// A plain-text picture of a window: what a person would read on it, in
// reading order. Transcripts use it (the scenario step `show`) so a headless
// run shows the screens it passes through.
#pragma once

#include <string>
#include <vector>

namespace vux::window {

class Window;

// One line per visible control, top to bottom and left to right; a grid
// shows its header and up to `gridRows` data rows as a view would paint them.
std::vector<std::string> DescribeWindow(Window& window, int gridRows = 8);

}  // namespace vux::window
