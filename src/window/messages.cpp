/*
 * Show, AskYesNo and AskOkCancel each build a MessageBoxSpec with the matching buttons and pass it
 * to the virtual Run. ScriptedMessages answers questions from a queue and records every box.
 * CurrentMessages returns the installed service. When none is installed it returns a program-wide
 * ScriptedMessages with no queued answers, so every question gets No or Cancel.
 */
#include "window/messages.h"

namespace vux::window {

void Messages::Show(const std::string& text, const std::string& caption, Icon icon) {
    Run(MessageBoxSpec{text, caption, icon, Buttons::Ok});
}

bool Messages::AskYesNo(const std::string& text, const std::string& caption, Icon icon) {
    return Run(MessageBoxSpec{text, caption, icon, Buttons::YesNo});
}

bool Messages::AskOkCancel(const std::string& text, const std::string& caption, Icon icon) {
    return Run(MessageBoxSpec{text, caption, icon, Buttons::OkCancel});
}

bool ScriptedMessages::Run(const MessageBoxSpec& box) {
    bool answer = true;
    // OK boxes are answered true without using a queued answer, so queued answers go only to
    // questions, in the order they are asked.
    if (box.buttons != Buttons::Ok) {
        if (answers_.empty()) {
            // This counter lets a test detect questions that met an empty queue.
            ++unanswered_;
            answer = false;  // No and Cancel always leave everything unchanged
        } else {
            answer = answers_.front();
            answers_.pop_front();
        }
    }
    shown_.push_back(Shown{box, answer});
    return answer;
}

std::vector<std::string> ScriptedMessages::Texts() const {
    std::vector<std::string> texts;
    for (const Shown& s : shown_) texts.push_back(s.box.text);
    return texts;
}

void ScriptedMessages::Clear() {
    answers_.clear();
    shown_.clear();
    unanswered_ = 0;
}

namespace {
ScriptedMessages& SilentDefault() {
    static ScriptedMessages messages;
    return messages;
}
// Returns a reference to the static pointer so that SetCurrentMessages can assign through it.
Messages*& Installed() {
    static Messages* messages = nullptr;
    return messages;
}
}  // namespace

Messages& CurrentMessages() {
    // The installed object is not owned. It must stay alive while installed, or be replaced by
    // nullptr first.
    return Installed() ? *Installed() : SilentDefault();
}
void SetCurrentMessages(Messages* messages) {
    Installed() = messages;
}

}  // namespace vux::window
