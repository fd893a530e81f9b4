// The open document: the one header record in glavedok with its lines in
// vsebdok. A document is open exactly when glavedok holds a record.
//
// Finishing and cancelling run under an intent record (store/
// document_intent.h): interrupted by a crash or a failed write, they are
// completed, or a finish that had not reached the archive is taken back, at
// the next start-up (RepairAfterCrash) or before the next document
// operation here. docs/crash-safety.md gives the steps.
#pragma once

#include <string>

#include "store/doc_types.h"

namespace vux::store {

// True when NO document is open (both outputs emptied). Otherwise false
// with the open document's KRATICA (trimmed) and its MENU; when glavedok
// cannot be opened, or a finish or cancel left unfinished cannot be
// completed first, false with both emptied (an unknown document).
bool GetOpenDocument(std::string& kratica, std::string& menu);

// Finishes the open sales document with the type of its own header (loaded
// into CurrentDocType): the document is copied to glavearh and vseb_arh and
// synced, the working tables emptied, the type's counter advanced and the
// lock released (sales lines moved stock when entered). True only when all
// of it is done. A counter that cannot be advanced (no row for the type, or
// the next number would not fit) refuses before anything changes ("Ne morem
// povecati stevilke dokumenta! Poklicite pomoc.."); a failure while
// archiving takes everything back (the document stays open); a failure
// after the archive is synced is told and completed later. Calling it again
// after that never archives or counts the document twice.
bool FinishDocument();

// The same for the open goods receipt ("..pomoc!"): the archive step also
// moves the stock by the lines (stockSign x KOLICINA, rows made when
// missing), and prenos is emptied; false, after "Ne morem odpreti tabele
// prenos in brisati prenesene artikle", when it could not be (the receipt
// is finished all the same).
bool FinishReceivingDocument();

// Cancels the open sales document: every line gives its stock back
// (-stockSign x KOLICINA of CurrentDocType, exactly once per line removed),
// lines and header are removed, the lock released. The counter is not
// changed. False, after a message, when it could not be done: when nothing
// had changed the document stays open; otherwise the cancel is completed
// later.
bool CancelOpenDocument();

// Cancels the open goods receipt: its lines have not changed stock yet.
bool CancelOpenReceiving();

}  // namespace vux::store
