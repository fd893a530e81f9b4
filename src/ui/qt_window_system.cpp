#include "ui/qt_window_system.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>
#include <clocale>
#include <cstdlib>

#include "ui/form_view.h"
#include "ui/icons.h"
#include "window/control_behaviour.h"
#include "window/dispatch.h"

namespace vux::ui {

using window::Key;

namespace {

bool MapKey(const QKeyEvent* event, window::KeyPress* key) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            key->key = Key::Enter;
            return true;
        case Qt::Key_Space:
            key->key = Key::Space;
            key->character = " ";
            return true;
        case Qt::Key_Up:
            key->key = Key::Up;
            return true;
        case Qt::Key_Down:
            key->key = Key::Down;
            return true;
        case Qt::Key_Left:
            key->key = Key::Left;
            return true;
        case Qt::Key_Right:
            key->key = Key::Right;
            return true;
        case Qt::Key_Escape:
            key->key = Key::Escape;
            return true;
        case Qt::Key_Backspace:
            key->key = Key::Backspace;
            return true;
        case Qt::Key_Tab:
            if (event->modifiers() & Qt::ShiftModifier) return false;  // back-tab: Qt's own
            key->key = Key::Tab;
            return true;
        default:
            break;
    }
    QString text = event->text();
    if (!text.isEmpty() && text[0].isPrint()) {
        key->key = Key::Character;
        key->character = text.toStdString();
        return true;
    }
    return false;
}

// The largest scale up to `wanted` at which a form of w x h (plus `extra`
// pixels of menu bar) fits the available part of the screen.
double FittingScale(double wanted, int w, int h, int extra = 0) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen || w <= 0 || h <= 0) return wanted;
    QRect area = screen->availableGeometry();
    double fit = std::min(static_cast<double>(area.width()) / w,
                          static_cast<double>(area.height() - extra) / h);
    return std::max(0.5, std::min(wanted, fit));
}

// Translates the keys of one window's widgets into the window layer's
// standard behaviour (control_behaviour.h); only what it leaves (the editing
// inside an edit) reaches the widget.
class KeyRouter : public QObject {
  public:
    KeyRouter(window::Window& top, FormView* view, std::function<void()> after, QObject* parent)
        : QObject(parent), top_(top), view_(view), after_(std::move(after)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget->window() != view_->window()) return false;
        // A key goes to the focused widget first and then up to its parents:
        // take it once, where it first arrives.
        QWidget* focused = widget->window()->focusWidget();
        if (focused ? widget != focused : widget != widget->window()) return false;
        window::KeyPress key;
        if (!MapKey(static_cast<QKeyEvent*>(event), &key)) return false;
        // The user types where the widget focus is (keys on the menu bar are Qt's).
        window::Window* owner = nullptr;
        int id = view_->IdOf(widget, &owner);
        if (id == 0 && widget != widget->window()) return false;
        if (id != 0 && owner->form().focus() != id) owner->form().SetFocus(id);
        bool used = window::HandleKey(top_, key);
        after_();
        return used;
    }

  private:
    window::Window& top_;
    FormView* view_;
    std::function<void()> after_;
};

class FormDialog : public QDialog {
  public:
    FormDialog(window::Dialog& dialog, double scale, QWidget* parent)
        : QDialog(parent), dialog_(dialog) {
        const window::Form& form = dialog.form();
        setWindowTitle(QString::fromStdString(form.caption()));
        if (!form.icon().empty()) setWindowIcon(IconFor(form.icon()));
        view_ = new FormView(
            dialog, dialog, [this] { AfterEvent(); }, this);
        scale = FittingScale(scale, form.width(), form.height());
        resize(static_cast<int>(form.width() * scale), static_cast<int>(form.height() * scale));
        view_->setGeometry(rect());
        qApp->installEventFilter(new KeyRouter(
            dialog, view_, [this] { AfterEvent(); }, this));
        if (form.centred()) {
            if (QScreen* screen = QGuiApplication::primaryScreen())
                move(screen->availableGeometry().center() - rect().center());
        }
    }

    // Ends the Qt dialog once the window layer's dialog has ended.
    void AfterEvent() {
        if (dialog_.closed() && isVisible()) done(dialog_.closeCode());
    }
    FormView* view() const { return view_; }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        QDialog::resizeEvent(event);
        view_->setGeometry(rect());
    }
    void closeEvent(QCloseEvent* event) override {
        if (!dialog_.closed()) dialog_.OnClose();
        if (dialog_.closed()) {
            event->accept();
            done(dialog_.closeCode());
        } else {
            event->ignore();
        }
    }
    void reject() override {
        if (!dialog_.closed()) window::DeliverCommand(dialog_, window::IDCANCEL);
        AfterEvent();
    }

  private:
    window::Dialog& dialog_;
    FormView* view_;
};

}  // namespace

QtSession::QtSession(int& argc, char** argv) : app_(std::make_unique<QApplication>(argc, argv)) {
    // QApplication takes the user's locale for the C library too; the tables,
    // settings and printouts always write numbers with a decimal point.
    std::setlocale(LC_NUMERIC, "C");
}
QtSession::~QtSession() = default;

QtWindowSystem::QtWindowSystem() {
    if (const char* s = std::getenv("VUX_UI_SCALE")) {
        double value = std::atof(s);
        if (value >= 0.5 && value <= 8) scale_ = value;
    }
    shownScale_ = scale_;
}

void QtWindowSystem::Fail(const std::string& why) {
    if (failure_.empty()) failure_ = why;
}

int QtWindowSystem::RunModal(window::Dialog& dialog) {
    dialog.Reset();
    if (failed()) return window::kRunAborted;
    dialog.Create();
    if (dialog.closed()) return dialog.closeCode();
    window::StartFocus(dialog);
    FormDialog qdialog(dialog, scale_, QApplication::activeWindow());
    qdialog.view()->ShowFocus();
    QTimer stepper;
    if (driver_) {
        driver_->Opened(dialog);
        stepper.setSingleShot(true);
        stepper.setInterval(delayMs_);
        QObject::connect(&stepper, &QTimer::timeout, &qdialog, [&] {
            // One step; a nested run started by it has its own stepper.
            auto outcome = driver_->Step(dialog);
            if (outcome == window::ModalDriver::Outcome::Failed) {
                Fail(driver_->failure());
                dialog.Close(window::kRunAborted);
            }
            qdialog.AfterEvent();
            if (failed() && !dialog.closed()) dialog.Close(window::kRunAborted);
            qdialog.AfterEvent();
            // With no steps left the dialog stays for the person watching.
            if (outcome == window::ModalDriver::Outcome::Stepped && !dialog.closed())
                stepper.start();
        });
        stepper.start();
    }
    qdialog.exec();
    stepper.stop();
    if (!dialog.closed()) dialog.Close(window::IDCANCEL);
    if (driver_) driver_->Closed(dialog, dialog.closeCode());
    return dialog.closeCode();
}

int QtWindowSystem::RunMain(window::FrameWindow& frame) {
    frame.Reset();
    frame.Create();
    window::StartFocus(frame);
    QMainWindow main;
    main.setWindowTitle(QString::fromStdString(frame.form().caption()));
    if (!frame.form().icon().empty()) main.setWindowIcon(IconFor(frame.form().icon()));
    QEventLoop loop;
    auto after = [&] {
        if (frame.closed()) loop.exit(frame.closeCode());
    };
    auto* view = new FormView(frame, frame, after);
    main.setCentralWidget(view);
    view->ShowFocus();
    qApp->installEventFilter(new KeyRouter(frame, view, after, &main));
    for (const window::Menu& menu : frame.menu().menus()) {
        QMenu* qmenu = main.menuBar()->addMenu(QString::fromStdString(menu.caption));
        for (const window::MenuItem& item : menu.items) {
            if (item.separator()) {
                qmenu->addSeparator();
                continue;
            }
            QAction* action = qmenu->addAction(QString::fromStdString(item.caption));
            int id = item.id;
            QObject::connect(action, &QAction::triggered, &main, [&frame, id, after] {
                window::DeliverCommand(frame, id);
                after();
            });
            // The frame may change enabled/checked states at any time.
            QObject::connect(qmenu, &QMenu::aboutToShow, action, [&frame, action, id] {
                if (const window::MenuItem* now = frame.menu().FindItem(id)) {
                    action->setEnabled(now->enabled);
                    action->setCheckable(now->checked);
                    action->setChecked(now->checked);
                }
            });
        }
    }
    // The menu bar and its menus are scaled like the content, and the window
    // fits the screen it is on, whatever the scale asked for.
    int menuHeight = main.menuBar()->sizeHint().height();
    double scale = FittingScale(scale_, frame.form().width(), frame.form().height(), menuHeight);
    main.menuBar()->setFont(ScaledFont(main.menuBar()->font(), scale));
    for (QMenu* menu : main.menuBar()->findChildren<QMenu*>())
        menu->setFont(ScaledFont(menu->font(), scale));
    menuHeight = main.menuBar()->sizeHint().height();
    scale = FittingScale(scale_, frame.form().width(), frame.form().height(), menuHeight);
    shownScale_ = scale;
    QSize size(static_cast<int>(frame.form().width() * scale),
               static_cast<int>(frame.form().height() * scale + menuHeight));
    // The view follows the window's size: a few pixels of menu bar more than
    // its size hint said must not push the window off the screen.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size());
    main.resize(size);
    // A start-up that already ended (a cancelled login) shows no main window.
    if (!frame.closed()) {
        main.show();
        // With its frame too, as far as the window system has told it yet.
        if (QScreen* screen = main.screen()) {
            QSize room = screen->availableGeometry().size() -
                         (main.frameGeometry().size() - main.size());
            if (main.size().boundedTo(room) != main.size()) main.resize(main.size().boundedTo(room));
        }
    }
    main_ = &main;
    for (const auto& [fd, onReadable] : watches_) {
        auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, &main);
        QObject::connect(notifier, &QSocketNotifier::activated, &main,
                         [onReadable = onReadable] { onReadable(); });
    }
    QTimer stepper;
    if (driver_) {
        driver_->Opened(frame);
        stepper.setSingleShot(true);
        stepper.setInterval(delayMs_);
        QObject::connect(&stepper, &QTimer::timeout, &main, [&] {
            auto outcome = driver_->Step(frame);
            if (outcome == window::ModalDriver::Outcome::Failed) Fail(driver_->failure());
            after();
            if (outcome == window::ModalDriver::Outcome::Stepped && !frame.closed())
                stepper.start();
        });
        stepper.start();
    }
    int code = frame.closed() ? frame.closeCode() : loop.exec();
    stepper.stop();
    main_ = nullptr;
    shownScale_ = scale_;
    watches_.clear();
    if (driver_) driver_->Closed(frame, code);
    return code;
}

void QtWindowSystem::WatchDescriptor(int fd, std::function<void()> onReadable) {
    watches_.emplace_back(fd, std::move(onReadable));
}

void QtWindowSystem::RaiseMain() {
    if (!main_) return;
    main_->setWindowState(main_->windowState() & ~Qt::WindowMinimized);
    main_->show();
    main_->raise();
    main_->activateWindow();
}

void QtWindowSystem::UpdateScreen() {
    // Paint and window-system events only: a tap during a long operation
    // waits for it, so no command can start inside another.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool QtWindowSystem::Run(const window::MessageBoxSpec& box) {
    QMessageBox message(QApplication::activeWindow());
    message.setWindowTitle(QString::fromStdString(box.caption));
    message.setText(QString::fromStdString(box.text));
    switch (box.icon) {
        case window::Icon::Information:
            message.setIcon(QMessageBox::Information);
            break;
        case window::Icon::Warning:
            message.setIcon(QMessageBox::Warning);
            break;
        case window::Icon::Error:
            message.setIcon(QMessageBox::Critical);
            break;
        case window::Icon::Question:
            message.setIcon(QMessageBox::Question);
            break;
        case window::Icon::None:
            break;
    }
    // The program speaks Slovenian: the buttons too, whatever Qt's locale
    // (they stay Qt's standard buttons, so roles and tests find them).
    QPushButton* yes = nullptr;
    QPushButton* no = nullptr;
    switch (box.buttons) {
        case window::Buttons::Ok:
            yes = message.addButton(QMessageBox::Ok);
            yes->setText(QStringLiteral("V redu"));
            break;
        case window::Buttons::YesNo:
            yes = message.addButton(QMessageBox::Yes);
            no = message.addButton(QMessageBox::No);
            yes->setText(QStringLiteral("Da"));
            no->setText(QStringLiteral("Ne"));
            break;
        case window::Buttons::OkCancel:
            yes = message.addButton(QMessageBox::Ok);
            no = message.addButton(QMessageBox::Cancel);
            yes->setText(QStringLiteral("V redu"));
            no->setText(QStringLiteral("Preklici"));
            break;
    }
    message.setFont(ScaledFont(message.font(), shownScale_));
    message.setDefaultButton(yes);
    if (no) message.setEscapeButton(no);
    if (box.topmost) message.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    if (driver_ && failed()) return false;
    if (driver_) {
        QTimer::singleShot(delayMs_, &message, [&] {
            std::optional<bool> answer = driver_->Answer(box);
            if (!answer) Fail(driver_->failure());
            (answer.value_or(false) || !no ? yes : no)->click();
        });
    }
    message.exec();
    return message.clickedButton() == yes;
}

}  // namespace vux::ui
