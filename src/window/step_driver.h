// A ModalDriver that walks one list of steps: actions on the innermost open
// window and expected message boxes with their answers. Scenario files are
// parsed into these steps (scenario.h); tests may build them directly.
// It writes a transcript: each window opened and closed, each step, each
// message with its answer, and the failure that stopped the run.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/status.h"
#include "window/driver.h"

namespace vux::window {

struct ScriptStep {
    int line = 0;      // line of the scenario file, 0 when built in code
    std::string text;  // as written, for the transcript and failures
    // Acts on the innermost open window (null when needsWindow is false).
    std::function<Status(Window* top)> action;
    // Steps that need no window (preparing files, checking tables) may run
    // before the program starts (RunPreamble) or between window steps.
    bool needsWindow = true;
    // A message box expected at this point of the run.
    bool expectsMessage = false;
    std::string messageText;
    bool answer = true;  // Yes/OK (true) or No/Cancel
    // Lines the step adds to the transcript after its action (e.g. `show`).
    std::function<std::vector<std::string>(Window* top)> report;
};

// The text with its control characters escaped as a scenario writes them.
std::string EscapeControls(const std::string& text);

class StepDriver : public ModalDriver {
  public:
    void Add(ScriptStep step) { steps_.push_back(std::move(step)); }
    // Convenience for code-built steps.
    void Then(std::string text, std::function<Status(Window* top)> action);
    void ExpectMessage(std::string text, bool answer = true);

    Outcome Step(Window& top) override;
    std::optional<bool> Answer(const MessageBoxSpec& box) override;
    void Opened(Window& window) override;
    void Closed(Window& window, int code) override;
    void Failed(const std::string& why) override;
    std::string failure() const override { return failure_; }

    // Runs the leading steps that need no window; stops before the first
    // step that does, or at a failure.
    Status RunPreamble();
    // Runs every step that is left and needs no window (after the program
    // ended); a leftover window step is a failure.
    Status RunEpilogue();

    bool failed() const { return !failure_.empty(); }
    bool finished() const { return next_ >= steps_.size(); }
    const std::vector<std::string>& transcript() const { return transcript_; }
    // Writes each transcript line also to this stream as it happens.
    void SetEcho(std::ostream* echo) { echo_ = echo; }
    // Adds a line to the transcript (for steps that report results).
    // Control characters are written escaped (\r, \n, \t, \f, \xNN), so
    // a text that differs only in them shows the difference.
    void Note(const std::string& line);

  private:
    Outcome Fail(const ScriptStep& step, const std::string& why);
    Status RunWindowless(bool stopAtWindowStep);

    std::vector<ScriptStep> steps_;
    size_t next_ = 0;
    int depth_ = 0;
    std::string failure_;
    std::vector<std::string> transcript_;
    std::ostream* echo_ = nullptr;
};

}  // namespace vux::window
