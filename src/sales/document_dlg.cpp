/*
 * Builds the "Dokument" dialog around one tab control whose pages are added in OnInit. Tab changes
 * go to that control, and ReleaseLists detaches the tables bound to the lines and article grids.
 */
#include "sales/document_dlg.h"

namespace vux::sales {

CDocumentDlg::CDocumentDlg()
    : Dialog("CDocumentDlg", window::Form("Dokument")), tabs_(IDC_TABS, {0, 0, 240, 300}) {
    window::Control tab;
    tab.id = IDC_TABS;
    tab.kind = window::ControlKind::TabControl;
    tab.rect = tabs_.rect();
    form().Add(tab);
}

void CDocumentDlg::OnInit() {
    tabs_.Insert(*this);
}

void CDocumentDlg::OnTabChanged(int tabControlId, int previous, int current) {
    if (tabControlId == IDC_TABS) tabs_.OnTabChanged(previous, current);
}

void CDocumentDlg::ReleaseLists() {
    lines().grid().DetachTable();
    articles().grid().DetachTable();
}

}  // namespace vux::sales
