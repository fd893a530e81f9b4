/*
 * Keeps the installed window system behind a function-local static, falling back to a headless
 * system when none is installed, and keeps one listener that runs after every UpdateScreen.
 */
#include "window/window_system.h"

#include "window/headless.h"

namespace vux::window {

namespace {
WindowSystem*& Installed() {
    static WindowSystem* system = nullptr;
    return system;
}
std::function<void()>& UpdateListener() {
    static std::function<void()> listener;
    return listener;
}
}  // namespace

WindowSystem& CurrentWindowSystem() {
    static HeadlessWindowSystem fallback;
    return Installed() ? *Installed() : fallback;
}

void SetCurrentWindowSystem(WindowSystem* system) {
    Installed() = system;
    // The message boxes follow the system, so installing or removing one switches both.
    SetCurrentMessages(system ? &system->messages() : nullptr);
}

// previous_ is read from Installed(), not CurrentWindowSystem(), so restoring a null pointer
// brings back the fallback instead of installing it.
ScopedWindowSystem::ScopedWindowSystem(WindowSystem& system) : previous_(Installed()) {
    SetCurrentWindowSystem(&system);
}

ScopedWindowSystem::~ScopedWindowSystem() {
    SetCurrentWindowSystem(previous_);
}

void UpdateScreen() {
    CurrentWindowSystem().UpdateScreen();
    // A copy: the listener may remove itself.
    if (auto listener = UpdateListener()) listener();
}

void SetUpdateScreenListener(std::function<void()> listener) {
    UpdateListener() = std::move(listener);
}

}  // namespace vux::window
