// A file system held in memory, for tests. Each file keeps what was last
// synced beside what was written; PowerCut() throws away everything not
// synced, as a power failure would (renames, deletions and new files count
// as durable at once, like a journalling file system that orders metadata).
// Locks are kept per handle, so two handles in one test can conflict.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/file_system.h"

namespace vux::io {

class MemoryFileSystem : public FileSystem {
  public:
    struct Node {
        std::string data;     // as written
        std::string durable;  // as last synced
        uint64_t inode = 0;
        int exclusiveHolders = 0;
        int sharedHolders = 0;
    };

    Result<std::unique_ptr<File>> Open(const std::filesystem::path& path, OpenMode mode) override;
    Status Rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
    Status Remove(const std::filesystem::path& path) override;
    Status CreateFolder(const std::filesystem::path& path) override;
    Status SyncFolder(const std::filesystem::path&) override { return Status::Ok(); }
    bool IsFile(const std::filesystem::path& path) override;
    bool IsFolder(const std::filesystem::path& path) override;
    std::vector<std::string> List(const std::filesystem::path& folder) override;
    std::optional<FileIdentity> Identity(const std::filesystem::path& path) override;

    // Every file loses what was written since its last sync.
    void PowerCut();
    // Direct access for tests: the bytes as written, or nullptr.
    std::string* Bytes(const std::filesystem::path& path);
    void Put(const std::filesystem::path& path, std::string bytes);  // written and synced

  private:
    static std::string Key(const std::filesystem::path& path);
    std::map<std::string, std::shared_ptr<Node>> files_;
    std::set<std::string> folders_;
    uint64_t nextInode_ = 1;
};

}  // namespace vux::io
