// A line of the open sales document changed together with its stock row,
// whole or not at all: the change runs under the intent record
// (store/document_intent.h), stored before anything changes and removed
// when both are stored. A record that is still there after a crash or a
// failed write is settled by start-up's repair, the next look at the open
// document or the next line change: a line added or merged is taken back
// with its stock (its values before are in the record), a deletion is
// completed (the record holds the lines it keeps, which vsebdok is made to
// hold, and the stock row gets its value after).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/status.h"
#include "store/document_intent.h"

namespace vux::store {

// The stock row of `artikel` (table bytes, trailing blanks removed) as
// moving it by `amount` leaves it, as absolute values. Empty when there is
// nothing to move: an amount of 0, or an article without a row while
// negative stock is not allowed (`*noRow` then tells). nullopt, after "Ne
// morem odpreti tabele", when zaloga cannot be opened.
std::optional<std::vector<StockTarget>> PlanStockMove(const std::string& artikel, double amount,
                                                      bool* noRow = nullptr);

// Settles what an earlier operation left (it has told the user when it
// cannot: nothing may change then). Call it before reading the lines that
// the change is planned on.
bool SettleBeforeLineChange();

// Stores `intent` (op AddLine, MergeLine or DeleteLine). False when it
// cannot be stored; nothing has changed then and the caller tells.
bool BeginLineChange(const DocumentIntent& intent);

// The change is whole: the record goes.
Status EndLineChange();

// Takes a line added or merged back with its stock, or completes a
// deletion (vsebdok rewritten with the kept lines, never packed in place),
// and removes the record. False when that could not be done (the
// record stays and is settled later).
bool SettleLineChange(const DocumentIntent& intent);

}  // namespace vux::store
