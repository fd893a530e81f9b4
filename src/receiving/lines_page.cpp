#include "receiving/lines_page.h"

#include "platform/codepage.h"
#include "receiving/receiving_texts.h"
#include "store/data_table.h"
#include "store/line_change.h"
#include "store/paths.h"
#include "store/tables.h"
#include "store/texts.h"
#include "window/messages.h"

namespace vux::receiving {
namespace {

// Fields of vsebdok.
constexpr int kStevilka = 1, kKratica = 2, kArtikel = 3, kKolicina = 4;

}  // namespace

CReceivingLinesPage::CReceivingLinesPage(window::Rect area)
    : Page("CReceivingLinesPage", window::Form("", area.width, area.height)) {
    form().AddGrid(IDC_GRID, {2, 2, area.width - 4, area.height - 34}, &grid_);
    form().AddButton(IDC_DELETE, "Brisi postavko", {2, area.height - 28, 120, 24});
}

void CReceivingLinesPage::OnInit() {
    grid_.ResetFieldLayout();
    grid_.SetFieldShown(grid::GridTable::Main, kStevilka, false);
    grid_.SetFieldShown(grid::GridTable::Main, kKratica, false);
    grid_.AttachTable(kLines);
    grid_.SetColumnWidth(1, 60);
    form().SetGrid(IDC_GRID, &grid_);
    selectedRow_ = -1;
}

void CReceivingLinesPage::ReleaseList() {
    grid_.DetachTable();
    form().SetGrid(IDC_GRID, &grid_);
}

void CReceivingLinesPage::ListLines() {
    grid_.DetachTable();
    grid_.AttachTable(kLines);
    grid_.SetColumnWidth(0, 60);
    form().SetGrid(IDC_GRID, &grid_);
    selectedRow_ = -1;
}

bool CReceivingLinesPage::OnCommand(int id) {
    if (id != IDC_DELETE) return false;
    DeleteReceivingLine();
    return true;
}

void CReceivingLinesPage::OnGridClick(int id, int row, int col) {
    (void)col;
    if (id != IDC_GRID) return;
    selectedRow_ = (row >= 1 && row <= grid_.RecordCount()) ? row : -1;
}

void CReceivingLinesPage::DeleteReceivingLine() {
    window::Messages& messages = window::CurrentMessages();
    if (selectedRow_ < 1) {
        messages.Show(texts::kChooseLine);
        return;
    }
    // UTF-8, as the list shows it.
    const std::string code = store::TrimRight(grid_.ReadRowField(selectedRow_, kArtikel));
    if (!messages.AskYesNo(texts::kDeleteQuestionStart + code + "?"))
        return;
    // The quantity as stored, with its blanks and decimals.
    const std::string quantity = CurrentCodePage().FromUtf8(grid_.ReadRowField(selectedRow_, kKolicina));
    const std::string codeBytes = CurrentCodePage().FromUtf8(code);
    grid_.DetachTable();
    form().SetGrid(IDC_GRID, &grid_);
    // Under the intent record, which holds the lines that stay: the table is
    // written anew with them (a pack in place is not whole across a crash),
    // and a removal left unfinished is completed later (store/line_change.h).
    if (!store::SettleBeforeLineChange()) return;
    store::DocumentIntent intent;
    intent.op = store::DocumentIntent::Op::DeleteLine;
    intent.receipt = true;
    bool found = false;
    {
        auto vsebdok = store::OpenTableChecked(store::TablePath("vsebdok"), false);
        if (!vsebdok) {
            messages.Show(texts::kCannotOpenTable);
            return;
        }
        intent.linesBefore = vsebdok->RecordCount();
        // The first line of exactly this article (a longer code never
        // matches by its beginning) with exactly this stored quantity.
        for (bool on = vsebdok->First(); on; on = vsebdok->Next()) {
            if (!found && store::TrimRight(vsebdok->Text("ARTIKEL")) == codeBytes &&
                vsebdok->Text("KOLICINA") == quantity) {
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
    if (found) {
        if (!store::BeginLineChange(intent)) {
            messages.Show(texts::kCannotOpenTable);
        } else if (!store::SettleLineChange(intent)) {
            messages.Show(store::texts::kLineChangePending);
        }
    }
    ListLines();
}

}  // namespace vux::receiving
