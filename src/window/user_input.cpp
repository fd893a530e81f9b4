/*
 * Acts as a user on the topmost window top_. Each action first resolves a ControlRef to a control
 * id through Resolve. Usable then checks that the control is visible, enabled and not on a hidden
 * page. The action then changes the owning form and delivers the matching event through the
 * dispatch functions: press, key, text change, selection, grid click, tab change or command.
 * Characters and keys that no handler consumed are applied to the edit here through InsertText,
 * which counts in characters as SplitCharacters splits them. Errors return as Status with a
 * readable message for the failing step.
 */
#include "window/user_input.h"

#include <algorithm>

#include "window/control_behaviour.h"
#include "window/dispatch.h"
#include "window/grid_source.h"

namespace vux::window {

// The id takes precedence, then the name; a caption is shown in quotes.
std::string ControlRef::ToString() const {
    if (id != 0) return std::to_string(id);
    return name.empty() ? "\"" + caption + "\"" : name;
}

bool IsControlName(const std::string& word) {
    return word == "focused" || word == "grid" || word == "combo" || word == "edit" ||
           word == "list";
}

namespace {

bool OfKind(const Control& c, const std::string& name) {
    if (name == "grid") return c.kind == ControlKind::Grid;
    if (name == "combo") return c.kind == ControlKind::Combo;
    if (name == "edit") return c.IsEdit();
    if (name == "list") return c.kind == ControlKind::ListBox;
    return false;
}

}  // namespace

// An id is accepted only if OwnerOf finds it in the window or one of its pages. A name picks by
// kind, and anything else is matched as a caption.
Result<int> UserInput::Resolve(const ControlRef& ref) const {
    auto missing = [&] {
        return Status::NotFound("no control " + ref.ToString() + " in " + top_.className());
    };
    if (ref.id != 0) {
        if (!top_.OwnerOf(ref.id)) return missing();
        return ref.id;
    }
    if (ref.name == "focused") {
        // The focus may sit on a page, so it is read from the form of the window that FocusOwner
        // returns; 0 means no control has it.
        int id = top_.FocusOwner()->form().focus();
        if (id == 0 || !top_.OwnerOf(id))
            return Status::NotFound("no control has the focus in " + top_.className());
        return id;
    }
    // Shown pages first, then the window's own form, then pages not shown.
    std::vector<Window*> shownForms, hiddenForms;
    if (auto* dialog = dynamic_cast<Dialog*>(&top_))
        for (const Dialog::TabPages& t : dialog->tabs())
            for (Page* p : t.pages) (p->shown() ? shownForms : hiddenForms).push_back(p);
    // The window's own form comes after the shown pages, so a match on a shown page wins over one
    // in the dialog form.
    shownForms.push_back(&top_);
    if (!ref.name.empty()) {
        // The only one of its kind on the shown page, else in the dialog.
        for (bool visibleOnly : {true, false}) {
            for (Window* w : shownForms) {
                std::vector<int> found;
                for (const Control& c : w->form().controls())
                    if (OfKind(c, ref.name) && (c.visible || !visibleOnly)) found.push_back(c.id);
                if (found.size() == 1) return found[0];
                if (found.size() > 1)
                    return Status::InvalidArgument("more than one " + ref.name + " in " +
                                                   w->className() + ": name it by id or caption");
            }
        }
        return missing();
    }
    for (bool visibleOnly : {true, false}) {
        for (Window* w : shownForms)
            if (const Control* c = w->form().FindByCaption(ref.caption, visibleOnly)) return c->id;
        if (!visibleOnly)
            for (Window* w : hiddenForms)
                if (const Control* c = w->form().FindByCaption(ref.caption, false)) return c->id;
    }
    return missing();
}

Result<Control*> UserInput::Usable(const ControlRef& ref, Window** owner) const {
    Result<int> id = Resolve(ref);
    if (!id.ok()) return id.status();
    Window* w = top_.OwnerOf(*id);
    Control* c = w->form().Find(*id);
    auto* page = dynamic_cast<Page*>(w);
    // A control on a page that is not shown resolves but is refused here as hidden; owner is set
    // only on success.
    if (!c->visible || (page && !page->shown()))
        return Status::InvalidArgument("control " + ref.ToString() + " is hidden");
    if (!c->enabled) return Status::InvalidArgument("control " + ref.ToString() + " is disabled");
    *owner = w;
    return c;
}

Status UserInput::Press(const ControlRef& ref) {
    Window* owner = nullptr;
    Result<Control*> c = Usable(ref, &owner);
    if (!c.ok()) return c.status();
    Control& control = **c;
    // Check boxes and radios count as buttons.
    if (control.kind != ControlKind::Button && control.kind != ControlKind::CheckBox &&
        control.kind != ControlKind::Radio)
        return Status::InvalidArgument("control " + ref.ToString() + " is a " +
                                       KindName(control.kind) + ", not a button");
    PressControl(top_, control.id);
    return Status::Ok();
}

// Replaces the selection with text and leaves the caret after the inserted text. Example: "abcd"
// with selection 1..3, inserting "X", gives "aXd" with the caret at 2. The form is told of the
// change.
void UserInput::InsertText(Window& owner, Control& edit, const std::string& text) {
    std::vector<std::string> chars = SplitCharacters(edit.text);
    int n = static_cast<int>(chars.size());
    int start = std::clamp(edit.selStart, 0, n);
    // end is clamped to at least start, so a reversed selection such as 3..1 becomes an empty one
    // at 3.
    int end = std::clamp(edit.selEnd, start, n);
    std::string result;
    for (int i = 0; i < start; ++i) result += chars[i];
    result += text;
    for (int i = end; i < n; ++i) result += chars[i];
    edit.text = result;
    edit.selStart = edit.selEnd = start + CharacterCount(text);
    owner.form().Changed(edit.id);
}

Status UserInput::Type(const ControlRef& ref, const std::string& text) {
    Window* owner = nullptr;
    Result<Control*> c = Usable(ref, &owner);
    if (!c.ok()) return c.status();
    if (!(*c)->IsEdit())
        return Status::InvalidArgument("control " + ref.ToString() + " is a " +
                                       KindName((*c)->kind) + ", not an edit");
    if ((*c)->readOnly) return Status::InvalidArgument("edit " + ref.ToString() + " is read-only");
    int id = (*c)->id;
    // The edit gets the focus before any key goes out, so key handlers see it focused.
    owner->form().SetFocus(id);
    for (const std::string& ch : SplitCharacters(text)) {
        // A true result means a handler consumed the character, so it is not inserted.
        if (DeliverKey(top_, id, KeyPress{Key::Character, ch})) continue;
        Control* edit = owner->form().Find(id);  // a handler may have changed the form
        // Typing stops quietly if the edit disappeared or became hidden or disabled; Type still
        // returns Ok.
        if (!edit || !edit->visible || !edit->enabled) break;
        InsertText(*owner, *edit, ch);
        DeliverTextChanged(top_, id);
        // Stops when a handler closed the window, leaving the rest of the text untyped.
        if (top_.closed()) break;
    }
    return Status::Ok();
}

Status UserInput::Clear(const ControlRef& ref) {
    Window* owner = nullptr;
    Result<Control*> c = Usable(ref, &owner);
    if (!c.ok()) return c.status();
    if (!(*c)->IsEdit())
        return Status::InvalidArgument("control " + ref.ToString() + " is not an edit");
    owner->form().SetFocus((*c)->id);
    // Clearing sends no key events, only the text change that follows.
    owner->form().SetText((*c)->id, "");
    DeliverTextChanged(top_, (*c)->id);
    return Status::Ok();
}

Status UserInput::Choose(const ControlRef& ref, const std::string& item) {
    Window* owner = nullptr;
    Result<Control*> c = Usable(ref, &owner);
    if (!c.ok()) return c.status();
    Control& control = **c;
    if (control.kind != ControlKind::Combo && control.kind != ControlKind::ListBox)
        return Status::InvalidArgument("control " + ref.ToString() + " is not a list");
    int index = -1;
    // "#N", with digits after the hash, picks item N by index. "#" alone or "#2a" is matched as
    // item text, and an index past the end is reported as no item.
    if (item.size() > 1 && item[0] == '#' &&
        std::all_of(item.begin() + 1, item.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) {
        index = std::stoi(item.substr(1));
        if (index >= static_cast<int>(control.items.size())) index = -1;
    } else {
        auto it = std::find(control.items.begin(), control.items.end(), item);
        if (it != control.items.end()) index = static_cast<int>(it - control.items.begin());
    }
    if (index < 0) return Status::NotFound("list " + ref.ToString() + " has no item " + item);
    int id = control.id;
    // The control is focused before the selection changes, and the handler is notified after.
    owner->form().SetFocus(id);
    owner->form().SetSelected(id, index);
    DeliverSelectionChanged(top_, id);
    return Status::Ok();
}

Status UserInput::Focus(const ControlRef& ref) {
    Window* owner = nullptr;
    Result<Control*> c = Usable(ref, &owner);
    if (!c.ok()) return c.status();
    owner->form().SetFocus((*c)->id);
    return Status::Ok();
}

Status UserInput::PressKey(Key key) {
    // Only Space carries character text. HandleKey gets the first chance at any key; anything left
    // over is editing in the focused edit.
    KeyPress press{key, key == Key::Space ? " " : ""};
    if (HandleKey(top_, press)) return Status::Ok();
    // What is left is the focused edit's own editing.
    Window* owner = top_.FocusOwner();
    Control* c = owner->form().Find(owner->form().focus());
    if (!c || !c->IsEdit()) return Status::Ok();
    int n = CharacterCount(c->text);
    switch (key) {
        case Key::Left:
        case Key::Right: {
            // A collapsed caret moves one character. A selection collapses to its start for Left
            // or its end for Right without moving further. Example: selection 2..5 with Left gives
            // 2; caret 3 with Left gives 2. The result is clamped to 0..n.
            int at = key == Key::Left ? std::min(c->selStart, c->selEnd) - (c->selStart == c->selEnd)
                                      : std::max(c->selStart, c->selEnd) + (c->selStart == c->selEnd);
            owner->form().SetEditSelection(c->id, std::clamp(at, 0, n), std::clamp(at, 0, n));
            return Status::Ok();
        }
        case Key::Space:
        case Key::Backspace:
            if (c->readOnly) return Status::Ok();
            // With a collapsed caret, Backspace first widens the selection one character back, so
            // replacing it with "" deletes that character. With a selection, the selection is
            // deleted. At position 0 nothing is removed, but the text change is still delivered.
            if (key == Key::Backspace && c->selStart == c->selEnd && c->selStart > 0) --c->selStart;
            InsertText(*owner, *c, key == Key::Space ? " " : "");
            DeliverTextChanged(top_, c->id);
            return Status::Ok();
        default:
            return Status::Ok();
    }
}

Status UserInput::DoubleClick(const ControlRef& ref) {
    Window* owner = nullptr;
    Result<Control*> c = Usable(ref, &owner);
    if (!c.ok()) return c.status();
    DeliverDoubleClick(top_, (*c)->id);
    return Status::Ok();
}

Status UserInput::Tap(const ControlRef& grid, int row, int col) {
    Window* owner = nullptr;
    Result<Control*> c = Usable(grid, &owner);
    if (!c.ok()) return c.status();
    if ((*c)->kind != ControlKind::Grid)
        return Status::InvalidArgument("control " + grid.ToString() + " is not a grid");
    if (GridSource* source = (*c)->grid) {
        // Cell bounds are checked only when the grid has a source; without one, any row and column
        // pass.
        if (row < 0 || row >= source->RowCount() || col < 0 || col >= source->ColumnCount())
            return Status::InvalidArgument("grid " + grid.ToString() + " has no cell " +
                                           std::to_string(row) + "," + std::to_string(col));
    }
    int id = (*c)->id;
    owner->form().SetFocus(id);
    owner->form().SetGridFocus(id, row, col);
    DeliverGridClick(top_, id, row, col);
    return Status::Ok();
}

Status UserInput::DoubleTap(const ControlRef& grid, int row, int col) {
    // Stops after the first tap if it failed or closed the window; otherwise the id is resolved
    // again before the double click goes out.
    Status s = Tap(grid, row, col);  // the first tap of a double tap is a tap
    if (!s.ok() || top_.closed()) return s;
    Result<int> id = Resolve(grid);
    if (!id.ok()) return id.status();
    DeliverGridDoubleClick(top_, *id, row, col);
    return Status::Ok();
}

Status UserInput::SelectTab(const std::string& tab) {
    auto* dialog = dynamic_cast<Dialog*>(&top_);
    if (dialog) {
        for (const Dialog::TabPages& t : dialog->tabs()) {
            const Control* c = dialog->form().Find(t.tabControlId);
            if (!c || !c->visible || !c->enabled) continue;
            int index = -1;
            // Each tab control that is visible and enabled is tried in turn. "#N" selects by
            // index; anything else is compared with the captions, mnemonics stripped. An index out
            // of range moves on to the next tab control.
            if (tab.size() > 1 && tab[0] == '#') {
                index = std::atoi(tab.c_str() + 1);
            } else {
                auto it = std::find_if(c->items.begin(), c->items.end(), [&](const std::string& s) {
                    return StripMnemonic(s) == tab;
                });
                if (it != c->items.end()) index = static_cast<int>(it - c->items.begin());
            }
            if (index >= 0 && index < static_cast<int>(c->items.size())) {
                DeliverTabChange(top_, t.tabControlId, index);
                return Status::Ok();
            }
        }
    }
    return Status::NotFound("no tab " + tab + " in " + top_.className());
}

Status UserInput::Menu(const std::string& caption) {
    auto* frame = dynamic_cast<FrameWindow*>(&top_);
    // Only a FrameWindow has a menu.
    if (!frame) return Status::InvalidArgument(top_.className() + " has no menu");
    const MenuItem* item = frame->menu().FindByCaption(caption);
    if (!item) return Status::NotFound("no menu item " + caption);
    if (!item->enabled) return Status::InvalidArgument("menu item " + caption + " is disabled");
    DeliverCommand(top_, item->id);
    return Status::Ok();
}

Status UserInput::Close() {
    // Closing goes through the window's OnClose like a user's close, and its outcome is not
    // reported back.
    top_.OnClose();
    return Status::Ok();
}

}  // namespace vux::window
