/*
 * Builds one always-topmost box for each of the module's four message kinds and hands it to the
 * current message service. The two Ask functions return the service's answer; the two Show
 * functions ignore it.
 */
#include "print/print_messages.h"

#include "window/messages.h"

namespace vux::print {

namespace {
// The bool is exactly what the message service's Run returns; for boxes with only an OK button,
// callers discard it.
bool Run(const std::string& text, const std::string& caption, window::Icon icon,
         window::Buttons buttons) {
    window::MessageBoxSpec box;
    box.text = text;
    box.caption = caption;
    box.icon = icon;
    box.buttons = buttons;
    box.topmost = true;
    return window::CurrentMessages().Run(box);
}
}  // namespace

void ShowError(const std::string& text, const std::string& caption) {
    Run(text, caption, window::Icon::Error, window::Buttons::Ok);
}

void ShowInfo(const std::string& text, const std::string& caption) {
    Run(text, caption, window::Icon::Information, window::Buttons::Ok);
}

bool AskYesNo(const std::string& text, const std::string& caption) {
    return Run(text, caption, window::Icon::Question, window::Buttons::YesNo);
}

bool AskOkCancel(const std::string& text, const std::string& caption) {
    return Run(text, caption, window::Icon::Question, window::Buttons::OkCancel);
}

}  // namespace vux::print
