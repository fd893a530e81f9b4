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

// The live lines of vsebdok as their fields' stored texts.
std::vector<std::vector<std::string>> LiveLines(DataTable& vsebdok) {
    std::vector<std::vector<std::string>> lines;
    for (bool on = vsebdok.First(); on; on = vsebdok.Next()) {
        std::vector<std::string> fields;
        for (int i = 1; i <= vsebdok.FieldCount(); ++i) fields.push_back(vsebdok.TextAt(i));
        lines.push_back(std::move(fields));
    }
    return lines;
}

// vsebdok holding the lines a deletion keeps. Packing the table in place
// moves the later lines forward and is not whole: a crash inside it can
// leave a line twice. So the kept lines are written anew instead: every
// record marked deleted and the file emptied (nothing moves), then each kept
// line appended whole; after a crash the record says it all again, and a
// table that already holds just the kept lines is left as it is.
Status RewriteLines(const DocumentIntent& intent) {
    auto vsebdok = OpenTableChecked(TablePath("vsebdok"), false);
    if (!vsebdok) return Status::NotFound("vsebdok");
    Status s = Status::Ok();
    if (LiveLines(*vsebdok) != intent.keep || vsebdok->RecordCount() != intent.keep.size()) {
        s = vsebdok->DeleteAllAndPack();
        for (const std::vector<std::string>& line : intent.keep) {
            if (!s.ok()) break;
            s = vsebdok->AppendWhole([&](DataTable& record) {
                Status set = Status::Ok();
                for (size_t i = 0; i < line.size() && set.ok(); ++i) {
                    set = record.SetTextAt(static_cast<int>(i) + 1, line[i]);
                }
                return set;
            });
        }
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
        if (!RewriteLines(intent).ok() || !SetStockRows(intent.stock, false).ok()) return false;
    } else {
        if (!RestoreLines(intent).ok() || !SetStockRows(intent.stock, true).ok()) return false;
    }
    return RemoveDocumentIntent().ok();
}

}  // namespace vux::store
