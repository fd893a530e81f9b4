#include "print/channel.h"

#include "print/file_channel.h"
#include "print/serial_channel.h"

namespace vux::print {

std::unique_ptr<CPrinterChannel> CreateChannel(InterfaceKind kind, FlowControlMode mode) {
    std::unique_ptr<CPrinterChannel> channel;
    if (kind == InterfaceKind::File) {
        channel = std::make_unique<CFileChannel>();
    } else {
        channel = std::make_unique<CSerialChannel>(SerialSetupFor(kind, CurrentInfraredRegistry()));
    }
    channel->SetFlowControlMode(mode);
    return channel;
}

}  // namespace vux::print
