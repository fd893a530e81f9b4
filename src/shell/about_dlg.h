// The About dialog: the program icon and its version; no buttons, it is
// closed from its title bar.
#pragma once

#include "window/window.h"

namespace vux::shell {

class CAboutDlg : public window::Dialog {
  public:
    enum { IDD = 100, IDC_ICON = 1000, IDC_VERSION = 1001 };
    CAboutDlg();
};

}  // namespace vux::shell
