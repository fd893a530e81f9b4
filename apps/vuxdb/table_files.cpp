#include "table_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <system_error>

#include "xbase/dbf_paths.h"

namespace fs = std::filesystem;

namespace vuxdb {

namespace {

constexpr const char* kCompanions[] = {".cdx", ".fpt", ".dbt"};

// The companion of `dbf` with `extension`, spelled as it exists, else as new.
fs::path CompanionName(const fs::path& dbf, const char* extension) {
    if (auto found = vux::xbase::FindCompanion(dbf, extension)) return *found;
    fs::path p = dbf;
    return p.replace_extension(extension);
}

void SyncFolder(const fs::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

std::vector<fs::path> TableFiles(const fs::path& dbf) {
    std::vector<fs::path> files;
    std::error_code ec;
    if (fs::exists(dbf, ec)) files.push_back(dbf);
    for (const char* ext : kCompanions)
        if (auto found = vux::xbase::FindCompanion(dbf, ext)) files.push_back(*found);
    return files;
}

fs::path WorkingName(const fs::path& dbf, const std::string& purpose) {
    return dbf.parent_path() / (dbf.stem().string() + "~" + purpose + ".dbf");
}

vux::Status CopyTableFiles(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    for (const char* ext : kCompanions) {
        if (ec) break;
        if (auto found = vux::xbase::FindCompanion(from, ext)) {
            fs::path target = to;
            fs::copy_file(*found, target.replace_extension(ext), fs::copy_options::overwrite_existing,
                          ec);
        }
    }
    if (ec) return vux::Status::IoError("cannot copy " + from.string() + ": " + ec.message());
    return vux::Status::Ok();
}

void RemoveTableFiles(const fs::path& dbf) {
    std::error_code ec;
    for (const fs::path& f : TableFiles(dbf)) fs::remove(f, ec);
}

vux::Status PutTableInPlace(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    std::vector<fs::path> stale;
    for (const char* ext : kCompanions) {
        auto made = vux::xbase::FindCompanion(from, ext);
        if (!made) {
            if (auto old = vux::xbase::FindCompanion(to, ext)) stale.push_back(*old);
            continue;
        }
        fs::rename(*made, CompanionName(to, ext), ec);
        if (ec) return vux::Status::IoError("cannot rename " + made->string() + ": " + ec.message());
    }
    fs::rename(from, to, ec);
    if (ec) return vux::Status::IoError("cannot rename " + from.string() + ": " + ec.message());
    for (const fs::path& f : stale) fs::remove(f, ec);
    SyncFolder(to.parent_path());
    return vux::Status::Ok();
}

}  // namespace vuxdb
