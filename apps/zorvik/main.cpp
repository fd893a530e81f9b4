// Zorvik: the one-button utility that restarts the device. Its options are
// read before any window exists, so --help and --version never show the
// dialog (whose one button would restart the machine).
#include <iostream>

#include "options.h"
#include "reset/Zorvik.h"
#include "reset/device_control.h"
#include "ui/qt_window_system.h"

namespace {

const char kAbout[] =
    "usage: zorvik\n"
    "\n"
    "Shows one button, \"Reset\", that restarts the device at once (the disks\n"
    "are synced first). Closing the window ends the program without a restart.\n"
    "Under tests and CI (VUX_NO_RESTART or CI set) the restart is refused.\n"
    "\n"
    "options:\n";

}  // namespace

int main(int argc, char** argv) {
    vux::cli::OptionParser parser("zorvik");
    auto outcome = parser.Parse(argc, argv);
    if (outcome == vux::cli::OptionParser::Outcome::kRun && !parser.positional().empty()) {
        std::cerr << "zorvik: unexpected argument " << parser.positional().front()
                  << "\nTry 'zorvik --help'.\n";
        return vux::cli::kUsageExit;
    }
    if (outcome != vux::cli::OptionParser::Outcome::kRun) {
        return vux::cli::Finish(outcome, parser, kAbout + parser.OptionHelp() +
                                                     "\nexit codes: 0 closed, 64 wrong arguments\n",
                                std::cout, std::cerr);
    }
    vux::ui::QtSession session(argc, argv);
    vux::ui::QtWindowSystem windows;
    vux::window::ScopedWindowSystem installed(windows);
    vux::reset::RealDeviceControl device;
    return vux::reset::Zorvik(device).Run();
}
