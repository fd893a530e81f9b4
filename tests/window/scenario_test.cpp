/*
 * Tests the scenario language at three stages: TokenizeScenario splits text into numbered lines of
 * words, Scenario::Load turns lines into steps held by a StepDriver, and a HeadlessWindowSystem
 * bound to that driver runs the steps while a dialog is modal. Every run follows the same order:
 * load into the driver, install the headless system with ScopedWindowSystem, then call DoModal,
 * which feeds steps until they run out, one fails, or the dialog ends. The driver keeps a
 * transcript of windows, messages and failures, and the first failure names its line. EntryDlg and
 * ListDlg give controls named by label, kind, caption or focus, plus grids, lists, progress bars
 * and message boxes.
 */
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
    // One flag per word; only the message text was quoted.
    EXPECT_EQ((*lines)[1].quoted, (std::vector<bool>{false, false, true, false, false}));

    // Printed bytes: a form feed and any byte by its hex value.
    auto bytes = TokenizeScenario("expect file \"a\" \"\\x1b@\\f\\xC8\\x00.\"\n");
    ASSERT_TRUE(bytes.ok());
    // "\x" takes exactly two hex digits, and "\x00" keeps a NUL byte inside the word, hence the
    // explicit length of 6.
    EXPECT_EQ((*bytes)[0].words[3], std::string("\x1b@\f\xC8\0.", 6));
    // One hex digit, a non-hex digit, and "\x" at the end of the line are all rejected.
    for (const char* bad : {"x \"\\x1\"\n", "x \"\\xg0\"\n", "x \"\\x\n"})
        EXPECT_FALSE(TokenizeScenario(bad).ok()) << bad;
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
        {"expect rows grid many\n", "line 1: \"many\" is not a number"},
        {"expect progress 1 half\n", "line 1: \"half\" is not a number"},
    };
    for (const Case& c : cases) {
        StepDriver driver;
        Status s = Scenario().Load(c.text, driver);
        EXPECT_FALSE(s.ok()) << c.text;
        // rfind at position 0 returning 0 checks that the message starts with the expected text.
        EXPECT_EQ(s.message().rfind(c.error, 0), 0u) << s.message();
        // A failed load leaves the driver with no steps, not even the valid lines before the bad
        // one.
        EXPECT_TRUE(driver.finished()) << c.text;
    }
    // Digits give an id and anything else gives a caption; "0" becomes the caption "0", since id 0
    // is used with a caption elsewhere to mean lookup by caption.
    EXPECT_EQ(ParseControlRef("1136").id, 1136);
    EXPECT_EQ(ParseControlRef("Vstopi").caption, "Vstopi");
    EXPECT_EQ(ParseControlRef("0").caption, "0");
}

// A line-entry page in miniature: labels announcing an edit and a combo, a
// price label and edit that are hidden, a list box, an empty grid and a
// progress bar that "Shrani" runs from 0 to 100 before the dialog ends.
enum { kCenaLabel = 10, kCena = 11, kTipLabel = 12, kTip = 13, kMpcLabel = 14, kMpc = 15,
       kLinesList = 16, kArticles = 17, kBar = 18, kKolLabel = 19, kKol = 20, kSave = 21 };

class EntryDlg : public Dialog {
  public:
    EntryDlg() : Dialog("CEntryDlg", Form("Vnos")), grid(0) {
        form().AddLabel(kCenaLabel, "Cena:", {5, 5, 40, 16});
        form().AddEdit(kCena, {50, 5, 60, 16});
        form().AddLabel(kTipLabel, "Tip placila:", {5, 25, 40, 16});
        form().AddCombo(kTip, {50, 25, 60, 60}, {"gotovina", "kartica"});
        // AddLabel and AddEdit return the new control, so visible can be cleared in the same
        // statement.
        form().AddLabel(kMpcLabel, "MPC:", {5, 45, 40, 16}).visible = false;
        form().AddEdit(kMpc, {50, 45, 60, 16}).visible = false;
        Control list;
        list.id = kLinesList;
        list.kind = ControlKind::ListBox;
        list.items = {"kruh 1", "mleko 2"};
        form().Add(list);
        Control g;
        g.id = kArticles;
        g.kind = ControlKind::Grid;
        form().Add(g);
        Control bar;
        bar.id = kBar;
        bar.kind = ControlKind::ProgressBar;
        form().Add(bar);
        // A button reads like the label: the button wins.
        form().AddLabel(kKolLabel, "Kol.:", {5, 65, 40, 16});
        form().AddEdit(kKol, {50, 65, 60, 16});
        form().AddButton(kSave, "Shrani", {5, 90, 60, 20});
    }
    // Zero data rows: the grid has only its header, so "expect rows grid 0" holds.
    CountingGrid grid;
    void OnInit() override {
        form().SetGrid(kArticles, &grid);
        // Focus starts on kKol, so "focused" and the label "Kol.:" name the same edit.
        form().SetFocus(kKol);
    }
    bool OnCommand(int id) override {
        if (id == kSave) {
            // Progress goes 0, 50, 50, 100, and the expectations record "0 50 100": the repeated
            // 50 is not counted as a new value.
            for (int v : {0, 50, 50, 100}) form().SetProgress(kBar, v);
            EndDialog(IDOK);
            return true;
        }
        return Dialog::OnCommand(id);
    }
};

// A quoted label names the control after it ("Cena:" is 11), an unquoted kind word names the only
// control of that kind, and "focused" names the focus owner.
TEST(ScenarioRunTest, ControlsAreNamedByTheirLabelKindOrFocus) {
    const char* text = R"(expect state "Kol.:" focused
type focused "3"
expect field "Kol.:" "3"
type "Cena:" "1,20"
expect field 11 "1,20"
choose "Tip placila:" "kartica"
expect field combo "kartica"
expect state focused focused
expect state "MPC:" hidden
expect list list "kruh 1" "mleko 2"
expect rows grid 0
type edit "x"
)";
    StepDriver driver;
    ASSERT_TRUE(Scenario().Load(text, driver).ok());
    HeadlessWindowSystem system(&driver);
    ScopedWindowSystem installed(system);
    EntryDlg dlg;
    dlg.DoModal();
    // kCena, kMpc and kKol are all edits, so "edit" is ambiguous; earlier steps have already taken
    // effect, as the checks below show.
    EXPECT_EQ(system.failure(), "line 12: more than one edit in CEntryDlg: name it by id or caption");
    EXPECT_EQ(dlg.form().Text(kCena), "1,20");
    EXPECT_EQ(dlg.form().Text(kKol), "3");
    EXPECT_EQ(dlg.form().Selected(kTip), 1);
}

TEST(ScenarioRunTest, NewExpectationsPassAndFailWithWhatWasFound) {
    struct Case {
        const char* steps;
        const char* failure;  // "" when the steps pass
    } cases[] = {
        {"expect list 16 \"kruh 1\" \"mleko 2\"\nexpect rows 17 0\npress Shrani\n"
         "expect progress 18 0 50 100\n", ""},
        {"expect list 16 \"mleko 2\" \"kruh 1\"\n",
         "line 1: list 16 reads \"kruh 1\" \"mleko 2\", expected \"mleko 2\" \"kruh 1\""},
        {"expect list 16 \"kruh 1\"\n", "line 1: list 16 reads"},
        {"expect list 11\n", "line 1: control 11 is not a list"},
        {"expect rows 17 1\n", "line 1: grid 17 lists 0 rows, expected 1"},
        {"expect rows 16 0\n", "line 1: control 16 is not a grid"},
        // Only the step just before counts.
        {"press Shrani\nexpect progress 18 0 100\n",
         "line 2: progress 18 reached 0 50 100, expected 0 100"},
        {"expect progress 18 0\n", "line 1: progress 18 reached nothing, expected 0"},
        {"type \"MPC:\" \"9\"\n", "line 1: control \"MPC:\" is hidden"},
        {"expect state \"MPC:\" visible\n", "line 1: control \"MPC:\" is not visible"},
        // Quoted, a name is a caption again.
        {"expect state \"grid\" visible\n", "line 1: no control \"grid\" in CEntryDlg"},
        {"expect field \"Cena:\" \"1\r2\"\n", "line 1: field \"Cena:\" reads \"\", expected \"1\r2\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        StepDriver driver;
        ASSERT_TRUE(Scenario().Load(c.steps, driver).ok());
        HeadlessWindowSystem system(&driver);
        ScopedWindowSystem installed(system);
        EntryDlg dlg;
        dlg.DoModal();
        (void)driver.RunEpilogue();  // what is left after the dialog ended
        if (*c.failure == 0) {
            EXPECT_FALSE(system.failed()) << system.failure();
        } else {
            EXPECT_EQ(driver.failure().rfind(c.failure, 0), 0u) << driver.failure();
        }
    }
}


// A dialog whose grid lists CountingGrid rows; Enter in the search edit
// shows the count of characters typed.
class ListDlg : public Dialog {
  public:
    // 30 data rows, so the grid reports rows 0 to 30, with row 0 the header.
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
        // Item 0 is selected so that "expect field 1065 \"sifra\"" passes before any choice is
        // made.
        form().SetSelected(1065, 0);
    }
    bool OnCommand(int id) override {
        if (id == 1066) {
            // An empty search only informs; otherwise the question is asked, and answering no
            // disables the button.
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
        // Only a double tap on data row 2 ends the dialog; in the scenario it is the last step,
        // which makes DoModal return IDOK.
        if (row == 2) EndDialog(IDOK);
    }
};

// Walks through a combo choice, an info message, typing, a yes/no question answered no, cell reads
// of the header and the last row, and a tap and a double tap on the grid.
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
    // AskYesNo is called without a title, and the transcript shows "[vux]" in its place.
    EXPECT_NE(std::find(t.begin(), t.end(), "  message \"Iscem čaj?\" [vux] -> no"), t.end());
    EXPECT_NE(std::find(t.begin(), t.end(), "  message \"Prazno iskanje\" [Info] -> ok"), t.end());
    EXPECT_EQ(t.back(), "close CStockDlg -> 1");
    // Reading a cell hinted its row first and ended the paint after.
    EXPECT_EQ(dlg.grid.hints, (std::vector<std::pair<int, int>>{{30, 30}, {-1, -1}}));
}

// Each single step fails, so DoModal returns kRunAborted and the failure text appears in the
// transcript as its third entry.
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

// AddVerb adds a two-word verb; ExpectWords requires exactly three words, and needsWindow false
// makes the step run in RunPreamble before any dialog opens.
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
        // value is copied into the action, but clock is captured by reference and has to outlive
        // every run of the step.
        step.action = [&clock, value](Window*) {
            clock.push_back(value);
            return Status::Ok();
        };
        return step;
    });
    StepDriver driver;
    // After the preamble only "press Preklici" is left, and it ends LoginDlg with IDCANCEL.
    ASSERT_TRUE(scenario.Load("prepare clock 9:05\npress Preklici\n", driver).ok());
    ASSERT_TRUE(driver.RunPreamble().ok());
    EXPECT_EQ(clock, (std::vector<std::string>{"9:05"}));
    HeadlessWindowSystem system(&driver);
    ScopedWindowSystem installed(system);
    LoginDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST(ScenarioRunTest, TranscriptShowsControlCharactersEscaped) {
    StepDriver driver;
    ASSERT_TRUE(Scenario().Load("press 1066\nexpect message \"Iscem a\\rb?\"\n", driver).ok());
    // The explicit length of 9 keeps the 0x01 byte; Note escapes it as "\x01" and the tab as "\t".
    driver.Note(std::string("tab\there\x01", 9));
    EXPECT_EQ(driver.transcript().back(), "tab\\there\\x01");
    HeadlessWindowSystem system(&driver);
    ScopedWindowSystem installed(system);
    ListDlg dlg;
    // The search text contains a carriage return, which the question then contains; the expect
    // step has no answer clause, and the transcript shows "yes" as the answer given.
    dlg.form().SetText(1064, "a\rb");
    dlg.DoModal();
    const auto& t = driver.transcript();
    EXPECT_NE(std::find(t.begin(), t.end(), "  message \"Iscem a\\rb?\" [vux] -> yes"), t.end());
}

}  // namespace
}  // namespace vux::window
