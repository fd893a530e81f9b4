// The same small dialogs run headless and on Qt (offscreen, real key events
// on the focused widget) must end the same: the same commands, close code,
// focus and screen. Each case also states the outcome it expects, so a
// fault shared by both backends is caught too.
#include <QApplication>
#include <QDialog>
#include <QTest>
#include <memory>

#include <gtest/gtest.h>

#include "../window/sample_dialogs.h"
#include "ui/form_view.h"
#include "ui/qt_window_system.h"
#include "window/headless.h"
#include "window/screen_text.h"
#include "window/step_driver.h"
#include "window/user_input.h"
#include "when_window.h"

namespace vux::ui {
namespace {

using window::Key;

// Control ids of KeysDlg. kLeftOpen is kept apart from them and from the close codes the cases
// expect.
enum { kLabel = 10, kFirst = 11, kQty = 12, kList = 13, kCheck = 14, kOther = 15 };
constexpr int kLeftOpen = 99;

// A label, two edits, a list, a check box, a button that moves the focus to
// the quantity (as the line entry does), and the default "V redu".
class KeysDlg : public window::Dialog {
  public:
    // A startFocus of 0 makes OnInit set no focus, so the first control that takes focus gets it,
    // kFirst in the cases below.
    explicit KeysDlg(int startFocus) : Dialog("CKeysDlg", window::Form("Tipke")), start_(startFocus) {
        form().AddLabel(kLabel, "Ime:", {10, 10, 40, 16});
        form().AddEdit(kFirst, {60, 10, 100, 16});
        form().AddEdit(kQty, {60, 30, 100, 16});
        window::Control list;
        list.id = kList;
        list.kind = window::ControlKind::ListBox;
        list.rect = {10, 50, 150, 60};
        list.items = {"kruh", "mleko", "sir"};
        list.selected = 0;
        form().Add(list);
        window::Control check;
        check.id = kCheck;
        check.kind = window::ControlKind::CheckBox;
        check.text = "Gotovina";
        check.rect = {10, 120, 100, 16};
        form().Add(check);
        form().AddButton(kOther, "Drugi", {10, 150, 60, 20});
        form().AddButton(window::IDOK, "V redu", {80, 150, 60, 20}, /*isDefault=*/true);
    }
    std::vector<int> events;  // commands; selection changes as -id

    void OnInit() override {
        if (start_) form().SetFocus(start_);
    }
    // Every command is logged first. kOther is handled here by moving the focus to kQty, so it
    // never closes the dialog. Other ids go to Dialog::OnCommand, which the cases show closing on
    // IDOK and IDCANCEL.
    bool OnCommand(int id) override {
        events.push_back(id);
        if (id == kOther) {
            form().SetFocus(kQty);
            return true;
        }
        return Dialog::OnCommand(id);
    }
    // Selection changes are stored negated so that they stay apart from command ids in the one
    // list.
    void OnSelectionChanged(int id) override { events.push_back(-id); }

  private:
    int start_;
};

struct Outcome {
    std::vector<int> events;
    int code = 0;   // kLeftOpen when the keys left the dialog open
    int focus = 0;  // the form's focus (of the focused page)
    std::vector<std::string> screen;
    // Defaulted equality compares all four fields, so the Qt run must match the headless one down
    // to the described screen lines.
    bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& o) {
    out << "code " << o.code << ", focus " << o.focus << ", events";
    for (int e : o.events) out << " " << e;
    for (const std::string& line : o.screen) out << "\n  " << line;
    return out;
}

// Taken before the caller force-closes an open dialog, so the code reflects only what the keys
// did.
Outcome Snapshot(KeysDlg& dlg) {
    Outcome o;
    o.events = dlg.events;
    o.code = dlg.closed() ? dlg.closeCode() : kLeftOpen;
    // The focus is read from the form of FocusOwner, not from the dialog's own form, so that on a
    // tabbed dialog it is the page that holds the focus.
    o.focus = dlg.FocusOwner()->form().focus();
    o.screen = window::DescribeWindow(dlg);
    return o;
}

// One driver step presses every key on the top window and stops early if a key closes it. It then
// snapshots the dialog and closes a still-open one with kLeftOpen so that DoModal can return.
Outcome RunHeadless(int startFocus, const std::vector<Key>& keys) {
    KeysDlg dlg(startFocus);
    Outcome outcome;
    window::StepDriver driver;
    driver.Then("keys", [&](window::Window* top) {
        for (Key k : keys) {
            // A key the headless input rejects ends the step with that status, leaving the outcome
            // default-built, and the system's failure is reported below.
            if (Status s = window::UserInput(*top).PressKey(k); !s.ok()) return s;
            if (top->closed()) break;
        }
        outcome = Snapshot(dlg);
        if (!top->closed()) top->Close(kLeftOpen);
        return Status::Ok();
    });
    window::HeadlessWindowSystem system(&driver);
    window::ScopedWindowSystem installed(system);
    dlg.DoModal();
    EXPECT_FALSE(system.failed()) << system.failure();
    return outcome;
}

// Key::Character has no single Qt key and maps to Key_unknown; no case below uses it.
Qt::Key QtKey(Key key) {
    switch (key) {
        case Key::Enter: return Qt::Key_Return;
        case Key::Space: return Qt::Key_Space;
        case Key::Up: return Qt::Key_Up;
        case Key::Down: return Qt::Key_Down;
        case Key::Left: return Qt::Key_Left;
        case Key::Right: return Qt::Key_Right;
        case Key::Escape: return Qt::Key_Escape;
        case Key::Tab: return Qt::Key_Tab;
        case Key::Backspace: return Qt::Key_Backspace;
        case Key::Character: break;
    }
    return Qt::Key_unknown;
}

// Also returns the control whose widget had the Qt focus before the keys.
Outcome RunQt(int startFocus, const std::vector<Key>& keys, int* widgetFocus) {
    QtWindowSystem system;
    window::ScopedWindowSystem installed(system);
    KeysDlg dlg(startFocus);
    Outcome outcome;
    testing::WhenModal<QDialog>([&](QDialog* d) {
        // Waits until the dialog is active, so that the focus widget read next is the one the keys
        // will reach.
        EXPECT_TRUE(QTest::qWaitForWindowActive(d));
        auto* view = d->findChild<FormView*>();
        *widgetFocus = view->IdOf(QApplication::focusWidget());
        for (Key k : keys) {
            // Keys go to the focused child as real typing would. The dialog itself gets them only
            // when no child has focus.
            QWidget* target = d->focusWidget() ? d->focusWidget() : d;
            QTest::keyClick(target, QtKey(k));
            if (dlg.closed()) break;
        }
        outcome = Snapshot(dlg);
        // Both sides must end. Close marks the model dialog closed, and done ends the Qt modal
        // loop so that DoModal returns.
        if (!dlg.closed()) {
            dlg.Close(kLeftOpen);
            d->done(kLeftOpen);
        }
    });
    dlg.DoModal();
    return outcome;
}

// Traced: in the Space case, Space presses kOther, which moves the focus to kQty, and Enter in
// that edit then presses the default IDOK. In the arrow case, the list starts at item 0 of 3, two
// Downs reach item 2, the third Down changes nothing and Up makes the third change. Two Tabs from
// kQty pass kList and land on kCheck.
TEST(SameBehaviourTest, KeysAndFocusEndTheSameHeadlessAndOnQt) {
    struct Case {
        const char* what;
        int startFocus;
        std::vector<Key> keys;
        std::vector<int> events;
        int code;
        int focus;
    } cases[] = {
        {"the focus a dialog sets at the start stays", kQty, {}, {}, kLeftOpen, kQty},
        {"no focus set: the first control that takes it", 0, {}, {}, kLeftOpen, kFirst},
        {"Enter in an edit presses the default button", kQty, {Key::Enter}, {window::IDOK},
         window::IDOK, kQty},
        {"Enter on a focused button presses that button", kOther, {Key::Enter}, {kOther},
         kLeftOpen, kQty},
        {"Space on a button, then Enter where it put the focus", kOther,
         {Key::Space, Key::Enter}, {kOther, window::IDOK}, window::IDOK, kQty},
        {"Space toggles a check box", kCheck, {Key::Space}, {kCheck}, kLeftOpen, kCheck},
        {"arrows move in a list and stop at its end", kList,
         {Key::Down, Key::Down, Key::Down, Key::Up}, {-kList, -kList, -kList}, kLeftOpen, kList},
        {"Tab moves to the next control", kQty, {Key::Tab, Key::Tab}, {}, kLeftOpen, kCheck},
        {"Escape cancels", kQty, {Key::Escape}, {window::IDCANCEL}, window::IDCANCEL, kQty},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case builds a fresh dialog for each backend, so nothing carries over between runs.
        Outcome headless = RunHeadless(c.startFocus, c.keys);
        int widgetFocus = 0;
        Outcome qt = RunQt(c.startFocus, c.keys, &widgetFocus);
        EXPECT_EQ(headless.events, c.events);
        EXPECT_EQ(headless.code, c.code);
        EXPECT_EQ(headless.focus, c.focus);
        EXPECT_EQ(qt, headless);
        // What the user sees focused on screen is where the dialog started it.
        EXPECT_EQ(widgetFocus, c.startFocus ? c.startFocus : kFirst);
    }
}

}  // namespace
}  // namespace vux::ui

int main(int argc, char** argv) {
    return vux::ui::testing::RunQtTests(argc, argv);
}
