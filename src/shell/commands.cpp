#include "shell/commands.h"

#include "lists/stock_dlg.h"
#include "print/printer_dlg.h"
#include "shell/shell_texts.h"
#include "window/messages.h"

namespace vux::shell {

void ShowNotAvailable() {
    window::CurrentMessages().Show(texts::kNotAvailable, "vux", window::Icon::Information);
}

void OpenCustomerSelection(const std::string& /*menu*/, const std::string& /*kratica*/) {
    ShowNotAvailable();
}

void OpenSalesDocument() {
    ShowNotAvailable();
}

void OpenReceiving(const std::string& /*kratica*/) {
    ShowNotAvailable();
}

void OpenDocumentReview() {
    ShowNotAvailable();
}

void OpenStockReview() {
    lists::CStockDlg dlg;
    dlg.DoModal();
    dlg.grid().DetachTable();
}

void OpenReportByArticles() {
    ShowNotAvailable();
}

void OpenReportByDocuments() {
    ShowNotAvailable();
}

void OpenStockReport() {
    ShowNotAvailable();
}

void OpenCashRegister() {
    ShowNotAvailable();
}

void OpenTransfer() {
    ShowNotAvailable();
}

void OpenPrinterSettings() {
    print::RunPrinterDialog();
}

}  // namespace vux::shell
