// The serial channel's pacing against a scripted printer.
#include "print/serial_channel.h"

#include "platform/serial_port.h"
#include "print_test_support.h"

namespace vux::print {
namespace {

using testing::FakePrinter;
using testing::FakeSerialPort;

// Flow-control bytes the fake printer sends back to the channel.
constexpr char kXon = 0x11, kXoff = 0x13, kAck = 0x06, kNak = 0x15;
const char kQuestion[] =
    "Tiskalnik ze dlje casa ne sprejema podatkov!\nProsim preverite tiskalnik!\n"
    "Ce zelite tiskanje nadaljevati pritisnite YES.";

// Returns n bytes cycling through a to z, so chunks of the data can be told apart.
std::string Data(size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += static_cast<char>('a' + i % 26);
    return s;
}

std::vector<size_t> Sizes(const std::vector<std::string>& writes) {
    std::vector<size_t> sizes;
    for (const std::string& w : writes) sizes.push_back(w.size());
    return sizes;
}

// COM1: is mapped to a fake device path, which the open test checks; TearDown removes the mapping.
class SerialChannelTest : public testing::PrintFixture {
  protected:
    void SetUp() override {
        PrintFixture::SetUp();
        SetPortOverride("COM1:", "/dev/fake-com1");
    }
    void TearDown() override {
        ClearPortOverrides();
        PrintFixture::TearDown();
    }
    // The channel talks to whatever printer the member holds at the time of the call, so tests
    // replace printer before making the channel.
    std::unique_ptr<CSerialChannel> MakeChannel(FlowControlMode mode, SerialSetup setup = {}) {
        auto channel =
            std::make_unique<CSerialChannel>(setup, std::make_unique<FakeSerialPort>(printer));
        channel->SetFlowControlMode(mode);
        return channel;
    }
    bool Send(CSerialChannel& channel, const std::string& data) {
        return channel.Write(reinterpret_cast<const uint8_t*>(data.data()), data.size());
    }

    std::shared_ptr<FakePrinter> printer = std::make_shared<FakePrinter>();
};

// XonXoff cuts data into writes of at most 250 bytes: 700 gives 250, 250, 200, and 0 gives no
// write at all. AckNak first writes one ETX byte, even for empty data, and then the same chunks.
// None and Dtr write all 700 bytes at once.
TEST_F(SerialChannelTest, ChunksAreAtMost250BytesInEveryPacedMode) {
    struct Case {
        FlowControlMode mode;
        size_t length;
        std::vector<size_t> sizes;
    };
    const Case cases[] = {
        {FlowControlMode::XonXoff, 0, {}},         {FlowControlMode::XonXoff, 250, {250}},
        {FlowControlMode::XonXoff, 251, {250, 1}}, {FlowControlMode::XonXoff, 700, {250, 250, 200}},
        {FlowControlMode::AckNak, 0, {1}},         {FlowControlMode::AckNak, 500, {1, 250, 250}},
        {FlowControlMode::None, 700, {700}},       {FlowControlMode::Dtr, 700, {700}},
    };
    for (const Case& c : cases) {
        // mode × 10000 + length labels each case uniquely, because every length is below 10000.
        SCOPED_TRACE(static_cast<int>(c.mode) * 10000 + static_cast<int>(c.length));
        printer = std::make_shared<FakePrinter>();
        // An AckNak printer that says ACK once to the ETX byte.
        if (c.mode == FlowControlMode::AckNak) {
            // The ACK answers the single ETX write so that data may follow.
            printer->afterWrite = [](FakePrinter& p) {
                if (p.writes.size() == 1) p.input = std::string(1, kAck);
            };
        }
        auto channel = MakeChannel(c.mode);
        ASSERT_TRUE(channel->Open());
        const std::string data = Data(c.length);
        EXPECT_TRUE(Send(*channel, data));
        EXPECT_EQ(Sizes(printer->writes), c.sizes);
        std::string expected = data;
        if (c.mode == FlowControlMode::AckNak) expected.insert(0, 1, '\x03');
        EXPECT_EQ(printer->Received(), expected);
        EXPECT_EQ(clock.tick, 0) << "a ready printer is never waited for";
    }
    EXPECT_TRUE(messages.shown().empty());
}

// The printer answers the first chunk with a burst; the last word decides.
TEST_F(SerialChannelTest, LastFlowControlByteOfABurstDecides) {
    struct Case {
        FlowControlMode mode;
        std::string burst;
        bool busyAfterBurst;
        std::string resume;
    };
    // The burst decides whether the printer counts as busy. In XonXoff, an XOFF followed only by
    // other bytes leaves it busy. In AckNak, a trailing 'd' after ACK leaves it busy, while an
    // XOFF after ACK does not.
    const Case cases[] = {
        {FlowControlMode::XonXoff, {kXoff, kXon}, false, {kXon}},
        {FlowControlMode::XonXoff, {kXon, kXoff}, true, {kXon}},
        {FlowControlMode::XonXoff, {kXoff, 'x', 'y'}, true, {kXon}},
        {FlowControlMode::AckNak, {kNak, kAck}, false, {kAck}},
        {FlowControlMode::AckNak, {kAck, kNak}, true, {kAck}},
        {FlowControlMode::AckNak, {kAck, 'd'}, true, {kAck}},
        {FlowControlMode::AckNak, {'d', kAck, kXoff}, false, {kAck}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.burst);
        printer = std::make_shared<FakePrinter>();
        clock.tick = 0;
        const bool ackNak = c.mode == FlowControlMode::AckNak;
        printer->afterWrite = [&c, ackNak](FakePrinter& p) {
            if (ackNak && p.writes.size() == 1) p.input = std::string(1, kAck);  // to ETX
            // The burst follows the first data chunk: write 1 in XonXoff, write 2 in AckNak, after
            // the ETX.
            if (p.writes.size() == (ackNak ? 2u : 1u)) p.input = c.burst;
        };
        // The resume byte arrives when the clock reaches 200, so a busy channel ends at tick 200
        // and a ready one at 0.
        clock.onSleep = [&](int64_t tick) {
            if (tick == 200) printer->input = c.resume;
        };
        auto channel = MakeChannel(c.mode);
        ASSERT_TRUE(channel->Open());
        EXPECT_TRUE(Send(*channel, Data(600)));
        EXPECT_EQ(clock.tick, c.busyAfterBurst ? 200 : 0);
        // AckNak receives 601 bytes: the ETX plus the 600 data bytes.
        EXPECT_EQ(printer->Received().size(), ackNak ? 601u : 600u);
    }
}

TEST_F(SerialChannelTest, XonXoffClearsAStaleXoffBeforeTheData) {
    // An XOFF left from an earlier printout is purged: the data flows at once.
    auto channel = MakeChannel(FlowControlMode::XonXoff);
    ASSERT_TRUE(channel->Open());
    // An XOFF already waiting when Write begins is purged once and causes no sleep.
    printer->input = std::string(1, kXoff);
    EXPECT_TRUE(Send(*channel, Data(300)));
    EXPECT_EQ(clock.sleeps, 0);
    EXPECT_EQ(printer->purges, 1);
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(SerialChannelTest, AckNakSendsOnlyEtxUntilTheFirstAck) {
    // Every sleep checks that only the ETX has gone out. The ACK at tick 1000 then releases 250
    // and 50 bytes.
    clock.onSleep = [&](int64_t tick) {
        EXPECT_EQ(printer->Received(), "\x03") << "data before the first ACK at " << tick;
        if (tick == 1000) printer->input = std::string(1, kAck);
    };
    auto channel = MakeChannel(FlowControlMode::AckNak);
    ASSERT_TRUE(channel->Open());
    printer->input = std::string(1, kAck);  // before the write: purged, so it does not count
    EXPECT_TRUE(Send(*channel, Data(300)));
    EXPECT_EQ(clock.tick, 1000);
    EXPECT_EQ(Sizes(printer->writes), (std::vector<size_t>{1, 250, 50}));
    EXPECT_EQ(printer->purges, 1);
}

TEST_F(SerialChannelTest, QuestionComesAfter5000MsOfContinuousBusyTime) {
    // Busy from the first chunk on; answered Yes once, then the printer
    // recovers 1000 ms into the second wait.
    printer->afterWrite = [](FakePrinter& p) {
        if (p.writes.size() == 1) p.input = std::string(1, kXoff);
    };
    // No box may appear before tick 5000. Yes at 5000 starts a second wait, XON at 6000 ends it,
    // and all 400 bytes arrive.
    clock.onSleep = [&](int64_t tick) {
        if (tick < 5000) {
            EXPECT_TRUE(messages.shown().empty()) << tick;
        }
        if (tick == 6000) printer->input = std::string(1, kXon);
    };
    messages.QueueAnswer(true);
    auto channel = MakeChannel(FlowControlMode::XonXoff);
    ASSERT_TRUE(channel->Open());
    EXPECT_TRUE(Send(*channel, Data(400)));
    ASSERT_EQ(messages.shown().size(), 1u);
    const auto& box = messages.shown()[0].box;
    EXPECT_EQ(box.text, kQuestion);
    EXPECT_EQ(box.caption, "Vprasanje");
    EXPECT_EQ(box.buttons, window::Buttons::YesNo);
    EXPECT_TRUE(box.topmost);
    EXPECT_EQ(clock.tick, 6000);
    EXPECT_EQ(printer->Received().size(), 400u);
}

// Yes comes at 5000 ms and No at 10000 ms. Write fails after two boxes with only the first chunk
// sent: 250 bytes, or 251 with the ETX in AckNak.
TEST_F(SerialChannelTest, AnsweringNoGivesUpAndYesWaitsAnother5000Ms) {
    for (FlowControlMode mode : {FlowControlMode::XonXoff, FlowControlMode::AckNak}) {
        printer = std::make_shared<FakePrinter>();
        messages.Clear();
        clock.tick = 0;
        messages.QueueAnswer(true);
        messages.QueueAnswer(false);
        const bool ackNak = mode == FlowControlMode::AckNak;
        printer->afterWrite = [ackNak](FakePrinter& p) {
            if (ackNak && p.writes.size() == 1) p.input = std::string(1, kAck);
            if (p.writes.size() == (ackNak ? 2u : 1u))
                p.input = std::string(1, ackNak ? kNak : kXoff);
        };
        auto channel = MakeChannel(mode);
        ASSERT_TRUE(channel->Open());
        EXPECT_FALSE(Send(*channel, Data(400)));
        EXPECT_EQ(messages.shown().size(), 2u);
        EXPECT_EQ(clock.tick, 10000);
        EXPECT_EQ(printer->Received().size(), ackNak ? 251u : 250u);
    }
}

// 1000 bytes make four chunks. After each of the first three, XOFF holds for 4950 ms until XON.
// After the fourth nothing is left to send, so the clock ends at 3 × 4950 = 14850 without a box,
// even though that total is above 5000.
TEST_F(SerialChannelTest, EveryChunkWrittenRestartsTheBusyCount) {
    // Busy for 4950 ms before each chunk: never long enough to ask.
    int64_t busySince = 0;
    printer->afterWrite = [&](FakePrinter& p) {
        p.input = std::string(1, kXoff);
        busySince = clock.tick;
    };
    clock.onSleep = [&](int64_t tick) {
        if (tick - busySince == 4950) printer->input = std::string(1, kXon);
    };
    auto channel = MakeChannel(FlowControlMode::XonXoff);
    ASSERT_TRUE(channel->Open());
    EXPECT_TRUE(Send(*channel, Data(1000)));
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_EQ(clock.tick, 3 * 4950);
}

// Both a port that takes nothing per write and one that takes everything but never sends it count
// as busy. The question comes at tick 5000, and with no queued answer Write fails.
TEST_F(SerialChannelTest, APortThatTakesOrSendsNothingReachesTheQuestion) {
    struct Case {
        const char* what;
        size_t acceptPerWrite;
        bool outputStalls;
    };
    const Case cases[] = {{"takes nothing", 0, false}, {"keeps what it took", SIZE_MAX, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        printer = std::make_shared<FakePrinter>();
        printer->acceptPerWrite = c.acceptPerWrite;
        printer->outputStalls = c.outputStalls;
        messages.Clear();
        clock.tick = 0;
        auto channel = MakeChannel(FlowControlMode::XonXoff);
        ASSERT_TRUE(channel->Open());
        EXPECT_FALSE(Send(*channel, Data(10)));  // the unanswered question is No
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{kQuestion});
        EXPECT_EQ(clock.tick, 5000);
    }
}

TEST_F(SerialChannelTest, WriteFailuresAndShortWrites) {
    struct Case {
        FlowControlMode mode;
        bool open;
        size_t accept;
        bool writeFails;
        bool purgeFails;
        std::vector<std::string> texts;
    };
    // Writing to a channel that was never opened fails with the same box in None and XonXoff mode.
    // In None mode, a write that takes 99 of 100 bytes or fails outright shows one box; in XonXoff
    // mode a failing write returns false with no box.
    const Case cases[] = {
        {FlowControlMode::None, false, SIZE_MAX, false, false, {"Serijski port ni odprt"}},
        {FlowControlMode::XonXoff, false, SIZE_MAX, false, false, {"Serijski port ni odprt"}},
        {FlowControlMode::None, true, 99, false, false, {"Pisanje na port ni bilo koncano!"}},
        {FlowControlMode::None, true, SIZE_MAX, true, false, {"Pisanje na port ni bilo koncano!"}},
        {FlowControlMode::XonXoff, true, SIZE_MAX, true, false, {}},
        // A port that cannot drop stale flow-control bytes sends nothing.
        {FlowControlMode::XonXoff,
         true,
         SIZE_MAX,
         false,
         true,
         {"Pisanje na port ni bilo koncano!"}},
        {FlowControlMode::AckNak,
         true,
         SIZE_MAX,
         false,
         true,
         {"Pisanje na port ni bilo koncano!"}},
    };
    for (const Case& c : cases) {
        printer = std::make_shared<FakePrinter>();
        printer->acceptPerWrite = c.accept;
        printer->writeFails = c.writeFails;
        // A failing purge in a paced mode stops the channel before any byte is written.
        if (c.purgeFails) printer->purgeStatus = Status::IoError("port gone");
        messages.Clear();
        auto channel = MakeChannel(c.mode);
        if (c.open) {
            ASSERT_TRUE(channel->Open());
        }
        EXPECT_FALSE(Send(*channel, Data(100)));
        EXPECT_EQ(messages.Texts(), c.texts);
        if (c.purgeFails) {
            EXPECT_EQ(printer->Received(), "");
        }
        // Every box shown here has the same caption and error icon and is topmost.
        for (const auto& shown : messages.shown()) {
            EXPECT_EQ(shown.box.caption, "Napaka");
            EXPECT_EQ(shown.box.icon, window::Icon::Error);
            EXPECT_TRUE(shown.box.topmost);
        }
    }
}

// Close on a channel never opened returns false and leaves raw infrared untouched. A second Open
// on an open channel closes the port first, giving two opens and one close. Raw infrared turns on
// at each open and off at each close.
TEST_F(SerialChannelTest, OpenAppliesSettingsAndReopensAnOpenChannel) {
    SerialSetup setup;
    setup.rawInfrared = true;
    setup.baudRate = 115200;
    auto channel = MakeChannel(FlowControlMode::None, setup);
    EXPECT_FALSE(channel->Close()) << "closing a closed channel";
    EXPECT_EQ(printer->rawInfrared.size(), 0u);
    ASSERT_TRUE(channel->Open());
    ASSERT_TRUE(channel->Open());
    EXPECT_EQ(printer->opens, 2);
    EXPECT_EQ(printer->closes, 1);
    EXPECT_EQ(printer->openedPath, "/dev/fake-com1");
    EXPECT_EQ(printer->baudRate, 115200);
    EXPECT_TRUE(channel->Close());
    EXPECT_FALSE(channel->isOpen());
    // On at each open, off at each close.
    EXPECT_EQ(printer->rawInfrared, (std::vector<bool>{true, false, true, false}));
}

// For both port names, a failing device open and a failing raw infrared switch each give one box
// naming the port, even when the name is empty. A port whose mode failed is closed again.
TEST_F(SerialChannelTest, OpenFailureNamesThePort) {
    struct Case {
        std::string portName;
        std::string text;
    };
    const Case cases[] = {{"COM1:", "Ne morem odpret COM1:!"}, {"", "Ne morem odpret !"}};
    for (const Case& c : cases) {
        // The device itself, or the raw infrared switch a definition asks for.
        for (bool modeFails : {false, true}) {
            printer = std::make_shared<FakePrinter>();
            if (modeFails)
                printer->rawInfraredStatus = Status::IoError("no infrared switch");
            else
                printer->openStatus = Status::IoError("no such device");
            messages.Clear();
            SerialSetup setup;
            setup.portName = c.portName;
            setup.rawInfrared = true;
            auto channel = MakeChannel(FlowControlMode::None, setup);
            EXPECT_FALSE(channel->Open());
            EXPECT_FALSE(channel->isOpen());
            EXPECT_FALSE(printer->isOpen) << "a port whose mode failed is closed again";
            EXPECT_EQ(messages.Texts(), std::vector<std::string>{c.text});
        }
    }
}

// Returns fixed registry values. The test gives both lookups the same value, so it does not tell
// which lookup a kind reads.
class FixedRegistry : public InfraredRegistry {
  public:
    RegistryValue irComm, irDA;
    RegistryValue IrCommIndex() const override { return irComm; }
    RegistryValue IrDAPort() const override { return irDA; }
};

// Serial gives COM1: at 9600 even with 3 in the registry. IrDA runs at 115200 without raw mode,
// giving COM3: or COM9: for 3 or 9 and an empty port for 10, no value or a missing entry. RawIr
// runs at 9600 with raw mode on for 2, giving COM2:, or for no value, giving COM1:. For 10 or a
// missing entry it has raw mode off and an empty port.
TEST(SerialSetupTest, PortsBaudRatesAndRawModeByInterfaceKind) {
    const RegistryValue missing{false, std::nullopt};
    const RegistryValue noValue{true, std::nullopt};
    auto value = [](uint32_t v) { return RegistryValue{true, v}; };
    struct Case {
        InterfaceKind kind;
        RegistryValue registry;
        std::string port;
        int baud;
        bool raw;
    };
    const Case cases[] = {
        {InterfaceKind::Serial, value(3), "COM1:", 9600, false},
        {InterfaceKind::IrDA, value(3), "COM3:", 115200, false},
        {InterfaceKind::IrDA, value(9), "COM9:", 115200, false},
        {InterfaceKind::IrDA, value(10), "", 115200, false},
        {InterfaceKind::IrDA, noValue, "", 115200, false},
        {InterfaceKind::IrDA, missing, "", 115200, false},
        {InterfaceKind::RawIr, value(2), "COM2:", 9600, true},
        {InterfaceKind::RawIr, noValue, "COM1:", 9600, true},
        {InterfaceKind::RawIr, value(10), "", 9600, false},
        {InterfaceKind::RawIr, missing, "", 9600, false},
    };
    for (const Case& c : cases) {
        FixedRegistry registry;
        registry.irComm = registry.irDA = c.registry;
        SerialSetup setup = SerialSetupFor(c.kind, registry);
        SCOPED_TRACE(c.port);
        EXPECT_EQ(setup.portName, c.port);
        EXPECT_EQ(setup.baudRate, c.baud);
        EXPECT_EQ(setup.rawInfrared, c.raw);
    }
}

}  // namespace
}  // namespace vux::print
