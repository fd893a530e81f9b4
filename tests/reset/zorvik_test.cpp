/*
 * Tests the Zorvik reset program with no real windows. ZorvikRun loads a scenario script into a
 * StepDriver and installs a HeadlessWindowSystem only while Zorvik runs. It returns the system's
 * failure text, or the load error when the script does not parse. FakeDevice records sync and
 * restart calls and returns a chosen outcome. The tests check the dialog's single centred Reset
 * button, that Reset syncs and then restarts once, that Close or Escape ends with exit code 0 and
 * no calls, and that each restart error kind is shown as an error message.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reset/Zorvik.h"
#include "reset/ZorvikDlg.h"
#include "window/headless.h"
#include "window/scenario.h"

namespace vux::reset {
namespace {

using window::Control;
using window::ControlKind;

class FakeDevice : public DeviceControl {
  public:
    // An empty optional stands for a restart that happened; setting it makes RestartNow report
    // that error kind instead.
    std::optional<RestartError> outcome;  // nothing: the machine "restarts"
    std::vector<std::string> calls;
    void SyncFileSystems() override { calls.push_back("sync"); }
    std::optional<RestartError> RestartNow() override {
        calls.push_back("restart");
        return outcome;
    }
};

// Runs Zorvik headless on a scenario; returns the run's failure ("" = none).
struct ZorvikRun {
    FakeDevice device;
    window::StepDriver driver;
    window::HeadlessWindowSystem system{&driver};
    // Stays -100 when the script fails to load, because Play then returns before Run is called.
    int exitCode = -100;

    std::string Play(const std::string& script) {
        Status loaded = window::Scenario().Load(script, driver);
        if (!loaded.ok()) return loaded.message();
        // The window system is installed only for the duration of Run and is uninstalled when Play
        // returns.
        window::ScopedWindowSystem installed(system);
        exitCode = Zorvik(device).Run();
        return system.failure();
    }
};

TEST(ZorvikDlgTest, OneResetButtonWithTheIconCentred) {
    FakeDevice device;
    ZorvikDlg dlg(device);
    const auto& controls = dlg.form().controls();
    ASSERT_EQ(controls.size(), 1u);
    const Control& button = controls.front();
    EXPECT_EQ(button.id, ZorvikDlg::IDC_RESET);
    EXPECT_EQ(button.kind, ControlKind::Button);
    EXPECT_EQ(button.text, "Reset");
    EXPECT_EQ(dlg.form().caption(), "");
    EXPECT_EQ(dlg.form().icon(), "zorvik");
    EXPECT_TRUE(dlg.form().centred());
    // The button lies inside the dialog with the template's margins.
    EXPECT_EQ(button.rect, (window::Rect{10, 11, 84, 34}));
    EXPECT_LE(button.rect.right(), dlg.form().width());
    EXPECT_LE(button.rect.bottom(), dlg.form().height());
}

TEST(ZorvikTest, ResetSyncsThenRestartsOnceWithoutQuestions) {
    ZorvikRun run;
    EXPECT_EQ(run.Play("expect dialog ZorvikDlg\npress \"Reset\"\nclose\n"), "");
    EXPECT_EQ(run.device.calls, (std::vector<std::string>{"sync", "restart"}));
    // No message box was shown, so a successful restart asks no questions.
    EXPECT_TRUE(run.system.shown().empty());
    EXPECT_EQ(run.exitCode, 0);
}

TEST(ZorvikTest, ClosingTheDialogEndsTheProgramWithoutRestarting) {
    for (const char* script : {"close\n", "key Escape\n"}) {
        ZorvikRun run;
        EXPECT_EQ(run.Play(script), "") << script;
        EXPECT_TRUE(run.device.calls.empty()) << script;
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(run.driver.finished());
    }
}

TEST(ZorvikTest, ARestartThatDidNotHappenIsSaidInAMessage) {
    struct Case {
        RestartError::Kind kind;
        const char* message;
    } cases[] = {
        {RestartError::Kind::NoPermission, "Program nima pravice za ponovni zagon naprave."},
        {RestartError::Kind::Guarded, "Ponovni zagon je v tem okolju izklopljen."},
        {RestartError::Kind::Failed, "Ponovni zagon ni uspel (Invalid argument)."},
    };
    for (const Case& c : cases) {
        ZorvikRun run;
        // The error field is 0 here, so the Failed message takes its text from the RestartError's
        // message, giving "(Invalid argument)".
        run.device.outcome = RestartError{c.kind, 0, "Invalid argument"};
        // After the message, the script expects the dialog again: a failed restart returns to the
        // dialog instead of ending the program.
        std::string script = std::string("press 1000\nexpect message \"") + c.message +
                             "\"\nexpect dialog ZorvikDlg\nclose\n";
        EXPECT_EQ(run.Play(script), "") << c.message;
        EXPECT_EQ(run.device.calls, (std::vector<std::string>{"sync", "restart"}));
        ASSERT_EQ(run.system.shown().size(), 1u);
        // Exactly one box is shown per failure, and it always uses the error icon.
        EXPECT_EQ(run.system.shown()[0].box.icon, window::Icon::Error);
    }
}

}  // namespace
}  // namespace vux::reset
