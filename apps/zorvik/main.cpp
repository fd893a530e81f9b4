// Zorvik: the one-button utility that restarts the device.
#include "reset/Zorvik.h"
#include "reset/device_control.h"
#include "ui/qt_window_system.h"

int main(int argc, char** argv) {
    vux::ui::QtSession session(argc, argv);
    vux::ui::QtWindowSystem windows;
    vux::window::ScopedWindowSystem installed(windows);
    vux::reset::RealDeviceControl device;
    return vux::reset::Zorvik(device).Run();
}
