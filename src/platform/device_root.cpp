#include "platform/device_root.h"

#include <cstdlib>
#include <system_error>
#include <vector>

namespace vux {
namespace fs = std::filesystem;

namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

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

// The entry of `dir` whose name equals `name` ignoring ASCII case; an exact
// match wins over others.
std::string FindEntry(const fs::path& dir, const std::string& name) {
    std::error_code ec;
    if (fs::exists(dir / name, ec)) return name;
    const std::string wanted = Lower(name);
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string entry = it->path().filename().string();
        if (Lower(entry) == wanted) return entry;
    }
    return name;
}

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
    if (const char* env = std::getenv("VUX_ROOT"); env && *env) return DeviceRoot(env);
    if (const char* home = std::getenv("HOME"); home && *home) return DeviceRoot(home);
    return DeviceRoot(fs::current_path());
}

Result<fs::path> DeviceRoot::Resolve(std::string_view devicePath) const {
    fs::path current = root_;
    for (const std::string& part : SplitComponents(devicePath)) {
        if (part == "." ) continue;
        if (part == "..") {
            return Status::InvalidArgument("path leaves the device root: " +
                                           std::string(devicePath));
        }
        current /= FindEntry(current, part);
    }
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
    static DeviceRoot root = DeviceRoot::FromArguments("");
    return root;
}
}  // namespace

const DeviceRoot& CurrentDeviceRoot() { return MutableCurrentRoot(); }
void SetCurrentDeviceRoot(const DeviceRoot& root) { MutableCurrentRoot() = root; }

}  // namespace vux
