// What the main screen's commands open: one function per dialog of another
// subsystem, each including that dialog directly. The dialogs read the main
// screen's choice (state/main_choice.h), which the view keeps current before
// it calls one of these. A dialog that does not exist yet shows the notice
// "Ta funkcija se ni na voljo" (ShowNotAvailable).
#pragma once

#include <string>
#include <vector>

#include "sales/choose_doc_type_dlg.h"

namespace vux::shell {

// Customer selection; it starts a new document of `menu` / `kratica` (both
// empty for "Izbira kupcev": the dialog offers `types`, the main screen's
// document types, unless a type button chose one).
void OpenCustomerSelection(const std::string& menu, const std::string& kratica,
                           std::vector<sales::DocTypeChoice> types);
// The sales document dialog on the open document; with `requiredKratica`
// only a document of that type is continued.
void OpenSalesDocument(const std::string& requiredKratica = {});
// The goods receiving dialog on the open receipt; with `requiredKratica`
// only a receipt of that type is continued.
void OpenReceiving(const std::string& requiredKratica = {});
void OpenDocumentReview();
void OpenStockReview();
void OpenReportByArticles();
void OpenReportByDocuments();
void OpenStockReport();
void OpenCashRegister();
// The three printed reports on screen (CPreviewDlg); nothing is sent.
void PreviewReportByArticles();
void PreviewReportByDocuments();
void PreviewStockReport();
void OpenTransfer();
void OpenPrinterSettings();

// "Ta funkcija se ni na voljo".
void ShowNotAvailable();

}  // namespace vux::shell
