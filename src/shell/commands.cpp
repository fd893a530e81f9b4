#include "shell/commands.h"

#include "lists/customer_dlg.h"
#include "lists/stock_dlg.h"
#include "print/printer_dlg.h"
#include "receiving/open_receiving.h"
#include "sales/document_review_dlg.h"
#include "sales/open_document.h"
#include "shell/shell_texts.h"
#include "state/main_choice.h"
#include "window/messages.h"

namespace vux::shell {

void ShowNotAvailable() {
    window::CurrentMessages().Show(texts::kNotAvailable, "vux", window::Icon::Information);
}

void OpenCustomerSelection(const std::string& menu, const std::string& kratica,
                           std::vector<sales::DocTypeChoice> types) {
    lists::CCustomerDlg dlg(menu, kratica);
    dlg.SetDocTypeChoices(std::move(types));
    dlg.SetTypeChosenByButton(state::CurrentMainChoice().startedFromButton);
    dlg.DoModal();
    dlg.grid().DetachTable();
}

void OpenSalesDocument(const std::string& requiredKratica) {
    sales::ContinueOpenDocument(requiredKratica);
}

void OpenReceiving(const std::string& requiredKratica) {
    receiving::ContinueOpenReceiving(requiredKratica);
}

void OpenDocumentReview() {
    sales::ReviewDocuments();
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
