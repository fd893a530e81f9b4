// xbase internal: only the engine and its tests include this header (docs/xbase.md).
// A table handle's walk in the order of one tag (record_order.h), over the
// shared production index. Only records in the tag are visited: a tag with
// a FOR condition filters the walk.
#pragma once

#include <memory>
#include <string>

#include "xbase/cdx_cursor.h"
#include "xbase/index_table.h"
#include "xbase/record_order.h"

namespace vux::xbase {

class TagOrder : public RecordOrder {
  public:
    TagOrder(std::shared_ptr<TableIndex> index, DbfFile& file, std::string tagName);

    uint32_t First() override;
    uint32_t Last() override;
    uint32_t Next(uint32_t recno) override;
    uint32_t Prev(uint32_t recno) override;
    // Soft seek: the first key not below `key`; found when it begins with it.
    Result<SeekResult> Seek(std::string_view key) override;
    // Found only when the whole key equals `key`.
    Result<SeekResult> SeekWhole(std::string_view key);
    Status status() const override { return status_; }

    const std::string& tagName() const { return tagName_; }

  private:
    // The tag of the current index file; nullptr (and status_) when unusable.
    TableIndex::Tag* Current();
    // Puts the cursor on `recno`'s entry, or where it would be (the next
    // entry in stored order).
    Status Position(uint32_t recno, bool* exact);
    uint32_t Fail(const Status& s);
    uint32_t Here() const { return cursor_ && cursor_->valid() ? cursor_->recno() : kNoRecord; }
    Result<std::string> KeyOf(const TableIndex::Tag& tag, std::string_view value, bool whole);

    std::shared_ptr<TableIndex> index_;
    DbfFile& file_;
    std::string tagName_;
    uint64_t generation_ = ~0ull;
    TableIndex::Tag* tag_ = nullptr;
    std::unique_ptr<CdxCursor> cursor_;
    Status status_;
    std::string record_;
};

}  // namespace vux::xbase
