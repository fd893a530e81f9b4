/*
 * Wraps the real disk so that syncs do nothing while every other file and folder call goes
 * straight through. Unsynced opens files on the disk and wraps each one in UnsyncedFile.
 * UnsyncedFile's Sync, like Unsynced's SyncFolder, returns Ok without calling the disk.
 * UnsyncedDisk hands out one shared instance.
 */
#include "crash/unsynced_disk.h"

namespace vux::crash {
namespace {

class UnsyncedFile : public io::File {
  public:
    // Takes ownership of the opened file and reuses its name; `file` must not be null, since its
    // name is read here.
    explicit UnsyncedFile(std::unique_ptr<io::File> file)
        : io::File(file->name()), file_(std::move(file)) {}

    Status ReadSome(uint64_t offset, char* out, size_t n, size_t* got) override {
        return file_->ReadSome(offset, out, n, got);
    }
    Status Write(uint64_t offset, const char* data, size_t n) override {
        return file_->Write(offset, data, n);
    }
    Result<uint64_t> Size() override { return file_->Size(); }
    Status Truncate(uint64_t size) override { return file_->Truncate(size); }
    // Reports success without reaching the disk.
    Status Sync() override { return Status::Ok(); }
    Status Reserve(uint64_t offset, uint64_t n) override { return file_->Reserve(offset, n); }
    const char* Map(uint64_t length) override { return file_->Map(length); }
    void Unmap(const char* p, uint64_t length) override { file_->Unmap(p, length); }
    Status Lock(io::LockMode mode, int waitMs) override { return file_->Lock(mode, waitMs); }
    void Unlock() override { file_->Unlock(); }

  private:
    std::unique_ptr<io::File> file_;
};

class Unsynced : public io::FileSystem {
  public:
    Result<std::unique_ptr<io::File>> Open(const std::filesystem::path& path,
                                           io::OpenMode mode) override {
        auto file = disk_.Open(path, mode);
        if (!file.ok()) return file.status();
        // A failed open passes its status on unchanged; success is wrapped and converted to the
        // base pointer the Result holds.
        return std::unique_ptr<io::File>(std::make_unique<UnsyncedFile>(std::move(file.value())));
    }
    Status Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
        return disk_.Rename(from, to);
    }
    Status Remove(const std::filesystem::path& path) override { return disk_.Remove(path); }
    Status CreateFolder(const std::filesystem::path& path) override {
        return disk_.CreateFolder(path);
    }
    // Skips the folder sync just as Sync skips the file's.
    Status SyncFolder(const std::filesystem::path&) override { return Status::Ok(); }
    bool IsFile(const std::filesystem::path& path) override { return disk_.IsFile(path); }
    bool IsFolder(const std::filesystem::path& path) override { return disk_.IsFolder(path); }
    std::vector<std::string> List(const std::filesystem::path& folder) override {
        return disk_.List(folder);
    }
    std::optional<io::FileIdentity> Identity(const std::filesystem::path& path) override {
        return disk_.Identity(path);
    }

  private:
    io::FileSystem& disk_ = io::DiskFileSystem();
};

}  // namespace

io::FileSystem& UnsyncedDisk() {
    // A function-local static: built on the first call and shared by every caller after it.
    static Unsynced disk;
    return disk;
}

}  // namespace vux::crash
