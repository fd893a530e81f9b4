/*
 * Checks Bluetooth serial device names and builds the printer channel for an interface kind.
 */
#include "print/channel.h"

#include "print/file_channel.h"
#include "print/serial_channel.h"
#include "print/tcp_channel.h"

namespace vux::print {

bool IsRfcommDevicePath(const std::string& name) {
    const std::string prefix = "/dev/rfcomm";
    // Accepts the prefix plus one to three digits: "/dev/rfcomm0" and "/dev/rfcomm12" pass, while
    // "/dev/rfcomm" and "/dev/rfcomm1234" fail.
    if (name.size() <= prefix.size() || name.size() > prefix.size() + 3) return false;
    if (name.compare(0, prefix.size(), prefix) != 0) return false;
    for (size_t i = prefix.size(); i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return false;
    }
    return true;
}

std::unique_ptr<CPrinterChannel> CreateChannel(InterfaceKind kind, FlowControlMode mode) {
    std::unique_ptr<CPrinterChannel> channel;
    if (kind == InterfaceKind::File) {
        channel = std::make_unique<CFileChannel>();
    } else if (kind == InterfaceKind::Tcp) {
        channel = std::make_unique<CTcpChannel>(TcpSetup{});  // no host: Open says so
    } else {
        // Serial, IrDA, RawIr and Bluetooth all get a serial channel, with its port taken from the
        // current infrared registry.
        channel = std::make_unique<CSerialChannel>(SerialSetupFor(kind, CurrentInfraredRegistry()));
    }
    channel->SetFlowControlMode(mode);
    return channel;
}

}  // namespace vux::print
