// xbase internal: only the engine and its tests include this header (docs/xbase.md).
// The memo file beside a table: FoxPro .FPT (block header with type and
// length) or dBase .DBT (text ended by 0x1A). Layouts in docs/formats/dbf.md.
// Reads are bounded by the file size; a damaged pointer is a Corruption
// error naming the file, never a read past the end.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "platform/status.h"
#include "xbase/dbf_header.h"

namespace vux::xbase {

class MemoFile {
  public:
    ~MemoFile();
    MemoFile(const MemoFile&) = delete;
    MemoFile& operator=(const MemoFile&) = delete;

    static Result<std::unique_ptr<MemoFile>> Open(const std::filesystem::path& path, MemoKind kind,
                                                  bool writable);
    // A new empty .FPT with the given block size (FoxPro's default is 64).
    static Result<std::unique_ptr<MemoFile>> Create(const std::filesystem::path& path,
                                                    uint32_t blockSize = 64);

    const std::filesystem::path& path() const { return path_; }
    uint32_t blockSize() const { return blockSize_; }

    // The memo stored at `block` (0 = no memo, gives "").
    Result<std::string> Read(uint32_t block) const;
    // Stores `data` and gives its block (0 for empty data). The blocks of
    // `oldBlock` are reused when the new text fits into them.
    Result<uint32_t> Write(uint32_t oldBlock, std::string_view data);
    // Drops every memo (the file keeps only its header).
    Status Zap();
    Status Sync();
    // Makes a read-only file writable.
    Status ReopenWritable();

  private:
    MemoFile() = default;
    Status Corrupt(const std::string& problem) const;
    Status PWrite(const char* data, size_t size, uint64_t offset);
    // Reads exactly `size` bytes; a short read is damage.
    Status PRead(char* data, size_t size, uint64_t offset) const;    Status WriteNextFree();
    Result<uint32_t> StoredBlocks(uint32_t block) const;  // blocks used by the FPT memo at `block`

    std::filesystem::path path_;
    MemoKind kind_ = MemoKind::Fpt;
    std::unique_ptr<io::File> file_;
    bool writable_ = false;
    uint32_t blockSize_ = 512;
    uint32_t nextFree_ = 0;
    uint64_t size_ = 0;
};

}  // namespace vux::xbase
