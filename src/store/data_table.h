// A table as the store's operations use it: opened by device path for one
// operation and closed at its end (destruction closes too). Texts are the
// table's 8-bit bytes; callers convert with the code page.
//
// Walks skip records marked deleted: every tag keeps live records only, and
// the physical order follows the same rule so the two agree.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/status.h"
#include "store/catalogue.h"

namespace vux::store {

class DataTable {
  public:
    // `devicePath` names the table without extension ("\My documents\vux\zaloga").
    static Result<DataTable> Open(const std::string& devicePath);
    // Makes an empty table with the fields of `layout` and, with
    // `withIndex`, its production index with the layout's tags; replaces any
    // table of that name. Bulk fills make the index afterwards
    // (RebuildIndex), which is faster than keeping it current row by row.
    static Status Create(const std::string& devicePath, const TableLayout& layout,
                         bool withIndex = true);
    // Rebuilds the production index of a table from the catalogue's tags
    // (for an index that is missing or failed its checks).
    static Status RebuildIndex(const std::string& devicePath, const TableLayout& layout);

    DataTable(DataTable&&) noexcept;
    DataTable& operator=(DataTable&&) noexcept;
    ~DataTable();

    // Stores pending changes; the table is unusable afterwards.
    Status Close();

    // Tag order from now on; false when the table has no such tag (the
    // order stays physical).
    bool SelectTag(std::string_view tag);
    // Positions on the first live record of the current order; false when
    // there is none.
    bool First();
    // The next live record; false past the last.
    bool Next();
    bool OnRecord() const;

    // Positions on the first live record (in `tag` order) whose `field`
    // equals `value` as a whole value (trailing blanks do not count; a
    // longer stored value never matches by its beginning). Without the tag
    // the table is scanned. False, and off any record, when there is none.
    bool SeekExact(std::string_view tag, std::string_view field, std::string_view value);

    // Records in the file, deleted ones included.
    uint32_t RecordCount() const;
    uint32_t RecNo() const;

    // Fields of the current record, by name (any case) or by position from 1.
    std::string Text(std::string_view field) const;  // blank-padded as stored
    std::string TextAt(int position) const;
    double Number(std::string_view field) const;
    double NumberAt(int position) const;
    Status SetText(std::string_view field, std::string_view bytes);
    // By position from 1 (numbers as their text); the fields of the file.
    Status SetTextAt(int position, std::string_view bytes);
    int FieldCount() const;
    Status SetNumber(std::string_view field, double value);

    // A new blank record, made current.
    Status AppendBlank();
    // A new record stored whole or not at all: `fill` sets its fields
    // (SetText, SetNumber; nothing else) before it is stored in one write.
    // Made current when stored.
    Status AppendWhole(const std::function<Status(DataTable&)>& fill);
    // The current record changed whole or not at all: `change` sets its
    // fields (SetText, SetNumber; nothing else) on a copy that is stored in
    // one write.
    Status UpdateWhole(const std::function<Status(DataTable&)>& change);
    Status DeleteCurrent();
    // Marks every record deleted and removes them.
    Status DeleteAllAndPack();
    Status Pack();
    // Removes the records from `recno` to the end (undoing appends).
    Status DeleteRecordsFrom(uint32_t recno);

  private:
    struct Impl;
    explicit DataTable(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// Trailing blanks removed.
std::string TrimRight(std::string_view text);
// Leading and trailing blanks removed.
std::string Trim(std::string_view text);

}  // namespace vux::store
