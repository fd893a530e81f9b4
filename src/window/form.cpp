/*
 * Holds a window's controls in a vector, in the order they were added, and changes them by id.
 * Each setter looks the control up, ignores unknown ids, and tells the observer, if one is set,
 * what changed. Lookups are linear searches, and Add keeps ids unique by handing back the existing
 * control. The text helpers at the end count UTF-8 characters, so edit selections and caret
 * positions are in characters, not bytes.
 */
#include "window/form.h"

#include <algorithm>

#include "window/progress_log.h"

namespace vux::window {

const char* KindName(ControlKind kind) {
    switch (kind) {
        case ControlKind::Button:
            return "button";
        case ControlKind::Edit:
            return "edit";
        case ControlKind::PasswordEdit:
            return "password edit";
        case ControlKind::Combo:
            return "combo";
        case ControlKind::CheckBox:
            return "check box";
        case ControlKind::Radio:
            return "radio";
        case ControlKind::Label:
            return "label";
        case ControlKind::GroupBox:
            return "group box";
        case ControlKind::ListBox:
            return "list box";
        case ControlKind::ProgressBar:
            return "progress bar";
        case ControlKind::TabControl:
            return "tab control";
        case ControlKind::Grid:
            return "grid";
        case ControlKind::Icon:
            return "icon";
    }
    // Reached only for values outside the listed enumerators.
    return "control";
}

std::string Control::SelectedItem() const {
    // With no selection (-1) or an index past the items, the result is an empty string.
    if (selected < 0 || selected >= static_cast<int>(items.size())) return {};
    return items[selected];
}

Form::Form(std::string caption, int width, int height)
    : caption_(std::move(caption)), width_(width), height_(height) {}

void Form::SetCaption(std::string caption) {
    caption_ = std::move(caption);
    if (observer_) observer_->CaptionChanged(caption_);
}

// Unlike the other setters, this one notifies no observer.
void Form::SetSize(int width, int height) {
    width_ = width;
    height_ = height;
}

Control& Form::Add(Control control) {
    // A second Add with the same id keeps the first control and drops the new one, so the caller
    // gets the old control back.
    if (Control* existing = Find(control.id)) return *existing;
    controls_.push_back(std::move(control));
    // The reference stays valid only until the next Add, since push_back may reallocate the
    // vector.
    return controls_.back();
}

Control& Form::AddButton(int id, std::string text, Rect rect, bool isDefault) {
    Control c;
    c.id = id;
    c.kind = ControlKind::Button;
    c.text = std::move(text);
    c.rect = rect;
    c.isDefault = isDefault;
    return Add(std::move(c));
}

Control& Form::AddEdit(int id, Rect rect, ControlKind kind) {
    Control c;
    c.id = id;
    c.kind = kind;
    c.rect = rect;
    return Add(std::move(c));
}

Control& Form::AddLabel(int id, std::string text, Rect rect) {
    Control c;
    c.id = id;
    c.kind = ControlKind::Label;
    c.text = std::move(text);
    c.rect = rect;
    return Add(std::move(c));
}

Control& Form::AddGrid(int id, Rect rect, GridSource* grid) {
    Control c;
    c.id = id;
    c.kind = ControlKind::Grid;
    c.rect = rect;
    c.grid = grid;
    return Add(std::move(c));
}

Control& Form::AddGroupBox(int id, std::string text, Rect rect) {
    Control c;
    c.id = id;
    c.kind = ControlKind::GroupBox;
    c.text = std::move(text);
    c.rect = rect;
    return Add(std::move(c));
}

Control& Form::AddCombo(int id, Rect rect, std::vector<std::string> items) {
    Control c;
    c.id = id;
    c.kind = ControlKind::Combo;
    c.rect = rect;
    c.items = std::move(items);
    return Add(std::move(c));
}

Control* Form::Find(int id) {
    for (Control& c : controls_)
        if (c.id == id) return &c;
    return nullptr;
}

const Control* Form::Find(int id) const {
    // Reuses the non-const search and returns its result as const.
    return const_cast<Form*>(this)->Find(id);
}

const Control* Form::FindByCaption(const std::string& text, bool visibleOnly) const {
    const Control* announced = nullptr;
    const Control* fallback = nullptr;
    // A button, check box or radio with the text wins at once. Failing that, an edit or combo
    // right after a matching label is taken, else the first match of any kind. Example: label
    // "&Name" followed by an edit, searched as "Name", yields the edit.
    for (auto it = controls_.begin(); it != controls_.end(); ++it) {
        const Control& c = *it;
        if ((visibleOnly && !c.visible) || StripMnemonic(c.text) != text) continue;
        bool pressable = c.kind == ControlKind::Button || c.kind == ControlKind::CheckBox ||
                         c.kind == ControlKind::Radio;
        if (pressable) return &c;
        if (c.kind == ControlKind::Label && !announced && std::next(it) != controls_.end()) {
            const Control& next = *std::next(it);
            if ((next.IsEdit() || next.kind == ControlKind::Combo) &&
                (next.visible || !visibleOnly))
                announced = &next;
        }
        // The fallback can be a label that announced nothing, such as one followed by a button.
        if (!fallback) fallback = &c;
    }
    return announced ? announced : fallback;
}

void Form::Changed(int id) {
    if (!observer_) return;
    if (const Control* c = Find(id)) observer_->ControlChanged(*c);
}

void Form::SetText(int id, std::string text) {
    Control* c = Find(id);
    if (!c) return;
    c->text = std::move(text);
    if (c->IsEdit()) {  // the caret goes to the end, as after SetWindowText
        c->selStart = c->selEnd = CharacterCount(c->text);
    }
    Changed(id);
}

std::string Form::Text(int id) const {
    const Control* c = Find(id);
    return c ? c->text : std::string();
}

void Form::SetVisible(int id, bool visible) {
    if (Control* c = Find(id)) {
        c->visible = visible;
        Changed(id);
    }
}

void Form::SetEnabled(int id, bool enabled) {
    if (Control* c = Find(id)) {
        c->enabled = enabled;
        Changed(id);
    }
}

void Form::SetChecked(int id, bool checked) {
    Control* c = Find(id);
    if (!c) return;
    c->checked = checked;
    Changed(id);
    // Only checking a radio clears the others; unchecking one can leave its group with none
    // checked. The observer hears about this control before the cleared ones.
    if (checked && c->kind == ControlKind::Radio) {
        for (Control& other : controls_) {
            if (&other != c && other.kind == ControlKind::Radio && other.group == c->group &&
                other.checked) {
                other.checked = false;
                Changed(other.id);
            }
        }
    }
}

void Form::SetItems(int id, std::vector<std::string> items) {
    if (Control* c = Find(id)) {
        c->items = std::move(items);
        // New items drop the selection, since the old index may not fit them.
        c->selected = -1;
        Changed(id);
    }
}

void Form::AddItem(int id, std::string item) {
    if (Control* c = Find(id)) {
        // Appending keeps the current selection, because the existing indexes stay valid.
        c->items.push_back(std::move(item));
        Changed(id);
    }
}

void Form::SetSelected(int id, int index) {
    Control* c = Find(id);
    if (!c) return;
    // With 3 items, index 5 and index -2 both become -1, meaning no selection.
    c->selected = (index >= 0 && index < static_cast<int>(c->items.size())) ? index : -1;
    Changed(id);
}

int Form::Selected(int id) const {
    const Control* c = Find(id);
    return c ? c->selected : -1;
}

void Form::SetEditSelection(int id, int start, int end) {
    Control* c = Find(id);
    if (!c) return;
    int n = CharacterCount(c->text);
    // -1 as end means "to the end", as in an edit control's SetSel.
    if (end < 0 || end > n) end = n;
    // Example with text "abc": (7, -1) gives end 3 and start 3; a reversed (2, 1) gives start 1
    // and end 1, an empty selection.
    start = std::clamp(start, 0, end);
    c->selStart = start;
    c->selEnd = end;
    Changed(id);
}

void Form::SetProgress(int id, int value) {
    if (Control* c = Find(id)) {
        // The upper bound is never below the minimum, so an inverted range (minimum 10, maximum 5)
        // pins the value at 10; the clamped value is what gets recorded.
        c->value = std::clamp(value, c->minimum, std::max(c->minimum, c->maximum));
        RecordProgress(id, c->value);
        Changed(id);
    }
}

void Form::SetGrid(int id, GridSource* grid) {
    if (Control* c = Find(id)) {
        c->grid = grid;
        Changed(id);
    }
}

void Form::SetGridFocus(int id, int row, int col) {
    if (Control* c = Find(id)) {
        // No range check here; StepGrid clamps before calling.
        c->gridRow = row;
        c->gridCol = col;
        Changed(id);
    }
}

void Form::SetFocus(int id) {
    // The counter is shared by every Form, so a larger focusStamp_ means a later SetFocus on any
    // form; the observer hears about it even when the id is unchanged.
    static unsigned long lastStamp = 0;
    focus_ = id;
    focusStamp_ = ++lastStamp;
    if (observer_) observer_->FocusChanged(id);
}

// Each single '&' is dropped and "&&" becomes one '&', so "&Save && Exit" gives "Save & Exit"; a
// lone '&' at the end disappears.
std::string StripMnemonic(const std::string& caption) {
    std::string out;
    for (size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&') {
            if (i + 1 < caption.size() && caption[i + 1] == '&') {
                out += '&';
                ++i;
            }
            continue;
        }
        out += caption[i];
    }
    return out;
}

std::vector<std::string> SplitCharacters(const std::string& text) {
    std::vector<std::string> chars;
    for (size_t i = 0; i < text.size();) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        // The lead byte sets the length: below 0x80 one byte, 110xxxxx two, 1110xxxx three,
        // 11110xxx four. A continuation byte or invalid lead counts as one character on its own.
        size_t len = lead < 0x80           ? 1
                     : (lead >> 5) == 0x6  ? 2
                     : (lead >> 4) == 0xE  ? 3
                     : (lead >> 3) == 0x1E ? 4
                                           : 1;
        // A sequence cut off at the end of the text becomes one shorter piece instead of reading
        // past the end.
        len = std::min(len, text.size() - i);
        chars.push_back(text.substr(i, len));
        i += len;
    }
    return chars;
}

int CharacterCount(const std::string& text) {
    // Builds the whole split just to count it, so each call allocates.
    return static_cast<int>(SplitCharacters(text).size());
}

}  // namespace vux::window
