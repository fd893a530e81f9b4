/*
 * Opens each dialog that the main-screen commands lead to by calling into the subsystem that owns
 * it. Modal list dialogs are shown and then have their grid's table detached after they return.
 * Reports and the cash dialog are given the current session user, and the transfer dialog is given
 * the folder named by the settings' prenosDir. The sales and receiving entries pass the required
 * kratica through unchanged.
 */
#include "shell/commands.h"

#include "exchange/transfer_dlg.h"
#include "lists/customer_dlg.h"
#include "lists/stock_dlg.h"
#include "print/printer_dlg.h"
#include "receiving/open_receiving.h"
#include "reports/cash_dlg.h"
#include "reports/report_commands.h"
#include "sales/document_review_dlg.h"
#include "sales/open_document.h"
#include "shell/shell_texts.h"
#include "state/main_choice.h"
#include "state/session.h"
#include "state/settings.h"
#include "window/messages.h"

namespace vux::shell {

void ShowNotAvailable() {
    window::CurrentMessages().Show(texts::kNotAvailable, "vux", window::Icon::Information);
}

void OpenCustomerSelection(const std::string& menu, const std::string& kratica,
                           std::vector<sales::DocTypeChoice> types) {
    lists::CCustomerDlg dlg(menu, kratica);
    dlg.SetDocTypeChoices(std::move(types));
    // Whether a type button started this comes from the main screen's current choice, which the
    // view sets before calling.
    dlg.SetTypeChosenByButton(state::CurrentMainChoice().startedFromButton);
    dlg.DoModal();
    // Detached only after DoModal returns, so the grid keeps its table for as long as the dialog
    // is shown.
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
    reports::PrintReport(reports::Report::ByArticles, state::CurrentUser());
}

void OpenReportByDocuments() {
    reports::PrintReport(reports::Report::ByDocuments, state::CurrentUser());
}

void OpenStockReport() {
    reports::PrintReport(reports::Report::Stock, state::CurrentUser());
}

void PreviewReportByArticles() {
    reports::PreviewReport(reports::Report::ByArticles, state::CurrentUser());
}

void PreviewReportByDocuments() {
    reports::PreviewReport(reports::Report::ByDocuments, state::CurrentUser());
}

void PreviewStockReport() {
    reports::PreviewReport(reports::Report::Stock, state::CurrentUser());
}

void OpenCashRegister() {
    reports::RunCashDialog(state::CurrentUser());
}

void OpenTransfer() {
    exchange::RunTransferDialog(state::CurrentSettings().prenosDir);
}

void OpenPrinterSettings() {
    print::RunPrinterDialog();
}

}  // namespace vux::shell
