/*
 * Reads and writes memo texts in the file beside a table, in the layout given by the MemoKind
 * passed to Open; Create always makes the FoxPro layout. Open takes the next-free block and block
 * size from the header. Write places a new text either in the blocks of the memo it replaces (FPT
 * only, when it fits) or at the next-free block, then advances that pointer and stores it in the
 * header. size_ follows the file's length as writes grow it, and reads are bounded by it. Writes
 * need a writable handle, which ReopenWritable provides after a read-only Open.
 */
#include "xbase/memo_file.h"

#include <cstring>

#include "xbase/field_codec.h"

namespace vux::xbase {
namespace {

constexpr uint32_t kMemoHeaderSize = 512;
constexpr uint32_t kDbtBlock = 512;
constexpr uint64_t kMaxMemo = 64u * 1024 * 1024;  // a longer memo is taken as damage

// Big-endian 16-bit load for the FPT header's block size at bytes 6 and 7, which Zap writes in the
// same order.
uint16_t LoadBe16(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return static_cast<uint16_t>(u[0] << 8 | u[1]);
}

}  // namespace

MemoFile::~MemoFile() = default;

Status MemoFile::Corrupt(const std::string& problem) const {
    return Status::Corruption(path_.string() + ": " + problem);
}

Result<std::unique_ptr<MemoFile>> MemoFile::Open(const std::filesystem::path& path, MemoKind kind,
                                                 bool writable) {
    std::unique_ptr<MemoFile> m(new MemoFile);
    m->path_ = path;
    m->kind_ = kind;
    m->writable_ = writable;
    auto opened = io::CurrentFileSystem().Open(
        path, writable ? io::OpenMode::ReadWrite : io::OpenMode::Read);
    if (!opened.ok()) return opened.status();
    m->file_ = std::move(*opened);
    auto size = m->file_->Size();
    if (!size.ok()) return size.status();
    m->size_ = *size;
    // ReadSome lets a file shorter than 512 bytes open. Only fewer than 24 bytes is damage, since
    // the fields read below end at byte 21.
    char header[kMemoHeaderSize] = {};
    size_t n = 0;
    Status s = m->file_->ReadSome(0, header, sizeof header, &n);
    if (!s.ok()) return s;
    if (n < 24) return m->Corrupt("memo file header is truncated");
    if (kind == MemoKind::Fpt) {
        m->nextFree_ = LoadBe32(header);
        m->blockSize_ = LoadBe16(header + 6);
        if (m->blockSize_ == 0) return m->Corrupt("memo block size is 0");
    } else {
        // dBase header: the next-free pointer is little-endian. A block size at bytes 20 and 21 is
        // used only when it is a positive multiple of 64, otherwise 512: 1024 stays 1024, while 0
        // or 100 become 512.
        m->nextFree_ = LoadLe32(header);
        uint16_t size = static_cast<uint16_t>(static_cast<unsigned char>(header[20]) |
                                              static_cast<unsigned char>(header[21]) << 8);
        m->blockSize_ = (size >= 64 && size % 64 == 0) ? size : kDbtBlock;
    }
    // A next-free pointer behind the data would let new memos overwrite old ones.
    uint64_t end = (m->size_ + m->blockSize_ - 1) / m->blockSize_;
    uint64_t first = (kMemoHeaderSize + m->blockSize_ - 1) / m->blockSize_;
    if (m->nextFree_ < end || m->nextFree_ < first)
        m->nextFree_ = static_cast<uint32_t>(std::max(end, first));
    return m;
}

Result<std::unique_ptr<MemoFile>> MemoFile::Create(const std::filesystem::path& path,
                                                   uint32_t blockSize) {
    std::unique_ptr<MemoFile> m(new MemoFile);
    m->path_ = path;
    m->kind_ = MemoKind::Fpt;
    m->writable_ = true;
    m->blockSize_ = blockSize;
    auto created = io::CurrentFileSystem().Open(path, io::OpenMode::Create);
    if (!created.ok()) return created.status();
    m->file_ = std::move(*created);
    Status s = m->Zap();
    if (s.ok()) s = m->Sync();
    if (!s.ok()) return s;
    return m;
}

Status MemoFile::ReopenWritable() {
    if (writable_) return Status::Ok();
    auto opened = io::CurrentFileSystem().Open(path_, io::OpenMode::ReadWrite);
    if (!opened.ok()) return opened.status();
    file_ = std::move(*opened);
    writable_ = true;
    return Status::Ok();
}

Status MemoFile::PWrite(const char* data, size_t size, uint64_t offset) {
    if (!writable_) return Status::IoError(path_.string() + ": memo file is open read-only");
    Status s = file_->Write(offset, data, size);
    if (!s.ok()) return s;
    // size_ grows to cover the written range, so later reads of the new data pass the bounds
    // checks.
    size_ = std::max(size_, offset + size);
    return Status::Ok();
}

Status MemoFile::PRead(char* data, size_t size, uint64_t offset) const {
    size_t got = 0;
    Status s = file_->ReadSome(offset, data, size, &got);
    if (!s.ok()) return s;
    if (got < size) return Corrupt("memo at offset " + std::to_string(offset) + " is truncated");
    return Status::Ok();
}

Status MemoFile::WriteNextFree() {
    char b[4];
    if (kind_ == MemoKind::Fpt)
        StoreBe32(b, nextFree_);
    else
        StoreLe32(b, nextFree_);
    return PWrite(b, 4, 0);
}

Result<std::string> MemoFile::Read(uint32_t block) const {
    if (block == 0) return std::string();
    // Block numbers count from the start of the file, so a pointer into the first 512 bytes would
    // land in the header and is rejected. With 64-byte blocks the lowest valid block is 8.
    uint64_t offset = static_cast<uint64_t>(block) * blockSize_;
    if (offset < kMemoHeaderSize || offset >= size_)
        return Corrupt("memo pointer " + std::to_string(block) + " is outside the memo file");
    if (kind_ == MemoKind::Fpt) {
        char head[8];
        // FPT block: a 4-byte type, then the big-endian text length, then the text. The type is
        // not checked. A length over 64 MiB or one running past the file is damage.
        if (offset + 8 > size_) return Corrupt("memo block " + std::to_string(block) + " is truncated");
        Status s = PRead(head, 8, offset);
        if (!s.ok()) return s;
        uint64_t length = LoadBe32(head + 4);
        if (length > kMaxMemo || offset + 8 + length > size_)
            return Corrupt("memo at block " + std::to_string(block) +
                           " runs past the end of the file");
        std::string data(length, '\0');
        if (length > 0) {
            s = PRead(data.data(), length, offset + 8);
            if (!s.ok()) return s;
        }
        return data;
    }
    // .DBT: dBase IV blocks start with FF FF 08 00 and a length; dBase III text ends at 0x1A.
    char head[8];
    size_t got = 0;
    Status s = file_->ReadSome(offset, head, 8, &got);
    if (!s.ok()) return s;
    // A dBase IV block is recognised only when all eight header bytes were read. Its length counts
    // those 8 bytes, so a length under 8 is damage and the text is length − 8 bytes.
    if (got == 8 && static_cast<unsigned char>(head[0]) == 0xFF &&
        static_cast<unsigned char>(head[1]) == 0xFF && head[2] == 0x08 && head[3] == 0x00) {
        uint64_t length = LoadLe32(head + 4);
        if (length < 8 || length > kMaxMemo || offset + length > size_)
            return Corrupt("memo at block " + std::to_string(block) +
                           " runs past the end of the file");
        std::string data(length - 8, '\0');
        s = PRead(data.data(), data.size(), offset + 8);
        if (!s.ok()) return s;
        return data;
    }
    // dBase III text is read 512 bytes at a time until the first 0x1A, and the bytes before it are
    // the memo. Reading stops at size_ or once the text reaches the cap, and what was gathered is
    // returned.
    std::string data;
    char buf[kDbtBlock];
    uint64_t pos = offset;
    while (pos < size_ && data.size() < kMaxMemo) {
        size_t n = 0;
        s = file_->ReadSome(pos, buf, sizeof buf, &n);
        if (!s.ok()) return s;
        if (n == 0) break;
        const void* end = std::memchr(buf, 0x1A, static_cast<size_t>(n));
        if (end) {
            data.append(buf, static_cast<size_t>(static_cast<const char*>(end) - buf));
            return data;
        }
        data.append(buf, static_cast<size_t>(n));
        pos += static_cast<uint64_t>(n);
    }
    return data;  // no end mark: the text runs to the end of the file
}

// Any failure gives 0 rather than an error: a pointer in the header, past the end or unreadable,
// or a length running past the file. Write then appends instead of reusing. Example: length 100 in
// 64-byte blocks occupies (8 + 100 + 63) / 64 = 2 blocks.
Result<uint32_t> MemoFile::StoredBlocks(uint32_t block) const {
    uint64_t offset = static_cast<uint64_t>(block) * blockSize_;
    char head[8];
    if (offset < kMemoHeaderSize || offset + 8 > size_ || !PRead(head, 8, offset).ok())
        return 0u;
    uint64_t length = LoadBe32(head + 4);
    if (offset + 8 + length > size_) return 0u;
    return static_cast<uint32_t>((8 + length + blockSize_ - 1) / blockSize_);
}

Result<uint32_t> MemoFile::Write(uint32_t oldBlock, std::string_view data) {
    if (!writable_) return Status::IoError(path_.string() + ": memo file is open read-only");
    // Empty text stores nothing and gives block 0, the no-memo pointer. The blocks of oldBlock
    // stay in the file.
    if (data.empty()) return 0u;
    if (data.size() > kMaxMemo) return Status::InvalidArgument(path_.string() + ": memo too long");
    std::string bytes;
    if (kind_ == MemoKind::Fpt) {
        // FPT layout: type 1 and the big-endian length before the text, as Read parses it.
        bytes.assign(8, '\0');
        StoreBe32(bytes.data(), 1);  // text
        StoreBe32(bytes.data() + 4, static_cast<uint32_t>(data.size()));
        bytes.append(data);
    } else {
        // DBT text is written without a dBase IV header and is ended by two 0x1A bytes; Read stops
        // at the first.
        bytes.assign(data);
        bytes.append("\x1A\x1A");
    }
    // The text is padded with zeros to whole blocks. Example: 100 bytes of FPT text with 64-byte
    // blocks is 108 bytes, so 2 blocks and 128 bytes are written.
    uint32_t blocks = static_cast<uint32_t>((bytes.size() + blockSize_ - 1) / blockSize_);
    bytes.resize(static_cast<size_t>(blocks) * blockSize_, '\0');

    uint32_t target = 0;
    // Only FPT memos are rewritten in place, and only when the old memo occupies at least as many
    // blocks. Otherwise the text goes to the next-free block and the old blocks stay as they were.
    if (kind_ == MemoKind::Fpt && oldBlock != 0) {
        auto oldBlocks = StoredBlocks(oldBlock);
        if (oldBlocks.ok() && *oldBlocks >= blocks) target = oldBlock;
    }
    bool appended = target == 0;
    if (appended) {
        // Keeps the end of the new memo, in bytes, within 32 bits: with 64-byte blocks, nextFree +
        // blocks may not exceed 67,108,863.
        if (static_cast<uint64_t>(nextFree_) + blocks > 0xFFFFFFFFu / blockSize_)
            return Status::IoError(path_.string() + ": memo file is full");
        target = nextFree_;
    }
    // The text is written before the next-free pointer moves. A failed write leaves both the
    // header and nextFree_ at the same free block.
    Status s = PWrite(bytes.data(), bytes.size(), static_cast<uint64_t>(target) * blockSize_);
    if (!s.ok()) return s;
    if (appended) {
        nextFree_ = target + blocks;
        s = WriteNextFree();
        if (!s.ok()) return s;
    }
    return target;
}

Status MemoFile::Zap() {
    if (!writable_) return Status::IoError(path_.string() + ": memo file is open read-only");
    Status s = file_->Truncate(0);
    if (!s.ok()) return s;
    size_ = 0;
    std::string header(kMemoHeaderSize, '\0');
    // After truncating, the first free block lies just after the 512-byte header: block 8 for
    // 64-byte blocks, block 1 for 512-byte ones.
    nextFree_ = (kMemoHeaderSize + blockSize_ - 1) / blockSize_;
    if (kind_ == MemoKind::Fpt) {
        StoreBe32(header.data(), nextFree_);
        // The block size is written big-endian at bytes 6 and 7, where Open reads it back. The
        // dBase header gets only the next-free pointer.
        header[6] = static_cast<char>(blockSize_ >> 8);
        header[7] = static_cast<char>(blockSize_ & 0xFF);
    } else {
        StoreLe32(header.data(), nextFree_);
    }
    return PWrite(header.data(), header.size(), 0);
}

Status MemoFile::Sync() {
    // On a read-only handle this does nothing and succeeds.
    return writable_ ? file_->Sync() : Status::Ok();
}

}  // namespace vux::xbase
