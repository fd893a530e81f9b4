// The login dialog shown at start when the settings ask for it: user name
// and hidden password, "Vstopi" tries them against table login as often as
// the user likes, "Preklici" (or closing) gives up.
#pragma once

#include "window/window.h"

namespace vux::shell {

class CLoginDlg : public window::Dialog {
  public:
    enum {
        IDD = 152,
        IDC_GROUP = 1001,
        IDC_NAME_LABEL = 1002,
        IDC_PASSWORD_LABEL = 1003,
        IDC_NAME = 1000,
        IDC_PASSWORD = 1089,
        IDC_ENTER = 1136,
        IDC_CANCEL = 1135,
    };

    CLoginDlg();

    void OnInit() override;
    bool OnCommand(int id) override;
    // Enter presses "Vstopi"; only a successful login ends with IDOK.
    void OnOK() override;
};

}  // namespace vux::shell
