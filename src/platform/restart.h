// The machine's immediate restart, for the reset utility.
//
// The real restart is guarded: it refuses (and never reaches the system
// call) when the environment marks a test, CI or offscreen run. The guard is
// checked before anything else. The core takes its environment, sync and
// reboot as parameters so that every path is tested with fakes.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace vux {

// Returns the value of an environment variable, or null when unset.
using EnvLookup = std::function<const char*(const char*)>;

// False when any of these is set: VUX_NO_RESTART, CI, GTEST_* markers of a
// test runner, DASHBOARD_TEST_FROM_CTEST (ctest), or QT_QPA_PLATFORM is
// "offscreen".
bool RestartAllowed(const EnvLookup& env);
// The same for the process environment (also refuses on any GTEST_ variable).
bool RestartAllowed();

struct RestartError {
    enum class Kind { Guarded, NoPermission, Failed };
    Kind kind = Kind::Failed;
    int error = 0;  // errno of the failed call
    std::string message;
};

struct RestartOps {
    std::function<void()> sync;   // flushes the file systems
    std::function<int()> reboot;  // restarts; returns -1 and sets errno on failure
};

// Guard, then sync (so that what the user saved is on disk), then reboot.
// Returns the reason when the machine did not restart; nothing when the
// reboot call returned success (a fake in tests).
std::optional<RestartError> RestartWith(const EnvLookup& env, const RestartOps& ops);

// Flushes the file systems (sync(2)).
void SyncFileSystems();
// The real thing: RestartWith(process environment, sync, reboot(RB_AUTOBOOT)).
// Returns only when the machine did not restart.
std::optional<RestartError> RestartDevice();

}  // namespace vux
