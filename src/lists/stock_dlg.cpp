/*
 * Shows zaloga joined to artikli in one grid. OnInit sets the column order and lists every record.
 * Search turns the search box into a filter. List reattaches the grid with that filter, the link
 * expression ARTIKEL and the ART_TAG tag of artikli.
 */
#include "lists/stock_dlg.h"

#include "platform/codepage.h"
#include "xbase/literal.h"

namespace vux::lists {

namespace {
// Fields of `zaloga` (main) and `artikli` (linked).
constexpr int kArtikel = 1, kZaloga = 2, kTrajanje = 3;
constexpr int kNaziv = 2;
constexpr int kSearchByName = 1;  // drop-down entry "naziv"
}  // namespace

CStockDlg::CStockDlg() : Dialog("CStockDlg", window::Form("Pregled zalog")) {
    form().AddEdit(IDC_SEARCH_TEXT, {4, 4, 120, 18});
    form().AddCombo(IDC_SEARCH_FIELD, {128, 4, 70, 18});
    form().AddButton(IDC_SEARCH, "!", {202, 4, 34, 18});
    form().AddGrid(IDC_GRID, {4, 26, 232, 270}, &grid_);
}

void CStockDlg::OnInit() {
    grid_.ResetFieldLayout();
    // Column order: the article name from artikli first, then the code, stock and trajanje of
    // zaloga.
    grid_.SetFieldShown(grid::GridTable::Linked, kNaziv, true);
    grid_.SetFieldColumn(grid::GridTable::Linked, kNaziv, 1);
    grid_.SetFieldColumn(grid::GridTable::Main, kArtikel, 2);
    grid_.SetFieldColumn(grid::GridTable::Main, kZaloga, 3);
    grid_.SetFieldColumn(grid::GridTable::Main, kTrajanje, 4);
    List({});
    form().SetItems(IDC_SEARCH_FIELD, {"sifra", "naziv"});
    form().SetSelected(IDC_SEARCH_FIELD, 0);
    form().SetFocus(IDC_SEARCH_TEXT);
}

void CStockDlg::List(const std::string& filter) {
    // Detached first, so the new filter replaces the previous attachment.
    grid_.DetachTable();
    grid_.AttachTable(kStockTable, {}, filter, kArticleTable, "ARTIKEL", "ART_TAG");
    form().SetGrid(IDC_GRID, &grid_);  // the view asks again
}

void CStockDlg::Search() {
    const std::string text = form().Text(IDC_SEARCH_TEXT);
    if (text.empty()) {
        List({});
        return;
    }
    // What the user typed stays a literal: no character of it can end it.
    const char* field =
        form().Selected(IDC_SEARCH_FIELD) == kSearchByName ? "artikli->naziv" : "ARTIKEL";
    // The typed UTF-8 is converted to the table's code page before quoting. Selection 1 searches
    // the article name; any other selection searches the code.
    List(std::string(field) + " = " + xbase::QuoteLiteral(CurrentCodePage().FromUtf8(text)));
}

bool CStockDlg::OnCommand(int id) {
    if (id == IDC_SEARCH) {
        Search();
        return true;
    }
    return Dialog::OnCommand(id);
}

bool CStockDlg::OnKey(int id, const window::KeyPress& key) {
    (void)id;
    // Other keys go on to default handling. Enter with an empty box is consumed and does nothing.
    if (key.key != window::Key::Enter) return false;
    // Enter searches; it never closes the dialog.
    if (!form().Text(IDC_SEARCH_TEXT).empty()) Search();
    return true;
}

void CStockDlg::OnGridClick(int id, int row, int col) {
    if (id != IDC_GRID) return;
    lastRow_ = row;
    lastCol_ = col;
}

void CStockDlg::OnGridDoubleClick(int id, int row, int col) {
    OnGridClick(id, row, col);
}

}  // namespace vux::lists
