#include "xbase/cdx_page_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vux::xbase {
namespace {

class FileStore : public CdxPageStore {
  public:
    FileStore(int fd, std::string name, uint64_t size)
        : fd_(fd), name_(std::move(name)), size_(size) {}
    ~FileStore() override { ::close(fd_); }

    Status Read(uint64_t offset, uint8_t* out, size_t n) override {
        if (offset + n > size_)
            return Status::Corruption(name_ + ": read past the end of the file");
        size_t done = 0;
        while (done < n) {
            ssize_t got = ::pread(fd_, out + done, n - done, static_cast<off_t>(offset + done));
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) return Status::IoError(name_ + ": " + std::strerror(errno));
            if (got == 0) return Status::Corruption(name_ + ": file ends early");
            done += static_cast<size_t>(got);
        }
        return Status::Ok();
    }

    Status Write(uint64_t offset, const uint8_t* data, size_t n) override {
        size_t done = 0;
        while (done < n) {
            ssize_t put = ::pwrite(fd_, data + done, n - done, static_cast<off_t>(offset + done));
            if (put < 0 && errno == EINTR) continue;
            if (put < 0) return Status::IoError(name_ + ": " + std::strerror(errno));
            done += static_cast<size_t>(put);
        }
        if (offset + n > size_) size_ = offset + n;
        return Status::Ok();
    }

    uint64_t Size() const override { return size_; }

    Status Truncate(uint64_t size) override {
        if (::ftruncate(fd_, static_cast<off_t>(size)) != 0) {
            return Status::IoError(name_ + ": " + std::strerror(errno));
        }
        size_ = size;
        return Status::Ok();
    }

    Status Sync() override {
        if (::fsync(fd_) != 0) return Status::IoError(name_ + ": " + std::strerror(errno));
        return Status::Ok();
    }

    const std::string& name() const override { return name_; }

  private:
    int fd_;
    std::string name_;
    uint64_t size_;
};

class MemoryStore : public CdxPageStore {
  public:
    MemoryStore(std::string bytes, std::string name)
        : bytes_(std::move(bytes)), name_(std::move(name)) {}

    Status Read(uint64_t offset, uint8_t* out, size_t n) override {
        if (offset > bytes_.size() || n > bytes_.size() - offset) {
            return Status::Corruption(name_ + ": read past the end of the file");
        }
        std::memcpy(out, bytes_.data() + offset, n);
        return Status::Ok();
    }
    Status Write(uint64_t offset, const uint8_t* data, size_t n) override {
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
    int flags = O_CLOEXEC | (writable || create ? O_RDWR : O_RDONLY);
    if (create) flags |= O_CREAT | O_TRUNC;
    int fd = ::open(path.c_str(), flags, 0644);
    if (fd < 0) {
        std::string why = std::strerror(errno);
        if (errno == ENOENT) return Status::NotFound("no index file " + path.string());
        return Status::IoError("cannot open " + path.string() + ": " + why);
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        std::string why = std::strerror(errno);
        ::close(fd);
        return Status::IoError("cannot open " + path.string() + ": " + why);
    }
    return std::unique_ptr<CdxPageStore>(
        new FileStore(fd, path.string(), static_cast<uint64_t>(st.st_size)));
}

std::unique_ptr<CdxPageStore> MakeCdxMemoryStore(std::string bytes, std::string name) {
    return std::make_unique<MemoryStore>(std::move(bytes), std::move(name));
}

}  // namespace vux::xbase
