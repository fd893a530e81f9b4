/*
 * Provides the two page stores behind CdxPageStore: FileStore on an io::File opened through the
 * current file system, and MemoryStore on a byte string it owns. Both report a read beyond the end
 * as Corruption naming the store, and both grow when a write ends past the end. FileStore reads
 * the file's size once at open, then keeps it current itself through Write and Truncate. It also
 * tracks whether anything changed since the last sync that worked.
 */
#include "xbase/cdx_page_store.h"

#include <cstring>

#include "platform/file_system.h"

namespace vux::xbase {
namespace {

// Pages in a file reached through the file seam.
class FileStore : public CdxPageStore {
  public:
    FileStore(std::unique_ptr<io::File> file, uint64_t size)
        : file_(std::move(file)), size_(size) {}

    Status Read(uint64_t offset, uint8_t* out, size_t n) override {
        // The bound is the size this store tracks, so the check makes no call on the file.
        if (offset + n > size_)
            return Status::Corruption(name() + ": read past the end of the file");
        Status s = file_->Read(offset, reinterpret_cast<char*>(out), n);
        // A short read that the file reports as Corruption is reworded to name the store; other
        // errors pass through unchanged.
        if (s.IsCorruption()) return Status::Corruption(name() + ": file ends early");
        return s;
    }

    Status Write(uint64_t offset, const uint8_t* data, size_t n) override {
        // Set before writing, so a write that fails still makes the next Sync flush.
        unsynced_ = true;
        Status s = file_->Write(offset, reinterpret_cast<const char*>(data), n);
        if (!s.ok()) return s;
        if (offset + n > size_) size_ = offset + n;
        return Status::Ok();
    }

    uint64_t Size() const override { return size_; }

    Status Truncate(uint64_t size) override {
        unsynced_ = true;
        Status s = file_->Truncate(size);
        if (!s.ok()) return s;
        size_ = size;
        return Status::Ok();
    }

    // Nothing written since the last sync that worked: nothing to make
    // durable (a writer that only read, closing, costs no sync).
    Status Sync() override {
        if (!unsynced_) return Status::Ok();
        Status s = file_->Sync();
        // Only a sync that worked clears the flag, so after a failure the next Sync tries again.
        if (s.ok()) unsynced_ = false;
        return s;
    }

    const std::string& name() const override { return file_->name(); }

  private:
    std::unique_ptr<io::File> file_;
    uint64_t size_;
    bool unsynced_ = false;
};

class MemoryStore : public CdxPageStore {
  public:
    MemoryStore(std::string bytes, std::string name)
        : bytes_(std::move(bytes)), name_(std::move(name)) {}

    Status Read(uint64_t offset, uint8_t* out, size_t n) override {
        // Two comparisons so offset + n cannot wrap; on a 512-byte store, offset 600 fails the
        // first and offset 500 with n 16 fails the second.
        if (offset > bytes_.size() || n > bytes_.size() - offset) {
            return Status::Corruption(name_ + ": read past the end of the file");
        }
        std::memcpy(out, bytes_.data() + offset, n);
        return Status::Ok();
    }
    Status Write(uint64_t offset, const uint8_t* data, size_t n) override {
        // A write past the end pads the gap with zeros: on a 512-byte store, 8 bytes at 1024 leave
        // 1032 bytes with 512..1023 zero.
        if (offset + n > bytes_.size()) bytes_.resize(offset + n, '\0');
        std::memcpy(bytes_.data() + offset, data, n);
        return Status::Ok();
    }
    uint64_t Size() const override { return bytes_.size(); }
    Status Truncate(uint64_t size) override {
        bytes_.resize(size, '\0');
        return Status::Ok();
    }
    Status Sync() override { return Status::Ok(); }
    const std::string& name() const override { return name_; }

  private:
    std::string bytes_;
    std::string name_;
};

}  // namespace

Result<std::unique_ptr<CdxPageStore>> OpenCdxFileStore(const std::filesystem::path& path,
                                                       bool writable, bool create) {
    // Create takes precedence, so create with writable false still opens in Create mode.
    io::OpenMode mode = create     ? io::OpenMode::Create
                        : writable ? io::OpenMode::ReadWrite
                                   : io::OpenMode::Read;
    auto file = io::CurrentFileSystem().Open(path, mode);
    if (!file.ok()) {
        if (file.status().IsNotFound()) return Status::NotFound("no index file " + path.string());
        return file.status();
    }
    auto size = (*file)->Size();
    if (!size.ok()) return size.status();
    return std::unique_ptr<CdxPageStore>(new FileStore(std::move(*file), *size));
}

std::unique_ptr<CdxPageStore> MakeCdxMemoryStore(std::string bytes, std::string name) {
    return std::make_unique<MemoryStore>(std::move(bytes), std::move(name));
}

}  // namespace vux::xbase
