/*
 * Builds the receiving dialog as one tab control that owns the four pages. Each page is sized from
 * the control's rectangle when the dialog object is made, and attached to the dialog in OnInit.
 * Tab changes are passed on, so that moving to the article page starts a fresh search.
 * ReleaseLists detaches the tables that both list pages hold.
 */
#include "receiving/receiving_dlg.h"

#include "receiving/receiving_texts.h"

namespace vux::receiving {
namespace {

// Pages fill the control below its tab row (the window layer's PageArea).
window::Rect PageRect(window::Rect tab) {
    // With the tab at {0,0,240,300} and a row height H, a page gets {1, H+1, 238, 298-H}, which is
    // one pixel inside every edge, below the tab row.
    return {tab.left + 1, tab.top + window::Dialog::kTabRowHeight + 1, tab.width - 2,
            tab.height - window::Dialog::kTabRowHeight - 2};
}

}  // namespace

CReceivingTabCtrl::CReceivingTabCtrl(int controlId, window::Rect rect)
    : controlId_(controlId),
      rect_(rect),
      header_(PageRect(rect)),
      lines_(PageRect(rect)),
      entry_(PageRect(rect)),
      import_(PageRect(rect)) {}

void CReceivingTabCtrl::Insert(window::Dialog& dialog) {
    dialog.form().SetItems(controlId_, {"Glava", "Pozicije", "Artikli", "Datoteka"});
    dialog.AddPage(controlId_, header_);
    dialog.AddPage(controlId_, lines_);
    dialog.AddPage(controlId_, entry_);
    dialog.AddPage(controlId_, import_);
    // The header tab is selected only after all four pages have been added.
    dialog.SelectTab(controlId_, kHeader);
}

void CReceivingTabCtrl::OnTabChanged(int previous, int current) {
    // Clicking the tab that is already current does not clear the search.
    if (previous != current && current == kEntry) entry_.ActivateReceivingSearch();
}

CReceivingDlg::CReceivingDlg()
    : Dialog("CReceivingDlg", window::Form(texts::kCaption)), tabs_(IDC_TABS, {0, 0, 240, 300}) {
    window::Control tab;
    tab.id = IDC_TABS;
    tab.kind = window::ControlKind::TabControl;
    tab.rect = tabs_.rect();
    form().Add(tab);
}

void CReceivingDlg::OnInit() {
    tabs_.Insert(*this);
}

void CReceivingDlg::OnTabChanged(int tabControlId, int previous, int current) {
    if (tabControlId == IDC_TABS) tabs_.OnTabChanged(previous, current);
}

void CReceivingDlg::ReleaseLists() {
    lines().grid().DetachTable();
    entry().grid().DetachTable();
}

}  // namespace vux::receiving
