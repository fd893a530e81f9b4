// xbase internal: only the engine and its tests include this header (docs/xbase.md).
// The open table file shared by every handle of one table in the process.
//
// Handles (Table) open the same file through a process-wide registry keyed
// by device and inode, so they share one header, one record count, one memo
// file and one list of observers. Every change bumps generation(), which
// tells handles that their read buffers are stale: a stored write is seen by
// every handle. Changed records go straight to the file. Appended records
// are gathered (up to kAppendBuffer bytes, disk space for them reserved
// first, so a full disk fails the append itself) and written together by
// the next change, Flush() or close; reads serve them from memory until
// then. The header's record count and date are stored by Flush() (and so on
// close), not by every append.
// Not thread-safe: the program is single-threaded.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "platform/status.h"
#include "xbase/dbf_header.h"
#include "xbase/memo_file.h"
#include "xbase/table_observer.h"

namespace vux::xbase {

class DbfFile {
  public:
    ~DbfFile();
    DbfFile(const DbfFile&) = delete;
    DbfFile& operator=(const DbfFile&) = delete;

    // The shared object for the table file `tableFile`, opened on first use.
    // A read-only open of a file already open writable shares it; a writable
    // open of a read-only one reopens it for writing.
    static Result<std::shared_ptr<DbfFile>> Open(const std::filesystem::path& tableFile,
                                                 bool writable);
    // Writes a new empty table (and its memo file) and opens it. Refused
    // while the table is open in this process.
    static Result<std::shared_ptr<DbfFile>> Create(const std::filesystem::path& tableFile,
                                                   DbfLayout layout);

    const std::filesystem::path& path() const { return path_; }
    const std::string& name() const { return name_; }  // for messages
    const DbfLayout& layout() const { return layout_; }
    uint32_t recordCount() const { return layout_.recordCount; }
    uint64_t generation() const { return generation_; }
    bool writable() const { return writable_; }
    // Non-empty when opening found the header count disagreeing with the file
    // size and kept the whole records instead.
    const std::string& recovered() const { return recovered_; }

    // Copies records first..first+count-1 (1-based, all within the count).
    Status ReadRecords(uint32_t first, uint32_t count, char* out) const;
    // The stored bytes of record `recno` in the file's memory mapping, or
    // nullptr (not mapped: use ReadRecords). Valid while generation() stays.
    const char* MappedRecord(uint32_t recno) const {
        if (recno < 1 || recno > layout_.recordCount) return nullptr;
        if (!pending_.empty() && recno >= pendingFirst_)
            return pending_.data() + size_t(recno - pendingFirst_) * layout_.recordLength;
        uint64_t end = RecordOffset(recno) + layout_.recordLength;
        return end <= mappedLength_ ? mapped_ + RecordOffset(recno) : nullptr;
    }
    // Records from `first` on that lie one after another in memory (the
    // mapping, or the gathered appends): sets `count` to how many (at most
    // `count` as given) and gives the first one's bytes; nullptr when
    // `first` is not mapped. Valid while generation() stays.
    const char* MappedRun(uint32_t first, uint32_t& count) const {
        const char* p = MappedRecord(first);
        if (!p) return nullptr;
        const uint32_t rl = layout_.recordLength;
        uint64_t left = layout_.recordCount - first + 1;
        if (!pending_.empty() && first < pendingFirst_) left = pendingFirst_ - first;
        if (pending_.empty() || first < pendingFirst_)
            left = std::min<uint64_t>(left, (mappedLength_ - RecordOffset(first)) / rl);
        count = static_cast<uint32_t>(std::min<uint64_t>(count, left));
        return p;
    }
    // Records from `first` on for a pass in record order: `count` of them
    // (at most as given, at least 1) contiguous in memory, valid while
    // generation() stays and `buffer` is untouched. A part of the file the
    // mapping has served to earlier passes is read through it; a part seen
    // for the first time is read into `buffer` by plain reads, which cost
    // far less than mapping its pages for one pass. Parts read twice that
    // way are mapped from then on: repeated passes read the mapping.
    Result<const char*> ScanRecords(uint32_t first, uint32_t& count, std::vector<char>& buffer);
    // Replaces a stored record; observers see the stored and the new bytes.
    Status WriteRecord(uint32_t recno, std::string_view bytes);
    // Adds a record at the end; gives its record number.
    Result<uint32_t> Append(std::string_view bytes);
    // Removes the records marked deleted; memo references move with them.
    // The packed table is written beside the old one and renamed over it,
    // so that a crash leaves one or the other whole.
    Status Pack();
    // Removes every record and every memo (the table in one truncation).
    Status Zap();
    // Sets bits of the header's flag byte (offset 28), e.g. "has a production index".
    Status SetHeaderFlags(uint8_t bits);
    // Writes the gathered appends and the header (count, last-update date)
    // when anything changed and syncs the table and memo files; then the
    // observers store what they keep (OnFlush).
    Status Flush();
    // The table and memo part of Flush() alone.
    Status StoreTable();

    // The memo file; an error when the table has memo fields but the file is missing.
    Result<MemoFile*> memo() const;
    Result<MemoFile*> memoForWrite();

    void AddObserver(TableObserver* observer);
    void RemoveObserver(TableObserver* observer);

    // Data the query layer derives from the records (an in-memory order of a
    // field without a tag), kept while the file is open, under a name of its
    // owner's choosing. The owner compares generation() before trusting it.
    struct Derived {
        virtual ~Derived() = default;
    };
    Derived* derived(const std::string& name) const;
    void setDerived(const std::string& name, std::unique_ptr<Derived> data);

  private:
    DbfFile() = default;
    Status PWrite(const char* data, size_t size, uint64_t offset);
    Status PRead(char* data, size_t size, uint64_t offset) const;
    // `*replaced` when another file took the name while this waited for the lock.
    Status Load(bool writable, bool* replaced);
    Status StoreCountAndDate();
    Status BeforeRewrite();
    // A pack or zap failed after the table changed: observers stop trusting
    // what they keep beside it.
    void RewriteFailed();
    struct PackedFile {
        std::unique_ptr<io::File> file;  // locked
        std::string header;              // as written, with the count and date
        uint32_t count = 0;
    };
    // Where a pack writes the packed table before it renames it over.
    std::filesystem::path PackWorkFile() const {
        std::filesystem::path work = path_;
        return work += ".new";
    }
    // The kept records in a new file `work`, whole and synced.
    Result<PackedFile> WritePacked(const std::filesystem::path& work);
    // The packed file has been renamed over the table: it is the table now.
    void TakePacked(PackedFile packed);
    Status MakeWritable();
    // Maps the file (with room to grow) for reading; without a mapping reads use pread.
    void Remap(uint64_t minimumLength);
    uint64_t RecordOffset(uint32_t recno) const {
        return layout_.headerLength + static_cast<uint64_t>(recno - 1) * layout_.recordLength;
    }

    std::filesystem::path path_;
    std::string name_;
    std::unique_ptr<io::File> file_;
    // After a pack: the packed file's first handle, which holds the table's
    // lock (taken before the file got the table's name) while file_ is the
    // one opened by name.
    std::unique_ptr<io::File> lockHolder_;
    bool writable_ = false;
    bool dirty_ = false;
    uint64_t generation_ = 1;
    uint64_t registryKey_[2] = {0, 0};
    DbfLayout layout_;
    std::string recovered_;
    std::unique_ptr<MemoFile> memo_;
    Status memoStatus_;
    std::vector<TableObserver*> observers_;
    std::map<std::string, std::unique_ptr<Derived>> derived_;
    // Appended records not yet written, from record pendingFirst_ on; the
    // file has room reserved for them up to reservedEnd_.
    static constexpr size_t kAppendBuffer = size_t(64) << 10;
    Status WritePending();
    Status ReserveForAppends(uint64_t from);
    std::string pending_;
    uint32_t pendingFirst_ = 0;
    uint64_t reservedEnd_ = 0;
    bool gatherAppends_ = true;  // false where the file system cannot reserve space
    std::string appendBuffer_;   // record + end-of-file mark when written at once
    // Read-only shared mapping, longer than the file so appends rarely remap;
    // only bytes of whole counted records are ever read through it.
    const char* mapped_ = nullptr;
    uint64_t mappedLength_ = 0;
    // Passes that read each kScanRegion of the file without the mapping.
    static constexpr unsigned kScanRegionBits = 20;
    std::vector<uint8_t> plainPasses_;
};

}  // namespace vux::xbase
