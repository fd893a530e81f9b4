/*
 * Sends a printout to a network printer over a raw TCP connection. Open resolves host and port and
 * tries each address until one connects within the time-out, keeping that non-blocking socket in
 * fd_, so Open must come before Read and Write. Write pushes the data with non-blocking sends,
 * sleeping on the current clock while nothing is taken and asking the user whether to go on after
 * the busy time. Read returns only what has already arrived.
 */
#include "print/tcp_channel.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "platform/clock.h"
#include "platform/codepage.h"
#include "print/print_messages.h"

namespace vux::print {

namespace {

const char kBusyQuestion[] =
    "Tiskalnik ze dlje casa ne sprejema podatkov!\nProsim preverite tiskalnik!\n"
    "Ce zelite tiskanje nadaljevati pritisnite YES.";

// Connects one address within the time-out; the socket, or -1.
int ConnectOne(const addrinfo& address, int timeoutMs) {
    // The socket is non-blocking so that connect returns at once and poll bounds the wait; it
    // stays non-blocking afterwards.
    int fd = ::socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                      address.ai_protocol);
    if (fd < 0) return -1;
    int sendBuffer = CTcpChannel::kSendBufferBytes;
    ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer);
    int noDelay = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    // EINPROGRESS means the connection is under way: it counts only if the socket turns writable
    // within timeoutMs and SO_ERROR reports no error. Any other outcome closes the socket and
    // gives -1.
    if (::connect(fd, address.ai_addr, address.ai_addrlen) == 0) return fd;
    if (errno == EINPROGRESS) {
        pollfd p{fd, POLLOUT, 0};
        int error = 0;
        socklen_t length = sizeof error;
        if (::poll(&p, 1, timeoutMs) == 1 &&
            ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0) {
            return fd;
        }
    }
    ::close(fd);
    return -1;
}

}  // namespace

CTcpChannel::~CTcpChannel() {
    Close();
}

std::string CTcpChannel::Address() const {
    return setup_.host + ":" + std::to_string(setup_.port);
}

bool CTcpChannel::Connect() {
    // An empty host or a port outside 1..65535 fails before any name lookup.
    if (setup_.host.empty() || setup_.port <= 0 || setup_.port > 65535) return false;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(setup_.port);
    if (::getaddrinfo(setup_.host.c_str(), service.c_str(), &hints, &found) != 0) return false;
    // Addresses are tried in the resolver's order and the loop stops at the first one that
    // connects; when none does, fd_ stays -1.
    for (addrinfo* a = found; a && fd_ < 0; a = a->ai_next) {
        fd_ = ConnectOne(*a, setup_.connectTimeoutMs);
    }
    ::freeaddrinfo(found);
    return fd_ >= 0;
}

bool CTcpChannel::Open() {
    if (isOpen_) Close();
    if (!Connect()) {
        ShowError("Ne morem odpret " + CurrentCodePage().ToUtf8(Address()) + "!");
        return false;
    }
    isOpen_ = true;
    return true;
}

bool CTcpChannel::Close() {
    if (!isOpen_) return false;
    ::close(fd_);
    fd_ = -1;
    isOpen_ = false;
    return true;
}

bool CTcpChannel::Read(uint8_t* buffer, size_t size, size_t* bytesRead) {
    if (bytesRead) *bytesRead = 0;
    if (!isOpen_) return false;
    ssize_t n = ::recv(fd_, buffer, size, MSG_DONTWAIT);
    // No data yet (EAGAIN) counts as success with zero bytes, so callers can poll; a connection
    // closed by the printer also reads zero bytes.
    if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK;
    if (bytesRead) *bytesRead = static_cast<size_t>(n);
    return true;
}

bool CTcpChannel::Write(const uint8_t* buffer, size_t length) {
    if (!isOpen_) {
        ShowError("Povezava s tiskalnikom ni odprta");
        return false;
    }
    size_t sent = 0;
    int waited = 0;
    while (sent < length) {
        ssize_t n = ::send(fd_, buffer + sent, length - sent, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<size_t>(n);
            waited = 0;
            continue;
        }
        // An interrupted send is retried at once and does not count as busy time.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            // The printer closed the connection or the network is gone.
            ShowError("Pisanje na port ni bilo koncano!");
            return false;
        }
        // Each send that takes nothing costs 50 ms, so after 100 in a row (5000 ms) the user is
        // asked; yes restarts the count, no abandons the printout.
        CurrentClock().SleepMs(kPollMs);
        waited += kPollMs;
        if (waited >= kQuestionAfterMs) {
            if (!AskYesNo(kBusyQuestion, "Vprasanje")) return false;
            waited = 0;
        }
    }
    return true;
}

}  // namespace vux::print
