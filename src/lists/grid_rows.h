// The rows of an attached grid: the main table walked in record or tag
// order, optionally narrowed by a filter and joined to a linked table (the
// grid's relation mode). Each main record that passes the filter is one
// row; its linked record is the one the linked tag finds for the link
// expression's value, and when there is none the linked fields read blank.
// Moves keep the end rules of table_walk.h.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "lists/field_layout.h"
#include "lists/table_walk.h"
#include "platform/status.h"
#include "xbase/expression.h"
#include "xbase/table.h"

namespace vux::lists {

// Finds the linked record of a main record.
class LinkedLookup {
  public:
    virtual ~LinkedLookup() = default;
    // Positions the linked table for the current main record; false when
    // it has no linked record.
    virtual bool Position() = 0;
};

// Through `tag` of the linked table when it has one; otherwise by the link
// expression evaluated on the linked records in record order (the first
// whose value equals the main record's as a whole value).
Result<std::unique_ptr<LinkedLookup>> MakeLinkedLookup(xbase::Table& main, xbase::Table& linked,
                                                       const std::string& linkExpression,
                                                       const std::string& tag);

class GridRows {
  public:
    // `filter` and `linked` are optional (empty text, null table).
    static Result<std::unique_ptr<GridRows>> Make(std::unique_ptr<TableWalk> walk,
                                                  const std::string& filter, xbase::Table* linked,
                                                  std::unique_ptr<LinkedLookup> lookup);

    bool Top();
    // n single steps; false when an end stopped them.
    bool Skip(int64_t n);
    bool AtEnd() const { return walk_->AtEnd(); }
    TableWalk::Mark Save() const { return walk_->Save(); }
    void Restore(const TableWalk::Mark& mark);

    // The stored text of a field of the current row (blank padded, numbers
    // right-aligned as stored); linked fields are blanks of the field's
    // width when the row has no linked record.
    std::string Text(GridTable table, int field);
    xbase::Table& main() { return walk_->table(); }
    xbase::Table* linked() { return linked_; }

    // Records visited by the moves so far (a benchmark's measure).
    uint64_t recordsVisited() const { return visited_; }

  private:
    GridRows() = default;
    // Joins and filters the walk's current record.
    bool Accept();
    // Moves on in `direction` until a record is accepted or an end is hit.
    bool Settle(int direction);

    std::unique_ptr<TableWalk> walk_;
    xbase::Table* linked_ = nullptr;
    std::unique_ptr<LinkedLookup> lookup_;
    bool linkedOnRecord_ = false;
    std::optional<xbase::Expression> filter_;
    std::unique_ptr<xbase::RecordContext> context_;
    uint64_t visited_ = 0;
};

}  // namespace vux::lists
