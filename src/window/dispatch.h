// Delivery of the user's actions to the window that owns the control: a
// page, or the dialog itself. Both backends use these, so a dialog sees the
// same events on screen and headless. `top` is the modal dialog (or frame)
// on which the action happened.
#pragma once

#include "window/window.h"

namespace vux::window {

// A click on a button (also check boxes and radios, after their state
// changed) or a menu command: the owner first; a page passes unhandled
// commands on to its dialog.
void DeliverCommand(Window& top, int id);
// A key on the focused control: owner first, then the dialog. True when a
// window handled it (the backend then skips the control's own behaviour).
bool DeliverKey(Window& top, int id, const KeyPress& key);
void DeliverDoubleClick(Window& top, int id);
void DeliverTextChanged(Window& top, int id);
void DeliverSelectionChanged(Window& top, int id);
void DeliverGridClick(Window& top, int id, int row, int col);
void DeliverGridDoubleClick(Window& top, int id, int row, int col);
// The user tapped tab `index` of a tab control.
void DeliverTabChange(Window& top, int tabControlId, int index);

}  // namespace vux::window
