/*
 * Each function finds the window that owns a control with OwnerOf and calls its matching handler.
 * Commands, keys and double clicks go on to `top` when the owner is a page that leaves them
 * unhandled. The other events reach only the owner.
 */
#include "window/dispatch.h"

namespace vux::window {

void DeliverCommand(Window& top, int id) {
    Window* owner = top.OwnerOf(id);
    if (!owner) owner = &top;  // menu commands have no control
    // The owner != &top test keeps `top` from getting the same command twice.
    if (!owner->OnCommand(id) && owner != &top) top.OnCommand(id);
}

bool DeliverKey(Window& top, int id, const KeyPress& key) {
    Window* owner = top.OwnerOf(id);
    if (!owner) owner = &top;
    if (owner->OnKey(id, key)) return true;
    return owner != &top && top.OnKey(id, key);
}

void DeliverDoubleClick(Window& top, int id) {
    Window* owner = top.OwnerOf(id);
    // Unlike commands, a double click on an id with no owner is dropped.
    if (owner && !owner->OnDoubleClick(id) && owner != &top) top.OnDoubleClick(id);
}

void DeliverTextChanged(Window& top, int id) {
    if (Window* owner = top.OwnerOf(id)) owner->OnTextChanged(id);
}

void DeliverSelectionChanged(Window& top, int id) {
    if (Window* owner = top.OwnerOf(id)) owner->OnSelectionChanged(id);
}

void DeliverGridClick(Window& top, int id, int row, int col) {
    if (Window* owner = top.OwnerOf(id)) owner->OnGridClick(id, row, col);
}

void DeliverGridDoubleClick(Window& top, int id, int row, int col) {
    if (Window* owner = top.OwnerOf(id)) owner->OnGridDoubleClick(id, row, col);
}

void DeliverTabChange(Window& top, int tabControlId, int index) {
    Window* owner = top.OwnerOf(tabControlId);
    // Only an owner that is a Dialog can switch tabs; on any other owner the tap does nothing.
    if (auto* dialog = dynamic_cast<Dialog*>(owner)) dialog->SelectTab(tabControlId, index);
}

}  // namespace vux::window
