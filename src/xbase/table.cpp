/*
 * Gives one cursor over a shared DbfFile: moves ask a RecordOrder (physical unless SetOrder
 * installed another) for record numbers, and Position() loads that record's bytes through
 * LoadRecord(), either as a pointer into the file's mapping or from a read-ahead chunk. Each
 * loaded pointer is tagged with the file's generation, so Current() reloads it after any stored
 * change, from this handle or another. Field getters decode bytes at FieldInfo offsets in
 * Current(). Setters encode bytes and go through WriteFieldBytes(), which fills the staged record
 * of BeginAppend/BeginUpdate or writes a changed copy. FindMatch and CountMatches use their own
 * scan buffer and leave the cursor alone.
 */
#include "xbase/table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "xbase/dbf_paths.h"
#include "xbase/index_table.h"
#include "xbase/record_matcher.h"

namespace vux::xbase {
namespace fs = std::filesystem;
namespace {

// Caps the read-ahead chunk at 64 KiB; with 100-byte records at most 655 records are read at once.
constexpr size_t kMaxReadBytes = 1u << 16;

// A new record: blanks, with zeros where the encoding is binary.
std::string BlankRecord(const DbfLayout& layout) {
    // Every byte starts as a space, so the deletion flag at byte 0 reads as "not deleted".
    std::string r(layout.recordLength, ' ');
    for (const FieldInfo& f : layout.fields) {
        // Binary fields are zeroed because spaces would decode as values: four spaces read as an
        // Integer give 0x20202020. A zero Binary4 memo pointer reads as "no memo" in Memo().
        bool binary = f.type == FieldType::Integer || f.type == FieldType::DateTime ||
                      f.type == FieldType::Currency || f.type == FieldType::Double ||
                      f.type == FieldType::NullFlags ||
                      (f.IsMemo() && layout.memoStyle == MemoStyle::Binary4);
        // A field whose extent passes the record length is left as spaces.
        if (binary && f.offset + f.width <= r.size()) std::memset(r.data() + f.offset, 0, f.width);
    }
    return r;
}

}  // namespace

// Walks record numbers 1..recordCount() and reads the count live, so records appended or packed
// away by other handles are seen at once.
class Table::PhysicalOrder : public RecordOrder {
  public:
    explicit PhysicalOrder(const DbfFile& file) : file_(file) {}
    uint32_t First() override { return file_.recordCount() > 0 ? 1 : kNoRecord; }
    uint32_t Last() override { return file_.recordCount(); }
    // Next(0) gives 1 on a non-empty table; the last record gives kNoRecord.
    uint32_t Next(uint32_t recno) override {
        return recno < file_.recordCount() ? recno + 1 : kNoRecord;
    }
    // Clamps to the count so a cursor left beyond the end by another handle's Pack steps back onto
    // the last record: with 5 records, Prev(9) is 5.
    uint32_t Prev(uint32_t recno) override {
        if (recno <= 1) return kNoRecord;
        return std::min(recno - 1, file_.recordCount());
    }

  private:
    // Refers into the DbfFile that Table::file_ owns; Close() resets physical_ before file_ so
    // this reference never outlives the file.
    const DbfFile& file_;
};

Table::Table(std::shared_ptr<DbfFile> file, fs::path path)
    : file_(std::move(file)), path_(std::move(path)) {
    // "data/customer.dbf" gives the alias "customer".
    alias_ = path_.stem().string();
    const auto& fields = file_->layout().fields;
    // Hidden fields (system-flagged or _NullFlags) are skipped, so program field numbers can
    // differ from layout indexes.
    for (size_t i = 0; i < fields.size(); ++i)
        if (!(fields[i].flags & kFieldSystem) && fields[i].type != FieldType::NullFlags)
            visible_.push_back(static_cast<int>(i));
    physical_ = std::make_unique<PhysicalOrder>(*file_);
    // Built once; it is what Current() returns off a record and what appends start from.
    blank_ = BlankRecord(file_->layout());
}

// Errors from the final flush are dropped here; call Close() to see them.
Table::~Table() {
    (void)Close();
}

Result<std::unique_ptr<Table>> Table::Open(const fs::path& path, OpenOptions options) {
    auto found = FindTableFile(path);
    if (!found) return Status::NotFound(path.string() + ": no such table");
    // The file is opened writable unless readOnly was asked for.
    auto file = DbfFile::Open(*found, !options.readOnly);
    if (!file.ok()) return file.status();
    // Plain new because the constructor is private and std::make_unique cannot reach it.
    std::unique_ptr<Table> table(new Table(std::move(*file), *found));
    // The production index comes with the table (index_table.h); a damaged
    // one is attached and reports itself, the table stays readable.
    auto index = AttachProductionIndex(*table);
    // Any failure reported by attaching fails the whole Open.
    if (!index.ok()) return index.status();
    // Starts at the first record of whatever order attaching set, or at eof on an empty table.
    table->Top();
    return table;
}

Result<std::unique_ptr<Table>> Table::Create(const fs::path& path, const Schema& schema,
                                             const CreateOptions& options) {
    fs::path file = TableFileForCreate(path);
    auto layout = LayoutFromSchema(schema, file.string());
    if (!layout.ok()) return layout.status();
    // The code-page mark goes into the layout before the file is made, so it lands in the first
    // header written.
    layout->languageDriver = options.codePageMark;
    auto shared = DbfFile::Create(file, std::move(*layout));
    if (!shared.ok()) return shared.status();
    std::unique_ptr<Table> table(new Table(std::move(*shared), file));
    table->Top();
    return table;
}

Status Table::Close() {
    // A pending append or update is discarded, not written.
    staged_.reset();
    updating_ = 0;
    // Already closed: later calls return Ok.
    if (!file_) return Status::Ok();
    // Flushed first; the handle is torn down even when the flush fails, and that status is
    // returned.
    Status s = file_->Flush();
    // Orders go before file_ because PhysicalOrder holds a reference to the file.
    order_.reset();
    physical_.reset();
    file_.reset();
    eof_ = bof_ = true;
    current_ = nullptr;
    return s;
}

// Needs an open table; file_ is not checked.
const std::string& Table::recovered() const {
    return file_->recovered();
}

std::optional<fs::path> Table::CompanionPath(std::string_view extension) const {
    return FindCompanion(path_, extension);
}

// visible_.at() throws std::out_of_range outside 1..FieldCount(); 0 becomes a huge index after the
// size_t cast and throws too.
const FieldInfo& Table::FieldAt(int number) const {
    return file_->layout()
        .fields[static_cast<size_t>(visible_.at(static_cast<size_t>(number - 1)))];
}

// Linear search over visible fields only, so a hidden field such as _NullFlags gives 0.
int Table::FieldNumber(std::string_view name) const {
    const auto& fields = file_->layout().fields;
    for (size_t i = 0; i < visible_.size(); ++i)
        if (NamesEqual(fields[static_cast<size_t>(visible_[i])].name, name))
            return static_cast<int>(i) + 1;
    return 0;
}

uint32_t Table::RecordCount() const {
    return file_ ? file_->recordCount() : 0;
}

uint32_t Table::RecNo() const {
    // With 10 records, RecNo() at eof is 11.
    return eof_ ? RecordCount() + 1 : recno_;
}

bool Table::OnRecord() const {
    // A staged record counts as being on a record, so setters work between BeginAppend() and
    // FinishAppend() even at eof. The upper bound catches a record cut off by another handle's
    // Pack or Zap.
    return file_ && (staged_ || (!eof_ && recno_ >= 1 && recno_ <= RecordCount()));
}

void Table::SetEof() {
    eof_ = true;
    recno_ = RecordCount() + 1;
    // Clearing current_ makes Current() return blank_.
    current_ = nullptr;
}

Status Table::FlagDamage(uint32_t recno, char flag) const {
    char hex[8];
    // A NUL flag prints as "0x00"; eight bytes hold "0xFF" and its terminator.
    std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned char>(flag));
    return Status::Corruption(file_->name() + ": record " + std::to_string(recno) +
                              " has the deletion flag " + hex +
                              " (neither blank nor '*'): the table is damaged");
}

// On damage the pointer is dropped, so callers never decode the bytes of that record.
bool Table::CheckFlag(uint32_t recno) {
    char flag = current_[0];
    if (flag == ' ' || flag == '*') return true;
    lastError_ = FlagDamage(recno, flag);
    current_ = nullptr;
    return false;
}

const char* Table::Block(uint32_t first, uint32_t& count) {
    const uint32_t rl = file_->layout().recordLength;
    // A walk finds one match after another in the block read last.
    if (scanGeneration_ == file_->generation() && first >= scanFirst_ &&
        first < scanFirst_ + scanCount_) {
        count = std::min(count, scanFirst_ + scanCount_ - first);
        return scanBuffer_.data() + static_cast<size_t>(first - scanFirst_) * rl;
    }
    auto block = file_->ScanRecords(first, count, scanBuffer_);
    if (!block.ok()) {
        lastError_ = block.status();
        // A zero count marks the cache empty so no later call reuses stale bytes.
        scanCount_ = 0;
        return nullptr;
    }
    // When ScanRecords hands back memory other than scanBuffer_ nothing is remembered (scanCount_
    // 0), and the next call asks ScanRecords again.
    const bool buffered = *block == scanBuffer_.data();
    scanFirst_ = first;
    scanCount_ = buffered ? count : 0;
    scanGeneration_ = file_->generation();
    return *block;
}

template <typename OnMatch>
Result<uint32_t> Table::Scan(uint32_t first, const RecordMatcher& matcher, uint64_t& tested,
                             OnMatch onMatch) {
    if (!file_) return NotOnRecord();
    const uint32_t rl = file_->layout().recordLength;
    const uint32_t end = file_->recordCount();
    // A `first` of 0 starts at record 1.
    for (uint32_t r = std::max<uint32_t>(first, 1); r <= end;) {
        // Asks for every remaining record; Block() may shrink count to what it could supply.
        uint32_t count = end - r + 1;
        const char* p = Block(r, count);
        if (!p) return lastError_;
        for (uint32_t i = 0; i < count; ++i, p += rl) {
            // The flag is checked before matching, so damage stops the scan even where the matcher
            // would reject the record.
            if (*p != ' ' && *p != '*') {
                // Counts only the records before the damaged one.
                tested += i;
                return FlagDamage(r + i, *p);
            }
            // An onMatch that returns false lets the scan go on, which is how CountMatches sees
            // every match.
            if (matcher.Matches(p) && onMatch(r + i)) {
                tested += i + 1;
                return r + i;
            }
        }
        tested += count;
        r += count;
    }
    // 0 means no match, since record numbers start at 1.
    return 0;
}

Result<uint32_t> Table::FindMatch(uint32_t first, const RecordMatcher& matcher, uint64_t& tested) {
    return Scan(first, matcher, tested, [](uint32_t) { return true; });
}

Result<uint32_t> Table::CountMatches(uint32_t first, const RecordMatcher& matcher,
                                     uint64_t& tested) {
    uint32_t n = 0;
    // The counter returns false on each match so Scan runs to the end; its 0 result is discarded.
    auto scanned = Scan(first, matcher, tested, [&n](uint32_t) {
        ++n;
        return false;
    });
    if (!scanned.ok()) return scanned.status();
    return n;
}

bool Table::LoadRecord(uint32_t recno) {
    const uint32_t rl = file_->layout().recordLength;
    uint64_t gen = file_->generation();
    // A mapped record is used in place and the read chunk is left as it is.
    if (const char* mapped = file_->MappedRecord(recno)) {
        lastLoaded_ = recno;
        current_ = mapped;
        currentGeneration_ = gen;
        return CheckFlag(recno);
    }
    // Reads again when the file changed since the chunk was read or the record is outside it.
    if (chunkGeneration_ != gen || recno < chunkFirst_ || recno >= chunkFirst_ + chunkCount_) {
        // Read ahead grows while the cursor walks one way, so scans read big
        // blocks and random access reads single records.
        const uint32_t maxAhead = std::max<uint32_t>(1, static_cast<uint32_t>(kMaxReadBytes / rl));
        bool forward = recno == lastLoaded_ + 1;
        bool backward = lastLoaded_ > 0 && recno + 1 == lastLoaded_;
        // Consecutive loads double the read-ahead (1, 2, 4, 8 ... up to maxAhead); any jump resets
        // it to 1.
        readAhead_ = (forward || backward) ? std::min(maxAhead, readAhead_ * 2) : 1;
        uint32_t count = file_->recordCount();
        // Forward reads stop at the last record: with 10 records, recno 9 and readAhead_ 4, two
        // records are read.
        uint32_t first = recno, n = std::min(readAhead_, count - recno + 1);
        // Backward reads end at recno: recno 20 with readAhead_ 8 reads 13..20; recno 5 reads
        // 1..5.
        if (backward) {
            first = recno >= readAhead_ ? recno - readAhead_ + 1 : 1;
            n = recno - first + 1;
        }
        chunk_.resize(static_cast<size_t>(n) * rl);
        Status s = file_->ReadRecords(first, n, chunk_.data());
        if (!s.ok()) {
            // The chunk is marked empty so a failed read is never served from it.
            chunkCount_ = 0;
            lastError_ = s;
            current_ = nullptr;
            return false;
        }
        chunkFirst_ = first;
        chunkCount_ = n;
        chunkGeneration_ = gen;
    }
    lastLoaded_ = recno;
    // Points into chunk_, so it is valid only until the next chunk read resizes or refills it.
    current_ = chunk_.data() + static_cast<size_t>(recno - chunkFirst_) * rl;
    currentGeneration_ = gen;
    return CheckFlag(recno);
}

bool Table::Position(uint32_t recno) {
    // The cursor flags are set before loading so that a failed load can end in SetEof() with
    // lastError_ kept from LoadRecord().
    recno_ = recno;
    eof_ = false;
    bof_ = false;
    if (!LoadRecord(recno)) {
        SetEof();
        return false;
    }
    return true;
}

const char* Table::Current() {
    // The staged record wins over the stored one, so getters read what the setters have written so
    // far.
    if (staged_) return staged_->data();
    if (!OnRecord()) return blank_.data();
    // A write stored by any handle changes the generation, and StoreRecord() clears current_; both
    // force a reload here.
    if (current_ == nullptr || currentGeneration_ != file_->generation()) {
        if (!LoadRecord(recno_)) return blank_.data();
    }
    return current_;
}

bool Table::MoveFailed() {
    // An order may carry its own error, such as from a damaged index; only that turns an
    // end-of-order into a reported failure.
    Status s = order().status();
    if (!s.ok()) lastError_ = s;
    return false;
}

bool Table::Top() {
    if (!file_) return false;
    // Cleared first so a false return with Ok lastError() means the order is simply empty.
    lastError_ = Status::Ok();
    uint32_t r = order().First();
    if (r == kNoRecord) {
        SetEof();
        // An empty table leaves the cursor at both eof and bof.
        bof_ = true;
        return MoveFailed();
    }
    return Position(r);
}

bool Table::Bottom() {
    if (!file_) return false;
    lastError_ = Status::Ok();
    uint32_t r = order().Last();
    if (r == kNoRecord) {
        SetEof();
        bof_ = true;
        return MoveFailed();
    }
    return Position(r);
}

// Goes by physical record number whatever order is set.
bool Table::Go(uint32_t recno) {
    if (!file_) return false;
    if (recno < 1 || recno > RecordCount()) {
        lastError_ = Status::InvalidArgument(file_->name() + ": record " + std::to_string(recno) +
                                             " does not exist");
        return false;
    }
    lastError_ = Status::Ok();
    return Position(recno);
}

void Table::GoEof() {
    if (!file_) return;
    SetEof();
    // Unlike Top() on an empty table, bof is cleared here.
    bof_ = false;
}

bool Table::Skip(int64_t n) {
    if (!file_) return false;
    lastError_ = Status::Ok();
    RecordOrder& o = order();
    // Skip(0) only reports whether the cursor is on a record.
    if (n == 0) return OnRecord();
    if (n > 0) {
        // A forward step from eof fails with no error.
        if (eof_) return false;
        uint32_t r = recno_;
        // Steps one record at a time through the order, so a skip of n costs n calls.
        for (int64_t i = 0; i < n; ++i) {
            r = o.Next(r);
            if (r == kNoRecord) {
                SetEof();
                return MoveFailed();
            }
        }
        return Position(r);
    }
    uint32_t r = recno_;
    int64_t steps = -n;
    // From eof the first backward step lands on the last record: with 10 records, Skip(-3) at eof
    // ends on record 8.
    if (eof_) {
        r = o.Last();
        if (r == kNoRecord) {
            // An empty order: bof is set and the cursor stays at eof.
            bof_ = true;
            return MoveFailed();
        }
        --steps;
    }
    for (int64_t i = 0; i < steps; ++i) {
        uint32_t prev = o.Prev(r);
        if (prev == kNoRecord) {
            // Stops on the earliest record reached; bof is set after Position() because Position()
            // clears it. On record 2, Skip(-5) ends on record 1 with Bof().
            Position(r);
            bof_ = true;
            return MoveFailed();
        }
        r = prev;
    }
    return Position(r);
}

Result<bool> Table::Seek(std::string_view key) {
    if (!file_) return Status::InvalidArgument(path_.string() + ": table is closed");
    auto result = order().Seek(key);
    if (!result.ok()) return result.status();
    // No key at or above `key`: the cursor goes to eof and the result is false, not an error.
    if (result->recno == kNoRecord) {
        SetEof();
        bof_ = false;
        return false;
    }
    // A damaged record at the found position is returned as an error.
    if (!Position(result->recno)) return lastError_;
    // False with the cursor on the next higher key when the key is not equal.
    return result->found;
}

void Table::SetOrder(std::unique_ptr<RecordOrder> order) {
    // recno_ is kept, so the cursor stays on the same physical record under the new order.
    order_ = std::move(order);
}

std::string_view Table::RecordBytes() {
    if (!file_) return {};
    // The view points into a buffer that the next load or stored write can replace.
    return std::string_view(Current(), file_->layout().recordLength);
}

bool Table::Deleted() {
    // Off a record blank_ is read, whose flag is a space, so the result is false.
    return file_ && Current()[0] == '*';
}

Status Table::NotOnRecord() const {
    if (!file_) return Status::InvalidArgument(path_.string() + ": table is closed");
    return Status::InvalidArgument(file_->name() + ": no current record");
}

Status Table::StoreRecord(std::string record) {
    // During BeginAppend/BeginUpdate only the staged copy changes; nothing reaches the file.
    if (staged_) {
        *staged_ = std::move(record);
        return Status::Ok();
    }
    Status s = file_->WriteRecord(recno_, record);
    current_ = nullptr;  // reread what was stored
    return s;
}

Status Table::Delete() {
    if (!OnRecord()) return NotOnRecord();
    std::string rec(Current(), file_->layout().recordLength);
    // Already deleted: no write is made, so observers see nothing.
    if (rec[0] == '*') return Status::Ok();
    rec[0] = '*';
    return StoreRecord(std::move(rec));
}

Status Table::Recall() {
    if (!OnRecord()) return NotOnRecord();
    std::string rec(Current(), file_->layout().recordLength);
    if (rec[0] != '*') return Status::Ok();
    rec[0] = ' ';
    return StoreRecord(std::move(rec));
}

Status Table::AppendBlank() {
    if (!file_) return NotOnRecord();
    auto recno = file_->Append(blank_);
    if (!recno.ok()) {
        // An observer may fail after the record was stored; show it then.
        if (RecordCount() > 0 && recno_ != RecordCount()) Position(RecordCount());
        return recno.status();
    }
    Position(*recno);
    return Status::Ok();
}

Status Table::BeginAppend() {
    if (!file_) return NotOnRecord();
    // Checked up front, since nothing is written until FinishAppend() apart from memos.
    if (!file_->writable()) return Status::IoError(file_->name() + ": table is open read-only");
    staged_ = blank_;
    // 0 marks the staged record as an append, not an update.
    updating_ = 0;
    return Status::Ok();
}

Status Table::FinishAppend() {
    // A staged update cannot be finished as an append.
    if (!staged_ || updating_ != 0)
        return Status::InvalidArgument(path_.string() + ": no record is being made");
    std::string record = std::move(*staged_);
    // Cleared before appending, so on failure the staged record is dropped, not kept for another
    // try.
    staged_.reset();
    auto recno = file_->Append(record);
    if (!recno.ok()) return recno.status();
    Position(*recno);
    return Status::Ok();
}

void Table::CancelAppend() {
    staged_.reset();
    // Clearing updating_ also ends a BeginUpdate().
    updating_ = 0;
}

Status Table::BeginUpdate() {
    // Nested begins are refused because a record is already staged.
    if (!OnRecord() || staged_) return NotOnRecord();
    if (!file_->writable()) return Status::IoError(file_->name() + ": table is open read-only");
    staged_ = std::string(Current(), file_->layout().recordLength);
    // Nonzero here, since OnRecord() with no staged record means recno_ is in 1..RecordCount().
    updating_ = recno_;
    return Status::Ok();
}

Status Table::FinishUpdate() {
    if (!staged_ || updating_ == 0)
        return Status::InvalidArgument(path_.string() + ": no record is being changed");
    std::string record = std::move(*staged_);
    staged_.reset();
    // Writes to the record that was copied, saved apart from recno_.
    const uint32_t recno = updating_;
    updating_ = 0;
    Status s = file_->WriteRecord(recno, record);
    current_ = nullptr;  // reread what was stored
    return s;
}

Status Table::Pack() {
    if (!file_) return NotOnRecord();
    Status s = file_->Pack();
    // Top() runs whatever Pack() returned, and its outcome replaces lastError_; the Pack status is
    // what is returned.
    Top();
    return s;
}

Status Table::Zap() {
    if (!file_) return NotOnRecord();
    Status s = file_->Zap();
    Top();
    return s;
}

Status Table::Flush() {
    return file_ ? file_->Flush() : NotOnRecord();
}

const FieldInfo* Table::Resolve(FieldRef field) {
    if (!file_) {
        lastError_ = NotOnRecord();
        return nullptr;
    }
    int number = field.number();
    // A nonzero number wins; otherwise the name is looked up, and an unknown name gives 0, which
    // fails below.
    if (number == 0) number = FieldNumber(field.name());
    if (number < 1 || number > FieldCount()) {
        // The error shows what the caller gave: the number, or else the name.
        std::string shown = field.number() != 0 ? "number " + std::to_string(field.number())
                                                : std::string(field.name());
        lastError_ = Status::InvalidArgument(file_->name() + ": no field " + shown);
        return nullptr;
    }
    // Points into the layout, which stays put while the file is open.
    return &FieldAt(number);
}

std::string_view Table::Raw(FieldRef field) {
    const FieldInfo* f = Resolve(field);
    if (!f) return {};
    // Off a record this reads blank_: spaces, or zeros for binary fields.
    return std::string_view(Current() + f->offset, f->width);
}

std::string_view Table::RawAt(int number) {
    // Sets no lastError(), unlike Raw().
    if (!file_ || number < 1 || number > FieldCount()) return {};
    const FieldInfo& f =
        file_->layout().fields[static_cast<size_t>(visible_[static_cast<size_t>(number - 1)])];
    return std::string_view(Current() + f.offset, f.width);
}

std::string Table::Str(FieldRef field) {
    return std::string(Raw(field));
}

double Table::Number(FieldRef field) {
    const FieldInfo* f = Resolve(field);
    if (!f) return 0;
    const char* p = Current() + f->offset;
    switch (f->type) {
        case FieldType::Integer:
            return static_cast<int32_t>(LoadLe32(p));
        case FieldType::Currency:
            // Y holds the value times 10000: a stored 12345 reads as 1.2345.
            return static_cast<double>(LoadLe64(p)) / 10000.0;
        case FieldType::Double: {
            double d;
            // B is the eight raw bytes of a double in host layout.
            std::memcpy(&d, p, sizeof d);
            return d;
        }
        case FieldType::Numeric:
        case FieldType::Float:
        case FieldType::Character:
            return ParseNumber(std::string_view(p, f->width));
        // D, L, memo and other types read as 0.
        default:
            return 0;
    }
}

int64_t Table::Integer(FieldRef field) {
    double v = Number(field);
    // NaN and infinities give 0.
    if (!std::isfinite(v)) return 0;
    // 9.2e18 is just below 2^63, so values past it saturate and the cast below stays in range;
    // -2.7 becomes -2.
    if (v >= 9.2e18) return std::numeric_limits<int64_t>::max();
    if (v <= -9.2e18) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(v);
}

bool Table::Logical(FieldRef field) {
    const FieldInfo* f = Resolve(field);
    if (!f || f->type != FieldType::Logical) return false;
    // A byte ParseLogical does not accept, such as a blank, reads as false.
    return ParseLogical(Current()[f->offset]).value_or(false);
}

std::optional<Date> Table::DateValue(FieldRef field) {
    const FieldInfo* f = Resolve(field);
    if (!f) return std::nullopt;
    // For a T field only the date part is returned.
    if (f->type == FieldType::DateTime) {
        auto dt = DateTimeValue(field);
        if (!dt) return std::nullopt;
        return dt->date;
    }
    if (f->type != FieldType::Date) return std::nullopt;
    return ParseDate(std::string_view(Current() + f->offset, f->width));
}

std::optional<DateTime> Table::DateTimeValue(FieldRef field) {
    const FieldInfo* f = Resolve(field);
    if (!f || f->type != FieldType::DateTime) return std::nullopt;
    const char* p = Current() + f->offset;
    uint32_t day = LoadLe32(p), ms = LoadLe32(p + 4);
    // Day 0 or eight spaces is an empty value; blank records hold zeros, but spaces are accepted
    // too.
    if (day == 0 || std::string_view(p, 8) == "        ") return std::nullopt;
    // Milliseconds must fall within one day, 0..86399999.
    if (ms >= 86400000u) return std::nullopt;
    Date date = DateFromJulianDay(day);
    if (!IsValidDate(date)) return std::nullopt;
    return DateTime{date, static_cast<int32_t>(ms)};
}

bool Table::IsNull(FieldRef field) {
    const FieldInfo* f = Resolve(field);
    // The file is checked before layout() because Resolve() fails without touching it on a closed
    // table.
    int flagsField = file_ ? file_->layout().nullFlagsField : -1;
    if (!f || f->nullBit < 0 || flagsField < 0) return false;
    const FieldInfo& nf = file_->layout().fields[static_cast<size_t>(flagsField)];
    // The field's bit sits in byte nullBit / 8 of _NullFlags: nullBit 10 is bit 2 of its second
    // byte.
    unsigned byte = static_cast<unsigned char>(Current()[nf.offset + f->nullBit / 8]);
    return (byte >> (f->nullBit % 8)) & 1u;
}

Result<std::string> Table::Memo(FieldRef field) {
    const FieldInfo* f = Resolve(field);
    if (!f) return lastError_;
    if (!f->IsMemo())
        return Status::InvalidArgument(file_->name() + ": field " + f->name + " is not a memo");
    const char* p = Current() + f->offset;
    uint32_t block = 0;
    // Width 4 holds a little-endian block number; other widths hold decimal digits padded with
    // spaces, such as "        17" for block 17.
    if (f->width == 4) {
        block = LoadLe32(p);
    } else {
        std::string_view text(p, f->width);
        size_t start = text.find_first_not_of(' ');
        // An all-blank pointer means no memo.
        if (start == std::string_view::npos) return std::string();
        uint64_t value = 0;
        // Digits end at the first space after the number; any other non-digit is corruption.
        for (size_t i = start; i < text.size() && text[i] != ' '; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return Status::Corruption(file_->name() + ": record " + std::to_string(recno_) +
                                          ": memo pointer of " + f->name + " is not a number");
            value = value * 10 + static_cast<uint64_t>(text[i] - '0');
        }
        if (value > 0xFFFFFFFFu)
            return Status::Corruption(file_->name() + ": memo pointer of " + f->name +
                                      " is too large");
        block = static_cast<uint32_t>(value);
    }
    // Block 0 means no memo, so the memo file is not opened.
    if (block == 0) return std::string();
    auto memo = file_->memo();
    if (!memo.ok()) return memo.status();
    return (*memo)->Read(block);
}

// Copies exactly f.width bytes from `bytes`, so callers pass at least that many.
Status Table::WriteFieldBytes(const FieldInfo& f, std::string_view bytes) {
    if (!OnRecord()) return NotOnRecord();
    // A record being made is filled in place; a stored one is changed in a
    // copy that is then written whole.
    std::string copy;
    // A stored record is copied whole so the write replaces every byte of it.
    if (!staged_) copy.assign(Current(), file_->layout().recordLength);
    std::string& rec = staged_ ? *staged_ : copy;
    std::memcpy(rec.data() + f.offset, bytes.data(), f.width);
    int flagsField = file_->layout().nullFlagsField;
    if (f.nullBit >= 0 && flagsField >= 0) {
        // A value written makes the field non-NULL.
        const FieldInfo& nf = file_->layout().fields[static_cast<size_t>(flagsField)];
        // Clears the field's bit in _NullFlags, at the same byte and bit IsNull() reads.
        rec[nf.offset + static_cast<size_t>(f.nullBit / 8)] &=
            static_cast<char>(~(1u << (f.nullBit % 8)));
    }
    if (staged_) return Status::Ok();
    // Written at recno_ and current_ dropped, so the next read sees the stored bytes.
    return StoreRecord(std::move(copy));
}

Status Table::SetStr(FieldRef field, std::string_view text) {
    const FieldInfo* f = Resolve(field);
    if (!f) return lastError_;
    std::string bytes;
    switch (f->type) {
        case FieldType::Character:
            // C text longer than the width is cut: "ABCDEFG" in a width-5 field is stored as
            // "ABCDE".
            bytes.assign(text.substr(0, f->width));
            bytes.resize(f->width, ' ');
            break;
        case FieldType::Numeric:
        case FieldType::Float: {
            // N and F text is trimmed both sides and right-aligned without checking it is a
            // number: " 12.5 " in width 6 is stored as "  12.5".
            size_t end = text.find_last_not_of(' ');
            std::string_view t =
                end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
            // min() keeps remove_prefix in range when the text is empty or all blank.
            t.remove_prefix(std::min(t.find_first_not_of(' '), t.size()));
            // Too long is an error rather than a cut, since a cut would change the number.
            if (t.size() > f->width)
                return Status::InvalidArgument(file_->name() + ": \"" + std::string(t) +
                                               "\" does not fit field " + f->name);
            bytes.assign(f->width - t.size(), ' ');
            bytes.append(t);
            break;
        }
        case FieldType::Date:
            // Blank text stores eight spaces, an empty date.
            if (text.find_first_not_of(' ') == std::string_view::npos) {
                bytes.assign(8, ' ');
            } else if (!ParseDate(text)) {
                return Status::InvalidArgument(file_->name() + ": \"" + std::string(text) +
                                               "\" is not a date YYYYMMDD for field " + f->name);
            } else {
                bytes.assign(text);
            }
            break;
        case FieldType::Logical:
            // The first character is stored as given; empty text stores a blank.
            bytes.assign(1, text.empty() ? ' ' : text[0]);
            break;
        // I, T, Y, B and memo fields take no text here.
        default:
            return Status::InvalidArgument(file_->name() + ": field " + f->name +
                                           " cannot be written as text");
    }
    return WriteFieldBytes(*f, bytes);
}

Status Table::SetNumber(FieldRef field, double value) {
    const FieldInfo* f = Resolve(field);
    if (!f) return lastError_;
    std::string bytes(f->width, '\0');
    auto tooBig = [&] {
        return Status::InvalidArgument(file_->name() + ": value does not fit field " + f->name);
    };
    switch (f->type) {
        case FieldType::Numeric:
        case FieldType::Float: {
            // FormatNumber lays the value out to the field's width and decimals; its error message
            // is passed on.
            auto text = FormatNumber(value, static_cast<int>(f->width), f->decimals);
            if (!text.ok())
                return Status::InvalidArgument(file_->name() + ": field " + f->name + ": " +
                                               text.status().message());
            bytes = *text;
            break;
        }
        case FieldType::Integer: {
            // The range check comes before rounding, so 2147483647.4 is stored as 2147483647 while
            // 2147483647.6 is refused.
            if (!std::isfinite(value) || value < -2147483648.0 || value > 2147483647.0)
                return tooBig();
            StoreLe32(bytes.data(),
                      static_cast<uint32_t>(static_cast<int32_t>(std::llround(value))));
            break;
        }
        case FieldType::Currency: {
            // Rounded to four places: 1.23456 is stored as 12346.
            double scaled = std::round(value * 10000.0);
            // The same 9.2e18 limit Integer() uses keeps the cast to int64 in range.
            if (!std::isfinite(scaled) || std::fabs(scaled) >= 9.2e18) return tooBig();
            StoreLe64(bytes.data(), static_cast<int64_t>(scaled));
            break;
        }
        case FieldType::Double:
            // Stored in host layout, as Number() reads it.
            std::memcpy(bytes.data(), &value, sizeof value);
            break;
        default:
            return Status::InvalidArgument(file_->name() + ": field " + f->name +
                                           " is not numeric");
    }
    return WriteFieldBytes(*f, bytes);
}

Status Table::SetLogical(FieldRef field, bool value) {
    const FieldInfo* f = Resolve(field);
    if (!f) return lastError_;
    if (f->type != FieldType::Logical)
        return Status::InvalidArgument(file_->name() + ": field " + f->name + " is not logical");
    // A one-byte "T" or "F".
    return WriteFieldBytes(*f, value ? "T" : "F");
}

Status Table::SetDate(FieldRef field, std::optional<Date> date) {
    const FieldInfo* f = Resolve(field);
    if (!f) return lastError_;
    // A date is checked before dispatch, so T fields get the same check.
    if (date && !IsValidDate(*date))
        return Status::InvalidArgument(file_->name() + ": field " + f->name + ": invalid date");
    if (f->type == FieldType::DateTime)
        return SetDateTime(field,
                           date ? std::optional<DateTime>(DateTime{*date, 0}) : std::nullopt);
    if (f->type != FieldType::Date)
        return Status::InvalidArgument(file_->name() + ": field " + f->name + " is not a date");
    // nullopt stores eight spaces, an empty D.
    return WriteFieldBytes(*f, date ? FormatDate(*date) : std::string(8, ' '));
}

Status Table::SetDateTime(FieldRef field, std::optional<DateTime> value) {
    const FieldInfo* f = Resolve(field);
    if (!f) return lastError_;
    if (f->type != FieldType::DateTime)
        return Status::InvalidArgument(file_->name() + ": field " + f->name + " is not a datetime");
    // Zeros stand for an empty value; they read back as nullopt because the day is 0.
    char bytes[8] = {};
    if (value) {
        if (!IsValidDate(value->date) || value->milliseconds < 0 || value->milliseconds >= 86400000)
            return Status::InvalidArgument(file_->name() + ": field " + f->name +
                                           ": invalid datetime");
        StoreLe32(bytes, static_cast<uint32_t>(JulianDay(value->date)));
        StoreLe32(bytes + 4, static_cast<uint32_t>(value->milliseconds));
    }
    return WriteFieldBytes(*f, std::string_view(bytes, 8));
}

Status Table::SetMemo(FieldRef field, std::string_view text) {
    const FieldInfo* f = Resolve(field);
    if (!f) return lastError_;
    if (!f->IsMemo())
        return Status::InvalidArgument(file_->name() + ": field " + f->name + " is not a memo");
    // Checked before the memo file is opened for writing.
    if (!OnRecord()) return NotOnRecord();
    auto memo = file_->memoForWrite();
    if (!memo.ok()) return memo.status();
    const char* p = Current() + f->offset;
    uint32_t old = 0;
    if (f->width == 4) {
        old = LoadLe32(p);
    } else {
        // The old pointer is read leniently here: anything not in 1..4294967295 counts as no old
        // block.
        double v = ParseNumber(std::string_view(p, f->width));
        old = (v > 0 && v < 4294967296.0) ? static_cast<uint32_t>(v) : 0;
    }
    // The memo text is stored now, before the record; during BeginAppend it is written before
    // FinishAppend().
    auto block = (*memo)->Write(old, text);
    if (!block.ok()) return block.status();
    std::string bytes(f->width, ' ');
    if (f->width == 4) {
        StoreLe32(bytes.data(), *block);
    } else if (*block != 0) {
        std::string digits = std::to_string(*block);
        // The block number is right-aligned in blanks: block 17 in a width-10 field gives "
        // 17"; block 0 leaves the field blank.
        bytes.replace(bytes.size() - digits.size(), digits.size(), digits);
    }
    return WriteFieldBytes(*f, bytes);
}

}  // namespace vux::xbase
