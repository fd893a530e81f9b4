// The application object: start-up in its documented order and the exit
// code. Runs on the window system in force (Qt on screen, headless under a
// scenario) and on the current device root.
#pragma once

namespace vux::shell {

class CVuxApp {
  public:
    struct Options {
        // Refuse a second program on the same device root (it brings the
        // running one to the front instead).
        bool singleInstance = true;
    };

    CVuxApp() = default;
    explicit CVuxApp(Options options) : options_(options) {}

    // Runs the program until it ends: 1 for "I&zhod", 2 for a cancelled
    // login, 3 when the data folders cannot be made; 0 when another program
    // already runs on this root, or when a headless run stops with the main
    // window still open.
    int Run();

  private:
    Options options_;
};

}  // namespace vux::shell
