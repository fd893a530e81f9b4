/*
 * Implements the in-memory test file system. files_ maps a normalized path key to a shared Node,
 * and each MemoryFile handle holds that Node, so open handles, renames and removals all act on the
 * same bytes. Write changes data, Sync copies data into durable, and PowerCut copies durable back.
 * A folder exists when it was created or when some file key lies under it. Locks are counted on
 * the Node.
 */
#include "platform/memory_file_system.h"

#include <algorithm>
#include <cstring>

namespace vux::io {
namespace fs = std::filesystem;
namespace {

class MemoryFile : public File {
  public:
    MemoryFile(std::shared_ptr<MemoryFileSystem::Node> node, std::string name, bool writable)
        : File(std::move(name)), node_(std::move(node)), writable_(writable) {}
    // Dropping a handle releases its lock, so the Node's counts do not outlive the handle.
    ~MemoryFile() override { Unlock(); }

    Status ReadSome(uint64_t offset, char* out, size_t n, size_t* got) override {
        const std::string& d = node_->data;
        *got = offset >= d.size() ? 0 : std::min<size_t>(n, d.size() - offset);
        if (*got) std::memcpy(out, d.data() + offset, *got);
        return Status::Ok();
    }
    Status Write(uint64_t offset, const char* data, size_t n) override {
        if (!writable_) return Status::IoError(name() + ": open read-only");
        std::string& d = node_->data;
        // Writing past the end grows the file with zero bytes: with size 4, a 2-byte write at
        // offset 6 gives size 8, and bytes 4 and 5 are zero.
        if (offset + n > d.size()) d.resize(offset + n, '\0');
        std::memcpy(d.data() + offset, data, n);
        return Status::Ok();
    }
    Result<uint64_t> Size() override { return uint64_t(node_->data.size()); }
    Status Truncate(uint64_t size) override {
        if (!writable_) return Status::IoError(name() + ": open read-only");
        node_->data.resize(size, '\0');
        return Status::Ok();
    }
    Status Sync() override {
        // Sync snapshots the whole content, so any later Write or Truncate is lost again by
        // PowerCut until the next Sync.
        node_->durable = node_->data;
        return Status::Ok();
    }
    // Always succeeds, since memory has no full disk to detect.
    Status Reserve(uint64_t, uint64_t) override { return Status::Ok(); }

    Status Lock(LockMode mode, int) override {
        // The current lock is released first so a handle can change mode; when the new mode
        // conflicts, the handle ends up holding no lock at all. waitMs is ignored, and a conflict
        // reports Busy at once.
        Unlock();
        if (mode == LockMode::Exclusive) {
            // An exclusive lock needs no holder of either kind; a shared lock only needs no
            // exclusive holder.
            if (node_->exclusiveHolders || node_->sharedHolders)
                return Status::Busy(name() + ": table in use by another program");
            ++node_->exclusiveHolders;
        } else {
            if (node_->exclusiveHolders)
                return Status::Busy(name() + ": table in use by another program");
            ++node_->sharedHolders;
        }
        held_ = mode;
        return Status::Ok();
    }
    void Unlock() override {
        if (!held_) return;
        (*held_ == LockMode::Exclusive ? node_->exclusiveHolders : node_->sharedHolders)--;
        held_.reset();
    }

  private:
    std::shared_ptr<MemoryFileSystem::Node> node_;
    bool writable_;
    std::optional<LockMode> held_;
};

}  // namespace

// Normalizes the path so that "a/./b/" and "a/b" share one key; trailing slashes go, except for a
// lone "/".
std::string MemoryFileSystem::Key(const fs::path& path) {
    std::string k = path.lexically_normal().generic_string();
    while (k.size() > 1 && k.back() == '/') k.pop_back();
    return k;
}

Result<std::unique_ptr<File>> MemoryFileSystem::Open(const fs::path& path, OpenMode mode) {
    std::string key = Key(path);
    auto it = files_.find(key);
    if (it == files_.end()) {
        if (mode != OpenMode::Create) return Status::NotFound(path.string() + ": no such file");
        auto node = std::make_shared<Node>();
        // Each new Node takes the next inode number, which Identity reports.
        node->inode = nextInode_++;
        it = files_.emplace(key, node).first;
    } else if (mode == OpenMode::Create) {
        // Create on an existing file empties data but keeps the Node, so other open handles see
        // the truncation, and durable keeps the last synced bytes.
        it->second->data.clear();
    }
    return std::unique_ptr<File>(
        new MemoryFile(it->second, path.string(), mode != OpenMode::Read));
}

Status MemoryFileSystem::Rename(const fs::path& from, const fs::path& to) {
    auto it = files_.find(Key(from));
    if (it == files_.end()) return Status::NotFound(from.string() + ": no such file");
    auto node = it->second;
    // The same Node moves to the new key, replacing any file there, so open handles keep working
    // and the identity is kept.
    files_.erase(it);
    files_[Key(to)] = node;
    return Status::Ok();
}

// Erasing a missing key does nothing, so Remove always returns Ok; open handles keep their Node
// alive.
Status MemoryFileSystem::Remove(const fs::path& path) {
    files_.erase(Key(path));
    return Status::Ok();
}

Status MemoryFileSystem::CreateFolder(const fs::path& path) {
    // Registers the path and each ancestor, so "a/b/c" adds "a/b/c", "a/b" and "a"; the walk stops
    // at the root or at an empty relative parent.
    for (fs::path p = path.lexically_normal(); !p.empty() && p != p.root_path();
         p = p.parent_path())
        folders_.insert(Key(p));
    return Status::Ok();
}

bool MemoryFileSystem::IsFile(const fs::path& path) { return files_.count(Key(path)) > 0; }

bool MemoryFileSystem::IsFolder(const fs::path& path) {
    std::string key = Key(path);
    if (folders_.count(key)) return true;
    std::string prefix = key + "/";
    // A folder also exists implicitly when a file key starts with key plus "/"; lower_bound finds
    // the first such candidate in sorted order.
    auto it = files_.lower_bound(prefix);
    return it != files_.end() && it->first.compare(0, prefix.size(), prefix) == 0;
}

std::vector<std::string> MemoryFileSystem::List(const fs::path& folder) {
    std::string prefix = Key(folder) + "/";
    // The current folder "." lists keys without any prefix, which are the relative top-level
    // names.
    if (prefix == "./") prefix.clear();
    std::set<std::string> names;
    auto add = [&](const std::string& key) {
        if (key.compare(0, prefix.size(), prefix) != 0) return;
        std::string rest = key.substr(prefix.size());
        if (rest.empty()) return;
        // Only the first component after the prefix is taken, so nested files show their subfolder
        // once, and the set sorts the names and drops duplicates.
        names.insert(rest.substr(0, rest.find('/')));
    };
    for (const auto& [key, node] : files_) add(key);
    for (const auto& key : folders_) add(key);
    return {names.begin(), names.end()};
}

std::optional<FileIdentity> MemoryFileSystem::Identity(const fs::path& path) {
    auto it = files_.find(Key(path));
    if (it == files_.end()) return std::nullopt;
    // The device is always 0 here, so identities differ only by inode.
    return FileIdentity{0, it->second->inode};
}

void MemoryFileSystem::PowerCut() {
    // A file that was never synced becomes empty, because durable starts empty; its name stays.
    for (auto& [key, node] : files_) node->data = node->durable;
}

std::string* MemoryFileSystem::Bytes(const fs::path& path) {
    auto it = files_.find(Key(path));
    // The pointer points into the Node and stays valid only while that Node is alive.
    return it == files_.end() ? nullptr : &it->second->data;
}

void MemoryFileSystem::Put(const fs::path& path, std::string bytes) {
    // Goes through Open with Create, so it replaces an existing file's content and then syncs it.
    auto file = Open(path, OpenMode::Create);
    if (!file.ok()) return;
    (void)(*file)->Write(0, bytes.data(), bytes.size());  // cannot fail in memory
    (void)(*file)->Sync();
}

}  // namespace vux::io
