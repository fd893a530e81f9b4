// A file system that passes every call to another one and injects faults:
// the Nth operation of the chosen kinds fails, writes only half its bytes,
// or ends the process (a crash at that exact step). Combined with
// MemoryFileSystem::PowerCut() it also models a power failure.
#pragma once

#include <cstdint>
#include <string>

#include "platform/file_system.h"

namespace vux::io {

// The kinds of operation a fault plan counts (a bit mask).
enum FileOp : unsigned {
    kOpRead = 1u << 0,
    kOpWrite = 1u << 1,
    kOpSync = 1u << 2,
    kOpTruncate = 1u << 3,
    kOpReserve = 1u << 4,
    kOpOpen = 1u << 5,    // opening for writing or creating
    kOpRename = 1u << 6,
    kOpRemove = 1u << 7,
    kOpDurable = kOpWrite | kOpSync | kOpTruncate | kOpReserve | kOpOpen | kOpRename | kOpRemove,
};

enum class FaultAction {
    Fail,              // the operation does nothing and reports an I/O error
    WriteHalf,         // a write stores its first half and reports an I/O error
    ExitProcess,       // the process ends before the operation (_exit)
    WriteHalfAndExit,  // a torn write, then the process ends
};

struct FaultPlan {
    unsigned kinds = kOpDurable;  // which operations are counted
    uint64_t nth = 0;             // 1 = the first counted operation; 0 = never
    FaultAction action = FaultAction::Fail;
    bool sticky = false;  // every counted operation from the Nth on fails (a full disk)
    int exitCode = 86;
};

class FaultyFileSystem : public FileSystem {
  public:
    explicit FaultyFileSystem(FileSystem& base, FaultPlan plan = {}) : base_(base), plan_(plan) {}

    void SetPlan(FaultPlan plan) {
        plan_ = plan;
        counted_ = 0;
        injected_ = 0;
    }
    uint64_t counted() const { return counted_; }    // operations of the plan's kinds so far
    uint64_t injected() const { return injected_; }  // faults injected so far

    Result<std::unique_ptr<File>> Open(const std::filesystem::path& path, OpenMode mode) override;
    Status Rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
    Status Remove(const std::filesystem::path& path) override;
    Status CreateFolder(const std::filesystem::path& path) override {
        return base_.CreateFolder(path);
    }
    Status SyncFolder(const std::filesystem::path& folder) override;
    bool IsFile(const std::filesystem::path& path) override { return base_.IsFile(path); }
    bool IsFolder(const std::filesystem::path& path) override { return base_.IsFolder(path); }
    std::vector<std::string> List(const std::filesystem::path& folder) override {
        return base_.List(folder);
    }
    std::optional<FileIdentity> Identity(const std::filesystem::path& path) override {
        return base_.Identity(path);
    }

    // Called by the wrapped files: whether operation `op` goes ahead. On a
    // fault it gives the error to report; `*half` asks a write to store half
    // of its bytes first and then call AfterTornWrite().
    Status Check(FileOp op, const std::string& name, bool* half = nullptr);
    void AfterTornWrite();

  private:
    FileSystem& base_;
    FaultPlan plan_;
    uint64_t counted_ = 0;
    uint64_t injected_ = 0;
};

}  // namespace vux::io
