/*
 * Tests of the window model with no backend at all: how a Form keeps its controls consistent, how
 * menus and captions are looked up, and how the Registry publishes objects. The Form cases check
 * radio groups, selection ranges, character-based edit carets, duplicate ids and which changes
 * reach an observer. Each test builds its own Form, MenuBar or Published handles, so no state is
 * shared between them.
 */
#include "window/form.h"

#include <gtest/gtest.h>

#include "window/menu.h"
#include "window/registry.h"

namespace vux::window {
namespace {

TEST(FormTest, RadiosOfOneGroupExcludeEachOther) {
    Form form;
    for (int id : {1, 2, 3}) {
        Control radio;
        radio.id = id;
        radio.kind = ControlKind::Radio;
        // Radios 1 and 2 share group 0; radio 3 alone is in group 7.
        radio.group = id == 3 ? 7 : 0;  // 3 is in another group
        form.Add(radio);
    }
    form.SetChecked(1, true);
    form.SetChecked(3, true);
    // Checking 2 clears 1, which is in the same group, and leaves 3 in its own group checked.
    form.SetChecked(2, true);
    EXPECT_FALSE(form.Find(1)->checked);
    EXPECT_TRUE(form.Find(2)->checked);
    EXPECT_TRUE(form.Find(3)->checked);
}

TEST(FormTest, SelectionOutOfRangeSelectsNothingAndNewItemsClearIt) {
    Form form;
    form.AddCombo(5, {}, {"_", "G", "F"});
    form.SetSelected(5, 2);
    EXPECT_EQ(form.Find(5)->SelectedItem(), "F");
    // Index 3 is one past the last of three items, so nothing is selected: Selected gives -1 and
    // SelectedItem an empty string.
    form.SetSelected(5, 3);
    EXPECT_EQ(form.Selected(5), -1);
    EXPECT_EQ(form.Find(5)->SelectedItem(), "");
    form.SetSelected(5, 1);
    // New items drop even a valid earlier selection, here 1.
    form.SetItems(5, {"sifra", "naziv"});
    EXPECT_EQ(form.Selected(5), -1);
}

TEST(FormTest, EditSelectionCountsCharactersNotBytes) {
    Form form;
    form.AddEdit(1, {});
    // "čevapčiči" is 9 characters but 12 bytes in UTF-8, since each of its three č takes two
    // bytes; the caret is counted in characters.
    form.SetText(1, "čevapčiči");
    EXPECT_EQ(form.Find(1)->selStart, 9);  // caret after the text
    // An end of -1 runs the selection to the end of the text, character 9.
    form.SetEditSelection(1, 2, -1);
    EXPECT_EQ(form.Find(1)->selStart, 2);
    EXPECT_EQ(form.Find(1)->selEnd, 9);
    form.SetEditSelection(1, 20, 4);  // start beyond end is clamped to end
    EXPECT_EQ(form.Find(1)->selStart, 4);
}

TEST(FormTest, DuplicateIdKeepsTheFirstControl) {
    Form form;
    form.AddButton(1, "A", {});
    // The second control with id 1 is ignored.
    form.AddLabel(1, "B", {});
    EXPECT_EQ(form.controls().size(), 1u);
    EXPECT_EQ(form.Text(1), "A");
}

TEST(FormTest, ObserverSeesEveryChangeButNotUnknownIds) {
    struct Recorder : FormObserver {
        std::vector<int> changed;
        std::vector<int> focus;
        void ControlChanged(const Control& c) override { changed.push_back(c.id); }
        void FocusChanged(int id) override { focus.push_back(id); }
        void CaptionChanged(const std::string&) override {}
    } recorder;
    Form form;
    form.AddEdit(1, {});
    form.SetObserver(&recorder);
    form.SetText(1, "x");
    form.SetEnabled(1, false);
    // An unknown id reaches no observer, so only the text change and the enabled change are seen.
    form.SetText(99, "ignored");
    form.SetFocus(1);
    EXPECT_EQ(recorder.changed, (std::vector<int>{1, 1}));
    EXPECT_EQ(recorder.focus, (std::vector<int>{1}));
}

TEST(FormTest, CaptionsAreMatchedAsRead) {
    struct Case {
        const char* caption;
        const char* read;
    } cases[] = {{"I&zhod", "Izhod"}, {"&Pomoc", "Pomoc"}, {"A&&B", "A&B"}, {"Plain", "Plain"}};
    // A single & is dropped and && becomes a literal &.
    for (const Case& c : cases) EXPECT_EQ(StripMnemonic(c.caption), c.read) << c.caption;

    Form form;
    form.AddLabel(1, "Vstopi", {});
    form.AddButton(2, "&Vstopi", {});
    const Control* found = form.FindByCaption("Vstopi");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->id, 2);  // a button wins over a label of the same text
    form.SetVisible(2, false);
    // A hidden button no longer matches, so the label of the same text is found.
    EXPECT_EQ(form.FindByCaption("Vstopi")->id, 1);
}

TEST(FormTest, SplitsUtf8IntoCharacters) {
    // Each character stays whole, including € at three bytes.
    EXPECT_EQ(SplitCharacters("aČš€"), (std::vector<std::string>{"a", "Č", "š", "€"}));
    EXPECT_EQ(CharacterCount(""), 0);
    // A broken lead byte at the end counts as one character and loses nothing.
    EXPECT_EQ(SplitCharacters("a\xC4"), (std::vector<std::string>{"a", "\xC4"}));
}

TEST(MenuTest, FindsItemsByCaptionOrPathAndSkipsSeparators) {
    MenuBar bar;
    bar.AddMenu("Dokumenti").Item(32782, "Pregled zalog").Separator().Item(57665, "I&zhod");
    bar.AddMenu("Orodja").Item(32789, "Prenesi podatke");
    ASSERT_NE(bar.FindByCaption("Izhod"), nullptr);
    EXPECT_EQ(bar.FindByCaption("Izhod")->id, 57665);
    // A "Menu/Item" path searches only that menu, so the same item under another menu is not
    // found.
    EXPECT_EQ(bar.FindByCaption("Orodja/Prenesi podatke")->id, 32789);
    EXPECT_EQ(bar.FindByCaption("Dokumenti/Prenesi podatke"), nullptr);
    // Separators carry no item that id 0 can find.
    EXPECT_EQ(bar.FindItem(0), nullptr);  // a separator is no item
    bar.SetEnabled(32789, false);
    EXPECT_FALSE(bar.FindItem(32789)->enabled);
}

struct A {};
struct B {};

// Each Published handle makes its object findable until it is destroyed. A nested handle hides the
// outer one, and once all handles are gone nothing is left in the Registry.
TEST(RegistryTest, PublishesForTheLifetimeOfTheHandleInnermostFirst) {
    A outer, inner;
    B b;
    EXPECT_EQ(Registry::Find<A>(), nullptr);
    {
        Published<A> p1(&outer);
        Published<B> pb(&b);
        EXPECT_EQ(Registry::Find<A>(), &outer);
        {
            Published<A> p2(&inner);
            EXPECT_EQ(Registry::Find<A>(), &inner);
            EXPECT_EQ(Registry::Find<B>(), &b);
        }
        EXPECT_EQ(Registry::Find<A>(), &outer);
    }
    EXPECT_EQ(Registry::Find<A>(), nullptr);
    EXPECT_EQ(Registry::Find<B>(), nullptr);
    EXPECT_EQ(Registry::Size(), 0u);
}

}  // namespace
}  // namespace vux::window
