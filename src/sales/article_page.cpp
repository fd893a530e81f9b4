#include "sales/article_page.h"

namespace vux::sales {

CArticlePage::CArticlePage(window::Rect area)
    : Page("CArticlePage", window::Form("", area.width, area.height)) {
    window::Form& f = form();
    f.AddCombo(IDC_SEARCH_FIELD, {2, 2, 56, 20});
    f.AddEdit(IDC_SEARCH_TEXT, {60, 2, 118, 20});
    f.AddButton(IDC_SEARCH, "!", {180, 2, 26, 20});
    f.AddButton(IDC_LINE_VIEW, "X", {208, 2, 26, 20});
    window::Control grid;
    grid.id = IDC_GRID;
    grid.kind = window::ControlKind::Grid;
    grid.rect = {2, 26, area.width - 4, area.height - 50};
    grid.grid = &grid_;
    f.Add(grid);
    f.AddLabel(IDC_STOCK_TEXT, "", {2, area.height - 22, area.width - 4, 18});
}

void CArticlePage::OnInit() {
    sortTag.clear();
    if (documentActive) {
        grid_.ResetFieldLayout();
        grid_.AttachTable(kArticles);
        grid_.SetColumnWidth(0, 60);
        form().SetGrid(IDC_GRID, &grid_);
    } else {
        form().SetEnabled(IDC_SEARCH, false);
    }
    form().SetItems(IDC_SEARCH_FIELD, {"art", "naziv", "koda"});
    form().SetSelected(IDC_SEARCH_FIELD, 0);
    if (archiveView) form().SetEnabled(IDC_SEARCH_TEXT, false);
    ActivateSearch();
}

void CArticlePage::ActivateSearch() {
    form().SetText(IDC_SEARCH_TEXT, "");
    if (form().Find(IDC_SEARCH_TEXT)->enabled) form().SetFocus(IDC_SEARCH_TEXT);
}

bool CArticlePage::OnKey(int id, const window::KeyPress& key) {
    (void)id;
    // The archive view takes no input; Enter never reaches the dialog.
    if (key.key == window::Key::Enter) return true;
    return archiveView && key.key == window::Key::Space;
}

}  // namespace vux::sales
