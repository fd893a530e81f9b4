/*
 * Tests PlayScenario by writing scenario text to a file, then reading the result code and the
 * transcript it prints. Code 0 means every step held. Code 1 means a step, or a message box the
 * script did not expect, failed the run. Code 2 means the file could not be read or parsed, and
 * then nothing runs. Prepare steps set up the device, start runs the program, menu and press drive
 * it, and expect steps check windows, fields, tables, rows and files.
 */
#include "shell/scenario_player.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/test_device.h"

namespace vux::shell {
namespace {

// Plays `text` on a fresh temporary device; the result and the transcript.
std::pair<int, std::string> Play(const std::string& text) {
    vux::testing::TestDevice folder;  // only for a place to put the file
    auto file = folder.root() / "case.scn";
    std::ofstream(file) << text;
    PlayOptions options;
    options.scenarioFile = file.string();
    std::ostringstream out;
    // An empty second argument and a string stream for output, so the test can search the
    // transcript.
    int result = PlayScenario(options, {}, out);
    return {result, out.str()};
}

// A minimal device with LOGIN=NE, so start opens the main frame without the login dialog.
const char kMinimal[] = "prepare device minimal\nprepare settings \"LOGIN=NE\"\n";
// Backslashes are doubled once for C++ and again for the scenario's quoted strings, so the step
// names \My documents\vux\zaloga.
const char kZalogaByPath[] = "expect table \"\\\\My documents\\\\vux\\\\zaloga\"";
// \a and \b are copies; \c differs from them in its third byte.
const char kTwoFiles[] =
    "prepare file \"\\\\a\" \"x\\fy\\x01\"\nprepare file \"\\\\b\" \"x\\fy\\x01\"\n"
    "prepare file \"\\\\c\" \"x\\fz\\x01\"\n";

TEST(ScenarioPlayer, CatchesWhatWentWrong) {
    struct Case {
        std::string text;
        int result;
        const char* transcriptHas;
    };
    const std::string m = kMinimal;
    // In the minimal device zaloga holds 2 records, with ZALOGA 20.000 in record 1. Byte offsets
    // in the file comparison count from 0, so the differing third byte is reported as byte 2.
    const Case cases[] = {
        {m + "start\nmenu \"Izhod\"\nexpect exit 1\n", 0, "PASS"},
        {m + "start\nmenu \"Izhod\"\nexpect exit 2\n", 1, "ended with 1, expected 2"},
        // A box the script did not expect fails the run.
        {m + "start\nmenu \"Brisi vnose\"\n", 1, "unexpected message \"Zelite res"},
        {m + "start\nmenu \"Izhod\"\nexpect message \"x\"\n", 1, "needs an open window"},
        {m + "start\nexpect field 2000 \"Drugo\"\n", 1, "reads \"Pelorna prodaja v2.1.11\""},
        {m + "start\npress \"IZD NIC\"\n", 1, "no control \"IZD NIC\""},
        {m + "start\nexpect dialog CLoginDlg\n", 1, "but CMainFrame is open"},
        // Left open at the end of the steps: the run ends, the code is 0.
        {m + "start\nexpect dialog CMainFrame\n", 0, "program ended with 0"},
        {"prepare device minimal\nstart\npress \"Vstopi\"\nexpect message \"Napacna prijava\"\n", 1,
         "no steps left while CLoginDlg is open"},
        {"prepare device minimal\nexpect exit 1\n", 1, "has not run"},
        {m + "start\nmenu \"Izhod\"\nexpect table zaloga count 3\n", 1, "holds 2 records"},
        {m + "start\nmenu \"Izhod\"\nexpect row zaloga 1 ZALOGA=21\n", 1, "is \"20.000\""},
        {m + "prepare table zaloga change 3 ZALOGA=1\n", 1, "has no record 3"},
        {m + "prepare table zaloga add NOPE=1\n", 1, "has no field NOPE"},
        {m + "prepare table zaloga add ZALOGA=abc\n", 1, "is not a number"},
        {m + "prepare table nope create\n", 1, "no table nope"},
        {m + "prepare remove \"../..\"\n", 1, ""},
        {m + "start\nmenu \"Izhod\"\nexpect file \"\\\\My documents\\\\vux\\\\vux.rdy\" exists\n",
         1, "is missing"},
        // Tables by device path (any table outside the data folder reads so too).
        {m + "start\nmenu \"Izhod\"\n" + kZalogaByPath + " count 2\n" +
             "expect row \"\\\\My documents\\\\vux\\\\zaloga.dbf\" 1 ZALOGA=20.000\n",
         0, "PASS"},
        {m + "start\nmenu \"Izhod\"\n" + kZalogaByPath + " count 3\n", 1, "holds 2 records"},
        {m + "start\nmenu \"Izhod\"\nexpect row \"\\\\My documents\\\\vux\\\\zaloga\" 3 ZALOGA=1\n",
         1, "has no record 3 (2 live)"},
        {m + "start\nmenu \"Izhod\"\nexpect table \"\\\\My documents\\\\nope\" empty\n", 1,
         "cannot open table"},
        // Byte copies.
        {m + kTwoFiles + "start\nmenu \"Izhod\"\nexpect file \"\\\\a\" same \"\\\\b\"\n", 0, "PASS"},
        {m + kTwoFiles + "start\nmenu \"Izhod\"\nexpect file \"\\\\a\" same \"\\\\c\"\n", 1,
         "differ from byte 2"},
        {m + kTwoFiles + "start\nmenu \"Izhod\"\nexpect file \"\\\\a\" same \"\\\\d\"\n", 1,
         "\\d is missing"},
        {m + "expect file \"a\" like \"b\"\n", 2, "usage: expect file"},
        // The file itself is wrong: nothing runs.
        {"prepare clock 2024-13-01 10:00\n", 2, "usage: prepare clock"},
        {"fly away\n", 2, "unknown step"},
        {"screenshot pic at-update 0\n", 2, "at-update counts from 1"},
        {"screenshot pic later 3\n", 2, "usage: screenshot <name> [at-update <n>]"},
        {"prepare table zaloga frobnicate\n", 2, "usage: prepare table"},
    };
    for (const Case& c : cases) {
        auto [result, transcript] = Play(c.text);
        EXPECT_EQ(result, c.result) << c.text << transcript;
        // Each case checks a transcript fragment as well as the code. An empty fragment, as for
        // prepare remove, is found in any transcript, so there only the code counts.
        EXPECT_NE(transcript.find(c.transcriptHas), std::string::npos) << c.text << transcript;
    }
}

TEST(ScenarioPlayer, MissingFileIsReported) {
    PlayOptions options;
    options.scenarioFile = "/nonexistent/x.scn";
    std::ostringstream out;
    // An unreadable scenario file gives code 2, just as a malformed one does.
    EXPECT_EQ(PlayScenario(options, {}, out), 2);
    EXPECT_NE(out.str().find("cannot read scenario"), std::string::npos);
}

TEST(ScenarioPlayer, TemporaryRootIsRemovedAndAGivenOneKept) {
    vux::testing::TestDevice folder;
    auto file = folder.root() / "case.scn";
    std::ofstream(file) << kMinimal << "start\nmenu \"Izhod\"\n";
    PlayOptions options;
    options.scenarioFile = file.string();
    std::ostringstream out;
    ASSERT_EQ(PlayScenario(options, {}, out), 0) << out.str();
    // The transcript's first line is "device " followed by the root the run used.
    std::string first = out.str().substr(0, out.str().find('\n'));
    ASSERT_EQ(first.rfind("device ", 0), 0u);
    // substr(7) drops the seven characters of "device ". When no root is given, that folder is
    // gone after the run.
    EXPECT_FALSE(std::filesystem::exists(first.substr(7)));

    // A given root is kept, and the folders the run made there, prenos included, stay.
    options.root = folder.root() / "device";
    std::ostringstream again;
    ASSERT_EQ(PlayScenario(options, {}, again), 0) << again.str();
    EXPECT_TRUE(std::filesystem::exists(options.root / "My documents" / "vux" / "prenos"));
}

}  // namespace
}  // namespace vux::shell
