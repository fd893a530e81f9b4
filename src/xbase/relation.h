// A main table and one linked table: for each main record the link
// expression is evaluated on it and its value sought in the linked table's
// current order (an index tag); when no key equals it the linked table
// stands after its last record, so its fields read blank.
// Expressions over the relation name linked fields `alias->field`.
#pragma once

#include <memory>
#include <string_view>

#include "platform/status.h"
#include "xbase/expression.h"
#include "xbase/table.h"
#include "xbase/table_context.h"

namespace vux::xbase {

class Relation {
  public:
    // Without a linked table the relation is the main table alone. The
    // tables must outlive the relation; it never closes them.
    static Result<std::unique_ptr<Relation>> Create(Table& main, Table* linked = nullptr,
                                                    std::string_view linkExpression = {});

    Table& main() { return main_; }
    Table* linked() { return linked_; }
    // Binds and evaluates expressions over both tables.
    TableContext& context() { return context_; }

    // Positions the linked table for the main table's current record (off a
    // main record: the linked table goes to eof too). An error when the
    // linked table has no order to seek in, or the seek fails. With
    // positioning on demand, Sync only notes that the main record changed.
    Status Sync();

    // On demand, the linked record is sought only when something is about
    // to read it (PositionLinked): a walk that reads only main fields (a
    // count, a filter on main fields) costs no seeks. Off by default: the
    // linked table then follows every move, for callers that read it
    // directly.
    void SetPositionOnDemand(bool onDemand) { onDemand_ = onDemand; }
    bool positionOnDemand() const { return onDemand_; }
    // Positions the linked table now when a Sync since the last
    // positioning left it behind; does nothing otherwise.
    Status PositionLinked();

  private:
    Relation(Table& main, Table* linked);
    Status Position();

    Table& main_;
    Table* linked_;
    TableContext context_;
    std::optional<Expression> link_;
    Value linkValue_;
    bool onDemand_ = false;
    bool behind_ = false;  // on demand: the main record moved since the last positioning
};

}  // namespace vux::xbase
