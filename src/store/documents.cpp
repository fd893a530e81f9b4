#include "store/documents.h"

#include <optional>
#include <set>
#include <vector>

#include "platform/codepage.h"
#include "state/settings.h"
#include "store/archive.h"
#include "store/archive_emptying.h"
#include "store/document_completion.h"
#include "store/document_intent.h"
#include "store/paths.h"
#include "store/tables.h"
#include "store/texts.h"
#include "window/messages.h"

namespace vux::store {
namespace {

window::Messages& Messages() {
    return window::CurrentMessages();
}

StockTarget* FindTarget(std::vector<StockTarget>& targets, const std::string& artikel) {
    for (StockTarget& t : targets) {
        if (t.artikel == artikel) return &t;
    }
    return nullptr;
}

// Stock rows as finishing a receipt leaves them: every line with a quantity
// adds stockSign x KOLICINA to its article, in line order, from 0 for an
// article without a row (the row is made whatever the negative-stock
// setting says). "Ne morem odpreti tabele zaloga" when the table cannot be
// opened.
std::optional<std::vector<StockTarget>> ReceiptStock(DataTable& vsebdok, int sign) {
    auto zaloga = OpenTableChecked(TablePath("zaloga"), false);
    if (!zaloga) {
        Messages().Show(texts::kCannotOpenZaloga);
        return std::nullopt;
    }
    std::vector<StockTarget> targets;
    for (bool on = vsebdok.First(); on; on = vsebdok.Next()) {
        const double kolicina = vsebdok.Number("KOLICINA");
        if (kolicina == 0) continue;
        const std::string artikel = TrimRight(vsebdok.Text("ARTIKEL"));
        StockTarget* t = FindTarget(targets, artikel);
        if (!t) {
            StockTarget made{artikel, zaloga->SeekExact("ART_TAG", "ARTIKEL", artikel), 0, 0};
            if (made.existed) made.before = made.after = zaloga->Number("ZALOGA");
            targets.push_back(made);
            t = &targets.back();
        }
        t->after += sign * kolicina;
    }
    return targets;
}

// Stock rows as cancelling a sales document leaves them: every line gives
// back -stockSign x KOLICINA. An article without a row gets one only when
// negative stock is allowed (as a single stock change would do).
std::optional<std::vector<StockTarget>> CancelStock(DataTable& vsebdok, int sign) {
    std::vector<StockTarget> targets;
    std::optional<DataTable> zaloga;
    std::set<std::string> untouched;
    const bool makeRows = state::CurrentSettings().zalogaMinus;
    for (bool on = vsebdok.First(); on; on = vsebdok.Next()) {
        const double back = -sign * vsebdok.Number("KOLICINA");
        if (back == 0) continue;
        if (!zaloga) {
            zaloga = OpenTableChecked(TablePath("zaloga"), false);
            if (!zaloga) {
                Messages().Show(texts::kCannotOpenTable);
                return std::nullopt;
            }
        }
        const std::string artikel = TrimRight(vsebdok.Text("ARTIKEL"));
        if (untouched.count(artikel)) continue;
        StockTarget* t = FindTarget(targets, artikel);
        if (!t) {
            StockTarget made{artikel, zaloga->SeekExact("ART_TAG", "ARTIKEL", artikel), 0, 0};
            if (made.existed) {
                made.before = made.after = zaloga->Number("ZALOGA");
            } else if (!makeRows) {
                untouched.insert(artikel);
                continue;
            }
            targets.push_back(made);
            t = &targets.back();
        }
        t->after += back;
    }
    return targets;
}

// A finish, cancel, import or emptying of the archive left unfinished is
// dealt with before another operation begins: the emptying first, so that
// it never reaches a document archived after it.
bool SettlePending() {
    return CompletePendingEmptying() != PendingDocument::Failed &&
           CompletePendingDocument() != PendingDocument::Failed;
}

bool Finish(bool isReceipt) {
    const char* counterFailure =
        isReceipt ? texts::kCannotAdvanceReceiptNumber : texts::kCannotAdvanceSalesNumber;
    if (!SettlePending()) return false;

    DocumentIntent intent;
    intent.op = DocumentIntent::Op::Finish;
    intent.receipt = isReceipt;
    {
        auto glavedok = OpenTableChecked(TablePath("glavedok"), true);
        if (!glavedok) return false;
        auto vsebdok = OpenTableChecked(TablePath("vsebdok"), true);
        if (!vsebdok) {
            Messages().Show(texts::kCannotOpenTable);
            return false;
        }
        auto glavearh = OpenTableChecked(TablePath("glavearh"), true);
        if (!glavearh) return false;
        auto vsebArh = OpenTableChecked(TablePath("vseb_arh"), true);
        if (!vsebArh) return false;
        // Nothing open: nothing to archive or count (also a second call
        // after a finish that was completed just now).
        if (!glavedok->First()) return true;

        // The counter of the document's own type, known before anything
        // changes: a document whose number cannot be counted is not archived.
        const std::string kratica = CurrentCodePage().ToUtf8(TrimRight(glavedok->Text("KRATICA")));
        if (!LoadDocumentType(kratica) ||
            !NextCounter(CurrentDocType().kratica, intent.counter)) {
            Messages().Show(counterFailure);
            return false;
        }
        intent.kratica = CurrentDocType().kratica;
        intent.number = TrimRight(glavedok->Text("STEVILKA"));
        intent.headersBefore = glavearh->RecordCount();
        intent.linesBefore = vsebArh->RecordCount();
        if (isReceipt) {
            auto stock = ReceiptStock(*vsebdok, CurrentDocType().stockSign);
            if (!stock) return false;
            intent.stock = std::move(*stock);
        }
        if (!StoreDocumentIntent(intent).ok()) {
            Messages().Show(texts::kFinishFailed);
            return false;
        }

        // The copies, synced by closing; the working tables are only read.
        Status s = ArchiveHeader(*glavedok, *glavearh);
        if (s.ok()) s = ArchiveLines(*vsebdok, *vsebArh);
        Status headersClosed = glavearh->Close();
        Status linesClosed = vsebArh->Close();
        if (s.ok()) s = headersClosed.ok() ? linesClosed : headersClosed;
        if (s.ok() && isReceipt) s = SetStockRows(intent.stock, false);
        if (s.ok()) {
            intent.phase = DocumentIntent::Phase::Archived;
            s = StoreDocumentIntent(intent);
        }
        if (!s.ok()) {
            // The document stays open as it was. When even that fails the
            // record stays and the next attempt takes the copies back first.
            (void)glavedok->Close();  // only read
            (void)vsebdok->Close();
            (void)RollBackFinish(intent);
            Messages().Show(texts::kFinishFailed);
            return false;
        }
    }
    bool prenosKept = false;
    return CompleteFinish(intent, &prenosKept) && !prenosKept;
}

bool Cancel(bool giveStockBack) {
    if (!SettlePending()) return false;
    DocumentIntent intent;
    intent.op = DocumentIntent::Op::Cancel;
    {
        auto vsebdok = OpenTableChecked(TablePath("vsebdok"), false);
        if (!vsebdok) {
            Messages().Show(texts::kCannotOpenTable);
            return false;
        }
        if (auto glavedok = OpenTableChecked(TablePath("glavedok"), false); glavedok && glavedok->First()) {
            intent.number = TrimRight(glavedok->Text("STEVILKA"));
        }
        if (giveStockBack) {
            auto stock = CancelStock(*vsebdok, CurrentDocType().stockSign);
            if (!stock) return false;
            intent.stock = std::move(*stock);
        }
    }
    if (!StoreDocumentIntent(intent).ok()) {
        Messages().Show(texts::kCancelFailed);
        return false;
    }
    return CompleteCancel(intent);
}

}  // namespace

bool GetOpenDocument(std::string& kratica, std::string& menu) {
    // Nothing of an earlier call may pass for this one's answer.
    kratica.clear();
    menu.clear();
    // The answer is about whole documents: a finish or cancel left unfinished
    // is settled first; when it cannot be, the document is unknown.
    if (!SettlePending()) return false;
    auto glavedok = OpenTableChecked(TablePath("glavedok"), false);
    if (!glavedok) return false;
    if (!glavedok->First()) return true;
    kratica = CurrentCodePage().ToUtf8(TrimRight(glavedok->Text("KRATICA")));
    // Only read: closing has nothing to store.
    (void)glavedok->Close();
    menu = MenuForKratica(kratica);
    return false;
}

bool FinishDocument() {
    return Finish(false);
}

bool FinishReceivingDocument() {
    return Finish(true);
}

bool CancelOpenDocument() {
    return Cancel(true);
}

bool CancelOpenReceiving() {
    return Cancel(false);
}

}  // namespace vux::store
