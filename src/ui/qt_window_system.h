// The Qt backend of the window layer: modal dialogs as QDialogs drawing
// their forms, real message boxes, the frame as a QMainWindow with a menu
// bar. With a driver (--show) the same steps as headless are applied
// through the forms, one every `delayMs`, so the run can be watched; a
// message box is answered by the driver after the same delay.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "window/driver.h"
#include "window/window_system.h"

class QApplication;
class QWidget;

namespace vux::ui {

// Owns the QApplication of a program (the only Qt object apps make).
class QtSession {
  public:
    QtSession(int& argc, char** argv);
    ~QtSession();

  private:
    std::unique_ptr<QApplication> app_;
};

class QtWindowSystem : public window::WindowSystem, private window::Messages {
  public:
    // Initial window size = form size x scale (VUX_UI_SCALE, else 2).
    QtWindowSystem();

    void SetDriver(window::ModalDriver* driver, int delayMs = 300) {
        driver_ = driver;
        delayMs_ = delayMs;
    }
    int RunModal(window::Dialog& dialog) override;
    int RunMain(window::FrameWindow& frame) override;
    window::Messages& messages() override { return *this; }
    void WatchDescriptor(int fd, std::function<void()> onReadable) override;
    void RaiseMain() override;
    // Repaints what is pending; user input stays queued.
    void UpdateScreen() override;

    double scale() const { return scale_; }
    bool failed() const { return !failure_.empty(); }
    const std::string& failure() const { return failure_; }

  private:
    bool Run(const window::MessageBoxSpec& box) override;
    void Fail(const std::string& why);

    window::ModalDriver* driver_ = nullptr;
    std::vector<std::pair<int, std::function<void()>>> watches_;
    QWidget* main_ = nullptr;  // the main window while RunMain runs
    int delayMs_ = 300;
    double scale_ = 2;
    double shownScale_ = 2;  // the main window's scale once fitted to the screen
    std::string failure_;
};

}  // namespace vux::ui
