/*
 * Resolves table and companion file paths on a case-sensitive file system. Each lookup tries the
 * exact spelling first and then a case-insensitive search of the containing folder.
 */
#include "xbase/dbf_paths.h"

#include <string>

#include "platform/file_system.h"
#include "xbase/schema.h"

namespace vux::xbase {
namespace fs = std::filesystem;
namespace {

bool IsFile(const fs::path& p) { return io::CurrentFileSystem().IsFile(p); }

std::optional<fs::path> FindIgnoringCase(const fs::path& folder, const std::string& name) {
    auto found = io::FindIgnoringCase(folder, name, true);
    if (!found) return std::nullopt;
    // With no folder part, the found name is returned on its own, so the path stays relative.
    return folder.empty() ? fs::path(*found) : folder / *found;
}

bool HasDbfExtension(const fs::path& p) {
    return NamesEqual(p.extension().string(), ".dbf");
}

}  // namespace

std::optional<fs::path> FindTableFile(const fs::path& path) {
    // Order: the path as given; then, for a path ending in .dbf, a case-insensitive match of its
    // own name; otherwise <path>.dbf exactly, then case-insensitively.
    if (IsFile(path)) return path;
    if (HasDbfExtension(path))
        return FindIgnoringCase(path.parent_path(), path.filename().string());
    fs::path withExt = path;
    withExt += ".dbf";
    if (IsFile(withExt)) return withExt;
    return FindIgnoringCase(path.parent_path(), withExt.filename().string());
}

std::optional<fs::path> FindCompanion(const fs::path& tableFile, std::string_view extension) {
    fs::path exact = tableFile;
    exact.replace_extension(std::string(extension));
    if (IsFile(exact)) return exact;
    std::string name = tableFile.stem().string() + std::string(extension);
    return FindIgnoringCase(tableFile.parent_path(), name);
}

fs::path TableFileForCreate(const fs::path& path) {
    // Only a .dbf extension (any case) is kept; any other extension gets .dbf appended, so
    // data.txt becomes data.txt.dbf.
    if (HasDbfExtension(path)) return path;
    fs::path p = path;
    p += ".dbf";
    return p;
}

}  // namespace vux::xbase
