#include "table_files.h"

#include <system_error>

#include "platform/file_system.h"
#include "xbase/dbf_paths.h"
#include "xbase/index_table.h"

namespace fs = std::filesystem;

namespace vuxdb {

namespace {

constexpr const char* kMemos[] = {".fpt", ".dbt"};
constexpr const char* kCompanions[] = {".cdx", ".fpt", ".dbt"};

// The companion of `dbf` with `extension`, spelled as it exists, else as new.
fs::path CompanionName(const fs::path& dbf, const char* extension) {
    if (auto found = vux::xbase::FindCompanion(dbf, extension)) return *found;
    fs::path p = dbf;
    return p.replace_extension(extension);
}

vux::Status Rename(const fs::path& from, const fs::path& to) {
    vux::Status s = vux::io::CurrentFileSystem().Rename(from, to);
    return s.ok() ? s : s.WithContext("cannot rename " + from.string());
}

// A durable copy: the copy is synced before it can be put in place.
vux::Status CopyFile(const fs::path& from, const fs::path& to) {
    auto& files = vux::io::CurrentFileSystem();
    auto in = files.Open(from, vux::io::OpenMode::Read);
    if (!in.ok()) return in.status();
    auto out = files.Open(to, vux::io::OpenMode::Create);
    if (!out.ok()) return out.status();
    std::string block(size_t(1) << 20, '\0');
    for (uint64_t at = 0;; ) {
        size_t got = 0;
        vux::Status s = (*in)->ReadSome(at, block.data(), block.size(), &got);
        if (!s.ok()) return s;
        if (got == 0) break;
        s = (*out)->Write(at, block.data(), got);
        if (!s.ok()) return s;
        at += got;
    }
    return (*out)->Sync();
}

}  // namespace

std::vector<fs::path> TableFiles(const fs::path& dbf) {
    std::vector<fs::path> files;
    if (vux::io::CurrentFileSystem().IsFile(dbf)) files.push_back(dbf);
    for (const char* ext : kCompanions)
        if (auto found = vux::xbase::FindCompanion(dbf, ext)) files.push_back(*found);
    return files;
}

fs::path WorkingName(const fs::path& dbf, const std::string& purpose) {
    return dbf.parent_path() / (dbf.stem().string() + "~" + purpose + ".dbf");
}

vux::Status CopyTableFiles(const fs::path& from, const fs::path& to) {
    vux::Status s = CopyFile(from, to);
    for (const char* ext : kCompanions) {
        if (!s.ok()) break;
        if (auto found = vux::xbase::FindCompanion(from, ext)) {
            fs::path target = to;
            s = CopyFile(*found, target.replace_extension(ext));
        }
    }
    return s.ok() ? s : s.WithContext("cannot copy " + from.string());
}

void RemoveTableFiles(const fs::path& dbf) {
    for (const fs::path& f : TableFiles(dbf)) (void)vux::io::CurrentFileSystem().Remove(f);
}

vux::Status PutTableInPlace(const fs::path& from, const fs::path& to, NewMemo memo) {
    auto& files = vux::io::CurrentFileSystem();
    const fs::path folder = to.parent_path().empty() ? fs::path(".") : to.parent_path();
    std::vector<fs::path> stale;  // companions of the old table that the new one lacks
    for (const char* ext : kCompanions)
        if (!vux::xbase::FindCompanion(from, ext))
            if (auto old = vux::xbase::FindCompanion(to, ext)) stale.push_back(*old);

    // 1. The old index is marked: beside the old table it is rebuilt when
    // next opened for writing, beside the new one it is never trusted.
    vux::Status s;
    if (auto oldIndex = vux::xbase::FindCompanion(to, ".cdx"))
        s = vux::xbase::SetIndexNotStored(*oldIndex, true);
    // 2. Memo files the old table can still read: one that extends its own,
    // or one of a kind it has none of.
    std::vector<const char*> memosAfter;
    for (const char* ext : kMemos) {
        if (!s.ok()) break;
        auto made = vux::xbase::FindCompanion(from, ext);
        if (!made) continue;
        if (memo == NewMemo::Replaces && vux::xbase::FindCompanion(to, ext)) {
            memosAfter.push_back(ext);
            continue;
        }
        s = Rename(*made, CompanionName(to, ext));
    }
    if (s.ok()) s = files.SyncFolder(folder);
    // 3. The table file: from here on the new table is the table.
    if (s.ok()) s = Rename(from, to);
    if (s.ok()) s = files.SyncFolder(folder);
    // 4. A memo of its own replaces the old one, which the new table (made
    // empty) never reads; then the new index, stored whole.
    for (const char* ext : memosAfter) {
        if (!s.ok()) break;
        fs::path made = from;
        s = Rename(made.replace_extension(ext), CompanionName(to, ext));
    }
    if (s.ok())
        if (auto newIndex = vux::xbase::FindCompanion(from, ".cdx"))
            s = Rename(*newIndex, CompanionName(to, ".cdx"));
    if (!s.ok()) return s;
    for (const fs::path& f : stale) (void)files.Remove(f);
    return files.SyncFolder(folder);
}

}  // namespace vuxdb
