// Pictures of the program's windows for the docs, taken from the widgets
// themselves (works on the offscreen platform).
#pragma once

#include <string>

#include "platform/status.h"

namespace vux::ui {

// Saves the window on top (the modal dialog, else the main window) as a PNG.
Status SaveTopWindow(const std::string& file);

}  // namespace vux::ui
