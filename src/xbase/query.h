// The records of a relation (or of one table) that pass a filter, walked in
// the main table's current order. Cursor rules as for a table: Top() false
// when nothing passes; skipping past the last match leaves the query at eof
// and a step back returns to the last match; a step back from the first
// match stays on it and sets Bof(). The linked table is positioned for every
// main record before the filter is tested, so the filter may name
// `alias->field` of the linked table.
//
// In record order, a filter that compares a tag's key with a constant walks
// only the records that tag finds for it (query_plan.h), with exactly the
// result of reading every record; the candidates are found again whenever
// the table or its index changed.
#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/status.h"
#include "xbase/expression.h"
#include "xbase/query_plan.h"
#include "xbase/record_matcher.h"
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

    // Records the filter was tested on so far (a benchmark's measure), and
    // whether the last move used an index (the tag's name) or scanned ("").
    uint64_t recordsTested() const { return tested_; }
    std::string indexUsed() const { return usingIndex_ && plan_ ? plan_->lastTag() : ""; }

  private:
    explicit Query(Relation& relation) : relation_(relation) {}
    // ok(true) when the main record (with the linked one positioned) passes.
    Result<bool> Passes();
    bool SettleForward();
    bool StepBack();
    bool Fail(const Status& s);
    // True when the candidates of the plan serve the main table's order now.
    bool UseIndex();
    // The first candidate from `from` on (forward) or before it (back) that passes.
    bool Forward(size_t from);
    bool Back(size_t before, bool fromEof, uint32_t start);
    // True when the matcher may skip records without positioning anything
    // for them: physical order, and no linked table that follows every move.
    bool CanScan();
    // SettleForward by scanning the record bytes with the matcher.
    bool ScanForward();

    Relation& relation_;
    std::optional<Expression> filter_;
    // The filter on the record's bytes, when it is made of simple terms.
    std::optional<RecordMatcher> matcher_;
    bool bof_ = false;
    Status lastError_;
    std::unique_ptr<QueryPlan> plan_;
    std::vector<uint32_t> candidates_;
    uint64_t candidatesFileGeneration_ = 0;
    uint64_t candidatesIndexGeneration_ = 0;
    bool candidatesValid_ = false;
    bool candidatesChecked_ = false;  // Candidates() asked at the generations above
    bool usingIndex_ = false;
    bool filterReadsLinked_ = false;  // the filter names a field of the linked table
    uint64_t tested_ = 0;
};

}  // namespace vux::xbase
