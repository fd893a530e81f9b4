// The headless window system: no screen; modal runs are driven by a
// ModalDriver (a script), message boxes are recorded and answered by it.
// A run that cannot go on (a failed step, an unexpected message, no steps
// left while a dialog is open) fails with a clear line and every open
// dialog ends with kRunAborted: it never hangs. After a failure every box
// is answered No/Cancel, which leaves data unchanged.
#pragma once

#include <string>
#include <vector>

#include "window/driver.h"
#include "window/window_system.h"

namespace vux::window {

class HeadlessWindowSystem : public WindowSystem, private Messages {
  public:
    explicit HeadlessWindowSystem(ModalDriver* driver = nullptr) : driver_(driver) {}

    void SetDriver(ModalDriver* driver) { driver_ = driver; }
    int RunModal(Dialog& dialog) override;
    // Runs the frame until it exits or the driver has no steps left (then
    // returns the frame's code if it exited, else 0).
    int RunMain(FrameWindow& frame) override;
    Messages& messages() override { return *this; }

    bool failed() const { return !failure_.empty(); }
    const std::string& failure() const { return failure_; }
    // Open windows, outermost first.
    const std::vector<Window*>& stack() const { return stack_; }
    // Every box shown, in order, with the answer given.
    const std::vector<ScriptedMessages::Shown>& shown() const { return shown_; }

  private:
    bool Run(const MessageBoxSpec& box) override;
    void Fail(const std::string& why, bool tellDriver);
    void Drive(Window& window, bool exhaustedIsFailure);

    ModalDriver* driver_;
    std::vector<Window*> stack_;
    std::vector<ScriptedMessages::Shown> shown_;
    std::string failure_;
};

}  // namespace vux::window
