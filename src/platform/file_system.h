// The one seam under every durable file operation of the engine and of
// platform/files: open, read, write, sync, truncate, reserve, map, lock,
// rename, delete, list. Three implementations:
//   - the real POSIX one (DiskFileSystem(), the default),
//   - an in-memory one that can also lose unsynced data as a power cut would
//     (memory_file_system.h),
//   - a fault-injecting wrapper around either (faulty_file_system.h).
// Code reaches files through CurrentFileSystem(); tests swap it with
// ScopedFileSystem. See docs/file-seam.md.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/status.h"

namespace vux::io {

enum class OpenMode {
    Read,       // existing file, reading only
    ReadWrite,  // existing file
    Create,     // created, or emptied when it exists
};

// Locks between processes on one machine (see docs/formats/locking.md).
enum class LockMode { Shared, Exclusive };

// Identifies a file whatever path reached it (device and inode on disk).
struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    bool operator<(const FileIdentity& o) const {
        return device != o.device ? device < o.device : inode < o.inode;
    }
    bool operator==(const FileIdentity& o) const = default;
};

class File {
  public:
    virtual ~File() = default;
    const std::string& name() const { return name_; }  // the path, for messages

    // Reads up to `n` bytes at `offset`; `*got` is short only at the end of the file.
    virtual Status ReadSome(uint64_t offset, char* out, size_t n, size_t* got) = 0;
    virtual Status Write(uint64_t offset, const char* data, size_t n) = 0;
    virtual Result<uint64_t> Size() = 0;
    virtual Status Truncate(uint64_t size) = 0;
    // Makes everything written so far durable.
    virtual Status Sync() = 0;
    // Reserves disk space for [offset, offset + n) without changing the
    // size, so that a full disk fails here and not in a later write.
    // NotSupported where the file system cannot reserve.
    virtual Status Reserve(uint64_t offset, uint64_t n) = 0;
    // A read-only shared mapping of the first `length` bytes, or nullptr
    // (readers then use ReadSome). Unmap() before the file goes.
    virtual const char* Map(uint64_t /*length*/) { return nullptr; }
    virtual void Unmap(const char* /*p*/, uint64_t /*length*/) {}
    // Takes or changes this handle's lock on the whole file; waits up to
    // `waitMs` for a conflicting holder. Busy when still held elsewhere.
    virtual Status Lock(LockMode mode, int waitMs) = 0;
    virtual void Unlock() = 0;

    // Reads exactly `n` bytes; a file that ends early is a Corruption.
    Status Read(uint64_t offset, char* out, size_t n);

  protected:
    explicit File(std::string name) : name_(std::move(name)) {}

  private:
    std::string name_;
};

class FileSystem {
  public:
    virtual ~FileSystem() = default;
    // NotFound when an existing file was wanted and there is none.
    virtual Result<std::unique_ptr<File>> Open(const std::filesystem::path& path,
                                               OpenMode mode) = 0;
    // Replaces `to` when it exists.
    virtual Status Rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    // Ok when there is nothing to delete.
    virtual Status Remove(const std::filesystem::path& path) = 0;
    // Makes the folder and its parents; ok when it exists.
    virtual Status CreateFolder(const std::filesystem::path& path) = 0;
    // Makes renames and deletions in `folder` durable.
    virtual Status SyncFolder(const std::filesystem::path& folder) = 0;
    virtual bool IsFile(const std::filesystem::path& path) = 0;
    virtual bool IsFolder(const std::filesystem::path& path) = 0;
    // Names of the entries of `folder`, sorted.
    virtual std::vector<std::string> List(const std::filesystem::path& folder) = 0;
    virtual std::optional<FileIdentity> Identity(const std::filesystem::path& path) = 0;
};

// The real file system.
FileSystem& DiskFileSystem();

// From now on the real file system opens, creates, renames and deletes only
// inside `root` (empty: anywhere): the file opened is checked to lie inside
// the root once it is open, and a symbolic link as the last part of a path
// is refused, so neither a link nor a case twin leads out of the root.
// The programs confine themselves to their device root.
void ConfineDiskTo(const std::filesystem::path& root);

// The file system every durable operation goes through.
FileSystem& CurrentFileSystem();

// Makes `fs` current for its lifetime (tests).
class ScopedFileSystem {
  public:
    explicit ScopedFileSystem(FileSystem& fs);
    ~ScopedFileSystem();
    ScopedFileSystem(const ScopedFileSystem&) = delete;
    ScopedFileSystem& operator=(const ScopedFileSystem&) = delete;

  private:
    FileSystem* previous_;
};

// The entry of `folder` named `name` ignoring ASCII case: the exact spelling
// when it exists, else the first such entry in name order (so every caller
// picks the same one of several case twins). `filesOnly` skips folders.
std::optional<std::string> FindIgnoringCase(const std::filesystem::path& folder,
                                            const std::string& name, bool filesOnly = false);

}  // namespace vux::io
