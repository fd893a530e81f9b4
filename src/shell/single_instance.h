// One running program per device root. The first program takes a lock file
// in the device root itself (so the lock holds whatever TMPDIR or
// XDG_RUNTIME_DIR a later start sees), listens on a UNIX socket in the user's
// runtime folder and writes the socket's path into the lock file; a second
// one finds the lock taken, reads the path, asks the first through the socket
// to come to the front, and ends. The asking never waits: a first program
// that does not serve its socket yet (it shows its login) is simply not
// brought forward.
#pragma once

#include <filesystem>
#include <string>

namespace vux::shell {

class SingleInstance {
  public:
    static constexpr const char* kLockName = ".vux.lock";

    enum class Outcome {
        First,        // this program runs; others will find it
        OtherRunning  // another program has the root; it has been asked to come forward
    };

    // `runtimeFolder` (for the socket) empty: $XDG_RUNTIME_DIR, else the
    // temporary folder.
    explicit SingleInstance(const std::filesystem::path& root,
                            std::filesystem::path runtimeFolder = {});
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Never fails the start and never blocks: when no lock can be made at
    // all (a read-only root) the program runs as the first.
    Outcome Claim();

    // The listening socket while this program is the first, else -1; it
    // becomes readable when a later start asks for the window.
    int requestFd() const { return listenFd_; }
    // Accepts every waiting request; the number of them.
    int TakeRequests();

    const std::filesystem::path& lockPath() const { return lockPath_; }
    const std::filesystem::path& socketPath() const { return socketPath_; }

  private:
    void Listen();
    bool AskRunningToRaise() const;
    // The socket the running program wrote into the lock file, or empty.
    std::filesystem::path RunningSocketPath() const;

    std::filesystem::path lockPath_;
    std::filesystem::path socketPath_;
    int lockFd_ = -1;
    int listenFd_ = -1;
};

}  // namespace vux::shell
