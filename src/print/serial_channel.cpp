#include "print/serial_channel.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/codepage.h"
#include "print/print_messages.h"

namespace vux::print {

namespace {

constexpr uint8_t kXon = 0x11;
constexpr uint8_t kXoff = 0x13;
constexpr uint8_t kEtx = 0x03;
constexpr uint8_t kAck = 0x06;
constexpr uint8_t kNak = 0x15;
constexpr uint8_t kBusyD = 0x64;  // some printers say 'd' for busy

// A printer that never stops talking must not keep us draining for ever.
constexpr size_t kMaxDrainBytes = 64 * 1024;

const char kBusyQuestion[] =
    "Tiskalnik ze dlje casa ne sprejema podatkov!\nProsim preverite tiskalnik!\n"
    "Ce zelite tiskanje nadaljevati pritisnite YES.";

}  // namespace

CSerialChannel::CSerialChannel(SerialSetup setup, std::unique_ptr<SerialPort> port)
    : setup_(std::move(setup)), port_(std::move(port)) {}

CSerialChannel::~CSerialChannel() {
    Close();
}

bool CSerialChannel::Open() {
    if (isOpen_) Close();
    // A Bluetooth serial printer is named by its RFCOMM device path (an
    // override of the port rule still wins, as for COMn: names).
    std::string hostPath = HostPathForPort(setup_.portName);
    if (hostPath.empty() && IsRfcommDevicePath(setup_.portName)) hostPath = setup_.portName;
    Status status = port_->Open(hostPath);
    if (status.ok()) status = port_->Configure(setup_.baudRate);
    // The CE driver's 1024/1 byte queues have no termios counterpart; the
    // channel's own chunking keeps the transmit side short.
    if (status.ok()) status = port_->SetRawInfrared(setup_.rawInfrared);
    if (!status.ok()) {
        port_->Close();
        ShowError("Ne morem odpret " + CurrentCodePage().ToUtf8(setup_.portName) + "!");
        return false;
    }
    isOpen_ = true;
    return true;
}

bool CSerialChannel::Close() {
    if (!isOpen_) return false;
    // The port closes whatever its mode; the next Open sets the mode again.
    (void)port_->SetRawInfrared(false);
    port_->Close();
    isOpen_ = false;
    return true;
}

bool CSerialChannel::Read(uint8_t* buffer, size_t size, size_t* bytesRead) {
    if (bytesRead) *bytesRead = 0;
    Result<size_t> n = port_->Read(buffer, size);
    if (!n.ok()) return false;
    if (bytesRead) *bytesRead = *n;
    return true;
}

bool CSerialChannel::Write(const uint8_t* buffer, size_t length) {
    if (!isOpen_) {
        ShowError("Serijski port ni odprt");
        return false;
    }
    switch (flowControlMode_) {
        case FlowControlMode::XonXoff:
            return WritePaced(buffer, length, false);
        case FlowControlMode::AckNak:
            return WritePaced(buffer, length, true);
        case FlowControlMode::None:
        case FlowControlMode::Dtr:  // no pacing procedure of its own: sent unpaced
            return WriteAll(buffer, length);
    }
    return false;
}

bool CSerialChannel::WriteAll(const uint8_t* buffer, size_t length) {
    Result<size_t> written = port_->Write(buffer, length);
    if (!written.ok() || *written < length) {
        ShowError("Pisanje na port ni bilo koncano!");
        return false;
    }
    return true;
}

void CSerialChannel::DrainInput(bool ackNak, bool& ready) {
    uint8_t byte = 0;
    for (size_t n = 0; n < kMaxDrainBytes; ++n) {
        Result<size_t> got = port_->Read(&byte, 1);
        if (!got.ok() || *got == 0) return;
        // The last protocol byte received decides.
        if (ackNak) {
            if (byte == kAck) ready = true;
            if (byte == kNak || byte == kBusyD) ready = false;
        } else {
            if (byte == kXon) ready = true;
            if (byte == kXoff) ready = false;
        }
    }
}

bool CSerialChannel::WaitUntilSent() {
    for (;;) {
        Result<bool> drained = port_->DrainOutput(kQuestionAfterMs);
        if (!drained.ok()) return false;
        if (*drained) return true;
        // The port has held the data for the whole busy time.
        if (!AskYesNo(kBusyQuestion, "Vprasanje")) return false;
    }
}

bool CSerialChannel::WritePaced(const uint8_t* buffer, size_t length, bool ackNak) {
    // Stale flow-control bytes would decide the first pause; a port that
    // cannot even drop them takes no data either.
    if (!port_->Purge().ok()) {
        ShowError("Pisanje na port ni bilo koncano!");
        return false;
    }
    bool lastWriteOk = true;
    if (ackNak) {
        Result<size_t> etx = port_->Write(&kEtx, 1);
        lastWriteOk = etx.ok();
        if (etx.ok() && !WaitUntilSent()) return false;
    }
    bool ready = !ackNak;
    size_t sent = 0;
    int waited = 0;
    while (sent < length) {
        DrainInput(ackNak, ready);
        bool progressed = false;
        if (ready) {
            const size_t chunk = std::min(length - sent, kChunkSize);
            Result<size_t> written = port_->Write(buffer + sent, chunk);
            lastWriteOk = written.ok();
            // A port that fails outright will not recover by retrying.
            if (!written.ok()) return false;
            if (*written > 0) {
                sent += *written;
                waited = 0;
                progressed = true;
                // The printer's answer to this chunk means something only
                // once the chunk has reached it.
                if (!WaitUntilSent()) return false;
            }
        }
        // A write that takes nothing counts as busy time, so a stuck port
        // also reaches the question instead of spinning for ever.
        if (!progressed) {
            CurrentClock().SleepMs(kPollMs);
            waited += kPollMs;
            if (waited >= kQuestionAfterMs) {
                if (!AskYesNo(kBusyQuestion, "Vprasanje")) return false;
                waited = 0;
            }
        }
    }
    return ackNak ? lastWriteOk : true;
}

}  // namespace vux::print
