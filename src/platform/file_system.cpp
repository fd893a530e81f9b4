/*
 * Implements the file-system interface on the host disk and keeps the process-wide choice of which
 * file system is current. DiskFile wraps a POSIX descriptor, with positional reads and writes
 * retried on EINTR, a shared read-only mapping and open-file-description locks. When ConfineDiskTo
 * has set a root, DiskFileSystemImpl refuses paths whose folder lies outside it and refuses a link
 * as the final component. It also checks the descriptor it actually opened against the root.
 * CurrentFileSystem starts as the disk one, ScopedFileSystem swaps it for an object's lifetime,
 * and FindIgnoringCase looks names up through whichever file system is current.
 */
#include "platform/file_system.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>
#include <thread>

namespace vux::io {
namespace fs = std::filesystem;

// A short read at the end of the file becomes Corruption rather than an I/O error, so callers of
// Read get exactly n bytes or a failure.
Status File::Read(uint64_t offset, char* out, size_t n) {
    size_t got = 0;
    Status s = ReadSome(offset, out, n, &got);
    if (!s.ok()) return s;
    if (got < n) return Status::Corruption(name() + ": unexpected end of file");
    return Status::Ok();
}

namespace {

// Must run right after the failing call, while errno still holds that call's error.
Status Errno(const std::string& name, const char* what) {
    return Status::IoError(name + ": " + what + ": " + std::strerror(errno));
}

class DiskFile : public File {
  public:
    DiskFile(int fd, std::string name) : File(std::move(name)), fd_(fd) {}
    ~DiskFile() override { ::close(fd_); }

    Status ReadSome(uint64_t offset, char* out, size_t n, size_t* got) override {
        size_t done = 0;
        while (done < n) {
            // pread leaves the descriptor's offset alone. The loop continues after partial reads
            // and stops at r == 0 (end of file), leaving *got below n.
            ssize_t r = ::pread(fd_, out + done, n - done, static_cast<off_t>(offset + done));
            if (r < 0 && errno == EINTR) continue;
            if (r < 0) return Errno(name(), "cannot read");
            if (r == 0) break;
            done += static_cast<size_t>(r);
        }
        *got = done;
        return Status::Ok();
    }

    Status Write(uint64_t offset, const char* data, size_t n) override {
        size_t done = 0;
        while (done < n) {
            ssize_t r = ::pwrite(fd_, data + done, n - done, static_cast<off_t>(offset + done));
            if (r < 0 && errno == EINTR) continue;
            if (r < 0) return Errno(name(), "cannot write");
            done += static_cast<size_t>(r);
        }
        return Status::Ok();
    }

    Result<uint64_t> Size() override {
        struct stat st {};
        if (::fstat(fd_, &st) != 0) return Errno(name(), "cannot read the file size");
        return static_cast<uint64_t>(st.st_size);
    }

    Status Truncate(uint64_t size) override {
        if (::ftruncate(fd_, static_cast<off_t>(size)) != 0) return Errno(name(), "cannot shorten");
        return Status::Ok();
    }

    Status Sync() override {
        if (::fsync(fd_) != 0) return Errno(name(), "cannot sync");
        return Status::Ok();
    }

    Status Reserve(uint64_t offset, uint64_t n) override {
        // FALLOC_FL_KEEP_SIZE allocates blocks without changing the reported size. Lack of room is
        // an I/O error; any other failure becomes NotSupported.
        if (::fallocate(fd_, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(offset),
                        static_cast<off_t>(n)) == 0)
            return Status::Ok();
        if (errno == ENOSPC || errno == EDQUOT) return Errno(name(), "no room on the disk");
        return Status::NotSupported(name() + ": space cannot be reserved here");
    }

    const char* Map(uint64_t length) override {
        // Maps from offset 0; any mmap failure, including a zero length, yields nullptr.
        void* p = ::mmap(nullptr, static_cast<size_t>(length), PROT_READ, MAP_SHARED, fd_, 0);
        return p == MAP_FAILED ? nullptr : static_cast<const char*>(p);
    }
    void Unmap(const char* p, uint64_t length) override {
        if (p) ::munmap(const_cast<char*>(p), static_cast<size_t>(length));
    }

    // Open-file-description locks: they belong to this handle (not to the
    // process, as classic fcntl locks do, which closing any other handle of
    // the file would drop) and conflict with classic fcntl locks of other
    // processes, so tools using either see them.
    Status Lock(LockMode mode, int waitMs) override {
        struct flock fl {};
        fl.l_type = mode == LockMode::Exclusive ? F_WRLCK : F_RDLCK;
        fl.l_whence = SEEK_SET;
        fl.l_start = 0;
        fl.l_len = 0;  // the whole file
        // With waitMs = 0 there is one attempt: the first conflict finds the deadline passed and
        // returns Busy. Otherwise it retries every 10 ms.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        for (;;) {
            if (::fcntl(fd_, F_OFD_SETLK, &fl) == 0) return Status::Ok();
            // EINTR is retried like a conflict.
            if (errno != EAGAIN && errno != EACCES && errno != EINTR)
                return Errno(name(), "cannot lock");
            if (std::chrono::steady_clock::now() >= deadline)
                return Status::Busy(name() + ": table in use by another program");
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    void Unlock() override {
        struct flock fl {};
        fl.l_type = F_UNLCK;
        fl.l_whence = SEEK_SET;
        (void)::fcntl(fd_, F_OFD_SETLK, &fl);  // nothing to do when it fails: no lock held
    }

  private:
    int fd_;
};

// An empty path means no confinement; ConfineDiskTo sets it.
fs::path& Confinement() {
    static fs::path root;
    return root;
}

// Both paths must already be canonical; the loop compares a whole-component prefix.
bool Within(const fs::path& root, const fs::path& canonical) {
    auto r = root.begin();
    auto c = canonical.begin();
    for (; r != root.end(); ++r, ++c) {
        if (r->empty()) continue;  // trailing separator
        if (c == canonical.end() || *r != *c) return false;
    }
    return true;
}

// The folder that will hold `path` lies inside the confinement root.
Status CheckFolder(const fs::path& path) {
    const fs::path& root = Confinement();
    if (root.empty()) return Status::Ok();
    std::error_code ec;
    // The parent folder is canonicalized, not the file, because the file may not exist yet. A link
    // as the final component is left to O_NOFOLLOW in Open, and rename and unlink act on a link
    // itself.
    fs::path folder = fs::weakly_canonical(fs::absolute(path, ec).parent_path(), ec);
    if (ec || !Within(root, folder))
        return Status::InvalidArgument(path.string() + ": lies outside the device root");
    return Status::Ok();
}

class DiskFileSystemImpl : public FileSystem {
  public:
    Result<std::unique_ptr<File>> Open(const fs::path& path, OpenMode mode) override {
        const bool confined = !Confinement().empty();
        if (confined) {
            Status s = CheckFolder(path);
            if (!s.ok()) return s;
        }
        // O_NOFOLLOW only refuses a link as the final component; links in earlier folders are
        // caught by CheckFolder and the /proc check below.
        int flags = O_CLOEXEC | (confined ? O_NOFOLLOW : 0);
        switch (mode) {
            case OpenMode::Read: flags |= O_RDONLY; break;
            case OpenMode::ReadWrite: flags |= O_RDWR; break;
            // Create empties an existing file.
            case OpenMode::Create: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
        }
        int fd = ::open(path.c_str(), flags, 0644);
        if (fd < 0 && errno == ELOOP && confined)
            return Status::InvalidArgument(path.string() +
                                           ": is a link; links are not followed here");
        if (fd < 0) {
            // ENOENT under Create means a missing folder, so it is reported as an I/O error.
            if (errno == ENOENT && mode != OpenMode::Create)
                return Status::NotFound(path.string() + ": no such file");
            return Errno(path.string(), mode == OpenMode::Create ? "cannot create"
                                                                 : "cannot open");
        }
        struct stat st {};
        // Folders, devices and other non-regular files are refused after opening.
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            return Status::InvalidArgument(path.string() + ": not a file");
        }
        if (confined) {
            // What was opened, whatever the path went through on the way.
            std::error_code ec;
            // On Linux this link names the file the descriptor actually refers to. A failure to
            // read it counts as outside.
            fs::path opened = fs::read_symlink("/proc/self/fd/" + std::to_string(fd), ec);
            if (ec || !Within(Confinement(), opened)) {
                ::close(fd);
                return Status::InvalidArgument(path.string() + ": lies outside the device root");
            }
        }
        return std::unique_ptr<File>(new DiskFile(fd, path.string()));
    }

    Status Rename(const fs::path& from, const fs::path& to) override {
        Status inside = CheckFolder(from);
        // Both ends must lie inside; the first failure is the one reported.
        if (inside.ok()) inside = CheckFolder(to);
        if (!inside.ok()) return inside;
        if (::rename(from.c_str(), to.c_str()) != 0)
            return Errno(from.string(), ("cannot rename to " + to.string()).c_str());
        return Status::Ok();
    }

    Status Remove(const fs::path& path) override {
        Status inside = CheckFolder(path);
        if (!inside.ok()) return inside;
        // A file already gone counts as removed, so a repeated Remove succeeds.
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) return Errno(path.string(), "cannot delete");
        return Status::Ok();
    }

    Status CreateFolder(const fs::path& path) override {
        std::error_code ec;
        // Folder creation is not checked against the confinement root.
        if (fs::is_directory(path, ec)) return Status::Ok();
        fs::create_directories(path, ec);
        if (ec) return Status::IoError("cannot create folder " + path.string() + ": " + ec.message());
        return Status::Ok();
    }

    Status SyncFolder(const fs::path& folder) override {
        fs::path dir = folder.empty() ? fs::path(".") : folder;
        int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return Errno(dir.string(), "cannot open folder");
        bool ok = ::fsync(fd) == 0;
        // errno is saved across close so the message reports fsync's error.
        int err = errno;
        ::close(fd);
        errno = err;
        return ok ? Status::Ok() : Errno(dir.string(), "cannot sync folder");
    }

    bool IsFile(const fs::path& path) override {
        std::error_code ec;
        return fs::is_regular_file(path, ec);
    }
    bool IsFolder(const fs::path& path) override {
        std::error_code ec;
        return fs::is_directory(path, ec);
    }

    std::vector<std::string> List(const fs::path& folder) override {
        std::vector<std::string> names;
        std::error_code ec;
        fs::path dir = folder.empty() ? fs::path(".") : folder;
        // A listing error ends the loop silently, giving a partial or empty list. Sorting lets
        // FindIgnoringCase use binary_search.
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
            names.push_back(it->path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::optional<FileIdentity> Identity(const fs::path& path) override {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) return std::nullopt;
        // stat follows links, so a link and its target give the same device and inode.
        return FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
    }
};

FileSystem*& Current() {
    // A function-local static gives a default on first use regardless of static initialization
    // order.
    static FileSystem* current = &DiskFileSystem();
    return current;
}

// Only A to Z are folded; bytes from 0x80 up are compared as they are.
std::string LowerAscii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

}  // namespace

FileSystem& DiskFileSystem() {
    static DiskFileSystemImpl disk;
    return disk;
}

FileSystem& CurrentFileSystem() { return *Current(); }

void ConfineDiskTo(const fs::path& root) {
    std::error_code ec;
    // An empty root lifts confinement.
    Confinement() = root.empty() ? fs::path() : fs::weakly_canonical(fs::absolute(root), ec);
}

// Scopes must end in reverse order of creation, since each destructor restores the file system
// that was current when it began.
ScopedFileSystem::ScopedFileSystem(FileSystem& fs) : previous_(Current()) { Current() = &fs; }
ScopedFileSystem::~ScopedFileSystem() { Current() = previous_; }

std::optional<std::string> FindIgnoringCase(const fs::path& folder, const std::string& name,
                                            bool filesOnly) {
    FileSystem& fsys = CurrentFileSystem();
    fs::path dir = folder.empty() ? fs::path(".") : folder;
    auto usable = [&](const std::string& entry) {
        return filesOnly ? fsys.IsFile(dir / entry) : true;
    };
    std::vector<std::string> names = fsys.List(dir);
    // The exact spelling wins first. Otherwise the first case-insensitive match in sorted byte
    // order is taken: asking for "tisk" when "TISK" and "Tisk" both exist gives "TISK". With
    // filesOnly, entries that are not files are passed over.
    if (std::binary_search(names.begin(), names.end(), name) && usable(name)) return name;
    const std::string wanted = LowerAscii(name);
    for (const std::string& entry : names)
        if (LowerAscii(entry) == wanted && usable(entry)) return entry;
    return std::nullopt;
}

}  // namespace vux::io
