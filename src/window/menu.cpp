/*
 * Builds and searches the menu bar. AddMenu, Item and Separator are chained to build menus.
 * FindItem looks an item up by command id across all menus, and FindByCaption looks it up by the
 * caption the user reads. SetEnabled and SetChecked change the item found by id and do nothing for
 * an unknown id.
 */
#include "window/menu.h"

#include "window/form.h"

namespace vux::window {

Menu& Menu::Item(int id, std::string caption) {
    items.push_back(MenuItem{id, std::move(caption)});
    return *this;
}

Menu& Menu::Separator() {
    // A default MenuItem has id 0 and an empty caption, which is exactly what separator() tests.
    items.push_back(MenuItem{});
    return *this;
}

Menu& MenuBar::AddMenu(std::string caption) {
    menus_.push_back(Menu{std::move(caption), {}});
    // menus_ is a vector, so adding another menu can invalidate this reference. Finish filling a
    // menu before adding the next one.
    return menus_.back();
}

MenuItem* MenuBar::FindItem(int id) {
    // The first match in menu order wins when ids repeat. Separators are skipped, so asking for id
    // 0 finds only a non-separator item with id 0.
    for (Menu& m : menus_)
        for (MenuItem& item : m.items)
            if (!item.separator() && item.id == id) return &item;
    return nullptr;
}

const MenuItem* MenuBar::FindByCaption(const std::string& path) const {
    std::string menuName;
    std::string itemName = path;
    // "File/Open" splits at the first slash into menu "File" and item "Open"; with no slash every
    // menu is searched. "Edit/Cut/Copy" looks for the item "Cut/Copy" in menu "Edit".
    if (size_t slash = path.find('/'); slash != std::string::npos) {
        menuName = path.substr(0, slash);
        itemName = path.substr(slash + 1);
    }
    for (const Menu& m : menus_) {
        if (!menuName.empty() && StripMnemonic(m.caption) != menuName) continue;
        for (const MenuItem& item : m.items)
            if (!item.separator() && StripMnemonic(item.caption) == itemName) return &item;
    }
    return nullptr;
}

void MenuBar::SetEnabled(int id, bool enabled) {
    if (MenuItem* item = FindItem(id)) item->enabled = enabled;
}

void MenuBar::SetChecked(int id, bool checked) {
    if (MenuItem* item = FindItem(id)) item->checked = checked;
}

}  // namespace vux::window
