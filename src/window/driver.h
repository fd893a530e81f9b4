// What drives modal runs when no person does: the headless backend (and the
// Qt backend in --show mode) hands each opened window to a driver, which
// applies one step at a time until the window ends; a step that opens a
// nested dialog is served by the nested run pulling the next steps, so one
// cursor walks through all nested runs.
#pragma once

#include <optional>
#include <string>

#include "window/messages.h"
#include "window/window.h"

namespace vux::window {

class ModalDriver {
  public:
    enum class Outcome { Stepped, Exhausted, Failed };

    virtual ~ModalDriver() = default;
    virtual void Opened(Window& window) { (void)window; }
    virtual void Closed(Window& window, int code) { (void)window, (void)code; }
    // Applies the next step to the innermost open window.
    virtual Outcome Step(Window& top) = 0;
    // A message box appeared: the answer (true = Yes/OK), or nothing when the
    // script did not expect it (the run then fails).
    virtual std::optional<bool> Answer(const MessageBoxSpec& box) = 0;
    // The backend ended the run for a reason of its own (e.g. a dialog still
    // open with no steps left); the driver records it.
    virtual void Failed(const std::string& why) = 0;
    // Why the last Step or Answer failed.
    virtual std::string failure() const = 0;
};

}  // namespace vux::window
