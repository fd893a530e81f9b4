/*
 * Owns the three pages, each sized to the area below the tab row. It adds them to the dialog in
 * tab order with the header shown first, and on a switch to the articles tab readies the article
 * search.
 */
#include "sales/document_tab_ctrl.h"

namespace vux::sales {
namespace {

// Pages fill the control below its tab row (the window layer's PageArea).
window::Rect PageRect(window::Rect tab) {
    // Example: a 240 by 300 control at 0,0 with tab row height h gives pages at 1, h+1, 238 wide
    // and 298-h high.
    return {tab.left + 1, tab.top + window::Dialog::kTabRowHeight + 1, tab.width - 2,
            tab.height - window::Dialog::kTabRowHeight - 2};
}

}  // namespace

CDocumentTabCtrl::CDocumentTabCtrl(int controlId, window::Rect rect)
    : controlId_(controlId),
      rect_(rect),
      header_(PageRect(rect)),
      lines_(PageRect(rect)),
      articles_(PageRect(rect)) {}

void CDocumentTabCtrl::Insert(window::Dialog& dialog) {
    dialog.form().SetItems(controlId_, {"Glava", "Pozicije", "Artikli"});
    dialog.AddPage(controlId_, header_);
    dialog.AddPage(controlId_, lines_);
    dialog.AddPage(controlId_, articles_);
    dialog.SelectTab(controlId_, kHeader);
}

void CDocumentTabCtrl::OnTabChanged(int previous, int current) {
    // Choosing the tab that is already current does nothing.
    if (previous != current && current == kArticles) articles_.ActivateSearch();
}

}  // namespace vux::sales
