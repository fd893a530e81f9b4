/*
 * Lays out a search field, a field drop-down, a grid bound to the glavearh archive and a customer
 * box. Search narrows the grid with a STEVILKA or KUPEC filter, or lists every document again when
 * the text is empty; a single hit opens at once. Tapping a row reads its KUPEC column and seeks
 * that customer in kupci to fill the box. Open copies the row's header fields into an
 * ArchivedHeader for ViewArchivedDocument. ReviewDocuments runs the dialog modally and detaches
 * the grid afterwards.
 */
#include "sales/document_review_dlg.h"

#include "platform/codepage.h"
#include "sales/open_document.h"
#include "sales/sales_texts.h"
#include "store/data_table.h"
#include "store/paths.h"
#include "window/messages.h"
#include "xbase/literal.h"

namespace vux::sales {
namespace {

constexpr int kSearchByCustomer = 1;  // "sifr.kupca"
// The grid column that holds the document's customer code.
constexpr int kKupec = 2;
constexpr int kHeaderFields = 9;

}  // namespace

CDocumentReviewDlg::CDocumentReviewDlg()
    : Dialog("CDocumentReviewDlg", window::Form("Pregled dokumentov")) {
    window::Form& f = form();
    f.AddEdit(IDC_SEARCH_TEXT, {4, 4, 90, 20});
    f.AddCombo(IDC_SEARCH_FIELD, {96, 4, 76, 20});
    f.AddButton(IDC_SEARCH, "!", {174, 4, 20, 20});
    f.AddButton(IDC_OPEN, "Odpri", {196, 4, 40, 20});
    f.AddGrid(IDC_GRID, {4, 28, 232, 210}, &grid_);
    f.AddGroupBox(IDC_CUSTOMER_GROUP, "Kupec", {4, 242, 232, 54});
    f.AddLabel(IDC_CUSTOMER_NAME, "", {10, 258, 160, 16});
    f.AddLabel(IDC_CUSTOMER_DUE, "", {174, 258, 58, 16});
    f.AddLabel(IDC_CUSTOMER_PLACE, "", {10, 276, 100, 16});
    f.AddLabel(IDC_CUSTOMER_ADDRESS, "", {112, 276, 120, 16});
}

void CDocumentReviewDlg::OnInit() {
    grid_.ResetFieldLayout();
    ListAll();
    form().SetItems(IDC_SEARCH_FIELD, {"stevilka", "sifr.kupca"});
    form().SetSelected(IDC_SEARCH_FIELD, 0);
    form().SetFocus(IDC_SEARCH_TEXT);
}

void CDocumentReviewDlg::ListAll() {
    grid_.DetachTable();
    grid_.AttachTable(kArchive);
    grid_.SetColumnWidth(1, 50);
    form().SetGrid(IDC_GRID, &grid_);
}

// The user's text keeps the beginning match of `=`, written as a literal
// that no character of it can end.
void CDocumentReviewDlg::Search() {
    // The old binding is dropped in both branches: a non-empty text binds a filtered view, and an
    // empty one falls through to ListAll.
    grid_.DetachTable();
    const std::string text = form().Text(IDC_SEARCH_TEXT);
    if (!text.empty()) {
        const char* field =
            form().Selected(IDC_SEARCH_FIELD) == kSearchByCustomer ? "KUPEC" : "STEVILKA";
        grid_.AttachTable(kArchive, {},
                          std::string(field) + " = " +
                              xbase::QuoteLiteral(CurrentCodePage().FromUtf8(text)));
        grid_.SetColumnWidth(1, 50);
        form().SetGrid(IDC_GRID, &grid_);
        // The field is emptied after a search, so the next Enter in OnKey opens the selected row
        // instead of searching again.
        form().SetText(IDC_SEARCH_TEXT, "");
        // Example: a number that matches one document gives RecordCount 1, so row 1 becomes
        // selected and that document opens without a tap.
        if (grid_.RecordCount() == 1) {
            selectedRow_ = 1;
            Open();
        }
        return;
    }
    ListAll();
}

void CDocumentReviewDlg::Open() {
    // Rows are 1-based; -1 before any tap, or a row beyond RecordCount, opens nothing.
    if (!IsDataRow(selectedRow_)) return;
    std::vector<std::string> f;
    if (!grid_.ReadRowFields(selectedRow_, kHeaderFields, f)) return;
    // The grid gives its texts in UTF-8 already.
    ArchivedHeader header{f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[9]};
    ViewArchivedDocument(header);
}

// The customer is found by its whole code: a document of customer 12 does
// not show customer 123.
void CDocumentReviewDlg::ShowCustomer(const std::string& code) {
    // The table is opened on each tap; if it cannot be opened, a message is shown and the customer
    // box keeps its texts.
    auto kupci = store::DataTable::Open(store::TablePath("kupci"));
    if (!kupci.ok()) {
        window::CurrentMessages().Show(texts::kCannotOpenKupci);
        return;
    }
    // When no customer matches, the labels keep the previously shown customer.
    if (kupci->SeekExact("KUPEC_TAG", "KUPEC", code)) {
        const CodePage& cp = CurrentCodePage();
        form().SetText(IDC_CUSTOMER_NAME, cp.ToUtf8(store::TrimRight(kupci->Text("NAZIV_K1"))));
        form().SetText(IDC_CUSTOMER_ADDRESS, cp.ToUtf8(store::TrimRight(kupci->Text("NASLOV_K"))));
        form().SetText(IDC_CUSTOMER_PLACE, cp.ToUtf8(store::TrimRight(kupci->Text("KRAJ_K"))));
        form().SetText(IDC_CUSTOMER_DUE, cp.ToUtf8(store::TrimRight(kupci->Text("ROKPLACILA"))));
    }
    // Only read: closing (when `kupci` goes) has nothing to store.
}

bool CDocumentReviewDlg::OnCommand(int id) {
    if (id == IDC_SEARCH) {
        Search();
        return true;
    }
    if (id == IDC_OPEN) {
        Open();
        return true;
    }
    return Dialog::OnCommand(id);
}

bool CDocumentReviewDlg::OnKey(int id, const window::KeyPress& key) {
    (void)id;
    // Only Enter is taken; every other key goes on to default handling.
    if (key.key != window::Key::Enter) return false;
    // Enter with text searches; with an empty field it opens the last tapped row.
    if (!form().Text(IDC_SEARCH_TEXT).empty()) {
        Search();
    } else {
        Open();
    }
    return true;
}

void CDocumentReviewDlg::OnGridClick(int id, int row, int col) {
    if (id != IDC_GRID || !IsDataRow(row)) return;
    selectedRow_ = row;
    selectedColumn_ = col;
    // The grid's KUPEC text is UTF-8: it is trimmed and converted back into the code page so that
    // the exact seek compares it with the stored key.
    ShowCustomer(CurrentCodePage().FromUtf8(store::TrimRight(grid_.ReadRowField(row, kKupec))));
}

void CDocumentReviewDlg::OnGridDoubleClick(int id, int row, int col) {
    if (id != IDC_GRID || !IsDataRow(row)) return;
    selectedRow_ = row;
    selectedColumn_ = col;
    Open();
}

void ReviewDocuments() {
    CDocumentReviewDlg dlg;
    dlg.DoModal();
    // Detached after DoModal returns, so the archive table is not held once the review ends.
    dlg.grid().DetachTable();
}

}  // namespace vux::sales
