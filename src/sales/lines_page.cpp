#include "sales/lines_page.h"

#include "platform/codepage.h"
#include "sales/document_registry.h"
#include "sales/header_page.h"
#include "sales/line_texts.h"
#include "sales/sales_texts.h"
#include "store/data_table.h"
#include "store/doc_types.h"
#include "store/document_completion.h"
#include "store/line_change.h"
#include "store/numbers.h"
#include "store/paths.h"
#include "store/texts.h"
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
// the first goes, and its quantity comes back to stock once. The stock is
// given back first and the line removed under the intent record
// (store/line_change.h), which holds the lines that stay: when the stock
// cannot be given back the line stays; a removal left unfinished is
// completed later, never undone.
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
    store::DocumentIntent intent;
    intent.op = store::DocumentIntent::Op::DeleteLine;
    bool found = false;
    {
        if (!store::SettleBeforeLineChange()) return;
        auto vsebdok = store::DataTable::Open(kWorkingLines);
        if (!vsebdok.ok()) {
            messages.Show(texts::kCannotOpenTable);
            return;
        }
        intent.linesBefore = vsebdok->RecordCount();
        // Every other line is kept, in its order (the record holds them).
        for (bool on = vsebdok->First(); on; on = vsebdok->Next()) {
            bool same = !found && store::TrimRight(vsebdok->TextAt(kArtikel)) == articleBytes;
            for (int field : {kKolicina, kCena, kRabat, kMarza})
                same = same && vsebdok->TextAt(field) == row[field];
            if (same) {
                found = true;
                intent.lineRecNo = vsebdok->RecNo();
                intent.number = vsebdok->TextAt(1);
                continue;
            }
            std::vector<std::string> fields;
            for (int i = 1; i <= vsebdok->FieldCount(); ++i) fields.push_back(vsebdok->TextAt(i));
            intent.keep.push_back(std::move(fields));
        }
    }  // only read: closing has nothing to store
    if (found) RemoveLineWithStock(intent, articleBytes, row[kKolicina]);
    grid_.AttachTable(kWorkingLines);
    grid_.SetColumnWidth(0, 60);
    form().SetGrid(IDC_GRID, &grid_);
    selectedRow_ = -1;
}

void CLinesPage::RemoveLineWithStock(store::DocumentIntent& intent, const std::string& article,
                                     const std::string& quantityText) {
    window::Messages& messages = window::CurrentMessages();
    double quantity = 0;
    store::ParseNumber(store::Trim(quantityText), quantity);
    // An article without a stock row (and no negative stock) has nothing to
    // give back: the line goes all the same.
    auto stock = store::PlanStockMove(article, -store::CurrentDocType().stockSign * quantity);
    if (!stock) {
        messages.Show(texts::kStockNotGivenBack);
        return;
    }
    intent.stock = std::move(*stock);
    if (!store::BeginLineChange(intent)) {
        messages.Show(texts::kLineNotDeleted);
        return;
    }
    if (!store::SetStockRows(intent.stock, false).ok()) {
        // Nothing deleted yet: the stock row gets its value before and the
        // line stays. When even that fails the removal is completed later.
        const bool undone =
            store::SetStockRows(intent.stock, true).ok() && store::EndLineChange().ok();
        messages.Show(store::texts::kStockNotWritten);
        messages.Show(undone ? texts::kStockNotGivenBack : store::texts::kLineChangePending);
        return;
    }
    // The line goes: vsebdok holds the kept lines (the stock row is set once
    // more to the same value).
    if (!store::SettleLineChange(intent)) messages.Show(store::texts::kLineChangePending);
}

}  // namespace vux::sales
