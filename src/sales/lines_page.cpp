#include "sales/lines_page.h"

#include "platform/codepage.h"
#include "sales/document_registry.h"
#include "sales/header_page.h"
#include "sales/sales_texts.h"
#include "store/data_table.h"
#include "store/doc_types.h"
#include "store/numbers.h"
#include "store/paths.h"
#include "store/stock.h"
#include "window/messages.h"
#include "xbase/literal.h"

namespace vux::sales {
namespace {

// Fields of a line (vsebdok, vseb_arh) by position.
constexpr int kArtikel = 3, kKolicina = 4, kCena = 5, kRabat = 6, kMarza = 7;

}  // namespace

CLinesPage::CLinesPage(window::Rect area)
    : Page("CLinesPage", window::Form("", area.width, area.height)) {
    form().AddGrid(IDC_GRID, {2, 2, area.width - 4, area.height - 34}, &grid_);
    form().AddButton(IDC_DELETE, "Brisi postavko", {2, area.height - 28, 120, 24});
}

void CLinesPage::Bind(const std::string& table, const std::string& filter) {
    grid_.DetachTable();
    grid_.AttachTable(table, {}, filter);
    form().SetGrid(IDC_GRID, &grid_);  // the view asks again
}

void CLinesPage::ReleaseList() {
    grid_.DetachTable();
    form().SetGrid(IDC_GRID, &grid_);
}

void CLinesPage::ListWorkingLines() {
    Bind(kWorkingLines, {});
    grid_.SetColumnWidth(0, 60);
}

void CLinesPage::OnInit() {
    grid_.ResetFieldLayout();
    if (showWorkingLines) {
        Bind(kWorkingLines, {});
    } else {
        // The viewed document's number as a whole value: PT1004 must not
        // list the lines of PT10042.
        const CHeaderPage* header = OpenHeaderPage();
        const std::string number = header ? header->number : std::string();
        Bind(kArchivedLines,
             "STEVILKA == " + xbase::QuoteLiteral(CurrentCodePage().FromUtf8(number)));
        form().SetEnabled(IDC_DELETE, false);
    }
    grid_.SetColumnWidth(1, 60);
    selectedRow_ = -1;
}

bool CLinesPage::OnCommand(int id) {
    if (id != IDC_DELETE) return false;
    DeleteLine();
    return true;
}

void CLinesPage::OnGridClick(int id, int row, int col) {
    if (id != IDC_GRID) return;
    if (row >= 1 && row <= grid_.RecordCount()) {
        selectedRow_ = row;
        selectedColumn_ = col;
    }
}

// The chosen line is found again by its article (a whole value) and by its
// quantity, price, discount and margin as stored; of two identical lines
// the first goes, and its quantity comes back to stock once.
void CLinesPage::DeleteLine() {
    window::Messages& messages = window::CurrentMessages();
    if (selectedRow_ < 1) {
        messages.Show(texts::kChooseLine);
        return;
    }
    std::vector<std::string> row;
    if (!grid_.ReadRowFields(selectedRow_, kMarza, row)) return;
    // The grid speaks UTF-8; the table holds the code page's bytes.
    const std::string article = store::TrimRight(row[kArtikel]);
    const std::string articleBytes = CurrentCodePage().FromUtf8(article);
    if (!messages.AskYesNo(texts::kAskDeleteLine + article + "?"))
        return;
    grid_.DetachTable();
    form().SetGrid(IDC_GRID, &grid_);
    auto vsebdok = store::DataTable::Open(kWorkingLines);
    if (!vsebdok.ok()) {
        messages.Show(texts::kCannotOpenTable);
        return;
    }
    for (bool on = vsebdok->First(); on; on = vsebdok->Next()) {
        if (store::TrimRight(vsebdok->TextAt(kArtikel)) != articleBytes) continue;
        bool same = true;
        for (int field : {kKolicina, kCena, kRabat, kMarza})
            same = same && vsebdok->TextAt(field) == row[field];
        if (!same) continue;
        double quantity = 0;
        store::ParseNumber(store::Trim(row[kKolicina]), quantity);
        const double back = -store::CurrentDocType().stockSign * quantity;
        const std::string& code = article;
        store::AdjustStock(code, back);
        if (!vsebdok->DeleteCurrent().ok() || !vsebdok->Pack().ok()) {
            store::AdjustStock(code, -back);  // the line stays, so does its stock
            messages.Show(texts::kCannotOpenTable);
        }
        break;
    }
    // Whether the removal reached the disk is then unknown: told, not undone.
    if (!vsebdok->Close().ok()) messages.Show(texts::kCannotOpenTable);
    grid_.AttachTable(kWorkingLines);
    grid_.SetColumnWidth(0, 60);
    form().SetGrid(IDC_GRID, &grid_);
    selectedRow_ = -1;
}

}  // namespace vux::sales
