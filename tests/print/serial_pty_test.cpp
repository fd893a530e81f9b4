// The serial channel end to end on a pseudo-terminal that plays the printer.
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include "platform/serial_port.h"
#include "print/serial_channel.h"
#include "print_test_support.h"

namespace vux::print {
namespace {

// A real port whose writes the test can answer, as the printer would.
class AnsweringPort : public SerialPort {
  public:
    std::function<void(int writes)> afterWrite;
    Status Open(const std::string& path) override { return port_.Open(path); }
    bool IsOpen() const override { return port_.IsOpen(); }
    void Close() override { port_.Close(); }
    Status Configure(int baud) override { return port_.Configure(baud); }
    Status SetRawInfrared(bool on) override { return port_.SetRawInfrared(on); }
    Status Purge() override { return port_.Purge(); }
    Result<size_t> Read(uint8_t* b, size_t n) override { return port_.Read(b, n); }
    Result<size_t> Write(const uint8_t* b, size_t n) override {
        Result<size_t> result = port_.Write(b, n);
        if (afterWrite) afterWrite(++writes_);
        return result;
    }

  private:
    PosixSerialPort port_;
    int writes_ = 0;
};

class SerialPtyTest : public testing::PrintFixture {
  protected:
    void SetUp() override {
        PrintFixture::SetUp();
        char name[256] = {};
        ASSERT_EQ(openpty(&master_, &slave_, name, nullptr, nullptr), 0);
        SetPortOverride("COM1:", name);
    }
    void TearDown() override {
        ClearPortOverrides();
        close(master_);
        close(slave_);
        PrintFixture::TearDown();
    }
    // The printer speaks; returns once the channel can read it.
    void PrinterSays(const std::string& bytes) {
        ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        pollfd p{slave_, POLLIN, 0};
        ASSERT_EQ(poll(&p, 1, 1000), 1);
    }
    std::string PrinterReads(size_t count) {
        std::string got;
        char buffer[512];
        while (got.size() < count) {
            pollfd p{master_, POLLIN, 0};
            if (poll(&p, 1, 1000) <= 0) break;
            ssize_t n = read(master_, buffer, sizeof buffer);
            if (n <= 0) break;
            got.append(buffer, static_cast<size_t>(n));
        }
        return got;
    }
    std::unique_ptr<CSerialChannel> MakeChannel(FlowControlMode mode) {
        auto port = std::make_unique<AnsweringPort>();
        answering = port.get();
        auto channel = std::make_unique<CSerialChannel>(SerialSetup{}, std::move(port));
        channel->SetFlowControlMode(mode);
        return channel;
    }
    bool Send(CSerialChannel& channel, const std::string& data) {
        return channel.Write(reinterpret_cast<const uint8_t*>(data.data()), data.size());
    }

    AnsweringPort* answering = nullptr;
    int master_ = -1, slave_ = -1;
};

std::string Data(size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += static_cast<char>(i % 251);
    return s;
}

TEST_F(SerialPtyTest, XonXoffBurstsDecideByTheirLastByte) {
    struct Case {
        std::string burst;
        int64_t waited;
    };
    const Case cases[] = {{"\x13\x11", 0}, {"\x11\x13", 300}};
    for (const Case& c : cases) {
        clock.tick = 0;
        auto channel = MakeChannel(FlowControlMode::XonXoff);
        answering->afterWrite = [&](int writes) {
            if (writes == 1) PrinterSays(c.burst);
        };
        clock.onSleep = [&](int64_t tick) {
            if (tick == 300) PrinterSays("\x11");
        };
        ASSERT_TRUE(channel->Open());
        const std::string data = Data(700);
        EXPECT_TRUE(Send(*channel, data));
        EXPECT_EQ(clock.tick, c.waited);
        EXPECT_TRUE(channel->Close());
        EXPECT_EQ(PrinterReads(data.size()), data);
    }
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(SerialPtyTest, AckNakHoldsTheDataUntilTheFirstAck) {
    auto channel = MakeChannel(FlowControlMode::AckNak);
    std::string seenWhileWaiting;
    clock.onSleep = [&](int64_t tick) {
        if (tick == 100) seenWhileWaiting = PrinterReads(1);
        if (tick == 500) PrinterSays("\x06");
    };
    ASSERT_TRUE(channel->Open());
    const std::string data = Data(600);
    EXPECT_TRUE(Send(*channel, data));
    EXPECT_EQ(seenWhileWaiting, "\x03");
    EXPECT_EQ(clock.tick, 500);
    EXPECT_EQ(PrinterReads(data.size()), data);
}

TEST_F(SerialPtyTest, SilentPrinterTakesUnpacedDataAndQuestionTimesOut) {
    // Mode None: one write of everything.
    auto channel = MakeChannel(FlowControlMode::None);
    ASSERT_TRUE(channel->Open());
    const std::string data = Data(1000);
    EXPECT_TRUE(Send(*channel, data));
    EXPECT_EQ(PrinterReads(data.size()), data);

    // AckNak with a printer that never answers: the question, answered No.
    channel = MakeChannel(FlowControlMode::AckNak);
    ASSERT_TRUE(channel->Open());
    EXPECT_FALSE(Send(*channel, data));
    EXPECT_EQ(clock.tick, 5000);
    EXPECT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(PrinterReads(1), "\x03");
}

}  // namespace
}  // namespace vux::print
