// A device root of its own for one test: a fresh temporary folder made the
// current device root, scripted message boxes installed, and both restored
// when the test ends.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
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

    // A table of the catalogue at "\My documents\vux\<table>" holding `rows`.
    // Each row gives field=value texts (UTF-8; numbers in decimal); fields
    // not named stay blank.
    using Row = std::vector<std::pair<std::string, std::string>>;
    void MakeTable(const std::string& table, const std::vector<Row>& rows = {}) const;
    // Every required table, empty.
    void MakeRequiredTables() const;
    // The live records of a table in record order, each as its fields'
    // stored texts without trailing blanks joined by "|" (UTF-8).
    std::vector<std::string> Rows(const std::string& table) const;
    // Records in the file, deleted ones included.
    uint32_t RecordCount(const std::string& table) const;

    window::ScriptedMessages& messages() { return messages_; }
    std::vector<std::string> Texts() const { return messages_.Texts(); }

  private:
    std::filesystem::path root_;
    DeviceRoot previousRoot_;
    window::ScriptedMessages messages_;
};

}  // namespace vux::testing
