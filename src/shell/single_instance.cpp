/*
 * Keeps one program per device root with an flock lock on a file inside the root and a UNIX socket
 * named from the user id and a hash of the root's path. Claim takes the lock without waiting. The
 * holder binds the socket and writes its path into the lock file; a start that finds the lock held
 * reads that path, connects, sends one request and closes. TakeRequests drains whatever connected,
 * and the destructor unlinks the socket file and closes the lock descriptor.
 */
#include "shell/single_instance.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace vux::shell {
namespace fs = std::filesystem;

namespace {

constexpr char kRaiseRequest[] = "raise\n";

// FNV-1a: a short stable name for a root path of any length.
std::string Hash(const std::string& text) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    // Each byte is XORed in before the multiply, and the 64-bit result always prints as 16 hex
    // digits, so 17 chars leave room for the terminating zero.
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
    return out;
}

fs::path DefaultRuntimeFolder() {
    // An empty XDG_RUNTIME_DIR counts as unset; if the temporary folder cannot be found either,
    // /tmp is used.
    if (const char* dir = std::getenv("XDG_RUNTIME_DIR"); dir && *dir) return dir;
    std::error_code ec;
    fs::path tmp = fs::temp_directory_path(ec);
    return ec ? fs::path("/tmp") : tmp;
}

bool FillAddress(const fs::path& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    const std::string& p = path.native();
    // sun_path must hold the path and its terminating zero; a longer path gives false, so no
    // socket is bound or contacted.
    if (p.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, p.c_str(), p.size() + 1);
    return true;
}

}  // namespace

SingleInstance::SingleInstance(const fs::path& root, fs::path runtimeFolder) {
    std::error_code ec;
    // Canonical form makes a relative path and an absolute one for the same root hash alike; if
    // that fails, the absolute path is used.
    fs::path canonical = fs::weakly_canonical(root, ec);
    if (ec) canonical = fs::absolute(root, ec);
    if (runtimeFolder.empty()) runtimeFolder = DefaultRuntimeFolder();
    // With uid 1000 this gives "vux-1000-" plus 16 hex digits, and the socket becomes that name
    // plus ".sock".
    std::string name = "vux-" + std::to_string(getuid()) + "-" + Hash(canonical.string());
    lockPath_ = canonical / kLockName;
    socketPath_ = runtimeFolder / (name + ".sock");
}

SingleInstance::~SingleInstance() {
    if (listenFd_ >= 0) {
        ::close(listenFd_);
        ::unlink(socketPath_.c_str());
    }
    if (lockFd_ >= 0) ::close(lockFd_);  // releases the lock
}

SingleInstance::Outcome SingleInstance::Claim() {
    lockFd_ = ::open(lockPath_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // A lock file that cannot be opened, as on a read-only root, leaves the program first, with no
    // socket.
    if (lockFd_ < 0) return Outcome::First;
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        int error = errno;
        ::close(lockFd_);
        lockFd_ = -1;
        // Only EWOULDBLOCK means another holder; any other flock error also runs as first, without
        // a lock or socket.
        if (error != EWOULDBLOCK) return Outcome::First;
        AskRunningToRaise();
        return Outcome::OtherRunning;
    }
    Listen();
    if (listenFd_ >= 0) {
        // Later starts find the socket here, whatever their environment.
        const std::string& path = socketPath_.native();
        // Truncating first keeps a shorter path from leaving an older path's tail; after any
        // failure the file is emptied, so later starts read nothing and connect to nothing.
        if (::ftruncate(lockFd_, 0) != 0 ||
            ::pwrite(lockFd_, path.data(), path.size(), 0) != static_cast<ssize_t>(path.size())) {
            (void)::ftruncate(lockFd_, 0);
        }
    }
    return Outcome::First;
}

fs::path SingleInstance::RunningSocketPath() const {
    int fd = ::open(lockPath_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return {};
    char buffer[sizeof(sockaddr_un::sun_path)];
    ssize_t n = ::pread(fd, buffer, sizeof buffer, 0);
    ::close(fd);
    // An empty file gives an empty path, and a read that fills the whole buffer is taken as too
    // long.
    if (n <= 0 || static_cast<size_t>(n) >= sizeof buffer) return {};
    return fs::path(std::string(buffer, static_cast<size_t>(n)));
}

void SingleInstance::Listen() {
    sockaddr_un address;
    if (!FillAddress(socketPath_, address)) return;
    // We hold the lock, so a socket file left here belongs to a program that died.
    ::unlink(socketPath_.c_str());
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 16) != 0) {
        ::close(fd);
        return;
    }
    listenFd_ = fd;
}

bool SingleInstance::AskRunningToRaise() const {
    sockaddr_un address;
    const fs::path running = RunningSocketPath();
    if (running.empty() || !FillAddress(running, address)) return false;
    // Non-blocking: a first program whose queue of requests is full (it has
    // not served them yet) makes connect fail at once instead of hang.
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // MSG_NOSIGNAL makes a peer that has already closed return an error instead of raising
    // SIGPIPE.
    bool sent = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                ::send(fd, kRaiseRequest, sizeof kRaiseRequest - 1, MSG_NOSIGNAL) > 0;
    ::close(fd);
    return sent;
}

int SingleInstance::TakeRequests() {
    if (listenFd_ < 0) return 0;
    int count = 0;
    for (;;) {
        // The listening socket is non-blocking, so accept fails once the queue is empty, which
        // ends the loop.
        int client = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (client < 0) break;
        // The request's content does not matter: any connection asks for the window.
        char buffer[16];
        (void)::recv(client, buffer, sizeof buffer, 0);
        ::close(client);
        ++count;
    }
    return count;
}

}  // namespace vux::shell
