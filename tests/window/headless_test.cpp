// Modal runs driven by steps: nested runs share one step cursor, message
// boxes must be expected, and a run never waits forever.
#include "window/headless.h"

#include <gtest/gtest.h>

#include "sample_dialogs.h"
#include "window/step_driver.h"
#include "window/user_input.h"

namespace vux::window {
namespace {

using namespace testing;

// These steps act on whatever window is on top when they run, so steps after one that opens a
// nested dialog reach the nested dialog.
std::function<Status(Window*)> Press(int id) {
    return [id](Window* top) { return UserInput(*top).Press(ControlRef{id, {}}); };
}
std::function<Status(Window*)> Type(int id, std::string text) {
    return [id, text](Window* top) { return UserInput(*top).Type(ControlRef{id, {}}, text); };
}

// Declared in dependency order; destruction in reverse uninstalls the system before it and its
// driver go.
struct DrivenRun {
    StepDriver driver;
    HeadlessWindowSystem system{&driver};
    ScopedWindowSystem installed{system};
};

TEST(HeadlessTest, NestedModalRunPullsTheFollowingSteps) {
    DrivenRun run;
    // The steps that follow are pulled by the nested dialog's own run until it closes.
    run.driver.Then("press Vec", Press(kOpenNested));  // opens a nested LoginDlg
    run.driver.Then("type", Type(kName, "ana"));       // ... served by the nested run
    run.driver.Then("type", Type(kPassword, "x"));
    run.driver.Then("press Vstopi", Press(kEnter));          // ends the nested one
    run.driver.Then("press Preklici", Press(kCancelLogin));  // back in the outer one
    LoginDlg outer;
    EXPECT_EQ(outer.DoModal(), IDCANCEL);
    EXPECT_EQ(outer.nestedResult, IDOK);
    EXPECT_EQ(outer.form().Text(kName), "");  // typing went to the nested dialog
    EXPECT_FALSE(run.system.failed()) << run.system.failure();
    EXPECT_TRUE(run.driver.finished());
    const auto& t = run.driver.transcript();
    ASSERT_GE(t.size(), 8u);
    EXPECT_EQ(t[0], "open CLoginDlg \"Prijava\"");
    // Entries of the nested run are indented by two spaces. The nested close gives 1 (IDOK) and
    // the outer one 2 (IDCANCEL).
    EXPECT_EQ(t[2], "  open CLoginDlg \"Prijava\"");
    EXPECT_EQ(t[6], "  close CLoginDlg -> 1");
    EXPECT_EQ(t.back(), "close CLoginDlg -> 2");
}

TEST(HeadlessTest, ExpectedMessageIsAnsweredAndRecorded) {
    DrivenRun run;
    run.driver.Then("type", Type(kName, "eva"));
    run.driver.Then("press", Press(kEnter));
    // The expectation follows the press that raises the message. The message is answered and
    // recorded in shown().
    run.driver.ExpectMessage("Napacna prijava");
    run.driver.Then("press", Press(kCancelLogin));
    LoginDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_FALSE(run.system.failed()) << run.system.failure();
    ASSERT_EQ(run.system.shown().size(), 1u);
    EXPECT_EQ(run.system.shown()[0].box.caption, "Napaka");
    EXPECT_EQ(run.system.shown()[0].box.icon, Icon::Error);
}

TEST(HeadlessTest, RunsThatCannotGoOnFailClearlyAndAbortEveryOpenDialog) {
    struct Case {
        const char* name;
        std::function<void(StepDriver&)> script;
        const char* failure;
    } cases[] = {
        {"unexpected message",
         [](StepDriver& d) {
             d.Then("press", Press(kOpenNested));
             d.Then("press", Press(kEnter));  // wrong login: a message nobody expected
             d.Then("press", Press(kCancelLogin));
         },
         "unexpected message \"Napacna prijava\""},
        {"other message",
         [](StepDriver& d) {
             d.Then("press", Press(kEnter));
             d.ExpectMessage("Dobrodosli");
         },
         "expected message \"Dobrodosli\", but \"Napacna prijava\" appeared"},
        {"message that never comes", [](StepDriver& d) { d.ExpectMessage("Napacna prijava"); },
         "message \"Napacna prijava\" expected, but none appeared"},
        {"steps exhausted in a nested dialog",
         [](StepDriver& d) { d.Then("press", Press(kOpenNested)); },
         "no steps left while CLoginDlg is open"},
        {"failing step", [](StepDriver& d) { d.Then("press 9", Press(9)); },
         "no control 9 in CLoginDlg"},
    };
    for (const Case& c : cases) {
        DrivenRun run;
        c.script(run.driver);
        LoginDlg dlg;
        EXPECT_EQ(dlg.DoModal(), kRunAborted) << c.name;
        EXPECT_EQ(run.system.failure(), c.failure) << c.name;
        // Every dialog is aborted, the nested one included, so no window stays on the stack.
        EXPECT_TRUE(run.system.stack().empty()) << c.name;
        EXPECT_EQ(run.driver.transcript().back(), "close CLoginDlg -> -1") << c.name;
        // Nothing opens any more on a broken run.
        LoginDlg later;
        EXPECT_EQ(later.DoModal(), kRunAborted) << c.name;
    }
}

// With no driver there is nothing to feed a modal run, so it aborts at once, and questions get No.
TEST(HeadlessTest, WithoutADriverAModalRunEndsAtOnceAndQuestionsAnswerNo) {
    HeadlessWindowSystem system;
    ScopedWindowSystem installed(system);
    LoginDlg dlg;
    EXPECT_EQ(dlg.DoModal(), kRunAborted);
    EXPECT_EQ(system.failure(), "CLoginDlg opened, but nothing drives it");
    EXPECT_FALSE(CurrentMessages().AskYesNo("Brisem kljucavnico?"));
}

TEST(HeadlessTest, MainWindowRunsMenuCommandsUntilExitOrEndOfScript) {
    auto menu = [](const char* caption) {
        return [caption](Window* top) { return UserInput(*top).Menu(caption); };
    };
    {
        DrivenRun run;
        run.driver.Then("menu", menu("Pregled zalog"));
        run.driver.Then("close", [](Window* top) { return UserInput(*top).Close(); });
        run.driver.Then("menu", menu("Izhod"));
        MainFrame frame;
        // The Izhod command ends the frame with 1. stockRuns counts the single run of the Pregled
        // zalog command.
        EXPECT_EQ(run.system.RunMain(frame), 1);
        EXPECT_EQ(frame.stockRuns, 1);
        EXPECT_FALSE(run.system.failed()) << run.system.failure();
    }
    {
        DrivenRun run;
        run.driver.Then("menu", menu("Pregled zalog"));
        run.driver.Then("close", [](Window* top) { return UserInput(*top).Close(); });
        MainFrame frame;
        EXPECT_EQ(run.system.RunMain(frame), 0);  // the script ended, the frame did not
        EXPECT_FALSE(run.system.failed());
    }
}

// The first windowless step comes before any window step, so it runs in the preamble with no
// window (top is null).
TEST(HeadlessTest, PreambleRunsWindowlessStepsBeforeTheFirstWindowStep) {
    StepDriver driver;
    std::vector<std::string> done;
    ScriptStep prepare;
    prepare.text = "prepare";
    prepare.needsWindow = false;
    prepare.action = [&](Window* top) {
        done.push_back(top ? "window" : "none");
        return Status::Ok();
    };
    driver.Add(prepare);
    driver.Then("press", Press(kEnter));
    driver.Add(prepare);
    EXPECT_TRUE(driver.RunPreamble().ok());
    // Only the first prepare runs: the preamble stops at the first step that needs a window.
    EXPECT_EQ(done, (std::vector<std::string>{"none"}));
    Status epilogue = driver.RunEpilogue();  // the window step is still pending
    EXPECT_FALSE(epilogue.ok());
    EXPECT_NE(epilogue.message().find("needs an open window"), std::string::npos);
}

}  // namespace
}  // namespace vux::window
