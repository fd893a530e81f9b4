// The restart's guard and order, with fake sync and reboot only: no test
// reaches the real reboot call.
#include "platform/restart.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <string>
#include <vector>

namespace vux {
namespace {

EnvLookup Env(std::map<std::string, std::string> vars) {
    // The closure owns its copy of the map, so the returned c_str pointers stay valid for as long
    // as the lookup lives; a missing name yields nullptr.
    return [vars = std::move(vars)](const char* name) -> const char* {
        auto it = vars.find(name);
        return it == vars.end() ? nullptr : it->second.c_str();
    };
}

TEST(RestartGuardTest, RefusesUnderTestCiAndOffscreenMarkers) {
    struct Case {
        std::map<std::string, std::string> env;
        bool allowed;
    } cases[] = {
        {{}, true},
        {{{"QT_QPA_PLATFORM", "xcb"}, {"HOME", "/root"}}, true},
        {{{"VUX_NO_RESTART", ""}}, false},  // set, even if empty
        {{{"VUX_NO_RESTART", "1"}}, false},
        {{{"CI", "true"}}, false},
        {{{"GTEST_OUTPUT", "xml"}}, false},
        {{{"GTEST_SHARD_INDEX", "0"}}, false},
        {{{"DASHBOARD_TEST_FROM_CTEST", "3.25"}}, false},
        {{{"QT_QPA_PLATFORM", "offscreen"}}, false},
    };
    for (const Case& c : cases) {
        std::string names;
        for (const auto& [k, v] : c.env) names += k + "=" + v + " ";
        // The case's variables are listed in the failure message so a failing row can be
        // identified.
        EXPECT_EQ(RestartAllowed(Env(c.env)), c.allowed) << names;
    }
}

TEST(RestartGuardTest, ThisTestProcessIsNeverAllowed) {
    // The test's environment sets VUX_NO_RESTART (see CMakeLists.txt).
    EXPECT_FALSE(RestartAllowed());
}

struct Calls {
    std::vector<std::string> order;
    // The reboot fake sets errno before returning, so RestartWith can read the cause after a
    // result of -1.
    RestartOps Ops(int result, int error) {
        return RestartOps{[this] { order.push_back("sync"); },
                          [this, result, error] {
                              order.push_back("reboot");
                              errno = error;
                              return result;
                          }};
    }
};

TEST(RestartWithTest, GuardComesBeforeSyncAndReboot) {
    Calls calls;
    auto error = RestartWith(Env({{"VUX_NO_RESTART", "1"}}), calls.Ops(0, 0));
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->kind, RestartError::Kind::Guarded);
    // An empty order shows that the guard stops the restart before sync runs.
    EXPECT_TRUE(calls.order.empty());
}

TEST(RestartWithTest, SyncsThenRebootsAndNamesWhyItDidNot) {
    struct Case {
        int result;
        int error;
        bool restarted;
        RestartError::Kind kind;
    } cases[] = {
        {0, 0, true, {}},
        {-1, EPERM, false, RestartError::Kind::NoPermission},
        {-1, EINVAL, false, RestartError::Kind::Failed},
    };
    // EPERM maps to NoPermission and any other errno here to Failed; each error carries its errno
    // and a non-empty message, and sync always comes before reboot.
    for (const Case& c : cases) {
        Calls calls;
        auto error = RestartWith(Env({}), calls.Ops(c.result, c.error));
        EXPECT_EQ(calls.order, (std::vector<std::string>{"sync", "reboot"}));
        EXPECT_EQ(!error.has_value(), c.restarted);
        if (error) {
            EXPECT_EQ(error->kind, c.kind);
            EXPECT_EQ(error->error, c.error);
            EXPECT_FALSE(error->message.empty());
        }
    }
}

}  // namespace
}  // namespace vux
