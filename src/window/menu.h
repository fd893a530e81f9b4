// A menu bar (the frame's command bar): menus of items with command ids.
#pragma once

#include <string>
#include <vector>

namespace vux::window {

struct MenuItem {
    int id = 0;  // 0 for a separator
    std::string caption;
    bool enabled = true;
    bool checked = false;
    bool separator() const { return id == 0 && caption.empty(); }
};

struct Menu {
    std::string caption;
    std::vector<MenuItem> items;

    Menu& Item(int id, std::string caption);
    Menu& Separator();
};

class MenuBar {
  public:
    Menu& AddMenu(std::string caption);
    const std::vector<Menu>& menus() const { return menus_; }
    bool empty() const { return menus_.empty(); }

    MenuItem* FindItem(int id);
    // Finds an item by its caption as read ('&' removed), or "Menu/Item".
    const MenuItem* FindByCaption(const std::string& path) const;
    void SetEnabled(int id, bool enabled);
    void SetChecked(int id, bool checked);

  private:
    std::vector<Menu> menus_;
};

}  // namespace vux::window
