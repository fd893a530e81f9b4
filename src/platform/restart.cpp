/*
 * Decides whether the machine may restart and carries out the restart. RestartAllowed checks a
 * fixed list of environment markers through a lookup function, and its no-argument form first
 * scans the whole process environment for GTEST_ names. RestartWith applies the guard, then calls
 * sync, then reboot, and turns errno into a RestartError kind. RestartDevice runs it with the real
 * getenv, sync and reboot.
 */
#include "platform/restart.h"

#include <sys/reboot.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace vux {

bool RestartAllowed(const EnvLookup& env) {
    static const char* const kMarkers[] = {
        "VUX_NO_RESTART",         "CI",          "DASHBOARD_TEST_FROM_CTEST", "GTEST_OUTPUT",
        "GTEST_FILTER",           "GTEST_COLOR", "GTEST_SHARD_INDEX",         "GTEST_TOTAL_SHARDS",
        "GTEST_SHARD_STATUS_FILE"};
    for (const char* name : kMarkers)
        if (env(name) != nullptr) return false;
    const char* platform = env("QT_QPA_PLATFORM");
    // Only the exact value "offscreen" blocks; any other value, or no value, allows a restart.
    return !(platform && std::strcmp(platform, "offscreen") == 0);
}

bool RestartAllowed() {
    // Scanning environ directly also catches GTEST_ names that are not in the fixed list.
    for (char** entry = environ; entry && *entry; ++entry)
        if (std::strncmp(*entry, "GTEST_", 6) == 0) return false;
    return RestartAllowed([](const char* name) { return std::getenv(name); });
}

std::optional<RestartError> RestartWith(const EnvLookup& env, const RestartOps& ops) {
    if (!RestartAllowed(env))
        return RestartError{RestartError::Kind::Guarded, 0,
                            "restart disabled in this environment (test, CI or offscreen run)"};
    // A missing sync is skipped, but a missing reboot is reported as Failed.
    if (ops.sync) ops.sync();
    if (!ops.reboot) return RestartError{RestartError::Kind::Failed, 0, "no restart facility"};
    // errno is cleared first, so a failing reboot that sets nothing reports 0 rather than an
    // earlier code.
    errno = 0;
    if (ops.reboot() == 0) return std::nullopt;
    int error = errno;
    // EPERM and EACCES become NoPermission; every other errno becomes Failed.
    RestartError::Kind kind = (error == EPERM || error == EACCES) ? RestartError::Kind::NoPermission
                                                                  : RestartError::Kind::Failed;
    return RestartError{kind, error, std::strerror(error)};
}

void SyncFileSystems() {
    ::sync();
}

std::optional<RestartError> RestartDevice() {
    // The guard of the whole process comes first: under any test marker the
    // reboot call below is never reached.
    if (!RestartAllowed())
        return RestartError{RestartError::Kind::Guarded, 0,
                            "restart disabled in this environment (test, CI or offscreen run)"};
    return RestartWith([](const char* name) { return std::getenv(name); },
                       RestartOps{[] { ::sync(); }, [] { return ::reboot(RB_AUTOBOOT); }});
}

}  // namespace vux
