// The help viewer: "vux.htp" from the data folder shown as plain text in a
// scrolling list, with "Zapri" to close it.
#pragma once

#include <string>
#include <vector>

#include "window/window.h"

namespace vux::shell {

inline constexpr const char* kHelpFile = "\\My documents\\vux\\vux.htp";

class CHelpDlg : public window::Dialog {
  public:
    enum { IDC_TEXT = 1000, IDC_CLOSE = 1001 };
    explicit CHelpDlg(std::vector<std::string> lines);

    bool OnCommand(int id) override;
};

// Reads the help file and shows it; a missing or unreadable file is told
// in a message instead.
void ShowHelp();

}  // namespace vux::shell
