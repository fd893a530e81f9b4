/*
 * Runs windows with no screen. RunModal and RunMain push the window on the stack, create it, set
 * its starting focus and tell the driver it opened, then hand over to Drive, which asks the driver
 * for one step at a time until the window closes. The first failure is kept in failure_; from then
 * on each window that Drive runs is closed with kRunAborted, and each box is answered false,
 * except OK boxes. Run answers message boxes for Messages through the driver and records every
 * box, with its answer, in shown_.
 */
#include "window/headless.h"

#include "window/control_behaviour.h"

namespace vux::window {

// Only the first reason is kept. tellDriver is true only when steps ran out; the other callers
// pass false because either there is no driver or the failure text came from the driver itself.
void HeadlessWindowSystem::Fail(const std::string& why, bool tellDriver) {
    if (!failure_.empty()) return;  // the first failure is the one to read
    failure_ = why.empty() ? "run failed" : why;
    if (tellDriver && driver_) driver_->Failed(failure_);
}

void HeadlessWindowSystem::Drive(Window& window, bool exhaustedIsFailure) {
    while (!window.closed()) {
        // Each Fail is followed by another pass of this loop, which closes the window with
        // kRunAborted. That is how a missing driver (the continue below) or a failed step ends the
        // loop instead of spinning forever.
        if (failed()) {
            window.Close(kRunAborted);
            break;
        }
        if (!driver_) {
            Fail(window.className() + " opened, but nothing drives it", false);
            continue;
        }
        switch (driver_->Step(window)) {
            case ModalDriver::Outcome::Stepped:
                break;
            case ModalDriver::Outcome::Failed:
                Fail(driver_->failure(), false);
                break;
            case ModalDriver::Outcome::Exhausted:
                // For a frame, running out of steps just ends the run with the frame still open.
                // For a modal dialog it is a failure, because nothing else could close it.
                if (!exhaustedIsFailure) return;
                Fail("no steps left while " + window.className() + " is open", true);
                break;
        }
    }
}

int HeadlessWindowSystem::RunModal(Dialog& dialog) {
    dialog.Reset();
    // After a failure the dialog is not pushed, created or shown to the driver, and the caller
    // gets kRunAborted at once.
    if (failed()) return kRunAborted;  // a broken run opens nothing more
    stack_.push_back(&dialog);
    dialog.Create();
    StartFocus(dialog);
    if (driver_) driver_->Opened(dialog);
    Drive(dialog, true);
    // Closed is reported and the dialog popped even after an abort, so stack_ lists only windows
    // that are still running.
    if (driver_) driver_->Closed(dialog, dialog.closeCode());
    stack_.pop_back();
    return dialog.closeCode();
}

int HeadlessWindowSystem::RunMain(FrameWindow& frame) {
    frame.Reset();
    stack_.push_back(&frame);
    frame.Create();
    StartFocus(frame);
    if (driver_) driver_->Opened(frame);
    // Without a driver the frame is created but not driven. The code is then 0 unless the frame
    // closed itself while being created.
    if (driver_) Drive(frame, false);
    int code = frame.closed() ? frame.closeCode() : 0;
    if (driver_) driver_->Closed(frame, code);
    stack_.pop_back();
    return code;
}

bool HeadlessWindowSystem::Run(const MessageBoxSpec& box) {
    bool answer = false;
    if (failed()) {
        answer = false;
    } else if (!driver_) {
        // With no driver the box is unexpected: the run fails and the answer stays false.
        Fail("unexpected message \"" + box.text + "\"", false);
    } else if (std::optional<bool> a = driver_->Answer(box)) {
        answer = *a;
    } else {
        // The driver gave no answer, and its failure text becomes the run's failure.
        Fail(driver_->failure(), false);
    }
    // An OK box is recorded as answered true even after a failure, as ScriptedMessages does.
    if (box.buttons == Buttons::Ok) answer = true;  // an OK box has one answer
    shown_.push_back(ScriptedMessages::Shown{box, answer});
    return answer;
}

}  // namespace vux::window
