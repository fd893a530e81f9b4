// The network (raw TCP) and Bluetooth serial printers, against a local
// listener that accepts, stalls or refuses, and a pseudo-terminal that
// stands in for the RFCOMM device.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "print/printer_definition.h"
#include "print/serial_channel.h"
#include "print/tcp_channel.h"
#include "print_test_support.h"

namespace vux::print {
namespace {

// Directory of the demo printer definitions under the source tree named by VUX_SOURCE_DIR; the
// tests load mrezni80.ini and bluetooth48.ini from it unchanged.
const std::filesystem::path kDemoPrinters =
    std::filesystem::path(VUX_SOURCE_DIR) / "resources/demo/tisk/tiskalniki";
// The busy question must match this text exactly, because the stall test compares the first shown
// message against it; a change in the channel's wording has to be made here too.
const char kQuestion[] =
    "Tiskalnik ze dlje casa ne sprejema podatkov!\nProsim preverite tiskalnik!\n"
    "Ce zelite tiskanje nadaljevati pritisnite YES.";

// Builds a repeatable payload where byte i is i % 253, so index 253 wraps back to 0. The pattern
// includes NUL bytes, and its period does not divide 4096, so a lost, doubled or reordered
// buffer-sized chunk makes the comparison fail.
std::string Data(size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += static_cast<char>(i % 253);
    return s;
}

// A TCP listener on 127.0.0.1 and a free port; `backlog` 0 with one
// connection left waiting makes the next connect hang.
class Listener {
  public:
    // Any `receiveBuffer` size is set on the listening socket before listen, so connections it
    // accepts start with that small buffer and fill sooner.
    explicit Listener(int backlog = 4, int receiveBuffer = 0) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (receiveBuffer > 0) {
            ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        }
        // The zeroed address leaves sin_port at 0, so bind lets the kernel choose a free port on
        // loopback.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(fd_, backlog);
        // getsockname reads back the port the kernel chose, and ntohs turns it from network byte
        // order into the number the channel is given.
        socklen_t length = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    // Joins the reader first, so the thread never touches client_ or fd_ after they are closed;
    // sockets already at -1 (for example after StopListening) are skipped.
    ~Listener() {
        Join();
        if (client_ >= 0) ::close(client_);
        if (fd_ >= 0) ::close(fd_);
    }
    int port() const { return port_; }
    // Accepts one connection and, once `go` is true, reads it to its end.
    void Serve(std::atomic<bool>& go) {
        // The thread keeps a reference to `go`, so the atomic must outlive it. Each test either
        // joins or destroys the listener before its `go` leaves scope.
        reader_ = std::thread([this, &go] {
            // Blocks until the channel connects; no reading starts until `go` is set, which lets a
            // test make the printer stall on purpose.
            client_ = ::accept(fd_, nullptr, nullptr);
            while (!go) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            char buffer[4096];
            for (;;) {
                // recv returns 0 only once the peer closes, so the loop and the thread end when
                // the channel closes its socket; a negative result ends the thread the same way.
                ssize_t n = ::recv(client_, buffer, sizeof buffer, 0);
                if (n <= 0) break;
                // Only the reader thread appends here; tests read `received` after Join, which
                // orders the thread's writes before the test's reads.
                received.append(buffer, static_cast<size_t>(n));
            }
        });
    }
    // Waits until the reader has read the connection to its end.
    void Join() {
        // The joinable check makes a second Join, such as the one in the destructor, do nothing.
        if (reader_.joinable()) reader_.join();
    }
    // With the listening socket closed, a connect to the port is refused. The -1 keeps the
    // destructor from closing it a second time.
    void StopListening() {
        ::close(fd_);
        fd_ = -1;
    }

    std::string received;

  private:
    // -1 marks a socket that is not open.
    int fd_ = -1, client_ = -1, port_ = 0;
    std::thread reader_;
};

class NetworkPrinterTest : public testing::PrintFixture {
  protected:
    // The definition text goes through the same Parse and CreateChannel path as real definitions,
    // so its interface key decides which channel class comes back.
    std::unique_ptr<CPrinterChannel> ChannelFor(const std::string& definitionText) {
        CPrinterDefinition definition;
        definition.Parse(definitionText);
        return CreateChannel(definition);
    }
    // For example, port 9100 with timeout 300 yields the interface, host, port="9100" and
    // connecttimeout="300" lines. A timeout of 0 leaves the connecttimeout key out.
    static std::string TcpDefinition(int port, int timeoutMs = 0) {
        std::string text = "interface=\"TCP\"\nhost=\"127.0.0.1\"\nport=\"" + std::to_string(port) +
                           "\"\n";
        if (timeoutMs > 0) text += "connecttimeout=\"" + std::to_string(timeoutMs) + "\"\n";
        return text;
    }
    // Returns whatever the channel's Write reports for the whole buffer.
    bool Send(CPrinterChannel& channel, const std::string& data) {
        return channel.Write(reinterpret_cast<const uint8_t*>(data.data()), data.size());
    }
};

TEST_F(NetworkPrinterTest, DefinitionsChooseTheNewKinds) {
    CPrinterDefinition tcpDemo, bluetoothDemo;
    ASSERT_TRUE(tcpDemo.LoadDefinition(kDemoPrinters / "mrezni80.ini"));
    ASSERT_TRUE(bluetoothDemo.LoadDefinition(kDemoPrinters / "bluetooth48.ini"));
    auto tcp = CreateChannel(tcpDemo);
    // dynamic_cast yields null when CreateChannel chose another class; ASSERT_NE stops the test
    // before the pointer is used.
    auto* network = dynamic_cast<CTcpChannel*>(tcp.get());
    ASSERT_NE(network, nullptr);
    EXPECT_EQ(network->Address(), "127.0.0.1:9100");
    EXPECT_EQ(network->setup().connectTimeoutMs, 3000);
    auto bt = CreateChannel(bluetoothDemo);
    auto* serial = dynamic_cast<CSerialChannel*>(bt.get());
    ASSERT_NE(serial, nullptr);
    EXPECT_EQ(serial->portName(), "/dev/rfcomm0");
    EXPECT_EQ(serial->flowControlMode(), FlowControlMode::XonXoff);

    // Port 9100 when the definition names none.
    auto plain = ChannelFor("interface=\"tcp\"\nhost=\"printer.local\"\n");
    // The lower-case "tcp" still has to give a CTcpChannel, or the reference cast throws
    // std::bad_cast. With no port key, the address ends in 9100.
    EXPECT_EQ(dynamic_cast<CTcpChannel&>(*plain).Address(), "printer.local:9100");
}

TEST_F(NetworkPrinterTest, TheDemoNetworkPrinterPrintsToALocalListener) {
    // The demo definition as it stands, on a free port instead of 9100.
    CPrinterDefinition demo;
    ASSERT_TRUE(demo.LoadDefinition(kDemoPrinters / "mrezni80.ini"));
    Listener listener;
    // Keeps the demo's host but swaps in the listener's free port, with a 3000 ms connect timeout.
    CTcpChannel channel(TcpSetup{*demo.LookupKey("host"), listener.port(), 3000});
    std::atomic<bool> go{true};
    listener.Serve(go);
    // The test's clock stands still: give the reader real time while the
    // channel waits for room.
    clock.onSleep = [](int64_t) { std::this_thread::sleep_for(std::chrono::milliseconds(1)); };
    ASSERT_TRUE(channel.Open());
    // At 300000 bytes the channel can get ahead of the reader, so its waits for room pass through
    // clock.onSleep, which gives real time.
    const std::string data = Data(300000);
    EXPECT_TRUE(Send(channel, data));
    EXPECT_TRUE(channel.Close());
    // A second Close returns false, because the channel is already closed.
    EXPECT_FALSE(channel.Close());
    // Returns only after Close has ended the connection, so `received` holds everything that was
    // sent.
    listener.Join();
    EXPECT_TRUE(listener.received == data);
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(NetworkPrinterTest, AStalledPrinterBringsTheBusyQuestion) {
    // The printer takes the connection and then nothing: 5000 ms later the
    // question. No gives up; Yes waits on, and the printer reads again.
    struct Case {
        bool answer;
        bool delivered;
    };
    // With No the send gives up and fails; with Yes it waits on and all 2 MiB arrive.
    for (const Case& c : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(c.answer);
        messages.Clear();
        // Resetting the fake clock lets the 5000 ms check below count from this case alone.
        clock.tick = 0;
        messages.QueueAnswer(c.answer);
        // A second question, if one comes, is answered No.
        messages.QueueAnswer(false);
        {
            // A 4096-byte receive buffer on a reader that does not read yet fills quickly, so the
            // channel stalls.
            Listener listener(4, 4096);
            std::atomic<bool> go{false};
            listener.Serve(go);
            auto channel = ChannelFor(TcpDefinition(listener.port()));
            ASSERT_TRUE(channel->Open());
            // Each fake-clock sleep checks whether the question has been shown; only then is the
            // reader released, so the stall lasts until the question.
            clock.onSleep = [&](int64_t) {
                if (!messages.shown().empty()) go = true;  // after the question
                // Real time for the reader to drain the socket.
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            };
            // 2 * 1024 * 1024 = 2097152 bytes, far more than the 4096-byte receive buffer holds,
            // so the writes cannot finish before the reader starts.
            const std::string data = Data(2 * 1024 * 1024);
            EXPECT_EQ(Send(*channel, data), c.delivered);
            channel->Close();
            // Set again in case the question never came; without it the reader would wait forever
            // and Join would hang.
            go = true;
            // Cleared before the block ends, because the hook captures `go` and the listener by
            // reference while the clock belongs to the fixture and outlives them.
            clock.onSleep = nullptr;
            listener.Join();
            // After a No only part of the data may have arrived, so the content is compared only
            // when delivery is expected.
            if (c.delivered) {
                EXPECT_TRUE(listener.received == data);
            }
        }
        ASSERT_FALSE(messages.shown().empty());
        EXPECT_EQ(messages.Texts()[0], kQuestion);
        // The stall advances the fake clock by at least 5000 ms before the question.
        EXPECT_GE(clock.tick, 5000);
    }
}

TEST_F(NetworkPrinterTest, RefusedOrSilentConnectionsFailWithTheirMessage) {
    struct Case {
        const char* what;
        bool fillQueue;  // else: nothing listens on the port
    };
    for (const Case& c : {Case{"refused", false}, Case{"connect time-out", true}}) {
        SCOPED_TRACE(c.what);
        messages.Clear();
        // With backlog 0, a few unaccepted connections are enough to leave no room for the
        // channel's connect.
        Listener listener(0);
        // Holds the queued client sockets; -1 entries are skipped when closing them.
        int waiting[3] = {-1, -1, -1};
        if (c.fillQueue) {
            // Connections nobody accepts fill the queue; the next one hangs.
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            address.sin_port = htons(static_cast<uint16_t>(listener.port()));
            for (int& fd : waiting) {
                // Non-blocking, so these connects return at once and the test itself cannot hang
                // on a full queue.
                fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
                ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
            }
            // Real time for the handshakes to land in the listener's queue before the channel
            // tries to connect.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        const int port = listener.port();
        // With no listening socket, the channel's connect is refused; the port was saved first.
        if (!c.fillQueue) listener.StopListening();
        // A 300 ms connect timeout bounds the silent case.
        auto channel = ChannelFor(TcpDefinition(port, 300));
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(channel->Open());
        // Measured on the real steady clock: both failures must come back well under 3 s, not when
        // the system's own connect attempt gives up.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
        // Exactly one message, naming the host and port that failed.
        EXPECT_EQ(messages.Texts(),
                  std::vector<std::string>{"Ne morem odpret 127.0.0.1:" + std::to_string(port) + "!"});
        // Once Open has failed, a write returns false.
        EXPECT_FALSE(Send(*channel, "x"));
        for (int fd : waiting) {
            if (fd >= 0) ::close(fd);
        }
    }
}

TEST_F(NetworkPrinterTest, TheDemoBluetoothPrinterFollowsTheSerialRules) {
    // The RFCOMM device is a pseudo-terminal here; XON/XOFF as on a cable.
    int master = -1, slave = -1;
    char name[256] = {};
    // The slave end, whose path lands in `name`, is the device the channel opens; the test reads
    // what arrives from the master end.
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    // Points the demo's /dev/rfcomm0 at the pseudo-terminal, so the demo definition can be used as
    // written.
    SetPortOverride("/dev/rfcomm0", name);
    CPrinterDefinition demo;
    ASSERT_TRUE(demo.LoadDefinition(kDemoPrinters / "bluetooth48.ini"));
    auto channel = CreateChannel(demo);
    ASSERT_TRUE(channel->Open());
    const std::string data = Data(600);
    EXPECT_TRUE(Send(*channel, data));
    EXPECT_TRUE(channel->Close());
    std::string got;
    char buffer[1024];
    // Each read waits at most 1 s in poll, so a short transfer ends the loop instead of blocking;
    // the loop stops once as many bytes as were sent have arrived.
    while (got.size() < data.size()) {
        pollfd p{master, POLLIN, 0};
        if (::poll(&p, 1, 1000) <= 0) break;
        ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n <= 0) break;
        got.append(buffer, static_cast<size_t>(n));
    }
    EXPECT_TRUE(got == data);
    // Cleared before the path checks below, so none of those devices is mapped to the
    // pseudo-terminal.
    ClearPortOverrides();
    ::close(master);
    ::close(slave);

    // Only RFCOMM device paths may be named.
    for (const char* device : {"/dev/rfcomm99", "/etc/passwd", "/dev/rfcomm0x"}) {
        messages.Clear();
        auto other = ChannelFor(std::string("interface=\"bluetooth\"\ndevice=\"") + device + "\"\n");
        // None of these paths opens, and each gives the open-failure message with the path exactly
        // as written.
        EXPECT_FALSE(other->Open()) << device;
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{std::string("Ne morem odpret ") +
                                                             device + "!"});
    }
}

}  // namespace
}  // namespace vux::print
