// Writes a picture of the reset dialog (docs/screenshots/zorvik.png):
//   QT_QPA_PLATFORM=offscreen build/tests/reset/zorvik_screenshot docs/screenshots/zorvik.png
// The device here is a fake: nothing can restart.
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <cstdio>

#include "reset/ZorvikDlg.h"
#include "ui/qt_window_system.h"

namespace {
// Sync does nothing and the restart always reports Guarded, so pressing Reset in the picture
// cannot restart anything.
class NoDevice : public vux::reset::DeviceControl {
  public:
    void SyncFileSystems() override {}
    std::optional<vux::RestartError> RestartNow() override {
        return vux::RestartError{vux::RestartError::Kind::Guarded, 0, "screenshot"};
    }
};
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zorvik_screenshot OUT.png\n");
        return 2;
    }
    QApplication app(argc, argv);
    vux::ui::QtWindowSystem windows;
    vux::window::ScopedWindowSystem installed(windows);
    NoDevice device;
    vux::reset::ZorvikDlg dlg(device);
    bool saved = false;
    // After 100 ms the shown modal dialog is grabbed and saved to the path in argv[1], then closed
    // so RunModal returns.
    QTimer::singleShot(100, [&] {
        if (QWidget* shown = QApplication::activeModalWidget()) {
            saved = shown->grab().save(QString::fromLocal8Bit(argv[1]));
            shown->close();
        }
    });
    // If the first timer found no modal widget, this second close after 5 s still ends RunModal.
    QTimer::singleShot(5000, [] {  // never hang
        if (QWidget* shown = QApplication::activeModalWidget()) shown->close();
    });
    windows.RunModal(dlg);
    // Exit code 0 means the picture was written, 1 that it was not, and 2 a wrong argument count.
    return saved ? 0 : 1;
}
