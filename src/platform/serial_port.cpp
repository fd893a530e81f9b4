#include "platform/serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>

#include "platform/clock.h"

namespace vux {

namespace {

// How long a write may find the driver's queue full before it gives up and
// reports the bytes it did write.
constexpr int kWriteStallMs = 2000;
// How often DrainOutput looks at a driver queue that is not yet empty.
constexpr int kDrainPollMs = 5;
// Start, eight data bits and stop: ten bit times per byte on the line.
constexpr int64_t kBitsPerByte = 10;

std::string Errno(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

std::optional<speed_t> BaudConstant(int baud) {
    switch (baud) {
        case 1200:
            return B1200;
        case 2400:
            return B2400;
        case 4800:
            return B4800;
        case 9600:
            return B9600;
        case 19200:
            return B19200;
        case 38400:
            return B38400;
        case 57600:
            return B57600;
        case 115200:
            return B115200;
        case 230400:
            return B230400;
        default:
            return std::nullopt;
    }
}

std::map<std::string, std::string>& Overrides() {
    static std::map<std::string, std::string> overrides;
    return overrides;
}

// "com3:" and "COM3" are the same port.
std::string CanonicalName(const std::string& portName) {
    std::string name;
    for (char c : portName) {
        if (c == ':') continue;
        name += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return name;
}

}  // namespace

PosixSerialPort::~PosixSerialPort() {
    Close();
}

Status PosixSerialPort::Open(const std::string& hostPath) {
    Close();
    if (hostPath.empty()) return Status::InvalidArgument("no port device");
    // Non-blocking so that neither the open (modem lines) nor a stalled write
    // can hang the program; Write waits with a bound instead.
    int fd = ::open(hostPath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return Status::IoError(Errno("cannot open " + hostPath));
    if (!isatty(fd)) {
        ::close(fd);
        return Status::InvalidArgument(hostPath + " is no serial port");
    }
    // Not shared: a second open of the same port fails while we hold it.
    ioctl(fd, TIOCEXCL);
    fd_ = fd;
    return Status::Ok();
}

void PosixSerialPort::Close() {
    if (fd_ < 0) return;
    ioctl(fd_, TIOCNXCL);
    ::close(fd_);
    fd_ = -1;
}

Status PosixSerialPort::Configure(int baudRate) {
    if (fd_ < 0) return Status::InvalidArgument("port not open");
    std::optional<speed_t> speed = BaudConstant(baudRate);
    if (!speed) return Status::InvalidArgument("unsupported baud rate " + std::to_string(baudRate));
    termios tio{};
    if (tcgetattr(fd_, &tio) != 0) return Status::IoError(Errno("cannot read port settings"));
    cfsetispeed(&tio, *speed);
    cfsetospeed(&tio, *speed);
    // Parity checking off; the parity bit setting itself stays as reported.
    tio.c_iflag &= ~(INPCK | IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL);
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);  // pacing is done by the channel, not the driver
    tio.c_oflag &= ~OPOST;
    tio.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    tio.c_cflag &= ~(CSIZE | CSTOPB | CRTSCTS);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    tio.c_cc[VSTART] = 0x11;
    tio.c_cc[VSTOP] = 0x13;
    tio.c_cc[VMIN] = 0;  // reads return at once when nothing waits
    tio.c_cc[VTIME] = 0;
    if (tcsetattr(fd_, TCSANOW, &tio) != 0) return Status::IoError(Errno("cannot set port"));
    baudRate_ = baudRate;
    lineBusyUntilMs_ = 0;
    return Status::Ok();
}

Status PosixSerialPort::SetRawInfrared(bool) {
    // Bluetooth serial ports and UARTs here have no raw infrared switch.
    return fd_ >= 0 ? Status::Ok() : Status::InvalidArgument("port not open");
}

Status PosixSerialPort::Purge() {
    if (fd_ < 0) return Status::InvalidArgument("port not open");
    if (tcflush(fd_, TCIOFLUSH) != 0) return Status::IoError(Errno("cannot purge port"));
    return Status::Ok();
}

Result<bool> PosixSerialPort::DrainOutput(int maxWaitMs) {
    if (fd_ < 0) return Status::InvalidArgument("port not open");
    Clock& clock = CurrentClock();
    const int64_t deadline = clock.TickMs() + std::max(maxWaitMs, 0);
    for (;;) {
        int queued = 0;
        if (ioctl(fd_, TIOCOUTQ, &queued) != 0) queued = 0;  // no count: trust the drain
        const int64_t now = clock.TickMs();
        if (queued <= 0 && now >= lineBusyUntilMs_) {
            // The queue is empty, so this waits at most for the last byte.
            tcdrain(fd_);
            return true;
        }
        if (now >= deadline) return false;
        int64_t step = queued > 0 ? kDrainPollMs : lineBusyUntilMs_ - now;
        step = std::min(step, deadline - now);
        clock.SleepMs(static_cast<int>(std::max<int64_t>(step, 1)));
    }
}

Result<size_t> PosixSerialPort::Read(uint8_t* buffer, size_t size) {
    if (fd_ < 0) return Status::InvalidArgument("port not open");
    for (;;) {
        ssize_t n = ::read(fd_, buffer, size);
        if (n >= 0) return static_cast<size_t>(n);
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return size_t{0};
        return Status::IoError(Errno("cannot read port"));
    }
}

Result<size_t> PosixSerialPort::Write(const uint8_t* buffer, size_t size) {
    if (fd_ < 0) return Status::InvalidArgument("port not open");
    size_t written = 0;
    while (written < size) {
        ssize_t n = ::write(fd_, buffer + written, size - written);
        if (n > 0) {
            written += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            if (written > 0) break;
            return Status::IoError(Errno("cannot write port"));
        }
        pollfd p{fd_, POLLOUT, 0};
        if (poll(&p, 1, kWriteStallMs) <= 0) break;  // stalled: report what went out
    }
    if (written > 0) {
        // The line starts on these bytes once it has carried the earlier ones.
        const int64_t now = CurrentClock().TickMs();
        const int64_t lineMs =
            (static_cast<int64_t>(written) * kBitsPerByte * 1000 + baudRate_ - 1) / baudRate_;
        lineBusyUntilMs_ = std::max(lineBusyUntilMs_, now) + lineMs;
    }
    return written;
}

std::optional<int> ComPortNumber(const std::string& portName) {
    std::string name = CanonicalName(portName);
    if (name.size() < 4 || name.compare(0, 3, "COM") != 0) return std::nullopt;
    int n = 0;
    for (size_t i = 3; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9' || n > 1000) return std::nullopt;
        n = n * 10 + (name[i] - '0');
    }
    if (n < 1) return std::nullopt;
    return n;
}

std::string HostPathForPort(const std::string& portName) {
    const std::string name = CanonicalName(portName);
    if (auto it = Overrides().find(name); it != Overrides().end()) return it->second;
    std::optional<int> n = ComPortNumber(portName);
    if (!n) return {};
    const std::string variable = "VUX_COM" + std::to_string(*n);
    if (const char* env = std::getenv(variable.c_str()); env && *env) return env;
    if (*n == 9) {
        std::error_code ec;
        for (int i = 0; i < 10; ++i) {
            std::string rfcomm = "/dev/rfcomm" + std::to_string(i);
            if (std::filesystem::exists(rfcomm, ec)) return rfcomm;
        }
    }
    return "/dev/ttyS" + std::to_string(*n - 1);
}

void SetPortOverride(const std::string& portName, const std::string& hostPath) {
    if (hostPath.empty()) {
        Overrides().erase(CanonicalName(portName));
    } else {
        Overrides()[CanonicalName(portName)] = hostPath;
    }
}

void ClearPortOverrides() {
    Overrides().clear();
}

}  // namespace vux
