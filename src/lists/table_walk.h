// The order in which an attached grid walks its main table: record order,
// or the order of an index tag (which also leaves out what the tag's FOR
// condition excludes). Moves follow the table library's end rules: a step
// forward from the last record leaves the walk after it (AtEnd), from where
// a step back reaches the last record; a step back from the first record
// stays on it and reports the beginning (returns false).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/status.h"
#include "xbase/table.h"

namespace vux::lists {

class TableWalk {
  public:
    // Where the walk stands, to come back to it exactly.
    struct Mark {
        bool atEnd = true;
        uint32_t recno = 0;
    };

    virtual ~TableWalk() = default;
    // First record; false (and AtEnd) when there is none.
    virtual bool Top() = 0;
    // One record forward (+1) or back (-1); false when an end stopped it.
    virtual bool Step(int direction) = 0;
    virtual bool AtEnd() const = 0;
    virtual Mark Save() const = 0;
    virtual void Restore(const Mark& mark) = 0;
    // The table, positioned on the walk's record (unless AtEnd).
    virtual xbase::Table& table() = 0;
};

// Record-number order through the table's own cursor.
std::unique_ptr<TableWalk> MakeRecordOrderWalk(xbase::Table& table);

// The order of `tag` of the table's production index; the tag's FOR
// condition leaves records out. NotFound when the table has no such tag.
Result<std::unique_ptr<TableWalk>> MakeTagWalk(xbase::Table& table, std::string_view tag);

}  // namespace vux::lists
