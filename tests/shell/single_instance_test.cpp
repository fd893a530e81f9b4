#include "shell/single_instance.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <future>

#include "support/test_device.h"

namespace vux::shell {
namespace {

bool Readable(int fd) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 1000) == 1;
}

TEST(SingleInstance, SecondStartOnTheSameRootAsksTheFirstAndEnds) {
    vux::testing::TestDevice device;
    // Socket paths must stay short: a folder of its own directly in /tmp.
    char name[] = "/tmp/vuxrunXXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    const std::filesystem::path runtime = name;

    auto first = std::make_unique<SingleInstance>(device.root(), runtime);
    ASSERT_EQ(first->Claim(), SingleInstance::Outcome::First);
    ASSERT_GE(first->requestFd(), 0);
    EXPECT_EQ(first->TakeRequests(), 0);

    // The same root spelled differently is the same device, and so it is
    // for a start whose runtime folder (TMPDIR, XDG_RUNTIME_DIR) differs.
    char otherName[] = "/tmp/vuxrunXXXXXX";
    ASSERT_NE(::mkdtemp(otherName), nullptr);
    const std::filesystem::path otherRuntime = otherName;
    for (const std::filesystem::path& folder : {runtime, otherRuntime}) {
        SingleInstance second(device.root() / "." / "My Documents" / "..", folder);
        EXPECT_EQ(second.Claim(), SingleInstance::Outcome::OtherRunning) << folder;
        EXPECT_EQ(second.requestFd(), -1);
        ASSERT_TRUE(Readable(first->requestFd()));
        EXPECT_EQ(first->TakeRequests(), 1);
    }
    EXPECT_TRUE(std::filesystem::is_empty(otherRuntime));
    std::filesystem::remove_all(otherRuntime);

    SingleInstance otherRoot(device.root() / "My Documents", runtime);
    EXPECT_EQ(otherRoot.Claim(), SingleInstance::Outcome::First);

    // When the first ends its lock goes with it, and a stale socket file
    // does not stop the next program from listening.
    first.reset();
    SingleInstance third(device.root(), runtime);
    EXPECT_EQ(third.Claim(), SingleInstance::Outcome::First);
    EXPECT_GE(third.requestFd(), 0);
    std::filesystem::remove_all(runtime);
}

TEST(SingleInstance, LaterStartsNeverWaitForAFirstThatDoesNotServeItsSocket) {
    // The first shows its login and takes no requests; start after start
    // ends at once, long after its queue of requests has filled.
    vux::testing::TestDevice device;
    char name[] = "/tmp/vuxrunXXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    const std::filesystem::path runtime = name;
    SingleInstance first(device.root(), runtime);
    ASSERT_EQ(first.Claim(), SingleInstance::Outcome::First);
    auto starts = std::async(std::launch::async, [&] {
        int others = 0;
        for (int i = 0; i < 40; ++i) {
            SingleInstance later(device.root(), runtime);
            if (later.Claim() == SingleInstance::Outcome::OtherRunning) ++others;
        }
        return others;
    });
    if (starts.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        ADD_FAILURE() << "a later start hangs";
        std::_Exit(1);  // the hanging thread cannot be stopped
    }
    EXPECT_EQ(starts.get(), 40);
    EXPECT_GT(first.TakeRequests(), 0);
    std::filesystem::remove_all(runtime);
}

TEST(SingleInstance, NoRuntimeFolderStillStarts) {
    vux::testing::TestDevice device;
    SingleInstance instance(device.root(), device.root() / "missing" / "folder");
    EXPECT_EQ(instance.Claim(), SingleInstance::Outcome::First);
    EXPECT_EQ(instance.TakeRequests(), 0);
}

}  // namespace
}  // namespace vux::shell
