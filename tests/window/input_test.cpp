// Events reaching dialogs and pages, driven by the headless user.
#include "window/user_input.h"

#include <gtest/gtest.h>

#include "sample_dialogs.h"
#include "window/dispatch.h"

namespace vux::window {
namespace {

using namespace testing;

// Types four characters into the empty name edit; textChanges gets one id per character, so a
// four-character text gives four reports.
TEST(UserInputTest, TypingReplacesTheSelectionAndReportsEachCharacter) {
    LoginDlg dlg;
    dlg.Create();
    UserInput in(dlg);
    ASSERT_TRUE(in.Type(ControlRef{kName, {}}, "anže").ok());
    EXPECT_EQ(dlg.form().Text(kName), "anže");
    EXPECT_EQ(dlg.textChanges.size(), 4u);
    // The end index is exclusive: positions 1 and 2 of "anže" are replaced, so typing "X" leaves
    // "a" + "X" + "e" = "aXe".
    dlg.form().SetEditSelection(kName, 1, 3);  // "nž"
    ASSERT_TRUE(in.Type(ControlRef{kName, {}}, "X").ok());
    EXPECT_EQ(dlg.form().Text(kName), "aXe");
    // The caret sits right after the "X" just typed, so Backspace removes it and "ae" is left.
    ASSERT_TRUE(in.PressKey(Key::Backspace).ok());
    EXPECT_EQ(dlg.form().Text(kName), "ae");
}

// Each action aims at a control a person could not use and must return a non-ok status naming the
// reason, without reaching the dialog's handlers.
TEST(UserInputTest, RefusesControlsAUserCouldNotUse) {
    LoginDlg dlg;
    dlg.Create();
    dlg.form().SetEnabled(kEnter, false);
    dlg.form().SetVisible(kCancelLogin, false);
    dlg.form().Find(kName)->readOnly = true;
    UserInput in(dlg);
    struct Case {
        Status status;
        const char* words;
    } cases[] = {
        {in.Press(ControlRef{kEnter, {}}), "disabled"},
        {in.Press(ControlRef{kCancelLogin, {}}), "hidden"},
        {in.Press(ControlRef{4242, {}}), "no control 4242"},
        {in.Press(ControlRef{0, "Nikjer"}), "no control \"Nikjer\""},
        {in.Press(ControlRef{kPassword, {}}), "not a button"},
        {in.Type(ControlRef{kOpenNested, {}}, "x"), "not an edit"},
        {in.Type(ControlRef{kName, {}}, "x"), "read-only"},
        {in.Choose(ControlRef{kName, {}}, "x"), "not a list"},
        {in.Tap(ControlRef{kName, {}}, 1, 1), "not a grid"},
        {in.Menu("Izhod"), "has no menu"},
        {in.SelectTab("Glava"), "no tab"},
    };
    // Every case must fail, and its message must contain the listed words; on a mismatch the whole
    // message is printed.
    for (const Case& c : cases) {
        EXPECT_FALSE(c.status.ok()) << c.words;
        EXPECT_NE(c.status.message().find(c.words), std::string::npos) << c.status.message();
    }
    // Pressing kEnter or kCancelLogin would have ended the dialog through OnCommand, so an open
    // dialog shows that no refused press got through.
    EXPECT_FALSE(dlg.closed());
}

TEST(UserInputTest, EnterPressesTheDefaultButtonAndEscapeCancels) {
    {
        LoginDlg dlg;
        dlg.Create();
        UserInput in(dlg);
        // The control lookup fails before the text is looked at, so even typing nothing into an
        // unknown caption is refused.
        ASSERT_TRUE(in.Type(ControlRef{0, "x"}, "").ok() == false);  // no control captioned "x"
        ASSERT_TRUE(in.Type(ControlRef{kName, {}}, "ana").ok());
        ASSERT_TRUE(in.Type(ControlRef{kPassword, {}}, "x").ok());
        // Enter presses kEnter, the button added with isDefault; OnCommand accepts "ana"/"x" and
        // ends with IDOK.
        ASSERT_TRUE(in.PressKey(Key::Enter).ok());
        EXPECT_TRUE(dlg.closed());
        EXPECT_EQ(dlg.closeCode(), IDOK);
    }
    {
        LoginDlg dlg;
        dlg.Create();
        // Escape ends the dialog with IDCANCEL; LoginDlg passes ids it does not handle on to
        // Dialog::OnCommand.
        ASSERT_TRUE(UserInput(dlg).PressKey(Key::Escape).ok());
        EXPECT_EQ(dlg.closeCode(), IDCANCEL);
    }
}

// Choose takes either an item's text or "#<index>"; with two items "#2" is past the end and "kraj"
// matches nothing, so both fail and the selection stays at 0.
TEST(UserInputTest, ChoosesItemsByTextOrIndexAndMovesWithArrows) {
    Dialog dlg("CStockDlg", Form("Pregled zalog"));
    dlg.form().AddCombo(1065, {}, {"sifra", "naziv"});
    dlg.Create();
    UserInput in(dlg);
    ASSERT_TRUE(in.Choose(ControlRef{1065, {}}, "naziv").ok());
    EXPECT_EQ(dlg.form().Selected(1065), 1);
    ASSERT_TRUE(in.Choose(ControlRef{1065, {}}, "#0").ok());
    EXPECT_EQ(dlg.form().Selected(1065), 0);
    EXPECT_FALSE(in.Choose(ControlRef{1065, {}}, "#2").ok());
    EXPECT_FALSE(in.Choose(ControlRef{1065, {}}, "kraj").ok());
    // Down moves from item 0 to item 1; the second Down finds no next item and leaves the
    // selection at 1.
    ASSERT_TRUE(in.PressKey(Key::Down).ok());
    ASSERT_TRUE(in.PressKey(Key::Down).ok());  // stays on the last item
    EXPECT_EQ(dlg.form().Selected(1065), 1);
}

TEST(TabPagesTest, SwitchingShowsOnePageFocusesItAndTellsTheDialog) {
    TabbedDlg dlg;
    dlg.Create();
    EXPECT_TRUE(dlg.header.shown());
    EXPECT_FALSE(dlg.articles.shown());
    // The tab control is {0, 0, 240, 295}; the page area is inset by 1 on the left and right and
    // bottom and by 21 at the top: 1 + 238 + 1 = 240 and 21 + 273 + 1 = 295.
    EXPECT_EQ(dlg.PageArea(kTabs), (Rect{1, 21, 238, 273}));

    UserInput in(dlg);
    // A control of a hidden page cannot be used.
    EXPECT_FALSE(in.Type(ControlRef{kSearch, {}}, "1").ok());
    ASSERT_TRUE(in.SelectTab("Artikli").ok());
    EXPECT_FALSE(dlg.header.shown());
    EXPECT_TRUE(dlg.articles.shown());
    EXPECT_EQ(dlg.FocusOwner(), &dlg.articles);
    EXPECT_EQ(dlg.articles.form().focus(), kSearch);
    ASSERT_TRUE(in.SelectTab("Artikli").ok());  // the current tab: nothing happens
    ASSERT_TRUE(in.SelectTab("#0").ok());
    // {-1, 0} comes from SelectTab in OnInit with no earlier page, {0, 1} from "Artikli", nothing
    // from the repeat, and {1, 0} from "#0".
    EXPECT_EQ(dlg.tabChanges, (std::vector<std::pair<int, int>>{{-1, 0}, {0, 1}, {1, 0}}));
    // The header page is shown once by OnInit and once more on returning to it.
    EXPECT_EQ(dlg.header.shows, 2);
}

// Enter goes first to the page's OnKey; because ArticlePage returns true for Enter in kSearch, the
// dialog never sees it.
TEST(TabPagesTest, ScannedCodeEndsWithEnterTakenByThePage) {
    TabbedDlg dlg;
    dlg.Create();
    UserInput in(dlg);
    ASSERT_TRUE(in.SelectTab("Artikli").ok());
    ASSERT_TRUE(in.Type(ControlRef{kSearch, {}}, "3830001").ok());
    ASSERT_TRUE(in.PressKey(Key::Enter).ok());
    // OnKey stores the edit's text and then clears it, so the next scan starts from an empty
    // field.
    EXPECT_EQ(dlg.articles.scanned, (std::vector<std::string>{"3830001"}));
    EXPECT_FALSE(dlg.closed());  // the page took Enter: no default OK
}

TEST(TabPagesTest, PagesReachEachOtherThroughTheRegistryAndPassCommandsOn) {
    TabbedDlg dlg;
    dlg.Create();
    dlg.header.form().SetText(kNumber, "PT10042");
    UserInput in(dlg);
    ASSERT_TRUE(in.SelectTab("Artikli").ok());
    // The button is found by its caption; ArticlePage::OnCommand finds HeaderPage through
    // Registry::Find and copies its kNumber text.
    ASSERT_TRUE(in.Press(ControlRef{0, "Dodaj"}).ok());
    EXPECT_EQ(dlg.articles.form().Text(kSearch), "PT10042");
    // IDCANCEL is not the page's: it reaches the dialog.
    DeliverCommand(dlg, IDCANCEL);
    EXPECT_EQ(dlg.closeCode(), IDCANCEL);
}

// CountingGrid(5) reports 6 rows (row 0 is the header, rows 1 to 5 hold data) and 3 columns, so
// row 6 and column 3 are out of range and refused.
TEST(TabPagesTest, GridTapsReachTheOwningPageWithHeaderRowZero) {
    TabbedDlg dlg;
    CountingGrid grid(5);
    dlg.Create();
    dlg.articles.form().SetGrid(kLines, &grid);
    UserInput in(dlg);
    ASSERT_TRUE(in.SelectTab("Artikli").ok());
    ASSERT_TRUE(in.Tap(ControlRef{kLines, {}}, 0, 1).ok());
    ASSERT_TRUE(in.DoubleTap(ControlRef{kLines, {}}, 5, 2).ok());
    EXPECT_FALSE(in.Tap(ControlRef{kLines, {}}, 6, 0).ok());
    EXPECT_FALSE(in.Tap(ControlRef{kLines, {}}, 1, 3).ok());
    EXPECT_EQ(dlg.articles.taps, (std::vector<std::pair<int, int>>{{0, 1}, {5, 2}}));
    // Focus is on row 5 after the double tap, the last row, so Down has nowhere to go.
    ASSERT_TRUE(in.PressKey(Key::Down).ok());  // focus stays on the last row
    EXPECT_EQ(dlg.articles.form().Find(kLines)->gridRow, 5);
}

}  // namespace
}  // namespace vux::window
