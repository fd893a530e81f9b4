// Shared pieces of the print tests: a scripted serial port, a clock whose
// sleeps can drive a printer script, message and device-root fixtures.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/device_root.h"
#include "platform/serial_port.h"
#include "window/messages.h"

namespace vux::print::testing {

// The printer behind a FakeSerialPort: what it sends, what it received.
struct FakePrinter {
    std::string input;                // bytes waiting for the channel to read
    std::vector<std::string> writes;  // every platform write, as accepted
    std::string openedPath;
    int baudRate = 0;
    int purges = 0;
    int drains = 0;
    bool outputStalls = false;  // the written bytes never leave the port
    int opens = 0;
    int closes = 0;
    std::vector<bool> rawInfrared;  // every switch, in order
    bool isOpen = false;
    Status openStatus;
    size_t acceptPerWrite = SIZE_MAX;  // 0: a port that takes nothing
    bool writeFails = false;
    Status purgeStatus;        // what Purge answers
    Status rawInfraredStatus;  // what SetRawInfrared answers
    // Called after every platform write, to let the printer answer.
    std::function<void(FakePrinter&)> afterWrite;

    std::string Received() const {
        std::string all;
        for (const std::string& w : writes) all += w;
        return all;
    }
};

class FakeSerialPort : public SerialPort {
  public:
    explicit FakeSerialPort(std::shared_ptr<FakePrinter> printer) : p_(std::move(printer)) {}
    Status Open(const std::string& hostPath) override {
        ++p_->opens;
        p_->openedPath = hostPath;
        p_->isOpen = p_->openStatus.ok();
        return p_->openStatus;
    }
    bool IsOpen() const override { return p_->isOpen; }
    void Close() override {
        if (p_->isOpen) ++p_->closes;
        p_->isOpen = false;
    }
    Status Configure(int baudRate) override {
        p_->baudRate = baudRate;
        return Status::Ok();
    }
    Status SetRawInfrared(bool on) override {
        p_->rawInfrared.push_back(on);
        return p_->rawInfraredStatus;
    }
    Status Purge() override {
        ++p_->purges;
        if (!p_->purgeStatus.ok()) return p_->purgeStatus;
        p_->input.clear();
        return Status::Ok();
    }
    Result<bool> DrainOutput(int maxWaitMs) override {
        ++p_->drains;
        if (!p_->outputStalls) return true;
        CurrentClock().SleepMs(maxWaitMs);
        return false;
    }
    Result<size_t> Read(uint8_t* buffer, size_t size) override {
        if (size == 0 || p_->input.empty()) return size_t{0};
        buffer[0] = static_cast<uint8_t>(p_->input[0]);
        p_->input.erase(0, 1);
        return size_t{1};
    }
    Result<size_t> Write(const uint8_t* buffer, size_t size) override {
        if (p_->writeFails) return Status::IoError("port gone");
        size_t n = std::min(size, p_->acceptPerWrite);
        p_->writes.emplace_back(reinterpret_cast<const char*>(buffer), n);
        if (p_->afterWrite) p_->afterWrite(*p_);
        return n;
    }

  private:
    std::shared_ptr<FakePrinter> p_;
};

// A fake clock that lets a script act at every sleep.
class ScriptClock : public FakeClock {
  public:
    std::function<void(int64_t tick)> onSleep;
    int sleeps = 0;
    void SleepMs(int ms) override {
        tick += ms;
        ++sleeps;
        if (onSleep) onSleep(tick);
    }
};

// Installs scripted messages, a script clock and a temporary device root
// for one test, and restores the program's own afterwards.
class PrintFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        window::SetCurrentMessages(&messages);
        SetCurrentClock(&clock);
        root = std::filesystem::temp_directory_path() /
               ("vux_print_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        SetCurrentDeviceRoot(DeviceRoot(root));
    }
    void TearDown() override {
        window::SetCurrentMessages(nullptr);
        SetCurrentClock(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    // Writes a file under the device root (device path, '/' separated).
    void WriteDeviceFile(const std::string& devicePath, const std::string& bytes);

    window::ScriptedMessages messages;
    ScriptClock clock;
    std::filesystem::path root;
};

}  // namespace vux::print::testing
