/*
 * Shows a printout on screen. ShowPreview runs the print command in preview mode on a job that
 * asks no start question, converts the job's page bytes into lines, and shows them in a modal
 * dialog whose fixed-font list is filled in OnInit.
 */
#include "reports/preview_dlg.h"

#include "reports/preview_text.h"

namespace vux::reports {

CPreviewDlg::CPreviewDlg(const std::string& title, std::vector<std::string> lines)
    : Dialog("CPreviewDlg", window::Form("Predogled: " + title, 240, 320)),
      lines_(std::move(lines)) {
    window::Control list;
    list.id = IDC_LINES;
    list.kind = window::ControlKind::ListBox;
    list.rect = {4, 4, 232, 282};
    list.fixedFont = true;  // columns of the printout stay in line
    form().Add(list);
    form().AddButton(window::IDOK, "Zapri", {84, 292, 72, 22}, true);
}

void CPreviewDlg::OnInit() {
    form().SetItems(IDC_LINES, lines_);
    form().SetFocus(IDC_LINES);
}

void ShowPreview(const std::string& title, const PrintCommand& command, print::JobSetup setup,
                 window::WindowSystem& system) {
    setup.confirmStart = false;
    print::CReportPrinter printer(std::move(setup));
    // A failed command has already shown its own message, so nothing more is shown.
    if (!command(printer, Output::Preview)) return;
    CPreviewDlg dialog(title, PreviewLines(printer.job().page().bytes(),
                                           printer.job().definition()));
    system.RunModal(dialog);
}

}  // namespace vux::reports
