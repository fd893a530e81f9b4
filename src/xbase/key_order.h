// A tag's order without an index file: for a table whose index is damaged
// or missing, the keys of a key expression (and the records a FOR
// condition admits) are computed from every record and kept in memory,
// sorted as the tag would keep them (key bytes, then record number). Walks
// and seeks then behave as the tag's would. The keys are computed again
// whenever the table has changed since (any handle), so the order is never
// stale; each computation reads the whole table, which is what a table
// without its index costs.
#pragma once

#include <string>

#include "platform/status.h"
#include "xbase/table.h"

namespace vux::xbase {

// Sets the handle's order to the keys of `keyExpression` over the records
// for which `forExpression` (may be empty) is true. The cursor does not
// move. An expression that does not fit the table is an error and leaves
// the order as it was.
Status SelectKeyOrder(Table& table, const std::string& keyExpression,
                      const std::string& forExpression = {});

}  // namespace vux::xbase
