#include "exchange/transfer_dlg.h"

#include "exchange/transfer.h"
#include "window/window_system.h"

namespace vux::exchange {
namespace {

// The list box as the transfer's log; each line is painted when added, so
// the user follows the copies as they go.
class ListLog : public TransferLog {
  public:
    explicit ListLog(window::Form& form) : form_(form) {}
    void Clear() override { form_.SetItems(CTransferDlg::IDC_LOG, {}); }
    void Add(const std::string& line) override {
        form_.AddItem(CTransferDlg::IDC_LOG, line);
        window::UpdateScreen();
    }

  private:
    window::Form& form_;
};

}  // namespace

CTransferDlg::CTransferDlg(std::string transferFolder)
    : Dialog("CTransferDlg", window::Form("Prenos")), transferFolder_(std::move(transferFolder)) {
    form().AddButton(IDC_TRANSFER, "Prenos", {4, 4, 100, 24}, true);
    window::Control log;
    log.id = IDC_LOG;
    log.kind = window::ControlKind::ListBox;
    log.rect = {4, 34, 232, 262};
    form().Add(log);
}

bool CTransferDlg::OnCommand(int id) {
    if (id != IDC_TRANSFER) return Dialog::OnCommand(id);
    ListLog log(form());
    RunTransfer(transferFolder_, log);
    return true;
}

void RunTransferDialog(const std::string& transferFolder) {
    CTransferDlg dlg(transferFolder);
    dlg.DoModal();
}

}  // namespace vux::exchange
