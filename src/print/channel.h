// Output channels: carry one finished printout to the printer. Each printout
// opens the channel, writes the whole buffer once and closes it again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace vux::print {

// Values as the printer definition's key `flowcontrol` gives them.
enum class FlowControlMode : int { None = 0, Dtr = 1, XonXoff = 2, AckNak = 3 };

// The printer definition's key `interface`: the device's four, and the
// network printer (tcp) and the Bluetooth serial printer (bluetooth).
enum class InterfaceKind { Serial, IrDA, RawIr, File, Tcp, Bluetooth };

// The Bluetooth serial printer's device when the definition names none.
inline constexpr const char* kDefaultRfcommDevice = "/dev/rfcomm0";
// Whether a port name is a Bluetooth RFCOMM serial device path
// ("/dev/rfcomm" and a number): the only paths a definition may name.
bool IsRfcommDevicePath(const std::string& name);

class CPrinterChannel {
  public:
    virtual ~CPrinterChannel() = default;

    // The base channel goes nowhere: every operation fails.
    virtual bool Open() { return false; }
    // True if the channel was open.
    virtual bool Close() { return false; }
    virtual bool Read(uint8_t* buffer, size_t size, size_t* bytesRead) {
        (void)buffer;
        (void)size;
        if (bytesRead) *bytesRead = 0;
        return false;
    }
    // True when every byte was delivered. Failures have shown their message.
    virtual bool Write(const uint8_t* buffer, size_t length) {
        (void)buffer;
        (void)length;
        return false;
    }

    bool isOpen() const { return isOpen_; }
    FlowControlMode flowControlMode() const { return flowControlMode_; }
    void SetFlowControlMode(FlowControlMode mode) { flowControlMode_ = mode; }

  protected:
    bool isOpen_ = false;
    FlowControlMode flowControlMode_ = FlowControlMode::None;
};

// A file channel for File, a serial channel set up for the kind otherwise
// (see serial_channel.h); the mode is stored in either.
std::unique_ptr<CPrinterChannel> CreateChannel(InterfaceKind kind, FlowControlMode mode);

}  // namespace vux::print
