#include "xbase/dbf_file.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>

#include "platform/clock.h"
#include "xbase/dbf_paths.h"

namespace vux::xbase {
namespace fs = std::filesystem;
namespace {

using RegistryKey = std::pair<uint64_t, uint64_t>;
using io::CurrentFileSystem;

std::map<RegistryKey, std::weak_ptr<DbfFile>>& Registry() {
    static std::map<RegistryKey, std::weak_ptr<DbfFile>> registry;
    return registry;
}

bool KeyOf(const fs::path& p, RegistryKey& key) {
    auto id = CurrentFileSystem().Identity(p);
    if (!id) return false;
    key = {id->device, id->inode};
    return true;
}

constexpr size_t kPackChunk = 1u << 16;
// How long an open waits for another program's lock (docs/formats/locking.md).
constexpr int kWriterWaitMs = 1000;
constexpr int kReaderWaitMs = 3000;

}  // namespace

DbfFile::~DbfFile() {
    (void)Flush();  // Table::Close flushed and reported; this is for dropped handles
    std::vector<TableObserver*> observers = std::move(observers_);
    observers_.clear();
    for (TableObserver* o : observers) o->OnClose();
    if (mapped_) file_->Unmap(mapped_, mappedLength_);
    auto& reg = Registry();
    auto it = reg.find({registryKey_[0], registryKey_[1]});
    if (it != reg.end() && it->second.expired()) reg.erase(it);
}

Status DbfFile::PRead(char* data, size_t size, uint64_t offset) const {
    return file_->Read(offset, data, size);
}

Status DbfFile::PWrite(const char* data, size_t size, uint64_t offset) {
    if (!writable_) return Status::IoError(name_ + ": table is open read-only");
    Status s = file_->Write(offset, data, size);
    if (!s.ok()) return s;
    dirty_ = true;
    return Status::Ok();
}

Result<std::shared_ptr<DbfFile>> DbfFile::Open(const fs::path& tableFile, bool writable) {
    // Another program's pack may put a new file in place while this one waits
    // for the lock on the old: then the new file is opened (a few tries).
    for (int tries = 1;; ++tries) {
        RegistryKey key;
        if (!KeyOf(tableFile, key)) return Status::NotFound(tableFile.string() + ": no such table");
        auto& reg = Registry();
        if (auto it = reg.find(key); it != reg.end()) {
            if (auto shared = it->second.lock()) {
                if (writable && !shared->writable_) {
                    Status s = shared->MakeWritable();
                    if (!s.ok()) return s;
                }
                return shared;
            }
        }
        std::shared_ptr<DbfFile> file(new DbfFile);
        file->path_ = tableFile;
        file->name_ = tableFile.string();
        file->registryKey_[0] = key.first;
        file->registryKey_[1] = key.second;
        bool replaced = false;
        Status s = file->Load(writable, &replaced);
        if (replaced && tries < 3) continue;
        if (!s.ok()) return s;
        reg[key] = file;
        return file;
    }
}

Status DbfFile::Load(bool writable, bool* replaced) {
    auto opened =
        CurrentFileSystem().Open(path_, writable ? io::OpenMode::ReadWrite : io::OpenMode::Read);
    if (!opened.ok()) return opened.status();
    file_ = std::move(*opened);
    writable_ = writable;
    // docs/formats/locking.md: one writer, or readers; never both.
    Status locked = file_->Lock(writable ? io::LockMode::Exclusive : io::LockMode::Shared,
                                writable ? kWriterWaitMs : kReaderWaitMs);
    if (!locked.ok()) return locked;
    // The lock is on the file that was opened; a pack that ended while this
    // waited has put another file under the name.
    RegistryKey now;
    if (!KeyOf(path_, now) || now != RegistryKey{registryKey_[0], registryKey_[1]}) {
        *replaced = true;
        return Status::Busy(name_ + ": the table was replaced while it was opened");
    }
    // A pack cut off before its rename left its working file; only a writer
    // of the table makes one.
    if (writable && CurrentFileSystem().IsFile(PackWorkFile()))
        (void)CurrentFileSystem().Remove(PackWorkFile());  // in the way of no one
    auto fileSize = file_->Size();
    if (!fileSize.ok()) return fileSize.status();
    uint64_t size = *fileSize;

    char prefix[kDbfFixedHeaderSize] = {};
    if (size < kDbfFixedHeaderSize)
        return Status::Corruption(name_ + ": file too short for a table header");
    Status s = PRead(prefix, sizeof prefix, 0);
    if (!s.ok()) return s;
    auto layout = ParseDbfPrefix(std::string_view(prefix, sizeof prefix), size, name_);
    if (!layout.ok()) return layout.status();
    layout_ = std::move(*layout);
    std::string header(layout_.headerLength, '\0');
    s = PRead(header.data(), header.size(), 0);
    if (!s.ok()) return s;
    s = ParseDbfFields(header, layout_, name_);
    if (!s.ok()) return s;

    // Whole records in the file; a torn append or a stale header count is
    // repaired by trusting the record area.
    uint64_t whole = (size - layout_.headerLength) / layout_.recordLength;
    whole = std::min<uint64_t>(whole, 0xFFFFFFFFu);
    uint32_t stated = layout_.recordCount;
    if (stated > whole) {
        layout_.recordCount = static_cast<uint32_t>(whole);
    } else if (stated < whole) {
        char flag = 0;
        s = PRead(&flag, 1, RecordOffset(stated + 1));
        if (!s.ok()) return s;
        if (flag == ' ' || flag == '*') layout_.recordCount = static_cast<uint32_t>(whole);
    }
    if (layout_.recordCount > 0) {
        // A header length that is off shifts every record: the first flag shows it.
        char flag = 0;
        s = PRead(&flag, 1, RecordOffset(1));
        if (!s.ok()) return s;
        if (flag != ' ' && flag != '*')
            return Status::Corruption(name_ + ": the first record does not start where the "
                                              "header says (header length " +
                                      std::to_string(layout_.headerLength) + " damaged?)");
    }
    if (layout_.recordCount != stated) {
        recovered_ = name_ + ": the header counts " + std::to_string(stated) +
                     " records but the file holds " + std::to_string(layout_.recordCount) +
                     " whole records; kept " + std::to_string(layout_.recordCount);
        dirty_ = writable_;  // the corrected count is stored on close
    }

    Remap(size);

    if (layout_.memoStyle != MemoStyle::None) {
        // A database container (.DBC) keeps its memos in .DCT.
        const char* ext = layout_.memoKind == MemoKind::Dbt                ? ".dbt"
                          : NamesEqual(path_.extension().string(), ".dbc") ? ".dct"
                                                                           : ".fpt";
        auto memoPath = FindCompanion(path_, ext);
        if (!memoPath) {
            memoStatus_ = Status::NotFound(name_ + ": the memo file is missing");
        } else {
            auto memo = MemoFile::Open(*memoPath, layout_.memoKind, writable_);
            if (memo.ok())
                memo_ = std::move(*memo);
            else
                memoStatus_ = memo.status();
        }
    }
    return Status::Ok();
}

void DbfFile::Remap(uint64_t minimumLength) {
    if (mapped_) file_->Unmap(mapped_, mappedLength_);
    mapped_ = nullptr;
    mappedLength_ = 0;
    ++generation_;  // handles drop pointers into the old mapping
    plainPasses_.clear();
    if (minimumLength == 0) return;
    uint64_t length = std::max<uint64_t>(minimumLength * 2, uint64_t(1) << 24);
    mapped_ = file_->Map(length);
    if (mapped_) mappedLength_ = length;  // else reads use ReadRecords
}

Status DbfFile::MakeWritable() {
    if (writable_) return Status::Ok();
    auto opened = CurrentFileSystem().Open(path_, io::OpenMode::ReadWrite);
    if (!opened.ok()) return opened.status();
    // The reader's lock is given up for the writer's; kept when that fails.
    file_->Unlock();
    Status locked = (*opened)->Lock(io::LockMode::Exclusive, kWriterWaitMs);
    if (!locked.ok()) {
        (void)file_->Lock(io::LockMode::Shared, kReaderWaitMs);  // the error is `locked`
        return locked;
    }
    if (mapped_) file_->Unmap(mapped_, mappedLength_);
    mapped_ = nullptr;
    file_ = std::move(*opened);
    writable_ = true;
    Remap(RecordOffset(layout_.recordCount + 1) + 1);
    if (memo_) return memo_->ReopenWritable();
    return Status::Ok();
}

Result<std::shared_ptr<DbfFile>> DbfFile::Create(const fs::path& tableFile, DbfLayout layout) {
    RegistryKey key;
    if (KeyOf(tableFile, key)) {
        auto& reg = Registry();
        if (auto it = reg.find(key); it != reg.end() && !it->second.expired())
            return Status::InvalidArgument(tableFile.string() + ": the table is open");
    }
    // A table in use elsewhere is not emptied under its writer or readers.
    io::FileSystem& fsys = CurrentFileSystem();
    std::unique_ptr<io::File> existing;
    if (fsys.IsFile(tableFile)) {
        auto opened = fsys.Open(tableFile, io::OpenMode::ReadWrite);
        if (!opened.ok()) return opened.status();
        existing = std::move(*opened);
        Status locked = existing->Lock(io::LockMode::Exclusive, kWriterWaitMs);
        if (!locked.ok()) return locked;
    }
    // Stale companions would describe another table.
    for (const char* ext : {".fpt", ".dbt", ".cdx"}) {
        if (auto old = FindCompanion(tableFile, ext)) {
            Status s = CurrentFileSystem().Remove(*old);
            if (!s.ok()) return s;
        }
    }
    LocalTime now = CurrentClock().Now();
    layout.recordCount = 0;
    std::string bytes = BuildDbfHeader(layout);
    StoreHeaderCountAndDate(bytes.data(), 0, now.year, now.month, now.day);
    bytes.push_back(0x1A);
    {
        auto created = fsys.Open(tableFile, io::OpenMode::Create);
        if (!created.ok()) return created.status();
        Status s = (*created)->Write(0, bytes.data(), bytes.size());
        if (s.ok()) s = (*created)->Sync();
        if (!s.ok()) return s;
    }
    if (layout.memoKind != MemoKind::None) {
        fs::path memoPath = tableFile;
        memoPath.replace_extension(".fpt");
        auto memo = MemoFile::Create(memoPath);
        if (!memo.ok()) return memo.status();
    }
    existing.reset();  // the open below takes the writer's lock itself
    return Open(tableFile, true);
}

Status DbfFile::ReadRecords(uint32_t first, uint32_t count, char* out) const {
    if (first < 1 || count == 0 || first - 1 + static_cast<uint64_t>(count) > layout_.recordCount)
        return Status::InvalidArgument(name_ + ": record " + std::to_string(first) +
                                       " is outside the table");
    const size_t rl = layout_.recordLength;
    uint32_t inFile = count;
    if (!pending_.empty() && uint64_t(first) + count > pendingFirst_) {
        uint32_t from = std::max(first, pendingFirst_);  // first record held in memory
        inFile = from - first;
        std::memcpy(out + inFile * rl, pending_.data() + (from - pendingFirst_) * rl,
                    (count - inFile) * rl);
    }
    if (inFile == 0) return Status::Ok();
    return PRead(out, inFile * rl, RecordOffset(first));
}

DbfFile::Derived* DbfFile::derived(const std::string& name) const {
    auto it = derived_.find(name);
    return it == derived_.end() ? nullptr : it->second.get();
}

void DbfFile::setDerived(const std::string& name, std::unique_ptr<Derived> data) {
    derived_[name] = std::move(data);
}

Result<const char*> DbfFile::ScanRecords(uint32_t first, uint32_t& count,
                                         std::vector<char>& buffer) {
    const uint32_t rl = layout_.recordLength;
    const uint64_t at = RecordOffset(first);
    const size_t region = static_cast<size_t>(at >> kScanRegionBits);
    const bool inPending = !pending_.empty() && first >= pendingFirst_;
    if (inPending || (region < plainPasses_.size() && plainPasses_[region] >= 2)) {
        if (const char* run = MappedRun(first, count)) return run;
    }
    // Plain reads in blocks that stay in the processor's cache while they
    // are tested; the last block of a region takes its rest and the record
    // that crosses into the next one, so the next pass starts there.
    constexpr uint64_t kBlock = uint64_t(1) << 18;
    const uint64_t regionEnd = (uint64_t(region) + 1) << kScanRegionBits;
    uint64_t bytes = regionEnd > at ? regionEnd - at : rl;
    if (bytes > kBlock + kBlock / 2) bytes = kBlock;
    count = std::min<uint32_t>(count,
                               std::max<uint32_t>(1, static_cast<uint32_t>((bytes + rl - 1) / rl)));
    // Never shrunk: growing it again would clear it again.
    if (buffer.size() < static_cast<size_t>(count) * rl)
        buffer.resize(static_cast<size_t>(count) * rl);
    Status s = ReadRecords(first, count, buffer.data());
    if (!s.ok()) return s;
    // A pass is counted where it enters the region.
    const uint64_t regionStart = uint64_t(region) << kScanRegionBits;
    if (mapped_ && at < regionStart + rl) {
        if (plainPasses_.size() <= region) plainPasses_.resize(region + 1, 0);
        if (plainPasses_[region] < 2) ++plainPasses_[region];
    }
    return buffer.data();
}

Status DbfFile::ReserveForAppends(uint64_t from) {
    uint64_t length = kAppendBuffer + layout_.recordLength + 1;
    if (from + length <= reservedEnd_) return Status::Ok();
    Status r = file_->Reserve(from, length);
    if (r.ok()) {
        reservedEnd_ = from + length;
        return Status::Ok();
    }
    if (r.code() != Status::Code::NotSupported)
        return Status::IoError(name_ + ": cannot add a record: " + r.message());
    gatherAppends_ = false;  // no reservation here: records are written one by one
    return Status::Ok();
}

Status DbfFile::WritePending() {
    if (pending_.empty()) return Status::Ok();
    pending_.push_back(0x1A);
    Status s = PWrite(pending_.data(), pending_.size(), RecordOffset(pendingFirst_));
    pending_.pop_back();
    if (!s.ok()) return s;  // kept for another try; reads still find the records
    pending_.clear();
    ++generation_;  // handles drop pointers into the buffer
    return Status::Ok();
}

Status DbfFile::WriteRecord(uint32_t recno, std::string_view bytes) {
    if (recno < 1 || recno > layout_.recordCount)
        return Status::InvalidArgument(name_ + ": record " + std::to_string(recno) +
                                       " is outside the table");
    if (bytes.size() != layout_.recordLength)
        return Status::InvalidArgument(name_ + ": record of wrong length");
    if (!writable_) return Status::IoError(name_ + ": table is open read-only");
    Status s = WritePending();
    if (!s.ok()) return s;
    std::string old(layout_.recordLength, '\0');
    s = PRead(old.data(), old.size(), RecordOffset(recno));
    if (!s.ok()) return s;
    RecordChange change{recno, old, bytes};
    for (TableObserver* o : observers_) {
        s = o->BeforeRecordChange(change);
        if (!s.ok()) return s;
    }
    s = PWrite(bytes.data(), bytes.size(), RecordOffset(recno));
    ++generation_;
    if (!s.ok()) return s;
    Status after;
    for (TableObserver* o : observers_) {
        Status r = o->AfterRecordChange(change);
        if (after.ok() && !r.ok()) after = r;
    }
    return after;
}

Result<uint32_t> DbfFile::Append(std::string_view bytes) {
    if (bytes.size() != layout_.recordLength)
        return Status::InvalidArgument(name_ + ": record of wrong length");
    if (!writable_) return Status::IoError(name_ + ": table is open read-only");
    if (layout_.recordCount == 0xFFFFFFFFu) return Status::IoError(name_ + ": table is full");
    uint32_t recno = layout_.recordCount + 1;
    // Whatever can fail happens before the observers see the record.
    if (gatherAppends_) {
        if (pending_.size() + bytes.size() > kAppendBuffer) {
            Status s = WritePending();
            if (!s.ok()) return s;
        }
        if (pending_.empty()) {
            Status s = ReserveForAppends(RecordOffset(recno));
            if (!s.ok()) return s;
        }
    }
    RecordChange change{recno, std::string_view(), bytes};
    for (TableObserver* o : observers_) {
        Status s = o->BeforeRecordChange(change);
        if (!s.ok()) return s;
    }
    // The header's count follows on Flush() or close: handles in this process
    // share the count, and an open after a crash counts the whole records the
    // file holds (each write ends with the end-of-file mark).
    if (gatherAppends_) {
        if (pending_.empty()) pendingFirst_ = recno;
        pending_.append(bytes);
        dirty_ = true;
        ++generation_;
    } else {
        appendBuffer_.assign(bytes);
        appendBuffer_.push_back(0x1A);
        Status s = PWrite(appendBuffer_.data(), appendBuffer_.size(), RecordOffset(recno));
        ++generation_;
        if (!s.ok()) return s;
    }
    layout_.recordCount = recno;
    if (mapped_ && RecordOffset(recno + 1) > mappedLength_) Remap(RecordOffset(recno + 1));
    Status after;
    for (TableObserver* o : observers_) {
        Status r = o->AfterRecordChange(change);
        if (after.ok() && !r.ok()) after = r;
    }
    if (!after.ok()) {
        // Still only in memory: taken back, so a failed append stores nothing.
        if (gatherAppends_ && !pending_.empty() && recno == layout_.recordCount) {
            pending_.resize(pending_.size() - bytes.size());
            layout_.recordCount = recno - 1;
            ++generation_;
        }
        return after;
    }
    return recno;
}

Status DbfFile::StoreCountAndDate() {
    LocalTime now = CurrentClock().Now();
    char h[8];
    h[0] = static_cast<char>(layout_.version);
    StoreHeaderCountAndDate(h, layout_.recordCount, now.year, now.month, now.day);
    layout_.updateYear = static_cast<uint8_t>(h[1]);
    layout_.updateMonth = static_cast<uint8_t>(h[2]);
    layout_.updateDay = static_cast<uint8_t>(h[3]);
    return PWrite(h + 1, 7, 1);
}

Status DbfFile::BeforeRewrite() {
    for (TableObserver* o : observers_) {
        Status s = o->BeforeRewrite();
        if (!s.ok()) return s;
    }
    return Status::Ok();
}

void DbfFile::RewriteFailed() {
    for (TableObserver* o : observers_) o->RewriteFailed();
}

Status DbfFile::Pack() {
    if (!writable_) return Status::IoError(name_ + ": table is open read-only");
    // Stored first (the memos the packed records point at too), so that the
    // table is whole on disk whichever of the two files a crash leaves.
    Status s = StoreTable();
    if (s.ok()) s = BeforeRewrite();
    if (!s.ok()) return s;
    // The kept records go to a new file beside the table, which then takes
    // its place in one rename: a failure or a crash before the rename leaves
    // the table as it was, one after it the packed table whole (the index was
    // marked "not stored" above, so it is never trusted beside the other).
    const fs::path work = PackWorkFile();
    io::FileSystem& fsys = CurrentFileSystem();
    auto packed = WritePacked(work);
    if (!packed.ok()) {
        (void)fsys.Remove(work);  // the failure is what matters
        return packed.status();
    }
    s = fsys.Rename(work, path_);
    if (!s.ok()) {
        (void)fsys.Remove(work);
        return s;
    }
    TakePacked(std::move(*packed));
    s = fsys.SyncFolder(path_.parent_path());
    if (!s.ok()) {
        // The old table may come back: the index keeps its mark.
        RewriteFailed();
        return s;
    }
    for (TableObserver* o : observers_) {
        Status r = o->AfterPack();
        if (s.ok() && !r.ok()) s = r;
    }
    return s;
}

Result<DbfFile::PackedFile> DbfFile::WritePacked(const fs::path& work) {
    auto created = CurrentFileSystem().Open(work, io::OpenMode::Create);
    if (!created.ok()) return created.status();
    PackedFile packed;
    packed.file = std::move(*created);
    io::File& out = *packed.file;
    // Locked before it gets the table's name, and for as long as it is the table.
    Status s = out.Lock(io::LockMode::Exclusive, 0);
    if (!s.ok()) return s;
    packed.header.assign(layout_.headerLength, '\0');
    s = PRead(packed.header.data(), packed.header.size(), 0);
    if (!s.ok()) return s;
    const uint32_t rl = layout_.recordLength;
    const uint32_t perChunk = std::max<uint32_t>(1, static_cast<uint32_t>(kPackChunk / rl));
    std::vector<char> in(static_cast<size_t>(perChunk) * rl);
    std::vector<char> kept;
    kept.reserve(in.size());
    uint64_t at = layout_.headerLength;
    for (uint32_t first = 1; first <= layout_.recordCount; first += perChunk) {
        uint32_t n = std::min(perChunk, layout_.recordCount - first + 1);
        s = ReadRecords(first, n, in.data());
        if (!s.ok()) return s;
        kept.clear();
        for (uint32_t i = 0; i < n; ++i) {
            const char* rec = in.data() + static_cast<size_t>(i) * rl;
            if (rec[0] != '*') kept.insert(kept.end(), rec, rec + rl);
        }
        if (kept.empty()) continue;
        s = out.Write(at, kept.data(), kept.size());
        if (!s.ok()) return s;
        at += kept.size();
        packed.count += static_cast<uint32_t>(kept.size() / rl);
    }
    const char eof = 0x1A;
    s = out.Write(at, &eof, 1);
    if (!s.ok()) return s;
    LocalTime now = CurrentClock().Now();
    StoreHeaderCountAndDate(packed.header.data(), packed.count, now.year, now.month, now.day);
    s = out.Write(0, packed.header.data(), packed.header.size());
    if (s.ok()) s = out.Sync();
    if (!s.ok()) return s;
    return packed;
}

void DbfFile::TakePacked(PackedFile packed) {
    ++generation_;
    if (mapped_) file_->Unmap(mapped_, mappedLength_);
    mapped_ = nullptr;
    mappedLength_ = 0;
    // Reads and writes go through a handle opened by the table's own name
    // (its errors name the table); the packed file's handle keeps the lock.
    // Dropping the old handle lets go of the old file and its lock.
    auto named = CurrentFileSystem().Open(path_, io::OpenMode::ReadWrite);
    if (named.ok()) {
        file_ = std::move(*named);
        lockHolder_ = std::move(packed.file);
    } else {
        file_ = std::move(packed.file);
        lockHolder_.reset();
    }
    // Handles opened by name from now on find this object again.
    RegistryKey now;
    if (KeyOf(path_, now)) {
        auto& reg = Registry();
        auto it = reg.find({registryKey_[0], registryKey_[1]});
        if (it != reg.end()) {
            std::weak_ptr<DbfFile> self = it->second;
            reg.erase(it);
            reg[now] = self;
        }
        registryKey_[0] = now.first;
        registryKey_[1] = now.second;
    }
    layout_.recordCount = packed.count;
    layout_.updateYear = static_cast<uint8_t>(packed.header[1]);
    layout_.updateMonth = static_cast<uint8_t>(packed.header[2]);
    layout_.updateDay = static_cast<uint8_t>(packed.header[3]);
    reservedEnd_ = 0;
    Remap(RecordOffset(packed.count + 1) + 1);
}

Status DbfFile::Zap() {
    if (!writable_) return Status::IoError(name_ + ": table is open read-only");
    Status before = WritePending();
    if (before.ok()) before = BeforeRewrite();
    if (!before.ok()) return before;
    reservedEnd_ = 0;
    ++generation_;
    // One truncation empties the table (an open counts the whole records the
    // file holds); the header and the memo file follow.
    uint64_t end = layout_.headerLength;
    Status s = file_->Truncate(end);
    if (!s.ok()) return s;
    layout_.recordCount = 0;
    char eof = 0x1A;
    s = PWrite(&eof, 1, end);
    if (s.ok()) s = StoreCountAndDate();
    if (s.ok() && memo_) s = memo_->Zap();
    if (!s.ok()) {
        RewriteFailed();
        return s;
    }
    for (TableObserver* o : observers_) {
        Status r = o->AfterZap();
        if (s.ok() && !r.ok()) s = r;
    }
    return s;
}

Status DbfFile::SetHeaderFlags(uint8_t bits) {
    char flags = 0;
    Status s = PRead(&flags, 1, 28);
    if (!s.ok()) return s;
    if ((static_cast<uint8_t>(flags) & bits) == bits) return Status::Ok();
    flags = static_cast<char>(static_cast<uint8_t>(flags) | bits);
    s = PWrite(&flags, 1, 28);
    if (s.ok()) layout_.tableFlags = static_cast<uint8_t>(flags);
    return s;
}

Status DbfFile::StoreTable() {
    if (!writable_ || !dirty_) return Status::Ok();
    Status s = WritePending();
    if (!s.ok()) return s;
    if (reservedEnd_ > RecordOffset(layout_.recordCount + 1) + 1) {
        // Give back the room reserved past the end of the file.
        s = file_->Truncate(RecordOffset(layout_.recordCount + 1) + 1);
        if (!s.ok()) return s;
        reservedEnd_ = 0;
    }
    s = StoreCountAndDate();
    if (!s.ok()) return s;
    s = file_->Sync();
    if (!s.ok()) return s;
    if (memo_) {
        s = memo_->Sync();
        if (!s.ok()) return s;
    }
    dirty_ = false;
    return Status::Ok();
}

Status DbfFile::Flush() {
    if (!writable_) return Status::Ok();
    Status s = StoreTable();
    if (!s.ok()) return s;
    // The index follows the table it describes: stored after it.
    for (TableObserver* o : observers_) {
        s = o->OnFlush();
        if (!s.ok()) return s;
    }
    return Status::Ok();
}

Result<MemoFile*> DbfFile::memo() const {
    if (memo_) return memo_.get();
    if (!memoStatus_.ok()) return memoStatus_;
    return Status::NotFound(name_ + ": the table has no memo fields");
}

Result<MemoFile*> DbfFile::memoForWrite() {
    if (!writable_) return Status::IoError(name_ + ": table is open read-only");
    return memo();
}

void DbfFile::AddObserver(TableObserver* observer) {
    if (std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
        observers_.push_back(observer);
}

void DbfFile::RemoveObserver(TableObserver* observer) {
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

}  // namespace vux::xbase
