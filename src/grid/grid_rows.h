// The rows of an attached grid: the main table in record or tag order,
// optionally narrowed by a filter and joined to a linked table (the grid's
// relation mode), walked through the engine's relation and query. Each main
// record that passes the filter is one row; its linked record is the one
// the linked table's tag finds for the link expression's value, and when
// there is none the linked fields read blank.
//
// Moves keep the table library's end rules: a step forward from the last
// row leaves the rows after it (AtEnd), from where a step back reaches the
// last row; a step back from the first row stays on it and returns false.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "grid/field_layout.h"
#include "platform/status.h"
#include "xbase/query.h"
#include "xbase/relation.h"
#include "xbase/table.h"

namespace vux::grid {

class GridRows {
  public:
    // Where the rows stand, to come back to it exactly.
    struct Mark {
        bool atEnd = true;
        uint32_t recno = 0;
    };

    // The main table's order (a selected tag) is the rows' order; a linked
    // table is sought in its selected tag. `filter` may be empty.
    static Result<std::unique_ptr<GridRows>> Make(xbase::Table& main, xbase::Table* linked,
                                                  const std::string& linkExpression,
                                                  const std::string& filter);

    bool Top();
    // One call moving n rows; false when an end stopped it.
    bool Skip(int64_t n);
    bool AtEnd() { return query_->Eof(); }
    // Why the last move stopped early (a filter or link that fails), else ok.
    const Status& lastError() const { return query_->lastError(); }
    Mark Save();
    void Restore(const Mark& mark);

    // The stored text of a field of the current row (blank padded, numbers
    // right-aligned as stored); "" for a field the table does not have.
    std::string Text(GridTable table, int field);
    xbase::Table& main() { return relation_->main(); }

    // Rows moved over so far (a benchmark's measure).
    uint64_t rowsMoved() const { return moved_; }

  private:
    GridRows() = default;

    std::unique_ptr<xbase::Relation> relation_;
    std::unique_ptr<xbase::Query> query_;
    uint64_t moved_ = 0;
};

}  // namespace vux::grid
