#include "store/document_completion.h"

#include "platform/files.h"
#include "store/data_table.h"
#include "store/doc_types.h"
#include "store/line_change.h"
#include "store/paths.h"
#include "store/tables.h"
#include "store/texts.h"
#include "store/transfer_lock.h"
#include "window/messages.h"

namespace vux::store {
namespace {

window::Messages& Messages() {
    return window::CurrentMessages();
}

enum class Working {
    Emptied,  // glavedok and vsebdok are empty
    Other,    // glavedok holds another document: this one's are gone long since
    Failed,
};

bool Empty(const char* table, bool showMessages) {
    auto opened = OpenTableChecked(TablePath(table), showMessages);
    if (!opened) return false;
    Status emptied = opened->DeleteAllAndPack();
    Status closed = opened->Close();
    return emptied.ok() && closed.ok();
}

// The number of the open document; empty when none is open or glavedok
// cannot be read.
std::string OpenNumber() {
    auto glavedok = OpenTableChecked(TablePath("glavedok"), false);
    if (!glavedok || !glavedok->First()) return "";
    return TrimRight(glavedok->Text("STEVILKA"));
}

// Empties vsebdok, then glavedok, unless glavedok holds another document.
// Lines first: no line is left to join the next document, and a header
// never outlives its lines unnoticed (the record still names it).
Working EmptyWorkingTables(const std::string& number) {
    if (!FileExists(TablePath("glavedok") + ".DBF")) return Working::Failed;
    const std::string open = OpenNumber();
    if (!open.empty() && open != number) return Working::Other;
    if (!Empty("vsebdok", false) || !Empty("glavedok", false)) return Working::Failed;
    return Working::Emptied;
}

Status TakeBackAppends(const char* table, uint32_t recordsBefore) {
    auto opened = OpenTableChecked(TablePath(table), false);
    if (!opened) return Status::NotFound(table);
    Status s = Status::Ok();
    if (opened->RecordCount() > recordsBefore) s = opened->DeleteRecordsFrom(recordsBefore + 1);
    Status closed = opened->Close();
    return s.ok() ? closed : s;
}

// The lock goes with the document. A passing failure is ridden over by a
// second, quiet attempt; a lasting one is told (start-up's repair and the
// menu command "Brisi kljucavnico za prenose" remove the lock later).
void ReleaseLock() {
    if (auto lock = HostPath(kTransferLockFile); lock.ok()) {
        (void)files::Remove(lock.value());  // tried again, and told, below
    }
    ReleaseTransferLock();
}

}  // namespace

Status SetStockRows(const std::vector<StockTarget>& targets, bool undo) {
    if (targets.empty()) return Status::Ok();
    auto zaloga = OpenTableChecked(TablePath("zaloga"), false);
    if (!zaloga) return Status::NotFound("zaloga");
    bool removed = false;
    Status s = Status::Ok();
    for (const StockTarget& t : targets) {
        const bool found = zaloga->SeekExact("ART_TAG", "ARTIKEL", t.artikel);
        if (undo && !t.existed) {
            if (found) {
                s = zaloga->DeleteCurrent();
                removed = true;
            }
        } else if (found) {
            s = zaloga->SetNumber("ZALOGA", undo ? t.before : t.after);
        } else {
            s = zaloga->AppendWhole([&](DataTable& row) {
                Status set = row.SetText("ARTIKEL", t.artikel);
                return set.ok() ? row.SetNumber("ZALOGA", undo ? t.before : t.after) : set;
            });
        }
        if (!s.ok()) break;
    }
    if (s.ok() && removed) s = zaloga->Pack();
    Status closed = zaloga->Close();
    return s.ok() ? closed : s;
}

bool RollBackFinish(const DocumentIntent& intent) {
    bool ok = TakeBackAppends("vseb_arh", intent.linesBefore).ok();
    ok = TakeBackAppends("glavearh", intent.headersBefore).ok() && ok;
    if (intent.receipt) ok = SetStockRows(intent.stock, true).ok() && ok;
    return ok && RemoveDocumentIntent().ok();
}

bool CompleteFinish(DocumentIntent& intent, bool* prenosKept) {
    *prenosKept = false;
    const Working working = EmptyWorkingTables(intent.number);
    if (working == Working::Failed) {
        Messages().Show(texts::kFinishIncomplete);
        return false;
    }
    // The host's goods go once: the record notes that they went (or could
    // not), so that a second run leaves a later delivery alone.
    if (intent.receipt && !intent.prenosEmptied && working == Working::Emptied) {
        // A passing write failure is ridden over by a second attempt; a
        // missing table or a lasting failure is told, and the finish goes on.
        const bool emptied = Empty("prenos", false) ||
                             (FileExists(TablePath("prenos") + ".DBF") && Empty("prenos", false));
        if (!emptied) {
            Messages().Show(texts::kCannotEmptyPrenos);
            *prenosKept = true;
        }
        intent.prenosEmptied = true;
        if (!StoreDocumentIntent(intent).ok()) {
            Messages().Show(texts::kFinishIncomplete);
            return false;
        }
    }
    if (!StoreCounter(intent.kratica, intent.counter)) {
        Messages().Show(intent.receipt ? texts::kCannotAdvanceReceiptNumber
                                       : texts::kCannotAdvanceSalesNumber);
        return false;
    }
    // Last: the lock tells the host that the device is done with the tables.
    if (working == Working::Emptied) ReleaseLock();
    if (!RemoveDocumentIntent().ok()) {
        Messages().Show(texts::kFinishIncomplete);
        return false;
    }
    return true;
}

bool CompleteCancel(const DocumentIntent& intent) {
    auto fail = [] {
        Messages().Show(texts::kCancelIncomplete);
        return false;
    };
    // A cancel of a document that is no longer open was completed before.
    const std::string open = OpenNumber();
    if (open.empty() || open == intent.number) {
        if (!SetStockRows(intent.stock, false).ok()) return fail();
        if (!Empty("vsebdok", false)) return fail();
        // Without glavedok the header and the lock stay; its message tells.
        if (!Empty("glavedok", true)) return fail();
        ReleaseLock();
    }
    if (!RemoveDocumentIntent().ok()) return fail();
    return true;
}

bool RollBackImport(const DocumentIntent& intent) {
    bool ok = TakeBackAppends("vsebdok", intent.linesBefore).ok();
    if (intent.headerMade) {
        ok = TakeBackAppends("glavedok", intent.headersBefore).ok() && ok;
        // The lock goes with the header it was set for.
        if (ok && OpenNumber().empty()) ReleaseLock();
    }
    return ok && RemoveDocumentIntent().ok();
}

PendingDocument CompletePendingDocument() {
    if (!DocumentIntentExists()) return PendingDocument::None;
    auto loaded = LoadDocumentIntent();
    if (!loaded.ok()) {
        Messages().Show(texts::kIntentUnreadable);
        return PendingDocument::Failed;
    }
    if (!loaded->has_value()) {
        // Not stored whole: the operation had not begun.
        if (RemoveDocumentIntent().ok()) return PendingDocument::None;
        Messages().Show(texts::kIntentUnreadable);
        return PendingDocument::Failed;
    }
    DocumentIntent intent = **loaded;
    if (intent.op == DocumentIntent::Op::AddLine || intent.op == DocumentIntent::Op::MergeLine ||
        intent.op == DocumentIntent::Op::DeleteLine) {
        if (SettleLineChange(intent)) {
            return intent.op == DocumentIntent::Op::DeleteLine ? PendingDocument::Completed
                                                               : PendingDocument::RolledBack;
        }
        Messages().Show(texts::kLineChangePending);
        return PendingDocument::Failed;
    }
    if (intent.op == DocumentIntent::Op::Import) {
        if (RollBackImport(intent)) return PendingDocument::RolledBack;
        Messages().Show(texts::kImportUndoPending);
        return PendingDocument::Failed;
    }
    if (intent.op == DocumentIntent::Op::Cancel) {
        return CompleteCancel(intent) ? PendingDocument::Completed : PendingDocument::Failed;
    }
    if (intent.phase == DocumentIntent::Phase::Archiving) {
        if (RollBackFinish(intent)) return PendingDocument::RolledBack;
        Messages().Show(texts::kFinishFailed);
        return PendingDocument::Failed;
    }
    bool prenosKept = false;
    return CompleteFinish(intent, &prenosKept) ? PendingDocument::Completed
                                               : PendingDocument::Failed;
}

}  // namespace vux::store
