// The print preview: a printout shown on screen before it goes to the
// printer, line by line at the printer's width, page ends and printer
// commands marked (preview_text.h). It is reached only by its own
// "Predogled" controls and never asks anything itself: the printing path
// keeps its questions and messages exactly as they are.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "print/printjob.h"
#include "reports/report_output.h"
#include "window/window.h"
#include "window/window_system.h"

namespace vux::reports {

class CPreviewDlg : public window::Dialog {
  public:
    enum { IDC_LINES = 1201 };

    CPreviewDlg(const std::string& title, std::vector<std::string> lines);
    void OnInit() override;

  private:
    std::vector<std::string> lines_;
};

// A printing operation with its output chosen by the caller.
using PrintCommand = std::function<bool(print::CReportPrinter&, Output)>;

// Lays the printout of `command` out on a job built from `setup` (the
// start question is not asked: nothing will be printed) and shows it in
// CPreviewDlg captioned `title`. Nothing is shown when the printout could
// not be made; the command has said why.
void ShowPreview(const std::string& title, const PrintCommand& command, print::JobSetup setup,
                 window::WindowSystem& system = window::CurrentWindowSystem());

}  // namespace vux::reports
