// The records of a relation (or of one table) that pass a filter, walked in
// the main table's current order. Cursor rules as for a table: Top() false
// when nothing passes; skipping past the last match leaves the query at eof
// and a step back returns to the last match; a step back from the first
// match stays on it and sets Bof(). The linked table is positioned for every
// main record before the filter is tested, so the filter may name
// `alias->field` of the linked table.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "platform/status.h"
#include "xbase/expression.h"
#include "xbase/relation.h"

namespace vux::xbase {

class Query {
  public:
    // An empty filter lets every record pass. The filter must be logical.
    static Result<std::unique_ptr<Query>> Create(Relation& relation, std::string_view filter = {});

    bool Top();
    bool Bottom();
    bool Skip(int64_t n = 1);
    bool Eof() { return relation_.main().Eof(); }
    bool Bof() const { return bof_; }
    // The matches, counted in one pass; the position is kept.
    Result<uint32_t> Count();
    // Why the last move stopped early (a failing filter or link), ok otherwise.
    const Status& lastError() const { return lastError_; }

    Relation& relation() { return relation_; }

  private:
    explicit Query(Relation& relation) : relation_(relation) {}
    // ok(true) when the main record (with the linked one positioned) passes.
    Result<bool> Passes();
    bool SettleForward();
    bool StepBack();
    bool Fail(const Status& s);

    Relation& relation_;
    std::optional<Expression> filter_;
    bool bof_ = false;
    Status lastError_;
};

}  // namespace vux::xbase
