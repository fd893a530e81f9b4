/*
 * Writes each printout to a file under the device root. Open creates or truncates the file, Write
 * sends the whole buffer, and Close (also run by the destructor) releases the descriptor.
 */
#include "print/file_channel.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/device_root.h"
#include "print/print_messages.h"

namespace vux::print {

CFileChannel::~CFileChannel() {
    Close();
}

std::filesystem::path CFileChannel::OutputPath() {
    return CurrentDeviceRoot().ResolveOrEmpty("/printer_out.txt");
}

bool CFileChannel::Open() {
    // Reopening first closes the old descriptor so it is not left open.
    if (isOpen_) Close();
    const std::filesystem::path path = OutputPath();
    // Always a new, empty file: a printout never follows the previous one.
    fd_ = path.empty() ? -1 : ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // An empty path from the device root also lands here, because fd_ is then -1.
    if (fd_ < 0) {
        ShowError("Ne morem log datoteke!");
        return false;
    }
    isOpen_ = true;
    return true;
}

bool CFileChannel::Close() {
    if (!isOpen_) return false;
    isOpen_ = false;
    ::close(fd_);
    fd_ = -1;
    return true;
}

bool CFileChannel::Read(uint8_t* buffer, size_t size, size_t* bytesRead) {
    if (bytesRead) *bytesRead = 0;
    if (!isOpen_) return false;
    ssize_t n = ::read(fd_, buffer, size);
    // At end of file this returns true with zero bytes read.
    if (n < 0) return false;
    if (bytesRead) *bytesRead = static_cast<size_t>(n);
    return true;
}

bool CFileChannel::Write(const uint8_t* buffer, size_t length) {
    if (!isOpen_) {
        ShowError("Log datoteka ni odprta");
        return false;
    }
    size_t written = 0;
    while (written < length) {
        ssize_t n = ::write(fd_, buffer + written, length - written);
        // A write interrupted by a signal is retried. A write that returns 0 stops the loop, and
        // the short count is reported as a failure.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        written += static_cast<size_t>(n);
    }
    if (written < length) {
        ShowError("Pisanje v log file ni bilo koncano!");
        return false;
    }
    return true;
}

}  // namespace vux::print
