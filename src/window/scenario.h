// Scenario files: a plain text list of steps that drives dialogs through
// the window layer, headless or on screen. The format is described in
// docs/scenarios.md. Verbs are extensible: a program adds its own (setting
// the clock, preparing tables, checking records) with AddVerb; the window
// verbs are built in.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/status.h"
#include "window/step_driver.h"
#include "window/user_input.h"

namespace vux::window {

// One step line split into words; quoted words lose their quotes and have
// their escapes (\" \\ \n \r \t \f \xNN) resolved.
struct ScenarioLine {
    int line = 0;
    std::string text;  // the line as written, trimmed
    std::vector<std::string> words;
    std::vector<bool> quoted;  // per word: it was written in quotes
};

// Splits a scenario into step lines, skipping blank lines and # comments.
Result<std::vector<ScenarioLine>> TokenizeScenario(const std::string& text);

// "1136" -> id 1136, anything else -> a caption.
ControlRef ParseControlRef(const std::string& word);
// Word `index` of the line as a control: as ParseControlRef, and the names
// focused, grid, combo, edit, list when written without quotes.
ControlRef ControlWord(const ScenarioLine& line, size_t index);

class Scenario {
  public:
    using VerbHandler = std::function<Result<ScriptStep>(const ScenarioLine& line)>;

    Scenario();  // with the window verbs

    // Registers a verb: one word ("prepare") or two ("expect table"); a
    // two-word verb is tried before a one-word one. A later registration
    // replaces an earlier one.
    void AddVerb(const std::string& verb, VerbHandler handler);

    // Parses the text and appends its steps to the driver. An unknown verb
    // or a malformed line fails with its line number; nothing is appended then.
    Status Load(const std::string& text, StepDriver& driver) const;
    Status LoadFile(const std::string& path, StepDriver& driver) const;

  private:
    std::map<std::string, VerbHandler> verbs_;
};

// Helpers for verb handlers.
Status ExpectWords(const ScenarioLine& line, size_t min, size_t max, const char* usage);
Result<int> ParseInt(const ScenarioLine& line, const std::string& word);

}  // namespace vux::window
