/*
 * Applies signed stock changes to the zaloga row of one article, which is found by an exact seek
 * on ART_TAG after the article's UTF-8 text is converted to the table's code page. Failures are
 * reported to the user here, so callers only need to look at the StockMove result.
 */
#include "store/stock.h"

#include "platform/codepage.h"
#include "store/paths.h"
#include "state/settings.h"
#include "store/tables.h"
#include "store/texts.h"
#include "window/messages.h"

namespace vux::store {

StockMove MoveStock(const std::string& artikel, double quantity) {
    if (quantity == 0) return StockMove::Moved;
    auto& messages = window::CurrentMessages();
    auto zaloga = OpenTableChecked(TablePath("zaloga"), false);
    if (!zaloga) {
        messages.Show(texts::kCannotOpenTable);
        return StockMove::Failed;
    }
    const std::string code = CurrentCodePage().FromUtf8(artikel);
    if (zaloga->SeekExact("ART_TAG", "ARTIKEL", code)) {
        // The row keeps the old stock plus the change: a stock of 5 with a quantity of -2 becomes
        // 3.
        Status stored = zaloga->SetNumber("ZALOGA", zaloga->Number("ZALOGA") + quantity);
        // Closing stores the change, so its status counts as much as the write's.
        Status closed = zaloga->Close();
        if (!stored.ok() || !closed.ok()) {
            messages.Show(texts::kStockNotWritten);
            return StockMove::Failed;
        }
        return StockMove::Moved;
    }
    if (!state::CurrentSettings().zalogaMinus) {
        // Only read: closing has nothing to store.
        (void)zaloga->Close();
        return StockMove::NoRow;
    }
    // Stored in one write: never a blank row that no article finds.
    Status s = zaloga->AppendWhole([&](DataTable& row) {
        Status set = row.SetText("ARTIKEL", code);
        return set.ok() ? row.SetNumber("ZALOGA", quantity) : set;
    });
    Status closed = zaloga->Close();
    if (!s.ok() || !closed.ok()) {
        messages.Show(texts::kStockNotWritten);
        return StockMove::Failed;
    }
    // NoRow is returned even after a row holding the quantity was made.
    return StockMove::NoRow;
}

// A quantity of 0 also gives true, because MoveStock reports Moved without opening the table.
bool AdjustStock(const std::string& artikel, double quantity) {
    return MoveStock(artikel, quantity) == StockMove::Moved;
}

}  // namespace vux::store
