#include "xbase/dbf_paths.h"

#include <string>
#include <system_error>

#include "xbase/schema.h"

namespace vux::xbase {
namespace fs = std::filesystem;
namespace {

bool IsFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

std::optional<fs::path> FindIgnoringCase(const fs::path& folder, const std::string& name) {
    std::error_code ec;
    fs::path dir = folder.empty() ? fs::path(".") : folder;
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        if (NamesEqual(it->path().filename().string(), name) && IsFile(it->path()))
            return folder.empty() ? it->path().filename() : it->path();
    }
    return std::nullopt;
}

bool HasDbfExtension(const fs::path& p) {
    return NamesEqual(p.extension().string(), ".dbf");
}

}  // namespace

std::optional<fs::path> FindTableFile(const fs::path& path) {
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
    if (HasDbfExtension(path)) return path;
    fs::path p = path;
    p += ".dbf";
    return p;
}

}  // namespace vux::xbase
