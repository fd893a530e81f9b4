#include "sales/header_print.h"

#include "state/session.h"

#include "platform/codepage.h"
#include "reports/document_print.h"
#include "reports/preview_dlg.h"
#include "sales/article_page.h"
#include "sales/clock_text.h"
#include "sales/document_registry.h"
#include "sales/document_review_dlg.h"
#include "sales/header_page.h"
#include "sales/lines_page.h"
#include "sales/sales_texts.h"
#include "store/data_table.h"
#include "store/paths.h"
#include "store/tables.h"
#include "window/messages.h"

namespace vux::sales {
namespace {

// DAT_IZPIS and URA_IZPIS are fields 5 and 6 of glavearh.
constexpr int kDatIzpis = 5;
constexpr int kUraIzpis = 6;

print::JobSetup PrintSetup() {
    print::JobSetup setup;
    setup.currentUser = state::CurrentUser();  // gl_user
    return setup;
}

std::string Bytes(const std::string& utf8) {
    return CurrentCodePage().FromUtf8(utf8);
}

void StampPrintTime(CHeaderPage& page) {
    page.printedDate = DocumentDateNow();
    page.printedTime = DocumentTimeNow();
    page.ShowMembers();
}

void PrintOpenDocument(CHeaderPage& page) {
    if (auto glavedok = store::OpenTableChecked(store::TablePath("glavedok"), true)) {
        Status s = Status::NotFound("no header");
        if (glavedok->First()) {
            // Date and time together, in one write.
            s = glavedok->UpdateWhole([&](store::DataTable& header) {
                Status set = header.SetText("DAT_IZPIS", Bytes(page.printedDate));
                return set.ok() ? header.SetText("URA_IZPIS", Bytes(page.printedTime)) : set;
            });
        }
        if (Status closed = glavedok->Close(); s.ok()) s = closed;
        // The print goes on: the date shown is the print's, stored or not.
        if (!s.ok()) window::CurrentMessages().Show(texts::kPrintDateNotStored);
    } else {
        return;  // OpenTableChecked has said why
    }
    // No list may hold a table open while the print copies them.
    CLinesPage* lines = OpenLinesPage();
    if (lines) lines->ReleaseList();
    if (CArticlePage* articles = OpenArticlePage()) {
        articles->grid().DetachTable();
        articles->form().SetGrid(CArticlePage::IDC_GRID, &articles->grid());
    }
    CustomerListHolder* customers = page.fromCustomerDialog ? OpenCustomerList() : nullptr;
    if (customers) customers->ReleaseCustomerList();
    {
        print::CReportPrinter printer(PrintSetup());
        reports::PrintOpenDocument(printer);
    }
    // The article list stays empty until the next search.
    if (lines) lines->ListWorkingLines();
    if (customers) customers->RefreshCustomerList();
}

void PrintShownArchive(CHeaderPage& page) {
    CDocumentReviewDlg* review = OpenReviewDlg();
    if (review) {
        const int row = review->selectedRow();
        review->grid().WriteRowField(row, kDatIzpis, page.printedDate, 0);
        review->grid().WriteRowField(row, kUraIzpis, page.printedTime, 0);
        review->grid().DetachTable();
    }
    if (CLinesPage* lines = OpenLinesPage()) lines->ReleaseList();
    {
        print::CReportPrinter printer(PrintSetup());
        reports::PrintArchivedDocument(printer, Bytes(page.number), Bytes(page.kratica));
    }
    if (review) review->ListAll();
    if (window::Dialog* dlg = page.dialog()) dlg->EndDialog(window::IDOK);
}

}  // namespace

void PrintFromHeaderPage(CHeaderPage& page) {
    StampPrintTime(page);
    if (page.editable) {
        PrintOpenDocument(page);
    } else {
        PrintShownArchive(page);
    }
}

// The preview only reads the document's tables, so the lists keep theirs:
// the review's selected row must stay the one "Tiskaj" writes into.
void PreviewFromHeaderPage(CHeaderPage& page) {
    const std::string title = page.number;
    if (page.editable) {
        reports::ShowPreview(title, [](print::CReportPrinter& printer, reports::Output output) {
            return reports::PrintOpenDocument(printer, output);
        }, PrintSetup());
        return;
    }
    const std::string stevilka = Bytes(page.number), kratica = Bytes(page.kratica);
    reports::ShowPreview(title, [&](print::CReportPrinter& printer, reports::Output output) {
        return reports::PrintArchivedDocument(printer, stevilka, kratica, output);
    }, PrintSetup());
}

}  // namespace vux::sales
