#include "store/line_change.h"

#include "state/settings.h"
#include "store/document_completion.h"
#include "store/paths.h"
#include "store/tables.h"
#include "store/texts.h"
#include "window/messages.h"

namespace vux::store {
namespace {

// Positions `table` on its live record `recno`; false when there is none.
bool GoToLive(DataTable& table, uint32_t recno) {
    for (bool on = table.First(); on; on = table.Next()) {
        if (table.RecNo() == recno) return true;
    }
    return false;
}

// vsebdok as before the change: appended records removed, a merged line's
// quantity put back.
Status RestoreLines(const DocumentIntent& intent) {
    auto vsebdok = OpenTableChecked(TablePath("vsebdok"), false);
    if (!vsebdok) return Status::NotFound("vsebdok");
    Status s = Status::Ok();
    if (intent.op == DocumentIntent::Op::AddLine) {
        if (vsebdok->RecordCount() > intent.linesBefore)
            s = vsebdok->DeleteRecordsFrom(intent.linesBefore + 1);
    } else if (GoToLive(*vsebdok, intent.lineRecNo)) {
        s = vsebdok->SetNumber("KOLICINA", intent.quantityBefore);
    }
    Status closed = vsebdok->Close();
    return s.ok() ? closed : s;
}

// vsebdok without the deleted line. The pack is whole (the engine writes
// the packed table beside the old one and renames it over): until it is
// done the file still holds the line at its record number, marked or not;
// afterwards it holds fewer records than before and nothing is left to do.
Status RemoveLine(const DocumentIntent& intent) {
    auto vsebdok = OpenTableChecked(TablePath("vsebdok"), false);
    if (!vsebdok) return Status::NotFound("vsebdok");
    Status s = Status::Ok();
    if (vsebdok->RecordCount() >= intent.linesBefore) {
        if (GoToLive(*vsebdok, intent.lineRecNo)) s = vsebdok->DeleteCurrent();
        if (s.ok()) s = vsebdok->Pack();
    }
    Status closed = vsebdok->Close();
    return s.ok() ? closed : s;
}

}  // namespace

std::optional<std::vector<StockTarget>> PlanStockMove(const std::string& artikel, double amount,
                                                      bool* noRow) {
    if (noRow) *noRow = false;
    std::vector<StockTarget> targets;
    if (amount == 0) return targets;
    auto zaloga = OpenTableChecked(TablePath("zaloga"), false);
    if (!zaloga) {
        window::CurrentMessages().Show(texts::kCannotOpenTable);
        return std::nullopt;
    }
    StockTarget t{artikel, zaloga->SeekExact("ART_TAG", "ARTIKEL", artikel), 0, 0};
    if (t.existed) {
        t.before = zaloga->Number("ZALOGA");
    } else if (!state::CurrentSettings().zalogaMinus) {
        if (noRow) *noRow = true;
        return targets;
    }
    t.after = t.before + amount;
    targets.push_back(t);
    return targets;  // only read: closing has nothing to store
}

bool SettleBeforeLineChange() {
    return CompletePendingDocument() != PendingDocument::Failed;
}

bool BeginLineChange(const DocumentIntent& intent) {
    if (StoreDocumentIntent(intent).ok()) return true;
    // A record that reached its place after all is settled later, before
    // anything else changes the lines.
    (void)RemoveDocumentIntent();
    return false;
}

Status EndLineChange() {
    return RemoveDocumentIntent();
}

bool SettleLineChange(const DocumentIntent& intent) {
    if (intent.op == DocumentIntent::Op::DeleteLine) {
        if (!RemoveLine(intent).ok() || !SetStockRows(intent.stock, false).ok()) return false;
    } else {
        if (!RestoreLines(intent).ok() || !SetStockRows(intent.stock, true).ok()) return false;
    }
    return RemoveDocumentIntent().ok();
}

}  // namespace vux::store
