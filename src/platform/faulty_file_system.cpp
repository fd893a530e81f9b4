/*
 * Wraps another file system and injects faults on chosen operations. Each wrapped file's read,
 * write, truncate, sync and reserve, and the file system's open for writing, rename, remove and
 * folder sync, go through Check. Check counts operations of the plan's kinds and decides from the
 * count whether to fail, tear the write or end the process. Size, mapping, locking, folder
 * creation, listing and queries pass straight through uncounted. Each returned file keeps a
 * reference to this FaultyFileSystem, which must therefore outlive it.
 */
#include "platform/faulty_file_system.h"

#include <unistd.h>

namespace vux::io {
namespace fs = std::filesystem;
namespace {

class FaultyFile : public File {
  public:
    FaultyFile(std::unique_ptr<File> base, FaultyFileSystem& owner)
        : File(base->name()), base_(std::move(base)), owner_(owner) {}

    Status ReadSome(uint64_t offset, char* out, size_t n, size_t* got) override {
        Status s = owner_.Check(kOpRead, name());
        if (!s.ok()) return s;
        return base_->ReadSome(offset, out, n, got);
    }
    Status Write(uint64_t offset, const char* data, size_t n) override {
        bool half = false;
        // Only Write passes `half`, so only a write can be torn.
        Status s = owner_.Check(kOpWrite, name(), &half);
        // A torn write stores the first n / 2 bytes (3 of 7). AfterTornWrite may then end the
        // process; otherwise Check's error is returned and the rest is never written.
        if (half) {
            // The torn write's own outcome does not matter: it reports the fault.
            (void)base_->Write(offset, data, n / 2);
            owner_.AfterTornWrite();
        }
        if (!s.ok()) return s;
        return base_->Write(offset, data, n);
    }
    Result<uint64_t> Size() override { return base_->Size(); }
    Status Truncate(uint64_t size) override {
        Status s = owner_.Check(kOpTruncate, name());
        return s.ok() ? base_->Truncate(size) : s;
    }
    Status Sync() override {
        Status s = owner_.Check(kOpSync, name());
        return s.ok() ? base_->Sync() : s;
    }
    Status Reserve(uint64_t offset, uint64_t n) override {
        Status s = owner_.Check(kOpReserve, name());
        return s.ok() ? base_->Reserve(offset, n) : s;
    }
    // Mapping, size and locks are never counted and never fail from the plan.
    const char* Map(uint64_t length) override { return base_->Map(length); }
    void Unmap(const char* p, uint64_t length) override { base_->Unmap(p, length); }
    Status Lock(LockMode mode, int waitMs) override { return base_->Lock(mode, waitMs); }
    void Unlock() override { base_->Unlock(); }

  private:
    std::unique_ptr<File> base_;
    FaultyFileSystem& owner_;
};

}  // namespace

Status FaultyFileSystem::Check(FileOp op, const std::string& name, bool* half) {
    // Operations outside the plan's kinds are neither counted nor failed.
    if (!(plan_.kinds & op)) return Status::Ok();
    ++counted_;
    // With nth = 3, only the third counted operation is hit; with sticky set, the third and every
    // later one are. nth = 0 never hits.
    bool hit = plan_.nth != 0 && (counted_ == plan_.nth || (plan_.sticky && counted_ > plan_.nth));
    if (!hit) return Status::Ok();
    ++injected_;
    bool tears = plan_.action == FaultAction::WriteHalf ||
                 plan_.action == FaultAction::WriteHalfAndExit;
    // Any operation other than a write with `half` skips the tear. Under WriteHalf it becomes a
    // plain failure, and under WriteHalfAndExit the process ends before the operation.
    if (tears && op == kOpWrite && half) {
        *half = true;
        return Status::IoError(name + ": injected fault: write torn");
    }
    // _exit skips destructors and the flushing of stdio buffers, so the process stops as it would
    // in a crash.
    if (plan_.action != FaultAction::Fail && plan_.action != FaultAction::WriteHalf)
        ::_exit(plan_.exitCode);
    return Status::IoError(name + ": injected fault");
}

void FaultyFileSystem::AfterTornWrite() {
    if (plan_.action == FaultAction::WriteHalfAndExit) ::_exit(plan_.exitCode);
}

Result<std::unique_ptr<File>> FaultyFileSystem::Open(const fs::path& path, OpenMode mode) {
    // Opening for reading is never counted, matching kOpOpen's meaning of opening for writing or
    // creating.
    if (mode != OpenMode::Read) {
        Status s = Check(kOpOpen, path.string());
        if (!s.ok()) return s;
    }
    auto file = base_.Open(path, mode);
    if (!file.ok()) return file.status();
    return std::unique_ptr<File>(new FaultyFile(std::move(*file), *this));
}

Status FaultyFileSystem::Rename(const fs::path& from, const fs::path& to) {
    Status s = Check(kOpRename, from.string());
    return s.ok() ? base_.Rename(from, to) : s;
}

Status FaultyFileSystem::Remove(const fs::path& path) {
    Status s = Check(kOpRemove, path.string());
    return s.ok() ? base_.Remove(path) : s;
}

Status FaultyFileSystem::SyncFolder(const fs::path& folder) {
    Status s = Check(kOpSync, folder.string());
    return s.ok() ? base_.SyncFolder(folder) : s;
}

}  // namespace vux::io
