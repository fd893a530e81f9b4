// Serial ports on POSIX termios, behind a small interface so that the
// printer channel can be driven by a pseudo-terminal or a fake in tests.
//
// Port names are the device's "COMn:" names. They map to host device paths by
// the rule in docs/printing.md: an override set by the program (from its
// settings) wins, then the environment variable VUX_COMn, then COM1: to COM8:
// are /dev/ttyS0 to /dev/ttyS7 and COM9: is the infrared port (the first
// Bluetooth serial port /dev/rfcommN, else /dev/ttyS8).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/status.h"

namespace vux {

class SerialPort {
  public:
    virtual ~SerialPort() = default;

    // Opens the host device for reading and writing, exclusively.
    virtual Status Open(const std::string& hostPath) = 0;
    virtual bool IsOpen() const = 0;
    virtual void Close() = 0;

    // 8 data bits, 1 stop bit, no parity checking, no hardware or driver
    // flow control, raw bytes; reads return at once when nothing waits.
    virtual Status Configure(int baudRate) = 0;
    // Raw infrared mode; a port without such a switch accepts and ignores it.
    virtual Status SetRawInfrared(bool on) = 0;
    // Drops whatever waits in the receive and transmit queues.
    virtual Status Purge() = 0;
    // Waits, at most maxWaitMs on the current clock, until every byte written
    // so far has left the port. True once it has, false when the time ran out.
    virtual Result<bool> DrainOutput(int maxWaitMs) = 0;

    // Bytes read (0 when nothing is waiting), or an error.
    virtual Result<size_t> Read(uint8_t* buffer, size_t size) = 0;
    // Bytes written (possibly fewer than size), or an error.
    virtual Result<size_t> Write(const uint8_t* buffer, size_t size) = 0;
};

class PosixSerialPort : public SerialPort {
  public:
    PosixSerialPort() = default;
    ~PosixSerialPort() override;
    PosixSerialPort(const PosixSerialPort&) = delete;
    PosixSerialPort& operator=(const PosixSerialPort&) = delete;

    Status Open(const std::string& hostPath) override;
    bool IsOpen() const override { return fd_ >= 0; }
    void Close() override;
    Status Configure(int baudRate) override;
    Status SetRawInfrared(bool on) override;
    Status Purge() override;
    // The driver's queue must be empty (the termios output queue count, then
    // the termios drain) and the line must have had the time it needs for the
    // bytes at the configured rate: some drivers report an empty queue early
    // (a pseudo-terminal at once, some USB adapters while their own buffer
    // still holds the data), and no line carries bytes faster than its rate.
    Result<bool> DrainOutput(int maxWaitMs) override;
    Result<size_t> Read(uint8_t* buffer, size_t size) override;
    Result<size_t> Write(const uint8_t* buffer, size_t size) override;

  private:
    int fd_ = -1;
    int baudRate_ = 9600;
    // Clock tick at which the line will have carried everything written.
    int64_t lineBusyUntilMs_ = 0;
};

// The number n of a "COMn:" name (case ignored, colon optional), or nothing.
std::optional<int> ComPortNumber(const std::string& portName);

// The host device path for a port name by the rule above; empty when the
// name is no "COMn:" name and has no override.
std::string HostPathForPort(const std::string& portName);

// Program-wide overrides of the rule (for example from a setting
// "COM1:=/dev/ttyUSB0"); an empty path removes the override.
void SetPortOverride(const std::string& portName, const std::string& hostPath);
void ClearPortOverrides();

}  // namespace vux
