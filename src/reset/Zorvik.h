// The reset utility's application object: its start shows the reset dialog
// modally and the program ends when the dialog closes; there is no main
// window and nothing else runs.
#pragma once

#include "reset/device_control.h"

namespace vux::reset {

class Zorvik {
  public:
    explicit Zorvik(DeviceControl& device) : device_(device) {}
    // Runs the dialog through the current window system; returns the
    // process exit code (0).
    int Run();

  private:
    DeviceControl& device_;
};

}  // namespace vux::reset
