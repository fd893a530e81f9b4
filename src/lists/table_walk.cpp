/*
 * One walk class serves both orders. It moves the table's own cursor, and a tag walk only selects
 * the tag first, so the cursor follows the tag's order.
 */
#include "lists/table_walk.h"

#include "xbase/index_table.h"

namespace vux::lists {

namespace {

class RecordOrderWalk : public TableWalk {
  public:
    explicit RecordOrderWalk(xbase::Table& table) : table_(table) {}

    bool Top() override { return table_.Top(); }
    bool Step(int direction) override { return table_.Skip(direction); }
    bool AtEnd() const override { return table_.Eof(); }
    Mark Save() const override { return {table_.Eof(), table_.Eof() ? 0 : table_.RecNo()}; }
    void Restore(const Mark& mark) override {
        // Go is tried only for a mark taken on a record. An end mark, or a failed Go, falls
        // through.
        if (!mark.atEnd && table_.Go(mark.recno)) return;
        // After the last record: where a step forward from the last one ends.
        if (table_.Bottom()) table_.Skip(1);
    }
    xbase::Table& table() override { return table_; }

  private:
    xbase::Table& table_;
};

}  // namespace

std::unique_ptr<TableWalk> MakeRecordOrderWalk(xbase::Table& table) {
    return std::make_unique<RecordOrderWalk>(table);
}

Result<std::unique_ptr<TableWalk>> MakeTagWalk(xbase::Table& table, std::string_view tag) {
    if (Status s = xbase::SelectTag(table, tag); !s.ok()) return s;
    // Positions the walk on the tag's first record.
    table.Top();
    return MakeRecordOrderWalk(table);
}

}  // namespace vux::lists
