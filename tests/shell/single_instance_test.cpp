#include "shell/single_instance.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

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

    // The same root spelled differently is the same device.
    SingleInstance second(device.root() / "." / "My Documents" / "..", runtime);
    EXPECT_EQ(second.Claim(), SingleInstance::Outcome::OtherRunning);
    EXPECT_EQ(second.requestFd(), -1);
    ASSERT_TRUE(Readable(first->requestFd()));
    EXPECT_EQ(first->TakeRequests(), 1);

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

TEST(SingleInstance, NoRuntimeFolderStillStarts) {
    vux::testing::TestDevice device;
    SingleInstance instance(device.root(), device.root() / "missing" / "folder");
    EXPECT_EQ(instance.Claim(), SingleInstance::Outcome::First);
    EXPECT_EQ(instance.TakeRequests(), 0);
}

}  // namespace
}  // namespace vux::shell
