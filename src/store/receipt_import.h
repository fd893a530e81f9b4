// The import of the host's delivery (prenos) into the open receipt runs
// under the intent record (store/document_intent.h), so that a crash or a
// failed write never leaves the header with part of its lines: until the
// record goes the import is taken back whole, by start-up's repair or by
// the next look at the open document.
#pragma once

#include <optional>
#include <string>

#include "platform/status.h"
#include "store/document_intent.h"

namespace vux::store {

// Settles what an earlier finish, cancel or import left, then stores the
// import's record: the receipt's number (table bytes), whether the import
// stores the header itself (`headerToStore`), and the record counts of
// glavedok and vsebdok that taking it back returns to. Call it before
// opening vsebdok. nullopt, after a message, when it cannot be stored;
// nothing has changed then.
std::optional<DocumentIntent> BeginReceiptImport(const std::string& number, bool headerToStore);

// The import is whole (its lines are stored and synced): the record goes.
// An error when it could not be removed; the caller takes the import back.
Status EndReceiptImport();

}  // namespace vux::store
