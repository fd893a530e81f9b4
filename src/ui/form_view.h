// Draws a form as real widgets, absolutely placed and scaled from the
// form's layout (240 x 320 on the device) to the widget's size, and keeps
// both in step: changes to the form move the widgets (FormObserver), the
// user's actions change the form and reach the dialog as events through
// the window layer's dispatch, exactly as headless.
#pragma once

#include <QWidget>
#include <functional>
#include <map>

#include "window/form.h"
#include "window/window.h"

class QTabWidget;

namespace vux::ui {

// The font of the 240 x 320 layout (10 pixels) at a scale.
QFont ScaledFont(QFont font, double scale);

class FormView : public QWidget, private window::FormObserver {
  public:
    // owner: the window whose form is drawn; top: the modal window that
    // receives dispatched events. afterEvent runs after each delivered
    // event (the top window may have ended).
    FormView(window::Window& owner, window::Window& top, std::function<void()> afterEvent,
             QWidget* parent = nullptr);
    ~FormView() override;

    // The widget of a control, or null.
    QWidget* WidgetOf(int id) const;
    // The control of a widget in this view or its pages, 0 when none.
    int IdOf(const QWidget* widget, window::Window** owner = nullptr) const;
    double scaleX() const { return scaleX_; }
    double scaleY() const { return scaleY_; }
    // Page views use their dialog's scale, not their own size.
    void SetScale(double scaleX, double scaleY);
    // Gives the widget focus to the control the top window's form focuses
    // (its shown page's, when that was focused last): the focus a dialog set
    // when it started is the one the user sees.
    void ShowFocus();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    // The user moving the focus (a tap, Tab) moves the form's focus; focus
    // that Qt moves on its own (a window activated, a focused widget hidden)
    // does not, so the form's focus stays what the dialog set.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Build();
    QWidget* MakeWidget(const window::Control& control);
    // The widget of a control of `window`'s form, in this view or its pages.
    QWidget* WidgetFor(const window::Window& window, int id) const;
    void Apply(const window::Control& control);
    void Place(const window::Control& control, QWidget* widget);
    // What a screen reader says for the control.
    std::string AccessibleName(const window::Control& control) const;
    void Deliver(const std::function<void()>& deliver);

    void ControlChanged(const window::Control& control) override;
    void FocusChanged(int id) override;
    void CaptionChanged(const std::string& caption) override;

    window::Window& owner_;
    window::Window& top_;
    std::function<void()> afterEvent_;
    std::map<int, QWidget*> widgets_;
    std::map<int, std::vector<FormView*>> pageViews_;
    bool fixedScale_ = false;
    double scaleX_ = 1;
    double scaleY_ = 1;
    bool syncing_ = false;  // applying the form to widgets: no events back
};

}  // namespace vux::ui
