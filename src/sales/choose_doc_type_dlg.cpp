/*
 * Adds one radio button per document type at run time, with the first one checked. When "Izberi"
 * is pressed, the index of the checked button goes into a function-local static and the dialog
 * ends. ChooseDocumentType runs the dialog modally and returns that static.
 */
#include "sales/choose_doc_type_dlg.h"

namespace vux::sales {

int& ChosenDocTypeIndex() {
    static int index = -1;
    return index;
}

CChooseDocTypeDlg::CChooseDocTypeDlg(std::vector<DocTypeChoice> types)
    : Dialog("CChooseDocTypeDlg", window::Form("Izberite dokument")), types_(std::move(types)) {
    form().AddButton(IDC_CHOOSE, "Izberi", {20, 270, 180, 24}, true);
}

void CChooseDocTypeDlg::OnInit() {
    // Reset first, so a run that ends without "Izberi" returns -1 and not the previous run's
    // choice.
    ChosenDocTypeIndex() = -1;
    made_ = 0;
    for (int i = 0; i < kMaxTypes && i < static_cast<int>(types_.size()); ++i) {
        // No types after the first one without a KRATICA are shown, so made_ counts only the
        // buttons actually added and bounds every lookup in OnCommand.
        if (types_[i].kratica.empty()) break;
        window::Control radio;
        radio.id = IDC_FIRST_TYPE + i;
        radio.kind = window::ControlKind::Radio;
        radio.text = types_[i].menu + " " + types_[i].kratica;
        radio.rect = {20, 60 + 20 * i, 180, 15};
        radio.group = 1;
        radio.checked = i == 0;
        form().Add(radio);
        ++made_;
    }
    if (made_ > 0) form().SetFocus(IDC_FIRST_TYPE);
}

bool CChooseDocTypeDlg::OnCommand(int id) {
    if (id == IDC_CHOOSE) {
        for (int i = 0; i < made_; ++i)
            if (form().Find(IDC_FIRST_TYPE + i)->checked) ChosenDocTypeIndex() = i;
        EndDialog(window::IDOK);
        return true;
    }
    // Taps on a radio button are handled here and so never reach the base dialog's command
    // handling.
    if (id >= IDC_FIRST_TYPE && id < IDC_FIRST_TYPE + made_) return true;
    return Dialog::OnCommand(id);
}

int ChooseDocumentType(const std::vector<DocTypeChoice>& types) {
    CChooseDocTypeDlg dlg(types);
    dlg.DoModal();
    return ChosenDocTypeIndex();
}

}  // namespace vux::sales
