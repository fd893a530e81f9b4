// The serial channel end to end on a pseudo-terminal that plays the printer.
#include <fcntl.h>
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
    Result<bool> DrainOutput(int maxWaitMs) override { return port_.DrainOutput(maxWaitMs); }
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

// The time the line needs for n bytes at the channel's 9600 baud, rounded up.
int64_t LineMs(size_t n) {
    return (static_cast<int64_t>(n) * 10 * 1000 + 9599) / 9600;
}

TEST_F(SerialPtyTest, XonXoffBurstsDecideByTheirLastByte) {
    // The first chunk has left the port 261 ms in; a busy printer is ready
    // again 300 ms later.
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
            if (tick == LineMs(250) + 300) PrinterSays("\x11");
        };
        ASSERT_TRUE(channel->Open());
        const std::string data = Data(700);
        EXPECT_TRUE(Send(*channel, data));
        EXPECT_EQ(clock.tick, LineMs(250) * 2 + LineMs(200) + c.waited);
        EXPECT_TRUE(channel->Close());
        EXPECT_EQ(PrinterReads(data.size()), data);
    }
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(SerialPtyTest, AckNakHoldsTheDataUntilTheFirstAck) {
    auto channel = MakeChannel(FlowControlMode::AckNak);
    std::string seenWhileWaiting;
    int64_t firstDataAt = -1;
    answering->afterWrite = [&](int writes) {
        if (writes == 2) firstDataAt = clock.tick;
    };
    clock.onSleep = [&](int64_t tick) {
        if (tick == LineMs(1) + 100) seenWhileWaiting = PrinterReads(1);
        if (tick == LineMs(1) + 500) PrinterSays("\x06");
    };
    ASSERT_TRUE(channel->Open());
    const std::string data = Data(600);
    EXPECT_TRUE(Send(*channel, data));
    EXPECT_EQ(seenWhileWaiting, "\x03");
    EXPECT_EQ(firstDataAt, LineMs(1) + 500);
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
    EXPECT_EQ(clock.tick, LineMs(1) + 5000);
    EXPECT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(PrinterReads(1), "\x03");
}

// A printer slower than its line: the line brings 960 bytes a second (9600
// baud) into a buffer of 1024 bytes, the mechanism prints 480 a second, and
// the printer says busy at 768 bytes held and ready again at 256. What
// arrives while the buffer is full is lost, as on the real printer. It lives
// on the test's clock: every sleep of the channel runs it for that long, so
// the channel's pacing is all that decides whether it keeps up.
class SlowPrinter {
  public:
    static constexpr size_t kBuffer = 1024, kBusyAt = 768, kReadyAt = 256;
    static constexpr double kLineBytesPerMs = 0.96, kPrintBytesPerMs = 0.48;

    SlowPrinter(int master, int slave, bool ackNak)
        : master_(master), slave_(slave), ackNak_(ackNak) {}

    void RunUntil(int64_t tick) {
        for (; now_ < tick; ++now_) {
            Receive();
            printCredit_ += kPrintBytesPerMs;
            while (printCredit_ >= 1 && !held_.empty()) {
                printed += held_.front();
                held_.erase(0, 1);
                printCredit_ -= 1;
            }
            if (held_.empty()) printCredit_ = 0;
            if (!busy_ && held_.size() >= kBusyAt) Say(ackNak_ ? '\x15' : '\x13', true);
            if (busy_ && held_.size() <= kReadyAt) Say(ackNak_ ? '\x06' : '\x11', false);
        }
    }

    std::string printed;
    size_t lost = 0;

  private:
    void Receive() {
        lineCredit_ += kLineBytesPerMs;
        while (lineCredit_ >= 1) {
            char byte = 0;
            if (read(master_, &byte, 1) != 1) {
                lineCredit_ = 0;  // an idle line saves nothing up
                return;
            }
            lineCredit_ -= 1;
            if (ackNak_ && !sawEtx_) {
                sawEtx_ = true;  // the job's ETX: ready for data
                Say('\x06', false);
                continue;
            }
            if (held_.size() < kBuffer) {
                held_ += byte;
            } else {
                ++lost;
            }
        }
    }
    void Say(char byte, bool busy) {
        busy_ = busy;
        ASSERT_EQ(write(master_, &byte, 1), 1);
        pollfd p{slave_, POLLIN, 0};
        ASSERT_EQ(poll(&p, 1, 1000), 1);
    }

    int master_, slave_;
    bool ackNak_;
    int64_t now_ = 0;
    double lineCredit_ = 0, printCredit_ = 0;
    std::string held_;
    bool busy_ = false, sawEtx_ = false;
};

TEST_F(SerialPtyTest, ASlowPrinterLosesNothingInEitherPacedMode) {
    for (FlowControlMode mode : {FlowControlMode::XonXoff, FlowControlMode::AckNak}) {
        SCOPED_TRACE(static_cast<int>(mode));
        clock.tick = 0;
        fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
        SlowPrinter printer(master_, slave_, mode == FlowControlMode::AckNak);
        clock.onSleep = [&](int64_t tick) { printer.RunUntil(tick); };
        auto channel = MakeChannel(mode);
        ASSERT_TRUE(channel->Open());
        const std::string data = Data(8000);
        EXPECT_TRUE(Send(*channel, data));
        EXPECT_TRUE(channel->Close());
        printer.RunUntil(clock.tick + 60000);  // let it print what it holds
        EXPECT_EQ(printer.lost, 0u);
        EXPECT_EQ(printer.printed.size(), data.size());
        EXPECT_TRUE(printer.printed == data);
        EXPECT_TRUE(messages.shown().empty());
    }
}

}  // namespace
}  // namespace vux::print
