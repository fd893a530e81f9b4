// The printer on the network: a raw TCP connection (the usual port 9100 of
// printers that print whatever bytes reach them). Each printout connects,
// writes and disconnects, as the other channels open and close.
//
// Connecting waits at most the connect time-out. A printer that stops taking
// data gets the same treatment as a busy serial printer: the channel polls
// every 50 ms on the current clock and after 5000 ms without a byte taken
// asks the user whether to go on. The socket's send buffer is kept small so
// that "taken" means the printer is reading, not that the kernel queued it.
#pragma once

#include <string>

#include "print/channel.h"

namespace vux::print {

struct TcpSetup {
    std::string host;
    int port = 9100;
    int connectTimeoutMs = 3000;
};

class CTcpChannel : public CPrinterChannel {
  public:
    static constexpr int kPollMs = 50;
    static constexpr int kQuestionAfterMs = 5000;
    static constexpr int kSendBufferBytes = 16 * 1024;

    explicit CTcpChannel(TcpSetup setup) : setup_(std::move(setup)) {}
    ~CTcpChannel() override;
    CTcpChannel(const CTcpChannel&) = delete;
    CTcpChannel& operator=(const CTcpChannel&) = delete;

    // Failure shows "Ne morem odpret HOST:PORT!".
    bool Open() override;
    bool Close() override;
    bool Read(uint8_t* buffer, size_t size, size_t* bytesRead) override;
    bool Write(const uint8_t* buffer, size_t length) override;

    const TcpSetup& setup() const { return setup_; }
    // "host:port", as messages name the printer.
    std::string Address() const;

  private:
    bool Connect();

    TcpSetup setup_;
    int fd_ = -1;
};

}  // namespace vux::print
