#include "store/documents.h"

#include "platform/codepage.h"
#include "store/paths.h"
#include "store/stock.h"
#include "store/tables.h"
#include "store/texts.h"
#include "store/transfer_lock.h"
#include "window/messages.h"

namespace vux::store {
namespace {

bool Finish(bool isReceipt, const char* counterFailure) {
    if (ArchiveOpenDocument(isReceipt) == ArchiveOutcome::Failed) return false;
    // From here the document is in the archive: the lock and the counter must
    // follow even if the host's goods could not be removed, or the next
    // document would reuse this number.
    ReleaseTransferLock();
    if (!IncrementDocumentNumber(CurrentDocType().kratica)) {
        window::CurrentMessages().Show(counterFailure);
        return false;
    }
    return true;
}

void Cancel(bool giveStockBack) {
    auto vsebdok = OpenTableChecked(TablePath("vsebdok"), false);
    if (!vsebdok) {
        window::CurrentMessages().Show(texts::kCannotOpenTable);
        return;
    }
    const int sign = CurrentDocType().stockSign;
    for (bool on = vsebdok->First(); on; on = vsebdok->Next()) {
        if (giveStockBack) {
            AdjustStock(CurrentCodePage().ToUtf8(vsebdok->Text("ARTIKEL")),
                        -sign * vsebdok->Number("KOLICINA"));
        }
        vsebdok->DeleteCurrent();
    }
    vsebdok->Pack();
    vsebdok->Close();
    auto glavedok = OpenTableChecked(TablePath("glavedok"), true);
    if (!glavedok) return;
    glavedok->DeleteAllAndPack();
    glavedok->Close();
    ReleaseTransferLock();
}

}  // namespace

bool GetOpenDocument(std::string& kratica, std::string& menu) {
    // Nothing of an earlier call may pass for this one's answer.
    kratica.clear();
    menu.clear();
    auto glavedok = OpenTableChecked(TablePath("glavedok"), false);
    if (!glavedok) return false;
    if (!glavedok->First()) return true;
    kratica = CurrentCodePage().ToUtf8(TrimRight(glavedok->Text("KRATICA")));
    glavedok->Close();
    menu = MenuForKratica(kratica);
    return false;
}

bool FinishDocument() {
    return Finish(false, texts::kCannotAdvanceSalesNumber);
}

bool FinishReceivingDocument() {
    return Finish(true, texts::kCannotAdvanceReceiptNumber);
}

void CancelOpenDocument() {
    Cancel(true);
}

void CancelOpenReceiving() {
    Cancel(false);
}

}  // namespace vux::store
