/*
 * Runs start-up in order: claim the device root, watch the request socket so a later start raises
 * the main window, then build the settings-loading document and the main frame and return the main
 * loop's result.
 */
#include "shell/vux_app.h"

#include "platform/device_root.h"
#include "shell/main_frame.h"
#include "shell/single_instance.h"
#include "shell/vux_doc.h"
#include "window/window_system.h"

namespace vux::shell {

int CVuxApp::Run() {
    window::WindowSystem& windows = window::CurrentWindowSystem();
    SingleInstance instance(CurrentDeviceRoot().root());
    if (options_.singleInstance) {
        if (instance.Claim() == SingleInstance::Outcome::OtherRunning) return 0;
        if (instance.requestFd() >= 0) {
            // The callback holds `instance` by reference; it stays valid because RunMain returns
            // inside this frame.
            windows.WatchDescriptor(instance.requestFd(), [&instance, &windows] {
                if (instance.TakeRequests() > 0) windows.RaiseMain();
            });
        }
    }
    CVuxDoc doc;  // reads the settings before any window exists
    CMainFrame frame(doc);
    return windows.RunMain(frame);
}

}  // namespace vux::shell
