#include "state/ini_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vux::state {
namespace {

bool IsLineEnd(std::string_view piece, size_t i) {
    if (piece[i] == '\n') return true;
    // CR-LF files: the CR belongs to the line end, not to the value.
    return piece[i] == '\r' && (i + 1 == piece.size() || piece[i + 1] == '\n');
}

// The piece starting at `from`, as a line reader with a 50-byte buffer would
// see it: up to kIniPieceLength bytes, ending after a newline.
std::string_view PieceAt(std::string_view bytes, size_t from) {
    size_t end = from;
    while (end < bytes.size() && end - from < kIniPieceLength) {
        if (bytes[end++] == '\n') break;
    }
    return bytes.substr(from, end - from);
}

}  // namespace

Result<IniFile> IniFile::Read(const std::filesystem::path& file) {
    // Non-blocking, so that opening a FIFO returns at once; the type is then
    // checked on the open file itself.
    int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return Status::NotFound(file.string());
        return Status::IoError(file.string() + ": " + std::strerror(errno));
    }
    struct stat st {};
    Status problem;
    if (::fstat(fd, &st) != 0) {
        problem = Status::IoError(file.string() + ": " + std::strerror(errno));
    } else if (!S_ISREG(st.st_mode)) {
        problem = Status::InvalidArgument(file.string() + ": not a regular file");
    } else if (static_cast<uintmax_t>(st.st_size) > kIniMaxBytes) {
        problem = Status::InvalidArgument(file.string() + ": too large");
    }
    std::string bytes;
    if (problem.ok()) {
        bytes.resize(static_cast<size_t>(st.st_size));
        size_t got = 0;
        while (got < bytes.size()) {
            ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                problem = Status::IoError(file.string() + ": " + std::strerror(errno));
                break;
            }
            if (n == 0) break;  // shrank while read: take what is there
            got += static_cast<size_t>(n);
        }
        bytes.resize(got);
    }
    // Read-only descriptor: closing it cannot lose anything.
    ::close(fd);
    if (!problem.ok()) return problem;
    return FromBytes(std::move(bytes));
}

IniFile IniFile::FromBytes(std::string bytes) {
    IniFile ini;
    ini.bytes_ = std::move(bytes);
    return ini;
}

IniFile::Lookup IniFile::Find(std::string_view key, std::string& value) const {
    std::string_view all = bytes_;
    for (size_t at = 0; at < all.size();) {
        std::string_view piece = PieceAt(all, at);
        at += piece.size();
        if (piece.substr(0, key.size()) != key) continue;
        size_t equals = piece.find('=');
        if (equals == std::string_view::npos) return Lookup::NoEquals;
        size_t end = equals + 1;
        while (end < piece.size() && piece[end] != '=' && !IsLineEnd(piece, end)) ++end;
        value = std::string(piece.substr(equals + 1, end - equals - 1));
        return Lookup::Found;
    }
    return Lookup::Absent;
}

}  // namespace vux::state
