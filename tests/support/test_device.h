// A device root of its own for one test: a fresh temporary folder made the
// current device root, scripted message boxes installed, and both restored
// when the test ends.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/device_root.h"
#include "window/messages.h"

namespace vux::testing {

class TestDevice {
  public:
    TestDevice();
    ~TestDevice();
    TestDevice(const TestDevice&) = delete;
    TestDevice& operator=(const TestDevice&) = delete;

    const std::filesystem::path& root() const { return root_; }
    // Host path of "My Documents/vux" (made on construction).
    std::filesystem::path DataFolder() const;
    // Host path of a device path.
    std::filesystem::path Host(const std::string& devicePath) const;

    // Writes `bytes` to the settings file "My Documents/vux.ini".
    void WriteSettings(const std::string& bytes) const;

    window::ScriptedMessages& messages() { return messages_; }
    std::vector<std::string> Texts() const { return messages_.Texts(); }

  private:
    std::filesystem::path root_;
    DeviceRoot previousRoot_;
    window::ScriptedMessages messages_;
};

}  // namespace vux::testing
