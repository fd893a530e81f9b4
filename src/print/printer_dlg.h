// The dialog "Tiskalnik": lists the printer definitions of the device,
// shows the printer in use and makes a double-clicked one the printer of the
// next print command (the dialog then ends with IDOK). It has no buttons;
// the caption's OK or close button leaves it without a change.
#pragma once

#include <vector>

#include "print/printer_choice.h"
#include "window/window.h"
#include "window/window_system.h"

namespace vux::print {

class CPrinterDlg : public window::Dialog {
  public:
    enum {
        IDD = 147,
        IDC_HINT = 1000,
        IDC_CURRENT_LABEL = 1001,
        IDC_PRINTERS = 1125,
        IDC_CURRENT = 1141,
    };

    CPrinterDlg();

    void OnInit() override;
    bool OnDoubleClick(int id) override;

  private:
    void ListDefinitions();
    void ShowCurrentPrinter();

    // The files behind the list's entries, in the list's order.
    std::vector<PrinterDefinitionFile> definitions_;
};

// Runs the dialog on `system`; returns its end code (IDOK when a printer was
// chosen). For the main screen's command "Nastavitve tiskalnika".
int RunPrinterDialog(window::WindowSystem& system = window::CurrentWindowSystem());

}  // namespace vux::print
