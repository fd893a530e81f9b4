/*
 * Runs one list of script steps in order as a ModalDriver. The modal loop calls Step on each turn
 * with the innermost window and calls Answer when a message box appears; both consume steps_
 * through next_. Opened and Closed move depth_, so transcript lines are indented by window
 * nesting. Steps that need no window run through RunPreamble before the program and RunEpilogue
 * after it. Once a failure is stored in failure_, every later call returns without acting.
 */
#include "window/step_driver.h"

#include <ostream>

#include "window/progress_log.h"

namespace vux::window {

namespace {
std::string Where(const ScriptStep& step) {
    return step.line > 0 ? "line " + std::to_string(step.line) + ": " : std::string();
}

// An Ok box is reported as "ok" whatever the step's answer was.
const char* AnswerName(const MessageBoxSpec& box, bool answer) {
    switch (box.buttons) {
        case Buttons::Ok:
            return "ok";
        case Buttons::YesNo:
            return answer ? "yes" : "no";
        case Buttons::OkCancel:
            return answer ? "ok" : "cancel";
    }
    return "?";
}
}  // namespace

void StepDriver::Then(std::string text, std::function<Status(Window* top)> action) {
    ScriptStep step;
    step.text = std::move(text);
    step.action = std::move(action);
    Add(std::move(step));
}

void StepDriver::ExpectMessage(std::string text, bool answer) {
    ScriptStep step;
    step.text = "expect message \"" + text + "\"";
    step.expectsMessage = true;
    step.messageText = std::move(text);
    step.answer = answer;
    Add(std::move(step));
}

// Bytes below 0x20 without a named escape, and 0x7f, become \xNN; for example byte 1 becomes
// "\x01". Bytes 0x80 and above pass through unchanged, so multi-byte UTF-8 text stays readable.
std::string EscapeControls(const std::string& text) {
    std::string out;
    for (char ch : text) {
        auto byte = static_cast<unsigned char>(ch);
        switch (ch) {
            case '\r': out += "\\r"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\f': out += "\\f"; break;
            default:
                if (byte < 0x20 || byte == 0x7f) {
                    const char* hex = "0123456789abcdef";
                    out += "\\x";
                    out += hex[byte >> 4];
                    out += hex[byte & 15];
                } else {
                    out += ch;
                }
        }
    }
    return out;
}

void StepDriver::Note(const std::string& line) {
    // Each open window adds two spaces of indent.
    std::string indented = std::string(2 * depth_, ' ') + EscapeControls(line);
    transcript_.push_back(indented);
    if (echo_) *echo_ << indented << std::endl;
}

// Fail records without checking for an earlier failure, because every caller checks failed()
// before reaching it.
ModalDriver::Outcome StepDriver::Fail(const ScriptStep& step, const std::string& why) {
    failure_ = Where(step) + why;
    Note("FAIL " + failure_);
    return Outcome::Failed;
}

// A failure reported by the modal layer is kept only if none was recorded before, so the first
// reason survives.
void StepDriver::Failed(const std::string& why) {
    if (failure_.empty()) {
        failure_ = why;
        Note("FAIL " + why);
    }
}

void StepDriver::Opened(Window& window) {
    Note("open " + window.className() + " \"" + window.form().caption() + "\"");
    ++depth_;
}

void StepDriver::Closed(Window& window, int code) {
    // The guard keeps depth_ at zero if Closed arrives without a matching Opened.
    if (depth_ > 0) --depth_;
    Note("close " + window.className() + " -> " + std::to_string(code));
}

ModalDriver::Outcome StepDriver::Step(Window& top) {
    if (failed()) return Outcome::Failed;
    if (finished()) return Outcome::Exhausted;
    // next_ advances before the action runs, so a failing step is still consumed.
    const ScriptStep& step = steps_[next_++];
    // Reaching a message step here means the window asked for its next action before the expected
    // box appeared.
    if (step.expectsMessage)
        return Fail(step, "message \"" + step.messageText + "\" expected, but none appeared");
    NextProgressStep();
    Note(step.text);
    // A step with needsWindow false gets a null window, as RunWindowless passes too.
    Status s = step.action ? step.action(step.needsWindow ? &top : nullptr) : Status::Ok();
    if (!s.ok()) return Fail(step, s.message());
    if (step.report) {
        for (const std::string& line : step.report(step.needsWindow ? &top : nullptr)) Note(line);
    }
    // A failure recorded while the action or report ran still turns the step into Failed.
    return failed() ? Outcome::Failed : Outcome::Stepped;
}

std::optional<bool> StepDriver::Answer(const MessageBoxSpec& box) {
    std::string shown = "message \"" + box.text + "\"";
    if (!box.caption.empty()) shown += " [" + box.caption + "]";
    if (failed()) return std::nullopt;
    if (finished() || !steps_[next_].expectsMessage) {
        Note(shown);
        ScriptStep none;
        // When no step is left, an empty step is passed so the failure carries no line prefix;
        // otherwise the failure is charged to the step that was next.
        Fail(finished() ? none : steps_[next_], "unexpected message \"" + box.text + "\"");
        return std::nullopt;
    }
    // The message step is consumed before the texts are compared, so a mismatch still uses it up.
    const ScriptStep& step = steps_[next_++];
    if (step.messageText != box.text) {
        Note(shown);
        Fail(step,
             "expected message \"" + step.messageText + "\", but \"" + box.text + "\" appeared");
        return std::nullopt;
    }
    // Example: a YesNo box answered false is noted as message "Save?" -> no.
    Note(shown + " -> " + AnswerName(box, step.answer));
    return step.answer;
}

Status StepDriver::RunWindowless(bool stopAtWindowStep) {
    while (!failed() && !finished()) {
        const ScriptStep& step = steps_[next_];
        // A message step counts as a window step, because a box can only appear while a window
        // runs.
        if (step.needsWindow || step.expectsMessage) {
            // The preamble leaves this step for the modal loop; the epilogue treats it as a
            // failure because no window will open again.
            if (stopAtWindowStep) break;
            Fail(step, "\"" + step.text + "\" needs an open window, but none is open");
            break;
        }
        ++next_;
        NextProgressStep();
        Note(step.text);
        Status s = step.action ? step.action(nullptr) : Status::Ok();
        if (!s.ok()) Fail(step, s.message());
    }
    // The whole failure text, line prefix included, goes back as InvalidArgument.
    return failed() ? Status::InvalidArgument(failure_) : Status::Ok();
}

Status StepDriver::RunPreamble() {
    return RunWindowless(true);
}
Status StepDriver::RunEpilogue() {
    return RunWindowless(false);
}

}  // namespace vux::window
