// The reset dialog: one button "Reset" that restarts the device at once,
// without further questions. The dialog has no caption text, carries the
// application's icon and is centred on the screen.
#pragma once

#include "reset/device_control.h"
#include "window/window.h"

namespace vux::reset {

class ZorvikDlg : public window::Dialog {
  public:
    enum { IDD = 102, IDC_RESET = 1000 };
    static constexpr const char* kIcon = "zorvik";

    explicit ZorvikDlg(DeviceControl& device);

    void OnInit() override;
    bool OnCommand(int id) override;

  private:
    void Restart();

    DeviceControl& device_;
};

}  // namespace vux::reset
