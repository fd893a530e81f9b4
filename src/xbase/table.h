// A handle on one DBF table: its own cursor over a shared table file
// (dbf_file.h), field reads and writes, delete/recall/pack/zap.
//
// Cursor rules: record numbers count from 1. Top() on an empty table leaves
// the cursor at eof (and bof) and returns false. Skipping past the last
// record leaves the cursor after it (Eof(), RecNo() == RecordCount() + 1); one
// step back returns to the last record. A step back from the first record
// stays on it and sets Bof(). Moves follow the handle's RecordOrder
// (record_order.h): physical order unless an index order is set.
//
// Writes go straight to the file (there is nothing to flush between
// commands) and are seen at once by every other handle of the same table.
// Off a record (eof) every field reads blank. A move that fails for a reason
// other than reaching an end returns false and leaves lastError() set.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"
#include "xbase/dbf_file.h"
#include "xbase/field_codec.h"
#include "xbase/record_order.h"
#include "xbase/schema.h"
#include "xbase/table_observer.h"

namespace vux::xbase {

class RecordMatcher;

struct OpenOptions {
    bool readOnly = false;
};

struct CreateOptions {
    // The code-page mark of the header (language driver byte): 0xC8 is
    // Windows-1250, 0x03 Windows-1252, 0 none (docs/formats/dbf.md).
    uint8_t codePageMark = 0xC8;
};

// A field named (any letter case) or numbered from 1 in the table's order.
class FieldRef {
  public:
    FieldRef(int number) : number_(number) {}
    FieldRef(const char* name) : name_(name) {}
    FieldRef(std::string_view name) : name_(name) {}
    FieldRef(const std::string& name) : name_(name) {}
    int number() const { return number_; }
    std::string_view name() const { return name_; }

  private:
    int number_ = 0;
    std::string_view name_;
};

class Table {
  public:
    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    // Opens `path` given with or without ".dbf" (see dbf_paths.h). Errors
    // name the file and the problem.
    static Result<std::unique_ptr<Table>> Open(const std::filesystem::path& path,
                                               OpenOptions options = {});
    // Creates an empty table from `schema` (replacing a closed one of that
    // name together with its memo and index files) and opens it.
    static Result<std::unique_ptr<Table>> Create(const std::filesystem::path& path,
                                                 const Schema& schema,
                                                 const CreateOptions& options = {});
    // Stores the header (count, date) and syncs. Later calls do nothing.
    Status Close();
    bool IsOpen() const { return file_ != nullptr; }

    const std::filesystem::path& path() const { return path_; }
    // The table's name as used in expressions (file name without extension).
    const std::string& alias() const { return alias_; }
    const DbfLayout& layout() const { return file_->layout(); }
    // Set when opening repaired a header count that disagreed with the file size.
    const std::string& recovered() const;
    // The file beside the table with the given extension (".cdx"), any case.
    std::optional<std::filesystem::path> CompanionPath(std::string_view extension) const;

    // Fields visible to the program (FoxPro's hidden _NullFlags excluded).
    int FieldCount() const { return static_cast<int>(visible_.size()); }
    const FieldInfo& FieldAt(int number) const;    // 1..FieldCount()
    int FieldNumber(std::string_view name) const;  // 0 when there is no such field

    // All records, deleted ones included.
    uint32_t RecordCount() const;

    bool Top();
    bool Bottom();
    bool Skip(int64_t n = 1);
    bool Go(uint32_t recno);  // false (and no move) outside 1..RecordCount()
    // Leaves the cursor after the last record, where fields read blank.
    void GoEof();
    // Positions on the first key not below `key` in the current order (eof
    // when none); true when that key equals `key`. NotSupported without an
    // index order.
    Result<bool> Seek(std::string_view key);
    uint32_t RecNo() const;
    // Also true when another handle's Pack or Zap left this record behind the end.
    bool Eof() const { return eof_ || !file_ || recno_ > RecordCount(); }
    bool Bof() const { return bof_; }
    // Record scans in physical order without moving the cursor: the first
    // record from `first` on whose stored bytes pass `matcher` (0 when none),
    // or the number of them up to the end. `tested` grows by the records
    // looked at. A damaged deletion flag ends the scan with its error.
    Result<uint32_t> FindMatch(uint32_t first, const RecordMatcher& matcher, uint64_t& tested);
    Result<uint32_t> CountMatches(uint32_t first, const RecordMatcher& matcher, uint64_t& tested);
    bool InPhysicalOrder() const { return !order_; }
    // nullptr restores physical order. The cursor does not move.
    void SetOrder(std::unique_ptr<RecordOrder> order);
    RecordOrder& order() { return order_ ? *order_ : *physical_; }
    const Status& lastError() const { return lastError_; }

    // The current record including its deletion flag; blanks off a record.
    std::string_view RecordBytes();
    bool Deleted();
    Status Delete();
    Status Recall();
    // Adds a blank record and makes it current.
    Status AppendBlank();
    // A record appended whole or not at all: BeginAppend() starts a blank
    // record in memory, the Set* calls fill it (memos are stored as they are
    // set), FinishAppend() appends it in one write and makes it current.
    // CancelAppend() drops it. No moves in between.
    Status BeginAppend();
    Status FinishAppend();
    void CancelAppend();
    // The current record changed whole or not at all: BeginUpdate() copies
    // it into memory, the Set* calls change the copy, FinishUpdate() stores
    // it in one write. CancelAppend() drops the copy too.
    Status BeginUpdate();
    Status FinishUpdate();
    // Pack and Zap leave this handle at the top.
    Status Pack();
    Status Zap();
    Status Flush();

    // Reads. Unknown fields read blank/0 and set lastError().
    std::string_view Raw(FieldRef field);  // the stored bytes
    // Raw() by number without name lookup or error bookkeeping, for hot loops;
    // empty for a bad number. Valid until the cursor moves or a write is stored.
    std::string_view RawAt(int number);
    std::string Str(FieldRef field);                        // text as stored, blank padded
    double Number(FieldRef field);                          // N, F (lenient), I, Y, B
    int64_t Integer(FieldRef field);                        // Number() cut towards zero
    bool Logical(FieldRef field);                           // false when not set
    std::optional<Date> DateValue(FieldRef field);          // D or T
    std::optional<DateTime> DateTimeValue(FieldRef field);  // T
    Result<std::string> Memo(FieldRef field);
    bool IsNull(FieldRef field);

    // Writes to the current record.
    Status SetStr(FieldRef field, std::string_view text);  // C: cut or padded to the width
    Status SetNumber(FieldRef field, double value);        // N, F, I, Y, B
    Status SetLogical(FieldRef field, bool value);
    Status SetDate(FieldRef field, std::optional<Date> date);  // nullopt = blank
    Status SetDateTime(FieldRef field, std::optional<DateTime> value);
    Status SetMemo(FieldRef field, std::string_view text);

    // Observers of every stored change of this table (all handles).
    void AddObserver(TableObserver* observer) { file_->AddObserver(observer); }
    void RemoveObserver(TableObserver* observer) { file_->RemoveObserver(observer); }
    DbfFile& file() { return *file_; }

  private:
    class PhysicalOrder;
    Table(std::shared_ptr<DbfFile> file, std::filesystem::path path);

    const FieldInfo* Resolve(FieldRef field);
    const char* Current();
    bool OnRecord() const;
    bool Position(uint32_t recno);
    void SetEof();
    bool LoadRecord(uint32_t recno);
    bool CheckFlag(uint32_t recno);  // a deletion flag other than ' ' or '*' is damage
    bool MoveFailed();
    // Records from `first` on, contiguous in memory: `count` of them (at
    // least 1 when not nullptr); nullptr with lastError_ set on a read error.
    const char* Block(uint32_t first, uint32_t& count);
    Status FlagDamage(uint32_t recno, char flag) const;
    template <typename OnMatch>
    Result<uint32_t> Scan(uint32_t first, const RecordMatcher& matcher, uint64_t& tested,
                          OnMatch onMatch);
    Status NotOnRecord() const;
    Status WriteFieldBytes(const FieldInfo& f, std::string_view bytes);
    Status StoreRecord(std::string record);

    std::shared_ptr<DbfFile> file_;
    std::filesystem::path path_;
    std::string alias_;
    std::vector<int> visible_;  // field number - 1 -> index in layout().fields
    std::unique_ptr<RecordOrder> physical_;
    std::unique_ptr<RecordOrder> order_;
    uint32_t recno_ = 0;
    bool eof_ = true;
    bool bof_ = true;
    Status lastError_;

    // Read buffer: records chunkFirst_.. of the file as of chunkGeneration_.
    std::vector<char> chunk_;
    uint32_t chunkFirst_ = 0, chunkCount_ = 0;
    uint64_t chunkGeneration_ = 0;
    uint32_t readAhead_ = 1;
    uint32_t lastLoaded_ = 0;
    const char* current_ = nullptr;
    uint64_t currentGeneration_ = 0;
    std::string blank_;
    // Block()'s plain reads: records scanFirst_.. as of scanGeneration_.
    std::vector<char> scanBuffer_;
    uint32_t scanFirst_ = 0, scanCount_ = 0;
    uint64_t scanGeneration_ = 0;
    std::optional<std::string> staged_;  // the record BeginAppend() or BeginUpdate() started
    uint32_t updating_ = 0;              // the record BeginUpdate() copied; 0 for an append
};

}  // namespace vux::xbase
