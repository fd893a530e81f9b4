#include "exchange/host_copies.h"

#include "platform/file_system.h"
#include "platform/files.h"
#include "store/paths.h"

namespace vux::exchange {
namespace fs = std::filesystem;

namespace {

constexpr const char* kStagingSuffix = ".vuxnew";

Status Resolve(const std::string& devicePath, fs::path* out) {
    auto host = store::HostPath(devicePath);
    if (!host.ok()) return host.status();
    *out = host.value();
    return Status::Ok();
}

// The record is the folder's device path and a line end; without the line
// end it was torn while being stored.
Status StoreRecord(const std::string& transferFolder) {
    fs::path record;
    if (Status s = Resolve(kCommitRecord, &record); !s.ok()) return s;
    if (Status s = files::WriteAll(record, transferFolder + "\n"); !s.ok()) return s;
    return io::CurrentFileSystem().SyncFolder(record.parent_path());
}

Status RemoveRecord() {
    fs::path record;
    if (Status s = Resolve(kCommitRecord, &record); !s.ok()) return s;
    if (Status s = files::Remove(record); !s.ok()) return s;
    return io::CurrentFileSystem().SyncFolder(record.parent_path());
}

// Renames every staged file that is still there over its target. Working
// files already renamed are gone, so this can run again after a crash.
Status RenameStaged(const std::array<HostCopy, 4>& copies) {
    fs::path folder;
    for (const HostCopy& copy : copies) {
        fs::path staged, target;
        if (Status s = Resolve(StagingName(copy.target), &staged); !s.ok()) return s;
        if (Status s = Resolve(copy.target, &target); !s.ok()) return s;
        folder = target.parent_path();
        if (!io::CurrentFileSystem().IsFile(staged)) continue;
        if (Status s = io::CurrentFileSystem().Rename(staged, target); !s.ok()) return s;
    }
    return io::CurrentFileSystem().SyncFolder(folder);
}

}  // namespace

std::array<HostCopy, 4> HostCopies(const std::string& transferFolder) {
    const std::string headers = store::TablePath("glavearh");
    const std::string lines = store::TablePath("vseb_arh");
    const std::string to = transferFolder + "\\";
    return {{
        {headers + ".DBF", to + "prenglav.DBF"},
        {headers + ".CDX", to + "prenglav.IDX"},
        {lines + ".DBF", to + "prenvseb.DBF"},
        {lines + ".CDX", to + "prenvseb.IDX"},
    }};
}

std::string StagingName(const std::string& target) {
    return target + kStagingSuffix;
}

Status StageCopy(const HostCopy& copy) {
    fs::path source, staged;
    if (Status s = Resolve(copy.source, &source); !s.ok()) return s;
    if (Status s = Resolve(StagingName(copy.target), &staged); !s.ok()) return s;
    if (!io::CurrentFileSystem().IsFile(source)) return Status::NotFound("no file " + copy.source);
    return files::Copy(source, staged);  // synced
}

void DiscardStaged(const std::array<HostCopy, 4>& copies) {
    for (const HostCopy& copy : copies) {
        fs::path staged;
        // One that stays is discarded again at the next start.
        if (Resolve(StagingName(copy.target), &staged).ok()) (void)files::Remove(staged);
    }
}

Status CommitCopies(const std::string& transferFolder, const std::array<HostCopy, 4>& copies) {
    if (Status s = StoreRecord(transferFolder); !s.ok()) return s;
    if (Status s = RenameStaged(copies); !s.ok()) return s;
    return RemoveRecord();
}

bool CompleteInterruptedCommit() {
    fs::path record;
    if (!Resolve(kCommitRecord, &record).ok() || !io::CurrentFileSystem().IsFile(record)) {
        return false;
    }
    auto text = files::ReadAll(record, 4096);
    if (text.ok() && !text.value().empty() && text.value().back() == '\n') {
        std::string folder = text.value();
        folder.pop_back();
        // When a rename still fails the record stays for the next start:
        // dropping it would leave the folder with a mix of two transfers.
        if (!RenameStaged(HostCopies(folder)).ok()) return true;
    }
    // A record that stays is completed again at the next start: the renames
    // are done already, so that finds nothing left to do.
    (void)RemoveRecord();
    return true;
}

}  // namespace vux::exchange
