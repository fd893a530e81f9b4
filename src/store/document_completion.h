// The steps of a finish or cancel that its intent record (store/
// document_intent.h) lets start-up, or the next document operation, take
// again: each one stores absolute values, so running it twice changes
// nothing twice.
#pragma once

#include <string>
#include <vector>

#include "store/document_intent.h"

namespace vux::store {

// Sets every stock row to its target's `after` value, making rows that are
// missing; with `undo` to its `before` value, removing the rows the
// operation made. Syncs zaloga.
Status SetStockRows(const std::vector<StockTarget>& targets, bool undo);

// A finish in phase Archiving: the copies it made in the archive and its
// stock changes are taken back and the record removed; the document stays
// open. False when something could not be undone (the record stays).
bool RollBackFinish(const DocumentIntent& intent);

// A finish in phase Archived: the working tables emptied, a receipt's
// prenos emptied, the counter stored, the lock released, the record removed.
// Shows what failed. True when the record is gone (the document is
// finished); `prenosKept` tells that prenos could not be emptied (the user
// has been told; that step is not repeated).
bool CompleteFinish(DocumentIntent& intent, bool* prenosKept);

// A cancel: the stock rows set, the lines and the header removed, the lock
// released, the record removed. Shows what failed; true when done.
bool CompleteCancel(const DocumentIntent& intent);

// A receipt import: the lines it appended to vsebdok go, and the header with
// the lock when the import stored the header; the record removed. False
// when something could not be undone (the record stays).
bool RollBackImport(const DocumentIntent& intent);

enum class PendingDocument {
    None,        // no record
    Completed,   // a finish or cancel was completed
    RolledBack,  // a finish that had not reached the archive, or an import, was taken back
    Failed,      // the record stays; the user has been told
};

// Completes (or takes back) what a stored record says, if any.
PendingDocument CompletePendingDocument();

}  // namespace vux::store
