// The standard behaviour of controls, written once for every backend: what
// Enter, Escape, Space, the arrows and Tab do when no window took the key,
// what a tap on a button, check box or radio does, and where the focus
// starts. The headless user and the Qt backend both call these; the Qt
// backend only translates its events into them and paints the form.
#pragma once

#include "window/window.h"

namespace vux::window {

// Controls that can hold the focus: visible, enabled, not a label, frame,
// icon or progress bar.
bool Focusable(const Control& control);

// Where a run starts: what the window (or its shown page) focused in OnInit
// stays; when nothing is focused, the first control that can take the focus
// gets it, as on the device.
void StartFocus(Window& top);

// A tap on a button, check box (toggles it) or radio (checks it): the
// control takes the focus, then the command goes out. `id` must be such a
// control of `top` or its pages.
void PressControl(Window& top, int id);

// The command Enter gives: the focused button when a button has the focus,
// else the default button of the focused page, then of the dialog, else IDOK.
int EnterCommand(Window& top);

// A key on the focused control: first offered to the windows (page, then
// dialog); what they leave gets the standard behaviour:
// - Enter: EnterCommand; Escape: IDCANCEL;
// - Space on a button, check box or radio: PressControl;
// - Up/Down in a combo or list box: the previous/next item (selection
//   changed); in a grid: the previous/next data row of the focus cell;
//   Left/Right in a grid: the previous/next column;
// - Tab: the next control that can take the focus, wrapping round.
// Returns false for keys that belong to the focused control's own editing
// (characters, Space, Backspace, Left/Right in an edit): the backend's edit
// applies them. Returns true when the key was used up.
bool HandleKey(Window& top, const KeyPress& key);

}  // namespace vux::window
