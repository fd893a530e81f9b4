// The order a table's cursor walks: physical record order by default, tag
// order (optionally with a FOR filter) when an index order is plugged in with
// Table::SetOrder. The cursor keeps only a record number; every move asks the
// order for the neighbour of that record, so an order may keep its own
// position hint but must answer for any record number.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/status.h"

namespace vux::xbase {

inline constexpr uint32_t kNoRecord = 0;

struct SeekResult {
    uint32_t recno = kNoRecord;  // first entry with a key not below the sought one; 0 = none
    bool found = false;          // that entry's key equals the sought one
};

class RecordOrder {
  public:
    virtual ~RecordOrder() = default;
    // kNoRecord when the order is empty.
    virtual uint32_t First() = 0;
    virtual uint32_t Last() = 0;
    // The record after / before `recno` in this order; kNoRecord past either end.
    virtual uint32_t Next(uint32_t recno) = 0;
    virtual uint32_t Prev(uint32_t recno) = 0;
    // Positions on a key; orders without keys say NotSupported.
    virtual Result<SeekResult> Seek(std::string_view key) {
        (void)key;
        return Status::NotSupported("no index order is selected");
    }
    // The latest failure of a move (a damaged index); ok otherwise.
    virtual Status status() const { return Status::Ok(); }
};

}  // namespace vux::xbase
