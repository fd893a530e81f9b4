// Emptying the archive (glavearh and vseb_arh) once the transfer's copies
// are whole, under a record of its own, prazni.int in the data folder: it
// is stored whole before anything is emptied and removed only when both
// tables are empty, so headers never go while their lines stay, or the
// reverse. A record that stays (a crash, a failed write) is completed at
// start-up and before anything is archived again, so it never empties a
// document finished after the transfer.
#pragma once

#include "store/document_completion.h"

namespace vux::store {

inline constexpr const char* kEmptyingRecord = "\\My documents\\vux\\prazni.int";

// Empties glavearh, then vseb_arh. False when either could not be emptied
// ("Ne morem brisati tabele" was shown) or the record could not be stored
// (nothing was emptied then) or removed (both are empty then).
bool EmptyArchive();

// Completes an emptying whose record is there: Completed when both tables
// are empty and the record is gone, Failed when the record stays.
PendingDocument CompletePendingEmptying();

}  // namespace vux::store
