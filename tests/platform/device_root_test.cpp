/*
 * Checks vux::DeviceRoot, which maps a device path written with backslashes or slashes onto a host
 * folder. It matches each path component without regard to case and refuses any path that ends up
 * outside the root. A fixture builds a fresh tree for each test under the temporary directory. The
 * tests then check Resolve, ResolveOrEmpty and the order in which FromArguments chooses its root.
 */
#include "platform/device_root.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;
using vux::DeviceRoot;

class DeviceRootTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder name joins the run's random seed and the test's name, so each run and test
        // gets its own tree. remove_all first clears anything left behind by an earlier run that
        // did not finish.
        root = fs::temp_directory_path() /
               ("vux_root_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "My Documents" / "VUX" / "Tisk");
        // The upper-case GLAVEDOK.DBF is created with content, so a lower-case device path has a
        // real file to find.
        std::ofstream(root / "My Documents" / "VUX" / "GLAVEDOK.DBF") << "x";
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path root;
};

TEST_F(DeviceRootTest, ResolvesEachComponentIgnoringCase) {
    DeviceRoot device(root);
    struct Case {
        const char* devicePath;
        fs::path expected;
    };
    const Case cases[] = {
        {"\\My documents\\vux\\glavedok.dbf", root / "My Documents" / "VUX" / "GLAVEDOK.DBF"},
        {"/my documents/vux/tisk", root / "My Documents" / "VUX" / "Tisk"},
        // A missing entry keeps the spelling it was given.
        {"/my documents/vux/tisk/new.txt", root / "My Documents" / "VUX" / "Tisk" / "new.txt"},
        {"/printer_out.txt", root / "printer_out.txt"},
        {"printer_out.txt", root / "printer_out.txt"},
    };
    for (const Case& c : cases) {
        auto resolved = device.Resolve(c.devicePath);
        ASSERT_TRUE(resolved.ok()) << c.devicePath;
        EXPECT_EQ(resolved.value(), c.expected) << c.devicePath;
    }
}

TEST_F(DeviceRootTest, RefusesPathsThatLeaveTheRoot) {
    // The symlink inside the root points outside it, so a path through it must be refused even
    // though its first component exists under the root.
    fs::create_symlink("/tmp", root / "outside");
    DeviceRoot device(root);
    for (const char* path : {"/../etc/passwd", "\\My documents\\..\\..\\x", "/outside/x"}) {
        EXPECT_FALSE(device.Resolve(path).ok()) << path;
        EXPECT_TRUE(device.ResolveOrEmpty(path).empty()) << path;
    }
}

TEST_F(DeviceRootTest, RootComesFromArgumentThenEnvironment) {
    setenv("VUX_ROOT", "/from/env", 1);
    EXPECT_EQ(DeviceRoot::FromArguments("/from/arg").root(), fs::path("/from/arg"));
    EXPECT_EQ(DeviceRoot::FromArguments("").root(), fs::path("/from/env"));
    unsetenv("VUX_ROOT");
    // With no argument and VUX_ROOT unset, the root falls back to the HOME directory.
    EXPECT_EQ(DeviceRoot::FromArguments("").root(), fs::path(getenv("HOME")));
}
