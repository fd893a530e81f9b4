#include "window/scenario.h"

#include <gtest/gtest.h>

#include "sample_dialogs.h"
#include "window/headless.h"

namespace vux::window {
namespace {

using namespace testing;

TEST(ScenarioTokenizerTest, SplitsWordsQuotesAndEscapes) {
    auto lines = TokenizeScenario(
        "# a comment\n"
        "\n"
        "  type 1000 \"Ana Novak\"\r\n"
        "expect message \"Odprt je dokument\\rneznan \\\"x\\\" \\\\\" answer no\n");
    ASSERT_TRUE(lines.ok());
    ASSERT_EQ(lines->size(), 2u);
    EXPECT_EQ((*lines)[0].line, 3);
    EXPECT_EQ((*lines)[0].words, (std::vector<std::string>{"type", "1000", "Ana Novak"}));
    EXPECT_EQ((*lines)[0].text, "type 1000 \"Ana Novak\"");
    EXPECT_EQ((*lines)[1].words[2], "Odprt je dokument\rneznan \"x\" \\");
}

TEST(ScenarioLoadTest, MalformedLinesFailWithTheirNumberAndAddNothing) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"press 1\nfly away\n", "line 2: unknown step \"fly away\""},
        {"type 1000 \"open\n", "line 1: unterminated quoted text"},
        {"press\n", "line 1: usage: press <control>"},
        {"key Jump\n", "line 1: unknown key Jump"},
        {"tap 1003 one 2\n", "line 1: \"one\" is not a number"},
        {"expect message \"x\" answer maybe\n", "line 1: answer must be"},
        {"expect state 1000 purple\n", "line 1: usage: expect state"},
    };
    for (const Case& c : cases) {
        StepDriver driver;
        Status s = Scenario().Load(c.text, driver);
        EXPECT_FALSE(s.ok()) << c.text;
        EXPECT_EQ(s.message().rfind(c.error, 0), 0u) << s.message();
        EXPECT_TRUE(driver.finished()) << c.text;
    }
    EXPECT_EQ(ParseControlRef("1136").id, 1136);
    EXPECT_EQ(ParseControlRef("Vstopi").caption, "Vstopi");
    EXPECT_EQ(ParseControlRef("0").caption, "0");
}

// A dialog whose grid lists CountingGrid rows; Enter in the search edit
// shows the count of characters typed.
class ListDlg : public Dialog {
  public:
    ListDlg() : Dialog("CStockDlg", Form("Pregled zalog")), grid(30) {
        form().AddEdit(1064, {5, 5, 100, 16});
        form().AddCombo(1065, {110, 5, 60, 60});
        form().AddButton(1066, "!", {175, 5, 20, 16});
        Control g;
        g.id = 1067;
        g.kind = ControlKind::Grid;
        g.rect = {0, 30, 240, 260};
        form().Add(g);
    }
    CountingGrid grid;
    void OnInit() override {
        form().SetGrid(1067, &grid);
        form().SetItems(1065, {"sifra", "naziv"});
        form().SetSelected(1065, 0);
    }
    bool OnCommand(int id) override {
        if (id == 1066) {
            if (form().Text(1064).empty()) {
                CurrentMessages().Show("Prazno iskanje", "Info");
            } else if (!CurrentMessages().AskYesNo("Iscem " + form().Text(1064) + "?")) {
                form().SetEnabled(1066, false);
            }
            return true;
        }
        return Dialog::OnCommand(id);
    }
    void OnGridDoubleClick(int, int row, int) override {
        if (row == 2) EndDialog(IDOK);
    }
};

TEST(ScenarioRunTest, DrivesADialogWithExpectationsAndWritesATranscript) {
    const char* text = R"(# stock search
expect dialog CStockDlg
expect field 1065 "sifra"
choose 1065 "naziv"
press "!"
expect message "Prazno iskanje"
type 1064 "čaj"
expect field 1064 "čaj"
expect state 1066 enabled
press 1066
expect message "Iscem čaj?" answer no
expect state "!" disabled
expect cell 1067 0 2 "H2"
expect cell 1067 30 1 "r30c1"
tap 1067 3 1
expect state 1067 focused
doubletap 1067 2 0
)";
    StepDriver driver;
    ASSERT_TRUE(Scenario().Load(text, driver).ok());
    HeadlessWindowSystem system(&driver);
    ScopedWindowSystem installed(system);
    ListDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_FALSE(system.failed()) << system.failure();
    EXPECT_TRUE(driver.finished());
    const auto& t = driver.transcript();
    EXPECT_EQ(t.front(), "open CStockDlg \"Pregled zalog\"");
    EXPECT_NE(std::find(t.begin(), t.end(), "  message \"Iscem čaj?\" [vux] -> no"), t.end());
    EXPECT_NE(std::find(t.begin(), t.end(), "  message \"Prazno iskanje\" [Info] -> ok"), t.end());
    EXPECT_EQ(t.back(), "close CStockDlg -> 1");
    // Reading a cell hinted its row first and ended the paint after.
    EXPECT_EQ(dlg.grid.hints, (std::vector<std::pair<int, int>>{{30, 30}, {-1, -1}}));
}

TEST(ScenarioRunTest, FailedExpectationsNameTheLineAndWhatWasFound) {
    struct Case {
        const char* step;
        const char* failure;
    } cases[] = {
        {"expect dialog CLoginDlg", "line 1: expected dialog CLoginDlg, but CStockDlg is open"},
        {"expect field 1065 \"naziv\"", "line 1: field 1065 reads \"sifra\", expected \"naziv\""},
        {"expect state 1066 disabled", "line 1: control 1066 is not disabled"},
        {"expect cell 1067 1 0 \"x\"", "line 1: cell 1,0 reads \"r1c0\", expected \"x\""},
        {"expect cell 1067 31 0 \"x\"", "line 1: grid 1067 has no cell 31,0"},
        {"expect cell 1064 1 0 \"x\"", "line 1: control 1064 shows no grid"},
        {"menu \"Izhod\"", "line 1: CStockDlg has no menu"},
    };
    for (const Case& c : cases) {
        StepDriver driver;
        ASSERT_TRUE(Scenario().Load(c.step, driver).ok()) << c.step;
        HeadlessWindowSystem system(&driver);
        ScopedWindowSystem installed(system);
        ListDlg dlg;
        EXPECT_EQ(dlg.DoModal(), kRunAborted);
        EXPECT_EQ(system.failure(), c.failure);
        EXPECT_EQ(driver.transcript()[2], std::string("  FAIL ") + c.failure);
    }
}

TEST(ScenarioRunTest, ProgramsAddTheirOwnVerbs) {
    Scenario scenario;
    std::vector<std::string> clock;
    scenario.AddVerb("prepare clock", [&](const ScenarioLine& line) -> Result<ScriptStep> {
        if (Status s = ExpectWords(line, 3, 3, "prepare clock <time>"); !s.ok()) return s;
        ScriptStep step;
        step.line = line.line;
        step.text = line.text;
        step.needsWindow = false;
        std::string value = line.words[2];
        step.action = [&clock, value](Window*) {
            clock.push_back(value);
            return Status::Ok();
        };
        return step;
    });
    StepDriver driver;
    ASSERT_TRUE(scenario.Load("prepare clock 9:05\npress Preklici\n", driver).ok());
    ASSERT_TRUE(driver.RunPreamble().ok());
    EXPECT_EQ(clock, (std::vector<std::string>{"9:05"}));
    HeadlessWindowSystem system(&driver);
    ScopedWindowSystem installed(system);
    LoginDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

}  // namespace
}  // namespace vux::window
