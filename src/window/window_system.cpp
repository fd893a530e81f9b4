#include "window/window_system.h"

#include "window/headless.h"

namespace vux::window {

namespace {
WindowSystem*& Installed() {
    static WindowSystem* system = nullptr;
    return system;
}
}  // namespace

WindowSystem& CurrentWindowSystem() {
    static HeadlessWindowSystem fallback;
    return Installed() ? *Installed() : fallback;
}

void SetCurrentWindowSystem(WindowSystem* system) {
    Installed() = system;
    SetCurrentMessages(system ? &system->messages() : nullptr);
}

ScopedWindowSystem::ScopedWindowSystem(WindowSystem& system) : previous_(Installed()) {
    SetCurrentWindowSystem(&system);
}

ScopedWindowSystem::~ScopedWindowSystem() {
    SetCurrentWindowSystem(previous_);
}

void UpdateScreen() {
    CurrentWindowSystem().UpdateScreen();
}

}  // namespace vux::window
