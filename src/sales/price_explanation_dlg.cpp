/*
 * Builds a 240 by 320 dialog with a list box over most of its height and a default "Zapri" button
 * below it. OnInit fills the list from the lines moved in at construction and puts focus on the
 * button.
 */
#include "sales/price_explanation_dlg.h"

namespace vux::sales {

CPriceExplanationDlg::CPriceExplanationDlg(const std::string& article,
                                           std::vector<std::string> lines)
    : Dialog("CPriceExplanationDlg", window::Form("Zakaj ta cena: " + article, 240, 320)),
      lines_(std::move(lines)) {
    window::Control list;
    list.id = IDC_LINES;
    list.kind = window::ControlKind::ListBox;
    list.rect = {4, 4, 232, 282};
    form().Add(list);
    form().AddButton(window::IDOK, "Zapri", {84, 292, 72, 22}, true);
}

void CPriceExplanationDlg::OnInit() {
    form().SetItems(IDC_LINES, lines_);
    form().SetFocus(window::IDOK);
}

void ShowPriceExplanation(const std::string& article, const std::vector<std::string>& lines) {
    CPriceExplanationDlg dialog(article, lines);
    dialog.DoModal();
}

}  // namespace vux::sales
