// Smoke tests of the real program on Qt widgets (offscreen): the main
// screen's buttons drawn, a menu command run, and a question answered in a
// real message box.
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "shell/device_setup.h"
#include "shell/vux_app.h"
#include "support/test_device.h"
#include "ui/qt_window_system.h"
#include "when_window.h"

namespace vux::ui {
namespace {

using testing::When;

// Returns the first visible top-level QMainWindow, or nullptr while none is shown yet; the tests
// hand it to When, which polls it until the main screen is up.
QMainWindow* MainWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* main = qobject_cast<QMainWindow*>(w); main && main->isVisible()) return main;
    return nullptr;
}

// Matches the action text exactly, mnemonic ampersand included, so callers pass "I&zhod" and not
// "Izhod". A missing item only records a non-fatal failure and returns, so the test goes on and a
// later check reports what followed.
void Trigger(QMainWindow* main, const QString& item) {
    for (QAction* action : main->menuBar()->findChildren<QAction*>())
        if (action->text() == item) {
            action->trigger();
            return;
        }
    ADD_FAILURE() << "no menu item " << item.toStdString();
}

class MainScreen : public ::testing::Test {
  protected:
    void SetUp() override {
        // A failed device setup stops the test here, before any settings are written to it.
        ASSERT_TRUE(shell::setup::MakeMinimalDevice().ok());
        device.WriteSettings("LOGIN=NE\r\nBUTTON_HEIGHT=20\r\n");
    }
    int Run() {
        // The Qt window system is installed only while the program runs and is removed when Run
        // returns.
        ScopedWindowSystem installed(windows);
        // Run blocks in the program's event loop. Only the When callbacks registered before it can
        // act on the screen and end the run.
        return shell::CVuxApp(shell::CVuxApp::Options{false}).Run();
    }
    using ScopedWindowSystem = window::ScopedWindowSystem;
    vux::testing::TestDevice device;
    QtWindowSystem windows;
};

TEST_F(MainScreen, ButtonsDrawnAndExitEndsWithOne) {
    QStringList captions;
    When(MainWindow, [&](QWidget* w) {
        auto* main = static_cast<QMainWindow*>(w);
        for (QPushButton* b : main->findChildren<QPushButton*>())
            if (b->isVisible()) captions << b->text();
        QPushButton* first = nullptr;
        for (QPushButton* b : main->findChildren<QPushButton*>())
            if (b->text() == "IZD RAC") first = b;
        ASSERT_NE(first, nullptr);
        // Placed from the 240 x 320 layout at the window's scale.
        EXPECT_EQ(first->geometry().top(), static_cast<int>(71 * windows.scale()));
        // Leaving through the menu is what makes Run return, with the 1 checked below.
        Trigger(main, "I&zhod");
    });
    EXPECT_EQ(Run(), 1);
    captions.sort();
    EXPECT_EQ(captions, QStringList({"IZD RAC", "PRE PRE", "PRN DOB", "Prenos", "Zaloga"}));
}

TEST_F(MainScreen, QuestionAnsweredInARealBox) {
    ASSERT_TRUE(shell::setup::AddRecord("glavearh", {{"STEVILKA", "05RAC000001"}}).ok());
    QString asked;
    When(MainWindow, [&](QWidget* w) {
        auto* main = static_cast<QMainWindow*>(w);
        // The inner watcher must start before Trigger below, because Trigger opens the box and
        // blocks in its modal loop; the watcher's timer fires inside that loop.
        When([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); },
             [&, main](QWidget* box) {
                 auto* message = static_cast<QMessageBox*>(box);
                 asked = message->text();
                 message->button(QMessageBox::No)->click();
                 // The exit is posted with a zero timer so it runs after the click has closed the
                 // box and its modal loop has unwound, not from inside the box's own callback.
                 QTimer::singleShot(0, [main] { Trigger(main, "I&zhod"); });
             });
        Trigger(main, "Brisi vnose");
    });
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(asked, "Zelite res brisati vse vnose?");
    // The one record added before the run is still live after answering No.
    EXPECT_EQ(*shell::setup::LiveRecordCount("glavearh"), 1);  // No changed nothing
}

}  // namespace
}  // namespace vux::ui

int main(int argc, char** argv) {
    return vux::ui::testing::RunQtTests(argc, argv);
}
