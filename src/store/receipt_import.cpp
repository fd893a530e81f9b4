#include "store/receipt_import.h"

#include "store/document_completion.h"
#include "store/paths.h"
#include "store/tables.h"
#include "store/texts.h"
#include "window/messages.h"

namespace vux::store {
namespace {

// The records of a table, deleted ones included (the takeback counts them).
std::optional<uint32_t> RecordsOf(const char* table) {
    auto opened = OpenTableChecked(TablePath(table), false);
    if (!opened) return std::nullopt;
    const uint32_t count = opened->RecordCount();
    (void)opened->Close();  // only read
    return count;
}

}  // namespace

std::optional<DocumentIntent> BeginReceiptImport(const std::string& number, bool headerToStore) {
    // One record at a time: what an earlier operation left is settled first
    // (it has told the user when it cannot be).
    if (CompletePendingDocument() == PendingDocument::Failed) return std::nullopt;
    const auto headers = RecordsOf("glavedok");
    const auto lines = RecordsOf("vsebdok");
    DocumentIntent intent;
    intent.op = DocumentIntent::Op::Import;
    intent.receipt = true;
    intent.number = number;
    intent.headerMade = headerToStore;
    intent.headersBefore = headers.value_or(0);
    intent.linesBefore = lines.value_or(0);
    if (!headers || !lines || !StoreDocumentIntent(intent).ok()) {
        // A record that reached its place after all would later take back
        // lines typed by hand: it goes (a failure here leaves it to the
        // next look at the open document, before anything is typed).
        (void)RemoveDocumentIntent();
        window::CurrentMessages().Show(texts::kCannotOpenTable);
        return std::nullopt;
    }
    return intent;
}

Status EndReceiptImport() {
    return RemoveDocumentIntent();
}

}  // namespace vux::store
