// vux: the van-sales program. Without --play it runs on screen on the
// device root; with --play it plays a scenario file (headless unless --show)
// and prints the transcript.
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

#include "options.h"
#include "platform/codepage.h"
#include "platform/device_root.h"
#include "platform/file_system.h"
#include "shell/scenario_player.h"
#include "shell/vux_app.h"
#include "ui/qt_window_system.h"
#include "ui/screenshot.h"

namespace {

// Filled by Parse; each default stays when its option is absent, because the parser writes only
// the options that are given.
struct Arguments {
    std::string root;
    std::string play;
    bool show = false;
    bool keepRoot = false;
    int delayMs = 300;
    std::string codePage;
    std::string screenshots;  // folder for the scenario's pictures
};

const char kAbout[] =
    "usage: vux [--root DIR] [--codepage NAME]\n"
    "       vux --play FILE [--root DIR] [--keep-root] [--show [--delay MS]]\n"
    "           [--screenshots DIR] [--codepage NAME]\n"
    "\n"
    "The van-sales program on the device folder DIR (else VUX_ROOT, else the\n"
    "home folder). With --play it drives the program from a scenario file,\n"
    "headless unless --show, and prints the transcript.\n"
    "\n"
    "options:\n";

const char kExitCodes[] =
    "\nexit codes: 1 ended from the menu, 2 login cancelled, 3 the data folder\n"
    "cannot be made; with --play 0 every step passed, 1 a step failed, 2 the\n"
    "scenario cannot be read; 64 wrong arguments\n";

// Fills `a` or returns the exit code of a run that ends here (help, version,
// wrong arguments).
std::optional<int> Parse(int argc, char** argv, Arguments& a) {
    // The parser needs an int64_t target, so the default 300 is copied in and copied back after a
    // successful parse. The 0..60000 bounds keep the cast to int exact.
    int64_t delay = a.delayMs;
    vux::cli::OptionParser parser("vux");
    parser.Value("root", "DIR", "the device folder", &a.root)
        .Value("codepage", "NAME", "code page of the tables (default CP1250)", &a.codePage)
        .Value("play", "FILE", "play a scenario file and print the transcript", &a.play)
        .Flag("show", "play on screen instead of headless", &a.show)
        .Number("delay", "MS", "pause between steps on screen (default 300)", 0, 60'000, &delay)
        .Value("screenshots", "DIR", "save the scenario's pictures in DIR (implies --show)",
               &a.screenshots)
        .Flag("keep-root", "keep the scenario's temporary device folder", &a.keepRoot);
    auto outcome = parser.Parse(argc, argv);
    // The program runs only after a clean parse with no positional arguments. --screenshots then
    // switches --show on.
    if (outcome == vux::cli::OptionParser::Outcome::kRun && parser.positional().empty()) {
        a.delayMs = static_cast<int>(delay);
        if (!a.screenshots.empty()) a.show = true;  // pictures need real widgets
        return std::nullopt;
    }
    // vux takes no positional arguments: the first one is reported, and the run ends with
    // kUsageExit.
    if (outcome == vux::cli::OptionParser::Outcome::kRun) {
        std::cerr << "vux: unexpected argument " << parser.positional().front()
                  << "\nTry 'vux --help'.\n";
        return vux::cli::kUsageExit;
    }
    // The help text joins the usage text, the option lines and the exit codes; Finish decides
    // what, if anything, is printed.
    return vux::cli::Finish(outcome, parser, kAbout + parser.OptionHelp() + kExitCodes, std::cout,
                            std::cerr);
}

// The file-name tail of a screenshot is the 240x320 screen scaled and truncated to whole pixels;
// scale 1.5 gives '-360x480.png'.
std::string ScreenSuffix(double scale) {
    return "-" + std::to_string(static_cast<int>(240 * scale)) + "x" +
           std::to_string(static_cast<int>(320 * scale)) + ".png";
}

}  // namespace

int main(int argc, char** argv) {
    std::optional<Arguments> args(std::in_place);
    // Parse returns a value only when the run ends here (help, version or wrong arguments), and
    // that value is the exit code.
    if (std::optional<int> ended = Parse(argc, argv, *args)) return *ended;
    // Without --codepage the current code page is left as it is. An unknown name ends the run with
    // the usage code before any table or window is opened.
    if (!args->codePage.empty()) {
        vux::CodePage codePage(args->codePage);
        if (!codePage.valid()) {
            std::fprintf(stderr, "vux: unknown code page %s\n", args->codePage.c_str());
            return vux::cli::kUsageExit;
        }
        vux::SetCurrentCodePage(codePage);
    }

    // Without --play, the device root is chosen and the disk confined to it before the window
    // session is made. The app's Run result becomes the exit code.
    if (args->play.empty()) {
        vux::SetCurrentDeviceRoot(vux::DeviceRoot::FromArguments(args->root));
        // Nothing the program opens, makes or deletes lies outside its device root.
        vux::io::ConfineDiskTo(vux::CurrentDeviceRoot().root());
        vux::ui::QtSession session(argc, argv);
        vux::ui::QtWindowSystem windows;
        // `installed` is declared after `windows` so that it is destroyed first and never outlives
        // the window system it installs.
        vux::window::ScopedWindowSystem installed(windows);
        return vux::shell::CVuxApp().Run();
    }

    vux::shell::PlayOptions options;
    options.scenarioFile = args->play;
    options.root = args->root;
    options.keepRoot = args->keepRoot;
    // Headless play passes an empty backend and needs no window session.
    if (!args->show) return vux::shell::PlayScenario(options, {}, std::cout);

    vux::ui::QtSession session(argc, argv);
    vux::ui::QtWindowSystem windows;
    vux::shell::PlayBackend backend;
    backend.windows = &windows;
    // The backend's callbacks hold `windows` and `args` by reference; both live until PlayScenario
    // returns.
    backend.setDriver = [&](vux::window::ModalDriver* d) { windows.SetDriver(d, args->delayMs); };
    backend.failure = [&] { return windows.failure(); };
    if (!args->screenshots.empty()) {
        // Pictures go into the given folder as '<name>-WxH.png', with the size taken from the
        // window system's scale at each call.
        backend.screenshot = [&](const std::string& name) {
            return vux::ui::SaveTopWindow(args->screenshots + "/" + name +
                                          ScreenSuffix(windows.scale()));
        };
    }
    return vux::shell::PlayScenario(options, backend, std::cout);
}
