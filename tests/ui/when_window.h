// Works a window of a Qt test once it is up, from a timer, so that a test can
// drive a modal run from the outside; gives up after 5 s (closing whatever is
// modal) so that a test can never hang.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace vux::ui::testing {

// Runs `work` once `find` returns a widget.
inline void When(std::function<QWidget*()> find, std::function<void(QWidget*)> work) {
    auto* timer = new QTimer;
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [=] {
        if (QWidget* w = find()) {
            timer->stop();
            timer->deleteLater();
            work(w);
        } else if (started->elapsed() > 5000) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "the expected window did not appear";
            if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
        }
    });
    timer->start();
}

// Runs `work` on the modal widget once it is of type W.
template <typename W>
void WhenModal(std::function<void(W*)> work) {
    When([] { return static_cast<QWidget*>(qobject_cast<W*>(QApplication::activeModalWidget())); },
         [work](QWidget* w) { work(static_cast<W*>(w)); });
}

// The main() of a Qt test program: the offscreen platform unless one is set
// (test discovery runs the program without the test's environment).
inline int RunQtTests(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

}  // namespace vux::ui::testing
