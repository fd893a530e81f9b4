#include "platform/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

namespace vux::files {
namespace fs = std::filesystem;

bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

bool IsFolder(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

Status CreateFolder(const fs::path& path) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) return Status::Ok();
    fs::create_directories(path, ec);
    if (ec) return Status::IoError("cannot create folder " + path.string() + ": " + ec.message());
    return Status::Ok();
}

Status Copy(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        return Status::IoError("cannot copy " + from.string() + " to " + to.string() + ": " +
                               ec.message());
    }
    return Status::Ok();
}

Status Remove(const fs::path& path) {
    std::error_code ec;
    fs::remove(path, ec);
    if (ec) return Status::IoError("cannot delete " + path.string() + ": " + ec.message());
    return Status::Ok();
}

Result<std::string> ReadAll(const fs::path& path, size_t maxBytes) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return Status::NotFound("no file " + path.string());
    auto size = fs::file_size(path, ec);
    if (ec) return Status::IoError("cannot read " + path.string() + ": " + ec.message());
    if (size > maxBytes) {
        return Status::InvalidArgument("file too large (" + std::to_string(size) +
                                       " bytes): " + path.string());
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return Status::IoError("cannot open " + path.string());
    std::string bytes(size, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(size));
    bytes.resize(static_cast<size_t>(in.gcount()));
    return bytes;
}

Status WriteAll(const fs::path& path, const std::string& bytes) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Status::IoError("cannot write " + path.string() + ": " + std::strerror(errno));
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            Status s = Status::IoError("cannot write " + path.string() + ": " + std::strerror(errno));
            ::close(fd);
            return s;
        }
        done += static_cast<size_t>(n);
    }
    bool synced = ::fsync(fd) == 0;
    bool closed = ::close(fd) == 0;
    if (!synced || !closed) return Status::IoError("cannot store " + path.string());
    return Status::Ok();
}

bool MatchesPattern(const std::string& name, const std::string& pattern) {
    // Iterative wildcard match with one back-tracking point for '*'.
    size_t n = 0, p = 0, starP = std::string::npos, starN = 0;
    auto same = [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    };
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || same(pattern[p], name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

std::vector<fs::path> Find(const fs::path& folder, const std::string& pattern) {
    std::vector<fs::path> found;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (MatchesPattern(it->path().filename().string(), pattern)) found.push_back(it->path());
    }
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace vux::files
