// The program's own scenario steps: preparing a device before the program
// starts (clock, settings lines, tables, files), checking its tables and
// files afterwards, the program's exit code, and screenshots. The step
// language is described in docs/scenarios.md.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/clock.h"
#include "platform/status.h"
#include "window/scenario.h"

namespace vux::shell {

// What the steps share with the run that plays them.
struct PlayState {
    bool started = false;  // the program has run at least once
    int exitCode = 0;      // of the last run
    // Installed as the device clock by the first "prepare clock".
    std::unique_ptr<FakeClock> clock;
    // Saves a picture of the window on top; empty when the backend has none.
    std::function<Status(const std::string& name)> screenshot;
};

void AddVuxSteps(window::Scenario& scenario, PlayState& state);

}  // namespace vux::shell
