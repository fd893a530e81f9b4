// "Artikli", the article page of the document dialog: where the lines of
// the open document are entered. This is the page's frame: its controls,
// the article list bound at start, the archive-view arrangement and
// ActivateSearch (the tab control calls it when the page becomes current).
// Searching, pricing and adding lines are built onto it.
#pragma once

#include <string>

#include "grid/gridctrl.h"
#include "window/window.h"

namespace vux::sales {

class CArticlePage : public window::Page {
  public:
    enum {
        IDC_SEARCH_FIELD = 1050,  // "art", "naziv", "koda"
        IDC_SEARCH_TEXT = 1051,
        IDC_SEARCH = 1052,  // "!"
        IDC_LINE_VIEW = 1053,  // "X"
        IDC_GRID = 1054,
        IDC_STOCK_TEXT = 1055,
    };
    static constexpr const char* kArticles = "\\My documents\\vux\\artikli";

    explicit CArticlePage(window::Rect area);

    // Set before the page starts.
    bool documentActive = false;  // a document in work is shown
    bool archiveView = false;     // an archived document is shown
    std::string customerGroup;    // SKUPINA of the customer (promotions)
    std::string sortTag;          // orders the full article list; empty: table order

    grid::CGridCtrl& grid() { return grid_; }

    // Empties and focuses the search field (where a scanner types).
    void ActivateSearch();

    void OnInit() override;
    bool OnKey(int id, const window::KeyPress& key) override;

  private:
    grid::CGridCtrl grid_{IDC_GRID};
};

}  // namespace vux::sales
