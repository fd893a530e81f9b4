// The open document: the one header record in glavedok with its lines in
// vsebdok. A document is open exactly when glavedok holds a record.
#pragma once

#include <string>

#include "store/archive.h"
#include "store/doc_types.h"

namespace vux::store {

// True when NO document is open (both outputs emptied). Otherwise false
// with the open document's KRATICA (trimmed) and its MENU; when glavedok
// cannot be opened, false with both emptied (an unknown document).
bool GetOpenDocument(std::string& kratica, std::string& menu);

// Finishes the open sales document: archive (no stock change, the lines
// moved stock when entered), release the transfer lock, advance the counter
// of CurrentDocType. False when archiving failed (nothing changed) or the
// counter could not be advanced (the document is archived; the user is told).
bool FinishDocument();

// The same for the open goods receipt: archiving moves the stock by the
// lines and empties prenos.
bool FinishReceivingDocument();

// Cancels the open sales document: every line gives its stock back
// (-stockSign x KOLICINA), lines and header are removed, the lock released.
// The counter is not changed.
void CancelOpenDocument();

// Cancels the open goods receipt: its lines have not changed stock yet.
void CancelOpenReceiving();

}  // namespace vux::store
