// Plays a scenario file against the program: the steps before a "start"
// line prepare the device, each "start" runs the program (CVuxApp) with the
// steps that follow it driving its windows, and the steps after the program
// ended check what it left behind. Without a "start" line the program
// starts after the leading steps that need no window.
#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>

#include "platform/status.h"
#include "window/driver.h"
#include "window/window_system.h"

namespace vux::shell {

struct PlayOptions {
    std::string scenarioFile;
    // The device root; empty: a fresh temporary folder, removed afterwards
    // unless keepRoot.
    std::filesystem::path root;
    bool keepRoot = false;
};

// An on-screen backend for the run; without one every start runs headless.
struct PlayBackend {
    window::WindowSystem* windows = nullptr;
    std::function<void(window::ModalDriver* driver)> setDriver;
    // The backend's own verdict (e.g. a message box the script did not expect).
    std::function<std::string()> failure;
    // Saves a picture of the top window as `name`; may be empty.
    std::function<Status(const std::string& name)> screenshot;
};

// Writes the transcript to `out` as the run goes; 0 when every step passed,
// 1 when one failed, 2 when the file cannot be read or parsed.
int PlayScenario(const PlayOptions& options, const PlayBackend& backend, std::ostream& out);

}  // namespace vux::shell
