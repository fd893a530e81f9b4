// "Prenos": the transfer dialog of the main screen's "Prenos" button and the
// commands "Prenesi podatke" and "Prenos dokumenta". One button runs the
// transfer (transfer.h); the list box shows its progress, one line per step.
#pragma once

#include <string>

#include "window/window.h"

namespace vux::exchange {

class CTransferDlg : public window::Dialog {
  public:
    enum { IDD = 150, IDC_TRANSFER = 1126, IDC_LOG = 1127 };

    // `transferFolder` is the setting PRENOS_DIR.
    explicit CTransferDlg(std::string transferFolder);

    bool OnCommand(int id) override;

  private:
    std::string transferFolder_;
};

// Runs the dialog modally on the transfer folder PRENOS_DIR.
void RunTransferDialog(const std::string& transferFolder);

}  // namespace vux::exchange
