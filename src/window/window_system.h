// The one interface through which modal runs, the main window and message
// boxes reach the screen. Two backends: HeadlessWindowSystem (headless.h)
// and the Qt backend in ui/.
#pragma once

#include <functional>

#include "window/messages.h"
#include "window/window.h"

namespace vux::window {

class WindowSystem {
  public:
    virtual ~WindowSystem() = default;
    // Creates the dialog (OnInit), runs it until it ends and returns its end
    // code (kRunAborted when the backend had to break the run off).
    virtual int RunModal(Dialog& dialog) = 0;
    // Creates the frame and runs it until it exits; returns the exit code.
    virtual int RunMain(FrameWindow& frame) = 0;
    virtual Messages& messages() = 0;
    // Calls `onReadable` on the program's thread whenever `fd` has data
    // while the next main window runs (a second start asking for the
    // window); the watch ends with that run. A backend without an event
    // loop ignores it.
    virtual void WatchDescriptor(int fd, std::function<void()> onReadable) {
        (void)fd, (void)onReadable;
    }
    // Brings the running main window to the front.
    virtual void RaiseMain() {}
    // Shows what the forms changed while a long operation runs on the
    // program's one thread (an import moving its progress bar): pending
    // repaints are done at once. User input waits until the operation has
    // returned, so no command starts in the middle of it. Without a screen
    // there is nothing to do.
    virtual void UpdateScreen() {}
};

// UpdateScreen of the window system in force. Call it after changing a
// form in the middle of a long operation; calling it often costs a repaint
// each time, so callers keep to what the eye can follow.
void UpdateScreen();

// Called after every UpdateScreen (a scenario catching a long operation
// half way, for a picture of it); empty to remove it.
void SetUpdateScreenListener(std::function<void()> listener);

// The window system in force. Until one is installed: a headless system
// without a driver, on which every modal run ends at once as aborted.
WindowSystem& CurrentWindowSystem();
// Installs a system (and its messages as CurrentMessages()); nullptr
// restores the default. The caller keeps ownership.
void SetCurrentWindowSystem(WindowSystem* system);

// Installs a system for the lifetime of this handle.
class ScopedWindowSystem {
  public:
    explicit ScopedWindowSystem(WindowSystem& system);
    ~ScopedWindowSystem();
    ScopedWindowSystem(const ScopedWindowSystem&) = delete;
    ScopedWindowSystem& operator=(const ScopedWindowSystem&) = delete;

  private:
    WindowSystem* previous_;
};

}  // namespace vux::window
