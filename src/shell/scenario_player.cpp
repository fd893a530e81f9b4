/*
 * Runs a scenario file. The text is tokenized, split at "start" lines into parts, and each part is
 * loaded into its own StepDriver through one Player, whose Scenario and PlayState every part
 * shares. The device root is then pointed at the given folder or a fresh temporary one, and the
 * parts run in order. Afterwards the previous root is restored, a temporary folder is removed, and
 * Verdict prints PASS or FAILED. Read and parse errors return 2 before the device root is touched.
 */
#include "shell/scenario_player.h"

#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <vector>

#include <unistd.h>

#include "platform/device_root.h"
#include "shell/scenario_steps.h"
#include "shell/vux_app.h"
#include "window/headless.h"
#include "window/scenario.h"

namespace vux::shell {
namespace fs = std::filesystem;

namespace {

// A fresh folder for one run's device.
Result<fs::path> TemporaryRoot() {
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    // Without a usable temporary folder the run falls back to /tmp.
    if (ec) base = "/tmp";
    std::string pattern = (base / "vux-play-XXXXXX").string();
    // mkdtemp rewrites the XXXXXX in place, so it needs a writable, NUL-terminated copy of the
    // pattern.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data())) return Status::IoError("cannot make a temporary device root");
    return fs::path(name.data());
}

// The file's lines split at "start" lines; each part keeps the other
// parts' lines as blanks so that line numbers stay those of the file.
struct Parts {
    std::vector<std::string> texts;  // before the first start, then after each
    std::vector<int> startLines;
};

Parts SplitAtStarts(const std::string& text, const std::vector<window::ScenarioLine>& lines) {
    Parts parts;
    for (const auto& line : lines)
        if (!line.words.empty() && line.words[0] == "start") parts.startLines.push_back(line.line);
    std::vector<std::string> raw;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) raw.push_back(l);
    for (size_t part = 0; part <= parts.startLines.size(); ++part) {
        int from = part == 0 ? 1 : parts.startLines[part - 1] + 1;
        int to = part < parts.startLines.size() ? parts.startLines[part] - 1
                                                : static_cast<int>(raw.size());
        std::string piece;
        for (int n = 1; n <= static_cast<int>(raw.size()); ++n)
            piece += (n >= from && n <= to ? raw[n - 1] : std::string()) + "\n";
        parts.texts.push_back(std::move(piece));
    }
    return parts;
}

class Player {
  public:
    Player(const PlayBackend& backend, std::ostream& out) : backend_(backend), out_(out) {
        // Verbs are registered once against state_, so the exit code and started flag one run sets
        // are what later expect steps read.
        AddVuxSteps(scenario_, state_);
        state_.screenshot = backend.screenshot;
    }
    ~Player() {
        // The destructor body runs before state_ is destroyed, so the fake clock is unset while it
        // still exists.
        if (state_.clock) SetCurrentClock(nullptr);
    }

    Status Load(const std::string& text, window::StepDriver& driver) {
        driver.SetEcho(&out_);
        return scenario_.Load(text, driver);
    }

    // Runs the program once with `driver` serving its windows.
    std::string RunProgram(window::StepDriver& driver) {
        std::string failure;
        // An on-screen backend gets the driver only for this run and may add its own failure;
        // otherwise a headless window system is served by the driver.
        if (backend_.windows) {
            backend_.setDriver(&driver);
            window::ScopedWindowSystem installed(*backend_.windows);
            state_.exitCode = CVuxApp().Run();
            backend_.setDriver(nullptr);
            if (backend_.failure) failure = backend_.failure();
        } else {
            window::HeadlessWindowSystem headless(&driver);
            window::ScopedWindowSystem installed(headless);
            state_.exitCode = CVuxApp().Run();
            failure = headless.failure();
        }
        // Lets "expect exit" tell a finished run from one that never happened.
        state_.started = true;
        driver.Note("program ended with " + std::to_string(state_.exitCode));
        return failure;
    }

    const window::Scenario& scenario() const { return scenario_; }

  private:
    const PlayBackend& backend_;
    std::ostream& out_;
    window::Scenario scenario_;
    PlayState state_;
};

int Verdict(std::ostream& out, bool passed) {
    out << (passed ? "PASS" : "FAILED") << std::endl;
    return passed ? 0 : 1;
}

}  // namespace

int PlayScenario(const PlayOptions& options, const PlayBackend& backend, std::ostream& out) {
    std::ifstream file(options.scenarioFile, std::ios::binary);
    if (!file) {
        out << "cannot read scenario " << options.scenarioFile << std::endl;
        return 2;
    }
    std::ostringstream content;
    content << file.rdbuf();
    const std::string text = content.str();
    auto lines = window::TokenizeScenario(text);
    if (!lines.ok()) {
        out << options.scenarioFile << ": " << lines.status().message() << std::endl;
        return 2;
    }
    Parts parts = SplitAtStarts(text, *lines);

    Player player(backend, out);
    // Each driver sits behind unique_ptr so its address stays fixed while the vector grows.
    std::vector<std::unique_ptr<window::StepDriver>> drivers;
    for (const std::string& part : parts.texts) {
        drivers.push_back(std::make_unique<window::StepDriver>());
        if (Status s = player.Load(part, *drivers.back()); !s.ok()) {
            out << options.scenarioFile << ": " << s.message() << std::endl;
            return 2;
        }
    }

    fs::path root = options.root;
    bool temporary = root.empty();
    if (temporary) {
        auto made = TemporaryRoot();
        if (!made.ok()) {
            out << made.status().message() << std::endl;
            return 2;
        }
        root = *made;
    }
    const DeviceRoot previous = CurrentDeviceRoot();
    SetCurrentDeviceRoot(DeviceRoot(root));
    out << "device " << root.string() << std::endl;

    bool passed = true;
    auto check = [&](window::StepDriver& d, const std::string& backendFailure) {
        // A backend failure is recorded only when the driver has none yet, so the first failure is
        // the one reported.
        if (!backendFailure.empty() && !d.failed()) d.Failed(backendFailure);
        if (d.failed()) passed = false;
    };
    if (parts.startLines.empty()) {
        window::StepDriver& d = *drivers[0];
        // A failed preamble skips the program, and the check below still counts it.
        if (d.RunPreamble().ok()) {
            std::string failure = player.RunProgram(d);
            check(d, failure);
            // A failed step is kept in the driver, and check() counts it.
            if (passed) (void)d.RunEpilogue();
        }
        check(d, "");
    } else {
        // Part 0 holds only preparation, so it runs as an epilogue with no program. Each later
        // part starts the program and then runs its own trailing steps, and the loop stops at the
        // first failure.
        passed = drivers[0]->RunEpilogue().ok();
        for (size_t k = 1; passed && k < drivers.size(); ++k) {
            window::StepDriver& d = *drivers[k];
            d.Note("start");
            check(d, player.RunProgram(d));
            if (passed) passed = d.RunEpilogue().ok();
        }
    }

    SetCurrentDeviceRoot(previous);
    if (temporary && !options.keepRoot) {
        std::error_code ec;
        // Removal errors are ignored; the verdict does not depend on them.
        fs::remove_all(root, ec);
    }
    return Verdict(out, passed);
}

}  // namespace vux::shell
