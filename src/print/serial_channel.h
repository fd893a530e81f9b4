// The printer on a serial port (cable, IrCOMM or raw infrared), with software
// flow control against a printer slower than the port.
//
// Write paces the data by the flow control mode:
//  - None (and Dtr, which has no procedure of its own): one write of it all;
//  - XonXoff: chunks of at most 250 bytes while the printer's last word was
//    XON (ready from the start);
//  - AckNak: the byte ETX first, then chunks while the last word was ACK
//    (NAK or 'd' mean busy; not ready until the first ACK).
// Every chunk is waited out until it has left the port (bounded by the same
// 5000 ms and question as a busy printer), so that the printer's XOFF or NAK
// read before the next chunk answers the data it really holds. Before every
// chunk the input is drained; while the printer is busy the
// channel sleeps 50 ms at a time on the current clock and, after 5000 ms
// without a chunk written, asks the user whether to go on.
#pragma once

#include <memory>
#include <string>

#include "platform/serial_port.h"
#include "print/channel.h"
#include "print/infrared.h"

namespace vux::print {

class CSerialChannel : public CPrinterChannel {
  public:
    static constexpr size_t kChunkSize = 250;
    static constexpr int kPollMs = 50;
    static constexpr int kQuestionAfterMs = 5000;

    explicit CSerialChannel(SerialSetup setup = {},
                            std::unique_ptr<SerialPort> port = std::make_unique<PosixSerialPort>());
    ~CSerialChannel() override;
    CSerialChannel(const CSerialChannel&) = delete;
    CSerialChannel& operator=(const CSerialChannel&) = delete;

    bool Open() override;
    bool Close() override;
    bool Read(uint8_t* buffer, size_t size, size_t* bytesRead) override;
    bool Write(const uint8_t* buffer, size_t length) override;

    const std::string& portName() const { return setup_.portName; }
    int baudRate() const { return setup_.baudRate; }
    bool rawInfrared() const { return setup_.rawInfrared; }

  private:
    bool WriteAll(const uint8_t* buffer, size_t length);
    bool WritePaced(const uint8_t* buffer, size_t length, bool ackNak);
    void DrainInput(bool ackNak, bool& ready);
    bool WaitUntilSent();

    SerialSetup setup_;
    std::unique_ptr<SerialPort> port_;
};

}  // namespace vux::print
