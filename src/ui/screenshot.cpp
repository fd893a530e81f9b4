/*
 * Picks the window the user would see on top, the active modal widget or else a visible main
 * window, and writes its grabbed pixels to a PNG file.
 */
#include "ui/screenshot.h"

#include <QApplication>
#include <QMainWindow>
#include <QPixmap>
#include <QWidget>

namespace vux::ui {

Status SaveTopWindow(const std::string& file) {
    // Without this, the grab can miss changes from the last step that have not been painted yet.
    QApplication::processEvents();  // let the last step's changes paint
    QWidget* top = QApplication::activeModalWidget();
    if (!top) {
        // With several visible main windows, the last one listed wins.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && qobject_cast<QMainWindow*>(w)) top = w;
    }
    if (!top) return Status::NotFound("no window to take a picture of");
    if (!top->grab().save(QString::fromStdString(file), "PNG"))
        return Status::IoError("cannot write " + file);
    return Status::Ok();
}

}  // namespace vux::ui
