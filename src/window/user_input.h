// A headless user: performs what a person would do on a shown window. Keys
// get the standard behaviour of control_behaviour.h, as on screen; what an
// edit does with the keys it keeps (typing, Backspace, the caret) is done
// here in the form, as the Qt edit does in its widget. Every action checks that the
// control exists, is visible (on the shown page) and enabled, and returns a
// clear error otherwise, so scripts fail with a readable line.
#pragma once

#include <string>

#include "platform/status.h"
#include "window/window.h"

namespace vux::window {

// A control named by id ("1136"), by its caption ("Vstopi"; a label's
// caption names the edit or combo it announces), or by a name of its own:
// `focused` (the control with the focus) or `grid`, `combo`, `edit`,
// `list` (the only control of that kind on the shown page, else in the
// dialog).
// Brace lists may stop after the id or the caption: every member has its
// default written out.
struct ControlRef {
    int id = 0;
    std::string caption = {};  // used when id is 0 and `name` is empty
    std::string name = {};     // focused, grid, combo, edit, list
    std::string ToString() const;
};

// True for the words ControlRef::name takes.
bool IsControlName(const std::string& word);

class UserInput {
  public:
    explicit UserInput(Window& top) : top_(top) {}

    // Resolves a reference to the id of a control of the top window or its
    // pages: shown controls first (the shown page before the dialog); a
    // hidden control is found by its caption only when no shown one reads
    // the same.
    Result<int> Resolve(const ControlRef& ref) const;

    // Taps a button, check box (toggles) or radio (checks).
    Status Press(const ControlRef& ref);
    // Focuses the edit and types the text character by character; the text
    // replaces the edit's selection, as on the device. Each character is
    // first offered to the windows as a key (scanner input arrives so).
    Status Type(const ControlRef& ref, const std::string& text);
    // Empties an edit.
    Status Clear(const ControlRef& ref);
    // Chooses an item of a combo box or list box by its text, or "#n" by index.
    Status Choose(const ControlRef& ref, const std::string& item);
    // A key on the focused control (see HandleKey).
    Status PressKey(Key key);
    // Moves the focus to a control.
    Status Focus(const ControlRef& ref);
    Status DoubleClick(const ControlRef& ref);
    Status Tap(const ControlRef& grid, int row, int col);
    Status DoubleTap(const ControlRef& grid, int row, int col);
    // Taps a tab by its title or "#n".
    Status SelectTab(const std::string& tab);
    // A menu item by caption ("Pregled zalog" or "Dokumenti/Pregled zalog").
    Status Menu(const std::string& caption);
    // The close button of the caption.
    Status Close();

  private:
    // The control if it can be used now, else an error naming why not.
    Result<Control*> Usable(const ControlRef& ref, Window** owner) const;
    void InsertText(Window& owner, Control& edit, const std::string& text);

    Window& top_;
};

}  // namespace vux::window
