/*
 * Builds the printer-choice dialog in code and runs it. OnInit fills the list from the definition
 * folder and shows the installed printer. A double click copies the chosen file over the current
 * definition and ends the dialog. definitions_ is filled in the list's order, so a list index
 * picks its file directly.
 */
#include "print/printer_dlg.h"

#include <string>

#include "print/print_messages.h"
#include "print/printer_definition.h"
#include "print/printjob.h"

namespace vux::print {

namespace {
const std::string kFolderMissing =
    std::string("Mapa s tiskalniki ne obstaja:\n") + kPrinterDefinitionFolder;
const std::string kFolderUnreadable =
    std::string("Ne morem prebrati mape s tiskalniki:\n") + kPrinterDefinitionFolder;
constexpr const char* kDefinitionUnreadable = "Ne morem prebrati datoteke tiskalnika ";
constexpr const char* kNotInstalled =
    "Ne morem zapisati datoteke printer.ini, tiskalnik ni zamenjan";
}  // namespace

CPrinterDlg::CPrinterDlg() : Dialog("CPrinterDlg", window::Form("Tiskalnik", 240, 270)) {
    window::Form& f = form();
    f.AddLabel(IDC_HINT, "Z dvojnim klikom izberes tiskalnik", {8, 8, 224, 18});
    window::Control list;
    list.id = IDC_PRINTERS;
    list.kind = window::ControlKind::ListBox;
    list.rect = {8, 28, 224, 180};
    f.Add(list);
    f.AddLabel(IDC_CURRENT_LABEL, "Trenutni:", {8, 218, 60, 18});
    // The current-printer field is 40 high and multi-line, so a long printer line can wrap.
    window::Control& current = f.AddLabel(IDC_CURRENT, "", {70, 218, 162, 40});
    current.multiLine = true;
}

void CPrinterDlg::OnInit() {
    ListDefinitions();
    ShowCurrentPrinter();
    form().SetFocus(IDC_PRINTERS);
}

void CPrinterDlg::ListDefinitions() {
    // Cleared first, so a failed listing leaves an empty list with no stale files behind its
    // entries.
    definitions_.clear();
    std::vector<std::string> names;
    Result<std::vector<PrinterDefinitionFile>> listed = ListPrinterDefinitions();
    if (listed.ok()) {
        definitions_ = std::move(listed.value());
        for (const PrinterDefinitionFile& file : definitions_) names.push_back(file.name);
    } else {
        // Only NotFound gets the missing-folder text; any other failure reads as an unreadable
        // folder.
        ShowError(listed.status().IsNotFound() ? kFolderMissing : kFolderUnreadable);
    }
    form().SetItems(IDC_PRINTERS, std::move(names));
}

void CPrinterDlg::ShowCurrentPrinter() {
    // Read afresh and dropped: print jobs read the file themselves.
    CPrinterDefinition current;
    // A failed load shows its own error and leaves the definition without pairs, so
    // CurrentPrinterLine shows an empty line.
    current.LoadDeviceDefinition(kPrinterDefinitionPath);  // a missing file says so
    form().SetText(IDC_CURRENT, CurrentPrinterLine(current));
}

bool CPrinterDlg::OnDoubleClick(int id) {
    if (id != IDC_PRINTERS) return false;
    int index = form().Selected(IDC_PRINTERS);
    // No selection (-1), or an index beyond the files, changes nothing, but the double click still
    // counts as handled.
    if (index < 0 || index >= static_cast<int>(definitions_.size())) return true;
    const PrinterDefinitionFile& chosen = definitions_[static_cast<size_t>(index)];
    Result<std::string> bytes = ReadPrinterDefinitionFile(chosen);
    if (!bytes.ok()) {
        ShowError(kDefinitionUnreadable + chosen.name);
        return true;
    }
    // On a failed install the dialog stays open and the earlier printer.ini remains.
    if (!InstallPrinterDefinition(*bytes).ok()) {
        ShowError(kNotInstalled);
        return true;
    }
    EndDialog(window::IDOK);
    return true;
}

int RunPrinterDialog(window::WindowSystem& system) {
    CPrinterDlg dialog;
    return system.RunModal(dialog);
}

}  // namespace vux::print
