/*
 * Writes a file for a device path resolved under the fixture's temporary device root, creating the
 * parent folders first.
 */
#include "print_test_support.h"

#include "platform/files.h"

namespace vux::print::testing {

void PrintFixture::WriteDeviceFile(const std::string& devicePath, const std::string& bytes) {
    std::filesystem::path path = CurrentDeviceRoot().ResolveOrEmpty(devicePath);
    // An empty path means the device path does not resolve; the ASSERT returns from this helper
    // only.
    ASSERT_FALSE(path.empty()) << devicePath;
    ASSERT_TRUE(files::CreateFolder(path.parent_path()).ok());
    ASSERT_TRUE(files::WriteAll(path, bytes).ok());
}

}  // namespace vux::print::testing
