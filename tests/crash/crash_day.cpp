// The crash harness: plays a scripted day of work (a scenario file) on a
// prepared device, ends it at a durable step chosen in turn through the
// fault-injecting file seam, starts the program again on what was left and
// checks the invariants of docs/crash-safety.md. Every run is a forked
// child, so a crash ends only the child and each run starts clean.
//
//   crash_day DEVICE.scn DAY.scn [--device DIR] [--restart RESTART.scn]
//             [--points N | --all] [--kinds LIST] [--transfer PATH]
//             [--work DIR] [--seed S]
//
// DEVICE.scn prepares the device once (on a copy of DIR when given);
// RESTART.scn starts the program again after a crash (default: start and
// "Izhod"); DAY.scn is the day, played from the
// prepared device for every crash point. Kinds: process (the process ends
// at the step), power (the step and everything after it never reach the
// disk, then what was not synced is lost), failed (the one step fails and
// the day goes on). Prints how many points were tried per kind and how many
// held each invariant; with --strict exits 1 when any did not hold.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <streambuf>

#include "crash/device_state.h"
#include "crash/unsynced_disk.h"
#include "platform/device_root.h"
#include "platform/faulty_file_system.h"
#include "platform/file_system.h"
#include "platform/memory_file_system.h"
#include "shell/scenario_player.h"

namespace vux::crash {
namespace {
namespace fs = std::filesystem;

enum class Kind { Process, Power, Failed };
const char* KindName(Kind k) {
    return k == Kind::Process ? "process end" : k == Kind::Power ? "power cut" : "failed write";
}

struct Options {
    fs::path device;  // a device folder to start from (else an empty root)
    fs::path restartScenario;  // how the program is started again
    fs::path deviceScenario, dayScenario, work;
    std::string transfer = "\\My documents\\vux\\prenos";  // the demo device's
    int points = 40;
    bool all = false;
    bool strict = false;  // exit 1 when an invariant did not hold
    unsigned seed = 1;
    std::vector<Kind> kinds = {Kind::Process, Kind::Power, Kind::Failed};
};

// The transcript of a run, each line written at once (a crash loses none)
// with the number of durable steps taken before it.
class CountingTranscript : public std::streambuf {
  public:
    CountingTranscript(int fd, const io::FaultyFileSystem& counter) : fd_(fd), counter_(counter) {}
    ~CountingTranscript() override { Flush(); }

  protected:
    int overflow(int c) override {
        if (c == EOF) return 0;
        line_ += static_cast<char>(c);
        if (c == '\n') Flush();
        return c;
    }

  private:
    void Flush() {
        if (line_.empty()) return;
        std::string out = std::to_string(counter_.counted()) + "\t" + line_;
        if (out.back() != '\n') out += '\n';
        (void)!::write(fd_, out.data(), out.size());
        line_.clear();
    }
    int fd_;
    const io::FaultyFileSystem& counter_;
    std::string line_;
};

int Play(const fs::path& scenario, const fs::path& root, std::ostream& out) {
    shell::PlayOptions o;
    o.scenarioFile = scenario.string();
    o.root = root;
    o.keepRoot = true;
    return shell::PlayScenario(o, {}, out);
}

// The device's preparation and the restarts, on the disk without syncs like
// the runs that end or fail on purpose: only the power cut needs them, and
// its memory file system keeps its own account.
int PlayUnsynced(const fs::path& scenario, const fs::path& root) {
    io::ScopedFileSystem unsynced(UnsyncedDisk());
    std::ostringstream sink;
    return Play(scenario, root, sink);
}

// Runs `body` in a child process; its exit code (or 128 + signal).
template <typename Body>
int InChild(Body body) {
    std::cout.flush();
    pid_t pid = ::fork();
    if (pid == 0) {
        int code = body();
        ::_exit(code);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void CopyFolder(const fs::path& from, const fs::path& to) {
    fs::remove_all(to);
    fs::create_directories(to);
    fs::copy(from, to, fs::copy_options::recursive);
}

// A folder the memory file system cannot make leaves every run after it
// meaningless: the harness stops.
void MakeFolderOrStop(io::MemoryFileSystem& mem, const fs::path& folder) {
    if (Status s = mem.CreateFolder(folder); !s.ok()) {
        std::cerr << "crash_day: " << s.ToString() << "\n";
        std::exit(2);
    }
}

// Loads a disk folder into the memory file system, and writes it back.
void LoadIntoMemory(io::MemoryFileSystem& mem, const fs::path& folder) {
    MakeFolderOrStop(mem, folder);
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        if (e.is_directory()) {
            MakeFolderOrStop(mem, e.path());
        } else {
            std::ifstream in(e.path(), std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            mem.Put(e.path(), bytes.str());
        }
    }
}
void StoreFromMemory(io::MemoryFileSystem& mem, const fs::path& folder) {
    for (const std::string& name : mem.List(folder)) {
        const fs::path path = folder / name;
        if (mem.IsFolder(path)) {
            fs::create_directories(path);
            StoreFromMemory(mem, path);
        } else if (const std::string* bytes = mem.Bytes(path)) {
            std::ofstream(path, std::ios::binary | std::ios::trunc) << *bytes;
        }
    }
}

class Harness {
  public:
    explicit Harness(Options o) : o_(std::move(o)) {}

    int Run() {
        fs::create_directories(o_.work);
        base_ = o_.work / "base";
        if (o_.device.empty()) {
            fs::remove_all(base_);
            fs::create_directories(base_);
        } else {
            CopyFolder(o_.device, base_);
        }
        if (InChild([&] { return PlayUnsynced(o_.deviceScenario, base_); }) != 0) {
            std::cerr << "crash_day: the device scenario failed\n";
            return 2;
        }
        restart_ = o_.restartScenario;
        if (restart_.empty()) {
            restart_ = o_.work / "restart.scn";
            std::ofstream(restart_) << "start\nmenu \"Izhod\"\n";
        }
        start_ = ReadDeviceState(base_, o_.transfer);
        if (!Reference()) return 2;
        std::cout << "crash_day: a day of " << total_ << " durable steps, " << boundaries_.size()
                  << " points between user actions\n";
        bool allHeld = true;
        for (Kind kind : o_.kinds) allHeld &= RunKind(kind);
        if (!allHeld) std::cout << "crash_day: some invariants did not hold (details above)\n";
        return allHeld || !o_.strict ? 0 : 1;
    }

  private:
    // The day once without a fault: its durable steps and the points
    // between user actions (a transcript line each).
    bool Reference() {
        const fs::path root = o_.work / "run";
        CopyFolder(base_, root);
        const fs::path transcript = o_.work / "reference.txt";
        RunDay(root, transcript, [](io::FaultyFileSystem&) {});
        boundaries_.insert(0);
        std::ifstream in(transcript);
        for (std::string line; std::getline(in, line);) {
            boundaries_.insert(std::stoull(line));
            if (line.find("FAIL") != std::string::npos) {
                std::cerr << "crash_day: the day fails without a fault: " << line << "\n";
                return false;
            }
        }
        if (boundaries_.empty()) return false;
        total_ = *boundaries_.rbegin();
        return total_ > 0;
    }

    // Plays the day on `root` in a child whose file system `arm` prepares.
    template <typename Arm>
    void RunDay(const fs::path& root, const fs::path& transcript, Arm arm,
                io::FileSystem* base = nullptr) {
        InChild([&] {
            io::FaultyFileSystem faulty(base ? *base : UnsyncedDisk());
            arm(faulty);
            io::ScopedFileSystem scoped(faulty);
            int fd = ::open(transcript.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            CountingTranscript buffer(fd, faulty);
            std::ostream out(&buffer);
            Play(o_.dayScenario, root, out);
            out.flush();
            std::string end = std::to_string(faulty.counted()) + "\tend\n";
            (void)!::write(fd, end.data(), end.size());
            return 0;
        });
    }

    // The device after a crash at durable step `n` of `kind`, restarted.
    void Crash(Kind kind, uint64_t n, const fs::path& root) {
        CopyFolder(base_, root);
        const fs::path transcript = o_.work / "crash.txt";
        if (kind == Kind::Power) {
            PowerCutRun(n, root, transcript);
        } else {
            const io::FaultAction action =
                kind == Kind::Process ? io::FaultAction::ExitProcess : io::FaultAction::Fail;
            RunDay(root, transcript, [n, action](io::FaultyFileSystem& f) {
                f.SetPlan({io::kOpDurable, n, action});
            });
        }
        InChild([&] {
            (void)PlayUnsynced(restart_, root);
            return 0;
        });
    }

    void PowerCutRun(uint64_t n, const fs::path& root, const fs::path& transcript) {
        CopyFolder(base_, root);
        InChild([&] {
            io::MemoryFileSystem mem;
            LoadIntoMemory(mem, root);
            {
                io::FaultyFileSystem faulty(mem, {io::kOpDurable, n, io::FaultAction::Fail, true});
                io::ScopedFileSystem scoped(faulty);
                int fd = ::open(transcript.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                CountingTranscript buffer(fd, faulty);
                std::ostream out(&buffer);
                Play(o_.dayScenario, root, out);
            }
            mem.PowerCut();
            fs::remove_all(root);
            fs::create_directories(root);
            StoreFromMemory(mem, root);
            return 0;
        });
    }

    // The device state after the day ended cleanly right after point `b`.
    const DeviceState& StateAt(uint64_t b) {
        auto it = reference_.find(b);
        if (it != reference_.end()) return it->second;
        const fs::path root = o_.work / "point";
        CopyFolder(base_, root);
        if (b < total_) {
            RunDay(root, o_.work / "point.txt", [b](io::FaultyFileSystem& f) {
                f.SetPlan({io::kOpDurable, b + 1, io::FaultAction::ExitProcess});
            });
        } else {
            RunDay(root, o_.work / "point.txt", [](io::FaultyFileSystem&) {});
        }
        InChild([&] {
            (void)PlayUnsynced(restart_, root);
            return 0;
        });
        return reference_[b] = ReadDeviceState(root, o_.transfer);
    }

    std::vector<uint64_t> Points() {
        std::vector<uint64_t> points;
        if (o_.all || static_cast<uint64_t>(o_.points) >= total_) {
            for (uint64_t n = 1; n <= total_; ++n) points.push_back(n);
            return points;
        }
        // Evenly spread with a random offset in each stretch.
        std::mt19937_64 random(o_.seed);
        const double stretch = double(total_) / o_.points;
        for (int i = 0; i < o_.points; ++i) {
            uint64_t from = uint64_t(i * stretch) + 1;
            uint64_t width = std::max<uint64_t>(1, uint64_t(stretch));
            points.push_back(std::min(total_, from + random() % width));
        }
        return points;
    }

    bool RunKind(Kind kind) {
        const std::vector<std::string> names = {"tables open",  "confirmed kept", "stock",
                                                "one place",    "lock",           "host copies"};
        std::vector<int> held(names.size(), 0);
        int tried = 0, shown = 0;
        bool allHeld = true;
        const fs::path root = o_.work / "crash";
        const std::vector<uint64_t> points = Points();
        for (uint64_t n : points) {
            Crash(kind, n, root);
            if (++tried % 100 == 0) {
                std::cerr << KindName(kind) << ": " << tried << " of " << points.size()
                          << " points\n";
            }
            std::vector<std::string> why(names.size());
            why[0] = CheckTablesOpen(root, o_.transfer);
            const DeviceState now = ReadDeviceState(root, o_.transfer);
            if (kind != Kind::Failed) {
                // Applied wholly or not at all: the state of the point before
                // the step or of the point after the operation it belongs to.
                const uint64_t b0 = *std::prev(boundaries_.upper_bound(n - 1));
                const uint64_t b1 = *boundaries_.lower_bound(n);
                const DeviceState s0 = StateAt(b0);
                const DeviceState& s1 = StateAt(b1);
                if (now != s0 && now != s1) why[1] = Difference(now, s1);
            }
            const Verdicts v = CheckInvariants(root, o_.transfer, start_, now);
            why[2] = v.stockMatches;
            why[3] = v.onePlace;
            why[4] = v.lockMatches;
            why[5] = v.hostWhole;
            for (size_t i = 0; i < names.size(); ++i) {
                if (why[i].empty()) {
                    ++held[i];
                } else {
                    allHeld = false;
                    if (shown++ < 40) {
                        std::cerr << KindName(kind) << " at step " << n << ": " << names[i]
                                  << ": " << why[i].substr(0, 240) << "\n";
                    }
                }
            }
        }
        std::cout << KindName(kind) << ": " << tried << " points tried;";
        for (size_t i = 0; i < names.size(); ++i) {
            if (kind == Kind::Failed && i == 1) continue;
            std::cout << " " << names[i] << " " << held[i] << ";";
        }
        std::cout << "\n";
        return allHeld;
    }

    static std::string Difference(const DeviceState& now, const DeviceState& expected) {
        for (const auto& [key, value] : expected) {
            auto it = now.find(key);
            if (it == now.end() || it->second != value) {
                return key + " is \"" + (it == now.end() ? "" : it->second) + "\", expected \"" +
                       value + "\"";
            }
        }
        return "differs";
    }

    Options o_;
    fs::path base_, restart_;
    DeviceState start_;
    std::set<uint64_t> boundaries_;
    uint64_t total_ = 0;
    std::map<uint64_t, DeviceState> reference_;
};

}  // namespace
}  // namespace vux::crash

int main(int argc, char** argv) {
    using namespace vux::crash;
    Options o;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--points") {
            o.points = std::max(1, std::atoi(value().c_str()));
        } else if (a == "--strict") {
            o.strict = true;
        } else if (a == "--all") {
            o.all = true;
        } else if (a == "--seed") {
            o.seed = static_cast<unsigned>(std::atoi(value().c_str()));
        } else if (a == "--device") {
            o.device = fs::absolute(value());
        } else if (a == "--restart") {
            o.restartScenario = fs::absolute(value());
        } else if (a == "--work") {
            o.work = value();
        } else if (a == "--transfer") {
            o.transfer = value();
        } else if (a == "--kinds") {
            o.kinds.clear();
            std::istringstream in(value());
            for (std::string k; std::getline(in, k, ',');) {
                if (k == "process") o.kinds.push_back(Kind::Process);
                else if (k == "power") o.kinds.push_back(Kind::Power);
                else if (k == "failed") o.kinds.push_back(Kind::Failed);
            }
        } else {
            files.push_back(a);
        }
    }
    if (files.size() != 2) {
        std::cerr << "usage: crash_day DEVICE.scn DAY.scn [--device DIR] [--restart FILE] "
                     "[--points N | --all] [--strict] [--kinds process,power,failed] [--transfer PATH] "
                     "[--work DIR] [--seed S]\n";
        return 2;
    }
    o.deviceScenario = fs::absolute(files[0]);
    o.dayScenario = fs::absolute(files[1]);
    if (o.work.empty()) o.work = fs::temp_directory_path() / ("crash_day." + std::to_string(::getpid()));
    int code = Harness(o).Run();
    return code;
}
