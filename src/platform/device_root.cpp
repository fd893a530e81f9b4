/*
 * Maps device paths onto host paths under one root folder. Resolve splits a path on either
 * separator, skips ".", refuses "..", and looks up each component ignoring ASCII case through the
 * current file system. It then checks the finished path against the root in weakly canonical form,
 * so a symbolic link that leads out is refused too. The process-wide root lives in a
 * function-local static; it is first taken from VUX_ROOT, HOME or the working folder, and
 * SetCurrentDeviceRoot replaces it.
 */
#include "platform/device_root.h"

#include "platform/file_system.h"

#include <cstdlib>
#include <system_error>
#include <vector>

namespace vux {
namespace fs = std::filesystem;

namespace {

// Empty components from repeated, leading or trailing separators are dropped, so "\\a//b\\" gives
// {"a", "b"} and an empty path gives none; Resolve then returns the root itself.
std::vector<std::string> SplitComponents(std::string_view path) {
    std::vector<std::string> parts;
    std::string current;
    for (char c : path) {
        if (c == '\\' || c == '/') {
            if (!current.empty()) parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) parts.push_back(current);
    return parts;
}

// The entry of `dir` named `name` ignoring ASCII case, else `name` as given.
std::string FindEntry(const fs::path& dir, const std::string& name) {
    return io::FindIgnoringCase(dir, name).value_or(name);
}

// weakly_canonical resolves the links of the existing part of each path before the compare. The
// match is over whole components, so "/r/ab" is not inside "/r/a". A canonicalization error counts
// as outside.
bool IsInside(const fs::path& root, const fs::path& candidate) {
    std::error_code ec;
    fs::path canonicalRoot = fs::weakly_canonical(root, ec);
    if (ec) return false;
    fs::path canonical = fs::weakly_canonical(candidate, ec);
    if (ec) return false;
    auto r = canonicalRoot.begin();
    auto c = canonical.begin();
    for (; r != canonicalRoot.end(); ++r, ++c) {
        if (r->empty()) continue;  // trailing separator of the root
        if (c == canonical.end() || *r != *c) return false;
    }
    return true;
}

}  // namespace

DeviceRoot::DeviceRoot(fs::path root) : root_(std::move(root)) {}

DeviceRoot DeviceRoot::FromArguments(const std::string& rootArgument) {
    if (!rootArgument.empty()) return DeviceRoot(rootArgument);
    // An empty VUX_ROOT or HOME counts as unset.
    if (const char* env = std::getenv("VUX_ROOT"); env && *env) return DeviceRoot(env);
    if (const char* home = std::getenv("HOME"); home && *home) return DeviceRoot(home);
    return DeviceRoot(fs::current_path());
}

Result<fs::path> DeviceRoot::Resolve(std::string_view devicePath) const {
    fs::path current = root_;
    for (const std::string& part : SplitComponents(devicePath)) {
        // ".." is refused even where it would stay inside the root, as in "a/../b".
        if (part == "." ) continue;
        if (part == "..") {
            return Status::InvalidArgument("path leaves the device root: " +
                                           std::string(devicePath));
        }
        current /= FindEntry(current, part);
    }
    // The check runs once, on the full result, so a link at any component that points outside
    // refuses the whole path.
    if (!IsInside(root_, current)) {
        return Status::InvalidArgument("path leaves the device root: " + std::string(devicePath));
    }
    return current;
}

fs::path DeviceRoot::ResolveOrEmpty(std::string_view devicePath) const {
    auto resolved = Resolve(devicePath);
    return resolved.ok() ? resolved.value() : fs::path();
}

namespace {
DeviceRoot& MutableCurrentRoot() {
    // FromArguments("") skips the argument step, so the first use takes VUX_ROOT, then HOME, then
    // the working folder.
    static DeviceRoot root = DeviceRoot::FromArguments("");
    return root;
}
}  // namespace

const DeviceRoot& CurrentDeviceRoot() { return MutableCurrentRoot(); }
void SetCurrentDeviceRoot(const DeviceRoot& root) { MutableCurrentRoot() = root; }

}  // namespace vux
