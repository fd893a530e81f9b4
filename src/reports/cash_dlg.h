// The dialog "Blagajna": "Izracun" prints the cash report of the day when
// "Izpis na tiskalnik" is ticked, otherwise lists on screen the archived
// documents of the sales type (menu code IZD) with their total, count and
// the count of those not yet printed. The list also logs the progress.
// "Predogled" shows the cash report as it would print, without printing.
#pragma once

#include <string>

#include "window/window.h"
#include "window/window_system.h"

namespace vux::reports {

class CCashDlg : public window::Dialog {
  public:
    enum {
        IDD = 151,
        IDC_IZRACUN = 1128,
        IDC_LIST = 1129,
        IDC_NA_TISKALNIK = 1130,
        IDC_PREDOGLED = 1131,
    };

    // `currentUser`: the signed-in login name, for the printout's gl_user.
    explicit CCashDlg(std::string currentUser = {});

    void OnInit() override;
    bool OnCommand(int id) override;

  private:
    void Calculate();
    void ListOnScreen();
    void Log(const std::string& line);

    std::string currentUser_;
};

int RunCashDialog(const std::string& currentUser,
                  window::WindowSystem& system = window::CurrentWindowSystem());

}  // namespace vux::reports
