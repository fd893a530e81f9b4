#include "support/test_device.h"

#include <atomic>
#include <fstream>

#include <unistd.h>

namespace vux::testing {
namespace fs = std::filesystem;

namespace {
fs::path FreshFolder() {
    static std::atomic<int> counter{0};
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "_" + info->name() : "x";
    for (char& c : name) {
        if (c == '/') c = '_';
    }
    fs::path folder = fs::temp_directory_path() / ("vux_" + std::to_string(getpid()) + "_" +
                                                   std::to_string(counter++) + "_" + name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}
}  // namespace

TestDevice::TestDevice() : root_(FreshFolder()), previousRoot_(CurrentDeviceRoot()) {
    fs::create_directories(root_ / "My Documents" / "vux");
    SetCurrentDeviceRoot(DeviceRoot(root_));
    window::SetCurrentMessages(&messages_);
}

TestDevice::~TestDevice() {
    window::SetCurrentMessages(nullptr);
    SetCurrentDeviceRoot(previousRoot_);
    std::error_code ec;
    fs::remove_all(root_, ec);
}

fs::path TestDevice::DataFolder() const {
    return root_ / "My Documents" / "vux";
}

fs::path TestDevice::Host(const std::string& devicePath) const {
    return DeviceRoot(root_).ResolveOrEmpty(devicePath);
}

void TestDevice::WriteSettings(const std::string& bytes) const {
    std::ofstream(root_ / "My Documents" / "vux.ini", std::ios::binary) << bytes;
}

}  // namespace vux::testing
