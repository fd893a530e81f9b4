// The POSIX serial port against a pseudo-terminal, and the port-name rule.
#include "platform/serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace vux {
namespace {

// A pseudo-terminal: the test holds the master, the port opens the slave.
struct Pty {
    // The descriptors stay -1 if openpty fails, so the destructor closes only what was opened, and
    // an empty slavePath marks the failure.
    int master = -1, slave = -1;
    std::string slavePath;
    Pty() {
        char name[256] = {};
        if (openpty(&master, &slave, name, nullptr, nullptr) == 0) slavePath = name;
    }
    ~Pty() {
        if (master >= 0) close(master);
        if (slave >= 0) close(slave);
    }
    // Everything the port sent, waiting up to a second for `count` bytes.
    std::string ReadMaster(size_t count) {
        std::string got;
        char buffer[512];
        while (got.size() < count) {
            pollfd p{master, POLLIN, 0};
            // Stops after a second without data or at end of input, so a short result means the
            // port sent fewer bytes than expected.
            if (poll(&p, 1, 1000) <= 0) break;
            ssize_t n = read(master, buffer, sizeof buffer);
            if (n <= 0) break;
            got.append(buffer, static_cast<size_t>(n));
        }
        return got;
    }
    // Sends bytes to the port and waits until they can be read there.
    void SendToPort(const std::string& bytes) {
        ASSERT_EQ(write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        // Polling the slave end confirms the bytes have crossed the terminal before the port reads
        // them, so the test does not race the driver.
        pollfd p{slave, POLLIN, 0};
        ASSERT_EQ(poll(&p, 1, 1000), 1);
    }
};

// Reads in 64-byte pieces until a read fails or returns 0. This relies on Read returning at once
// when nothing is waiting.
std::string ReadAvailable(SerialPort& port) {
    std::string got;
    uint8_t buffer[64];
    for (;;) {
        Result<size_t> n = port.Read(buffer, sizeof buffer);
        if (!n.ok() || *n == 0) return got;
        got.append(reinterpret_cast<char*>(buffer), *n);
    }
}

TEST(PosixSerialPortTest, PassesEveryByteUnchangedBothWays) {
    Pty pty;
    ASSERT_FALSE(pty.slavePath.empty());
    PosixSerialPort port;
    ASSERT_TRUE(port.Open(pty.slavePath).ok());
    // Configure takes a baud rate: 9600 and 115200 are accepted in these tests, while 12345 is
    // refused below.
    ASSERT_TRUE(port.Configure(9600).ok());

    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    Result<size_t> written = port.Write(reinterpret_cast<const uint8_t*>(all.data()), all.size());
    ASSERT_TRUE(written.ok());
    EXPECT_EQ(*written, all.size());
    // The master must receive all 256 bytes in order, so the port may neither translate newlines
    // nor add flow-control bytes.
    EXPECT_EQ(pty.ReadMaster(all.size()), all) << "no newline or flow-control translation";

    EXPECT_EQ(ReadAvailable(port), "") << "a read with nothing waiting returns at once";
    // XON, XOFF, CR and LF reach the program, not the driver.
    const std::string answer = "\x11\x13\r\n\x06\x15";
    pty.SendToPort(answer);
    // XON and XOFF must come through as ordinary data, and CR and LF unchanged, which shows input
    // translation and software flow control are off.
    EXPECT_EQ(ReadAvailable(port), answer);
}

TEST(PosixSerialPortTest, PurgeDropsWaitingInput) {
    Pty pty;
    PosixSerialPort port;
    ASSERT_TRUE(port.Open(pty.slavePath).ok());
    ASSERT_TRUE(port.Configure(115200).ok());
    // The bytes are confirmed to have reached the slave before Purge, so the empty read afterwards
    // shows they were dropped, not merely still on their way.
    pty.SendToPort("\x13\x13");
    ASSERT_TRUE(port.Purge().ok());
    EXPECT_EQ(ReadAvailable(port), "");
}

TEST(PosixSerialPortTest, RefusesWhatIsNoPortAndBadSettings) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("vux_not_a_port_" + std::to_string(getpid()));
    std::ofstream(file) << "x";
    PosixSerialPort port;
    // A regular file is refused as not being a port, and the port stays closed. A missing device
    // is an I/O error, and an empty name an invalid argument.
    EXPECT_TRUE(port.Open(file.string()).IsInvalidArgument());
    EXPECT_FALSE(port.IsOpen());
    EXPECT_TRUE(port.Open("/dev/vux-no-such-port").IsIoError());
    EXPECT_TRUE(port.Open("").IsInvalidArgument());
    std::filesystem::remove(file);

    Pty pty;
    // The same object opens a real port after all the failed attempts.
    ASSERT_TRUE(port.Open(pty.slavePath).ok());
    EXPECT_TRUE(port.Configure(12345).IsInvalidArgument());
    port.Close();
    EXPECT_FALSE(port.IsOpen());
    uint8_t byte = 0;
    // After Close, both Read and Write report failure.
    EXPECT_FALSE(port.Read(&byte, 1).ok());
    EXPECT_FALSE(port.Write(&byte, 1).ok());
}

// HostPathForPort maps COMn, with or without the colon and in any case, to /dev/ttyS with n minus
// 1. COM0, other device names, and a missing or non-numeric number give an empty path.
TEST(PortNameTest, ComNamesMapToDevicesUnlessOverridden) {
    // VUX_COM2 is cleared first, so COM2 in the table maps to its default device.
    unsetenv("VUX_COM2");
    struct Case {
        std::string name;
        std::string path;
    };
    const Case cases[] = {
        {"COM1:", "/dev/ttyS0"},
        {"com2:", "/dev/ttyS1"},
        {"COM3", "/dev/ttyS2"},
        {"COM0:", ""},
        {"LPT1:", ""},
        {"", ""},
        {"COM:", ""},
        {"COMx:", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(HostPathForPort(c.name), c.path) << c.name;

    // Order of precedence: an override set by SetPortOverride beats the VUX_COM2 variable, which
    // beats the default device. The port name may be written as "com2" or "COM2:", and an empty
    // override removes the entry again.
    setenv("VUX_COM2", "/dev/ttyUSB0", 1);
    EXPECT_EQ(HostPathForPort("COM2:"), "/dev/ttyUSB0");
    SetPortOverride("com2", "/dev/pts/7");
    EXPECT_EQ(HostPathForPort("COM2:"), "/dev/pts/7") << "the program's override wins";
    SetPortOverride("COM2:", "");
    EXPECT_EQ(HostPathForPort("COM2:"), "/dev/ttyUSB0");
    unsetenv("VUX_COM2");
    // Overrides are process-wide state, so they are cleared to keep them out of later tests.
    ClearPortOverrides();
}

}  // namespace
}  // namespace vux
