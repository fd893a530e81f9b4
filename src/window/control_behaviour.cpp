/*
 * Implements the key and tap rules that both backends share, on top of the form setters and the
 * dispatch functions. HandleKey first lets the windows take a key through DeliverKey. Keys they
 * leave fall back to list, grid, focus and command steps. These steps change the form of the
 * window that holds the focus and report through the Deliver functions. FocusOwner names the
 * window (page or dialog) whose focus id counts, and OwnerOf finds the window that owns a given
 * control id.
 */
#include "window/control_behaviour.h"

#include <algorithm>

#include "window/dispatch.h"
#include "window/grid_source.h"

namespace vux::window {

namespace {

bool Pressable(const Control& c) {
    return c.kind == ControlKind::Button || c.kind == ControlKind::CheckBox ||
           c.kind == ControlKind::Radio;
}

// The focused control, if it is still there to take keys.
Control* FocusedControl(Window& top, Window** owner) {
    *owner = top.FocusOwner();
    // Returns null when the focus id names no control of the owner, or names one that was hidden
    // or disabled after it got the focus; *owner is set either way, so callers can still use it.
    Control* c = (*owner)->form().Find((*owner)->form().focus());
    return c && c->visible && c->enabled ? c : nullptr;
}

bool StepList(Window& top, Window& owner, Control& c, int step) {
    int last = static_cast<int>(c.items.size()) - 1;
    // An empty list uses up the key without any selection event.
    if (last < 0) return true;
    // Clamped, not wrapped: Down on the last of 3 items (selected 2) gives 2 again, so no event is
    // sent; from no selection (-1) both Up and Down give 0.
    int next = std::clamp(c.selected + step, 0, last);
    if (next != c.selected) {
        owner.form().SetSelected(c.id, next);
        DeliverSelectionChanged(top, c.id);
    }
    return true;
}

bool StepGrid(Window& owner, Control& c, int rowStep, int colStep) {
    if (!c.grid) return true;
    int rows = c.grid->RowCount();
    int cols = c.grid->ColumnCount();
    // Row 0 is kept out of reach, so with 4 rows the focus row stays in 1..3 and Up on row 1 stays
    // on row 1; a negative column counts as 0 before the step.
    if (rows < 2 || cols < 1) return true;  // no data rows
    int row = std::clamp(c.gridRow + rowStep, 1, rows - 1);
    int col = std::clamp(std::max(0, c.gridCol) + colStep, 0, cols - 1);
    // Called even when nothing moved, and no selection event is delivered for grids.
    owner.form().SetGridFocus(c.id, row, col);
    return true;
}

// Starts after the focused control, or at the first control when the focus id is not found, and
// wraps round. It tries each position once, so when nothing can take the focus it stays where it
// was.
void FocusNext(Window& owner) {
    const auto& controls = owner.form().controls();
    auto it = std::find_if(controls.begin(), controls.end(),
                           [&](const Control& x) { return x.id == owner.form().focus(); });
    for (size_t n = 0; n < controls.size(); ++n) {
        it = (it == controls.end() || std::next(it) == controls.end()) ? controls.begin()
                                                                       : std::next(it);
        if (Focusable(*it)) {
            owner.form().SetFocus(it->id);
            return;
        }
    }
}

}  // namespace

bool Focusable(const Control& c) {
    switch (c.kind) {
        case ControlKind::Label:
        case ControlKind::GroupBox:
        case ControlKind::ProgressBar:
        case ControlKind::Icon:
            return false;
        default:
            // Any kind not named above can hold the focus while it is visible and enabled.
            return c.visible && c.enabled;
    }
}

void StartFocus(Window& top) {
    Window* owner = top.FocusOwner();
    // A nonzero focus id means the window already chose in OnInit, and that choice is kept.
    if (owner->form().focus() != 0) return;
    for (const Control& c : owner->form().controls())
        if (Focusable(c)) {
            owner->form().SetFocus(c.id);
            return;
        }
}

void PressControl(Window& top, int id) {
    Window* owner = top.OwnerOf(id);
    if (!owner) return;
    Control* c = owner->form().Find(id);
    // The state changes before the focus and the command, so an OnCommand handler reads the new
    // checked value; checking a radio this way also unchecks the others in its group.
    if (c->kind == ControlKind::CheckBox) owner->form().SetChecked(id, !c->checked);
    if (c->kind == ControlKind::Radio) owner->form().SetChecked(id, true);
    owner->form().SetFocus(id);
    DeliverCommand(top, id);
}

int EnterCommand(Window& top) {
    Window* owner = nullptr;
    // A focused button wins even when it is not marked as the default.
    if (const Control* c = FocusedControl(top, &owner); c && c->kind == ControlKind::Button)
        return c->id;
    // The owner's controls are searched before the dialog's; when the owner is the dialog itself,
    // the same list is simply searched twice.
    for (Window* w : {owner, &top})
        for (const Control& candidate : w->form().controls())
            if (candidate.isDefault && candidate.visible && candidate.enabled) return candidate.id;
    // IDOK is sent even when the form has no control with that id.
    return IDOK;
}

bool HandleKey(Window& top, const KeyPress& key) {
    Window* owner = top.FocusOwner();
    // A window that takes the key stops all standard behaviour, Enter and Escape included.
    if (DeliverKey(top, owner->form().focus(), key)) return true;
    Control* c = FocusedControl(top, &owner);
    switch (key.key) {
        case Key::Enter:
            DeliverCommand(top, EnterCommand(top));
            return true;
        case Key::Escape:
            DeliverCommand(top, IDCANCEL);
            return true;
        case Key::Space:
            if (c && Pressable(*c)) {
                PressControl(top, c->id);
                return true;
            }
            return false;
        case Key::Up:
        case Key::Down: {
            int step = key.key == Key::Down ? 1 : -1;
            if (c && (c->kind == ControlKind::Combo || c->kind == ControlKind::ListBox))
                return StepList(top, *owner, *c, step);
            if (c && c->kind == ControlKind::Grid) return StepGrid(*owner, *c, step, 0);
            // Up and Down on other controls are used up; in an edit they return to the backend to
            // move the caret.
            return !(c && c->IsEdit());
        }
        case Key::Left:
        case Key::Right:
            if (c && c->kind == ControlKind::Grid)
                return StepGrid(*owner, *c, 0, key.key == Key::Right ? 1 : -1);
            return !(c && c->IsEdit());
        case Key::Tab:
            FocusNext(*owner);
            return true;
        case Key::Backspace:
        case Key::Character:
            // Typed characters go back to the backend only for an edit; on any other control they
            // are swallowed.
            return !(c && c->IsEdit());
    }
    // Keys that have no case above are treated as used up.
    return true;
}

}  // namespace vux::window
