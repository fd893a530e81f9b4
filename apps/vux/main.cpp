// vux: the van-sales program. Without --play it runs on screen on the
// device root; with --play it plays a scenario file (headless unless --show)
// and prints the transcript.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

#include "platform/codepage.h"
#include "platform/device_root.h"
#include "platform/file_system.h"
#include "shell/scenario_player.h"
#include "shell/vux_app.h"
#include "ui/qt_window_system.h"
#include "ui/screenshot.h"

namespace {

struct Arguments {
    std::string root;
    std::string play;
    bool show = false;
    bool keepRoot = false;
    int delayMs = 300;
    std::string codePage;
    std::string screenshots;  // folder for the scenario's pictures
};

const char kUsage[] =
    "usage: vux [--root DIR] [--codepage NAME]\n"
    "       vux --play FILE [--root DIR] [--keep-root] [--show [--delay MS]]\n"
    "           [--screenshots DIR] [--codepage NAME]\n";

std::optional<Arguments> Parse(int argc, char** argv) {
    Arguments a;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        std::string number;
        if (arg == "--root") {
            if (!value(a.root)) return std::nullopt;
        } else if (arg == "--play") {
            if (!value(a.play)) return std::nullopt;
        } else if (arg == "--codepage") {
            if (!value(a.codePage)) return std::nullopt;
        } else if (arg == "--screenshots") {
            if (!value(a.screenshots)) return std::nullopt;
            a.show = true;  // pictures need real widgets
        } else if (arg == "--delay") {
            if (!value(number)) return std::nullopt;
            a.delayMs = std::atoi(number.c_str());
            if (a.delayMs < 0) return std::nullopt;
        } else if (arg == "--show") {
            a.show = true;
        } else if (arg == "--keep-root") {
            a.keepRoot = true;
        } else {
            return std::nullopt;
        }
    }
    return a;
}

std::string ScreenSuffix(double scale) {
    return "-" + std::to_string(static_cast<int>(240 * scale)) + "x" +
           std::to_string(static_cast<int>(320 * scale)) + ".png";
}

}  // namespace

int main(int argc, char** argv) {
    std::optional<Arguments> args = Parse(argc, argv);
    if (!args) {
        std::fputs(kUsage, stderr);
        return 64;
    }
    if (!args->codePage.empty()) {
        vux::CodePage codePage(args->codePage);
        if (!codePage.valid()) {
            std::fprintf(stderr, "vux: unknown code page %s\n", args->codePage.c_str());
            return 64;
        }
        vux::SetCurrentCodePage(codePage);
    }

    if (args->play.empty()) {
        vux::SetCurrentDeviceRoot(vux::DeviceRoot::FromArguments(args->root));
        // Nothing the program opens, makes or deletes lies outside its device root.
        vux::io::ConfineDiskTo(vux::CurrentDeviceRoot().root());
        vux::ui::QtSession session(argc, argv);
        vux::ui::QtWindowSystem windows;
        vux::window::ScopedWindowSystem installed(windows);
        return vux::shell::CVuxApp().Run();
    }

    vux::shell::PlayOptions options;
    options.scenarioFile = args->play;
    options.root = args->root;
    options.keepRoot = args->keepRoot;
    if (!args->show) return vux::shell::PlayScenario(options, {}, std::cout);

    vux::ui::QtSession session(argc, argv);
    vux::ui::QtWindowSystem windows;
    vux::shell::PlayBackend backend;
    backend.windows = &windows;
    backend.setDriver = [&](vux::window::ModalDriver* d) { windows.SetDriver(d, args->delayMs); };
    backend.failure = [&] { return windows.failure(); };
    if (!args->screenshots.empty()) {
        backend.screenshot = [&](const std::string& name) {
            return vux::ui::SaveTopWindow(args->screenshots + "/" + name +
                                          ScreenSuffix(windows.scale()));
        };
    }
    return vux::shell::PlayScenario(options, backend, std::cout);
}
